#include "SampleWorldMap.h"

#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "campaign/WorldMapData.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

namespace
{

constexpr int COLS = SAMPLE_WORLD_COLUMNS;
constexpr int ROWS = SAMPLE_WORLD_ROWS;

// The colours the layout paints (R, G, B).
constexpr uint32_t OPEN_WATER = SampleRgb(0, 84, 166);
constexpr uint32_t EDGE_WATER = SampleRgb(0, 22, 44);
constexpr uint32_t OPEN_LAND = SampleRgb(25, 123, 48);
constexpr uint32_t DRY_LAND = SampleRgb(199, 178, 153);
constexpr uint32_t HILLS = SampleRgb(163, 211, 156);
constexpr uint32_t MOUNTAINS = SampleRgb(117, 76, 36);
constexpr uint32_t JUNGLE = SampleRgb(130, 123, 0);
constexpr uint32_t ROAD = SampleRgb(237, 28, 36);
constexpr uint32_t RIVER = SampleRgb(125, 167, 217);

// A city is a port when open water lies at most this far (in cells) from it.
constexpr int HARBOUR_REACH = 32;
// A port's harbour lies this far (cells, in the larger of the two directions) from its city: a fleet at its
// harbour stands less than 60 units from the city, where the city's personnel page counts it as at home.
constexpr int HARBOUR_RING = 2;
// Sea vertices: the lattice spacing and the distance (cells) within which a vertex covers a cell.
constexpr int SEA_LATTICE = 30;
constexpr int SEA_COVER = 40;

// The continent, its inland sea and the northern gulf, before the ports' inlets are dug.
bool IsCoastShape(int x, int y)
{
    // The continent: a rounded rectangle (superellipse) inside the world's sea.
    const double u = (x - 288.0) / 272.0;
    const double v = (y - 84.0) / 76.0;
    if (u * u * u * u + v * v * v * v >= 1.0)
        return true;
    // The inland sea and the northern gulf.
    const double a = (x - 300.0) / 55.0;
    const double b = (y - 96.0) / 17.0;
    if (a * a + b * b < 1.0)
        return true;
    return x >= 138 && x <= 143 && y < 62;
}

// The dark frame of water along the world's edge (no ship sails it).
bool IsEdge(int x, int y)
{
    return x < 2 || x >= COLS - 2 || y < 2 || y >= ROWS - 2;
}

bool IsOpenCoastWater(int x, int y)
{
    return IsCoastShape(x, y) && !IsEdge(x, y);
}

// A mountain ridge from north-east to south with one pass (rows 70..74), which the road crosses.
int RidgeX(int y)
{
    return 420 + (y - 80) / 4;
}
bool IsRidgeColumn(int x, int y)
{
    return std::abs(x - RidgeX(y)) <= 1;
}
bool IsPass(int y)
{
    return y >= 70 && y <= 74;
}
// The ridge is jungle from this row south.
constexpr int JUNGLE_FIRST_ROW = 112;

// The river: from the northern coast south to the inland sea, one column to the west every three rows.
bool IsRiver(int x, int y)
{
    return y <= 80 && x == 300 + (80 - y) / 3;
}

uint32_t LandColourAt(int x, int y)
{
    if (IsRidgeColumn(x, y))
    {
        if (IsPass(y))
            return ROAD;
        return y >= JUNGLE_FIRST_ROW ? JUNGLE : MOUNTAINS;
    }
    if (IsRiver(x, y))
        return RIVER;
    if (((x / 11) * 7 + (y / 9) * 5) % 13 == 0)
        return DRY_LAND;
    if (((x / 17) * 3 + (y / 13) * 11) % 17 == 0)
        return HILLS;
    return OPEN_LAND;
}

// The cells of each 8-connected body of cells that pass the test, as a label per cell (-1 outside).
template <typename Passable> std::vector<int> LabelBodies(Passable passable)
{
    std::vector<int> label(static_cast<size_t>(COLS * ROWS), -1);
    int nBodies = 0;
    std::deque<int> queue;
    for (int start = 0; start < COLS * ROWS; ++start)
    {
        if (label[static_cast<size_t>(start)] >= 0 || !passable(start % COLS, start / COLS))
            continue;
        label[static_cast<size_t>(start)] = nBodies;
        queue.push_back(start);
        while (!queue.empty())
        {
            const int c = queue.front();
            queue.pop_front();
            const int cx = c % COLS;
            const int cy = c / COLS;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx < 0 || nx >= COLS || ny < 0 || ny >= ROWS)
                        continue;
                    const int n = nx + COLS * ny;
                    if (label[static_cast<size_t>(n)] >= 0 || !passable(nx, ny))
                        continue;
                    label[static_cast<size_t>(n)] = nBodies;
                    queue.push_back(n);
                }
        }
        ++nBodies;
    }
    return label;
}

