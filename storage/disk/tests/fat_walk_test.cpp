// The raw directory walk: the same entries, in the same order, as the
// independent decoding that the fixture checked against mdir; corrupt
// folders end the walk with a logged stop; entry decoding edge cases.
#include "fat_test_util.h"

#include <regex>
#include <gtest/gtest.h>

using namespace fattest;

namespace {

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::wstring w;
    for (unsigned char c : bytes)
        w += (wchar_t)c;
    return testkit::Utf8(w);
}

std::string FormatShort(const std::string& raw)
{
    std::string base = raw.substr(0, 8), ext = raw.substr(8, 3);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    while (!ext.empty() && ext.back() == ' ')
        ext.pop_back();
    return Latin1ToUtf8(ext.empty() ? base : base + "." + ext);
}

class CCollect : public IEnumFATFS {
public:
    BOOL EnumItem(FATFINDDATA* f, LPCWSTR folder) override
    {
        char line[64];
        sprintf(line, "\t%lu\t%lu\t%lu", f->m_dwAttributes, f->m_dwFirstCluster, f->m_dwSize);
        m_rows.push_back(testkit::Utf8(folder) + "\t" + testkit::Utf8(f->m_strName) + "\t" +
                         FormatShort(f->m_strShortName) + line);
        if (m_rows.size() > 100000)
            return FALSE;  // a runaway walk fails the test instead of hanging it
        return m_stopIn.empty() || testkit::Utf8(folder) != m_stopIn;
    }
    std::vector<std::string> m_rows;
    std::string m_stopIn;
};

struct Opened {
    explicit Opened(const std::string& image) : io(LoadImage(image))
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, L"DSK1:");
    }
    ~Opened() { CFATHelper::FATClose(&vol); }
    std::unique_ptr<CMemSectorIO> io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

}  // namespace

TEST(Walk, ListsWhatMdirLists)
{
    const char* images[] = {"tree12",    "tree16", "tree32", "fat12_512", "partitioned",
                            "forensics", "frag16", "frag32", "frag12",    "root32"};
    for (const char* name : images) {
        std::vector<std::string> want = ReadLines(ImagePath(name, ".walk"));
        if (std::string(name) == "forensics" && want.empty())
            continue;
        ScopedSettings set;
        Opened o(name);
        ASSERT_TRUE(o.ok) << name;
        CCollect walk;
        EXPECT_TRUE(CFATHelper::EnumFATFS(&o.vol, L"\\", L"*", &walk, TRUE));
        EXPECT_EQ(want.size(), walk.m_rows.size()) << name;
        for (size_t i = 0; i < want.size() && i < walk.m_rows.size(); i++)
            if (want[i] != walk.m_rows[i]) {
                ADD_FAILURE() << name << " row " << i << "\n want " << want[i] << "\n got  " << walk.m_rows[i];
                break;
            }
        EXPECT_FALSE(o.vol.m_bVolumeWritten);
    }
}

TEST(Walk, EveryCacheSizeGivesTheSameListing)
{
    std::vector<std::string> want = ReadLines(ImagePath("tree16", ".walk"));
    const DWORD sizes[] = {0, 4, 128};
    for (DWORD n : sizes) {
        ScopedSettings set;
        set->m_bCacheClusters = n != 0;
        set->m_dwClusterCacheInitialSize = n;
        set->m_bFATCacheIsDynamic = TRUE;
        set->m_dwFATCacheInitialSize = 4;
        Opened o("tree16");
        ASSERT_TRUE(o.ok);
        CCollect walk;
        CFATHelper::EnumFATFS(&o.vol, L"\\", L"*", &walk, TRUE);
        EXPECT_EQ(want, walk.m_rows) << n;
    }
}

