// Stream disk devices and volume devices over the fixture's card images.
// What the host tools must confirm (image bytes, fsck.fat, minfo) is written
// to the results folder and checked by check_images.py afterwards.
#include <gtest/gtest.h>

#include "ce/cardentry.h"
#include "ce/device.h"
#include "ce/storage.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdio>
#include <sstream>
#include <map>
#include <set>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using testkit::Env;
using testkit::HostPath;
using testkit::Utf8;

std::wstring Fixture() { return HostPath(Env(L"STORAGE_FIXTURE")); }

void WriteResult(const wchar_t* name, const void* data, size_t len, const wchar_t* mode = L"wb")
{
    FILE* f = _wfopen((Fixture() + L"\\results\\" + name).c_str(), mode);
    ASSERT_NE(f, nullptr);
    fwrite(data, 1, len, f);
    fclose(f);
}

void AppendLine(const wchar_t* name, const std::string& line)
{
    std::string l = line + "\n";
    WriteResult(name, l.data(), l.size(), L"ab");
}

class StorageDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(Env(L"STORAGE_FIXTURE").empty());
        SetEnvironmentVariableW(L"CE_DEVICE_DIR", (Fixture() + L"\\dev").c_str());
        SetEnvironmentVariableW(L"CE_DEVICE_ROOT", nullptr);
        ce::ResetStorage();
    }
};

HANDLE Open(const std::wstring& name)
{
    return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// One sector run through DISK_IOCTL_READ/WRITE with the given buffers. The
// request is laid out in raw memory, as callers with several buffers do.
BOOL Transfer(HANDLE h, DWORD code, DWORD start, DWORD count, std::vector<std::pair<BYTE*, DWORD>> bufs,
              DWORD* status = nullptr)
{
    const size_t head = offsetof(SG_REQ, sr_sglist);
    std::vector<BYTE> mem(head + sizeof(SG_BUF) * (bufs.size() ? bufs.size() : 1));
    SG_REQ* req = (SG_REQ*)mem.data();
    req->sr_start = start;
    req->sr_num_sec = count;
    req->sr_num_sg = (DWORD)bufs.size();
    req->sr_status = 0xdeadbeef;
    SG_BUF* list = (SG_BUF*)(mem.data() + head);
    for (size_t i = 0; i < bufs.size(); ++i) {
        list[i].sb_buf = bufs[i].first;
        list[i].sb_len = bufs[i].second;
    }
    DWORD got = 0;
    SetLastError(0xdeadbeef);
    BOOL ok = DeviceIoControl(h, code, req, (DWORD)mem.size(), nullptr, 0, &got, nullptr);
    DWORD e = GetLastError();
    if (status)
        *status = req->sr_status;
    SetLastError(e);
    return ok;
}

// ---------------------------------------------------------------- raw devices

TEST_F(StorageDevice, ProbingFindsExactlyTheStreamTable)
{
    const std::set<std::wstring> expected = {L"DSK0:", L"DSK1:", L"DSK2:", L"DSK3:", L"SDM0:",
                                             L"SDM1:", L"SDM2:", L"HSD0:", L"HSD1:", L"HSD2:",
                                             L"HSD3:", L"SMC0:", L"SMC1:", L"SMC2:", L"SDC0:"};
    std::set<std::wstring> found;
    for (const wchar_t* prefix : {L"DSK", L"SDM", L"SMC", L"HSD", L"SDC"}) {
        for (int i = 0; i < 4; ++i) {
            std::wstring name = prefix + std::to_wstring(i) + L":";
            SetLastError(0xdeadbeef);
            HANDLE h = Open(name);
            if (h != INVALID_HANDLE_VALUE) {
                found.insert(name);
                EXPECT_TRUE(CloseHandle(h));
            } else {
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_DEV_NOT_EXIST) << Utf8(name);
            }
        }
    }
    EXPECT_EQ(found, expected);
}

TEST_F(StorageDevice, SecondExclusiveOpenFailsUntilTheFirstCloses)
{
    HANDLE first = Open(L"DSK1:");
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Open(L"dsk1:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = Open(L"DSK1:");
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST_F(StorageDevice, GeometryFormsAgreeAndAreRecorded)
{
    struct Case {
        const wchar_t* dev;
        const char* image;
        bool outputForms;  // SDM0 answers only the input forms
        DWORD flags;
    } cases[] = {
        {L"DSK1:", "fat16.img", true, 0},
        {L"DSK2:", "fat32.img", true, 0},
        {L"DSK3:", "part.img", true, DISK_INFO_FLAG_MBR},
        {L"SDM0:", "fat12.img", false, 0},
        {L"SDM1:", "raw.img", true, DISK_INFO_FLAG_CHS_UNCERTAIN | DISK_INFO_FLAG_UNFORMATTED},
    };
    DeleteFileW((Fixture() + L"\\results\\geometry.txt").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.dev));
        HANDLE h = Open(c.dev);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DISK_INFO forms[4] = {};
        bool answered[4] = {};
        DWORD got = 0;
        answered[0] = DeviceIoControl(h, IOCTL_DISK_GETINFO, nullptr, 0, &forms[0], sizeof(DISK_INFO), &got, nullptr);
        answered[1] = DeviceIoControl(h, IOCTL_DISK_GETINFO, &forms[1], sizeof(DISK_INFO), nullptr, 0, &got, nullptr);
        answered[2] = DeviceIoControl(h, DISK_IOCTL_GETINFO, nullptr, 0, &forms[2], sizeof(DISK_INFO), &got, nullptr);
        answered[3] = DeviceIoControl(h, DISK_IOCTL_GETINFO, &forms[3], sizeof(DISK_INFO), nullptr, 0, &got, nullptr);
        EXPECT_EQ(answered[0], c.outputForms);
        EXPECT_EQ(answered[2], c.outputForms);
        EXPECT_TRUE(answered[1]);
        EXPECT_TRUE(answered[3]);
        const DISK_INFO& di = forms[1];
        for (int i = 0; i < 4; ++i)
            if (answered[i]) {
                EXPECT_EQ(0, memcmp(&forms[i], &di, sizeof(di))) << "form " << i + 1;
            }
        EXPECT_EQ(di.di_bytes_per_sect, 512u);
        EXPECT_EQ(di.di_flags, c.flags);
        char line[200];
        snprintf(line, sizeof line, "%s %lu %lu %lu %lu %lu %lu", c.image, di.di_total_sectors, di.di_bytes_per_sect,
                 di.di_cylinders, di.di_heads, di.di_sectors, di.di_flags);
        AppendLine(L"geometry.txt", line);
        CloseHandle(h);
    }
}

