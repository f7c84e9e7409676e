// CFile: open modes, sharing, positions, length, status and errors.
#include <afx.h>
#include <gtest/gtest.h>

#include "scratch.h"

#include <string>

namespace {

class CFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        CString tmp = ScratchFolder();
        m_strDir.Format(L"%smfc_file_%lu_%s", (LPCWSTR)tmp, GetCurrentProcessId(),
                        (LPCWSTR)CString(testing::UnitTest::GetInstance()->current_test_info()->name()));
        CreateDirectoryW(m_strDir, NULL);
    }
    void TearDown() override
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(m_strDir + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW(m_strDir + L"\\" + fd.cFileName);
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(m_strDir);
    }
    CString Path(LPCWSTR name) const { return m_strDir + L"\\" + name; }
    void Put(LPCWSTR name, const std::string& bytes)
    {
        CFile f;
        ASSERT_TRUE(f.Open(Path(name), CFile::modeCreate | CFile::modeWrite));
        f.Write(bytes.data(), (UINT)bytes.size());
        f.Close();
    }
    std::string Get(LPCWSTR name)
    {
        CFile f;
        if (!f.Open(Path(name), CFile::modeRead | CFile::shareDenyNone))
            return "<missing>";
        std::string s((size_t)f.GetLength(), '\0');
        UINT n = f.Read(&s[0], (UINT)s.size());
        s.resize(n);
        return s;
    }
    CString m_strDir;
};

TEST_F(CFileTest, OpenFailuresReportCause)
{
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path(L"missing.bin"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e.m_strFileName, Path(L"missing.bin"));
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    EXPECT_FALSE(f.Open(Path(L"no\\such\\dir\\x.bin"), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_FALSE(f.Open(L"", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);

    int cause = -1;
    try {
        CFile thrower(Path(L"missing.bin"), CFile::modeRead);
    } catch (CFileException* pe) {
        cause = pe->m_cause;
        pe->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST_F(CFileTest, CreateTruncatesUnlessNoTruncate)
{
    struct Case {
        const char* what;
        UINT flags;
        bool opens;
        const char* after;  // content after writing "XY" at the start
    } cases[] = {
        {"create", CFile::modeCreate | CFile::modeWrite, true, "XY"},
        {"create no-truncate", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, "XYcdef"},
        {"open existing", CFile::modeReadWrite, true, "XYcdef"},
    };
    for (const Case& c : cases) {
        Put(L"f.bin", "abcdef");
        CFile f;
        ASSERT_EQ(f.Open(Path(L"f.bin"), c.flags) != FALSE, c.opens) << c.what;
        f.Write("XY", 2);
        f.Close();
        EXPECT_EQ(Get(L"f.bin"), c.after) << c.what;
    }
    CFile f;
    EXPECT_TRUE(f.Open(Path(L"new.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    f.Close();
    EXPECT_EQ(Get(L"new.bin"), "");
}

TEST_F(CFileTest, ShareModesDecideSecondOpen)
{
    struct Case {
        const char* what;
        UINT first;
        UINT second;
        bool secondOpens;
    } cases[] = {
        {"exclusive blocks readers", CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone,
         false},
        {"compat is exclusive", CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false},
        {"deny-write lets readers in", CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone,
         true},
        {"deny-write keeps writers out", CFile::modeRead | CFile::shareDenyWrite,
         CFile::modeWrite | CFile::shareDenyNone, false},
        {"deny-read keeps readers out", CFile::modeWrite | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone,
         false},
        {"deny-none shares", CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone,
         true},
    };
    Put(L"s.bin", "data");
    for (const Case& c : cases) {
        CFile a, b;
        ASSERT_TRUE(a.Open(Path(L"s.bin"), c.first)) << c.what;
        CFileException e;
        EXPECT_EQ(b.Open(Path(L"s.bin"), c.second, &e) != FALSE, c.secondOpens) << c.what;
        if (!c.secondOpens) {
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation) << c.what;
        }
    }
}

TEST_F(CFileTest, SeekLengthAndShortReads)
{
    CFile f;
    ASSERT_TRUE(f.Open(Path(L"p.bin"), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetPosition(), 10u);
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 3u) << "a read at the end returns what is left";
    EXPECT_STREQ(buf, "789");
    EXPECT_EQ(f.Read(buf, 8), 0u);
    EXPECT_EQ(f.Seek(2, CFile::begin), 2u);
    EXPECT_EQ(f.Seek(3, CFile::current), 5u);
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    EXPECT_EQ(f.SeekToEnd(), 10u);

    f.SetLength(4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.SetLength(4096 * 3 + 1);
    EXPECT_EQ(f.GetLength(), 4096u * 3 + 1);
    f.SetLength(4);

    int cause = -1;
    try {
        f.Seek(-20, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
    f.Close();
    EXPECT_EQ(Get(L"p.bin"), "0123");
}

TEST_F(CFileTest, WriteToReadOnlyOpenThrows)
{
    Put(L"r.bin", "abc");
    CFile f;
    ASSERT_TRUE(f.Open(Path(L"r.bin"), CFile::modeRead));
    int cause = -1;
    try {
        f.Write("x", 1);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::accessDenied);
    f.Close();
    EXPECT_EQ(Get(L"r.bin"), "abc");
}

TEST_F(CFileTest, StatusOfOpenFileAndByName)
{
    Put(L"st.bin", std::string(1234, 'z'));
    SetFileAttributesW(Path(L"st.bin"), FILE_ATTRIBUTE_READONLY);
    CFileStatus s;
    ASSERT_TRUE(CFile::GetStatus(Path(L"st.bin"), s));
    EXPECT_EQ(s.m_size, 1234u);
    EXPECT_TRUE(s.m_attribute & FILE_ATTRIBUTE_READONLY);
    EXPECT_GT(s.m_mtime.GetTime(), 0);
    EXPECT_TRUE(CString(s.m_szFullName).Right(7).CompareNoCase(L"\\st.bin") == 0) << s.m_szFullName;
    {
        CFile f;
        ASSERT_TRUE(f.Open(Path(L"st.bin"), CFile::modeRead));
        CFileStatus s2;
        ASSERT_TRUE(f.GetStatus(s2));
        EXPECT_EQ(s2.m_size, 1234u);
        EXPECT_EQ(s2.m_mtime, s.m_mtime);
        EXPECT_EQ(f.GetFileName(), L"st.bin");
        EXPECT_EQ(f.GetFileTitle(), L"st");
        EXPECT_EQ(f.GetFilePath(), Path(L"st.bin"));
    }
    SetFileAttributesW(Path(L"st.bin"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(CFile::GetStatus(Path(L"nothing.bin"), s));
}

TEST_F(CFileTest, RenameAndRemove)
{
    Put(L"a.bin", "1");
    CFile::Rename(Path(L"a.bin"), Path(L"b.bin"));
    EXPECT_EQ(Get(L"b.bin"), "1");
    CFile::Remove(Path(L"b.bin"));
    EXPECT_EQ(Get(L"b.bin"), "<missing>");
    int cause = -1;
    try {
        CFile::Remove(Path(L"b.bin"));
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

}  // namespace
