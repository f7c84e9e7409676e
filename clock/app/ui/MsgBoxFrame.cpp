#include "MsgBoxFrame.h"

#include "SystemQueries.h"
#include "CorvantaRes.h"

namespace {

// By kind (eMsgKind): one button, two buttons, five buttons, the light bulb.
const MSGBOXLOOK kLooks[] = {
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_BULB_OFF, IDI_MSG_BULB_OFF_HIRES, corvanta::PlayNoticeSound},
};

}  // namespace

// The boxes keep the size of their templates.
const MSGBOXFRAME g_MsgBoxFrame = {IDC_MSG_TEXT, IDC_MSG_DONTSHOW, kLooks, _countof(kLooks), FALSE};