// Reads the identification with a buffer of the given size.
BOOL StorageId(const wchar_t* dev, std::vector<BYTE>& buf, DWORD size, DWORD& got)
{
    buf.assign(size, 0xCC);
    HANDLE h = Open(dev);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    SetLastError(0xdeadbeef);
    BOOL ok = DeviceIoControl(h, IOCTL_DISK_GET_STORAGEID, nullptr, 0, buf.data(), size, &got, nullptr);
    DWORD e = GetLastError();
    CloseHandle(h);
    SetLastError(e);
    return ok;
}

// Undo the pair swap, keeping an odd last byte.
std::string Unswap(const BYTE* p)
{
    std::string s((const char*)p);
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        std::swap(s[i], s[i + 1]);
    return s;
}

TEST_F(StorageDevice, StorageIdentificationCarriesSwappedPairs)
{
    std::vector<BYTE> buf;
    DWORD got = 0;
    ASSERT_TRUE(StorageId(L"DSK1:", buf, 256, got));
    auto* id = (STORAGE_IDENTIFICATION*)buf.data();
    EXPECT_EQ(id->dwFlags, 0u);
    EXPECT_EQ(id->dwSize, 16u + 13 + 10);
    EXPECT_EQ(got, id->dwSize);
    ASSERT_EQ(id->dwManufactureIDOffset, 16u);
    EXPECT_EQ(0, memcmp(buf.data() + 16, "aSDnsi kDSFC", 12));
    EXPECT_EQ(Unswap(buf.data() + id->dwManufactureIDOffset), "SanDisk SDCF");
    // An odd length keeps its last byte.
    EXPECT_EQ(Unswap(buf.data() + id->dwSerialNumOffset), "AB1234567");
}

TEST_F(StorageDevice, StorageIdentificationBufferAndFaultCases)
{
    struct Case {
        const wchar_t* dev;
        DWORD size;
        BOOL ok;
        DWORD error;   // when !ok
        DWORD dwSize;  // reported size (0: not checked)
        DWORD flags;
    } cases[] = {
        {L"DSK1:", 16, TRUE, 0, 39, 0},                                          // header answered, size too large
        {L"DSK2:", 16, FALSE, ERROR_INSUFFICIENT_BUFFER, 16 + 20 + 2, 0},        // the card refuses small buffers
        {L"SDM0:", 16, TRUE, 0, 16, MANUFACTUREID_INVALID | SERIALNUM_INVALID},  // no identifiers at all
        {L"DSK3:", 256, FALSE, ERROR_NOT_SUPPORTED, 0, 0},                       // no identification
        {L"DSK1:", 8, FALSE, ERROR_INSUFFICIENT_BUFFER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.dev) + " " + std::to_string(c.size));
        std::vector<BYTE> buf;
        DWORD got = 0;
        BOOL ok = StorageId(c.dev, buf, c.size, got);
        DWORD e = GetLastError();
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(e, c.error);
        }
        if (c.dwSize) {
            EXPECT_EQ(((STORAGE_IDENTIFICATION*)buf.data())->dwSize, c.dwSize);
        }
        if (c.ok) {
            EXPECT_EQ(((STORAGE_IDENTIFICATION*)buf.data())->dwFlags, c.flags);
        }
    }
}

TEST_F(StorageDevice, DeviceInformationComesFromTheProfile)
{
    struct Case {
        const wchar_t* dev;
        bool inPlace;
        const wchar_t* profile;
        DWORD cls, type, flags;
    } cases[] = {
        {L"DSK1:", true, L"CFCard", 1, 0x40000042, 1},
        {L"SDM0:", true, L"SDMemory", 1, 0x80000000, 1},
        {L"SDM0:", false, L"SDMemory", 1, 0x80000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.dev));
        HANDLE h = Open(c.dev);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        STORAGEDEVICEINFO info{};
        info.cbSize = sizeof(info);
        DWORD got = 0;
        BOOL ok = c.inPlace
                      ? DeviceIoControl(h, IOCTL_DISK_DEVICE_INFO, &info, sizeof(info), nullptr, 0, &got, nullptr)
                      : DeviceIoControl(h, IOCTL_DISK_DEVICE_INFO, nullptr, 0, &info, sizeof(info), &got, nullptr);
        ASSERT_TRUE(ok);
        EXPECT_EQ(info.cbSize, 80u);
        EXPECT_STREQ(info.szProfile, c.profile);
        EXPECT_EQ(info.dwDeviceClass, c.cls);
        EXPECT_EQ(info.dwDeviceType, c.type);
        EXPECT_EQ(info.dwDeviceFlags, c.flags);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeviceIoControl(h, 0x12345, nullptr, 0, nullptr, 0, &got, nullptr));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
        CloseHandle(h);
    }
}

