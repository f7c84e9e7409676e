#include "Dlg_ChooseVolume.h"

#include "AppLog.h"
#include "ControlsHost.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "StorageDlgsRes.h"
#include "SystemError.h"
#include "VolumeList.h"

namespace {

const COLORREF kSystemColor = 0xFF000000;

// Who the mode offers: the three exclusion switches, the RAM row, several,
// and cards without a FAT volume as cards (the modes that work on the raw
// device). FillVolumeList takes inclusion flags, the opposite sense of the switches.
struct ModeFilter {
    BOOL bSkipFileStores, bSkipNetwork, bSkipOther, bRamFirst, bSeveral, bRawOnly;
};

ModeFilter FilterOf(DWORD dwMode)
{
    switch (dwMode) {
    case 1:
    case 2:
        return {FALSE, TRUE, FALSE, FALSE, TRUE, FALSE};
    case 3:
    case 7:
    case 8:
        return {TRUE, TRUE, TRUE, FALSE, TRUE, FALSE};
    case 4:
        return {FALSE, TRUE, TRUE, FALSE, FALSE, TRUE};
    case 5:
        return {FALSE, FALSE, TRUE, FALSE, TRUE, TRUE};
    case 6:
        return {FALSE, FALSE, FALSE, TRUE, FALSE, TRUE};
    default:
        // No caller uses another mode: volumes with a raw device, one at a time.
        return {TRUE, TRUE, TRUE, FALSE, FALSE, FALSE};
    }
}

const DWORD kNoVolume = (DWORD)-1;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_ChooseVolume, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
    ON_COMMAND(IDM_VOLUME_REFRESH, OnRefresh)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_NOTIFY(NM_CLICK, IDC_CV_LIST, OnListClick)
    ON_NOTIFY(NM_SETFOCUS, IDC_CV_LIST, OnListSetFocus)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_CV_LIST, OnListItemChanged)
    ON_NOTIFY(NM_RCLICK, IDC_CV_LIST, OnListRClick)
END_MESSAGE_MAP()

CDlg_ChooseVolume::CDlg_ChooseVolume()
    : CDialog(IDD_CHOOSE_VOLUME, NULL),
      m_dwMode(0),
      m_bMultipleChoice(FALSE),
      m_bValidChoice(FALSE),
      m_nTimer(0),
      m_bFirstPaint(FALSE)
{
}

CDlg_ChooseVolume::~CDlg_ChooseVolume() {}

void CDlg_ChooseVolume::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CV_USAGE, m_barUsage);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_CV_LIST, m_lstVolumes);
}

void CDlg_ChooseVolume::GetModeTexts(CString& strTitle, CString& strSubtitle, UINT& nIconLo, UINT& nIconHi) const
{
    static const struct {
        UINT nTitle, nSubtitle, nIconLo, nIconHi;
    } kModes[] = {
        {0, 0, 1021, 1020},
        {IDS_CV_DEFRAG_TITLE, IDS_CV_DEFRAG_SUBTITLE, 897, 898},
        {IDS_CV_FRAG_TITLE, IDS_CV_FRAG_SUBTITLE, 894, 893},
        {IDS_CV_SLACK_TITLE, IDS_CV_SLACK_SUBTITLE, 967, 966},
        {IDS_CV_FORMAT_TITLE, IDS_CV_FORMAT_SUBTITLE, 884, 881},
        {IDS_CV_CARDINFO_TITLE, IDS_CV_CARDINFO_SUBTITLE, 1032, 1031},
        {IDS_CV_BENCH_TITLE, IDS_CV_BENCH_SUBTITLE, 1048, 1047},
        {IDS_CV_BADSECT_TITLE, IDS_CV_BADSECT_SUBTITLE, 1069, 1068},
        {IDS_CV_SCANDISK_TITLE, IDS_CV_SCANDISK_SUBTITLE, 1089, 1090},
    };
    int i = (m_dwMode >= 1 && m_dwMode <= 8) ? (int)m_dwMode : 0;
    strTitle = kModes[i].nTitle ? LoadResString(kModes[i].nTitle) : CString();
    strSubtitle = kModes[i].nSubtitle ? LoadResString(kModes[i].nSubtitle) : CString();
    nIconLo = kModes[i].nIconLo;
    nIconHi = kModes[i].nIconHi;
}

