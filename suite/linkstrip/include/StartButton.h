// CStartButton: the start button the launcher lays over the task bar, with a
// menu of the first link tab's links. It comes with the task bar tools; until
// then showing, hiding and placing it do nothing.
#pragma once

#include <ceplatform.h>

class CTabBar;

class CStartButton {
public:
    void Show(HINSTANCE, CTabBar*) {}
    void Hide() {}
    void Refresh() {}
};