TEST_F(StorageDevice, SectorsRoundTripThroughScatterGather)
{
    HANDLE h = Open(L"SDM1:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A read split over two buffers.
    std::vector<BYTE> a(1024), b(1024);
    DWORD status = 0;
    ASSERT_TRUE(Transfer(h, DISK_IOCTL_READ, 10, 4, {{a.data(), 1024}, {b.data(), 1024}}, &status)) << GetLastError();
    EXPECT_EQ(status, 0u);
    std::vector<BYTE> joined(a);
    joined.insert(joined.end(), b.begin(), b.end());
    WriteResult(L"raw_read_10_4.bin", joined.data(), joined.size());

    // A write of three sectors from two buffers, read back in one.
    std::vector<BYTE> pattern(1536);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = (BYTE)(i * 7 + 3);
    ASSERT_TRUE(Transfer(h, DISK_IOCTL_WRITE, 20, 3, {{pattern.data(), 512}, {pattern.data() + 512, 1024}}, &status));
    EXPECT_EQ(status, 0u);
    WriteResult(L"raw_write_20_3.bin", pattern.data(), pattern.size());
    std::vector<BYTE> back(1536);
    ASSERT_TRUE(Transfer(h, DISK_IOCTL_READ, 20, 3, {{back.data(), 1536}}));
    EXPECT_EQ(back, pattern);

    // The last sector reads; one past it does not, and nothing is changed.
    std::vector<BYTE> one(1024);
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_READ, 4095, 1, {{one.data(), 512}}));
    struct Bad {
        DWORD code, start, count, len;
    } bad[] = {
        {DISK_IOCTL_READ, 4095, 2, 1024},  // past the end
        {DISK_IOCTL_WRITE, 4096, 1, 512},  // past the end
        {DISK_IOCTL_READ, 0, 2, 512},      // buffer too small for the run
        {DISK_IOCTL_WRITE, 0xFFFFFFFF, 1, 512},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.start);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Transfer(h, c.code, c.start, c.count, {{one.data(), c.len}}, &status));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        EXPECT_EQ(status, (DWORD)ERROR_INVALID_PARAMETER);
    }
    CloseHandle(h);
}

TEST_F(StorageDevice, BadSectorsFailWithTheCardsErrorAndWriteNothing)
{
    HANDLE h = Open(L"DSK0:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<BYTE> good(1024), run(2048, 0);
    ASSERT_TRUE(Transfer(h, DISK_IOCTL_READ, 98, 2, {{good.data(), 1024}}));
    DWORD status = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Transfer(h, DISK_IOCTL_READ, 98, 4, {{run.data(), 2048}}, &status));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CRC);
    EXPECT_EQ(status, (DWORD)ERROR_CRC);
    // The sectors before the bad one arrived.
    EXPECT_EQ(0, memcmp(run.data(), good.data(), 1024));
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_READ, 102, 1, {{run.data(), 512}}));

    // Writes that touch a write-bad sector fail whole; the check script
    // confirms that the image did not change at all.
    std::vector<BYTE> ones(4 * 512, 0x11);
    for (DWORD start : {199u, 200u, 298u, 302u}) {
        SCOPED_TRACE(start);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Transfer(h, DISK_IOCTL_WRITE, start, 3, {{ones.data(), 3 * 512}}, &status));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_CRC);
        EXPECT_EQ(status, (DWORD)ERROR_CRC);
    }
    CloseHandle(h);

    // A flaky sector fails the given number of times, then reads.
    HANDLE f = Open(L"SDM2:");
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    std::vector<BYTE> s(512);
    EXPECT_FALSE(Transfer(f, DISK_IOCTL_READ, 5, 1, {{s.data(), 512}}));
    EXPECT_FALSE(Transfer(f, DISK_IOCTL_READ, 5, 1, {{s.data(), 512}}));
    EXPECT_TRUE(Transfer(f, DISK_IOCTL_READ, 5, 1, {{s.data(), 512}}));
    EXPECT_TRUE(Transfer(f, DISK_IOCTL_READ, 5, 1, {{s.data(), 512}}));
    CloseHandle(f);
}

// ---------------------------------------------------------------- volumes

