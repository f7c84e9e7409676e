// The shared volume list and help functions in a device: the list rebuilt
// whole with the object store first on request, and the help viewer (the
// recorder stand-in) started with the page's path, and the topic when given.
#include <gtest/gtest.h>

#include "Dsk.h"
#include "FSUtil.h"
#include "ListCtrlEx.h"
#include "ProgramStart.h"
#include "VolumeList.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <string>

namespace {

class VolumeListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(700, NULL));
        RECT r = {0, 0, 300, 200};
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, r, &m_dlg, 1071));
        CFSUtil::Initialize();
    }
    void TearDown() override
    {
        CFSUtil::Finalize();
        m_dlg.DestroyWindow();
    }
    CDialog m_dlg;
    CListCtrlEx m_list;
};

TEST_F(VolumeListTest, RebuildsColumnsAndRowsWithTheObjectStoreFirst)
{
    for (int i = 0; i < 6; ++i)
        m_list.InsertColumn(i, L"old", LVCFMT_LEFT, 40);
    m_list.InsertItem(0, L"old row", 0);
    for (DWORD dwObjectStore : {1u, 0u}) {
        EXPECT_EQ(CFSUtil::GetVolumeCount(), FillVolumeList(m_list, 0, 0, 0, dwObjectStore));
        EXPECT_EQ(4, m_list.GetHeaderCtrl()->GetItemCount());
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            EXPECT_NE(CString(L"old row"), m_list.GetItemText(i, 0));
        int nRows = m_list.GetItemCount();
        ASSERT_EQ(dwObjectStore != 0, nRows > 0 && (DWORD)m_list.GetItemData(0) == (DWORD)-1);
        // Without the other flags, only volumes on a raw device are listed.
        for (int i = dwObjectStore ? 1 : 0; i < nRows; ++i) {
            FATINFO* fi = CFSUtil::GetVolumeFI((int)m_list.GetItemData(i));
            ASSERT_NE(nullptr, fi);
            EXPECT_NE(-1, fi->m_nRawIndex);
            // "Used:" holds the share alone, as the RAM row does, not the labelled line.
            EXPECT_STREQ(fi->m_pszUsedShareShort, m_list.GetItemText(i, 3));
        }
    }
}

// A card without a FAT volume (attached raw only) is a row only where the
// raw device is reached, never a volume of another kind that a file system
// page would try to read.
TEST_F(VolumeListTest, ACardWithoutAFatVolumeIsOnlyARawModuleRow)
{
    CFSUtil::Finalize();
    {
        testkit::CTestDevice device("[streams]\r\nDSK1:=raw.img\r\n\r\n[mounts]\r\nDSK1:=\\Raw Only\r\n");
        ASSERT_TRUE(testkit::WriteBytes(device.Dir() + L"raw.img", std::string(1 << 20, '\x5A')));
        CreateDirectoryW(L"\\Raw Only", NULL);
        ce::ResetStorage();
        CDsk::Refresh();
        CFSUtil::Initialize();
        FATINFO* fi = CFSUtil::GetVolumeFIByName(L"Raw Only");
        ASSERT_NE(nullptr, fi);
        ASSERT_NE(-1, fi->m_nRawOnlyIndex) << "the card is not taken for a raw-only one";
        struct Case {
            DWORD dwFileStores, dwNetwork, dwOther, dwRawOnly;
            bool bListed;
        } const cases[] = {
            {1, 1, 1, 0, false},  // every other kind offered: still no row
            {0, 0, 0, 0, false},
            {0, 0, 0, 1, true},
            {1, 1, 1, 1, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dwOther << c.dwRawOnly);
            FillVolumeList(m_list, c.dwFileStores, c.dwNetwork, c.dwOther, 0, c.dwRawOnly);
            int nRow = -1;
            for (int i = 0; i < m_list.GetItemCount(); ++i)
                if (m_list.GetItemText(i, 0) == L"Raw Only")
                    nRow = i;
            EXPECT_EQ(c.bListed, nRow != -1);
            if (nRow != -1) {
                LVITEMW item = {};
                item.mask = LVIF_IMAGE;
                item.iItem = nRow;
                ASSERT_TRUE(m_list.GetItem(&item));
                EXPECT_EQ(0, item.iImage) << "listed as a card";
            }
        }
        CFSUtil::Finalize();
        RemoveDirectoryW(L"\\Raw Only");
    }
    ce::ResetStorage();
    CDsk::Refresh();
    CFSUtil::Initialize();
}

TEST(ShowHelp, StartsTheViewerWithThePageAndTopic)
{
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\peghelp.exe", FALSE));
    CString strFolder = GetProgramFolder() + L"\\Help";
    CString strPage = strFolder + L"\\html_cho.htm";
    DeleteFileW(strPage);
    EXPECT_FALSE(ShowHelp(L"html_cho.htm", L"")) << "no help file";
    CreateDirectoryW(strFolder, NULL);
    ASSERT_TRUE(testkit::WriteBytes((LPCWSTR)strPage, "<html></html>"));
    struct Case {
        LPCWSTR topic;
        std::string args;
    } const cases[] = {
        {L"", "file:" + testkit::Utf8((LPCWSTR)strPage)},
        {L"Volumes", "file:" + testkit::Utf8((LPCWSTR)strPage) + "#Volumes"},
    };
    for (const Case& c : cases) {
        size_t events = testkit::DeviceEvents("program started").size();
        EXPECT_TRUE(ShowHelp(L"html_cho.htm", c.topic));
        std::vector<std::string> started;
        EXPECT_TRUE(
            testkit::PumpUntil([&] { return (started = testkit::DeviceEvents("program started")).size() > events; }));
        ASSERT_GT(started.size(), events);
        EXPECT_EQ("program started\tpeghelp.exe\t" + c.args, started[events]);
    }
    DeleteFileW(strPage);
    RemoveDirectoryW(strFolder);
    DeleteFileW(L"\\Windows\\peghelp.exe");
}

}  // namespace
