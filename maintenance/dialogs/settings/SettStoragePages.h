// The settings pages of the FAT volume engine: the defragmenter's options,
// the FAT sector cache, the cluster cache and the cluster map display.
#pragma once

#include "SettingsDirty.h"

class CDlg_Sett_Defrag : public CDlg_Sett_Page {
public:
    CDlg_Sett_Defrag();
    CComboBox m_cmbTrigger, m_cmbPolicy, m_cmbGrowth;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    void UpdateControls() override;
    void OnActivated() override { UpdateControls(); }
    void OnListChanged(int nID) override;
};

class CDlg_Sett_Defrag2 : public CDlg_Sett_Page {
public:
    CDlg_Sett_Defrag2();

protected:
    // Flushing means something only with a write-back FAT cache, which the
    // FAT cache page may have changed meanwhile.
    void OnActivated() override;
};

// A cache page: an enabling box and the list of sizes to try.
class CSettCachePage : public CDlg_Sett_Page {
public:
    CSettCachePage(const SETTPAGEINFO& info, const SETTBOX* pBoxes, const DWORD* pSizes, int nSizes, DWORD& dwSize,
                   DWORD dwGroup);
    CComboBox m_cmbSize;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    void OnListChanged(int nID) override;

private:
    const DWORD* m_pSizes;
    int m_nSizes;
    DWORD& m_dwSize;
    DWORD m_dwGroup;
};

class CDlg_Sett_FAT_Cache : public CSettCachePage {
public:
    CDlg_Sett_FAT_Cache();

protected:
    void UpdateControls() override;
};

class CDlg_Sett_Cache : public CSettCachePage {
public:
    CDlg_Sett_Cache();

protected:
    void UpdateControls() override;
};

class CDlg_Sett_FAT_Bitmap : public CDlg_Sett_Page {
public:
    CDlg_Sett_FAT_Bitmap();
    CComboBox m_cmbRefresh, m_cmbCellSize;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    void UpdateControls() override;
    void OnListChanged(int nID) override;
};
