#include "DlgOMAPManual.h"

#include "CConfig.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"

using namespace corvanta;

namespace {

// A field's list, its label and where its value lives.
struct FieldList {
    int nList, nLabel;
    BYTE OmapClockFields::*pField;
    int nItems;
};

const FieldList kFields[] = {
    {IDC_OMAP_ARMDIV, IDC_OMAP_ARMDIV_LABEL, &OmapClockFields::ARMDIV, 4},
    {IDC_OMAP_DSPDIV, IDC_OMAP_DSPDIV_LABEL, &OmapClockFields::DSPDIV, 4},
    {IDC_OMAP_DSPMMUDIV, IDC_OMAP_DSPMMUDIV_LABEL, &OmapClockFields::DSPMMUDIV, 4},
    {IDC_OMAP_TCDIV, IDC_OMAP_TCDIV_LABEL, &OmapClockFields::TCDIV, 4},
    {IDC_OMAP_PERDIV, IDC_OMAP_PERDIV_LABEL, &OmapClockFields::PERDIV, 4},
    {IDC_OMAP_LCDDIV, IDC_OMAP_LCDDIV_LABEL, &OmapClockFields::LCDDIV, 4},
    {IDC_OMAP_PLL_MULT, IDC_OMAP_PLL_MULT_LABEL, &OmapClockFields::PLL_MULT, 32},
    {IDC_OMAP_PLL_DIV, IDC_OMAP_PLL_DIV_LABEL, &OmapClockFields::PLL_DIV, 4},
    {IDC_OMAP_PLL_ENABLE, IDC_OMAP_PLL_ENABLE_LABEL, &OmapClockFields::PLL_ENABLE, 2},
    {IDC_OMAP_BYPASS_DIV, IDC_OMAP_BYPASS_DIV_LABEL, &OmapClockFields::BYPASS_DIV, 4},
};

const CDlgClockManual::Family kFamily = {IDS_OMAP_MANUAL_TITLE, IDS_OMAP_MANUAL_SUBTITLE, &CConfig::CpuName,
                                         IDC_OMAP_CANCEL};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgOMAPManual, CDlgClockManual)
    ON_CBN_SELCHANGE(IDC_OMAP_ARMDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_DSPDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_DSPMMUDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_TCDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_PERDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_LCDDIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_PLL_MULT, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_PLL_DIV, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_PLL_ENABLE, UpdateRates)
    ON_CBN_SELCHANGE(IDC_OMAP_BYPASS_DIV, UpdateRates)
END_MESSAGE_MAP()

CDlgOMAPManual::CDlgOMAPManual(CWnd* pParent) : CDlgClockManual(IDD_OMAP_MANUAL, pParent, kFamily) {}

void CDlgOMAPManual::DoDataExchange(CDataExchange* pDX)
{
    CDlgClockManual::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OMAP_BYPASS_DIV, m_cmbBypassDiv);
    DDX_Control(pDX, IDC_OMAP_PLL_ENABLE, m_cmbPllEnable);
    DDX_Control(pDX, IDC_OMAP_PLL_DIV, m_cmbPllDiv);
    DDX_Control(pDX, IDC_OMAP_PLL_MULT, m_cmbPllMult);
    DDX_Control(pDX, IDC_OMAP_TCDIV, m_cmbTCDiv);
    DDX_Control(pDX, IDC_OMAP_PERDIV, m_cmbPerDiv);
    DDX_Control(pDX, IDC_OMAP_LCDDIV, m_cmbLCDDiv);
    DDX_Control(pDX, IDC_OMAP_DSPMMUDIV, m_cmbDSPMMUDiv);
    DDX_Control(pDX, IDC_OMAP_DSPDIV, m_cmbDSPDiv);
    DDX_Control(pDX, IDC_OMAP_ARMDIV, m_cmbARMDiv);
    DDX_Text(pDX, IDC_OMAP_CPU, m_strCPU);
    DDX_Text(pDX, IDC_OMAP_PLL, m_strPLL);
    DDX_Text(pDX, IDC_OMAP_DSP, m_strDSP);
    DDX_Text(pDX, IDC_OMAP_MMU, m_strMMU);
    DDX_Text(pDX, IDC_OMAP_LCD, m_strLCD);
    DDX_Text(pDX, IDC_OMAP_TC, m_strTC);
    DDX_Text(pDX, IDC_OMAP_PER, m_strPER);
    DDX_Text(pDX, IDC_OMAP_XTAL, m_strXTAL);
}

void CDlgOMAPManual::InitChoices()
{
    FillCombos();
    LoadRunningSetting();
    UpdateRates();
}

