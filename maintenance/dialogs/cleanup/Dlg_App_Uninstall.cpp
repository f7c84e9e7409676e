#include "Dlg_App_Uninstall.h"

#include "AppLog.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "InstalledAppTexts.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"
#include "System.h"

#include <shellapi.h>

namespace {

const ModuleDlg::ListIcon kDefaultIcon[] = {{IDI_AU_DEFAULT_APP_LO, IDI_AU_DEFAULT_APP_HI, IDI_APPLICATION}};

// Lines of the confirmation per application: one alone, and each of a batch.
const int kListedLinesOne = 10;
const int kListedLinesBatch = 3;

// A mount folder of the device: a card's.
BOOL IsCardFolder(LPCWSTR pszFolder)
{
    const DWORD dwMount = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    DWORD dwAttr = GetFileAttributesW(pszFolder);
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & dwMount) == dwMount;
}

// The folder that stays, and the system or card folder it is or holds, or
// the folder behind it when it is a link.
CString KeptFolderLine(const CString& strFolder, const CString& strProtected)
{
    BOOL bCard = IsCardFolder(strProtected);
    CString strWhy = strProtected.CompareNoCase(strFolder) == 0
                         ? LoadResString(bCard ? IDS_AU_FOLDER_IS_CARD : IDS_AU_FOLDER_IS_SYSTEM)
                     : !CFSUtil::IsPathInFolder(strProtected, strFolder)
                         ? LoadResString(IDS_AU_KEEP_LINK, (LPCWSTR)strProtected)
                         : LoadResString(bCard ? IDS_AU_FOLDER_HOLDS_CARD : IDS_AU_FOLDER_HOLDS_SYSTEM,
                                         (LPCWSTR)strProtected);
    return LoadResString(IDS_AU_KEEP_FOLDER, (LPCWSTR)strFolder, (LPCWSTR)strWhy);
}

// What the last listing of the application's files left, with the reasons:
// its folder when the removal refused it, or when the list already took it
// for a system or card folder (shown as "???"), then the files.
CString KeptLines(const CAppInstlTools& tools, const INSTALLEDAPPINFO& app)
{
    CString strText, strFolder, strProtected;
    if (!tools.m_strRefusedFolder.IsEmpty())
        strText += L"\r\n" + KeptFolderLine(tools.m_strRefusedFolder, tools.m_strProtectedFolder);
    else if (app.bFolderSuspicious && CFSUtil::ResolvePath(app.strFolder, strFolder) &&
             CAppInstlTools::IsProtectedFolder(app.strFolder, &strProtected))
        strText += L"\r\n" + KeptFolderLine(app.strFolder, strProtected);
    for (const APPKEPTFILE& kept : tools.m_arrKept) {
        UINT nReason = kept.eReason == eAppKept_Unresolved         ? IDS_AU_KEEP_UNRESOLVED
                       : kept.eReason == eAppKept_NotAFile         ? IDS_AU_KEEP_NOT_A_FILE
                       : kept.eReason == eAppKept_OtherApplication ? IDS_AU_KEEP_OTHER_APP
                       : kept.eReason == eAppKept_Link             ? IDS_AU_KEEP_LINK
                                                                   : IDS_AU_KEEP_OUTSIDE;
        strText += L"\r\n" + LoadResString(IDS_AU_WILL_KEEP, (LPCWSTR)kept.strPath,
                                            (LPCWSTR)LoadResString(nReason, (LPCWSTR)kept.strTarget));
    }
    return strText;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_App_Uninstall, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_AU_UNINSTALL, OnUninstall)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnClose)
    ON_NOTIFY(NM_CLICK, IDC_AU_LIST, OnListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_AU_LIST, OnListItemChanged)
END_MESSAGE_MAP()

CDlg_App_Uninstall::CDlg_App_Uninstall()
    : CDialog(IDD_APP_UNINSTALL, NULL),
      m_bBusy(FALSE),
      m_bPainted(FALSE),
      m_nTimer(0),
      m_pfnWaitPopup(NULL)
{
}

