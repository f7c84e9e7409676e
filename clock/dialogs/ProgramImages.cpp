#include "ProgramImages.h"

#include "ceplatform.h"
#include "ui/ScreenModes.h"

void AttachProgramImages(CListCtrl& list, UINT nDefaultIcon)
{
    const int nIconSize = IsHiResScreen() ? 32 : 16;
    HIMAGELIST hImages = ImageList_Create(nIconSize, nIconSize, ILC_COLOR32 | ILC_MASK, 1, 4);
    HICON hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nDefaultIcon), IMAGE_ICON, nIconSize,
                                      nIconSize, 0);
    ImageList_AddIcon(hImages, hIcon);
    if (hIcon)
        DestroyIcon(hIcon);
    // The list owns its image list and frees the one it replaces.
    HIMAGELIST hOld = (HIMAGELIST)list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)hImages);
    if (hOld && hOld != hImages)
        ImageList_Destroy(hOld);
}

int AddProgramImage(CListCtrl& list, const std::wstring& strPath)
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfo(strPath.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON) ||
        !info.hIcon)
        return 0;
    HIMAGELIST hImages = (HIMAGELIST)list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    const int nImage = hImages ? ImageList_AddIcon(hImages, info.hIcon) : -1;
    DestroyIcon(info.hIcon);
    return nImage > 0 ? nImage : 0;
}
