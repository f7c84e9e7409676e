#include "DlgSettPages.h"

#include "AppLog.h"
#include "AppServices.h"
#include "CCfg.h"
#include "CConfig.h"
#include "CorvantaRes.h"
#include "ProgramStart.h"
#include "SettSheetRes.h"
#include "drivers/CXScaleCtrl.h"
#include "ScreenModes.h"

#include <ce/fs.h>
#include <ce/shell.h>

using corvanta::CConfig;
using corvanta::CXScaleCtrl;

namespace {

// Thresholds put back when the page's three do not make an order.
const DWORD kDefaultTrigDown = 45, kDefaultTrigUp = 55, kDefaultTrigMax = 70;

// Whether the auto-start shortcut exists; the Startup page's box reads it.
DWORD g_dwAutoStartLinked = 0;

// ---- Startup ----
const SETTBOX kStartupBoxes[] = {
    {IDC_SETT_AUTOSTART, &g_dwAutoStartLinked, SETT_CHANGED_STARTUP},
    {IDC_SETT_AUTOMIN, &CConfig::AutoMin, SETT_CHANGED_STARTUP},
    {0},
};
const SETTPLACE kStartupPortrait[] = {
    {IDC_SETT_AUTOSTART, 7, 27, 125, 10, eSettCheck},
    {IDC_SETT_AUTOMIN, 7, 39, 125, 10, eSettCheck},
    {0},
};
const SETTPLACE kStartupLandscape[] = {
    {IDC_SETT_AUTOSTART, 7, 25, 168, 10, eSettCheck},
    {IDC_SETT_AUTOMIN, 7, 37, 168, 10, eSettCheck},
    {0},
};
const SETTPAGEINFO kStartupInfo = {IDD_SETT_STARTUP, IDS_SETT_STARTUP, IDS_SETT_STARTUP_SUB,
                                   IDR_MAINFRAME, IDR_MAINFRAME, kStartupPortrait, kStartupLandscape, NULL, FALSE};

// ---- Shell ----
const SETTBOX kShellBoxes[] = {
    {IDC_SETT_DBLCLICK, &CCfg::DblClickActivation, SETT_CHANGED_ACTIVATION},
    {IDC_SETT_CLEARTYPE, &CCfg::UseClearType, SETT_CHANGED_FONTS},
    {0},
};
const SETTPLACE kShellPortrait[] = {
    {IDC_SETT_DBLCLICK, 7, 27, 125, 10, eSettCheck},
    {IDC_SETT_CLEARTYPE, 7, 39, 125, 10, eSettCheck},
    {0},
};
const SETTPLACE kShellLandscape[] = {
    {IDC_SETT_DBLCLICK, 7, 25, 168, 10, eSettCheck},
    {IDC_SETT_CLEARTYPE, 7, 37, 168, 10, eSettCheck},
    {0},
};
const SETTPAGEINFO kShellInfo = {IDD_SETT_SHELL, IDS_SETT_SHELL, IDS_SETT_SHELL_SUB,
                                 IDR_MAINFRAME, IDR_MAINFRAME, kShellPortrait, kShellLandscape, NULL, FALSE};

// ---- Debug ----
APPLOGSETTINGS& Log() { return AppLogConfig(); }
const SETTBOX kDebugBoxes[] = {
    {IDC_SETT_LOG_TRUNCATE, &Log().dwTruncateLog, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_EMERG, &Log().dwLogEmerg, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_ALERT, &Log().dwLogAlert, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_CRIT, &Log().dwLogCrit, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_DEBUG, &Log().dwLogDebug, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_ERR, &Log().dwLogErr, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_INFO, &Log().dwLogInfo, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_NOTICE, &Log().dwLogNotice, SETT_CHANGED_LOG},
    {IDC_SETT_LOG_WARN, &Log().dwLogWarn, SETT_CHANGED_LOG},
    {0},
};
const SETTPLACE kDebugPortrait[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 7, 25, 125, 8, eSettLabel},
    {IDC_SETT_LOG_FOLDER, 7, 35, 125, 12, eSettFolder},
    {IDC_SETT_LOG_EMERG, 7, 53, 66, 10, eSettCheck},
    {IDC_SETT_LOG_ALERT, 7, 63, 66, 10, eSettCheck},
    {IDC_SETT_LOG_CRIT, 7, 73, 66, 10, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 7, 83, 66, 10, eSettCheck},
    {IDC_SETT_LOG_ERR, 75, 53, 58, 10, eSettCheck},
    {IDC_SETT_LOG_INFO, 75, 63, 58, 10, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 75, 73, 58, 10, eSettCheck},
    {IDC_SETT_LOG_WARN, 75, 83, 58, 10, eSettCheck},
    {IDC_SETT_LOG_TRUNCATE, 7, 99, 125, 10, eSettCheck},
    {0},
};
const SETTPLACE kDebugLandscape[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 7, 22, 60, 8, eSettLabel},
    {IDC_SETT_LOG_FOLDER, 67, 21, 108, 12, eSettFolder},
    {IDC_SETT_LOG_EMERG, 7, 38, 66, 10, eSettCheck},
    {IDC_SETT_LOG_ALERT, 7, 48, 66, 10, eSettCheck},
    {IDC_SETT_LOG_CRIT, 7, 58, 66, 10, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 75, 38, 50, 10, eSettCheck},
    {IDC_SETT_LOG_ERR, 75, 48, 50, 10, eSettCheck},
    {IDC_SETT_LOG_INFO, 75, 58, 50, 10, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 127, 38, 50, 10, eSettCheck},
    {IDC_SETT_LOG_WARN, 127, 48, 50, 10, eSettCheck},
    {IDC_SETT_LOG_TRUNCATE, 7, 69, 168, 10, eSettCheck},
    {0},
};
const SETTPLACE kDebugSquare[] = {
    {IDC_SETT_LOG_FOLDER_LABEL, 7, 23, 53, 8, eSettLabel},
    {IDC_SETT_LOG_FOLDER, 60, 21, 72, 12, eSettFolder},
    {IDC_SETT_LOG_TRUNCATE, 7, 35, 125, 9, eSettCheck},
    {IDC_SETT_LOG_EMERG, 7, 45, 66, 9, eSettCheck},
    {IDC_SETT_LOG_ALERT, 7, 54, 66, 9, eSettCheck},
    {IDC_SETT_LOG_CRIT, 7, 63, 66, 9, eSettCheck},
    {IDC_SETT_LOG_DEBUG, 7, 72, 66, 9, eSettCheck},
    {IDC_SETT_LOG_ERR, 75, 45, 58, 9, eSettCheck},
    {IDC_SETT_LOG_INFO, 75, 54, 58, 9, eSettCheck},
    {IDC_SETT_LOG_NOTICE, 75, 63, 58, 9, eSettCheck},
    {IDC_SETT_LOG_WARN, 75, 72, 58, 9, eSettCheck},
    {0},
};
const SETTPAGEINFO kDebugInfo = {IDD_SETT_DEBUG, IDS_SETT_DEBUG, IDS_SETT_DEBUG_SUB,
                                 IDR_MAINFRAME, IDR_MAINFRAME, kDebugPortrait, kDebugLandscape, kDebugSquare, TRUE};

