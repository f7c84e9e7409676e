#include "SettStoragePages.h"

#include "Cfg.h"
#include "SettingsDlgsRes.h"

namespace {

// ---- Defragment ----

// Each label keeps its text on one line beside its list; on the tall page
// the policy's list, whose texts are the longest, goes under its label, the
// whole width of the page. The short screens share one table.
const SETTPLACE kDefragPortrait[] = {{IDC_SETT_DEFRAG_POLICY_LABEL, 2, 21, 72, 9, eSettLabel},
                                     {IDC_SETT_DEFRAG_POLICY, 2, 30, 133, 8, eSettList},
                                     {IDC_SETT_DEFRAG_GROWTH_LABEL, 2, 46, 72, 9, eSettLabel},
                                     {IDC_SETT_DEFRAG_GROWTH, 75, 44, 30, 8, eSettList},
                                     {IDC_SETT_DEFRAG_FILES, 12, 58, 120, 10, eSettCheck},
                                     {IDC_SETT_DEFRAG_FOLDERS, 12, 68, 120, 10, eSettCheck},
                                     {IDC_SETT_DEFRAG_TRIGGER_LABEL, 2, 83, 72, 9, eSettLabel},
                                     {IDC_SETT_DEFRAG_TRIGGER, 75, 81, 30, 8, eSettList},
                                     {0}};
const SETTPLACE kDefragShort[] = {{IDC_SETT_DEFRAG_POLICY_LABEL, 2, 21, 72, 9, eSettLabel},
                                  {IDC_SETT_DEFRAG_POLICY, 75, 19, 60, 8, eSettList},
                                  {IDC_SETT_DEFRAG_GROWTH_LABEL, 2, 35, 72, 9, eSettLabel},
                                  {IDC_SETT_DEFRAG_GROWTH, 75, 33, 30, 8, eSettList},
                                  {IDC_SETT_DEFRAG_FILES, 12, 47, 120, 10, eSettCheck},
                                  {IDC_SETT_DEFRAG_FOLDERS, 12, 57, 120, 10, eSettCheck},
                                  {IDC_SETT_DEFRAG_TRIGGER_LABEL, 2, 70, 72, 9, eSettLabel},
                                  {IDC_SETT_DEFRAG_TRIGGER, 75, 68, 30, 8, eSettList},
                                  {0}};
const SETTPAGEINFO kDefragInfo = {IDD_SETT_DEFRAG,    IDS_SETT_DEFRAG_TITLE, IDS_SETT_DEFRAG_SUBTITLE,
                                  IDI_SETT_DEFRAG_32, IDI_SETT_DEFRAG_64,    kDefragPortrait,
                                  kDefragShort,       kDefragShort,          TRUE};
const SETTBOX kDefragBoxes[] = {{IDC_SETT_DEFRAG_FILES, &CCfg::Defrag_DefragmentFiles, SETT_DIRTY_DEFRAG, FALSE},
                                {IDC_SETT_DEFRAG_FOLDERS, &CCfg::Defrag_DefragmentFolders, SETT_DIRTY_DEFRAG, FALSE},
                                {0}};
const DWORD kGrowths[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 120, 150, 200, 250, 300};
// "All", then the growth steps up to 90%.
const DWORD kTriggers[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90};
const UINT kPolicies[] = {IDS_SETT_POLICY_DEFAULT, IDS_SETT_POLICY_SERVER};

// ---- Defragment 2 ----

const SETTPLACE kDefrag2Places[] = {{IDC_SETT_FLUSH_WB_CACHE, 5, 21, 0, 0, eSettCheck},
                                    {IDC_SETT_PRECISE_SEARCHES, 5, 36, 0, 0, eSettCheck},
                                    {IDC_SETT_REVERSE_SEARCHES, 5, 46, 0, 0, eSettCheck},
                                    {0}};
const SETTPAGEINFO kDefrag2Info = {IDD_SETT_DEFRAG2,
                                   IDS_SETT_DEFRAG2_TITLE,
                                   IDS_SETT_DEFRAG2_SUBTITLE,
                                   IDI_SETT_DEFRAG_32,
                                   IDI_SETT_DEFRAG_64,
                                   kDefrag2Places,
                                   NULL,
                                   NULL,
                                   TRUE};
const SETTBOX kDefrag2Boxes[] = {
    {IDC_SETT_FLUSH_WB_CACHE, &CCfg::Defrag_ForceFlush_WB_FAT_Cache, SETT_DIRTY_DEFRAG, FALSE},
    {IDC_SETT_PRECISE_SEARCHES, &CCfg::Defrag_PreciseFreeClusterChainSearches, SETT_DIRTY_DEFRAG, FALSE},
    {IDC_SETT_REVERSE_SEARCHES, &CCfg::Defrag_ReverseSearches, SETT_DIRTY_DEFRAG, FALSE},
    {0}};

// ---- FAT cache ----

const SETTPLACE kFatCachePortrait[] = {
    {IDC_SETT_CACHE_ENABLE, 5, 21, 0, 0, eSettCheck},          {IDC_SETT_CACHE_ENTIRE_FAT, 15, 36, 0, 0, eSettCheck},
    {IDC_SETT_CACHE_READ_ON_DEMAND, 15, 46, 0, 0, eSettCheck}, {IDC_SETT_CACHE_WRITE_BACK, 15, 56, 0, 0, eSettCheck},
    {IDC_SETT_CACHE_SIZE_LABEL, 15, 72, 44, 9, eSettLabel},    {IDC_SETT_CACHE_SIZE, 61, 70, 32, 8, eSettList},
    {IDC_SETT_CACHE_SIZE_UNIT, 95, 72, 32, 9, eSettLabel},     {0}};
const SETTPLACE kFatCacheLandscape[] = {
    {IDC_SETT_CACHE_ENABLE, 5, 20, 0, 0, eSettCheck},          {IDC_SETT_CACHE_ENTIRE_FAT, 15, 30, 0, 0, eSettCheck},
    {IDC_SETT_CACHE_READ_ON_DEMAND, 15, 40, 0, 0, eSettCheck}, {IDC_SETT_CACHE_WRITE_BACK, 15, 50, 0, 0, eSettCheck},
    {IDC_SETT_CACHE_SIZE_LABEL, 15, 62, 44, 9, eSettLabel},    {IDC_SETT_CACHE_SIZE, 61, 60, 32, 8, eSettList},
    {IDC_SETT_CACHE_SIZE_UNIT, 95, 62, 32, 9, eSettLabel},     {0}};
const SETTPAGEINFO kFatCacheInfo = {IDD_SETT_FAT_CACHE, IDS_SETT_FAT_CACHE_TITLE, IDS_SETT_FAT_CACHE_SUBTITLE,
                                    IDI_SETT_CACHE_32,  IDI_SETT_CACHE_64,        kFatCachePortrait,
                                    kFatCacheLandscape, kFatCacheLandscape,       TRUE};
const SETTBOX kFatCacheBoxes[] = {
    {IDC_SETT_CACHE_ENABLE, &CCfg::FAT_Cache_Enable, SETT_DIRTY_FAT_CACHE, FALSE},
    {IDC_SETT_CACHE_ENTIRE_FAT, &CCfg::FAT_Cache_Is_Dynamic, SETT_DIRTY_FAT_CACHE, TRUE},
    {IDC_SETT_CACHE_READ_ON_DEMAND, &CCfg::FAT_Cache_Is_Read_On_Demand, SETT_DIRTY_FAT_CACHE, FALSE},
    {IDC_SETT_CACHE_WRITE_BACK, &CCfg::FAT_Cache_Is_Write_Back, SETT_DIRTY_FAT_CACHE, FALSE},
    {0}};
// Sectors: 2^4 to 2^16.
const DWORD kFatCacheSizes[] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};

