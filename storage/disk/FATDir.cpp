// The raw directory walk, entry decoding and the operations that rewrite,
// extend and create directory entries.
#include "FATHelper.h"
#include "FATLog.h"
#include "Wildcard.h"
#include "ce/fatlayout.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

// Deeper trees than this cannot come from a real device path; a corrupt
// volume can fake any depth, and each level costs stack.
const size_t kMaxFolderDepth = 256;

DWORD EntriesPerUnit(FATFINDDATA* f)
{
    FATVOLUME* v = f->m_pVolume;
    return (f->m_bFixedRoot ? v->m_dwBytesPerSector : v->GetClusterSize()) / DIR_ENTRY_SIZE;
}

std::wstring AnsiToWide(const BYTE* p, int n)
{
    if (n <= 0)
        return std::wstring();
    wchar_t buf[32];
    int len = ::MultiByteToWideChar(CP_ACP, 0, (LPCSTR)p, n, buf, 32);
    return std::wstring(buf, len > 0 ? len : 0);
}

BOOL EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), (int)a.size(), b.c_str(), (int)b.size()) ==
           CSTR_EQUAL;
}

// Decodes one packed date and time; an invalid calendar time gives a zero
// file time rather than a value left over from another entry.
void DecodeTime(WORD wDate, WORD wTime, DWORD dwMs, LPCWSTR pszDateName, LPCWSTR pszTimeName, FILETIME* pft)
{
    SYSTEMTIME st = {};
    st.wDay = wDate & 0x1F;
    st.wMonth = (wDate >> 5) & 0x0F;
    st.wYear = (WORD)(((wDate >> 9) & 0x7F) + 1980);
    BOOL bValid = TRUE;
    if (st.wDay == 0) {
        AppLogWarn(L"  Warning, %s has an invalid wDay member (%d)!", pszDateName, st.wDay);
        bValid = FALSE;
    }
    if (st.wMonth == 0 || st.wMonth > 12) {
        AppLogWarn(L"  Warning, %s has an invalid wMonth member (%d)!", pszDateName, st.wMonth);
        bValid = FALSE;
    }
    if (pszTimeName) {
        st.wSecond = (WORD)((wTime & 0x1F) * 2);
        st.wMinute = (wTime >> 5) & 0x3F;
        st.wHour = (wTime >> 11) & 0x1F;
        if (st.wSecond > 58) {
            AppLogWarn(L"  Warning, %s has an invalid wSecond member (%d)!", pszTimeName, st.wSecond);
            bValid = FALSE;
        }
        if (st.wMinute > 59) {
            AppLogWarn(L"  Warning, %s has an invalid wMinute member (%d)!", pszTimeName, st.wMinute);
            bValid = FALSE;
        }
        if (st.wHour > 23) {
            AppLogWarn(L"  Warning, %s has an invalid wHour member (%d)!", pszTimeName, st.wHour);
            bValid = FALSE;
        }
        st.wMilliseconds = (WORD)dwMs;
        if (st.wMilliseconds >= 1000) {
            st.wSecond = (WORD)(st.wSecond + st.wMilliseconds / 1000);
            st.wMilliseconds %= 1000;
            if (st.wSecond > 59) {
                AppLogWarn(
                    L"  Warning, the %s wSecond member became invalid after adjusting with DIR_CrtTimeTenth (%d)!",
                    pszTimeName, st.wSecond);
                bValid = FALSE;
            }
        }
    }
    pft->dwLowDateTime = pft->dwHighDateTime = 0;
    if (bValid && !::SystemTimeToFileTime(&st, pft))
        pft->dwLowDateTime = pft->dwHighDateTime = 0;
}

void DumpField(LPCWSTR pszName, const BYTE* p, int n, BOOL bText)
{
    wchar_t line[256];
    int len = wsprintfW(line, L"  %s, ", pszName);
    for (int i = 0; i < n; i++)
        len += wsprintfW(line + len, i ? L" 0x%02x" : L"0x%02x", p[i]);
    if (bText) {
        len += wsprintfW(line + len, L" [");
        for (int i = 0; i < n; i++)
            line[len++] = (p[i] >= 32 && p[i] <= 125) ? (wchar_t)p[i] : L'.';
        line[len++] = L']';
        line[len] = 0;
    }
    AppLogNotice(L"%s", line);
}

// Turns "NAME.EXT" into the 11 bytes of a short entry; FALSE when it does
// not fit the 8.3 form.
BOOL MakeShortName(LPCWSTR pszName, BYTE* out)
{
    char ansi[64] = {0};
    int n = ::WideCharToMultiByte(CP_ACP, 0, pszName, -1, ansi, sizeof(ansi) - 1, NULL, NULL);
    if (n <= 1)
        return FALSE;
    std::string s(ansi);
    size_t dot = s.rfind('.');
    std::string base = dot == std::string::npos ? s : s.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return FALSE;
    memset(out, ' ', 11);
    for (size_t i = 0; i < base.size(); i++)
        out[i] = (BYTE)toupper((unsigned char)base[i]);
    for (size_t i = 0; i < ext.size(); i++)
        out[8 + i] = (BYTE)toupper((unsigned char)ext[i]);
    if (out[0] == DIR_DELETED_MARK)
        out[0] = 0x05;
    return TRUE;
}

}  // namespace

