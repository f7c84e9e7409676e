#include "Dlg_FSCollect_Filter.h"

#include "AppLog.h"
#include "EditorPage.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CDlg_FSCollect_Filter, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_FSC_SKIP_RAM, OnChange)
    ON_BN_CLICKED(IDC_FSC_SKIP_CARDS, OnChange)
    ON_BN_CLICKED(IDC_FSC_MIN_ON, OnChange)
    ON_BN_CLICKED(IDC_FSC_MAX_ON, OnChange)
    ON_BN_CLICKED(IDC_FSC_BEFORE_ON, OnChange)
    ON_BN_CLICKED(IDC_FSC_AFTER_ON, OnChange)
    ON_BN_CLICKED(IDC_FSC_AGE_ON, OnChange)
    ON_EN_CHANGE(IDC_FSC_MIN_SIZE, OnChange)
    ON_EN_CHANGE(IDC_FSC_MAX_SIZE, OnChange)
    ON_EN_CHANGE(IDC_FSC_DAYS, OnChange)
    ON_EN_SETFOCUS(IDC_FSC_MIN_SIZE, OnNumberFocus)
    ON_EN_SETFOCUS(IDC_FSC_MAX_SIZE, OnNumberFocus)
    ON_EN_SETFOCUS(IDC_FSC_DAYS, OnNumberFocus)
END_MESSAGE_MAP()

CDlg_FSCollect_Filter::CDlg_FSCollect_Filter() : CDialog(IDD_FSC_FILTER, NULL), m_pFSCollect(NULL) {}

CDlg_FSCollect_Filter::~CDlg_FSCollect_Filter() {}

