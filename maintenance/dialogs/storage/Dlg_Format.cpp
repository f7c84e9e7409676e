#include "Dlg_Format.h"

#include "AppLog.h"
#include "WriteProtect.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"
#include "VolumeList.h"

namespace {

// The platform's flag of a low-level format requested before the logical one.
const DWORD kFlagLowLevelFirst = 0x200;

// TRUE when pszPath lies in the folder "\<volume>". A path may name the
// current drive, the device's root; another drive is not on the device.
BOOL IsOnVolume(LPCWSTR pszPath, LPCWSTR pszVolume)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    if (pszPath[0] && pszPath[1] == L':') {
        WCHAR szCurrent[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, szCurrent);
        if (towupper(szCurrent[0]) != towupper(pszPath[0]))
            return FALSE;
        pszPath += 2;
    }
    CString strFolder;
    strFolder.Format(L"\\%s\\", pszVolume);
    CString strPath = pszPath;
    return strPath.GetLength() >= strFolder.GetLength() &&
           strPath.Left(strFolder.GetLength()).CompareNoCase(strFolder) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Format, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_EN_CHANGE(IDC_FMT_VOLUME_SIZE, OnSettingChanged)
    ON_BN_CLICKED(IDC_FMT_START, OnFormat)
    ON_BN_CLICKED(IDC_FMT_VOLUME_SIZE_ON, OnSettingChanged)
    ON_BN_CLICKED(IDC_FMT_ROOT_ENTRIES_ON, OnSettingChanged)
    ON_EN_SETFOCUS(IDC_FMT_ROOT_ENTRIES, OnEditSetFocus)
    ON_EN_SETFOCUS(IDC_FMT_VOLUME_SIZE, OnEditSetFocus)
END_MESSAGE_MAP()

CDlg_Format::CDlg_Format()
    : CDialog(IDD_FORMAT, NULL),
      m_pfnWaitPopup(NULL),
      m_bBackupFAT(0),
      m_dwRootEntries(0),
      m_bQuickFormat(0),
      m_bWholeDisk(0),
      m_bLowLevelFirst(0),
      m_dwVolumeSize(0),
      m_nEditFocusCount(1),
      m_bLowLevelRequested(FALSE),
      m_bLowLevelDone(FALSE),
      m_bLogicalDone(FALSE),
      m_dwTotalSectors(0),
      m_dwBytesPerSector(0),
      m_qwUsableBytes(0),
      m_qwTotalSectors(0),
      m_nFATType(-1),
      m_dwBytesPerCluster(0),
      m_dwDeviceSectors(0)
{
}

CDlg_Format::~CDlg_Format() {}

UINT CDlg_Format::CheckSettings(int nFATType, BOOL bVolumeSize, DWORD dwVolumeSize, DWORD dwDeviceSectors,
                                BOOL bRootEntries, DWORD dwRootEntries)
{
    if (bVolumeSize && (dwVolumeSize == 0 || dwVolumeSize > dwDeviceSectors))
        return IDS_FMT_BAD_VOLUME_SIZE;
    if (bRootEntries && nFATType != 32 && (dwRootEntries == 0 || dwRootEntries % 16 != 0))
        return IDS_FMT_BAD_ROOT_ENTRIES;
    return 0;
}

BOOL CDlg_Format::HoldsProgramOrLog(LPCWSTR pszVolume)
{
    return IsOnVolume(GetProgramPath(), pszVolume) || IsOnVolume(AppLogGetPath().c_str(), pszVolume);
}

void CDlg_Format::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FMT_VOLUME_SIZE_ON, m_chkVolumeSize);
    DDX_Control(pDX, IDC_FMT_ROOT_ENTRIES_ON, m_chkRootEntries);
    DDX_Control(pDX, IDC_FMT_SECTORS, m_lblSectors);
    DDX_Control(pDX, IDC_FMT_ROOT_ENTRIES, m_edtRootEntries);
    DDX_Control(pDX, IDC_FMT_VOLUME_SIZE, m_edtVolumeSize);
    DDX_Control(pDX, IDC_FMT_START, m_btnFormat);
    DDX_Control(pDX, IDC_FMT_CLUSTER, m_cmbClusterSize);
    DDX_Control(pDX, IDC_FMT_TYPE, m_cmbFATType);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Check(pDX, IDC_FMT_BACKUP_FAT, m_bBackupFAT);
    DDX_Text(pDX, IDC_FMT_ROOT_ENTRIES, m_dwRootEntries);
    DDX_Text(pDX, IDC_FMT_SECTORS, m_strSectorsLabel);
    DDX_Check(pDX, IDC_FMT_QUICK, m_bQuickFormat);
    DDX_Check(pDX, IDC_FMT_WHOLE_DISK, m_bWholeDisk);
    DDX_Check(pDX, IDC_FMT_LOW_LEVEL, m_bLowLevelFirst);
    DDX_Text(pDX, IDC_FMT_VOLUME_SIZE, m_dwVolumeSize);
}

