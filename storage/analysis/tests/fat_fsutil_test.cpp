// The file-system walk, deletion with and without shredding, and CRC-32
// against Python's zlib.
#include <gtest/gtest.h>

#include "FSUtil.h"
#include "AppLog.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring Scratch(const char* name) { return testkit::Artifact(std::string("fat_fsutil\\") + name); }

// Removes a scratch tree left by an earlier run.
void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n == L"." || n == L"..")
                continue;
            std::wstring p = dir + L"\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(p);
            else {
                ::SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(p.c_str());
            }
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(dir.c_str());
}

class CCollect : public IEnumFS {
public:
    BOOL EnumItem(WIN32_FIND_DATAW* fd, LPCWSTR folder) override
    {
        std::wstring n = fd->cFileName;
        if (n == L"." || n == L"..")
            return TRUE;
        std::wstring f = folder;
        m_items.push_back(f.substr(m_strip) + L"|" + n);
        return m_stopAt.empty() || n != m_stopAt;
    }
    size_t m_strip = 0;
    std::wstring m_stopAt;
    std::vector<std::wstring> m_items;
};

}  // namespace

TEST(EnumFS, PreOrderWithMaskAndStops)
{
    std::wstring root = Scratch("walk");
    RemoveTree(root);
    ::CreateDirectoryW(root.c_str(), NULL);
    ::CreateDirectoryW((root + L"\\a").c_str(), NULL);
    ::CreateDirectoryW((root + L"\\a\\deep").c_str(), NULL);
    ::CreateDirectoryW((root + L"\\b.txt").c_str(), NULL);
    ::CreateDirectoryW((root + L"\\empty").c_str(), NULL);
    ASSERT_TRUE(testkit::WriteBytes(root + L"\\a\\x.txt", "x"));
    ASSERT_TRUE(testkit::WriteBytes(root + L"\\a\\deep\\y.txt", "y"));
    ASSERT_TRUE(testkit::WriteBytes(root + L"\\b.txt\\z.txt", "z"));
    ASSERT_TRUE(testkit::WriteBytes(root + L"\\c.dat", "c"));

    CCollect all;
    all.m_strip = root.size();
    EXPECT_TRUE(CFSUtil::EnumFS(root.c_str(), L"*", &all, TRUE));
    // Pre-order: every folder before its contents, its whole tree before the next entry.
    auto pos = [&](const std::wstring& s) {
        for (size_t i = 0; i < all.m_items.size(); i++)
            if (all.m_items[i] == s)
                return (int)i;
        return -1;
    };
    ASSERT_EQ(8u, all.m_items.size());
    EXPECT_LT(pos(L"|a"), pos(L"\\a|x.txt"));
    EXPECT_LT(pos(L"\\a|deep"), pos(L"\\a\\deep|y.txt"));
    EXPECT_GE(pos(L"\\b.txt|z.txt"), 0);

    // The mask applies to folders too: only b.txt is entered.
    CCollect txt;
    txt.m_strip = root.size();
    CFSUtil::EnumFS((root + L"\\").c_str(), L"*.txt", &txt, TRUE);
    EXPECT_EQ((std::vector<std::wstring>{L"\\|b.txt", L"\\b.txt|z.txt"}), txt.m_items);

    // FALSE stops the current folder only.
    CCollect stop;
    stop.m_strip = root.size();
    stop.m_stopAt = L"deep";
    CFSUtil::EnumFS(root.c_str(), L"*", &stop, TRUE);
    EXPECT_EQ(-1, [&] {
        for (auto& s : stop.m_items)
            if (s == L"\\a\\deep|y.txt")
                return 0;
        return -1;
    }());
    EXPECT_LT(stop.m_items.size(), all.m_items.size());
    EXPECT_GT(stop.m_items.size(), 3u);

    CCollect none;
    EXPECT_TRUE(CFSUtil::EnumFS((root + L"\\empty").c_str(), L"*.*", &none, TRUE));
    EXPECT_TRUE(none.m_items.empty());
    EXPECT_TRUE(CFSUtil::EnumFS((root + L"\\missing").c_str(), L"*", &none, TRUE));
    EXPECT_FALSE(CFSUtil::EnumFS(root.c_str(), L"*", NULL, TRUE));
}

