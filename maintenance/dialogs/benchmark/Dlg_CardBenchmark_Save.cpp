#include "Dlg_CardBenchmark_Save.h"

#include "AppLog.h"
#include "Dsk.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"

namespace {

// Card types offered, by code.
const DWORD kFirstCardType = 1;
const DWORD kLastCardType = 13;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Save, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_EN_SETFOCUS(IDC_BENCH_DESCRIPTION, OnEditSetFocus)
    ON_EN_SETFOCUS(IDC_BENCH_DETAILS, OnEditSetFocus)
    ON_EN_SETFOCUS(IDC_BENCH_FILENAME, OnEditSetFocus)
    ON_EN_CHANGE(IDC_BENCH_DESCRIPTION, UpdateControls)
    ON_EN_CHANGE(IDC_BENCH_DETAILS, UpdateControls)
    ON_EN_CHANGE(IDC_BENCH_FILENAME, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_NO_SAVE, UpdateControls)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Save::CDlg_CardBenchmark_Save()
    : CDialog(IDD_BENCH_SAVE, NULL),
      m_bNoSave(0),
      m_nEditFocusCount(1),
      m_pStats(NULL)
{
}

CDlg_CardBenchmark_Save::~CDlg_CardBenchmark_Save() {}

void CDlg_CardBenchmark_Save::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_CARDTYPE, m_cmbCardType);
    DDX_Control(pDX, IDC_BENCH_FILENAME, m_edtFileName);
    DDX_Control(pDX, IDC_BENCH_DETAILS, m_edtDetails);
    DDX_Control(pDX, IDC_BENCH_DESCRIPTION, m_edtDescription);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_BENCH_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_BENCH_DETAILS, m_strDetails);
    DDX_Text(pDX, IDC_BENCH_FILENAME, m_strFileName);
    DDX_Check(pDX, IDC_BENCH_NO_SAVE, m_bNoSave);
}

BOOL CDlg_CardBenchmark_Save::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047,
                          {{IDC_BENCH_DESCRIPTION_LABEL, 4, 21, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_DESCRIPTION, 4, 30, 150, 12, 0, NULL, 0},
                           {IDC_BENCH_DETAILS_LABEL, 4, 44, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_DETAILS, 4, 53, 150, 24, 0, NULL, 0},
                           {IDC_BENCH_FILENAME_LABEL, 4, 79, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_FILENAME, 4, 88, 150, 12, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE_LABEL, 4, 102, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE, 4, 111, 150, 80, 0, NULL, 0},
                           {IDC_BENCH_NO_SAVE, 4, 126, 150, 10, 0, NULL, 0}},
                          // The program's own texts (the card's name, the file name) read whole
                          // across the page: a narrow label column beside the fields.
                          {{IDC_BENCH_DESCRIPTION_LABEL, 4, 22, 46, 8, 0, NULL, 0},
                           {IDC_BENCH_DESCRIPTION, 52, 20, 157, 12, 0, NULL, 0},
                           {IDC_BENCH_DETAILS_LABEL, 4, 36, 46, 8, 0, NULL, 0},
                           {IDC_BENCH_DETAILS, 52, 34, 157, 20, 0, NULL, 0},
                           {IDC_BENCH_FILENAME_LABEL, 4, 58, 46, 8, 0, NULL, 0},
                           {IDC_BENCH_FILENAME, 52, 56, 157, 12, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE_LABEL, 4, 72, 46, 8, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE, 52, 70, 157, 80, 0, NULL, 0},
                           {IDC_BENCH_NO_SAVE, 4, 84, 150, 10, 0, NULL, 0}},
                          // Too narrow for a label beside them: the description and the file
                          // name under their labels, the width of the page.
                          {{IDC_BENCH_DESCRIPTION_LABEL, 4, 21, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_DESCRIPTION, 4, 29, 152, 12, 0, NULL, 0},
                           {IDC_BENCH_DETAILS_LABEL, 4, 46, 40, 8, 0, NULL, 0},
                           {IDC_BENCH_DETAILS, 46, 43, 110, 14, 0, NULL, 0},
                           {IDC_BENCH_FILENAME_LABEL, 4, 58, 150, 8, 0, NULL, 0},
                           {IDC_BENCH_FILENAME, 4, 66, 152, 12, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE_LABEL, 4, 82, 40, 8, 0, NULL, 0},
                           {IDC_BENCH_CARDTYPE, 46, 80, 110, 80, 0, NULL, 0},
                           {IDC_BENCH_NO_SAVE, 4, 94, 150, 10, 0, NULL, 0}},
                          &header);
    SetWindowText(LoadResString(IDS_BENCH_SAVE_TITLE));
    if (!m_pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    InitFields();
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_CardBenchmark_Save::InitFields()
{
    m_bNoSave = 0;
    m_strDescription = m_pStats->m_strIdentity;
    m_strDetails = m_pStats->m_strMediaDescription;
    m_strFileName = m_pStats->m_strFileName;
    m_cmbCardType.ResetContent();
    for (DWORD dw = kFirstCardType; dw <= kLastCardType; dw++) {
        CString strEntry;
        strEntry.Format(L"%s (%s)", (LPCWSTR)CDsk::GetCardTypeName(dw, TRUE),
                        (LPCWSTR)CDsk::GetCardTypeName(dw, FALSE));
        int n = m_cmbCardType.AddString(strEntry);
        m_cmbCardType.SetItemData(n, dw);
    }
    DWORD dwType = m_pStats->m_dwMediaType;
    if (dwType >= kFirstCardType && dwType <= kLastCardType)
        m_cmbCardType.SetCurSel(m_cmbCardType.FindString(-1, CDsk::GetCardTypeName(dwType, TRUE)));
    m_bFilling = TRUE;
    UpdateData(FALSE);
    m_bFilling = FALSE;
}

void CDlg_CardBenchmark_Save::UpdateControls()
{
    if (m_bFilling)
        return;
    UpdateData(TRUE);
    BOOL bEdit = !m_bNoSave;
    for (CWnd* p : {(CWnd*)&m_edtDescription, (CWnd*)&m_edtDetails, (CWnd*)&m_edtFileName, (CWnd*)&m_cmbCardType})
        p->EnableWindow(bEdit);
    m_btnNext.EnableWindow(m_bNoSave || (!m_strDescription.IsEmpty() && !m_strFileName.IsEmpty()));
}

void CDlg_CardBenchmark_Save::OnEditSetFocus()
{
    if (m_nEditFocusCount != 0)
        SipShowIM(SIPF_ON);
    ++m_nEditFocusCount;
}

void CDlg_CardBenchmark_Save::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_SAVE_TITLE), LoadResString(IDS_BENCH_SAVE_SUBTITLE),
                          FALSE);
}