BOOL CDlg_Format::OnInitDialog()
{
    AppLogTrace(L"CDlg_Format::OnInitDialog()...");
    CDialog::OnInitDialog();
    // The long check boxes wrap onto a second line where the screen is narrow;
    // the two group boxes are left out, their rows need the room.
    ModuleDlg::InitLayout(this, m_layout, 884, 881,
                          {
                              {IDC_FMT_TYPE_LABEL, 5, 23, 50, 10, 0, NULL, 0},
                              {IDC_FMT_TYPE, 58, 21, 97, 60, 0, NULL, 0},
                              {IDC_FMT_CLUSTER_LABEL, 5, 36, 50, 10, 0, NULL, 0},
                              {IDC_FMT_CLUSTER, 58, 34, 97, 90, 0, NULL, 0},
                              {IDC_FMT_LOW_LEVEL, 5, 48, 153, 10, 0, NULL, 0},
                              {IDC_FMT_BACKUP_FAT, 5, 58, 153, 17, 0, NULL, 0},
                              {IDC_FMT_QUICK, 5, 75, 153, 10, 0, NULL, 0},
                              {IDC_FMT_WHOLE_DISK, 5, 85, 153, 17, 0, NULL, 0},
                              {IDC_FMT_SETTINGS_GROUP, 3, 102, 155, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_ADVANCED_GROUP, 3, 102, 155, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_VOLUME_SIZE_ON, 5, 104, 55, 10, 0, NULL, 0},
                              {IDC_FMT_VOLUME_SIZE, 62, 103, 50, 11, 0, NULL, 0},
                              {IDC_FMT_SECTORS, 62, 115, 96, 9, 0, NULL, 0},
                              {IDC_FMT_ROOT_ENTRIES_ON, 5, 126, 55, 10, 0, NULL, 0},
                              {IDC_FMT_ROOT_ENTRIES, 62, 125, 50, 11, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 159, 51, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 55, 159, 51, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 107, 159, 51, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_FMT_START, 3, 140, 155, 17, SB_ICON_ONLY, &m_btnFormat, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_FMT_TYPE_LABEL, 5, 23, 38, 10, 0, NULL, 0},
                              {IDC_FMT_TYPE, 45, 21, 42, 60, 0, NULL, 0},
                              {IDC_FMT_CLUSTER_LABEL, 90, 23, 42, 10, 0, NULL, 0},
                              {IDC_FMT_CLUSTER, 133, 21, 77, 90, 0, NULL, 0},
                              {IDC_FMT_LOW_LEVEL, 5, 34, 205, 10, 0, NULL, 0},
                              {IDC_FMT_BACKUP_FAT, 5, 44, 205, 10, 0, NULL, 0},
                              {IDC_FMT_QUICK, 5, 54, 205, 10, 0, NULL, 0},
                              {IDC_FMT_WHOLE_DISK, 5, 64, 205, 10, 0, NULL, 0},
                              {IDC_FMT_SETTINGS_GROUP, 3, 75, 208, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_ADVANCED_GROUP, 3, 75, 208, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_VOLUME_SIZE_ON, 5, 77, 55, 10, 0, NULL, 0},
                              {IDC_FMT_VOLUME_SIZE, 62, 76, 44, 11, 0, NULL, 0},
                              {IDC_FMT_SECTORS, 110, 78, 100, 9, 0, NULL, 0},
                              {IDC_FMT_ROOT_ENTRIES_ON, 5, 90, 55, 10, 0, NULL, 0},
                              {IDC_FMT_ROOT_ENTRIES, 62, 89, 44, 11, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 45, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 49, 105, 45, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 166, 105, 45, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_FMT_START, 95, 105, 70, 17, SB_ICON_ONLY, &m_btnFormat, DLF_KEEPCAPTION},
                          },
                          // Square: the long check boxes take two lines, "Volume size:" and
                          // "Root entries:" wrap beside their fields, and the Format button
                          // gets two lines of caption from a narrower Back and Next.
                          {
                              {IDC_FMT_TYPE_LABEL, 5, 22, 50, 9, 0, NULL, 0},
                              {IDC_FMT_TYPE, 58, 20, 97, 60, 0, NULL, 0},
                              {IDC_FMT_CLUSTER_LABEL, 5, 33, 50, 9, 0, NULL, 0},
                              {IDC_FMT_CLUSTER, 58, 32, 97, 90, 0, NULL, 0},
                              {IDC_FMT_LOW_LEVEL, 5, 44, 153, 8, 0, NULL, 0},
                              {IDC_FMT_BACKUP_FAT, 5, 52, 153, 16, 0, NULL, 0},
                              {IDC_FMT_QUICK, 5, 68, 153, 8, 0, NULL, 0},
                              {IDC_FMT_WHOLE_DISK, 5, 76, 153, 16, 0, NULL, 0},
                              {IDC_FMT_SETTINGS_GROUP, 3, 91, 155, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_ADVANCED_GROUP, 3, 91, 155, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_VOLUME_SIZE_ON, 3, 92, 40, 16, 0, NULL, 0},
                              {IDC_FMT_VOLUME_SIZE, 44, 94, 32, 11, 0, NULL, 0},
                              {IDC_FMT_SECTORS, 3, 91, 2, 2, 0, NULL, DLF_HIDE},
                              {IDC_FMT_ROOT_ENTRIES_ON, 79, 92, 40, 16, 0, NULL, 0},
                              {IDC_FMT_ROOT_ENTRIES, 120, 94, 38, 11, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 108, 36, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 40, 108, 31, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 127, 108, 31, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_FMT_START, 72, 108, 54, 17, SB_ICON_ONLY, &m_btnFormat, DLF_KEEPCAPTION},
                          },
                          NULL);
    SetWindowText(LoadResString(IDS_FMT_TITLE));
    int nFieldHeight = IsHiResScreen() ? 22 : 11;
    m_cmbFATType.SetItemHeight(-1, nFieldHeight);
    m_cmbClusterSize.SetItemHeight(-1, nFieldHeight);
    m_btnFormat.SetWindowText(LoadResString(IDS_FMT_START, (LPCWSTR)m_strVolume));

    m_bQuickFormat = TRUE;
    m_bLowLevelFirst = FALSE;
    m_bWholeDisk = FALSE;
    m_bBackupFAT = FALSE;
    m_chkVolumeSize.SetCheck(BST_UNCHECKED);
    m_chkRootEntries.SetCheck(BST_UNCHECKED);
    UpdateData(FALSE);
    FillFromVolume();
    m_btnNext.EnableWindow(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Format::OnInitDialog()");
    return FALSE;
}

void CDlg_Format::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_FMT_TITLE),
                          LoadResString(IDS_FMT_SUBTITLE, (LPCWSTR)m_strVolume), FALSE);
}

