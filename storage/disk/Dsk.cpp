#include "Dsk.h"
#include "../StorageStrings.h"

#include "AppLog.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "SystemError.h"

#include <cstring>

namespace {

std::vector<DSKINFO*> g_arrDisks;  // owns the records
HANDLE g_hBound = 0;               // the one bound device, 0 when none
DWORD g_dwBindError = 0;           // error of the last failed bind

const LPCWSTR kPrefixes[] = {L"DSK", L"SDM", L"SMC", L"HSD", L"SDC"};

void FreeRecord(DSKINFO* p)
{
    if (!p)
        return;
    LPWSTR* texts[] = {
        &p->m_pszDeviceName,     &p->m_pszCardTypeName,       &p->m_pszCardTypeLine,   &p->m_pszSerialNumber,
        &p->m_pszManufacturerID, &p->m_pszVendorName,         &p->m_pszVendorLine,     &p->m_pszDetails,
        &p->m_pszDetailsLine,    &p->m_pszBytesPerSectorLine, &p->m_pszCylindersLine,  &p->m_pszHeadsLine,
        &p->m_pszSectorsLine,    &p->m_pszFlagsLine,          &p->m_pszMBRLine,        &p->m_pszCHSLine,
        &p->m_pszFormatLine,     &p->m_pszPageableLine,       &p->m_pszReadOnlyLine,   &p->m_pszSizeText,
        &p->m_pszSizeLine,       &p->m_pszDeviceClassText,    &p->m_pszDeviceTypeText, &p->m_pszDeviceFlagsText,
        &p->m_pszProfileName};
    for (LPWSTR* t : texts)
        delete[] * t;
    delete p;
}

CString YesNo(BOOL b) { return LoadResString(b ? IDS_STG_YES : IDS_STG_NO); }

// Names of the set bits, joined by ", ".
CString BitNames(DWORD dwBits, const DWORD* pBits, const LPCWSTR* pNames, int nCount)
{
    CString str;
    for (int i = 0; i < nCount; ++i) {
        if (!(dwBits & pBits[i]))
            continue;
        if (!str.IsEmpty())
            str += L", ";
        str += pNames[i];
    }
    return str;
}

// Copies one identifier out of the reply. The pairs are swapped back; an odd
// last byte stays where it is instead of falling behind the terminator.
CString DecodeIdentifier(const BYTE* pReply, DWORD dwSize, DWORD dwOffset, DWORD dwLimit)
{
    char work[64] = {};
    DWORD n = 0;
    for (DWORD i = dwOffset; i < dwSize && n < 63 && n < dwLimit; ++i, ++n) {
        if (pReply[i] == 0)
            break;
        work[n] = (char)pReply[i];
    }
    work[n] = 0;
    for (DWORD i = 0; i + 1 < n; i += 2) {
        char c = work[i];
        work[i] = work[i + 1];
        work[i + 1] = c;
    }
    WCHAR wide[65] = {};
    MultiByteToWideChar(CP_ACP, 0, work, -1, wide, 64);
    CString str(wide);
    str.TrimLeft();
    return str;
}

BOOL IoctlSucceeded(BOOL bResult) { return bResult || GetLastError() == 0; }

}  // namespace

// ---------------------------------------------------------------- device list

BOOL CDsk::Initialize()
{
    AppLogTrace(L"CDsk::Initialize()...");
    EnumerateFlashDisks();
    AppLogTrace(L"CDsk::Initialize()");
    return TRUE;
}

int CDsk::EnumerateFlashDisks()
{
    AppLogTrace(L"CDsk::EnumerateFlashDisks()");
    g_arrDisks.clear();
    for (LPCWSTR pszPrefix : kPrefixes)
        EnumerateFlashDiskPrefix(pszPrefix);
    int nCount = (int)g_arrDisks.size();
    AppLogNotice(L"%d storage %s found", nCount, nCount == 1 ? L"card" : L"cards");
    AppLogTrace(L"CDsk::EnumerateFlashDisks()");
    return nCount;
}

int CDsk::EnumerateFlashDiskPrefix(LPCWSTR pszPrefix)
{
    AppLogTrace(L"CDsk::EnumerateFlashDiskPrefix(%s)...", pszPrefix);
    int nAdded = 0;
    for (int i = 0; i < 4; ++i) {
        CString strName;
        strName.Format(L"%s%d:", pszPrefix, i);
        // The probe opens the device as the bound handle; a failure is silent.
        if (g_hBound) {
            AppLogErr(L"  Probe of %s skipped: a device is bound", (LPCWSTR)strName);
            continue;
        }
        HANDLE h = CreateFileW(strName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            g_hBound = 0;
            continue;
        }
        g_hBound = h;
        Unbind(h);

        DSKINFO* pInfo = new (std::nothrow) DSKINFO();
        if (!pInfo)
            continue;
        pInfo->m_nVolumeIndex = -1;
        SetOwnedText(pInfo->m_pszDeviceName, strName);

        AppLogNotice(L"Attempting IOCTL_DISK_GET_STORAGEID on device %s...", (LPCWSTR)strName);
        BYTE id[STORAGEID_BUFFER_SIZE];
        GetStorageID(strName, id, sizeof(id), pInfo);
        GetStorageDeviceInfo(strName, pInfo);
        AppLogNotice(L"Attempting DISK_IOCTL_GETINFO on device %s...", (LPCWSTR)strName);
        DISK_INFO di;
        if (GetDiskInfo(strName, &di, pInfo)) {
            AppLogNotice(L"Raw flash card found: \"%s\", %s", (LPCWSTR)strName, OwnedText(pInfo->m_pszSizeText));
            g_arrDisks.push_back(pInfo);
            ++nAdded;
        } else {
            FreeRecord(pInfo);
        }
    }
    AppLogTrace(L"CDsk::EnumerateFlashDiskPrefix()");
    return nAdded;
}

