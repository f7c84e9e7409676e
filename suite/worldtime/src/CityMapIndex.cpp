#include "CityMapIndex.h"

#include "WorldMetrics.h"

bool CCityMapIndex::Add(const CITYLINE& line)
{
    if (line.sel.id == 0 || line.position == 0 || line.name.empty() || line.country.empty())
        return false;
    int x = static_cast<int>(line.position >> 16), y = static_cast<int>(line.position & 0xFFFF);
    int column = x / ScaleX(10), row = y / ScaleY(10);
    if (column >= CITYMAP_COLUMNS || row >= CITYMAP_ROWS)
        return false;
    m_cells[column * CITYMAP_ROWS + row].push_back(line);
    return true;
}
