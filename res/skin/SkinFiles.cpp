#include "SkinFiles.h"

#include "AppIcon.h"
#include "Ico.h"
#include "MenuSkin.h"
#include "WindowSkin.h"

std::vector<SkinPicture> SkinPictures()
{
    // Lower-case names: the program asks for "\Skin2\..." and "\skin2\...",
    // which a Windows file system takes as the same folder.
    return {
        {"skin2/standard/windowbk.bmp", DrawWindowBackground()},
        {"skin2/standard/close_normal.bmp", DrawCloseButton(CloseState::Normal)},
        {"skin2/standard/close_over.bmp", DrawCloseButton(CloseState::Over)},
        {"skin2/standard/close_down.bmp", DrawCloseButton(CloseState::Down)},
        {"skin2/mainMenu/menu_item_background.bmp", DrawMenuBackground()},
        {"skin2/mainMenu/menu_item_hot.bmp", DrawMenuHot()},
        {"skin2/mainMenu/menu_sep.bmp", DrawMenuSeparator()},
        {"skin2/mainMenu/menu_item_pup.bmp", DrawMenuArrow()},
    };
}

std::vector<std::uint8_t> AppIconFile()
{
    std::vector<Canvas> images;
    for (int size : AppIconSizes())
        images.push_back(DrawAppIcon(size));
    return EncodeIco(images);
}