FATFINDDATA::FATFINDDATA()
    : m_pVolume(NULL),
      m_dwDirStart(0),
      m_dwCurrentUnit(0),
      m_dwEntryIndex(0),
      m_pBuffer(NULL),
      m_dwAttributes(0),
      m_dwFirstCluster(0),
      m_bFixedRoot(FALSE),
      m_dwFoundIndex(0),
      m_dwFoundUnit(0),
      m_dwSizeHigh(0),
      m_dwSize(0),
      m_bLongPending(FALSE),
      m_bStoredChecksum(0),
      m_bLongOrder(0),
      m_dwUnitsLoaded(0)
{
    m_ftCreation.dwLowDateTime = m_ftCreation.dwHighDateTime = 0;
    m_ftLastAccess = m_ftLastWrite = m_ftCreation;
}

FATFINDDATA::~FATFINDDATA()
{
    if (m_pBuffer)
        ::LocalFree(m_pBuffer);
}

// ---------------------------------------------------------------------------
// Walk

BOOL CFATHelper::EnumFATFS(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFATFS* pEnum, BOOL bRecurse)
{
    AppLogTrace(L"CFATHelper::EnumFATFS(strFolder = '%s')...", pszFolder ? pszFolder : L"");
    if (pEnum == NULL) {
        AppLogWarn(L"  pEnumFATFS is NULL, exiting...");
        return FALSE;
    }
    std::vector<DWORD> ancestors;
    ancestors.push_back(pVol->m_bFATType == FAT_TYPE_FAT32 ? pVol->m_dwRootCluster : 0);
    BOOL bResult = EnumFATFSLevel(pVol, pszFolder ? pszFolder : L"", pszMask, pEnum, bRecurse, ancestors);
    AppLogTrace(L"CFATHelper::EnumFATFS()");
    return bResult;
}

BOOL CFATHelper::EnumFATFSLevel(FATVOLUME* pVol, const std::wstring& strFolder, LPCWSTR pszMask, IEnumFATFS* pEnum,
                                BOOL bRecurse, std::vector<DWORD>& ancestors)
{
    std::wstring strPath = strFolder;
    if (strPath.empty() || strPath.back() != L'\\')
        strPath += L'\\';
    strPath += pszMask ? pszMask : L"*";
    FATFINDDATA find;
    if (ancestors.size() == 1) {
        if (!FATFindFirst(&find, pVol, strPath.c_str()))
            return TRUE;
    } else {
        // A subfolder is entered by its first cluster, not looked up by name
        // again: a name holding a '\\' or a wildcard would lead elsewhere.
        find.m_pVolume = pVol;
        find.m_pBuffer = (BYTE*)::LocalAlloc(LPTR, pVol->GetClusterSize());
        if (find.m_pBuffer == NULL) {
            AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", pVol->GetClusterSize());
            return TRUE;
        }
        find.m_bFixedRoot = FALSE;
        find.m_dwCurrentUnit = find.m_dwDirStart = ancestors.back();
        find.m_dwEntryIndex = 0;
        find.m_dwUnitsLoaded = 0;
        find.m_bLongOrder = 0;
        find.m_bLongPending = FALSE;
        find.m_strMask = pszMask ? pszMask : L"*";
        if (!FindEntry(&find, FALSE, std::wstring())) {
            FATFindClose(&find);
            return TRUE;
        }
    }
    for (;;) {
        if (!pEnum->EnumItem(&find, strFolder.c_str())) {
            AppLogNotice(L"  pEnumFATFS returned FALSE, exiting...");
            FATFindClose(&find);
            return TRUE;
        }
        if (bRecurse && (find.m_dwAttributes & FAT_ATTR_DIRECTORY) &&
            (find.m_dwAttributes & FAT_ATTR_LONGNAME_MASK) != FAT_ATTR_LONGNAME && find.m_strName != L"." &&
            find.m_strName != L"..") {
            std::wstring strSub = strFolder;
            if (strSub.empty() || strSub.back() != L'\\')
                strSub += L'\\';
            strSub += find.m_strName;
            DWORD c = find.m_dwFirstCluster, v = 0;
            if (c < 2 || c > pVol->GetHighestCluster()) {
                AppLogErr(
                    L"  Folder '%s' starts at cluster %d, which is not in the volume; not descending (corrupted)...",
                    strSub.c_str(), c);
            } else if (GetFATClusterValue(pVol, c, &v) && IsFreeValue(pVol, v)) {
                // What the free cluster holds are old bytes, not this folder's entries.
                AppLogErr(L"  Folder '%s' starts at free cluster %d; not descending (corrupted)...", strSub.c_str(), c);
            } else if (std::find(ancestors.begin(), ancestors.end(), c) != ancestors.end()) {
                AppLogErr(
                    L"  Folder '%s' points to cluster %d of one of its parent folders; not descending (corrupted)...",
                    strSub.c_str(), c);
            } else if (ancestors.size() >= kMaxFolderDepth) {
                AppLogErr(L"  Folder '%s' is nested deeper than %d levels; not descending (corrupted)...",
                          strSub.c_str(), (DWORD)kMaxFolderDepth);
            } else {
                ancestors.push_back(c);
                EnumFATFSLevel(pVol, strSub, pszMask, pEnum, bRecurse, ancestors);
                ancestors.pop_back();
            }
        }
        if (!FATFindNext(&find)) {
            FATFindClose(&find);
            return TRUE;
        }
    }
}

