// Runs one CTarnwellSystem call inside the device, as tarnwell would: "reboot <mode>",
// "power", "hibernate". Ends with 0 when the call returned.
#include "AppHelpers.h"
#include "ProgramHooks.h"
#include "RegHelper.h"
#include "System.h"
#include "afxwin.h"

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
        RegHelper::SetProfileName(L"Default");
        InstallProgramHooks();
        CString strCmd(m_lpCmdLine ? m_lpCmdLine : L"");
        if (strCmd.Left(7) == L"reboot ")
            CTarnwellSystem::RebootSpecial(wcstoul(strCmd.Mid(7), NULL, 10));
        else if (strCmd == L"power")
            CTarnwellSystem::PowerOffDevice();
        else if (strCmd == L"hibernate")
            CTarnwellSystem::HibernateApps(TRUE);
        m_nExitCode = 0;
        return FALSE;
    }
    int ExitInstance() override { return 0; }
};

CProbeApp theApp;
