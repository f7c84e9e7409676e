// CTitlePage: the options page of the title strip: what a tab shows, the
// strip's size, the bar's height rule and the tab animation.
#pragma once

#include "OptionsPage.h"

class CTitlePage : public COptionsPage {
protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
};
