#include "VolumeMap.h"

#include "AppLog.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "MessagePump.h"

namespace VolumeMap {

BOOL Open(FATVOLUME& vol, LPCWSTR pszVolume)
{
    DSKINFO* pDI = CFSUtil::GetVolumeDI(pszVolume);
    if (pDI == NULL || pDI->m_pszDeviceName == NULL) {
        AppLogWarn(L"  No raw device for volume '%s'", pszVolume);
        return FALSE;
    }
    // Files in use are found through the folder that shows the volume.
    vol.m_strFolder = pszVolume;
    return CFATHelper::FATInit(&vol, pDI->m_pszDeviceName);
}

void Draw(CFATMapCtrl& view, CFATGfx& map, FATVOLUME& vol, IFSNotify* pOwner)
{
    view.SetForwardNotify(pOwner);
    map.CreateFATMap(&vol, view.GetCellCount());
    view.AttachMap(&map);
    view.SetUnavailable(FALSE);
    view.ShowMap();
    map.InitMap();
    view.InvalidateMap();
    PumpMessages();
    map.RebuildFileMap();
    view.RedrawMap();
    view.InvalidateMap();
    PumpMessages();
}

}  // namespace VolumeMap
