// CCityMapIndex: every city line of the city file, filed by its map cell
// (10 x 10 logical pixels), for the city lists and the search by map position.
#pragma once

#include "CityInfo.h"

#include <map>
#include <vector>

#define CITYMAP_COLUMNS 240
#define CITYMAP_ROWS 124

class CCityMapIndex {
public:
    // False (nothing filed) for id 0, no position, no name or country, or a cell outside the grid.
    bool Add(const CITYLINE& line);
    bool HasLines() const { return !m_cells.empty(); }
    void Clear() { m_cells.clear(); }
    // The city under a map point: only the point's own cell is searched; one
    // exactly under it wins, else the first within one logical pixel, else the
    // first within two, three or four. Null when none.
    const CITYLINE* FindNear(POINT p) const;
    // Column by column, within a column row by row, within a cell in filing order.
    template <typename F>
    void ForEach(F visit) const
    {
        for (const auto& cell : m_cells)
            for (const CITYLINE& line : cell.second)
                visit(line);
    }

private:
    std::map<int, std::vector<CITYLINE>> m_cells;  // key: column x CITYMAP_ROWS + row
};