// ---- Scale (Def) ----
const SETTPLACE kScaleDefPortrait[] = {
    {IDC_SETT_TRIG_UP_LABEL, 7, 25, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_UP, 7, 35, 45, 100, eSettList},
    {IDC_SETT_TRIG_UP_UNIT, 56, 37, 76, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN_LABEL, 7, 53, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN, 7, 63, 45, 100, eSettList},
    {IDC_SETT_TRIG_DOWN_UNIT, 56, 65, 76, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX_LABEL, 7, 81, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX, 7, 91, 45, 100, eSettList},
    {IDC_SETT_TRIG_MAX_UNIT, 56, 93, 76, 8, eSettLabel},
    {0},
};
const SETTPLACE kScaleDefLandscape[] = {
    {IDC_SETT_TRIG_UP_LABEL, 7, 25, 105, 8, eSettLabel},
    {IDC_SETT_TRIG_UP, 112, 23, 32, 100, eSettList},
    {IDC_SETT_TRIG_UP_UNIT, 147, 25, 30, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN_LABEL, 7, 43, 105, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN, 112, 41, 32, 100, eSettList},
    {IDC_SETT_TRIG_DOWN_UNIT, 147, 43, 30, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX_LABEL, 7, 61, 105, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX, 112, 59, 32, 100, eSettList},
    {IDC_SETT_TRIG_MAX_UNIT, 147, 61, 30, 8, eSettLabel},
    {0},
};
// Rows a little closer than the portrait ones: the last list stays clear of the buttons.
const SETTPLACE kScaleDefSquare[] = {
    {IDC_SETT_TRIG_UP_LABEL, 7, 19, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_UP, 7, 27, 45, 100, eSettList},
    {IDC_SETT_TRIG_UP_UNIT, 56, 29, 76, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN_LABEL, 7, 38, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_DOWN, 7, 46, 45, 100, eSettList},
    {IDC_SETT_TRIG_DOWN_UNIT, 56, 48, 76, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX_LABEL, 7, 57, 125, 8, eSettLabel},
    {IDC_SETT_TRIG_MAX, 7, 65, 45, 100, eSettList},
    {IDC_SETT_TRIG_MAX_UNIT, 56, 67, 76, 8, eSettLabel},
    {0},
};
const SETTPAGEINFO kScaleDefInfo = {IDD_SETT_SCALE_DEF, IDS_SETT_SCALE_DEF, IDS_SETT_SCALE_DEF_SUB,
                                    IDR_MAINFRAME,      IDR_MAINFRAME,      kScaleDefPortrait,
                                    kScaleDefLandscape, kScaleDefSquare,    FALSE};

