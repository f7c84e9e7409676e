#include "Dlg_FSCollect_Rules.h"

#include "AppLog.h"
#include "EditorPage.h"
#include "Dlg_FSCollect_FileRule.h"
#include "Dlg_FSCollect_FolderRule.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "../../../storage/StorageStrings.h"

#include <algorithm>
#include <set>

namespace {

struct Column {
    UINT nText;
    int nWidthHi;
};

const Column kColumns[] = {
    {IDS_FSC_COL_RULE_NAME, 240},
    {IDS_FSC_COL_TYPE, 100},
    {IDS_FSC_COL_ENABLED, 100},
    {IDS_FSC_COL_PARAMETERS, 100},
};

// Images in the order of the rows' kinds: include folder, include file,
// exclude folder, exclude file.
const ModuleDlg::ListIcon kIcons[] = {
    {IDI_FSC_RULE_INCLUDE_FOLDER_LO, IDI_FSC_FOLDER_INCLUDE_LO, IDI_INFORMATION},
    {IDI_FSC_RULE_INCLUDE_FILE_LO, IDI_FSC_FILE_INCLUDE_LO, IDI_APPLICATION},
    {IDI_FSC_RULE_EXCLUDE_FOLDER_LO, IDI_FSC_FOLDER_EXCLUDE_LO, IDI_WARNING},
    {IDI_FSC_RULE_EXCLUDE_FILE_LO, IDI_FSC_FILE_EXCLUDE_LO, IDI_ERROR},
};

DWORD Kind(DWORD dwRule) { return dwRule & FSC_RULE_KIND_MASK; }
size_t Index(DWORD dwRule) { return dwRule & FSC_RULE_INDEX_MASK; }

template <class RULE>
void EraseIndexes(std::vector<RULE>& rules, const std::set<size_t>& indexes)
{
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (*it < rules.size())
            rules.erase(rules.begin() + (long)*it);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_FSCollect_Rules, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_FSC_ADD_INCLUDE_FOLDER, OnAddIncludeFolder)
    ON_COMMAND(ID_FSC_ADD_EXCLUDE_FOLDER, OnAddExcludeFolder)
    ON_COMMAND(ID_FSC_ADD_INCLUDE_FILE, OnAddIncludeFile)
    ON_COMMAND(ID_FSC_ADD_EXCLUDE_FILE, OnAddExcludeFile)
    ON_COMMAND(ID_FSC_EDIT_RULE, OnEditRule)
    ON_COMMAND(ID_FSC_ENABLE_RULE, OnEnableRule)
    ON_COMMAND(ID_FSC_ENABLE_SELECTED, OnEnableSelected)
    ON_COMMAND(ID_FSC_ENABLE_ALL, OnEnableAll)
    ON_COMMAND(ID_FSC_DISABLE_RULE, OnDisableRule)
    ON_COMMAND(ID_FSC_DISABLE_SELECTED, OnDisableSelected)
    ON_COMMAND(ID_FSC_DISABLE_ALL, OnDisableAll)
    ON_COMMAND(ID_FSC_DELETE_RULE, OnDeleteRule)
    ON_COMMAND(ID_FSC_DELETE_SELECTED, OnDeleteSelected)
    ON_COMMAND(ID_FSC_DELETE_ALL, OnDeleteAll)
    ON_COMMAND(ID_FSC_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_FSC_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_FSC_INVERT, OnInvertSelection)
END_MESSAGE_MAP()

CDlg_FSCollect_Rules::CDlg_FSCollect_Rules() : CDialog(IDD_FSC_RULES, NULL), m_pFSCollect(NULL) {}

CDlg_FSCollect_Rules::~CDlg_FSCollect_Rules() {}

BOOL CDlg_FSCollect_Rules::OnInitDialog()
{
    AppLogTrace(L"CDlg_FSCollect_Rules::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_lstRules.SubclassDlgItem(IDC_FSC_RULES_LIST, this);
    // The list ends above the header buttons on every screen.
    EditorPage::Init(this, m_btnCancel, m_btnBack, m_btnNext, m_layout, IDS_FSC_RULES_TITLE,
                     {{IDC_FSC_RULES_LIST, 3, 22, 155, 134, 0, NULL, 0}},
                     {{IDC_FSC_RULES_LIST, 3, 21, 207, 81, 0, NULL, 0}},
                     {{IDC_FSC_RULES_LIST, 3, 21, 155, 81, 0, NULL, 0}});
    BOOL bHiRes = IsHiResScreen();
    int nCol = 0;
    for (const Column& col : kColumns)
        m_lstRules.InsertColumn(nCol++, LoadResString(col.nText), LVCFMT_LEFT,
                                bHiRes ? col.nWidthHi : col.nWidthHi / 2);
    ModuleDlg::AddListIcons(m_lstRules, kIcons, 4);
    m_lstRules.EnableColumnSort(TRUE);
    m_lstRules.SetAutoSizeColumns(FALSE);
    m_lstRules.SetExtendedStyle(m_lstRules.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP |
                                LVS_EX_FULLROWSELECT);
    m_lstRules.SetRowColors(TRUE);
    m_lstRules.SetContextMenus(IDM_FSC_RULE_ROW, IDM_FSC_RULE_EMPTY);
    m_lstRules.SetNotifyWnd(this);
    m_btnCancel.SetFocus();
    if (m_pFSCollect == NULL) {
        AppLogErr(L"CDlg_FSCollect_Rules::OnInitDialog() m_pFSCollect is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_strName = m_pFSCollect->Name;
    FillRulesList();
    AppLogTrace(L"CDlg_FSCollect_Rules::OnInitDialog()");
    return FALSE;
}

void CDlg_FSCollect_Rules::FillRulesList()
{
    m_lstRules.DeleteAllItems();
    CFSCollect& c = *m_pFSCollect;
    auto addRow = [this](DWORD dwKind, size_t nIndex, int nImage, UINT nKindText, const CString& strName, DWORD bEnable,
                         const CString& strWhat) {
        int nRow = m_lstRules.InsertItem(m_lstRules.GetItemCount(), strName, nImage);
        m_lstRules.SetItemData(nRow, dwKind | (DWORD)nIndex);
        m_lstRules.SetItemText(nRow, 1, LoadResString(nKindText));
        m_lstRules.SetItemText(nRow, 2, LoadResString(bEnable ? IDS_STG_YES : IDS_STG_NO));
        m_lstRules.SetItemText(nRow, 3, strWhat);
    };
    for (size_t i = 0; i < c.IncludeFolderRules().size(); i++) {
        const FSCFOLDERRULE& r = c.IncludeFolderRules()[i];
        addRow(FSC_RULE_INCLUDE_FOLDER, i, 0, IDS_FSC_KIND_INCLUDE_FOLDER, r.strRuleName, r.bEnable, r.strFolder);
    }
    for (size_t i = 0; i < c.IncludeFileRules().size(); i++) {
        const FSCFILERULE& r = c.IncludeFileRules()[i];
        addRow(FSC_RULE_INCLUDE_FILE, i, 1, IDS_FSC_KIND_INCLUDE_FILE, r.strRuleName, r.bEnable, r.strFileSpec);
    }
    for (size_t i = 0; i < c.ExcludeFolderRules().size(); i++) {
        const FSCFOLDERRULE& r = c.ExcludeFolderRules()[i];
        addRow(FSC_RULE_EXCLUDE_FOLDER, i, 2, IDS_FSC_KIND_EXCLUDE_FOLDER, r.strRuleName, r.bEnable, r.strFolder);
    }
    for (size_t i = 0; i < c.ExcludeFileRules().size(); i++) {
        const FSCFILERULE& r = c.ExcludeFileRules()[i];
        addRow(FSC_RULE_EXCLUDE_FILE, i, 3, IDS_FSC_KIND_EXCLUDE_FILE, r.strRuleName, r.bEnable, r.strFileSpec);
    }
    m_lstRules.AutoSizeColumns();
}

// ---------------------------------------------------------------- which rules

std::vector<DWORD> CDlg_FSCollect_Rules::HeldRule() const
{
    int nRow = m_lstRules.GetContextItem();
    if (nRow < 0 || nRow >= m_lstRules.GetItemCount())
        return {};
    return {m_lstRules.GetItemData(nRow)};
}

std::vector<DWORD> CDlg_FSCollect_Rules::TickedRules() const
{
    std::vector<DWORD> out;
    for (int i = 0; i < m_lstRules.GetItemCount(); i++)
        if (m_lstRules.GetCheck(i))
            out.push_back(m_lstRules.GetItemData(i));
    return out;
}

std::vector<DWORD> CDlg_FSCollect_Rules::AllRules() const
{
    std::vector<DWORD> out;
    for (int i = 0; i < m_lstRules.GetItemCount(); i++)
        out.push_back(m_lstRules.GetItemData(i));
    return out;
}

DWORD* CDlg_FSCollect_Rules::EnableFlagOf(DWORD dwRule)
{
    CFSCollect& c = *m_pFSCollect;
    size_t n = Index(dwRule);
    switch (Kind(dwRule)) {
    case FSC_RULE_INCLUDE_FOLDER:
        return n < c.IncludeFolderRules().size() ? &c.IncludeFolderRules()[n].bEnable : NULL;
    case FSC_RULE_EXCLUDE_FOLDER:
        return n < c.ExcludeFolderRules().size() ? &c.ExcludeFolderRules()[n].bEnable : NULL;
    case FSC_RULE_INCLUDE_FILE:
        return n < c.IncludeFileRules().size() ? &c.IncludeFileRules()[n].bEnable : NULL;
    case FSC_RULE_EXCLUDE_FILE:
        return n < c.ExcludeFileRules().size() ? &c.ExcludeFileRules()[n].bEnable : NULL;
    default:
        return NULL;
    }
}

void CDlg_FSCollect_Rules::SetRulesEnabled(const std::vector<DWORD>& rules, BOOL bEnable)
{
    for (DWORD dwRule : rules)
        if (DWORD* pEnable = EnableFlagOf(dwRule))
            *pEnable = bEnable ? 1 : 0;
    FillRulesList();
}

// The rules to go are collected by list and index first and removed from the
// back, so no rule is named by a text that another rule could hold as well.
void CDlg_FSCollect_Rules::DeleteRules(const std::vector<DWORD>& rules)
{
    std::set<size_t> incFolders, excFolders, incFiles, excFiles;
    for (DWORD dwRule : rules) {
        switch (Kind(dwRule)) {
        case FSC_RULE_INCLUDE_FOLDER:
            incFolders.insert(Index(dwRule));
            break;
        case FSC_RULE_EXCLUDE_FOLDER:
            excFolders.insert(Index(dwRule));
            break;
        case FSC_RULE_INCLUDE_FILE:
            incFiles.insert(Index(dwRule));
            break;
        case FSC_RULE_EXCLUDE_FILE:
            excFiles.insert(Index(dwRule));
            break;
        }
    }
    EraseIndexes(m_pFSCollect->IncludeFolderRules(), incFolders);
    EraseIndexes(m_pFSCollect->ExcludeFolderRules(), excFolders);
    EraseIndexes(m_pFSCollect->IncludeFileRules(), incFiles);
    EraseIndexes(m_pFSCollect->ExcludeFileRules(), excFiles);
    FillRulesList();
}

// ---------------------------------------------------------------- commands

void CDlg_FSCollect_Rules::AddFolderRule(BOOL bExclude)
{
    CDlg_FSCollect_FolderRule dlg;
    dlg.SetExclude(bExclude);
    if (dlg.DoModal() != IDOK || !dlg.IsRuleValid())
        return;
    if (bExclude)
        m_pFSCollect->AddExcludeFolderRuleRec(dlg.GetRule());
    else
        m_pFSCollect->AddIncludeFolderRuleRec(dlg.GetRule());
    FillRulesList();
}

void CDlg_FSCollect_Rules::AddFileRule(BOOL bExclude)
{
    CDlg_FSCollect_FileRule dlg;
    dlg.SetExclude(bExclude);
    if (dlg.DoModal() != IDOK || !dlg.IsRuleValid())
        return;
    if (bExclude)
        m_pFSCollect->AddExcludeFileRuleRec(dlg.GetRule());
    else
        m_pFSCollect->AddIncludeFileRuleRec(dlg.GetRule());
    FillRulesList();
}

void CDlg_FSCollect_Rules::OnAddIncludeFolder() { AddFolderRule(FALSE); }
void CDlg_FSCollect_Rules::OnAddExcludeFolder() { AddFolderRule(TRUE); }
void CDlg_FSCollect_Rules::OnAddIncludeFile() { AddFileRule(FALSE); }
void CDlg_FSCollect_Rules::OnAddExcludeFile() { AddFileRule(TRUE); }

void CDlg_FSCollect_Rules::OnEditRule()
{
    std::vector<DWORD> held = HeldRule();
    if (held.empty())
        return;
    CFSCollect& c = *m_pFSCollect;
    DWORD dwKind = Kind(held[0]);
    size_t n = Index(held[0]);
    if (dwKind == FSC_RULE_INCLUDE_FOLDER || dwKind == FSC_RULE_EXCLUDE_FOLDER) {
        std::vector<FSCFOLDERRULE>& rules =
            dwKind == FSC_RULE_INCLUDE_FOLDER ? c.IncludeFolderRules() : c.ExcludeFolderRules();
        if (n >= rules.size())
            return;
        CDlg_FSCollect_FolderRule dlg;
        dlg.SetExclude(dwKind == FSC_RULE_EXCLUDE_FOLDER);
        dlg.SetRule(rules[n]);
        if (dlg.DoModal() == IDOK && dlg.IsRuleValid()) {
            FSCFOLDERRULE r = dlg.GetRule();
            // The walk uses the resolved folder, so an edited folder is resolved again.
            r.strResolvedFolder = c.ResolveRuleFolder(r.strFolder);
            rules[n] = r;
        }
    } else if (dwKind == FSC_RULE_INCLUDE_FILE || dwKind == FSC_RULE_EXCLUDE_FILE) {
        std::vector<FSCFILERULE>& rules = dwKind == FSC_RULE_INCLUDE_FILE ? c.IncludeFileRules() : c.ExcludeFileRules();
        if (n >= rules.size())
            return;
        CDlg_FSCollect_FileRule dlg;
        dlg.SetExclude(dwKind == FSC_RULE_EXCLUDE_FILE);
        dlg.SetRule(rules[n]);
        if (dlg.DoModal() == IDOK && dlg.IsRuleValid())
            rules[n] = dlg.GetRule();
    }
    FillRulesList();
}

void CDlg_FSCollect_Rules::OnEnableRule() { SetRulesEnabled(HeldRule(), TRUE); }
void CDlg_FSCollect_Rules::OnEnableSelected() { SetRulesEnabled(TickedRules(), TRUE); }
void CDlg_FSCollect_Rules::OnEnableAll() { SetRulesEnabled(AllRules(), TRUE); }
void CDlg_FSCollect_Rules::OnDisableRule() { SetRulesEnabled(HeldRule(), FALSE); }
void CDlg_FSCollect_Rules::OnDisableSelected() { SetRulesEnabled(TickedRules(), FALSE); }
void CDlg_FSCollect_Rules::OnDisableAll() { SetRulesEnabled(AllRules(), FALSE); }
void CDlg_FSCollect_Rules::OnDeleteRule() { DeleteRules(HeldRule()); }
void CDlg_FSCollect_Rules::OnDeleteSelected() { DeleteRules(TickedRules()); }
void CDlg_FSCollect_Rules::OnDeleteAll() { DeleteRules(AllRules()); }
void CDlg_FSCollect_Rules::OnSelectAll() { m_lstRules.CheckAll(); }
void CDlg_FSCollect_Rules::OnUnselectAll() { m_lstRules.UncheckAll(); }
void CDlg_FSCollect_Rules::OnInvertSelection() { m_lstRules.InvertChecks(); }

void CDlg_FSCollect_Rules::OnNext() { EndDialog(MODULE_END_NEXT); }
void CDlg_FSCollect_Rules::OnBack() { EndDialog(MODULE_END_BACK); }
void CDlg_FSCollect_Rules::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_FSCollect_Rules::OnPaint()
{
    EditorPage::PaintTitle(this, m_layout, IDS_FSC_RULES_TITLE, IDS_FSC_RULES_SUBTITLE, m_strName);
}

void CDlg_FSCollect_Rules::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_FSCollect_Rules::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
