#include "Dlg_CompactMemory.h"

#include "AppLog.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "System.h"

namespace {

// Don't-show-again id of the statistics box.
const DWORD kMsgFreeRamStatistics = 32;
// Time the applications get to give memory back before it is measured again.
const DWORD kSettleMs = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CompactMemory, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_CM_FREE_RAM, OnFreeRam)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_CompactMemory::CDlg_CompactMemory()
    : CDialog(IDD_COMPACT_MEMORY, NULL),
      m_qwReclaimed(0),
      m_qwFreeBefore(0),
      m_qwFreeAfter(0),
      m_dwProcesses(0),
      m_dwApps(0)
{
}

CDlg_CompactMemory::~CDlg_CompactMemory() {}

ULONGLONG CDlg_CompactMemory::AvailPhysMemory()
{
    MEMORYSTATUS ms;
    memset(&ms, 0, sizeof(ms));
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    return (ULONGLONG)ms.dwAvailPhys;
}

void CDlg_CompactMemory::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CM_PROGRESS, m_barProgress);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_CM_FREE_RAM, m_btnFreeRam);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_CM_STATUS, m_strStatus);
}

BOOL CDlg_CompactMemory::OnInitDialog()
{
    AppLogTrace(L"CDlg_CompactMemory::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1079, 1078,
                          {
                              {IDC_CM_STATUS, 3, 60, 155, 11, 0, NULL, 0},
                              {IDC_CM_PROGRESS, 3, 72, 155, 11, 0, NULL, 0},
                              {IDC_CM_FREE_RAM, 3, 139, 155, 17, SB_ICON_ONLY, &m_btnFreeRam, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_CM_STATUS, 3, 40, 208, 11, 0, NULL, 0},
                              {IDC_CM_PROGRESS, 3, 52, 208, 11, 0, NULL, 0},
                              {IDC_CM_FREE_RAM, 3, 85, 208, 17, SB_ICON_ONLY, &m_btnFreeRam, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_CM_STATUS, 3, 40, 155, 11, 0, NULL, 0},
                              {IDC_CM_PROGRESS, 3, 52, 155, 11, 0, NULL, 0},
                              {IDC_CM_FREE_RAM, 3, 85, 155, 17, SB_ICON_ONLY, &m_btnFreeRam, DLF_KEEPCAPTION},
                          },
                          &header);
    SetWindowText(LoadResString(IDS_CM_TITLE));
    m_btnCancel.SetFocus();
    m_btnFreeRam.EnableWindow(TRUE);
    // A report follows only a run made in this showing.
    m_btnNext.EnableWindow(FALSE);
    m_barProgress.SetRange32(0, 1);
    m_barProgress.SetPos(0);
    SetReady();
    AppLogTrace(L"CDlg_CompactMemory::OnInitDialog()");
    return FALSE;
}

void CDlg_CompactMemory::SetReady()
{
    m_strStatus = LoadResString(IDS_CM_READY);
    m_btnFreeRam.SetWindowText(LoadResString(IDS_CM_FREE_RAM));
    UpdateData(FALSE);
}

void CDlg_CompactMemory::SetStatus(const CString& strStatus)
{
    m_strStatus = strStatus;
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_CompactMemory::ShowProgress(int nPos)
{
    m_barProgress.SetPos(nPos);
    m_barProgress.UpdateWindow();
    PumpMessages();
}

void CDlg_CompactMemory::EnableButtons(BOOL bEnable)
{
    for (CWnd* pButton : {(CWnd*)&m_btnCancel, (CWnd*)&m_btnNext, (CWnd*)&m_btnBack, (CWnd*)&m_btnFreeRam})
        pButton->EnableWindow(bEnable);
}

void CDlg_CompactMemory::OnFreeRam()
{
    AppLogTrace(L"CDlg_CompactMemory::OnFreeRam()...");
    BeginWaitCursor();
    EnableButtons(FALSE);

    SetStatus(LoadResString(IDS_CM_ENUM_APPS));
    CSystem::EnumApps();
    // Copies: the engine's lists are refilled by anyone who enumerates. Only
    // applications whose process the device lets us open are asked: under
    // emulation the window list also holds windows of programs that are not
    // the device's.
    std::vector<RUNAPPINFO> apps;
    for (const RUNAPPINFO& info : CSystem::s_arrApps) {
        if (info.dwValue1)
            apps.push_back(info);
        else
            AppLogNotice(L"  Skipping '%s': not a program of the device...", (LPCWSTR)info.strText2);
    }
    SetStatus(LoadResString(IDS_CM_ENUM_PROCESSES));
    CSystem::EnumProcesses();
    std::vector<RUNAPPINFO> processes = CSystem::s_arrProcesses;

    m_qwFreeBefore = AvailPhysMemory();
    m_dwApps = (DWORD)apps.size();
    m_dwProcesses = (DWORD)processes.size();
    m_barProgress.SetRange32(0, (int)(m_dwApps + m_dwProcesses));

    // Each application is asked once, and a hung one is given up after a
    // timeout (CTarnwellSystem::HibernateApp) rather than stalling the run.
    for (DWORD i = 0; i < m_dwApps; ++i) {
        ShowProgress((int)i);
        SetStatus(LoadResString(IDS_CM_HIBERNATING, (LPCWSTR)apps[i].strText2));
        CTarnwellSystem::HibernateApp((HWND)ULongToHandle(apps[i].dwValue3), apps[i].strText2);
    }
    for (DWORD j = 0; j < m_dwProcesses; ++j) {
        ShowProgress((int)(m_dwApps + j));
        SetStatus(LoadResString(IDS_CM_OPTIMIZING, (LPCWSTR)processes[j].strText1));
        CTarnwellSystem::CompactHeaps(processes[j].dwValue1, processes[j].strText1);
    }
    ShowProgress((int)(m_dwApps + m_dwProcesses));
    Sleep(kSettleMs);

    m_qwFreeAfter = AvailPhysMemory();
    m_qwReclaimed = m_qwFreeAfter > m_qwFreeBefore ? m_qwFreeAfter - m_qwFreeBefore : 0;
    AppLogNotice(L"  Memory before: %I64u bytes, memory after: %I64u bytes (%I64u increase)...", m_qwFreeBefore,
                 m_qwFreeAfter, m_qwReclaimed);

    EnableButtons(TRUE);
    EndWaitCursor();
    SetReady();
    MsgBoxNotice(LoadResString(IDS_CM_STATISTICS, (int)m_dwApps,
                               (LPCWSTR)LoadResString(m_dwApps == 1 ? IDS_CM_APPLICATION : IDS_CM_APPLICATIONS),
                               (int)m_dwProcesses,
                               (LPCWSTR)LoadResString(m_dwProcesses == 1 ? IDS_CM_PROCESS : IDS_CM_PROCESSES),
                               m_qwReclaimed, (LPCWSTR)LoadResString(m_qwReclaimed == 1 ? IDS_CM_BYTE : IDS_CM_BYTES)),
                 LoadResString(IDS_CM_STATISTICS_TITLE), LoadResString(IDS_CM_STATISTICS_SUBTITLE),
                 kMsgFreeRamStatistics);
    AppLogTrace(L"CDlg_CompactMemory::OnFreeRam()");
}

void CDlg_CompactMemory::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_CompactMemory::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CompactMemory::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_CompactMemory::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_CM_TITLE), LoadResString(IDS_CM_SUBTITLE), FALSE);
}

void CDlg_CompactMemory::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CompactMemory::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
