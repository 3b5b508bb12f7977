// Small path maps drawn as text for the path-map and path-finder tests: one string per row, '.' an
// open cell (value 1), '#' a blocked cell (255), '%' the other blocked value (252), a digit its own
// value. Cells are one world unit wide unless a cell size is given.
#pragma once

#include "base/PathMapInformation.h"

#include <string>
#include <vector>

namespace pathtest
{

inline void DrawGrid(CPathMapInformation& map, const std::vector<std::string>& rows, int costMode = 1,
                     bool strict = true, int cellSize = 1)
{
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    map.Init(width * cellSize, height * cellSize, cellSize, cellSize, costMode, strict, 16, "");
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            uint8_t v = 1;
            if (c == '#')
                v = 255;
            else if (c == '%')
                v = 252;
            else if (c >= '0' && c <= '9')
                v = static_cast<uint8_t>(c - '0');
            map.SetCell(CPt2i(x, y), v);
        }
    }
}

} // namespace pathtest
