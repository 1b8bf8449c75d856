/*
 * Passes four bitmap handles from the image cache's single instance to the menu skin's.
 */
#include "MenuImages.h"

#include "SkinImageMgr.h"
#include "SkinMenuMgr.h"

void HandMenuImagesToSkin()
{
    CSkinImageMgr* images = CSkinImageMgr::GetInstance();
    HBITMAP arrow = images->GetItemHandle(L"\\skin2\\mainMenu\\menu_item_pup.bmp");
    HBITMAP separator = images->GetItemHandle(L"\\skin2\\mainMenu\\menu_sep.bmp");
    HBITMAP selected = images->GetItemHandle(L"\\skin2\\mainMenu\\menu_item_hot.bmp");
    HBITMAP background = images->GetItemHandle(L"\\skin2\\mainMenu\\menu_item_background.bmp");
    // The arguments go by role, background first and arrow last, not in the order of the fetches.
    CSkinMenuMgr::GetInstance()->SetImages(background, selected, separator, arrow);
}