void CDlg_App_Uninstall::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AU_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnClose);
    DDX_Control(pDX, IDC_AU_UNUSED, m_btnUnused);
    DDX_Control(pDX, IDC_AU_UNINSTALL, m_btnUninstall);
}

BOOL CDlg_App_Uninstall::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModuleDlg::InitLayout(this, m_layout, IDI_AU_HEADER_LO, IDI_AU_HEADER_HI,
                          {{IDC_AU_LIST, 3, 21, 155, 134, 0, NULL, 0},
                           {IDC_HDR_CANCEL, 3, 159, 51, 17, SB_CANCEL, &m_btnClose, 0},
                           {IDC_AU_UNUSED, 55, 159, 51, 17, SB_BACK, &m_btnUnused, 0},
                           {IDC_AU_UNINSTALL, 107, 159, 51, 17, SB_NEXT, &m_btnUninstall, DLF_KEEPCAPTION}},
                          {{IDC_AU_LIST, 3, 21, 208, 80, 0, NULL, 0},
                           {IDC_HDR_CANCEL, 3, 105, 69, 17, SB_CANCEL, &m_btnClose, 0},
                           {IDC_AU_UNUSED, 72, 105, 69, 17, SB_BACK, &m_btnUnused, 0},
                           {IDC_AU_UNINSTALL, 141, 105, 69, 17, SB_NEXT, &m_btnUninstall, DLF_KEEPCAPTION}},
                          {{IDC_AU_LIST, 3, 21, 155, 80, 0, NULL, 0},
                           {IDC_HDR_CANCEL, 3, 105, 51, 17, SB_CANCEL, &m_btnClose, 0},
                           {IDC_AU_UNUSED, 55, 105, 51, 17, SB_BACK, &m_btnUnused, 0},
                           {IDC_AU_UNINSTALL, 107, 105, 51, 17, SB_NEXT, &m_btnUninstall, DLF_KEEPCAPTION}},
                          NULL);
    SetWindowText(LoadResString(IDS_AU_TITLE));
    int nScale = IsHiResScreen() ? 2 : 1;
    const struct {
        UINT nText;
        int nWidth;
    } columns[] = {{IDS_AU_COL_APP, 160}, {IDS_AU_COL_SIZE, 60}, {IDS_AU_COL_FOLDER, 150}};
    for (int c = 0; c < 3; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), LVCFMT_LEFT, columns[c].nWidth * nScale);
    m_wndList.SetColumnType(1, eColByteSize);
    ModuleDlg::AddListIcons(m_wndList, kDefaultIcon, 1);
    DWORD dwStyle = m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    if (CCfg::AppUnstl_BatchMode)
        dwStyle |= LVS_EX_CHECKBOXES;
    m_wndList.SetExtendedStyle(dwStyle);
    m_wndList.EnableColumnSort(TRUE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetAutoSizeColumns(FALSE);
    EnableButtons(FALSE);
    m_btnUnused.EnableWindow(FALSE);
    return TRUE;
}

void CDlg_App_Uninstall::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_AU_LOAD, 100, NULL);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_AU_TITLE), LoadResString(IDS_AU_SUBTITLE), FALSE);
}