HANDLE OpenVolume(const std::wstring& mount)
{
    return CreateFileW((mount + L"\\VOL:").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

bool VolumeFacts(const std::wstring& mount, DEVPB& pb, CE_FREE_SPACE& fs)
{
    HANDLE h = OpenVolume(mount);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0, got2 = 0;
    memset(&pb, 0, sizeof pb);
    memset(&fs, 0, sizeof fs);
    bool ok = DeviceIoControl(h, IOCTL_DISK_GET_VOLUME_PARAMETERS, nullptr, 0, &pb, sizeof pb, &got, nullptr) &&
              got == 360 && DeviceIoControl(h, IOCTL_DISK_GET_FREE_SPACE, nullptr, 0, &fs, sizeof fs, &got2, nullptr) &&
              got2 == 16;
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    return ok;
}

std::string FactsLine(const char* image, const DEVPB& pb, const CE_FREE_SPACE& fs)
{
    const CE_BPB& b = pb.Bpb;
    char line[400];
    snprintf(
        line, sizeof line,
        "%s bps=%u spc=%u reserved=%u fats=%u root=%u total16=%u total32=%lu media=%u fat16=%u fat32=%lu "
        "spt=%u heads=%u hidden=%lu rootclus=%lu fsinfo=%u backup=%u cylinders=%u free=%lu clusters=%lu serial=%lu",
        image, b.wBytesPerSector, b.bSectorsPerCluster, b.wReservedSectors, b.bNumberOfFATs, b.wRootEntries,
        b.wTotalSectors, b.dwBigTotalSectors, b.bMediaDescriptor, b.wSectorsPerFAT, b.dwBigSectorsPerFAT,
        b.wSectorsPerTrack, b.wHeads, b.dwHiddenSectors, b.dwRootDirStartCluster, b.wFSInfoSector, b.wBackupBootSector,
        pb.wCylinders, fs.dwFreeClusters, fs.dwClusters, pb.dwVolumeSerial);
    return line;
}

TEST_F(StorageDevice, VolumeParametersAndFreeSpaceOfEachCard)
{
    struct Case {
        const wchar_t* mount;
        const char* image;
    } cases[] = {
        {L"\\Storage Card", "fat16.img"},
        {L"\\CF Card", "fat32.img"},
        {L"\\Part Card", "part.img"},
        {L"\\sd card\\", "fat12.img"},
    };
    DeleteFileW((Fixture() + L"\\results\\volumes.txt").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        DEVPB pb;
        CE_FREE_SPACE fs;
        std::wstring mount = c.mount;
        if (mount.back() == L'\\')
            mount.pop_back();
        ASSERT_TRUE(VolumeFacts(mount, pb, fs));
        EXPECT_EQ(fs.dwBytesPerSector, 512u);
        EXPECT_LT(fs.dwFreeClusters, fs.dwClusters);
        AppendLine(L"volumes.txt", FactsLine(c.image, pb, fs));
    }
    // A buffer one byte short of the block is refused.
    HANDLE h = OpenVolume(L"\\Storage Card");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<BYTE> small(359);
    DWORD got = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_GET_VOLUME_PARAMETERS, nullptr, 0, small.data(), 359, &got, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // The volume device does not lock the card against its raw device.
    HANDLE raw = Open(L"DSK1:");
    EXPECT_NE(raw, INVALID_HANDLE_VALUE);
    CloseHandle(raw);
    CloseHandle(h);
}

void Put16(std::string& b, size_t o, DWORD v)
{
    b[o] = (char)v;
    b[o + 1] = (char)(v >> 8);
}

void Put32(std::string& b, size_t o, DWORD v)
{
    Put16(b, o, v & 0xFFFF);
    Put16(b, o + 2, v >> 16);
}

// A FAT12 volume over a 1 MiB card: one reserved sector, two FATs of six
// sectors, 512 root entries, one-sector clusters.
std::string SoundBootSector()
{
    std::string b(512, '\0');
    b[0] = (char)0xEB, b[1] = 0x3C, b[2] = (char)0x90;
    Put16(b, 11, 512);
    b[13] = 1;
    Put16(b, 14, 1);
    b[16] = 2;
    Put16(b, 17, 512);
    Put16(b, 19, 2048);
    b[21] = (char)0xF8;
    Put16(b, 22, 6);
    b[510] = 0x55, b[511] = (char)0xAA;
    return b;
}

void SetFat32Sizes(std::string& b, DWORD reserved, DWORD fatSectors, DWORD total)
{
    Put16(b, 14, reserved);
    Put16(b, 17, 0);
    Put16(b, 19, 0);
    Put16(b, 22, 0);
    Put32(b, 32, total);
    Put32(b, 36, fatSectors);
    Put32(b, 44, 2);
}

// Boot sectors from outside: sizes that reach past the card, or that wrap in
// 32 bits, leave the card without a volume; they never send a reader past
// the card or its FAT buffer.
TEST_F(StorageDevice, CraftedBootSectorsGiveNoVolume)
{
    constexpr DWORD kFat = (1u << 23) + 1;
    struct Case {
        const char* what;
        bool partitioned;  // behind a partition table of one partition of 2047 sectors
        void (*edit)(std::string&);
        bool volume;
    } cases[] = {
        {"sound", false, [](std::string&) {}, true},
        {"FAT32 of 2^30 clusters", false,
         [](std::string& b) { SetFat32Sizes(b, 32, kFat, 32 + 2 * kFat + (1u << 30) + 14); }, false},
        {"two FATs of 2^31 sectors", false, [](std::string& b) { SetFat32Sizes(b, 32, 0x80000000u, 2048); }, false},
        {"more sectors than the card", false,
         [](std::string& b) {
             Put16(b, 19, 4096);
             Put16(b, 22, 12);
         },
         false},
        {"sound partition", true, [](std::string& b) { Put16(b, 19, 2047); }, true},
        {"partition with a FAT32 of 2^30 clusters", true,
         [](std::string& b) { SetFat32Sizes(b, 32, kFat, 32 + 2 * kFat + (1u << 30) + 14); }, false},
        {"more sectors than the partition", true, [](std::string&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string image(1024 * 1024, '\0'), boot = SoundBootSector();
        c.edit(boot);
        if (c.partitioned) {
            std::string mbr(512, '\0');
            mbr[446 + 4] = 0x06;
            Put32(mbr, 446 + 8, 1);
            Put32(mbr, 446 + 12, 2047);
            mbr[510] = 0x55, mbr[511] = (char)0xAA;
            image.replace(0, 512, mbr);
            image.replace(512, 512, boot);
        } else {
            image.replace(0, 512, boot);
        }
        const wchar_t* mount = c.partitioned ? L"\\Crafted Part" : L"\\Crafted Card";
        ASSERT_TRUE(testkit::WriteBytes(Fixture() + (c.partitioned ? L"\\dev\\cards\\craftpart.img"
                                                                   : L"\\dev\\cards\\crafted.img"),
                                        image));
        HANDLE h = OpenVolume(mount);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CE_FREE_SPACE fs{};
        DWORD got = 0;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DeviceIoControl(h, IOCTL_DISK_GET_FREE_SPACE, nullptr, 0, &fs, sizeof fs, &got, nullptr) != FALSE,
                  c.volume);
        if (!c.volume) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_UNRECOGNIZED_VOLUME);
        }
        DEVPB pb{};
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DeviceIoControl(h, IOCTL_DISK_GET_VOLUME_PARAMETERS, nullptr, 0, &pb, sizeof pb, &got, nullptr) !=
                      FALSE,
                  c.volume);
        if (!c.volume) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_UNRECOGNIZED_VOLUME);
        }
        CE_VOLUME_INFO v{};
        v.cbSize = sizeof(v);
        ASSERT_TRUE(CeGetVolumeInfoW(mount, CeVolumeInfoLevelStandard, &v));
        EXPECT_EQ(v.dwFlags, c.volume ? (DWORD)CE_VOLUME_FLAG_FATFS : (DWORD)CE_VOLUME_FLAG_RAW_ONLY);
        CloseHandle(h);
    }
}

