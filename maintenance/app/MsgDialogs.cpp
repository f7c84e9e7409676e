#include "MsgDialogs.h"

#include "EventSounds.h"
#include "TarnwellRes.h"

namespace {

// Captions of the tool buttons in the string table.
const UINT IDS_REFRESH = 87, IDS_REPORT = 88, IDS_LEGEND = 89, IDS_DEFRAGMENT_BUTTON = 91, IDS_DELETE = 33260,
           IDS_INFO = 33737;

// Ids 813, 815, 816 and 817 name no icon: those buttons show none.
const STANDARDBUTTONLOOK kStandardButtons[] = {
    {SB_NEXT, IDS_NEXT, 1015, 1017, 2},
    {SB_BACK, IDS_BACK, 1014, 1016, 0},
    {SB_OK, IDS_OK, 841, 842, 0},
    {SB_YES, IDS_YES, 841, 842, 0},
    {SB_NO, IDS_NO, 867, 866, 0},
    {SB_YES_TO_ALL, IDS_YES_TO_ALL, 892, 890, 0},
    {SB_NO_TO_ALL, IDS_NO_TO_ALL, 891, 889, 0},
    {SB_CANCEL, IDS_CANCEL, 1018, 1019, 0},
    {SB_CLOSE, IDS_CLOSE, 862, 863, 0},
    {SB_REFRESH, IDS_REFRESH, 815, 816, 0},
    {SB_REPORT, IDS_REPORT, 813, 817, 0},
    {SB_LEGEND, IDS_LEGEND, 814, 818, 0},
    {SB_DEFRAGMENT, IDS_DEFRAGMENT_BUTTON, 836, 835, 0},
    {SB_DELETE, IDS_DELETE, 1001, 1000, 0},
    {SB_INFO, IDS_INFO, 814, 818, 0},
    {SB_ICON_ONLY, 0, 836, 835, 0},
    {-1},
};

}  // namespace

const STANDARDBUTTONLOOK* StandardButtonLooks() { return kStandardButtons; }

namespace {

// By kind (eMsgKind): one button, two buttons, five buttons; the tip, shown
// with five buttons, has its own entry in the sound table.
const MSGBOXLOOK kLooks[] = {
    {IDI_INFO_LO, IDI_INFO_HI, PlaySoundNotice},
    {IDI_SUCCESS_LO, IDI_SUCCESS_HI, PlaySoundInformation},
    {IDI_WARNING_LO, IDI_WARNING_HI, PlaySoundWarning},
    {IDI_ERROR_LO, IDI_ERROR_HI, PlaySoundError},
    {IDI_QUESTION_LO, IDI_QUESTION_HI, PlaySoundNotice},
    {IDI_INFO_LO, IDI_INFO_HI, PlaySoundNotice},
    {IDI_SUCCESS_LO, IDI_SUCCESS_HI, PlaySoundInformation},
    {IDI_WARNING_LO, IDI_WARNING_HI, PlaySoundWarning},
    {IDI_ERROR_LO, IDI_ERROR_HI, PlaySoundError},
    {IDI_QUESTION_LO, IDI_QUESTION_HI, PlaySoundWarning},
    {IDI_INFO_LO, IDI_INFO_HI, PlaySoundNotice},
    {IDI_SUCCESS_LO, IDI_SUCCESS_HI, PlaySoundInformation},
    {IDI_WARNING_LO, IDI_WARNING_HI, PlaySoundWarning},
    {IDI_ERROR_LO, IDI_ERROR_HI, PlaySoundError},
    {IDI_QUESTION_LO, IDI_QUESTION_HI, PlaySoundTimedNotice},
};

// The boxes grow to hold their text.
const MSGBOXFRAME kFrame = {IDC_MSG_TEXT, IDC_MSG_DONTSHOW, kLooks, _countof(kLooks), TRUE};

const MSGBOXBUTTON kNoticeButtons[] = {{IDC_MSG_CLOSE, SB_CLOSE, IDOK}};
const MSGBOXBUTTON kDontShowButtons[] = {{IDC_MSG_YES, SB_YES, IDYES}, {IDC_MSG_NO, SB_NO, IDNO}};
const MSGBOXBUTTON kYesNoAllButtons[] = {
    {IDC_MSG_YES, SB_YES, IDYES},
    {IDC_MSG_NO, SB_NO, IDNO},
    {IDC_MSG_YESTOALL, SB_YES_TO_ALL, IDYESTOALL},
    {IDC_MSG_NOTOALL, SB_NO_TO_ALL, IDNOTOALL},
    {IDC_MSG_CANCEL, SB_CANCEL, IDCANCEL},
};

}  // namespace

CDlg_MsgBox_Notice::CDlg_MsgBox_Notice()
    : CDlg_MsgBox_Base(kFrame, IDD_MSGBOX_NOTICE, eMsgKind_Notice, kNoticeButtons, _countof(kNoticeButtons), TRUE)
{
}

UINT CDlg_MsgBox_Notice::FocusButton() const { return IDC_MSG_CLOSE; }

CDlg_MsgBox_DontShow::CDlg_MsgBox_DontShow()
    : CDlg_MsgBox_Base(kFrame, IDD_MSGBOX_DONTSHOW, eMsgKind_Question, kDontShowButtons, _countof(kDontShowButtons),
                       TRUE)
{
}

UINT CDlg_MsgBox_DontShow::FocusButton() const { return IDC_MSG_NO; }

// It never offers "Don't show again".
CDlg_MsgBox_YesNoAll::CDlg_MsgBox_YesNoAll()
    : CDlg_MsgBox_Base(kFrame, IDD_MSGBOX_YESNOALL, eMsgKind_YesNoAll, kYesNoAllButtons, _countof(kYesNoAllButtons),
                       FALSE)
{
}

UINT CDlg_MsgBox_YesNoAll::FocusButton() const { return IDC_MSG_CANCEL; }

int RunMessageDlg(const MSGDLGREQUEST& r, BOOL& bDontShow)
{
    bDontShow = FALSE;
    if (r.dwKind < eMsgKind_Question) {
        CDlg_MsgBox_Notice dlg;
        return RunMessageBox(dlg, r, bDontShow);
    }
    if (r.dwKind < eMsgKind_YesNoAll) {
        CDlg_MsgBox_DontShow dlg;
        return RunMessageBox(dlg, r, bDontShow);
    }
    CDlg_MsgBox_YesNoAll dlg;
    return RunMessageBox(dlg, r, bDontShow);
}
