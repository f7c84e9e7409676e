// A program built on the library's own start-up, with no entry point of its
// own: it checks what its application object was given and answers with its
// exit code (0 when the arguments arrived without the program path).
#include <afxwin.h>

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_bArgsOk = CString(m_lpCmdLine) == L"--probe one \"two three\"";
        return FALSE;
    }
    int ExitInstance() override { return m_bArgsOk ? 0 : 3; }

private:
    BOOL m_bArgsOk = FALSE;
};

CProbeApp theApp;
