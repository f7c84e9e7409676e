// The volume list with its raw-device mapping over the fixture's cards, and
// the name and path helpers.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dsk.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "testkit/paths.h"

#include <map>
#include <set>
#include <string>

namespace {

using testkit::Env;
using testkit::HostPath;
using testkit::Utf8;

// ---------------------------------------------------------------- names and paths

TEST(StorageNames, MatchWildcard)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        BOOL match;
    } cases[] = {
        {L"readme", L"*.*", FALSE},
        {L"read.me", L"*.*", TRUE},
        {L"ABC.TXT", L"*.txt", TRUE},
        {L"x", L"*", TRUE},
        {L"abcd", L"abc*", TRUE},
        {L"ab", L"a*b", TRUE},
        {L"ab", L"a?", TRUE},
        {L"a", L"a?", FALSE},
        {L"xA", L"*A", TRUE},
        {L"abc", L"abd", FALSE},
        {L"abc", L"ab", FALSE},
        {L"ab", L"abc", FALSE},
        {L"", L"", TRUE},
        {L"", L"?", FALSE},
        // Matches that need a "*" to take back what it skipped.
        {L"aba", L"*a", TRUE},
        {L"a.b.txt", L"*.txt", TRUE},
        {L"abcabd", L"*abd", TRUE},
        {L"mississippi", L"*sip*", TRUE},
        {L"mississippi", L"m*iss*ppi", TRUE},
        {L"ax", L"*X", TRUE},
        {L"ab", L"a**", TRUE},
        {L"ab", L"*?", TRUE},
        // The stars that end a pattern take one character at least; a star
        // inside it may still take none.
        {L"abc", L"abc*", FALSE},
        {L"", L"*", FALSE},
        {L"", L"**", FALSE},
        {L"a", L"a**", FALSE},
        {L"ab", L"a?*", FALSE},
        {L"abc", L"a*c*", FALSE},
        {L"abcc", L"a*c*", TRUE},
        {L"abc", L"*abc", TRUE},
        {L"abc", L"a*bc", TRUE},
        {L"Empty", L"Empty*", FALSE},
        {L"Empty2", L"Empty*", TRUE},
        {L"photo.JPG", L"*.jp?", TRUE},
        {L"a.txt.bak", L"*.txt", FALSE},
        {L"abc", L"*d*", FALSE},
        {L"aaaaaaaaaaaaaaaaaaaaaaaab", L"*a*a*a*a*a*a*c", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.match) << Utf8(c.name) << " / " << Utf8(c.pattern);
}

TEST(StorageNames, IsPathInFolder)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        int subFolders;  // -1: the two-argument form
        BOOL in;
    } cases[] = {
        {L"\\Storage Card2\\x", L"\\Storage Card", -1, FALSE},
        {L"\\STORAGE CARD\\x", L"\\Storage Card", -1, TRUE},
        {L"\\Storage Card", L"\\Storage Card", -1, TRUE},
        {L"\\anything\\at\\all", L"\\", -1, TRUE},
        {L"\\Storage", L"\\Storage Card", -1, FALSE},
        {L"\\Storage Card\\a\\b", L"\\Storage Card", TRUE, TRUE},
        {L"\\Storage Card\\a", L"\\Storage Card", FALSE, FALSE},
        {L"\\storage card", L"\\Storage Card", FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path) + " in " + Utf8(c.folder));
        BOOL in = c.subFolders < 0 ? CFSUtil::IsPathInFolder(c.path, c.folder)
                                   : CFSUtil::IsPathInFolder(c.path, c.folder, c.subFolders);
        EXPECT_EQ(in, c.in);
    }
}

