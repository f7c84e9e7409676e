// The module list of the main dialog: the 21 modules with their strings and
// icons, the description pane, the activation paths and the dispatch to the
// module actions.
#include "TarnwellProDlg.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "EventSounds.h"
#include "ScreenMetrics.h"
#include "System.h"
#include "TarnwellRes.h"

namespace {

struct MODULEROW {
    DWORD dwAction, dwGroup;
    UINT nName, nTitle, nDescription;
    UINT nLargeHi, nLargeLo, nSmallHi, nSmallLo;
    int nUnused;
};

// In list order; icons: the large and the small list's, high resolution / other.
const MODULEROW kModules[] = {
    {14, 1, 33390, 33391, 33392, 1031, 1032, 1032, 1033, 0}, {18, 1, 33766, 33767, 33768, 1078, 1079, 1079, 1080, 0},
    {22, 2, 34115, 34116, 34117, 1117, 1116, 1116, 1118, 0}, {21, 2, 33884, 33885, 33886, 1090, 1089, 1089, 1088, 0},
    {15, 1, 33579, 33580, 33581, 1047, 1048, 1048, 1049, 0}, {1, 2, 32828, 32822, 32823, 893, 894, 894, 895, 0},
    {2, 2, 32788, 32789, 32790, 898, 897, 897, 896, 0},      {3, 1, 33166, 33167, 33168, 966, 967, 967, 968, 0},
    {4, 3, 32791, 32792, 32793, 881, 884, 884, 885, 0},      {16, 3, 33693, 33694, 33695, 1068, 1069, 1069, 1070, 0},
    {7, 1, 32832, 32833, 32834, 823, 843, 843, 819, 0},      {8, 2, 32958, 32959, 32960, 921, 920, 920, 919, 0},
    {10, 2, 32998, 32999, 33000, 932, 931, 931, 930, 0},     {5, 1, 32829, 32830, 32831, 899, 900, 900, 901, 0},
    {6, 1, 33050, 33051, 33052, 950, 951, 951, 952, 0},      {11, 2, 33093, 33094, 33095, 953, 954, 954, 955, 0},
    {12, 2, 33236, 33237, 33238, 999, 998, 998, 996, 0},     {13, 2, 33283, 33284, 33285, 1002, 1003, 1003, 1004, 0},
    {17, 2, 33730, 33731, 33732, 1074, 1073, 1073, 1074, 0}, {19, 2, 33791, 33792, 33793, 1084, 1083, 1083, 1085, 0},
    {20, 1, 33856, 33857, 33858, 949, 948, 948, 1086, 0},
};

struct ACTIONNAME {
    DWORD dwAction;
    LPCWSTR pszName;
    BOOL (CTarnwellProDlg::*pfnAction)();
};

const ACTIONNAME kActions[] = {
    {laDefragmentCheck, L"laDefragmentCheck", &CTarnwellProDlg::ACT_Fragmentation_Check},
    {laDefragment, L"laDefragment", &CTarnwellProDlg::ACT_Defragment},
    {laSlackAnalysis, L"laSlackAnalysis", &CTarnwellProDlg::ACT_SlackAnalysis},
    {laFormat, L"laFormat", &CTarnwellProDlg::ACT_Format},
    {laFindLargeFiles, L"laFindLargeFiles", &CTarnwellProDlg::ACT_FindLargeFiles},
    {laFindLargeFolders, L"laFindLargeFolders", &CTarnwellProDlg::ACT_FindLargeFolders},
    {laCEDB, L"laCEDB", &CTarnwellProDlg::ACT_CEDB},
    {laDuplicateFiles, L"laDuplicateFiles", &CTarnwellProDlg::ACT_FindDuplicateFiles},
    {laBadLinks, L"laBadLinks", &CTarnwellProDlg::ACT_FindBadLinks},
    {laNotificationQueue, L"laNotificationQueue", &CTarnwellProDlg::ACT_NotifiyQueue},
    {laFileSystemCleanup, L"laFileSystemCleanup", &CTarnwellProDlg::ACT_FileSystemCleanup},
    {laRegistryCleanup, L"laRegistryCleanup", &CTarnwellProDlg::ACT_RegistryCleanup},
    {laCardInformation, L"laCardInformation", &CTarnwellProDlg::ACT_CardInformation},
    {laCardBenchmark, L"laCardBenchmark", &CTarnwellProDlg::ACT_CardBenchmark},
    {laRecoverBadSectors, L"laRecoverBadSectors", &CTarnwellProDlg::ACT_RecoverBadSectors},
    {laUninstall, L"laUninstall", &CTarnwellProDlg::ACT_Uninstall},
    {laCompactMemory, L"laCompactMemory", &CTarnwellProDlg::ACT_CompactMemory},
    {laRelocate, L"laRelocate", &CTarnwellProDlg::ACT_Relocate},
    {laStorageCache, L"laStorageCache", &CTarnwellProDlg::ACT_StorageCache},
    {laScanDisk, L"laScanDisk", &CTarnwellProDlg::ACT_ScanDisk},
    {laPimCleanup, L"laPimCleanup", &CTarnwellProDlg::ACT_PimCleanup},
};

}  // namespace

