#include "PathMapData.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/Rect.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace
{
const char* const SAMPLE_PATH_MAP_FILE = "data\\bttl3d\\terrain\\bttl_data_SamplePathMaps.pmi";

// The river runs north to south at x 700 .. 780 with a ford at y 480 .. 560; the wood stands in the
// north-east.
const CRect BLOCKING_RECTS[] = {
    CRect(700, 0, 780, 480),
    CRect(700, 560, 780, 1024),
    CRect(1056, 160, 1296, 352),
};

constexpr int UNIT_CELL = 16;
constexpr int DIVISION_CELL = 128;
// Open cells this close (in cells, along either axis) to a blocked cell get the value 2.
constexpr int CLEARANCE = 2;
// A cell waiting in the fill's queue.
constexpr uint8_t QUEUED = 254;
} // namespace

// As a battlefield builds it: blocked cells 255; the open ground reached from the first open cell of
// column 0 (a four-way fill) 1, or 2 within two cells of a blocked cell; open ground the fill never
// reached 252 (impassable).
void MakeSampleUnitPathMap(CPathMapInformation& map)
{
    map.Clear();
    map.Init(SAMPLE_FIELD_WIDTH, SAMPLE_FIELD_HEIGHT, UNIT_CELL, UNIT_CELL, 1, false, 16, "");
    const int columns = map.GetNumColumns();
    const int rows = map.GetNumRows();
    for (const CRect& r : BLOCKING_RECTS)
    {
        const CPt2i first = map.WorldToCell(r.GetTopLeft());
        const CPt2i last = map.WorldToCell(r.GetBottomRight());
        for (int x = std::max(first.x, 0); x <= std::min(last.x, columns - 1); ++x)
            for (int y = std::max(first.y, 0); y <= std::min(last.y, rows - 1); ++y)
                map.SetCell(CPt2i(x, y), CPathMapInformation::CELL_BLOCKED);
    }

    std::deque<CPt2i> queue;
    for (int y = 0; y < rows; ++y)
    {
        if (map.GetCell(CPt2i(0, y)) != CPathMapInformation::CELL_BLOCKED)
        {
            map.SetCell(CPt2i(0, y), QUEUED);
            queue.push_back(CPt2i(0, y));
            break;
        }
    }
    while (!queue.empty())
    {
        const CPt2i c = queue.front();
        queue.pop_front();
        map.SetCell(c, 1);
        const CPt2i neighbours[4] = {CPt2i(c.x - 1, c.y), CPt2i(c.x, c.y - 1), CPt2i(c.x + 1, c.y),
                                     CPt2i(c.x, c.y + 1)};
        for (const CPt2i& n : neighbours)
        {
            if (map.IsOnGrid(n) && map.GetCell(n) == CPathMapInformation::CELL_DEFAULT)
            {
                map.SetCell(n, QUEUED);
                queue.push_back(n);
            }
        }
    }

    for (int x = 0; x < columns; ++x)
    {
        for (int y = 0; y < rows; ++y)
        {
            const uint8_t v = map.GetCell(CPt2i(x, y));
            if (v == CPathMapInformation::CELL_DEFAULT)
                map.SetCell(CPt2i(x, y), CPathMapInformation::CELL_BLOCKED_2);
            else if (v == CPathMapInformation::CELL_BLOCKED)
            {
                for (int nx = std::max(x - CLEARANCE, 0); nx <= std::min(x + CLEARANCE, columns - 1); ++nx)
                    for (int ny = std::max(y - CLEARANCE, 0); ny <= std::min(y + CLEARANCE, rows - 1); ++ny)
                        if (map.GetCell(CPt2i(nx, ny)) == 1)
                            map.SetCell(CPt2i(nx, ny), 2);
            }
        }
    }
}

// As a battlefield builds it: every cell 1, each blocking rectangle raising its cells to 2.
void MakeSampleDivisionPathMap(CPathMapInformation& map)
{
    map.Clear();
    map.Init(SAMPLE_FIELD_WIDTH, SAMPLE_FIELD_HEIGHT, DIVISION_CELL, DIVISION_CELL, 1, false, 16, "");
    map.FillCells(1);
    for (const CRect& r : BLOCKING_RECTS)
        map.FillRect(r, 2, true);
}

bool WritePathMapSampleData(std::string& error)
{
    CPathMapInformation units;
    CPathMapInformation divisions;
    MakeSampleUnitPathMap(units);
    MakeSampleDivisionPathMap(divisions);

    CMyFile file;
    if (!file.Open(SAMPLE_PATH_MAP_FILE, "wb"))
    {
        error = std::string("cannot create ") + SAMPLE_PATH_MAP_FILE;
        return false;
    }
    bool bWritten = units.Write(file);
    bWritten = divisions.Write(file) && bWritten;
    if (!file.Close() || !bWritten)
    {
        error = std::string("cannot write ") + SAMPLE_PATH_MAP_FILE;
        return false;
    }
    return true;
}
