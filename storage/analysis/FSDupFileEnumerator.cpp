// The duplicate search: collect, then compare each file with the later files
// of its size. Comparing only within a size keeps the result of a full
// pairwise comparison (files of other sizes never pair) without its cost.
#include "FSDupFileEnumerator.h"
#include "AppLog.h"
#include "FinderRules.h"

#include <algorithm>
#include <map>

namespace {

// Few large reads: a call costs far more than its bytes on a card.
const DWORD kCompareBufferSize = 262144;
const DWORD kReadBlockSize = 1048576;
// Files up to this size are held whole while they are compared.
const DWORD kHoldLimit = 1048576;
// Bytes held at once: a file read for its CRC stays held until its own turn
// as the first of a pair, so most files are read once, not twice.
const ULONGLONG kHoldBudget = 32 * 1048576;
const BYTE kNotRead = 0, kRead = 1, kUnreadable = 2;

HANDLE OpenForCompare(LPCWSTR pszPath)
{
    return ::CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, NULL);
}

}  // namespace

CFSDupFileEnumerator::CFSDupFileEnumerator()
    : dwFilesSeen(0),
      dwDuplicates(0),
      qwWastedBytes(0),
      m_bAbort(FALSE),
      m_qwHeldBytes(0),
      m_pNotify(NULL)
{
    memset(&m_options, 0, sizeof(m_options));
    m_options.dwMinFileSizeToCheck = 2;
}

CFSDupFileEnumerator::~CFSDupFileEnumerator() {}

CString CFSDupFileEnumerator::GetItemPath(const DUPFILEITEM& item)
{
    return FinderRules::JoinPath(item.strFolder, item.strName);
}

void CFSDupFileEnumerator::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent)
{
    if (m_pNotify)
        m_pNotify->Notify(pszText1, pszText2, dwPos, dwTotal, dwEvent, 0, 0);
}

BOOL CFSDupFileEnumerator::SameContents(LPCWSTR pszPath1, LPCWSTR pszPath2)
{
    HANDLE h1 = OpenForCompare(pszPath1);
    if (h1 == INVALID_HANDLE_VALUE) {
        AppLogWarn(L"  Unable to open file '%s' for comparison...", pszPath1);
        return FALSE;
    }
    HANDLE h2 = OpenForCompare(pszPath2);
    if (h2 == INVALID_HANDLE_VALUE) {
        AppLogWarn(L"  Unable to open file '%s' for comparison...", pszPath2);
        ::CloseHandle(h1);
        return FALSE;
    }
    // Two names of one file (a link) are no copy: deleting one loses both.
    BY_HANDLE_FILE_INFORMATION i1, i2;
    if (::GetFileInformationByHandle(h1, &i1) && ::GetFileInformationByHandle(h2, &i2) &&
        i1.dwVolumeSerialNumber == i2.dwVolumeSerialNumber && i1.nFileIndexHigh == i2.nFileIndexHigh &&
        i1.nFileIndexLow == i2.nFileIndexLow && (i1.nFileIndexHigh | i1.nFileIndexLow) != 0) {
        AppLogWarn(L"  '%s' and '%s' are one file, not copies...", pszPath1, pszPath2);
        ::CloseHandle(h1);
        ::CloseHandle(h2);
        return FALSE;
    }
    std::vector<BYTE> b1(kCompareBufferSize), b2(kCompareBufferSize);
    BOOL bSame = TRUE;
    for (;;) {
        DWORD n1 = 0, n2 = 0;
        if (!::ReadFile(h1, b1.data(), kCompareBufferSize, &n1, NULL) ||
            !::ReadFile(h2, b2.data(), kCompareBufferSize, &n2, NULL)) {
            AppLogWarn(L"  Reading '%s' or '%s' failed during comparison...", pszPath1, pszPath2);
            bSame = FALSE;
            break;
        }
        if (n1 != n2 || memcmp(b1.data(), b2.data(), n1) != 0) {
            bSame = FALSE;
            break;
        }
        if (n1 == 0)
            break;
    }
    ::CloseHandle(h1);
    ::CloseHandle(h2);
    return bSame;
}

