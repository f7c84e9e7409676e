// The device's storage: raw stream disk devices ("DSK1:", "SDM0:", ...) and
// volume devices ("\Storage Card\VOL:") driven by DeviceIoControl, volume
// formatting, the object store and memory figures, and fault injection per card.
// Structure layouts are our own; only the sizes callers check are pinned.
#pragma once

#include <windows.h>
#include <cstddef>
#include <string>

// Disk I/O controls of the stream devices.
#define DISK_IOCTL_GETINFO 1
#define DISK_IOCTL_READ 2
#define DISK_IOCTL_WRITE 3
#define DISK_IOCTL_FORMAT_MEDIA 6
#define IOCTL_DISK_DEVICE_INFO 0x71800
#define IOCTL_DISK_GETINFO 0x71C00
#define IOCTL_DISK_GET_STORAGEID 0x71C24
#define IOCTL_DISK_FORMAT_MEDIA 0x79C14
// Ours, on a raw disk device: the caller is about to write the card, and takes
// its file view away now, before it reads what it will write back (a view that
// goes only at the first write has had time to change those sectors). The
// handle holds the card until it closes; raw writes through it then need no
// wait. A write-protected card fails with 19, a busy view with 32. The output
// DWORD, when given, is 1 when a view went away for this call: what the caller
// read from the card before may have changed since.
#define IOCTL_DISK_CLAIM_FOR_WRITING 0x79FC0
// FAT file-system requests on a volume device.
#define IOCTL_DISK_GET_VOLUME_PARAMETERS 0x70204
#define IOCTL_DISK_GET_FREE_SPACE 0x70208
#define IOCTL_DISK_FORMAT_VOLUME 0x70220

// DISK_INFO flags.
#define DISK_INFO_FLAG_MBR 0x00000001
#define DISK_INFO_FLAG_CHS_UNCERTAIN 0x00000002
#define DISK_INFO_FLAG_UNFORMATTED 0x00000004
#define DISK_INFO_FLAG_PAGEABLE 0x00000008
#define DISK_INFO_FLAG_READONLY 0x00000010

// STORAGE_IDENTIFICATION flags.
#define MANUFACTUREID_INVALID 0x00000001
#define SERIALNUM_INVALID 0x00000002

// STORAGEDEVICEINFO values.
#define STORAGE_DEVICE_CLASS_BLOCK 0x1
#define STORAGE_DEVICE_CLASS_MULTIMEDIA 0x2
#define STORAGE_DEVICE_TYPE_PCIIDE 0x1
#define STORAGE_DEVICE_TYPE_FLASH 0x2
#define STORAGE_DEVICE_TYPE_ATA 0x4
#define STORAGE_DEVICE_TYPE_ATAPI 0x10
#define STORAGE_DEVICE_TYPE_PCCARD 0x20
#define STORAGE_DEVICE_TYPE_CFCARD 0x40
#define STORAGE_DEVICE_TYPE_SRAM 0x80
#define STORAGE_DEVICE_TYPE_DVD 0x100
#define STORAGE_DEVICE_TYPE_CDROM 0x200
#define STORAGE_DEVICE_TYPE_USB 0x400
#define STORAGE_DEVICE_TYPE_1394 0x800
#define STORAGE_DEVICE_TYPE_DOC 0x1000
#define STORAGE_DEVICE_TYPE_UNKNOWN 0x20000000
#define STORAGE_DEVICE_TYPE_REMOVABLE_DRIVE 0x40000000
#define STORAGE_DEVICE_TYPE_REMOVABLE_MEDIA 0x80000000
#define STORAGE_DEVICE_FLAG_READWRITE 0x1
#define STORAGE_DEVICE_FLAG_READONLY 0x2
#define STORAGE_DEVICE_FLAG_TRANSACTED 0x4
#define STORAGE_DEVICE_FLAG_MEDIASENSE 0x8

