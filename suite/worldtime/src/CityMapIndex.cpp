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

const CITYLINE* CCityMapIndex::FindNear(POINT p) const
{
    int column = p.x / ScaleX(10), row = p.y / ScaleY(10);
    if (p.x < 0 || p.y < 0 || column >= CITYMAP_COLUMNS || row >= CITYMAP_ROWS)
        return nullptr;
    auto cell = m_cells.find(column * CITYMAP_ROWS + row);
    if (cell == m_cells.end())
        return nullptr;
    const int kMaxNear = 8;
    const CITYLINE* nearest[kMaxNear] = {};
    int nearCount = 0;
    const CITYLINE* further[3] = {};  // within two, three and four logical pixels
    for (const CITYLINE& line : cell->second) {
        int dx = static_cast<int>(line.position >> 16) - p.x, dy = static_cast<int>(line.position & 0xFFFF) - p.y;
        dx = dx < 0 ? -dx : dx;
        dy = dy < 0 ? -dy : dy;
        int d = dx > dy ? dx : dy;
        if (d == 0)
            return &line;
        if (nearCount >= kMaxNear)
            continue;
        if (d <= ScaleX(1)) {
            nearest[nearCount++] = &line;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            if (d <= ScaleX(k + 2)) {
                if (!further[k])
                    further[k] = &line;
                break;
            }
    }
    if (nearCount)
        return nearest[0];
    for (const CITYLINE* line : further)
        if (line)
            return line;
    return nullptr;
}
