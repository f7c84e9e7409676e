#include "DlgPXA270Manual.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "drivers/CPXA270Ctrl.h"
#include "StandardButton.h"

#include <vector>

using namespace corvanta;

namespace {

// Only the codes the chip runs: a reserved one could only be refused.
const DWORD MIN_L = CPXA270Ctrl::MIN_L, MAX_L = CPXA270Ctrl::MAX_L;
const DWORD MIN_N = CPXA270Ctrl::MIN_2N, MAX_N = CPXA270Ctrl::MAX_2N;

// Selects the first item whose text begins with the value written "%d".
void SelectFirstMatch(CComboBox& list, DWORD dwValue)
{
    const std::wstring strValue = FormatText(L"%d", int(dwValue));
    for (int i = 0; i < list.GetCount(); ++i) {
        CString str;
        list.GetLBText(i, str);
        if (std::wstring(str).compare(0, strValue.size(), strValue) == 0) {
            list.SetCurSel(i);
            return;
        }
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPXA270Manual, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_MANUAL_L, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_MANUAL_N, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_PXA270_A, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_PXA270_LCD26, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_TURBO, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_FAST_BUS, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_HALF_TURBO, OnChoiceChanged)
    ON_BN_CLICKED(IDC_MANUAL_OK, OnOkButton)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCancelButton)
END_MESSAGE_MAP()

CDlgPXA270Manual::CDlgPXA270Manual(CWnd* pParent) : CDialog(IDD_PXA270_MANUAL, pParent)
{
    for (ChoiceTable* pTable : {&m_L, &m_N})
        for (BYTE& nValue : pTable->nValue)
            nValue = 255;
}

BOOL CDlgPXA270Manual::AddChoice(ChoiceTable& table, LPCWSTR pszText, BYTE nValue)
{
    if (table.nCount >= MAX_CHOICES) {
        AppLogErr(L"CDlgPXA270Manual::AddChoice() The list is full, choice '%s' refused...", pszText);
        return FALSE;
    }
    table.strText[table.nCount] = pszText;
    table.nValue[table.nCount] = nValue;
    ++table.nCount;
    return TRUE;
}

void CDlgPXA270Manual::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_L, m_cmbL);
    DDX_Control(pDX, IDC_MANUAL_N, m_cmbN);
    DDX_Control(pDX, IDC_PXA270_A, m_cmbA);
    DDX_Control(pDX, IDC_PXA270_LCD26, m_cmbLCD26);
    DDX_Control(pDX, IDC_MANUAL_OK, m_btnOk);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnCancel);
    DDX_Check(pDX, IDC_PXA270_TURBO, m_bT);
    DDX_Check(pDX, IDC_PXA270_FAST_BUS, m_bFB);
    DDX_Check(pDX, IDC_PXA270_HALF_TURBO, m_bHT);
    DDX_Text(pDX, IDC_PXA270_CPU_MHZ, m_strCPU);
    DDX_Text(pDX, IDC_PXA270_BUS_MHZ, m_strBus);
    DDX_Text(pDX, IDC_PXA270_RAM_MHZ, m_strRAM);
    DDX_Text(pDX, IDC_PXA270_LCD_MHZ, m_strLCD);
}