void CDlg_Format::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Format::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Format::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_Format::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Format::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_Format::EnableFormatControls(BOOL bEnable)
{
    for (UINT nID :
         {IDC_FMT_START, IDC_FMT_TYPE, IDC_FMT_CLUSTER, IDC_FMT_ROOT_ENTRIES, IDC_FMT_SECTORS, IDC_FMT_VOLUME_SIZE})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bEnable);
}

void CDlg_Format::FillFromVolume()
{
    AppLogTrace(L"CDlg_Format::FillFromVolume()...");
    m_cmbFATType.ResetContent();
    m_cmbClusterSize.ResetContent();
    FATINFO* fi = CFSUtil::GetVolumeFIByName(m_strVolume);
    DSKINFO* di = CFSUtil::GetRawCardDI(fi);
    if (fi && !di)
        MsgBoxWarning(LoadResString(IDS_FMT_NO_RAW, (LPCWSTR)m_strVolume), LoadResString(IDS_FMT_NO_RAW_TITLE),
                      LoadResString(IDS_FMT_NO_RAW_SUBTITLE), MSGID_FMT_NO_RAW);
    if (!di) {
        EnableFormatControls(FALSE);
        AppLogTrace(L"CDlg_Format::FillFromVolume()");
        return;
    }
    m_strRawDevice = di->m_pszDeviceName ? di->m_pszDeviceName : L"";
    for (int nBits : {12, 16, 32}) {
        CString strType;
        strType.Format(L"FAT%d", nBits);
        m_cmbFATType.SetItemData(m_cmbFATType.AddString(strType), (DWORD_PTR)nBits);
    }
    DWORD dwSector = fi->m_dwSectorSize ? fi->m_dwSectorSize : di->m_dwBytesPerSector;
    for (DWORD n = 1; n <= 128; n *= 2) {
        CString strSize;
        if (n == 1)
            strSize.Format(L"%d %s, %d%s", 1, (LPCWSTR)LoadResString(IDS_FMT_UNIT_SECTOR), dwSector, L"B");
        else
            strSize.Format(L"%d %s, %d%s", n, (LPCWSTR)LoadResString(IDS_FMT_UNIT_SECTORS), n * dwSector / 1024, L"K");
        m_cmbClusterSize.SetItemData(m_cmbClusterSize.AddString(strSize), (DWORD_PTR)n);
    }
    if (fi->m_nRawIndex == -1) {
        FillForBlankCard(di, dwSector);
        return;
    }
    DWORD dwSectorsPerCluster = dwSector ? fi->m_dwClusterSize / dwSector : 0;
    for (int i = 0; i < m_cmbClusterSize.GetCount(); ++i)
        if (m_cmbClusterSize.GetItemData(i) == dwSectorsPerCluster)
            m_cmbClusterSize.SetCurSel(i);
    for (int i = 0; i < m_cmbFATType.GetCount(); ++i)
        if (m_cmbFATType.GetItemData(i) == fi->m_dwFATType)
            m_cmbFATType.SetCurSel(i);

    m_bBackupFAT = fi->m_dwFATCopies != 1;
    m_dwVolumeSize = fi->m_dwPartitionSectors;
    m_dwRootEntries = fi->m_dwRootEntries;
    m_dwTotalSectors = fi->m_dwPartitionSectors;
    m_dwBytesPerSector = dwSector;
    m_qwUsableBytes = fi->m_qwTotalBytes;
    m_nFATType = (int)fi->m_dwFATType;
    m_dwBytesPerCluster = fi->m_dwClusterSize;
    m_qwTotalSectors = fi->m_dwPartitionSectors;
    // A volume inside a partition ends where the device does.
    m_dwDeviceSectors = di->m_dwTotalSectors > fi->m_dwHiddenSectors ? di->m_dwTotalSectors - fi->m_dwHiddenSectors : 0;
    UpdateData(FALSE);
    EnableFormatControls(TRUE);
    UpdateDependentControls();
    AppLogTrace(L"CDlg_Format::FillFromVolume()");
}

