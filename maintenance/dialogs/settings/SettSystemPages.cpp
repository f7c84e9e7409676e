#include "SettSystemPages.h"

#include "Cfg.h"
#include "SettingsDlgsRes.h"

namespace {

// ---- Debug ----

const SETTPLACE kDebugPortrait[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 5, 20, 50, 9, eSettLabel}, {IDC_SETT_LOG_FOLDER, 5, 30, 128, 8, eSettList},
    {IDC_SETT_LOG_TRUNCATE, 5, 43, 90, 10, eSettCheck},    {IDC_SETT_LOG_EMERG, 5, 54, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ALERT, 5, 64, 60, 10, eSettCheck},       {IDC_SETT_LOG_CRIT, 5, 74, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ERR, 5, 84, 60, 10, eSettCheck},         {IDC_SETT_LOG_WARN, 75, 54, 65, 10, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 75, 64, 65, 10, eSettCheck},     {IDC_SETT_LOG_INFO, 75, 74, 65, 10, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 75, 84, 65, 10, eSettCheck},      {0}};
const SETTPLACE kDebugLandscape[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 5, 21, 52, 9, eSettLabel}, {IDC_SETT_LOG_FOLDER, 58, 19, 124, 8, eSettList},
    {IDC_SETT_LOG_TRUNCATE, 5, 31, 90, 9, eSettCheck},     {IDC_SETT_LOG_EMERG, 5, 40, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ALERT, 5, 50, 60, 10, eSettCheck},       {IDC_SETT_LOG_CRIT, 5, 60, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ERR, 5, 70, 60, 10, eSettCheck},         {IDC_SETT_LOG_WARN, 75, 40, 65, 10, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 75, 50, 65, 10, eSettCheck},     {IDC_SETT_LOG_INFO, 75, 60, 65, 10, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 75, 70, 65, 10, eSettCheck},      {0}};
const SETTPLACE kDebugSquare[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 5, 21, 52, 9, eSettLabel}, {IDC_SETT_LOG_FOLDER, 58, 19, 77, 8, eSettList},
    {IDC_SETT_LOG_TRUNCATE, 5, 31, 90, 9, eSettCheck},     {IDC_SETT_LOG_EMERG, 5, 40, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ALERT, 5, 50, 60, 10, eSettCheck},       {IDC_SETT_LOG_CRIT, 5, 60, 60, 10, eSettCheck},
    {IDC_SETT_LOG_ERR, 5, 70, 60, 10, eSettCheck},         {IDC_SETT_LOG_WARN, 75, 40, 65, 10, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 75, 50, 65, 10, eSettCheck},     {IDC_SETT_LOG_INFO, 75, 60, 65, 10, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 75, 70, 65, 10, eSettCheck},      {0}};
const SETTPAGEINFO kDebugInfo = {IDD_SETT_DEBUG,    IDS_SETT_DEBUG_TITLE, IDS_SETT_DEBUG_SUBTITLE,
                                 IDI_SETT_DEBUG_32, IDI_SETT_DEBUG_64,    kDebugPortrait,
                                 kDebugLandscape,   kDebugSquare,         TRUE};
const SETTBOX kDebugBoxes[] = {{IDC_SETT_LOG_EMERG, &CCfg::AppLog_LogEmerg, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_ALERT, &CCfg::AppLog_LogAlert, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_CRIT, &CCfg::AppLog_LogCrit, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_DEBUG, &CCfg::AppLog_LogDebug, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_ERR, &CCfg::AppLog_LogErr, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_INFO, &CCfg::AppLog_LogInfo, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_NOTICE, &CCfg::AppLog_LogNotice, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_WARN, &CCfg::AppLog_LogWarn, SETT_DIRTY_DEBUG, FALSE},
                               {IDC_SETT_LOG_TRUNCATE, &CCfg::AppLog_TruncateLog, SETT_DIRTY_DEBUG, FALSE},
                               {0}};

// ---- Privacy and safe mode ----

const SETTPLACE kPrivacyPlaces[] = {{IDC_SETT_SHRED, 5, 21, 0, 0, eSettCheck}, {0}};
const SETTPAGEINFO kPrivacyInfo = {IDD_SETT_DELETE,
                                   IDS_SETT_PRIVACY_TITLE,
                                   IDS_SETT_PRIVACY_SUBTITLE,
                                   IDI_SETT_GENERIC,
                                   IDI_SETT_GENERIC,
                                   kPrivacyPlaces,
                                   NULL,
                                   NULL,
                                   TRUE};
const SETTBOX kPrivacyBoxes[] = {{IDC_SETT_SHRED, &CCfg::ShredFilesOnDelete, SETT_DIRTY_SAFETY, FALSE}, {0}};

const SETTPLACE kSafeModePlaces[] = {{IDC_SETT_SAFEMODE, 5, 21, 0, 0, eSettCheck}, {0}};
const SETTPAGEINFO kSafeModeInfo = {IDD_SETT_SAFEMODE,
                                    IDS_SETT_SAFEMODE_TITLE,
                                    IDS_SETT_SAFEMODE_SUBTITLE,
                                    IDI_SETT_GENERIC,
                                    IDI_SETT_GENERIC,
                                    kSafeModePlaces,
                                    NULL,
                                    NULL,
                                    TRUE};
