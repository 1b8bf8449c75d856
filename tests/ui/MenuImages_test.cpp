// The start-up hands the four menu pictures to the menu skin, each in its
// own role: the cache holds one picture per file, so a picture given to the
// wrong role shows here.
#include "MenuImages.h"

#include "SkinImageMgr.h"
#include "SkinMenuMgr.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MenuImages, EachRoleGetsItsOwnPicture)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    HandMenuImagesToSkin();
    const struct {
        const char* role;
        const wchar_t* path;
        HBITMAP given;
        BITMAP size;
    } roles[] = {
        {"background", L"\\skin2\\mainMenu\\menu_item_background.bmp", mgr->m_bmpBackground.GetSafeHandle(),
         mgr->m_bmBackground},
        {"selected item", L"\\skin2\\mainMenu\\menu_item_hot.bmp", mgr->m_bmpSelected.GetSafeHandle(),
         mgr->m_bmSelected},
        {"separator", L"\\skin2\\mainMenu\\menu_sep.bmp", mgr->m_bmpSeparator.GetSafeHandle(), mgr->m_bmSeparator},
        {"submenu arrow", L"\\skin2\\mainMenu\\menu_item_pup.bmp", mgr->m_bmpArrow.GetSafeHandle(), mgr->m_bmArrow},
    };
    std::set<HBITMAP> distinct;
    for (const auto& r : roles) {
        SCOPED_TRACE(r.role);
        HBITMAP picture = CSkinImageMgr::GetInstance()->GetItemHandle(r.path);
        ASSERT_NE(picture, nullptr) << "the picture file lies beside the test program";
        EXPECT_EQ(r.given, picture);
        BITMAP bm{};
        GetObjectW(picture, sizeof bm, &bm);
        EXPECT_EQ(r.size.bmWidth, bm.bmWidth);
        EXPECT_EQ(r.size.bmHeight, bm.bmHeight);
        distinct.insert(picture);
    }
    EXPECT_EQ(distinct.size(), 4u);
    mgr->SetImages(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