TEST(StorageNames, PathPieces)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
        const wchar_t* withoutRoot;
        const wchar_t* parent;
        const wchar_t* name;
    } cases[] = {
        {L"\\", L"", L"\\", L"\\", L""},
        {L"\\Windows", L"\\Windows", L"\\", L"\\", L"Windows"},
        {L"\\a\\b.txt", L"\\a", L"\\b.txt", L"\\a", L"b.txt"},
        {L"\\a\\", L"\\a", L"\\", L"\\a\\", L""},
        {L"b.txt", L"", L"", L"", L"b.txt"},
        {L"", L"", L"", L"", L""},
        {L"\\Storage Card\\Photos\\x.jpg", L"\\Storage Card", L"\\Photos\\x.jpg", L"\\Storage Card\\Photos", L"x.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        EXPECT_STREQ(CFSUtil::GetRootFolder(c.path), c.root);
        EXPECT_STREQ(CFSUtil::GetPathWithoutRoot(c.path), c.withoutRoot);
        EXPECT_STREQ(CFSUtil::GetParentFolder(c.path), c.parent);
        EXPECT_STREQ(CFSUtil::GetFileNameFromPath(c.path), c.name);
    }
    CString s(L"a/b:c?");
    CFSUtil::MakeValidFileName(s);
    EXPECT_STREQ(s, L"a_b_c_");
    CString all(L"\\/:*?<>|x");
    CFSUtil::MakeValidFileName(all);
    EXPECT_STREQ(all, L"________x");
    struct Trail {
        const wchar_t* in;
        const wchar_t* out;
    } trails[] = {{L"\\", L"\\"}, {L"\\a\\", L"\\a"}, {L"\\a", L"\\a"}, {L"", L""}};
    for (const Trail& t : trails) {
        CString p(t.in);
        CFSUtil::RemoveTrailingBackslash(p);
        EXPECT_STREQ(p, t.out);
    }
}

// One spelling for every way of naming a device path; nothing for a path
// that names nothing certain.
TEST(StorageNames, CanonicalPath)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* canonical;  // null: refused
    } cases[] = {
        {L"\\My Documents\\.", L"\\My Documents"},
        {L"\\Program Files\\..\\My Documents", L"\\My Documents"},
        {L"\\My Documents\\", L"\\My Documents"},
        {L"\\\\My Documents\\\\x\\\\", L"\\My Documents\\x"},
        {L"/My Documents/x.txt", L"\\My Documents\\x.txt"},
        {L"\\My Documents. \\x. ", L"\\My Documents\\x"},
        {L"\\.", L"\\"},
        {L"\\", L"\\"},
        {L"\\a\\b\\..\\..\\Windows", L"\\Windows"},
        {L"\\Mixed\\CASE", L"\\Mixed\\CASE"},
        {L"\\..", nullptr},
        {L"\\a\\..\\..\\b", nullptr},
        {L"relative.txt", nullptr},
        {L"D:\\Windows", nullptr},
        {L"\\a\\...\\b", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        CString out;
        EXPECT_EQ(c.canonical != nullptr, CFSUtil::CanonicalPath(c.path, out));
        EXPECT_STREQ(c.canonical ? c.canonical : L"", out);
    }
}

