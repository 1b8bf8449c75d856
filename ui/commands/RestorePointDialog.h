// The dialog of 还原…: the user picks one restore point from a list, with
// the mouse or the keys; 还原 (or Enter, or a double click) takes it.
#pragma once

#include "Dialog.h"
#include "Text.h"

#include <optional>
#include <vector>

class CRestorePointDialog : public CDialog {
public:
    // One line a point, in the order given; the first is chosen at first.
    CRestorePointDialog(CWnd* pParent, std::vector<CString> lines);

    // Runs it modally: the index of the line chosen, none when cancelled.
    std::optional<size_t> Choose();

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND List() const;

    std::vector<CString> m_lines;
    std::optional<size_t> m_chosen;
};
