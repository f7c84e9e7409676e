// Deleting files and folders, shredding a file before its deletion, and the
// CRC-32 of a file's contents.
#include "FSUtil.h"
#include "AppLog.h"
#include "SystemError.h"

namespace {

BOOL g_bShredFilesOnDelete = FALSE;
IFSDeleteWait* g_pDeleteWait = NULL;

const DWORD kShredBufferSize = 65536;
const DWORD kCRCBufferSize = 16384;
// In ROM, ROM static reference, ROM module.
const DWORD kRomBits = 0x40 | 0x1000 | 0x2000;

// The standard table of the reflected polynomial 0xEDB88320.
struct CRCTable {
    DWORD v[256];
    CRCTable()
    {
        for (DWORD i = 0; i < 256; i++) {
            DWORD c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};
const CRCTable g_crcTable;

// Overwrites the file twice per chunk, ones then zeros; each pass is pushed
// to the medium before the next, so the zeros cannot overtake the ones in a
// cache and leave the data behind a delayed write.
BOOL Shred(LPCWSTR pszPath)
{
    BYTE* pBuffer = (BYTE*)::LocalAlloc(LPTR, kShredBufferSize);
    if (pBuffer == NULL) {
        AppLogErr(L"  Not enough memory to shred file %s...", pszPath);
        return FALSE;
    }
    HANDLE h = ::CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD dwErr = ::GetLastError();
        AppLogErr(L"  Could not open file %s, aborting shred (%s)...", pszPath, (LPCWSTR)GetSystemErrorText(dwErr));
        ::LocalFree(pBuffer);
        return FALSE;
    }
    BOOL bOK = TRUE;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(h, &size))
        size.QuadPart = 0;
    for (ULONGLONG b = 0; b < (ULONGLONG)size.QuadPart && bOK; b += kShredBufferSize) {
        ULONGLONG left = (ULONGLONG)size.QuadPart - b;
        DWORD n = left < kShredBufferSize ? (DWORD)left : kShredBufferSize;
        const BYTE fills[2] = {0xFF, 0x00};
        for (BYTE fill : fills) {
            FillMemory(pBuffer, n, fill);
            LARGE_INTEGER pos;
            pos.QuadPart = (LONGLONG)b;
            DWORD done = 0;
            if (!::SetFilePointerEx(h, pos, NULL, FILE_BEGIN) || !::WriteFile(h, pBuffer, n, &done, NULL) ||
                done != n || !::FlushFileBuffers(h)) {
                AppLogErr(L"  Writing to file %s failed while shredding (%s)...", pszPath,
                          (LPCWSTR)GetSystemErrorText(::GetLastError()));
                bOK = FALSE;
                break;
            }
        }
    }
    ::CloseHandle(h);
    ::LocalFree(pBuffer);
    return bOK;
}

}  // namespace

void CFSUtil::SetShredFilesOnDelete(BOOL bShred) { g_bShredFilesOnDelete = bShred; }

void CFSUtil::SetDeleteWait(IFSDeleteWait* pWait) { g_pDeleteWait = pWait; }

BOOL CFSUtil::ShredDeleteFile(LPCWSTR pszPath, BOOL bShred)
{
    BOOL bShredded = FALSE;
    if (bShred) {
        // A ROM file opens for writing but refuses the delete: overwriting it
        // would destroy a file that stays.
        DWORD dwAttr = ::GetFileAttributesW(pszPath);
        if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & kRomBits))
            AppLogWarn(L"  File %s is in ROM, not shredding it...", pszPath);
        // Shredding a link would overwrite the file it leads to.
        else if (ce::KindOfEntry(pszPath) == ce::EntryKind::Link)
            AppLogWarn(L"  File %s is a link, deleting only the link...", pszPath);
        else
            bShredded = Shred(pszPath);  // a failed shred does not stop the deletion
    }
    if (::DeleteFileW(pszPath))
        return TRUE;
    DWORD dwErr = ::GetLastError();
    AppLogWarn(L"  Could not delete file '%s', %s", pszPath, (LPCWSTR)GetSystemErrorText(dwErr));
    if (bShredded)
        AppLogErr(L"  The content of '%s' was overwritten, but the file stays...", pszPath);
    ::SetLastError(dwErr);
    return FALSE;
}

namespace {

// A link, or a card's folder: what the deletion would reach through it is
// kept, and named in the job's log.
BOOL KeptBehindLink(LPCWSTR pszPath, ce::EntryKind eKind)
{
    if (eKind != ce::EntryKind::Link && eKind != ce::EntryKind::Mount)
        return FALSE;
    AppLogWarn(L"  Kept '%s': %s", pszPath,
               eKind == ce::EntryKind::Link ? L"a link, what it leads to is not deleted" : L"a card's folder");
    ::SetLastError(CE_ERROR_LINK);
    return TRUE;
}

}  // namespace

