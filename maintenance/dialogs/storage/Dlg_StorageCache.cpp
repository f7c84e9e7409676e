#include "Dlg_StorageCache.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "SystemError.h"

namespace {

// The sizes of each size list after "Automatic", in kilobytes.
const DWORD kListSizes[] = {64,   128,  256,  512,  768,   1024,  1536,  2048,  3072,  4096,  5120,
                            6144, 7168, 8192, 9216, 10240, 11264, 12288, 13312, 14336, 15360, 16384};
// The cache size of each megabyte preset, from eCachePreset_2MB on.
const DWORD kPresetSizes[] = {2048, 4096, 8192, 12288, 16384};
const DWORD kMinSize = 17, kMaxSize = 32768;
// The edit field shows a newly selected entry only after the notification.
const UINT kValidateDelayMs = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_StorageCache, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SC_OK, OnApply)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_SC_ENABLE, OnSizeEdited)
    ON_CBN_SELCHANGE(IDC_SC_PRESET, OnPresetChange)
    ON_CBN_SELCHANGE(IDC_SC_CACHE_SIZE, OnSizeSelChange)
    ON_CBN_SELCHANGE(IDC_SC_REPL_CACHE, OnSizeSelChange)
    ON_CBN_SELCHANGE(IDC_SC_DATA_CACHE, OnSizeSelChange)
    ON_CBN_EDITCHANGE(IDC_SC_CACHE_SIZE, OnSizeEdited)
    ON_CBN_EDITCHANGE(IDC_SC_REPL_CACHE, OnSizeEdited)
    ON_CBN_EDITCHANGE(IDC_SC_DATA_CACHE, OnSizeEdited)
END_MESSAGE_MAP()

CDlg_StorageCache::CDlg_StorageCache()
    : CDialog(IDD_STORAGE_CACHE, NULL),
      m_bEnable(FALSE),
      m_nPreset(-1),
      m_dwCacheSize(0),
      m_dwReplStoreCacheSize(0),
      m_dwDataCacheSize(0),
      m_dwEnableCache(0),
      m_bChanged(FALSE),
      m_nTimer(0)
{
}

CDlg_StorageCache::~CDlg_StorageCache() {}

DWORD CDlg_StorageCache::SizeOfText(LPCWSTR pszText)
{
    if (!pszText || LoadResString(IDS_SC_AUTOMATIC).CompareNoCase(pszText) == 0)
        return 0;
    ULONGLONG qw = 0;
    for (const WCHAR* p = pszText; *p >= L'0' && *p <= L'9'; ++p) {
        qw = qw * 10 + (*p - L'0');
        if (qw > 0xFFFFFFFFull)
            return 0xFFFFFFFF;
    }
    return (DWORD)qw;
}

BOOL CDlg_StorageCache::IsValidSizeText(LPCWSTR pszText)
{
    if (!pszText)
        return FALSE;
    if (LoadResString(IDS_SC_AUTOMATIC).CompareNoCase(pszText) == 0)
        return TRUE;
    const WCHAR* p = pszText;
    while (*p >= L'0' && *p <= L'9')
        ++p;
    if (p == pszText)
        return FALSE;
    if (*p == L'K' || *p == L'k')
        ++p;
    if (*p)
        return FALSE;
    DWORD dw = SizeOfText(pszText);
    return dw >= kMinSize && dw <= kMaxSize;
}

void CDlg_StorageCache::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SC_PRESET, m_cmbPreset);
    DDX_Control(pDX, IDC_SC_ENABLE, m_chkEnable);
    DDX_Control(pDX, IDC_SC_DATA_CACHE, m_cmbDataCache);
    DDX_Control(pDX, IDC_SC_REPL_CACHE, m_cmbReplCache);
    DDX_Control(pDX, IDC_SC_CACHE_SIZE, m_cmbCacheSize);
    DDX_Control(pDX, IDC_SC_OK, m_btnOK);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Check(pDX, IDC_SC_ENABLE, m_bEnable);
    DDX_CBIndex(pDX, IDC_SC_PRESET, m_nPreset);
}

