// The finders: duplicate groups against jdupes and fdupes, the largest files
// and folders against find's sizes, empty folders, and broken shortcuts with
// their fixes, inside a throw-away device.
#include <gtest/gtest.h>

#include "FSBadLnkEnumerator.h"
#include "FSDupFileEnumerator.h"
#include "FSEmptyFolderEnumerator.h"
#include "FSLargeFileEnumerator.h"
#include "FSLargeFolderEnumerator.h"
#include "FinderRules.h"
#include "dup_groups.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring Trees() { return testkit::HostPath(testkit::Env(L"FINDER_TREES")); }

std::vector<std::string> Lines(const std::wstring& path) { return testkit::ReadLines(path); }

// "size<TAB>relative path" lines of the fixture.
std::vector<std::pair<ULONGLONG, std::string>> SizeLines(const wchar_t* name, size_t count)
{
    std::vector<std::pair<ULONGLONG, std::string>> out;
    for (const std::string& l : Lines(Trees() + L"\\" + name)) {
        size_t tab = l.find('\t');
        if (out.size() < count && tab != std::string::npos)
            out.push_back({std::stoull(l.substr(0, tab)), l.substr(tab + 1)});
    }
    return out;
}

std::string Relative(const CString& path, const std::wstring& base)
{
    return testkit::Utf8(std::wstring((LPCWSTR)path).substr(base.size() + 1));
}

DUPFILEOPTIONS DupOptions(DWORD bCRC)
{
    // Minimum 16, names free, RAM and cards searched, read-only, system,
    // hidden and ROM files skipped.
    DUPFILEOPTIONS o = {16, 0, bCRC, 0, 0, 1, 1, 1, 1};
    return o;
}

std::vector<std::string> Groups(const CFSDupFileEnumerator& e, const std::wstring& base)
{
    return DupGroupLines(e, base.size());
}