int CDlg_Format::BlankCardFATType(DWORD dwSectors)
{
    // Under 16 MB FAT12, under 2 GB FAT16, above FAT32.
    return dwSectors < 32768 ? 12 : dwSectors < 4194304 ? 16 : 32;
}

DWORD CDlg_Format::BlankCardSectorsPerCluster(int nFATType, DWORD dwSectors)
{
    if (nFATType == 32)
        return 8;
    // The smallest cluster whose count the FAT width still holds, with room
    // for the FATs and the root folder.
    const DWORD dwLimit = nFATType == 12 ? 4000 : 65000;
    DWORD n = 1;
    while (n < 128 && dwSectors / n >= dwLimit)
        n *= 2;
    return n;
}

void CDlg_Format::FillForBlankCard(DSKINFO* di, DWORD dwSector)
{
    // A card without a FAT volume: the whole card becomes one, of the width
    // and cluster its size suggests.
    DWORD dwSectors = di->m_dwTotalSectors;
    int nType = BlankCardFATType(dwSectors);
    DWORD dwSectorsPerCluster = BlankCardSectorsPerCluster(nType, dwSectors);
    for (int i = 0; i < m_cmbClusterSize.GetCount(); ++i)
        if (m_cmbClusterSize.GetItemData(i) == dwSectorsPerCluster)
            m_cmbClusterSize.SetCurSel(i);
    for (int i = 0; i < m_cmbFATType.GetCount(); ++i)
        if ((int)m_cmbFATType.GetItemData(i) == nType)
            m_cmbFATType.SetCurSel(i);
    m_bBackupFAT = TRUE;
    m_dwVolumeSize = dwSectors;
    m_dwRootEntries = nType == 32 ? 0 : 512;
    m_dwTotalSectors = dwSectors;
    m_dwBytesPerSector = dwSector;
    m_qwUsableBytes = 0;
    m_nFATType = -1;
    m_dwBytesPerCluster = 0;
    m_qwTotalSectors = dwSectors;
    m_dwDeviceSectors = dwSectors;
    UpdateData(FALSE);
    EnableFormatControls(TRUE);
    UpdateDependentControls();
    AppLogNotice(L"  '%s' holds no FAT volume: FAT%d with %u sectors per cluster offered", (LPCWSTR)m_strVolume, nType,
                 dwSectorsPerCluster);
    AppLogTrace(L"CDlg_Format::FillFromVolume()");
}