BOOL CFSUtil::DeleteFile(LPCWSTR pszPath, LPCWSTR pszDisplayName)
{
    AppLogTrace(L"CFSUtil::DeleteFile('%s')...", pszPath);
    ce::EntryKind eKind = ce::KindOfEntry(pszPath);
    if (eKind == ce::EntryKind::Link) {
        // Only the link goes: shredding or changing its attributes would
        // change the file it leads to. The platform's deletion removes a
        // link itself, never what it leads to.
        BOOL bLinkDeleted = ::ce_DeleteFileW(pszPath);
        if (bLinkDeleted)
            AppLogNotice(L"  Deleted the link '%s' itself; what it leads to stays", pszPath);
        else
            AppLogWarn(L"  Kept the link '%s': %s", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        AppLogTrace(L"CFSUtil::DeleteFile()");
        return bLinkDeleted;
    }
    if (KeptBehindLink(pszPath, eKind))
        return FALSE;
    IFSDeleteWait* pWait = pszDisplayName ? g_pDeleteWait : NULL;
    if (pWait)
        pWait->BeginDelete(pszDisplayName);
    // Read-only, hidden and system would stop the deletion; they come back
    // when the file stays, so a failed delete changes nothing.
    DWORD dwOld = ::GetFileAttributesW(pszPath);
    ::SetFileAttributesW(pszPath, FILE_ATTRIBUTE_ARCHIVE);
    BOOL bResult = ShredDeleteFile(pszPath, g_bShredFilesOnDelete);
    if (!bResult) {
        DWORD dwErr = ::GetLastError();
        AppLogWarn(L"  Failed, %s", (LPCWSTR)GetSystemErrorText(dwErr));
        if (dwOld != INVALID_FILE_ATTRIBUTES && ::GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(pszPath, dwOld);
    }
    if (pWait)
        pWait->EndDelete();
    AppLogTrace(L"CFSUtil::DeleteFile()");
    return bResult;
}

BOOL CFSUtil::DeleteFolder(LPCWSTR pszPath)
{
    if (KeptBehindLink(pszPath, ce::KindOfEntry(pszPath)))
        return FALSE;
    if (::RemoveDirectoryW(pszPath))
        return TRUE;
    AppLogWarn(L"  Could not delete folder '%s', %s", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
    return FALSE;
}

DWORD CFSUtil::UpdateCRC32(DWORD dwCRC, const BYTE* pData, DWORD dwLength)
{
    DWORD c = dwCRC ^ 0xFFFFFFFF;
    for (DWORD i = 0; i < dwLength; i++)
        c = g_crcTable.v[(c ^ pData[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFF;
}

BOOL CFSUtil::GetFileCRC32(LPCWSTR pszPath, DWORD* pdwCRC)
{
    *pdwCRC = 0;
    DWORD dwAttr = ::GetFileAttributesW(pszPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        AppLogErr(L"  Unable to get attributes of file '%s', skipping CRC calculation...", pszPath);
        return FALSE;
    }
    if (dwAttr & 0x40) {
        AppLogWarn(L"  File '%s' is in ROM, skipping CRC calculation...", pszPath);
        return FALSE;
    }
    HANDLE h = ::CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Unable to open file '%s', skipping CRC calculation...", pszPath);
        return FALSE;
    }
    BYTE* pBuffer = (BYTE*)::LocalAlloc(LPTR, kCRCBufferSize);
    if (pBuffer == NULL) {
        AppLogErr(L"  Failed to allocate %d bytes for the CRC buffer...", kCRCBufferSize);
        ::CloseHandle(h);
        return FALSE;
    }
    DWORD c = 0xFFFFFFFF, n = 0;
    BOOL bOK = TRUE;
    for (;;) {
        if (!::ReadFile(h, pBuffer, kCRCBufferSize, &n, NULL)) {
            // A read error must not pass for the CRC of a shorter file.
            AppLogErr(L"  Reading file '%s' failed, skipping CRC calculation...", pszPath);
            bOK = FALSE;
            break;
        }
        if (n == 0)
            break;
        for (DWORD i = 0; i < n; i++)
            c = g_crcTable.v[(c ^ pBuffer[i]) & 0xFF] ^ (c >> 8);
    }
    ::CloseHandle(h);
    if (::LocalFree(pBuffer) != NULL)
        AppLogErr(L"  Error releasing the CRC buffer memory...");
    if (!bOK)
        return FALSE;
    *pdwCRC = c ^ 0xFFFFFFFF;
    return TRUE;
}
