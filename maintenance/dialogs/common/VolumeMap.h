// How the storage pages open a mounted volume, and the cluster map of one as
// the map pages (Defragment, Fragmentation status, Bad sector recovery) draw it.
#pragma once

#include "FATGfx.h"
#include "FATMapCtrl.h"
#include "FSNotify.h"

namespace VolumeMap {

// Opens the FAT volume of a mount name through its raw device, with the mount
// folder that finds the files other programs hold open; FALSE when it has no
// raw device or its file system does not read.
BOOL Open(FATVOLUME& vol, LPCWSTR pszVolume);
// Builds the map of an open volume for the view and draws it with the files'
// chains marked; the view passes its map events on to pOwner.
void Draw(CFATMapCtrl& view, CFATGfx& map, FATVOLUME& vol, IFSNotify* pOwner);

}  // namespace VolumeMap
