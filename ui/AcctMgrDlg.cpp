#include "AcctMgrDlg.h"

#include "FatalError.h"
#include "MainLayout.h"
#include "MainWindowMarker.h"
#include "MessageMap.h"
#include "WinApp.h"
#include "resource.h"

#include <windowsx.h>

namespace {

const MessageEntry<CAcctMgrDlg> kMessageMap[] = {
    {WM_PAINT, 0, 0, 0, [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { d.OnPaint(); return 0; }},
    {WM_QUERYDRAGICON, 0, 0, 0,
     [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(d.OnQueryDragIcon()); }},
    {WM_SIZE, 0, 0, 0, [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { d.OnSize(); return 0; }},
    {WM_COMMAND, BN_CLICKED, IDC_BTN_CLOSE, IDC_BTN_CLOSE,
     [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { d.OnBtnClose(); return 0; }},
    {WM_LBUTTONDOWN, 0, 0, 0,
     [](CAcctMgrDlg& d, WPARAM w, LPARAM l) -> LRESULT {
         d.OnLButtonDown(static_cast<UINT>(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
         return 0;
     }},
    {WM_COMMAND, BN_CLICKED, IDC_BTN_FILE, IDC_BTN_FILE,
     [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { d.OnBtnFile(); return 0; }},
    {WM_COMMAND, BN_CLICKED, IDC_BTN_OPERATE, IDC_BTN_OPERATE,
     [](CAcctMgrDlg& d, WPARAM, LPARAM) -> LRESULT { d.OnBtnOperate(); return 0; }},
    // Long work: its end, its timer, and the session ending while it runs.
    {CLongWork::kMsgDone, 0, 0, 0, [](CAcctMgrDlg& d, WPARAM w, LPARAM) -> LRESULT { d.m_tools.OnWorkDone(w); return 0; }},
    {WM_TIMER, 0, 0, 0,
     [](CAcctMgrDlg& d, WPARAM w, LPARAM) -> LRESULT {
         if (w == CAcctDbTools::kWorkTimerId)
             d.m_tools.OnWorkTimer();
         return 0;
     }},
    {WM_ENDSESSION, 0, 0, 0,
     [](CAcctMgrDlg& d, WPARAM w, LPARAM) -> LRESULT {
         // The process ends once this returns: the file must be whole then.
         if (w)
             d.m_tools.StopAndWait();
         return 0;
     }},
    // Menu commands arrive with notification code 0.
    {WM_COMMAND, 0, ID_CMD_FIRST, ID_CMD_LAST,
     [](CAcctMgrDlg& d, WPARAM w, LPARAM) -> LRESULT { d.OnMenuCommand(LOWORD(w)); return 0; }},
};

HICON LoadAppIcon()
{
    if (CWinApp* app = AfxGetApp())
        return app->LoadIcon(IDR_MAINFRAME);
    return LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

// The icon's own 16-pixel image (or whatever size the system wants for
// small icons): the 32-pixel one shrunk by the system looks blurred.
HICON LoadSmallAppIcon()
{
    return static_cast<HICON>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

}  // namespace

CAcctMgrDlg::CAcctMgrDlg(CWnd* pParent)
    : CDialog(IDD_ACCTMGR_DIALOG, pParent)
{
    // The template's output pane is of this class.
    RegisterTextViewClass();
    m_font.Attach(CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                              FF_SWISS, L"宋体"));
    m_hIcon = LoadAppIcon();
    m_hIconSmall = LoadSmallAppIcon();
}

CAcctMgrDlg::~CAcctMgrDlg()
{
    // Closing by Alt+F4 or the window menu skips OnBtnClose.
    if (m_hBkBitmap)
        DeleteObject(m_hBkBitmap);
    // The window has gone by now (DoModal returned, or the test destroyed it).
    if (m_hIconSmall)
        DestroyIcon(m_hIconSmall);
}

void CAcctMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BTN_STATUS, m_btnStatus);
    DDX_Control(pDX, IDC_EDIT_OUTPUT, m_editOutput);
    DDX_Control(pDX, IDC_BTN_OPERATE, m_btnOperate);
    DDX_Control(pDX, IDC_BTN_FILE, m_btnFile);
    DDX_Control(pDX, IDC_BTN_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_EDIT_SCRIPT, m_editScript);
}

LRESULT CAcctMgrDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BringForwardMessage()) {
        BringForward();
        return 0;
    }
    if (message == WM_DESTROY)
        RemovePropW(m_hWnd, kMainWindowMarker);
    LRESULT result = 0;
    if (message == WM_SETCURSOR && m_tools.IsBusy()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
    }
    if (DispatchMessageMap(*this, kMessageMap, message, wParam, lParam, result))
        return result;
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CAcctMgrDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(m_hIconSmall ? m_hIconSmall : m_hIcon));
    SetUnhandledExceptionFilter(&FatalErrorFilter);

    // No caption bar, but the window menu with minimise, maximise and close.
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    SetWindowText(kMainWindowTitle);
    // What a second copy looks for; taken off again when the window goes.
    SetPropW(m_hWnd, kMainWindowMarker, reinterpret_cast<HANDLE>(1));
    // An elevated copy still hears a second copy that is not elevated.
    ChangeWindowMessageFilterEx(m_hWnd, BringForwardMessage(), MSGFLT_ALLOW, nullptr);

    CString work = m_wts.GetWorkPath(0);
    m_btnClose.SetImage(work + L"\\Skin2\\standard\\close_normal.bmp",
                        work + L"\\Skin2\\standard\\close_over.bmp",
                        work + L"\\Skin2\\standard\\close_down.bmp",
                        work + L"\\Skin2\\standard\\close_normal.bmp", 0);
    m_hBkBitmap = m_wts.LoadImageFile((work + L"\\skin2\\standard\\windowbk.bmp").c_str());

    m_editScript.SetFont(m_font.GetSafeHandle(), true);
    m_editOutput.SetFont(m_font.GetSafeHandle(), true);
    // Scripts and results of any length: the default limit would refuse
    // typing into a long script and cut a large result.
    m_editScript.SetLimitText(0);
    m_editOutput.SetLimitText(0);

    SendMessageW(m_btnStatus.m_hWnd, BM_SETIMAGE, IMAGE_CURSOR, 0);
    m_btnStatus.SetAlignLeft(1);
    m_btnStatus.SetNoPrefix(true);  // it shows paths: C:\A&B must not lose its '&'

    CRect rc;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SPLITTER), &rc);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    m_splitter.Create(WS_CHILD | WS_VISIBLE, rc, this, IDC_SPLITTER);
    m_splitter.SetOrientation(SPLIT_HORIZONTAL);

