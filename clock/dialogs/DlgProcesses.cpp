#include "DlgProcesses.h"

#include "MessageLoop.h"
#include "AppLog.h"
#include "CCorvanta.h"
#include "EngineUI.h"
#include "ProgramImages.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ceplatform.h"
#include "ce/toolhelp.h"
#include "SystemError.h"
#include "ScreenModes.h"
#include "StandardButton.h"

#include <algorithm>

using namespace corvanta;

namespace {

const DWORD ALL_PROCESSES = 0xFFFFFFFF;
const DWORD ALL_SNAPSHOT_KINDS = TH32CS_SNAPHEAPLIST | TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD | TH32CS_SNAPMODULE;
// The rows show the list growing: messages let through after each.
const int PUMPS_PER_ROW = 2;
// Room the name column leaves beside a program name and its icon.
const int NAME_MARGIN = 6;
// How long a stopped process may take to leave the process list.
const DWORD STOP_WAIT_MS = 5000;

struct ProcessColumn {
    UINT nHeading;
    int nWidth;
};
const ProcessColumn kColumns[] = {
    {IDS_COL_PROCESS_NAME, 80}, {IDS_COL_THREADS, 45},     {IDS_COL_MODULES, 45}, {IDS_COL_PID, 60},
    {IDS_COL_PARENT_PID, 60},   {IDS_COL_MEMORY_BASE, 60}, {IDS_COL_PATH, 200},
};

// Access to every process and kernel mode for as long as it lives; what was
// before is restored whatever happens in between.
class CKernelAccess {
public:
    CKernelAccess() : m_dwPermissions(SetProcPermissions(ALL_PROCESSES)), m_bKMode(SetKMode(TRUE)) {}
    ~CKernelAccess()
    {
        SetKMode(m_bKMode);
        SetProcPermissions(m_dwPermissions);
    }
    CKernelAccess(const CKernelAccess&) = delete;
    CKernelAccess& operator=(const CKernelAccess&) = delete;

private:
    DWORD m_dwPermissions;
    BOOL m_bKMode;
};

// The process's module count and its image's device path, from one module
// snapshot (its first module is the image).
int CountModules(DWORD dwProcess, std::wstring& strImage)
{
    HANDLE hSnapshot = CreateToolhelp32Snapshot(ALL_SNAPSHOT_KINDS, dwProcess);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    int nModules = 0;
    MODULEENTRY32 me = {};
    me.dwSize = sizeof me;
    for (BOOL bOk = Module32First(hSnapshot, &me); bOk; bOk = Module32Next(hSnapshot, &me)) {
        if (nModules == 0)
            strImage = me.szExePath;
        ++nModules;
    }
    CloseToolhelp32Snapshot(hSnapshot);
    return nModules;
}

// The folder of a process's executable; the root folder is "\". The
// snapshot's image path names the process beyond doubt; the device's own
// idiom (its id in place of a module handle) is the fallback.
std::wstring ProcessFolder(DWORD dwProcess, const std::wstring& strImage)
{
    std::wstring strPath = strImage;
    if (strPath.empty()) {
        wchar_t path[MAX_PATH] = L"";
        const DWORD n = GetModuleFileName((HMODULE)(UINT_PTR)dwProcess, path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return L"";
        strPath = path;
    }
    const std::wstring strFolder = GetModuleFolder(strPath);
    return strFolder.empty() ? L"\\" : strFolder;
}


}  // namespace

BEGIN_MESSAGE_MAP(CDlgProcesses, CDlgRunningList)
    ON_COMMAND(ID_PROCESSES_REFRESH, Refresh)
    ON_COMMAND(ID_PROCESSES_STOP, OnStopProcess)
END_MESSAGE_MAP()

CDlgProcesses::CDlgProcesses(CWnd* pParent)
    : CDlgRunningList(IDD_PROCESSES, pParent, L"Running processes", IDS_PROCESSES_TITLE, IDS_PROCESSES_SUBTITLE,
                      IDR_PROCESS_ITEM_MENU, IDR_PROCESS_LIST_MENU, 20)
{
}

void CDlgProcesses::AddColumns()
{
    AttachProgramImages(m_lstItems, IDI_PROCESSES_TITLE);
    for (int c = 0; c < int(ARRAYSIZE(kColumns)); ++c)
        m_lstItems.InsertColumn(c, LoadResString(kColumns[c].nHeading).c_str(), c == 0 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                                ScaleForScreen(kColumns[c].nWidth));
    WidenColumnsToTexts(m_lstItems, -1);
    // The thread and module counts sort as numbers.
    m_lstItems.SetColumnType(1, eColInteger);
    m_lstItems.SetColumnType(2, eColInteger);
}

void CDlgProcesses::Refresh()
{
    // The rows let messages through: a Refresh asked for among them runs
    // once this one is done.
    if (m_bRefreshing) {
        m_bRefreshAgain = TRUE;
        return;
    }
    m_bRefreshing = TRUE;
    do {
        m_bRefreshAgain = FALSE;
        FillList();
    } while (m_bRefreshAgain);
    m_bRefreshing = FALSE;
}

void CDlgProcesses::FillList()
{
    corvanta::BeginWaitCursor();
    m_lstItems.DeleteAllItems();
    AttachProgramImages(m_lstItems, IDI_PROCESSES_TITLE);
    {
        CKernelAccess access;
        HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (hSnapshot == INVALID_HANDLE_VALUE) {
            AppLogErr(L"CDlgProcesses::Refresh() Failed to create toolhelp32 snapshot...");
        } else {
            PROCESSENTRY32 pe = {};
            pe.dwSize = sizeof pe;
            int n = 0;
            for (BOOL bOk = Process32First(hSnapshot, &pe); bOk; bOk = Process32Next(hSnapshot, &pe), ++n) {
                std::wstring strImage;
                const int nModules = CountModules(pe.th32ProcessID, strImage);
                const std::wstring strFolder = ProcessFolder(pe.th32ProcessID, strImage);
                AppLogNotice(L"szExeFile = %s, cntThreads = %d, cntUsage = %d, dwFlags = 0x%x, dwSize = %d, "
                             L"pcPriClassBase = 0x%x, th32DefaultHeapID = 0x%x, th32ModuleID = 0x%x, "
                             L"th32ParentProcessID = 0x%x, th32ProcessID = 0x%x...",
                             pe.szExeFile, int(pe.cntThreads), int(pe.cntUsage), pe.dwFlags, int(pe.dwSize),
                             unsigned(pe.pcPriClassBase), pe.th32DefaultHeapID, pe.th32ModuleID, pe.th32ParentProcessID,
                             pe.th32ProcessID);
                const std::wstring strPath = strFolder == L"\\"
                                                 ? FormatText(L"\\%s", pe.szExeFile)
                                                 : FormatText(L"%s\\%s", strFolder.c_str(), pe.szExeFile);
                m_lstItems.InsertItem(n, pe.szExeFile, AddProgramImage(m_lstItems, strPath));
                m_lstItems.SetItemData(n, pe.th32ProcessID);
                const std::wstring cells[] = {
                    FormatText(L"%d", int(pe.cntThreads)),    FormatText(L"%d", nModules),
                    FormatText(L"0x%08x", pe.th32ProcessID),  FormatText(L"0x%08x", pe.th32ParentProcessID),
                    FormatText(L"0x%08x", pe.th32MemoryBase), strFolder,
                };
                for (int c = 0; c < int(ARRAYSIZE(cells)); ++c)
                    m_lstItems.SetItemText(n, c + 1, cells[c].c_str());
                for (int k = 0; k < PUMPS_PER_ROW; ++k)
                    PumpMessages(NULL, 1);
            }
            CloseToolhelp32Snapshot(hSnapshot);
        }
    }
    WidenNameColumn();
    corvanta::EndWaitCursor();
}

void CDlgProcesses::WidenNameColumn()
{
    // A program name longer than its column widens the column rather than
    // being cut; the other columns move right and the list scrolls to them.
    int nWidth = ScaleForScreen(kColumns[0].nWidth);
    int cxIcon = 0, cyIcon = 0;
    if (HIMAGELIST hImages = ListView_GetImageList(m_lstItems.m_hWnd, LVSIL_SMALL))
        ImageList_GetIconSize(hImages, &cxIcon, &cyIcon);
    for (int i = 0; i < m_lstItems.GetItemCount(); ++i) {
        const CString strName = m_lstItems.GetItemText(i, 0);
        const int nNeed =
            ListView_GetStringWidth(m_lstItems.m_hWnd, strName.GetString()) + cxIcon + ScaleForScreen(NAME_MARGIN);
        nWidth = std::max(nWidth, nNeed);
    }
    m_lstItems.SetColumnWidth(0, nWidth);
}

void CDlgProcesses::OnStopProcess()
{
    const int nRow = m_lstItems.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return;
    const std::wstring strName = m_lstItems.GetItemText(nRow, 0).GetString();
    const DWORD dwProcess = DWORD(m_lstItems.GetItemData(nRow));
    if (dwProcess == GetCurrentProcessId()) {
        EngineMessage(0, LoadResString(IDS_CANNOT_STOP_SELF_TITLE),
                      FormatText(LoadResString(IDS_CANNOT_STOP_SELF).c_str(), GetProductName()),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    if (EngineMessage(0, LoadResString(IDS_CONFIRM_STOP_TITLE),
                      FormatText(LoadResString(IDS_CONFIRM_STOP).c_str(), strName.c_str()),
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    BOOL bStopped = FALSE;
    DWORD dwError = 0;
    {
        CKernelAccess access;
        // Only the device's processes can be opened: nothing of the host.
        HANDLE hProcess = OpenProcess(0, FALSE, dwProcess);
        if (hProcess) {
            bStopped = TerminateProcess(hProcess, 0);
            dwError = bStopped ? 0 : GetLastError();
            // Ending is asynchronous: the refreshed list must not show it.
            if (bStopped)
                WaitForSingleObject(hProcess, STOP_WAIT_MS);
            CloseHandle(hProcess);
        } else {
            dwError = GetLastError();
        }
    }
    if (!bStopped) {
        EngineMessage(
            0, LoadResString(IDS_STOP_FAILED_TITLE),
            FormatText(LoadResString(IDS_STOP_FAILED).c_str(), strName.c_str(), (LPCWSTR)FormatSystemError(dwError)),
            MB_OK | MB_ICONWARNING);
        return;
    }
    EngineMessage(0, LoadResString(IDS_STOPPED_TITLE), FormatText(LoadResString(IDS_STOPPED).c_str(), strName.c_str()),
                  MB_OK | MB_ICONINFORMATION);
    Refresh();
}
