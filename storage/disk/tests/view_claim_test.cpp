// A card whose file view wrote to it after the volume was opened (the dialogs
// open it before the user starts a run): a run that writes takes the card
// from the view before it reads anything it writes back, and reads again what
// it had cached, so the defragmenter moves what the view wrote and the
// checker repairs the volume as it now is. A check alone leaves the view up.
#include "fat_test_util.h"
#include "FATDefrag.h"
#include "ScanDisk.h"
#include "StorageSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace fattest;

namespace {

// The medium under a file view: what the view wrote reaches it when the view
// goes, at the claim or, without one, at the first write (as the platform
// takes the view then). Reads made while the view was up are counted.
class CViewSectorIO : public CMemSectorIO {
public:
    CViewSectorIO(std::vector<BYTE> before, std::vector<BYTE> after)
        : CMemSectorIO(std::move(before)),
          m_after(std::move(after))
    {
    }
    BOOL ClaimForWriting(BOOL* pbChanged) override
    {
        *pbChanged = TakeView();
        return TRUE;
    }
    BOOL ReadSectors(DWORD first, DWORD count, DWORD size, void* buf) override
    {
        if (!m_bTaken)
            m_readsUnderView++;
        return CMemSectorIO::ReadSectors(first, count, size, buf);
    }
    BOOL WriteSectors(DWORD first, DWORD count, DWORD size, const void* buf) override
    {
        TakeView();
        return CMemSectorIO::WriteSectors(first, count, size, buf);
    }
    bool TakeView()
    {
        if (m_bTaken)
            return false;
        m_bTaken = true;
        m_data = m_after;
        return true;
    }
    std::vector<BYTE> m_after;
    bool m_bTaken = false;
    DWORD m_readsUnderView = 0;
};

struct Opened {
    explicit Opened(IFATSectorIO* pIO)
    {
        CFATHelper::SetSectorIO(pIO);
        ok = CFATHelper::FATInit(&vol, L"Storage Card");
    }
    ~Opened()
    {
        if (ok)
            CFATHelper::FATClose(&vol);
        CFATHelper::SetSectorIO(NULL);
    }
    // The clusters of a file's chain and its size; an empty chain when it is not there.
    std::vector<DWORD> Chain(LPCWSTR pszPath, DWORD* pdwSize)
    {
        std::vector<DWORD> chain;
        FATFINDDATA f;
        if (!CFATHelper::FATFindFirst(&f, &vol, pszPath))
            return chain;
        DWORD first = f.m_dwFirstCluster;
        *pdwSize = f.m_dwSize;
        CFATHelper::FATFindClose(&f);
        CFATHelper::GetChain(&vol, first, chain, NULL);
        return chain;
    }
    std::string Content(LPCWSTR pszPath)
    {
        DWORD dwSize = 0;
        std::string out;
        std::vector<BYTE> cluster(vol.GetClusterSize());
        for (DWORD c : Chain(pszPath, &dwSize)) {
            if (!CFATHelper::ReadCluster(&vol, c, cluster.data(), FALSE))
                return "<unreadable>";
            out.append((const char*)cluster.data(), cluster.size());
        }
        out.resize(std::min<size_t>(out.size(), dwSize));
        return out;
    }
    FATVOLUME vol;
    BOOL ok = FALSE;
};

// The fragmented files of the image, which the defragmenter moves.
const LPCWSTR kMoved[] = {L"\\BIG0.BIN", L"\\BIG2.BIN", L"\\DIR\\MID.BIN", L"\\DIR\\SUBB\\BIG1.BIN"};

// The image as the view left it: new bytes in every cluster of those files,
// written in place (no cluster changes hands); what each file then holds.
std::vector<BYTE> ViewWrites(const std::vector<BYTE>& before, std::map<std::wstring, std::string>& written)
{
    std::vector<BYTE> after = before;
    CMemSectorIO io(before);
    Opened probe(&io);
    EXPECT_TRUE(probe.ok);
    BYTE bSeed = 0x11;
    for (LPCWSTR pszPath : kMoved) {
        DWORD dwSize = 0;
        std::vector<DWORD> chain = probe.Chain(pszPath, &dwSize);
        EXPECT_FALSE(chain.empty()) << testkit::Utf8(pszPath);
        std::string content;
        DWORD dwCluster = probe.vol.GetClusterSize();
        for (DWORD c : chain) {
            size_t at = (size_t)CFATHelper::GetFirstSectorOfCluster(&probe.vol, c) * 512;
            for (DWORD i = 0; i < dwCluster; i++)
                after[at + i] = (BYTE)(bSeed + i * 7);
            content.append((const char*)after.data() + at, dwCluster);
        }
        content.resize(std::min<size_t>(content.size(), dwSize));
        written[pszPath] = content;
        bSeed += 0x22;
    }
    return after;
}

// A checker run that may repair (and says so without asking), or a check alone.
BOOL Scan(FATVOLUME* pVol, BOOL bVerifyOnly, DWORD* pdwResult)
{
    CScanDisk scan;
    scan.m_bVerifyOnly = bVerifyOnly;
    scan.m_bAutoFix = TRUE;
    BOOL bOk = scan.ScanVolume(pVol);
    *pdwResult = scan.GetResult();
    return bOk;
}

struct ViewClaim : public ::testing::Test {
    ScopedSettings settings;
    CLogCapture log;
};

}  // namespace