// The folder a path names, in one spelling: the short (8.3) names the system
// makes, in whatever case, give the long names as the file system keeps them.
TEST(StorageNames, ResolvePath)
{
    ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Resolve Me Folder", nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    wchar_t docs[MAX_PATH] = L"", inner[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathNameW(L"\\My Documents", docs, MAX_PATH), 0u);
    ASSERT_GT(GetShortPathNameW(L"\\My Documents\\Resolve Me Folder", inner, MAX_PATH), 0u);
    ASSERT_STRNE(L"\\My Documents", docs);
    std::wstring lower = docs;
    for (wchar_t& ch : lower)
        ch = towlower(ch);
    struct Case {
        std::wstring path;
        const wchar_t* resolved;  // null: refused
    } const cases[] = {
        {docs, L"\\My Documents"},
        {lower, L"\\My Documents"},
        {std::wstring(docs) + L"\\.\\", L"\\My Documents"},
        {inner, L"\\My Documents\\Resolve Me Folder"},
        {std::wstring(docs) + L"\\RESOLVE ME FOLDER", L"\\My Documents\\Resolve Me Folder"},
        {L"\\MY DOCUMENTS. ", L"\\My Documents"},
        {L"\\Windows\\..\\my documents\\x", L"\\My Documents\\x"},
        {std::wstring(docs) + L"\\Not There\\NOT~1.TXT", L"\\My Documents\\Not There\\NOT~1.TXT"},
        {L"\\", L"\\"},
        {L"\\..", nullptr},
        {L"relative", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        CString out;
        EXPECT_EQ(c.resolved != nullptr, CFSUtil::ResolvePath(c.path.c_str(), out));
        EXPECT_STREQ(c.resolved ? c.resolved : L"", out);
    }
    RemoveDirectoryW(L"\\My Documents\\Resolve Me Folder");
}

// A walk sees a card's folder, mounted anywhere, and stops there: a card is
// walked only by a walk of the whole device that asks for it, never as part
// of a job on the folder that holds its mount folder.
TEST(StorageWalk, MountFoldersAreEnteredOnlyByAWalkOfTheWholeDevice)
{
    std::wstring profile = Env(L"CE_DEVICE_DIR") + L"profile.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"mounts", L"FST8:", L"\\Walk Tree\\Card", profile.c_str()));
    for (const wchar_t* folder : {L"\\Walk Tree", L"\\Walk Tree\\Card", L"\\Walk Tree\\Card\\deep"})
        CreateDirectoryW(folder, nullptr);
    for (const wchar_t* file :
         {L"\\Walk Tree\\a.txt", L"\\Walk Tree\\Card\\card.txt", L"\\Walk Tree\\Card\\deep\\d.txt"}) {
        HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    struct CSeen : public IEnumFS {
        BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) override
        {
            seen[Utf8(pszFolder) + "\\" + Utf8(pFindData->cFileName)] = pFindData->dwFileAttributes & 0x110;
            return TRUE;
        }
        std::map<std::string, DWORD> seen;
    };
    CSeen kept, asked, device;
    EXPECT_TRUE(CFSUtil::EnumFS(L"\\Walk Tree", L"*.*", &kept, TRUE, FALSE));
    EXPECT_TRUE(CFSUtil::EnumFS(L"\\Walk Tree", L"*.*", &asked, TRUE));
    EXPECT_TRUE(CFSUtil::EnumFS(L"\\", L"*.*", &device, TRUE));
    WritePrivateProfileStringW(L"mounts", L"FST8:", nullptr, profile.c_str());
    const std::map<std::string, DWORD> folder = {{"\\Walk Tree\\a.txt", 0}, {"\\Walk Tree\\Card", 0x110}};
    EXPECT_EQ(folder, kept.seen);
    EXPECT_EQ(folder, asked.seen) << "a walk of a folder never goes on into a card mounted in it";
    EXPECT_EQ(1u, device.seen.count("\\Walk Tree\\Card\\deep\\d.txt")) << "a walk of the whole device does";
    for (const wchar_t* file :
         {L"\\Walk Tree\\a.txt", L"\\Walk Tree\\Card\\card.txt", L"\\Walk Tree\\Card\\deep\\d.txt"})
        DeleteFileW(file);
    for (const wchar_t* folder : {L"\\Walk Tree\\Card\\deep", L"\\Walk Tree\\Card", L"\\Walk Tree"})
        RemoveDirectoryW(folder);
}

// A ROM file opens for writing but is never deleted: shredding it would
// destroy a file that stays, so it keeps every byte.
TEST(StorageDelete, ShredOnlyWhatTheDeleteTakes)
{
    std::wstring profile = Env(L"CE_DEVICE_DIR") + L"profile.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"rom", L"\\Windows\\romnotes.txt", L"", profile.c_str()));
    const std::string bytes(70000, 'r');
    HANDLE h = CreateFileW(L"\\Windows\\romnotes.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    ASSERT_NE(0u, GetFileAttributesW(L"\\Windows\\romnotes.txt") & 0x40) << "listed as ROM";
    EXPECT_FALSE(CFSUtil::ShredDeleteFile(L"\\Windows\\romnotes.txt", TRUE));
    CFSUtil::SetShredFilesOnDelete(TRUE);
    EXPECT_FALSE(CFSUtil::DeleteFile(L"\\Windows\\romnotes.txt", nullptr));
    CFSUtil::SetShredFilesOnDelete(FALSE);
    std::string after(bytes.size() + 1, '\0');
    h = CreateFileW(L"\\Windows\\romnotes.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ReadFile(h, &after[0], (DWORD)after.size(), &n, nullptr);
    CloseHandle(h);
    after.resize(n);
    EXPECT_TRUE(after == bytes) << "the ROM file's content is untouched";
    WritePrivateProfileStringW(L"rom", L"\\Windows\\romnotes.txt", nullptr, profile.c_str());
    DeleteFileW(L"\\Windows\\romnotes.txt");
}

TEST(StorageNames, DaysAgoIsUtc)
{
    FILETIME now, bound;
    GetSystemTimeAsFileTime(&now);
    CFSUtil::GetFileTimeDaysAgo(2, &bound);
    ULARGE_INTEGER n, b;
    n.LowPart = now.dwLowDateTime;
    n.HighPart = now.dwHighDateTime;
    b.LowPart = bound.dwLowDateTime;
    b.HighPart = bound.dwHighDateTime;
    const ULONGLONG day = 24ull * 3600 * 10000000;
    // Two days back from the system clock's UTC, to the second, whatever the zone.
    EXPECT_LE(b.QuadPart, n.QuadPart - 2 * day);
    EXPECT_GT(b.QuadPart + 10000000ull * 60, n.QuadPart - 2 * day);
}

// ---------------------------------------------------------------- volume list

class VolumeList : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CopyFileW((HostPath(Env(L"STORAGE_FIXTURE")) + L"\\profile.ini").c_str(),
                              (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        // The mount folders of the device root, and one plain folder.
        for (const wchar_t* m : {L"\\Storage Card", L"\\Twin Card", L"\\CF Card", L"\\Part Card", L"\\SD Card",
                                 L"\\FileStore", L"\\Net Share", L"\\Plain"})
            CreateDirectoryW(m, nullptr);
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart((Env(L"CE_DEVICE_DIR") + L"fsutil_test.log").c_str());
        CDsk::Refresh();
        CFSUtil::Initialize();
    }
    static void TearDownTestSuite()
    {
        CFSUtil::Finalize();
        CDsk::Finalize();
    }
};

TEST_F(VolumeList, ListsEveryMountAndNoPlainFolder)
{
    std::vector<std::string> mounts;
    for (int i = 0; i < CFSUtil::GetVolumeCount(); ++i)
        mounts.push_back(Utf8(CFSUtil::GetVolumeFI(i)->m_pszMountName));
    std::sort(mounts.begin(), mounts.end());
    // Every mount of the profile that is a single folder of the root.
    std::vector<std::string> expected = {"CF Card",   "FileStore", "Fmt12",   "Fmt16",        "Fmt32",    "Net Share",
                                         "Part Card", "Retry",     "SD Card", "Storage Card", "Twin Card"};
    EXPECT_EQ(mounts, expected);
    EXPECT_EQ(CFSUtil::GetVolumeFI(-1), nullptr);
    EXPECT_EQ(CFSUtil::GetVolumeFI(CFSUtil::GetVolumeCount()), nullptr);
}

TEST_F(VolumeList, FatVolumesCarryTheirParametersAndDevice)
{
    struct Case {
        const wchar_t* mount;
        const char* device;
        DWORD fatType, clusterSize, hidden, copies;
        int storageType;
    } cases[] = {
        {L"Storage Card", "HSD1:", 16, 4096, 0, 2, STORAGE_TYPE_FAT16},
        // Same size as Storage Card: told apart by the boot sector.
        {L"Twin Card", "DSK1:", 16, 4096, 0, 2, STORAGE_TYPE_FAT16},
        {L"CF Card", "DSK2:", 32, 512, 0, 1, STORAGE_TYPE_FAT32},
        {L"Part Card", "DSK3:", 16, 2048, 2048, 2, STORAGE_TYPE_FAT16},
        {L"SD Card", "SDM0:", 12, 1024, 0, 2, STORAGE_TYPE_FAT12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.mount));
        FATINFO* v = CFSUtil::GetVolumeFIByName(c.mount);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->m_bFATVolume);
        EXPECT_EQ(v->m_dwFATType, c.fatType);
        EXPECT_EQ(v->m_dwClusterSize, c.clusterSize);
        EXPECT_EQ(v->m_dwHiddenSectors, c.hidden);
        EXPECT_EQ(v->m_dwFATCopies, c.copies);
        EXPECT_EQ(v->m_dwSectorSize, 512u);
        EXPECT_GT(v->m_dwUsedClusters, 0u);
        EXPECT_EQ(v->m_dwUsedClusters + v->m_dwFreeClusters, v->m_dwUsableClusters);
        EXPECT_EQ(v->m_qwTotalBytes, (ULONGLONG)v->m_dwUsableClusters * c.clusterSize);
        EXPECT_STREQ(v->m_pszVolumeDevice, (L"\\" + std::wstring(c.mount) + L"\\VOL:").c_str());
        DSKINFO* d = CFSUtil::GetVolumeDI(c.mount);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Utf8(d->m_pszDeviceName), c.device);
        EXPECT_EQ(GetCardDI(v->m_nRawIndex), d);
        EXPECT_EQ(CFSUtil::GetRawCardDI(c.mount), d);
        EXPECT_EQ(v->m_nRawOnlyIndex, -1);
        EXPECT_EQ(CFSUtil::GetVolumeFI(d->m_nVolumeIndex), v);
        EXPECT_EQ(CFSUtil::GetStorageType((L"\\" + std::wstring(c.mount) + L"\\").c_str()), c.storageType);
        EXPECT_TRUE(CFSUtil::HasRawDevice(c.mount));
    }
    EXPECT_STREQ(CFSUtil::GetVolumeFIByName(L"storage card")->m_pszFATType, L"FAT16");
    EXPECT_STREQ(CFSUtil::GetVolumeFIByName(L"SD Card")->m_pszFileSystem, L"File system: FAT12");
}