TEST_F(StorageDevice, FileStoresAndNetworkVolumesAnswerAsOnTheDevice)
{
    HANDLE store = OpenVolume(L"\\FileStore");
    ASSERT_NE(store, INVALID_HANDLE_VALUE);
    DEVPB pb;
    DWORD got = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeviceIoControl(store, IOCTL_DISK_GET_VOLUME_PARAMETERS, nullptr, 0, &pb, sizeof pb, &got, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    CloseHandle(store);
    for (const wchar_t* mount : {L"\\Net Share", L"\\Nowhere", L"\\Storage Card\\Photos"}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(OpenVolume(mount), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    }
}

BOOL FormatVolume(const std::wstring& mount, const FMTVOLREQ* req)
{
    HANDLE h = OpenVolume(mount);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD got = 0;
    SetLastError(0xdeadbeef);
    BOOL ok =
        DeviceIoControl(h, IOCTL_DISK_FORMAT_VOLUME, (LPVOID)req, req ? sizeof(*req) : 0, nullptr, 0, &got, nullptr);
    DWORD e = GetLastError();
    CloseHandle(h);
    SetLastError(e);
    return ok;
}

std::string FormatLine(const char* image, const DEVPB& pb, int bits)
{
    char line[200];
    snprintf(line, sizeof line, "%s bits=%d spc=%u root=%u fats=%u", image, bits, pb.Bpb.bSectorsPerCluster,
             pb.Bpb.wRootEntries, pb.Bpb.bNumberOfFATs);
    return line;
}

TEST_F(StorageDevice, VolumeFormatMakesTheRequestedVolume)
{
    struct Case {
        const wchar_t* mount;
        const char* image;
        FMTVOLREQ req;
        DWORD error;  // 0: must succeed
        int bits;     // expected FAT width
        DWORD spc, root, fats;
    } cases[] = {
        {L"\\Fmt12",
         "fmt12.img",
         {FMTVOL_12BIT_FAT | FMTVOL_QUICK | FMTVOL_BACKUP_FAT | FMTVOL_CLUSTER_SIZE | FMTVOL_ROOT_ENTRIES, 8 * 512, 0,
          256},
         0,
         12,
         8,
         256,
         2},
        {L"\\Fmt16", "fmt16.img", {FMTVOL_16BIT_FAT, 0, 0, 0}, 0, 16, 0, 512, 1},
        {L"\\Fmt32",
         "fmt32.img",
         {FMTVOL_32BIT_FAT | FMTVOL_QUICK | FMTVOL_BACKUP_FAT | FMTVOL_CLUSTER_SIZE, 1, 0, 0},
         0,
         32,
         1,
         0,
         2},
        {L"\\FmtPart", "fmtpart.img", {FMTVOL_16BIT_FAT | FMTVOL_QUICK | FMTVOL_BACKUP_FAT, 0, 0, 0}, 0, 16, 0, 512, 2},
        {L"\\Small", "small.img", {FMTVOL_32BIT_FAT, 0, 0, 0}, ERROR_INVALID_PARAMETER},
        {L"\\Small", "small.img", {FMTVOL_16BIT_FAT | FMTVOL_ROOT_ENTRIES, 0, 0, 100}, ERROR_INVALID_PARAMETER},
        {L"\\Small", "small.img", {FMTVOL_16BIT_FAT | FMTVOL_12BIT_FAT, 0, 0, 0}, ERROR_INVALID_PARAMETER},
        {L"\\Small", "small.img", {0, 0, 0, 0}, ERROR_INVALID_PARAMETER},
        {L"\\Small", "small.img", {FMTVOL_16BIT_FAT | FMTVOL_CLUSTER_SIZE, 3 * 512, 0, 0}, ERROR_INVALID_PARAMETER},
        {L"\\Small", "small.img", {FMTVOL_16BIT_FAT | FMTVOL_VOLUME_SIZE, 0, 99999999, 0}, ERROR_INVALID_PARAMETER},
    };
    DeleteFileW((Fixture() + L"\\results\\formats.txt").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " flags " + std::to_string(c.req.fv_flags));
        BOOL ok = FormatVolume(c.mount, &c.req);
        DWORD e = GetLastError();
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e, c.error);
            continue;
        }
        ASSERT_TRUE(ok) << e;
        DEVPB pb;
        CE_FREE_SPACE fs;
        ASSERT_TRUE(VolumeFacts(c.mount, pb, fs));
        if (c.spc) {
            EXPECT_EQ(pb.Bpb.bSectorsPerCluster, c.spc);
        }
        EXPECT_EQ(pb.Bpb.wRootEntries, c.root);
        EXPECT_EQ(pb.Bpb.bNumberOfFATs, c.fats);
        int bits = pb.Bpb.wSectorsPerFAT == 0 ? 32 : fs.dwClusters < 4085 ? 12 : 16;
        EXPECT_EQ(bits, c.bits);
        // A fresh volume is empty but for the FAT32 root folder's cluster.
        EXPECT_EQ(fs.dwFreeClusters, fs.dwClusters - (bits == 32 ? 1 : 0));
        AppendLine(L"formats.txt", FormatLine(c.image, pb, bits));
    }
}