BOOL CDlg_ChooseVolume::OnInitDialog()
{
    AppLogTrace(L"CDlg_ChooseVolume::OnInitDialog()...");
    CDialog::OnInitDialog();
    CString strTitle, strSubtitle;
    UINT nIconLo = 0, nIconHi = 0;
    GetModeTexts(strTitle, strSubtitle, nIconLo, nIconHi);
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, nIconLo, nIconHi,
                          {
                              {IDC_CV_LIST, 3, 21, 155, 115, 0, NULL, 0},
                              {IDC_CV_USAGE, 3, 141, 155, 13, 0, NULL, 0},
                          },
                          {
                              {IDC_CV_LIST, 3, 21, 208, 63, 0, NULL, 0},
                              {IDC_CV_USAGE, 3, 88, 208, 13, 0, NULL, 0},
                          },
                          {
                              {IDC_CV_LIST, 3, 21, 155, 63, 0, NULL, 0},
                              {IDC_CV_USAGE, 3, 88, 155, 13, 0, NULL, 0},
                          },
                          &header);
    // No caption bar: the page paints its own title band.
    SetWindowText(L"Choose Volume");

    m_barUsage.SetRange32(0, 100);
    m_barUsage.SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)CLR_DEFAULT);
    m_barUsage.SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)CLR_DEFAULT);
    m_barUsage.SetWindowText(LoadResString(IDS_CV_CHOOSE_HINT));
    m_barUsage.SetPos(0);

    m_lstVolumes.SetContextMenus(IDR_CV_ITEM_MENU, IDR_CV_EMPTY_MENU);
    m_lstVolumes.SetNotifyWnd(this);
    // Raw device, file store or other, network drive, RAM.
    static const ModuleDlg::ListIcon kIcons[4] = {{847, 1021, IDI_APPLICATION},
                                                  {848, 849, IDI_APPLICATION},
                                                  {852, 850, IDI_APPLICATION},
                                                  {1050, 1051, IDI_APPLICATION}};
    ModuleDlg::AddListIcons(m_lstVolumes, kIcons, 4);
    m_lstVolumes.SetRowColors(TRUE);

    m_btnBack.EnableWindow(FALSE);
    m_btnNext.EnableWindow(FALSE);
    m_lstVolumes.SetExtendedStyle(m_lstVolumes.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_ChooseVolume::OnInitDialog()");
    return FALSE;
}

void CDlg_ChooseVolume::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_CHOOSE_VOLUME_START, 250);
    }
    CString strTitle, strSubtitle;
    UINT nIconLo, nIconHi;
    GetModeTexts(strTitle, strSubtitle, nIconLo, nIconHi);
    ModuleDlg::PaintTitle(this, m_layout, strTitle, strSubtitle, FALSE);
}

void CDlg_ChooseVolume::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_CHOOSE_VOLUME_START && m_nTimer != 0) {
        KillTimer(IDT_CHOOSE_VOLUME_START);
        m_nTimer = 0;
        RefreshList(TRUE);
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_ChooseVolume::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

BOOL CDlg_ChooseVolume::OnHelpInfo(HELPINFO*)
{
    ShowHelp(L"html_cho.htm", L"");
    return TRUE;
}

void CDlg_ChooseVolume::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_CHOOSE_VOLUME_START);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_ChooseVolume::OnRefresh() { RefreshList(TRUE); }

