// Bad sector recovery dialog (dialog 1053): opens one FAT volume for its
// cluster map; the start button checks every sector of its data area with
// CDskTools (read, and with the write test patterns and a checked restore)
// while the bar, the status line and the map follow it. Every sector that
// failed is listed with its text for the module's report.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "afxcoll.h"
#include "Dlg_VolumePage.h"
#include "DskTools.h"
#include "FSNotify.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"
#include "TextProgressCtrl.h"

class CDlg_BadSectors : public CDlg_VolumePage, public IFSNotify {
public:
    CDlg_BadSectors();
    ~CDlg_BadSectors() override;

    // IFSNotify: the FAT engine, the map and the sector checker.
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;

    // Input, set before DoModal: a command-line run ends by itself when the
    // map cannot be prepared.
    BOOL m_bUnattended;

    CFlatButton m_btnStart;
    CTextProgressCtrl m_barProgress;
    CString m_strStatus;
    BOOL m_bRunning;
    DWORD m_dwLastPos;
    DWORD m_dwBarTick, m_dwTextTick;
    CDskTools m_DskTools;
    // Results, read after DoModal: the last run's failures (text and sector,
    // in the order they failed) and its totals (-1 until a run set them).
    CStringArray m_arrFailures;
    CDWordArray m_arrFailedSectors;
    DWORD m_dwDataSectors;
    DWORD m_dwSectorsVerified;
    // The last run never started: the volume could not be opened or bound.
    BOOL m_bRunFailed;
    // The checker announced the start of its run (event 71).
    BOOL m_bRunStarted;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStartStop();
    DECLARE_MESSAGE_MAP()

    BOOL IsBusy() const override { return m_bRunning; }
    void Prepare() override;
    void StartRecovery();
    void StopRecovery();
    void SetReady();
    void ShowResult();
    void EnableButtons(BOOL bEnable);
    BOOL UpdateBar(DWORD dwPos, DWORD dwTotal, BOOL bForce);
    void SetStatus(LPCWSTR pszText);
    void RestartBar();
    void CompleteBar();
};