TEST_F(StorageDevice, VolumeFormatRetriesSeeTheScriptedErrors)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FormatVolume(L"\\Retry", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(FormatVolume(L"\\Retry", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GEN_FAILURE);
    // The driver's defaults make a volume on the third attempt.
    ASSERT_TRUE(FormatVolume(L"\\Retry", nullptr));
    DEVPB pb;
    CE_FREE_SPACE fs;
    ASSERT_TRUE(VolumeFacts(L"\\Retry", pb, fs));
    // An 8 MiB card gets the smallest width that holds it.
    EXPECT_EQ(pb.Bpb.bNumberOfFATs, 2);
    EXPECT_LT(fs.dwClusters, 4085u);
    AppendLine(L"formats.txt", FormatLine("retry.img", pb, 12));
}

TEST_F(StorageDevice, VolumeFormatRefusesTheCardOfTheRunningProgram)
{
    // The running test lives in the folder that SMC2 is mounted on.
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    folder = folder.substr(2, folder.rfind(L'\\') - 2);
    SetEnvironmentVariableW(L"CE_DEVICE_ROOT", L"Z:");
    FMTVOLREQ req{FMTVOL_16BIT_FAT | FMTVOL_QUICK, 0, 0, 0};
    SetLastError(0xdeadbeef);
    BOOL ok = FormatVolume(folder, &req);
    DWORD e = GetLastError();
    SetEnvironmentVariableW(L"CE_DEVICE_ROOT", nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(e, (DWORD)ERROR_ACCESS_DENIED);
}

// A raw writer names itself in the card's request and waits until the
// tooling has taken the view away (and is not bringing it back); a refused
// writer withdraws its request, and the last handle that wrote withdraws it
// when it closes, so that the view can come back.
TEST_F(StorageDevice, RawWriterWaitsForTheFileViewToGoAwayAndLeavesWhenDone)
{
    std::wstring state = Fixture() + L"\\dev\\state\\";
    const std::wstring request = state + L"SDC0.rawwriter", mounted = state + L"SDC0.mounted",
                       mounting = state + L"SDC0.mounting";
    const std::string me = std::to_string(GetCurrentProcessId()) + "\n";
    auto requested = [&] { return GetFileAttributesW(request.c_str()) != INVALID_FILE_ATTRIBUTES; };
    // The card's view is mounted, whatever an earlier test left.
    ASSERT_TRUE(testkit::WriteBytes(mounted, ""));
    HANDLE h = Open(L"SDC0:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<BYTE> s(512, 0x5A);
    // Reads are fine under a mounted view.
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_READ, 1, 1, {{s.data(), 512}}));
    EXPECT_FALSE(requested()) << "a reader asked for the view";
    // The view stays writable (nobody acknowledges): the write is refused.
    std::vector<BYTE> pattern(512, 0xA5);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Transfer(h, DISK_IOCTL_WRITE, 3, 1, {{pattern.data(), 512}}));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(requested()) << "a refused writer left its request";
    // The tooling took the view away: the write goes through.
    ASSERT_TRUE(DeleteFileW(mounted.c_str()));
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_WRITE, 3, 1, {{pattern.data(), 512}}));
    WriteResult(L"view_write_3.bin", pattern.data(), pattern.size());
    EXPECT_EQ(me, testkit::ReadBytes(request));
    CloseHandle(h);
    EXPECT_FALSE(requested()) << "the request outlived the writer";

    // Two handles of one process: the request goes with the last that wrote.
    auto open = [] {
        return CreateFileW(L"SDC0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    };
    HANDLE a = open(), b = open(), reader = open();
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The tooling is bringing the view back: the writer waits for it, and is refused here.
    testkit::WriteBytes(mounting, "");
    EXPECT_FALSE(Transfer(a, DISK_IOCTL_WRITE, 3, 1, {{pattern.data(), 512}}));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(requested());
    ASSERT_TRUE(DeleteFileW(mounting.c_str()));
    EXPECT_TRUE(Transfer(a, DISK_IOCTL_WRITE, 3, 1, {{pattern.data(), 512}}));
    EXPECT_TRUE(Transfer(b, DISK_IOCTL_WRITE, 3, 1, {{pattern.data(), 512}}));
    EXPECT_TRUE(Transfer(reader, DISK_IOCTL_READ, 3, 1, {{s.data(), 512}}));
    EXPECT_EQ(me, testkit::ReadBytes(request)) << "the process is named once";
    CloseHandle(reader);
    CloseHandle(a);
    EXPECT_EQ(me, testkit::ReadBytes(request)) << "the request went while a writer was open";
    CloseHandle(b);
    EXPECT_FALSE(requested());
}

// A writer claims the card before it reads what it will write back: the view
// goes at the claim, not at the first write. A write-protected card and a
// card taken out while the claim waited refuse it and leave no request.
TEST_F(StorageDevice, ClaimTakesTheViewBeforeTheFirstWrite)
{
    const std::wstring dev = Fixture() + L"\\dev\\", state = dev + L"state\\", profile = dev + L"profile.ini";
    const std::wstring request = state + L"SDC0.rawwriter", mounted = state + L"SDC0.mounted",
                       removing = state + L"SDC0.removing";
    auto exists = [](const std::wstring& f) { return GetFileAttributesW(f.c_str()) != INVALID_FILE_ATTRIBUTES; };
    const size_t nEarlierRefusals = testkit::DeviceEvents("raw writer refused").size();
    // The tooling, played by a thread: it answers the request as cedev does.
    WritePrivateProfileStringW(L"store", L"ViewReleaseTimeoutMs", L"600000", profile.c_str());
    auto claim = [](HANDLE h, DWORD& went) {
        DWORD got = 0;
        went = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        return DeviceIoControl(h, IOCTL_DISK_CLAIM_FOR_WRITING, nullptr, 0, &went, sizeof(went), &got, nullptr);
    };

    std::atomic<bool> answered(false);
    testkit::WriteBytes(mounted, "");
    std::thread tooling([&] {
        while (!exists(request) && !answered)
            Sleep(10);
        DeleteFileW(mounted.c_str());
    });
    HANDLE h = Open(L"SDC0:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD went = 0;
    EXPECT_TRUE(claim(h, went));
    answered = true;
    tooling.join();
    EXPECT_EQ(went, 1u) << "the claim did not say that the view went";
    EXPECT_FALSE(exists(mounted));
    EXPECT_EQ(std::to_string(GetCurrentProcessId()) + "\n", testkit::ReadBytes(request));
    // Held: a second claim and the writes need no view to go.
    EXPECT_TRUE(claim(h, went));
    EXPECT_EQ(went, 0u);
    std::vector<BYTE> s(512);
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_READ, 3, 1, {{s.data(), 512}}));
    EXPECT_TRUE(Transfer(h, DISK_IOCTL_WRITE, 3, 1, {{s.data(), 512}}));
    CloseHandle(h);
    EXPECT_FALSE(exists(request)) << "the claim outlived its handle";

    HANDLE locked = Open(L"SDM4:");
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(claim(locked, went));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_WRITE_PROTECT);
    CloseHandle(locked);
    EXPECT_FALSE(exists(state + L"SDM4.rawwriter"));

    // The card goes while the claim waits: the claim fails as for a card the device lacks.
    testkit::WriteBytes(mounted, "");
    testkit::WriteBytes(removing, "");
    h = Open(L"SDC0:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    answered = false;
    std::thread removal([&] {
        while (!exists(request) && !answered)
            Sleep(10);
        DeleteFileW(mounted.c_str());
        WritePrivateProfileStringW(L"streams", L"SDC0:", nullptr, profile.c_str());
        DeleteFileW(removing.c_str());
    });
    EXPECT_FALSE(claim(h, went));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DEV_NOT_EXIST);
    answered = true;
    removal.join();
    CloseHandle(h);
    EXPECT_FALSE(exists(request)) << "the refused claim left its request";
    WritePrivateProfileStringW(L"streams", L"SDC0:", L"cards\\view.img", profile.c_str());

    // A claim the view never answered: no later write of the process goes
    // through, not even once the view has gone (what it read may be stale).
    WritePrivateProfileStringW(L"store", L"ViewReleaseTimeoutMs", L"100", profile.c_str());
    testkit::WriteBytes(mounted, "");
    h = Open(L"SDC0:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(claim(h, went));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    DeleteFileW(mounted.c_str());
    EXPECT_FALSE(Transfer(h, DISK_IOCTL_WRITE, 3, 1, {{s.data(), 512}}));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_FALSE(exists(request));
    ce::ResetStorage();

    // Each refusal is on the device's record with its reason: the bare error
    // code leaves a writer's log unable to tell them apart.
    std::vector<std::string> refusals = testkit::DeviceEvents("raw writer refused");
    ASSERT_GE(refusals.size(), nEarlierRefusals);
    refusals.erase(refusals.begin(), refusals.begin() + nEarlierRefusals);
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "raw writer refused\tSDC0\tthe card was taken out (error 55)",
                            "raw writer refused\tSDC0\tthe view was still up after 100 ms (error 32)",
                            "raw writer refused\tSDC0\tan earlier write of this process was refused (error 32)",
                        }));
}

