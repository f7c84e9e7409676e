#include "DlgPrograms.h"

#include "CCorvanta.h"
#include "EngineUI.h"
#include "ProgramImages.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ceplatform.h"
#include "ce/toolhelp.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const DWORD MODULE_PATH_CHARS = 512;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPrograms, CDlgRunningList)
    ON_NOTIFY(NM_DBLCLK, IDC_RUNNING_LIST, OnListDblClick)
    ON_COMMAND(ID_PROGRAMS_CHOOSE, OnChoose)
END_MESSAGE_MAP()

CDlgPrograms::CDlgPrograms(CWnd* pParent)
    : CDlgRunningList(IDD_PROGRAMS, pParent, L"Running programs", IDS_PROGRAMS_TITLE, IDS_PROGRAMS_SUBTITLE,
                      IDR_PROGRAMS_MENU, IDR_PROGRAMS_MENU, 19)
{
}

void CDlgPrograms::AddColumns()
{
    m_strSelected.clear();
    m_lstItems.InsertColumn(0, LoadResString(IDS_COL_PROGRAM).c_str(), LVCFMT_RIGHT, ScaleForScreen(120));
    m_lstItems.InsertColumn(1, LoadResString(IDS_COL_EXE_FILE).c_str(), LVCFMT_LEFT, ScaleForScreen(120));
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
    for (int nRow = 0; nRow < m_lstItems.GetItemCount(); ++nRow)
        if (_wcsicmp(m_lstItems.GetItemText(nRow, 1).GetString(), path) == 0)
            return;
    const int nRow = m_lstItems.GetItemCount();
    m_lstItems.InsertItem(nRow, title, AddProgramImage(m_lstItems, path));
    m_lstItems.SetItemText(nRow, 1, path);
}

void CDlgPrograms::Refresh()
{
    corvanta::BeginWaitCursor();
    m_lstItems.DeleteAllItems();
    AttachProgramImages(m_lstItems, IDI_PROCESSES_TITLE);
    ::EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(this));
    // A program's path is what tells two of one name apart: it reads whole,
    // the list scrolling sideways to it.
    m_lstItems.AutoSizeColumns();
    corvanta::EndWaitCursor();
}

BOOL CDlgPrograms::ChooseSelected()
{
    const int nRow = m_lstItems.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return FALSE;
    m_strSelected = m_lstItems.GetItemText(nRow, 1).GetString();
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
