// Progress observer of the long storage operations. Engines call only Refresh
// and Notify, never use a result, and may pass null texts.
#pragma once

#include <windows.h>

#ifndef FSNOTIFY_DEFINED
#define FSNOTIFY_DEFINED
class IFSNotify
{
public:
    virtual BOOL Refresh(BOOL bForce) { return bForce; }
    virtual DWORD Query() { return 0; }
    virtual void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal,
                        DWORD dwEvent, DWORD dwValue1, DWORD dwValue2)
    {
        (void)pszText1; (void)pszText2; (void)dwPos; (void)dwTotal;
        (void)dwEvent; (void)dwValue1; (void)dwValue2;
    }
    virtual void Reserved() {}
    virtual ~IFSNotify() {}
};
#endif
