// A list row held with the stylus, as the list's context menu records it: the
// cleanup pages' context commands act on that row.
#pragma once

#include "ListCtrlEx.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

class CHeldList : public CListCtrlEx {
public:
    void Hold(int nRow) { m_nContextItem = nRow; }
};

// The first row whose first column reads name.
inline void HoldRow(CListCtrlEx& list, const wchar_t* name)
{
    int row = testkit::FindRow(list.m_hWnd, name);
    ASSERT_GE(row, 0) << testkit::Utf8(name);
    static_cast<CHeldList&>(list).Hold(row);
}
