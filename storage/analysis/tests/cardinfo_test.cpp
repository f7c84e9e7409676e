// Card information over the cards of cardinfo_images.py: the boot sector,
// volume, statistics and fragmentation items against that script's own
// decoding (checked there against minfo), the device items against the
// profile's facts, a file store, the settings that switch collectors off,
// and the level rules at their edges.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "CardInfo.h"
#include "Dsk.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <map>
#include <string>
#include <vector>

namespace {

using testkit::Env;
using testkit::ReadBytes;

std::wstring Fixture() { return testkit::HostPath(Env(L"CARDINFO_FIXTURE")); }
std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"cardinfo_test.log"; }
std::string Log() { return ReadBytes(LogPath()); }

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::map<std::string, std::string> Expect(const std::wstring& mount)
{
    std::map<std::string, std::string> e;
    std::string text = ReadBytes(Fixture() + L"\\" + mount + L".expect");
    size_t p = 0;
    while (p < text.size()) {
        size_t n = text.find('\n', p);
        std::string line = text.substr(p, n - p);
        size_t sp = line.find(' ');
        if (sp != std::string::npos)
            e[line.substr(0, sp)] = line.substr(sp + 1);
        p = n == std::string::npos ? text.size() : n + 1;
    }
    return e;
}

// Records what the collector hands over, in order.
class CSink : public ICardInfoSink {
public:
    BOOL BeginCategory(int n) override
    {
        m_calls.push_back(L"begin " + std::to_wstring(n));
        return TRUE;
    }
    BOOL EndCategory(int n) override
    {
        m_calls.push_back(L"end " + std::to_wstring(n));
        return TRUE;
    }
    BOOL AddItem(const CARDINFOITEM& item) override
    {
        m_items.push_back(item);
        return TRUE;
    }
    // The value of the item of a category with that name; "<none>" when absent.
    std::wstring Value(int nCategory, const wchar_t* pszName) const
    {
        const CARDINFOITEM* p = Find(nCategory, pszName);
        return p ? std::wstring((LPCWSTR)p->m_strValue) : L"<none>";
    }
    int Level(int nCategory, const wchar_t* pszName) const
    {
        const CARDINFOITEM* p = Find(nCategory, pszName);
        return p ? p->m_nLevel : -1;
    }
    int Count(int nCategory) const
    {
        int n = 0;
        for (const CARDINFOITEM& i : m_items)
            n += i.m_nCategory == nCategory;
        return n;
    }
    const CARDINFOITEM* Find(int nCategory, const wchar_t* pszName) const
    {
        for (const CARDINFOITEM& i : m_items)
            if (i.m_nCategory == nCategory && i.m_strName == pszName)
                return &i;
        return nullptr;
    }
    std::vector<std::wstring> m_calls;
    std::vector<CARDINFOITEM> m_items;
};

void SetSwitches(DWORD bBPB, DWORD bDisk, DWORD bVolume, DWORD bStats, DWORD bFrag)
{
    CCardInfo::m_Switches.bBPB = bBPB;
    CCardInfo::m_Switches.bDskInfo = bDisk;
    CCardInfo::m_Switches.bFatInfo = bVolume;
    CCardInfo::m_Switches.bFSStats = bStats;
    CCardInfo::m_Switches.bFragStats = bFrag;
}

class CardInfo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            CopyFileW((Fixture() + L"\\profile.ini").c_str(), (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        for (const wchar_t* m : {L"\\CI12", L"\\CI16", L"\\CI32", L"\\CIStore"})
            CreateDirectoryW(m, nullptr);
        RegHelper::SetSettingsRoot(L"Software\\CardInfoTests");
        AppLogStart(LogPath().c_str());
        CDsk::Refresh();
        CFSUtil::Initialize();
        CFATHelper::SetSectorIO(NULL);
    }
    static void TearDownTestSuite()
    {
        CFSUtil::Finalize();
        CDsk::Finalize();
    }
    void SetUp() override
    {
        AppLogTruncate();
        SetSwitches(1, 1, 1, 1, 1);
    }
};

}  // namespace

