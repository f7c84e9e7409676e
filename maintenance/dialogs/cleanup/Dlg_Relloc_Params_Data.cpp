#include "Dlg_Relloc_Params_Data.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "DataLocation.h"
#include "FSStats.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "SystemError.h"

#include <algorithm>

namespace {

const UINT kNotAvailable = 31;
// The radio buttons follow the kinds' order.
static_assert(IDC_RELOC_DATA_ALMANOOK - IDC_RELOC_DATA_FIRST == eRelocData_AlmanookCache, "one button per kind");

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Relloc_Params_Data, CDlg_OptionsPage)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RELOC_DATA_FIRST, IDC_RELOC_DATA_FIRST + eRelocData_Count - 1, OnKind)
END_MESSAGE_MAP()

CDlg_Relloc_Params_Data::CDlg_Relloc_Params_Data()
    : CDlg_OptionsPage(IDD_RELOC_DATA, IDS_RELOC_DATA_TITLE, IDS_RELOC_DATA_SUBTITLE),
      m_nKind(-1),
      m_bPainted(FALSE),
      m_nTimer(0)
{
}

CString CDlg_Relloc_Params_Data::GetKindSource(int nKind)
{
    switch (nKind) {
    case eRelocData_Mail: {
        // The mail store holds the attachment folder.
        CString str = GetDataLocation(eDataLoc_MailAttachments);
        int nSlash = str.ReverseFind(L'\\');
        return nSlash > 0 ? str.Left(nSlash) : CString();
    }
    case eRelocData_IECache:
        return GetDataLocation(eDataLoc_IECache);
    case eRelocData_NetFrontCache:
        return GetDataLocation(eDataLoc_NetFrontCache);
    case eRelocData_OperaCache:
        return GetDataLocation(eDataLoc_Opera);
    case eRelocData_AvantGoCache:
        return GetDataLocation(eDataLoc_AvantGo);
    case eRelocData_AlmanookCache:
        return GetDataLocation(eDataLoc_AlmanookCache);
    default:
        return CString();
    }
}

CString CDlg_Relloc_Params_Data::GetKindProgram(int nKind)
{
    CString str;
    switch (nKind) {
    case eRelocData_Mail:
        str.Format(L"%s\\poutlook.exe", (LPCWSTR)GetDataLocation(eDataLoc_Windows));
        break;
    case eRelocData_IECache:
        str.Format(L"%s\\iexplore.exe", (LPCWSTR)GetDataLocation(eDataLoc_Windows));
        break;
    case eRelocData_OperaCache:
        str = L"opera.exe";
        break;
    case eRelocData_AvantGoCache: {
        CString strDir;
        if (RegHelper::GetString(strDir, L"Software\\AvantGo", L"InstallDir", HKEY_CURRENT_USER) && !strDir.IsEmpty())
            str.Format(L"%s\\AvantGo.exe", (LPCWSTR)strDir);
        break;
    }
    default:
        break;
    }
    return str;
}

void CDlg_Relloc_Params_Data::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_RELOC_DATA_FIRST, m_nKind);
}

BOOL CDlg_Relloc_Params_Data::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relloc_Params_Data::OnInitDialog()...");
    CDialog::OnInitDialog();
    LayOut(IDI_RELOC_HEADER_LO, IDI_RELOC_HEADER_HI,
           {
               {IDC_RELOC_DATA_MAIL, 8, 26, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_IE, 8, 40, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_NETFRONT, 8, 54, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_OPERA, 8, 68, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_AVANTGO, 8, 82, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_ALMANOOK, 8, 96, 147, 12, 0, NULL, 0},
           },
           {
               {IDC_RELOC_DATA_MAIL, 8, 22, 200, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_IE, 8, 35, 200, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_NETFRONT, 8, 48, 200, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_OPERA, 8, 61, 200, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_AVANTGO, 8, 74, 200, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_ALMANOOK, 8, 87, 200, 12, 0, NULL, 0},
           },
           {
               {IDC_RELOC_DATA_MAIL, 8, 22, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_IE, 8, 35, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_NETFRONT, 8, 48, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_OPERA, 8, 61, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_AVANTGO, 8, 74, 147, 12, 0, NULL, 0},
               {IDC_RELOC_DATA_ALMANOOK, 8, 87, 147, 12, 0, NULL, 0},
           });
    // The selection ends on the first available kind (none: past the last).
    m_nKind = 0;
    for (int k = 0; k < eRelocData_Count; ++k) {
        m_arrSources[k] = GetKindSource(k);
        if (!IsAvailable(k)) {
            GetDlgItem(IDC_RELOC_DATA_FIRST + k)->EnableWindow(FALSE);
            if (m_nKind == k)
                ++m_nKind;
        }
    }
    UpdateData(FALSE);
    UpdateNext();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Relloc_Params_Data::OnInitDialog()");
    return FALSE;
}

void CDlg_Relloc_Params_Data::UpdateNext() { m_btnNext.EnableWindow(IsAvailable(m_nKind)); }

void CDlg_Relloc_Params_Data::OnKind(UINT)
{
    UpdateData(TRUE);
    UpdateNext();
}

void CDlg_Relloc_Params_Data::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_RELOC_DATA_SIZES, 250, NULL);
    }
    CDlg_OptionsPage::OnPaint();
}

void CDlg_Relloc_Params_Data::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_RELOC_DATA_SIZES && m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
        ShowSizes();
        return;
    }
    CDlg_OptionsPage::OnTimer(nIDEvent);
}

