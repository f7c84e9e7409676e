// Writes through the engine: chain moves (also with a failing device), entries
// for recovered chains and directory extension. Each case leaves its image in
// fat_out as "<kind>__<source image>__<variant>.img"; fat_write_verify.py
// then checks them with fsck.fat and mtools.
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

struct CacheMode {
    const char* name;
    BOOL cache, dynamic, writeBack;
};
const CacheMode kModes[] = {
    {"staticwb", TRUE, FALSE, TRUE}, {"staticwt", TRUE, FALSE, FALSE},  {"dynwb", TRUE, TRUE, TRUE},
    {"dynwt", TRUE, TRUE, FALSE},    {"uncached", FALSE, FALSE, FALSE},
};

void Apply(const CacheMode& m)
{
    FATSETTINGS& s = CFATHelper::Settings();
    s.m_bCacheFAT = m.cache;
    s.m_bFATCacheIsDynamic = m.dynamic;
    s.m_bFATCacheIsWriteBack = m.writeBack;
    s.m_dwFATCacheInitialSize = 8;
}

std::wstring OutImage(const std::string& kind, const std::string& src, const std::string& variant)
{
    return OutPath(kind + "__" + src + "__" + variant + ".img");
}

// Finds a file in the root; pos keeps the entry's position.
DWORD FindRootFile(FATVOLUME& v, const wchar_t* name, FATFINDDATA& pos)
{
    std::wstring path = std::wstring(L"\\") + name;
    if (!CFATHelper::FATFindFirst(&pos, &v, path.c_str()))
        return 0;
    return pos.m_dwFirstCluster;
}

BOOL Contiguous(const std::vector<DWORD>& chain)
{
    for (size_t i = 1; i < chain.size(); i++)
        if (chain[i] != chain[i - 1] + 1)
            return FALSE;
    return TRUE;
}

std::vector<BYTE> FATArea(CMemSectorIO& io, FATVOLUME& v)
{
    const BYTE* p = io.Sector(v.m_dwFirstFATSector);
    return std::vector<BYTE>(p, p + (size_t)v.m_dwNumFATs * v.m_dwSectorsPerFAT * v.m_dwBytesPerSector);
}

}  // namespace

TEST(MoveChain, DefragmentsAFileInEveryCacheMode)
{
    const char* images[] = {"frag12", "frag16", "frag32"};
    for (const char* image : images) {
        for (const CacheMode& m : kModes) {
            ScopedSettings set;
            CLogCapture log;
            Apply(m);
            std::wstring out = OutImage("moved", image, m.name);
            ASSERT_TRUE(::CopyFileW(ImagePath(image).c_str(), out.c_str(), FALSE));
            CFATImageIO io;
            ASSERT_TRUE(io.Open(out.c_str(), TRUE));
            CFATHelper::SetSectorIO(&io);
            FATVOLUME vol;
            ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
            FATFINDDATA pos;
            DWORD first = FindRootFile(vol, L"BIG.BIN", pos);
            ASSERT_NE(0u, first);
            std::vector<DWORD> chain;
            ASSERT_TRUE(CFATHelper::GetChain(&vol, first, chain, NULL));
            ASSERT_EQ(12u, chain.size());
            ASSERT_FALSE(Contiguous(chain));
            DWORD start = 0, len = 0;
            ASSERT_TRUE(CFATHelper::FindFreeChain(&vol, 12, TRUE, TRUE, &start, &len, FALSE) ||
                        CFATHelper::FindFreeChain(&vol, 12, TRUE, FALSE, &start, &len, FALSE));
            ASSERT_EQ(12u, len);
            ASSERT_TRUE(CFATHelper::MoveChain(&vol, first, start, 12)) << image << " " << m.name;
            ASSERT_TRUE(CFATHelper::SetDirEntryFirstCluster(&vol, &pos, start));
            CFATHelper::FATFindClose(&pos);
            ASSERT_TRUE(CFATHelper::FATClose(&vol));
            io.Close();

            // Read back from the file with a fresh volume.
            ASSERT_TRUE(io.Open(out.c_str(), FALSE));
            FATVOLUME again;
            ASSERT_TRUE(CFATHelper::FATInit(&again, L"DSK1:"));
            FATFINDDATA pos2;
            EXPECT_EQ(start, FindRootFile(again, L"BIG.BIN", pos2));
            ASSERT_TRUE(CFATHelper::GetChain(&again, start, chain, NULL));
            EXPECT_EQ(12u, chain.size());
            EXPECT_TRUE(Contiguous(chain)) << image << " " << m.name;
            CFATHelper::FATFindClose(&pos2);
            CFATHelper::FATClose(&again);
        }
    }
}

