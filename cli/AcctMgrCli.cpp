#include "AcctMgrCli.h"

#include "CliCommand.h"
#include "Utf8.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every command of acctmgr, in the usage text's order.
const CliCommand kCommands[] = {
    {u"run", "[--db FILE] [--create] [--encoding 编码] SCRIPT.sql|-",
     "runs a script file as the window loads it, or UTF-8 text from\n"
     "standard input (-) as it stands, and writes the result text",
     1, 1, "缺少脚本文件（SCRIPT.sql 或 -）", kDbOption | kCreateOption | kEncodingOption, false,
     RunCommand},
    {u"load", "[--encoding 编码] SCRIPT.sql", "writes the text the script editor shows after loading the file", 1, 1,
     "缺少脚本文件（SCRIPT.sql 或 -）", kEncodingOption, false, LoadCommand},
    {u"verify", "[--db FILE] [--dry-run]",
     "rebuilds AccountMonth and the cash account's current amount\n"
     "(--dry-run: on a private copy, printing what it would change)",
     0, 0, "", kDbOption | kDryRunOption, false, VerifyCommand},
    {u"shrink", "[--db FILE]", "runs VACUUM on the database", 0, 0, "", kDbOption, false,
     ShrinkCommand},
    {u"backup", "[--db FILE] [DEST]",
     "copies the database while it may be in use, to the file DEST, or\n"
     "into the folder DEST or beside it as FILE.YYYYMMDD-HHMMSS.bak, and\n"
     "checks the copy",
     0, 1, "", kDbOption, true, BackupCommand},
    {u"check", "[--db FILE]", "checks the database and the tables and columns verify uses", 0, 0,
     "", kDbOption, true, CheckCommand},
};

struct Option {
    const char16_t* name;
    CliOption bit;
};
const Option kOptions[] = {
    {u"--db", kDbOption}, {u"--create", kCreateOption}, {u"--dry-run", kDryRunOption},
    {u"--encoding", kEncodingOption}};

// After the commands' lines (--cp936 is the program's own, taken before).
const char kOptionsText[] =
    "--db    the account set; without it, the host product's default one\n"
    "--create  lets run create a missing database file\n"
    "--encoding  run、load：按此编码读取脚本文件，不再自行判断（utf-8、gbk、utf-16le、utf-16be）\n"
    "--cp936   (any command) output to a file or a pipe in code page 936, not\n"
    "        UTF-8: for Windows PowerShell 5, more and other readers that take\n"
    "        it in the console's code page\n";

// The lines of a command's help, the first after its name, all in the
// column after it.
void AppendHelp(std::string& text, const CliCommand& command)
{
    constexpr size_t kColumn = 8;
    std::string lead = ToUtf8(command.name);
    lead.resize(kColumn, ' ');
    std::string_view help = command.help;
    for (;;) {
        const size_t end = help.find('\n');
        text += lead;
        text += help.substr(0, end);
        text += '\n';
        if (end == std::string_view::npos)
            return;
        help.remove_prefix(end + 1);
        lead.assign(kColumn, ' ');
    }
}

// Each command's synopsis, then each one's help, then the options.
std::string UsageText()
{
    std::string text;
    for (const CliCommand& command : kCommands) {
        text += text.empty() ? "usage: acctmgr " : "       acctmgr ";
        text += ToUtf8(command.name) + " " + command.synopsis + "\n";
    }
    for (const CliCommand& command : kCommands)
        AppendHelp(text, command);
    return text + kOptionsText;
}

const CliCommand* FindCommand(std::u16string_view name)
{
    for (const CliCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

const Option* FindOption(std::u16string_view name)
{
    for (const Option& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// What was asked, or the line that names what is wrong (empty when there
// is no command at all: the usage text says it all).
struct Parsed {
    std::optional<Invocation> asked;
    std::string error;
};

Parsed Wrong(const std::string& what, std::u16string_view argument = {})
{
    return {std::nullopt, what + ToUtf8(argument)};
}

Parsed Parse(const std::vector<std::u16string>& args)
{
    if (args.empty())
        return {};
    Invocation o;
    o.command = FindCommand(args[0]);
    if (!o.command)
        return Wrong("未知的命令：", args[0]);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (a.size() < 2 || a[0] != u'-') {  // "-" is standard input
            o.operands.push_back(a);
            continue;
        }
        if (a.rfind(u"--db=", 0) == 0)
            return Wrong("未知的选项：", a + u"（请写成 --db " + a.substr(5) + u"）");
        const Option* option = FindOption(a);
        if (!option)
            return Wrong("未知的选项：", a);
        if (!(o.command->options & option->bit))
            return Wrong("命令 " + ToUtf8(o.command->name) + " 没有选项：", a);
        if (option->bit == kCreateOption) {
            o.create = true;
        } else if (option->bit == kDryRunOption) {
            o.dryRun = true;
        } else if (option->bit == kEncodingOption) {
            if (i + 1 == args.size())
                return Wrong("--encoding 后面缺少编码（utf-8、gbk、utf-16le、utf-16be）");
            o.encoding = ScriptEncodingNamed(args[++i]);
            if (!o.encoding)
                return Wrong("未知的编码：", args[i] + u"（可用 utf-8、gbk、utf-16le、utf-16be）");
        } else if (o.db) {
            return Wrong("--db 只能给一次：", *o.db + (i + 1 < args.size() ? u" 和 " + args[i + 1]
                                                                        : std::u16string()));
        } else if (i + 1 == args.size()) {
            return Wrong("--db 后面缺少数据库文件");
        } else {
            o.db = args[++i];
        }
    }
    if (o.operands.size() > o.command->mostOperands)
        return Wrong("多余的参数：", o.operands[o.command->mostOperands]);
    if (o.operands.size() < o.command->leastOperands)
        return Wrong(o.command->missingOperand);
    return {o, {}};
}

}  // namespace

int RunAcctMgrCli(const std::vector<std::u16string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, DefaultDbLookup defaultDb, ProgressDisplay progress,
                  CtrlCStop* stop)
{
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help")) {
        out << UsageText();
        return kDone;
    }
    const Parsed parsed = Parse(args);
    if (!parsed.asked) {
        if (!parsed.error.empty())
            err << parsed.error << '\n';
        err << UsageText();
        return kUsage;
    }
    CliContext context(*parsed.asked, in, out, err, defaultDb, progress, stop);
    const int status = parsed.asked->command->handler(context);
    out.flush();
    if (!out) {
        err << "写入输出失败！\n";
        return kFailed;
    }
    return status;
}
