// Converting a menu tree to owner-drawn items, splitting item texts at the
// tab, and measuring the converted items.
#include "SkinItemsFixture.h"

#include <cwchar>
#include <iterator>
#include <ostream>

using namespace skin_items_test;

namespace {

// The type is asked for with MIIM_FTYPE and MIIM_BITMAP, because the older MIIM_TYPE cannot be
// combined with them. No text is requested; MenuText reads that. If the call fails, the failure is
// recorded and the caller still gets a structure to compare.
MENUITEMINFOW ReadItem(HMENU menu, int pos)
{
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_BITMAP | MIIM_DATA | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_ID | MIIM_STATE;
    EXPECT_TRUE(GetMenuItemInfoW(menu, pos, TRUE, &mii)) << "position " << pos;
    return mii;
}

// The buffer starts zeroed, so an item that yields no text, such as a separator, gives an empty
// string. The count of 260 includes the terminator, leaving room for 259 characters.
std::wstring MenuText(HMENU menu, int pos)
{
    wchar_t text[260] = {};
    GetMenuStringW(menu, pos, text, 260, MF_BYPOSITION);
    return text;
}

bool IsOwnerDrawn(HMENU menu, int pos) { return (ReadItem(menu, pos).fType & MFT_OWNERDRAW) != 0; }

// The record an item's data points at, if the manager owns one there.
const SkinMenuItem* RecordOf(const CSkinMenuMgr& mgr, HMENU menu, int pos)
{
    // The item data is looked up as a key before anyone dereferences it. A number that some other
    // owner stored there therefore gives null instead of a wild pointer.
    auto* item = reinterpret_cast<SkinMenuItem*>(ReadItem(menu, pos).dwItemData);
    return mgr.m_mapItems.count(item) ? item : nullptr;
}

// Only the fields named in mask take effect, so callers may leave the rest at their defaults.
// Inserting at the current item count puts the item last, which makes the order of the calls the
// order of positions. A failed ASSERT here leaves this helper only; the calling test goes on.
void Append(HMENU menu, UINT mask, UINT type, UINT id, const wchar_t* text, HMENU submenu = nullptr,
            UINT state = 0, ULONG_PTR data = 0)
{
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = mask;
    mii.fType = type;
    mii.fState = state;
    mii.wID = id;
    mii.hSubMenu = submenu;
    mii.dwItemData = data;
    mii.dwTypeData = const_cast<wchar_t*>(text);
    ASSERT_TRUE(InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mii));
}

constexpr UINT kPlain = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
constexpr UINT kPopup = kPlain | MIIM_SUBMENU;

// What conversion leaves behind for one item.
struct ConvertedItem {
    HMENU menu;
    int pos;
    std::wstring text;
    UINT type; // as the item had it before conversion
    UINT id;
    UINT state;
    HMENU submenu;
    // The checked bitmap comes before the unchecked one here, the reverse of the argument order of
    // SetMenuItemBitmaps.
    HBITMAP item, checked, unchecked;
};

void ExpectConverted(const CSkinMenuMgr& mgr, const ConvertedItem& want)
{
    SCOPED_TRACE(testing::Message() << "item " << want.pos << " \"" << want.text << "\"");
    MENUITEMINFOW now = ReadItem(want.menu, want.pos);
    EXPECT_TRUE(now.fType & MFT_OWNERDRAW);
    // Whether an item with a picture reports MFT_BITMAP is the system's affair.
    EXPECT_EQ(now.fType & ~MFT_OWNERDRAW & ~MFT_BITMAP, want.type & ~MFT_BITMAP);
    EXPECT_EQ(now.wID, want.id);
    // Compared as a whole, so conversion may neither lose a check mark or greying nor add a state
    // of its own.
    EXPECT_EQ(now.fState, want.state);
    EXPECT_EQ(now.hSubMenu, want.submenu);
    EXPECT_EQ(now.hbmpChecked, want.checked);
    EXPECT_EQ(now.hbmpUnchecked, want.unchecked);
    // Owner-drawn, the item still answers with its text.
    EXPECT_EQ(MenuText(want.menu, want.pos), want.text);
    const SkinMenuItem* record = RecordOf(mgr, want.menu, want.pos);
    // The record's fields are read below, so a missing record has to end this check here.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::wstring(record->szText), want.text);
    // Here MFT_BITMAP does count, unlike in the comparison with the live item: the record has to
    // keep the type exactly as it was read before the item became owner-drawn.
    EXPECT_EQ(record->fType, want.type);
    EXPECT_EQ(record->nPosition, want.pos);
    EXPECT_EQ(record->hbmpItem, want.item);
    EXPECT_EQ(record->hbmpChecked, want.checked);
    EXPECT_EQ(record->hbmpUnchecked, want.unchecked);
}

