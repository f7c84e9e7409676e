#include "Dlg_Relloc_Params_Folder.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "DataLocation.h"
#include "Dlg_Relloc_Request.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "RelocateData.h"
#include "ScreenMetrics.h"

namespace {

// Folder-picker options: folders only, drives and mounts shown.
const DWORD kPickerOptionsHiRes = 3842, kPickerOptions = 3843;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Relloc_Params_Folder, CDlg_OptionsPage)
    ON_CBN_EDITCHANGE(IDC_RELOC_FOLDER, OnFolderChange)
    ON_CBN_SELCHANGE(IDC_RELOC_FOLDER, OnFolderChange)
    ON_CBN_SETFOCUS(IDC_RELOC_FOLDER, OnFolderFocus)
END_MESSAGE_MAP()

CDlg_Relloc_Params_Folder::CDlg_Relloc_Params_Folder()
    : CDlg_OptionsPage(IDD_RELOC_FOLDER, IDS_RELOC_SOURCE_TITLE, IDS_RELOC_SOURCE_SUBTITLE),
      m_bTargetMode(FALSE)
{
}

BOOL CDlg_Relloc_Params_Folder::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relloc_Params_Folder::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_cmbFolder.SubclassDlgItem(IDC_RELOC_FOLDER, this);
    LayOut(IDI_RELOC_HEADER_LO, IDI_RELOC_HEADER_HI,
           {{IDC_RELOC_FOLDER_PROMPT, 8, 29, 147, 10, 0, NULL, 0}, {IDC_RELOC_FOLDER, 8, 41, 147, 100, 0, NULL, 0}},
           {{IDC_RELOC_FOLDER_PROMPT, 8, 29, 200, 10, 0, NULL, 0}, {IDC_RELOC_FOLDER, 8, 41, 200, 60, 0, NULL, 0}},
           {{IDC_RELOC_FOLDER_PROMPT, 8, 29, 147, 10, 0, NULL, 0}, {IDC_RELOC_FOLDER, 8, 41, 147, 60, 0, NULL, 0}});
    m_cmbFolder.SetOptions(IsHiResScreen() ? kPickerOptionsHiRes : kPickerOptions);
    RELOCREQUEST& req = RelocRequest();
    CString strPath;
    if (m_bTargetMode) {
        strPath = req.strDest;
        if (strPath.IsEmpty()) {
            FATINFO* pInfo = CFSUtil::GetVolumeCount() > 0 ? CFSUtil::GetVolumeFI(0) : NULL;
            strPath = pInfo && pInfo->m_pszMountName ? CString(L"\\") + pInfo->m_pszMountName : CString(L"\\");
        }
    } else {
        strPath = req.strSrc.IsEmpty() ? GetDataLocation(eDataLoc_ProgramFiles) : req.strSrc;
    }
    m_cmbFolder.SetPath(strPath, FALSE);
    SetDlgItemText(IDC_RELOC_FOLDER_PROMPT,
                   LoadResString(m_bTargetMode ? IDS_RELOC_TARGET_PROMPT : IDS_RELOC_SOURCE_PROMPT));
    Validate();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Relloc_Params_Folder::OnInitDialog()");
    return FALSE;
}

void CDlg_Relloc_Params_Folder::Validate()
{
    CString strPath;
    m_cmbFolder.GetWindowText(strPath);
    BOOL bUsable = m_bTargetMode ? CRelocateData::IsUsableTarget(strPath, RelocRequest().strSrc) : CRelocateData::IsUsableSource(strPath);
    m_btnNext.EnableWindow(bUsable);
}

void CDlg_Relloc_Params_Folder::OnFolderChange() { Validate(); }

void CDlg_Relloc_Params_Folder::OnFolderFocus() { SipShowIM(SIPF_ON); }

CString CDlg_Relloc_Params_Folder::PageTitle() const
{
    return LoadResString(m_bTargetMode ? IDS_RELOC_TARGET_TITLE : IDS_RELOC_SOURCE_TITLE);
}

CString CDlg_Relloc_Params_Folder::PageSubtitle() const
{
    return LoadResString(m_bTargetMode ? IDS_RELOC_TARGET_SUBTITLE : IDS_RELOC_SOURCE_SUBTITLE);
}

void CDlg_Relloc_Params_Folder::OnNext()
{
    CString strPath;
    m_cmbFolder.GetWindowText(strPath);
    if (m_bTargetMode ? !CRelocateData::IsUsableTarget(strPath, RelocRequest().strSrc) : !CRelocateData::IsUsableSource(strPath))
        return;
    // The resolved form: what was checked is what the job uses.
    (m_bTargetMode ? RelocRequest().strDest : RelocRequest().strSrc) = CRelocateData::ResolveFolder(strPath);
    EndDialog(MODULE_END_NEXT);
}
