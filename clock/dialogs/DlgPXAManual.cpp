#include "DlgPXAManual.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineUI.h"
#include "drivers/CXScaleCtrl.h"

using namespace corvanta;

namespace {

const UINT FIRST_TICK_MS = 50;

struct Choice {
    LPCWSTR pszText;
    BYTE nCode;
};

const Choice kL[] = {{L"27", 1}, {L"32", 2}, {L"36", 3}, {L"40", 4}, {L"45", 5}};
const Choice kM[] = {{L"1", 1}, {L"2", 2}, {L"4", 3}};
const Choice kN[] = {{L"1", 2}, {L"1.5", 3}, {L"2", 4}, {L"2.5", 5}, {L"3", 6}, {L"5", 7}};

const CDlgClockManual::Family kFamily = {IDS_ADD_MANUAL_TITLE, IDS_PROCESSOR_SUBTITLE, &CConfig::CpuName,
                                         IDC_SPEED_CLOSE};

// The code of the selected choice, or 0 without a selection.
DWORD SelectedCode(const CComboBox& list, const CDlgPXAManual::ChoiceTable& table)
{
    const int nSel = list.GetCurSel();
    return nSel >= 0 && nSel < table.nCount ? table.nCode[nSel] : 0;
}

// Selects the first choice whose text begins with the running value's text.
void SelectFirstMatch(CComboBox& list, const CDlgPXAManual::ChoiceTable& table, float fRunning)
{
    const std::wstring strRunning = FormatText(L"%g", double(fRunning));
    for (int i = 0; i < table.nCount; ++i)
        if (table.strText[i].compare(0, strRunning.size(), strRunning) == 0) {
            list.SetCurSel(i);
            return;
        }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPXAManual, CDlgClockManual)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_CBN_SELCHANGE(IDC_MANUAL_L, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_MANUAL_M, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_MANUAL_N, OnChoiceChanged)
    ON_BN_CLICKED(IDC_MANUAL_TURBO, OnChoiceChanged)
    ON_BN_CLICKED(IDC_MANUAL_HALF_SDRAM, OnChoiceChanged)
END_MESSAGE_MAP()

CDlgPXAManual::CDlgPXAManual(CWnd* pParent) : CDlgClockManual(IDD_PXA_MANUAL, pParent, kFamily)
{
    for (ChoiceTable* pTable : {&m_L, &m_M, &m_N})
        for (BYTE& nCode : pTable->nCode)
            nCode = 255;
}

BOOL CDlgPXAManual::AddChoice(ChoiceTable& table, LPCWSTR pszText, BYTE nCode)
{
    if (table.nCount >= MAX_CHOICES) {
        AppLogErr(L"CDlgPXAManual::AddChoice() The list is full, choice '%s' refused...", pszText);
        return FALSE;
    }
    table.strText[table.nCount] = pszText;
    table.nCode[table.nCount] = nCode;
    ++table.nCount;
    return TRUE;
}

void CDlgPXAManual::DoDataExchange(CDataExchange* pDX)
{
    CDlgClockManual::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_L, m_cmbL);
    DDX_Control(pDX, IDC_MANUAL_M, m_cmbM);
    DDX_Control(pDX, IDC_MANUAL_N, m_cmbN);
    DDX_Control(pDX, IDC_MANUAL_TURBO, m_chkTurbo);
    DDX_Control(pDX, IDC_MANUAL_HALF_SDRAM, m_chkHalfSDRAM);
    DDX_Check(pDX, IDC_MANUAL_TURBO, m_bTurbo);
    DDX_Check(pDX, IDC_MANUAL_HALF_SDRAM, m_bHalfSDRAM);
    DDX_Text(pDX, IDC_MANUAL_TURBO_MHZ, m_strTurboMHz);
    DDX_Text(pDX, IDC_MANUAL_RUN_MHZ, m_strRunMHz);
    DDX_Text(pDX, IDC_MANUAL_PXBUS_MHZ, m_strPXBusMHz);
    DDX_Text(pDX, IDC_MANUAL_MEMORY_MHZ, m_strMemoryMHz);
    DDX_Text(pDX, IDC_MANUAL_SDRAM_MHZ, m_strSDRAMMHz);
}

void CDlgPXAManual::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape)
{
    // The help text shows only in portrait.
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_MANUAL_GROUP, 2, 21, 134, 82, 0, NULL, 0},
        {IDC_MANUAL_L_LABEL, 5, 34, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_L, 28, 31, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_M_LABEL, 5, 46, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_M, 28, 43, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_N_LABEL, 5, 58, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_N, 28, 55, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_TURBO, 28, 70, 50, 10, 0, NULL, 0},
        {IDC_MANUAL_HALF_SDRAM, 28, 80, 100, 10, 0, NULL, 0},
        {IDC_MANUAL_HELP, 2, 115, 134, 21, 0, NULL, 0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_MANUAL_GROUP, 2, 20, 180, 71, 0, NULL, 0},
        {IDC_MANUAL_L_LABEL, 5, 31, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_L, 28, 28, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_M_LABEL, 5, 43, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_M, 28, 40, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_N_LABEL, 5, 56, 10, 9, 0, NULL, 0},
        {IDC_MANUAL_N, 28, 52, 25, 8, 0, NULL, 0},
        {IDC_MANUAL_TURBO, 28, 66, 30, 10, 0, NULL, 0},
        {IDC_MANUAL_HALF_SDRAM, 28, 76, 100, 10, 0, NULL, 0},
        {IDC_MANUAL_HELP, 2, 115, 180, 20, 0, NULL, DLF_HIDE},
    };
    if (nShape == 0)
        items.assign(std::begin(kPortrait), std::end(kPortrait));
    else
        items.assign(std::begin(kLandscape), std::end(kLandscape));
    if (nShape == 2) {
        // The landscape places in the square's width.
        items[0].cx = 134;
        items[5].y = 56;
        items[6].y = 52;
        items[9].cx = 134;
    }
    // Value rows: label at x 74, value at x 100, one every 8 units, each as
    // tall as its pitch so that neighbours touch but never cover.
    const int ids[5][2] = {{IDC_MANUAL_TURBO_LABEL, IDC_MANUAL_TURBO_MHZ},
                           {IDC_MANUAL_RUN_LABEL, IDC_MANUAL_RUN_MHZ},
                           {IDC_MANUAL_PXBUS_LABEL, IDC_MANUAL_PXBUS_MHZ},
                           {IDC_MANUAL_MEMORY_LABEL, IDC_MANUAL_MEMORY_MHZ},
                           {IDC_MANUAL_SDRAM_LABEL, IDC_MANUAL_SDRAM_MHZ}};
    const int y0 = nShape == 0 ? 30 : 28;
    for (int i = 0; i < 5; ++i) {
        items.push_back({ids[i][0], 74, y0 + 8 * i, 26, 8, 0, NULL, 0});
        items.push_back({ids[i][1], 100, y0 + 8 * i, 34, 8, 0, NULL, 0});
    }
}