HBITMAP Tiny(COLORREF c)
{
    // The caller owns the handle and must hand it to something that deletes it, as the OwnedBitmap
    // objects in the test do.
    return MakeImage(6, 5, [c](int, int) { return c; });
}

} // namespace

// The tree is three levels deep and mixes a checked item, popups, a separator, a greyed radio item
// with its own check bitmaps and an item with a picture. Each is then compared with what it was
// before conversion, so any property lost when an item is written back shows up under that item's
// position and text.
TEST_F(SkinItems, ConvertMenuMakesEveryItemOfTheTreeOwnerDrawnWithItsRecord)
{
    OwnedBitmap picture(Tiny(RGB(1, 2, 3))), checked(Tiny(RGB(4, 5, 6))), unchecked(Tiny(RGB(7, 8, 9)));
    HMENU root = NewMenu(), sub = SubMenu(), subsub = SubMenu();
    Append(subsub, kPlain, MFT_STRING, 301, L"丁");
    Append(sub, kPlain, MFT_STRING, 201, L"甲");
    Append(sub, kPopup, MFT_STRING, 202, L"乙", subsub);
    Append(sub, kPlain, MFT_STRING, 203, L"丙\tF2");
    Append(root, kPlain, MFT_STRING, 101, L"一\tCtrl+1", nullptr, MFS_CHECKED);
    Append(root, kPopup, MFT_STRING, 102, L"二", sub);
    // Only the type is given, so the separator's ID stays 0, and that is the value expected of it
    // after conversion.
    Append(root, MIIM_FTYPE, MFT_SEPARATOR, 0, nullptr);
    Append(root, kPlain, MFT_RADIOCHECK, 104, L"三", nullptr, MFS_GRAYED);
    ASSERT_TRUE(SetMenuItemBitmaps(root, 3, MF_BYPOSITION, unchecked.GetSafeHandle(), checked.GetSafeHandle()));
    Append(root, kPlain, MFT_STRING, 105, L"图");
    MENUITEMINFOW withBitmap{};
    withBitmap.cbSize = sizeof withBitmap;
    withBitmap.fMask = MIIM_BITMAP;
    withBitmap.hbmpItem = picture.GetSafeHandle();
    ASSERT_TRUE(SetMenuItemInfoW(root, 4, TRUE, &withBitmap));
    // Wine reports an item with an item bitmap as MFT_BITMAP through MIIM_TYPE
    // (and no text through GetMenuStringW); the record keeps what was read.
    const std::wstring pictureText = MenuText(root, 4);

    mgr->ConvertMenu(root);

    const ConvertedItem items[] = {
        {root, 0, L"一\tCtrl+1", MFT_STRING, 101, MFS_CHECKED, nullptr, nullptr, nullptr, nullptr},
        {root, 1, L"二", MFT_STRING, 102, 0, sub, nullptr, nullptr, nullptr},
        {root, 2, L"", MFT_SEPARATOR, 0, 0, nullptr, nullptr, nullptr, nullptr},
        {root, 3, L"三", MFT_RADIOCHECK, 104, MFS_GRAYED, nullptr, nullptr, checked.GetSafeHandle(),
         unchecked.GetSafeHandle()},
        {root, 4, pictureText, MFT_BITMAP, 105, 0, nullptr, picture.GetSafeHandle(), nullptr, nullptr},
        {sub, 0, L"甲", MFT_STRING, 201, 0, nullptr, nullptr, nullptr, nullptr},
        {sub, 1, L"乙", MFT_STRING, 202, 0, subsub, nullptr, nullptr, nullptr},
        {sub, 2, L"丙\tF2", MFT_STRING, 203, 0, nullptr, nullptr, nullptr, nullptr},
        {subsub, 0, L"丁", MFT_STRING, 301, 0, nullptr, nullptr, nullptr, nullptr},
    };
    for (const ConvertedItem& item : items)
        ExpectConverted(*mgr, item);
    // Five items in root, three in sub and one in subsub make nine records. The loop above finds a
    // record for each; the count shows that no extra ones were left in the map.
    EXPECT_EQ(mgr->m_mapItems.size(), std::size(items));
}