TEST(Walk, MaskFolderAndCallbackStop)
{
    ScopedSettings set;
    CLogCapture log;
    Opened o("tree16");
    ASSERT_TRUE(o.ok);
    CCollect txt;
    CFATHelper::EnumFATFS(&o.vol, L"\\", L"*.TXT", &txt, TRUE);
    std::vector<std::string> names;
    for (auto& r : txt.m_rows)
        names.push_back(r.substr(0, r.find('\t', 2)));
    // Only root entries match; no folder name matches, so none is entered.
    EXPECT_EQ((std::vector<std::string>{"\\\tREADME.TXT", "\\\tÜnïcödé naïve café.txt", "\\\t日本語のファイル.txt"}),
              names);

    CCollect sub;
    CFATHelper::EnumFATFS(&o.vol, L"\\Documents\\Reports 2026", L"*", &sub, FALSE);
    ASSERT_EQ(3u, sub.m_rows.size());
    EXPECT_EQ(0u, sub.m_rows[2].find("\\Documents\\Reports 2026\tQuarterly summary.txt\tQUARTE~1.TXT\t32\t"));

    CCollect stop;
    stop.m_stopIn = "\\Documents";
    CFATHelper::EnumFATFS(&o.vol, L"\\", L"*", &stop, TRUE);
    std::vector<std::string> all = ReadLines(ImagePath("tree16", ".walk"));
    size_t inDocs = 0;
    for (auto& r : stop.m_rows)
        inDocs += r.rfind("\\Documents\t", 0) == 0;
    EXPECT_EQ(1u, inDocs);                      // the first entry only
    EXPECT_EQ(all.back(), stop.m_rows.back());  // the parent went on
    EXPECT_TRUE(log.Contains(L"  pEnumFATFS returned FALSE, exiting..."));

    FATFINDDATA f;
    EXPECT_FALSE(CFATHelper::FATFindFirst(&f, &o.vol, L"x"));
    // A relative path is refused with the engine's warning naming it.
    EXPECT_TRUE(std::regex_search(log.Dump(), std::regex("  Invalid file \\w+ 'x'")));
    EXPECT_FALSE(CFATHelper::FATFindFirst(&f, &o.vol, L"\\Documents\\"));
    EXPECT_TRUE(log.Contains(L"  Error nFileNamePos is"));
    EXPECT_FALSE(CFATHelper::FATFindFirst(&f, &o.vol, L"\\Nothing\\*"));
    EXPECT_FALSE(CFATHelper::EnumFATFS(&o.vol, L"\\", L"*", NULL, TRUE));
}

// Each case damages tree16 and names the stop the walk must log.
TEST(Walk, CorruptFoldersEndTheWalk)
{
    struct Case {
        const char* what;
        void (*damage)(FATVOLUME& v);
        const wchar_t* line;
    };
    // The damage functions are plain function pointers: no captures.
    struct Entry {
        static DWORD FirstCluster(FATVOLUME& v, const wchar_t* path)
        {
            FATFINDDATA f;
            EXPECT_TRUE(CFATHelper::FATFindFirst(&f, &v, path));
            DWORD c = f.m_dwFirstCluster;
            CFATHelper::FATFindClose(&f);
            return c;
        }
    };
    const Case cases[] = {
        {"folder chain loops",
         [](FATVOLUME& v) {
             std::vector<DWORD> chain;
             DWORD c = Entry::FirstCluster(v, L"\\Many");
             ASSERT_TRUE(CFATHelper::GetChain(&v, c, chain, NULL));
             ASSERT_GE(chain.size(), 2u);
             // The first cluster is full, so the walk follows the link.
             CFATHelper::SetFATClusterValueAll(&v, chain.front(), chain.front());
         },
         L"loops"},
        {"folder links beyond the last cluster",
         [](FATVOLUME& v) {
             DWORD c = Entry::FirstCluster(v, L"\\Many");
             CFATHelper::SetFATClusterValueAll(&v, c, v.GetHighestCluster() + 7);
         },
         L"links beyond the last cluster"},
        {"folder contains its ancestor",
         [](FATVOLUME& v) {
             DWORD d00 = Entry::FirstCluster(v, L"\\D00");
             FATFINDDATA f;
             ASSERT_TRUE(CFATHelper::FATFindFirst(&f, &v, L"\\D00\\D01\\D02\\D03"));
             ASSERT_TRUE(CFATHelper::SetDirEntryFirstCluster(&v, &f, d00));
             CFATHelper::FATFindClose(&f);
         },
         L"points to cluster"},
        {"folder starts outside the volume",
         [](FATVOLUME& v) {
             FATFINDDATA f;
             ASSERT_TRUE(CFATHelper::FATFindFirst(&f, &v, L"\\Empty folder"));
             ASSERT_TRUE(CFATHelper::SetDirEntryFirstCluster(&v, &f, 0x7FFFFFF));
             CFATHelper::FATFindClose(&f);
         },
         L"which is not in the volume"},
    };
    for (const Case& c : cases) {
        ScopedSettings set;
        CLogCapture log;
        Opened o("tree16");
        ASSERT_TRUE(o.ok);
        c.damage(o.vol);
        CCollect walk;
        EXPECT_TRUE(CFATHelper::EnumFATFS(&o.vol, L"\\", L"*", &walk, TRUE)) << c.what;
        EXPECT_LT(walk.m_rows.size(), 1000u) << c.what;
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
        // Entries outside the damaged folder are still listed.
        EXPECT_NE(walk.m_rows.end(), std::find_if(walk.m_rows.begin(), walk.m_rows.end(),
                                                  [](const std::string& r) {
                                                      return r.find("Quarterly summary.txt") != std::string::npos;
                                                  }))
            << c.what;
    }
}

