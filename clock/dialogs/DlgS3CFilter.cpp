#include "DlgS3CFilter.h"

#include "AppLog.h"
#include "EngineUI.h"
#include "FilterBounds.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "ce/shell.h"
#include "drivers/CS3C2410.h"
#include "ui/StandardButton.h"

#include <vector>

using namespace corvanta;

namespace {

struct ClockSpec {
    int nCheck, nMinEdit, nMaxEdit;
    LPCWSTR pszName;
    LPCWSTR pszMinValue, pszMaxValue;
    int nDefaultMin, nDefaultMax;
};

const ClockSpec kClocks[CDlgS3CFilter::CLOCKS] = {
    {IDC_S3C_FILTER_FCLK, IDC_S3C_FCLK_MIN, IDC_S3C_FCLK_MAX, L"FCLK", L"S3CFCLKMIN_F", L"S3CFCLKMAX_F", 20, 500},
    {IDC_S3C_FILTER_HCLK, IDC_S3C_HCLK_MIN, IDC_S3C_HCLK_MAX, L"HCLK", L"S3CHCLKMIN_F", L"S3CHCLKMAX_F", 20, 300},
    {IDC_S3C_FILTER_PCLK, IDC_S3C_PCLK_MIN, IDC_S3C_PCLK_MAX, L"PCLK", L"S3CPCLKMIN_F", L"S3CPCLKMAX_F", 20, 300},
};

const int VOLTAGE_STEPS = 15;  // 0.70 V to 1.40 V

int Warn(const std::wstring& strText)
{
    return EngineMessage(0, LoadResString(IDS_WARNING), strText, MB_OK | MB_ICONWARNING);
}

ClockBound BoundOf(const CDlgS3CFilter::ClockBounds& c) { return {c.bEnabled, float(c.nMin), float(c.nMax)}; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgS3CFilter, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_S3C_FILTER_FCLK, OnClockSwitch)
    ON_BN_CLICKED(IDC_S3C_FILTER_HCLK, OnClockSwitch)
    ON_BN_CLICKED(IDC_S3C_FILTER_PCLK, OnClockSwitch)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_S3C_FCLK_MIN, IDC_S3C_PCLK_MAX, OnEditFocus)
    ON_BN_CLICKED(IDC_MANUAL_OK, OnOK)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCancelButton)
END_MESSAGE_MAP()

CDlgS3CFilter::CDlgS3CFilter(CWnd* pParent) : CDialog(IDD_S3C_FILTER, pParent)
{
    for (int i = 0; i < CLOCKS; ++i)
        m_Clocks[i] = ClockBounds{FALSE, kClocks[i].nDefaultMin, kClocks[i].nDefaultMax, TRUE, kClocks[i].nDefaultMin,
                                  kClocks[i].nDefaultMax};
}

void CDlgS3CFilter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_S3C_VOLTAGE, m_cmbVoltage);
    DDX_Control(pDX, IDC_MANUAL_OK, m_btnOk);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnCancel);
    for (int i = 0; i < CLOCKS; ++i) {
        DDX_Check(pDX, kClocks[i].nCheck, m_Clocks[i].bEnabled);
        BOOL bMin = TRUE, bMax = TRUE;
        DDX_Bound(pDX, kClocks[i].nMinEdit, m_Clocks[i].nMin, bMin);
        DDX_Bound(pDX, kClocks[i].nMaxEdit, m_Clocks[i].nMax, bMax);
        m_Clocks[i].bNumbers = bMin && bMax;
    }
    m_nSipGuard = 1;
}

BOOL CDlgS3CFilter::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"S3C Filter");
    BindLayout();
    m_cmbVoltage.AddString(L"N/C");
    m_cmbVoltage.AddString(L"Auto");
    for (int i = 0; i < VOLTAGE_STEPS; ++i)
        m_cmbVoltage.AddString(FormatText(L"%.2fv", 0.7 + 0.05 * i).c_str());
    for (int i = 0; i < CLOCKS; ++i) {
        DWORD dw = 0;
        m_Clocks[i].nMin = RegHelper::QueryProfileDWORD(dw, kClocks[i].pszMinValue) ? int(dw) : kClocks[i].nDefaultMin;
        m_Clocks[i].nMax = RegHelper::QueryProfileDWORD(dw, kClocks[i].pszMaxValue) ? int(dw) : kClocks[i].nDefaultMax;
    }
    m_nVoltage = 0;
    m_cmbVoltage.SetCurSel(0);
    UpdateData(FALSE);
    EnableFilterEdits();
    SetFocus();
    return FALSE;
}

