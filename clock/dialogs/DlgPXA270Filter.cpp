#include "DlgPXA270Filter.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineUI.h"
#include "FilterBounds.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "ce/shell.h"
#include "drivers/CPXA270Ctrl.h"
#include "ui/StandardButton.h"

#include <vector>

using namespace corvanta;

namespace {

struct RowSpec {
    int nCheck, nMinEdit, nMaxEdit;
    LPCWSTR pszName;  // in the warnings
    int nAllowedMin, nAllowedMax;
    LPCWSTR pszMaxValue, pszMinValue;
    int nDefaultMax, nDefaultMin;
};

const RowSpec kRows[CDlgPXA270Filter::ROWS] = {
    {IDC_PXA270_FILTER_CPU, IDC_PXA270_CPU_MIN, IDC_PXA270_CPU_MAX, L"CPU", 50, 1000, L"PXA270CPUHI_F",
     L"PXA270CPULO_F", 700, 50},
    {IDC_PXA270_FILTER_BUS, IDC_PXA270_BUS_MIN, IDC_PXA270_BUS_MAX, L"Bus", 50, 400, L"PXA270BUSHI_F",
     L"PXA270BUSLO_F", 250, 150},
    {IDC_PXA270_FILTER_RAM, IDC_PXA270_RAM_MIN, IDC_PXA270_RAM_MAX, L"RAM", 50, 200, L"PXA270RAMHI_F",
     L"PXA270RAMLO_F", 120, 80},
    {IDC_PXA270_FILTER_LCD, IDC_PXA270_LCD_MIN, IDC_PXA270_LCD_MAX, L"LCD", 50, 200, L"PXA270LCDHI_F",
     L"PXA270LCDLO_F", 120, 80},
};

int Warn(const std::wstring& strText)
{
    return EngineMessage(0, LoadResString(IDS_WARNING), strText, MB_OK | MB_ICONWARNING);
}

ClockBound BoundOf(const CDlgPXA270Filter::RowBounds& r)
{
    return {r.bEnabled, float(r.nMin), float(r.nMax)};
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPXA270Filter, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PXA270_FILTER_CPU, OnRowSwitch)
    ON_BN_CLICKED(IDC_PXA270_FILTER_BUS, OnRowSwitch)
    ON_BN_CLICKED(IDC_PXA270_FILTER_RAM, OnRowSwitch)
    ON_BN_CLICKED(IDC_PXA270_FILTER_LCD, OnRowSwitch)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_PXA270_CPU_MIN, IDC_PXA270_LCD_MAX, OnEditFocus)
    ON_BN_CLICKED(IDC_MANUAL_OK, OnOK)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCancelButton)
END_MESSAGE_MAP()

CDlgPXA270Filter::CDlgPXA270Filter(CWnd* pParent) : CDialog(IDD_PXA270_FILTER, pParent)
{
    for (RowBounds& r : m_Rows)
        r = RowBounds{FALSE, 0, 0, TRUE, 0, 0};
}

void CDlgPXA270Filter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_OK, m_btnOk);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnCancel);
    for (int i = 0; i < ROWS; ++i) {
        DDX_Check(pDX, kRows[i].nCheck, m_Rows[i].bEnabled);
        BOOL bMin = TRUE, bMax = TRUE;
        DDX_Bound(pDX, kRows[i].nMinEdit, m_Rows[i].nMin, bMin);
        DDX_Bound(pDX, kRows[i].nMaxEdit, m_Rows[i].nMax, bMax);
        m_Rows[i].bNumbers = bMin && bMax;
    }
}

BOOL CDlgPXA270Filter::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"PXA270 Filter");
    BindLayout();
    for (int i = 0; i < ROWS; ++i) {
        m_Rows[i].nAllowedMin = kRows[i].nAllowedMin;
        m_Rows[i].nAllowedMax = kRows[i].nAllowedMax;
    }
    LoadBounds();
    UpdateData(FALSE);
    UpdateEnables();
    SetFocus();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlgPXA270Filter::BindLayout()
{
    struct Table {
        int group[4];
        int nRowTop;
        int x[5];  // check box, minimum edit, "-", maximum edit, "MHz"
        int text[4];
        DWORD dwTextFlags;
        int buttons[2][2];
    };
    const Table kTables[3] = {
        {{2, 21, 134, 57}, 30, {15, 65, 85, 90, 110}, {2, 80, 134, 40}, 0, {{25, 139}, {71, 139}}},
        {{2, 18, 180, 51}, 24, {13, 63, 83, 87, 107}, {2, 70, 180, 21}, 0, {{48, 94}, {94, 94}}},
        {{2, 18, 134, 51}, 24, {13, 63, 83, 87, 107}, {2, 80, 134, 40}, LAYOUT_HIDDEN, {{25, 94}, {71, 94}}},
    };
    std::vector<LAYOUTITEM> tables[3];
    for (int t = 0; t < 3; ++t) {
        const Table& k = kTables[t];
        std::vector<LAYOUTITEM>& items = tables[t];
        items.push_back({IDC_MANUAL_GROUP, k.group[0], k.group[1], k.group[2], k.group[3], 0, NULL, 0});
        for (int r = 0; r < ROWS; ++r) {
            const int y = k.nRowTop + 10 * r;
            items.push_back({kRows[r].nCheck, k.x[0], y, k.x[1] - k.x[0], 10, 0, NULL, 0});
            items.push_back({kRows[r].nMinEdit, k.x[1], y, 18, 9, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_DASH_FIRST + r, k.x[2], y + 2, 3, 9, 0, NULL, 0});
            items.push_back({kRows[r].nMaxEdit, k.x[3], y, 18, 9, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_MHZ_FIRST + r, k.x[4], y + 2, 20, 9, 0, NULL, 0});
        }
        items.push_back({IDC_MANUAL_HELP, k.text[0], k.text[1], k.text[2], k.text[3], 0, NULL, k.dwTextFlags});
        items.push_back({IDC_MANUAL_OK, k.buttons[0][0], k.buttons[0][1], 43, 13, SB_OK, &m_btnOk, 0x88});
        items.push_back({IDC_SPEED_CLOSE, k.buttons[1][0], k.buttons[1][1], 43, 13, SB_CANCEL, &m_btnCancel, 0x88});
        items.push_back({0});
    }
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, tables[0].data(),
                  tables[1].data(), NULL, NULL, tables[2].data());
}