BOOL CFATHelper::LoadUnit(FATFINDDATA* f)
{
    FATVOLUME* pVol = f->m_pVolume;
    f->m_dwUnitsLoaded++;
    if (f->m_bFixedRoot)
        return ReadSectors(pVol, f->m_dwCurrentUnit, 1, f->m_pBuffer);
    return ReadCluster(pVol, f->m_dwCurrentUnit, f->m_pBuffer, TRUE);
}

// Moves to the next unit of the directory and loads it; FALSE at the end.
BOOL CFATHelper::AdvanceEntry(FATFINDDATA* f)
{
    FATVOLUME* pVol = f->m_pVolume;
    if (f->m_bFixedRoot) {
        DWORD next = f->m_dwCurrentUnit + 1;
        if (next >= pVol->m_dwFirstRootDirSector + pVol->m_dwRootDirSectors)
            return FALSE;
        f->m_dwCurrentUnit = next;
        f->m_dwEntryIndex = 0;
        if (!LoadUnit(f)) {
            AppLogErr(L"  Could not read sector %d", next);
            return FALSE;
        }
        return TRUE;
    }
    DWORD v;
    if (!GetFATClusterValue(pVol, f->m_dwCurrentUnit, &v, -1)) {
        AppLogErr(L"  Could not get the next cluster of %d", f->m_dwCurrentUnit);
        return FALSE;
    }
    if (!IsNextClusterValue(pVol, v))
        return FALSE;
    if (v < 2 || v > pVol->GetHighestCluster()) {
        AppLogErr(L"  Folder cluster %d links beyond the last cluster (%d), stopping the folder...", f->m_dwCurrentUnit,
                  v);
        return FALSE;
    }
    if (f->m_setVisited.empty())
        f->m_setVisited.insert(f->m_dwCurrentUnit);
    if (!f->m_setVisited.insert(v).second || f->m_dwUnitsLoaded >= pVol->m_dwClusterCount) {
        AppLogErr(L"  Folder chain starting at cluster %d loops (at cluster %d), stopping the folder...",
                  f->m_dwDirStart, f->m_dwCurrentUnit);
        return FALSE;
    }
    f->m_dwCurrentUnit = v;
    f->m_dwEntryIndex = 0;
    if (!LoadUnit(f)) {
        AppLogErr(L"  Could not read cluster %d", v);
        return FALSE;
    }
    return TRUE;
}

// Examines entries from the current position; with bFolderOnly the first
// folder whose name equals strName is wanted, otherwise the first entry that
// matches the mask.
BOOL CFATHelper::FindEntry(FATFINDDATA* f, BOOL bFolderOnly, const std::wstring& strName)
{
    if (f->m_pBuffer == NULL)
        return FALSE;
    if (f->m_dwEntryIndex == 0 && !LoadUnit(f))
        return FALSE;
    DWORD perUnit = EntriesPerUnit(f);
    for (;;) {
        if (f->m_dwEntryIndex >= perUnit && !AdvanceEntry(f))
            return FALSE;
        const BYTE* e = f->m_pBuffer + f->m_dwEntryIndex * DIR_ENTRY_SIZE;
        if (e[DIR_NAME] == DIR_END_MARK)
            return FALSE;
        DWORD idx = f->m_dwEntryIndex++;
        if (e[DIR_NAME] == DIR_DELETED_MARK) {
            // A deleted entry ends any long name collected before it.
            f->m_bLongPending = FALSE;
            f->m_strName.clear();
            continue;
        }
        // Only the long-name bits exactly make a long-name part: an entry
        // with the folder or archive bit beside them owns its clusters.
        if ((e[DIR_ATTR] & FAT_ATTR_LONGNAME_MASK) == FAT_ATTR_LONGNAME) {
            if (!f->m_bLongPending)
                f->m_strName.clear();
            f->m_bLongPending = TRUE;
            ParseLongDirEntry(f, e);
            continue;
        }
        if (!f->m_bLongPending)
            f->m_strName.clear();
        ParseShortDirEntry(f, e);
        f->m_bLongPending = FALSE;
        BOOL bMatch = bFolderOnly ? ((f->m_dwAttributes & FAT_ATTR_DIRECTORY) && EqualNoCase(f->m_strName, strName))
                                  : MatchWildcard(f->m_strName.c_str(), f->m_strMask.c_str());
        if (bMatch) {
            f->m_dwFoundIndex = idx;
            f->m_dwFoundUnit = f->m_dwCurrentUnit;
            return TRUE;
        }
        f->m_strName.clear();
    }
}