    m_tools.OpenDatabase();
    LayoutControls();
    return TRUE;
}

void CAcctMgrDlg::LayoutControls()
{
    CRect client = GetClientRect();
    MainLayout layout = ComputeMainLayout(client.Width(), client.Height());
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
    HDWP batch = BeginDeferWindowPos(7);
    auto place = [&](HWND hwnd, const CRect& r) {
        if (batch)
            batch = DeferWindowPos(batch, hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), flags);
    };
    place(m_btnClose.m_hWnd, layout.rcClose);
    place(m_btnFile.m_hWnd, layout.rcFile);
    place(m_btnOperate.m_hWnd, layout.rcOperate);
    place(m_editScript.m_hWnd, layout.rcScript);
    place(m_splitter.m_hWnd, layout.rcSplitter);
    m_splitter.SetRange(kSplitterRangeMin, kSplitterRangeMax);
    place(m_editOutput.m_hWnd, layout.rcOutput);
    place(m_btnStatus.m_hWnd, layout.rcStatus);
    if (batch)
        EndDeferWindowPos(batch);
}

void CAcctMgrDlg::OnSize() { Default(); }

void CAcctMgrDlg::BringForward()
{
    ShowWindow(m_hWnd, SW_SHOW);  // a minimised window stays minimised
    // While a message box or a file dialog waits for an answer, the window
    // is disabled under it: that box comes to the front, not the window.
    SetForegroundWindow(GetLastActivePopup(m_hWnd));
}

void CAcctMgrDlg::OnCancel()
{
    m_tools.StopAndWait();
    if (!m_tools.EndScriptTransaction())
        return;  // the window stays, the transaction as it was
    CDialog::OnCancel();
}

void CAcctMgrDlg::OnBtnClose()
{
    m_tools.StopAndWait();
    if (!m_tools.EndScriptTransaction())
        return;  // the window stays, the transaction as it was
    if (m_hBkBitmap) {
        DeleteObject(m_hBkBitmap);
        m_hBkBitmap = nullptr;
    }
    if (m_tools.m_db.isOpen())
        m_tools.m_db.close();
    CDialog::OnCancel();
}

void CAcctMgrDlg::OnLButtonDown(UINT, CPoint point)
{
    // Dragging the body moves the window as a caption would.
    PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    Default();
}

LRESULT CAcctMgrDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == IDC_SPLITTER && lParam) {
        const auto* notify = reinterpret_cast<const SplitterNotify*>(lParam);
        CSplitterBar::MoveNeighbourEdge(&m_editScript, notify->delta, SPLIT_EDGE_BOTTOM);
        CSplitterBar::MoveNeighbourEdge(&m_editOutput, -notify->delta, SPLIT_EDGE_TOP);
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}
