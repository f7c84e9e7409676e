// Run dialog of the relocation wizard (dialog 1062): on its first paint it
// stops the data's program, moves the folder, rewrites the references to it
// and finishes the data kind's own settings, showing every step's state, two
// bars and two status lines. It runs the job on the user-interface thread.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSNotify.h"
#include "FSUtil.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "RelocateData.h"
#include "TextProgressCtrl.h"

#include <vector>

// Steps of the job, by the row's user value.
enum eRelocStep {
    eRelocStep_Move = 0,
    eRelocStep_Registry = 1,
    eRelocStep_Shortcuts = 2,
    eRelocStep_Finalize = 3,
};

// Row states; the state is also the row's image.
enum eRelocStepState {
    eRelocState_Scheduled = 0,
    eRelocState_Running = 1,
    eRelocState_Done = 2,
    eRelocState_Failed = 3,
};

class CDlg_Relocate : public CDialog, public IFSNotify {
public:
    CDlg_Relocate();
    ~CDlg_Relocate() override;

    void SetMoveStats(FSMOVESTATS* pStats) { m_pStats = pStats; }

    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;

    void InitStepList();
    void SetStepState(int nStep, int nState, LPCWSTR pszText = NULL);
    // FALSE when the program still runs afterwards: its data must not move.
    BOOL StopProgram(LPCWSTR pszProgram);
    void Relocate();

    void ResetMainBar();
    void ResetExtBar();
    BOOL UpdateMainBar(DWORD dwCur, DWORD dwTotal, DWORD dwNum, DWORD dwDen);
    BOOL UpdateExtBar(DWORD dwCur, DWORD dwTotal, DWORD dwNum, DWORD dwDen);
    void FillMainBar();
    void FillExtBar();
    void SetMainStatus(LPCWSTR pszText);
    void SetExtStatus(LPCWSTR pszText);

    // The folder the source became: the target holds it under its own name.
    static CString MovedFolder(LPCWSTR pszSrc, LPCWSTR pszDest);
    // Whole-percent share of num in den, 64-bit safe, at most 100.
    static int Percent(ULONGLONG qwNum, ULONGLONG qwDen);

    // How long StopProgram waits for a program to close on its own.
    static DWORD s_dwCloseWaitMs;

    CTextProgressCtrl m_barMain, m_barExt;
    CListCtrlEx m_lstSteps;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    CString m_strMainStatus, m_strExtStatus;
    DlgLayout m_layout;
    UINT_PTR m_nTimer;
    DWORD m_dwMainBarTick, m_dwExtBarTick, m_dwExtStatusTick;
    FSMOVESTATS* m_pStats;
    BOOL m_bFirstPaint;
    DWORD m_dwRegistryUpdated;
    DWORD m_dwShortcutsUpdated;
    // Results: the job ran to its closing box, and whether every step succeeded.
    BOOL m_bRan;
    BOOL m_bSucceeded;
    // Source files the move left at the old place, with their reasons.
    std::vector<RELOCSTAYED> m_arrStayed;
    // The closing box's text when files stayed behind.
    CString StayedText(DWORD dwTotalFiles) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    BOOL UpdateBar(CTextProgressCtrl& bar, DWORD& dwTick, DWORD dwCur, DWORD dwTotal, ULONGLONG qwNum, ULONGLONG qwDen);
    void ThrottledExtStatus(LPCWSTR pszText);
    void TransferStatus();
    void FinishMail();
    void FinishBrowserCache(BOOL bMoved);
    void FinishOperaCache();
    FSMOVESTATS m_ownStats;
};