// Each port's inlet: a channel one cell wide dug from the nearest coast to the port's harbour, so that
// the harbour lies beside its city. The channel runs through open land only (four-connected, so a
// fleet never has to cut a corner), and open land and water cost a land army the same, so the land grid
// is the same but for the harbour cells.
struct SPorts
{
    std::vector<CPt2i> harbours;   // in city order, one for each port
    std::vector<uint8_t> inlet;    // per cell: 1 where a channel was dug (the harbours included)
};

// The open-water cell nearest to the city (the first in row order on a tie) within the reach, as x + COLS
// * y, or -1: the city is a port when there is one.
int NearestCoastWater(const CPt2i& city)
{
    int nBest = -1;
    int nBestDistance = 0;
    for (int y = std::max(0, city.y - HARBOUR_REACH); y <= std::min(ROWS - 1, city.y + HARBOUR_REACH); ++y)
        for (int x = std::max(0, city.x - HARBOUR_REACH); x <= std::min(COLS - 1, city.x + HARBOUR_REACH); ++x)
        {
            const int dx = x - city.x;
            const int dy = y - city.y;
            const int d = dx * dx + dy * dy;
            if (IsOpenCoastWater(x, y) && d <= HARBOUR_REACH * HARBOUR_REACH && (nBest < 0 || d < nBestDistance))
            {
                nBest = x + COLS * y;
                nBestDistance = d;
            }
        }
    return nBest;
}

// No channel passes this close (cells, in the larger direction) to any city but at its own harbour.
bool IsNearCity(int x, int y)
{
    for (const CPt2i& city : SAMPLE_CITY_CELLS)
        if (std::abs(x - city.x) <= HARBOUR_RING && std::abs(y - city.y) <= HARBOUR_RING)
            return true;
    return false;
}

