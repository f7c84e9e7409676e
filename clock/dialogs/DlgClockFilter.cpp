#include "DlgClockFilter.h"

#include "AppLog.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "ce/shell.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

int Warn(const std::wstring& strText)
{
    return EngineMessage(0, LoadResString(IDS_WARNING), strText, MB_OK | MB_ICONWARNING);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgClockFilter, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_MANUAL_OK, OnOK)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCancelButton)
END_MESSAGE_MAP()

CDlgClockFilter::CDlgClockFilter(UINT nIDTemplate, CWnd* pParent, const Family& family)
    : CDialog(nIDTemplate, pParent),
      m_Rows(family.nRows),
      m_family(family)
{
    for (int i = 0; i < m_family.nRows; ++i)
        m_Rows[i] = RowBounds{FALSE, m_family.pRows[i].nDefaultMin, m_family.pRows[i].nDefaultMax, TRUE};
}

void CDlgClockFilter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_OK, m_btnOk);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnCancel);
    for (int i = 0; i < m_family.nRows; ++i) {
        const BoundRow& row = m_family.pRows[i];
        DDX_Check(pDX, row.nCheck, m_Rows[i].bEnabled);
        BOOL bMin = TRUE, bMax = TRUE;
        DDX_Bound(pDX, row.nMinEdit, m_Rows[i].nMin, bMin);
        DDX_Bound(pDX, row.nMaxEdit, m_Rows[i].nMax, bMax);
        m_Rows[i].bNumbers = bMin && bMax;
    }
    m_nSipGuard = 1;
}

BOOL CDlgClockFilter::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_family.pszCaption);
    BindLayout();
    LoadBounds();
    UpdateData(FALSE);
    UpdateEnables();
    SetFocus();
    FinishInit();
    return FALSE;
}

void CDlgClockFilter::BindLayout()
{
    std::vector<DLGLAYOUTITEM> tables[3];
    for (int t = 0; t < 3; ++t) {
        const Shape& k = m_family.shapes[t];
        std::vector<DLGLAYOUTITEM>& items = tables[t];
        items.push_back({IDC_MANUAL_GROUP, k.group[0], k.group[1], k.group[2], k.group[3], 0, NULL, 0});
        for (int r = 0; r < m_family.nRows; ++r) {
            const BoundRow& row = m_family.pRows[r];
            const int y = k.nRowTop + k.nRowStep * r;
            items.push_back({row.nCheck, k.x[0], y, m_family.cxCheck, 10, 0, NULL, 0});
            items.push_back({row.nMinEdit, k.x[1], y, m_family.cxEdit, m_family.cyEdit, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_DASH_FIRST + r, k.x[2], y + 2, 3, 9, 0, NULL, 0});
            items.push_back({row.nMaxEdit, k.x[3], y, m_family.cxEdit, m_family.cyEdit, 0, NULL, 0x88});
            items.push_back({IDC_FILTER_MHZ_FIRST + r, k.x[4], y + 2, m_family.cxMHz, 9, 0, NULL, 0});
        }
        AddLayoutItems(items, t);
        items.push_back({IDC_MANUAL_HELP, k.text[0], k.text[1], k.text[2], k.text[3], 0, NULL, k.dwTextFlags});
        items.push_back({IDC_MANUAL_OK, k.buttons[0][0], k.buttons[0][1], 43, 13, SB_OK, &m_btnOk, 0x88});
        items.push_back({IDC_SPEED_CLOSE, k.buttons[1][0], k.buttons[1][1], 43, 13, SB_CANCEL, &m_btnCancel, 0x88});
        items.push_back({0});
    }
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, tables[0].data(),
                  tables[1].data(), NULL, NULL, tables[2].data());
}

void CDlgClockFilter::LoadBounds()
{
    for (int i = 0; i < m_family.nRows; ++i) {
        const BoundRow& row = m_family.pRows[i];
        DWORD dw = 0;
        m_Rows[i].nMin = SettingsStore::QueryProfileDWORD(dw, row.pszMinValue) ? int(dw) : row.nDefaultMin;
        m_Rows[i].nMax = SettingsStore::QueryProfileDWORD(dw, row.pszMaxValue) ? int(dw) : row.nDefaultMax;
    }
}

