#include "Dlg_Finder_Params.h"

#include "AppLog.h"
#include "Cfg.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"

#include <string.h>

namespace {

// What each kind shows: its template, texts, header icons and the control of
// each block word in the settings' order (the first word of three kinds is
// the number box).
struct PageInfo {
    eFinderKind kind;
    UINT nDialog, nTitle, nSubtitle, nIconLo, nIconHi;
    int nBlock;
    int arrControls[FINDER_BLOCK_MAX];
};

const PageInfo kPages[] = {
    {eFinderDupFiles,
     IDD_DUPFILES_PARAMS,
     IDS_FP_DUP_TITLE,
     IDS_FP_DUP_SUBTITLE,
     920,
     921,
     9,
     {IDC_FP_MIN_SIZE, IDC_FP_STRICT_NAMES, IDC_FP_CRC, IDC_FP_SKIP_RAM, IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_READONLY,
      IDC_FP_SKIP_SYSTEM, IDC_FP_SKIP_HIDDEN, IDC_FP_SKIP_ROM}},
    {eFinderBadLinks,
     IDD_BADLINKS_PARAMS,
     IDS_FP_LNK_TITLE,
     IDS_FP_LNK_SUBTITLE,
     931,
     932,
     2,
     {IDC_FP_SKIP_RAM, IDC_FP_SKIP_STORAGE}},
    {eFinderLargeFiles,
     IDD_LARGEFILES_PARAMS,
     IDS_FP_FILES_TITLE,
     IDS_FP_FILES_SUBTITLE,
     900,
     899,
     7,
     {IDC_FP_COUNT, IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_RAM, IDC_FP_SKIP_ROM, IDC_FP_SKIP_SYSTEM, IDC_FP_SKIP_HIDDEN,
      IDC_FP_SKIP_READONLY}},
    {eFinderLargeFolders,
     IDD_LARGEFOLDERS_PARAMS,
     IDS_FP_FOLDERS_TITLE,
     IDS_FP_FOLDERS_SUBTITLE,
     951,
     950,
     8,
     {IDC_FP_COUNT, IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_RAM, IDC_FP_SKIP_MOUNTS, IDC_FP_SKIP_ROM, IDC_FP_SKIP_SYSTEM,
      IDC_FP_SKIP_HIDDEN, IDC_FP_SKIP_READONLY}},
};

const PageInfo& Info(eFinderKind kind)
{
    for (const PageInfo& p : kPages)
        if (p.kind == kind)
            return p;
    return kPages[0];
}

BOOL IsNumberBox(int nID) { return nID == IDC_FP_MIN_SIZE || nID == IDC_FP_COUNT; }

// The large finders keep between 2 and this many results.
const long kMaxResultCount = 10000;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Finder_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_FP_SKIP_RAM, OnLocationBox)
    ON_BN_CLICKED(IDC_FP_SKIP_STORAGE, OnLocationBox)
    ON_BN_CLICKED(IDC_FP_STRICT_NAMES, OnStrictBox)
    ON_BN_CLICKED(IDC_FP_CRC, OnCRCBox)
    ON_EN_CHANGE(IDC_FP_COUNT, OnCountChange)
    ON_EN_SETFOCUS(IDC_FP_COUNT, OnNumberFocus)
    ON_EN_SETFOCUS(IDC_FP_MIN_SIZE, OnNumberFocus)
END_MESSAGE_MAP()

CDlg_Finder_Params::CDlg_Finder_Params(eFinderKind kind)
    : CDlg_OptionsPage(Info(kind).nDialog, Info(kind).nTitle, Info(kind).nSubtitle),
      m_kind(kind)
{
    memset(m_dwBlock, 0, sizeof(m_dwBlock));
}

CDlg_Finder_Params::~CDlg_Finder_Params() {}

int CDlg_Finder_Params::GetBlockSize() const { return Info(m_kind).nBlock; }

void CDlg_Finder_Params::LoadBlock()
{
    switch (m_kind) {
    case eFinderDupFiles:
        memcpy(m_dwBlock, &CCfg::m_recDupFiles, sizeof(CCfg::m_recDupFiles));
        break;
    case eFinderBadLinks:
        m_dwBlock[0] = CCfg::BLE_SkiPRAM;
        m_dwBlock[1] = CCfg::BLE_SkipStorage;
        break;
    case eFinderLargeFiles:
        memcpy(m_dwBlock, &CCfg::m_recLargeFiles, sizeof(CCfg::m_recLargeFiles));
        break;
    case eFinderLargeFolders:
        memcpy(m_dwBlock, &CCfg::m_recLargeFolders, sizeof(CCfg::m_recLargeFolders));
        break;
    }
}

