// Scan Disk dialog (dialog 1066): checks and repairs one FAT volume with the
// embedded volume checker. The check runs inside the start button's handler
// on the user-interface thread; every report pumps messages, so Stop and the
// questions are answered while it runs.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "TextProgressCtrl.h"
#include "StorageDlgsRes.h"
#include "FSNotify.h"
#include "ScanDisk.h"
#include "ScanDiskEvents.h"

// Row kinds of the findings list (image indexes).
enum {
    eScanRow_Info = 0,
    eScanRow_Success = 1,
    eScanRow_Error = 2,
    eScanRow_Warning = 3,
};

class CDlg_ScanDisk : public CDialog, public IFSNotify, public IScanDiskEvents {
public:
    CDlg_ScanDisk();
    ~CDlg_ScanDisk() override;

    void SetVolume(LPCWSTR pszVolume) { m_strVolume = pszVolume; }
    // The volume handle's written flag: something was written by the last check.
    BOOL IsVolumeModified() const { return m_vol.m_bVolumeWritten; }

    void StartScan();
    void StopScan();

    // IFSNotify: the FAT engine's progress while the volume is read.
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;
    // IScanDiskEvents: the checker's reports and questions.
    LONG OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwValue1,
                 DWORD dwValue2) override;

    CFlatButton m_btnStart;
    CTextProgressCtrl m_barProgress;
    CListCtrlEx m_lstEvents;
    CFlatButton m_btnCancel, m_btnNext, m_btnBack;
    CString m_strStatus;
    DlgLayout m_layout;
    UINT_PTR m_nTimer;
    BOOL m_bFirstPaint;
    CString m_strVolume;
    BOOL m_bVolumeOpened;
    BOOL m_bInCallback;
    DWORD m_dwLastProgressTick;
    DWORD m_dwLastStatusTick;
    DWORD m_dwLastPos;
    BOOL m_bRunning;
    // The last check went through every phase: its bar stays full.
    BOOL m_bRunFinished = FALSE;
    // The checker: its counters and result flags are read after the run.
    CScanDisk m_ScanDisk;
    FATVOLUME m_vol;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnStartStop();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void SetReady();
    BOOL OpenVolume();
    void CloseVolume();
    BOOL UpdateMainProgress(DWORD dwCode, DWORD dwLastCode, DWORD dwPos, DWORD dwTotal);
    void SetStatusText(LPCWSTR pszText);
    void RestartProgress(LPCWSTR pszCaption);
    void CompleteProgress();
    void EndPhase();
    void AddEventRow(int nKind, LPCWSTR pszText);
    // The bar and status of the events that add no row.
    void OnProgress(DWORD dwCode, LPCWSTR pszText1, DWORD dwPos, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2);
    void Repaint();
};
