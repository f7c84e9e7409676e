#include "VolumeList.h"

#include "Dsk.h"
#include "FSUtil.h"
#include "ListCtrlEx.h"
#include "ProgramStart.h"
#include "SystemError.h"

namespace {

// Texts of the program's string table.
const UINT kStrColumnName = 63, kStrColumnSize = 64, kStrColumnType = 65, kStrColumnUsed = 67, kStrRAM = 32979;
// Images of the list's small image list, in the order the dialogs add them.
enum { eImageCard, eImageStore, eImageNetwork, eImageRAM };

const DWORD kObjectStoreRow = (DWORD)-1;

int AddRow(CListCtrlEx& list, int nAt, int nImage, LPCWSTR pszName, LPCWSTR pszType, LPCWSTR pszSize, LPCWSTR pszUsed,
           DWORD dwData)
{
    int n = list.InsertItem(nAt, pszName, nImage);
    if (n < 0)
        return n;
    list.SetItemText(n, 1, pszType);
    list.SetItemText(n, 2, pszSize);
    list.SetItemText(n, 3, pszUsed);
    list.SetItemData(n, dwData);
    return n;
}

LPCWSTR Text(LPCWSTR psz) { return psz ? psz : L""; }

}  // namespace

int FillVolumeList(CListCtrlEx& list, DWORD dwFileStores, DWORD dwNetwork, DWORD dwOther, DWORD dwObjectStore,
                   DWORD dwRawOnly)
{
    list.DeleteAllItems();
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    int nColumns = pHeader ? pHeader->GetItemCount() : 0;
    for (int i = 0; i < nColumns; ++i)
        list.DeleteColumn(0);
    list.SetRedraw(FALSE);
    list.InsertColumn(0, LoadResString(kStrColumnName), LVCFMT_LEFT, 1);
    list.InsertColumn(1, LoadResString(kStrColumnType), LVCFMT_LEFT, 1);
    list.InsertColumn(2, LoadResString(kStrColumnSize), LVCFMT_RIGHT, 1);
    list.InsertColumn(3, LoadResString(kStrColumnUsed), LVCFMT_RIGHT, 1);

    if (dwObjectStore) {
        STORE_INFORMATION si = {};
        GetStoreInformation(&si);
        double dUsed = si.dwStoreSize ? (double)(si.dwStoreSize - si.dwFreeSize) * 100.0 / si.dwStoreSize : 0.0;
        CString strUsed;
        strUsed.Format(L"%.2f%%", dUsed);
        AddRow(list, 0, eImageRAM, LoadResString(kStrRAM), LoadResString(kStrRAM),
               FormatByteSize(si.dwStoreSize, FALSE, TRUE, FALSE), strUsed, kObjectStoreRow);
    }
    int nVolumes = CFSUtil::GetVolumeCount();
    for (int i = 0; i < nVolumes; ++i) {
        FATINFO* fi = CFSUtil::GetVolumeFI(i);
        if (!fi)
            continue;
        int nImage = eImageCard;
        // A card without a FAT volume is never a folder to work on: only the
        // modules that reach the raw device list it.
        if (fi->m_nRawOnlyIndex != -1 && !dwRawOnly)
            continue;
        if (fi->m_nRawIndex == -1 && fi->m_nRawOnlyIndex == -1) {
            DWORD dwShown = fi->m_bFileStore ? dwFileStores : fi->m_bNetwork ? dwNetwork : dwOther;
            if (!dwShown)
                continue;
            nImage = fi->m_bNetwork && !fi->m_bFileStore ? eImageNetwork : eImageStore;
        }
        // Appended, so that the object store stays first.
        AddRow(list, list.GetItemCount(), nImage, Text(fi->m_pszMountName), Text(fi->m_pszFATType),
               Text(fi->m_pszTotalSize), Text(fi->m_pszUsedShareShort), (DWORD)i);
    }
    list.SetRedraw(TRUE);
    list.AutoSizeColumns();
    return nVolumes;
}

void RefreshVolumes(CWnd* pDlg)
{
    pDlg->BeginWaitCursor();
    CDsk::Refresh();
    CFSUtil::Refresh();
    pDlg->EndWaitCursor();
}

BOOL ShowHelp(LPCWSTR pszFile, LPCWSTR pszTopic)
{
    CString strPath = GetProgramFolder() + L"\\Help\\" + pszFile;
    if (!CFSUtil::FileExists(strPath))
        return 0;
    CString strArgs;
    if (pszTopic && *pszTopic)
        strArgs.Format(L"file:%s#%s", (LPCWSTR)strPath, pszTopic);
    else
        strArgs.Format(L"file:%s", (LPCWSTR)strPath);
    // The viewer by its full path, so that no other program of that name
    // answers; as on the device, its command line is the arguments alone.
    const LPCWSTR pszViewer = L"\\Windows\\peghelp.exe";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    BOOL bStarted = CreateProcessW(pszViewer, strArgs.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    strArgs.ReleaseBuffer();
    if (!bStarted)
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}