// A device that fails half way through the data copy, or on the second FAT
// copy during the relink: MoveChain reports FALSE and the FAT is as before.
// With the write-back cache the relink reaches the card only at the flush,
// copy 1 first: the failing second copy then keeps the old chain, which is
// what the directory entry still names.
TEST(MoveChain, FailureHalfwayLeavesTheFileAsItWas)
{
    struct Case {
        const char* variant;
        CacheMode mode;
        bool failData;  // else the second FAT copy fails
        bool deferred;  // the relink waits in the cache until the flush
    };
    const Case cases[] = {
        {"copyfail", kModes[0], true, false},
        {"relinkfail_staticwt", kModes[1], false, false},
        {"relinkfail_staticwb", kModes[0], false, true},
        {"relinkfail_dynwt", kModes[3], false, false},
    };
    for (const Case& c : cases) {
        ScopedSettings set;
        CLogCapture log;
        Apply(c.mode);
        auto io = LoadImage("frag16");
        CFATHelper::SetSectorIO(io.get());
        FATVOLUME vol;
        ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
        std::vector<BYTE> before = FATArea(*io, vol);
        FATFINDDATA pos;
        DWORD first = FindRootFile(vol, L"BIG.BIN", pos);
        DWORD start = 0, len = 0;
        ASSERT_TRUE(CFATHelper::FindFreeChain(&vol, 12, TRUE, FALSE, &start, &len, FALSE));
        ASSERT_EQ(12u, len);
        if (c.failData) {
            io->m_failWrite.insert(CFATHelper::GetFirstSectorOfCluster(&vol, start + 5));  // the sixth cluster
        } else {
            io->m_failWriteFrom = vol.m_dwFirstFATSector + vol.m_dwSectorsPerFAT;
            io->m_failWriteTo = io->m_failWriteFrom + vol.m_dwSectorsPerFAT;
        }
        if (c.deferred) {
            EXPECT_TRUE(CFATHelper::MoveChain(&vol, first, start, 12)) << c.variant;
            EXPECT_TRUE(before == FATArea(*io, vol)) << "nothing of the relink on the card before the flush";
            CFATHelper::FATFindClose(&pos);
            CFATHelper::FATClose(&vol);
            const size_t copy = (size_t)vol.m_dwSectorsPerFAT * vol.m_dwBytesPerSector;
            std::vector<BYTE> after = FATArea(*io, vol);
            EXPECT_FALSE(std::equal(before.begin(), before.begin() + copy, after.begin())) << "copy 1 was flushed";
            EXPECT_TRUE(std::equal(before.begin() + copy, before.begin() + 2 * copy, after.begin() + copy))
                << "the failing copy kept the old chain";
            // Copies that differ are the checker's to settle, not fsck's:
            // this image is not one of the written ones it verifies.
            continue;
        }
        EXPECT_FALSE(CFATHelper::MoveChain(&vol, first, start, 12)) << c.variant;
        io->m_failWrite.clear();
        io->m_failWriteFrom = io->m_failWriteTo = 0;
        CFATHelper::FATFindClose(&pos);
        ASSERT_TRUE(CFATHelper::FATClose(&vol));
        EXPECT_TRUE(before == FATArea(*io, vol)) << c.variant;
        EXPECT_TRUE(log.Contains(c.failData ? L"Error writting cluster" : L"restoring")) << c.variant;
        ASSERT_TRUE(WriteFileBytes(OutImage("movefail", "frag16", c.variant), io->m_data));
    }
}