BOOL CFATHelper::FATFindFirst(FATFINDDATA* f, FATVOLUME* pVol, LPCWSTR pszPath)
{
    if (f->m_pBuffer) {
        ::LocalFree(f->m_pBuffer);
        f->m_pBuffer = NULL;
    }
    f->m_bLongOrder = 0;
    f->m_bLongPending = FALSE;
    f->m_strName.clear();
    f->m_pVolume = pVol;
    f->m_dwUnitsLoaded = 0;
    f->m_setVisited.clear();
    if (pVol->m_bFATType == FAT_TYPE_FAT32) {
        f->m_dwCurrentUnit = pVol->m_dwRootCluster;
        f->m_bFixedRoot = FALSE;
    } else {
        f->m_dwCurrentUnit = pVol->m_dwFirstRootDirSector;
        f->m_bFixedRoot = TRUE;
    }
    f->m_dwDirStart = f->m_dwCurrentUnit;
    DWORD dwSize = pVol->GetClusterSize();
    f->m_pBuffer = (BYTE*)::LocalAlloc(LPTR, dwSize);
    if (f->m_pBuffer == NULL) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", dwSize);
        return FALSE;
    }
    std::wstring strPath = pszPath ? pszPath : L"";
    if (strPath.size() < 2 || strPath[0] != L'\\') {
        AppLogWarn(L"  Invalid file specification '%s'", strPath.c_str());
        FATFindClose(f);
        return FALSE;
    }
    size_t pos = 1;
    for (;;) {
        size_t sep = strPath.find(L'\\', pos);
        if (sep == std::wstring::npos) {
            f->m_strMask = strPath.substr(pos);
            f->m_dwEntryIndex = 0;
            if (FindEntry(f, FALSE, std::wstring()))
                return TRUE;
            FATFindClose(f);
            return FALSE;
        }
        if (sep + 1 >= strPath.size()) {
            AppLogErr(L"  Error nFileNamePos is %d, lenght of strFullPath is %d aborting!", (DWORD)(sep + 1),
                      (DWORD)strPath.size());
            FATFindClose(f);
            return FALSE;
        }
        std::wstring strComp = strPath.substr(pos, sep - pos);
        f->m_dwEntryIndex = 0;
        if (!FindEntry(f, TRUE, strComp)) {
            FATFindClose(f);
            return FALSE;
        }
        DWORD c = f->m_dwFirstCluster;
        f->m_bFixedRoot = FALSE;
        f->m_dwCurrentUnit = c;
        f->m_dwEntryIndex = 0;
        f->m_dwUnitsLoaded = 0;
        f->m_setVisited.clear();
        f->m_bLongPending = FALSE;
        f->m_strName.clear();
        if (!ReadCluster(pVol, c, f->m_pBuffer, TRUE)) {
            AppLogErr(L"  Error reading cluster %d, aborting!", c);
            FATFindClose(f);
            return FALSE;
        }
        f->m_dwDirStart = c;
        pos = sep + 1;
    }
}

BOOL CFATHelper::FATFindNext(FATFINDDATA* f)
{
    if (f->m_pBuffer == NULL)
        return FALSE;
    // Index 0 means the current unit still has to be loaded.
    return FindEntry(f, FALSE, std::wstring());
}

void CFATHelper::FATFindClose(FATFINDDATA* f)
{
    if (f->m_pBuffer && ::LocalFree(f->m_pBuffer) != NULL)
        AppLogErr(L"  Error releasing the memory for the read buffer...");
    f->m_pBuffer = NULL;
}

// ---------------------------------------------------------------------------
// Entry decoding

void CFATHelper::ParseLongDirEntry(FATFINDDATA* f, const BYTE* e)
{
    BYTE o = e[LDIR_ORD];
    if (o & LDIR_LAST) {
        if (f->m_bLongOrder != 0)
            AppLogWarn(L"  Warning, LAST_LONG_ENTRY but the previous entity order did not finish (was at %d)",
                       f->m_bLongOrder);
        f->m_bLongOrder = o & 0x3F;
        f->m_bStoredChecksum = e[LDIR_CHKSUM];
        f->m_strName.clear();
    } else {
        f->m_bLongOrder = o & 0x3F;
    }
    std::wstring piece;
    struct {
        int off;
        int count;
    } parts[3] = {{LDIR_NAME1, 5}, {LDIR_NAME2, 6}, {LDIR_NAME3, 2}};
    for (auto& part : parts) {
        const BYTE* p = e + part.off;
        if (GetLE16(p) == 0xFFFF)
            continue;
        for (int i = 0; i < part.count; i++) {
            wchar_t c = (wchar_t)GetLE16(p + 2 * i);
            if (c == 0)
                break;
            piece += c;
        }
    }
    f->m_strName = piece + f->m_strName;
    BOOL bWarn = FALSE;
    if (e[LDIR_TYPE] != 0) {
        AppLogWarn(L"  Warning, LDIR_Type is not zero (0x%x)", e[LDIR_TYPE]);
        bWarn = TRUE;
    }
    if (GetLE16(e + LDIR_FSTCLUSLO) != 0) {
        AppLogWarn(L"  Warning, LDIR_FstClusLO is not zero (0x%x)", GetLE16(e + LDIR_FSTCLUSLO));
        bWarn = TRUE;
    }
    if (bWarn)
        DumpLongDirEntry(e, f);
}