SPorts ComputePorts()
{
    SPorts ports;
    ports.inlet.assign(static_cast<size_t>(COLS * ROWS), 0);
    const auto diggable = [&](int x, int y)
    {
        return x >= 0 && x < COLS && y >= 0 && y < ROWS && !IsCoastShape(x, y) && LandColourAt(x, y) == OPEN_LAND &&
               !IsNearCity(x, y) && ports.inlet[static_cast<size_t>(x + COLS * y)] == 0;
    };
    // The channel opens on the body of water nearest to the city (the inland sea stays the inland sea).
    const std::vector<int> body = LabelBodies([](int x, int y) { return IsOpenCoastWater(x, y); });
    const auto besideWater = [&](int x, int y, int nBody)
    {
        constexpr int SIDES[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        for (const auto& side : SIDES)
        {
            const int nx = x + side[0];
            const int ny = y + side[1];
            if (nx >= 0 && nx < COLS && ny >= 0 && ny < ROWS && body[static_cast<size_t>(nx + COLS * ny)] == nBody)
                return true;
        }
        return false;
    };
    constexpr int STEPS[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const CPt2i& city : SAMPLE_CITY_CELLS)
    {
        const int nNearest = NearestCoastWater(city);
        if (nNearest < 0)
            continue;
        const int nBody = body[static_cast<size_t>(nNearest)];
        // A breadth-first search from the open-land cells of the ring around the city to the first cell
        // beside that water; the ring cell it started from is the harbour.
        std::vector<int> from(static_cast<size_t>(COLS * ROWS), -2);
        std::deque<int> queue;
        for (int dy = -HARBOUR_RING; dy <= HARBOUR_RING; ++dy)
            for (int dx = -HARBOUR_RING; dx <= HARBOUR_RING; ++dx)
            {
                const int x = city.x + dx;
                const int y = city.y + dy;
                if (std::max(std::abs(dx), std::abs(dy)) != HARBOUR_RING || x < 0 || x >= COLS || y < 0 ||
                    y >= ROWS || IsCoastShape(x, y) || LandColourAt(x, y) != OPEN_LAND)
                    continue;
                from[static_cast<size_t>(x + COLS * y)] = -1;
                queue.push_back(x + COLS * y);
            }
        int end = -1;
        while (!queue.empty() && end < 0)
        {
            const int c = queue.front();
            queue.pop_front();
            if (besideWater(c % COLS, c / COLS, nBody))
            {
                end = c;
                break;
            }
            for (const auto& step : STEPS)
            {
                const int nx = c % COLS + step[0];
                const int ny = c / COLS + step[1];
                if (!diggable(nx, ny) || from[static_cast<size_t>(nx + COLS * ny)] != -2)
                    continue;
                from[static_cast<size_t>(nx + COLS * ny)] = c;
                queue.push_back(nx + COLS * ny);
            }
        }
        if (end < 0)
            continue;
        int c = end;
        for (;;)
        {
            ports.inlet[static_cast<size_t>(c)] = 1;
            if (from[static_cast<size_t>(c)] < 0)
                break;
            c = from[static_cast<size_t>(c)];
        }
        ports.harbours.emplace_back(c % COLS, c / COLS);
    }
    return ports;
}

const SPorts& Ports()
{
    static const SPorts ports = ComputePorts();
    return ports;
}

bool IsInlet(int x, int y)
{
    return x >= 0 && x < COLS && y >= 0 && y < ROWS && Ports().inlet[static_cast<size_t>(x + COLS * y)] != 0;
}

bool IsWaterShape(int x, int y)
{
    return IsCoastShape(x, y) || IsInlet(x, y);
}

bool IsHarbour(int x, int y)
{
    const auto& cells = Ports().harbours;
    return std::find(cells.begin(), cells.end(), CPt2i(x, y)) != cells.end();
}

} // namespace

const CPt2i SAMPLE_CITY_CELLS[SAMPLE_WORLD_CITY_COUNT] = {
    {60, 60},   {100, 110}, {170, 130}, {120, 40},  {200, 60}, {240, 40},  {250, 130}, {310, 60},
    {360, 130}, {380, 40},  {450, 60},  {460, 120}, {500, 40}, {520, 100}, {540, 60},  {490, 140},
};

bool IsSampleWater(int x, int y)
{
    return IsWaterShape(x, y);
}

std::vector<CPt2i> SampleHarbourCells()
{
    return Ports().harbours;
}

uint32_t SampleWorldColourAt(int x, int y)
{
    if (IsWaterShape(x, y))
    {
        if (IsEdge(x, y))
            return EDGE_WATER;
        return IsHarbour(x, y) ? SAMPLE_HARBOUR_COLOUR : OPEN_WATER;
    }
    return LandColourAt(x, y);
}

CMyImage MakeSampleColourMap()
{
    CMyImage image;
    if (FAILED(image.Create(ROWS, COLS, (COLS * 3 + 3) / 4 * 4, MYIMAGE_FORMAT_BGR)))
        return image;
    image.Clear();
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLS; ++x)
            image.SetPixel(x, y, SampleWorldColourAt(x, y));
    return image;
}