void CDlgOMAPManual::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape)
{
    const DWORD dwLabelFont = IsHiResScreen() ? 6 : 7;
    const DWORD dwValueFont = IsHiResScreen() ? 134 : 7;
    // A list as wide as its arrow and two digits: narrower, its value showed
    // as a sliver beside the arrow.
    const int kList = 22;
    const int kDividerTops[6] = {22, 34, 46, 58, 70, 83};
    const int kListTops[6] = {19, 31, 43, 55, 67, 79};
    for (int i = 0; i < 6; ++i) {
        items.push_back({kFields[i].nLabel, 1, kDividerTops[i], 26, 9, 0, NULL, dwLabelFont});
        items.push_back({kFields[i].nList, 27, kListTops[i], kList, 8, 0, NULL, dwValueFont});
    }
    if (nShape == 1) {
        // Landscape: the PLL's label and list pairs side by side below the rates.
        const DLGLAYOUTITEM kPll[] = {
            {IDC_OMAP_PLL_MULT_LABEL, 51, 70, 29, 9, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_MULT, 80, 67, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_PLL_DIV_LABEL, 51, 83, 29, 9, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_DIV, 80, 79, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_PLL_ENABLE_LABEL, 104, 70, 35, 9, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_ENABLE, 139, 67, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_BYPASS_DIV_LABEL, 104, 83, 35, 9, 0, NULL, dwLabelFont},
            {IDC_OMAP_BYPASS_DIV, 139, 79, kList, 8, 0, NULL, dwValueFont},
        };
        items.insert(items.end(), std::begin(kPll), std::end(kPll));
    } else {
        // Portrait and square are too narrow for two pairs in a row: each
        // label stands over its list, in the rates' two columns.
        const DLGLAYOUTITEM kPll[] = {
            {IDC_OMAP_PLL_MULT_LABEL, 51, 54, 29, 7, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_MULT, 51, 61, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_PLL_DIV_LABEL, 51, 73, 29, 7, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_DIV, 51, 80, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_PLL_ENABLE_LABEL, 94, 54, 35, 7, 0, NULL, dwLabelFont},
            {IDC_OMAP_PLL_ENABLE, 94, 61, kList, 8, 0, NULL, dwValueFont},
            {IDC_OMAP_BYPASS_DIV_LABEL, 94, 73, 35, 7, 0, NULL, dwLabelFont},
            {IDC_OMAP_BYPASS_DIV, 94, 80, kList, 8, 0, NULL, dwValueFont},
        };
        items.insert(items.end(), std::begin(kPll), std::end(kPll));
    }
    const int kRates[2][4][2] = {
        {{IDC_OMAP_CPU_LABEL, IDC_OMAP_CPU}, {IDC_OMAP_DSP_LABEL, IDC_OMAP_DSP},
         {IDC_OMAP_PER_LABEL, IDC_OMAP_PER}, {IDC_OMAP_LCD_LABEL, IDC_OMAP_LCD}},
        {{IDC_OMAP_PLL_LABEL, IDC_OMAP_PLL}, {IDC_OMAP_MMU_LABEL, IDC_OMAP_MMU},
         {IDC_OMAP_TC_LABEL, IDC_OMAP_TC}, {IDC_OMAP_XTAL_LABEL, IDC_OMAP_XTAL}},
    };
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 4; ++r) {
            items.push_back({kRates[c][r][0], c ? 94 : 51, 20 + 8 * r, 15, 8, 0, NULL, dwLabelFont});
            items.push_back({kRates[c][r][1], c ? 109 : 66, 20 + 8 * r, 28, 8, 0, NULL, dwValueFont});
        }
}

void CDlgOMAPManual::FillCombos()
{
    for (const FieldList& f : kFields) {
        CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(f.nList));
        for (int i = 0; i < f.nItems; ++i) {
            const int nItem = pList->AddString(FormatText(L"%d", i).c_str());
            pList->SetItemData(nItem, DWORD_PTR(i));
        }
    }
}

void CDlgOMAPManual::LoadRunningSetting()
{
    DWORD dwCKCTL = 0, dwDPLL = 0;
    if (CConfig::PlatformType != PLATFORM_OMAP || !COmapClk::ReadClockRegs(dwCKCTL, dwDPLL))
        return;
    m_Fields = COmapClk::m_Fields;
    for (const FieldList& f : kFields)
        static_cast<CComboBox*>(GetDlgItem(f.nList))->SetCurSel(int(m_Fields.*f.pField));
}

BOOL CDlgOMAPManual::ReadCombos()
{
    BOOL bComplete = TRUE;
    for (const FieldList& f : kFields) {
        CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(f.nList));
        const int nSel = pList->GetCurSel();
        if (nSel < 0) {
            bComplete = FALSE;
            continue;
        }
        m_Fields.*f.pField = BYTE(pList->GetItemData(nSel));
    }
    return bComplete;
}

void CDlgOMAPManual::UpdateRates()
{
    if (ReadCombos()) {
        auto mhz = [](DWORD dwHz) { return MHzText(float(dwHz) * 0.000001f); };
        OmapClockRates r = {};
        COmapClk::CalcClocks(m_Fields, r);
        m_strCPU = mhz(r.dwARM);
        m_strPLL = mhz(r.dwPLL);
        m_strDSP = mhz(r.dwDSP);
        m_strMMU = mhz(r.dwDSPMMU);
        m_strLCD = mhz(r.dwLCD);
        m_strTC = mhz(r.dwTC);
        m_strPER = mhz(r.dwPER);
        m_strXTAL = mhz(r.dwCrystal);
    } else {
        const CString strNA = LoadResString(IDS_NA).c_str();
        m_strCPU = m_strPLL = m_strDSP = m_strMMU = m_strLCD = m_strTC = m_strPER = m_strXTAL = strNA;
    }
    const BOOL bPll = m_cmbPllEnable.GetCurSel() == 1;
    m_cmbPllMult.EnableWindow(bPll);
    m_cmbPllDiv.EnableWindow(bPll);
    m_cmbBypassDiv.EnableWindow(m_cmbPllEnable.GetCurSel() == 0);
    UpdateData(FALSE);
}

DWORD CDlgOMAPManual::ChosenSetting()
{
    ReadCombos();
    OmapClockRates r = {};
    COmapClk::CalcClocks(m_Fields, r);
    return COmapClk::PackSetting(m_Fields);
}
