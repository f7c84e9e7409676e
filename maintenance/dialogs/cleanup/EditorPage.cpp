#include "EditorPage.h"

#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"

namespace EditorPage {

void Init(CDialog* pDlg, CFlatButton& btnCancel, CFlatButton& btnBack, CFlatButton& btnNext, DlgLayout& layout,
          UINT nTitle, std::initializer_list<DLGLAYOUTITEM> portrait, std::initializer_list<DLGLAYOUTITEM> landscape,
          std::initializer_list<DLGLAYOUTITEM> square)
{
    btnCancel.SubclassDlgItem(IDC_HDR_CANCEL, pDlg);
    btnBack.SubclassDlgItem(IDC_HDR_BACK, pDlg);
    btnNext.SubclassDlgItem(IDC_HDR_NEXT, pDlg);
    const ModuleDlg::HeaderButtons header = {&btnCancel, &btnBack, &btnNext};
    ModuleDlg::InitLayout(pDlg, layout, IDI_FSC_EDITOR_LO, IDI_FSC_EDITOR_HI, portrait, landscape, square, &header);
    pDlg->SetWindowText(LoadResString(nTitle));
}

void PaintTitle(CDialog* pDlg, const DlgLayout& layout, UINT nTitle, UINT nSubtitle, LPCWSTR pszName)
{
    ModuleDlg::PaintTitle(pDlg, layout, LoadResString(nTitle), LoadResString(nSubtitle, pszName ? pszName : L""),
                          FALSE);
}

DWORD FolderPickerOptions() { return IsHiResScreen() ? 3842 : 3843; }

}  // namespace EditorPage