// ---- Cluster cache ----

const SETTPLACE kCachePlaces[] = {{IDC_SETT_CACHE_ENABLE, 5, 21, 0, 0, eSettCheck},
                                  {IDC_SETT_CACHE_SIZE_LABEL, 15, 37, 44, 9, eSettLabel},
                                  {IDC_SETT_CACHE_SIZE, 61, 35, 32, 8, eSettList},
                                  {IDC_SETT_CACHE_SIZE_UNIT, 95, 37, 32, 9, eSettLabel},
                                  {0}};
const SETTPAGEINFO kCacheInfo = {IDD_SETT_CACHE,
                                 IDS_SETT_CACHE_TITLE,
                                 IDS_SETT_CACHE_SUBTITLE,
                                 IDI_SETT_CACHE_32,
                                 IDI_SETT_CACHE_64,
                                 kCachePlaces,
                                 NULL,
                                 NULL,
                                 TRUE};
const SETTBOX kCacheBoxes[] = {{IDC_SETT_CACHE_ENABLE, &CCfg::Cluster_Cache_Enable, SETT_DIRTY_CLUSTER_CACHE, FALSE},
                               {0}};
// Clusters: 2^2 to 2^12.
const DWORD kClusterCacheSizes[] = {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};

// ---- FAT map ----

