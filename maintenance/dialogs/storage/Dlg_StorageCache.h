// Storage cache dialog (dialog 1064): shows and changes the storage manager's
// cache settings in the registry (the FAT cache size and switch, the
// replication filter's cache, the flash profile's data cache). OK writes only
// what the user changed; the caller offers a restart when anything was
// written, because the storage manager reads them only when it starts.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"

// Where the storage manager keeps the values, under HKEY_LOCAL_MACHINE.
#define SC_KEY_FATFS L"System\\StorageManager\\FATFS"
#define SC_KEY_REPL_FILTER L"System\\StorageManager\\Filters\\fsreplxfilt"
#define SC_KEY_FLASH_FATFS L"System\\StorageManager\\Profiles\\MSFlash\\FATFS"
// Written beside "DataCacheSize" whenever that is written.
#define SC_FLASH_FLAGS 40

// Presets of the list 1209, in their order.
enum eCachePreset {
    eCachePreset_Manual = 0,
    eCachePreset_Default,
    eCachePreset_Disabled,
    eCachePreset_2MB,
    eCachePreset_4MB,
    eCachePreset_8MB,
    eCachePreset_12MB,
    eCachePreset_16MB,
};

class CDlg_StorageCache : public CDialog {
public:
    CDlg_StorageCache();
    ~CDlg_StorageCache() override;

    // The size a field's text stands for: 0 for "Automatic", else the decimal
    // number at its start (a trailing "K" ends it).
    static DWORD SizeOfText(LPCWSTR pszText);
    // "Automatic", or decimal digits with at most one trailing "K", 17 to 32768.
    static BOOL IsValidSizeText(LPCWSTR pszText);

    CComboBox m_cmbPreset;
    CButton m_chkEnable;
    CComboBox m_cmbDataCache, m_cmbReplCache, m_cmbCacheSize;
    CFlatButton m_btnOK, m_btnCancel;
    int m_bEnable;
    int m_nPreset;
    DlgLayout m_layout;
    // The values as read when the dialog opened.
    DWORD m_dwCacheSize, m_dwReplStoreCacheSize, m_dwDataCacheSize, m_dwEnableCache;
    // Result, read after DoModal: OK wrote at least one value.
    BOOL m_bChanged;
    // Names of the values OK could not write (reported to the user).
    CStringArray m_arrFailedWrites;
    UINT_PTR m_nTimer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    // Enter and OK both apply: no way out with IDOK skips the writes.
    void OnOK() override;
    afx_msg void OnApply();
    afx_msg void OnCancelButton();
    afx_msg void OnPresetChange();
    afx_msg void OnSizeSelChange();
    afx_msg void OnSizeEdited();
    DECLARE_MESSAGE_MAP()

    void ReadSettings();
    void FillSizeList(CComboBox& combo);
    // Shows a size: its list entry when one has exactly that number, else the
    // number itself in the edit field.
    void ShowSize(CComboBox& combo, DWORD dwSize);
    DWORD FieldSize(CComboBox& combo) const;
    BOOL Validate();
    void StartValidationTimer();
    // One DWORD write; a failure is logged and remembered by value name.
    BOOL WriteValue(LPCWSTR pszKey, LPCWSTR pszName, DWORD dwValue);
};
