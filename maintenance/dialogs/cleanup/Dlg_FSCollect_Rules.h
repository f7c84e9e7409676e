// The rule-set editor's rules page (dialog 1030): every rule of the rule set
// in one list, added, edited, enabled, disabled and deleted through the
// list's menus. Changes go straight into the collector's rule lists.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "CleanupDlgsRes.h"

// What a row carries: the rule's list in the top four bits, its index below.
enum {
    FSC_RULE_EXCLUDE_FILE = 0x10000000,
    FSC_RULE_INCLUDE_FILE = 0x20000000,
    FSC_RULE_EXCLUDE_FOLDER = 0x40000000,
    FSC_RULE_INCLUDE_FOLDER = 0x80000000,
    FSC_RULE_KIND_MASK = 0xF0000000,
    FSC_RULE_INDEX_MASK = 0x0FFFFFFF,
};

class CDlg_FSCollect_Rules : public CDialog {
public:
    CDlg_FSCollect_Rules();
    ~CDlg_FSCollect_Rules() override;

    CFSCollect* m_pFSCollect;
    CListCtrlEx m_lstRules;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

    void FillRulesList();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnAddIncludeFolder();
    afx_msg void OnAddExcludeFolder();
    afx_msg void OnAddIncludeFile();
    afx_msg void OnAddExcludeFile();
    afx_msg void OnEditRule();
    afx_msg void OnEnableRule();
    afx_msg void OnEnableSelected();
    afx_msg void OnEnableAll();
    afx_msg void OnDisableRule();
    afx_msg void OnDisableSelected();
    afx_msg void OnDisableAll();
    afx_msg void OnDeleteRule();
    afx_msg void OnDeleteSelected();
    afx_msg void OnDeleteAll();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    DECLARE_MESSAGE_MAP()

    void AddFolderRule(BOOL bExclude);
    void AddFileRule(BOOL bExclude);
    // The values of the rows a command acts on: the held row, the ticked
    // rows or all rows.
    std::vector<DWORD> HeldRule() const;
    std::vector<DWORD> TickedRules() const;
    std::vector<DWORD> AllRules() const;
    void SetRulesEnabled(const std::vector<DWORD>& rules, BOOL bEnable);
    void DeleteRules(const std::vector<DWORD>& rules);
    DWORD* EnableFlagOf(DWORD dwRule);

    CString m_strName;
};