BOOL CDsk::Refresh()
{
    AppLogTrace(L"CDsk::Refresh()");
    ReleaseMemory();
    g_arrDisks.clear();
    EnumerateFlashDisks();
    AppLogTrace(L"CDsk::Refresh()");
    return TRUE;
}

void CDsk::ReleaseMemory()
{
    AppLogTrace(L"CDsk::ReleaseMemory()...");
    for (DSKINFO* p : g_arrDisks)
        FreeRecord(p);
    // No pointer to a deleted record stays behind for GetCardDI to hand out.
    g_arrDisks.clear();
    AppLogTrace(L"CDsk::ReleaseMemory()");
}

BOOL CDsk::Finalize()
{
    AppLogTrace(L"CDsk::Finalize()...");
    ReleaseMemory();
    AppLogTrace(L"CDsk::Finalize()");
    return TRUE;
}

int CDsk::GetCount() { return (int)g_arrDisks.size(); }

void SetOwnedText(LPWSTR& pszField, LPCWSTR pszText)
{
    delete[] pszField;
    pszField = nullptr;
    if (!pszText)
        return;
    size_t n = wcslen(pszText) + 1;
    pszField = new (std::nothrow) WCHAR[n];
    if (pszField)
        memcpy(pszField, pszText, n * sizeof(WCHAR));
}

LPCWSTR OwnedText(LPCWSTR psz) { return psz ? psz : L""; }

DSKINFO* GetCardDI(int nIndex)
{
    if (g_arrDisks.empty() || nIndex < 0)
        return nullptr;
    if (nIndex < (int)g_arrDisks.size())
        return g_arrDisks[nIndex];
    AppLogWarn(L"GetCardDI::GetCardDI() Invalid card index, aborting!");
    return nullptr;
}

DSKINFO* FindCardDI(LPCWSTR pszDevice)
{
    for (DSKINFO* d : g_arrDisks)
        if (d && d->m_pszDeviceName && pszDevice && _wcsicmp(d->m_pszDeviceName, pszDevice) == 0)
            return d;
    return nullptr;
}

// ---------------------------------------------------------------- identification