void CDlgS3CFilter::BindLayout()
{
    struct Table {
        int group[4];
        int nRowTop, nRowStep;
        int voltage[2];  // y of the label row, x of the list
        int text[4];
        DWORD dwTextFlags;
        int buttons[2][2];
    };
    // Portrait as the template; landscape and square keep the rows tighter
    // and show the help text only where it fits.
    const Table kTables[3] = {
        {{2, 21, 134, 70}, 32, 12, {72, 60}, {2, 96, 134, 30}, 0, {{25, 139}, {71, 139}}},
        {{2, 16, 180, 60}, 24, 11, {59, 60}, {2, 78, 180, 14}, LAYOUT_HIDDEN, {{48, 94}, {94, 94}}},
        {{2, 16, 134, 60}, 24, 11, {59, 60}, {2, 78, 134, 14}, LAYOUT_HIDDEN, {{25, 94}, {71, 94}}},
    };
    std::vector<LAYOUTITEM> tables[3];
    for (int t = 0; t < 3; ++t) {
        const Table& k = kTables[t];
        std::vector<LAYOUTITEM>& items = tables[t];
        items.push_back({IDC_MANUAL_GROUP, k.group[0], k.group[1], k.group[2], k.group[3], 0, NULL, 0});
        for (int i = 0; i < CLOCKS; ++i) {
            const int y = k.nRowTop + k.nRowStep * i;
            items.push_back({kClocks[i].nCheck, 10, y, 45, 10, 0, NULL, 0});
            items.push_back({kClocks[i].nMinEdit, 60, y, 22, 10, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_DASH_FIRST + i, 85, y + 2, 3, 9, 0, NULL, 0});
            items.push_back({kClocks[i].nMaxEdit, 91, y, 22, 10, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_MHZ_FIRST + i, 116, y + 2, 18, 9, 0, NULL, 0});
        }
        items.push_back({IDC_S3C_VOLTAGE_LABEL, 10, k.voltage[0], 40, 9, 0, NULL, 0});
        items.push_back({IDC_S3C_VOLTAGE, k.voltage[1], k.voltage[0] - 2, 40, 8, 0, NULL, 0});
        items.push_back({IDC_MANUAL_HELP, k.text[0], k.text[1], k.text[2], k.text[3], 0, NULL, k.dwTextFlags});
        items.push_back({IDC_MANUAL_OK, k.buttons[0][0], k.buttons[0][1], 43, 13, SB_OK, &m_btnOk, 0x88});
        items.push_back({IDC_SPEED_CLOSE, k.buttons[1][0], k.buttons[1][1], 43, 13, SB_CANCEL, &m_btnCancel, 0x88});
        items.push_back({0});
    }
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, tables[0].data(),
                  tables[1].data(), NULL, NULL, tables[2].data());
}

void CDlgS3CFilter::EnableFilterEdits()
{
    BOOL bAny = FALSE;
    for (const ClockSpec& c : kClocks) {
        const BOOL bTicked = IsDlgButtonChecked(c.nCheck) == BST_CHECKED;
        GetDlgItem(c.nMinEdit)->EnableWindow(bTicked);
        GetDlgItem(c.nMaxEdit)->EnableWindow(bTicked);
        bAny = bAny || bTicked;
    }
    m_btnOk.EnableWindow(bAny);
}

void CDlgS3CFilter::OnClockSwitch() { EnableFilterEdits(); }

void CDlgS3CFilter::OnEditFocus(UINT)
{
    if (m_nSipGuard != 0)
        SipShowIM(SIPF_ON);
    ++m_nSipGuard;
}

BOOL CDlgS3CFilter::ValidateAndSave()
{
    BOOL bValid = TRUE;
    for (int i = 0; i < CLOCKS; ++i) {
        const ClockBounds& c = m_Clocks[i];
        if (!c.bEnabled)
            continue;
        if (!c.bNumbers || c.nMax > c.nDefaultMax || c.nMin < c.nDefaultMin) {
            Warn(FormatText(LoadResString(IDS_S3C_LIMITS).c_str(), kClocks[i].pszName, c.nDefaultMin, c.nDefaultMax));
            bValid = FALSE;
        }
        if (c.bNumbers && c.nMax < c.nMin) {
            Warn(FormatText(LoadResString(IDS_S3C_CROSSED_LIMITS).c_str(), kClocks[i].pszName));
            bValid = FALSE;
        }
    }
    if (!bValid)
        return FALSE;
    for (int i = 0; i < CLOCKS; ++i) {
        RegHelper::SetProfileDWORD(kClocks[i].pszMinValue, DWORD(m_Clocks[i].nMin));
        RegHelper::SetProfileDWORD(kClocks[i].pszMaxValue, DWORD(m_Clocks[i].nMax));
    }
    return TRUE;
}

void CDlgS3CFilter::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const int nChoice = m_cmbVoltage.GetCurSel();
    m_nVoltage = nChoice <= 0 ? 0 : nChoice == 1 ? S3C_AUTO_VOLTAGE : 60 + 5 * nChoice;
    if (!ValidateAndSave())
        return;
    CS3C2410::ClearCandidates();
    BuildCandidates();
    EndDialog(IDOK);
}

void CDlgS3CFilter::BuildCandidates()
{
    S3CFilterBounds bounds = {BoundOf(m_Clocks[clkFCLK]), BoundOf(m_Clocks[clkHCLK]), BoundOf(m_Clocks[clkPCLK]),
                              m_nVoltage};
    CCandidateRebuild rebuild(this, m_showPleaseWait);
    const int nCount = CS3C2410::AddFilteredCandidates(bounds, rebuild.VariantCallback());
    m_nBuildVariants = rebuild.GetVariants();
    m_nBuildPumps = rebuild.GetPumps();
    AppLogInfo(L"CDlgS3CFilter::BuildCandidates() %d candidate settings...", nCount);
}

void CDlgS3CFilter::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlgS3CFilter::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_S3C_FILTER_TITLE).c_str(),
                     FormatText(LoadResString(IDS_S3C_FILTER_SUBTITLE).c_str(), CS3C2410::m_strChipName.c_str()).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgS3CFilter::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgS3CFilter::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