const SETTBOX kSafeModeBoxes[] = {{IDC_SETT_SAFEMODE, &CCfg::UseSafeMode, SETT_DIRTY_SAFETY, FALSE}, {0}};

// ---- Uninstall ----

const SETTPLACE kUninstallPortrait[] = {{IDC_SETT_UNSTL_USE_UNLOAD, 5, 21, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_USE_OWN, 5, 31, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_APPMGR_ONLY, 5, 46, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_LIST_UNINSTALLED, 5, 56, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, 5, 66, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_REMOVE_ORPHANED, 5, 76, 126, 0, eSettCheck},
                                        {IDC_SETT_UNSTL_BATCH, 5, 91, 126, 0, eSettCheck},
                                        {0}};
// Seven rows above the OK and Cancel row of the short screens, each still
// tall enough for its box.
const SETTPLACE kUninstallLandscape[] = {{IDC_SETT_UNSTL_USE_UNLOAD, 5, 19, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_USE_OWN, 5, 28, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_APPMGR_ONLY, 5, 37, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_LIST_UNINSTALLED, 5, 46, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, 5, 55, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_REMOVE_ORPHANED, 5, 64, 126, 9, eSettCheck},
                                         {IDC_SETT_UNSTL_BATCH, 5, 73, 126, 9, eSettCheck},
                                         {0}};
const SETTPAGEINFO kUninstallInfo = {IDD_SETT_UNINSTALL,    IDS_SETT_UNINSTALL_TITLE, IDS_SETT_UNINSTALL_SUBTITLE,
                                     IDI_SETT_UNINSTALL_32, IDI_SETT_UNINSTALL_64,    kUninstallPortrait,
                                     kUninstallLandscape,   kUninstallLandscape,      FALSE};
const SETTBOX kUninstallBoxes[] = {
    {IDC_SETT_UNSTL_APPMGR_ONLY, &CCfg::AppUnstl_ListAppMgrOnly, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_LIST_UNINSTALLED, &CCfg::AppUnstl_ListUninstalled, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, &CCfg::AppUnstl_RemoveAppMgrKeys, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_REMOVE_ORPHANED, &CCfg::AppUnstl_RemoveOrphanedRegistrySettings, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_USE_OWN, &CCfg::AppUnstl_UseTarnwell, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_USE_UNLOAD, &CCfg::AppUnstl_UseUnload, SETT_DIRTY_UNINSTALL, FALSE},
    {IDC_SETT_UNSTL_BATCH, &CCfg::AppUnstl_BatchMode, SETT_DIRTY_UNINSTALL, FALSE},
    {0}};

}  // namespace

// ---- Debug ----

CDlg_Sett_Debug::CDlg_Sett_Debug()
    : CDlg_Sett_LogPage(g_SettingsSheet, kDebugInfo, kDebugBoxes, IDC_SETT_LOG_FOLDER, SETT_DIRTY_DEBUG)
{
}

CString CDlg_Sett_Debug::GetLogFolder() const { return CCfg::AppLog_Folder; }

void CDlg_Sett_Debug::SetLogFolder(LPCWSTR pszFolder) { CCfg::AppLog_Folder = pszFolder; }

// The full title band only at the layout's own size.
int CDlg_Sett_Debug::TitleStyle() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Width() == m_layout.m_nWidth && rc.Height() == m_layout.m_nHeight ? 2 : 0;
}

// ---- Privacy and safe mode ----

CDlg_Sett_Delete::CDlg_Sett_Delete() : CDlg_Sett_Page(g_SettingsSheet, kPrivacyInfo, kPrivacyBoxes) {}

CDlg_Sett_SafeMode::CDlg_Sett_SafeMode() : CDlg_Sett_Page(g_SettingsSheet, kSafeModeInfo, kSafeModeBoxes) {}

// ---- Uninstall ----

CDlg_Sett_Uninstall::CDlg_Sett_Uninstall() : CDlg_Sett_Page(g_SettingsSheet, kUninstallInfo, kUninstallBoxes) {}

void CDlg_Sett_Uninstall::UpdateControls()
{
    BOOL bUnload = IsTicked(IDC_SETT_UNSTL_USE_UNLOAD), bOwn = IsTicked(IDC_SETT_UNSTL_USE_OWN);
    // Listing and removal options need the program's own uninstaller; the
    // others need either method, and so does this page's OK.
    EnableControl(IDC_SETT_UNSTL_APPMGR_ONLY, bUnload || bOwn);
    EnableControl(IDC_SETT_UNSTL_BATCH, bUnload || bOwn);
    for (int nID : {IDC_SETT_UNSTL_REMOVE_ORPHANED, IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, IDC_SETT_UNSTL_LIST_UNINSTALLED})
        EnableControl(nID, bOwn);
    EnableControl(IDC_SETT_OK, bUnload || bOwn);
}
