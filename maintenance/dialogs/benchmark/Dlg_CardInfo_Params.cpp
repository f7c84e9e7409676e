#include "Dlg_CardInfo_Params.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_CardInfo_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_CI_QUERY_BPB, OnCheckBox)
    ON_BN_CLICKED(IDC_CI_QUERY_DSKINFO, OnCheckBox)
    ON_BN_CLICKED(IDC_CI_QUERY_FATINFO, OnCheckBox)
    ON_BN_CLICKED(IDC_CI_QUERY_FSSTATS, OnCheckBox)
    ON_BN_CLICKED(IDC_CI_QUERY_FRAGSTATS, OnCheckBox)
END_MESSAGE_MAP()

CDlg_CardInfo_Params::CDlg_CardInfo_Params()
    : CDlg_OptionsPage(IDD_CARDINFO_PARAMS, IDS_CI_PARAMS_TITLE, IDS_CI_PARAMS_SUBTITLE),
      m_bQueryDSKINFO(0),
      m_bQueryBPB(0),
      m_bQueryFATINFO(0),
      m_bQueryFSStats(0),
      m_bQueryFragStats(0)
{
}

CDlg_CardInfo_Params::~CDlg_CardInfo_Params() {}

void CDlg_CardInfo_Params::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CI_QUERY_DSKINFO, m_bQueryDSKINFO);
    DDX_Check(pDX, IDC_CI_QUERY_BPB, m_bQueryBPB);
    DDX_Check(pDX, IDC_CI_QUERY_FATINFO, m_bQueryFATINFO);
    DDX_Check(pDX, IDC_CI_QUERY_FSSTATS, m_bQueryFSStats);
    DDX_Check(pDX, IDC_CI_QUERY_FRAGSTATS, m_bQueryFragStats);
}

BOOL CDlg_CardInfo_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_CardInfo_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    const DLGLAYOUTITEM boxes[] = {
        {IDC_CI_QUERY_BPB, 6, 21, 125, 10, 0, NULL, 0},       {IDC_CI_QUERY_DSKINFO, 6, 31, 125, 10, 0, NULL, 0},
        {IDC_CI_QUERY_FATINFO, 6, 41, 125, 10, 0, NULL, 0},   {IDC_CI_QUERY_FSSTATS, 6, 51, 125, 10, 0, NULL, 0},
        {IDC_CI_QUERY_FRAGSTATS, 6, 61, 125, 10, 0, NULL, 0},
    };
    LayOut(1032, 1031, {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]},
           {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]});
    // The first page after the volume choice.
    m_btnBack.EnableWindow(FALSE);
    m_bQueryBPB = CCfg::CI_QueryBPB ? 1 : 0;
    m_bQueryDSKINFO = CCfg::CI_QueryDSKINFO ? 1 : 0;
    m_bQueryFATINFO = CCfg::CI_QueryFATINFO ? 1 : 0;
    m_bQueryFSStats = CCfg::CI_QueryFSStats ? 1 : 0;
    m_bQueryFragStats = CCfg::CI_QueryFragStats ? 1 : 0;
    UpdateData(FALSE);
    ApplyNextRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_CardInfo_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_CardInfo_Params::ApplyNextRule()
{
    UpdateData(TRUE);
    m_btnNext.EnableWindow(m_bQueryBPB || m_bQueryDSKINFO || m_bQueryFATINFO || m_bQueryFSStats || m_bQueryFragStats);
}

void CDlg_CardInfo_Params::OnCheckBox() { ApplyNextRule(); }

void CDlg_CardInfo_Params::OnNext()
{
    AppLogTrace(L"CDlg_CardInfo_Params::OnNext()...");
    UpdateData(TRUE);
    CCfg::CI_QueryBPB = m_bQueryBPB;
    CCfg::CI_QueryDSKINFO = m_bQueryDSKINFO;
    CCfg::CI_QueryFATINFO = m_bQueryFATINFO;
    CCfg::CI_QueryFSStats = m_bQueryFSStats;
    CCfg::CI_QueryFragStats = m_bQueryFragStats;
    AppLogTrace(L"CDlg_CardInfo_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}
