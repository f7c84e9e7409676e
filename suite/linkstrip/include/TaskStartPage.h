// CTaskStartPage: the options page of the task button and menu, the close
// timer and the start button.
#pragma once

#include "OptionsPage.h"

#include <vector>

class CTaskStartPage : public COptionsPage {
protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnVScroll(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout(HWND hwnd);
    void EnableTaskControls(HWND hwnd, BOOL enable);
    void EnableStartControls(HWND hwnd, BOOL enable);

    struct Placed {
        HWND control;
        RECT rect;  // as the template places it, in the page
    };
    std::vector<Placed> m_template;
    int m_nScroll = 0;
};
