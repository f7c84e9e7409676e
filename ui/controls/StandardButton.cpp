#include "StandardButton.h"

#include "ControlsHost.h"
#include "FlatButton.h"
#include "ScreenModes.h"

BOOL InitStandardButton(HWND hButton, BOOL bKeepCaption, int nKind)
{
    const STANDARDBUTTONLOOK* pLook = ControlsHost().pStandardButtons;
    while (pLook && pLook->nKind != -1 && pLook->nKind != nKind)
        ++pLook;
    if (!hButton || !pLook || pLook->nKind == -1)
        return FALSE;
    if (!bKeepCaption && pLook->nCaption) {
        // A caption missing from the string table leaves the template's.
        WCHAR szCaption[256] = L"";
        if (LoadStringW(AfxGetResourceHandle(), pLook->nCaption, szCaption, 256) > 0 && szCaption[0])
            SetWindowTextW(hButton, szCaption);
    }
    CFlatButton* pButton = DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandlePermanent(hButton));
    if (!pButton)
        return TRUE;
    const BOOL bHiRes = IsHiResScreen() == 1;
    const WORD nIcon = bHiRes ? pLook->nIconHi : pLook->nIconLo;
    const DWORD dwSize = bHiRes ? 32 : 16;
    pButton->SetIcons(nIcon, dwSize, dwSize, nIcon, dwSize, dwSize, nIcon, dwSize, dwSize);
    pButton->SetFlat(IsSwitchOn(ControlsHost().pBtn_Is_Flat), FALSE);
    pButton->SetIconAlign(pLook->nAlign, TRUE);
    return TRUE;
}
