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
// Read-ahead: a slot no reader took yet, one being read, one read and waiting
// for the comparison, one the comparison took (or read itself).
const BYTE kFree = 0, kTaken = 1, kReady = 2, kUsed = 3;
// Two: more only queue on the system's handle lock, as the opens and closes
// of one process are served one at a time.
const int kReaders = 2;
// How far the readers may run ahead: files read and not taken yet.
const DWORD kAheadFiles = 64;
const ULONGLONG kAheadBytes = 16 * 1048576;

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
      m_pNotify(NULL),
      m_nAheadNext(0),
      m_dwAheadReady(0),
      m_qwAheadBytes(0),
      m_bAheadStop(FALSE)
{
    ::InitializeSRWLock(&m_aheadLock);
    ::InitializeConditionVariable(&m_aheadRoom);
    ::InitializeConditionVariable(&m_aheadRead);
    memset(&m_options, 0, sizeof(m_options));
    m_options.dwMinFileSizeToCheck = 2;
}

CFSDupFileEnumerator::~CFSDupFileEnumerator() { StopReadAhead(); }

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

void CFSDupFileEnumerator::ReadItem(DWORD dwItem, BOOL bHold, READRESULT& result)
{
    ReadPath(GetItemPath(m_arrItems[dwItem]), m_arrItems[dwItem].dwSize, m_arrAttributes[dwItem], bHold, result);
}

// Runs on the readers too: it touches nothing of the enumerator but the stop flag.
void CFSDupFileEnumerator::ReadPath(LPCWSTR pszPath, DWORD dwSize, DWORD dwAttributes, BOOL bHold,
                                    READRESULT& result)
{
    result.bOk = FALSE;
    result.bHeld = FALSE;
    result.dwCRC = 0;
    result.data.clear();
    if (dwAttributes & CE_FILE_ATTRIBUTE_INROM) {
        AppLogWarn(L"  File '%s' is in ROM, skipping CRC calculation...", pszPath);
        return;
    }
    HANDLE h = OpenForCompare(pszPath);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Unable to open file '%s', skipping CRC calculation...", pszPath);
        return;
    }
    // Small files come whole in one read; larger ones in large blocks, kept
    // only up to the hold limit.
    DWORD dwChunk = std::min<DWORD>(std::max<DWORD>(dwSize + 1, 4096), kReadBlockSize);
    std::vector<BYTE>& data = result.data;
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
            AppLogErr(L"  Reading file '%s' failed, skipping CRC calculation...", pszPath);
            bOk = FALSE;
            break;
        }
        dwCRC = CFSUtil::UpdateCRC32(dwCRC, p, n);
        if (bHold)
            data.resize(data.size() - (dwChunk - n));
        // A short read is the end of a file.
        if (n < dwChunk)
            break;
        if (m_bAbort) {
            bOk = FALSE;  // a stopped search wants no more of a large file
            break;
        }
        if (bHold && data.size() > kHoldLimit) {
            bHold = FALSE;  // it grew since the walk
            data.clear();
        }
    }
    ::CloseHandle(h);
    result.bOk = bOk;
    result.bHeld = bOk && bHold;
    result.dwCRC = dwCRC;
    if (!result.bHeld)
        std::vector<BYTE>().swap(data);
}

void CFSDupFileEnumerator::Store(DWORD dwItem, READRESULT& result, BOOL bFirst)
{
    FILEREAD& r = m_arrRead[dwItem];
    if (bFirst && m_arrGroupOf[dwItem] >= 0 && --m_arrGroupLeft[m_arrGroupOf[dwItem]] == 0)
        m_arrGroupsDone.push_back(m_arrGroupOf[dwItem]);
    if (!result.bOk) {
        r.bState = kUnreadable;
        DropUnsharedCRCs();
        return;
    }
    m_arrItems[dwItem].dwCRC = result.dwCRC;
    m_qwHeldBytes -= r.data.size();
    r.data.swap(result.data);
    m_qwHeldBytes += r.data.size();
    r.bHeld = result.bHeld;
    r.bState = kRead;
    DropUnsharedCRCs();
}

