#include "AcctMgrCli.h"

#include "CliCommand.h"
#include "Utf8.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every command of acctmgr, in the usage text's order.
const CliCommand kCommands[] = {
    {u"run", "[--db FILE] [--create] [--bail] [--dry-run] [--encoding 编码] [--no-restore-point] SCRIPT.sql|-",
     "按“打开SQL文件”的方式加载脚本文件，或原样读取标准输入（-，UTF-8），\n"
     "像“执行脚本(F9)”一样逐条执行，结果文本写到标准输出；\n"
     "有语句执行失败时退出状态为 1；第一条可能写入的语句执行前保存还原点",
     1, 1, "缺少脚本文件（SCRIPT.sql 或 -）",
     kDbOption | kCreateOption | kBailOption | kDryRunOption | kEncodingOption | kNoRestorePointOption,
     false, RunCommand},
    {u"load", "[--encoding 编码] SCRIPT.sql|-", "写出加载脚本文件（或标准输入 -）后脚本编辑器显示的文本", 1, 1,
     "缺少脚本文件（SCRIPT.sql 或 -）", kEncodingOption, false, LoadCommand},
    {u"verify", "[--db FILE] [--dry-run] [--no-restore-point]",
     "“校对账户数据”：重建 AccountMonth 和现金账户的当前金额（先保存还原点）",
     0, 0, "", kDbOption | kDryRunOption | kNoRestorePointOption, false, VerifyCommand},
    {u"shrink", "[--db FILE]", "“收缩数据库”：对数据库执行 VACUUM", 0, 0, "", kDbOption, false,
     ShrinkCommand},
    {u"backup", "[--db FILE] [DEST]",
     "在数据库可能正被使用时复制它：复制到文件 DEST，或放进文件夹 DEST，\n"
     "或放在账套旁边，名为 FILE.YYYYMMDD-HHMMSS.bak；复制件经完整性检查后\n"
     "才取得这个名称，绝不覆盖已有的文件",
     0, 1, "", kDbOption, true, BackupCommand},
    {u"check", "[--db FILE]", "检查数据库是否完好，以及校对账户数据所用的表和列是否齐全", 0, 0,
     "", kDbOption, true, CheckCommand},
    {u"diff", "[--db FILE] [--rows] [N|FILE]",
     "比较账套与还原点 N（1 为最新；不给时为最新的还原点）或另一个数据库\n"
     "文件 FILE（名为数字的文件请写成 ./1）：每张表新增、删除、更改的行数\n"
     "（按主键对应，没有主键的表按 rowid），以及新增、删除、更改的表、索引、\n"
     "视图和触发器；有差异时退出状态为 3，没有差异时为 0",
     0, 1, "", kDbOption | kRowsOption, true, DiffCommand},
    {u"restore", "[--db FILE] [--no-restore-point] --list|N",
     "--list：列出账套的还原点，最新的在前，每行以编号开头（1 为最新）；\n"
     "N：先把账套当前的状态保存为还原点，再把整个账套还原到还原点 N",
     0, 1, "缺少还原点编号 N（或用 --list 列出还原点）", kDbOption | kNoRestorePointOption | kListOption,
     false, RestoreCommand},
};

struct Option {
    const char16_t* name;
    CliOption bit;
    const char* help;  // its lines in the usage text, '\n' between them
};
const Option kOptions[] = {
    {u"--db", kDbOption, "账套文件；不给时用主程序的默认账套"},
    {u"--create", kCreateOption, "允许 run 创建不存在的数据库文件"},
    {u"--bail", kBailOption, "run 在第一条执行失败的语句处停止，并回滚脚本未提交的事务"},
    {u"--encoding", kEncodingOption, "run、load：按此编码读取脚本文件，不再自行判断\n"
                                     "（utf-8、gbk、utf-16le、utf-16be）"},
    {u"--dry-run", kDryRunOption, "verify 在私有副本上进行，只列出将要做的更改；\n"
                                  "run 在私有副本上执行脚本，写出结果文本和与账套的差异，账套不变"},
    {u"--rows", kRowsOption, "diff 写出把还原点或 FILE 变成账套的 SQL 语句，而不是摘要"},
    {u"--no-restore-point", kNoRestorePointOption, "run、verify、restore：不保存还原点就更改账套\n"
                                                   "（还原点无法保存时，明知无法撤销仍要继续）"},
    {u"--list", kListOption, "restore 列出还原点"},
};

// The program's own options and help, after the commands' options.
const char kCp936Help[] =
    "（任何命令）写到文件或管道的输出用代码页 936（GBK）而不是 UTF-8：\n"
    "供 Windows PowerShell 5、more 等按控制台代码页读取的程序使用";
const char kHelpSynopsis[] = "acctmgr help [命令]";
const char kHelpHelp[] = "显示这段用法，或某个命令的说明（也可写作 --help、-h，\n"
                         "或在命令后加 --help）";

