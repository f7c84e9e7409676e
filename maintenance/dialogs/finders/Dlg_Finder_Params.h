// The option pages of the four finders (dialogs 1017, 1019, 1022, 1023): one
// page class driven by a table of the block's controls. The page loads its
// block from the configuration, and Next stores it back and ends the page.
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"
#include "FindersDlgsRes.h"

// The finders, numbered as the results page's modes.
enum eFinderKind {
    eFinderDupFiles = 1,
    eFinderBadLinks = 2,
    eFinderLargeFiles = 3,
    eFinderLargeFolders = 4,
};

#define FINDER_BLOCK_MAX 9

class CDlg_Finder_Params : public CDlg_OptionsPage {
public:
    explicit CDlg_Finder_Params(eFinderKind kind);
    ~CDlg_Finder_Params() override;

    eFinderKind GetKind() const { return m_kind; }
    // The block in the settings' order; valid after Next.
    const DWORD* GetBlock() const { return m_dwBlock; }
    int GetBlockSize() const;

    DWORD m_dwBlock[FINDER_BLOCK_MAX];

protected:
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnLocationBox();
    afx_msg void OnStrictBox();
    afx_msg void OnCRCBox();
    afx_msg void OnCountChange();
    afx_msg void OnNumberFocus();
    DECLARE_MESSAGE_MAP()

    BOOL IsTicked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    // Next's enabling rule for the ticks and the number as they stand.
    void ApplyNextRule();
    // The number box as a number; FALSE when it holds no number in range.
    BOOL ReadNumber(DWORD& dwValue) const;
    void LoadBlock();
    void StoreBlock();

    eFinderKind m_kind;
};

class CDlg_DupFiles_Params : public CDlg_Finder_Params {
public:
    CDlg_DupFiles_Params() : CDlg_Finder_Params(eFinderDupFiles) {}
};

class CDlg_BadLinks_Params : public CDlg_Finder_Params {
public:
    CDlg_BadLinks_Params() : CDlg_Finder_Params(eFinderBadLinks) {}
};

class CDlg_LargeFiles_Params : public CDlg_Finder_Params {
public:
    CDlg_LargeFiles_Params() : CDlg_Finder_Params(eFinderLargeFiles) {}
};

class CDlg_LargeFolders_Params : public CDlg_Finder_Params {
public:
    CDlg_LargeFolders_Params() : CDlg_Finder_Params(eFinderLargeFolders) {}
};