BOOL CFSDupFileEnumerator::Load(DWORD dwItem, BOOL bHold)
{
    FILEREAD& r = m_arrRead[dwItem];
    if (r.bState == kUnreadable)
        return FALSE;
    if (r.bState == kRead && (r.bHeld || !bHold))
        return TRUE;
    // A first read keeps the bytes anyway: the file is being compared, or
    // is the first of its size.
    BOOL bFirst = r.bState == kNotRead;
    DWORD dwSize = m_arrItems[dwItem].dwSize;
    bHold = (bHold || bFirst) && dwSize <= kHoldLimit && m_qwHeldBytes + dwSize <= kHoldBudget;
    READRESULT result;
    if (!bFirst || !TakeReadAhead(dwItem, result))
        ReadItem(dwItem, bHold, result);
    else if (result.bHeld && !bHold) {
        result.bHeld = FALSE;  // read ahead whole; the budget has no room for it
        std::vector<BYTE>().swap(result.data);
    }
    Store(dwItem, result, bFirst);
    return r.bState == kRead;
}

void CFSDupFileEnumerator::StartReadAhead()
{
    // The comparison reads a group's files during its first file's pass, in
    // walk order, so groups in the order of their first files.
    std::vector<int> arrOrder;
    for (size_t g = 0; g < m_arrGroups.size(); g++)
        arrOrder.push_back((int)g);
    std::sort(arrOrder.begin(), arrOrder.end(),
              [this](int a, int b) { return m_arrGroups[a].front() < m_arrGroups[b].front(); });
    m_arrAhead.clear();
    m_arrAheadSlotOf.assign(m_arrItems.size(), -1);
    for (int g : arrOrder)
        for (DWORD k : m_arrGroups[g]) {
            m_arrAheadSlotOf[k] = (int)m_arrAhead.size();
            AHEADSLOT slot;
            slot.bState = kFree;
            slot.dwItem = k;
            slot.strPath = (LPCWSTR)GetItemPath(m_arrItems[k]);
            slot.result.bOk = FALSE;
            slot.result.bHeld = FALSE;
            slot.result.dwCRC = 0;
            m_arrAhead.push_back(std::move(slot));
        }
    m_nAheadNext = 0;
    m_dwAheadReady = 0;
    m_qwAheadBytes = 0;
    m_bAheadStop = FALSE;
    if (m_arrAhead.size() < 2)
        return;
    for (int k = 0; k < kReaders; k++) {
        try {
            m_arrReaders.emplace_back(&CFSDupFileEnumerator::ReaderLoop, this);
        } catch (...) {
            // Fewer readers, or none: the comparison reads what no reader took.
            AppLogWarn(L"  Unable to start reader %d, reading with %d...", k + 1, k);
            break;
        }
    }
}

void CFSDupFileEnumerator::StopReadAhead()
{
    ::AcquireSRWLockExclusive(&m_aheadLock);
    m_bAheadStop = TRUE;
    ::ReleaseSRWLockExclusive(&m_aheadLock);
    ::WakeAllConditionVariable(&m_aheadRoom);
    // A reader in the middle of a file finishes it (a stopped search cuts a
    // large one short); none waits on the comparison.
    for (std::thread& t : m_arrReaders)
        t.join();
    m_arrReaders.clear();
    m_arrAhead.clear();
    m_arrAheadSlotOf.clear();
    m_dwAheadReady = 0;
    m_qwAheadBytes = 0;
}

