// Opening volumes: the BPB of every image of the matrix equals the
// independent decoding (checked against minfo by the fixture); crafted boot
// sectors are refused with a clear log line; a damaged primary FAT32 boot
// sector falls back to its backup without moving the volume start.
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

std::map<std::string, DWORD> Decoded(FATVOLUME& v)
{
    return {
        {"BytesPerSector", v.m_dwBytesPerSector},
        {"SectorsPerCluster", v.m_dwSectorsPerCluster},
        {"ReservedSectors", v.m_dwReservedSectors},
        {"NumFATs", v.m_dwNumFATs},
        {"RootEntries", v.m_dwRootEntries},
        {"TotalSectors", v.m_dwTotalSectors},
        {"Media", v.m_bMedia},
        {"SectorsPerFAT", v.m_dwSectorsPerFAT},
        {"HiddenSectors", v.m_dwHiddenSectors},
        {"FATType", v.m_bFATType},
        {"ClusterCount", v.m_dwClusterCount},
        {"DataSectors", v.m_dwDataSectors},
        {"BootSector", v.m_dwBootSector},
        {"FirstFATSector", v.m_dwFirstFATSector},
        {"FirstDataSector", v.m_dwFirstDataSector},
        {"RootCluster", v.m_dwRootCluster},
        {"FSInfoSector", v.m_dwFSInfoSector},
        {"Serial", v.m_dwSerialNumber},
    };
}

void ExpectMatches(const std::string& name, FATVOLUME& v)
{
    std::map<std::string, std::string> want = ReadKeys(ImagePath(name, ".bpb"));
    ASSERT_FALSE(want.empty()) << name;
    for (auto& kv : Decoded(v))
        EXPECT_EQ(want[kv.first], std::to_string(kv.second)) << name << " " << kv.first;
    EXPECT_EQ(testkit::FromUtf8(want["Label"]), v.m_strVolumeLabel) << name;
}

}  // namespace

TEST(BPB, MatrixEqualsIndependentDecoding)
{
    ScopedSettings set;
    const char* images[] = {"fat12_512", "fat12_2k", "fat12_32k", "fat16_1k",    "fat16_4k", "fat16_32k",
                            "fat32_512", "fat32_4k", "fat32_32k", "partitioned", "forensics"};
    for (const char* name : images) {
        if (std::string(name) == "forensics" && ReadLines(ImagePath(name, ".bpb")).empty())
            continue;  // the sample package is optional
        CFATImageIO io;
        ASSERT_TRUE(io.Open(ImagePath(name).c_str(), FALSE)) << name;
        CFATHelper::SetSectorIO(&io);
        FATVOLUME vol;
        ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:")) << name;
        EXPECT_TRUE(vol.m_bOpen);
        ExpectMatches(name, vol);
        if (vol.m_bFATType == FAT_TYPE_FAT32) {
            EXPECT_EQ(-1, vol.m_lActiveFAT) << name;  // mkfs.fat mirrors
            EXPECT_EQ(0xFFFFFFFFu, vol.m_dwFirstRootDirSector);
        } else {
            EXPECT_EQ(vol.m_dwFirstFATSector + vol.m_dwNumFATs * vol.m_dwSectorsPerFAT, vol.m_dwFirstRootDirSector);
            EXPECT_EQ(255, vol.m_bFATVersionMajor);
        }
        EXPECT_TRUE(vol.m_bCleanShutdown);
        EXPECT_TRUE(vol.m_bNoIOErrors);
        EXPECT_TRUE(CFATHelper::FATClose(&vol));
        EXPECT_FALSE(vol.m_bVolumeWritten) << name;  // opening and closing writes nothing
    }
}

// Each case breaks one field of a FAT16 boot sector (which has no backup to
// fall back to) and names the log line that must explain the refusal.
static void SetFat32Sizes(BYTE* b, DWORD dwFATSectors, DWORD dwTotal)
{
    PutLE16(b + 14, 32);
    PutLE16(b + 17, 0);
    PutLE16(b + 19, 0);
    PutLE16(b + 22, 0);
    PutLE32(b + 32, dwTotal);
    PutLE32(b + 36, dwFATSectors);
    PutLE32(b + 44, 2);
}

