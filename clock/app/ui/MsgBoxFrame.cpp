#include "MsgBoxFrame.h"

#include "CorvantaRes.h"
#include "EventSounds.h"

namespace {

// By kind (eMsgKind): one button, two buttons, five buttons, the light bulb.
const MSGBOXLOOK kLooks[] = {
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, PlaySoundInformation},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, PlaySoundNotice},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, PlaySoundWarning},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, PlaySoundError},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, PlaySoundInformation},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, PlaySoundInformation},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, PlaySoundNotice},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, PlaySoundWarning},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, PlaySoundError},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, PlaySoundWarning},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, PlaySoundInformation},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, PlaySoundNotice},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, PlaySoundWarning},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, PlaySoundError},
    {IDI_MSG_BULB_OFF, IDI_MSG_BULB_OFF_HIRES, PlaySoundNotice},
};

}  // namespace

// The boxes keep the size of their templates.
const MSGBOXFRAME g_MsgBoxFrame = {IDC_MSG_TEXT, IDC_MSG_DONTSHOW, kLooks, _countof(kLooks), FALSE};
