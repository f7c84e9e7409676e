// The raw device list, identification texts, binding, sector access and
// formatting of CDsk over the fixture's cards.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dsk.h"
#include "RegHelper.h"
#include "SystemError.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testkit::Env;
using testkit::HostPath;
using testkit::ReadBytes;
using testkit::Utf8;

std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"dsk_test.log"; }

bool LogHas(const std::string& text) { return ReadBytes(LogPath()).find(text) != std::string::npos; }

class DskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The fixture's profile becomes this device's profile.
        ASSERT_TRUE(CopyFileW((HostPath(Env(L"STORAGE_FIXTURE")) + L"\\profile.ini").c_str(),
                              (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart(LogPath().c_str());
        CDsk::Refresh();
    }
    static void TearDownTestSuite() { CDsk::Finalize(); }
    void SetUp() override { AppLogTruncate(); }
};

DSKINFO* Find(const char* name)
{
    for (int i = 0; i < CDsk::GetCount(); ++i)
        if (Utf8(GetCardDI(i)->m_pszDeviceName) == name)
            return GetCardDI(i);
    return nullptr;
}

TEST_F(DskTest, ListHoldsTheTableInProbeOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < CDsk::GetCount(); ++i)
        names.push_back(Utf8(GetCardDI(i)->m_pszDeviceName));
    std::vector<std::string> expected = {"DSK0:", "DSK1:", "DSK2:", "DSK3:", "SDM0:", "SDM1:", "SDM2:",
                                         "SMC0:", "SMC2:", "HSD1:", "HSD2:", "SDC0:", "SDC1:"};
    EXPECT_EQ(names, expected);
    for (int i = 0; i < CDsk::GetCount(); ++i)
        EXPECT_EQ(GetCardDI(i)->m_nVolumeIndex, -1);
    CDsk::Refresh();
    EXPECT_TRUE(LogHas("13 storage cards found"));
    EXPECT_TRUE(LogHas("Raw flash card found: \"HSD1:\", 32.00 MB"));
    EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
}

TEST_F(DskTest, IdentificationTexts)
{
    struct Case {
        const char* dev;
        const wchar_t* manufacturer;
        const wchar_t* serial;
        const wchar_t* vendor;
        DWORD vendorCode, cardType;
        const wchar_t* typeLine;
    } cases[] = {
        // An odd-length serial keeps its last character.
        {"DSK1:", L"SanDisk SDCF", L"AB1234567", L"SanDisk", 27, 1, L"Card type: Compact flash card"},
        {"DSK2:", L"TOSHIBA THNCF064MBA", L"X", L"Toshiba", 30, 1, L"Card type: Compact flash card"},
        {"SDM0:", L"N/A", L"N/A", L"N/A", 0, 0, L"Card type: Unknown storage device"},
        {"DSK3:", L"N/A", L"N/A", L"N/A", 0, 0, L"Card type: Unknown storage device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dev);
        DSKINFO* d = Find(c.dev);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->m_pszManufacturerID, c.manufacturer);
        EXPECT_STREQ(d->m_pszSerialNumber, c.serial);
        EXPECT_STREQ(d->m_pszVendorName, c.vendor);
        EXPECT_EQ(d->m_dwVendorCode, c.vendorCode);
        EXPECT_EQ(d->m_dwCardType, c.cardType);
        EXPECT_STREQ(d->m_pszCardTypeLine, c.typeLine);
        EXPECT_STREQ(d->m_pszDetails, L"N/A");
    }
    DWORD marker = 7;
    RegHelper::GetGlobalDWORD(marker, L"GetStorageIDIOCTLFailed", 9);
    EXPECT_EQ(marker, 0u);
}

TEST_F(DskTest, DisabledIdentificationIsNeverAsked)
{
    RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", 1);
    DSKINFO info = {};
    info.m_nVolumeIndex = -1;
    BYTE buf[CDsk::STORAGEID_BUFFER_SIZE];
    EXPECT_TRUE(CDsk::GetStorageID(L"DSK1:", buf, sizeof buf, &info));
    RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", 0);
    EXPECT_STREQ(info.m_pszManufacturerID, L"N/A");
    EXPECT_TRUE(LogHas("DisableGetStorageIDIOCTL is ON, assuming N/A..."));
    EXPECT_FALSE(LogHas("Attempting IOCTL_DISK_GET_STORAGEID..."));
    // A header-only buffer cannot hold the identifiers: N/A, as the size check says.
    EXPECT_TRUE(CDsk::GetStorageID(L"DSK1:", buf, 16, &info));
    EXPECT_STREQ(info.m_pszManufacturerID, L"N/A");
    EXPECT_TRUE(LogHas("size mismtach"));
}