TEST(BPB, CraftedBootSectorsAreRefused)
{
    struct Case {
        const char* what;
        void (*craft)(BYTE* b);
        const wchar_t* line;
    };
    const Case cases[] = {
        {"reserved sectors beyond the volume", [](BYTE* b) { PutLE16(b + 14, 0xFFF0); }, L"do not fit in the volume"},
        {"FAT size beyond the volume", [](BYTE* b) { PutLE16(b + 22, 0x8000); }, L"do not fit in the volume"},
        {"no FAT", [](BYTE* b) { b[16] = 0; }, L"the number of FATs is 0"},
        {"no reserved sector", [](BYTE* b) { PutLE16(b + 14, 0); }, L"the number of reserved sectors is 0"},
        {"zero total sectors",
         [](BYTE* b) {
             PutLE16(b + 19, 0);
             PutLE32(b + 32, 0);
         },
         L"do not fit in the volume"},
        {"zero FAT size",
         [](BYTE* b) {
             PutLE16(b + 22, 0);
             PutLE32(b + 36, 0);
         },
         L"BPB_FATSz32 and BPB_FATSz16 are 0"},
        {"cluster count beyond the FAT", [](BYTE* b) { PutLE16(b + 22, 2); }, L"cannot hold the entries of"},
        {"volume larger than the device",
         [](BYTE* b) {
             PutLE16(b + 19, 0);
             PutLE32(b + 32, 200000);
         },
         L"is larger than the device"},
        // FAT32 sizes: a FAT of 2^23 + 1 sectors before 2^30 clusters, and two
        // FATs whose sectors add up to 2^32.
        {"FAT32 of 2^30 clusters",
         [](BYTE* b) {
             const DWORD fat = (1u << 23) + 1;
             SetFat32Sizes(b, fat, 32 + 2 * fat + (1u << 30) + 14);
         },
         L"is larger than the device"},
        {"FATs that wrap 32 bits", [](BYTE* b) { SetFat32Sizes(b, 0x80000000u, 2048); }, L"do not fit in the volume"},
        {"sectors per cluster 3", [](BYTE* b) { b[13] = 3; }, L"Warning, invalid sectors per cluster value!"},
        {"sectors per cluster 0", [](BYTE* b) { b[13] = 0; }, L"Warning, invalid sectors per cluster value!"},
        {"media 0xF5", [](BYTE* b) { b[21] = 0xF5; }, L"BPB_Media looks suspicious (0xf5)"},
        {"root entries not whole sectors", [](BYTE* b) { PutLE16(b + 17, 500); },
         L"root folder entries number looks strange"},
        {"no root entries on FAT16", [](BYTE* b) { PutLE16(b + 17, 0); }, L"needs root folder entries"},
        {"bytes per sector 0", [](BYTE* b) { PutLE16(b + 11, 0); }, L"Could not find a valid boot sector"},
        {"no signature", [](BYTE* b) { b[510] = 0; }, L"Could not find a valid boot sector"},
    };
    for (const Case& c : cases) {
        ScopedSettings set;
        CLogCapture log;
        auto io = LoadImage("fat16_1k");
        ASSERT_FALSE(io->m_data.empty());
        c.craft(io->Sector(0));
        CFATHelper::SetSectorIO(io.get());
        FATVOLUME vol;
        EXPECT_FALSE(CFATHelper::FATInit(&vol, L"DSK1:")) << c.what;
        EXPECT_FALSE(vol.m_bOpen);
        EXPECT_EQ((HANDLE)0, vol.m_hDevice);
        EXPECT_TRUE(log.Contains(c.line)) << c.what << "\n" << log.Dump().substr(0, 4000);
        EXPECT_EQ(0u, io->m_writes) << c.what;
    }
}

