// A dialog from a dialog template resource, run modally by a message loop
// of its own so that PreTranslateMessage sees every message before the
// dialog manager does (the system's DialogBox loop never offers that).
#pragma once

#include "Wnd.h"

class CDialog;

struct CDataExchange {
    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
};

// Binds the dialog's control `id` to the object (subclassing it).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParent = nullptr);

    // Creates the dialog, runs its modal loop and destroys it; the value
    // passed to EndDialog, or -1 when the dialog could not be created.
    INT_PTR DoModal();

    // The two halves of DoModal, for callers that pump messages themselves:
    // Create makes the (visible) window; ProcessMessage is one step of the
    // modal loop; IsEnded tells when EndDialog was called.
    bool Create();
    void ProcessMessage(MSG& msg);
    bool IsEnded() const { return m_bEnded; }
    INT_PTR GetResult() const { return m_nResult; }

    void EndDialog(INT_PTR result);

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // True when the message was handled and must not be dispatched. The base
    // runs the standard dialog keyboard handling (Tab, arrows, mnemonics,
    // Enter, Escape).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void UpdateData(bool bSaveAndValidate);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CenterOnScreen();

    UINT m_nIDTemplate;
    CWnd* m_pParent;
    bool m_bEnded = false;
    INT_PTR m_nResult = -1;
};