TEST_F(DskTest, GeometryAndDeviceInformation)
{
    DSKINFO* d = Find("HSD1:");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_dwTotalSectors, 65536u);
    EXPECT_EQ(d->m_qwSize, 32ull * 1024 * 1024);
    EXPECT_STREQ(d->m_pszBytesPerSectorLine, L"Bytes per sector: 512");
    EXPECT_STREQ(d->m_pszMBRLine, L"Device has MBR: No");
    EXPECT_STREQ(d->m_pszSizeLine, L"Size: 32.00 MB");
    EXPECT_STREQ(d->m_pszProfileName, L"SDMemory");
    EXPECT_STREQ(d->m_pszDeviceTypeText, L"REMOVABLE MEDIA");
    EXPECT_STREQ(d->m_pszDeviceFlagsText, L"READWRITE");

    DSKINFO* part = Find("DSK3:");
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->m_pszMBRLine, L"Device has MBR: Yes");

    DSKINFO* cf = Find("DSK1:");
    ASSERT_NE(cf, nullptr);
    EXPECT_STREQ(cf->m_pszDeviceTypeText, L"FLASH, CFCARD, REMOVABALE DRIVE");
    EXPECT_STREQ(cf->m_pszDeviceClassText, L"STORAGE_DEVICE_CLASS_BLOCK");
    EXPECT_STREQ(cf->m_pszProfileName, L"CFCard");

    // SDM0 answers only the input forms: listed after the second attempt.
    DSKINFO info = {};
    DISK_INFO di;
    EXPECT_TRUE(CDsk::GetDiskInfo(L"SDM0:", &di, &info));
    std::string log = ReadBytes(LogPath());
    EXPECT_NE(log.find("IOCTL_DISK_GETINFO [1] failed"), std::string::npos);
    EXPECT_EQ(log.find("IOCTL_DISK_GETINFO [2] failed"), std::string::npos);
    EXPECT_EQ(log.find("Trying DISK_IOCTL_GETINFO [3]"), std::string::npos);
}

TEST_F(DskTest, TextHelpers)
{
    struct Vendor {
        const wchar_t* id;
        const wchar_t* name;
        DWORD code, type;
    } vendors[] = {
        {L"sanDISK", L"SanDisk", 27, 0},
        {L"SanDisk SDCF", L"SanDisk", 27, 1},
        {L"30", L"SanDisk", 27, 2},
        {L"10", L"I-O Data", 13, 2},
        {L"HMS360404D5CF00", L"Hitachi", 8, 6},
        {L"TOSHIBA THNCF", L"Toshiba", 30, 1},
        {L"toshiba", L"Toshiba", 30, 0},
        {L"Kingston", L"N/A", 0, 0},
    };
    for (const Vendor& v : vendors) {
        SCOPED_TRACE(Utf8(v.id));
        DWORD code = 99, type = 0;
        EXPECT_STREQ(CDsk::GetVendorName(v.id, &code, &type), v.name);
        EXPECT_EQ(code, v.code);
        EXPECT_EQ(type, v.type);
    }
    EXPECT_STREQ(CDsk::GetCardTypeName(3, TRUE), L"MicroSD");
    EXPECT_STREQ(CDsk::GetCardTypeName(7, TRUE), L"File store");
    EXPECT_STREQ(CDsk::GetCardTypeName(2, FALSE), L"Secure digital card");
    EXPECT_STREQ(CDsk::GetCardTypeName(99, FALSE), L"Unknown storage device");
    EXPECT_STREQ(CDsk::GetMediaTypeName(5), L"FIXED");
    EXPECT_STREQ(CDsk::GetMediaTypeName(8), L"N/A");
    EXPECT_STREQ(CDsk::GetDeviceFlagsText(0x801), L"NONREM, DMF");
    EXPECT_STREQ(CDsk::GetDeviceFlagsText(0), L"");
    EXPECT_EQ(GetCardDI(-1), nullptr);
    EXPECT_FALSE(LogHas("Invalid card index"));
    EXPECT_EQ(GetCardDI(CDsk::GetCount()), nullptr);
    EXPECT_TRUE(LogHas("GetCardDI::GetCardDI() Invalid card index, aborting!"));
}