void CDlg_App_Uninstall::OnTimer(UINT_PTR nIDEvent)
{
    if ((nIDEvent == IDT_AU_LOAD || nIDEvent == IDT_AU_BUTTONS) && m_nTimer != 0) {
        KillTimer(nIDEvent);
        m_nTimer = 0;
        if (nIDEvent == IDT_AU_LOAD)
            LoadApps();
        else
            UpdateButtons();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_App_Uninstall::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_App_Uninstall::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_App_Uninstall::EnableButtons(BOOL bEnable)
{
    m_btnClose.EnableWindow(bEnable);
    m_btnUninstall.EnableWindow(bEnable);
    if (!bEnable)
        m_btnUnused.EnableWindow(FALSE);
}

const INSTALLEDAPPINFO& CDlg_App_Uninstall::AppOfRow(int nRow) const
{
    return m_tools.m_arrApps[m_wndList.GetItemData(nRow)];
}

void CDlg_App_Uninstall::LoadApps()
{
    AppLogTrace(L"CDlg_App_Uninstall::LoadApps()...");
    BeginWaitCursor();
    m_tools.Reset();
    m_tools.EnumerateApps();
    for (size_t i = 0; i < m_tools.m_arrApps.size(); ++i) {
        const INSTALLEDAPPINFO& app = m_tools.m_arrApps[i];
        if (app.bROM)
            continue;
        int nImage = 0;
        if (!app.strExe.IsEmpty() && !app.bTargetsUncertain && !CFSUtil::IsFolder(app.strExe)) {
            SHFILEINFOW sfi = {};
            if (SHGetFileInfo(app.strExe, 0, &sfi, sizeof sfi, SHGFI_ICON | SHGFI_SMALLICON) && sfi.hIcon) {
                int nIcon = m_wndList.AddIcon(sfi.hIcon);
                DestroyIcon(sfi.hIcon);
                if (nIcon >= 0)
                    nImage = nIcon;
            }
        }
        int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), app.strName, nImage);
        m_wndList.SetItemText(nRow, 1, InstalledAppSizeText(app));
        m_wndList.SetItemText(nRow, 2, InstalledAppFolderText(app));
        m_wndList.SetItemData(nRow, (DWORD_PTR)i);
        PumpMessages();
    }
    EndWaitCursor();
    EnableButtons(TRUE);
    UpdateButtons();
    AppLogTrace(L"CDlg_App_Uninstall::LoadApps()");
}

void CDlg_App_Uninstall::UpdateButtons()
{
    if (m_bBusy)
        return;
    BOOL bRemovable = FALSE;
    for (int nRow = 0; nRow < m_wndList.GetItemCount() && !bRemovable; ++nRow) {
        BOOL bChosen = CCfg::AppUnstl_BatchMode ? m_wndList.GetCheck(nRow)
                                                : (m_wndList.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED);
        bRemovable = bChosen && !AppOfRow(nRow).bROM;
    }
    m_btnUnused.EnableWindow(FALSE);
    m_btnUninstall.EnableWindow(bRemovable && (CCfg::AppUnstl_UseUnload || CCfg::AppUnstl_UseTarnwell));
}

BOOL CDlg_App_Uninstall::IsAppRunning(const INSTALLEDAPPINFO& app)
{
    return !app.bTargetsUncertain && !app.strExe.IsEmpty() && CSystem::FindRunningApp(app.strExe, NULL);
}

void CDlg_App_Uninstall::WarnRunning(const INSTALLEDAPPINFO& app)
{
    MsgBoxWarning(LoadResString(IDS_AU_RUNNING, (LPCWSTR)app.strName), LoadResString(IDS_AU_RUNNING_TITLE),
                  LoadResString(IDS_AU_RUNNING_SUBTITLE));
}

BOOL CDlg_App_Uninstall::Uninstall(const INSTALLEDAPPINFO& app)
{
    int nRunsBefore = m_tools.m_nUnloadRuns;
    if (m_pfnWaitPopup) {
        m_pfnWaitPopup(LoadResString(IDS_AU_WAIT_TITLE), LoadResString(IDS_AU_WAIT_DETAILS, (LPCWSTR)app.strName));
        PumpMessages();
    }
    BOOL bResult = m_tools.UninstallApp(app);
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(NULL, NULL);
    for (int n = nRunsBefore; n < m_tools.m_nUnloadRuns; ++n)
        if (m_onUnloadRun)
            m_onUnloadRun();
    return bResult;
}

void CDlg_App_Uninstall::OnUninstall()
{
    m_bBusy = TRUE;
    if (CCfg::AppUnstl_BatchMode)
        UninstallChecked();
    else
        UninstallSelected();
    m_bBusy = FALSE;
    UpdateButtons();
    m_btnClose.EnableWindow(TRUE);
}