TEST_F(VolumeList, FieldsAgreeWithMinfoAndFsck)
{
    // mount<TAB>field<TAB>value lines written by the fixture from minfo and fsck.fat -v.
    std::wstring path = Env(L"STORAGE_FIXTURE") + L"\\volumes.txt";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string text(1 << 16, '\0');
    DWORD n = 0;
    ReadFile(h, &text[0], (DWORD)text.size(), &n, nullptr);
    CloseHandle(h);
    text.resize(n);

    std::set<std::string> mounts;
    int nCompared = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos)
            continue;
        std::string mount = line.substr(0, t1), field = line.substr(t1 + 1, t2 - t1 - 1);
        DWORD expected = (DWORD)std::stoul(line.substr(t2 + 1));
        FATINFO* v = CFSUtil::GetVolumeFIByName(std::wstring(mount.begin(), mount.end()).c_str());
        ASSERT_NE(v, nullptr) << mount;
        mounts.insert(mount);
        const struct {
            const char* name;
            DWORD value;
        } fields[] = {
            {"SectorSize", v->m_dwSectorSize},
            {"SectorsPerCluster", v->m_dwSectorsPerCluster},
            {"ReservedSectors", v->m_dwReservedSectors},
            {"FATCopies", v->m_dwFATCopies},
            {"RootEntries", v->m_dwRootEntries},
            {"PartitionSectors", v->m_dwPartitionSectors},
            {"MediaDescriptor", v->m_dwMediaDescriptor},
            {"SectorsPerFAT", v->m_dwSectorsPerFAT},
            {"SectorsPerTrack", v->m_dwSectorsPerTrack},
            {"Heads", v->m_dwHeads},
            {"HiddenSectors", v->m_dwHiddenSectors},
            {"UsedClusters", v->m_dwUsedClusters},
            {"UsableClusters", v->m_dwUsableClusters},
            {"RootStartCluster", v->m_dwRootStartCluster},
            {"FSInfoSector", v->m_dwFSInfoSector},
            {"BackupBootSector", v->m_dwBackupBootSector},
            {"ExtFlags", v->m_dwExtFlags},
            {"Version", (v->m_dwVersionMajor << 8) | v->m_dwVersionMinor},
        };
        bool known = false;
        for (const auto& f : fields) {
            if (field != f.name)
                continue;
            known = true;
            EXPECT_EQ(expected, f.value) << mount << " " << field;
            ++nCompared;
        }
        EXPECT_TRUE(known) << field;
    }
    EXPECT_EQ(5u, mounts.size());
    EXPECT_GE(nCompared, 5 * 13);
}