void CDlgClockFilter::UpdateEnables()
{
    BOOL bAny = FALSE;
    for (int i = 0; i < m_family.nRows; ++i) {
        const BoundRow& row = m_family.pRows[i];
        const BOOL bTicked = IsDlgButtonChecked(row.nCheck) == BST_CHECKED;
        GetDlgItem(row.nMinEdit)->EnableWindow(bTicked);
        GetDlgItem(row.nMaxEdit)->EnableWindow(bTicked);
        bAny = bAny || bTicked;
    }
    m_btnOk.EnableWindow(bAny);
}

BOOL CDlgClockFilter::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CDialog::OnCommand(wParam, lParam))
        return TRUE;
    if (!lParam)
        return FALSE;
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    for (int i = 0; i < m_family.nRows; ++i) {
        const BoundRow& row = m_family.pRows[i];
        if (nCode == BN_CLICKED && nID == row.nCheck) {
            UpdateEnables();
            return TRUE;
        }
        if (nCode == EN_SETFOCUS && (nID == row.nMinEdit || nID == row.nMaxEdit)) {
            OnEditFocus();
            return TRUE;
        }
    }
    return FALSE;
}

void CDlgClockFilter::OnEditFocus()
{
    if (m_nSipGuard != 0)
        SipShowIM(SIPF_ON);
    ++m_nSipGuard;
}

ClockBound CDlgClockFilter::BoundOf(int nRow) const
{
    const RowBounds& r = m_Rows[nRow];
    return {r.bEnabled, float(r.nMin), float(r.nMax)};
}

BOOL CDlgClockFilter::ValidateBounds()
{
    BOOL bValid = TRUE;
    for (int i = 0; i < m_family.nRows; ++i) {
        const BoundRow& row = m_family.pRows[i];
        const RowBounds& r = m_Rows[i];
        if (!r.bEnabled)
            continue;
        if (!r.bNumbers || r.nMax > row.nAllowedMax || r.nMin < row.nAllowedMin) {
            Warn(FormatText(LoadResString(m_family.nLimitsText).c_str(), row.pszName, row.nAllowedMin,
                            row.nAllowedMax));
            bValid = FALSE;
        }
        if (r.bNumbers && r.nMax < r.nMin) {
            Warn(FormatText(LoadResString(m_family.nCrossedText).c_str(), row.pszName));
            bValid = FALSE;
        }
    }
    return bValid;
}

void CDlgClockFilter::SaveBounds()
{
    for (int i = 0; i < m_family.nRows; ++i) {
        SettingsStore::SetProfileDWORD(m_family.pRows[i].pszMinValue, DWORD(m_Rows[i].nMin));
        SettingsStore::SetProfileDWORD(m_family.pRows[i].pszMaxValue, DWORD(m_Rows[i].nMax));
    }
}

void CDlgClockFilter::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    ReadChoices();
    if (!ValidateBounds())
        return;
    SaveBounds();
    ClearCandidates();
    BuildCandidates();
    EndDialog(IDOK);
}

void CDlgClockFilter::BuildCandidates()
{
    CCandidateRebuild rebuild(this, m_showPleaseWait);
    const int nCount = AddFilteredCandidates(rebuild.VariantCallback());
    m_nBuildVariants = rebuild.GetVariants();
    m_nBuildPumps = rebuild.GetPumps();
    AppLogInfo(L"CDlgClockFilter::BuildCandidates() %s: %d candidate settings...", m_family.pszCaption, nCount);
}

void CDlgClockFilter::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlgClockFilter::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(m_family.nTitle).c_str(),
                     FormatText(LoadResString(m_family.nSubtitle).c_str(), m_family.pChipName->c_str()).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgClockFilter::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgClockFilter::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
