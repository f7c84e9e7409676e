#include "DlgPXA270Manual.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineUI.h"
#include "drivers/CPXA270Ctrl.h"

using namespace corvanta;

namespace {

// Only the codes the chip runs: a reserved one could only be refused.
const DWORD MIN_L = CPXA270Ctrl::MIN_L, MAX_L = CPXA270Ctrl::MAX_L;
const DWORD MIN_N = CPXA270Ctrl::MIN_2N, MAX_N = CPXA270Ctrl::MAX_2N;

const CDlgClockManual::Family kFamily = {IDS_PXA270_MANUAL_TITLE, IDS_PXA270_MANUAL_SUBTITLE, &CConfig::CpuName,
                                         IDC_SPEED_CLOSE};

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

BEGIN_MESSAGE_MAP(CDlgPXA270Manual, CDlgClockManual)
    ON_CBN_SELCHANGE(IDC_MANUAL_L, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_MANUAL_N, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_PXA270_A, OnChoiceChanged)
    ON_CBN_SELCHANGE(IDC_PXA270_LCD26, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_TURBO, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_FAST_BUS, OnChoiceChanged)
    ON_BN_CLICKED(IDC_PXA270_HALF_TURBO, OnChoiceChanged)
END_MESSAGE_MAP()

CDlgPXA270Manual::CDlgPXA270Manual(CWnd* pParent) : CDlgClockManual(IDD_PXA270_MANUAL, pParent, kFamily)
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
    CDlgClockManual::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_L, m_cmbL);
    DDX_Control(pDX, IDC_MANUAL_N, m_cmbN);
    DDX_Control(pDX, IDC_PXA270_A, m_cmbA);
    DDX_Control(pDX, IDC_PXA270_LCD26, m_cmbLCD26);
    DDX_Check(pDX, IDC_PXA270_TURBO, m_bT);
    DDX_Check(pDX, IDC_PXA270_FAST_BUS, m_bFB);
    DDX_Check(pDX, IDC_PXA270_HALF_TURBO, m_bHT);
    DDX_Text(pDX, IDC_PXA270_CPU_MHZ, m_strCPU);
    DDX_Text(pDX, IDC_PXA270_BUS_MHZ, m_strBus);
    DDX_Text(pDX, IDC_PXA270_RAM_MHZ, m_strRAM);
    DDX_Text(pDX, IDC_PXA270_LCD_MHZ, m_strLCD);
}

void CDlgPXA270Manual::InitChoices()
{
    FillLists();
    m_btnOk.EnableWindow(FALSE);
    UpdateClocks();
}

void CDlgPXA270Manual::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape)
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
    for (int i = 0; i < 13; ++i) {
        const Place& p = kPlaces[nShape][i];
        items.push_back({ids[i], p.x, p.y, p.cx, p.cy, 0, NULL, p.dwFlags});
    }
    for (int r = 0; r < 4; ++r) {
        items.push_back({clockIds[r][0], 66, kClockTop[nShape] + 10 * r, 32, 9, 0, NULL, 0});
        items.push_back({clockIds[r][1], 98, kClockTop[nShape] + 10 * r, 36, 9, 0, NULL, 0});
    }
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
        m_strCPU = MHzText(m_bT ? r.fTurbo : r.fRun);
        m_strBus = MHzText(r.fBus);
        m_strRAM = MHzText(r.fMemory);
        m_strLCD = MHzText(r.fLCD);
    } else {
        const CString strNA = LoadResString(IDS_NA).c_str();
        m_strCPU = m_strBus = m_strRAM = m_strLCD = strNA;
    }
    m_btnOk.EnableWindow(bValid);
    UpdateData(FALSE);
}

void CDlgPXA270Manual::OnChoiceChanged() { UpdateClocks(); }

DWORD CDlgPXA270Manual::ChosenSetting()
{
    if (!ValidateDlgData() || !CPXA270Ctrl::IsValidSetting(PackedFields()))
        return 0;
    return PackedFields();
}
