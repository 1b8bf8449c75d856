/*
 * Shows a message and blocks until it is dismissed, unless the test seam takes the call. The box
 * is created hidden, the owner disabled, and a nested message loop runs until the window procedure
 * sets the shared state's dismissed flag. State and font are locals here, so the box must be
 * destroyed before they go.
 */
#include "SkinMessageBox.h"

#include "Gdi.h"
#include "ModalSeam.h"
#include "SkinMessageBoxWindow.h"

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

}  // namespace

void ShowMessageBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style, int, int)
{
    if (ModalSeam* seam = GetModalSeam(); seam && seam->messageBox) {
        seam->messageBox(caption ? caption : L"", text ? text : L"", static_cast<UINT>(style));
        return;
    }
    HWND owner = GetActiveWindow();
    CFont font;
    font.CreatePointFont(90, L"宋体");
    MessageBoxState state;
    HWND box = CreateMessageBoxWindow(owner, caption, text, style, font.GetSafeHandle(), state);
    if (!box)
        return;
    // An owner that was already disabled is left disabled afterwards.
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
}