void CFATHelper::ParseShortDirEntry(FATFINDDATA* f, const BYTE* e)
{
    f->m_bLongOrder = 0;
    BYTE name[11];
    memcpy(name, e, 11);
    if (name[0] == DIR_E5_ESCAPE)
        name[0] = DIR_DELETED_MARK;
    f->m_strShortName.assign((const char*)name, 11);
    if (f->m_strName.empty()) {
        int baseLen = 8;
        while (baseLen > 0 && name[baseLen - 1] == ' ')
            baseLen--;
        std::wstring s = AnsiToWide(name, baseLen);
        int extLen = 3;
        while (extLen > 0 && name[8 + extLen - 1] == ' ')
            extLen--;
        if (extLen > 0)
            s += L"." + AnsiToWide(name + 8, extLen);
        f->m_strName = s;
    }
    f->m_dwAttributes = e[DIR_ATTR];
    // FAT12/16 keep no high word of the cluster number: whatever those bytes
    // hold is not part of it.
    f->m_dwFirstCluster = GetEntryCluster(e, f->m_pVolume == NULL || f->m_pVolume->m_bFATType == FAT_TYPE_FAT32);
    if (e[DIR_CRTTIMETENTH] > 199)
        AppLogWarn(L"  Warning, DIR_CrtTime has an invalid wMilliseconds member (%d)!", e[DIR_CRTTIMETENTH]);
    DecodeTime(GetLE16(e + DIR_CRTDATE), GetLE16(e + DIR_CRTTIME), e[DIR_CRTTIMETENTH] * 10, L"DIR_CrtDate",
               L"DIR_CrtTime", &f->m_ftCreation);
    DecodeTime(GetLE16(e + DIR_LSTACCDATE), 0, 0, L"DIR_LstAccDate", NULL, &f->m_ftLastAccess);
    DecodeTime(GetLE16(e + DIR_WRTDATE), GetLE16(e + DIR_WRTTIME), 0, L"DIR_WrtDate", L"DIR_WrtTime",
               &f->m_ftLastWrite);
    f->m_dwSize = GetLE32(e + DIR_FILESIZE);
    f->m_dwSizeHigh = 0;
    if (f->m_bLongPending) {
        BYTE sum = ShortNameChecksum(e);
        if (sum != f->m_bStoredChecksum) {
            AppLogWarn(L"  Warning, dir entry name checksum does not match, ChkSum=0x%x, Stored ChkSum=0x%x", sum,
                       f->m_bStoredChecksum);
            DumpShortDirEntry(e, f);
        }
    }
}

BYTE CFATHelper::ShortNameChecksum(const BYTE* pName)
{
    BYTE sum = 0;
    for (int i = 0; i < 11; i++)
        sum = (BYTE)(((sum & 1) << 7) + (sum >> 1) + pName[i]);
    return sum;
}

void CFATHelper::DumpLongDirEntry(const BYTE* e, FATFINDDATA* f)
{
    AppLogNotice(L"Dumping LONG dir entry %d of %s %d", f->m_dwEntryIndex, f->m_bFixedRoot ? L"sector" : L"cluster",
                 f->m_dwCurrentUnit);
    DumpField(L"LDIR_Ord", e, 1, FALSE);
    DumpField(L"LDIR_Name1", e + LDIR_NAME1, 10, TRUE);
    DumpField(L"LDIR_Attr", e + LDIR_ATTR, 1, FALSE);
    DumpField(L"LDIR_Type", e + LDIR_TYPE, 1, FALSE);
    DumpField(L"LDIR_Chksum", e + LDIR_CHKSUM, 1, FALSE);
    DumpField(L"LDIR_Name2", e + LDIR_NAME2, 12, TRUE);
    DumpField(L"LDIR_FstClusLO", e + LDIR_FSTCLUSLO, 2, FALSE);
    DumpField(L"LDIR_Name3", e + LDIR_NAME3, 4, TRUE);
}

void CFATHelper::DumpShortDirEntry(const BYTE* e, FATFINDDATA* f)
{
    AppLogNotice(L"Dumping SHORT dir entry %d of %s %d", f->m_dwEntryIndex, f->m_bFixedRoot ? L"sector" : L"cluster",
                 f->m_dwCurrentUnit);
    DumpField(L"DIR_Name", e, 11, TRUE);
    DumpField(L"DIR_Attr", e + DIR_ATTR, 1, FALSE);
    DumpField(L"DIR_NTRes", e + DIR_NTRES, 1, FALSE);
    DumpField(L"DIR_CrtTimeTenth", e + DIR_CRTTIMETENTH, 1, FALSE);
    DumpField(L"DIR_CrtTime", e + DIR_CRTTIME, 2, FALSE);
    DumpField(L"DIR_CrtDate", e + DIR_CRTDATE, 2, FALSE);
    DumpField(L"DIR_LstAccDate", e + DIR_LSTACCDATE, 2, FALSE);
    DumpField(L"DIR_FstClusHI", e + DIR_FSTCLUSHI, 2, FALSE);
    DumpField(L"DIR_WrtTime", e + DIR_WRTTIME, 2, FALSE);
    DumpField(L"DIR_WrtDate", e + DIR_WRTDATE, 2, FALSE);
    DumpField(L"DIR_FstClusLO", e + DIR_FSTCLUSLO, 2, FALSE);
    DumpField(L"DIR_FileSize", e + DIR_FILESIZE, 4, FALSE);
}