BOOL CFSDupFileEnumerator::Load(DWORD dwItem, BOOL bHold)
{
    FILEREAD& r = m_arrRead[dwItem];
    if (r.bState == kUnreadable)
        return FALSE;
    if (r.bState == kRead && (r.bHeld || !bHold))
        return TRUE;
    DUPFILEITEM& item = m_arrItems[dwItem];
    CString strPath = GetItemPath(item);
    if (m_arrAttributes[dwItem] & CE_FILE_ATTRIBUTE_INROM) {
        AppLogWarn(L"  File '%s' is in ROM, skipping CRC calculation...", (LPCWSTR)strPath);
        r.bState = kUnreadable;
        return FALSE;
    }
    HANDLE h = OpenForCompare(strPath);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Unable to open file '%s', skipping CRC calculation...", (LPCWSTR)strPath);
        r.bState = kUnreadable;
        return FALSE;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (r.bState == kNotRead && ::GetFileInformationByHandle(h, &info)) {
        r.dwVolume = info.dwVolumeSerialNumber;
        r.qwIndex = ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    }
    // Small files come whole in one read; larger ones in large blocks, kept
    // only up to the hold limit. A first read keeps them anyway: the file
    // is being compared, or is the first of its size.
    bHold = (bHold || r.bState == kNotRead) && item.dwSize <= kHoldLimit &&
            m_qwHeldBytes + item.dwSize <= kHoldBudget;
    DWORD dwChunk = std::min<DWORD>(std::max<DWORD>(item.dwSize + 1, 4096), kReadBlockSize);
    std::vector<BYTE> data;
    std::vector<BYTE> block;
    DWORD dwCRC = 0;
    BOOL bOk = TRUE;
    for (;;) {
        BYTE* p;
        if (bHold) {
            size_t at = data.size();
            data.resize(at + dwChunk);
            p = data.data() + at;
        } else {
            block.resize(dwChunk);
            p = block.data();
        }
        DWORD n = 0;
        if (!::ReadFile(h, p, dwChunk, &n, NULL)) {
            // A read error must not pass for the CRC of a shorter file.
            AppLogErr(L"  Reading file '%s' failed, skipping CRC calculation...", (LPCWSTR)strPath);
            bOk = FALSE;
            break;
        }
        dwCRC = CFSUtil::UpdateCRC32(dwCRC, p, n);
        if (bHold)
            data.resize(data.size() - (dwChunk - n));
        // A short read is the end of a file.
        if (n < dwChunk)
            break;
        if (bHold && data.size() > kHoldLimit) {
            bHold = FALSE;  // it grew since the walk
            data.clear();
        }
    }
    ::CloseHandle(h);
    if (!bOk) {
        r.bState = kUnreadable;
        return FALSE;
    }
    r.bState = kRead;
    item.dwCRC = dwCRC;
    Release(dwItem);
    r.bHeld = bHold;
    if (bHold) {
        r.data.swap(data);
        m_qwHeldBytes += r.data.size();
    }
    return TRUE;
}

void CFSDupFileEnumerator::Release(DWORD dwItem)
{
    FILEREAD& r = m_arrRead[dwItem];
    m_qwHeldBytes -= r.data.size();
    r.data = std::vector<BYTE>();
    r.bHeld = FALSE;
}

BOOL CFSDupFileEnumerator::GetCRC(DWORD dwItem) { return Load(dwItem, FALSE); }