void CDlgPXAManual::InitChoices()
{
    m_chkTurbo.SetWindowText(LoadResString(IDS_TURBO).c_str());
    m_chkHalfSDRAM.SetWindowText(LoadResString(IDS_HALF_SDRAM).c_str());
    m_btnOk.EnableWindow(FALSE);
    m_btnCancel.EnableWindow(FALSE);
}

void CDlgPXAManual::FinishInit()
{
    m_nTimer = SetTimer(IDT_SPEED_FIRST_TICK, FIRST_TICK_MS, NULL);
    m_btnCancel.SetFocus();
}

void CDlgPXAManual::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SPEED_FIRST_TICK) {
        CDlgClockManual::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_nTimer);
    m_nTimer = 0;
    FillLists();
    m_btnCancel.EnableWindow(TRUE);
    UpdateFrequencies();
}

void CDlgPXAManual::FillLists()
{
    for (const Choice& c : kL)
        AddLChoice(c.pszText, c.nCode);
    for (const Choice& c : kM)
        AddMChoice(c.pszText, c.nCode);
    for (const Choice& c : kN)
        AddNChoice(c.pszText, c.nCode);
    const std::pair<CComboBox*, const ChoiceTable*> lists[] = {{&m_cmbL, &m_L}, {&m_cmbM, &m_M}, {&m_cmbN, &m_N}};
    for (const auto& list : lists)
        for (int i = 0; i < list.second->nCount; ++i)
            list.first->AddString(list.second->strText[i].c_str());
    if (CConfig::PlatformType == PLATFORM_PXA25X)
        SelectRunningSetting();
}

void CDlgPXAManual::SelectRunningSetting()
{
    CXScaleCtrl::ProbeCPUSpeed();
    CXScaleCtrl::UnpackSetting(CXScaleCtrl::ReadRunningSetting());
    SelectFirstMatch(m_cmbL, m_L, CXScaleCtrl::m_fL);
    SelectFirstMatch(m_cmbM, m_M, CXScaleCtrl::m_fM);
    SelectFirstMatch(m_cmbN, m_N, CXScaleCtrl::m_fN);
    m_bTurbo = CXScaleCtrl::m_bTurbo;
    m_bHalfSDRAM = CXScaleCtrl::m_fSDRAM != 1.0f;
    UpdateData(FALSE);
}

BOOL CDlgPXAManual::ValidateDlgData()
{
    UpdateData(TRUE);
    const DWORD dwL = SelectedCode(m_cmbL, m_L), dwM = SelectedCode(m_cmbM, m_M), dwN = SelectedCode(m_cmbN, m_N);
    if (!dwL || !dwM || !dwN)
        return FALSE;
    m_dwCCCR = dwM * 32 | dwN * 128 | dwL;
    AppLogErr(L"CDlgPXAManual::ValidateDlgData() CCCR is 0x%x", m_dwCCCR);
    return TRUE;
}

void CDlgPXAManual::UpdateFrequencies()
{
    const BOOL bValid = ValidateDlgData();
    if (bValid) {
        const DWORD c = m_dwCCCR;
        m_strTurboMHz = MHzText(CXScaleCtrl::GetTurboMHz(c));
        m_strRunMHz = MHzText(CXScaleCtrl::GetRunMHz(c));
        m_strPXBusMHz = MHzText(CXScaleCtrl::GetPXBusMHz(c));
        m_strMemoryMHz = MHzText(CXScaleCtrl::GetSDRAMMHz(c, 1.0f));
        m_strSDRAMMHz = MHzText(CXScaleCtrl::GetSDRAMMHz(c, m_bHalfSDRAM ? 0.5f : 1.0f));
    } else {
        const CString strNA = LoadResString(IDS_NA).c_str();
        m_strTurboMHz = m_strRunMHz = m_strPXBusMHz = m_strMemoryMHz = m_strSDRAMMHz = strNA;
    }
    m_btnOk.EnableWindow(bValid);
    UpdateData(FALSE);
}

void CDlgPXAManual::OnChoiceChanged() { UpdateFrequencies(); }

DWORD CDlgPXAManual::ChosenSetting()
{
    if (!ValidateDlgData())
        return 0;
    CXScaleCtrl::DecodeCCCR(m_dwCCCR);
    return CXScaleCtrl::PackSetting(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, m_bTurbo,
                                    m_bHalfSDRAM ? 0.5f : 1.0f);
}

void CDlgPXAManual::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDlgClockManual::OnDestroy();
}
