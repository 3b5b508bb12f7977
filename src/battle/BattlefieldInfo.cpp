/*
 * Loads, saves and resets the description of a battlefield and builds its two path maps from
 * obstacle rectangles. The file layout depends on a version number that comes first; reading and
 * writing go through the same visitor functions in the same order, with the meshes between the two
 * runs. A failed read ends in Reset, so no half-read state remains. The unit map is made by
 * flooding the grid from an open cell, which also finds the areas that cannot be reached, while
 * the division map only marks the cells of the rectangles.
 */
#include "battle/BattlefieldInfo.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <deque>

CBattlefieldInfo::CBattlefieldInfo() : m_AltitudeMap(20000)
{
    WLIB_Log(25, "Entering CBattlefieldInfo::CBattlefieldInfo()\n");
    Reset();
}

void CBattlefieldInfo::Reset()
{
    m_nVersion = -1;
    m_szTerrainMeshName.fill(0);
    m_szAltitudeMapName.fill(0);
    m_szTerrainTextureName.fill(0);
    m_TerrainObjRecords.Clear(true);
    m_DetailTextures.DeleteAll();
    m_WaterBoxes.DeleteAll();
    m_UnitPathMap.Reset();
    m_DivisionPathMap.Reset();
    m_nHasMeshes = 0;
    m_TextureNames.Clear();
    m_Meshes.DeleteAll();
    m_AltitudeMap.Clear();
    m_nClimateType = 2;
    m_SkyBox.Reset();
}

void CBattlefieldInfo::SetName(Name& name, const char* psz)
{
    // The whole field is cleared first, so the end of a longer former name does not linger behind
    // a shorter one. For the same reason psz must not point into this name.
    name.fill(0);
    if (psz == nullptr)
        return;
    // The last byte is kept for the terminating zero: a field of 8 bytes would take 7 characters
    // and cut the rest.
    for (size_t i = 0; i + 1 < name.size() && psz[i] != 0; ++i)
        name[i] = psz[i];
}

bool CBattlefieldInfo::GetAltitudeMapPath(std::string& strPath) const
{
    strPath.clear();
    // An empty name ends the test here, before any path is joined, and the caller gets false with
    // an empty path.
    return m_szAltitudeMapName[0] != 0 && WLIB_JoinDataFileName("data\\bttl3d\\terrain", GetAltitudeMapName(),
                                                                "the battlefield's altitude map", strPath);
}

bool CBattlefieldInfo::Read(CMyFile& file)
{
    Reset();
    if (!file.Read(m_nVersion))
    {
        WLIB_Log(100, "Error loading battlefieldinfo: no version\n");
        Reset();
        return false;
    }
    // Checked before any other field is read, because the version decides which fields follow.
    if (m_nVersion < BATTLEFIELD_INFO_MIN_VERSION || m_nVersion > BATTLEFIELD_INFO_VERSION)
    {
        // Logged before Reset, which sets the version back to -1.
        WLIB_Log(100, "Error loading battlefieldinfo: version loaded = %d\n", m_nVersion);
        Reset();
        return false;
    }
    if (!ReadFields(file))
    {
        WLIB_Log(100, "Error loading battlefieldinfo: version %d ends early or holds a bad record\n",
                 m_nVersion);
        Reset();
        return false;
    }
    return true;
}

bool CBattlefieldInfo::ReadFields(CMyFile& file)
{
    const int32_t v = m_nVersion;
    if (!RECORD_ReadRun(file, "CBattlefieldInfo", v, [&](auto& r) { VisitUpToTextureNames(r, *this); }))
        return false;
    if (v <= 12)
        for (Name* pName : {&m_szTerrainMeshName, &m_szAltitudeMapName, &m_szTerrainTextureName})
            pName->back() = 0; // a name ends within its field
    if (v >= 13)
        m_nHasMeshes = 1; // versions 13 and 14 carry no flag: their meshes always follow
    // Only a negative result is a failure. Write makes the same test at the same place between the
    // two runs; if the two disagreed, every field after the meshes would be read from the wrong
    // position.
    if (HoldsMeshes(v >= 13, v >= 10, m_nHasMeshes) && m_Meshes.Read(file) < 0)
        return false;
    return RECORD_ReadRun(file, "CBattlefieldInfo", v, [&](auto& r) { VisitFromAltitudeMap(r, *this); });
}