TEST(CreateFile, RecoveredChainGetsARootEntry)
{
    ScopedSettings set;
    CLogCapture log;
    std::vector<std::string> lost = ReadLines(ImagePath("lost16", ".lost"));
    ASSERT_EQ(1u, lost.size());
    DWORD first = strtoul(lost[0].c_str(), NULL, 10);
    DWORD size = strtoul(lost[0].c_str() + lost[0].find('\t') + 1, NULL, 10);
    std::wstring out = OutImage("created", "lost16", "chk");
    ASSERT_TRUE(::CopyFileW(ImagePath("lost16").c_str(), out.c_str(), FALSE));
    CFATImageIO io;
    ASSERT_TRUE(io.Open(out.c_str(), TRUE));
    CFATHelper::SetSectorIO(&io);
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    wchar_t name[16];
    wsprintfW(name, L"FILE%04d.CHK", 1);
    ASSERT_TRUE(CFATHelper::CreateFile(&vol, L"\\", name, first, size));
    EXPECT_TRUE(log.Contains(L"  Updating existing directory entry"));  // the deleted slot is reused
    EXPECT_FALSE(CFATHelper::CreateFile(&vol, L"\\", name, first, size));
    EXPECT_TRUE(log.Contains(L"  File '\\FILE0001.CHK' already exists..."));
    EXPECT_FALSE(CFATHelper::CreateFile(&vol, L"\\Sub", L"FILE0002.CHK", first, size));
    EXPECT_FALSE(CFATHelper::CreateFile(&vol, L"\\", L"TOO LONG NAME.CHK", first, size));
    FATFINDDATA f;
    ASSERT_TRUE(CFATHelper::FATFindFirst(&f, &vol, L"\\FILE0001.CHK"));
    EXPECT_EQ("FILE0001CHK", f.m_strShortName);
    EXPECT_EQ(first, f.m_dwFirstCluster);
    EXPECT_EQ(size, f.m_dwSize);
    EXPECT_EQ((DWORD)FAT_ATTR_ARCHIVE, f.m_dwAttributes);
    // Stamped in local time, as FAT volumes hold it.
    SYSTEMTIME now, st;
    ::GetLocalTime(&now);
    ASSERT_TRUE(FileTimeToSystemTime(&f.m_ftLastWrite, &st));
    EXPECT_EQ(now.wYear, st.wYear);
    EXPECT_EQ(now.wHour, st.wHour);
    CFATHelper::FATFindClose(&f);
    ASSERT_TRUE(CFATHelper::FATClose(&vol));
}

TEST(CreateFile, FullLastRootClusterIsExtendedForTheEndMarker)
{
    ScopedSettings set;
    CLogCapture log;
    std::wstring out = OutImage("created", "root32", "extend");
    ASSERT_TRUE(::CopyFileW(ImagePath("root32").c_str(), out.c_str(), FALSE));
    CFATImageIO io;
    ASSERT_TRUE(io.Open(out.c_str(), TRUE));
    CFATHelper::SetSectorIO(&io);
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    std::vector<DWORD> chain;
    ASSERT_TRUE(CFATHelper::GetChain(&vol, vol.m_dwRootCluster, chain, NULL));
    ASSERT_EQ(1u, chain.size());
    ASSERT_TRUE(CFATHelper::CreateFile(&vol, L"\\", L"FILE0001.CHK", 0, 0));
    EXPECT_TRUE(log.Contains(L"  Appending new directory entry (15) of cluster"));
    EXPECT_TRUE(log.Contains(L"  Directory extended by one cluster"));
    ASSERT_TRUE(CFATHelper::GetChain(&vol, vol.m_dwRootCluster, chain, NULL));
    EXPECT_EQ(2u, chain.size());
    ASSERT_TRUE(CFATHelper::FATClose(&vol));
    EXPECT_TRUE(log.Contains(L"FSINFO free cluster count marked unknown"));
}

TEST(ExtendDirectory, FailedZeroWriteLinksNothing)
{
    ScopedSettings set;
    CLogCapture log;
    auto io = LoadImage("root32");
    CFATHelper::SetSectorIO(io.get());
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    DWORD next = 0, len = 0;
    ASSERT_TRUE(CFATHelper::FindFreeChain(&vol, 1, TRUE, FALSE, &next, &len, FALSE));
    io->m_failWrite.insert(CFATHelper::GetFirstSectorOfCluster(&vol, next));
    FATFINDDATA pos;
    pos.m_pVolume = &vol;
    pos.m_dwFoundUnit = vol.m_dwRootCluster;
    EXPECT_FALSE(CFATHelper::ExtendDirectory(&vol, &pos));
    std::vector<DWORD> chain;
    ASSERT_TRUE(CFATHelper::GetChain(&vol, vol.m_dwRootCluster, chain, NULL));
    EXPECT_EQ(1u, chain.size());
    DWORD v = 1;
    ASSERT_TRUE(CFATHelper::GetFATClusterValue(&vol, next, &v, -1));
    EXPECT_EQ(0u, v);

    // Extending behind a cluster that is not the last would cut the chain.
    io->m_failWrite.clear();
    ASSERT_TRUE(CFATHelper::ExtendDirectory(&vol, &pos));
    pos.m_dwFoundUnit = vol.m_dwRootCluster;
    EXPECT_FALSE(CFATHelper::ExtendDirectory(&vol, &pos));
    EXPECT_TRUE(log.Contains(L"is not the last cluster of its folder chain"));
    CFATHelper::FATClose(&vol);
}
