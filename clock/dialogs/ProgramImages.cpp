#include "ProgramImages.h"

#include "ceplatform.h"
#include "ScreenModes.h"

void AttachProgramImages(CListCtrlEx& list, UINT nDefaultIcon)
{
    HIMAGELIST hImages = (HIMAGELIST)list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    if (!hImages) {
        list.CreateImageLists(IsHiResScreen(), FALSE);
        list.AddSmallIcon(nDefaultIcon);
        list.AttachImageLists();
        return;
    }
    // A refill drops the icons of the programs listed before.
    for (int i = ImageList_GetImageCount(hImages) - 1; i > 0; --i)
        ImageList_Remove(hImages, i);
}

int AddProgramImage(CListCtrlEx& list, const std::wstring& strPath)
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfo(strPath.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON) ||
        !info.hIcon)
        return 0;
    const int nImage = list.AddIcon(info.hIcon);
    DestroyIcon(info.hIcon);
    return nImage > 0 ? nImage : 0;
}
