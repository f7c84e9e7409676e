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
    EditorPage::Init(this, m_btnCancel, m_btnBack, m_btnNext, m_layout, IDS_FSC_FILTER_TITLE);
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
