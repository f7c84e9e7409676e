#include "Dlg_Relloc_Params_App.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Request.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "InstalledAppTexts.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

#include <shellapi.h>

namespace {

const ModuleDlg::ListIcon kDefaultIcon[] = {{IDI_AU_DEFAULT_APP_LO, IDI_AU_DEFAULT_APP_HI, IDI_APPLICATION}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Relloc_Params_App, CDlg_OptionsPage)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CLICK, IDC_RELOC_APP_LIST, OnListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RELOC_APP_LIST, OnListItemChanged)
END_MESSAGE_MAP()

CDlg_Relloc_Params_App::CDlg_Relloc_Params_App()
    : CDlg_OptionsPage(IDD_RELOC_APP, IDS_RELOC_APP_TITLE, IDS_RELOC_APP_SUBTITLE),
      m_bPainted(FALSE),
      m_nTimer(0)
{
}

void CDlg_Relloc_Params_App::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELOC_APP_LIST, m_wndList);
}

BOOL CDlg_Relloc_Params_App::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relloc_Params_App::OnInitDialog()...");
    CDialog::OnInitDialog();
    LayOut(IDI_RELOC_HEADER_LO, IDI_RELOC_HEADER_HI, {{IDC_RELOC_APP_LIST, 3, 21, 155, 134, 0, NULL, 0}},
           {{IDC_RELOC_APP_LIST, 3, 21, 208, 80, 0, NULL, 0}}, {{IDC_RELOC_APP_LIST, 3, 21, 155, 80, 0, NULL, 0}});
    int nScale = IsHiResScreen() ? 2 : 1;
    const struct {
        UINT nText;
        int nWidth;
    } columns[] = {{IDS_AU_COL_APP, 160}, {IDS_AU_COL_SIZE, 60}, {IDS_AU_COL_FOLDER, 150}};
    for (int c = 0; c < 3; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), LVCFMT_LEFT, columns[c].nWidth * nScale);
    m_wndList.SetColumnType(1, eColByteSize);
    ModuleDlg::AddListIcons(m_wndList, kDefaultIcon, 1);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_wndList.EnableColumnSort(TRUE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetAutoSizeColumns(FALSE);
    EnableButtons(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Relloc_Params_App::OnInitDialog()");
    return FALSE;
}

void CDlg_Relloc_Params_App::EnableButtons(BOOL bEnable) { ModuleDlg::EnableHeaderButtons(this, bEnable); }

void CDlg_Relloc_Params_App::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_RELOC_APP_LOAD, 100, NULL);
    }
    CDlg_OptionsPage::OnPaint();
}

void CDlg_Relloc_Params_App::OnTimer(UINT_PTR nIDEvent)
{
    if ((nIDEvent == IDT_RELOC_APP_LOAD || nIDEvent == IDT_RELOC_APP_TAP) && m_nTimer) {
        KillTimer(nIDEvent);
        m_nTimer = 0;
        if (nIDEvent == IDT_RELOC_APP_LOAD)
            LoadApps();
        else
            OnSelection();
        return;
    }
    CDlg_OptionsPage::OnTimer(nIDEvent);
}

void CDlg_Relloc_Params_App::LoadApps()
{
    AppLogTrace(L"CDlg_Relloc_Params_App::LoadApps()...");
    BeginWaitCursor();
    m_tools.Reset();
    m_tools.EnumerateApps();
    for (size_t i = 0; i < m_tools.m_arrApps.size(); ++i) {
        const INSTALLEDAPPINFO& app = m_tools.m_arrApps[i];
        if (app.bROM)
            continue;
        int nImage = 0;
        if (!app.strExe.IsEmpty() && !app.bTargetsUncertain && CFSUtil::FileExists(app.strExe) &&
            !CFSUtil::IsFolder(app.strExe)) {
            SHFILEINFOW sfi = {};
            if (SHGetFileInfo(app.strExe, 0, &sfi, sizeof sfi, SHGFI_ICON | SHGFI_SMALLICON) && sfi.hIcon) {
                int nIcon = m_wndList.AddIcon(sfi.hIcon);
                DestroyIcon(sfi.hIcon);
                if (nIcon >= 0)
                    nImage = nIcon;
            }
        }
        int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), app.strName, nImage);
        m_wndList.SetItemText(nRow, 1, InstalledAppSizeText(app));
        m_wndList.SetItemText(nRow, 2, InstalledAppFolderText(app));
        m_wndList.SetItemData(nRow, (DWORD_PTR)i);
        PumpMessages();
        PumpMessages();
    }
    EndWaitCursor();
    EnableButtons(TRUE);
    OnSelection();
    AppLogTrace(L"CDlg_Relloc_Params_App::LoadApps()");
}

void CDlg_Relloc_Params_App::OnSelection()
{
    RELOCREQUEST& req = RelocRequest();
    int nRow = m_wndList.GetNextItem(-1, LVNI_SELECTED);
    BOOL bUsable = FALSE;
    if (nRow >= 0) {
        const INSTALLEDAPPINFO app = m_tools.m_arrApps[m_wndList.GetItemData(nRow)];
        req.strSrc = app.strFolder;
        req.strAppName = app.strName;
        // Moving a folder another application shares would break that one.
        bUsable = !app.bROM && !app.bFolderSuspicious && !app.strFolder.IsEmpty();
    }
    if (!bUsable)
        req.strSrc.Empty();
    m_btnNext.EnableWindow(bUsable);
}

void CDlg_Relloc_Params_App::OnListClick(NMHDR*, LRESULT* pResult)
{
    if (!m_nTimer)
        m_nTimer = SetTimer(IDT_RELOC_APP_TAP, 10, NULL);
    *pResult = 0;
}

void CDlg_Relloc_Params_App::OnListItemChanged(NMHDR*, LRESULT* pResult)
{
    // Rows inserted while loading are not choices yet.
    if (m_btnCancel.IsWindowEnabled())
        OnSelection();
    *pResult = 0;
}

void CDlg_Relloc_Params_App::OnDestroy()
{
    // The list moves its selection while its rows go: that is no choice, and
    // the request keeps the one made.
    EnableButtons(FALSE);
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDlg_OptionsPage::OnDestroy();
}

void CDlg_Relloc_Params_App::OnNext()
{
    OnSelection();
    if (RelocRequest().strSrc.IsEmpty())
        return;
    EndDialog(MODULE_END_NEXT);
}