TEST_F(ViewClaim, DefragmenterMovesWhatTheViewWrote)
{
    for (const char* name : {"frag12", "frag16", "frag32"}) {
        SCOPED_TRACE(name);
        std::vector<BYTE> before = ReadFileBytes(ImagePath(name));
        ASSERT_FALSE(before.empty());
        std::map<std::wstring, std::string> written;
        CViewSectorIO io(before, ViewWrites(before, written));
        {
            Opened m(&io);
            ASSERT_TRUE(m.ok);
            io.m_readsUnderView = 0;  // the dialog's open reads under the view
            CFATDefrag d;
            ASSERT_TRUE(d.DefragmentVolume(&m.vol));
            EXPECT_EQ(io.m_readsUnderView, 0u) << "the run read under the view";
            EXPECT_GT(d.m_statsAfter.m_dwClustersMoved, 0u);
        }
        CMemSectorIO done(io.m_data);
        Opened after(&done);
        ASSERT_TRUE(after.ok);
        for (LPCWSTR pszPath : kMoved)
            EXPECT_TRUE(after.Content(pszPath) == written[pszPath])
                << testkit::Utf8(pszPath) << " lost the view's write";
        DWORD dwResult = 0;
        Scan(&after.vol, TRUE, &dwResult);
        EXPECT_EQ(dwResult, 0u) << log.Dump();
    }
}

// Repairs take the card before the check reads it; a check alone reads under
// the view and leaves it there; a card that cannot be written is not touched.
TEST_F(ViewClaim, CheckerTakesTheCardOnlyForRepairs)
{
    std::vector<BYTE> before = ReadFileBytes(ImagePath("frag12"));
    ASSERT_FALSE(before.empty());
    std::map<std::wstring, std::string> written;
    std::vector<BYTE> after = ViewWrites(before, written);
    for (BOOL bVerifyOnly : {TRUE, FALSE}) {
        SCOPED_TRACE(bVerifyOnly ? "check" : "repair");
        CViewSectorIO io(before, after);
        Opened m(&io);
        ASSERT_TRUE(m.ok);
        io.m_readsUnderView = 0;
        DWORD dwResult = 0;
        EXPECT_TRUE(Scan(&m.vol, bVerifyOnly, &dwResult));
        EXPECT_EQ(io.m_bTaken, !bVerifyOnly);
        if (bVerifyOnly)
            EXPECT_GT(io.m_readsUnderView, 0u);
        else
            EXPECT_EQ(io.m_readsUnderView, 0u) << "the repair run read under the view";
    }

    // The card became write-protected: the repair run reads and writes nothing.
    class CLockedCard : public CViewSectorIO {
    public:
        using CViewSectorIO::CViewSectorIO;
        BOOL ClaimForWriting(BOOL*) override
        {
            SetLastError(ERROR_WRITE_PROTECT);
            return FALSE;
        }
    } busy(before, after);
    Opened m(&busy);
    ASSERT_TRUE(m.ok);
    busy.m_reads = 0;
    DWORD dwResult = 0;
    EXPECT_FALSE(Scan(&m.vol, FALSE, &dwResult));
    EXPECT_TRUE(dwResult & SCANDISK_SYSTEM_ABORT);
    EXPECT_EQ(busy.m_reads, 0u);
    EXPECT_EQ(busy.m_writes, 0u);
}