// ---- AVGN ----
const SETTPLACE kAvgnPortrait[] = {
    {IDC_SETT_AVGN_LABEL, 7, 27, 30, 8, eSettLabel},
    {IDC_SETT_AVGN_DECAY, 38, 25, 40, 100, eSettList},
    {IDC_SETT_AVGN_UNIT, 82, 27, 50, 8, eSettLabel},
    {0},
};
const SETTPAGEINFO kAvgnInfo = {IDD_SETT_SCALE_AVGN, IDS_SETT_AVGN, IDS_SETT_AVGN_SUB,
                                IDR_MAINFRAME, IDR_MAINFRAME, kAvgnPortrait, NULL, NULL, FALSE};

// ---- Advanced, XScale, Sounds ----
const SETTBOX kAdvancedBoxes[] = {
    {IDC_SETT_NO_BUILTIN_SCALING, &CConfig::Tuning.dwDisableBuiltInScaling, SETT_CHANGED_LOAD_METER},
    {0},
};
const SETTPLACE kAdvancedPortrait[] = {{IDC_SETT_NO_BUILTIN_SCALING, 7, 27, 125, 10, eSettCheck}, {0}};
const SETTPAGEINFO kAdvancedInfo = {IDD_SETT_ADVANCED, IDS_SETT_ADVANCED, IDS_SETT_ADVANCED_SUB,
                                    IDR_MAINFRAME, IDR_MAINFRAME, kAdvancedPortrait, NULL, NULL, FALSE};

// The flicker switch changes only the running value; the start-up reads it again.
const SETTBOX kXScaleBoxes[] = {
    {IDC_SETT_REDUCE_FLICKER, &CXScaleCtrl::m_dwReduceFlicker, SETT_CHANGED_XSCALE},
    {0},
};
const SETTPLACE kXScalePortrait[] = {{IDC_SETT_REDUCE_FLICKER, 7, 27, 125, 10, eSettCheck}, {0}};
const SETTPAGEINFO kXScaleInfo = {IDD_SETT_XSCALE, IDS_SETT_XSCALE, IDS_SETT_XSCALE_SUB,
                                  IDR_MAINFRAME, IDR_MAINFRAME, kXScalePortrait, NULL, NULL, FALSE};

const SETTBOX kSoundsBoxes[] = {{IDC_SETT_SOUNDS, &CCfg::Enable_Sounds, SETT_CHANGED_SOUNDS}, {0}};
const SETTPLACE kSoundsPortrait[] = {{IDC_SETT_SOUNDS, 7, 27, 125, 10, eSettCheck}, {0}};
const SETTPAGEINFO kSoundsInfo = {IDD_SETT_SOUNDS, IDS_SETT_SOUNDS, IDS_SETT_SOUNDS_SUB,
                                  IDR_MAINFRAME, IDR_MAINFRAME, kSoundsPortrait, NULL, NULL, TRUE};