bool CBattlefieldInfo::Write(CMyFile& file, int32_t nVersion) const
{
    // The caller's version is written, not m_nVersion, so the layout can differ from the one that
    // was read. A version out of range is refused before anything reaches the file.
    const int32_t v = nVersion;
    if (v < BATTLEFIELD_INFO_MIN_VERSION || v > BATTLEFIELD_INFO_VERSION)
        return false;
    bool ok = file.Write(v);
    // After the first failure the && skips all further writes, but what was already written stays
    // in the file.
    ok = ok && RECORD_WriteRun(file, v, [&](auto& w) { VisitUpToTextureNames(w, *this); });
    if (HoldsMeshes(v >= 13, v >= 10, m_nHasMeshes))
        ok = ok && m_Meshes.Write(file);
    ok = ok && RECORD_WriteRun(file, v, [&](auto& w) { VisitFromAltitudeMap(w, *this); });
    return ok;
}

namespace
{
constexpr uint8_t CELL_OPEN = 1;
constexpr uint8_t CELL_NEAR_OBSTACLE = 2;
// Exists only during the flood: a cell gets it on entering the queue and becomes CELL_OPEN on
// leaving, so none remains once the queue is empty.
constexpr uint8_t CELL_QUEUED = 254;
} // namespace

void CBattlefieldInfo::BuildUnitPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight,
                                        int nCellSize, int nCostMode, bool bStrict, int nParam,
                                        const char* pszPathDBName)
{
    WLIB_Log(25, "Entering Finalize PathMapInfoUnit\n");
    CPathMapInformation& map = m_UnitPathMap;
    map.Clear();
    // Init has to come before the cells are copied, since MarkUnitCells indexes the copy by the
    // map's columns and rows, and its flood enters only cells that hold CELL_DEFAULT.
    map.Init(nWidth, nHeight, nCellSize, nCellSize, nCostMode, bStrict, nParam, pszPathDBName);
    // The cells are marked in a copy, which replaces the map's at the end.
    std::vector<uint8_t> cells = map.GetCells();
    MarkUnitCells(map, rects, cells);
    map.SetCells(std::move(cells));
}