TEST_F(SkinItems, ConvertMenuLeavesAnOwnerDrawnItemAndItsSubmenuAlone)
{
    // The middle item already belongs to another owner, whose data is 0x5EED. Conversion must
    // neither replace that value nor go down into the submenu, while the items on both sides are
    // still converted.
    HMENU root = NewMenu(), sub = SubMenu();
    Append(sub, kPlain, MFT_STRING, 201, L"甲");
    Append(root, kPlain, MFT_STRING, 101, L"一");
    Append(root, kPopup | MIIM_DATA, MFT_OWNERDRAW, 102, L"二", sub, 0, 0x5EED);
    Append(root, kPlain, MFT_STRING, 103, L"三");

    mgr->ConvertMenu(root);

    EXPECT_EQ(ReadItem(root, 1).dwItemData, 0x5EEDu);
    EXPECT_TRUE(IsOwnerDrawn(root, 1));
    EXPECT_FALSE(IsOwnerDrawn(sub, 0));
    EXPECT_EQ(ReadItem(sub, 0).dwItemData, 0u);
    ExpectConverted(*mgr, {root, 0, L"一", MFT_STRING, 101, 0, nullptr, nullptr, nullptr, nullptr});
    ExpectConverted(*mgr, {root, 2, L"三", MFT_STRING, 103, 0, nullptr, nullptr, nullptr, nullptr});
    // Two records, for positions 0 and 2 of root. The owner-drawn item and the item in its submenu
    // get none.
    EXPECT_EQ(mgr->m_mapItems.size(), 2u);
}

// Wine refuses to write an item back whose submenu has been destroyed: the
// item keeps the dead handle, and SetMenuItemInfoW with MIIM_SUBMENU fails
// with ERROR_INVALID_PARAMETER (having applied the new type already).
TEST_F(SkinItems, ARefusedItemEndsTheConversionOfItsOwnMenuOnly)
{
    HMENU root = NewMenu(), sub = SubMenu(), dead = CreatePopupMenu();
    Append(sub, kPlain, MFT_STRING, 201, L"甲");
    Append(sub, kPopup, MFT_STRING, 202, L"乙", dead);
    Append(sub, kPlain, MFT_STRING, 203, L"丙");
    Append(root, kPlain, MFT_STRING, 101, L"一");
    Append(root, kPopup, MFT_STRING, 102, L"二", sub);
    Append(root, kPlain, MFT_STRING, 103, L"三");
    // Destroyed only after it was attached, so position 1 of sub now holds a handle to a menu that
    // no longer exists.
    ASSERT_TRUE(DestroyMenu(dead));

    mgr->ConvertMenu(root);

    ExpectConverted(*mgr, {root, 0, L"一", MFT_STRING, 101, 0, nullptr, nullptr, nullptr, nullptr});
    ExpectConverted(*mgr, {root, 1, L"二", MFT_STRING, 102, 0, sub, nullptr, nullptr, nullptr});
    ExpectConverted(*mgr, {root, 2, L"三", MFT_STRING, 103, 0, nullptr, nullptr, nullptr, nullptr});
    ExpectConverted(*mgr, {sub, 0, L"甲", MFT_STRING, 201, 0, nullptr, nullptr, nullptr, nullptr});
    // The refused item may already be of the owner-drawn type, so its type is not checked. What
    // matters is that its data does not point at a record that has been dropped.
    EXPECT_EQ(ReadItem(sub, 1).dwItemData, 0u) << "the refused item's record is gone";
    // Position 2 comes after the refused item in the same menu and is never reached, whereas root
    // carries on past its popup and converts its own position 2.
    EXPECT_FALSE(IsOwnerDrawn(sub, 2));
    EXPECT_EQ(ReadItem(sub, 2).dwItemData, 0u);
    // Three items of root and the first of sub make four.
    EXPECT_EQ(mgr->m_mapItems.size(), 4u);
    // Taken out without destroying it: the dead handle may name a new menu by now.
    RemoveMenu(sub, 1, MF_BYPOSITION);
}

