// Defragment dialog (dialog 1008): opens one FAT volume, draws its cluster
// map and measures it when shown; the start button checks the volume with the
// verify-only checker and, when it is clean, defragments it while the bars,
// the status lines and the map follow the engine. Everything runs on the
// user-interface thread; the engines' reports pump messages, so Stop works.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "afxcoll.h"
#include "Dlg_VolumePage.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"
#include "TextProgressCtrl.h"
#include "FATDefrag.h"
#include "FSNotify.h"
#include "ScanDisk.h"
#include "ScanDiskEvents.h"

// Asked for when the user accepts the safe-mode restart: puts the device into
// safe mode and asks for the restart with the pending defragmentation; it
// returns when the device did not restart (and safe mode was left again).
typedef void (*PFN_SAFEMODE_RESTART)();

class CDlg_Defragment : public CDlg_VolumePage, public IFSNotify, public IScanDiskEvents {
public:
    CDlg_Defragment();
    ~CDlg_Defragment() override;

    // IFSNotify: the FAT engine, the defragmenter and the map.
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;
    // IScanDiskEvents: the verify-only check before a defragmentation.
    LONG OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwValue1,
                 DWORD dwValue2) override;

    // Inputs, set before DoModal.
    // Unattended (command line): starts by itself, shows no box, ends itself.
    BOOL m_bUnattended;
    // The program runs in safe mode: no safe-mode restart is offered.
    BOOL m_bInSafeMode;
    // Without it no safe-mode restart is offered.
    PFN_SAFEMODE_RESTART m_pfnSafeModeRestart;
    // The repair of the clean-shutdown bit alone runs: its question is answered Yes.
    BOOL m_bClearingDirtyFlag;

    CFlatButton m_btnStart;
    CTextProgressCtrl m_barExtended, m_barMain;
    CString m_strMainStatus, m_strExtStatus;
    BOOL m_bDefragmenting;
    BOOL m_bChecking;
    // The last run went to its end (no stop): its bars stay full.
    BOOL m_bRunFinished;
    BOOL m_bStopTapped;
    DWORD m_dwMainBarTick, m_dwExtBarTick, m_dwExtTextTick, m_dwMainTextTick;
    DWORD m_dwLastPos;
    CFATDefrag m_FATDefrag;
    CScanDisk m_ScanDisk;
    // Results, read after DoModal.
    // The device should be restarted so the system drops its view of the volume.
    BOOL m_bVolumeModified;
    // Before: the preparation's measurement, replaced by the defragmenter's own;
    // after: the end of a defragmentation. Fields are -1 (-1.0) when not measured.
    DEFRAGSTATS m_statsBefore;
    DEFRAGSTATS m_statsAfter;
    CStringArray m_arrErrors;
    // The unattended job runs once, on the first preparation only.
    BOOL m_bUnattendedJobDone;

    static void ClearStats(DEFRAGSTATS& stats);
    // The options of the check before any defragmentation: verify only,
    // stop at the first error.
    static void SetVerifyOnly(CScanDisk& check);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStartStop();
    DECLARE_MESSAGE_MAP()

    BOOL IsBusy() const override { return IsJobRunning(); }
    void Prepare() override;
    // The unattended job starts after the first preparation.
    void OnPageTimer(UINT_PTR nIDEvent) override;
    void SetReady();
    void RunJob();
    BOOL ClearDirtyFlag();
    void StopJob();
    BOOL IsJobRunning() const { return m_bChecking || m_bDefragmenting; }
    // Throttled updates; each pumps messages after a change.
    void UpdateMainBar(DWORD dwPos, DWORD dwTotal, DWORD dwCode, DWORD dwForceCode, BOOL* pbUpdated = NULL);
    void UpdateExtBar(DWORD dwPos, DWORD dwTotal, DWORD dwCode, DWORD dwForceCode, BOOL* pbUpdated = NULL);
    void SetMainText(LPCWSTR pszText);
    void SetExtText(LPCWSTR pszText);
    void ResetBar(CTextProgressCtrl& bar, DWORD& dwTick);
    void BarDone(CTextProgressCtrl& bar, CString& strText);
    void TransferTexts();
    void RefreshMap(BOOL bNow);
};
