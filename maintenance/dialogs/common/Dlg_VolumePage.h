// A module page that shows the cluster map of one FAT volume (Defragment,
// Fragmentation status, Bad sector recovery). They share one life cycle: the
// volume is opened and its map drawn on a timer after the first paint, again
// after a screen turn (deferred while the page's work runs and pumps
// messages), and closed when the page goes; the header buttons end the page
// only while it is idle. A page adds its own work and its own timers.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FATGfx.h"
#include "FATHelper.h"
#include "FATMapCtrl.h"
#include "FSNotify.h"
#include "FlatButton.h"

class CDlg_VolumePage : public CDialog {
public:
    // nPrepareTimer: the id of the timer that opens and draws the volume;
    // nFirstDelay: its delay after the first paint; the title and subtitle
    // (with the volume's name) of the title band.
    CDlg_VolumePage(UINT nIDTemplate, UINT nPrepareTimer, UINT nFirstDelay, UINT nTitle, UINT nSubtitle);

    void SetVolume(LPCWSTR pszVolume) { m_strVolume = pszVolume; }

    CFlatButton m_btnNext, m_btnBack, m_btnCancel;
    CFATMapCtrl m_ctlMap;
    CFATGfx m_FATGfx;
    FATVOLUME m_vol;
    CString m_strVolume;
    DlgLayout m_layout;
    int m_nScreenMode;
    // The page's pending timer (0: none): its preparation or its own step.
    UINT_PTR m_nTimer;
    BOOL m_bFirstPaint;
    BOOL m_bVolumeOpened;
    // A screen turn while the page was busy: the map is prepared again after it.
    BOOL m_bRelayoutPending;
    // Inside an engine's notification the title band is only validated.
    BOOL m_bInCallback;
    // Result, read after DoModal: the volume's cache settings and counters,
    // taken before it is closed.
    FATCACHESTATS m_cache;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    // The page's work runs and pumps messages: nothing may end the page or
    // pull the volume from under it.
    virtual BOOL IsBusy() const = 0;
    // Opens the volume (once) and draws its map.
    virtual void Prepare() = 0;
    // The page's timers besides the preparation, handled by OnPageTimer.
    virtual BOOL IsPageTimer(UINT_PTR nIDEvent) const { return nIDEvent == m_nPrepareTimer; }
    // A page timer went off while the page was idle; it is already killed.
    virtual void OnPageTimer(UINT_PTR nIDEvent);

    // Replaces the pending timer.
    void ArmTimer(UINT nIDEvent, UINT nElapse);
    // Opens the volume unless it is open; pNotify hears the engine's reading
    // of it (NULL: nobody) until the page goes. TRUE when it is open.
    BOOL OpenVolume(IFSNotify* pNotify);
    // The map of the open volume, or the unavailable map when it did not open.
    void DrawMap(IFSNotify* pOwner);
    // The volume did not open although it is a card (not a file store or a
    // network drive): its file system does not read, or a damaged boot sector
    // left its raw device unmatched.
    BOOL IsUnreadableCard() const;
    // After the page's work: a screen turn during it prepares the map again.
    void RelayoutAfterWork();
    void Repaint();

    const UINT m_nPrepareTimer;

private:
    const UINT m_nFirstDelay;
    const UINT m_nTitle, m_nSubtitle;
};