BOOL CDlgPXA270Manual::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Manual speed setup");
    BindLayout();
    FillLists();
    m_btnOk.EnableWindow(FALSE);
    UpdateClocks();
    SetFocus();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlgPXA270Manual::BindLayout()
{
    struct Place {
        int x, y, cx, cy;
        DWORD dwFlags;
    };
    // Controls in one order, then their places in portrait, landscape and square.
    const int ids[] = {IDC_MANUAL_GROUP,      IDC_MANUAL_L_LABEL,     IDC_MANUAL_L,          IDC_MANUAL_N_LABEL,
                       IDC_MANUAL_N,          IDC_PXA270_A_LABEL,     IDC_PXA270_A,          IDC_PXA270_LCD26_LABEL,
                       IDC_PXA270_LCD26,      IDC_PXA270_TURBO,       IDC_PXA270_HALF_TURBO, IDC_PXA270_FAST_BUS,
                       IDC_MANUAL_HELP};
    const Place kPlaces[3][13] = {
        {{2, 21, 134, 89, 0}, {5, 34, 20, 9, 0}, {28, 31, 25, 8, 0}, {5, 46, 20, 9, 0}, {28, 43, 25, 8, 0},
         {5, 58, 20, 9, 0}, {28, 55, 25, 8, 0}, {5, 70, 23, 9, 0}, {28, 67, 25, 8, 0}, {28, 80, 50, 10, 0},
         {28, 90, 50, 10, 0}, {28, 100, 50, 10, 0}, {2, 111, 134, 28, 0}},
        {{2, 20, 180, 71, 0}, {5, 31, 20, 9, 0}, {28, 28, 25, 8, 0}, {5, 43, 20, 9, 0}, {28, 40, 25, 8, 0},
         {5, 56, 20, 9, 0}, {28, 52, 25, 8, 0}, {5, 67, 23, 9, 0}, {28, 64, 25, 8, 0}, {28, 76, 30, 10, 0},
         {61, 76, 40, 10, 0}, {102, 76, 40, 10, 0}, {2, 115, 180, 20, DLF_HIDE}},
        {{2, 20, 134, 71, 0}, {5, 31, 20, 9, 0}, {28, 28, 25, 8, 0}, {5, 43, 20, 9, 0}, {28, 40, 25, 8, 0},
         {5, 56, 20, 9, 0}, {28, 52, 25, 8, 0}, {5, 67, 23, 9, 0}, {28, 64, 25, 8, 0}, {5, 76, 30, 10, 0},
         {38, 76, 40, 10, 0}, {79, 76, 40, 10, 0}, {2, 115, 134, 20, DLF_HIDE}},
    };
    const int clockIds[4][2] = {{IDC_PXA270_CPU_LABEL, IDC_PXA270_CPU_MHZ},
                                {IDC_PXA270_BUS_LABEL, IDC_PXA270_BUS_MHZ},
                                {IDC_PXA270_RAM_LABEL, IDC_PXA270_RAM_MHZ},
                                {IDC_PXA270_LCD_LABEL, IDC_PXA270_LCD_MHZ}};
    const int kClockTop[3] = {32, 28, 28};
    const int kButtons[3][2][2] = {{{25, 139}, {71, 139}}, {{48, 94}, {94, 94}}, {{25, 94}, {71, 94}}};
    std::vector<DLGLAYOUTITEM> tables[3];
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 13; ++i) {
            const Place& p = kPlaces[t][i];
            tables[t].push_back({ids[i], p.x, p.y, p.cx, p.cy, 0, NULL, p.dwFlags});
        }
        for (int r = 0; r < 4; ++r) {
            tables[t].push_back({clockIds[r][0], 66, kClockTop[t] + 10 * r, 32, 9, 0, NULL, 0});
            tables[t].push_back({clockIds[r][1], 98, kClockTop[t] + 10 * r, 36, 9, 0, NULL, 0});
        }
        tables[t].push_back({IDC_MANUAL_OK, kButtons[t][0][0], kButtons[t][0][1], 43, 13, SB_OK, &m_btnOk, 0x88});
        tables[t].push_back(
            {IDC_SPEED_CLOSE, kButtons[t][1][0], kButtons[t][1][1], 43, 13, SB_CANCEL, &m_btnCancel, 0x88});
        tables[t].push_back({0});
    }
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, tables[0].data(),
                  tables[1].data(), NULL, NULL, tables[2].data());
}