// ---------------------------------------------------------------------------
// Entry operations

static BOOL ReadUnit(FATVOLUME* pVol, BOOL bFixedRoot, DWORD dwUnit, BYTE* pBuf)
{
    if (bFixedRoot && pVol->m_bFATType != FAT_TYPE_FAT32)
        return CFATHelper::ReadSectors(pVol, dwUnit, 1, pBuf);
    if (!CFATHelper::ReadCluster(pVol, dwUnit, pBuf, TRUE)) {
        AppLogWarn(L"  ReadCluster failed!");
        return FALSE;
    }
    return TRUE;
}

BOOL CFATHelper::ReadDirEntry(FATVOLUME* pVol, FATFINDDATA* pPos, BYTE* pEntry)
{
    std::vector<BYTE> buf;
    try {
        buf.resize(pVol->GetClusterSize());
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", pVol->GetClusterSize());
        return FALSE;
    }
    if (!ReadUnit(pVol, pPos->m_bFixedRoot, pPos->m_dwFoundUnit, buf.data()))
        return FALSE;
    memcpy(pEntry, buf.data() + pPos->m_dwFoundIndex * DIR_ENTRY_SIZE, DIR_ENTRY_SIZE);
    return TRUE;
}

BOOL CFATHelper::WriteDirEntry(FATVOLUME* pVol, FATFINDDATA* pPos, const BYTE* pEntry)
{
    // An entry may point at a chain that so far lives only in the cache: the
    // FAT reaches the card first, so an entry never points at free clusters.
    if (HasUnflushedFAT(pVol) && !FlushFATCache(pVol)) {
        AppLogErr(L"  The FAT could not be written, the directory entry is left as it is...");
        return FALSE;
    }
    std::vector<BYTE> buf;
    try {
        buf.resize(pVol->GetClusterSize());
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", pVol->GetClusterSize());
        return FALSE;
    }
    BOOL bFixed = pPos->m_bFixedRoot && pVol->m_bFATType != FAT_TYPE_FAT32;
    if (!ReadUnit(pVol, bFixed, pPos->m_dwFoundUnit, buf.data()))
        return FALSE;
    memcpy(buf.data() + pPos->m_dwFoundIndex * DIR_ENTRY_SIZE, pEntry, DIR_ENTRY_SIZE);
    if (bFixed) {
        if (!WriteSectors(pVol, pPos->m_dwFoundUnit, 1, buf.data())) {
            AppLogErr(L"  Could not update sector %d", pPos->m_dwFoundUnit);
            return FALSE;
        }
    } else if (!WriteCluster(pVol, pPos->m_dwFoundUnit, buf.data())) {
        AppLogErr(L"  Could not update cluster %d", pPos->m_dwFoundUnit);
        return FALSE;
    }
    return TRUE;
}

BOOL CFATHelper::SetDirEntryFirstCluster(FATVOLUME* pVol, FATFINDDATA* pPos, DWORD dwCluster)
{
    BYTE e[DIR_ENTRY_SIZE];
    if (!ReadDirEntry(pVol, pPos, e))
        return FALSE;
    PutLE16(e + DIR_FSTCLUSLO, dwCluster & 0xFFFF);
    PutLE16(e + DIR_FSTCLUSHI, dwCluster >> 16);
    return WriteDirEntry(pVol, pPos, e);
}