void MarkDupAttributes(const std::wstring& dup)
{
    ::SetFileAttributesW((dup + L"\\e\\hid_three.bin").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((dup + L"\\e\\f\\sys_five.dat").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((dup + L"\\b\\ro_two.bin").c_str(), FILE_ATTRIBUTE_READONLY);
}

// Records the events; stops the run at a chosen comparison.
class CEventLog : public IFSNotify {
public:
    void Notify(LPCWSTR pszText1, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1, DWORD) override
    {
        m_events.push_back(dwEvent);
        m_texts.push_back(pszText1 ? pszText1 : L"");
        m_values.push_back(dwValue1);
        (void)dwPos;
        (void)dwTotal;
        if (dwEvent == FSN_DUP_COMPARE_PAIR && ++m_nPairs == m_nStopAtPair && m_pDup) {
            m_pDup->Abort();
            m_nStoppedAt = m_events.size();
        }
    }
    size_t Count(DWORD dwEvent, size_t from = 0) const
    {
        return std::count(m_events.begin() + from, m_events.end(), dwEvent);
    }
    std::vector<DWORD> m_events;
    std::vector<std::wstring> m_texts;
    std::vector<DWORD> m_values;
    CFSDupFileEnumerator* m_pDup = nullptr;
    int m_nPairs = 0;
    int m_nStopAtPair = -1;
    size_t m_nStoppedAt = 0;
};

void Write(const std::wstring& path, const std::string& bytes)
{
    size_t slash = path.find_last_of(L'\\');
    for (size_t p = path.find(L'\\', 1); p != std::wstring::npos && p <= slash; p = path.find(L'\\', p + 1))
        ::CreateDirectoryW(path.substr(0, p).c_str(), NULL);
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(testkit::WriteBytes(path, bytes)) << testkit::Utf8(path);
}

}  // namespace

TEST(DupFinder, GroupsEqualJdupesAndFdupes)
{
    std::wstring dup = Trees() + L"\\dup";
    MarkDupAttributes(dup);
    std::vector<std::string> jdupes = Lines(Trees() + L"\\dup_jdupes.txt");
    ASSERT_EQ(jdupes.size(), 3u);
    EXPECT_EQ(jdupes, Lines(Trees() + L"\\dup_fdupes.txt"));

    CFSDupFileEnumerator e;
    e.SetOptions(DupOptions(TRUE));
    EXPECT_TRUE(e.EnumDuplicateFiles(dup.c_str()));
    EXPECT_EQ(Groups(e, dup), jdupes);
    EXPECT_EQ(e.dwDuplicates, 1u + 2u + 4u);
    EXPECT_EQ(e.qwWastedBytes, 100u + 2 * 200u + 4 * 300u);
    // Every file of the tree was met; empty and small ones were not collected.
    EXPECT_EQ(e.dwFilesSeen, 21u);
    for (int k = 0; k < e.GetCount(); k++) {
        const DUPFILEITEM& item = e.GetItem(k);
        EXPECT_GE(item.dwSize, 16u);
        if (item.bDuplicate && item.nGroupMaster != k) {
            EXPECT_TRUE(
                CFSDupFileEnumerator::SameContents(CFSDupFileEnumerator::GetItemPath(item),
                                                   CFSDupFileEnumerator::GetItemPath(e.GetItem(item.nGroupMaster))));
        }
    }

    // With hidden files searched, the hidden copy joins its group.
    DUPFILEOPTIONS o = DupOptions(TRUE);
    o.bSkipHidden = FALSE;
    e.SetOptions(o);
    e.EnumDuplicateFiles(dup.c_str());
    EXPECT_EQ(e.dwDuplicates, 8u);
}

TEST(DupFinder, SizeOnlyMatchesAreListedButNeverEqual)
{
    std::wstring dup = Trees() + L"\\dup";
    MarkDupAttributes(dup);
    CFSDupFileEnumerator e;
    e.SetOptions(DupOptions(FALSE));
    e.EnumDuplicateFiles(dup.c_str());
    std::vector<std::string> groups = Groups(e, dup);
    std::vector<std::string> expected = Lines(Trees() + L"\\dup_jdupes.txt");
    expected.push_back("a\\samesize1.bin|b\\samesize2.bin");
    expected.push_back("c\\crc_a.bin|e\\crc_b.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups, expected);
    // What deleting such a member checks first.
    EXPECT_FALSE(
        CFSDupFileEnumerator::SameContents((dup + L"\\c\\crc_a.bin").c_str(), (dup + L"\\e\\crc_b.bin").c_str()));
    EXPECT_FALSE(CFSDupFileEnumerator::SameContents((dup + L"\\a\\samesize1.bin").c_str(),
                                                    (dup + L"\\b\\samesize2.bin").c_str()));
    EXPECT_FALSE(
        CFSDupFileEnumerator::SameContents((dup + L"\\a\\two0.bin").c_str(), (dup + L"\\a\\missing.bin").c_str()));
    EXPECT_TRUE(CFSDupFileEnumerator::SameContents((dup + L"\\a\\two0.bin").c_str(), (dup + L"\\b\\two1.bin").c_str()));

    // The CRC-colliding pair really shares its CRC: only the bytes tell them apart.
    DWORD a = 0, b = 0;
    ASSERT_TRUE(CFSUtil::GetFileCRC32((dup + L"\\c\\crc_a.bin").c_str(), &a));
    ASSERT_TRUE(CFSUtil::GetFileCRC32((dup + L"\\e\\crc_b.bin").c_str(), &b));
    EXPECT_EQ(a, b);
}

TEST(DupFinder, EventsAndStopDuringComparison)
{
    std::wstring dup = Trees() + L"\\dup";
    MarkDupAttributes(dup);
    CFSDupFileEnumerator e;
    CEventLog log;
    e.SetNotify(&log);
    e.SetOptions(DupOptions(TRUE));
    e.EnumDuplicateFiles(dup.c_str());
    ASSERT_GE(log.m_events.size(), 4u);
    EXPECT_EQ(log.m_events.front(), (DWORD)FSN_DUP_WALK_START);
    EXPECT_EQ(log.m_events.back(), (DWORD)FSN_DUP_END);
    EXPECT_EQ(log.Count(FSN_FILE_EXAMINED), (size_t)e.GetCount());
    EXPECT_EQ(log.Count(FSN_DUP_COMPARE_START), 1u);
    EXPECT_EQ(log.Count(FSN_DUP_COMPARE_FILE), (size_t)e.GetCount() - 1);
    EXPECT_EQ(log.Count(FSN_DUP_COMPARE_DONE), (size_t)e.GetCount() - 1);

    // Stop from the observer at the second comparison: nothing is compared
    // after it, the run still ends with its end event and keeps what it found.
    CFSDupFileEnumerator stopped;
    CEventLog stopLog;
    stopLog.m_pDup = &stopped;
    stopLog.m_nStopAtPair = 2;
    stopped.SetNotify(&stopLog);
    stopped.SetOptions(DupOptions(TRUE));
    stopped.EnumDuplicateFiles(dup.c_str());
    ASSERT_GT(stopLog.m_nStoppedAt, 0u);
    EXPECT_EQ(stopLog.Count(FSN_DUP_COMPARE_PAIR, stopLog.m_nStoppedAt), 0u);
    EXPECT_EQ(stopLog.Count(FSN_DUP_COMPARE_FILE, stopLog.m_nStoppedAt), 0u);
    EXPECT_EQ(stopLog.m_events.back(), (DWORD)FSN_DUP_END);
    EXPECT_LE(stopped.dwDuplicates, 1u);

    // One collected file: no comparison events at all.
    std::wstring one = testkit::ScratchFolder(L"dup_one");
    Write(one + L"\\only.bin", std::string(64, 'x'));
    CEventLog oneLog;
    e.SetNotify(&oneLog);
    e.EnumDuplicateFiles(one.c_str());
    EXPECT_EQ(oneLog.m_events,
              (std::vector<DWORD>{FSN_DUP_WALK_START, FSN_FILE_EXAMINED, FSN_DUP_WALK_END, FSN_DUP_END}));
}

TEST(DupFinder, NamesWithPercentAndNonAnsiAndVanishedFiles)
{
    std::wstring root = testkit::ScratchFolder(L"dup_names");
    std::string bytes(40, 'q');
    Write(root + L"\\a\\100% done.txt", bytes);
    Write(root + L"\\b\\\x0444\x0430\x0439\x043b %s.txt", bytes);
    Write(root + L"\\b\\gone.txt", bytes);
    // A file that vanishes between the walk and the comparison is skipped.
    class CVanish : public IFSNotify {
    public:
        void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD dwEvent, DWORD, DWORD) override
        {
            if (dwEvent == FSN_DUP_WALK_END)
                ::DeleteFileW(m_strPath.c_str());
        }
        std::wstring m_strPath;
    } vanish;
    vanish.m_strPath = root + L"\\b\\gone.txt";
    CFSDupFileEnumerator e;
    e.SetNotify(&vanish);
    e.SetOptions(DupOptions(TRUE));
    e.EnumDuplicateFiles(root.c_str());
    EXPECT_EQ(Groups(e, root),
              (std::vector<std::string>{"a\\100% done.txt|b\\" + testkit::Utf8(L"\x0444\x0430\x0439\x043b %s.txt")}));
    EXPECT_TRUE(testkit::FileExists(root + L"\\a\\100% done.txt"));
}

TEST(DupFinder, LoopsAndSecondNamesAreNoCopies)
{
    std::wstring loop = Trees() + L"\\loop";
    CFSDupFileEnumerator e;
    e.SetOptions(DupOptions(TRUE));
    e.EnumDuplicateFiles(loop.c_str());
    // The link back to "loop" is not followed round: each name is met once.
    EXPECT_EQ(e.dwFilesSeen, 3u);
    std::vector<std::string> groups = Groups(e, loop);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_NE(groups[0].find("a\\f.bin"), std::string::npos);
    EXPECT_FALSE(CFSDupFileEnumerator::SameContents((loop + L"\\c\\g.bin").c_str(), (loop + L"\\c\\hard.bin").c_str()));
    EXPECT_TRUE(CFSDupFileEnumerator::SameContents((loop + L"\\a\\f.bin").c_str(), (loop + L"\\c\\hard.bin").c_str()));
}

// A folder reached again through links is never walked again, in both
// finders: a link straight back to a parent, and a plain folder that comes
// round again below a link. No folder link is entered at all: what lies
// behind one is met by its own name only.
TEST(Finders, NoFolderIsWalkedAgainBelowItself)
{
    const struct {
        const wchar_t* tree;
        DWORD dwFiles;  // names met once each
        size_t nGroups;
    } cases[] = {
        {L"loop", 3, 1},
        {L"loop_in_link", 1, 0},  // p\z\f.bin: l leads to p\z and is not entered
    };
    for (const auto& c : cases) {
        std::wstring root = Trees() + L"\\" + c.tree;
        CFSDupFileEnumerator dup;
        dup.SetOptions(DupOptions(TRUE));
        dup.EnumDuplicateFiles(root.c_str());
        EXPECT_EQ(dup.dwFilesSeen, c.dwFiles) << testkit::Utf8(c.tree);
        EXPECT_EQ(Groups(dup, root).size(), c.nGroups) << testkit::Utf8(c.tree);

        DWORD dwFiles = 0, dwFolders = 0;
        ULONGLONG qwSize = 0, qwOnDisk = 0;
        CFSLargeFolderEnumerator folders;
        EXPECT_TRUE(folders.GetFolderUsedSpace(root.c_str(), &dwFiles, &dwFolders, &qwSize, &qwOnDisk));
        EXPECT_EQ(dwFiles, c.dwFiles) << testkit::Utf8(c.tree);
    }
}

// The walk lists folders as the device does (a mount folder is a volume, a ROM
// file carries its bits, no dot entries): the finders' skips rest on it.
TEST(Finders, TheWalkSeesTheDevicesMountsAndRomFiles)
{
    struct CListing : public IEnumFS {
        BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR) override
        {
            attrs[pFindData->cFileName] = pFindData->dwFileAttributes;
            return TRUE;
        }
        std::map<std::wstring, DWORD> attrs;
    };
    std::string saved = testkit::ReadBytes(ce::ProfilePath());
    ASSERT_TRUE(testkit::WriteDeviceProfile("[mounts]\r\nDSK1:=\\Walk Card\r\n[rom]\r\n\\Walk\\rom.dll=\r\n"));
    Write(L"\\Walk\\plain.dat", std::string(100, 'p'));
    Write(L"\\Walk\\rom.dll", std::string(200, 'r'));
    Write(L"\\Walk Card\\f.dat", std::string(300, 'f'));

    CListing root, walk;
    CFSUtil::EnumFS(L"\\", L"*", &root, FALSE);
    CFSUtil::EnumFS(L"\\Walk", L"*", &walk, FALSE);
    EXPECT_EQ(root.attrs[L"Walk Card"], (DWORD)FINDER_ATTR_MOUNT);
    EXPECT_EQ(root.attrs.count(L"."), 0u);
    EXPECT_EQ(root.attrs.count(L".."), 0u);
    EXPECT_EQ(walk.attrs.size(), 2u);
    EXPECT_EQ(walk.attrs[L"rom.dll"] & CE_FILE_ATTRIBUTE_ROMBITS,
              (DWORD)(CE_FILE_ATTRIBUTE_INROM | CE_FILE_ATTRIBUTE_ROMMODULE));
    EXPECT_EQ(walk.attrs[L"plain.dat"] & CE_FILE_ATTRIBUTE_ROMBITS, 0u);

    // Skipping ROM modules leaves the plain file; skipping mount points leaves
    // the card out of the folders' list.
    CFSLargeFileEnumerator files;
    LARGEFILEOPTIONS fo = {10, 0, 0, 1, 0, 0, 0};
    files.SetOptions(fo);
    files.EnumLargeFiles(L"\\Walk");
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetItem(0).dwSize, 100u);

    CFSLargeFolderEnumerator folders;
    LARGEFOLDEROPTIONS o = {100, 0, 0, 1, 0, 0, 0, 0};
    folders.SetOptions(o);
    folders.EnumLargeFolders(L"\\");
    ASSERT_GT(folders.GetCount(), 0);
    for (int k = 0; k < folders.GetCount(); k++)
        EXPECT_EQ(std::wstring((LPCWSTR)folders.GetItem(k).strPath).find(L"Walk Card"), std::wstring::npos);

    ASSERT_TRUE(testkit::WriteDeviceProfile(saved));
}