void CDlgPXA270Filter::LoadBounds()
{
    for (int i = 0; i < ROWS; ++i) {
        DWORD dw = 0;
        m_Rows[i].nMax = RegHelper::QueryProfileDWORD(dw, kRows[i].pszMaxValue) ? int(dw) : kRows[i].nDefaultMax;
        m_Rows[i].nMin = RegHelper::QueryProfileDWORD(dw, kRows[i].pszMinValue) ? int(dw) : kRows[i].nDefaultMin;
    }
}

void CDlgPXA270Filter::UpdateEnables()
{
    BOOL bAny = FALSE;
    for (int i = 0; i < ROWS; ++i) {
        const BOOL bTicked = IsDlgButtonChecked(kRows[i].nCheck) == BST_CHECKED;
        GetDlgItem(kRows[i].nMinEdit)->EnableWindow(bTicked);
        GetDlgItem(kRows[i].nMaxEdit)->EnableWindow(bTicked);
        bAny = bAny || bTicked;
    }
    m_btnOk.EnableWindow(bAny);
}

void CDlgPXA270Filter::OnRowSwitch() { UpdateEnables(); }

void CDlgPXA270Filter::OnEditFocus(UINT) { SipShowIM(SIPF_ON); }

BOOL CDlgPXA270Filter::ValidateBounds()
{
    BOOL bValid = TRUE;
    for (int i = 0; i < ROWS; ++i) {
        const RowBounds& r = m_Rows[i];
        if (!r.bEnabled)
            continue;
        if (!r.bNumbers || r.nMax > r.nAllowedMax || r.nMin < r.nAllowedMin) {
            Warn(FormatText(LoadResString(IDS_PXA270_LIMITS).c_str(), kRows[i].pszName, r.nAllowedMin, r.nAllowedMax));
            bValid = FALSE;
        }
        if (r.bNumbers && r.nMax < r.nMin) {
            Warn(FormatText(LoadResString(IDS_PXA270_CROSSED_LIMITS).c_str(), kRows[i].pszName));
            bValid = FALSE;
        }
    }
    return bValid;
}

void CDlgPXA270Filter::SaveBounds()
{
    for (int i = 0; i < ROWS; ++i) {
        RegHelper::SetProfileDWORD(kRows[i].pszMaxValue, DWORD(m_Rows[i].nMax));
        RegHelper::SetProfileDWORD(kRows[i].pszMinValue, DWORD(m_Rows[i].nMin));
    }
}

void CDlgPXA270Filter::OnOK()
{
    if (!UpdateData(TRUE) || !ValidateBounds())
        return;
    SaveBounds();
    CPXA270Ctrl::ClearCandidates();
    BuildCandidates();
    EndDialog(IDOK);
}

void CDlgPXA270Filter::BuildCandidates()
{
    const PXA270FilterBounds bounds = {BoundOf(m_Rows[rowCPU]), BoundOf(m_Rows[rowBus]), BoundOf(m_Rows[rowRAM]),
                                       BoundOf(m_Rows[rowLCD])};
    CCandidateRebuild rebuild(this, m_showPleaseWait);
    const int nCount = CPXA270Ctrl::AddFilteredCandidates(bounds, rebuild.VariantCallback());
    m_nBuildVariants = rebuild.GetVariants();
    m_nBuildPumps = rebuild.GetPumps();
    AppLogInfo(L"CDlgPXA270Filter::BuildCandidates() %d candidate settings...", nCount);
}

void CDlgPXA270Filter::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlgPXA270Filter::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_PXA270_FILTER_TITLE).c_str(),
                     FormatText(LoadResString(IDS_PXA270_FILTER_SUBTITLE).c_str(), CConfig::CpuName.c_str()).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgPXA270Filter::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgPXA270Filter::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
