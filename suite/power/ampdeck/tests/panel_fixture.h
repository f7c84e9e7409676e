// A frame window in the test's process with the panel singleton on it, the
// install folder pointing at the recording libraries.
#pragma once

#include "ToolPanel.h"
#include "panel_kit.h"

#include <gtest/gtest.h>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The panel's window of a tool kind, and whether it is the one shown.
    HWND Tool(int kind) const { return m_pPanel->m_hToolWindows[kind]; }
    bool Shown(int kind) const { return Tool(kind) && IsWindowVisible(Tool(kind)); }
    // Calls recorded since SetUp, without window handles.
    std::vector<std::string> NewCalls() const { return panelkit::Texts(panelkit::Calls(m_nFirstCall)); }

    HWND m_hFrame = nullptr;
    CToolPanel* m_pPanel = nullptr;
    size_t m_nFirstCall = 0;
};