BOOL CFSDupFileEnumerator::SameItems(DWORD dwFirst, DWORD dwSecond)
{
    // Both are read whole into memory when small: no second open of either.
    if (!Load(dwFirst, TRUE) || !Load(dwSecond, TRUE))
        return FALSE;
    FILEREAD& a = m_arrRead[dwFirst];
    FILEREAD& b = m_arrRead[dwSecond];
    if (!a.bHeld || !b.bHeld)
        return SameContents(GetItemPath(m_arrItems[dwFirst]), GetItemPath(m_arrItems[dwSecond]));
    // Two names of one file (a link) are no copy: deleting one loses both.
    if (a.qwIndex != 0 && a.qwIndex == b.qwIndex && a.dwVolume == b.dwVolume) {
        AppLogWarn(L"  '%s' and '%s' are one file, not copies...", (LPCWSTR)GetItemPath(m_arrItems[dwFirst]),
                   (LPCWSTR)GetItemPath(m_arrItems[dwSecond]));
        return FALSE;
    }
    return a.data.size() == b.data.size() && memcmp(a.data.data(), b.data.data(), a.data.size()) == 0;
}

BOOL CFSDupFileEnumerator::IsDuplicatePair(DWORD dwFirst, DWORD dwSecond)
{
    DUPFILEITEM& first = m_arrItems[dwFirst];
    DUPFILEITEM& second = m_arrItems[dwSecond];
    if (m_options.bStrictNameComparison && first.strName.CompareNoCase(second.strName) != 0)
        return FALSE;
    if (first.dwSize == 0 || first.dwSize != second.dwSize || second.bDuplicate)
        return FALSE;
    if (!m_options.bCompareCRC)
        return TRUE;  // the listing says so; deleting such a file compares it first
    BOOL bCandidates = GetCRC(dwFirst) && GetCRC(dwSecond) && first.dwCRC != 0 && first.dwCRC == second.dwCRC;
    // Equal CRCs of different bytes happen; only equal bytes make a copy.
    BOOL bSame = bCandidates && SameItems(dwFirst, dwSecond);
    if (!bCandidates)
        return FALSE;
    if (!bSame) {
        AppLogNotice(L"  Files '%s' and '%s' share CRC 0x%x but differ...", (LPCWSTR)GetItemPath(first),
                     (LPCWSTR)GetItemPath(second), first.dwCRC);
        return FALSE;
    }
    return TRUE;
}

BOOL CFSDupFileEnumerator::EnumDuplicateFiles(LPCWSTR pszPath)
{
    AppLogTrace(L"CFSDupFileEnumerator::EnumDuplicateFiles(strPath = '%s')...", pszPath);
    AppLogNotice(L"  dwMinFileSizeToCheck  = %d", m_options.dwMinFileSizeToCheck);
    AppLogNotice(L"  bStrictNameComparison = %s", FinderRules::BoolText(m_options.bStrictNameComparison));
    AppLogNotice(L"  Skip files in RAM = %s", FinderRules::BoolText(m_options.bSkipRAM));
    AppLogNotice(L"  Skip files on storage cards = %s", FinderRules::BoolText(m_options.bSkipStorage));
    AppLogNotice(L"  Skip Read-Only files = %s", FinderRules::BoolText(m_options.bSkipReadOnly));
    AppLogNotice(L"  Skip System files = %s", FinderRules::BoolText(m_options.bSkipSystem));
    AppLogNotice(L"  Skip Hidden files = %s", FinderRules::BoolText(m_options.bSkipHidden));
    AppLogNotice(L"  Skip ROM files = %s", FinderRules::BoolText(m_options.bSkipROM));

    dwFilesSeen = 0;
    dwDuplicates = 0;
    qwWastedBytes = 0;
    m_bAbort = FALSE;
    m_arrItems.clear();
    m_arrAttributes.clear();
    AppLogNotice(L"  Enumerating files...");
    Notify(NULL, NULL, 0, 0, FSN_DUP_WALK_START);
    CFSUtil::EnumFS(pszPath, L"*.*", this, TRUE);
    Notify(NULL, NULL, 0, 0, FSN_DUP_WALK_END);

    DWORD n = (DWORD)m_arrItems.size();
    AppLogNotice(L"  %d %s found...", n, n == 1 ? L"file" : L"files");
    m_arrRead.assign(n, FILEREAD{kNotRead, FALSE, 0, 0, {}});
    m_qwHeldBytes = 0;
    if (n >= 2) {
        // Later files of each size, in walk order.
        std::map<DWORD, std::vector<DWORD>> bySize;
        for (DWORD k = 0; k < n; k++)
            bySize[m_arrItems[k].dwSize].push_back(k);
        Notify(NULL, NULL, 0, n - 1, FSN_DUP_COMPARE_START);
        for (DWORD i = 0; i + 1 < n && !m_bAbort; i++) {
            DUPFILEITEM& first = m_arrItems[i];
            Notify(first.strName, first.strFolder, i + 1, n - i - 1, FSN_DUP_COMPARE_FILE);
            const std::vector<DWORD>& same = bySize[first.dwSize];
            auto it = std::upper_bound(same.begin(), same.end(), i);
            for (; it != same.end() && !m_bAbort; ++it) {
                DUPFILEITEM& second = m_arrItems[*it];
                Notify(second.strName, second.strFolder, *it, n - i - 1, FSN_DUP_COMPARE_PAIR);
                if (m_bAbort)
                    break;
                if (!IsDuplicatePair(i, *it))
                    continue;
                first.bDuplicate = second.bDuplicate = TRUE;
                first.nGroupMaster = second.nGroupMaster = (int)i;
                dwDuplicates++;
                qwWastedBytes += first.dwSize;
            }
            // Compared with every later file of its size: its bytes are done with.
            Release(i);
            Notify(NULL, NULL, 0, 0, FSN_DUP_COMPARE_DONE);
        }
        LogGroups();
    }
    m_arrRead.clear();
    Notify(NULL, NULL, 0, n, FSN_DUP_END);
    AppLogTrace(L"CFSDupFileEnumerator::EnumDuplicateFiles()");
    return TRUE;
}

