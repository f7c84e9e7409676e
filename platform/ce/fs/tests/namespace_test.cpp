// The device namespace: paths without drive, special folders, mount folders
// and ROM files as the device reports them.
#include <gtest/gtest.h>

#include "ceplatform.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <map>

namespace {

TEST(Paths, DriveOfTheRootIsDroppedAndAddedBack)
{
    struct {
        const wchar_t* host;
        const wchar_t* device;
    } cases[] = {
        {L"D:\\Windows\\a.exe", L"\\Windows\\a.exe"},
        {L"d:\\Windows", L"\\Windows"},
        {L"D:\\", L"\\"},
        {L"D:", L"\\"},
        {L"Z:\\tmp\\x", L"Z:\\tmp\\x"},
        {L"C:\\windows\\system32", L"C:\\windows\\system32"},
        {L"relative\\x", L"relative\\x"},
    };
    for (auto& c : cases)
        EXPECT_EQ(ce::ToDevicePath(c.host), c.device) << testkit::Utf8(c.host);
    EXPECT_EQ(ce::ToHostPath(L"\\Windows\\a.exe"), L"D:\\Windows\\a.exe");
    EXPECT_EQ(ce::ToHostPath(L"Z:\\x"), L"Z:\\x");
    EXPECT_EQ(ce::ToHostPath(L"\\\\.\\pipe\\x"), L"\\\\.\\pipe\\x");
    EXPECT_EQ(ce::ToHostPath(L"name.txt"), L"name.txt");
}

// A device program reaches its root (D:), its device folder (T:) and Wine's
// own C:; no path it can name leads to the host.
TEST(Paths, HostPathsAreOutOfReach)
{
    for (const wchar_t* root : {L"D:\\", L"T:\\", L"C:\\"})
        EXPECT_NE(GetFileAttributesW(root), INVALID_FILE_ATTRIBUTES) << testkit::Utf8(root);
    const wchar_t* host[] = {L"Z:\\etc\\hostname", L"Z:\\", L"E:\\", L"Y:\\tmp"};
    for (const wchar_t* path : host) {
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << testkit::Utf8(path);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    wchar_t drives[128] = L"";
    DWORD n = GetLogicalDriveStringsW(128, drives);
    std::wstring letters;
    for (const wchar_t* d = drives; d < drives + n && *d; d += wcslen(d) + 1)
        letters += (wchar_t)towupper(*d);
    EXPECT_EQ(letters, L"CDT");
}

TEST(Paths, ModuleFileNameIsCutAndTerminatedWhenTheBufferIsSmall)
{
    wchar_t full[MAX_PATH];
    DWORD len = GetModuleFileNameW(nullptr, full, MAX_PATH);
    ASSERT_GT(len, 8u);
    EXPECT_EQ(full[len], L'\0');
    wchar_t small[8];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
    EXPECT_EQ(small[7], L'\0');
    EXPECT_EQ(std::wstring(small), std::wstring(full, 7));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST(Paths, SpecialFoldersAreTheDeviceFolders)
{
    const std::map<int, std::wstring> folders = {
        {CSIDL_PROGRAMS, L"\\Windows\\Start Menu\\Programs"},
        {CSIDL_PERSONAL, L"\\My Documents"},
        {CSIDL_STARTUP, L"\\Windows\\StartUp"},
        {CSIDL_STARTMENU, L"\\Windows\\Start Menu"},
        {CSIDL_MYMUSIC, L"\\My Documents\\My Music"},
        {CSIDL_APPDATA, L"\\Application Data"},
        {CSIDL_PROGRAM_FILES, L"\\Program Files"},
        {CSIDL_WINDOWS, L"\\Windows"},
    };
    for (auto& f : folders) {
        wchar_t buf[MAX_PATH] = L"junk";
        EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, buf, f.first, FALSE)) << f.first;
        EXPECT_EQ(std::wstring(buf), f.second) << f.first;
    }
    wchar_t buf[MAX_PATH] = L"junk";
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, buf, CSIDL_FONTS, FALSE));
    EXPECT_STREQ(buf, L"");

    // Creating on request makes the missing level inside the device.
    ASSERT_EQ(::GetFileAttributesW(L"D:\\My Documents\\My Music"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, buf, CSIDL_MYMUSIC, TRUE));
    EXPECT_NE(::GetFileAttributesW(L"D:\\My Documents\\My Music") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Paths, SpecialFolderItemListsGiveDevicePaths)
{
    PIDLIST_ABSOLUTE pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &pidl), S_OK);
    wchar_t path[MAX_PATH] = L"junk";
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_STREQ(path, L"\\My Documents");
    CoTaskMemFree(pidl);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_FONTS, &pidl), E_INVALIDARG);
    EXPECT_EQ(pidl, nullptr);
}