TEST_F(DskTest, OneDeviceIsBoundAtATime)
{
    HANDLE h = CDsk::Bind(L"SDM1:", FALSE);
    ASSERT_NE(h, (HANDLE)0);
    // A nested bind is refused and the first handle stays bound and working.
    EXPECT_EQ(CDsk::Bind(L"HSD1:", FALSE), (HANDLE)0);
    EXPECT_EQ(CDsk::GetHandle(), h);
    EXPECT_EQ(CDsk::GetBindError(), (DWORD)ERROR_BUSY);
    BYTE s[512];
    EXPECT_TRUE(CDsk::ReadSectors(h, 0, 1, 512, s));
    EXPECT_TRUE(CDsk::Unbind(h));
    EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);

    EXPECT_EQ(CDsk::Bind(L"DSK9:", FALSE), (HANDLE)0);
    EXPECT_EQ(CDsk::GetBindError(), (DWORD)ERROR_DEV_NOT_EXIST);
    EXPECT_TRUE(LogHas("[warn @"));
    EXPECT_TRUE(LogHas("Bind to DSK9: failed"));
    // A later successful bind leaves the last error in place.
    h = CDsk::Bind(L"HSD1:", FALSE);
    ASSERT_NE(h, (HANDLE)0);
    EXPECT_EQ(CDsk::GetBindError(), (DWORD)ERROR_DEV_NOT_EXIST);
    CDsk::Unbind(0);
}

TEST_F(DskTest, SectorsRoundTripAndBadSectorsFail)
{
    // SDM2 is a raw card of 2,048 sectors that no later test rewrites.
    HANDLE h = CDsk::Bind(L"SDM2:", TRUE);
    ASSERT_NE(h, (HANDLE)0);
    std::vector<BYTE> pattern(3 * 512);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = (BYTE)(i * 13 + 1);
    EXPECT_GE(CDsk::WritePattern(h, 40, 3, 512, pattern.data()), 1u);
    std::vector<BYTE> back(3 * 512);
    EXPECT_TRUE(CDsk::ReadSectors(h, 40, 3, 512, back.data()));
    EXPECT_EQ(back, pattern);
    // dsk_verify.py reads these sectors from the image itself.
    // A null source writes zeros.
    EXPECT_GE(CDsk::WritePattern(h, 41, 1, 512, nullptr), 1u);
    EXPECT_TRUE(CDsk::ReadSectors(h, 40, 3, 512, back.data()));
    EXPECT_EQ(std::vector<BYTE>(back.begin() + 512, back.begin() + 1024), std::vector<BYTE>(512, 0));
    EXPECT_FALSE(CDsk::ReadSectors(h, 2047, 2, 512, back.data()));
    EXPECT_TRUE(LogHas("DISK_IOCTL_READ failed reading from sectors 2047 through 2048. SG_REQ.sr_status=87..."));
    CDsk::Unbind(h);

    h = CDsk::Bind(L"DSK0:", FALSE);
    ASSERT_NE(h, (HANDLE)0);
    EXPECT_EQ(CDsk::WritePattern(h, 199, 2, 512, pattern.data()), 0u);
    EXPECT_TRUE(LogHas("DISK_IOCTL_WRITE failed writting to sectors 199 through 200. SG_REQ.sr_status=23..."));
    EXPECT_EQ(g_dwLastSystemError, (DWORD)ERROR_CRC);
    CDsk::Unbind(h);
}