void CDlg_ChooseVolume::RefreshList(BOOL bReread)
{
    AppLogTrace(L"CDlg_ChooseVolume::RefreshList()...");
    if (bReread)
        RefreshVolumes(this);
    FillList();
    UpdateNext();
    AppLogTrace(L"CDlg_ChooseVolume::RefreshList()");
}

void CDlg_ChooseVolume::FillList()
{
    ModeFilter f = FilterOf(m_dwMode);
    DWORD dwExStyle = m_lstVolumes.GetExtendedStyle();
    if (f.bSeveral)
        dwExStyle |= LVS_EX_CHECKBOXES;
    else
        dwExStyle &= ~LVS_EX_CHECKBOXES;
    m_lstVolumes.SetExtendedStyle(dwExStyle);
    m_bMultipleChoice = f.bSeveral;
    FillVolumeList(m_lstVolumes, !f.bSkipFileStores, !f.bSkipNetwork, !f.bSkipOther, f.bRamFirst, f.bRawOnly);
    m_bValidChoice = FALSE;
}

void CDlg_ChooseVolume::UpdateNext()
{
    BOOL bValid = FALSE;
    int nCount = m_lstVolumes.GetItemCount();
    if (m_bMultipleChoice) {
        for (int i = 0; i < nCount && !bValid; ++i)
            bValid = m_lstVolumes.GetCheck(i) == 1;
    } else {
        bValid = nCount > 0 && m_lstVolumes.GetNextItem(-1, LVNI_SELECTED) != -1;
    }
    m_bValidChoice = bValid;
    m_btnNext.EnableWindow(bValid);
}

void CDlg_ChooseVolume::ShowUsage(int nItem)
{
    if (nItem < 0) {
        m_barUsage.SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)CLR_DEFAULT);
        m_barUsage.SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)CLR_DEFAULT);
        m_barUsage.SetWindowText(LoadResString(IDS_CV_CHOOSE_HINT));
        m_barUsage.SetPos(0);
        return;
    }
    DWORD dwIndex = (DWORD)m_lstVolumes.GetItemData(nItem);
    CString strText;
    int nPos = 0;
    BOOL bKnown = TRUE;
    if (dwIndex == kNoVolume) {
        STORE_INFORMATION si = {};
        GetStoreInformation(&si);
        double dFree = si.dwStoreSize ? (double)si.dwFreeSize * 100.0 / si.dwStoreSize : 0.0;
        nPos = 100 - (int)dFree;
        strText = LoadResString(IDS_CV_SIZE_FREE, (LPCWSTR)FormatByteSize(si.dwStoreSize, FALSE, TRUE, FALSE), dFree);
    } else {
        FATINFO* fi = CFSUtil::GetVolumeFI((int)dwIndex);
        DSKINFO* di = fi && fi->m_nRawIndex != -1 ? GetCardDI(fi->m_nRawIndex) : NULL;
        CString strSize;
        if (di && di->m_qwSize != ~0ULL)
            strSize = di->m_pszSizeText ? di->m_pszSizeText : L"";
        else if (fi && fi->m_nRawIndex == -1 && fi->m_qwTotalBytes != ~0ULL)
            strSize = fi->m_pszTotalSize ? fi->m_pszTotalSize : L"";
        else
            bKnown = FALSE;
        // A card without a FAT volume has no share to show.
        if (fi && fi->m_nRawOnlyIndex != -1)
            bKnown = FALSE;
        if (bKnown) {
            nPos = (int)fi->m_fUsedShare;
            strText = LoadResString(IDS_CV_SIZE_FREE, (LPCWSTR)strSize, (double)fi->m_fFreeShare);
        }
    }
    if (!bKnown) {
        m_barUsage.SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)0x0000FF);
        m_barUsage.SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)0x00FFFF);
        m_barUsage.SetWindowText(LoadResString(IDS_CV_NO_DETAILS));
        m_barUsage.SetPos(0);
        return;
    }
    COLORREF crBar = 0x0000FF, crBk = 0x00FF00;
    if (!IsSwitchOn(ControlsHost().pPrgCtrl_Is_Gradient)) {
        crBar = ShadeColor(crBar, 75);
        crBk = ShadeColor(crBk, 75);
    }
    m_barUsage.SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)crBar);
    m_barUsage.SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)crBk);
    m_barUsage.SetWindowText(strText);
    m_barUsage.SetPos(nPos);
}

