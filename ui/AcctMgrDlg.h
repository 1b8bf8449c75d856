// The program's only window: a caption-less dialog painted from a skin
// bitmap, holding the script editor, the output pane, the splitter between
// them, the two menu buttons, the close button and the status line. It holds
// the database tools and their state (m_tools).
#pragma once

#include "AcctDbTools.h"
#include "BaseControl.h"
#include "CommandMenus.h"
#include "Controls.h"
#include "Dialog.h"
#include "Gdi.h"
#include "SplitterBar.h"
#include "TextView.h"

class CAcctMgrDlg : public CDialog {
public:
    explicit CAcctMgrDlg(CWnd* pParent = nullptr);
    ~CAcctMgrDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // IDOK is what the dialog manager makes of Enter on any control that
    // does not take it itself: it must not end the tool and lose the script.
    void OnOK() override {}
    // WM_CLOSE (Alt+F4, the window menu, the taskbar): the work is stopped
    // and waited for first.
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Handlers.
    BOOL OnInitDialog() override;
    void OnPaint();
    HCURSOR OnQueryDragIcon() const { return reinterpret_cast<HCURSOR>(m_hIcon); }
    void OnSize();
    // Asked by a second copy of the program (BringForwardMessage).
    void BringForward();
    void OnBtnClose();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnBtnFile();
    void OnBtnOperate();
    void OnMenuCommand(UINT nID);

    CSkinBtn m_btnStatus;
    CTextView m_editOutput;
    CSkinBtn m_btnOperate;
    CSkinBtn m_btnFile;
    CSkinBtn m_btnClose;
    CEdit m_editScript;
    HICON m_hIcon = nullptr;
    HICON m_hIconSmall = nullptr;  // owned: loaded at the small-icon size
    CSplitterBar m_splitter;
    CHollinWTS m_wts;
    HBITMAP m_hBkBitmap = nullptr;
    CFont m_font;
    // A member, not a base: declared after the controls it is given, it is
    // built once they exist and goes (closing the database) before them.
    CAcctDbTools m_tools{*this, m_btnStatus, m_editScript, m_editOutput};

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void LayoutControls();
    // False for every command but 退出 while long work runs.
    bool CommandAllowed(UINT nID) const;
    void DrawTitle(HDC dc, const CRect& client) const;
    template <size_t N>
    void TrackCommandMenu(int buttonId, const CommandMenuItem (&items)[N]);
};