// Many same-size groups, read ahead while the comparison runs: the groups
// are the files of equal bytes, whether the copies' write times differ or
// are all one, and a second name of a file is no copy of it.
TEST(DupFinder, ManyGroupsEqualTheContentsWrittenWithAnyWriteTimes)
{
    std::wstring root = testkit::ScratchFolder(L"dup_many");
    std::map<std::string, std::vector<std::string>> byContents;
    for (int i = 0; i < 240; i++) {
        // Twelve sizes; five contents per size, and every ninth file unlike any other.
        size_t size = 100 + (i % 12) * 8;
        int variant = i % 9 == 0 ? 1000 + i : (i * 7) % 5;
        std::string bytes(size, '\0');
        for (size_t b = 0; b < size; b++)
            bytes[b] = (char)((b * 31 + variant * 17 + size) & 0xff);
        std::string rel = "d" + std::to_string(i % 7) + "\\f" + std::to_string(i) + ".bin";
        Write(root + L"\\" + std::wstring(rel.begin(), rel.end()), bytes);
        byContents[bytes].push_back(rel);
    }
    std::vector<std::string> expected;
    for (auto& c : byContents) {
        if (c.second.size() < 2)
            continue;
        std::sort(c.second.begin(), c.second.end());
        std::string g;
        for (auto& m : c.second)
            g += (g.empty() ? "" : "|") + m;
        expected.push_back(g);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_GT(expected.size(), 30u);
    // A second name of a file of its own contents.
    ::DeleteFileW((root + L"\\d0\\second name.bin").c_str());
    ASSERT_TRUE(::CreateHardLinkW((root + L"\\d0\\second name.bin").c_str(), (root + L"\\d0\\f0.bin").c_str(), NULL));

    const FILETIME one = {0x12345678, 0x01d00000};
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            for (int i = 0; i < 240; i++) {
                std::wstring path = root + L"\\d" + std::to_wstring(i % 7) + L"\\f" + std::to_wstring(i) + L".bin";
                HANDLE h = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                         OPEN_EXISTING, 0, NULL);
                ASSERT_NE(h, INVALID_HANDLE_VALUE);
                EXPECT_TRUE(::SetFileTime(h, NULL, NULL, &one));
                ::CloseHandle(h);
            }
        }
        CFSDupFileEnumerator e;
        e.SetOptions(DupOptions(TRUE));
        EXPECT_TRUE(e.EnumDuplicateFiles(root.c_str()));
        EXPECT_EQ(Groups(e, root), expected) << "pass " << pass;
        EXPECT_EQ(e.dwFilesSeen, 241u);
    }
}

