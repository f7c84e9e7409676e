#include "DlgAppSpeeds.h"

#include "CConfig.h"
#include "CCorvanta.h"
#include "DlgAppSpeed.h"
#include "EngineUI.h"
#include "ProgramImages.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "SpeedColumns.h"
#include "SpeedState.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_FILL_DELAY_MS = 100;

BOOL IsSymbolicSpeed(DWORD dwValue)
{
    const DWORD dwSetting = dwValue & APPSPEED_SETTING_MASK;
    return dwSetting == APPSPEED_FASTEST || dwSetting == APPSPEED_SLOWEST;
}

std::wstring SIText(int nEntry)
{
    const AppSpeedTable& t = CConfig::AppSpeeds;
    if (IsSymbolicSpeed(t.dwValue[nEntry]))
        return LoadResString(IDS_SI_OF_SYMBOLIC_SPEED);
    return FormatText(L"%d", int(t.dwSI[nEntry]));
}

const ListToolParts kParts = {
    {IDC_APP_SPEEDS_LIST, IDC_APP_SPEEDS_ADD, IDC_SPEED_CLOSE, SB_ADD, SB_CLOSE},
    {IDI_APP_SPEEDS_TITLE, IDI_APP_SPEEDS_TITLE_HIRES},
    {{1, 19, 135, 107, 47}, {1, 19, 181, 60, 93}, {1, 19, 135, 60, 47}},
    {IDT_APP_SPEEDS_FIRST_TICK, FIRST_FILL_DELAY_MS},
    {L"Application speeds", IDS_APP_SPEEDS_TITLE, IDS_APP_SPEEDS_SUBTITLE, IDR_APP_SPEEDS_MENU, IDR_APP_SPEEDS_MENU}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAppSpeeds, CDlgListTool)
    ON_BN_CLICKED(IDC_APP_SPEEDS_ADD, OnAddNew)
    ON_COMMAND(ID_APP_SPEEDS_ADD, OnAddNew)
    ON_COMMAND(ID_APP_SPEEDS_SET_DEFAULT, OnSetDefault)
    ON_COMMAND(ID_APP_SPEEDS_EDIT, OnEdit)
    ON_COMMAND(ID_APP_SPEEDS_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_APP_SPEEDS_ENABLE, OnEnableAppSpeeds)
END_MESSAGE_MAP()

CDlgAppSpeeds::CDlgAppSpeeds(CWnd* pParent)
    : CDlgListTool(IDD_APP_SPEEDS, pParent, kParts, m_lstApps, m_btnAdd, m_btnClose)
{
}

void CDlgAppSpeeds::DoDataExchange(CDataExchange* pDX)
{
    CDlgListTool::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_APP_SPEEDS_ENABLE, m_bEnable);
}

void CDlgAppSpeeds::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, ScreenShape shape)
{
    const int y = shape == shapePortrait ? 127 : 81;
    const int cx = shape == shapeLandscape ? 180 : 134;
    items.push_back({IDC_APP_SPEEDS_ENABLE, 2, y, cx, 10, 0, NULL, ListFont()});
}

void CDlgAppSpeeds::SetUpList()
{
    AttachProgramImages(m_lstApps, IDI_APP_SPEEDS_TITLE);
    SetUpRowList(m_lstApps, this, IDR_APP_SPEEDS_MENU, IDR_APP_SPEEDS_MENU);
    m_lstApps.InsertColumn(0, LoadResString(IDS_COL_APPLICATION).c_str(), LVCFMT_RIGHT, ScaleForScreen(120));
    m_lstApps.InsertColumn(1, LoadResString(IDS_COL_SPEED_SETTING).c_str(), LVCFMT_LEFT, ScaleForScreen(120));
    m_lstApps.InsertColumn(2, LoadResString(IDS_COL_SI).c_str(), LVCFMT_LEFT, ScaleForScreen(90));

    m_bEnable = CSpeedState::AppSpeedsOn ? TRUE : FALSE;
}

void CDlgAppSpeeds::InsertRow(int nRow, int nEntry)
{
    const AppSpeedTable& t = CConfig::AppSpeeds;
    const std::wstring& strName = t.strName[nEntry];
    const int nImage = strName == LoadResString(IDS_DEFAULT_APPLICATION) ? 0 : AddProgramImage(m_lstApps, strName);
    m_lstApps.InsertItem(nRow, strName.c_str(), nImage);
    m_lstApps.SetItemText(nRow, 1, CCorvanta::GetSettingCaption(t.dwValue[nEntry] & APPSPEED_SETTING_MASK).c_str());
    m_lstApps.SetItemText(nRow, 2, SIText(nEntry).c_str());
    m_lstApps.SetItemData(nRow, DWORD(nEntry));
}

void CDlgAppSpeeds::FillList()
{
    m_lstApps.DeleteAllItems();
    AttachProgramImages(m_lstApps, IDI_APP_SPEEDS_TITLE);
    for (int i = 0; i < CConfig::AppSpeeds.nCount && i < MAX_APP_SPEEDS; ++i)
        InsertRow(i, i);
}

void CDlgAppSpeeds::SaveAndReload()
{
    CConfig::SaveAppSpeeds();
    CConfig::LoadAppSpeeds();
    // Reading back may drop an entry whose speed is no favourite any more:
    // the rows show the table the engine holds.
    FillList();
}