void CBattlefieldInfo::MarkUnitCells(const CPathMapInformation& map, const std::vector<CRect>& rects,
                                     std::vector<uint8_t>& cells)
{
    const int nCols = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    if (nCols <= 0 || nRows <= 0)
        return;
    // Cells lie column by column: with 10 rows, cell (3, 4) is at 3 * 10 + 4 = 34.
    auto at = [&](int x, int y) -> uint8_t&
    { return cells[static_cast<size_t>(x) * static_cast<size_t>(nRows) + static_cast<size_t>(y)]; };
    // Without obstacles the flood would reach every cell, so all are opened directly.
    if (rects.empty())
    {
        std::fill(cells.begin(), cells.end(), CELL_OPEN);
        return;
    }
    for (const CRect& rect : rects)
    {
        // Both corner cells are included and the range is cut to the grid. Corner columns -2 and 3
        // mark columns 0 to 3, and a rectangle wholly outside marks nothing because its loop
        // starts beyond its end.
        const CPt2i tl = map.WorldToCell(rect.GetTopLeft());
        const CPt2i br = map.WorldToCell(rect.GetBottomRight());
        for (int x = std::max(tl.x, 0); x <= std::min(br.x, nCols - 1); ++x)
            for (int y = std::max(tl.y, 0); y <= std::min(br.y, nRows - 1); ++y)
                at(x, y) = CPathMapInformation::CELL_BLOCKED;
    }
    // The flood starts at the first open cell of column 0; when column 0 is wholly blocked, at the
    // first open cell of the grid scanned column by column, so that an open field is never lost. With
    // no open cell at all nothing is reachable: every cell becomes 252.
    int nSeedX = -1;
    int nSeedY = -1;
    for (int x = 0; x < nCols && nSeedX < 0; ++x)
        for (int y = 0; y < nRows; ++y)
            if (at(x, y) != CPathMapInformation::CELL_BLOCKED)
            {
                nSeedX = x;
                nSeedY = y;
                break;
            }
    if (nSeedX < 0)
    {
        std::fill(cells.begin(), cells.end(), CPathMapInformation::CELL_BLOCKED_2);
        return;
    }
    std::deque<CPt2i> queue;
    at(nSeedX, nSeedY) = CELL_QUEUED;
    queue.emplace_back(nSeedX, nSeedY);
    while (!queue.empty())
    {
        const CPt2i c = queue.front();
        queue.pop_front();
        at(c.x, c.y) = CELL_OPEN;
        // Only the four side neighbours count, so an area joined to the rest by a corner alone
        // remains unreached.
        const CPt2i neighbours[4] = {CPt2i(c.x - 1, c.y), CPt2i(c.x, c.y - 1), CPt2i(c.x + 1, c.y),
                                     CPt2i(c.x, c.y + 1)};
        for (const CPt2i& n : neighbours)
        {
            if (n.x < 0 || n.y < 0 || n.x >= nCols || n.y >= nRows)
                continue;
            if (at(n.x, n.y) == CPathMapInformation::CELL_DEFAULT)
            {
                // Marked on entering the queue, not on leaving it, so that a cell seen from two
                // neighbours is queued once.
                at(n.x, n.y) = CELL_QUEUED;
                queue.push_back(n);
            }
        }
    }
    // Default cells that the flood missed are closed, and each obstacle cell turns the open cells
    // up to two away into CELL_NEAR_OBSTACLE: one at (10, 10) affects columns and rows 8 to 12.
    // One pass is enough, since that change touches only CELL_OPEN cells, which neither test looks
    // for. Unreached cells spread no such margin.
    for (int x = 0; x < nCols; ++x)
        for (int y = 0; y < nRows; ++y)
        {
            if (at(x, y) == CPathMapInformation::CELL_DEFAULT)
                at(x, y) = CPathMapInformation::CELL_BLOCKED_2;
            else if (at(x, y) == CPathMapInformation::CELL_BLOCKED)
                for (int i = std::max(x - 2, 0); i <= std::min(x + 2, nCols - 1); ++i)
                    for (int j = std::max(y - 2, 0); j <= std::min(y + 2, nRows - 1); ++j)
                        if (at(i, j) == CELL_OPEN)
                            at(i, j) = CELL_NEAR_OBSTACLE;
        }
}

void CBattlefieldInfo::BuildDivisionPathMap(const std::vector<CRect>& rects, int nWidth, int nHeight,
                                            int nCellSize, int nCostMode, bool bStrict, int nParam,
                                            const char* pszPathDBName)
{
    WLIB_Log(25, "Entering Finalize PathMapInfoDiv\n");
    CPathMapInformation& map = m_DivisionPathMap;
    map.Clear();
    map.Init(nWidth, nHeight, nCellSize, nCellSize, nCostMode, bStrict, nParam, pszPathDBName);
    // Comes after Init and so overrides the bStrict passed to it.
    map.SetStrict(false);
    map.FillCells(CELL_OPEN);
    // Obstacles get the near-obstacle value here, not a blocked one, and no reachability is worked
    // out as it is for units.
    for (const CRect& rect : rects)
        map.FillRect(rect, CELL_NEAR_OBSTACLE, true);
}