BOOL CDlg_StorageCache::OnInitDialog()
{
    AppLogTrace(L"CDlg_StorageCache::OnInitDialog()...");
    CDialog::OnInitDialog();
    ModuleDlg::InitLayout(this, m_layout, 948, 949,
                          {
                              {IDC_SC_PRESET_LABEL, 5, 24, 66, 10, 0, NULL, 0},
                              {IDC_SC_PRESET, 72, 22, 84, 90, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE_LABEL, 5, 42, 66, 10, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE, 72, 40, 84, 90, 0, NULL, 0},
                              {IDC_SC_ENABLE, 72, 55, 84, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE_LABEL, 5, 73, 66, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE, 72, 71, 84, 90, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE_LABEL, 5, 91, 66, 10, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE, 72, 89, 84, 90, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 159, 76, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_SC_OK, 81, 159, 76, 17, SB_OK, &m_btnOK, 0},
                          },
                          {
                              {IDC_SC_PRESET_LABEL, 5, 24, 80, 10, 0, NULL, 0},
                              {IDC_SC_PRESET, 90, 22, 118, 90, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE_LABEL, 5, 39, 80, 10, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE, 90, 37, 70, 90, 0, NULL, 0},
                              {IDC_SC_ENABLE, 165, 38, 45, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE_LABEL, 5, 54, 80, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE, 90, 52, 70, 90, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE_LABEL, 5, 69, 80, 10, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE, 90, 67, 70, 90, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 103, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_SC_OK, 108, 105, 103, 17, SB_OK, &m_btnOK, 0},
                          },
                          {
                              {IDC_SC_PRESET_LABEL, 5, 24, 66, 10, 0, NULL, 0},
                              {IDC_SC_PRESET, 72, 22, 84, 90, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE_LABEL, 5, 39, 66, 10, 0, NULL, 0},
                              {IDC_SC_CACHE_SIZE, 72, 37, 50, 90, 0, NULL, 0},
                              {IDC_SC_ENABLE, 124, 38, 34, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE_LABEL, 5, 54, 66, 10, 0, NULL, 0},
                              {IDC_SC_REPL_CACHE, 72, 52, 84, 90, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE_LABEL, 5, 69, 66, 10, 0, NULL, 0},
                              {IDC_SC_DATA_CACHE, 72, 67, 84, 90, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 76, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_SC_OK, 81, 105, 76, 17, SB_OK, &m_btnOK, 0},
                          },
                          NULL);
    SetWindowText(LoadResString(IDS_SC_TITLE));
    ReadSettings();
    Validate();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_StorageCache::OnInitDialog()");
    return FALSE;
}

void CDlg_StorageCache::FillSizeList(CComboBox& combo)
{
    combo.ResetContent();
    combo.AddString(LoadResString(IDS_SC_AUTOMATIC));
    for (DWORD dw : kListSizes) {
        CString str;
        str.Format(L"%uK", dw);
        combo.AddString(str);
    }
}

void CDlg_StorageCache::ShowSize(CComboBox& combo, DWORD dwSize)
{
    if (dwSize == 0) {
        combo.SetCurSel(0);
        return;
    }
    // Only an entry of exactly that size: a prefix match would show a stored
    // 20 as 2048K, and OK would then write 2048.
    for (int i = 1; i < combo.GetCount(); ++i) {
        CString str;
        combo.GetLBText(i, str);
        if (SizeOfText(str) == dwSize) {
            combo.SetCurSel(i);
            return;
        }
    }
    CString str;
    str.Format(L"%u", dwSize);
    combo.SetCurSel(-1);
    combo.SetWindowText(str);
}

DWORD CDlg_StorageCache::FieldSize(CComboBox& combo) const
{
    CString str;
    combo.GetWindowText(str);
    return SizeOfText(str);
}

void CDlg_StorageCache::ReadSettings()
{
    AppLogTrace(L"CDlg_StorageCache::ReadSettings()...");
    m_cmbPreset.ResetContent();
    for (UINT nID : {IDS_SC_PRESET_MANUAL, IDS_SC_PRESET_DEFAULT, IDS_SC_PRESET_DISABLED})
        m_cmbPreset.AddString(LoadResString(nID));
    for (DWORD dwKB : kPresetSizes)
        m_cmbPreset.AddString(FormatByteSize((ULONGLONG)dwKB * 1024, FALSE, FALSE, TRUE));
    FillSizeList(m_cmbCacheSize);
    FillSizeList(m_cmbReplCache);
    FillSizeList(m_cmbDataCache);

    // A value that cannot be read counts as 0, "Automatic".
    struct {
        DWORD& dwValue;
        LPCWSTR pszKey, pszName;
    } const values[] = {
        {m_dwCacheSize, SC_KEY_FATFS, L"CacheSize"},
        {m_dwEnableCache, SC_KEY_FATFS, L"EnableCache"},
        {m_dwReplStoreCacheSize, SC_KEY_REPL_FILTER, L"ReplStoreCacheSize"},
        {m_dwDataCacheSize, SC_KEY_FLASH_FATFS, L"DataCacheSize"},
    };
    for (const auto& v : values) {
        if (!RegHelper::GetDWORD(v.dwValue, v.pszKey, v.pszName, HKEY_LOCAL_MACHINE))
            v.dwValue = 0;
    }
    AppLogNotice(L"  CacheSize %u, EnableCache %u, ReplStoreCacheSize %u, DataCacheSize %u", m_dwCacheSize,
                 m_dwEnableCache, m_dwReplStoreCacheSize, m_dwDataCacheSize);
    ShowSize(m_cmbCacheSize, m_dwCacheSize);
    ShowSize(m_cmbReplCache, m_dwReplStoreCacheSize);
    ShowSize(m_cmbDataCache, m_dwDataCacheSize);
    m_bEnable = m_dwEnableCache ? TRUE : FALSE;
    m_bChanged = FALSE;
    m_nPreset = eCachePreset_Manual;
    UpdateData(FALSE);
    AppLogTrace(L"CDlg_StorageCache::ReadSettings()");
}

