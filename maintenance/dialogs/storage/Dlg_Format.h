// Format dialog (dialog 1014): shows the FAT settings of one volume, lets the
// user change them and formats the volume on "Format", optionally after a
// low-level format of its raw device. Next opens only after a successful
// format; the module's report reads the results and the new figures.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"
#include "WaitPopupHook.h"

struct DSKINFO;

class CDlg_Format : public CDialog {
public:
    CDlg_Format();
    ~CDlg_Format() override;

    void SetVolume(LPCWSTR pszVolume) { m_strVolume = pszVolume; }

    // Why the typed values cannot be formatted (a string id), 0 when they can:
    // a volume size of 0 or above the raw device, root entries that FAT12 and
    // FAT16 cannot hold (0 or not a multiple of 16); FAT32 ignores them.
    static UINT CheckSettings(int nFATType, BOOL bVolumeSize, DWORD dwVolumeSize, DWORD dwDeviceSectors,
                              BOOL bRootEntries, DWORD dwRootEntries);
    // TRUE when the running program or the log lies on the volume: formatting
    // it would pull the files from under the program.
    static BOOL HoldsProgramOrLog(LPCWSTR pszVolume);
    // What a card without a FAT volume is offered: the FAT width for its
    // size, and the smallest cluster (in sectors) that width can count.
    static int BlankCardFATType(DWORD dwSectors);
    static DWORD BlankCardSectorsPerCluster(int nFATType, DWORD dwSectors);

    // Input, set before DoModal; without it no popup is shown.
    PFN_WAIT_POPUP m_pfnWaitPopup;

    CButton m_chkVolumeSize, m_chkRootEntries;
    CStatic m_lblSectors;
    CEdit m_edtRootEntries, m_edtVolumeSize;
    CFlatButton m_btnFormat;
    CComboBox m_cmbClusterSize, m_cmbFATType;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    BOOL m_bBackupFAT;
    DWORD m_dwRootEntries;
    CString m_strSectorsLabel;
    BOOL m_bQuickFormat;
    BOOL m_bWholeDisk;
    BOOL m_bLowLevelFirst;
    DWORD m_dwVolumeSize;
    DlgLayout m_layout;
    CString m_strVolume;
    CString m_strRawDevice;
    int m_nEditFocusCount;
    // Results, read after DoModal.
    BOOL m_bLowLevelRequested;
    BOOL m_bLowLevelDone;
    BOOL m_bLogicalDone;
    // The volume's figures as last read (after a format: the new ones).
    DWORD m_dwTotalSectors;
    DWORD m_dwBytesPerSector;
    ULONGLONG m_qwUsableBytes;
    ULONGLONG m_qwTotalSectors;
    int m_nFATType;
    DWORD m_dwBytesPerCluster;
    // Sectors of the raw device: the largest volume size it takes.
    DWORD m_dwDeviceSectors;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnBack();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    afx_msg void OnFormat();
    afx_msg void OnSettingChanged();
    afx_msg void OnEditSetFocus();
    DECLARE_MESSAGE_MAP()

    void FillFromVolume();
    void FillForBlankCard(DSKINFO* di, DWORD dwSector);
    void UpdateDependentControls();
    void EnableFormatControls(BOOL bEnable);
    // The selection's item data of a list with at least two items, else -1.
    static int SelectedData(CComboBox& cmb);
    BOOL RunFormat(DWORD dwFATCode, DWORD dwFlags, DWORD dwSectorsPerCluster);
};