TEST(CRC32, EqualsZlibOnATableOfFiles)
{
    const char* dir = getenv("FAT_CRC_FILES");
    ASSERT_NE(nullptr, dir);
    std::wstring base = testkit::HostPath(dir);
    std::ifstream in(std::string(dir) + "/crc.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::string name = line.substr(0, line.find('\t'));
        DWORD want = strtoul(line.substr(line.find('\t') + 1).c_str(), NULL, 16);
        std::wstring path = base + L"\\" + std::wstring(name.begin(), name.end());
        DWORD crc = 0xDEADBEEF;
        EXPECT_TRUE(CFSUtil::GetFileCRC32(path.c_str(), &crc)) << name;
        EXPECT_EQ(want, crc) << name;
        n++;
    }
    EXPECT_EQ(7, n);
    DWORD crc = 1;
    EXPECT_FALSE(CFSUtil::GetFileCRC32((base + L"\\missing.bin").c_str(), &crc));
    EXPECT_EQ(0u, crc);
}

TEST(Delete, ShredReadOnlyAndFailedDeletes)
{
    std::wstring dir = Scratch("delete");
    RemoveTree(dir);
    ::CreateDirectoryW(dir.c_str(), NULL);
    struct Case {
        const char* name;
        size_t size;
        BOOL shred;
    };
    const Case cases[] = {{"empty.bin", 0, TRUE}, {"two_chunks.bin", 65537, TRUE}, {"plain.bin", 10, FALSE}};
    for (const Case& c : cases) {
        std::wstring p = dir + L"\\" + std::wstring(c.name, c.name + strlen(c.name));
        ASSERT_TRUE(testkit::WriteBytes(p, std::string(c.size, 'q')));
        EXPECT_TRUE(CFSUtil::ShredDeleteFile(p.c_str(), c.shred)) << c.name;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(p.c_str())) << c.name;
    }

    // Read-only: the plain delete refuses, DeleteFile resets the attributes first.
    std::wstring ro = dir + L"\\ro.txt";
    ASSERT_TRUE(testkit::WriteBytes(ro, "r"));
    ::SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(CFSUtil::ShredDeleteFile(ro.c_str(), FALSE));
    CFSUtil::SetShredFilesOnDelete(TRUE);
    EXPECT_TRUE(CFSUtil::DeleteFile(ro.c_str(), NULL));
    CFSUtil::SetShredFilesOnDelete(FALSE);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(ro.c_str()));

    // A delete that fails (the file is held open) keeps read-only.
    std::wstring held = dir + L"\\held.txt";
    ASSERT_TRUE(testkit::WriteBytes(held, "h"));
    ::SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    HANDLE h = ::CreateFileW(held.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_FALSE(CFSUtil::DeleteFile(held.c_str(), NULL));
    ::CloseHandle(h);
    DWORD attr = ::GetFileAttributesW(held.c_str());
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    ::CreateDirectoryW((dir + L"\\sub").c_str(), NULL);
    ASSERT_TRUE(testkit::WriteBytes(dir + L"\\sub\\f", "f"));
    EXPECT_FALSE(CFSUtil::DeleteFolder((dir + L"\\sub").c_str()));  // not empty
    ::DeleteFileW((dir + L"\\sub\\f").c_str());
    EXPECT_TRUE(CFSUtil::DeleteFolder((dir + L"\\sub").c_str()));
    ::SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveTree(dir);
}

// The program's wait is told around a deletion that names its item, while the
// file is still there, and is ended on a failed deletion too.
TEST(Delete, WaitAroundNamedDeletions)
{
    struct Wait : IFSDeleteWait {
        std::wstring path;
        std::vector<std::wstring> calls;
        void BeginDelete(LPCWSTR pszName) override
        {
            calls.push_back(std::wstring(L"begin ") + pszName +
                            (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? L" present" : L" gone"));
        }
        void EndDelete() override { calls.push_back(L"end"); }
    } wait;
    std::wstring dir = Scratch("wait");
    RemoveTree(dir);
    ::CreateDirectoryW(dir.c_str(), NULL);
    wait.path = dir + L"\\a.txt";
    CFSUtil::SetDeleteWait(&wait);
    ASSERT_TRUE(testkit::WriteBytes(wait.path, "a"));
    EXPECT_TRUE(CFSUtil::DeleteFile(wait.path.c_str(), L"a.txt"));
    ASSERT_TRUE(testkit::WriteBytes(wait.path, "a"));
    EXPECT_TRUE(CFSUtil::DeleteFile(wait.path.c_str(), NULL));  // no name: no wait
    ASSERT_TRUE(testkit::WriteBytes(wait.path, "a"));
    HANDLE h = ::CreateFileW(wait.path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_FALSE(CFSUtil::DeleteFile(wait.path.c_str(), L"held"));
    ::CloseHandle(h);
    CFSUtil::SetDeleteWait(NULL);
    const std::vector<std::wstring> expected = {L"begin a.txt present", L"end", L"begin held present", L"end"};
    EXPECT_EQ(expected, wait.calls);
    RemoveTree(dir);
}