BOOL CDlg_FSCollect_Filter::OnInitDialog()
{
    AppLogTrace(L"CDlg_FSCollect_Filter::OnInitDialog()...");
    CDialog::OnInitDialog();
    // Seven rows hold on a short screen only closer together; landscape puts
    // the two location boxes side by side.
    EditorPage::Init(this, m_btnCancel, m_btnBack, m_btnNext, m_layout, IDS_FSC_FILTER_TITLE,
                     {
                         {IDC_FSC_SKIP_RAM, 8, 23, 147, 11, 0, NULL, 0},
                         {IDC_FSC_SKIP_CARDS, 8, 35, 147, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_ON, 8, 49, 62, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_SIZE, 72, 48, 56, 12, 0, NULL, 0},
                         {IDC_FSC_MIN_UNIT, 131, 50, 26, 10, 0, NULL, 0},
                         {IDC_FSC_MAX_ON, 8, 63, 62, 11, 0, NULL, 0},
                         {IDC_FSC_MAX_SIZE, 72, 62, 56, 12, 0, NULL, 0},
                         {IDC_FSC_MAX_UNIT, 131, 64, 26, 10, 0, NULL, 0},
                         {IDC_FSC_BEFORE_ON, 8, 79, 74, 11, 0, NULL, 0},
                         {IDC_FSC_BEFORE_DATE, 84, 78, 72, 12, 0, NULL, 0},
                         {IDC_FSC_AFTER_ON, 8, 94, 74, 11, 0, NULL, 0},
                         {IDC_FSC_AFTER_DATE, 84, 93, 72, 12, 0, NULL, 0},
                         {IDC_FSC_AGE_ON, 8, 109, 62, 11, 0, NULL, 0},
                         {IDC_FSC_DAYS, 72, 108, 40, 12, 0, NULL, 0},
                         {IDC_FSC_DAYS_UNIT, 115, 110, 30, 10, 0, NULL, 0},
                     },
                     {
                         {IDC_FSC_SKIP_RAM, 8, 22, 96, 11, 0, NULL, 0},
                         {IDC_FSC_SKIP_CARDS, 106, 22, 102, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_ON, 8, 37, 62, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_SIZE, 72, 36, 56, 12, 0, NULL, 0},
                         {IDC_FSC_MIN_UNIT, 131, 38, 26, 10, 0, NULL, 0},
                         {IDC_FSC_MAX_ON, 8, 51, 62, 11, 0, NULL, 0},
                         {IDC_FSC_MAX_SIZE, 72, 50, 56, 12, 0, NULL, 0},
                         {IDC_FSC_MAX_UNIT, 131, 52, 26, 10, 0, NULL, 0},
                         {IDC_FSC_BEFORE_ON, 8, 65, 74, 11, 0, NULL, 0},
                         {IDC_FSC_BEFORE_DATE, 84, 64, 72, 12, 0, NULL, 0},
                         {IDC_FSC_AFTER_ON, 8, 79, 74, 11, 0, NULL, 0},
                         {IDC_FSC_AFTER_DATE, 84, 78, 72, 12, 0, NULL, 0},
                         {IDC_FSC_AGE_ON, 8, 92, 62, 11, 0, NULL, 0},
                         {IDC_FSC_DAYS, 72, 91, 40, 12, 0, NULL, 0},
                         {IDC_FSC_DAYS_UNIT, 115, 93, 30, 10, 0, NULL, 0},
                     },
                     {
                         {IDC_FSC_SKIP_RAM, 8, 21, 147, 11, 0, NULL, 0},
                         {IDC_FSC_SKIP_CARDS, 8, 32, 147, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_ON, 8, 45, 62, 10, 0, NULL, 0},
                         {IDC_FSC_MIN_SIZE, 72, 44, 56, 11, 0, NULL, 0},
                         {IDC_FSC_MIN_UNIT, 131, 45, 26, 10, 0, NULL, 0},
                         {IDC_FSC_MAX_ON, 8, 57, 62, 10, 0, NULL, 0},
                         {IDC_FSC_MAX_SIZE, 72, 56, 56, 11, 0, NULL, 0},
                         {IDC_FSC_MAX_UNIT, 131, 57, 26, 10, 0, NULL, 0},
                         {IDC_FSC_BEFORE_ON, 8, 69, 74, 10, 0, NULL, 0},
                         {IDC_FSC_BEFORE_DATE, 84, 68, 72, 11, 0, NULL, 0},
                         {IDC_FSC_AFTER_ON, 8, 81, 74, 10, 0, NULL, 0},
                         {IDC_FSC_AFTER_DATE, 84, 80, 72, 11, 0, NULL, 0},
                         {IDC_FSC_AGE_ON, 8, 93, 62, 10, 0, NULL, 0},
                         {IDC_FSC_DAYS, 72, 92, 40, 11, 0, NULL, 0},
                         {IDC_FSC_DAYS_UNIT, 115, 93, 30, 10, 0, NULL, 0},
                     });
    m_btnCancel.SetFocus();
    if (m_pFSCollect == NULL) {
        AppLogErr(L"CDlg_FSCollect_Rules::OnInitDialog() m_pFSCollect is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    const CFSCollect& c = *m_pFSCollect;
    Tick(IDC_FSC_SKIP_RAM, (c.FilterFlags & FSC_FILTER_SKIP_RAM) != 0);
    Tick(IDC_FSC_SKIP_CARDS, (c.FilterFlags & FSC_FILTER_SKIP_CARDS) != 0);
    if (c.AgeDays != 0) {
        Tick(IDC_FSC_AGE_ON, TRUE);
        CString str;
        str.Format(L"%d", (int)c.AgeDays);
        SetDlgItemText(IDC_FSC_DAYS, str);
    } else {
        Tick(IDC_FSC_BEFORE_ON, (c.FilterFlags & FSC_FILTER_ACCESSED_BEFORE) != 0);
        if (c.FilterFlags & FSC_FILTER_ACCESSED_BEFORE)
            ShowDate(IDC_FSC_BEFORE_DATE, c.AccessedBefore);
        Tick(IDC_FSC_AFTER_ON, (c.FilterFlags & FSC_FILTER_ACCESSED_AFTER) != 0);
        if (c.FilterFlags & FSC_FILTER_ACCESSED_AFTER)
            ShowDate(IDC_FSC_AFTER_DATE, c.AccessedAfter);
    }
    const struct {
        DWORD dwBit;
        int nCheck, nEdit;
        ULONGLONG qwValue;
    } sizes[] = {{FSC_FILTER_MIN_SIZE, IDC_FSC_MIN_ON, IDC_FSC_MIN_SIZE, c.MinSize},
                 {FSC_FILTER_MAX_SIZE, IDC_FSC_MAX_ON, IDC_FSC_MAX_SIZE, c.MaxSize}};
    for (const auto& s : sizes) {
        BOOL bOn = (c.FilterFlags & s.dwBit) != 0;
        Tick(s.nCheck, bOn);
        CString str;
        if (bOn)
            str.Format(L"%I64u", s.qwValue);
        SetDlgItemText(s.nEdit, str);
    }
    UpdateControls();
    AppLogTrace(L"CDlg_FSCollect_Filter::OnInitDialog()");
    return FALSE;
}

BOOL CDlg_FSCollect_Filter::ReadNumber(int nID, ULONGLONG& qwValue) const
{
    CString str;
    GetDlgItemText(nID, str);
    str.Trim();
    if (str.IsEmpty() || str[0] < L'0' || str[0] > L'9')
        return FALSE;
    qwValue = _wcstoui64(str, NULL, 10);
    return TRUE;
}

// The picker shows local time; the collector compares UTC file times.
void CDlg_FSCollect_Filter::ShowDate(int nID, const FILETIME& ft)
{
    SYSTEMTIME stUtc, stLocal;
    if (!FileTimeToSystemTime(&ft, &stUtc) || !SystemTimeToTzSpecificLocalTime(NULL, &stUtc, &stLocal))
        return;
    DateTime_SetSystemtime(GetDlgItem(nID)->m_hWnd, GDT_VALID, &stLocal);
}

BOOL CDlg_FSCollect_Filter::ReadDate(int nID, FILETIME& ft) const
{
    SYSTEMTIME stLocal, stUtc;
    if (DateTime_GetSystemtime(GetDlgItem(nID)->m_hWnd, &stLocal) != GDT_VALID)
        return FALSE;
    return TzSpecificLocalTimeToSystemTime(NULL, &stLocal, &stUtc) && SystemTimeToFileTime(&stUtc, &ft);
}

void CDlg_FSCollect_Filter::UpdateControls()
{
    ULONGLONG qw = 0;
    BOOL bMinOn = IsTicked(IDC_FSC_MIN_ON), bMaxOn = IsTicked(IDC_FSC_MAX_ON);
    Enable(IDC_FSC_MIN_SIZE, bMinOn);
    Enable(IDC_FSC_MAX_SIZE, bMaxOn);
    BOOL bNext = !(IsTicked(IDC_FSC_SKIP_RAM) && IsTicked(IDC_FSC_SKIP_CARDS));
    // A ticked size needs a number: an empty box would store 0, and a
    // maximum of 0 would quietly leave every file out.
    if ((bMinOn && !ReadNumber(IDC_FSC_MIN_SIZE, qw)) || (bMaxOn && !ReadNumber(IDC_FSC_MAX_SIZE, qw)))
        bNext = FALSE;
    BOOL bDates = IsTicked(IDC_FSC_BEFORE_ON) || IsTicked(IDC_FSC_AFTER_ON);
    if (bDates)
        Tick(IDC_FSC_AGE_ON, FALSE);
    Enable(IDC_FSC_AGE_ON, !bDates);
    if (IsTicked(IDC_FSC_AGE_ON)) {
        Tick(IDC_FSC_BEFORE_ON, FALSE);
        Tick(IDC_FSC_AFTER_ON, FALSE);
        Enable(IDC_FSC_BEFORE_ON, FALSE);
        Enable(IDC_FSC_AFTER_ON, FALSE);
        ULONGLONG qwDays = 0;
        bNext = bNext && ReadNumber(IDC_FSC_DAYS, qwDays) && qwDays > 0;
    } else {
        Enable(IDC_FSC_BEFORE_ON, TRUE);
        Enable(IDC_FSC_AFTER_ON, TRUE);
    }
    Enable(IDC_FSC_BEFORE_DATE, IsTicked(IDC_FSC_BEFORE_ON));
    Enable(IDC_FSC_AFTER_DATE, IsTicked(IDC_FSC_AFTER_ON));
    Enable(IDC_FSC_DAYS, IsTicked(IDC_FSC_AGE_ON));
    m_btnNext.EnableWindow(bNext);
}

void CDlg_FSCollect_Filter::OnChange() { UpdateControls(); }

void CDlg_FSCollect_Filter::OnNumberFocus() { SipShowIM(SIPF_ON); }

void CDlg_FSCollect_Filter::Store()
{
    CFSCollect& c = *m_pFSCollect;
    DWORD dwFlags = c.FilterFlags;
    auto setBit = [&dwFlags](DWORD dwBit, BOOL bOn) { dwFlags = bOn ? (dwFlags | dwBit) : (dwFlags & ~dwBit); };
    setBit(FSC_FILTER_SKIP_RAM, IsTicked(IDC_FSC_SKIP_RAM));
    setBit(FSC_FILTER_SKIP_CARDS, IsTicked(IDC_FSC_SKIP_CARDS));
    setBit(FSC_FILTER_ACCESSED_BEFORE, IsTicked(IDC_FSC_BEFORE_ON) && ReadDate(IDC_FSC_BEFORE_DATE, c.AccessedBefore));
    setBit(FSC_FILTER_ACCESSED_AFTER, IsTicked(IDC_FSC_AFTER_ON) && ReadDate(IDC_FSC_AFTER_DATE, c.AccessedAfter));
    ULONGLONG qwDays = 0;
    if (IsTicked(IDC_FSC_AGE_ON) && ReadNumber(IDC_FSC_DAYS, qwDays) && qwDays > 0) {
        c.AgeDays = qwDays > 0xFFFFFFFF ? 0xFFFFFFFF : (DWORD)qwDays;
        setBit(FSC_FILTER_ACCESSED_BEFORE | FSC_FILTER_ACCESSED_AFTER, FALSE);
    } else {
        c.AgeDays = 0;
    }
    // Back may leave a ticked size without a number: such a filter is off.
    setBit(FSC_FILTER_MIN_SIZE, IsTicked(IDC_FSC_MIN_ON) && ReadNumber(IDC_FSC_MIN_SIZE, c.MinSize));
    setBit(FSC_FILTER_MAX_SIZE, IsTicked(IDC_FSC_MAX_ON) && ReadNumber(IDC_FSC_MAX_SIZE, c.MaxSize));
    c.FilterFlags = dwFlags;
}

void CDlg_FSCollect_Filter::OnNext()
{
    Store();
    EndDialog(MODULE_END_NEXT);
}

void CDlg_FSCollect_Filter::OnBack()
{
    Store();
    EndDialog(MODULE_END_BACK);
}

void CDlg_FSCollect_Filter::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_FSCollect_Filter::OnPaint()
{
    EditorPage::PaintTitle(this, m_layout, IDS_FSC_FILTER_TITLE, IDS_FSC_FILTER_SUBTITLE,
                           m_pFSCollect ? (LPCWSTR)m_pFSCollect->Name : NULL);
}

void CDlg_FSCollect_Filter::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_FSCollect_Filter::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
