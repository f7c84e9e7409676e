// CTaskCloseWnd: the task and close button at the right end of the task bar,
// one per process. It comes with the task bar tools; until then showing,
// hiding and placing it do nothing.
#pragma once

#include <ceplatform.h>

class CTaskCloseWnd {
public:
    static CTaskCloseWnd* Instance()
    {
        static CTaskCloseWnd instance;
        return &instance;
    }
    void LoadImages(HDC) {}
    void Show() {}
    void Hide() {}
    void Refresh() {}
    HWND Window() const { return nullptr; }
};