// ---- Buttons ----
const SETTBOX kButtonBoxes[] = {
    {IDC_SETT_BTN_FLAT, &CCfg::Btn_Is_Flat, SETT_CHANGED_BUTTONS},
    {IDC_SETT_BTN_BORDER, &CCfg::Btn_Draw_Flat_Border, SETT_CHANGED_BUTTONS},
    {IDC_SETT_BTN_FOCUS, &CCfg::Btn_Draw_Flat_Focus, SETT_CHANGED_BUTTONS},
    {IDC_SETT_BTN_ICONS, &CCfg::Btn_Has_Icons, SETT_CHANGED_BUTTONS},
    {0},
};
const SETTPLACE kButtonsPortrait[] = {
    {IDC_SETT_BTN_FLAT, 7, 27, 125, 10, eSettCheck},
    {IDC_SETT_BTN_BORDER, 17, 39, 115, 10, eSettCheck},
    {IDC_SETT_BTN_FOCUS, 17, 51, 115, 10, eSettCheck},
    {IDC_SETT_BTN_ICONS, 7, 63, 125, 10, eSettCheck},
    {0},
};
const SETTPLACE kButtonsLandscape[] = {
    {IDC_SETT_BTN_FLAT, 7, 23, 168, 10, eSettCheck},
    {IDC_SETT_BTN_BORDER, 17, 34, 158, 10, eSettCheck},
    {IDC_SETT_BTN_FOCUS, 17, 45, 158, 10, eSettCheck},
    {IDC_SETT_BTN_ICONS, 7, 56, 168, 10, eSettCheck},
    {0},
};
const SETTPAGEINFO kButtonsInfo = {IDD_SETT_BTN_CTRL, IDS_SETT_BUTTONS, IDS_SETT_BUTTONS_SUB,
                                   IDR_MAINFRAME, IDR_MAINFRAME, kButtonsPortrait, kButtonsLandscape, NULL, FALSE};

}  // namespace

// ---- Startup ----

CDlg_Sett_Startup::CDlg_Sett_Startup() : CDlg_Sett_Page(g_SettSheet, kStartupInfo, kStartupBoxes) {}

std::wstring CDlg_Sett_Startup::AutoStartLinkPath()
{
    return std::wstring(GetSpecialFolder(CSIDL_STARTUP)) + L"\\QVRAutoStart.lnk";
}

void CDlg_Sett_Startup::LoadValues()
{
    g_dwAutoStartLinked = GetFileAttributesW(AutoStartLinkPath().c_str()) != INVALID_FILE_ATTRIBUTES;
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_Startup::OnBoxClicked(int nID)
{
    if (nID != IDC_SETT_AUTOSTART)
        return;
    // The shortcut is made or removed at once; the sheet's Cancel does not undo it.
    std::wstring link = AutoStartLinkPath();
    if (g_dwAutoStartLinked) {
        std::wstring target = L"\"" + std::wstring(GetProgramPath()) + L"\"";
        DeleteFileW(link.c_str());
        if (!SHCreateShortcut(&link[0], &target[0]))
            AppLogErr(L"CDlg_Sett_Startup::OnBoxClicked() Could not create '%s' (error %u)...", link.c_str(),
                      GetLastError());
    } else if (!DeleteFileW(link.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        AppLogErr(L"CDlg_Sett_Startup::OnBoxClicked() Could not delete '%s' (error %u)...", link.c_str(),
                  GetLastError());
    }
    // The box shows what the Startup folder holds, also after a failure.
    LoadValues();
}

// ---- Shell ----

CDlg_Sett_Shell::CDlg_Sett_Shell() : CDlg_Sett_Page(g_SettSheet, kShellInfo, kShellBoxes) {}

// ---- Debug ----

CDlg_Sett_Debug::CDlg_Sett_Debug()
    : CDlg_Sett_LogPage(g_SettSheet, kDebugInfo, kDebugBoxes, IDC_SETT_LOG_FOLDER, SETT_CHANGED_LOG)
{
}

CString CDlg_Sett_Debug::GetLogFolder() const { return AppLogConfig().strFolder; }

void CDlg_Sett_Debug::SetLogFolder(LPCWSTR pszFolder) { AppLogConfig().strFolder = pszFolder; }

// ---- Scale (Def) ----

CDlg_Sett_Scale_Def::CDlg_Sett_Scale_Def() : CDlg_Sett_Page(g_SettSheet, kScaleDefInfo) {}

void CDlg_Sett_Scale_Def::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_TRIG_UP, m_cmbUp);
    DDX_Control(pDX, IDC_SETT_TRIG_DOWN, m_cmbDown);
    DDX_Control(pDX, IDC_SETT_TRIG_MAX, m_cmbMax);
}