TEST(DirEntries, ShortNamesTimesAndChecksums)
{
    CLogCapture log;
    auto entry = [](const char* name11) {
        std::vector<BYTE> e(32, 0);
        memcpy(e.data(), name11, 11);
        e[11] = 0x20;
        PutLE16(&e[16], (27 << 9) | (6 << 5) | 15);  // 2007-06-15
        PutLE16(&e[24], (27 << 9) | (6 << 5) | 15);
        PutLE16(&e[18], (27 << 9) | (6 << 5) | 15);
        return e;
    };
    struct Case {
        const char* raw;
        const char* name;
    };
    const Case names[] = {{"README  TX ", "README.TX"},
                          {"MAKEFILE   ", "MAKEFILE"},
                          {".          ", "."},
                          {"..         ", ".."},
                          {"\x05"
                           "BC     TXT",
                           "\xE5"
                           "BC.TXT"}};
    for (const Case& c : names) {
        FATFINDDATA f;
        std::vector<BYTE> e = entry(c.raw);
        CFATHelper::ParseShortDirEntry(&f, e.data());
        std::string name = testkit::Utf8(f.m_strName).substr(f.m_strShortName[0] == '\xE5' ? 2 : 0);
        EXPECT_EQ(std::string(c.name, strlen(c.name)),
                  std::string(f.m_strShortName.substr(0, 1) == "\xE5" ? "\xE5" : "") + name)
            << c.raw;
        EXPECT_EQ((BYTE)c.name[0], (BYTE)f.m_strShortName[0]);
    }

    struct TimeCase {
        BYTE tenth;
        WORD time;
        WORD sec, ms;
    };
    const TimeCase times[] = {{150, (10 << 11) | (0 << 5) | 29, 59, 500}, {100, (10 << 11) | 14, 29, 0}, {0, 0, 0, 0}};
    for (const TimeCase& t : times) {
        FATFINDDATA f;
        std::vector<BYTE> e = entry("TIME    TXT");
        e[13] = t.tenth;
        PutLE16(&e[14], t.time);
        CFATHelper::ParseShortDirEntry(&f, e.data());
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&f.m_ftCreation, &st));
        EXPECT_EQ(t.sec, st.wSecond) << (int)t.tenth;
        EXPECT_EQ(t.ms, st.wMilliseconds) << (int)t.tenth;
    }

    // Invalid dates warn and give a zero time, never the previous entry's.
    FATFINDDATA f;
    std::vector<BYTE> good = entry("GOOD    TXT");
    CFATHelper::ParseShortDirEntry(&f, good.data());
    EXPECT_NE(0u, f.m_ftLastWrite.dwLowDateTime | f.m_ftLastWrite.dwHighDateTime);
    std::vector<BYTE> bad = entry("BAD     TXT");
    PutLE16(&bad[24], (27 << 9) | (13 << 5) | 1);
    PutLE16(&bad[16], (27 << 9) | (6 << 5) | 0);
    f.m_strName.clear();
    CFATHelper::ParseShortDirEntry(&f, bad.data());
    EXPECT_EQ(0u, f.m_ftLastWrite.dwLowDateTime | f.m_ftLastWrite.dwHighDateTime);
    EXPECT_EQ(0u, f.m_ftCreation.dwLowDateTime | f.m_ftCreation.dwHighDateTime);
    EXPECT_TRUE(log.Contains(L"  Warning, DIR_WrtDate has an invalid wMonth member (13)!"));
    EXPECT_TRUE(log.Contains(L"  Warning, DIR_CrtDate has an invalid wDay member (0)!"));

    // A 14-character long name in two entries, last part first.
    std::vector<BYTE> l2(32, 0xFF), l1(32, 0);
    std::wstring name = L"Fourteen chars";
    BYTE sum = CFATHelper::ShortNameChecksum((const BYTE*)"FOURTE~1   ");
    auto put = [&](std::vector<BYTE>& e, BYTE ord, size_t from) {
        const int offs[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (int k = 0; k < 13; k++) {
            size_t i = from + k;
            WORD ch = i < name.size() ? name[i] : (i == name.size() ? 0 : 0xFFFF);
            PutLE16(&e[offs[k]], ch);
        }
        e[0] = ord;
        e[11] = 0x0F;
        e[12] = 0;
        e[13] = sum;
        PutLE16(&e[26], 0);
    };
    put(l2, 0x42, 13);
    put(l1, 0x01, 0);
    FATFINDDATA g;
    CFATHelper::ParseLongDirEntry(&g, l2.data());
    CFATHelper::ParseLongDirEntry(&g, l1.data());
    g.m_bLongPending = TRUE;
    std::vector<BYTE> s = entry("FOURTE~1   ");
    CFATHelper::ParseShortDirEntry(&g, s.data());
    EXPECT_EQ(name, g.m_strName);
    EXPECT_FALSE(log.Contains(L"checksum does not match"));
    s[0] = 'X';
    g.m_strName.clear();
    CFATHelper::ParseLongDirEntry(&g, l2.data());
    CFATHelper::ParseLongDirEntry(&g, l1.data());
    CFATHelper::ParseShortDirEntry(&g, s.data());
    EXPECT_EQ(name, g.m_strName);
    EXPECT_TRUE(log.Contains(L"  Warning, dir entry name checksum does not match"));
    EXPECT_TRUE(log.Contains(L"  DIR_Name, 0x58"));
}

TEST(Walk, MasksMatchWithTheProgramsOneMatcher)
{
    ScopedSettings set;
    Opened o("tree16");
    ASSERT_TRUE(o.ok);
    struct Case {
        const wchar_t* mask;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // The "*" gives back what it took and letters compare without case:
        // a matcher that stops at the first "e" finds nothing here.
        {L"*e", {"MAKEFILE"}},
        {L"*ü*", {"Ünïcödé naïve café.txt"}},
        {L"*.TXT", {"README.TXT", "Ünïcödé naïve café.txt", "日本語のファイル.txt"}},
        {L"?.?", {"A.B"}},
        {L"many", {"Many"}},
        {L"*.*.*", {}},
    };
    for (const Case& c : cases) {
        CCollect root;
        CFATHelper::EnumFATFS(&o.vol, L"\\", c.mask, &root, FALSE);
        std::vector<std::string> names;
        for (auto& r : root.m_rows) {
            size_t a = r.find('\t') + 1;
            names.push_back(r.substr(a, r.find('\t', a) - a));
        }
        EXPECT_EQ(c.names, names) << testkit::Utf8(c.mask);
    }
}
