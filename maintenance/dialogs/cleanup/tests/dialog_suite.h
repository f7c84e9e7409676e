// What the cleanup dialog suites share: their setup (a 240x320 device, the
// program's settings under a root of the suite's own, since the device
// registry outlives the test, the date pickers' classes, a log, dialogs
// answered by their id) and a list row held with the stylus.
#pragma once

#include "AppLog.h"
#include "ListCtrlEx.h"
#include "RegHelper.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using DialogHandlers = std::map<UINT, std::function<void(HWND)>>;

inline DialogHandlers*& ActiveDialogHandlers()
{
    static DialogHandlers* p = nullptr;
    return p;
}

inline void StartDialogSuite(const wchar_t* settingsRoot, const wchar_t* logName, DialogHandlers* handlers)
{
    testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
    RegHelper::SetSettingsRoot(settingsRoot);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(settingsRoot, HKEY_LOCAL_MACHINE);
    // As the program's start does: the filter page holds date pickers.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    AppLogStart((testkit::Env(L"CE_DEVICE_DIR") + logName).c_str());
    ActiveDialogHandlers() = handlers;
    ce::agent::SetDialogListener([](HWND h, UINT id) {
        auto it = ActiveDialogHandlers()->find(id);
        if (it != ActiveDialogHandlers()->end())
            it->second(h);
    });
}

inline void EndDialogSuite(const wchar_t* settingsRoot)
{
    ce::agent::SetDialogListener(nullptr);
    RegHelper::DeleteKey(settingsRoot, HKEY_LOCAL_MACHINE);
    AppLogStop();
}

class CHeldList : public CListCtrlEx {
public:
    void Hold(int nRow) { m_nContextItem = nRow; }
};

// The first row whose first column reads name, as if held: the pages'
// context commands act on that row.
inline void HoldRow(CListCtrlEx& list, const wchar_t* name)
{
    int row = testkit::FindRow(list.m_hWnd, name);
    ASSERT_GE(row, 0) << testkit::Utf8(name);
    static_cast<CHeldList&>(list).Hold(row);
}