TEST_F(CardInfo, CardsMatchTheirIndependentDecoding)
{
    for (const wchar_t* mount : {L"CI12", L"CI16", L"CI32"}) {
        SCOPED_TRACE(std::string(mount, mount + wcslen(mount)));
        std::map<std::string, std::string> e = Expect(mount);
        ASSERT_FALSE(e.empty());
        auto w = [&](const char* k) { return Wide(e[k]); };
        bool bFAT32 = e.count("rootcluster") > 0;
        CCardInfo info;
        CSink sink;
        EXPECT_TRUE(info.CollectAll(mount, &sink));
        std::vector<std::wstring> calls = {L"begin 4", L"end 4",   L"begin 2", L"end 2",   L"begin 3",
                                           L"end 3",   L"begin 5", L"end 5",   L"begin 6", L"end 6"};
        EXPECT_EQ(sink.m_calls, calls);
        for (const CARDINFOITEM& i : sink.m_items) {
            EXPECT_EQ(i.m_nFlag, 1);
            EXPECT_FALSE(i.m_strDescription.IsEmpty()) << (LPCWSTR)i.m_strName;
        }

        // Boot sector, as the engine opened it.
        const int b = CARDINFO_CAT_BPB;
        EXPECT_EQ(sink.Value(b, L"File system"), w("fstype").substr(0, 5));
        EXPECT_EQ(sink.Value(b, L"File system type"), L"[" + w("fstype") + L"]");
        EXPECT_EQ(sink.Value(b, L"OEM name"), L"[" + w("oem") + L"]");
        EXPECT_EQ(sink.Value(b, L"Volume label"), L"[" + w("label") + L"]");
        wchar_t serial[40];
        DWORD dwSerial = (DWORD)strtoul(e["serial"].c_str(), nullptr, 10);
        swprintf(serial, 40, L"%010u (0x%08x)", dwSerial, dwSerial);
        EXPECT_EQ(sink.Value(b, L"Volume serial number"), serial);
        EXPECT_EQ(sink.Value(b, L"Media descriptor"), L"0xf8");
        EXPECT_EQ(sink.Value(b, L"Number of heads"), w("heads"));
        EXPECT_EQ(sink.Value(b, L"Total sectors"), w("total"));
        EXPECT_EQ(sink.Value(b, L"Sectors per track"), w("spt"));
        EXPECT_EQ(sink.Value(b, L"Sectors per cluster"), w("spc"));
        EXPECT_EQ(sink.Value(b, L"Bytes per sector"), w("bps"));
        EXPECT_EQ(sink.Value(b, L"Reserved sectors"), w("reserved"));
        EXPECT_EQ(sink.Value(b, L"Hidden sectors"), w("hidden"));
        EXPECT_EQ(sink.Value(b, L"Boot sector"), L"0");
        EXPECT_EQ(sink.Value(b, L"Data sectors"), w("datasecs"));
        EXPECT_EQ(sink.Value(b, L"First data sector"), w("firstdata"));
        EXPECT_EQ(sink.Value(b, L"Cluster size"), w("csize"));
        EXPECT_EQ(sink.Value(b, L"Total number of clusters"), w("clusters"));
        EXPECT_EQ(sink.Value(b, L"Sectors per FAT"), w("spf"));
        EXPECT_EQ(sink.Value(b, L"Number of FAT copies"), w("fats"));
        EXPECT_EQ(sink.Value(b, L"First FAT sector"), w("firstfat"));
        EXPECT_EQ(sink.Value(b, L"Clean shut down"), L"Yes");
        EXPECT_EQ(sink.Level(b, L"Clean shut down"), CARDINFO_LEVEL_FINE);
        EXPECT_EQ(sink.Value(b, L"Read/Write errors"), L"No");
        EXPECT_EQ(sink.Value(b, L"Volume is compressed"), L"No");
        if (bFAT32) {
            EXPECT_EQ(sink.Value(b, L"FSInfo sector"), w("fsinfo"));
            EXPECT_EQ(sink.Value(b, L"First root folder cluster"), w("rootcluster"));
            EXPECT_EQ(sink.Value(b, L"File system version"), L"0.00");
            EXPECT_EQ(sink.Value(b, L"Active FAT"), L"0 (mirrored in all FAT copies)");
            EXPECT_EQ(sink.Value(b, L"Number of root entries"), L"<none>");
            EXPECT_EQ(sink.Value(b, L"Root folder sectors"), L"<none>");
        } else {
            EXPECT_EQ(sink.Value(b, L"Root folder sectors"), w("rootsecs"));
            EXPECT_EQ(sink.Level(b, L"Root folder sectors"), CARDINFO_LEVEL_FINE);
            EXPECT_EQ(sink.Value(b, L"First root folder sector"), w("firstroot"));
            EXPECT_EQ(sink.Value(b, L"Number of root entries"), w("rootentries"));
            EXPECT_EQ(sink.Value(b, L"FSInfo sector"), L"<none>");
            EXPECT_EQ(sink.Value(b, L"File system version"), L"<none>");
        }

        // The volume as the file-system driver reports it.
        const int v = CARDINFO_CAT_VOLUME;
        EXPECT_EQ(sink.Value(v, L"File system"), w("fstype").substr(0, 5));
        EXPECT_EQ(sink.Value(v, L"Mount point"), std::wstring(L"\\") + mount);
        EXPECT_EQ(sink.Value(v, L"Bytes per sector"), w("bps"));
        EXPECT_EQ(sink.Value(v, L"Sectors per cluster"), w("spc"));
        EXPECT_EQ(sink.Value(v, L"Cluster size"), w("csize"));
        EXPECT_EQ(sink.Value(v, L"Reserved sectors"), w("reserved"));
        EXPECT_EQ(sink.Value(v, L"Total sectors"), w("total"));
        EXPECT_EQ(sink.Value(v, L"Sectors per FAT"), w("spf"));
        EXPECT_EQ(sink.Value(v, L"Number of FAT copies"), w("fats"));
        EXPECT_EQ(sink.Value(v, L"Media descriptor"), L"0xf8");
        if (bFAT32) {
            EXPECT_EQ(sink.Value(v, L"First root folder cluster"), w("rootcluster"));
            EXPECT_EQ(sink.Value(v, L"FSInfo sector"), w("fsinfo"));
            EXPECT_EQ(sink.Value(v, L"Number of root entries"), L"<none>");
        } else {
            EXPECT_EQ(sink.Value(v, L"Number of root entries"), w("rootentries"));
            EXPECT_EQ(sink.Value(v, L"FSInfo sector"), L"<none>");
        }
        FATINFO* fi = CFSUtil::GetVolumeFIByName(mount);
        ASSERT_NE(fi, nullptr);
        EXPECT_EQ(sink.Value(v, L"Used clusters"), std::to_wstring(fi->m_dwUsedClusters));
        EXPECT_EQ(sink.Value(v, L"Free clusters"), std::to_wstring(fi->m_dwFreeClusters));

        // Statistics of a walk of the whole volume.
        const int s = CARDINFO_CAT_FSSTATS;
        EXPECT_EQ(sink.Count(s), 13);
        EXPECT_EQ(sink.Value(s, L"Number of files"), w("files"));
        EXPECT_EQ(sink.Value(s, L"Acrhive files"), w("afiles"));
        EXPECT_EQ(sink.Value(s, L"Read-Only files"), w("rfiles"));
        EXPECT_EQ(sink.Value(s, L"System files"), w("sfiles"));
        EXPECT_EQ(sink.Value(s, L"Hidden files"), w("hfiles"));
        EXPECT_EQ(sink.Value(s, L"Number of folders"), w("folders"));
        EXPECT_EQ(sink.Value(s, L"Acrhive folders"), w("afolders"));
        EXPECT_EQ(sink.Value(s, L"Read-Only folders"), w("rfolders"));
        EXPECT_EQ(sink.Value(s, L"System folders"), w("sfolders"));
        EXPECT_EQ(sink.Value(s, L"Hidden folders"), w("hfolders"));
        EXPECT_EQ(sink.Value(s, L"Total data size:").find(w("size") + L" bytes ("), 0u);
        EXPECT_EQ(sink.Value(s, L"Total storage space used").find(w("ondisk") + L" bytes ("), 0u);
        double ondisk = atof(e["ondisk"].c_str()), wasted = atof(e["wasted"].c_str());
        wchar_t slack[64];
        swprintf(slack, 64, L"%.2f%%, %ls bytes (", (ondisk - wasted) >= 0 ? wasted * 100.0 / ondisk : 0.0,
                 w("wasted").c_str());
        EXPECT_EQ(sink.Value(s, L"Slack").find(slack), 0u) << sink.Value(s, L"Slack");

        // Fragmented chains.
        const int f = CARDINFO_CAT_FRAGSTATS;
        EXPECT_EQ(sink.Count(f), 7);
        EXPECT_EQ(sink.Value(f, L"Fragmented files"), w("fragfiles") + L"/" + w("files"));
        EXPECT_EQ(sink.Value(f, L"Fragmented folders"), w("fragfolders") + L"/" + w("folders"));
        EXPECT_EQ(sink.Value(f, L"Fragmented file clusters"), w("fragfileclusters") + L"/" + w("fileclusters"));
        EXPECT_EQ(sink.Value(f, L"Fragmented folder clusters"), w("fragfolderclusters") + L"/" + w("folderclusters"));
        long frag = atol(e["fragfileclusters"].c_str()) + atol(e["fragfolderclusters"].c_str());
        long all = atol(e["fileclusters"].c_str()) + atol(e["folderclusters"].c_str());
        EXPECT_EQ(sink.Value(f, L"Fragmented clusters"), std::to_wstring(frag) + L"/" + std::to_wstring(all));
        float share = (float)frag * 100.0f / (float)all;
        wchar_t pct[32];
        swprintf(pct, 32, L"%.2f%%", (double)share);
        EXPECT_EQ(sink.Value(f, L"Fragmentation"), pct);
        EXPECT_EQ(sink.Value(f, L"Defragmentation needed"), share < 10.0f ? L"No" : L"Yes");
    }
}

