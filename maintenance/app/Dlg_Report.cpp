#include "Dlg_Report.h"

#include "AppHelpers.h"
#include "Dlg_WaitPopup.h"
#include "EventSounds.h"
#include "MsgDialogs.h"
#include "ScreenMetrics.h"
#include "StandardButton.h"
#include "TarnwellRes.h"

#include <cmath>

namespace {

struct REPORTICON {
    UINT nHiRes, nLoRes;
};
const REPORTICON kReportIcons[] = {
    {906, 907}, {910, 909}, {912, 913}, {917, 918}, {804, 802}, {805, 803}, {1006, 1009}, {1005, 1007},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Report, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_WIZ_NEXT, OnNext)
    ON_BN_CLICKED(IDC_WIZ_BACK, OnBack)
    ON_BN_CLICKED(IDC_WIZ_CANCEL, OnCancelButton)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlg_Report::CDlg_Report() : CDialog(IDD_REPORT, NULL)
{
    m_strSubtitle = LoadResString(IDS_REPORT_SUBTITLE);
    m_strTitle = LoadResString(IDS_REPORT_TITLE);
}

CDlg_Report::~CDlg_Report() {}

void CDlg_Report::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPORT_LIST, m_lstReport);
    DDX_Control(pDX, IDC_WIZ_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_WIZ_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_WIZ_BACK, m_btnBack);
}

void CDlg_Report::SetTitles(LPCWSTR pszTitle, LPCWSTR pszSubtitle)
{
    m_strTitle = pszTitle ? pszTitle : L"";
    m_strSubtitle = pszSubtitle ? pszSubtitle : L"";
}

void CDlg_Report::AddTextRow(LPCWSTR pszItem, LPCWSTR pszText, LPCWSTR pszSuffix, int nImage)
{
    REPORTITEM row;
    row.nImage = nImage;
    row.strItem = pszItem;
    row.strValue = CString(pszText ? pszText : L"") + (pszSuffix ? pszSuffix : L"");
    m_arrRows.Add(row);
}

void CDlg_Report::AddIntRow(LPCWSTR pszItem, int nValue, LPCWSTR pszSuffix, int nImage)
{
    REPORTITEM row;
    row.nImage = nImage;
    row.strItem = pszItem;
    if (nValue == -1)
        row.strValue = LoadResString(IDS_NA);
    else
        row.strValue.Format(L"%d%s", nValue, pszSuffix ? pszSuffix : L"");
    m_arrRows.Add(row);
}

void CDlg_Report::AddPercentRow(LPCWSTR pszItem, float fValue, LPCWSTR pszSuffix, int nImage)
{
    REPORTITEM row;
    row.nImage = nImage;
    row.strItem = pszItem;
    if (fValue == -1.0f)
        row.strValue = LoadResString(IDS_NA);
    else
        row.strValue.Format(L"%.2f%%%s", (double)fValue, pszSuffix ? pszSuffix : L"");
    m_arrRows.Add(row);
}

void CDlg_Report::AddFloatRow(LPCWSTR pszItem, float fValue, LPCWSTR pszSuffix)
{
    REPORTITEM row;
    row.nImage = eRepSuccess;
    row.strItem = pszItem;
    if (fValue == -1.0f)
        row.strValue = LoadResString(IDS_NA);
    else
        row.strValue.Format(L"%.2f%s", (double)fValue, pszSuffix ? pszSuffix : L"");
    m_arrRows.Add(row);
}