TEST_F(DskTest, VolumeFormatLogsAndRetries)
{
    struct Case {
        const wchar_t* volume;
        DWORD format, param, secClus, root, sectors;
        BOOL ok;
        std::vector<std::string> present, absent;
    } cases[] = {
        {L"\\Fmt16\\VOL:",
         FMTVOL_16BIT_FAT,
         FMTVOL_QUICK | FMTVOL_BACKUP_FAT | FMTVOL_CLUSTER_SIZE,
         8,
         0,
         0,
         TRUE,
         {"Parameters: FAT16, FMTVOL_QUICK, FMTVOL_BACKUP_FAT, FMTVOL_CLUSTER_SIZE (8 sectors/cluster)",
          "Volume '\\Fmt16\\VOL:' formatted successfully"},
         {"Trying to format"}},
        {L"\\Fmt16\\VOL:", FMTVOL_16BIT_FAT, 0, 0, 0, 0, TRUE, {"  Parameters: FAT16\r\n"}, {"FMTVOL_"}},
        {L"\\Retry\\VOL:",
         FMTVOL_16BIT_FAT,
         FMTVOL_QUICK,
         0,
         0,
         0,
         TRUE,
         {"Trying to format with extended generic parameters...",
          "Last attempt, trying to format with standard generic parameters...",
          "formatted successfully using standard generic parameters"},
         {"Failed to format volume"}},
        {L"\\Fmt16\\VOL:",
         0x40 | 0x80,
         0,
         0,
         0,
         0,
         FALSE,
         {"Invalid dwFormat parameter (0xc0), aborting..."},
         {"Unable to bind"}},
        {L"\\Nowhere\\VOL:",
         FMTVOL_16BIT_FAT,
         0,
         0,
         0,
         0,
         FALSE,
         {"Unable to bind to '\\Nowhere\\VOL:', aborting..."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.volume) + " " + std::to_string(c.param));
        AppLogTruncate();
        EXPECT_EQ(CDsk::FormatVolume(c.volume, c.format, c.param, c.secClus, 512, c.root, c.sectors), c.ok);
        std::string log = ReadBytes(LogPath());
        for (auto& s : c.present)
            EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
        for (auto& s : c.absent)
            EXPECT_EQ(log.find(s), std::string::npos) << s;
        EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
    }
}

TEST_F(DskTest, EachFATTypeIsFormattedAsAsked)
{
    // dsk_verify.py then checks the cards with fsck.fat.
    struct Case {
        const wchar_t* volume;
        DWORD format, param, secClus, root;
    } cases[] = {
        {L"\\Fmt12\\VOL:", FMTVOL_12BIT_FAT,
         FMTVOL_QUICK | FMTVOL_BACKUP_FAT | FMTVOL_CLUSTER_SIZE | FMTVOL_ROOT_ENTRIES, 8, 256},
        {L"\\Fmt32\\VOL:", FMTVOL_32BIT_FAT, FMTVOL_QUICK | FMTVOL_BACKUP_FAT | FMTVOL_CLUSTER_SIZE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.volume));
        EXPECT_TRUE(CDsk::FormatVolume(c.volume, c.format, c.param, c.secClus, 512, c.root, 0));
        EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
    }
}

TEST_F(DskTest, AccessDeniedEndsTheFormatAtOnce)
{
    // SMC2 is mounted on the folder of the running test, seen from the root of its drive.
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    folder = folder.substr(2, folder.rfind(L'\\') - 2);
    SetEnvironmentVariableW(L"CE_DEVICE_ROOT", std::wstring(module, 2).c_str());
    BOOL ok = CDsk::FormatVolume((folder + L"\\VOL:").c_str(), FMTVOL_16BIT_FAT, FMTVOL_QUICK, 0, 512, 0, 0);
    SetEnvironmentVariableW(L"CE_DEVICE_ROOT", nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(g_dwLastSystemError, (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(LogHas("Trying to format"));
    EXPECT_FALSE(LogHas("Failed to format volume"));
}

TEST_F(DskTest, MediaFormatFallsBackToTheSecondCode)
{
    EXPECT_TRUE(CDsk::FormatMedia(L"SDM1:"));
    EXPECT_TRUE(LogHas("Trying alternative low-level API..."));
    EXPECT_TRUE(LogHas("Volume 'SDM1:' low-level formatted successfully"));
    HANDLE h = CDsk::Bind(L"SDM1:", FALSE);
    ASSERT_NE(h, (HANDLE)0);
    std::vector<BYTE> s(512, 0xFF);
    EXPECT_TRUE(CDsk::ReadSectors(h, 40, 1, 512, s.data()));
    EXPECT_EQ(s, std::vector<BYTE>(512, 0));
    CDsk::Unbind(h);
    EXPECT_FALSE(CDsk::FormatMedia(L"DSK7:"));
    EXPECT_TRUE(LogHas("Unable to bind to 'DSK7:', aborting..."));
}

TEST_F(DskTest, FlushVolumeDeviceNeedsAVolume)
{
    EXPECT_TRUE(FlushVolumeDevice(L"\\Storage Card\\VOL:"));
    EXPECT_FALSE(FlushVolumeDevice(L"\\Nowhere\\VOL:"));
    EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
}

}  // namespace
