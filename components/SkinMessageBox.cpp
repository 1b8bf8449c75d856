#include "SkinMessageBox.h"

#include "Gdi.h"
#include "ModalSeam.h"
#include "SkinMessageBoxWindow.h"

#include <algorithm>

namespace {

// The box's own modal loop; a WM_QUIT is put back for the outer loop.
void RunModalLoop(HWND box, const MessageBoxState& state)
{
    MSG msg;
    while (!state.dismissed && IsWindow(box)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // Keyboard handling such as Enter and Escape happens here and reaches the box as
        // WM_COMMAND.
        if (!IsDialogMessageW(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The real box; the index of the button chosen (the last when none could
// be shown).
size_t RunBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
              const std::vector<std::wstring>& buttons)
{
    HWND owner = GetActiveWindow();
    CFont font;
    font.CreatePointFont(90, L"宋体");
    MessageBoxState state;
    HWND box = CreateMessageBoxWindow(owner, caption, text, style, buttons, font.GetSafeHandle(), state);
    if (!box)
        return buttons.empty() ? 0 : buttons.size() - 1;
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOW);
    SetFocus(state.button);
    RunModalLoop(box, state);
    // The owner first, so that it is there to take the activation back.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    if (IsWindow(box))
        DestroyWindow(box);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    return state.choice;
}

}  // namespace

void ShowMessageBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style, int, int)
{
    if (ModalSeam* seam = GetModalSeam(); seam && seam->messageBox) {
        seam->messageBox(caption ? caption : L"", text ? text : L"", static_cast<UINT>(style));
        return;
    }
    RunBox(caption, text, style, {L"确定"});
}

size_t ShowChoiceBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
                     const std::vector<std::wstring>& buttons)
{
    const size_t last = buttons.empty() ? 0 : buttons.size() - 1;
    if (ModalSeam* seam = GetModalSeam()) {
        if (!seam->choiceBox)
            return last;
        return std::min(seam->choiceBox(caption ? caption : L"", text ? text : L"", static_cast<UINT>(style), buttons),
                        last);
    }
    return RunBox(caption, text, style, buttons);
}