BOOL CDlg_Report::OnInitDialog()
{
    CDialog::OnInitDialog();
    BOOL bHiRes = IsHiResScreen();
    DWORD dwListFont = bHiRes ? 6 : 7;
    int nForward = m_bLastStep ? SB_OK : SB_NEXT;
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_WIZ_CANCEL, 1, 139, 43, 13, SB_CANCEL, &m_btnCancel, 136},
        {IDC_WIZ_BACK, 47, 139, 43, 13, SB_BACK, &m_btnBack, 136},
        {IDC_WIZ_NEXT, 93, 139, 43, 13, nForward, &m_btnNext, 136},
        {IDC_REPORT_LIST, 2, 22, 134, 113, 0, nullptr, dwListFont},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_WIZ_CANCEL, 47, 94, 43, 13, SB_CANCEL, &m_btnCancel, 136},
        {IDC_WIZ_BACK, 93, 94, 43, 13, SB_BACK, &m_btnBack, 136},
        {IDC_WIZ_NEXT, 139, 94, 43, 13, nForward, &m_btnNext, 136},
        {IDC_REPORT_LIST, 2, 20, 180, 71, 0, nullptr, dwListFont},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_WIZ_CANCEL, 1, 94, 43, 13, SB_CANCEL, &m_btnCancel, 136},
        {IDC_WIZ_BACK, 47, 94, 43, 13, SB_BACK, &m_btnBack, 136},
        {IDC_WIZ_NEXT, 93, 94, 43, 13, nForward, &m_btnNext, 136},
        {IDC_REPORT_LIST, 2, 21, 134, 70, 0, nullptr, dwListFont},
        {0},
    };
    m_layout.Init(this, 0x80000026, 905, 904, kPortrait, kLandscape, nullptr, nullptr, kSquare);

    m_lstReport.InsertColumn(0, LoadResString(IDS_REPORT_COL_ITEM), LVCFMT_LEFT, bHiRes ? 320 : 160);
    m_lstReport.InsertColumn(1, LoadResString(IDS_REPORT_COL_VALUE), LVCFMT_LEFT, bHiRes ? 120 : 60);
    m_lstReport.CreateImageLists(bHiRes, FALSE);
    for (const REPORTICON& icon : kReportIcons)
        m_lstReport.AddSmallIcon(bHiRes ? icon.nHiRes : icon.nLoRes);
    m_lstReport.SetAutoSizeColumns(FALSE);
    m_lstReport.EnableColumnSort(FALSE);
    m_lstReport.SetExtendedStyle(m_lstReport.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_lstReport.SetRowColors(TRUE);
    m_lstReport.AttachImageLists();

    m_btnBack.EnableWindow(!m_bNoBack);
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_Report::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (!m_bTimerArmed) {
        m_nFillTimer = SetTimer(IDT_REPORT_FILL, 100, NULL);
        m_bTimerArmed = TRUE;
    }
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    int nStyle = (rc.right == m_layout.m_nWidth && rc.bottom == m_layout.m_nHeight) ? 2 : 0;
    PaintDialogTitle(m_hWnd, hdc, m_strTitle, m_strSubtitle, m_layout.GetTitleIcon(), nStyle);
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_Report::OnNext() { EndDialog(WIZ_NEXT); }

void CDlg_Report::OnBack() { EndDialog(WIZ_BACK); }

void CDlg_Report::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_Report::OnDestroy()
{
    if (m_nFillTimer) {
        KillTimer(IDT_REPORT_FILL);
        m_nFillTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Report::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Report::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_REPORT_FILL) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nFillTimer)
        return;
    KillTimer(IDT_REPORT_FILL);
    m_nFillTimer = 0;
    FillList();
    // Both columns fit their texts: an item cut short may read like the
    // next one ("File fragme..." before and after), so a narrow screen
    // scrolls sideways to the values instead.
    if (m_bCompleted)
        m_lstReport.AutoSizeColumns();
    if (m_bCompleted)
        PlayEventSound(SoundReportDone);
}

void CDlg_Report::FillList()
{
    m_lstReport.SetRedraw(FALSE);
    BeginWaitCursor();
    CDlg_WaitPopup* pPopup = new CDlg_WaitPopup;
    pPopup->SetText(LoadResString(IDS_WAIT_TITLE), LoadResString(IDS_WAIT_REPORT));
    if (!pPopup->Show()) {
        // A popup that cannot be made is no reason to leave the report empty.
        if (!::IsWindow(pPopup->m_hWnd)) {
            delete pPopup;
            pPopup = nullptr;
        }
    }
    PumpMessages(m_hWnd);
    PumpMessages(m_hWnd);
    m_lstReport.DeleteAllItems();
    for (int i = 0; i < (int)m_arrRows.GetSize(); ++i) {
        const REPORTITEM& row = m_arrRows[i];
        int n = m_lstReport.InsertItem(i, row.strItem, row.nImage);
        m_lstReport.SetItemText(n, 1, row.strValue);
    }
    delete pPopup;
    ::SetForegroundWindow(m_hWnd);
    EndWaitCursor();
    m_lstReport.SetRedraw(TRUE);
}