TEST_F(VolumeList, VolumesWithoutARawDevice)
{
    struct Case {
        const wchar_t* mount;
        BOOL fileStore, network;
        const wchar_t* typeText;
        int storageType;
    } cases[] = {
        {L"FileStore", TRUE, FALSE, L"File Store", STORAGE_TYPE_FILESTORE},
        {L"Net Share", FALSE, TRUE, L"Network", STORAGE_TYPE_NETWORK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.mount));
        FATINFO* v = CFSUtil::GetVolumeFIByName(c.mount);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->m_bFATVolume);
        EXPECT_EQ(v->m_bFileStore, c.fileStore);
        EXPECT_EQ(v->m_bNetwork, c.network);
        EXPECT_EQ(v->m_nRawIndex, -1);
        EXPECT_STREQ(v->m_pszFATType, c.typeText);
        EXPECT_STREQ(v->m_pszTotalSize, L"N/A");
        EXPECT_STREQ(v->m_pszUsedShareShort, L"N/A");
        EXPECT_EQ(v->m_qwTotalBytes, ~0ull);
        EXPECT_EQ(CFSUtil::GetVolumeDI(c.mount), nullptr);
        EXPECT_EQ(CFSUtil::GetRawCardDI(c.mount), nullptr) << "taken for a card without a FAT volume";
        EXPECT_FALSE(CFSUtil::HasRawDevice(c.mount));
        EXPECT_EQ(CFSUtil::GetStorageType((L"\\" + std::wstring(c.mount)).c_str()), c.storageType);
    }
    // Raw devices without a volume.
    for (const char* dev : {"SDM1:", "DSK0:"}) {
        DSKINFO* d = CFSUtil::FindRawResource(std::wstring(dev, dev + strlen(dev)).c_str());
        ASSERT_NE(d, nullptr) << dev;
        EXPECT_EQ(d->m_nVolumeIndex, -1) << dev;
    }
    EXPECT_EQ(CFSUtil::FindRawResource(L"XYZ0:"), nullptr);
    EXPECT_EQ(CFSUtil::GetStorageType(L""), STORAGE_TYPE_NONE);
    EXPECT_EQ(CFSUtil::GetStorageType(L"\\Windows"), STORAGE_TYPE_NONE);
    EXPECT_EQ(CFSUtil::GetStorageType(L"\\Plain"), STORAGE_TYPE_NONE);
    EXPECT_FALSE(CFSUtil::HasRawDevice(L"Plain"));
}