TEST_F(CardInfo, DeviceItemsAreTheProfileFacts)
{
    CCardInfo info;
    CSink sink;
    SetSwitches(0, 1, 0, 0, 0);
    EXPECT_TRUE(info.CollectAll(L"CI16", &sink));
    const int d = CARDINFO_CAT_DEVICE;
    DSKINFO* di = CFSUtil::GetVolumeDI(L"CI16");
    ASSERT_NE(di, nullptr);
    ASSERT_TRUE(di->m_bDeviceInfoValid);
    EXPECT_EQ(sink.Count(d), 21);
    EXPECT_EQ(sink.Value(d, L"Resource name"), L"HSD2:");
    EXPECT_EQ(sink.Value(d, L"Serial number"), L"CI16SERIAL");
    EXPECT_EQ(sink.Value(d, L"Manufacturer ID"), L"SanDisk SDCF");
    EXPECT_EQ(sink.Value(d, L"Manufacturer name"), (LPCWSTR)di->m_pszVendorName);
    EXPECT_EQ(sink.Value(d, L"Profile name"), L"SDMemory");
    EXPECT_EQ(sink.Value(d, L"Device class"), (LPCWSTR)di->m_pszDeviceClassText);
    EXPECT_EQ(sink.Value(d, L"Device type"), (LPCWSTR)di->m_pszDeviceTypeText);
    EXPECT_EQ(sink.Value(d, L"Total sectors"), L"32768");
    EXPECT_EQ(sink.Value(d, L"Bytes per sector"), L"512");
    EXPECT_EQ(sink.Level(d, L"Bytes per sector"), CARDINFO_LEVEL_FINE);
    EXPECT_EQ(sink.Value(d, L"Physical size").find(L"16777216 bytes ("), 0u);
    EXPECT_EQ(sink.Value(d, L"Flags"), L"0x0000");
    EXPECT_EQ(sink.Value(d, L"Format needed"), L"No");
    EXPECT_EQ(sink.Level(d, L"Format needed"), CARDINFO_LEVEL_FINE);
    // A card without device facts leaves out the four descriptor items.
    CSink plain;
    EXPECT_TRUE(info.CollectAll(L"CI12", &plain));
    DSKINFO* di12 = CFSUtil::GetVolumeDI(L"CI12");
    ASSERT_NE(di12, nullptr);
    EXPECT_EQ(plain.Count(d), di12->m_bDeviceInfoValid ? 21 : 17);
}

