#include "ProgramHooks.h"

#include "AppHelpers.h"
#include "Cfg.h"
#include "ControlsHost.h"
#include "DateFormatter.h"
#include "Dlg_WaitPopup.h"
#include "EventSounds.h"
#include "FSUtil.h"
#include "MsgBox.h"
#include "MsgDialogs.h"
#include "System.h"
#include "SystemError.h"
#include "TarnwellRes.h"
#include "TextFormats.h"

namespace {

BOOL ConfirmRestart()
{
    return MsgBoxConfirmWarning(LoadResString(IDS_REBOOT_TEXT), LoadResString(IDS_REBOOT_TITLE),
                                LoadResString(IDS_REBOOT_SUBTITLE), MSGID_NONE) == IDYES;
}

// The wait popup while the file engine deletes a named file.
class CDeleteWaitPopup : public IFSDeleteWait {
public:
    void BeginDelete(LPCWSTR pszDisplayName) override
    {
        delete m_pPopup;
        m_pPopup = new CDlg_WaitPopup;
        m_pPopup->SetText(LoadResString(IDS_DELETE_WAIT_TITLE, pszDisplayName), LoadResString(IDS_DELETE_WAIT_DETAILS));
        m_pPopup->Show();
    }
    void EndDelete() override
    {
        delete m_pPopup;
        m_pPopup = NULL;
    }

private:
    CDlg_WaitPopup* m_pPopup = NULL;
};
CDeleteWaitPopup g_deleteWait;

// The folder move's overwrite questions and errors, in the program's own boxes.
class CMoveQuestions : public IFSMoveQuestions {
public:
    int AskYesNoAll(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszHeading) override
    {
        return MsgBoxYesNoAll(pszText, pszTitle, pszHeading);
    }
    void ShowError(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszHeading) override
    {
        MsgBoxError(pszText, pszTitle, pszHeading);
    }
};
CMoveQuestions g_moveQuestions;

// Dates in the locale's pictures by the program's own formatter.
void FormatDatePicture(const SYSTEMTIME& st, LPCWSTR pszPicture, CString& strText)
{
    CDateFormatter formatter;
    formatter.SetDateTime(COleDateTime(st));
    formatter.Format(pszPicture);
    strText = formatter.GetResult();
}

}  // namespace

void InstallProgramHooks()
{
    UseProgramLog(TarnwellLog());
    CONTROLSHOST host = {};
    host.pfnRunMessageDlg = RunMessageDlg;
    host.pStandardButtons = StandardButtonLooks();
    host.pBtn_Is_Flat = &CCfg::Btn_Is_Flat;
    host.pBtn_Draw_Flat_Border = &CCfg::Btn_Draw_Flat_Border;
    host.pBtn_Draw_Flat_Focus = &CCfg::Btn_Draw_Flat_Focus;
    host.pBtn_Has_Icons = &CCfg::Btn_Has_Icons;
    host.pPrgCtrl_Is_Gradient = &CCfg::PrgCtrl_Is_Gradient;
    host.pPrgCtrl_Show_Status = &CCfg::PrgCtrl_Show_Status;
    host.pPrgCtrl_Show_Total_Time = &CCfg::PrgCtrl_Show_Total_Time;
    host.pUseClearType = &CCfg::UseClearType;
    host.pfnErrorText = GetSystemErrorText;
    InstallControlsHost(host);
    SetRestartHandler({ConfirmRestart, ScheduleStartUpLaunch, RemoveStartUpLinks});
    UseEventSoundSwitch(&CCfg::Enable_Sounds);
    ApplyStoredSwitches();
    CFSUtil::SetDeleteWait(&g_deleteWait);
    CFSUtil::SetMoveQuestions(&g_moveQuestions);
    SetDatePictureFormatter(FormatDatePicture);
}

void ApplyStoredSwitches()
{
    // Every deletion through the file engine (finders, cleanup) follows the setting.
    CFSUtil::SetShredFilesOnDelete(CCfg::ShredFilesOnDelete);
}