void CDlgPXA270Manual::FillLists()
{
    for (DWORD L = MIN_L; L <= MAX_L; ++L)
        AddLChoice(FormatText(L"%d", int(L)).c_str(), BYTE(L));
    for (DWORD N = MIN_N; N <= MAX_N; ++N)
        AddNChoice(FormatText(L"%d", int(N)).c_str(), BYTE(N));
    for (int i = 0; i < m_L.nCount; ++i)
        m_cmbL.AddString(m_L.strText[i].c_str());
    for (int i = 0; i < m_N.nCount; ++i)
        m_cmbN.AddString(m_N.strText[i].c_str());
    for (CComboBox* pList : {&m_cmbA, &m_cmbLCD26}) {
        pList->AddString(L"0");
        pList->AddString(L"1");
    }
    if (CConfig::PlatformType != PLATFORM_PXA27X || !CPXA270Ctrl::ReadClocks())
        return;
    const PXA270Fields& f = CPXA270Ctrl::m_Hardware;
    SelectFirstMatch(m_cmbL, f.L);
    SelectFirstMatch(m_cmbN, f.N);
    SelectFirstMatch(m_cmbA, f.A);
    SelectFirstMatch(m_cmbLCD26, f.LCD26);
    m_bT = f.T != 0;
    m_bFB = f.FB != 0;
    m_bHT = f.HT != 0;
    UpdateData(FALSE);
}

BOOL CDlgPXA270Manual::ValidateDlgData()
{
    UpdateData(TRUE);
    const int nL = m_cmbL.GetCurSel(), nN = m_cmbN.GetCurSel(), nA = m_cmbA.GetCurSel(),
              nLCD26 = m_cmbLCD26.GetCurSel();
    if (nL < 0 || nL >= m_L.nCount || nN < 0 || nN >= m_N.nCount || nA < 0 || nLCD26 < 0)
        return FALSE;
    m_dwL = m_L.nValue[nL];
    m_dwN = m_N.nValue[nN];
    m_dwA = DWORD(nA);
    m_dwLCD26 = DWORD(nLCD26);
    return TRUE;
}

DWORD CDlgPXA270Manual::PackedFields() const
{
    PXA270Fields f = {m_dwN, m_dwL, m_dwA, m_dwLCD26, DWORD(m_bT ? 1 : 0), DWORD(m_bHT ? 1 : 0),
                      DWORD(m_bFB ? 1 : 0)};
    return CPXA270Ctrl::PackSetting(f);
}

void CDlgPXA270Manual::UpdateClocks()
{
    // A 2N code the chip reserves would be refused by every switch: it is no setting.
    BOOL bValid = ValidateDlgData() && CPXA270Ctrl::IsValidSetting(PackedFields()) &&
                  CPXA270Ctrl::DecodeFrequencies(m_dwL, m_dwN, m_bFB, m_dwA, m_bT, m_bHT);
    if (bValid) {
        const PXA270Frequencies& r = CPXA270Ctrl::m_Freq;
        auto mhz = [](float f) { return CString(FormatText(L"%.2fMHz", double(f)).c_str()); };
        m_strCPU = mhz(m_bT ? r.fTurbo : r.fRun);
        m_strBus = mhz(r.fBus);
        m_strRAM = mhz(r.fMemory);
        m_strLCD = mhz(r.fLCD);
    } else {
        const CString strNA = LoadResString(IDS_NA).c_str();
        m_strCPU = m_strBus = m_strRAM = m_strLCD = strNA;
    }
    m_btnOk.EnableWindow(bValid);
    UpdateData(FALSE);
}

void CDlgPXA270Manual::OnChoiceChanged() { UpdateClocks(); }

void CDlgPXA270Manual::OnOkButton()
{
    if (!ValidateDlgData() || !CPXA270Ctrl::IsValidSetting(PackedFields())) {
        EndDialog(0);
        return;
    }
    EndDialog(int(PackedFields()));
}

void CDlgPXA270Manual::OnCancelButton() { EndDialog(0); }

void CDlgPXA270Manual::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_PXA270_MANUAL_TITLE).c_str(),
                     FormatText(LoadResString(IDS_PXA270_MANUAL_SUBTITLE).c_str(), CConfig::CpuName.c_str()).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgPXA270Manual::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgPXA270Manual::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