// The readers that read ahead of the comparison: what they read must be what
// the comparison would have read itself, however the two meet. Each case is
// searched, then searched again by the same enumerator to the end.
TEST(DupFinder, ReadAheadCases)
{
    struct FILESPEC {
        std::string name;
        size_t size;
        int variant;  // equal variants and sizes are equal bytes; 2 is 1 with its last byte changed
    };
    struct CASE {
        const char* title;
        std::vector<FILESPEC> files;
        bool lockFirst;      // the first file of the largest group held open without sharing
        int stopAtPair;      // the observer stops the first search there
        std::vector<std::string> groups;
    };
    std::vector<CASE> cases = {
        // Larger than what is held whole: read ahead for the CRC only, the
        // bytes compared by a second read; the last byte tells two apart.
        {"files above the hold size",
         {{"a\\big1.bin", 1536 * 1024 + 3, 1},
          {"b\\big2.bin", 1536 * 1024 + 3, 1},
          {"c\\big3.bin", 1536 * 1024 + 3, 2},
          {"c\\small.bin", 700, 1},
          {"d\\small.bin", 700, 1}},
         false,
         -1,
         {"a\\big1.bin|b\\big2.bin", "c\\small.bin|d\\small.bin"}},
        // The group's first file in walk order cannot be read, so its pass
        // reads none of the others: they are taken from the readers later,
        // out of order. The groups are those found while it could be read,
        // without it.
        {"first file of a group unreadable",
         {{"a\\one.bin", 5000, 1},
          {"b\\two.bin", 5000, 1},
          {"c\\three.bin", 5000, 1},
          {"c\\other.bin", 900, 3},
          {"d\\other.bin", 900, 3}},
         true,
         -1,
         {"a\\one.bin|b\\two.bin|c\\three.bin", "c\\other.bin|d\\other.bin"}},
        // Stopped while the readers are busy: the search ends and the same
        // enumerator searches again from a clean start.
        {"stop while reading ahead", {}, false, 3, {}},
    };
    // The stopped case: many copies of one size, so the readers have work.
    std::vector<std::string> copies;
    for (int i = 0; i < 300; i++) {
        copies.push_back("s" + std::to_string(i % 5) + "\\f" + std::to_string(i) + ".bin");
        cases[2].files.push_back({copies.back(), 3000, 7});
    }
    std::sort(copies.begin(), copies.end());
    std::string all;
    for (auto& n : copies)
        all += (all.empty() ? "" : "|") + n;
    cases[2].groups = {all};

    int nCase = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.title);
        std::wstring root = testkit::ScratchFolder((L"dup_ahead" + std::to_wstring(nCase++)).c_str());
        for (const FILESPEC& f : c.files) {
            std::string bytes(f.size, '\0');
            for (size_t b = 0; b < f.size; b++)
                bytes[b] = (char)((b * 13 + (f.variant == 2 ? 1 : f.variant) * 101) & 0xff);
            if (f.variant == 2)  // the first variant but its last byte
                bytes[f.size - 1] ^= 1;
            Write(root + L"\\" + std::wstring(f.name.begin(), f.name.end()), bytes);
        }
        std::vector<std::string> groups = c.groups;
        HANDLE hLocked = INVALID_HANDLE_VALUE;
        if (c.lockFirst) {
            CFSDupFileEnumerator before;
            before.SetOptions(DupOptions(TRUE));
            before.EnumDuplicateFiles(root.c_str());
            ASSERT_EQ(Groups(before, root), groups);
            // The master of the first listed group is the first of its files walked.
            int nFirst = -1;
            for (int k = 0; k < before.GetCount() && nFirst < 0; k++)
                if (before.GetItem(k).bDuplicate && before.GetItem(k).dwSize == 5000)
                    nFirst = before.GetItem(k).nGroupMaster;
            ASSERT_GE(nFirst, 0);
            CString strFirst = CFSDupFileEnumerator::GetItemPath(before.GetItem(nFirst));
            hLocked = ::CreateFileW(strFirst, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
            ASSERT_NE(hLocked, INVALID_HANDLE_VALUE);
            std::string strName = Relative(strFirst, root);
            std::stringstream members(groups[0]);
            std::string strMember, strKept;
            while (std::getline(members, strMember, '|'))
                if (strMember != strName)
                    strKept += (strKept.empty() ? "" : "|") + strMember;
            ASSERT_NE(strKept, groups[0]);
            groups[0] = strKept;
        }
        CFSDupFileEnumerator e;
        e.SetOptions(DupOptions(TRUE));
        if (c.stopAtPair > 0) {
            CEventLog log;
            log.m_pDup = &e;
            log.m_nStopAtPair = c.stopAtPair;
            e.SetNotify(&log);
            EXPECT_TRUE(e.EnumDuplicateFiles(root.c_str()));
            EXPECT_EQ(log.m_events.back(), (DWORD)FSN_DUP_END);
            EXPECT_LT(e.dwDuplicates, (DWORD)c.stopAtPair);
            e.SetNotify(NULL);
        }
        EXPECT_TRUE(e.EnumDuplicateFiles(root.c_str()));
        EXPECT_EQ(Groups(e, root), groups);
        if (hLocked != INVALID_HANDLE_VALUE)
            ::CloseHandle(hLocked);
    }
}

