// CBMap and CFileList: bounds, duplicates, the 4,096-entry limit, removal on
// a path boundary and the delete-all events.
#include "BMap.h"
#include "FileList.h"
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

TEST(BMap, CreateSetGetAndBounds)
{
    CLogCapture log;
    CBMap map;
    ASSERT_TRUE(map.Create(10));
    EXPECT_EQ(2u, map.GetBufferSize());
    for (DWORD i = 0; i < 10; i += 3)
        map.SetAt(i);
    for (DWORD i = 0; i < 10; i++)
        EXPECT_EQ(i % 3 == 0, !!map.GetAt(i)) << i;
    map.SetAt(10);
    EXPECT_FALSE(map.GetAt(10));
    EXPECT_TRUE(log.Contains(L"CBMap::SetAt(dwIndex = 10) index out of range..."));
    EXPECT_TRUE(log.Contains(L"CBMap::GetAt(dwIndex = 10) index out of range..."));
    EXPECT_TRUE(map.InitMap());
    EXPECT_FALSE(map.GetAt(0));
}

TEST(BMap, RefusesZeroAndSecondCreate)
{
    CLogCapture log;
    CBMap map;
    EXPECT_FALSE(map.Create(0));
    EXPECT_TRUE(log.Contains(L"  dwNumEntries is NULL, aborting..."));
    EXPECT_FALSE(map.GetAt(0));
    EXPECT_TRUE(log.Contains(L"CBMap::GetAt() m_pBuffer is NULL, aborting..."));
    ASSERT_TRUE(map.Create(17));
    EXPECT_FALSE(map.Create(5));
    EXPECT_TRUE(log.Contains(L"  Map already created, aborting..."));
    map.Finalize();
    EXPECT_EQ(0u, map.GetNumEntries());
    EXPECT_TRUE(map.Create(5));
}

TEST(FileList, DuplicatesAreNotCountedAndHaveTheirOwnResult)
{
    CLogCapture log;
    CFileList list;
    EXPECT_EQ(0, list.AddFile(L"\\Temp\\a.txt"));
    EXPECT_EQ(FILELIST_DUPLICATE, list.AddFile(L"\\TEMP\\A.TXT"));
    EXPECT_EQ(1, list.AddFolder(L"\\Temp\\sub"));
    EXPECT_EQ(FILELIST_DUPLICATE, list.AddFolder(L"\\temp\\SUB"));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(1, list.GetFileCount());
    EXPECT_EQ(1, list.GetFolderCount());
    EXPECT_EQ(~0ull, list.GetAt(0).qwSize);  // the file does not exist
    std::wstring path;
    EXPECT_TRUE(list.GetPath(1, path));
    EXPECT_EQ(L"\\Temp\\sub", path);
    EXPECT_FALSE(list.GetPath(2, path));
    EXPECT_TRUE(path.empty());
}

TEST(FileList, LimitOf4096Entries)
{
    CLogCapture log;
    AppLogSetMasks(0xFFFFFFFF, 8);  // errors only: 4,096 lines of nothing else
    CFileList list;
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(i, list.AddFile((L"\\f" + std::to_wstring(i)).c_str()));
    EXPECT_EQ(FILELIST_FULL, list.AddFile(L"\\one more"));
    EXPECT_EQ(FILELIST_FULL, list.AddFolder(L"\\one more folder"));
    EXPECT_EQ(4096, list.GetFileCount());
    EXPECT_EQ(0, list.GetFolderCount());
    EXPECT_TRUE(log.Contains(L"  Cannot CFileList::AddEntry, maximum number of entries reached"));
}

TEST(FileList, RemoveFolderStopsAtThePathBoundary)
{
    struct Case {
        const wchar_t* folder;
        std::vector<std::wstring> left;
    };
    const Case cases[] = {
        {L"\\skin", {L"\\skins", L"\\skins\\b.txt", L"\\skin.txt"}},
        {L"\\SKINS\\", {L"\\skin", L"\\skin\\a.txt", L"\\skin.txt"}},
        {L"\\", {}},
        {L"\\nothing", {L"\\skin", L"\\skin\\a.txt", L"\\skins", L"\\skins\\b.txt", L"\\skin.txt"}},
    };
    for (const Case& c : cases) {
        CLogCapture log;
        CFileList list;
        list.AddFolder(L"\\skin");
        list.AddFile(L"\\skin\\a.txt");
        list.AddFolder(L"\\skins");
        list.AddFile(L"\\skins\\b.txt");
        list.AddFile(L"\\skin.txt");
        list.RemoveFolder(c.folder);
        std::vector<std::wstring> left;
        int files = 0, folders = 0;
        for (int i = 0; i < list.GetCount(); i++) {
            left.push_back(list.GetAt(i).strPath);
            (list.GetAt(i).bFolder ? folders : files)++;
        }
        EXPECT_EQ(c.left, left) << testkit::Utf8(c.folder);
        EXPECT_EQ(files, list.GetFileCount());
        EXPECT_EQ(folders, list.GetFolderCount());
    }
}