BOOL CDsk::GetStorageID(LPCWSTR pszDevice, BYTE* pBuffer, DWORD dwBufferSize, DSKINFO* pInfo)
{
    AppLogTrace(L"CDsk::GetStorageID(%s)...", pszDevice);
    auto notAvailable = [&] {
        SetOwnedText(pInfo->m_pszSerialNumber, LoadResString(IDS_STG_NA));
        SetOwnedText(pInfo->m_pszManufacturerID, LoadResString(IDS_STG_NA));
        DecodeStorageID(pInfo);
    };
    DWORD dwDisabled = 0;
    RegHelper::GetGlobalDWORD(dwDisabled, L"DisableGetStorageIDIOCTL", 0);
    if (dwDisabled == 1) {
        AppLogWarn(L"  DisableGetStorageIDIOCTL is ON, assuming N/A...");
        notAvailable();
        AppLogTrace(L"CDsk::GetStorageID()");
        return TRUE;
    }
    HANDLE h = Bind(pszDevice, FALSE);
    if (!h) {
        notAvailable();
        AppLogTrace(L"CDsk::GetStorageID()");
        return FALSE;
    }
    AppLogNotice(L"Attempting IOCTL_DISK_GET_STORAGEID...");
    // A driver that kills the program inside the query leaves the marker at 1.
    RegHelper::SetGlobalDWORD(L"GetStorageIDIOCTLFailed", 1);
    memset(pBuffer, 0, dwBufferSize);
    DWORD dwReturned = 0;
    SetLastError(0);
    BOOL bOk = IoctlSucceeded(
        DeviceIoControl(h, IOCTL_DISK_GET_STORAGEID, nullptr, 0, pBuffer, dwBufferSize, &dwReturned, nullptr));
    DWORD dwError = GetLastError();
    if (!bOk)
        LogSystemError(dwError);
    RegHelper::SetGlobalDWORD(L"GetStorageIDIOCTLFailed", 0);
    if (!bOk) {
        notAvailable();
        LogSystemError(dwError);
        AppLogWarn(L"IOCTL_DISK_GET_STORAGEID failed, hDev: 0x%x", HandleToULong(h));
        Unbind(h);
        AppLogTrace(L"CDsk::GetStorageID()");
        return FALSE;
    }
    const STORAGE_IDENTIFICATION* pId = (const STORAGE_IDENTIFICATION*)pBuffer;
    AppLogNotice(L"  dwSize = %d bytes", pId->dwSize);
    AppLogNotice(L"  dwFlags = 0x%x", pId->dwFlags);
    AppLogNotice(L"  dwManufactureIDOffset = 0x%x", pId->dwManufactureIDOffset);
    AppLogNotice(L"  dwSerialNumOffset = 0x%x", pId->dwSerialNumOffset);
    if (pId->dwSize > dwBufferSize) {
        AppLogWarn(
            L"Warning, STORAGE_IDENTIFICATION size mismtach in IOCTL_DISK_GET_STORAGEID, skipping GetStorageID()...");
        notAvailable();
        Unbind(h);
        AppLogTrace(L"CDsk::GetStorageID()");
        return TRUE;
    }
    DWORD dwSize = pId->dwSize;
    BOOL bHasManufacturer = !(pId->dwFlags & MANUFACTUREID_INVALID) && pId->dwManufactureIDOffset;
    BOOL bHasSerial = !(pId->dwFlags & SERIALNUM_INVALID) && pId->dwSerialNumOffset;
    DWORD dwManufacturerLimit = 64;
    if (bHasManufacturer && bHasSerial && pId->dwSerialNumOffset > pId->dwManufactureIDOffset &&
        pId->dwSerialNumOffset - pId->dwManufactureIDOffset < 64)
        dwManufacturerLimit = pId->dwSerialNumOffset - pId->dwManufactureIDOffset;
    SetOwnedText(pInfo->m_pszManufacturerID,
                 bHasManufacturer
                     ? (LPCWSTR)DecodeIdentifier(pBuffer, dwSize, pId->dwManufactureIDOffset, dwManufacturerLimit)
                     : (LPCWSTR)LoadResString(IDS_STG_NA));
    SetOwnedText(pInfo->m_pszSerialNumber, bHasSerial
                                               ? (LPCWSTR)DecodeIdentifier(pBuffer, dwSize, pId->dwSerialNumOffset, 64)
                                               : (LPCWSTR)LoadResString(IDS_STG_NA));
    DecodeStorageID(pInfo);
    Unbind(h);
    AppLogTrace(L"CDsk::GetStorageID()");
    return TRUE;
}

void CDsk::DecodeStorageID(DSKINFO* pInfo)
{
    AppLogTrace(L"CDsk::DecodeStorageID()...");
    AppLogNotice(L"  Serial Number: %s", OwnedText(pInfo->m_pszSerialNumber));
    AppLogNotice(L"  Manufacturer ID: %s", OwnedText(pInfo->m_pszManufacturerID));
    pInfo->m_dwCardType = 0;
    CString strVendor =
        GetVendorName(OwnedText(pInfo->m_pszManufacturerID), &pInfo->m_dwVendorCode, &pInfo->m_dwCardType);
    SetOwnedText(pInfo->m_pszVendorName, strVendor);
    SetOwnedText(pInfo->m_pszVendorLine, LoadResString(IDS_DSK_MANUFACTURER, (LPCWSTR)strVendor));
    AppLogNotice(L"  %s", OwnedText(pInfo->m_pszVendorLine));
    SetOwnedText(pInfo->m_pszDetails, LoadResString(IDS_STG_NA));
    SetOwnedText(pInfo->m_pszDetailsLine, LoadResString(IDS_DSK_DETAILS, OwnedText(pInfo->m_pszDetails)));
    AppLogNotice(L"  %s", OwnedText(pInfo->m_pszDetailsLine));
    CString strType = GetCardTypeName(pInfo->m_dwCardType, FALSE);
    SetOwnedText(pInfo->m_pszCardTypeName, strType);
    SetOwnedText(pInfo->m_pszCardTypeLine, LoadResString(IDS_DSK_CARD_TYPE, (LPCWSTR)strType));
    AppLogNotice(L"  %s", OwnedText(pInfo->m_pszCardTypeLine));
    AppLogTrace(L"CDsk::DecodeStorageID()");
}

