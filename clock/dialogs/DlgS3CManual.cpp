#include "DlgS3CManual.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"

using namespace corvanta;

namespace {

const int VOLTAGE_STEPS = 15;  // 0.70 V to 1.40 V
const DWORD SLOW_VAL_MAX = 7;

const CDlgClockManual::Family kFamily = {IDS_S3C_MANUAL_TITLE, IDS_S3C_MANUAL_SUBTITLE, &CS3C2410::m_strChipName,
                                         IDC_SPEED_CLOSE};

void FillHex(CComboBox& list, DWORD dwLast)
{
    for (DWORD i = 0; i <= dwLast; ++i)
        list.AddString(FormatText(L"0x%x", int(i)).c_str());
}

// Selects the item whose text is the value written "0x%x"; none when no item has it.
void SelectHex(CComboBox& list, DWORD dwValue)
{
    list.SetCurSel(list.FindStringExact(-1, FormatText(L"0x%x", int(dwValue)).c_str()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgS3CManual, CDlgClockManual)
    ON_CBN_SELCHANGE(IDC_S3C_MDIV, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_PDIV, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_SDIV, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_HDIVN, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_PDIVN, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_SLOW_VAL, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_S3C_VOLTAGE, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_HCLK3_HALF, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_HCLK4_HALF, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_FAST_BUS, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_SYNC, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_ASYNC, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_AUTOMATIC, OnFieldChanged)
    ON_BN_CLICKED(IDC_S3C_SLOW, OnFieldChanged)
END_MESSAGE_MAP()

CDlgS3CManual::CDlgS3CManual(CWnd* pParent) : CDlgClockManual(IDD_S3C_MANUAL, pParent, kFamily) {}

void CDlgS3CManual::DoDataExchange(CDataExchange* pDX)
{
    CDlgClockManual::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_S3C_MDIV, m_cmbMDIV);
    DDX_Control(pDX, IDC_S3C_PDIV, m_cmbPDIV);
    DDX_Control(pDX, IDC_S3C_SDIV, m_cmbSDIV);
    DDX_Control(pDX, IDC_S3C_HDIVN, m_cmbHDIVN);
    DDX_Control(pDX, IDC_S3C_PDIVN, m_cmbPDIVN);
    DDX_Control(pDX, IDC_S3C_SLOW_VAL, m_cmbSlowVal);
    DDX_Control(pDX, IDC_S3C_VOLTAGE, m_cmbVoltage);
    DDX_Check(pDX, IDC_S3C_HCLK3_HALF, m_bHCLK3Half);
    DDX_Check(pDX, IDC_S3C_HCLK4_HALF, m_bHCLK4Half);
    DDX_Check(pDX, IDC_S3C_SLOW, m_bSlow);
    DDX_Check(pDX, IDC_S3C_AUTOMATIC, m_bAutomatic);
    DDX_Radio(pDX, IDC_S3C_FAST_BUS, m_nBusMode);
    DDX_Text(pDX, IDC_S3C_FCLK, m_strFCLK);
    DDX_Text(pDX, IDC_S3C_HCLK, m_strHCLK);
    DDX_Text(pDX, IDC_S3C_PCLK, m_strPCLK);
}

void CDlgS3CManual::InitChoices()
{
    SetDlgItemText(IDC_S3C_GROUP,
                   FormatText(LoadResString(IDS_S3C_MANUAL_GROUP).c_str(), CS3C2410::m_strChipName.c_str()).c_str());
    const BOOL b2440 = CS3C2410::Is2440();
    Enable(IDC_S3C_HCLK3_HALF, b2440);
    Enable(IDC_S3C_HCLK4_HALF, b2440);
    Enable(IDC_S3C_SYNC, !b2440);
    FillLists();
    m_btnOk.EnableWindow(FALSE);
    m_Fields.DVS = 0;
    SelectRunningSetting();
    UpdateData(FALSE);
    UpdateFrequencies();
}

void CDlgS3CManual::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape)
{
    // Portrait: the template's places. Landscape: fields left, switches in
    // the middle, bus mode and rates right, the group below the title band's
    // rule, which cut its caption higher up. Square: without the group box and
    // in the small font, since in the dialog's own the rows of lists, boxes
    // and rates need more height than the page has; Automatic beside the
    // voltage, the bus modes in one row.
    struct Item {
        int nID;
        int portrait[4], landscape[4], square[4];
    };
    const Item kItems[] = {
        {IDC_S3C_GROUP, {2, 18, 134, 116}, {2, 18, 180, 74}, {2, 14, 134, 80}},
        {IDC_S3C_MDIV_LABEL, {5, 30, 22, 9}, {5, 27, 22, 9}, {5, 20, 22, 7}},
        {IDC_S3C_MDIV, {28, 28, 34, 8}, {28, 25, 30, 8}, {28, 18, 32, 8}},
        {IDC_S3C_PDIV_LABEL, {68, 30, 22, 9}, {5, 39, 22, 9}, {66, 20, 26, 7}},
        {IDC_S3C_PDIV, {94, 28, 34, 8}, {28, 37, 30, 8}, {94, 18, 36, 8}},
        {IDC_S3C_SDIV_LABEL, {5, 42, 22, 9}, {5, 51, 22, 9}, {5, 31, 22, 7}},
        {IDC_S3C_SDIV, {28, 40, 34, 8}, {28, 49, 30, 8}, {28, 29, 32, 8}},
        {IDC_S3C_HDIVN_LABEL, {68, 42, 24, 9}, {5, 63, 22, 9}, {66, 31, 26, 7}},
        {IDC_S3C_HDIVN, {94, 40, 34, 8}, {28, 61, 30, 8}, {94, 29, 36, 8}},
        {IDC_S3C_PDIVN_LABEL, {5, 54, 22, 9}, {5, 75, 22, 9}, {5, 42, 22, 7}},
        {IDC_S3C_PDIVN, {28, 52, 34, 8}, {28, 73, 30, 8}, {28, 40, 32, 8}},
        {IDC_S3C_SLOW, {68, 53, 26, 10}, {62, 26, 26, 10}, {66, 41, 26, 8}},
        {IDC_S3C_SLOW_VAL, {94, 52, 34, 8}, {90, 25, 30, 8}, {94, 40, 36, 8}},
        {IDC_S3C_AUTOMATIC, {5, 77, 60, 10}, {62, 59, 56, 10}, {5, 52, 58, 8}},
        {IDC_S3C_VOLTAGE_LABEL, {68, 78, 26, 9}, {62, 71, 28, 9}, {66, 53, 28, 7}},
        {IDC_S3C_VOLTAGE, {94, 76, 34, 8}, {90, 69, 30, 8}, {94, 51, 36, 8}},
        {IDC_S3C_HCLK3_HALF, {5, 65, 60, 10}, {62, 37, 56, 10}, {5, 62, 58, 8}},
        {IDC_S3C_HCLK4_HALF, {68, 65, 60, 10}, {62, 48, 56, 10}, {66, 62, 58, 8}},
        {IDC_S3C_FAST_BUS, {5, 89, 40, 10}, {124, 26, 56, 10}, {5, 70, 37, 8}},
        {IDC_S3C_SYNC, {48, 89, 52, 10}, {124, 37, 56, 10}, {43, 70, 45, 8}},
        {IDC_S3C_ASYNC, {5, 99, 60, 10}, {124, 48, 56, 10}, {89, 70, 47, 8}},
        {IDC_S3C_FCLK_LABEL, {5, 112, 20, 9}, {124, 61, 20, 9}, {5, 78, 20, 7}},
        {IDC_S3C_FCLK, {26, 112, 40, 9}, {144, 61, 38, 9}, {26, 78, 40, 7}},
        {IDC_S3C_HCLK_LABEL, {68, 112, 22, 9}, {124, 71, 20, 9}, {66, 78, 22, 7}},
        {IDC_S3C_HCLK, {92, 112, 42, 9}, {144, 71, 38, 9}, {90, 78, 44, 7}},
        {IDC_S3C_PCLK_LABEL, {5, 122, 20, 9}, {124, 81, 20, 9}, {5, 85, 20, 7}},
        {IDC_S3C_PCLK, {26, 122, 40, 9}, {144, 81, 38, 9}, {26, 85, 40, 7}},
    };
    const DWORD dwSquareFont = IsHiResScreen() ? 6 : 7;
    for (const Item& c : kItems) {
        const int* p = nShape == 0 ? c.portrait : nShape == 1 ? c.landscape : c.square;
        const DWORD dwFlags = nShape != 2 ? 0 : c.nID == IDC_S3C_GROUP ? DWORD(DLF_HIDE) : dwSquareFont;
        items.push_back({c.nID, p[0], p[1], p[2], p[3], 0, NULL, dwFlags});
    }
}

void CDlgS3CManual::FillLists()
{
    FillHex(m_cmbMDIV, 0xFF);
    FillHex(m_cmbPDIV, 0x3F);
    FillHex(m_cmbSDIV, 0x1);
    FillHex(m_cmbHDIVN, CS3C2410::Is2440() ? 0x3 : 0x2);
    FillHex(m_cmbPDIVN, 0x1);
    // The driver takes any SLOW_VAL 0-7.
    FillHex(m_cmbSlowVal, SLOW_VAL_MAX);
    m_cmbVoltage.AddString(L"N/C");
    for (int i = 0; i < VOLTAGE_STEPS; ++i)
        m_cmbVoltage.AddString(FormatText(L"%.2fv", 0.7 + 0.05 * i).c_str());
}

void CDlgS3CManual::SelectRunningSetting()
{
    m_cmbVoltage.SetCurSel(0);
    m_nBusMode = MODE_FASTBUS;
    if (CConfig::PlatformType != PLATFORM_S3C24XX || !CS3C2410::ReadClocks())
        return;
    const S3CFields& f = CS3C2410::m_Hardware.fields;
    SelectHex(m_cmbMDIV, f.MDIV);
    SelectHex(m_cmbPDIV, f.PDIV);
    SelectHex(m_cmbSDIV, f.SDIV);
    SelectHex(m_cmbHDIVN, f.HDIVN);
    SelectHex(m_cmbPDIVN, f.PDIVN);
    SelectHex(m_cmbSlowVal, f.SlowVal);
    m_Fields.SlowVal = f.SlowVal;
    m_nBusMode = f.BusMode == MODE_SYNC ? MODE_SYNC : MODE_FASTBUS;
    m_bHCLK3Half = f.HCLK3_HALF != 0;
    m_bHCLK4Half = f.HCLK4_HALF != 0;
}

void CDlgS3CManual::Enable(int nID, BOOL bEnable)
{
    if (CWnd* pControl = GetDlgItem(nID))
        pControl->EnableWindow(bEnable);
}

BOOL CDlgS3CManual::GetDlgData()
{
    UpdateData(TRUE);
    S3CFields& f = m_Fields;
    const int nMDIV = m_cmbMDIV.GetCurSel(), nPDIV = m_cmbPDIV.GetCurSel(), nSDIV = m_cmbSDIV.GetCurSel(),
              nHDIVN = m_cmbHDIVN.GetCurSel(), nPDIVN = m_cmbPDIVN.GetCurSel(), nVoltage = m_cmbVoltage.GetCurSel();
    f.MDIV = nMDIV >= 0 ? DWORD(nMDIV) : 0;
    f.PDIV = nPDIV >= 0 ? DWORD(nPDIV) : 0;
    f.SDIV = nSDIV >= 0 ? DWORD(nSDIV) : 0;
    f.HDIVN = nHDIVN >= 0 ? DWORD(nHDIVN) : 0;
    f.PDIVN = nPDIVN >= 0 ? DWORD(nPDIVN) : 0;
    if (m_cmbSlowVal.GetCurSel() >= 0)
        f.SlowVal = DWORD(m_cmbSlowVal.GetCurSel());
    f.Voltage = nVoltage <= 0 ? 0 : DWORD(65 + 5 * nVoltage);
    f.Slow = m_bSlow ? 1 : 0;
    f.HCLK3_HALF = m_bHCLK3Half ? 1 : 0;
    f.HCLK4_HALF = m_bHCLK4Half ? 1 : 0;
    const BOOL bComplete = nMDIV >= 0 && nPDIV >= 0 && nSDIV >= 0 && nHDIVN >= 0 && nPDIVN >= 0 && nVoltage >= 0;

    const BOOL b2440 = CS3C2410::Is2440();
    const int kRadios[] = {IDC_S3C_FAST_BUS, IDC_S3C_SYNC, IDC_S3C_ASYNC};
    if (m_bSlow) {
        for (int nID : {IDC_S3C_MDIV, IDC_S3C_PDIV, IDC_S3C_SDIV, IDC_S3C_AUTOMATIC, IDC_S3C_HCLK3_HALF,
                        IDC_S3C_HCLK4_HALF})
            Enable(nID, FALSE);
        for (int nID : kRadios)
            Enable(nID, FALSE);
        Enable(IDC_S3C_SLOW_VAL, TRUE);
        return bComplete;
    }
    for (int nID : {IDC_S3C_MDIV, IDC_S3C_PDIV, IDC_S3C_SDIV, IDC_S3C_AUTOMATIC})
        Enable(nID, TRUE);
    Enable(IDC_S3C_SLOW_VAL, FALSE);
    if (m_bAutomatic) {
        for (int nID : kRadios)
            Enable(nID, FALSE);
        m_nBusMode = f.HDIVN != 0 ? MODE_ASYNC : MODE_FASTBUS;
    } else {
        Enable(IDC_S3C_FAST_BUS, TRUE);
        Enable(IDC_S3C_ASYNC, TRUE);
        Enable(IDC_S3C_SYNC, !b2440);
    }
    const BOOL bHalves = b2440 && (f.HDIVN == 2 || f.HDIVN == 3);
    Enable(IDC_S3C_HCLK3_HALF, bHalves);
    Enable(IDC_S3C_HCLK4_HALF, bHalves);
    return bComplete;
}

void CDlgS3CManual::UpdateFrequencies()
{
    BOOL bValid = GetDlgData();
    const S3CFields& f = m_Fields;
    const CString strNA = LoadResString(IDS_NA).c_str();
    m_strFCLK = m_strHCLK = m_strPCLK = strNA;
    if (bValid) {
        m_fFCLK = CS3C2410::CalcMPLL(f.MDIV, f.PDIV, f.SDIV, f.Slow, f.SlowVal);
        m_fHCLK = CS3C2410::CalcHCLK(m_fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
        m_fPCLK = CS3C2410::CalcPCLK(m_fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
        auto text = [&](float fRate) { return fRate == -1.0f ? strNA : MHzText(fRate); };
        m_strFCLK = text(m_fFCLK);
        m_strHCLK = text(m_fHCLK);
        m_strPCLK = text(m_fPCLK);
        // A crossed HALF combination has no bus clock: every switch refuses it.
        bValid = m_fHCLK != -1.0f && m_fPCLK != -1.0f;
    }
    m_btnOk.EnableWindow(bValid);
    UpdateData(FALSE);
}

void CDlgS3CManual::OnFieldChanged() { UpdateFrequencies(); }

DWORD CDlgS3CManual::ChosenSetting()
{
    GetDlgData();
    S3CFields f = m_Fields;
    f.BusMode = m_nBusMode < 0 ? MODE_DONTCHANGE : DWORD(m_nBusMode);
    f.DVS = 0;
    return CS3C2410::PackSetting(f);
}