void CDlg_Finder_Params::StoreBlock()
{
    switch (m_kind) {
    case eFinderDupFiles:
        memcpy(&CCfg::m_recDupFiles, m_dwBlock, sizeof(CCfg::m_recDupFiles));
        break;
    case eFinderBadLinks:
        CCfg::BLE_SkiPRAM = m_dwBlock[0];
        CCfg::BLE_SkipStorage = m_dwBlock[1];
        break;
    case eFinderLargeFiles:
        memcpy(&CCfg::m_recLargeFiles, m_dwBlock, sizeof(CCfg::m_recLargeFiles));
        break;
    case eFinderLargeFolders:
        memcpy(&CCfg::m_recLargeFolders, m_dwBlock, sizeof(CCfg::m_recLargeFolders));
        break;
    }
}

BOOL CDlg_Finder_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Finder_Params::OnInitDialog(%d)...", (int)m_kind);
    CDialog::OnInitDialog();
    const PageInfo& info = Info(m_kind);
    // Each kind's own rows: on short screens the boxes go closer together
    // and, where their texts allow, two to a row or in two columns, always
    // in the order the portrait page lists them.
    auto lay = [&](std::initializer_list<DLGLAYOUTITEM> portrait, std::initializer_list<DLGLAYOUTITEM> landscape,
                   std::initializer_list<DLGLAYOUTITEM> square) {
        LayOut(info.nIconLo, info.nIconHi, portrait, landscape, square);
    };
    switch (m_kind) {
    case eFinderDupFiles:
        lay(
            {
                {IDC_FP_MIN_SIZE_LABEL, 8, 25, 62, 10, 0, NULL, 0},
                {IDC_FP_MIN_SIZE, 72, 23, 50, 12, 0, NULL, 0},
                {IDC_FP_MIN_SIZE_UNIT, 126, 25, 30, 10, 0, NULL, 0},
                {IDC_FP_STRICT_NAMES, 8, 40, 147, 12, 0, NULL, 0},
                {IDC_FP_CRC, 8, 53, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 66, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 79, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 92, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 105, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 8, 118, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 131, 147, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_MIN_SIZE_LABEL, 8, 24, 62, 10, 0, NULL, 0},
                {IDC_FP_MIN_SIZE, 72, 22, 50, 12, 0, NULL, 0},
                {IDC_FP_MIN_SIZE_UNIT, 126, 24, 30, 10, 0, NULL, 0},
                {IDC_FP_STRICT_NAMES, 8, 36, 200, 12, 0, NULL, 0},
                {IDC_FP_CRC, 8, 49, 200, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 62, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 75, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 88, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 120, 62, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 120, 75, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 120, 88, 88, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_MIN_SIZE_LABEL, 8, 23, 62, 10, 0, NULL, 0},
                {IDC_FP_MIN_SIZE, 72, 21, 50, 12, 0, NULL, 0},
                {IDC_FP_MIN_SIZE_UNIT, 126, 23, 30, 10, 0, NULL, 0},
                {IDC_FP_STRICT_NAMES, 8, 34, 147, 10, 0, NULL, 0},
                {IDC_FP_CRC, 8, 44, 147, 10, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 54, 147, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 64, 147, 10, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 74, 147, 10, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 84, 72, 10, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 82, 84, 73, 10, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 94, 147, 10, 0, NULL, 0},
            });
        break;
    case eFinderBadLinks:
        lay(
            {
                {IDC_FP_SKIP_RAM, 8, 29, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 44, 147, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_SKIP_RAM, 8, 29, 200, 12, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 44, 200, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_SKIP_RAM, 8, 29, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 44, 147, 12, 0, NULL, 0},
            });
        break;
    case eFinderLargeFiles:
        lay(
            {
                {IDC_FP_COUNT_LABEL, 8, 25, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 23, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 25, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 40, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 53, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 66, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 79, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 8, 92, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 105, 147, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_COUNT_LABEL, 8, 24, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 22, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 24, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 37, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 51, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 65, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 120, 37, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 120, 51, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 120, 65, 88, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_COUNT_LABEL, 8, 23, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 21, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 23, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 35, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 46, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 57, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 68, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 8, 79, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 90, 147, 11, 0, NULL, 0},
            });
        break;
    case eFinderLargeFolders:
        lay(
            {
                {IDC_FP_COUNT_LABEL, 8, 25, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 23, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 25, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 40, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 53, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_MOUNTS, 8, 66, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 79, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 92, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 8, 105, 147, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 118, 147, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_COUNT_LABEL, 8, 24, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 22, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 24, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 37, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 51, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_MOUNTS, 8, 65, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 8, 79, 110, 12, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 120, 37, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 120, 51, 88, 12, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 120, 65, 88, 12, 0, NULL, 0},
            },
            {
                {IDC_FP_COUNT_LABEL, 8, 23, 60, 10, 0, NULL, 0},
                {IDC_FP_COUNT, 70, 21, 40, 12, 0, NULL, 0},
                {IDC_FP_COUNT_UNIT, 114, 23, 40, 10, 0, NULL, 0},
                {IDC_FP_SKIP_STORAGE, 8, 35, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_RAM, 8, 46, 147, 11, 0, NULL, 0},
                {IDC_FP_SKIP_MOUNTS, 8, 57, 72, 11, 0, NULL, 0},
                {IDC_FP_SKIP_ROM, 82, 57, 73, 11, 0, NULL, 0},
                {IDC_FP_SKIP_SYSTEM, 8, 68, 72, 11, 0, NULL, 0},
                {IDC_FP_SKIP_HIDDEN, 82, 68, 73, 11, 0, NULL, 0},
                {IDC_FP_SKIP_READONLY, 8, 79, 147, 11, 0, NULL, 0},
            });
        break;
    }
    SetWindowText(LoadResString(info.nTitle));
    m_btnBack.EnableWindow(FALSE);
    LoadBlock();
    for (int k = 0; k < info.nBlock; k++) {
        int nID = info.arrControls[k];
        if (!IsNumberBox(nID)) {
            CheckDlgButton(nID, m_dwBlock[k] ? BST_CHECKED : BST_UNCHECKED);
            continue;
        }
        CString str;
        str.Format(nID == IDC_FP_COUNT ? L"%d" : L"%u", m_dwBlock[k]);
        SetDlgItemText(nID, str);
    }
    ApplyNextRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Finder_Params::OnInitDialog()");
    return FALSE;
}