BOOL CDsk::GetStorageDeviceInfo(LPCWSTR pszDevice, DSKINFO* pInfo)
{
    AppLogTrace(L"CDsk::GetStorageDeviceInfo(strRes = '%s')...", pszDevice);
    pInfo->m_bDeviceInfoValid = FALSE;
    HANDLE h = Bind(pszDevice, FALSE);
    if (!h) {
        AppLogTrace(L"CDsk::GetStorageDeviceInfo()");
        return FALSE;
    }
    STORAGEDEVICEINFO sdi = {};
    sdi.cbSize = sizeof(sdi);
    DWORD dwReturned = 0;
    if (!DeviceIoControl(h, IOCTL_DISK_DEVICE_INFO, &sdi, sizeof(sdi), nullptr, 0, &dwReturned, nullptr)) {
        DWORD dwError = GetLastError();
        AppLogWarn(L"IOCTL_DISK_DEVICE_INFO failed, hDev: 0x%x, %s", HandleToULong(h),
                   (LPCWSTR)GetSystemErrorText(dwError));
        Unbind(h);
        AppLogTrace(L"CDsk::GetStorageDeviceInfo()");
        return FALSE;
    }
    pInfo->m_bDeviceInfoValid = TRUE;
    pInfo->m_dwDeviceClass = sdi.dwDeviceClass;
    CString strClass;
    if (sdi.dwDeviceClass == 1)
        strClass = L"STORAGE_DEVICE_CLASS_BLOCK";
    else if (sdi.dwDeviceClass == 2)
        strClass = L"STORAGE_DEVICE_CLASS_MULTIMEDIA";
    else
        strClass.Format(L"dwDeviceClass = 0x%x", sdi.dwDeviceClass);
    SetOwnedText(pInfo->m_pszDeviceClassText, strClass);
    AppLogNotice(L"  Device class: '%s'", (LPCWSTR)strClass);

    static const DWORD kTypeBits[] = {0x1,   0x2,   0x4,   0x10,   0x20,       0x40,       0x80,      0x100,
                                      0x200, 0x400, 0x800, 0x1000, 0x20000000, 0x40000000, 0x80000000};
    static const LPCWSTR kTypeNames[] = {
        L"PCIIDE", L"FLASH", L"ATA",  L"ATAPI", L"PCCARD",  L"CFCARD",           L"SRAM",           L"DVD",
        L"CDROM",  L"USB",   L"1394", L"DOC",   L"UNKNOWN", L"REMOVABALE DRIVE", L"REMOVABLE MEDIA"};
    pInfo->m_dwDeviceType = sdi.dwDeviceType;
    CString strType = BitNames(sdi.dwDeviceType, kTypeBits, kTypeNames, 15);
    SetOwnedText(pInfo->m_pszDeviceTypeText, strType);
    AppLogNotice(L"  Device type: 0x%x, '%s'", sdi.dwDeviceType, (LPCWSTR)strType);

    static const DWORD kFlagBits[] = {0x1, 0x2, 0x4, 0x8};
    static const LPCWSTR kFlagNames[] = {L"READWRITE", L"READONLY", L"TRANSACTED", L"MEDIASENSE"};
    pInfo->m_dwDeviceFlags = sdi.dwDeviceFlags;
    CString strFlags = BitNames(sdi.dwDeviceFlags, kFlagBits, kFlagNames, 4);
    SetOwnedText(pInfo->m_pszDeviceFlagsText, strFlags);
    AppLogNotice(L"  Device flags: 0x%x, '%s'", sdi.dwDeviceFlags, (LPCWSTR)strFlags);

    WCHAR szProfile[33] = {};
    memcpy(szProfile, sdi.szProfile, sizeof(sdi.szProfile));
    SetOwnedText(pInfo->m_pszProfileName, szProfile);
    AppLogNotice(L"  Profile name: '%s'", szProfile);
    Unbind(h);
    AppLogTrace(L"CDsk::GetStorageDeviceInfo()");
    return TRUE;
}

