#include "DlgPrograms.h"

#include "CCorvanta.h"
#include "EngineUI.h"
#include "ProgramImages.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ceplatform.h"
#include "ce/toolhelp.h"
#include "ui/ScreenModes.h"
#include "ui/StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_FILL_DELAY_MS = 250;
const DWORD MODULE_PATH_CHARS = 512;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPrograms, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY(NM_DBLCLK, IDC_RUNNING_LIST, OnListDblClick)
    ON_NOTIFY(NM_RCLICK, IDC_RUNNING_LIST, OnListContextMenu)
    ON_BN_CLICKED(IDC_RUNNING_REFRESH, OnRefresh)
    ON_COMMAND(ID_PROGRAMS_CHOOSE, OnChoose)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgPrograms::CDlgPrograms(CWnd* pParent) : CDialog(IDD_PROGRAMS, pParent) {}

void CDlgPrograms::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUNNING_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_RUNNING_LIST, m_lstPrograms);
}

BOOL CDlgPrograms::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Running programs");
    m_strSelected.clear();
    const DWORD dwFont = IsHiResScreen() ? 6 : 7;
    const LAYOUTITEM kPortrait[] = {
        {IDC_RUNNING_LIST, 1, 19, 135, 117, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 25, 139, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 71, 139, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const LAYOUTITEM kLandscape[] = {
        {IDC_RUNNING_LIST, 1, 19, 181, 70, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 48, 94, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 94, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const LAYOUTITEM kSquare[] = {
        {IDC_RUNNING_LIST, 1, 19, 135, 70, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 25, 94, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 71, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_PROCESSES_TITLE, IDI_PROCESSES_TITLE_HIRES, kPortrait, kLandscape, NULL,
                  NULL, kSquare);

    SetUpRowList(m_lstPrograms, this, IDR_PROGRAMS_MENU, IDR_PROGRAMS_MENU);
    m_lstPrograms.InsertColumn(0, LoadResString(IDS_COL_PROGRAM).c_str(), LVCFMT_RIGHT, ScaleForScreen(120));
    m_lstPrograms.InsertColumn(1, LoadResString(IDS_COL_EXE_FILE).c_str(), LVCFMT_LEFT, ScaleForScreen(120));

    UpdateData(FALSE);
    m_nTimer = SetTimer(IDT_SPEED_FIRST_TICK, FIRST_FILL_DELAY_MS, NULL);
    SetActiveWindow();
    m_btnClose.SetFocus();
    return FALSE;
}

BOOL CALLBACK CDlgPrograms::EnumWindowsProc(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<CDlgPrograms*>(lParam)->AddWindow(hWnd);
    return TRUE;
}

void CDlgPrograms::AddWindow(HWND hWnd)
{
    const LONG lStyle = ::GetWindowLongW(hWnd, GWL_STYLE);
    if (!(lStyle & WS_VISIBLE) || hWnd == ::GetDesktopWindow() || (lStyle & (WS_CHILD | WS_POPUP)) ||
        (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        return;
    wchar_t title[256] = L"";
    if (::GetWindowTextW(hWnd, title, 256) <= 0)
        return;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    HANDLE hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwProcess);
    if (!hProcess)
        return;
    wchar_t path[MODULE_PATH_CHARS + 1] = L"";
    const DWORD n = GetModuleFileName((HMODULE)hProcess, path, MODULE_PATH_CHARS);
    CloseHandle(hProcess);
    if (n == 0 || n >= MODULE_PATH_CHARS)
        return;
    // A program with several windows is listed once. The device's file
    // system ignores letter case, so its paths do too.
    for (int nRow = 0; nRow < m_lstPrograms.GetItemCount(); ++nRow)
        if (_wcsicmp(m_lstPrograms.GetItemText(nRow, 1).GetString(), path) == 0)
            return;
    const int nRow = m_lstPrograms.GetItemCount();
    m_lstPrograms.InsertItem(nRow, title, AddProgramImage(m_lstPrograms, path));
    m_lstPrograms.SetItemText(nRow, 1, path);
}

void CDlgPrograms::OnRefresh()
{
    corvanta::BeginWaitCursor();
    m_lstPrograms.DeleteAllItems();
    AttachProgramImages(m_lstPrograms, IDI_PROCESSES_TITLE);
    ::EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(this));
    corvanta::EndWaitCursor();
}

BOOL CDlgPrograms::ChooseSelected()
{
    const int nRow = m_lstPrograms.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return FALSE;
    m_strSelected = m_lstPrograms.GetItemText(nRow, 1).GetString();
    EndDialog(IDOK);
    return TRUE;
}

void CDlgPrograms::OnListDblClick(NMHDR*, LRESULT* pResult)
{
    ChooseSelected();
    *pResult = 0;
}

void CDlgPrograms::OnChoose()
{
    if (!ChooseSelected())
        EngineMessage(MSGID_NO_APPLICATION, LoadResString(IDS_WARNING), LoadResString(IDS_NO_APPLICATION),
                      MB_OK | MB_ICONWARNING);
}

void CDlgPrograms::OnListContextMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    ShowListMenu(this, m_lstPrograms, IDR_PROGRAMS_MENU, IDR_PROGRAMS_MENU);
}

void CDlgPrograms::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SPEED_FIRST_TICK) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nTimer)
        return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
    OnRefresh();
}

void CDlgPrograms::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgPrograms::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_PROGRAMS_TITLE).c_str(),
                     LoadResString(IDS_PROGRAMS_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgPrograms::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgPrograms::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