// FMTVOLREQ flags: exactly one FAT width plus options.
#define FMTVOL_QUICK 0x0001
#define FMTVOL_BACKUP_FAT 0x0002
#define FMTVOL_DISK 0x0004
#define FMTVOL_CLUSTER_SIZE 0x0008
#define FMTVOL_VOLUME_SIZE 0x0010
#define FMTVOL_ROOT_ENTRIES 0x0020
#define FMTVOL_12BIT_FAT 0x0040
#define FMTVOL_16BIT_FAT 0x0080
#define FMTVOL_32BIT_FAT 0x0100

// Geometry of a disk.
struct DISK_INFO {
    DWORD di_total_sectors;
    DWORD di_bytes_per_sect;
    DWORD di_cylinders;
    DWORD di_heads;
    DWORD di_sectors;
    DWORD di_flags;
};
typedef DISK_INFO* PDISK_INFO;

// Header of the identification reply; the byte strings follow at the offsets.
struct STORAGE_IDENTIFICATION {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwManufactureIDOffset;
    DWORD dwSerialNumOffset;
};
typedef STORAGE_IDENTIFICATION* PSTORAGE_IDENTIFICATION;

// Storage-manager facts of a device; cbSize is set by the caller.
struct STORAGEDEVICEINFO {
    DWORD cbSize;
    WCHAR szProfile[32];
    DWORD dwDeviceClass;
    DWORD dwDeviceType;
    DWORD dwDeviceFlags;
};
typedef STORAGEDEVICEINFO* PSTORAGEDEVICEINFO;

// One buffer of a scatter-gather request.
struct SG_BUF {
    PUCHAR sb_buf;
    DWORD sb_len;
};

// Sector read or write; calls are synchronous, so sr_callback stays null.
#define MAX_SG_BUF 8
struct SG_REQ {
    DWORD sr_start;
    DWORD sr_num_sec;
    DWORD sr_num_sg;
    DWORD sr_status;
    void* sr_callback;
    SG_BUF sr_sglist[1];
};
typedef SG_REQ* PSG_REQ;

// Volume format request.
struct FMTVOLREQ {
    DWORD fv_flags;
    DWORD fv_csecClus;
    DWORD fv_csecVol;
    DWORD fv_cRootEntries;
};

#pragma pack(push, 1)
// BIOS parameter block as the boot sector holds it, with the FAT32 fields.
struct CE_BPB {
    WORD wBytesPerSector;
    BYTE bSectorsPerCluster;
    WORD wReservedSectors;
    BYTE bNumberOfFATs;
    WORD wRootEntries;
    WORD wTotalSectors;
    BYTE bMediaDescriptor;
    WORD wSectorsPerFAT;
    WORD wSectorsPerTrack;
    WORD wHeads;
    DWORD dwHiddenSectors;
    DWORD dwBigTotalSectors;
    // FAT32 only; zero on FAT12/16.
    DWORD dwBigSectorsPerFAT;
    WORD wExtFlags;
    WORD wFSVersion;
    DWORD dwRootDirStartCluster;
    WORD wFSInfoSector;
    WORD wBackupBootSector;
};

// Device parameter block answered by IOCTL_DISK_GET_VOLUME_PARAMETERS.
struct DEVPB {
    BYTE bSplFunctions;
    BYTE bDeviceType;
    WORD wDeviceAttrs;  // DOS device attribute bits (NONREM 0x1 ... DMF 0x800)
    WORD wCylinders;
    BYTE bMediaType;  // DOS media type (5 fixed)
    CE_BPB Bpb;
    DWORD dwVolumeSerial;  // from the boot sector, to tell cards of one size apart
    BYTE reserved[360 - 7 - sizeof(CE_BPB) - 4];
};
#pragma pack(pop)

// Reply of IOCTL_DISK_GET_FREE_SPACE: the third word is the free cluster
// count, the fourth the usable cluster count.
struct CE_FREE_SPACE {
    DWORD dwSectorsPerCluster;
    DWORD dwBytesPerSector;
    DWORD dwFreeClusters;
    DWORD dwClusters;
};

