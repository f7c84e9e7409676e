// Who an entry of a card's file view is on the card.
#pragma once

#include <windows.h>
#include <string>

namespace ce {

// What a path in a card's file view is on the card itself, read from the
// card: the volume serial of its boot sector, the card's stream device number
// (2 for DSK2:) and the entry's first cluster (a FAT12/16 root folder, which
// has none, is 1). False when the path lies in no card's view; the cluster is
// 0 when the card names no such entry or the entry has none (an empty file).
bool CardEntryIdentity(const std::wstring& devicePath, DWORD& serial, DWORD& device, DWORD& firstCluster);

}  // namespace ce