void CFSDupFileEnumerator::ReaderLoop()
{
    for (;;) {
        ::AcquireSRWLockExclusive(&m_aheadLock);
        while (!(m_bAheadStop || m_bAbort || m_nAheadNext >= m_arrAhead.size() ||
                 (m_dwAheadReady < kAheadFiles && m_qwAheadBytes < kAheadBytes)))
            ::SleepConditionVariableSRW(&m_aheadRoom, &m_aheadLock, INFINITE, 0);
        // Slots the comparison read itself are passed over.
        while (m_nAheadNext < m_arrAhead.size() && m_arrAhead[m_nAheadNext].bState != kFree)
            m_nAheadNext++;
        if (m_bAheadStop || m_bAbort || m_nAheadNext >= m_arrAhead.size()) {
            ::ReleaseSRWLockExclusive(&m_aheadLock);
            return;
        }
        AHEADSLOT* pSlot = &m_arrAhead[m_nAheadNext++];
        pSlot->bState = kTaken;
        ::ReleaseSRWLockExclusive(&m_aheadLock);
        // Neither the slot's path nor the item's size and attributes change
        // while the comparison runs.
        DWORD dwSize = m_arrItems[pSlot->dwItem].dwSize;
        READRESULT result;
        ReadPath(pSlot->strPath.c_str(), dwSize, m_arrAttributes[pSlot->dwItem], dwSize <= kHoldLimit, result);
        ::AcquireSRWLockExclusive(&m_aheadLock);
        m_qwAheadBytes += result.data.size();
        pSlot->result = std::move(result);
        pSlot->bState = kReady;
        m_dwAheadReady++;
        ::ReleaseSRWLockExclusive(&m_aheadLock);
        ::WakeAllConditionVariable(&m_aheadRead);
    }
}

// TRUE with the file's read when a reader read it; FALSE when the caller
// reads it itself (no reader took it, and none will now).
BOOL CFSDupFileEnumerator::TakeReadAhead(DWORD dwItem, READRESULT& result)
{
    int nSlot = dwItem < m_arrAheadSlotOf.size() ? m_arrAheadSlotOf[dwItem] : -1;
    if (nSlot < 0)
        return FALSE;
    ::AcquireSRWLockExclusive(&m_aheadLock);
    AHEADSLOT& slot = m_arrAhead[nSlot];
    if (slot.bState == kFree || slot.bState == kUsed) {
        slot.bState = kUsed;
        ::ReleaseSRWLockExclusive(&m_aheadLock);
        return FALSE;
    }
    // Being read: the reader ends the file without waiting on anyone.
    while (slot.bState != kReady)
        ::SleepConditionVariableSRW(&m_aheadRead, &m_aheadLock, INFINITE, 0);
    result = std::move(slot.result);
    slot.bState = kUsed;
    m_dwAheadReady--;
    m_qwAheadBytes -= result.data.size();
    ::ReleaseSRWLockExclusive(&m_aheadLock);
    ::WakeAllConditionVariable(&m_aheadRoom);
    return TRUE;
}

void CFSDupFileEnumerator::Release(DWORD dwItem)
{
    FILEREAD& r = m_arrRead[dwItem];
    m_qwHeldBytes -= r.data.size();
    r.data = std::vector<BYTE>();
    r.bHeld = FALSE;
}

// Once every file of a group was read.
void CFSDupFileEnumerator::DropUnsharedCRCs()
{
    // Bytes are compared only between files of equal CRC: a file whose CRC no
    // other file of its group has needs its CRC alone.
    for (int g : m_arrGroupsDone) {
        std::map<DWORD, int> counts;
        for (DWORD k : m_arrGroups[g])
            if (m_arrRead[k].bState == kRead)
                counts[m_arrItems[k].dwCRC]++;
        for (DWORD k : m_arrGroups[g]) {
            FILEREAD& r = m_arrRead[k];
            if (r.bState != kRead || counts[m_arrItems[k].dwCRC] > 1 || !r.bHeld)
                continue;
            m_qwHeldBytes -= r.data.size();
            r.data = std::vector<BYTE>();
            r.bHeld = FALSE;
        }
    }
    m_arrGroupsDone.clear();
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
    if (a.data.size() != b.data.size() || memcmp(a.data.data(), b.data.data(), a.data.size()) != 0)
        return FALSE;
    // Two names of one file (a link), or two entries of one chain on a card,
    // are no copy: deleting one loses both. Their listed times say nothing:
    // a cross-linked pair keeps the times of the two entries.
    if (Identify(dwFirst) && Identify(dwSecond) && a.qwIndex == b.qwIndex && a.dwVolume == b.dwVolume) {
        AppLogWarn(L"  '%s' and '%s' are one file, not copies...", (LPCWSTR)GetItemPath(m_arrItems[dwFirst]),
                   (LPCWSTR)GetItemPath(m_arrItems[dwSecond]));
        return FALSE;
    }
    return TRUE;
}