BOOL CDsk::GetDiskInfo(LPCWSTR pszDevice, DISK_INFO* pDiskInfo, DSKINFO* pInfo)
{
    AppLogTrace(L"CDsk::GetDiskInfo(%s)...", pszDevice);
    HANDLE h = Bind(pszDevice, FALSE);
    if (!h) {
        AppLogTrace(L"CDsk::GetDiskInfo()");
        return FALSE;
    }
    struct Attempt {
        LPCWSTR pszNotice;
        DWORD dwCode;
        BOOL bInput;
        LPCWSTR pszWarning;
    } static const kAttempts[] = {
        {L"Trying IOCTL_DISK_GETINFO [1]...", IOCTL_DISK_GETINFO, FALSE, L"IOCTL_DISK_GETINFO [1] failed, hDev: 0x%x"},
        {L"Trying IOCTL_DISK_GETINFO [2]...", IOCTL_DISK_GETINFO, TRUE, L"IOCTL_DISK_GETINFO [2] failed, hDev: 0x%x"},
        {L"Trying DISK_IOCTL_GETINFO [3]...", DISK_IOCTL_GETINFO, FALSE, L"DISK_IOCTL_GETINFO [3] failed, hDev: 0x%x"},
        {L"Trying DISK_IOCTL_GETINFO [4]...", DISK_IOCTL_GETINFO, TRUE, L"DISK_IOCTL_GETINFO failed, hDev: 0x%x"},
    };
    BOOL bOk = FALSE;
    for (const Attempt& a : kAttempts) {
        AppLogNotice(a.pszNotice);
        memset(pDiskInfo, 0, sizeof(DISK_INFO));
        DWORD dwReturned = 0;
        bOk = a.bInput ? DeviceIoControl(h, a.dwCode, pDiskInfo, sizeof(DISK_INFO), nullptr, 0, &dwReturned, nullptr)
                       : DeviceIoControl(h, a.dwCode, nullptr, 0, pDiskInfo, sizeof(DISK_INFO), &dwReturned, nullptr);
        if (bOk)
            break;
        LogSystemError(GetLastError());
        AppLogWarn(a.pszWarning, HandleToULong(h));
    }
    if (!bOk) {
        pInfo->m_qwSize = ~0ull;
        Unbind(h);
        AppLogTrace(L"CDsk::GetDiskInfo()");
        return FALSE;
    }
    auto line = [](LPWSTR& pszField, const CString& str) {
        SetOwnedText(pszField, str);
        AppLogNotice(L"  %s", OwnedText(pszField));
    };
    pInfo->m_dwBytesPerSector = pDiskInfo->di_bytes_per_sect;
    line(pInfo->m_pszBytesPerSectorLine, LoadResString(IDS_DSK_BYTES_PER_SECTOR, pInfo->m_dwBytesPerSector));
    pInfo->m_dwCylinders = pDiskInfo->di_cylinders;
    line(pInfo->m_pszCylindersLine, LoadResString(IDS_DSK_CYLINDERS, pInfo->m_dwCylinders));
    pInfo->m_dwHeads = pDiskInfo->di_heads;
    line(pInfo->m_pszHeadsLine, LoadResString(IDS_DSK_HEADS, pInfo->m_dwHeads));
    pInfo->m_dwTotalSectors = pDiskInfo->di_total_sectors;
    line(pInfo->m_pszSectorsLine, LoadResString(IDS_DSK_SECTORS, pInfo->m_dwTotalSectors));
    DWORD f = pInfo->m_dwDiskFlags = pDiskInfo->di_flags;
    line(pInfo->m_pszFlagsLine, LoadResString(IDS_DSK_FLAGS, f));
    line(pInfo->m_pszMBRLine, LoadResString(IDS_DSK_HAS_MBR, (LPCWSTR)YesNo(f & 0x1)));
    line(pInfo->m_pszCHSLine, LoadResString(IDS_DSK_CHS_UNCERTAIN, (LPCWSTR)YesNo(f & 0x2)));
    line(pInfo->m_pszFormatLine, LoadResString(IDS_DSK_NEEDS_FORMAT, (LPCWSTR)YesNo(f & 0x4)));
    line(pInfo->m_pszPageableLine, LoadResString(IDS_DSK_PAGEABLE, (LPCWSTR)YesNo(f & 0x8)));
    line(pInfo->m_pszReadOnlyLine, LoadResString(IDS_DSK_READ_ONLY, (LPCWSTR)YesNo(f & 0x10)));
    pInfo->m_qwSize = (ULONGLONG)pInfo->m_dwTotalSectors * pInfo->m_dwBytesPerSector;
    SetOwnedText(pInfo->m_pszSizeText, FormatByteSize(pInfo->m_qwSize, FALSE, TRUE, FALSE));
    line(pInfo->m_pszSizeLine, LoadResString(IDS_DSK_SIZE, OwnedText(pInfo->m_pszSizeText)));
    Unbind(h);
    AppLogTrace(L"CDsk::GetDiskInfo()");
    return TRUE;
}

// ---------------------------------------------------------------- display texts

CString CDsk::GetCardTypeName(DWORD dwCardType, BOOL bShort)
{
    struct Type {
        UINT nLongId;
        LPCWSTR pszShort;
    } static const kTypes[] = {
        {IDS_CARD_UNKNOWN, L"Unknown"},  {IDS_CARD_CF, L"CF"},           {IDS_CARD_SD, L"SD"},
        {IDS_CARD_MICRO_SD, L"MicroSD"}, {IDS_CARD_MMC, L"MMC"},         {IDS_CARD_MICRO_MMC, L"MicroMMC"},
        {IDS_CARD_MICRODRIVE, L"MD"},    {IDS_CARD_FILE_STORE, nullptr}, {IDS_CARD_RAM_STORE, L"FStore"},
        {IDS_CARD_PCMCIA, L"PCMCIA"},    {IDS_CARD_XD, L"xD"},           {IDS_CARD_MEMORY_STICK, L"MS"},
        {IDS_CARD_USB, L"USB"},          {IDS_CARD_NETWORK, L"NET"},
    };
    if (dwCardType >= sizeof(kTypes) / sizeof(kTypes[0]))
        return bShort ? CString(L"Unknown") : LoadResString(IDS_CARD_UNKNOWN);
    const Type& t = kTypes[dwCardType];
    if (!bShort || !t.pszShort)
        return LoadResString(t.nLongId);
    return CString(t.pszShort);
}

