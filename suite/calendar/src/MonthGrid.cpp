#include "MonthGrid.h"

#include <cstring>

CMonthGrid::CMonthGrid() { memset(m_cells, 0, sizeof(m_cells)); }

void CMonthGrid::PopulateMonthArray(int month, int year)
{
    memset(m_cells, 0, sizeof(m_cells));
    if (month < 1 || month > 12)
        return;
    int first = GetFirstWeekday(month, year);
    int days = GetDaysInMonth(month, year);
    for (int d = 1; d <= days; ++d) {
        int cell = first + d - 1;
        m_cells[(cell % MONTHGRID_COLUMNS) * MONTHGRID_WEEKS + cell / MONTHGRID_COLUMNS] = (BYTE)d;
    }
}

int CMonthGrid::CountDays(int week) const
{
    int n = 0;
    for (int c = 0; c < MONTHGRID_COLUMNS; ++c)
        n += Day(c, week) != 0;
    return n;
}

int CMonthGrid::CountWeeks() const
{
    int weeks = 0;
    for (int w = 0; w < MONTHGRID_WEEKS; ++w)
        if (CountDays(w))
            weeks = w + 1;
    return weeks;
}

int CMonthGrid::GetFirstWeekday(int month, int year)
{
    // Sakamoto's method: month offsets of a year counted from March, so that
    // the leap day falls at the end of the counted year.
    static const int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12)
        month = 1;
    int y = year - (month < 3 ? 1 : 0);
    // Year 1 counts back to year 0 here, which the formula handles as a leap year;
    // keep y non-negative so that the divisions truncate the same way as floor.
    y += 400;
    return (y + y / 4 - y / 100 + y / 400 + kMonthOffset[month - 1] + 1) % 7;
}

int CMonthGrid::GetDaysInMonth(int month, int year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 28;
    }
}

int CMonthGrid::GetDisplayCells(MonthCell cells[MONTHGRID_DISPLAY_CELLS]) const
{
    int weeks = CountWeeks();
    if (weeks < 4 || weeks > 6)
        return 0;
    bool pairFirst = weeks >= 5, pairLast = weeks >= 5;
    // Five weeks: the fuller of the first and the last week keeps a row of its own.
    if (weeks == 5) {
        if (CountDays(0) > CountDays(4))
            pairFirst = false;
        else
            pairLast = false;
    }
    int n = 0;
    int week = 0;
    for (int row = 0; row < MONTHGRID_DISPLAY_ROWS; ++row) {
        bool paired = (row == 0 && pairFirst) || (row == MONTHGRID_DISPLAY_ROWS - 1 && pairLast);
        for (int c = 0; c < MONTHGRID_COLUMNS; ++c) {
            MonthCell& cell = cells[n++];
            cell.nColumn = c;
            cell.nRow = row;
            cell.first = Day(c, week);
            cell.second = paired ? Day(c, week + 1) : 0;
            cell.bPaired = paired;
        }
        week += paired ? 2 : 1;
    }
    return n;
}