TEST_F(SkinItems, SplitMenuTextCutsAtTheFirstTab)
{
    const struct {
        const wchar_t *text, *label, *accel;
    } cases[] = {
        {L"执行脚本(F9)", L"执行脚本(F9)", L""},
        {L"&Open\tCtrl+O", L"&Open", L"Ctrl+O"},
        {L"A\tB\tC", L"A", L"B\tC"},
        {L"\tCtrl+X", L"", L"Ctrl+X"},
        {L"Y\t", L"Y", L""},
        {L"", L"", L""},
    };
    // Both buffers are filled with '#' and hold no terminator beforehand, so SplitMenuText has to
    // end both strings itself, even an empty one. For "A\tB\tC" the cut falls at the first tab,
    // and the second tab stays inside the accelerator text.
    for (const auto& c : cases) {
        wchar_t label[260], accel[260];
        wmemset(label, L'#', 260);
        wmemset(accel, L'#', 260);
        CSkinMenuMgr::SplitMenuText(c.text, label, accel);
        EXPECT_STREQ(label, c.label) << c.text;
        EXPECT_STREQ(accel, c.accel) << c.text;
    }
}

namespace {

struct Size {
    UINT width, height;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};
// Lets a failed EXPECT_EQ print a size as, say, 40x24 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << "x" << s.height; }

// Width and height start at 12345, so a value that MeasureItem leaves unwritten cannot pass for a
// measured one. A null item stands for a menu entry without a record.
Size Measure(CSkinMenuMgr& mgr, const SkinMenuItem* item)
{
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<ULONG_PTR>(item);
    mis.itemWidth = 12345;
    mis.itemHeight = 12345;
    mgr.MeasureItem(&mis);
    return {mis.itemWidth, mis.itemHeight};
}

// Measures the string in one piece, tab included, with whatever font is selected in dc. This
// function does not expand tabs.
int TextWidth(HDC dc, const wchar_t* text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cx;
}

// The desktop DC's own font: what items are measured with.
int DesktopTextWidth(const wchar_t* text)
{
    // No font is selected into this DC, so the width comes from the one it already has and not
    // from the menu font the fixture installs.
    HDC dc = GetDC(GetDesktopWindow());
    int width = TextWidth(dc, text);
    ReleaseDC(GetDesktopWindow(), dc);
    return width;
}

// Used only to prove that the menu font would give a different width, so that measuring with the
// wrong font cannot go unnoticed.
int MenuFontTextWidth(HFONT font, const wchar_t* text)
{
    CMemoryDC dc(nullptr);
    CSelectObject select(dc.GetSafeHdc(), font);
    return TextWidth(dc.GetSafeHdc(), text);
}

// Icon column, the text, and room after it.
UINT TextItemWidth(const wchar_t* text) { return 26 + DesktopTextWidth(text) + 11; }

} // namespace

// The order of the steps matters, because the manager's maximum carries over from one to the next.
// The short text at position 2 reports the width of the longer one before it, the separator
// reports 0 without lowering the maximum, and the empty text after it still gets the full width.
// Position 200 is the last one measured.
TEST_F(SkinItems, MeasureItemKeepsTheWidestWidthSincePreparation)
{
    const wchar_t* const wide = L"执行脚本(F9)\tF9";
    const wchar_t* const wider = L"数据库的备份与恢复\tCtrl+B";
    // Measured whole and with the desktop's font, which these texts tell apart.
    ASSERT_NE(DesktopTextWidth(wide), DesktopTextWidth(L"执行脚本(F9)"));
    ASSERT_NE(DesktopTextWidth(wide), MenuFontTextWidth(mgr->m_hMenuFont, wide));
    const struct {
        SkinMenuItem item;
        const wchar_t* widest; // whose width the item reports; null for none
    } steps[] = {
        {Record(0, MFT_STRING, L"二"), L"二"},
        {Record(1, MFT_STRING, wide), wide},
        {Record(2, MFT_STRING, L"三"), wide},
        {Record(3, MFT_SEPARATOR), nullptr},
        {Record(4, MFT_STRING, L""), wide},
        {Record(200, MFT_STRING, wider), wider}, // still measured
        {Record(5, MFT_RADIOCHECK, L"一"), wider},
    };
    UINT widest = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "item " << step.item.nPosition << " \"" << step.item.szText << "\"");
        if (step.widest) {
            widest = TextItemWidth(step.widest);
            EXPECT_EQ(Measure(*mgr, &step.item), (Size{widest, kSelH}));
        } else {
            EXPECT_EQ(Measure(*mgr, &step.item), (Size{0, kSepH}));
        }
        // Checked after the separator too, where widest keeps the value of the step before.
        EXPECT_EQ(mgr->m_nMaxItemWidth, int(widest));
    }
    // Far positions and items without a record are not measured: 300, and
    // the maximum becomes 300 whatever it was.
    const SkinMenuItem distant = Record(201, MFT_STRING, L"很长很长很长很长很长很长很长很长很长很长很长很长很长很长的文字");
    const SkinMenuItem distantSeparator = Record(250, MFT_SEPARATOR);
    // Measured, this text would come out wider than 300, so a result of 300 can only mean that it
    // was not measured.
    ASSERT_GT(TextItemWidth(distant.szText), 300u);
    // A maximum of 400 drops to 300, so this is an assignment and not a comparison. The separator
    // at position 250 also gets 300 by 24 instead of 0 by 7: the distance is decided before the
    // type.
    for (const SkinMenuItem* item : {&distant, &distantSeparator, static_cast<const SkinMenuItem*>(nullptr)})
        for (int before : {0, 120, 400}) {
            mgr->m_nMaxItemWidth = before;
            EXPECT_EQ(Measure(*mgr, item), (Size{300, kSelH})) << "maximum before " << before;
            EXPECT_EQ(mgr->m_nMaxItemWidth, 300) << "maximum before " << before;
        }
}

