// Which standard streams count as a console, and acctmgr-cli.exe itself in
// a real console whose code page is 936, as on a Chinese Windows PC.
#include "StandardStreams.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks which handles IsConsole accepts, then runs acctmgr-cli.exe with its standard handles set
// to a console or a file. TestConsole swaps this process's console for a new one; type() queues
// keys in its input and shown() reads its screen back. CliInConsoleTest gives each test its own
// console and folder, Start launches the program there, and Wait takes its exit status and closes
// the process handles. made() has to be checked before the console is used.
HANDLE Open(const wchar_t* name, DWORD access, DWORD disposition)
{
    // Inheritable, so that the program started by CreateProcessW can use these as its standard
    // handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A console of this process's own for one test, in code page 936. This
// process's standard handles stay as they were, so the test's report goes
// where it always goes.
class TestConsole {
public:
    TestConsole()
    {
        // Saved first, because AllocConsole replaces the standard handles with the new console's.
        for (DWORD id : kStd)
            m_saved.push_back(GetStdHandle(id));
        // A process can be attached to only one console, so AllocConsole would fail without this.
        FreeConsole();
        m_made = AllocConsole();
        for (size_t i = 0; i < kStd.size(); ++i) {
            m_console.push_back(GetStdHandle(kStd[i]));
            SetStdHandle(kStd[i], m_saved[i]);
        }
        // The code pages belong to the attached console, so they can be set only after
        // AllocConsole.
        SetConsoleCP(936);
        SetConsoleOutputCP(936);
        in = Open(L"CONIN$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
        // Read access is for shown(), which reads the screen back; write access is for the
        // program's output.
        out = Open(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    }
    ~TestConsole()
    {
        CloseHandle(in);
        CloseHandle(out);
        // Wine's FreeConsole closes whatever the standard handles are if
        // AllocConsole set them: give it the console's own.
        for (size_t i = 0; i < kStd.size(); ++i)
            SetStdHandle(kStd[i], m_console[i]);
        // Must stay between the two loops: with the saved handles already back, Wine would close
        // those instead.
        FreeConsole();
        for (size_t i = 0; i < kStd.size(); ++i)
            SetStdHandle(kStd[i], m_saved[i]);
    }
    TestConsole(const TestConsole&) = delete;
    TestConsole& operator=(const TestConsole&) = delete;

    bool made() const { return m_made && in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE; }

    // Keys as if typed, waiting for whoever reads the console next. U+0003
    // is Ctrl+C.
    void type(std::u16string_view keys)
    {
        // Each key is a press and a release, so "\x1A\r" makes four records.
        std::vector<INPUT_RECORD> records;
        for (char16_t c : keys) {
            INPUT_RECORD r{};
            r.EventType = KEY_EVENT;
            r.Event.KeyEvent.wRepeatCount = 1;
            r.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(c);
            // Return and Ctrl+C are keys the console acts on, so they need a virtual key code, and
            // Ctrl+C its control state too. Other keys, U+001A included, carry only their
            // character.
            r.Event.KeyEvent.wVirtualKeyCode = c == u'\r' ? VK_RETURN : c == u'\x03' ? 'C' : 0;
            r.Event.KeyEvent.dwControlKeyState = c == u'\x03' ? LEFT_CTRL_PRESSED : 0;
            r.Event.KeyEvent.bKeyDown = TRUE;
            records.push_back(r);
            r.Event.KeyEvent.bKeyDown = FALSE;
            records.push_back(r);
        }
        DWORD written = 0;
        // A failed ASSERT leaves only type(); the calling test goes on.
        ASSERT_TRUE(WriteConsoleInputW(in, records.data(), static_cast<DWORD>(records.size()), &written));
        ASSERT_EQ(written, records.size());
    }

    // What the console shows, as UTF-8: its lines up to the cursor, without
    // the spaces that fill them.
    std::string shown() const
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(out, &info))
            return "(no console buffer)";
        std::u16string text;
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            // Starts as spaces, so cells that a failed or short read leaves untouched are trimmed
            // away below.
            std::u16string row(static_cast<size_t>(info.dwSize.X), u' ');
            DWORD got = 0;
            ReadConsoleOutputCharacterW(out, reinterpret_cast<wchar_t*>(row.data()), info.dwSize.X,
                                        COORD{0, y}, &got);
            // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which
            // empties the row.
            row.resize(row.find_last_not_of(u' ') + 1);
            text += row + u"\n";
        }
        return ToUtf8(text);
    }

    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;

private:
    static constexpr std::array<DWORD, 3> kStd{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    std::vector<HANDLE> m_saved;
    std::vector<HANDLE> m_console;
    bool m_made = false;
};

TEST(IsConsole, OnlyAConsolesOwnHandlesAreOne)
{
    TempDir dir;
    const std::wstring file = dir.file("out.txt").wstring();
    HANDLE fileHandle = Open(file.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE nul = Open(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, nullptr, 0));
    TestConsole console;
    ASSERT_TRUE(console.made());

    // NUL has the same file type as a console, FILE_TYPE_CHAR, so a check of the type alone would
    // fail here.
    const struct {
        const char* what;
        HANDLE h;
        bool console;
    } cases[] = {
        {"a file", fileHandle, false},
        {"NUL, a character device", nul, false},
        {"a pipe's reading end", pipeRead, false},
        {"a pipe's writing end", pipeWrite, false},
        {"no handle", nullptr, false},
        {"an invalid handle", INVALID_HANDLE_VALUE, false},
        {"the console's input", console.in, true},
        {"the console's screen", console.out, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConsole(c.h), c.console) << c.what;
    // The console's two handles are left out because TestConsole closes them itself.
    for (HANDLE h : {fileHandle, nul, pipeRead, pipeWrite})
        CloseHandle(h);
}

class CliInConsoleTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a console.
    void SetUp() override { ASSERT_TRUE(console.made()); }

    // Runs acctmgr-cli.exe with these standard handles; its exit status.
    DWORD Cli(const std::wstring& args, HANDLE in, HANDLE out, HANDLE err)
    {
        PROCESS_INFORMATION pi = Start(args, in, out, err);
        // A program that did not start gives 0xFFFFFFFF, which matches none of the statuses the
        // tests expect.
        return pi.hProcess ? Wait(pi) : 0xFFFFFFFF;
    }

    PROCESS_INFORMATION Start(const std::wstring& args, HANDLE in, HANDLE out, HANDLE err)
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // The program is looked for in the folder of the running test executable.
        const std::wstring exe = (std::filesystem::path(self).parent_path() / "acctmgr-cli.exe").wstring();
        // The quotes keep a path with spaces in one piece. args goes in as it stands, so callers
        // quote their own. The string is not const because CreateProcessW may write to its command
        // line.
        std::wstring line = L"\"" + exe + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in;
        si.hStdOutput = out;
        si.hStdError = err;
        // Zeroed, so after a failed start hProcess is null, which is what callers test.
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            dir.path().wstring().c_str(), &si, &pi))
            ADD_FAILURE() << "cannot start acctmgr-cli.exe: " << GetLastError();
        return pi;
    }

    // Its exit status, within a bound.
    DWORD Wait(const PROCESS_INFORMATION& pi)
    {
        // Stays at this value, 259, if the 30 seconds run out, so a hung program fails the
        // comparison with its expected status.
        DWORD status = STILL_ACTIVE;
        if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &status);
        else
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return status;
    }

    TempDir dir;
    TestConsole console;
};