TEST_F(VolumeList, FATEngineOpensAVolumeByMountOrDeviceName)
{
    CFATHelper::SetSectorIO(nullptr);
    struct Opened {
        BOOL ok;
        DWORD serial, bootSector, fatType, clusters;
    };
    auto open = [](LPCWSTR name) {
        FATVOLUME vol;
        Opened r = {CFATHelper::FATInit(&vol, name), vol.m_dwSerialNumber, vol.m_dwBootSector, vol.m_bFATType,
                    vol.m_dwClusterCount};
        if (r.ok) {
            EXPECT_NE(CDsk::GetHandle(), (HANDLE)0);
            EXPECT_TRUE(CFATHelper::FATClose(&vol));
        }
        EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
        return r;
    };
    // Storage Card and Twin Card have the same size; only the pairing by boot
    // sector tells which device carries which.
    const struct {
        const wchar_t* mount;
        const wchar_t* device;
    } cards[] = {
        {L"Storage Card", L"HSD1:"}, {L"twin card", L"DSK1:"}, {L"CF Card", L"DSK2:"},
        {L"Part Card", L"DSK3:"},    {L"SD Card", L"SDM0:"},
    };
    std::vector<DWORD> serials;
    for (const auto& c : cards) {
        SCOPED_TRACE(Utf8(c.mount));
        Opened byDevice = open(c.device);
        Opened byMount = open(c.mount);
        ASSERT_TRUE(byDevice.ok);
        ASSERT_TRUE(byMount.ok);
        EXPECT_EQ(byMount.serial, byDevice.serial);
        EXPECT_EQ(byMount.bootSector, byDevice.bootSector);
        EXPECT_EQ(byMount.fatType, byDevice.fatType);
        EXPECT_EQ(byMount.clusters, byDevice.clusters);
        serials.push_back(byMount.serial);
    }
    EXPECT_NE(serials[0], serials[1]);
    // Volumes without a raw device, a plain folder and an unknown name.
    for (const wchar_t* name : {L"FileStore", L"Net Share", L"Plain", L"XYZ0:"}) {
        SCOPED_TRACE(Utf8(name));
        EXPECT_FALSE(open(name).ok);
    }
}

