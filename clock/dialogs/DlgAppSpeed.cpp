#include "DlgAppSpeed.h"

#include "CCorvanta.h"
#include "DlgChooseSpeed.h"
#include "DlgPrograms.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SpeedTypes.h"
#include "ceplatform.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

// The file tree lists files too, hidden, system, read-only and in-ROM ones
// included; the high-resolution variant draws larger.
const DWORD PICKER_OPTIONS = 0xF83;
const DWORD PICKER_OPTIONS_HIRES = 0xF82;

BOOL IsExistingFile(const std::wstring& strPath)
{
    const DWORD dwAttributes = GetFileAttributesW(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAppSpeed, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_APP_SPEED_CAPTURE, OnCapture)
    ON_BN_CLICKED(IDC_APP_SPEED_CHANGE, OnChange)
    ON_BN_CLICKED(IDC_DLG_OK, OnApply)
    ON_BN_CLICKED(IDC_DLG_CANCEL, OnCloseButton)
    ON_BN_CLICKED(IDC_APP_SPEED_FORCE, OnFlagClicked)
    ON_BN_CLICKED(IDC_APP_SPEED_FOREGROUND, OnFlagClicked)
    ON_CBN_EDITCHANGE(IDC_APP_SPEED_APPLICATION, OnApplicationChanged)
    ON_CONTROL(EN_CHANGE, IDC_APP_SPEED_APPLICATION, OnApplicationChanged)
    ON_CBN_SELCHANGE(IDC_APP_SPEED_APPLICATION, OnApplicationChanged)
    ON_CBN_SETFOCUS(IDC_APP_SPEED_APPLICATION, OnApplicationFocus)
END_MESSAGE_MAP()

CDlgAppSpeed::CDlgAppSpeed(CWnd* pParent) : CDialog(IDD_APP_SPEED, pParent) {}

void CDlgAppSpeed::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DLG_CANCEL, m_btnClose);
    DDX_Control(pDX, IDC_APP_SPEED_CAPTURE, m_btnCapture);
    DDX_Control(pDX, IDC_APP_SPEED_CHANGE, m_btnChange);
    DDX_Control(pDX, IDC_DLG_OK, m_btnApply);
    DDX_Control(pDX, IDC_APP_SPEED_APPLICATION, m_cmbApplication);
    DDX_Check(pDX, IDC_APP_SPEED_FORCE, m_bForce);
    DDX_Check(pDX, IDC_APP_SPEED_FOREGROUND, m_bForeground);
}