TEST_F(StorageDevice, LowLevelFormatAnswersOnTheNewCodeOnly)
{
    HANDLE h = Open(L"HSD1:");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD got = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeviceIoControl(h, DISK_IOCTL_FORMAT_MEDIA, nullptr, 0, nullptr, 0, &got, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    CloseHandle(h);
}

// A write-protected card refuses every write with 19 and says so in each of
// its reports; its image stays byte for byte as it was. One card is locked by
// its file mode (which root could write anyway), one by its switch.
TEST_F(StorageDevice, WriteProtectedCardsRefuseEveryWriteAndStayUnchanged)
{
    struct Case {
        const wchar_t* dev;
        const wchar_t* mount;
        const wchar_t* image;
    } cases[] = {
        {L"SDM4:", L"\\Locked Card", L"locked.img"},
        {L"SDM5:", L"\\Switch Card", L"switch.img"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.dev));
        std::wstring image = Fixture() + L"\\dev\\cards\\" + c.image;
        std::string before = testkit::ReadBytes(image);
        ASSERT_FALSE(before.empty());

        HANDLE h = Open(c.dev);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DISK_INFO di{};
        DWORD got = 0;
        ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GETINFO, nullptr, 0, &di, sizeof(di), &got, nullptr));
        EXPECT_TRUE(di.di_flags & DISK_INFO_FLAG_READONLY);
        STORAGEDEVICEINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_DEVICE_INFO, &info, sizeof(info), nullptr, 0, &got, nullptr));
        EXPECT_EQ(info.dwDeviceFlags & (STORAGE_DEVICE_FLAG_READONLY | STORAGE_DEVICE_FLAG_READWRITE),
                  (DWORD)STORAGE_DEVICE_FLAG_READONLY);

        std::vector<BYTE> pattern(1024, 0xA5);
        DWORD status = 0;
        EXPECT_FALSE(Transfer(h, DISK_IOCTL_WRITE, 0, 2, {{pattern.data(), 1024}}, &status));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_WRITE_PROTECT);
        EXPECT_EQ(status, (DWORD)ERROR_WRITE_PROTECT);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_FORMAT_MEDIA, nullptr, 0, nullptr, 0, &got, nullptr));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_WRITE_PROTECT);
        // Reads still work.
        EXPECT_TRUE(Transfer(h, DISK_IOCTL_READ, 0, 2, {{pattern.data(), 1024}}));
        EXPECT_EQ(std::string((char*)pattern.data(), 1024), before.substr(0, 1024));
        CloseHandle(h);

        FMTVOLREQ req{FMTVOL_16BIT_FAT | FMTVOL_QUICK, 0, 0, 0};
        EXPECT_FALSE(FormatVolume(c.mount, &req));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_WRITE_PROTECT);

        CE_VOLUME_INFO v{};
        v.cbSize = sizeof(v);
        ASSERT_TRUE(CeGetVolumeInfoW((std::wstring(c.mount) + L"\\Photos\\b.bin").c_str(),
                                     CeVolumeInfoLevelStandard, &v));
        EXPECT_TRUE(v.dwAttributes & CE_VOLUME_ATTRIBUTE_READONLY);
        EXPECT_EQ(Utf8(v.szStoreName), Utf8(c.dev));

        EXPECT_TRUE(testkit::ReadBytes(image) == before) << "the image changed";
    }
}