CString CDlg_App_Uninstall::RemovalText(const INSTALLEDAPPINFO& app, int nMaxLines)
{
    std::vector<CString> arrLines;
    if (CCfg::AppUnstl_UseTarnwell) {
        m_tools.EnumerateAppFiles(app);
        // The folder goes whole: one line for it and what it holds.
        CString strFolder;
        if (m_tools.m_listFolders.GetCount() > 0)
            strFolder = m_tools.m_listFolders.GetAt(0).strPath.c_str();
        int nInFolder = 0;
        for (int i = 0; i < m_tools.m_listFiles.GetCount(); ++i)
            if (!strFolder.IsEmpty() && CFSUtil::IsPathInFolder(m_tools.m_listFiles.GetAt(i).strPath.c_str(), strFolder))
                ++nInFolder;
        if (!strFolder.IsEmpty())
            arrLines.push_back(LoadResString(IDS_AU_WILL_DELETE_FOLDER, (LPCWSTR)strFolder, nInFolder));
        for (int i = 0; i < m_tools.m_listFiles.GetCount(); ++i) {
            LPCWSTR pszFile = m_tools.m_listFiles.GetAt(i).strPath.c_str();
            if (strFolder.IsEmpty() || !CFSUtil::IsPathInFolder(pszFile, strFolder))
                arrLines.push_back(LoadResString(IDS_AU_WILL_DELETE_FILE, pszFile));
        }
    }
    CString strText = LoadResString(arrLines.empty() ? IDS_AU_NOTHING_TO_DELETE : IDS_AU_WILL_DELETE);
    for (int i = 0; i < (int)arrLines.size() && i < nMaxLines; ++i)
        strText += L"\r\n" + arrLines[i];
    if ((int)arrLines.size() > nMaxLines)
        strText += L"\r\n" + LoadResString(IDS_AU_MORE_LINES, (int)arrLines.size() - nMaxLines);
    if (CCfg::AppUnstl_UseTarnwell)
        strText += KeptLines(m_tools, app);
    return strText;
}

int CDlg_App_Uninstall::ConfirmOne(const INSTALLEDAPPINFO& app)
{
    CString strText = LoadResString(IDS_AU_CONFIRM, (LPCWSTR)app.strName) + L"\r\n\r\n" +
                      RemovalText(app, kListedLinesOne);
    return MsgBoxConfirmWarning(strText, LoadResString(IDS_AU_CONFIRM_TITLE), LoadResString(IDS_AU_CONFIRM_SUBTITLE));
}

void CDlg_App_Uninstall::ReportOne(BOOL bDone, const INSTALLEDAPPINFO& app)
{
    // Either way the box names what stayed and why: a refused folder is no
    // mystery failure.
    CString strKept = CCfg::AppUnstl_UseTarnwell ? KeptLines(m_tools, app) : CString();
    if (!strKept.IsEmpty())
        strKept = L"\r\n\r\n" + LoadResString(IDS_AU_KEPT_AFTER) + strKept;
    if (bDone) {
        MsgBoxInfo(LoadResString(IDS_AU_DONE, (LPCWSTR)app.strName) + strKept, LoadResString(IDS_AU_DONE_TITLE),
                   LoadResString(IDS_AU_DONE_SUBTITLE), MSGID_AU_DONE);
    } else {
        MsgBoxWarning(LoadResString(IDS_AU_FAILED, (LPCWSTR)app.strName) + strKept, LoadResString(IDS_AU_FAILED_TITLE),
                      LoadResString(IDS_AU_FAILED_SUBTITLE));
    }
}

