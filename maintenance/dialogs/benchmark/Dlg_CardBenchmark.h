// Benchmark run page (dialog 1046): runs CFlshBench for the chosen volume on
// a worker thread below normal priority and shows its progress in the test
// list, two bars and two status lines. The worker never touches a window: it
// queues the engine's events and wakes the user-interface thread, which owns
// every control, the wait cursor and the closing message. Cancel asks the
// engine to stop at its next burst or file operation and waits for the worker.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FlshBench.h"
#include "ListCtrlEx.h"
#include "TextProgressCtrl.h"
#include "BenchmarkDlgsRes.h"

#include <vector>

// Wakes the user-interface thread: events are queued, or the worker returned
// (wParam: TRUE after a complete run).
#define WM_BENCH_EVENTS (WM_APP + 0x160)
#define WM_BENCH_WORKER_DONE (WM_APP + 0x161)

// States of a test's list row; the image index equals the state.
enum eBenchTestState {
    eBenchScheduled = 0,
    eBenchRunning = 1,
    eBenchDone = 2,
    eBenchFailed = 3,
};

struct BENCHEVENT {
    DWORD dwPos, dwTotal, dwEvent, dwTest, dwValue;
};

class CDlg_CardBenchmark : public CDialog, public IFSNotify {
public:
    CDlg_CardBenchmark();
    ~CDlg_CardBenchmark() override;

    // IFSNotify, on the worker thread.
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwTest,
                DWORD dwValue) override;

    BOOL StartWorkerThread();
    BOOL StopWorkerThread();
    static DWORD WINAPI TestWorkerProc(LPVOID pParam);

    CListCtrlEx m_lstTests;
    CTextProgressCtrl m_barExt, m_barMain;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    CString m_strExtStatus, m_strMainStatus;
    DlgLayout m_layout;
    UINT_PTR m_nTimer;
    DWORD m_dwExtBarTick, m_dwMainBarTick, m_dwStatusTick;
    HANDLE m_hWorker;
    BOOL m_bStopped;  // the user stopped the run
    BOOL m_bAskingStop;  // the stop question is open
    BOOL m_bDonePending;  // the run ended while it was open
    WPARAM m_wDonePending;
    BOOL m_bFirstPaint;
    CString m_strVolume;
    BENCHSTATS* m_pStats;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg LRESULT OnBenchEvents(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void InitTestList();
    void HandleEvent(const BENCHEVENT& e);
    void SetTestState(DWORD dwTest, int nState, LPCWSTR pszText);
    void ResetBar(CTextProgressCtrl& bar, int nRange);
    void UpdateBar(CTextProgressCtrl& bar, DWORD& dwTick, int nPos, int nTotal);
    void FillBar(CTextProgressCtrl& bar, CString& strStatus);
    void SetStatus(CString& strStatus, LPCWSTR pszText);
    // Once per run: the worker has returned or was stopped.
    void EndRun();

private:
    CFlshBench m_bench;
    CRITICAL_SECTION m_csEvents;
    std::vector<BENCHEVENT> m_arrEvents;
    volatile LONG m_lStop;
    BOOL m_bWaitCursor;
};