BOOL CDlg_Finder_Params::ReadNumber(DWORD& dwValue) const
{
    int nID = m_kind == eFinderDupFiles ? IDC_FP_MIN_SIZE : IDC_FP_COUNT;
    CString str;
    GetDlgItemText(nID, str);
    str.Trim();
    wchar_t* pEnd = NULL;
    if (m_kind == eFinderDupFiles) {
        unsigned long n = wcstoul(str, &pEnd, 10);
        if (str.IsEmpty() || *pEnd || str[0] == L'-')
            return FALSE;
        dwValue = (DWORD)n;
        return TRUE;
    }
    long n = wcstol(str, &pEnd, 10);
    if (str.IsEmpty() || *pEnd || n < 2 || n > kMaxResultCount)
        return FALSE;
    dwValue = (DWORD)n;
    return TRUE;
}

void CDlg_Finder_Params::ApplyNextRule()
{
    BOOL bEnable = !(IsTicked(IDC_FP_SKIP_RAM) && IsTicked(IDC_FP_SKIP_STORAGE));
    if (m_kind == eFinderDupFiles) {
        bEnable = bEnable && (IsTicked(IDC_FP_CRC) || IsTicked(IDC_FP_STRICT_NAMES));
        // Contents in ROM cannot be read for a CRC, so the box matters only without it.
        GetDlgItem(IDC_FP_SKIP_ROM)->EnableWindow(!IsTicked(IDC_FP_CRC));
    } else if (m_kind != eFinderBadLinks) {
        DWORD dwCount = 0;
        bEnable = bEnable && ReadNumber(dwCount);
    }
    m_btnNext.EnableWindow(bEnable);
}

void CDlg_Finder_Params::OnLocationBox() { ApplyNextRule(); }

void CDlg_Finder_Params::OnStrictBox() { ApplyNextRule(); }

void CDlg_Finder_Params::OnCountChange()
{
    // The large-folder page weighs its number at the next location tap only.
    if (m_kind == eFinderLargeFiles)
        ApplyNextRule();
}

// Typing needs the soft input panel.
void CDlg_Finder_Params::OnNumberFocus() { SipShowIM(SIPF_ON); }

void CDlg_Finder_Params::OnCRCBox()
{
    if (!IsTicked(IDC_FP_CRC)) {
        BOOL bTickedStrict = FALSE;
        if (!IsTicked(IDC_FP_STRICT_NAMES)) {
            CheckDlgButton(IDC_FP_STRICT_NAMES, BST_CHECKED);
            bTickedStrict = TRUE;
        }
        MsgBoxWarning(
            LoadResString(IDS_FP_CRC_WARNING, bTickedStrict ? (LPCWSTR)LoadResString(IDS_FP_CRC_STRICT_ON) : L""),
            LoadResString(IDS_FP_CRC_WARNING_TITLE), LoadResString(IDS_FP_CRC_WARNING_SUBTITLE), MSGID_FE_CRC_OFF);
    }
    ApplyNextRule();
}

void CDlg_Finder_Params::OnNext()
{
    AppLogTrace(L"CDlg_Finder_Params::OnNext()...");
    const PageInfo& info = Info(m_kind);
    DWORD arrBlock[FINDER_BLOCK_MAX] = {};
    for (int k = 0; k < info.nBlock; k++) {
        int nID = info.arrControls[k];
        if (IsNumberBox(nID)) {
            // A number that does not parse keeps the user on the page.
            if (!ReadNumber(arrBlock[k])) {
                ::MessageBeep(MB_ICONWARNING);
                GetDlgItem(nID)->SetFocus();
                AppLogWarn(L"  The number on the page is not valid, staying on the page");
                return;
            }
            continue;
        }
        arrBlock[k] = IsTicked(nID) ? 1 : 0;
    }
    memcpy(m_dwBlock, arrBlock, sizeof(m_dwBlock));
    StoreBlock();
    AppLogTrace(L"CDlg_Finder_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}