void CDlg_Relloc_Params_Data::ShowSizes()
{
    BeginWaitCursor();
    for (int k = 0; k < eRelocData_Count; ++k) {
        CString strLabel, strText;
        GetDlgItemText(IDC_RELOC_DATA_FIRST + k, strLabel);
        if (IsAvailable(k)) {
            CFSStats stats;
            stats.CollectStats2(m_arrSources[k]);
            const CFSSTATS& s = stats.m_stats;
            CString strSize;
            strSize.Format(
                L"(%s, %d %s, %d %s)", (LPCWSTR)FormatByteSize(s.m_qwFileSize, FALSE, TRUE, FALSE), (int)s.m_dwFiles,
                (LPCWSTR)LoadResString(s.m_dwFiles == 1 ? IDS_COUNT_FILE : IDS_COUNT_FILES), (int)s.m_dwFolders,
                (LPCWSTR)LoadResString(s.m_dwFolders == 1 ? IDS_COUNT_FOLDER : IDS_COUNT_FOLDERS));
            strText.Format(L"%s %s", (LPCWSTR)strLabel, (LPCWSTR)strSize);
        } else {
            strText.Format(L"%s (%s)", (LPCWSTR)strLabel, (LPCWSTR)LoadResString(kNotAvailable));
        }
        SetDlgItemText(IDC_RELOC_DATA_FIRST + k, strText);
    }
    FlowKinds();
    EndWaitCursor();
}

// A label with its sizes can outgrow a narrow screen's line: that row wraps
// onto as many lines as it needs and the rows below move down, their gaps
// narrowed where the header buttons leave too little room.
void CDlg_Relloc_Params_Data::FlowKinds()
{
    HWND hDlg = m_hWnd;
    HWND hFirst = ::GetDlgItem(hDlg, IDC_RELOC_DATA_FIRST);
    HWND hSecond = ::GetDlgItem(hDlg, IDC_RELOC_DATA_FIRST + 1);
    HWND hCancel = ::GetDlgItem(hDlg, IDC_HDR_CANCEL);
    if (!hFirst || !hSecond || !hCancel)
        return;
    RECT rcFirst, rcSecond, rcCancel;
    ::GetWindowRect(hFirst, &rcFirst);
    ::GetWindowRect(hSecond, &rcSecond);
    ::GetWindowRect(hCancel, &rcCancel);
    ::MapWindowPoints(NULL, hDlg, (POINT*)&rcFirst, 2);
    ::MapWindowPoints(NULL, hDlg, (POINT*)&rcSecond, 2);
    ::MapWindowPoints(NULL, hDlg, (POINT*)&rcCancel, 2);
    // The rows take the page's width, a frame's width short of its edge.
    RECT rcPage;
    ::GetClientRect(hDlg, &rcPage);
    const int nWidth = std::max((int)(rcFirst.right - rcFirst.left),
                                (int)(rcPage.right - 2 * ::GetSystemMetrics(SM_CXEDGE) - rcFirst.left));
    const int nRow = rcFirst.bottom - rcFirst.top;
    const int nMark = std::max(16, ::GetSystemMetrics(SM_CXMENUCHECK) + 4);
    int nGap = std::max(0, (int)(rcSecond.top - rcFirst.bottom));
    int arrHeight[eRelocData_Count];
    int nTotal = 0;
    HDC hdc = ::GetDC(hFirst);
    HGDIOBJ hOld = ::SelectObject(hdc, (HFONT)::SendMessage(hFirst, WM_GETFONT, 0, 0));
    for (int k = 0; k < eRelocData_Count; ++k) {
        CString strText;
        GetDlgItemText(IDC_RELOC_DATA_FIRST + k, strText);
        RECT rc = {0, 0, nWidth - nMark, 0};
        ::DrawText(hdc, strText, strText.GetLength(), &rc, DT_CALCRECT | DT_WORDBREAK);
        arrHeight[k] = std::max(nRow, (int)(rc.bottom - rc.top + 2));
        nTotal += arrHeight[k];
    }
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hFirst, hdc);
    const int nRoom = rcCancel.top - 1 - rcFirst.top;
    if (nTotal + nGap * (eRelocData_Count - 1) > nRoom)
        nGap = std::max(0, (nRoom - nTotal) / (eRelocData_Count - 1));
    int y = rcFirst.top;
    for (int k = 0; k < eRelocData_Count; ++k) {
        ::MoveWindow(::GetDlgItem(hDlg, IDC_RELOC_DATA_FIRST + k), rcFirst.left, y, nWidth, arrHeight[k], TRUE);
        y += arrHeight[k] + nGap;
    }
}

void CDlg_Relloc_Params_Data::OnSize(UINT nType, int cx, int cy)
{
    CDlg_OptionsPage::OnSize(nType, cx, cy);
    // A new shape placed the rows anew from the tables.
    if (!m_nTimer && m_bPainted)
        FlowKinds();
}

void CDlg_Relloc_Params_Data::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDlg_OptionsPage::OnDestroy();
}

void CDlg_Relloc_Params_Data::OnNext()
{
    UpdateData(TRUE);
    RELOCREQUEST& req = RelocRequest();
    req.strStopProgram.Empty();
    req.bAlmanookCache = FALSE;
    if (!IsAvailable(m_nKind))
        return;
    req.strSrc = m_arrSources[m_nKind];
    req.nDataKind = m_nKind;
    req.strStopProgram = GetKindProgram(m_nKind);
    req.bAlmanookCache = m_nKind == eRelocData_AlmanookCache;
    EndDialog(MODULE_END_NEXT);
}