// Which volume holds a path, and what the device can do with it.
TEST_F(StorageDevice, VolumeInfoNamesTheCardAndWhetherItHasAFileView)
{
    struct Case {
        const wchar_t* path;
        const char* store;
        DWORD attributes;
        DWORD flags;
    } cases[] = {
        {L"\\Storage Card\\Photos", "DSK1:", CE_VOLUME_ATTRIBUTE_REMOVABLE, CE_VOLUME_FLAG_FATFS},
        {L"D:\\storage card", "DSK1:", CE_VOLUME_ATTRIBUTE_REMOVABLE, CE_VOLUME_FLAG_FATFS},
        {L"\\Noise Card\\x.txt", "SDM6:", CE_VOLUME_ATTRIBUTE_REMOVABLE, CE_VOLUME_FLAG_RAW_ONLY},
        {L"\\Storage Cardigan\\x", "Object Store", 0, 0},
        {L"\\My Documents", "Object Store", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        CE_VOLUME_INFO v{};
        v.cbSize = sizeof(v);
        ASSERT_TRUE(CeGetVolumeInfoW(c.path, CeVolumeInfoLevelStandard, &v));
        EXPECT_EQ(Utf8(v.szStoreName), c.store);
        EXPECT_EQ(v.dwAttributes, c.attributes);
        EXPECT_EQ(v.dwFlags, c.flags);
    }
    CE_VOLUME_INFO small{};
    small.cbSize = 8;
    EXPECT_FALSE(CeGetVolumeInfoW(L"\\Storage Card", CeVolumeInfoLevelStandard, &small));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// ---------------------------------------------------------------- card entries

// Each name's first cluster as the tests' own reader found it ("\A\B<TAB>3").
std::map<std::wstring, DWORD> LoopExpect(int bits)
{
    std::map<std::wstring, DWORD> out;
    std::istringstream f(testkit::ReadBytes(Fixture() + L"\\loop" + std::to_wstring(bits) + L".expect"));
    std::string path;
    DWORD cluster;
    while (std::getline(f, path, '\t') && f >> cluster) {
        f.ignore(1);
        out[std::wstring(path.begin(), path.end())] = cluster;
    }
    return out;
}

// An entry of a card is known by the card and its first cluster, read from the
// card itself: a folder entry pointing back at an ancestor is that ancestor,
// however often the path goes round, and each spelling of a name is one entry.
TEST_F(StorageDevice, CardEntriesAreKnownByTheirFirstCluster)
{
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        const std::wstring m = L"\\Loop" + std::to_wstring(bits);
        std::map<std::wstring, DWORD> expect = LoopExpect(bits);
        ASSERT_EQ(expect.size(), 5u);
        const DWORD root = bits == 16 ? 1 : 2;  // FAT16 roots have no cluster; mkfs.fat puts FAT32's at 2
        const DWORD a = expect[L"\\A"], b = expect[L"\\A\\B"], f = expect[L"\\A\\B\\F.BIN"];
        const DWORD longName = expect[L"\\A\\Long Folder Name"];
        ASSERT_TRUE(a && b && f && longName && expect[L"\\A\\EMPTY.TXT"] == 0);
        const struct {
            std::wstring path;
            DWORD cluster;
        } cases[] = {
            {m, root},
            {L"D:" + m + L"\\", root},
            {m + L"\\A", a},
            {m + L"\\a\\b\\back", a},  // the loop, in any case
            {m + L"\\A\\B\\BACK\\B\\Back\\B", b},
            {m + L"\\A\\B\\BACK\\B\\f.bin", f},
            {m + L"/A/B/F.BIN", f},
            {m + L"\\A\\long folder name", longName},
            {m + L"\\A\\LONGFO~1", longName},
            {m + L"\\A\\TOROOT", root},  // a folder entry of cluster 0 is the root, as ".." says
            {m + L"\\A\\empty.txt", 0},  // an empty file has no cluster
            {m + L"\\A\\missing", 0},
            {m + L"\\A\\B\\F.BIN\\x", 0},  // nothing lies below a file
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Utf8(c.path));
            DWORD serial = 0, device = 0, cluster = 0xdeadbeef;
            ASSERT_TRUE(ce::CardEntryIdentity(c.path, serial, device, cluster));
            EXPECT_EQ(cluster, c.cluster);
            EXPECT_EQ(serial, bits == 16 ? 0x1600C0DEu : 0x3200C0DEu);
            EXPECT_EQ(device, bits == 16 ? 5u : 6u);
        }
    }
    for (const wchar_t* path : {L"\\My Documents\\A", L"\\FileStore\\A", L"\\Loop160\\A", L"\\"}) {
        DWORD serial, device, cluster;
        EXPECT_FALSE(ce::CardEntryIdentity(path, serial, device, cluster)) << Utf8(path);
    }
}

// ---------------------------------------------------------------- store and memory

TEST_F(StorageDevice, MemoryStatusHasTheDeviceLayout)
{
    CE_MEMORYSTATUS ms{};
    ce_GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, 32u);
    EXPECT_EQ(ms.dwTotalPhys, 67108864u);
    EXPECT_EQ(ms.dwAvailPhys, 16777216u);
    EXPECT_EQ(ms.dwMemoryLoad, 75u);
    STORE_INFORMATION si{};
    ASSERT_TRUE(GetStoreInformation(&si));
    EXPECT_EQ(si.dwStoreSize, 16777216u);
    EXPECT_LE(si.dwFreeSize, si.dwStoreSize);
    EXPECT_FALSE(GetStoreInformation(nullptr));
}

}  // namespace
