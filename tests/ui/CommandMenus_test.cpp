// The two command menus as the window builds them: every item's text, id
// and kind at every position, read from the menu while it is tracked.
#include "MainWindowFixture.h"

#include "ShownMenu.h"
#include "resource.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Item {
    UINT id;
    std::wstring text;  // empty for a separator
    bool separator;
    bool operator==(const Item& o) const { return id == o.id && text == o.text && separator == o.separator; }
};

void PrintTo(const Item& item, std::ostream* os)
{
    *os << "{" << item.id << ", " << testing::PrintToString(item.text) << (item.separator ? ", separator" : "")
        << "}";
}

// The commands a user finds in each menu, top to bottom.
const std::vector<Item> kFileItems = {
    {1020, L"打开数据库", false}, {0, L"", true},      {1021, L"打开SQL文件", false},
    {1022, L"保存", false},       {1023, L"另存为", false}, {1024, L"退出", false},
};
const std::vector<Item> kOperateItems = {
    {1031, L"收缩数据库", false},
    {1032, L"校对账户数据", false},
    {1033, L"执行脚本(F9)", false},
    {1035, L"试运行脚本", false},
    {1036, L"还原…", false},
};

// Every item of a menu; `plain` when none is checked, grayed or opens a
// submenu.
std::vector<Item> ReadItems(HMENU menu, bool& plain)
{
    std::vector<Item> items;
    plain = true;
    for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, pos, text, 64, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, pos, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, pos), text, (state & MF_SEPARATOR) != 0});
        // Wine reports a separator as grayed.
        const UINT marks = state & MF_SEPARATOR ? MF_CHECKED : MF_CHECKED | MF_GRAYED | MF_DISABLED;
        plain = plain && !(state & marks) && !GetSubMenu(menu, pos);
    }
    return items;
}

TEST_F(MainWindow, CommandMenusHoldTheirCommandsInOrder)
{
    Open();
    const struct {
        int button;
        const std::vector<Item>& items;
    } menus[] = {{IDC_BTN_FILE, kFileItems}, {IDC_BTN_OPERATE, kOperateItems}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.button);
        std::vector<Item> items;
        bool plain = false;
        NextShownMenu reader([&](HWND, HMENU menu) {
            items = ReadItems(menu, plain);
            return std::vector<WPARAM>{VK_ESCAPE};
        });
        // The click returns once the menu has closed.
        SendMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(m.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(m.button)));
        Drain();
        EXPECT_EQ(items, m.items);
        EXPECT_TRUE(plain);
    }
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