TEST(BPB, AcceptedWithWarnings)
{
    struct Case {
        const char* image;
        void (*craft)(BYTE* b);
        const wchar_t* line;
    };
    const Case cases[] = {
        {"fat32_512", [](BYTE* b) { PutLE16(b + 50, 2); }, L"Warning, BPB_BkBootSec should be equal to 0 or 6!"},
        {"fat16_1k", [](BYTE* b) { b[37] = 1; }, L"  Warning, BS_Reserved1 should be 0!"},
        // No jump: the search passes over it, the fallback scan parses it.
        {"fat16_1k", [](BYTE* b) { b[0] = b[1] = b[2] = 0; }, L"Invalid boot code format (jmpBoot[0] = 0x0"},
        {"fat32_512", [](BYTE* b) { b[66] = 0; }, L"  Extended boot signature: 0x0"},
    };
    for (const Case& c : cases) {
        ScopedSettings set;
        CLogCapture log;
        auto io = LoadImage(c.image);
        c.craft(io->Sector(0));
        CFATHelper::SetSectorIO(io.get());
        FATVOLUME vol;
        ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:")) << c.image;
        EXPECT_EQ(0u, vol.m_dwBootSector);
        EXPECT_TRUE(log.Contains(c.line)) << c.image;
        CFATHelper::FATClose(&vol);
    }
    // Without the extended boot signature there is no label and no serial.
    ScopedSettings set;
    auto io = LoadImage("fat32_512");
    io->Sector(0)[66] = 0;
    CFATHelper::SetSectorIO(io.get());
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    EXPECT_EQ(L"N/A", vol.m_strVolumeLabel);
    EXPECT_EQ(0xFFFFFFFFu, vol.m_dwSerialNumber);
    CFATHelper::FATClose(&vol);
}

TEST(BPB, DamagedPrimaryFallsBackToTheBackupWithoutMovingTheStart)
{
    ScopedSettings set;
    CLogCapture log;
    auto io = LoadImage("fat32_512");
    io->Sector(0)[13] = 3;  // primary fails validation
    CFATHelper::SetSectorIO(io.get());
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    ExpectMatches("fat32_512", vol);
    EXPECT_TRUE(log.Contains(L"holds the backup boot sector, the volume starts at sector 0")) << log.Dump();
    CFATHelper::FATClose(&vol);

    // The search itself takes the backup when the primary has no signature.
    auto io2 = LoadImage("fat32_512");
    io2->Sector(0)[510] = 0;
    CFATHelper::SetSectorIO(io2.get());
    FATVOLUME vol2;
    ASSERT_TRUE(CFATHelper::FATInit(&vol2, L"DSK1:"));
    ExpectMatches("fat32_512", vol2);
    CFATHelper::FATClose(&vol2);
}

TEST(BPB, CleanShutdownAndIOErrorBits)
{
    struct Case {
        DWORD entry1;
        BOOL clean;
        BOOL noErrors;
    };
    const Case cases[] = {{0xFFFF, TRUE, TRUE}, {0x7FFF, FALSE, TRUE}, {0xBFFF, TRUE, FALSE}, {0x3FFF, FALSE, FALSE}};
    for (const Case& c : cases) {
        ScopedSettings set;
        auto io = LoadImage("fat16_1k");
        DWORD reserved = GetLE16(io->Sector(0) + 14);
        PutLE16(io->Sector(reserved) + 2, c.entry1);
        CFATHelper::SetSectorIO(io.get());
        FATVOLUME vol;
        ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
        EXPECT_EQ(c.clean, vol.m_bCleanShutdown) << std::hex << c.entry1;
        EXPECT_EQ(c.noErrors, vol.m_bNoIOErrors) << std::hex << c.entry1;
        CFATHelper::FATClose(&vol);
        // The engine never writes these bits.
        EXPECT_EQ(c.entry1, GetLE16(io->Sector(reserved) + 2));
    }
}

TEST(BPB, NoMediumAndNullVolume)
{
    ScopedSettings set;
    CLogCapture log;
    FATVOLUME vol;
    EXPECT_FALSE(CFATHelper::FATInit(&vol, L"DSK9:"));
    EXPECT_TRUE(log.Contains(L"  Could not find the raw device for volume 'DSK9:', aborting..."));
    EXPECT_FALSE(CFATHelper::FATInit(NULL, L"DSK1:"));
    EXPECT_FALSE(CFATHelper::FATClose(NULL));
}