TEST_F(CardInfo, FileStoreHasNoDeviceAndOnlyItsNames)
{
    CCardInfo info;
    CSink sink;
    EXPECT_TRUE(info.CollectAll(L"CIStore", &sink));
    std::vector<std::wstring> calls = {L"end 4", L"begin 3", L"end 3", L"begin 5", L"end 5"};
    EXPECT_EQ(sink.m_calls, calls);
    EXPECT_EQ(sink.Count(CARDINFO_CAT_VOLUME), 3);
    EXPECT_EQ(sink.Value(CARDINFO_CAT_VOLUME, L"File system"), L"N/A");
    EXPECT_EQ(sink.Level(CARDINFO_CAT_VOLUME, L"File system"), CARDINFO_LEVEL_BAD);
    EXPECT_EQ(sink.Value(CARDINFO_CAT_VOLUME, L"Mount point"), L"\\CIStore");
    std::string log = Log();
    EXPECT_NE(log.find("  Raw device not found..."), std::string::npos);
    EXPECT_NE(log.find("  No DSKINFO for the volume given, aborting..."), std::string::npos);
}

TEST_F(CardInfo, SwitchesAndMissingReceiverOrVolume)
{
    CCardInfo info;
    CSink sink;
    SetSwitches(0, 0, 0, 0, 0);
    EXPECT_TRUE(info.CollectAll(L"CI16", &sink));
    EXPECT_TRUE(sink.m_calls.empty());
    EXPECT_TRUE(sink.m_items.empty());

    // Without a receiver the collectors add nothing but still run.
    SetSwitches(1, 1, 1, 1, 1);
    EXPECT_TRUE(info.CollectAll(L"CI16", NULL));
    EXPECT_FALSE(info.AddItem(2, L"name", L"value", L"help", 2));

    // A name that is no volume: both records missing, each collector says so;
    // only the statistics walk has something (nothing) to show.
    AppLogTruncate();
    EXPECT_TRUE(info.CollectAll(L"NoSuchCard", &sink));
    std::vector<std::wstring> calls = {L"end 4", L"begin 5", L"end 5"};
    EXPECT_EQ(sink.m_calls, calls);
    EXPECT_EQ(sink.Count(CARDINFO_CAT_FSSTATS), (int)sink.m_items.size());
    EXPECT_EQ(sink.Value(CARDINFO_CAT_FSSTATS, L"Number of files"), L"0");
    std::string log = Log();
    EXPECT_NE(log.find("  Logical volume not found..."), std::string::npos);
    EXPECT_NE(log.find("  No FATINFO for the volume given, aborting..."), std::string::npos);
    EXPECT_FALSE(info._collectDSKINFO());
    EXPECT_FALSE(info._collectFATINFO());
}

