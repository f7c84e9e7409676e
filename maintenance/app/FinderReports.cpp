// The finder modules' report rows, built from what the results page left.
#include "ActionReports.h"

#include "FSUtil.h"
#include "MessagePump.h"
#include "ProgramStart.h"
#include "SystemError.h"

namespace {

CString ByteText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

// "1.50 MB (1572864 bytes)"
CString SizeWithBytes(ULONGLONG qw)
{
    return LoadResString(IDS_LFR_SIZE_VALUE, (LPCWSTR)ByteText(qw), qw,
                         (LPCWSTR)LoadResString(qw == 1 ? IDS_LFR_BYTE : IDS_LFR_BYTES));
}

}  // namespace

void FillDupFilesReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg)
{
    rep.AddIntRow(LoadResString(IDS_DUPR_SCANNED), dlg.m_nScanned, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DUPR_FOUND), dlg.m_nExcessDups, L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_DUPR_OCCUPIED), ByteText(dlg.m_qwExcessDupBytes), L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DUPR_DELETED), (int)dlg.m_arrDeleted.GetSize(), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_DUPR_RECLAIMED), ByteText(dlg.m_qwReclaimed), L"", eRepSuccess);
    for (int k = 0; k < dlg.m_arrDeleted.GetSize(); k++)
        rep.AddTextRow(LoadResString(IDS_DUPR_FILE_RECLAIMED, (LPCWSTR)ByteText(dlg.m_arrDeletedSizes[k])),
                       dlg.m_arrDeleted[k], L"", eRepTools);
}

void FillBadLinksReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg)
{
    rep.AddIntRow(LoadResString(IDS_BLR_SCANNED), dlg.m_nScanned, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_BLR_FOUND), dlg.m_nInvalidLinks, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_BLR_FIXABLE), dlg.m_nFixableLinks, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_BLR_FIXED), (int)dlg.m_arrFixed.GetSize(), L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_BLR_DELETED), (int)dlg.m_arrDeleted.GetSize(), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_BLR_RECLAIMED), ByteText(dlg.m_qwReclaimed), L"", eRepSuccess);
    for (int k = 0; k < dlg.m_arrDeleted.GetSize(); k++)
        rep.AddTextRow(LoadResString(IDS_BLR_FILE_RECLAIMED, (LPCWSTR)ByteText(dlg.m_arrDeletedSizes[k])),
                       dlg.m_arrDeleted[k], L"", eRepTools);
    for (int k = 0; k < dlg.m_arrFixed.GetSize(); k++)
        rep.AddTextRow(LoadResString(IDS_BLR_FIXED_ROW), dlg.m_arrFixed[k], L"", eRepSuccess);
}

void FillLargeFilesReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg)
{
    BOOL bSkipROM = dlg.m_FileEnum.GetOptions().bSkipROM;
    BeginWaitCursor();
    for (int k = 0; k < dlg.m_arrListed.GetSize(); k++) {
        const CString& strPath = dlg.m_arrListed[k];
        rep.AddTextRow(LoadResString(IDS_LFR_FILE, (LPCWSTR)CFSUtil::GetFileNameFromPath(strPath)),
                       LoadResString(IDS_LFR_LOCATION, (LPCWSTR)CFSUtil::GetParentFolder(strPath)), L"", eRepInfo);
        ULONGLONG qwSize = CFSUtil::GetFileSize(strPath);
        if (qwSize == ~0ull)
            continue;
        // One look at the file for all four rows; the shares are of its size on disk.
        ULONGLONG qwOnDisk = CFSUtil::RoundToClusters(qwSize, CFSUtil::GetClusterSize(strPath));
        rep.AddTextRow(LoadResString(IDS_LFR_SIZE), SizeWithBytes(qwSize), L"", eRepSuccess);
        rep.AddTextRow(LoadResString(IDS_LFR_SIZE_ON_DISK), SizeWithBytes(qwOnDisk), L"", eRepSuccess);
        rep.AddPercentRow(LoadResString(IDS_LFR_MOUNT_SHARE), CFSUtil::GetPercentOfVolume(strPath, qwOnDisk, bSkipROM),
                          L"", eRepSuccess);
        rep.AddPercentRow(LoadResString(IDS_LFR_DEVICE_SHARE), CFSUtil::GetPercentOfTotalStorage(qwOnDisk), L"",
                          eRepSuccess);
    }
    EndWaitCursor();
}

void FillLargeFoldersReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg)
{
    const CFSLargeFolderEnumerator& e = dlg.m_FolderEnum;
    rep.AddIntRow(LoadResString(IDS_LFR_SCANNED), e.GetFoldersMeasured(), L"", eRepInfo);
    BeginWaitCursor();
    for (int k = 0; k < e.GetCount(); k++) {
        const LARGEFOLDERITEM& item = e.GetItem(k);
        CString strName = CFSUtil::GetFileNameFromPath(item.strPath);
        rep.AddTextRow(LoadResString(IDS_LFR_FOLDER, (LPCWSTR)strName),
                       LoadResString(IDS_LFR_LOCATION, (LPCWSTR)CFSUtil::GetParentFolder(item.strPath)), L"", eRepInfo);
        rep.AddTextRow(LoadResString(IDS_LFR_SIZE), SizeWithBytes(item.qwSize), L"", eRepSuccess);
        rep.AddTextRow(LoadResString(IDS_LFR_SIZE_ON_DISK), SizeWithBytes(item.qwSizeOnDisk), L"", eRepSuccess);
        rep.AddPercentRow(LoadResString(IDS_LFR_MOUNT_SHARE),
                          CFSUtil::GetPercentOfVolume(item.strPath, item.qwSize, e.GetOptions().bSkipROM), L"",
                          eRepSuccess);
        rep.AddPercentRow(LoadResString(IDS_LFR_DEVICE_SHARE), CFSUtil::GetPercentOfTotalStorage(item.qwSize), L"",
                          eRepSuccess);
    }
    EndWaitCursor();
}
