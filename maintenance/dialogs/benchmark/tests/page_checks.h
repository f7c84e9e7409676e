// The benchmark and card information walks' look at one page, and their way
// through it by a tap.
#pragma once

#include <gtest/gtest.h>

#include "ce/agent.h"
#include "tests/title_band_faults.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/shapes.h"

#include <string>

// Every fault a person would find on the page, and its picture kept.
inline void CheckPage(HWND h, const std::wstring& shot)
{
    for (const std::wstring& f : testkit::PageProblems(h))
        ADD_FAILURE() << testkit::Utf8(f);
    for (const std::wstring& f : TitleBandFaults(h))
        ADD_FAILURE() << testkit::Utf8(f);
    EXPECT_TRUE(testkit::KeepShapeShot(h, shot));
}

// A tap on the button, or an end of the page when it takes none.
inline void TapOrEnd(HWND h, int id, bool& tapped)
{
    tapped = testkit::TapAtCentre(::GetDlgItem(h, id));
    if (!tapped && ::IsWindow(h))
        ce::agent::EndWith(h, -1);
}