const SETTPLACE kMapPlaces[] = {
    {IDC_SETT_MAP_CELL_LABEL, 3, 23, 56, 9, eSettLabel},    {IDC_SETT_MAP_CELL, 61, 21, 45, 8, eSettList},
    {IDC_SETT_MAP_REFRESH_LABEL, 3, 36, 56, 9, eSettLabel}, {IDC_SETT_MAP_REFRESH, 61, 34, 45, 8, eSettList},
    {IDC_SETT_MAP_ENABLE, 61, 49, 60, 10, eSettCheck},      {0}};
const SETTPAGEINFO kMapInfo = {IDD_SETT_FAT_BITMAP,
                               IDS_SETT_MAP_TITLE,
                               IDS_SETT_MAP_SUBTITLE,
                               IDI_SETT_UI_32,
                               IDI_SETT_UI_64,
                               kMapPlaces,
                               NULL,
                               NULL,
                               TRUE};
const SETTBOX kMapBoxes[] = {{IDC_SETT_MAP_ENABLE, &CCfg::FATBmp_Enabled, SETT_DIRTY_FAT_MAP, FALSE}, {0}};
const UINT kCellSizes[] = {IDS_SETT_CELL_SMALLER, IDS_SETT_CELL_SMALL, IDS_SETT_CELL_DEFAULT, IDS_SETT_CELL_LARGE,
                           IDS_SETT_CELL_LARGER};
const UINT kRefreshTimes[] = {IDS_SETT_REFRESH_FAST, IDS_SETT_REFRESH_DEFAULT, IDS_SETT_REFRESH_SLOW,
                              IDS_SETT_REFRESH_SLOWER};
const DWORD kRefreshStepMs = 250;

}  // namespace

// ---- Defragment ----

CDlg_Sett_Defrag::CDlg_Sett_Defrag() : CDlg_Sett_Page(g_SettingsSheet, kDefragInfo, kDefragBoxes) {}

void CDlg_Sett_Defrag::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_DEFRAG_TRIGGER, m_cmbTrigger);
    DDX_Control(pDX, IDC_SETT_DEFRAG_POLICY, m_cmbPolicy);
    DDX_Control(pDX, IDC_SETT_DEFRAG_GROWTH, m_cmbGrowth);
}

void CDlg_Sett_Defrag::LoadValues()
{
    FillValueList(m_cmbGrowth, kGrowths, _countof(kGrowths), L"%u%%");
    FillValueList(m_cmbTrigger, kTriggers + 1, _countof(kTriggers) - 1, L"%u%%");
    m_cmbTrigger.InsertString(0, L"All");
    m_cmbTrigger.SetItemData(0, kTriggers[0]);
    FillStringList(m_cmbPolicy, kPolicies, _countof(kPolicies));
    m_cmbPolicy.SetCurSel(CCfg::Defrag_Policy == 1 ? 1 : 0);
    SelectStoredValue(m_cmbGrowth, CCfg::Defrag_FileGrowth);
    SelectStoredValue(m_cmbTrigger, CCfg::Defrag_FragmentationTrigger);
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_Defrag::UpdateControls() { EnableControl(IDC_SETT_DEFRAG_GROWTH, m_cmbPolicy.GetCurSel() == 1); }

void CDlg_Sett_Defrag::OnListChanged(int nID)
{
    if (nID == IDC_SETT_DEFRAG_TRIGGER)
        CCfg::Defrag_FragmentationTrigger = (BYTE)SelectedValue(m_cmbTrigger);
    else if (nID == IDC_SETT_DEFRAG_GROWTH)
        CCfg::Defrag_FileGrowth = SelectedValue(m_cmbGrowth);
    else if (nID == IDC_SETT_DEFRAG_POLICY)
        CCfg::Defrag_Policy = m_cmbPolicy.GetCurSel() > 0 ? 1 : 0;
    else
        return;
    g_dwSettingsDirty |= SETT_DIRTY_DEFRAG;
}

// ---- Defragment 2 ----

CDlg_Sett_Defrag2::CDlg_Sett_Defrag2() : CDlg_Sett_Page(g_SettingsSheet, kDefrag2Info, kDefrag2Boxes) {}

void CDlg_Sett_Defrag2::OnActivated()
{
    EnableControl(IDC_SETT_FLUSH_WB_CACHE, CCfg::FAT_Cache_Enable && CCfg::FAT_Cache_Is_Write_Back);
}

// ---- FAT cache and cluster cache ----

CSettCachePage::CSettCachePage(const SETTPAGEINFO& info, const SETTBOX* pBoxes, const DWORD* pSizes, int nSizes,
                               DWORD& dwSize, DWORD dwGroup)
    : CDlg_Sett_Page(g_SettingsSheet, info, pBoxes),
      m_pSizes(pSizes),
      m_nSizes(nSizes),
      m_dwSize(dwSize),
      m_dwGroup(dwGroup)
{
}

void CSettCachePage::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_CACHE_SIZE, m_cmbSize);
}