void CDlg_Sett_Scale_Def::LoadValues()
{
    const corvanta::EngineTuning& t = CConfig::Tuning;
    for (CComboBox* pList : {&m_cmbUp, &m_cmbDown, &m_cmbMax})
        FillNumberList(*pList, 5, 95, 5, L"%d%%");
    SelectNumber(m_cmbUp, t.dwScaleTrigUp);
    SelectNumber(m_cmbDown, t.dwScaleTrigDown);
    SelectNumber(m_cmbMax, t.dwScaleTrigMax);
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_Scale_Def::CaptureThresholds()
{
    corvanta::EngineTuning& t = CConfig::Tuning;
    int nUp = SelectedNumber(m_cmbUp), nDown = SelectedNumber(m_cmbDown), nMax = SelectedNumber(m_cmbMax);
    if (nUp > 0 && nDown > 0 && nMax > 0 && nDown < nUp && nUp < nMax) {
        t.dwScaleTrigUp = nUp;
        t.dwScaleTrigDown = nDown;
        t.dwScaleTrigMax = nMax;
    } else {
        AppLogWarn(L"CDlg_Sett_Scale_Def::CaptureThresholds() Thresholds %d/%d/%d out of order, using the defaults...",
                   nDown, nUp, nMax);
        t.dwScaleTrigDown = kDefaultTrigDown;
        t.dwScaleTrigUp = kDefaultTrigUp;
        t.dwScaleTrigMax = kDefaultTrigMax;
        SelectNumber(m_cmbUp, t.dwScaleTrigUp);
        SelectNumber(m_cmbDown, t.dwScaleTrigDown);
        SelectNumber(m_cmbMax, t.dwScaleTrigMax);
    }
    g_dwSettChangeMask |= SETT_CHANGED_SCALING;
}

BOOL CDlg_Sett_Scale_Def::OnKillActive()
{
    CaptureThresholds();
    return CDlg_Sett_Page::OnKillActive();
}

void CDlg_Sett_Scale_Def::OnPageOK()
{
    CaptureThresholds();
    CDlg_Sett_Page::OnPageOK();
}

// ---- AVGN ----

CDlg_Sett_Scale_AVGN::CDlg_Sett_Scale_AVGN() : CDlg_Sett_Page(g_SettSheet, kAvgnInfo) {}

void CDlg_Sett_Scale_AVGN::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_AVGN_DECAY, m_cmbDecay);
}

void CDlg_Sett_Scale_AVGN::LoadValues()
{
    FillNumberList(m_cmbDecay, 1, 60, 1, L"%d");
    SelectNumber(m_cmbDecay, CConfig::Tuning.dwScaleAvgDecay);
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_Scale_AVGN::OnListChanged(int nID)
{
    int nDecay = SelectedNumber(m_cmbDecay);
    if (nID != IDC_SETT_AVGN_DECAY || nDecay < 0 || (DWORD)nDecay == CConfig::Tuning.dwScaleAvgDecay)
        return;
    CConfig::Tuning.dwScaleAvgDecay = nDecay;
    g_dwSettChangeMask |= SETT_CHANGED_SCALING;
}

// ---- Advanced, XScale, Sounds ----

CDlg_Sett_Advanced::CDlg_Sett_Advanced() : CDlg_Sett_Page(g_SettSheet, kAdvancedInfo, kAdvancedBoxes) {}

CDlg_Sett_XScale::CDlg_Sett_XScale() : CDlg_Sett_Page(g_SettSheet, kXScaleInfo, kXScaleBoxes) {}

CDlg_Sett_Sounds::CDlg_Sett_Sounds() : CDlg_Sett_Page(g_SettSheet, kSoundsInfo, kSoundsBoxes) {}

// ---- Buttons ----

CDlg_Sett_Btn_Ctrl::CDlg_Sett_Btn_Ctrl() : CDlg_Sett_Page(g_SettSheet, kButtonsInfo, kButtonBoxes) {}

void CDlg_Sett_Btn_Ctrl::UpdateControls()
{
    BOOL bFlat = ::IsDlgButtonChecked(m_hWnd, IDC_SETT_BTN_FLAT) == BST_CHECKED;
    EnableControl(IDC_SETT_BTN_BORDER, bFlat);
    EnableControl(IDC_SETT_BTN_FOCUS, bFlat);
}

void CDlg_Sett_Btn_Ctrl::OnBoxClicked(int) { RefreshFlatButtons(); }