CString CDsk::GetVendorName(LPCWSTR pszId, DWORD* pdwVendorCode, DWORD* pdwCardType)
{
    CString strId(pszId ? pszId : L"");
    int n = strId.GetLength();
    auto prefixIs = [&](LPCWSTR pszText, int nLen) {
        return n >= nLen && strId.Left(nLen).CompareNoCase(pszText) == 0;
    };
    if (prefixIs(L"SanDisk", 7)) {
        *pdwVendorCode = 27;
        if (n >= 12 && strId.Mid(8, 4).CompareNoCase(L"SDCF") == 0)
            *pdwCardType = CARDTYPE_CF;
        return CString(L"SanDisk");
    }
    if (strId == L"30") {
        *pdwVendorCode = 27;
        *pdwCardType = CARDTYPE_SD;
        return CString(L"SanDisk");
    }
    if (strId == L"10") {
        *pdwVendorCode = 13;
        *pdwCardType = CARDTYPE_SD;
        return CString(L"I-O Data");
    }
    if (prefixIs(L"HMS", 3)) {
        *pdwVendorCode = 8;
        *pdwCardType = CARDTYPE_MICRODRIVE;
        return CString(L"Hitachi");
    }
    if (prefixIs(L"TOSHIBA", 7)) {
        *pdwVendorCode = 30;
        if (n >= 13 && strId.Mid(11, 2).CompareNoCase(L"CF") == 0)
            *pdwCardType = CARDTYPE_CF;
        return CString(L"Toshiba");
    }
    *pdwVendorCode = 0;
    *pdwCardType = 0;
    return LoadResString(IDS_STG_NA);
}

CString CDsk::GetMediaTypeName(DWORD dwMediaType)
{
    static const LPCWSTR kNames[] = {L"525_0360", L"525_1200", L"350_0720", L"800_SD", L"800_DD",
                                     L"FIXED",    L"TAPE",     L"350_1440", nullptr,   L"350_2880"};
    if (dwMediaType < 10 && kNames[dwMediaType])
        return CString(kNames[dwMediaType]);
    return LoadResString(IDS_STG_NA);
}

CString CDsk::GetDeviceFlagsText(DWORD dwDeviceAttrs)
{
    static const DWORD kBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
    static const LPCWSTR kNames[] = {L"NONREM", L"CHNGLN",   L"FAKE_BPB", L"GD_TRKL", L"MLT_LOG", L"OWN_PHY",
                                     L"CHNGD",  L"SET_DASD", L"FMT_CHNG", L"UNF",     L"X13",     L"DMF"};
    return BitNames(dwDeviceAttrs, kBits, kNames, 12);
}

// ---------------------------------------------------------------- binding

HANDLE CDsk::Bind(LPCWSTR pszDevice, BOOL bWriteThrough)
{
    // A second bind would lose the first handle and keep its device locked.
    if (g_hBound) {
        g_dwBindError = ERROR_BUSY;
        AppLogErr(L"Bind to %s refused: handle 0x%x is still bound", pszDevice, HandleToULong(g_hBound));
        return 0;
    }
    DWORD dwFlags = bWriteThrough ? (FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING) : 0;
    HANDLE h = CreateFileW(pszDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, dwFlags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD dwError = GetLastError();
        g_dwBindError = dwError;
        LogSystemError(dwError);
        if (dwError == ERROR_DEV_NOT_EXIST)
            AppLogWarn(L"Bind to %s failed", pszDevice);
        else
            AppLogErr(L"Bind to %s failed", pszDevice);
        g_hBound = 0;
        return 0;
    }
    g_hBound = h;
    return h;
}

BOOL CDsk::Unbind(HANDLE hDevice)
{
    BOOL bOk = TRUE;
    if (g_hBound && !CloseHandle(g_hBound)) {
        LogSystemError(GetLastError());
        AppLogErr(L"Unbind of handle 0x%x failed", HandleToULong(hDevice ? hDevice : g_hBound));
        bOk = FALSE;
    }
    g_hBound = 0;
    return bOk;
}

HANDLE CDsk::GetHandle() { return g_hBound; }

DWORD CDsk::GetBindError() { return g_dwBindError; }

// ---------------------------------------------------------------- sectors

namespace {

BOOL SectorIoctl(HANDLE hDevice, DWORD dwCode, DWORD dwFirst, DWORD dwCount, DWORD dwLength, void* pBuffer,
                 DWORD& dwStatus)
{
    SG_REQ req = {};
    req.sr_start = dwFirst;
    req.sr_num_sec = dwCount;
    req.sr_num_sg = 1;
    req.sr_status = 0;
    req.sr_callback = nullptr;
    req.sr_sglist[0].sb_buf = (PUCHAR)pBuffer;
    req.sr_sglist[0].sb_len = dwLength;
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(hDevice, dwCode, &req, sizeof(req), nullptr, 0, &dwReturned, nullptr);
    dwStatus = req.sr_status;
    return bOk;
}

}  // namespace