void CDlg_CardBenchmark_Save::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_Save::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_Save::OnNext()
{
    UpdateData(TRUE);
    if (m_bNoSave) {
        EndDialog(MODULE_END_NEXT);
        return;
    }
    m_pStats->m_strIdentity = m_strDescription;
    m_pStats->m_strMediaDescription = m_strDetails;
    m_pStats->m_strFileName = m_strFileName;
    int nSel = m_cmbCardType.GetCurSel();
    m_pStats->m_dwMediaType = nSel >= 0 ? (DWORD)m_cmbCardType.GetItemData(nSel) : 0;
    CFlshBench bench;
    bench.m_pStats = m_pStats;
    // The engine makes the text a plain file name inside the local folder
    // and returns the full path it wrote.
    BOOL bSaved = bench.SaveBenchData(m_strFileName);
    if (!bSaved) {
        // A failure is always shown: no "Don't show again".
        MsgBoxWarning(LoadResString(IDS_BENCH_SAVE_FAILED, (LPCWSTR)m_strFileName),
                      LoadResString(IDS_BENCH_SAVE_FAILED_TITLE), LoadResString(IDS_BENCH_SAVE_FAILED_SUBTITLE),
                      MSGID_NONE);
        return;
    }
    MsgBoxInfo(LoadResString(IDS_BENCH_SAVED, (LPCWSTR)m_strFileName), LoadResString(IDS_BENCH_SAVED_TITLE),
               LoadResString(IDS_BENCH_SAVED_SUBTITLE), MSGID_BENCH_SAVED);
    MsgBoxNotice(LoadResString(IDS_BENCH_SEND, (LPCWSTR)m_strFileName), LoadResString(IDS_BENCH_SEND_TITLE),
                 LoadResString(IDS_BENCH_SEND_SUBTITLE), MSGID_BENCH_SEND);
    EndDialog(MODULE_END_NEXT);
}

void CDlg_CardBenchmark_Save::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_Save::OnCancelButton() { EndDialog(IDCANCEL); }