const char kUsageLead[] = "用法：";
const char kUsageIndent[] = "      ";  // as wide as the lead on a terminal

// The lines of a help text, the first after `name`, all in the column after it.
void AppendHelp(std::string& text, const std::string& name, std::string_view help,
                size_t column)
{
    std::string lead = name;
    lead.resize(std::max(column, name.size() + 1), ' ');
    for (;;) {
        const size_t end = help.find('\n');
        text += lead;
        text += help.substr(0, end);
        text += '\n';
        if (end == std::string_view::npos)
            return;
        help.remove_prefix(end + 1);
        lead.assign(lead.size(), ' ');
    }
}

constexpr size_t kCommandColumn = 8;
constexpr size_t kOptionColumn = 11;

std::string Synopsis(const CliCommand& command)
{
    return "acctmgr " + ToUtf8(command.name) + " " + command.synopsis + "\n";
}

// The options of the commands whose bits are in `options`, then --cp936.
void AppendOptions(std::string& text, unsigned options)
{
    for (const Option& option : kOptions)
        if (options & option.bit)
            AppendHelp(text, ToUtf8(option.name), option.help ? option.help : "", kOptionColumn);
    AppendHelp(text, "--cp936", kCp936Help, kOptionColumn);
}

// Each command's synopsis, then each one's help, then the options.
std::string UsageText()
{
    std::string text;
    unsigned options = 0;
    for (const CliCommand& command : kCommands) {
        text += text.empty() ? kUsageLead : kUsageIndent;
        text += Synopsis(command);
        options |= command.options;
    }
    text += kUsageIndent + std::string(kHelpSynopsis) + "\n";
    for (const CliCommand& command : kCommands)
        AppendHelp(text, ToUtf8(command.name), command.help, kCommandColumn);
    AppendHelp(text, "help", kHelpHelp, kCommandColumn);
    AppendOptions(text, options);
    return text;
}

// One command's synopsis, its help and its options.
std::string CommandHelp(const CliCommand& command)
{
    std::string text = kUsageLead + Synopsis(command);
    AppendHelp(text, ToUtf8(command.name), command.help, kCommandColumn);
    AppendOptions(text, command.options);
    return text;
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
    // Set only when the whole line parsed, and its command is then never null; RunAcctMgrCli
    // relies on that.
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
        } else if (option->bit == kBailOption) {
            o.bail = true;
        } else if (option->bit == kRowsOption) {
            o.rows = true;
        } else if (option->bit == kNoRestorePointOption) {
            o.noRestorePoint = true;
        } else if (option->bit == kListOption) {
            o.list = true;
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
    // restore takes either the list or a point's number.
    if (o.command->handler == RestoreCommand && o.list == !o.operands.empty())
        return o.list ? Wrong("多余的参数：", o.operands[0]) : Wrong(o.command->missingOperand);
    return {o, {}};
}

bool IsHelp(std::u16string_view arg) { return arg == u"--help" || arg == u"-h"; }

// What help was asked for: none; the usage text (`command` null); or one
// command's, by `acctmgr help|--help|-h COMMAND` or `acctmgr COMMAND --help`.
// `error` names a command that is none.
struct HelpAsked {
    bool asked = false;
    const CliCommand* command = nullptr;
    std::string error;
};

HelpAsked AskedForHelp(const std::vector<std::u16string>& args)
{
    if (args.empty())
        return {};
    if (IsHelp(args[0]) || args[0] == u"help") {
        if (args.size() == 1)
            return {true, nullptr, {}};
        if (args.size() > 2)
            return {true, nullptr, "多余的参数：" + ToUtf8(args[2])};
        if (const CliCommand* command = FindCommand(args[1]))
            return {true, command, {}};
        return {true, nullptr, "未知的命令：" + ToUtf8(args[1])};
    }
    const CliCommand* command = FindCommand(args[0]);
    for (size_t i = 1; command && i < args.size(); ++i)
        if (IsHelp(args[i]))
            return {true, command, {}};
    return {};
}

}  // namespace

int RunAcctMgrCli(const std::vector<std::u16string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, DefaultDbLookup defaultDb, ProgressDisplay progress,
                  CtrlCStop* stop)
{
    int status = kDone;
    if (const HelpAsked help = AskedForHelp(args); help.asked) {
        if (!help.error.empty()) {
            err << help.error << '\n' << UsageText();
            return kUsage;
        }
        out << (help.command ? CommandHelp(*help.command) : UsageText());
    } else {
        const Parsed parsed = Parse(args);
        if (!parsed.asked) {
            if (!parsed.error.empty())
                err << parsed.error << '\n';
            err << UsageText();
            return kUsage;
        }
        CliContext context(*parsed.asked, in, out, err, defaultDb, progress, stop);
        status = parsed.asked->command->handler(context);
    }
    out.flush();
    if (!out) {
        err << "写入输出失败！\n";
        return kFailed;
    }
    return status;
}
