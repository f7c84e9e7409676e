// The uninstaller's removal of one application whose entry names a folder,
// for device tests that lay host links in the device: the entry is made,
// its folder taken as confirmed (as a shortcut to a program in it would),
// and the removal run; what it listed and kept goes to the output file.
//   appinstl_probe <application name> <installation folder> <output file>
#include "AppInstlTools.h"
#include "Cfg.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdio>
#include <string>

using testkit::Utf8;

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: appinstl_probe <application name> <installation folder> <output file>\n");
        return 2;
    }
    if (!testkit::WaitWhileHeld(L"\\Temp\\hold", L"\\Temp\\held")) {
        fprintf(stderr, "appinstl_probe: held at its start past the deadline\n");
        return 2;
    }
    FILE* out = _wfopen(argv[3], L"wb");
    if (!out)
        return 2;
    std::wstring key = std::wstring(L"Software\\Apps\\") + argv[1];
    RegHelper::SetDWORD(1, key.c_str(), L"Instl", HKEY_LOCAL_MACHINE);
    RegHelper::SetString(argv[2], key.c_str(), L"InstlDir", HKEY_LOCAL_MACHINE);
    CCfg::AppUnstl_ListAppMgrOnly = 1;
    CCfg::AppUnstl_ListUninstalled = 1;
    CCfg::AppUnstl_RemoveAppMgrKeys = 1;
    CCfg::AppUnstl_UseTarnwell = 1;
    CCfg::AppUnstl_UseUnload = 0;
    CAppInstlTools tools;
    tools.EnumerateApps();
    for (INSTALLEDAPPINFO app : tools.m_arrApps) {
        if (app.strName.Compare(argv[1]) != 0)
            continue;
        fprintf(out, "listed folder\t%s\tsuspicious %d\n", Utf8(app.strFolder).c_str(), app.bFolderSuspicious);
        app.bFolderConfirmed = TRUE;
        app.bFolderSuspicious = FALSE;
        BOOL bDone = tools.UninstallApp(app);
        if (!tools.m_strRefusedFolder.IsEmpty())
            fprintf(out, "refused\t%s\t%s\n", Utf8(tools.m_strRefusedFolder).c_str(),
                   Utf8(tools.m_strProtectedFolder).c_str());
        for (const APPKEPTFILE& k : tools.m_arrKept)
            fprintf(out, "kept\t%s\t%d\t%s\n", Utf8(k.strPath).c_str(), k.eReason, Utf8(k.strTarget).c_str());
        for (int i = 0; i < tools.m_listFolders.GetCount(); ++i)
            fprintf(out, "folder\t%s\n", Utf8(tools.m_listFolders.GetAt(i).strPath.c_str()).c_str());
        fprintf(out, "result\t%d\n", bDone);
        fclose(out);
        return 0;
    }
    fprintf(out, "not listed\n");
    fclose(out);
    return 1;
}