void CFSDupFileEnumerator::LogGroups()
{
    if (dwDuplicates == 0) {
        AppLogNotice(L"  No duplicate files found...");
        return;
    }
    AppLogNotice(L"  Duplicates found:");
    int nLines = 0;
    for (size_t k = 0; k < m_arrItems.size(); k++) {
        const DUPFILEITEM& master = m_arrItems[k];
        if (!master.bDuplicate || master.nGroupMaster != (int)k)
            continue;
        for (size_t l = k + 1; l < m_arrItems.size(); l++) {
            const DUPFILEITEM& copy = m_arrItems[l];
            if (!copy.bDuplicate || copy.nGroupMaster != (int)k)
                continue;
            AppLogNotice(L"    File '%s' is a duplicate of file '%s' (size = %d bytes, CRC = 0x%x)...",
                         (LPCWSTR)GetItemPath(copy), (LPCWSTR)GetItemPath(master), copy.dwSize, copy.dwCRC);
            nLines++;
        }
    }
    AppLogNotice(L"  %d %s found", nLines, nLines == 1 ? L"duplicate" : L"duplicates");
}

BOOL CFSDupFileEnumerator::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (m_bAbort)
        return FALSE;
    CString strPath = FinderRules::JoinPath(pszFolder, pFindData->cFileName);
    if (FinderRules::SkippedByLocation(strPath, m_options.bSkipStorage, m_options.bSkipRAM))
        return TRUE;
    DWORD dwAttr = pFindData->dwFileAttributes;
    if (dwAttr & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    dwFilesSeen++;
    if (FinderRules::SkippedByAttributes(dwAttr, m_options.bSkipROM, m_options.bSkipReadOnly, m_options.bSkipHidden,
                                         m_options.bSkipSystem) ||
        pFindData->nFileSizeLow < m_options.dwMinFileSizeToCheck)
        return TRUE;
    DUPFILEITEM item;
    item.strName = pFindData->cFileName;
    item.strFolder = pszFolder;
    item.dwSize = pFindData->nFileSizeLow;
    item.dwCRC = 0;
    item.bDuplicate = FALSE;
    item.nGroupMaster = 0;
    m_arrItems.push_back(item);
    m_arrAttributes.push_back(dwAttr);
    Notify(item.strName, item.strFolder, 0, 0, FSN_FILE_EXAMINED);
    return TRUE;
}