// The extra 16 pixels need three things at once: an arrow picture, a current menu, and a submenu
// at the record's position in that menu. The record itself does not say whether its item opens a
// submenu. Each later case takes one of these away.
TEST_F(SkinItems, MeasureItemAddsTheArrowOnlyForASubmenuOfTheCurrentMenu)
{
    // Position 1 opens a submenu in `withSub`; `without` has a plain item there.
    HMENU withSub = NewMenu(), without = NewMenu();
    AppendMenuW(withSub, MF_STRING, 1, L"一");
    AppendMenuW(withSub, MF_POPUP, reinterpret_cast<UINT_PTR>(SubMenu()), L"二");
    // The submenu sits at position 0 here, so the case that asks for position 1 shows that a
    // submenu elsewhere in the menu does not count.
    AppendMenuW(without, MF_POPUP, reinterpret_cast<UINT_PTR>(SubMenu()), L"一");
    AppendMenuW(without, MF_STRING, 2, L"二");
    const struct {
        HMENU current;
        bool arrowImage;
        int pos;
        UINT extra;
    } cases[] = {
        {withSub, true, 1, kArrowW},
        {withSub, false, 1, 0},
        {withSub, true, 0, 0},
        {without, true, 1, 0},
        {nullptr, true, 1, 0},
    };
    for (const auto& c : cases) {
        SetImages(true, c.arrowImage);
        mgr->m_hCurMenu = c.current;
        // Without this reset the first case, 16 pixels wider than the others, would set the width
        // reported by all that follow.
        mgr->m_nMaxItemWidth = 0;
        const SkinMenuItem item = Record(c.pos, MFT_STRING, L"二");
        EXPECT_EQ(Measure(*mgr, &item), (Size{TextItemWidth(L"二") + c.extra, kSelH}))
            << "current menu " << (c.current == withSub ? "with" : c.current ? "without" : "none")
            << " a submenu, arrow image " << c.arrowImage << ", position " << c.pos;
    }
}

TEST_F(SkinItems, WithoutTheSelectedPictureItemsAreAsTallAsTheSystemsOwn)
{
    // The picture gives every item but separators its height; without it the
    // items would be 0 pixels high and could not be chosen.
    const UINT systemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
    // A system height of 0 would make the second pass below accept the very result it is meant to
    // rule out.
    ASSERT_GT(systemHeight, 0u);
    const SkinMenuItem text = Record(0, MFT_STRING, L"打开数据库"), empty = Record(1, MFT_STRING, L""),
                       sep = Record(2, MFT_SEPARATOR), distant = Record(201, MFT_STRING, L"远");
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with the selected picture" : "without it");
        mgr->SetImages(background.GetSafeHandle(), withPicture ? selected.GetSafeHandle() : nullptr,
                       separator.GetSafeHandle(), arrow.GetSafeHandle());
        const UINT itemHeight = withPicture ? kSelH : systemHeight;
        // The far position and the missing record are included because they skip the text
        // measurement, yet need a usable height as well.
        for (const SkinMenuItem* item : {&text, &empty, &distant, static_cast<const SkinMenuItem*>(nullptr)})
            EXPECT_EQ(Measure(*mgr, item).height, itemHeight) << (item ? item->nPosition : -1);
        // The separator takes its height from its own picture, so it stays 0 by 7 in both passes.
        EXPECT_EQ(Measure(*mgr, &sep), (Size{0, kSepH}));
    }
}