// What CeGetVolumeInfo answers for a path on a volume; cbSize is set by the caller.
#define CE_VOLUME_ATTRIBUTE_READONLY 0x1
#define CE_VOLUME_ATTRIBUTE_REMOVABLE 0x4
#define CE_VOLUME_FLAG_FATFS 0x80
// Ours: the card is in but its folder shows none of it. RAW_ONLY: no FAT
// volume the device can mount (Format reaches it raw); VIEW_AWAY: a raw
// writer took the view away, it comes back at the restart.
#define CE_VOLUME_FLAG_RAW_ONLY 0x10000
#define CE_VOLUME_FLAG_VIEW_AWAY 0x20000
typedef enum { CeVolumeInfoLevelStandard = 0 } CE_VOLUME_INFO_LEVEL;
struct CE_VOLUME_INFO {
    DWORD cbSize;
    DWORD dwAttributes;
    DWORD dwFlags;
    DWORD dwBlockSize;
    WCHAR szStoreName[32];      // "DSK1:"
    WCHAR szPartitionName[32];
};
typedef CE_VOLUME_INFO* LPCE_VOLUME_INFO;

// Object store figures.
struct STORE_INFORMATION {
    DWORD dwStoreSize;
    DWORD dwFreeSize;
};
typedef STORE_INFORMATION* LPSTORE_INFORMATION;

// The device's memory status: every field a DWORD, as on the device.
struct CE_MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};

static_assert(sizeof(DISK_INFO) == 24, "DISK_INFO");
static_assert(sizeof(STORAGE_IDENTIFICATION) == 16, "STORAGE_IDENTIFICATION header");
static_assert(sizeof(STORAGEDEVICEINFO) == 80, "STORAGEDEVICEINFO");
static_assert(offsetof(STORAGEDEVICEINFO, dwDeviceClass) == 68, "STORAGEDEVICEINFO class");
static_assert(sizeof(FMTVOLREQ) == 16, "FMTVOLREQ");
static_assert(sizeof(CE_BPB) == 41, "BPB");
static_assert(sizeof(DEVPB) == 360, "DEVPB");
static_assert(offsetof(DEVPB, Bpb) == 7, "DEVPB BPB");
static_assert(sizeof(CE_FREE_SPACE) == 16, "free-space reply");
static_assert(sizeof(CE_MEMORYSTATUS) == 32, "MEMORYSTATUS");
static_assert(sizeof(STORE_INFORMATION) == 8, "STORE_INFORMATION");

extern "C" {

// Stream devices and volume devices open here; every other name goes to Wine.
HANDLE WINAPI ce_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                             DWORD flags, HANDLE templateFile);
BOOL WINAPI ce_DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                               LPDWORD returned, LPOVERLAPPED overlapped);
BOOL WINAPI ce_CloseHandle(HANDLE handle);
BOOL WINAPI ce_FlushFileBuffers(HANDLE handle);

BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION info);

// The volume that holds a path ("\Storage Card\x.txt"): a card's volume
// reports its write protection and whether its file view is up; the object
// store and file stores answer too.
BOOL WINAPI CeGetVolumeInfoW(LPCWSTR path, CE_VOLUME_INFO_LEVEL level, LPCE_VOLUME_INFO info);
void WINAPI ce_GlobalMemoryStatus(CE_MEMORYSTATUS* status);

}  // extern "C"

namespace ce {

// Object store size and free bytes (free = size minus the non-ROM files under
// the root outside the mounts, never below 0).
bool StoreFigures(ULONGLONG& size, ULONGLONG& freeBytes);

// Forgets what this process remembers of the cards (fault counters, the file
// views it took away), so that a test can switch the device with CE_DEVICE_DIR.
void ResetStorage();

}  // namespace ce

#ifndef CE_STORAGE_NO_REDIRECT
#undef CreateFile
#define CreateFile ce_CreateFileW
#define CreateFileW ce_CreateFileW
#define CeGetVolumeInfo CeGetVolumeInfoW
#define DeviceIoControl ce_DeviceIoControl
#define CloseHandle ce_CloseHandle
#define FlushFileBuffers ce_FlushFileBuffers
#undef GlobalMemoryStatus
#define GlobalMemoryStatus ce_GlobalMemoryStatus
#define MEMORYSTATUS CE_MEMORYSTATUS
#define LPMEMORYSTATUS CE_MEMORYSTATUS*
#endif
