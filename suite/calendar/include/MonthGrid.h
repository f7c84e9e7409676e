// CMonthGrid: the days of one month laid out in seven weekday columns
// (0 = Sunday) and up to six week rows, and the calendar arithmetic behind it.
#pragma once

#include <windows.h>

#define MONTHGRID_COLUMNS 7
#define MONTHGRID_WEEKS 6
// The strip shows every month in four rows: a five- or six-week month puts
// two weeks into the first or the last row, or both (23/30 in one cell).
#define MONTHGRID_DISPLAY_ROWS 4
#define MONTHGRID_DISPLAY_CELLS (MONTHGRID_DISPLAY_ROWS * MONTHGRID_COLUMNS)

struct MonthCell {
    int nColumn;
    int nRow;      // display row 0-3
    BYTE first;    // 0: no day
    BYTE second;   // the day of the week sharing the row, when paired
    bool bPaired;  // drawn as a pair, even when one of the two days is 0
};

class CMonthGrid {
public:
    CMonthGrid();
    virtual ~CMonthGrid() {}

    // Fills the cells for that month; months outside 1-12 give an empty grid.
    void PopulateMonthArray(int month, int year);
    // Day in that cell, 0 for none.
    BYTE Day(int column, int week) const { return m_cells[column * MONTHGRID_WEEKS + week]; }
    // Week rows holding at least one day.
    int CountWeeks() const;
    // Days in that week row.
    int CountDays(int week) const;
    // The display cells row by row, column by column; 0 cells for a grid of
    // fewer than 4 or more than 6 weeks.
    int GetDisplayCells(MonthCell cells[MONTHGRID_DISPLAY_CELLS]) const;

    // Weekday of the 1st (0 = Sunday), by arithmetic for every year 1-9999
    // (the proleptic Gregorian calendar), so that years before 1601 have one too.
    static int GetFirstWeekday(int month, int year);
    static int GetDaysInMonth(int month, int year);

private:
    BYTE m_cells[MONTHGRID_COLUMNS * MONTHGRID_WEEKS];
};
