/*
 * Shows the given lines in a modal list box and returns the index of the one picked. OnInitDialog
 * fills the list and selects its first row; OnOK stores the selected row in m_chosen before it
 * ends the dialog, and Choose reads it once DoModal has returned IDOK.
 */
#include "RestorePointDialog.h"

#include "Gdi.h"
#include "resource.h"

#include <algorithm>
#include <utility>

CRestorePointDialog::CRestorePointDialog(CWnd* pParent, std::vector<CString> lines)
    : CDialog(IDD_RESTORE_DIALOG, pParent), m_lines(std::move(lines))
{
}

std::optional<size_t> CRestorePointDialog::Choose()
{
    m_chosen.reset();
    return DoModal() == IDOK ? m_chosen : std::nullopt;
}

HWND CRestorePointDialog::List() const { return ::GetDlgItem(m_hWnd, IDC_LIST_RESTORE_POINTS); }

BOOL CRestorePointDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = List();
    // Lines longer than the list scroll sideways: the width of the longest.
    int widest = 0;
    {
        const CWindowDC dc(list);
        // A window's DC starts with the system font; measured without the list's own, the widths
        // would not match what it draws.
        const CSelectObject font(dc.m_hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
        // A row's number later serves as the index into m_lines, so the list must not have
        // LBS_SORT, under which LB_ADDSTRING would reorder the rows.
        for (const CString& line : m_lines) {
            ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            SIZE size{};
            if (::GetTextExtentPoint32W(dc.m_hDC, line.c_str(), static_cast<int>(line.size()), &size))
                widest = std::max(widest, static_cast<int>(size.cx));
        }
    }
    ::SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    ::SetFocus(list);
    return FALSE;  // the focus is set: on the list, for the arrow keys
}

void CRestorePointDialog::OnOK()
{
    const LRESULT selected = ::SendMessageW(List(), LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR || static_cast<size_t>(selected) >= m_lines.size())
        return;  // nothing chosen: the dialog stays
    m_chosen = static_cast<size_t>(selected);
    EndDialog(IDOK);
}

LRESULT CRestorePointDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A double click goes through OnOK too, for the same check of the selection.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LIST_RESTORE_POINTS && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