TEST(EmptyFolder, Cases)
{
    std::wstring root = testkit::ScratchFolder(L"empty_folders");
    ::CreateDirectoryW((root + L"\\empty").c_str(), NULL);
    ::CreateDirectoryW((root + L"\\\x00e9t\x00e9").c_str(), NULL);
    Write(root + L"\\hidden\\h.txt", "h");
    ::SetFileAttributesW((root + L"\\hidden\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ::CreateDirectoryW((root + L"\\nested").c_str(), NULL);
    ::CreateDirectoryW((root + L"\\nested\\inner").c_str(), NULL);
    Write(root + L"\\file.txt", "f");
    struct Case {
        const wchar_t* path;
        BOOL empty;
    } const cases[] = {
        {L"\\empty", TRUE},         {L"\\empty\\", TRUE},  {L"\\\x00e9t\x00e9", TRUE},
        {L"\\hidden", FALSE},       {L"\\nested", FALSE},   // an empty sub-folder is something
        {L"\\nested\\inner", TRUE}, {L"\\missing", FALSE},  // cannot be listed: not known to be empty
        {L"\\file.txt", FALSE},                             // not a folder
    };
    CFSEmptyFolderEnumerator e;
    for (const Case& c : cases)
        EXPECT_EQ(e.IsFolderEmpty((root + c.path).c_str()), c.empty) << testkit::Utf8(c.path);
}

TEST(LargeFinders, ReplacementAndTieOrder)
{
    DWORD (*size)(const LARGEFILEITEM&) = [](const LARGEFILEITEM& i) { return i.dwSize; };
    // Sizes 5, 7, 7 in walk order come out second, third, first.
    std::vector<LARGEFILEITEM> items = {{L"first", 5}, {L"second", 7}, {L"third", 7}};
    FinderRules::ExchangeSort(items, size);
    EXPECT_STREQ(items[0].strPath, L"second");
    EXPECT_STREQ(items[1].strPath, L"third");
    EXPECT_STREQ(items[2].strPath, L"first");
    struct Case {
        std::vector<DWORD> sizes;
        DWORD newSize;
        int replaced;
    } const cases[] = {
        {{9, 3, 3, 8}, 4, 1},   // the first of the smallest
        {{9, 3, 3, 8}, 3, -1},  // equal is not larger
        {{9, 3, 3, 8}, 2, -1}, {{}, 5, -1}, {{0xFFFFFFFF}, 0xFFFFFFFF, -1},
    };
    for (const Case& c : cases) {
        std::vector<LARGEFILEITEM> list;
        for (DWORD s : c.sizes)
            list.push_back({L"x", s});
        EXPECT_EQ(FinderRules::ReplacementIndex(list, c.newSize, size), c.replaced) << c.newSize;
    }
}

TEST(LargeFinders, SizesOnDiskAreWholeClusters)
{
    struct Case {
        ULONGLONG size;
        DWORD cluster;
        ULONGLONG onDisk;
    } const cases[] = {
        {0, 4096, 0},       {1, 4096, 4096}, {4096, 4096, 4096},
        {4097, 4096, 8192}, {5000, 0, 5000}, {0x100000001ull, 512, 0x100000200ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFSUtil::RoundToClusters(c.size, c.cluster), c.onDisk) << c.size << " " << c.cluster;
}

TEST(LargeFinders, LargestFilesEqualFind)
{
    std::wstring large = Trees() + L"\\large";
    CFSLargeFileEnumerator e;
    CEventLog log;
    e.SetNotify(&log);
    LARGEFILEOPTIONS o = {10, 0, 0, 1, 1, 1, 1};
    e.SetOptions(o);
    EXPECT_TRUE(e.EnumLargeFiles(large.c_str()));
    auto expected = SizeLines(L"large_files.txt", 10);
    ASSERT_EQ(e.GetCount(), 10);
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(e.GetItem(k).dwSize, expected[k].first) << k;
        EXPECT_EQ(Relative(e.GetItem(k).strPath, large), expected[k].second) << k;
    }
    EXPECT_EQ(log.Count(FSN_LARGEFILE_ENTRY), 14u);
    EXPECT_EQ(log.Count(FSN_LARGEFILE_RESULT), 10u);
    EXPECT_EQ(log.m_events.back(), (DWORD)FSN_LARGEFILE_END);
}

TEST(LargeFinders, LargestFoldersEqualSums)
{
    std::wstring large = Trees() + L"\\large";
    CFSLargeFolderEnumerator e;
    CEventLog log;
    e.SetNotify(&log);
    LARGEFOLDEROPTIONS o = {10, 0, 0, 1, 1, 1, 1, 1};
    e.SetOptions(o);
    EXPECT_TRUE(e.EnumLargeFolders(large.c_str()));
    auto expected = SizeLines(L"large_folders.txt", 10);
    ASSERT_EQ(e.GetCount(), 10);
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(e.GetItem(k).qwSize, expected[k].first) << k;
        EXPECT_EQ(Relative(e.GetItem(k).strPath, large), expected[k].second) << k;
        EXPECT_EQ(e.GetItem(k).qwSizeOnDisk, e.GetItem(k).qwSize) << "no clusters outside FAT volumes";
    }
    EXPECT_EQ(e.GetFoldersMeasured(), 13);
    EXPECT_EQ(log.Count(FSN_LARGEFOLDER_MEASURE), 13u);
    EXPECT_EQ(log.Count(FSN_LARGEFOLDER_RESULT), 10u);

    // "f" holds f6 and, below it, g (f7) and g\h (f8).
    DWORD dwFiles = 0, dwFolders = 0;
    ULONGLONG qwSize = 0, qwOnDisk = 0;
    CFSLargeFolderEnumerator single;
    EXPECT_TRUE(single.GetFolderUsedSpace((large + L"\\f\\").c_str(), &dwFiles, &dwFolders, &qwSize, &qwOnDisk));
    EXPECT_EQ(dwFiles, 3u);
    EXPECT_EQ(dwFolders, 2u);
    EXPECT_EQ(qwSize, 102400u);
}

TEST(LargeFinders, SkippedFilesCountButWeighNothing)
{
    std::wstring root = testkit::ScratchFolder(L"large_skips");
    Write(root + L"\\top\\plain.bin", std::string(1000, 'p'));
    Write(root + L"\\top\\hidden.bin", std::string(5000, 'h'));
    Write(root + L"\\top\\hid\\inner.bin", std::string(300, 'i'));
    ::SetFileAttributesW((root + L"\\top\\hidden.bin").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((root + L"\\top\\hid").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

    CFSLargeFolderEnumerator folders;
    LARGEFOLDEROPTIONS o = {10, 0, 0, 1, 1, 1, 1, 1};
    folders.SetOptions(o);
    folders.EnumLargeFolders(root.c_str());
    // The hidden folder is no candidate, but its file counts in "top".
    ASSERT_EQ(folders.GetCount(), 1);
    EXPECT_EQ(folders.GetItem(0).dwFiles, 3u);
    EXPECT_EQ(folders.GetItem(0).dwSubFolders, 1u);
    EXPECT_EQ(folders.GetItem(0).qwSize, 1300u);

    CFSLargeFileEnumerator files;
    LARGEFILEOPTIONS fo = {10, 0, 0, 1, 1, 1, 1};
    files.SetOptions(fo);
    files.EnumLargeFiles(root.c_str());
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_EQ(files.GetItem(0).dwSize, 1000u);
}

TEST(LargeFinders, MessageQueueFileNeverCounts)
{
    Write(L"\\Windows\\MsgQueueDataFileMicrosoft", std::string(300000, 'm'));
    Write(L"\\Windows\\MsgQueueDataFileMicrosoft.1", std::string(200000, 'm'));
    Write(L"\\Windows\\ordinary.dat", std::string(100000, 'o'));
    CFSLargeFileEnumerator files;
    LARGEFILEOPTIONS fo = {10000, 0, 0, 0, 0, 0, 0};
    files.SetOptions(fo);
    files.EnumLargeFiles(L"\\Windows");
    std::set<std::wstring> listed;
    for (int k = 0; k < files.GetCount(); k++)
        listed.insert((LPCWSTR)files.GetItem(k).strPath);
    EXPECT_EQ(listed.count(L"\\Windows\\ordinary.dat"), 1u);
    EXPECT_EQ(listed.count(L"\\Windows\\MsgQueueDataFileMicrosoft"), 0u);
    EXPECT_EQ(listed.count(L"\\Windows\\MsgQueueDataFileMicrosoft.1"), 0u);
}

namespace {

struct LinkCase {
    const wchar_t* name;
    std::string bytes;
    int issue;  // -1: fine, not listed
    const wchar_t* target;
    const wchar_t* fix;  // empty: no fix
};

}  // namespace

TEST(BadLinks, IssuesAndFixes)
{
    Write(L"\\Temp\\targets\\app.exe", "a");
    Write(L"\\Temp\\targets\\with space\\game.exe", "g");
    Write(L"\\T#\\x y.exe", "x");
    Write(L"\\Windows\\relprog.exe", "r");
    const LinkCase cases[] = {
        {L"ok_abs.lnk", "21#\\Temp\\targets\\app.exe", -1, L"", L""},
        {L"ok_quoted.lnk", "26#\"\\Temp\\targets\\app.exe\" -x", -1, L"", L""},
        {L"ok_shell.lnk", "8#:MSPROG", -1, L"", L""},
        {L"ok_relative.lnk", "16#relprog.exe -o", -1, L"", L""},
        {L"missing.lnk", "22#\\Temp\\targets\\gone.exe", 3, L"\\Temp\\targets\\gone.exe", L""},
        {L"fixable.lnk", "33#\\Temp\\targets\\with space\\game.exe", 3, L"\\Temp\\targets\\with",
         L"35#\"\\Temp\\targets\\with space\\game.exe\""},
        {L"fixable_q.lnk", "37#\\Temp\\targets\\with space\\game.exe?arg", 3, L"\\Temp\\targets\\with",
         L"39#\"\\Temp\\targets\\with space\\game.exe\"?arg"},
        {L"args.lnk", "36#\\Temp\\targets\\with space\\game.exe -x", 3, L"\\Temp\\targets\\with", L""},
        {L"quoted.lnk", "35#\"\\Temp\\targets\\with space\\gone.exe\"", 3, L"\\Temp\\targets\\with space\\gone.exe",
         L""},
        {L"extra_quote.lnk", "30#\"\\Temp\\targets\\app.exe\" -x \"y", 3, L"\\Temp\\targets\\app.exe\" -x ", L""},
        {L"hash.lnk", "11#\\T#\\x y.exe", 3, L"\\T#\\x", L"13#\"\\T#\\x y.exe\""},
        {L"UPPER.LNK", "9#\\gone.exe", 3, L"\\gone.exe", L""},
        {L"a.lnk.txt", "9#\\gone.exe", -1, L"", L""},
        {L"toosmall.lnk", "", 2, L"", L""},
        {L"toolarge.lnk", "600#\\" + std::string(600, 'z'), 2, L"", L""},
        {L"nohash.lnk", "not a shortcut", 2, L"", L""},
    };
    for (const LinkCase& c : cases)
        Write(std::wstring(L"\\Temp\\links\\") + c.name, c.bytes);
    // A shortcut held open without sharing cannot be read.
    Write(L"\\Temp\\links\\locked.lnk", "9#\\gone.exe");
    HANDLE hLock = ::CreateFileW(L"\\Temp\\links\\locked.lnk", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);

    CFSBadLnkEnumerator e;
    CEventLog log;
    e.SetNotify(&log);
    EXPECT_TRUE(e.EnumBadLnkFiles(L"\\Temp\\links"));
    ::CloseHandle(hLock);
    EXPECT_EQ(e.GetExaminedCount(), 16);
    EXPECT_EQ(log.Count(FSN_FILE_EXAMINED), 16u);
    int nListed = 0;
    for (const LinkCase& c : cases) {
        int k = 0;
        while (k < e.GetCount() && e.GetItem(k).strName != c.name)
            k++;
        SCOPED_TRACE(testkit::Utf8(c.name));
        if (c.issue < 0) {
            EXPECT_EQ(k, e.GetCount());
            continue;
        }
        nListed++;
        ASSERT_LT(k, e.GetCount());
        const BADLNKITEM& item = e.GetItem(k);
        EXPECT_EQ(item.dwIssue, (DWORD)c.issue);
        EXPECT_STREQ(item.strTarget, c.target);
        EXPECT_EQ(item.bCanBeFixed, *c.fix ? TRUE : FALSE);
        EXPECT_STREQ(item.strFixedLnkData, c.fix);
        EXPECT_EQ(item.dwFileSize, (DWORD)c.bytes.size());
    }
    EXPECT_EQ(e.GetCount(), nListed + 1);
    EXPECT_EQ(e.GetBadCount(), e.GetCount());

    // Skipping the object store leaves nothing to examine here.
    BADLNKOPTIONS skip = {TRUE, FALSE};
    e.SetOptions(skip);
    e.EnumBadLnkFiles(L"\\Temp\\links");
    EXPECT_EQ(e.GetExaminedCount(), 0);
}

TEST(BadLinks, FixWritesWholeTextAndKeepsAttributes)
{
    const std::wstring link = L"\\Temp\\fix\\game.lnk";
    Write(L"\\Temp\\fix\\with space\\game.exe", "g");
    Write(link, "28#\\Temp\\fix\\with space\\game.exe");
    ::SetFileAttributesW(link.c_str(), FILE_ATTRIBUTE_READONLY);
    CFSBadLnkEnumerator e;
    e.EnumBadLnkFiles(L"\\Temp\\fix");
    ASSERT_EQ(e.GetCount(), 1);
    ASSERT_TRUE(e.GetItem(0).bCanBeFixed);
    EXPECT_TRUE(CFSBadLnkEnumerator::WriteLinkFile(link.c_str(), e.GetItem(0).strFixedLnkData));
    EXPECT_EQ(testkit::ReadBytes(link), "31#\"\\Temp\\fix\\with space\\game.exe\"");
    EXPECT_EQ(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    CString strTarget;
    EXPECT_TRUE(GetShortcutTarget(L"game.lnk", L"\\Temp\\fix", strTarget));
    EXPECT_STREQ(strTarget, L"\\Temp\\fix\\with space\\game.exe");
    e.EnumBadLnkFiles(L"\\Temp\\fix");
    EXPECT_EQ(e.GetCount(), 0);

    // When the new text cannot be written, the shortcut stays as it was.
    const std::string before = testkit::ReadBytes(link);
    ::CreateDirectoryW((link + L".new").c_str(), NULL);
    EXPECT_FALSE(CFSBadLnkEnumerator::WriteLinkFile(link.c_str(), L"5#\\x.ex"));
    EXPECT_EQ(testkit::ReadBytes(link), before);
    EXPECT_EQ(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    ::RemoveDirectoryW((link + L".new").c_str());

    // A text the ANSI code page cannot hold is not written as "?".
    EXPECT_FALSE(CFSBadLnkEnumerator::WriteLinkFile(link.c_str(), L"9#\\\x0444.exe"));
    EXPECT_EQ(testkit::ReadBytes(link), before);
}

TEST(BadLinks, CuttingRule)
{
    struct Case {
        std::string bytes;
        const wchar_t* raw;
        const wchar_t* cut;
    } const cases[] = {
        {"20#\"\\a b\\c.exe\" -x \"y\" z", L"\"\\a b\\c.exe\" -x \"y\" z", L"\\a b\\c.exe\" -x \"y"},
        {"9#\"\\a.exe -x", L"\"\\a.exe -x", L""},
        {"9#\\a.exe?x y", L"\\a.exe?x y", L"\\a.exe?x"},  // a blank anywhere wins over "?"
        {"9#\\a.exe?x,y", L"\\a.exe?x,y", L"\\a.exe"},
        {"9#\\a.exe,x?y", L"\\a.exe,x?y", L"\\a.exe,x"},  // "?" before ","
        {"7#\\a.exe", L"\\a.exe", L"\\a.exe"},
    };
    for (const Case& c : cases) {
        Write(L"\\Temp\\cut\\c.lnk", c.bytes);
        CString strRaw, strCut;
        EXPECT_TRUE(GetRawShortcutTarget(L"c.lnk", L"\\Temp\\cut", strRaw));
        EXPECT_TRUE(GetShortcutTarget(L"c.lnk", L"\\Temp\\cut", strCut));
        EXPECT_STREQ(strRaw, c.raw);
        EXPECT_STREQ(strCut, c.cut) << c.bytes;
    }
    CString strOut = L"stale";
    EXPECT_FALSE(GetShortcutTarget(L"none.lnk", L"\\Temp\\cut", strOut));
    EXPECT_TRUE(strOut.IsEmpty());
}