BOOL CDsk::ClaimForWriting(HANDLE hDevice, BOOL* pbViewWent)
{
    DWORD dwWent = 0, dwReturned = 0;
    if (!DeviceIoControl(hDevice, IOCTL_DISK_CLAIM_FOR_WRITING, NULL, 0, &dwWent, sizeof(dwWent), &dwReturned, NULL)) {
        DWORD dwError = GetLastError();
        LogSystemError(dwError);
        AppLogErr(L"  Unable to take the card from its file view for writing...");
        SetLastError(dwError);
        return FALSE;
    }
    if (pbViewWent)
        *pbViewWent = dwReturned == sizeof(dwWent) && dwWent != 0;
    return TRUE;
}

BOOL CDsk::ReadSectors(HANDLE hDevice, DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer)
{
    DWORD dwStatus = 0;
    if (!SectorIoctl(hDevice, DISK_IOCTL_READ, dwFirst, dwCount, dwCount * dwSectorSize, pBuffer, dwStatus)) {
        LogSystemError(GetLastError());
        AppLogErr(L"  DISK_IOCTL_READ failed reading from sectors %d through %d. SG_REQ.sr_status=%d...", dwFirst,
                  dwFirst + dwCount - 1, dwStatus);
        return FALSE;
    }
    return TRUE;
}

DWORD CDsk::WritePattern(HANDLE hDevice, DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pSource)
{
    DWORD dwSize = dwCount * dwSectorSize;
    BYTE* pBuffer = (BYTE*)LocalAlloc(LPTR, dwSize);
    if (!pBuffer) {
        AppLogErr(L"  LocalAlloc failed to allocate %d bytes...", dwSize);
        AppLogTrace(L"CDsk::WritePattern()");
        return 0;
    }
    if (pSource)
        memcpy(pBuffer, pSource, (dwSize / 4) * 4);
    DWORD dwStatus = 0;
    DWORD dwStart = GetTickCount();
    BOOL bOk = SectorIoctl(hDevice, DISK_IOCTL_WRITE, dwFirst, dwCount, dwSize, pBuffer, dwStatus);
    DWORD dwError = GetLastError();
    DWORD dwElapsed = GetTickCount() - dwStart;
    if (dwElapsed == 0)
        dwElapsed = 1;
    DWORD dwResult = dwElapsed;
    if (!bOk) {
        LogSystemError(dwError);
        AppLogErr(L"  DISK_IOCTL_WRITE failed writting to sectors %d through %d. SG_REQ.sr_status=%d...", dwFirst,
                  dwFirst + dwCount - 1, dwStatus);
        dwResult = 0;
    }
    if (LocalFree(pBuffer) != nullptr) {
        AppLogErr(L"  Unable to release the write buffer, failing...");
        dwResult = 0;
    }
    return dwResult;
}

// ---------------------------------------------------------------- formatting

BOOL CDsk::FormatMedia(LPCWSTR pszDevice)
{
    AppLogTrace(L"CDsk::FormatMedia(strRes='%s')...", pszDevice);
    HANDLE h = Bind(pszDevice, FALSE);
    if (!h) {
        AppLogErr(L"  Unable to bind to '%s', aborting...", pszDevice);
        AppLogTrace(L"CDsk::FormatMedia()");
        return FALSE;
    }
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(h, DISK_IOCTL_FORMAT_MEDIA, nullptr, 0, nullptr, 0, &dwReturned, nullptr);
    if (!bOk) {
        LogSystemError(GetLastError());
        AppLogNotice(L"  Trying alternative low-level API...");
        bOk = DeviceIoControl(h, IOCTL_DISK_FORMAT_MEDIA, nullptr, 0, nullptr, 0, &dwReturned, nullptr);
    }
    if (bOk)
        AppLogNotice(L"  Volume '%s' low-level formatted successfully", pszDevice);
    else
        AppLogErr(L"  Failed to low-level format volume '%s'", pszDevice);
    Unbind(h);
    AppLogTrace(L"CDsk::FormatMedia()");
    return bOk;
}