SSampleColourValues SampleColourValues(uint32_t nColour)
{
    if (const SPathColour* pRow = CWorldMapData::FindPathColour(nColour))
        return {pRow->nLand, pRow->nSea, pRow->bWaypoint};
    return {1, 255, false};
}

bool IsSampleListedColour(uint32_t nColour)
{
    return CWorldMapData::FindPathColour(nColour) != nullptr;
}

int32_t SampleTerrainTypeOf(uint32_t nColour, int y, int nHeight)
{
    const int32_t type = CWorldMapData::GetTerrainTypeForColour(nColour, y, nHeight);
    return type < 0 ? 1 : type;
}

namespace
{
void InitSampleGrid(CPathMapInformation& map)
{
    map.Init(COLS * 15, ROWS * 15, 15, 15, 2, true, 16, "");
}
} // namespace

void InterpretSampleColourMap(const CMyImage& colourMap, CPathMapInformation& land, CPathMapInformation& sea)
{
    InitSampleGrid(land);
    InitSampleGrid(sea);
    CPt2iList waypoints;
    CWorldMapData::PaintGrids(colourMap, land, sea, waypoints);
}

void MakeSampleWorldLandMap(CPathMapInformation& map)
{
    CPathMapInformation sea;
    InterpretSampleColourMap(MakeSampleColourMap(), map, sea);
}

void MakeSampleWorldSeaMap(CPathMapInformation& map)
{
    CPathMapInformation land;
    InterpretSampleColourMap(MakeSampleColourMap(), land, map);
}

std::vector<CPt2i> SampleHighwayVertices(bool bLand)
{
    std::vector<CPt2i> cells;
    if (bLand)
    {
        // Every cell of the land grid is passable (the water included), so a lattice serves.
        for (int y = 10; y < ROWS; y += 20)
            for (int x = 16; x < COLS; x += 32)
                cells.emplace_back(x, y);
        return cells;
    }
    const auto sailable = [](int x, int y)
    { return SampleColourValues(SampleWorldColourAt(x, y)).nSea != 255; };
    const std::vector<int> body = LabelBodies(sailable);
    std::vector<bool> covered(static_cast<size_t>(COLS * ROWS), false);
    const auto addVertex = [&](int vx, int vy)
    {
        cells.emplace_back(vx, vy);
        const int own = body[static_cast<size_t>(vx + COLS * vy)];
        for (int y = std::max(0, vy - SEA_COVER); y <= std::min(ROWS - 1, vy + SEA_COVER); ++y)
            for (int x = std::max(0, vx - SEA_COVER); x <= std::min(COLS - 1, vx + SEA_COVER); ++x)
            {
                const int dx = x - vx;
                const int dy = y - vy;
                if (dx * dx + dy * dy <= SEA_COVER * SEA_COVER &&
                    body[static_cast<size_t>(x + COLS * y)] == own)
                    covered[static_cast<size_t>(x + COLS * y)] = true;
            }
    };
    for (int y = 4; y < ROWS; y += SEA_LATTICE)
        for (int x = 4; x < COLS; x += SEA_LATTICE)
            if (body[static_cast<size_t>(x + COLS * y)] >= 0)
                addVertex(x, y);
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLS; ++x)
            if (body[static_cast<size_t>(x + COLS * y)] >= 0 && !covered[static_cast<size_t>(x + COLS * y)])
                addVertex(x, y);
    std::sort(cells.begin(), cells.end(),
              [](const CPt2i& a, const CPt2i& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return cells;
}

CMyImage MakeSampleHighwayBitmap(bool bLand)
{
    CMyImage image;
    if (FAILED(image.Create(ROWS, COLS, (COLS + 3) / 4 * 4, MYIMAGE_FORMAT_PAL8)) ||
        FAILED(image.CreatePalette()))
        return image;
    image.Clear();
    uint32_t* palette = image.GetPalette();
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101u;
    for (const CPt2i& cell : SampleHighwayVertices(bLand))
        image.SetPixel8(cell.x, cell.y, 255);
    return image;
}