TEST_F(CardInfo, LevelRulesAtTheirEdges)
{
    struct {
        DWORD bps;
        int level;
    } bps[] = {{512, 1}, {1024, 3}, {2048, 3}, {4096, 3}, {520, 5}, {0, 5}, {8192, 5}};
    for (auto& c : bps)
        EXPECT_EQ(CCardInfo::BytesPerSectorLevel(c.bps), c.level) << c.bps;
    struct {
        DWORD spc, bps;
        int level;
    } spc[] = {{1, 512, 1},   {64, 512, 1},  {128, 512, 3}, {3, 512, 5},        {0, 512, 5},
               {256, 512, 5}, {32, 1024, 1}, {64, 1024, 3}, {1, 0xFFFFFFFF, 3}, {128, 0x2000000, 3}};
    for (auto& c : spc)
        EXPECT_EQ(CCardInfo::SectorsPerClusterLevel(c.spc, c.bps), c.level) << c.spc << " x " << c.bps;
    EXPECT_EQ(CCardInfo::ClusterSizeLevel(32768), 1);
    EXPECT_EQ(CCardInfo::ClusterSizeLevel(32769), 3);
    struct {
        float share;
        int slack, frag;
    } shares[] = {{0.0f, 1, 1},  {4.99f, 1, 1},  {5.0f, 3, 1},  {9.99f, 3, 1},
                  {10.0f, 5, 3}, {19.99f, 5, 3}, {20.0f, 5, 5}, {100.0f, 5, 5}};
    for (auto& c : shares) {
        EXPECT_EQ(CCardInfo::SlackLevel(c.share), c.slack) << c.share;
        EXPECT_EQ(CCardInfo::FragmentationLevel(c.share), c.frag) << c.share;
    }
}

TEST_F(CardInfo, CategoryHelpForEachCategoryOnly)
{
    EXPECT_TRUE(CCardInfo::GetCategoryHelp(1).IsEmpty());
    EXPECT_TRUE(CCardInfo::GetCategoryHelp(7).IsEmpty());
    EXPECT_TRUE(CCardInfo::GetCategoryHelp(-1).IsEmpty());
    EXPECT_EQ(CCardInfo::GetCategoryHelp(5).Find(L"This category contains various file system"), 0);
    EXPECT_EQ(CCardInfo::GetCategoryHelp(6).Find(L"Fragmentation statistics"), 0);
    for (int n = 2; n <= 4; n++)
        EXPECT_FALSE(CCardInfo::GetCategoryHelp(n).IsEmpty()) << n;
}