BOOL CFATHelper::ExtendDirectory(FATVOLUME* pVol, FATFINDDATA* pPos)
{
    AppLogTrace(L"CFATHelper::ExtendDirectory(()...");
    BOOL bResult = FALSE;
    if (pPos->m_bFixedRoot && pVol->m_bFATType != FAT_TYPE_FAT32) {
        DWORD next = pPos->m_dwFoundUnit + 1;
        if (next >= pVol->m_dwFirstRootDirSector + pVol->m_dwRootDirSectors) {
            AppLogErr(L"  Root folder size exceeded, aborting...");
        } else if (!WriteSectors(pVol, next, 1, NULL)) {
            AppLogErr(L"  Error writting to sector %d...", next);
        } else {
            pPos->m_dwCurrentUnit = pPos->m_dwFoundUnit = next;
            pPos->m_dwFoundIndex = pPos->m_dwEntryIndex = 0;
            AppLogNotice(L"  Directory extended by one sector (%d)...", next);
            bResult = TRUE;
        }
        AppLogTrace(L"CFATHelper::ExtendDirectory()");
        return bResult;
    }
    DWORD last = pPos->m_dwFoundUnit, v = 0, dwNew = 0, dwLen = 0;
    // Linking behind a cluster that is not the last would cut the folder.
    if (!GetFATClusterValue(pVol, last, &v, -1) || !IsEOCValue(pVol, v)) {
        AppLogErr(L"  Cluster %d is not the last cluster of its folder chain, unable to extend directory chain...",
                  last);
    } else if (!FindFreeChain(pVol, 1, TRUE, FALSE, &dwNew, &dwLen, TRUE) || dwLen < 1) {
        AppLogErr(L"  Could not find a free cluster, unable to extend directory chain...");
    } else {
        // Zero first, then terminate, then link: a failure on the way never
        // leaves old bytes reachable as directory entries.
        std::vector<BYTE> zeros;
        try {
            zeros.assign(pVol->GetClusterSize(), 0);
        } catch (...) {
            AppLogErr(L"  Out of memory...");
            AppLogTrace(L"CFATHelper::ExtendDirectory()");
            return FALSE;
        }
        if (!WriteCluster(pVol, dwNew, zeros.data())) {
            AppLogErr(L"  Error writting to cluster %d...", dwNew);
        } else if (!SetEOC(pVol, dwNew)) {
            AppLogErr(L"  Could not terminate directory chain...");
            SetFree(pVol, dwNew);
        } else if (!SetFATClusterValueAll(pVol, last, dwNew)) {
            AppLogErr(L"  Could not append a cluster to the directory chain...");
            SetFATClusterValueAll(pVol, last, v);
            SetFree(pVol, dwNew);
        } else {
            pPos->m_dwCurrentUnit = pPos->m_dwFoundUnit = dwNew;
            pPos->m_dwFoundIndex = pPos->m_dwEntryIndex = 0;
            AppLogNotice(L"  Directory extended by one cluster (%d)...", dwNew);
            bResult = TRUE;
        }
    }
    AppLogTrace(L"CFATHelper::ExtendDirectory()");
    return bResult;
}

namespace {

// The root folder's first free slot: a deleted entry to reuse (bDeleted), or
// the folder's end; bPastEnd when that end is past its last cluster.
BOOL FindRootSlot(FATVOLUME* pVol, std::vector<BYTE>& buf, FATFINDDATA& pos, BOOL& bDeleted, BOOL& bPastEnd)
{
    BOOL bFixed = pos.m_bFixedRoot;
    DWORD unit = bFixed ? pVol->m_dwFirstRootDirSector : pVol->m_dwRootCluster;
    DWORD perUnit = (bFixed ? pVol->m_dwBytesPerSector : pVol->GetClusterSize()) / DIR_ENTRY_SIZE;
    DWORD units = 0;
    bDeleted = bPastEnd = FALSE;
    for (;;) {
        if (!ReadUnit(pVol, bFixed, unit, buf.data())) {
            AppLogErr(L"  Could not read %s %d...", bFixed ? L"sector" : L"cluster", unit);
            return FALSE;
        }
        units++;
        for (DWORD i = 0; i < perUnit; i++) {
            BYTE b = buf[i * DIR_ENTRY_SIZE + DIR_NAME];
            if (b == DIR_END_MARK || b == DIR_DELETED_MARK) {
                bDeleted = b == DIR_DELETED_MARK;
                pos.m_dwFoundUnit = pos.m_dwCurrentUnit = unit;
                pos.m_dwFoundIndex = pos.m_dwEntryIndex = i;
                return TRUE;
            }
        }
        if (bFixed) {
            if (unit + 1 >= pVol->m_dwFirstRootDirSector + pVol->m_dwRootDirSectors) {
                AppLogErr(L"  Root folder size exceeded, aborting...");
                return FALSE;
            }
            unit++;
            continue;
        }
        DWORD v;
        if (!CFATHelper::GetFATClusterValue(pVol, unit, &v, -1)) {
            AppLogErr(L"  Corrupted folder chain, GetFATClusterValue(%d) failed...", unit);
            return FALSE;
        }
        if (CFATHelper::IsEOCValue(pVol, v)) {
            bPastEnd = TRUE;
            pos.m_dwFoundUnit = pos.m_dwCurrentUnit = unit;
            pos.m_dwFoundIndex = pos.m_dwEntryIndex = perUnit;
            return TRUE;
        }
        if (!CFATHelper::IsNextClusterValue(pVol, v) || v < 2 || v > pVol->GetHighestCluster() ||
            units >= pVol->m_dwClusterCount) {
            AppLogErr(L"  Corrupted folder chain, cluster data = %d...", v);
            return FALSE;
        }
        unit = v;
    }
}

// A new file's entry, stamped now: FAT volumes hold local time.
void FillNewEntry(BYTE* entry, DWORD dwStartCluster, DWORD dwSize)
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    entry[DIR_ATTR] = FAT_ATTR_ARCHIVE;
    WORD wTime = CFATHelper::PackFATTime(now), wDate = CFATHelper::PackFATDate(now);
    PutLE16(entry + DIR_CRTTIME, wTime);
    PutLE16(entry + DIR_CRTDATE, wDate);
    PutLE16(entry + DIR_LSTACCDATE, wDate);
    PutLE16(entry + DIR_FSTCLUSHI, dwStartCluster >> 16);
    PutLE16(entry + DIR_WRTTIME, wTime);
    PutLE16(entry + DIR_WRTDATE, wDate);
    PutLE16(entry + DIR_FSTCLUSLO, dwStartCluster & 0xFFFF);
    PutLE32(entry + DIR_FILESIZE, dwSize);
}