void CDlg_App_Uninstall::UninstallSelected()
{
    int nRow = m_wndList.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return;
    // A copy: the row and the list may change under a pumped message.
    INSTALLEDAPPINFO app = AppOfRow(nRow);
    if (IsAppRunning(app)) {
        WarnRunning(app);
        return;
    }
    if (ConfirmOne(app) != IDYES)
        return;
    EnableButtons(FALSE);
    BeginWaitCursor();
    BOOL bDone = Uninstall(app);
    if (bDone)
        m_wndList.DeleteItem(nRow);
    EndWaitCursor();
    ReportOne(bDone, app);
}

void CDlg_App_Uninstall::UninstallChecked()
{
    int nChecked = m_wndList.GetCheckedCount();
    if (nChecked <= 0)
        return;
    int nFirstChecked = -1;
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        if (!m_wndList.GetCheck(nRow))
            continue;
        if (nFirstChecked < 0)
            nFirstChecked = nRow;
        if (IsAppRunning(AppOfRow(nRow))) {
            WarnRunning(AppOfRow(nRow));
            return;
        }
    }
    int nAnswer = IDNO;
    if (nChecked == 1) {
        nAnswer = ConfirmOne(INSTALLEDAPPINFO(AppOfRow(nFirstChecked)));
    } else {
        CString strText = LoadResString(IDS_AU_BATCH_CONFIRM, nChecked);
        for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
            if (!m_wndList.GetCheck(nRow))
                continue;
            INSTALLEDAPPINFO app = AppOfRow(nRow);
            strText += L"\r\n\r\n" + app.strName + L":\r\n" + RemovalText(app, kListedLinesBatch);
        }
        nAnswer = MsgBoxConfirmWarning(strText, LoadResString(IDS_AU_BATCH_CONFIRM_TITLE),
                                       LoadResString(IDS_AU_BATCH_CONFIRM_SUBTITLE));
    }
    if (nAnswer != IDYES)
        return;
    EnableButtons(FALSE);
    BeginWaitCursor();
    int nDone = 0, nFailed = 0;
    BOOL bLastDone = FALSE;
    INSTALLEDAPPINFO lastApp = {};
    for (int nRow = 0; nRow < m_wndList.GetItemCount();) {
        if (!m_wndList.GetCheck(nRow)) {
            ++nRow;
            continue;
        }
        INSTALLEDAPPINFO app = AppOfRow(nRow);
        lastApp = app;
        bLastDone = Uninstall(app);
        if (bLastDone) {
            // The next row moves up into this index.
            m_wndList.DeleteItem(nRow);
            ++nDone;
            PumpMessages();
        } else {
            ++nFailed;
            ++nRow;
        }
    }
    CString strUnit = LoadResString(nChecked == 1 ? IDS_AU_UNIT_ONE : IDS_AU_UNIT_MANY);
    EndWaitCursor();
    if (nChecked == 1) {
        ReportOne(bLastDone, lastApp);
    } else if (nFailed > 0) {
        MsgBoxInfo(LoadResString(IDS_AU_BATCH_ERRORS, nFailed, nChecked, (LPCWSTR)strUnit, nDone, nChecked,
                                 (LPCWSTR)strUnit, (LPCWSTR)LoadResString(IDS_AU_WERE)),
                   LoadResString(IDS_AU_BATCH_ERRORS_TITLE), LoadResString(IDS_AU_BATCH_ERRORS_SUBTITLE));
    } else {
        MsgBoxInfo(LoadResString(IDS_AU_BATCH_DONE, nChecked, (LPCWSTR)strUnit), LoadResString(IDS_AU_BATCH_DONE_TITLE),
                   LoadResString(IDS_AU_BATCH_DONE_SUBTITLE), MSGID_AU_BATCH_DONE);
    }
}

void CDlg_App_Uninstall::OnClose() { EndDialog(IDCANCEL); }

// The list changes the tick after the click: look once it has.
void CDlg_App_Uninstall::OnListClick(NMHDR*, LRESULT* pResult)
{
    if (!m_nTimer)
        m_nTimer = SetTimer(IDT_AU_BUTTONS, 10, NULL);
    *pResult = 0;
}

void CDlg_App_Uninstall::OnListItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}
