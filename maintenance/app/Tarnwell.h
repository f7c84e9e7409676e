// The application object of tarnwell.
#pragma once

#include "afxwin.h"

class CTarnwell : public CWinApp {
public:
    CTarnwell();
    ~CTarnwell() override;
    BOOL InitInstance() override;
    static void VerifyBuildVersion();
};
