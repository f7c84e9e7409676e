// Shared by the storage bridge's sources: the device profile's card table,
// image access and the FAT layout of a volume.
#pragma once

#define CE_STORAGE_NO_REDIRECT
#include "ce/storage.h"

#include <string>
#include <vector>

namespace ce {
namespace storage {

constexpr DWORD kSector = 512;

// Profile access (profile.ini in the device folder); every value has a default.
std::wstring ProfileFile();
std::wstring ProfileString(const wchar_t* section, const std::wstring& key, const wchar_t* def);
DWORD ProfileDword(const wchar_t* section, const std::wstring& key, DWORD def);
std::vector<std::pair<std::wstring, std::wstring>> ProfileSection(const wchar_t* section);

// One card of the stream-device table.
struct Card {
    std::wstring dev;    // "DSK1:"
    std::wstring key;    // "DSK1", the prefix of the card's keys in [store] and [faults]
    std::wstring image;  // Windows path of the image or block device
};

enum class MountKind { None, Card, Folder, Network };

// A stream device name ("DSK1:") as listed in [streams]; false when not listed.
bool FindCard(const std::wstring& dev, Card& card);
// The longest mount folder of [mounts] that holds a device path, upper case
// ("\STORAGE CARD") with its key; empty for the object store.
std::wstring MountOf(const std::wstring& devicePath, std::wstring* key = nullptr);
// The kind of a mount folder ("\Storage Card") from [mounts], with its card.
MountKind FindMount(const std::wstring& mountFolder, Card& card);

// Image byte access (64-bit offsets); false with the last error set.
bool ReadAt(HANDLE file, ULONGLONG offset, void* buf, DWORD len);
bool WriteAt(HANDLE file, ULONGLONG offset, const void* buf, DWORD len);
bool ImageSize(HANDLE file, ULONGLONG& size);

// Where the FAT volume of an image lies: the whole image, or the first FAT
// partition of a partition table.
struct VolumeSpan {
    bool partitioned = false;
    int partitionSlot = -1;  // MBR entry index when partitioned
    DWORD firstSector = 0;
    DWORD sectors = 0;
};
bool FindVolume(HANDLE file, ULONGLONG imageSize, VolumeSpan& span);

// A decoded boot sector.
struct Layout {
    CE_BPB bpb{};
    DWORD totalSectors = 0;
    DWORD fatSectors = 0;
    DWORD rootSectors = 0;
    DWORD firstDataSector = 0;  // relative to the volume
    DWORD clusters = 0;
    int fatBits = 0;
    DWORD serial = 0;  // volume serial of the extended boot record, 0 without one
};
bool ParseBootSector(const BYTE* sector, Layout& layout);
// The volume the layout describes lies inside the span.
bool LayoutFitsSpan(const Layout& layout, const VolumeSpan& span);

// Counts the free clusters of the volume's first FAT.
bool CountFreeClusters(HANDLE file, const VolumeSpan& span, const Layout& layout, DWORD& freeClusters);

// Writes a fresh FAT volume into the span; returns a Win32 error (0 on success).
struct FormatParams {
    int fatBits = 0;              // 12, 16, 32; 0 picks by size
    DWORD sectorsPerCluster = 0;  // 0 picks by size
    DWORD volumeSectors = 0;      // 0 = the whole span
    DWORD rootEntries = 0;        // 0 = 512 (FAT12/16)
    DWORD fats = 2;
    bool quick = true;
    WORD heads = 0, sectorsPerTrack = 0;
};
DWORD FormatFat(HANDLE file, const VolumeSpan& span, const FormatParams& params);

}  // namespace storage
}  // namespace ce
