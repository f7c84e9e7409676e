#include "InstalledAppTexts.h"

#include "CleanupDlgsRes.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "ProgramStart.h"
#include "SystemError.h"

CString InstalledAppSizeText(const INSTALLEDAPPINFO& app)
{
    CString strNA = LoadResString(IDS_AU_NA);
    if (app.bFolderSuspicious) {
        ULONGLONG qwSize = app.strExe.IsEmpty() ? 0 : CFSUtil::GetFileSize(app.strExe);
        return qwSize && qwSize != (ULONGLONG)-1 ? FormatByteSize(qwSize, FALSE, TRUE, FALSE) : strNA;
    }
    if (app.strFolder.IsEmpty())
        return strNA;
    CFSStats stats;
    stats.CollectStats2(app.strFolder);
    return FormatByteSize(stats.m_stats.m_qwFileSize, FALSE, TRUE, FALSE);
}

CString InstalledAppFolderText(const INSTALLEDAPPINFO& app)
{
    if (app.bFolderSuspicious) {
        CString str;
        str.Format(L"??? %s", (LPCWSTR)app.strFolder);
        return str;
    }
    return app.strFolder.IsEmpty() ? LoadResString(IDS_AU_NA) : app.strFolder;
}
