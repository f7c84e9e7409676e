// The bad-sector scan (reads only) over the data area of one mount, inside
// the emulated device, for bench/badsectors.sh: writes the first sector, the
// sectors checked and passed and the scan's time as "key value" lines.
//   dsktools_bench <mount> <output file>
#include "AppLog.h"
#include "Dsk.h"
#include "DskTools.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "StorageSettings.h"

#include <cstdio>
#include <string>

namespace {
class CCounter : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD dwEvent, DWORD, DWORD dwSector) override
    {
        if (dwEvent == DSKTOOLS_EVENT_START)
            m_qwStart = Ticks();
        else if (dwEvent == DSKTOOLS_EVENT_END)
            m_qwEnd = Ticks();
        else if (dwEvent == DSKTOOLS_EVENT_SECTOR && m_dwFirst == 0xFFFFFFFF)
            m_dwFirst = dwSector;
        else if (dwEvent == DSKTOOLS_EVENT_PASSED)
            m_dwPassed++;
    }
    static ULONGLONG Ticks()
    {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return t.QuadPart;
    }
    ULONGLONG m_qwStart = 0, m_qwEnd = 0;
    DWORD m_dwFirst = 0xFFFFFFFF, m_dwPassed = 0;
};
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: dsktools_bench <mount> <output file>\n");
        return 2;
    }
    std::wstring strLog = std::wstring(argv[2]) + L".log";
    RegHelper::SetSettingsRoot(L"Software\\StorageBench");
    AppLogStart(strLog.c_str());
    StorageSettings().DSKTOOLS_CFG_WriteTest = 0;
    CDsk::Refresh();
    CFSUtil::Initialize();
    CFATHelper::SetSectorIO(NULL);
    CCounter counter;
    CDskTools tools;
    tools.SetNotify(&counter);
    tools.RecoverBadSectors(argv[1]);
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    BOOL bRan = tools.GetSectorsToCheck() != 0xFFFFFFFF;
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out)
        return 1;
    fprintf(out, "ran %d\nfirst %lu\nchecked %lu\npassed %lu\nseconds %.3f\n", bRan ? 1 : 0, counter.m_dwFirst,
            tools.GetSectorsProcessed(), counter.m_dwPassed,
            (double)(counter.m_qwEnd - counter.m_qwStart) / (double)f.QuadPart);
    fclose(out);
    CFSUtil::Finalize();
    CDsk::Finalize();
    AppLogStop();
    return bRan ? 0 : 1;
}
