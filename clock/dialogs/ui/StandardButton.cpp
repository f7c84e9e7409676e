#include "StandardButton.h"

#include "ControlsHost.h"
#include "EngineUI.h"
#include "FlatButton.h"
#include "ScreenModes.h"
#include "StandardButtonRes.h"

namespace {

struct StandardLook {
    int nCode;
    UINT nCaption, nIconLo, nIconHi;
};

const StandardLook kLooks[] = {
    {SB_OK, IDS_BTN_OK, IDI_BTN_OK, IDI_BTN_OK_HIRES},
    {SB_YES, IDS_BTN_YES, IDI_BTN_OK, IDI_BTN_OK_HIRES},
    {SB_NO, IDS_BTN_NO, IDI_BTN_NO, IDI_BTN_NO_HIRES},
    {SB_YES_TO_ALL, IDS_BTN_YES_TO_ALL, IDI_BTN_YES_TO_ALL, IDI_BTN_YES_TO_ALL_HIRES},
    {SB_NO_TO_ALL, IDS_BTN_NO_TO_ALL, IDI_BTN_NO_TO_ALL, IDI_BTN_NO_TO_ALL_HIRES},
    {SB_CANCEL, IDS_BTN_CANCEL, IDI_BTN_CANCEL, IDI_BTN_CANCEL_HIRES},
    {SB_CLOSE, IDS_BTN_CLOSE, IDI_BTN_CLOSE, IDI_BTN_CLOSE_HIRES},
    {SB_REFRESH, IDS_BTN_REFRESH, IDI_BTN_REFRESH, IDI_BTN_REFRESH_HIRES},
    {SB_ADD, IDS_BTN_ADD, IDI_BTN_ADD, IDI_BTN_ADD_HIRES},
    {SB_TEST, IDS_BTN_TEST, IDI_BTN_TEST, IDI_BTN_TEST_HIRES},
    {SB_CAPTURE, IDS_BTN_CAPTURE, IDI_BTN_CAPTURE, IDI_BTN_CAPTURE_HIRES},
    {SB_SELECT, IDS_BTN_SELECT, IDI_BTN_SELECT, IDI_BTN_SELECT_HIRES},
    {SB_BROWSE, IDS_BTN_BROWSE, IDI_BTN_BROWSE, IDI_BTN_BROWSE_HIRES},
};

}  // namespace

int InitStandardButton(CFlatButton& button, int nCode, BOOL bKeepCaption)
{
    for (const StandardLook& look : kLooks) {
        if (look.nCode != nCode)
            continue;
        if (!bKeepCaption)
            button.SetWindowText(corvanta::LoadResString(look.nCaption).c_str());
        const BOOL bHiRes = IsHiResScreen();
        const WORD nIcon = (WORD)(bHiRes ? look.nIconHi : look.nIconLo);
        const DWORD dwSize = bHiRes ? 32 : 16;
        button.SetIcons(nIcon, dwSize, dwSize, nIcon, dwSize, dwSize, nIcon, dwSize, dwSize);
        // The program lends its look switch through the controls' host.
        button.SetFlat(IsSwitchOn(ControlsHost().pBtn_Is_Flat), FALSE);
        button.SetIconAlign(0, TRUE);
        return 1;
    }
    return 0;
}
