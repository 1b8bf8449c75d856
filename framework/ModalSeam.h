// Where the tests stand in for the modal boxes of the program: the file
// dialogs and the message boxes ask the seam first when one is set, so a
// test can script the user's answers and see every message. The program
// itself never sets it.
#pragma once

#include "FileDialog.h"
#include "Text.h"

#include <functional>
#include <optional>
#include <vector>

struct ModalSeam {
    std::function<std::optional<CString>(const FileDialogRequest&)> fileDialog;
    std::function<void(const CString& caption, const CString& text, UINT style)> messageBox;
    // A box that asks: the index of the button chosen.
    std::function<size_t(const CString& caption, const CString& text, UINT style,
                         const std::vector<CString>& buttons)>
        choiceBox;
};

void SetModalSeam(ModalSeam* seam);
ModalSeam* GetModalSeam();