TEST(Paths, TempPathIsTheDeviceTempFolder)
{
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(GetTempPath(MAX_PATH, buf), 6u);
    EXPECT_STREQ(buf, L"\\Temp\\");
    wchar_t small[4];
    EXPECT_EQ(GetTempPath(4, small), 7u) << "size needed, with the terminator";
}

class Attributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::WriteDeviceProfile(
            "[mounts]\r\nDSK1:=\\Storage Card\r\nDSK2:=\\Away Card\r\n"
            "[rom]\r\n\\Windows\\romlib.dll=\r\n\\Windows\\rom.txt=\r\n\\Windows\\static.dll=1040\r\n"
            "\\Windows\\Rom Library.dll=\r\n"));
        CreateDirectoryW(L"D:\\Storage Card", nullptr);
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Storage Card\\f.txt", "x"));
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Windows\\romlib.dll", "MZ"));
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Windows\\rom.txt", "r"));
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Windows\\static.dll", "MZ"));
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Windows\\Rom Library.dll", "MZ"));
        ASSERT_TRUE(testkit::WriteBytes(L"D:\\Windows\\plain.txt", "p"));
    }

    // The listing through both find calls, which must agree: a walk that asks
    // for large fetches sees the device's folders as everyone else does.
    std::map<std::wstring, DWORD> List(const wchar_t* pattern)
    {
        auto plain = List(pattern, false);
        EXPECT_EQ(List(pattern, true), plain) << testkit::Utf8(pattern);
        return plain;
    }

    std::map<std::wstring, DWORD> List(const wchar_t* pattern, bool ex)
    {
        std::map<std::wstring, DWORD> out;
        WIN32_FIND_DATAW fd;
        HANDLE h = ex ? FindFirstFileEx(pattern, FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                        FIND_FIRST_EX_LARGE_FETCH)
                      : FindFirstFile(pattern, &fd);
        if (h == INVALID_HANDLE_VALUE)
            return out;
        do {
            EXPECT_EQ(out.count(fd.cFileName), 0u) << "listed twice: " << testkit::Utf8(fd.cFileName);
            out[fd.cFileName] = fd.dwFileAttributes;
        } while (FindNextFile(h, &fd));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return out;
    }
};