// Writes the entry at the folder's end, extending the folder where needed;
// the entry after it marks the new end. The fixed root needs no marker past
// its last slot.
BOOL AppendEntry(FATVOLUME* pVol, FATFINDDATA& pos, const BYTE* entry, BOOL bPastEnd)
{
    BOOL bFixed = pos.m_bFixedRoot;
    LPCWSTR pszUnit = bFixed ? L"sector" : L"cluster";
    DWORD perUnit = (bFixed ? pVol->m_dwBytesPerSector : pVol->GetClusterSize()) / DIR_ENTRY_SIZE;
    if (bPastEnd && !CFATHelper::ExtendDirectory(pVol, &pos)) {
        AppLogErr(L"  Could not extend directory....");
        return FALSE;
    }
    AppLogNotice(L"  Appending new directory entry (%d) of %s %d...", pos.m_dwFoundIndex, pszUnit, pos.m_dwFoundUnit);
    if (!CFATHelper::WriteDirEntry(pVol, &pos, entry)) {
        AppLogErr(L"  Could not update directory entry....");
        return FALSE;
    }
    pos.m_dwFoundIndex++;
    if (pos.m_dwFoundIndex >= perUnit) {
        if (bFixed && pos.m_dwFoundUnit + 1 >= pVol->m_dwFirstRootDirSector + pVol->m_dwRootDirSectors)
            return TRUE;
        if (!CFATHelper::ExtendDirectory(pVol, &pos)) {
            AppLogErr(L"  Could not extend directory....");
            return FALSE;
        }
    }
    BYTE zero[DIR_ENTRY_SIZE] = {0};
    AppLogNotice(L"  Appending EOC directory entry (%d) of %s %d...", pos.m_dwFoundIndex, pszUnit, pos.m_dwFoundUnit);
    if (!CFATHelper::WriteDirEntry(pVol, &pos, zero)) {
        AppLogErr(L"  Could not update empty directory entry....");
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CFATHelper::CreateFile(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszFile, DWORD dwStartCluster, DWORD dwSize)
{
    AppLogTrace(L"CFATHelper::CreateFile(pchFolder = '%s', pchFile = '%s', dwStartCluster = %d, dwSize = %d)...",
                pszFolder ? pszFolder : L"", pszFile ? pszFile : L"", dwStartCluster, dwSize);
    BOOL bResult = FALSE;
    BYTE entry[DIR_ENTRY_SIZE] = {0};
    std::wstring strPath = L"\\" + std::wstring(pszFile ? pszFile : L"");
    std::vector<BYTE> buf;
    FATFINDDATA probe;
    if (!pszFolder || std::wstring(pszFolder) != L"\\") {
        AppLogErr(L"  Entries can only be created in the root folder, not in '%s'...", pszFolder ? pszFolder : L"");
    } else if (pszFile == NULL || !MakeShortName(pszFile, entry)) {
        AppLogErr(L"  '%s' is not a short file name, aborting...", pszFile ? pszFile : L"");
    } else if (FATFindFirst(&probe, pVol, strPath.c_str())) {
        FATFindClose(&probe);
        AppLogErr(L"  File '%s' already exists...", strPath.c_str());
    } else {
        try {
            buf.resize(pVol->GetClusterSize());
        } catch (...) {
            AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", pVol->GetClusterSize());
        }
    }
    if (buf.empty()) {
        AppLogTrace(L"FATHelper::CreateFile()");
        return FALSE;
    }

    FATFINDDATA pos;
    pos.m_pVolume = pVol;
    pos.m_bFixedRoot = pVol->m_bFATType != FAT_TYPE_FAT32;
    BOOL bDeleted = FALSE, bPastEnd = FALSE;
    if (!FindRootSlot(pVol, buf, pos, bDeleted, bPastEnd)) {
        AppLogErr(L"  Errors found, aborting...");
    } else {
        FillNewEntry(entry, dwStartCluster, dwSize);
        if (!bDeleted) {
            bResult = AppendEntry(pVol, pos, entry, bPastEnd);
        } else {
            AppLogNotice(L"  Updating existing directory entry (%d) of %s %d...", pos.m_dwFoundIndex,
                         pos.m_bFixedRoot ? L"sector" : L"cluster", pos.m_dwFoundUnit);
            bResult = WriteDirEntry(pVol, &pos, entry);
            if (!bResult)
                AppLogErr(L"  Could not update directory entry....");
        }
    }
    AppLogTrace(L"FATHelper::CreateFile()");
    return bResult;
}