BOOL CDsk::FormatVolume(LPCWSTR pszVolume, DWORD dwFormat, DWORD dwParam, DWORD dwSecClus, DWORD dwSectSize,
                        DWORD dwRootEntries, DWORD dwVolumeSize)
{
    AppLogTrace(L"CDsk::FormatVolume(strRes='%s', dwFormat=0x%x, dwParam=0x%x, dwsecClus=%d, dwSectSize=%d, "
                L"dwRootEntries=%d, dwVolumeSize=%d)...",
                pszVolume, dwFormat, dwParam, dwSecClus, dwSectSize, dwRootEntries, dwVolumeSize);
    if (dwFormat != FMTVOL_12BIT_FAT && dwFormat != FMTVOL_16BIT_FAT && dwFormat != FMTVOL_32BIT_FAT) {
        AppLogWarn(L"  Invalid dwFormat parameter (0x%x), aborting...", dwFormat);
        AppLogTrace(L"CDsk::FormatVolume()");
        return FALSE;
    }
    HANDLE h = Bind(pszVolume, FALSE);
    if (!h) {
        AppLogErr(L"  Unable to bind to '%s', aborting...", pszVolume);
        AppLogTrace(L"CDsk::FormatVolume()");
        return FALSE;
    }
    CString strParams;
    strParams.Format(L"  Parameters: FAT%d", dwFormat == FMTVOL_12BIT_FAT   ? 12
                                             : dwFormat == FMTVOL_16BIT_FAT ? 16
                                                                            : 32);
    FMTVOLREQ req = {dwFormat, 0, 0, 0};
    if (dwParam) {
        req.fv_flags = dwFormat | dwParam;
        if (dwParam & FMTVOL_QUICK)
            strParams += L", FMTVOL_QUICK";
        if (dwParam & FMTVOL_BACKUP_FAT)
            strParams += L", FMTVOL_BACKUP_FAT";
        if (dwParam & FMTVOL_DISK)
            strParams += L", FMTVOL_DISK";
        if ((dwParam & FMTVOL_CLUSTER_SIZE) && dwSecClus)
            strParams.AppendFormat(L", FMTVOL_CLUSTER_SIZE (%d sectors/cluster)", dwSecClus);
        req.fv_csecClus = dwSecClus * dwSectSize;
        if ((dwParam & FMTVOL_VOLUME_SIZE) && dwVolumeSize) {
            strParams.AppendFormat(L", FMTVOL_VOLUME_SIZE (%d sectors, %d bytes)", dwVolumeSize,
                                   dwVolumeSize * dwSectSize);
            req.fv_csecVol = dwVolumeSize;
        }
        if ((dwParam & FMTVOL_ROOT_ENTRIES) && dwRootEntries) {
            strParams.AppendFormat(L", FMTVOL_ROOT_ENTRIES (%d entries)", dwRootEntries);
            req.fv_cRootEntries = dwRootEntries;
        }
    }
    AppLogNotice(L"  %s", (LPCWSTR)strParams);
    auto retryable = [] { return g_dwLastSystemError == 87 || g_dwLastSystemError == 1 || g_dwLastSystemError == 31; };
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(h, IOCTL_DISK_FORMAT_VOLUME, &req, sizeof(req), nullptr, 0, &dwReturned, nullptr);
    if (bOk) {
        AppLogNotice(L"  Volume '%s' formatted successfully", pszVolume);
    } else {
        LogSystemError(GetLastError());
        if (retryable()) {
            AppLogNotice(L"  Trying to format with extended generic parameters...");
            bOk = DeviceIoControl(h, IOCTL_DISK_FORMAT_VOLUME, &req, sizeof(req), nullptr, 0, &dwReturned, nullptr);
            if (bOk) {
                AppLogNotice(L"  Volume '%s' formatted successfully using extended generic parameters", pszVolume);
            } else {
                LogSystemError(GetLastError());
                if (retryable()) {
                    AppLogNotice(L"  Last attempt, trying to format with standard generic parameters...");
                    bOk = DeviceIoControl(h, IOCTL_DISK_FORMAT_VOLUME, nullptr, 0, nullptr, 0, &dwReturned, nullptr);
                    if (bOk) {
                        AppLogNotice(L"  Volume '%s' formatted successfully using standard generic parameters",
                                     pszVolume);
                    } else {
                        LogSystemError(GetLastError());
                        AppLogErr(L"  Failed to format volume '%s'", pszVolume);
                    }
                }
            }
        }
    }
    Unbind(h);
    AppLogTrace(L"CDsk::FormatVolume()");
    return bOk;
}

BOOL FlushVolumeDevice(LPCWSTR pszVolume)
{
    HANDLE h = CreateFileW(pszVolume, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FlushFileBuffers(h);
    CloseHandle(h);
    return TRUE;
}

BOOL IsCardWriteProtected(LPCWSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    CE_VOLUME_INFO info = {};
    info.cbSize = sizeof(info);
    if (!CeGetVolumeInfo(pszPath, CeVolumeInfoLevelStandard, &info))
        return FALSE;
    if (info.dwAttributes & CE_VOLUME_ATTRIBUTE_READONLY) {
        AppLogWarn(L"The card of '%s' (%s) is write-protected", pszPath, info.szStoreName);
        return TRUE;
    }
    return FALSE;
}

BOOL IsDeviceWriteProtected(LPCWSTR pszDevice)
{
    if (!pszDevice || !*pszDevice)
        return FALSE;
    // Asked afresh: the switch may have moved since the device list was read.
    DWORD dwFlags = 0;
    HANDLE h = CreateFileW(pszDevice, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DISK_INFO di = {};
        DWORD dwReturned = 0;
        if (DeviceIoControl(h, IOCTL_DISK_GETINFO, nullptr, 0, &di, sizeof(di), &dwReturned, nullptr))
            dwFlags = di.di_flags;
        CloseHandle(h);
    } else if (DSKINFO* pInfo = FindCardDI(pszDevice)) {
        dwFlags = pInfo->m_dwDiskFlags;
    }
    if (dwFlags & DISK_INFO_FLAG_READONLY) {
        AppLogWarn(L"The card in %s is write-protected", pszDevice);
        return TRUE;
    }
    return FALSE;
}