void CDlg_ChooseVolume::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMITEMACTIVATE* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    LVHITTESTINFO hit = {};
    hit.pt = pItem->ptAction;
    int nItem = m_lstVolumes.HitTest(&hit);
    if (nItem >= 0 && !(hit.flags & LVHT_ONITEM))
        nItem = -1;
    ShowUsage(nItem);
    UpdateNext();
    *pResult = 0;
}

void CDlg_ChooseVolume::OnListSetFocus(NMHDR*, LRESULT* pResult)
{
    UpdateNext();
    *pResult = 0;
}

void CDlg_ChooseVolume::OnListItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateNext();
    *pResult = 0;
}

void CDlg_ChooseVolume::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tap-and-hold menus: the item menu over a row, the refresh menu elsewhere.
    NMITEMACTIVATE* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    UINT nMenu = pItem->iItem >= 0 ? IDR_CV_ITEM_MENU : IDR_CV_EMPTY_MENU;
    HMENU hMenu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nMenu));
    if (hMenu) {
        POINT pt = pItem->ptAction;
        ::ClientToScreen(m_lstVolumes.m_hWnd, &pt);
        TrackPopupMenu(GetSubMenu(hMenu, 0), TPM_LEFTALIGN | TPM_TOPALIGN, pt.x, pt.y, 0, m_hWnd, NULL);
        DestroyMenu(hMenu);
    }
    *pResult = 0;
}

void CDlg_ChooseVolume::OnNext()
{
    AppLogTrace(L"CDlg_ChooseVolume::OnNext()...");
    m_arrSelectedVolumes.RemoveAll();
    m_arrSelectedIndexes.clear();
    int nCount = m_lstVolumes.GetItemCount();
    std::vector<int> rows;
    if (m_bMultipleChoice) {
        for (int i = 0; i < nCount; ++i)
            if (m_lstVolumes.GetCheck(i) == 1)
                rows.push_back(i);
    } else {
        int nSel = m_lstVolumes.GetNextItem(-1, LVNI_SELECTED);
        if (nCount == 0 || nSel < 0) {
            AppLogTrace(L"CDlg_ChooseVolume::OnNext()");
            return;
        }
        rows.push_back(nSel);
    }
    for (int nRow : rows) {
        DWORD dwIndex = (DWORD)m_lstVolumes.GetItemData(nRow);
        CString strName = L"\\";
        if (dwIndex != kNoVolume) {
            FATINFO* fi = CFSUtil::GetVolumeFI((int)dwIndex);
            strName = fi && fi->m_pszMountName ? fi->m_pszMountName : L"";
        }
        AppLogNotice(L"  Chosen volume '%s'", (LPCWSTR)strName);
        m_arrSelectedVolumes.Add(strName);
        m_arrSelectedIndexes.push_back(dwIndex);
    }
    AppLogTrace(L"CDlg_ChooseVolume::OnNext()");
    EndDialog(MODULE_END_NEXT);
}

void CDlg_ChooseVolume::OnCancelButton() { EndDialog(IDCANCEL); }

BOOL CDlg_ChooseVolume::GetSelectedVolumes(CStringArray& arrVolumes)
{
    if (!m_bValidChoice)
        return FALSE;
    arrVolumes.RemoveAll();
    for (int i = 0; i < m_arrSelectedVolumes.GetSize(); ++i)
        arrVolumes.Add(m_arrSelectedVolumes[i]);
    return TRUE;
}