BOOL CFSDupFileEnumerator::Identify(DWORD dwItem)
{
    FILEREAD& r = m_arrRead[dwItem];
    if (r.bIdentified)
        return r.qwIndex != 0;
    r.bIdentified = TRUE;
    HANDLE h = OpenForCompare(GetItemPath(m_arrItems[dwItem]));
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(h, &info)) {
        r.dwVolume = info.dwVolumeSerialNumber;
        r.qwIndex = ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    }
    ::CloseHandle(h);
    return r.qwIndex != 0;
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
    m_arrRead.assign(n, FILEREAD{kNotRead, FALSE, FALSE, 0, 0, {}});
    m_qwHeldBytes = 0;
    if (n >= 2) {
        // Later files of each size, in walk order.
        std::map<DWORD, std::vector<DWORD>> bySize;
        for (DWORD k = 0; k < n; k++)
            bySize[m_arrItems[k].dwSize].push_back(k);
        // The files a comparison will read: two or more of a size (and of a
        // name, when names must match). Once a group is read whole, the bytes
        // of a file whose CRC no other file of it has are dropped.
        std::map<std::pair<DWORD, std::wstring>, std::vector<DWORD>> candidates;
        if (m_options.bCompareCRC) {
            for (DWORD k = 0; k < n; k++) {
                const DUPFILEITEM& item = m_arrItems[k];
                if (item.dwSize == 0 || bySize[item.dwSize].size() < 2)
                    continue;
                std::wstring strKey;
                if (m_options.bStrictNameComparison) {
                    CString strLower = item.strName;
                    strLower.MakeLower();
                    strKey = (LPCWSTR)strLower;
                }
                candidates[std::make_pair(item.dwSize, strKey)].push_back(k);
            }
        }
        m_arrGroups.clear();
        m_arrGroupOf.assign(n, -1);
        m_arrGroupLeft.clear();
        m_arrGroupsDone.clear();
        for (auto& c : candidates) {
            if (c.second.size() < 2)
                continue;
            for (DWORD k : c.second)
                m_arrGroupOf[k] = (int)m_arrGroups.size();
            m_arrGroupLeft.push_back((DWORD)c.second.size());
            m_arrGroups.push_back(std::move(c.second));
        }
        if (m_options.bCompareCRC)
            StartReadAhead();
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
                // A copy is compared again only as the first of a pair, and
                // then only with a file of its CRC that is no copy of it.
                Release(*it);
            }
            // Compared with every later file of its size: its bytes are done with.
            Release(i);
            Notify(NULL, NULL, 0, 0, FSN_DUP_COMPARE_DONE);
        }
        StopReadAhead();
        m_arrGroups.clear();
        m_arrGroupOf.clear();
        m_arrGroupLeft.clear();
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
    // Each master's copies gathered in one pass: looking through the later
    // files once per master grew with the square of the files.
    std::vector<std::vector<size_t>> arrCopies(m_arrItems.size());
    for (size_t l = 0; l < m_arrItems.size(); l++)
        if (m_arrItems[l].bDuplicate && m_arrItems[l].nGroupMaster < (int)l)
            arrCopies[m_arrItems[l].nGroupMaster].push_back(l);
    int nLines = 0;
    for (size_t k = 0; k < m_arrItems.size(); k++) {
        const DUPFILEITEM& master = m_arrItems[k];
        if (!master.bDuplicate || master.nGroupMaster != (int)k)
            continue;
        for (size_t l : arrCopies[k]) {
            const DUPFILEITEM& copy = m_arrItems[l];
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
