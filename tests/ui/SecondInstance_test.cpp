// The real program, started twice: the second copy ends at once and brings
// the first one's window to the front, even with other windows of the same
// title above it, or the box that window waits on. And closed while a run goes on: it answers another
// process meanwhile, stops the run first, and ends cleanly.
#include "MainWindowFixture.h"

#include "RealInput.h"

#include <filesystem>
#include <string>

namespace {

std::wstring ProgramBesideThisOne()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(self).parent_path() / "AcctMgr.exe").wstring();
}

PROCESS_INFORMATION Start(const std::wstring& exe)
{
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe + L"\"";
    EXPECT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    return pi;
}

DWORD WaitForExit(const PROCESS_INFORMATION& pi)
{
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

struct TitleCount {
    const wchar_t* title;
    DWORD process;
    int n;
};

BOOL CALLBACK CountTitled(HWND hwnd, LPARAM lp)
{
    auto* c = reinterpret_cast<TitleCount*>(lp);
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (lstrcmpW(text, c->title) == 0 && process == c->process)
        ++c->n;
    return TRUE;
}

// Windows of that title that the process shows.
int WindowsTitled(const wchar_t* title, DWORD process)
{
    TitleCount count{title, process, 0};
    EnumWindows(&CountTitled, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// A window of this process with the tool's title: of a plain class (a
// folder window, say) or of the dialog class (a message box).
HWND ForeignWindow(const wchar_t* windowClass)
{
    return CreateWindowExW(0, windowClass, L"数据工坊", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

CString TextOfOtherProcessControl(HWND dialog, int id)
{
    wchar_t text[512] = {};
    SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(SecondInstance, EndsAtOnceAndBringsTheFirstWindowToTheFront)
{
    TempDir dir;
    MakeDatabase(dir.file("data.zep"), kTinyAccountSet);
    ASSERT_TRUE(SetRunAppPath(dir.path().wstring() + L"\\AcctBook.exe"));
    const std::wstring exe = ProgramBesideThisOne();

    PROCESS_INFORMATION first = Start(exe);
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        window = FindWindowW(nullptr, L"数据工坊");
        return window && IsWindowVisible(window);
    }, 30000));
    // Made after the tool's window, so they lie above it: the first windows
    // a search by title meets.
    HWND foreign[] = {ForeignWindow(L"STATIC"), ForeignWindow(WC_DIALOG)};
    for (HWND w : foreign)
        ASSERT_NE(w, nullptr);
    ASSERT_NE(FindWindowW(nullptr, L"数据工坊"), window);
    // The real program found the account set through the registry.
    EXPECT_EQ(TextOfOtherProcessControl(window, 1007), L"当前数据库:" + dir.file("data.zep").wstring());

    // Put a window of ours in front, then start the second copy.
    HWND ours = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(ours);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == ours; }));

    EXPECT_EQ(WaitForExit(Start(exe)), 0u);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
    EXPECT_EQ(WindowsTitled(L"数据工坊", first.dwProcessId), 1);

    // Minimised, it is shown but stays minimised.
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
    EXPECT_EQ(WaitForExit(Start(exe)), 0u);
    // The request waits in the first copy's queue: a key posted after it to
    // the script editor shows once the request has been handled.
    HWND editor = GetDlgItem(window, 1001);
    PostMessageW(editor, WM_CHAR, L'x', 0);
    EXPECT_TRUE(PumpUntil([&] { return TextOfOtherProcessControl(window, 1001).find(L'x') != CString::npos; }));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(1024, 0), 0);  // 退出
    EXPECT_EQ(WaitForExit(first), 0u);
    DestroyWindow(ours);
    for (HWND w : foreign)
        DestroyWindow(w);
    SetRunAppPath(std::nullopt);
}

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK StopAtOwned(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<OwnedSearch*>(lp);
    if (GetWindow(hwnd, GW_OWNER) != s->owner || !IsWindowVisible(hwnd))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

// A visible window that `owner` owns: its message box or file dialog.
HWND ShownPopupOf(HWND owner)
{
    OwnedSearch search{owner, nullptr};
    EnumWindows(&StopAtOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(SecondInstance, WhileTheFirstWaitsForAnAnswerItsBoxComesToTheFrontAndTakesTheKeys)
{
    TempDir dir;
    MakeDatabase(dir.file("data.zep"), kTinyAccountSet);
    ASSERT_TRUE(SetRunAppPath(dir.path().wstring() + L"\\AcctBook.exe"));
    const std::wstring exe = ProgramBesideThisOne();
    PROCESS_INFORMATION first = Start(exe);
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        window = FindWindowW(nullptr, L"数据工坊");
        return window && IsWindowVisible(window);
    }, 30000));

    const struct {
        const char* what;
        UINT command;
        WORD answer;  // the key that answers it
    } cases[] = {
        {"the message of 校对账户数据", 1032, VK_RETURN},
        {"the dialog of 打开数据库", 1020, VK_ESCAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetForegroundWindow(window);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        HWND popup = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (popup = ShownPopupOf(window)) && GetForegroundWindow() == popup; },
                              30000));
        ASSERT_FALSE(IsWindowEnabled(window));

        HWND ours = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(ours);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == ours; }));
        EXPECT_EQ(WaitForExit(Start(exe)), 0u);
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == popup; }));
        // The user's key reaches the box and answers it.
        EXPECT_TRUE(TypeKey(c.answer));
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup) && IsWindowEnabled(window); }, 10000));
        DestroyWindow(ours);
    }

    // A box left unanswered would keep the copy, and the tests after this
    // one would meet it.
    if (HasFailure()) {
        TerminateProcess(first.hProcess, 1);
        WaitForExit(first);
    } else {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(1024, 0), 0);  // 退出
        EXPECT_EQ(WaitForExit(first), 0u);
    }
    SetRunAppPath(std::nullopt);
}

TEST(ProgramDuringARun, AnswersAnotherProcessAndClosingStopsTheRunAndEndsCleanly)
{
    TempDir dir;
    const auto db = dir.file("data.zep");
    MakeDatabase(db, kTinyAccountSet);
    ASSERT_TRUE(SetRunAppPath(dir.path().wstring() + L"\\AcctBook.exe"));
    PROCESS_INFORMATION program = Start(ProgramBesideThisOne());
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        window = FindWindowW(nullptr, L"数据工坊");
        return window && IsWindowVisible(window);
    }, 30000));

    std::wstring script = L"create table t(a integer);";
    for (int i = 1; i <= 20000; ++i)
        script += L"insert into t values(" + std::to_wstring(i) + L");";
    HWND editor = GetDlgItem(window, 1001);
    SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(script.c_str()));
    PostMessageW(editor, WM_KEYDOWN, VK_F9, 0x00430001);
    int asked = 0, unanswered = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            DWORD_PTR result = 0;
            ++asked;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result))
                ++unanswered;
            return StatementShown(TextOfOtherProcessControl(window, 1007)) > 20;
        },
        60000));
    EXPECT_EQ(unanswered, 0) << asked;

    // As the taskbar closes it.
    PostMessageW(window, WM_CLOSE, 0, 0);
    // Ended by itself, with its usual status: no fatal-error box waits.
    EXPECT_EQ(WaitForExit(program), 0u);
    // Every row a run's statement committed, none half-written.
    EXPECT_EQ(QueryRows(db, "pragma integrity_check"), "ok|");
    EXPECT_EQ(QueryRows(db, "select count(*) = max(a), count(*) > 20, count(*) < 20000 from t"), "1|1|1|");
    SetRunAppPath(std::nullopt);
}

}  // namespace