void CTarnwellProDlg::BuildModuleList()
{
    BOOL bHiRes = IsHiResScreen();
    m_lstModules.CreateImageLists(bHiRes, TRUE);
    m_lstModules.SetContextMenus(IDR_MODULE_CONTEXT, 0);
    m_lstModules.SetNotifyWnd(this);
    m_lstModules.EnableColumnSort(TRUE);
    m_lstModules.SetSelectOnTap(CCfg::DblClickActivation == 0);
    m_aModules.RemoveAll();
    for (int i = 0; i < (int)ARRAYSIZE(kModules); ++i) {
        const MODULEROW& row = kModules[i];
        MODULEINFO info;
        info.dwAction = row.dwAction;
        info.dwGroup = row.dwGroup;
        info.dwLargeIcon = bHiRes ? row.nLargeHi : row.nLargeLo;
        info.dwSmallIcon = bHiRes ? row.nSmallHi : row.nSmallLo;
        info.strName = LoadResString(row.nName);
        info.strListText = info.strName;
        info.strTitle = LoadResString(row.nTitle);
        info.strDescription = LoadResString(row.nDescription);
        info.dwReserved = 0;
        info.dwIndex = (DWORD)i;
        m_aModules.Add(info);
        m_lstModules.AddLargeIcon(info.dwLargeIcon);
        m_lstModules.AddSmallIcon(info.dwSmallIcon);
    }
    m_lstModules.AttachImageLists();
    for (int i = 0; i < (int)m_aModules.GetSize(); ++i) {
        const MODULEINFO& info = m_aModules[i];
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>((LPCWSTR)info.strListText);
        item.iImage = (int)info.dwIndex;
        int nRow = m_lstModules.InsertLvItem(&item);
        m_lstModules.SetItemData(nRow, (DWORD)i);
        m_lstModules.SetItemText(nRow, 1, info.strTitle);
    }
    m_bModulesReady = TRUE;
}

int CTarnwellProDlg::ModuleOfRow(int nRow) const
{
    if (nRow < 0)
        return -1;
    DWORD dw = m_lstModules.GetItemData(nRow);
    return dw < (DWORD)m_aModules.GetSize() ? (int)dw : -1;
}

void CTarnwellProDlg::ShowModuleDescription(int nModule)
{
    m_nSelectedModule = nModule;
    if (nModule < 0)
        m_edtDescription.SetWindowText(LoadResString(IDS_WELCOME, (LPCWSTR)GetProductName()));
    else
        m_edtDescription.SetWindowText(m_aModules[nModule].strDescription);
}

BOOL CTarnwellProDlg::LaunchAction(DWORD nActionID)
{
    AppLogTrace(L"CTarnwellProDlg::LaunchAction(nActionID = 0x%x)...", nActionID);
    // Nothing starts, so no launch sound either.
    if (m_bModuleRunning) {
        AppLogWarn(L"  A module is running, not starting another");
        AppLogTrace(L"CTarnwellProDlg::LaunchAction()");
        return FALSE;
    }
    PlayEventSound(SoundLaunch);
    BOOL bResult = FALSE;
    for (const ACTIONNAME& a : kActions) {
        if (a.dwAction != nActionID)
            continue;
        AppLogNotice(L"  Action is '%s'...", a.pszName);
        bResult = RunModule(a.pfnAction);
        break;
    }
    if (!bResult)
        AppLogErr(L"  Unrecognized action, aborting!");
    AppLogTrace(L"CTarnwellProDlg::LaunchAction()");
    return bResult;
}

BOOL CTarnwellProDlg::RunModule(BOOL (CTarnwellProDlg::*pfnAction)())
{
    if (m_bModuleRunning) {
        AppLogWarn(L"  A module is running, not starting another");
        return FALSE;
    }
    m_bModuleRunning = TRUE;
    (this->*pfnAction)();
    m_bModuleRunning = FALSE;
    return TRUE;
}

void CTarnwellProDlg::OnModuleChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bModulesReady)
        return;
    auto* pNM = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    ShowModuleDescription(pNM->iItem == -1 ? -1 : ModuleOfRow(pNM->iItem));
}

void CTarnwellProDlg::OnModuleClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bModulesReady)
        return;
    auto* pNM = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    LVHITTESTINFO hti = {};
    hti.pt = pNM->ptAction;
    int nRow = m_lstModules.HitTest(&hti);
    ShowModuleDescription(ModuleOfRow(nRow));
}

void CTarnwellProDlg::OnDblClkModuleList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (CCfg::DblClickActivation == 0 || !m_bModulesReady)
        return;
    auto* pNM = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    LVHITTESTINFO hti = {};
    hti.pt = pNM->ptAction;
    int nModule = ModuleOfRow(m_lstModules.HitTest(&hti));
    if (nModule >= 0) {
        MODULEINFO info = m_aModules[nModule];
        LaunchAction(info.dwAction);
    }
}

void CTarnwellProDlg::OnContextLaunch()
{
    if (!m_bModulesReady)
        return;
    int nModule = ModuleOfRow(m_lstModules.GetContextItem());
    if (nModule >= 0) {
        MODULEINFO info = m_aModules[nModule];
        LaunchAction(info.dwAction);
    }
}

void CTarnwellProDlg::OnContextHelp()
{
    // The module is looked up; there is no help page per module.
    (void)ModuleOfRow(m_lstModules.GetContextItem());
}

void CTarnwellProDlg::OnLaunchSelected()
{
    if (!m_bModulesReady)
        return;
    int nRow = -1;
    if (m_lstModules.GetSelectedItems(1, &nRow) != 1)
        return;
    int nModule = ModuleOfRow(nRow);
    if (nModule >= 0) {
        MODULEINFO info = m_aModules[nModule];
        LaunchAction(info.dwAction);
    }
}