void CDlgAppSpeeds::AddEntry(BOOL bDefault)
{
    AppSpeedTable& t = CConfig::AppSpeeds;
    if (t.nCount >= MAX_APP_SPEEDS)
        return;
    CDlgAppSpeed dlg;
    dlg.m_bDefault = bDefault;
    if (dlg.DoModal() != IDOK)
        return;
    for (int i = 0; i < t.nCount && i < MAX_APP_SPEEDS; ++i)
        if (t.strName[i] == dlg.m_strApplication) {
            EngineMessage(0, LoadResString(IDS_WARNING), LoadResString(IDS_APP_ALREADY_LISTED), MB_OK | MB_ICONWARNING);
            return;
        }
    const int n = t.nCount;
    t.strName[n] = dlg.m_strApplication;
    t.dwValue[n] = dlg.m_dwAppSpeed;
    t.dwSI[n] = DWORD(dlg.m_nSI);
    t.nCount = n + 1;
    SaveAndReload();
}

void CDlgAppSpeeds::OnAddNew() { AddEntry(FALSE); }

void CDlgAppSpeeds::OnSetDefault()
{
    if (CConfig::AppSpeeds.nCount >= MAX_APP_SPEEDS)
        return;
    if (CConfig::HasDefaultAppSpeed) {
        EngineMessage(MSGID_DEFAULT_CONFIGURED, LoadResString(IDS_MESSAGE), LoadResString(IDS_DEFAULT_CONFIGURED),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    AddEntry(TRUE);
}

int CDlgAppSpeeds::SelectedRowOrWarn()
{
    const int nRow = m_lstApps.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        EngineMessage(MSGID_NO_APPLICATION, LoadResString(IDS_WARNING), LoadResString(IDS_NO_APPLICATION),
                      MB_OK | MB_ICONWARNING);
    return nRow;
}

void CDlgAppSpeeds::OnEdit()
{
    const int nRow = SelectedRowOrWarn();
    if (nRow < 0)
        return;
    AppSpeedTable& t = CConfig::AppSpeeds;
    const int i = int(m_lstApps.GetItemData(nRow));
    if (i < 0 || i >= t.nCount)
        return;
    CDlgAppSpeed dlg;
    dlg.m_dwAppSpeed = t.dwValue[i];
    dlg.m_strApplication = t.strName[i];
    dlg.m_nSI = int(t.dwSI[i]);
    dlg.m_bDefault = t.strName[i] == LoadResString(IDS_DEFAULT_APPLICATION);
    dlg.m_bForceIn = (t.dwValue[i] & APPSPEED_FORCE) != 0;
    dlg.m_bForegroundIn = (t.dwValue[i] & APPSPEED_FOREGROUND_ONLY) != 0;
    if (dlg.DoModal() != IDOK)
        return;
    t.dwValue[i] = dlg.m_dwAppSpeed;
    t.strName[i] = dlg.m_strApplication;
    t.dwSI[i] = DWORD(dlg.m_nSI);
    m_lstApps.SetItemText(nRow, 1, CCorvanta::GetSettingCaption(t.dwValue[i] & APPSPEED_SETTING_MASK).c_str());
    m_lstApps.SetItemText(nRow, 2, SIText(i).c_str());
    SaveAndReload();
}

void CDlgAppSpeeds::OnRemove()
{
    const int nRow = SelectedRowOrWarn();
    if (nRow < 0)
        return;
    const std::wstring strName = m_lstApps.GetItemText(nRow, 0).GetString();
    if (EngineMessage(0, LoadResString(IDS_WARNING),
                      FormatText(LoadResString(IDS_CONFIRM_REMOVE_APP).c_str(), strName.c_str()),
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    AppSpeedTable& t = CConfig::AppSpeeds;
    const int i = int(m_lstApps.GetItemData(nRow));
    if (i < 0 || i >= t.nCount)
        return;
    for (int r = 0; r < m_lstApps.GetItemCount(); ++r) {
        const int nData = int(m_lstApps.GetItemData(r));
        if (nData > i)
            m_lstApps.SetItemData(r, DWORD(nData - 1));
    }
    m_lstApps.DeleteItem(nRow);
    // The engine applies a loaded default until the table is read again:
    // a removed default must stop at once.
    if (t.strName[i] == LoadResString(IDS_DEFAULT_APPLICATION)) {
        CConfig::HasDefaultAppSpeed = FALSE;
        CConfig::DefaultAppSpeedValue = CConfig::DefaultAppSpeedSI = 0;
    }
    for (int k = i; k + 1 < t.nCount && k + 1 < MAX_APP_SPEEDS; ++k) {
        t.strName[k] = t.strName[k + 1];
        t.dwValue[k] = t.dwValue[k + 1];
        t.dwSI[k] = t.dwSI[k + 1];
    }
    --t.nCount;
    t.strName[t.nCount].clear();
    t.dwValue[t.nCount] = t.dwSI[t.nCount] = 0;
    CConfig::SaveAppSpeeds();
}

void CDlgAppSpeeds::OnEnableAppSpeeds()
{
    UpdateData(TRUE);
    CCorvanta::EnableAppSpeeds(m_bEnable ? TRUE : FALSE);
    SettingsStore::SetProfileDWORD(L"EnableAppSS", m_bEnable ? 1 : 0);
}
