// Raw flash-disk access: the program-wide list of raw storage devices with
// their identification and geometry, the one bound device handle, sector
// reads and writes, and media and volume formatting.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

// One raw storage device. Text fields are owned; null when their step did not run.
struct DSKINFO {
    int m_nVolumeIndex;      // mounted volume mapped to this device, -1 when none
    LPWSTR m_pszDeviceName;  // "DSK1:"
    DWORD m_dwCardType;      // 0-13
    LPWSTR m_pszCardTypeName;
    LPWSTR m_pszCardTypeLine;
    LPWSTR m_pszSerialNumber;
    DWORD m_dwVendorCode;  // 27, 30, 8, 13 or 0
    LPWSTR m_pszManufacturerID;
    LPWSTR m_pszVendorName;
    LPWSTR m_pszVendorLine;
    LPWSTR m_pszDetails;
    LPWSTR m_pszDetailsLine;
    DWORD m_dwBytesPerSector;
    LPWSTR m_pszBytesPerSectorLine;
    DWORD m_dwCylinders;
    LPWSTR m_pszCylindersLine;
    DWORD m_dwHeads;
    LPWSTR m_pszHeadsLine;
    DWORD m_dwTotalSectors;
    LPWSTR m_pszSectorsLine;
    DWORD m_dwDiskFlags;
    LPWSTR m_pszFlagsLine;
    LPWSTR m_pszMBRLine;
    LPWSTR m_pszCHSLine;
    LPWSTR m_pszFormatLine;
    LPWSTR m_pszPageableLine;
    LPWSTR m_pszReadOnlyLine;
    ULONGLONG m_qwSize;  // all bits set when the geometry query failed
    LPWSTR m_pszSizeText;
    LPWSTR m_pszSizeLine;
    BOOL m_bDeviceInfoValid;
    DWORD m_dwDeviceClass;
    LPWSTR m_pszDeviceClassText;
    DWORD m_dwDeviceType;
    LPWSTR m_pszDeviceTypeText;
    DWORD m_dwDeviceFlags;
    LPWSTR m_pszDeviceFlagsText;
    LPWSTR m_pszProfileName;
};

// Raw-device layer; all state is program-wide.
class CDsk {
public:
    virtual ~CDsk() {}

    // Device list
    static BOOL Initialize();
    static int EnumerateFlashDisks();
    static int EnumerateFlashDiskPrefix(LPCWSTR pszPrefix);
    static BOOL Refresh();
    static void ReleaseMemory();
    static BOOL Finalize();
    static int GetCount();

    // Identification and geometry; each binds the device for its query.
    static BOOL GetStorageID(LPCWSTR pszDevice, BYTE* pBuffer, DWORD dwBufferSize, DSKINFO* pInfo);
    static void DecodeStorageID(DSKINFO* pInfo);
    static BOOL GetStorageDeviceInfo(LPCWSTR pszDevice, DSKINFO* pInfo);
    static BOOL GetDiskInfo(LPCWSTR pszDevice, DISK_INFO* pDiskInfo, DSKINFO* pInfo);

    // Display texts
    static CString GetCardTypeName(DWORD dwCardType, BOOL bShort);
    static CString GetVendorName(LPCWSTR pszManufacturerID, DWORD* pdwVendorCode, DWORD* pdwCardType);
    static CString GetMediaTypeName(DWORD dwMediaType);
    static CString GetDeviceFlagsText(DWORD dwDeviceAttrs);

    // The one bound device
    static HANDLE Bind(LPCWSTR pszDevice, BOOL bWriteThrough);
    static BOOL Unbind(HANDLE hDevice);
    static HANDLE GetHandle();
    static DWORD GetBindError();

    // Sectors and formatting
    static BOOL ReadSectors(HANDLE hDevice, DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer);
    // Before the first read of what a writer will write back: the card is
    // taken from its file view for the handle's life. *pbViewWent (when
    // given) says whether a view went away now, so that what was read
    // before may have changed.
    static BOOL ClaimForWriting(HANDLE hDevice, BOOL* pbViewWent = NULL);
    static DWORD WritePattern(HANDLE hDevice, DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pSource);
    static BOOL FormatMedia(LPCWSTR pszDevice);
    static BOOL FormatVolume(LPCWSTR pszVolume, DWORD dwFormat, DWORD dwParam, DWORD dwSecClus, DWORD dwSectSize,
                             DWORD dwRootEntries, DWORD dwVolumeSize);

    // Size of the buffer the identification query gets: room for the
    // identifiers, not only the header.
    static const DWORD STORAGEID_BUFFER_SIZE = 512;
};

// The owned texts of the storage records (devices and volumes): a copy on the
// heap, null for a null text or a failed allocation; the old text is freed.
void SetOwnedText(LPWSTR& pszField, LPCWSTR pszText);
// An owned text for printing: "" for null.
LPCWSTR OwnedText(LPCWSTR psz);

// The record of device nIndex, or null (negative index, empty list, past the end).
DSKINFO* GetCardDI(int nIndex);
// The first record whose device name equals pszDevice without regard to case, or null.
DSKINFO* FindCardDI(LPCWSTR pszDevice);

// TRUE when the card that holds the path (a volume such as "Storage Card", or
// a path on it) or the raw device ("DSK1:") has its write protection on:
// nothing may be written to it, and a writer stops before it starts.
BOOL IsCardWriteProtected(LPCWSTR pszPath);
BOOL IsDeviceWriteProtected(LPCWSTR pszDevice);

// Opens the volume device, flushes it and closes it; FALSE when it does not open.
BOOL FlushVolumeDevice(LPCWSTR pszVolume);

// Card types
#define CARDTYPE_UNKNOWN 0
#define CARDTYPE_CF 1
#define CARDTYPE_SD 2
#define CARDTYPE_MICROSD 3
#define CARDTYPE_MMC 4
#define CARDTYPE_MICROMMC 5
#define CARDTYPE_MICRODRIVE 6
#define CARDTYPE_FILESTORE 7
#define CARDTYPE_RAMSTORE 8
#define CARDTYPE_PCMCIA 9
#define CARDTYPE_XD 10
#define CARDTYPE_MS 11
#define CARDTYPE_USB 12
#define CARDTYPE_NETWORK 13