TEST_F(Attributes, MountFoldersAreVolumesEvenWithoutTheirFolder)
{
    EXPECT_EQ(GetFileAttributes(L"\\Storage Card"), 0x110u);
    EXPECT_EQ(GetFileAttributes(L"\\storage card\\"), 0x110u);
    EXPECT_EQ(GetFileAttributes(L"\\Away Card"), 0x110u) << "file view away";
    EXPECT_EQ(GetFileAttributes(L"\\Temp"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesEx(L"\\Away Card", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, 0x110u);
    // Below a mount the card's files are plain.
    EXPECT_EQ(GetFileAttributes(L"\\Storage Card\\f.txt") & 0x110u, 0u);
    EXPECT_EQ(GetFileAttributes(L"\\Nothing Here"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Attributes, RootListingShowsEveryMountOnceAndNoDots)
{
    auto root = List(L"\\*");
    EXPECT_EQ(root.count(L"."), 0u);
    EXPECT_EQ(root.count(L".."), 0u);
    ASSERT_EQ(root.count(L"Storage Card"), 1u);
    EXPECT_EQ(root[L"Storage Card"], 0x110u);
    ASSERT_EQ(root.count(L"Away Card"), 1u);
    EXPECT_EQ(root[L"Away Card"], 0x110u);
    EXPECT_EQ(root[L"Windows"], (DWORD)FILE_ATTRIBUTE_DIRECTORY);

    auto some = List(L"\\A*");
    EXPECT_EQ(some.count(L"Away Card"), 1u);
    EXPECT_EQ(some.count(L"Application Data"), 1u);
    EXPECT_EQ(some.count(L"Storage Card"), 0u);

    auto inside = List(L"\\Storage Card\\*");
    EXPECT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside.count(L"f.txt"), 1u);

    WIN32_FIND_DATAW fd;
    CreateDirectoryW(L"D:\\Temp\\empty", nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FindFirstFile(L"\\Temp\\empty\\*", &fd), INVALID_HANDLE_VALUE) << "an empty folder lists nothing";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
}

TEST_F(Attributes, RomFilesCarryCeBitsAndRefuseChanges)
{
    auto win = List(L"\\Windows\\*");
    EXPECT_EQ(win[L"romlib.dll"] & CE_FILE_ATTRIBUTE_ROMBITS, 0x2040u);
    EXPECT_EQ(win[L"rom.txt"] & CE_FILE_ATTRIBUTE_ROMBITS, 0x40u);
    EXPECT_EQ(win[L"static.dll"] & CE_FILE_ATTRIBUTE_ROMBITS, 0x1040u);
    EXPECT_EQ(win[L"plain.txt"] & CE_FILE_ATTRIBUTE_ROMBITS, 0u);
    EXPECT_EQ(GetFileAttributes(L"\\Windows\\romlib.dll") & CE_FILE_ATTRIBUTE_ROMBITS, 0x2040u);
    EXPECT_EQ(GetFileAttributes(L"\\Windows\\plain.txt") & CE_FILE_ATTRIBUTE_ROMBITS, 0u);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteFile(L"\\Windows\\rom.txt"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetFileAttributes(L"\\Windows\\rom.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_NE(::GetFileAttributesW(L"D:\\Windows\\rom.txt"), INVALID_FILE_ATTRIBUTES);

    EXPECT_TRUE(SetFileAttributes(L"\\Windows\\plain.txt", FILE_ATTRIBUTE_READONLY | CE_FILE_ATTRIBUTE_INROM));
    EXPECT_EQ(GetFileAttributes(L"\\Windows\\plain.txt") & (FILE_ATTRIBUTE_READONLY | CE_FILE_ATTRIBUTE_ROMBITS),
              (DWORD)FILE_ATTRIBUTE_READONLY)
        << "a program cannot make a file ROM";
    SetFileAttributes(L"\\Windows\\plain.txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFile(L"\\Windows\\plain.txt"));
}

// A mount folder and a ROM file stay what they are whatever the spelling of
// their path, the short (8.3) name the system makes for them included.
TEST_F(Attributes, MountsAndRomFilesInEverySpelling)
{
    wchar_t card[MAX_PATH] = L"", rom[MAX_PATH] = L"", back[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathName(L"\\Storage Card", card, MAX_PATH), 0u);
    ASSERT_GT(GetShortPathName(L"\\Windows\\Rom Library.dll", rom, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(card), L"\\Storage Card") << "a short name of its own";
    EXPECT_EQ(card[0], L'\\') << "a device path";
    ASSERT_GT(GetLongPathName(card, back, MAX_PATH), 0u);
    EXPECT_STREQ(back, L"\\Storage Card");
    EXPECT_EQ(GetLongPathName(L"\\Nothing Here", back, MAX_PATH), 0u);

    const std::wstring spellings[] = {card,
                                      std::wstring(card) + L"\\",
                                      L"\\Storage Card\\.",
                                      L"\\Storage Card.",
                                      L"\\STORAGE CARD ",
                                      L"\\Temp\\\\..\\Storage Card",
                                      L"/Storage Card/",
                                      L"\\Temp\\..\\Storage Card"};
    for (const std::wstring& s : spellings) {
        EXPECT_EQ(GetFileAttributes(s.c_str()), 0x110u) << testkit::Utf8(s);
        EXPECT_TRUE(ce::IsMountFolder(s)) << testkit::Utf8(s);
        EXPECT_EQ(ce::LongDevicePath(s), L"\\Storage Card") << testkit::Utf8(s);
    }
    EXPECT_EQ(GetFileAttributes((std::wstring(card) + L"\\f.txt").c_str()) & 0x110u, 0u) << "a card's file is plain";
    EXPECT_EQ(ce::LongDevicePath(std::wstring(card) + L"\\F.TXT\\new\\..\\Later.txt"),
              L"\\Storage Card\\f.txt\\Later.txt")
        << "what does not exist is kept as written";
    EXPECT_FALSE(ce::IsMountFolder(L"\\\\Storage Card")) << "a network name";

    EXPECT_EQ(GetFileAttributes(rom) & CE_FILE_ATTRIBUTE_ROMBITS, 0x2040u) << testkit::Utf8(rom);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteFile(rom));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_NE(::GetFileAttributesW(L"D:\\Windows\\Rom Library.dll"), INVALID_FILE_ATTRIBUTES);
}

// The answer must be the system's own, field for field: the duplicate search
// tells two names of one file from two copies by it.
TEST(FileInformation, SameAsTheSystemsAnswer)
{
    typedef BOOL(WINAPI * SystemCall)(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
    auto system = (SystemCall)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandle");
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"D:\\Temp\\info.txt", "twelve bytes"));
    DeleteFileW(L"D:\\Temp\\info link.txt");
    ASSERT_TRUE(CreateHardLinkW(L"D:\\Temp\\info link.txt", L"D:\\Temp\\info.txt", nullptr));
    CreateDirectoryW(L"D:\\Temp\\info folder", nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"T:\\info other drive.txt", "x"));
    const wchar_t* paths[] = {L"D:\\Temp\\info.txt", L"D:\\Temp\\info link.txt", L"D:\\Temp\\info folder",
                              L"\\Temp\\info.txt", L"T:\\info other drive.txt", L"D:\\Temp\\info.txt"};
    for (const wchar_t* path : paths) {
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << testkit::Utf8(path);
        BY_HANDLE_FILE_INFORMATION mine, theirs;
        ASSERT_TRUE(GetFileInformationByHandle(h, &mine)) << testkit::Utf8(path);
        ASSERT_TRUE(system(h, &theirs)) << testkit::Utf8(path);
        EXPECT_EQ(memcmp(&mine, &theirs, sizeof(mine)), 0) << testkit::Utf8(path);
        CloseHandle(h);
    }
    // What is not a file gets the system's refusal.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    SetLastError(0);
    EXPECT_FALSE(GetFileInformationByHandle(event, &info));
    DWORD mineError = GetLastError();
    SetLastError(0);
    EXPECT_FALSE(system(event, &info));
    EXPECT_EQ(mineError, GetLastError());
    CloseHandle(event);
    DeleteFileW(L"D:\\Temp\\info link.txt");
    DeleteFileW(L"D:\\Temp\\info.txt");
    DeleteFileW(L"T:\\info other drive.txt");
    RemoveDirectoryW(L"D:\\Temp\\info folder");
}

}  // namespace