void CDlg_Format::UpdateDependentControls()
{
    m_edtRootEntries.EnableWindow(m_chkRootEntries.GetCheck() == BST_CHECKED);
    BOOL bVolumeSize = m_chkVolumeSize.GetCheck() == BST_CHECKED;
    m_edtVolumeSize.EnableWindow(bVolumeSize);
    m_lblSectors.EnableWindow(bVolumeSize);
    // The label alone: a round trip through the members would refuse a field
    // the user is still typing into.
    m_strSectorsLabel = LoadResString(
        IDS_FMT_SECTORS, (LPCWSTR)FormatByteSize((ULONGLONG)m_dwBytesPerSector * m_qwTotalSectors, FALSE, TRUE, FALSE));
    m_lblSectors.SetWindowText(m_strSectorsLabel);
}

void CDlg_Format::OnSettingChanged()
{
    // The edits' change notices also come while the data exchange writes them.
    if (m_lblSectors.m_hWnd)
        UpdateDependentControls();
}

void CDlg_Format::OnEditSetFocus()
{
    if (m_nEditFocusCount != 0)
        SipShowIM(SIPF_ON);
    ++m_nEditFocusCount;
}

int CDlg_Format::SelectedData(CComboBox& cmb)
{
    int nSel = cmb.GetCurSel();
    if (nSel < 0 || cmb.GetCount() < 2)
        return -1;
    return (int)cmb.GetItemData(nSel);
}

void CDlg_Format::OnFormat()
{
    AppLogTrace(L"CDlg_Format::OnFormat()...");
    if (StopIfWriteProtected(m_strVolume, m_strRawDevice, FALSE)) {
        ModuleDlg::Repaint(this);
        AppLogTrace(L"CDlg_Format::OnFormat()");
        return;
    }
    if (MsgBoxConfirmWarning(LoadResString(IDS_FMT_CONFIRM, (LPCWSTR)m_strVolume), LoadResString(IDS_FMT_CONFIRM_TITLE),
                             LoadResString(IDS_FMT_CONFIRM_SUBTITLE)) != IDYES) {
        AppLogTrace(L"CDlg_Format::OnFormat()");
        return;
    }
    ModuleDlg::Repaint(this);
    if (!UpdateData(TRUE)) {
        AppLogTrace(L"CDlg_Format::OnFormat()");
        return;
    }
    int nType = SelectedData(m_cmbFATType);
    int nSectorsPerCluster = SelectedData(m_cmbClusterSize);
    DWORD dwFlags = 0;
    if (m_bQuickFormat)
        dwFlags |= FMTVOL_QUICK;
    if (m_bBackupFAT)
        dwFlags |= FMTVOL_BACKUP_FAT;
    if (m_bWholeDisk)
        dwFlags |= FMTVOL_DISK;
    if (nSectorsPerCluster > 0)
        dwFlags |= FMTVOL_CLUSTER_SIZE;
    BOOL bVolumeSize = m_chkVolumeSize.GetCheck() == BST_CHECKED;
    BOOL bRootEntries = m_chkRootEntries.GetCheck() == BST_CHECKED;
    if (bVolumeSize)
        dwFlags |= FMTVOL_VOLUME_SIZE;
    if (bRootEntries)
        dwFlags |= FMTVOL_ROOT_ENTRIES;
    if (m_bLowLevelFirst)
        dwFlags |= kFlagLowLevelFirst;
    m_bLowLevelRequested = m_bLowLevelFirst;
    if (nType < 0 || nSectorsPerCluster < 0) {
        AppLogWarn(L"  No FAT type or cluster size chosen, nothing formatted");
        AppLogTrace(L"CDlg_Format::OnFormat()");
        return;
    }
    DWORD dwFATCode = nType == 12 ? FMTVOL_12BIT_FAT : nType == 16 ? FMTVOL_16BIT_FAT : FMTVOL_32BIT_FAT;
    // Refusals come before anything is written.
    if (UINT nWhy =
            CheckSettings(nType, bVolumeSize, m_dwVolumeSize, m_dwDeviceSectors, bRootEntries, m_dwRootEntries)) {
        AppLogWarn(L"  Format settings refused (volume size %u, root entries %u)", m_dwVolumeSize, m_dwRootEntries);
        MsgBoxWarning(LoadResString(nWhy, m_dwDeviceSectors), LoadResString(IDS_FMT_FAILED_TITLE),
                      LoadResString(IDS_FMT_BAD_SETTINGS_SUBTITLE));
    } else if (HoldsProgramOrLog(m_strVolume)) {
        AppLogWarn(L"  Volume '%s' holds the program or its log, not formatted", (LPCWSTR)m_strVolume);
        MsgBoxWarning(LoadResString(IDS_FMT_IN_USE, (LPCWSTR)m_strVolume), LoadResString(IDS_FMT_FAILED_TITLE),
                      LoadResString(IDS_FMT_IN_USE_SUBTITLE));
    } else {
        RunFormat(dwFATCode, dwFlags, (DWORD)nSectorsPerCluster);
    }
    ModuleDlg::Repaint(this);
    AppLogTrace(L"CDlg_Format::OnFormat()");
}