TEST_F(VolumeList, CardTestsAndSizes)
{
    EXPECT_TRUE(CFSUtil::IsOnStorageCard(L"\\Storage Card\\Photos\\a.jpg"));
    EXPECT_TRUE(CFSUtil::IsOnStorageCard(L"\\net share"));
    EXPECT_FALSE(CFSUtil::IsOnStorageCard(L"\\Storage Card2\\a"));
    EXPECT_FALSE(CFSUtil::IsOnStorageCard(L"\\Windows\\a"));
    EXPECT_TRUE(CFSUtil::IsOnMountPoint(L"\\Storage Card\\x"));
    EXPECT_FALSE(CFSUtil::IsOnMountPoint(L"\\Windows\\x"));
    // Failures say "not a card", "not a folder".
    EXPECT_FALSE(CFSUtil::IsOnMountPoint(L"relative\\x"));
    EXPECT_FALSE(CFSUtil::IsOnMountPoint(L"\\Nowhere\\x"));
    EXPECT_FALSE(CFSUtil::IsFolder(L"\\Nowhere"));
    EXPECT_TRUE(CFSUtil::IsFolder(L"\\Windows"));

    // A file of the object store keeps its plain size on disk.
    HANDLE h = CreateFileW(L"\\My Documents\\one.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, "x", 1, &n, nullptr);
    CloseHandle(h);
    EXPECT_TRUE(CFSUtil::FileExists(L"\\My Documents\\one.bin"));
    EXPECT_TRUE(CFSUtil::FileExists(L"\\My Documents\\*.bin"));
    EXPECT_EQ(CFSUtil::GetFileSize(L"\\My Documents\\one.bin"), 1ull);
    EXPECT_EQ(CFSUtil::GetFileSizeOnDisk(L"\\My Documents\\one.bin"), 1ull);
    EXPECT_EQ(CFSUtil::GetFileSize(L"\\My Documents\\none.bin"), ~0ull);
    EXPECT_EQ(CFSUtil::GetFileSizeOnDisk(L"\\My Documents\\none.bin"), ~0ull);
    // Shares of a volume whose size is unknown, or that has no record.
    EXPECT_GE(CFSUtil::GetPercentOfVolume(L"\\FileStore\\x", 100, TRUE), 0.0f);
    EXPECT_EQ(CFSUtil::GetPercentOfVolume(L"\\Storage Card\\x", 0, TRUE), 0.0f);
    FATINFO* v = CFSUtil::GetVolumeFIByName(L"Storage Card");
    EXPECT_FLOAT_EQ(CFSUtil::GetPercentOfVolume(L"\\Storage Card\\x", v->m_qwTotalBytes / 4, TRUE), 25.0f);
}

}  // namespace