BOOL CDlg_StorageCache::Validate()
{
    UpdateData(TRUE);
    BOOL bValid = TRUE;
    for (CComboBox* pCombo : {&m_cmbCacheSize, &m_cmbReplCache, &m_cmbDataCache}) {
        CString str;
        pCombo->GetWindowText(str);
        if (!IsValidSizeText(str))
            bValid = FALSE;
    }
    m_btnOK.EnableWindow(bValid);
    BOOL bManual = m_nPreset == eCachePreset_Manual;
    m_cmbReplCache.EnableWindow(bManual);
    m_cmbDataCache.EnableWindow(bManual);
    m_cmbCacheSize.EnableWindow(bManual && m_bEnable);
    m_chkEnable.EnableWindow(bManual);
    return bValid;
}

void CDlg_StorageCache::StartValidationTimer()
{
    // A second change before it fires starts it again.
    m_nTimer = SetTimer(IDT_SC_VALIDATE, kValidateDelayMs, NULL);
}

void CDlg_StorageCache::OnPresetChange()
{
    UpdateData(TRUE);
    int nPreset = m_nPreset;
    if (nPreset != eCachePreset_Manual && nPreset >= 0) {
        DWORD dwSize = 0;
        if (nPreset >= eCachePreset_2MB && nPreset <= eCachePreset_16MB)
            dwSize = kPresetSizes[nPreset - eCachePreset_2MB];
        for (CComboBox* pCombo : {&m_cmbCacheSize, &m_cmbReplCache, &m_cmbDataCache})
            ShowSize(*pCombo, dwSize);
        m_bEnable = nPreset != eCachePreset_Disabled;
        UpdateData(FALSE);
    }
    StartValidationTimer();
}

void CDlg_StorageCache::OnSizeSelChange() { StartValidationTimer(); }

void CDlg_StorageCache::OnSizeEdited() { Validate(); }

void CDlg_StorageCache::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_SC_VALIDATE) {
        if (m_nTimer)
            KillTimer(IDT_SC_VALIDATE);
        m_nTimer = 0;
        Validate();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

BOOL CDlg_StorageCache::WriteValue(LPCWSTR pszKey, LPCWSTR pszName, DWORD dwValue)
{
    if (RegHelper::SetDWORD(dwValue, pszKey, pszName, HKEY_LOCAL_MACHINE)) {
        AppLogNotice(L"  %s set to %u", pszName, dwValue);
        return TRUE;
    }
    AppLogErr(L"  Error writing %s (%u) under HKLM\\%s", pszName, dwValue, pszKey);
    m_arrFailedWrites.Add(pszName);
    return FALSE;
}

void CDlg_StorageCache::OnOK() { OnApply(); }

void CDlg_StorageCache::OnApply()
{
    AppLogTrace(L"CDlg_StorageCache::OnApply()...");
    // Enter reaches here too: nothing invalid may be written.
    if (!Validate())
        return;
    m_arrFailedWrites.RemoveAll();
    DWORD dwCacheSize = FieldSize(m_cmbCacheSize);
    DWORD dwEnable = m_bEnable ? 1 : 0;
    DWORD dwRepl = FieldSize(m_cmbReplCache);
    DWORD dwData = FieldSize(m_cmbDataCache);
    // Only a value actually written counts as a change.
    if (dwCacheSize != m_dwCacheSize && WriteValue(SC_KEY_FATFS, L"CacheSize", dwCacheSize))
        m_bChanged = TRUE;
    if (dwEnable != m_dwEnableCache && WriteValue(SC_KEY_FATFS, L"EnableCache", dwEnable))
        m_bChanged = TRUE;
    if (dwRepl != m_dwReplStoreCacheSize && WriteValue(SC_KEY_REPL_FILTER, L"ReplStoreCacheSize", dwRepl))
        m_bChanged = TRUE;
    if (dwData != m_dwDataCacheSize && WriteValue(SC_KEY_FLASH_FATFS, L"DataCacheSize", dwData)) {
        m_bChanged = TRUE;
        WriteValue(SC_KEY_FLASH_FATFS, L"Flags", SC_FLASH_FLAGS);
    }
    if (m_arrFailedWrites.GetSize() > 0) {
        CString strNames;
        for (INT_PTR i = 0; i < m_arrFailedWrites.GetSize(); ++i) {
            if (i)
                strNames += L", ";
            strNames += L"\"" + m_arrFailedWrites[i] + L"\"";
        }
        MsgBoxError(LoadResString(IDS_SC_WRITE_FAILED, (LPCWSTR)strNames), LoadResString(IDS_SC_WRITE_FAILED_TITLE),
                    LoadResString(IDS_SC_WRITE_FAILED_SUBTITLE));
    }
    AppLogTrace(L"CDlg_StorageCache::OnApply()");
    EndDialog(IDOK);
}

void CDlg_StorageCache::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_StorageCache::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_SC_TITLE), LoadResString(IDS_SC_SUBTITLE), FALSE);
}

void CDlg_StorageCache::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_StorageCache::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_SC_VALIDATE);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}
