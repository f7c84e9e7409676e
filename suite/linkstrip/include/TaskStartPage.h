// CTaskStartPage: the options page of the task button and menu, the close
// timer and the start button.
#pragma once

#include "OptionsPage.h"

class CTaskStartPage : public COptionsPage {
protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableTaskControls(HWND hwnd, BOOL enable);
    void EnableStartControls(HWND hwnd, BOOL enable);
};
