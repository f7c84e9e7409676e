#include "Dlg_Relloc_Params.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Request.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_Relloc_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_RELOC_KIND_APP, OnChoice)
    ON_BN_CLICKED(IDC_RELOC_KIND_DATA, OnChoice)
    ON_BN_CLICKED(IDC_RELOC_KIND_FOLDER, OnChoice)
    ON_BN_CLICKED(IDC_RELOC_FILES, OnChoice)
    ON_BN_CLICKED(IDC_RELOC_REGISTRY, OnChoice)
    ON_BN_CLICKED(IDC_RELOC_SHORTCUTS, OnChoice)
END_MESSAGE_MAP()

CDlg_Relloc_Params::CDlg_Relloc_Params()
    : CDlg_OptionsPage(IDD_RELOC_PARAMS, IDS_RELOC_PARAMS_TITLE, IDS_RELOC_PARAMS_SUBTITLE),
      m_nKind(0),
      m_bRelocateFiles(0),
      m_bUpdateRegistry(0),
      m_bUpdateShortcuts(0),
      m_bUpdateUnloadFiles(0)
{
}

void CDlg_Relloc_Params::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELOC_SHORTCUTS, m_btnShortcuts);
    DDX_Control(pDX, IDC_RELOC_UNLOAD, m_btnUnload);
    DDX_Radio(pDX, IDC_RELOC_KIND_APP, m_nKind);
    DDX_Check(pDX, IDC_RELOC_FILES, m_bRelocateFiles);
    DDX_Check(pDX, IDC_RELOC_REGISTRY, m_bUpdateRegistry);
    DDX_Check(pDX, IDC_RELOC_SHORTCUTS, m_bUpdateShortcuts);
    DDX_Check(pDX, IDC_RELOC_UNLOAD, m_bUpdateUnloadFiles);
}

BOOL CDlg_Relloc_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relloc_Params::OnInitDialog()...");
    RELOCREQUEST& req = RelocRequest();
    // A stored kind outside the three selects no button.
    m_nKind = req.dwRelocateType <= eRelocType_Folder ? (int)req.dwRelocateType : -1;
    m_bRelocateFiles = req.bRelocateFiles ? 1 : 0;
    m_bUpdateRegistry = req.bUpdateRegistry ? 1 : 0;
    m_bUpdateShortcuts = req.bUpdateShortcuts ? 1 : 0;
    m_bUpdateUnloadFiles = req.bUpdateUnloadFiles ? 1 : 0;
    CDialog::OnInitDialog();
    LayOut(IDI_RELOC_HEADER_LO, IDI_RELOC_HEADER_HI,
           {
               {IDC_RELOC_KIND_APP, 8, 26, 147, 12, 0, NULL, 0},
               {IDC_RELOC_KIND_DATA, 8, 39, 147, 12, 0, NULL, 0},
               {IDC_RELOC_KIND_FOLDER, 8, 52, 147, 12, 0, NULL, 0},
               {IDC_RELOC_FILES, 8, 72, 147, 12, 0, NULL, 0},
               {IDC_RELOC_REGISTRY, 8, 85, 147, 12, 0, NULL, 0},
               {IDC_RELOC_SHORTCUTS, 8, 98, 147, 12, 0, NULL, 0},
               {IDC_RELOC_UNLOAD, 8, 111, 147, 12, 0, NULL, 0},
           },
           {
               {IDC_RELOC_KIND_APP, 8, 21, 200, 11, 0, NULL, 0},
               {IDC_RELOC_KIND_DATA, 8, 32, 200, 11, 0, NULL, 0},
               {IDC_RELOC_KIND_FOLDER, 8, 43, 200, 11, 0, NULL, 0},
               {IDC_RELOC_FILES, 8, 57, 200, 11, 0, NULL, 0},
               {IDC_RELOC_REGISTRY, 8, 68, 200, 11, 0, NULL, 0},
               {IDC_RELOC_SHORTCUTS, 8, 79, 200, 11, 0, NULL, 0},
               {IDC_RELOC_UNLOAD, 8, 90, 200, 11, 0, NULL, 0},
           },
           {
               {IDC_RELOC_KIND_APP, 8, 21, 147, 11, 0, NULL, 0},
               {IDC_RELOC_KIND_DATA, 8, 32, 147, 11, 0, NULL, 0},
               {IDC_RELOC_KIND_FOLDER, 8, 43, 147, 11, 0, NULL, 0},
               {IDC_RELOC_FILES, 8, 57, 147, 11, 0, NULL, 0},
               {IDC_RELOC_REGISTRY, 8, 68, 147, 11, 0, NULL, 0},
               {IDC_RELOC_SHORTCUTS, 8, 79, 147, 11, 0, NULL, 0},
               {IDC_RELOC_UNLOAD, 8, 90, 147, 11, 0, NULL, 0},
           });
    m_btnBack.EnableWindow(FALSE);
    ApplyEnablingRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Relloc_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_Relloc_Params::ApplyEnablingRule()
{
    UpdateData(TRUE);
    BOOL bKnownKind = m_nKind >= eRelocType_Application && m_nKind <= eRelocType_Folder;
    m_btnNext.EnableWindow(bKnownKind && (m_bRelocateFiles || m_bUpdateRegistry || m_bUpdateShortcuts));
    // A disabled box keeps its tick: the option is stored as ticked.
    BOOL bFileRewrites = m_nKind == eRelocType_Application || m_nKind == eRelocType_Folder;
    m_btnShortcuts.EnableWindow(bFileRewrites);
    m_btnUnload.EnableWindow(bFileRewrites);
}

void CDlg_Relloc_Params::OnChoice() { ApplyEnablingRule(); }

void CDlg_Relloc_Params::OnNext()
{
    UpdateData(TRUE);
    if (m_nKind < eRelocType_Application || m_nKind > eRelocType_Folder)
        return;
    RELOCREQUEST& req = RelocRequest();
    req.dwRelocateType = (DWORD)m_nKind;
    req.bRelocateFiles = m_bRelocateFiles;
    req.bUpdateRegistry = m_bUpdateRegistry;
    req.bUpdateShortcuts = m_bUpdateShortcuts;
    req.bUpdateUnloadFiles = m_bUpdateUnloadFiles;
    req.nDataKind = eRelocData_None;
    req.strStopProgram.Empty();
    req.bAlmanookCache = FALSE;
    EndDialog(MODULE_END_NEXT);
}