BOOL CDlg_Format::RunFormat(DWORD dwFATCode, DWORD dwFlags, DWORD dwSectorsPerCluster)
{
    if (m_bLowLevelRequested) {
        if (m_pfnWaitPopup)
            m_pfnWaitPopup(LoadResString(IDS_FMT_LOW_LEVEL_WAIT_TITLE),
                           LoadResString(IDS_FMT_LOW_LEVEL_WAIT, (LPCWSTR)m_strVolume));
        m_bLowLevelDone = CDsk::FormatMedia(m_strRawDevice);
        DWORD dwError = g_dwLastSystemError;
        if (m_pfnWaitPopup)
            m_pfnWaitPopup(NULL, NULL);
        if (!m_bLowLevelDone) {
            // The card may be half erased: a logical format over it would
            // hide that behind a "successful" result.
            MsgBoxWarning(
                LoadResString(IDS_FMT_LOW_LEVEL_FAILED, (LPCWSTR)m_strVolume, (LPCWSTR)GetSystemErrorText(dwError)),
                LoadResString(IDS_FMT_FAILED_TITLE), LoadResString(IDS_FMT_LOW_LEVEL_FAILED_SUBTITLE));
            return FALSE;
        }
    }
    CString strResource;
    strResource.Format(L"\\%s\\VOL:", (LPCWSTR)m_strVolume);
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(LoadResString(IDS_FMT_WAIT_TITLE), LoadResString(IDS_FMT_WAIT, (LPCWSTR)m_strVolume));
    BOOL bOk = CDsk::FormatVolume(strResource, dwFATCode, dwFlags, dwSectorsPerCluster, m_dwBytesPerSector,
                                  (dwFlags & FMTVOL_ROOT_ENTRIES) ? m_dwRootEntries : 0,
                                  (dwFlags & FMTVOL_VOLUME_SIZE) ? m_dwVolumeSize : 0);
    DWORD dwError = g_dwLastSystemError;
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(NULL, NULL);
    if (!bOk) {
        MsgBoxWarning(LoadResString(IDS_FMT_FAILED, (LPCWSTR)m_strVolume, (LPCWSTR)GetSystemErrorText(dwError)),
                      LoadResString(IDS_FMT_FAILED_TITLE), LoadResString(IDS_FMT_FAILED_SUBTITLE));
        return FALSE;
    }
    m_bLogicalDone = TRUE;
    MsgBoxInfo(LoadResString(IDS_FMT_DONE, (LPCWSTR)m_strVolume), LoadResString(IDS_FMT_DONE_TITLE),
               LoadResString(IDS_FMT_DONE_SUBTITLE));
    RefreshVolumes(this);
    FillFromVolume();
    m_btnNext.EnableWindow(TRUE);
    return TRUE;
}