void CSettCachePage::LoadValues()
{
    FillValueList(m_cmbSize, m_pSizes, m_nSizes, L"%u");
    SelectStoredValue(m_cmbSize, m_dwSize);
    CDlg_Sett_Page::LoadValues();
}

void CSettCachePage::OnListChanged(int nID)
{
    if (nID != IDC_SETT_CACHE_SIZE)
        return;
    m_dwSize = SelectedValue(m_cmbSize);
    g_dwSettingsDirty |= m_dwGroup;
}

CDlg_Sett_FAT_Cache::CDlg_Sett_FAT_Cache()
    : CSettCachePage(kFatCacheInfo, kFatCacheBoxes, kFatCacheSizes, _countof(kFatCacheSizes), CCfg::FAT_Cache_Init_Size,
                     SETT_DIRTY_FAT_CACHE)
{
}

void CDlg_Sett_FAT_Cache::UpdateControls()
{
    BOOL bEnabled = IsTicked(IDC_SETT_CACHE_ENABLE);
    for (int nID : {IDC_SETT_CACHE_WRITE_BACK, IDC_SETT_CACHE_READ_ON_DEMAND, IDC_SETT_CACHE_ENTIRE_FAT})
        EnableControl(nID, bEnabled);
    // Caching the entire FAT leaves no size to choose.
    EnableControl(IDC_SETT_CACHE_SIZE, bEnabled && !IsTicked(IDC_SETT_CACHE_ENTIRE_FAT));
}

CDlg_Sett_Cache::CDlg_Sett_Cache()
    : CSettCachePage(kCacheInfo, kCacheBoxes, kClusterCacheSizes, _countof(kClusterCacheSizes),
                     CCfg::Cluster_Cache_Init_Size, SETT_DIRTY_CLUSTER_CACHE)
{
}

void CDlg_Sett_Cache::UpdateControls() { EnableControl(IDC_SETT_CACHE_SIZE, IsTicked(IDC_SETT_CACHE_ENABLE)); }

// ---- FAT map ----

CDlg_Sett_FAT_Bitmap::CDlg_Sett_FAT_Bitmap() : CDlg_Sett_Page(g_SettingsSheet, kMapInfo, kMapBoxes) {}

void CDlg_Sett_FAT_Bitmap::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_MAP_REFRESH, m_cmbRefresh);
    DDX_Control(pDX, IDC_SETT_MAP_CELL, m_cmbCellSize);
}

void CDlg_Sett_FAT_Bitmap::LoadValues()
{
    FillStringList(m_cmbCellSize, kCellSizes, _countof(kCellSizes));
    FillStringList(m_cmbRefresh, kRefreshTimes, _countof(kRefreshTimes));
    DWORD dwCell = CCfg::FATBmp_CellSize;
    m_cmbCellSize.SetCurSel(dwCell >= 1 && dwCell <= 5 ? (int)dwCell - 1 : 2);
    // Only the list's own steps select their item; any other time shows the first.
    DWORD dwRefresh = CCfg::FATBmp_RefreshTime;
    if (dwRefresh < kRefreshStepMs || dwRefresh > 4 * kRefreshStepMs)
        dwRefresh = 2 * kRefreshStepMs;
    int nRefresh =
        dwRefresh % kRefreshStepMs == 0 && dwRefresh > kRefreshStepMs ? (int)(dwRefresh / kRefreshStepMs) - 1 : 0;
    m_cmbRefresh.SetCurSel(nRefresh);
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_FAT_Bitmap::UpdateControls()
{
    BOOL bEnabled = IsTicked(IDC_SETT_MAP_ENABLE);
    EnableControl(IDC_SETT_MAP_CELL, bEnabled);
    EnableControl(IDC_SETT_MAP_REFRESH, bEnabled);
}

void CDlg_Sett_FAT_Bitmap::OnListChanged(int nID)
{
    if (nID == IDC_SETT_MAP_CELL)
        CCfg::FATBmp_CellSize = (DWORD)(m_cmbCellSize.GetCurSel() + 1);
    else if (nID == IDC_SETT_MAP_REFRESH)
        CCfg::FATBmp_RefreshTime = (DWORD)(m_cmbRefresh.GetCurSel() + 1) * kRefreshStepMs;
    else
        return;
    g_dwSettingsDirty |= SETT_DIRTY_FAT_MAP;
}