TEST_F(CliInConsoleTest, AScriptTypedAtTheConsoleAndItsChineseResultShowAsTyped)
{
    // Queued before the program starts. Ctrl+Z on a line of its own, then Return, ends the script
    // read from "-".
    console.type(u"select '测试' as t;\r\x1A\r");
    EXPECT_EQ(Cli(L"run --create --db data.zep -", console.in, console.out, console.out), 0u);
    const std::string shown = console.shown();
    // The header is written as "t " but found as "t", since shown() drops trailing spaces.
    EXPECT_NE(shown.find("select '测试' as t; 执行成功。\nt\n测试\n"), std::string::npos) << shown;
}

// Ctrl+C reaches every program of the console, this test too: it goes on.
BOOL WINAPI KeepRunning(DWORD event)
{
    // TRUE marks the event as handled, so the default handler does not end this process; other
    // events pass on to it.
    return event == CTRL_C_EVENT ? TRUE : FALSE;
}

TEST_F(CliInConsoleTest, CtrlCWhileAScriptIsTypedRunsNothingAndEndsWithStatus130)
{
    // A handler function is not inherited, so the program started below still meets Ctrl+C in its
    // own way.
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    // Made beforehand because this run has no --create. A table created in it would leave bytes,
    // which the check at the end would find.
    WriteBytes(dir.file("data.zep"), "");
    // A whole line typed and read (its echo shows), then Ctrl+C instead of Ctrl+Z.
    console.type(u"create table t(a);\r");
    PROCESS_INFORMATION pi = Start(L"run --db data.zep -", console.in, console.out, console.out);
    ASSERT_TRUE(pi.hProcess);
    // Waits up to 3000 times 10 ms, about 30 seconds, for the echo; a Ctrl+C sent earlier could
    // arrive before the line was read.
    for (int i = 0; i < 3000 && console.shown().find("create table t(a);") == std::string::npos; ++i)
        Sleep(10);
    ASSERT_NE(console.shown().find("create table t(a);"), std::string::npos) << console.shown();
    console.type(u"\x03");
    EXPECT_EQ(Wait(pi), 130u);
    SetConsoleCtrlHandler(KeepRunning, FALSE);
    EXPECT_EQ(ReadBytes(dir.file("data.zep")), "") << "the typed statement ran";
    EXPECT_EQ(console.shown().find("执行成功"), std::string::npos) << console.shown();
}

TEST_F(CliInConsoleTest, EachStreamIsDecidedByItself)
{
    // Output to a file keeps its UTF-8 bytes while errors show in the console.
    WriteBytes(dir.file("a.sql"), "select '\xB2\xE2\xCA\xD4' as t\r\n");
    const std::wstring result = dir.file("result.txt").wstring();
    HANDLE file = Open(result.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    EXPECT_EQ(Cli(L"run --create --db data.zep a.sql", console.in, file, console.out), 0u);
    // Shares the file handle with the first run, so anything verify wrote to standard output would
    // break the exact comparison below.
    EXPECT_EQ(Cli(L"verify --db missing.zep", console.in, file, console.out), 1u);
    CloseHandle(file);
    // The script's B2 E2 CA D4 is 测试 in code page 936, and the file must hold it as UTF-8.
    EXPECT_EQ(ReadBytes(dir.file("result.txt")), "select '测试' as t; 执行成功。\r\nt \r\n测试 \r\n");
    const std::string shown = console.shown();
    EXPECT_NE(shown.find("打开数据库失败！\nmissing.zep: unable to open database file\n"), std::string::npos)
        << shown;
}

}  // namespace
