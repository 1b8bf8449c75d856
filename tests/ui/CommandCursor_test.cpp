// The wait cursor of the long commands: the cursor shown before comes back
// when the command ends, on every way out, and before its message box.
#include "MainWindowFixture.h"

#include "AllocationLimit.h"

#include "resource.h"

namespace {

TEST_F(MainWindow, LongCommandsGiveBackThePreviousCursorOnEveryWayOut)
{
    Open();
    const HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM);
    const HCURSOR none = reinterpret_cast<HCURSOR>(-1);
    HCURSOR atBox = none;
    auto record = user.seam.messageBox;
    user.seam.messageBox = [&, record](const CString& caption, const CString& text, UINT style) {
        atBox = GetCursor();
        record(caption, text, style);
    };
    // The result goes to the pane in pieces: a script too large for memory
    // is what runs out of it.
    const size_t kLimit = size_t(1) << 18;
    const CString bigScript(kLimit, L'x');
    const struct {
        const char* what;
        UINT command;
        const wchar_t* script;
        size_t memoryLimit;  // 0: no limit
        bool showsBox;
    } cases[] = {
        {"a run", ID_RUN_SCRIPT, L"select 1", 0, false},
        {"a run of an empty editor", ID_RUN_SCRIPT, L"", 0, false},
        {"a run out of memory", ID_RUN_SCRIPT, bigScript.c_str(), kLimit, true},
        {"shrinking", ID_SHRINK_DATABASE, L"", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->m_editScript.SetWindowText(c.script);
        user.messages.clear();
        atBox = none;
        SetCursor(before);
        if (c.memoryLimit) {
            AllocationLimit limit(c.memoryLimit);
            dlg->OnMenuCommand(c.command);
            ASSERT_TRUE(WaitForWork());
        } else {
            dlg->OnMenuCommand(c.command);
            ASSERT_TRUE(WaitForWork());
        }
        EXPECT_EQ(GetCursor(), before);
        EXPECT_EQ(user.messages.size(), c.showsBox ? 1u : 0u);
        EXPECT_EQ(atBox, c.showsBox ? before : none);
    }
}

}  // namespace