BOOL CDlgAppSpeed::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Application speed setting");
    const BOOL bHiRes = IsHiResScreen();
    const DWORD dwGroupFont = bHiRes ? 134 : 7;
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_APP_SPEED_APP_GROUP, 2, 20, 134, 37, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_APPLICATION, 5, 27, 128, 8, 0, NULL, 0x88},
        {IDC_APP_SPEED_CAPTURE, 90, 40, 43, 13, SB_CAPTURE, &m_btnCapture, 0x88},
        {IDC_APP_SPEED_SPEED_GROUP, 2, 57, 134, 40, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_CAPTION, 5, 63, 128, 16, 0, NULL, 0x88},
        {IDC_APP_SPEED_CHANGE, 90, 80, 43, 13, SB_SELECT, &m_btnChange, 0x88},
        {IDC_APP_SPEED_FORCE, 3, 98, 80, 10, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_FOREGROUND, 3, 108, 80, 10, 0, NULL, dwGroupFont},
        {IDC_DLG_OK, 25, 139, 43, 13, SB_OK, &m_btnApply, 0x88},
        {IDC_DLG_CANCEL, 71, 139, 43, 13, SB_CANCEL, &m_btnClose, 0x88},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_APP_SPEED_APP_GROUP, 2, 18, 180, 33, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_APPLICATION, 5, 24, 174, 8, 0, NULL, 0x88},
        {IDC_APP_SPEED_CAPTURE, 136, 36, 43, 13, SB_CAPTURE, &m_btnCapture, 0x88},
        {IDC_APP_SPEED_SPEED_GROUP, 2, 51, 180, 29, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_CAPTION, 5, 57, 174, 9, 0, NULL, 0x88},
        {IDC_APP_SPEED_CHANGE, 136, 67, 43, 13, SB_SELECT, &m_btnChange, 0x88},
        {IDC_APP_SPEED_FORCE, 3, 80, 80, 10, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_FOREGROUND, 85, 80, 80, 10, 0, NULL, dwGroupFont},
        {IDC_DLG_OK, 48, 94, 43, 13, SB_OK, &m_btnApply, 0x88},
        {IDC_DLG_CANCEL, 94, 94, 43, 13, SB_CANCEL, &m_btnClose, 0x88},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_APP_SPEED_APP_GROUP, 2, 18, 134, 33, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_APPLICATION, 5, 24, 128, 8, 0, NULL, 0x88},
        {IDC_APP_SPEED_CAPTURE, 90, 36, 43, 13, SB_CAPTURE, &m_btnCapture, 0x88},
        {IDC_APP_SPEED_SPEED_GROUP, 2, 51, 134, 29, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_CAPTION, 5, 57, 128, 9, 0, NULL, 0x88},
        {IDC_APP_SPEED_CHANGE, 90, 67, 43, 13, SB_SELECT, &m_btnChange, 0x88},
        {IDC_APP_SPEED_FORCE, 5, 68, 80, 10, 0, NULL, dwGroupFont},
        {IDC_APP_SPEED_FOREGROUND, 5, 81, 80, 10, 0, NULL, dwGroupFont},
        {IDC_DLG_OK, 25, 94, 43, 13, SB_OK, &m_btnApply, 0x88},
        {IDC_DLG_CANCEL, 71, 94, 43, 13, SB_CANCEL, &m_btnClose, 0x88},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_APP_SPEEDS_TITLE, IDI_APP_SPEEDS_TITLE_HIRES, kPortrait, kLandscape,
                  NULL, NULL, kSquare);

    m_cmbApplication.SetOptions(bHiRes ? PICKER_OPTIONS_HIRES : PICKER_OPTIONS);
    m_cmbApplication.SetWindowText(LoadResString(IDS_SELECT_APPLICATION).c_str());
    m_bForce = m_bForceIn ? TRUE : FALSE;
    m_bForeground = m_bForegroundIn ? TRUE : FALSE;
    m_bCanApply = FALSE;
    UpdateData(FALSE);
    // The program of an existing entry stays: only its speed and flags change.
    m_bEditing = m_dwAppSpeed != 0;
    UpdateControls();
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlgAppSpeed::UpdateControls(BOOL bTyping)
{
    if (m_bDefault) {
        m_strApplication = LoadResString(IDS_DEFAULT_APPLICATION);
        for (int nId :
             {IDC_APP_SPEED_APPLICATION, IDC_APP_SPEED_FORCE, IDC_APP_SPEED_FOREGROUND, IDC_APP_SPEED_CAPTURE})
            GetDlgItem(nId)->EnableWindow(FALSE);
    } else {
        GetDlgItem(IDC_APP_SPEED_APPLICATION)->EnableWindow(!m_bEditing);
        GetDlgItem(IDC_APP_SPEED_CAPTURE)->EnableWindow(!m_bEditing);
        GetDlgItem(IDC_APP_SPEED_FORCE)->EnableWindow(TRUE);
        GetDlgItem(IDC_APP_SPEED_FOREGROUND)->EnableWindow(TRUE);
    }

    m_bCanApply = TRUE;
    std::wstring strCaption = CCorvanta::GetSettingCaption(m_dwAppSpeed & APPSPEED_SETTING_MASK);
    if (m_dwAppSpeed == 0) {
        strCaption = LoadResString(IDS_NA);
        m_bCanApply = FALSE;
    }
    SetDlgItemText(IDC_APP_SPEED_CAPTION, strCaption.c_str());

    std::wstring strShown = m_strApplication;
    if (m_strApplication.empty()) {
        strShown = LoadResString(IDS_SELECT_APPLICATION);
        m_bCanApply = FALSE;
    } else if (!m_bDefault && !IsExistingFile(m_strApplication)) {
        m_bCanApply = FALSE;
    }
    if (!bTyping) {
        CString strNow;
        m_cmbApplication.GetWindowText(strNow);
        if (strShown != strNow.GetString())
            m_cmbApplication.SetWindowText(strShown.c_str());
    }
    m_btnApply.EnableWindow(m_bCanApply);
    UpdateData(FALSE);
}

void CDlgAppSpeed::OnApplicationChanged()
{
    UpdateData(TRUE);
    CString strText;
    m_cmbApplication.GetWindowText(strText);
    // The picker's tree names its choice in its path; typing in its text.
    const int nSel = m_cmbApplication.GetCurSel();
    if (nSel >= 0 && strText.IsEmpty())
        m_cmbApplication.GetLBText(nSel, strText);
    m_strApplication = strText.GetString();
    if (m_strApplication == LoadResString(IDS_SELECT_APPLICATION))
        m_strApplication.clear();
    UpdateControls(TRUE);
}

void CDlgAppSpeed::OnApplicationFocus()
{
    SipShowIM(SIPF_ON);
    ++m_nFocusEvents;
}

void CDlgAppSpeed::OnFlagClicked() { UpdateData(TRUE); }

void CDlgAppSpeed::OnCapture()
{
    CDlgPrograms dlg;
    if (dlg.DoModal() != IDOK)
        return;
    m_strApplication = dlg.m_strSelected;
    UpdateControls();
}

void CDlgAppSpeed::OnChange()
{
    CDlgChooseSpeed dlg;
    const INT_PTR nResult = dlg.DoModal();
    // 0: nothing chosen; -1: the dialog could not be shown.
    if (nResult == 0 || nResult == -1)
        return;
    m_dwAppSpeed = DWORD(nResult);
    m_nSI = dlg.m_nSI;
    UpdateControls();
}

void CDlgAppSpeed::OnApply()
{
    UpdateData(TRUE);
    if (!m_bCanApply)
        return;
    m_dwAppSpeed = m_bForce ? (m_dwAppSpeed | APPSPEED_FORCE) : (m_dwAppSpeed & ~APPSPEED_FORCE);
    m_dwAppSpeed =
        m_bForeground ? (m_dwAppSpeed | APPSPEED_FOREGROUND_ONLY) : (m_dwAppSpeed & ~APPSPEED_FOREGROUND_ONLY);
    EndDialog(IDOK);
}

void CDlgAppSpeed::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgAppSpeed::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_APP_SPEED_TITLE).c_str(),
                     LoadResString(IDS_APP_SPEED_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgAppSpeed::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgAppSpeed::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