TEST(FileList, RemoveFileMatchesTheNamePart)
{
    CLogCapture log;
    CFileList list;
    list.AddFile(L"\\a\\Thumbs.db");
    list.AddFile(L"\\b\\THUMBS.DB");
    list.AddFolder(L"\\thumbs.db");
    list.AddFile(L"\\c\\thumbs.dbx");
    EXPECT_TRUE(list.RemoveFile(L"thumbs.db"));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(1, list.GetFileCount());
    EXPECT_EQ(1, list.GetFolderCount());
    EXPECT_TRUE(log.Contains(L"  Removing file 'Thumbs.db' from file list..."));
    EXPECT_FALSE(list.RemoveFile(L"nothing"));
}

namespace {
struct Event {
    std::wstring t1, t2;
    DWORD pos, total, code;
};
class Recorder : public IFSNotify {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code, DWORD, DWORD) override
    {
        m_events.push_back({t1 ? t1 : L"", t2 ? t2 : L"", pos, total, code});
    }
    std::vector<Event> m_events;
};
}  // namespace

TEST(FileList, DeleteAllRemovesFilesThenFoldersDeepestFirst)
{
    CLogCapture log;
    std::wstring root = OutPath("filelist");
    ::CreateDirectoryW(root.c_str(), NULL);
    ::CreateDirectoryW((root + L"\\sub").c_str(), NULL);
    WriteFileBytes(root + L"\\sub\\x.txt", {1, 2, 3});
    WriteFileBytes(root + L"\\y.txt", {4});
    WriteFileBytes(root + L"\\kept.txt", {5});

    CFileList list;
    list.AddFolder(root.c_str());
    list.AddFolder((root + L"\\sub").c_str());
    list.AddFile((root + L"\\sub\\x.txt").c_str());
    list.AddFile((root + L"\\y.txt").c_str());
    EXPECT_EQ(3u, list.GetAt(2).qwSize);
    list.AddFile((root + L"\\kept.txt").c_str());
    list.GetAt(4).dwDone = 1;
    Recorder rec;
    EXPECT_TRUE(list.DeleteAll(&rec));
    ASSERT_EQ(6u, rec.m_events.size());
    const DWORD codes[] = {FSN_FILELIST_DELETE_START,   FSN_FILELIST_FILE_DELETED,   FSN_FILELIST_FILE_DELETED,
                           FSN_FILELIST_FOLDER_DELETED, FSN_FILELIST_FOLDER_DELETED, FSN_FILELIST_DELETE_END};
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(codes[i], rec.m_events[i].code) << i;
        EXPECT_EQ(5u, rec.m_events[i].total);
    }
    EXPECT_EQ(L"x.txt", rec.m_events[1].t1);
    EXPECT_EQ(root + L"\\sub", rec.m_events[3].t2);  // the child folder goes first
    EXPECT_EQ(4u, rec.m_events[4].pos);
    EXPECT_EQ(4u, rec.m_events[5].pos);
    // The folder holding the kept file cannot go; everything else is gone.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((root + L"\\kept.txt").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((root + L"\\sub").c_str()));
    ::DeleteFileW((root + L"\\kept.txt").c_str());
    ::RemoveDirectoryW(root.c_str());

    CFileList empty;
    Recorder rec2;
    empty.DeleteAll(&rec2);
    ASSERT_EQ(2u, rec2.m_events.size());
    EXPECT_EQ((DWORD)FSN_FILELIST_DELETE_START, rec2.m_events[0].code);
    EXPECT_EQ((DWORD)FSN_FILELIST_DELETE_END, rec2.m_events[1].code);
    EXPECT_EQ(0u, rec2.m_events[1].total);
}
