// The battlefield's set-up and its cell grid: construction, clearing, loading, registering armies and
// keeping the figures' and terrain objects' cell registrations. The spatial queries are in
// BattlefieldQueries.cpp.
#include "battle/Battlefield.h"

#include "army/Army.h"
#include "base/FileProblems.h"
#include "base/Hash.h"
#include "base/MyFile.h"
#include "battle/BattleDeployment.h"
#include "base/PathResolver.h"
#include "base/RecordBuffer.h"
#include "base/Profiler.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleServices.h"
#include "battle/SimState.h"
#include "battle/TerrainRectDB.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Sizes are rounded up to whole cells: a width of 1000 with cells of 64 gives (1000 + 63) / 64 =
// 16 columns, the last reaching past the field's edge to 1024. The grid keeps this size for the
// life of the object; loading a battlefield does not change it.
CBattlefield::CBattlefield(int nWidth, int nHeight, int nCellSize)
{
    WLIB_Log(25, "Entering CBattlefield::CBattlefield()\n");
    Clear();
    m_nWidth = std::max(nWidth, 0);
    // Negative sizes become 0, which gives a grid without cells, and the cell size is at least 1
    // so that the divisions below are defined.
    m_nHeight = std::max(nHeight, 0);
    m_nCellSize = std::max(nCellSize, 1);
    // The shift is set only for a power of two: 64 & 63 is 0 and gives 6, while 48 & 47 is 32 and
    // gives -1, meaning that no shift can replace the division. The lower limit of 1 matters here
    // too, since 0 would pass the power-of-two test.
    m_nCellShift = (m_nCellSize & (m_nCellSize - 1)) == 0 ? std::countr_zero(static_cast<uint32_t>(m_nCellSize)) : -1;
    m_Bounds = CRect(0, 0, m_nWidth, m_nHeight);
    m_nColumns = (m_nWidth + m_nCellSize - 1) / m_nCellSize;
    m_nRows = (m_nHeight + m_nCellSize - 1) / m_nCellSize;
    m_Cells =
        std::make_unique<CBattlefieldCell[]>(static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows));
    WLIB_Log(25, "Exiting CBattlefield::CBattlefield()\n");
}

// Clear goes first, while the grid and its dimensions still exist, because it walks the cells by
// column and row count.
CBattlefield::~CBattlefield()
{
    Clear();
    m_Cells.reset();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nCellSize = 0;
    m_nColumns = 0;
    m_nRows = 0;
    m_Bounds = CRect(0, 0, 0, 0);
}

// True only when this call fetched the table. The table belongs to the launch speeds known at that
// moment; speeds added later have no effect until FreeBallisticTable has been called and the table
// is built again.
bool CBattlefield::BuildBallisticTable()
{
    if (m_pBallisticTable != nullptr || m_LaunchSpeeds.empty())
        return false;
    m_pBallisticTable = CBallisticTable::Get(m_LaunchSpeeds);
    return true;
}

// The launch speeds are dropped even when there is no table, so they must be gathered anew before
// BuildBallisticTable can succeed again. The result only tells whether a table was held.
bool CBattlefield::FreeBallisticTable()
{
    m_LaunchSpeeds.clear();
    if (m_pBallisticTable == nullptr)
        return false;
    m_pBallisticTable.reset();
    return true;
}

// Null selects the battlefield's own context, so after this call m_pContext is not null; AddArmy
// reads the local player slot through it without a test.
void CBattlefield::SetContext(CBattleContext* pContext)
{
    m_pContext = pContext != nullptr ? pContext : &m_OwnContext;
}

// Empties the field for another load but keeps its dimensions, its cells and the ballistic table.
// The armies and terrain objects are cleared with true; the battalion, division and figure lists,
// cleared with false, hold pointers that AddArmy took out of those same armies. The cells and the
// local army pointer must be emptied as well, or they would go on naming objects of the previous
// battle.
void CBattlefield::Clear()
{
    m_Projectiles.DeleteAll();
    m_Armies.Clear(true);
    m_Battalions.Clear(false);
    m_Divisions.Clear(false);
    m_Units.Clear(false);
    m_Info.Reset();
    m_RouteCache.Clear();
    ForgetGroundHeights();
    m_TerrainObjs.Clear(true);
    m_strTerrainObjectProblem.clear();
    m_TerrainViews[2].Clear(false);
    m_TerrainViews[1].Clear(false);
    m_TerrainViews[0].Clear(false);
    m_ShootingUnits.Clear(false);
    // The constructor calls Clear before it has made the grid, hence the test.
    if (m_Cells)
        for (size_t i = 0; i < static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows); ++i)
            m_Cells[i].Clear();
    m_pLocalArmy = nullptr;
}

// On failure the field is left empty rather than holding the battlefield loaded before. A null
// name is replaced by an empty one for the log messages, since a std::string cannot be made from
// null.
bool CBattlefield::Init(const char* pszName)
{
    const std::string strName = pszName != nullptr ? pszName : "";
    std::string strPath;
    if (!BATTLE_GetBattlefieldPath(pszName, strPath))
    {
        Clear();
        return false;
    }
    return InitFromPath(strName, strPath);
}

// The id in decimal serves as the battlefield's name in the log, so id 12 is reported as "12".
bool CBattlefield::InitFromFileId(int nFileId)
{
    const char* pszPath = BATTLE_GetServices().GetFilePath(nFileId);
    if (pszPath == nullptr)
    {
        Clear();
        WLIB_Log(100, "CBattlefield::InitFromFileId(%d) - no battlefield has this id\n", nFileId);
        return false;
    }
    return InitFromPath(std::to_string(nFileId), pszPath);
}

// The steps build on each other: the description names the altitude map and lists the terrain
// objects, and FinalizeTerrain derives path maps from those objects. Only a description that
// cannot be opened or read makes the load fail; the later steps report no result. Armies must be
// added afterwards, because Clear removes them and their placing needs the unit path map.
bool CBattlefield::InitFromPath(const std::string& strName, const std::string& strPath)
{
    PROFILER_StartTimer("CDDModeBattle::Init-Battlefield - Read", 1);
    Clear();
    CMyFile file;
    if (!file.Open(strPath.c_str(), "rb"))
    {
        WLIB_Log(100, "CBattlefield::Init(%s) - Error: could not load battlefieldinfo (%s)!\n",
                 strName.c_str(), strPath.c_str());
        // Each way out has to stop the timer it leaves running, so a new early return before the
        // last stop needs its own call.
        PROFILER_StopTimer("CDDModeBattle::Init-Battlefield - Read");
        return false;
    }
    ForgetGroundHeights();
    const bool bRead = m_Info.Read(file);
    file.Close();
    PROFILER_StopTimer("CDDModeBattle::Init-Battlefield - Read");
    // A description that does not read is no battlefield: the battle cannot be fought on it.
    if (!bRead)
    {
        WLIB_Log(101, "CBattlefield::Init(%s) - the battlefield description %s is damaged\n", strName.c_str(),
                 strPath.c_str());
        // The failed read may have filled part of the description, so it is cleared a second time.
        Clear();
        return false;
    }
    PROFILER_StartTimer("CDDModeBattle::Init-Battlefield - Altmap", 1);
    InitAltitudeMap();
    PROFILER_StopTimer("CDDModeBattle::Init-Battlefield - Altmap");
    PROFILER_StartTimer("CDDModeBattle::Init-Battlefield - Terrainobjs", 1);
    InitTerrainObjects();
    PROFILER_StopTimer("CDDModeBattle::Init-Battlefield - Terrainobjs");
    PROFILER_StartTimer("CDDModeBattle::Init-Battlefield - FinalizeTerrain", 1);
    FinalizeTerrain();
    PROFILER_StopTimer("CDDModeBattle::Init-Battlefield - FinalizeTerrain");
    return true;
}

// FinalizeTerrain still has to run on a field without terrain, because TryPlaceUnit refuses every
// place while the unit path map has no cells.
void CBattlefield::InitOpenField()
{
    Clear();
    FinalizeTerrain();
}

// A description that names no altitude map is accepted and nothing is loaded. Remembered ground
// heights are forgotten first because they would belong to the previous map.
void CBattlefield::InitAltitudeMap()
{
    WLIB_Log(25, "Entering CBattlefield::InitAltitudeMap()\n");
    std::string strPath;
    ForgetGroundHeights();
    if (m_Info.GetAltitudeMapPath(strPath))
        m_Info.m_AltitudeMap.LoadData(strPath.c_str());
}

// Turns the description's object records into terrain objects, taking their shapes from the object
// database. Trouble with the database does not stop the battle: it is summed up in
// m_strTerrainObjectProblem, which Clear has emptied beforehand.
void CBattlefield::InitTerrainObjects()
{
    WLIB_Log(25, "Entering CBattlefield::InitTerrainObjects\n");
    const CTerrainObjRecordList& records = m_Info.m_TerrainObjRecords;
    const char* pszDB = BATTLE_GetServices().GetFilePath(BATTLE_FILEID_TERRAIN_OBJECT_DB);
    const std::string strDB = std::string("the terrain object database ") + (pszDB ? pszDB : "(file id 3720)");
    CMyFile file;
    if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_TERRAIN_OBJECT_DB, "rb"))
    {
        WLIB_Log(75, "CBattlefield::InitTerrainObjects - error opening terrainobjdb\n");
        // A field that lists no objects loses nothing by the missing database, so no problem is
        // recorded for it.
        if (records.GetCount() > 0)
            m_strTerrainObjectProblem = strDB + " cannot be opened: the field's " +
                                        std::to_string(records.GetCount()) + " terrain objects are left out";
        return;
    }
    auto pDB = std::make_unique<CTerrainRectDB>();
    // A database that fails part-way keeps the records read before the damage.
    WLIB_TakeReadFailure();
    // The failure text was taken and thrown away just before, so that the text taken after this
    // read cannot stem from an earlier file.
    const bool bRead = pDB->Read(file);
    const std::string strDamage = bRead ? std::string() : WLIB_TakeReadFailure();
    file.Close();
    // Counts two different cases: objects skipped because the database gives no record for their
    // type, and objects that are added although their type number lies at or beyond the count of
    // records read.
    int nLeftOut = 0;
    for (int i = 0; i < records.GetCount(); ++i)
    {
        const CTerrainObjRecord& r = records.GetAt(i);
        if (pDB->GetRecord(r.m_nTypeId) == nullptr)
        {
            WLIB_Log(101, "CBattlefield::InitTerrainObjects - object %d has type %d outside the database; skipped\n",
                     r.m_nObjectId, r.m_nTypeId);
            ++nLeftOut;
            continue;
        }
        // A type beyond the records read keeps its default record: the object stands without a shape.
        if (r.m_nTypeId >= pDB->GetCount())
            ++nLeftOut;
        m_TerrainObjs.Add(new CTerrain(r.m_nTypeId, r.m_nObjectId, r.m_Facing, r.m_Position, CPt2i(-1000, -1000)));
    }
    // With an intact database of 40 types and 3 of 25 objects affected, the text reads "... holds
    // 40 object types: 3 of the field's 25 terrain objects have no type record ...". A damaged
    // database is named as such, with the reader's reason when there is one.
    if (nLeftOut > 0)
        m_strTerrainObjectProblem =
            (bRead ? strDB + " holds " + std::to_string(pDB->GetCount()) + " object types"
                   : strDB + " is damaged" + (strDamage.empty() ? std::string() : " (" + strDamage + ")")) +
            ": " + std::to_string(nLeftOut) + " of the field's " + std::to_string(records.GetCount()) +
            " terrain objects have no type record (left out, or standing without a shape)";
    // GetRecord needs no null test here, since objects without a record were not added above. Init
    // comes before the cells because the object's state rectangles, which choose the cells, depend
    // on the record it receives.
    for (CTerrain* pTerrain : m_TerrainObjs)
    {
        pTerrain->Init(*pDB->GetRecord(pTerrain->GetType()), this);
        AddTerrainToCells(pTerrain);
    }
}

// Path maps that came with the description are kept, but if either is missing both are built
// again. Routes and ground heights remembered from earlier terrain are dropped first. The defence
// points are validated last, when both maps are in place.
void CBattlefield::FinalizeTerrain()
{
    WLIB_Log(25, "Entering CBattlefield::FinalizeTerrain\n");
    m_RouteCache.Clear();
    ForgetGroundHeights();
    if (m_Info.m_UnitPathMap.GetNumColumns() <= 0 || m_Info.m_DivisionPathMap.GetNumColumns() <= 0)
    {
        std::vector<CRect> openRects;
        std::vector<CRect> bounds;
        // Only blocking objects count. The unit map gets each object's separate rectangles, the
        // division map a single bounding rectangle per object, so divisions see simpler obstacles
        // than figures do.
        for (const CTerrain* pTerrain : m_TerrainObjs)
        {
            if (!pTerrain->IsBlocking())
                continue;
            for (const CRect& rect : pTerrain->GetOpenRects())
                openRects.push_back(rect);
            bounds.push_back(pTerrain->GetBoundingRect());
        }
        m_Info.BuildUnitPathMap(openRects, m_nWidth, m_nHeight, 16, CPathMapInformation::COST_MODE_UNIFORM,
                                false, 16, "");
        m_Info.BuildDivisionPathMap(bounds, m_nWidth, m_nHeight, 128, CPathMapInformation::COST_MODE_UNIFORM,
                                    false, 16, "");
    }
    ValidAllDefensePoints();
}

// Null is returned, and nothing is added, for a null army, an index other than 0 or 1, a database
// that cannot be opened or a type it does not hold. The database is opened and read again for
// every flag.
CFlag* CBattlefield::PlantFlag(CArmy* pArmy, int nIndex, int nTypeId, const CPt2i& position)
{
    if (pArmy == nullptr || nIndex < 0 || nIndex > 1)
        return nullptr;
    CMyFile file;
    if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_TERRAIN_OBJECT_DB, "rb"))
    {
        WLIB_Log(101, "CBattlefield::PlantFlag - the terrain object database cannot be opened\n");
        return nullptr;
    }
    auto pDB = std::make_unique<CTerrainRectDB>();
    pDB->Read(file);
    file.Close();
    const CTerrainRectRecord* pRecord = pDB->GetRecord(nTypeId);
    // The database may have been read only in part, so the type must lie among the records
    // actually read. A default record, with which InitTerrainObjects lets an object stand, is
    // refused here.
    if (pRecord == nullptr || nTypeId >= pDB->GetCount())
    {
        WLIB_Log(101, "CBattlefield::PlantFlag - the database holds no flag type %d\n", nTypeId);
        return nullptr;
    }
    // The new id is one above the highest in use: with objects 3 and 7 on the field the flag
    // becomes 8, and on an empty field 0.
    int nObjectId = 0;
    for (const CTerrain* pTerrain : m_TerrainObjs)
        nObjectId = std::max(nObjectId, pTerrain->GetObjectId() + 1);
    auto* pFlag = new CFlag(nTypeId, nObjectId, position, pArmy);
    pFlag->Init(*pRecord, this);
    // The battlefield's terrain list and the army now refer to the same flag object.
    m_TerrainObjs.Add(pFlag);
    pArmy->SetFlag(nIndex, pFlag);
    return pFlag;
}

// Needs the armies and figures that AddArmy registers. Two figures at (100, 200) and (300, 400)
// give the centre (200, 300), so on a large enough field the flags stand at (80, 300) and (320,
// 300). An army without figures gets its flags around the middle of the field.
void CBattlefield::PlantArmyFlags()
{
    for (CArmy* pArmy : m_Armies)
    {
        int64_t nSumX = 0;
        int64_t nSumY = 0;
        int64_t nCount = 0;
        for (const CUnit* pUnit : m_Units)
            if (pUnit->GetArmy() == pArmy)
            {
                nSumX += pUnit->GetPosition().x;
                nSumY += pUnit->GetPosition().y;
                ++nCount;
            }
        const CPt2i centre = nCount > 0 ? CPt2i(static_cast<int>(nSumX / nCount), static_cast<int>(nSumY / nCount))
                                        : CPt2i(m_nWidth / 2, m_nHeight / 2);
        for (int i = 0; i < 2; ++i)
        {
            // Flags are kept on the field: at width 1000 a centre at x 950 would put the second
            // flag at 1070, which becomes 999. The inner std::max keeps the upper limit from
            // dropping below 0 on an empty field, where std::clamp would be undefined.
            const CPt2i pos(std::clamp(centre.x + (i == 0 ? -120 : 120), 0, std::max(m_nWidth - 1, 0)),
                            std::clamp(centre.y, 0, std::max(m_nHeight - 1, 0)));
            // Army 2 gets flag type 502. A flag that cannot be planted is simply absent; the loop
            // goes on.
            PlantFlag(pArmy, i, 500 + std::clamp(pArmy->GetArmyId(), 0, 3), pos);
        }
    }
}

// Takes over the army and lists its divisions, battalions and figures in the army's own order,
// entering each figure in the cells as it goes. Later figures therefore have to avoid those placed
// before them, and the order of the armies and their parts influences both the places and the
// random draws.
void CBattlefield::AddArmy(CArmy* pArmy)
{
    if (pArmy == nullptr)
        return;
    // When several armies match the local player slot, the last one added becomes the local army.
    if (pArmy->IsHuman() && pArmy->IsLocalPlayer(m_pContext->nLocalPlayerSlot))
        m_pLocalArmy = pArmy;
    m_Armies.Add(pArmy);
    const CRect walk(-5, -5, 5, 5);
    for (CDivision* pDivision : pArmy->GetDivisions())
    {
        if (pDivision == nullptr)
            continue;
        m_Divisions.Add(pDivision);
        for (CBattalion* pBattalion : pDivision->GetBattalions())
        {
            m_Battalions.Add(pBattalion);
            for (CUnit* pUnit : pBattalion->GetUnits())
            {
                // The index is taken before the figure is added, so it equals the figure's
                // position in m_Units.
                pUnit->SetFieldIndex(m_Units.GetSize());
                m_Units.Add(pUnit);
                CPt2i pos = pUnit->GetPosition();
                // A random walk from the figure's place until a free, passable place is found. On a
                // crowded or impassable start the walk ends after BATTLEFIELD_MAX_PLACE_TRIES tries: the
                // figure then takes the nearest free place (PlaceUnitNearest), or, when there is none, is
                // registered at the last place tried. A battalion of type 4 or 7 makes all its figures on
                // its own point: such a figure then stands where it is registered, so the battalion starts
                // spread out and no step of its figures meets a comrade standing on it. A figure made on
                // an obstacle (a slot on a wall or in the water) stands where it is registered too: it
                // cannot stand, nor step off, where it was made. Other figures made on their formation
                // slots keep their slot positions.
                int nTries = 1;
                // The walk adds each offset to the last place tried and so drifts away; the
                // starting point is kept for the ring search and for the decision at the end.
                const CPt2i start = pos;
                const CRect footprint = pUnit->GetFootprint();
                bool bPlaced = true;
                while (!TryPlaceUnit(footprint, pos, pUnit))
                {
                    // The first attempt counts as a try: with a limit of N there are N attempts
                    // and N - 1 random offsets. Changing the limit can therefore shift the draws
                    // that follow.
                    if (nTries >= BATTLEFIELD_MAX_PLACE_TRIES)
                    {
                        // The last argument is written only on success, so after a failed search
                        // pos still holds the last place of the walk.
                        bPlaced = PlaceUnitNearest(footprint, start, pUnit, pos);
                        if (!bPlaced)
                        {
                            WLIB_Log(75,
                                     "CBattlefield::AddArmy - no free place for a figure of army %d after %d "
                                     "tries\n",
                                     pArmy->GetArmyId(), nTries);
                            // This registration skips the occupancy and terrain tests, so the
                            // figure is in the cells even when it overlaps something.
                            RegisterUnit(footprint + pos, pUnit);
                        }
                        break;
                    }
                    ++nTries;
                    const CPt2i offset = walk.GetRandomPoint(0, __FILE__, __LINE__);
                    pos = pos + offset;
                }
                const int nType = pBattalion->GetType();
                // Take a figure of battalion type 2 made at (100, 100) and registered at (103,
                // 98). If its slot is merely occupied, its position remains (100, 100); if the
                // slot is blocked on the path map, it moves to (103, 98). When no free place was
                // found, only types 4 and 7 are moved.
                if (pos != start && (nType == 4 || nType == 7 || (bPlaced && IsRectBlockedOnPathMap(footprint + start))))
                    pUnit->SetPosition(CVector2d(pos), false);
            }
        }
    }
}

// On success the figure is already registered by TryPlaceUnit, so the caller must not register it
// again. Nearest means the smallest ring, not the shortest line: within a ring the corner is tried
// before the closer points along the edge. The start itself is not tried.
bool CBattlefield::PlaceUnitNearest(const CRect& footprint, const CPt2i& start, CUnit* pUnit, CPt2i& placed)
{
    // Squares around the start, ring by ring (PLACE_RING_STEP apart, out to PLACE_RING_REACH), each ring
    // from its top-left corner clockwise; the first place TryPlaceUnit takes is the answer. No draws.
    constexpr int PLACE_RING_STEP = 8;
    constexpr int PLACE_RING_REACH = 2048;
    for (int k = PLACE_RING_STEP; k <= PLACE_RING_REACH; k += PLACE_RING_STEP)
    {
        // Each edge has this many points and leaves its far corner to the next edge, so no point
        // is tried twice. The first ring, k = 8, has 2 per edge and 8 in all: (-8, -8), (0, -8),
        // (8, -8), (8, 0), (8, 8), (0, 8), (-8, 8) and (-8, 0).
        const int nSide = 2 * k / PLACE_RING_STEP;
        for (int i = 0; i < 4 * nSide; ++i)
        {
            const int nEdge = i / nSide;
            const int j = (i % nSide) * PLACE_RING_STEP;
            const CPt2i offset = nEdge == 0   ? CPt2i(-k + j, -k)
                                 : nEdge == 1 ? CPt2i(k, -k + j)
                                 : nEdge == 2 ? CPt2i(k - j, k)
                                              : CPt2i(-k, k - j);
            const CPt2i pt = start + offset;
            if (pt.x < 0 || pt.y < 0 || pt.x >= m_nWidth || pt.y >= m_nHeight)
                continue;
            if (TryPlaceUnit(footprint, pt, pUnit))
            {
                placed = pt;
                return true;
            }
        }
    }
    return false;
}

void CBattlefield::GetCellRange(const CRect& rect, int* pnFirstCol, int* pnLastCol, int* pnFirstRow,
                                int* pnLastRow) const
{
    const CCellRange range = GetCellRange(rect);
    *pnFirstCol = range.nFirstCol;
    *pnLastCol = range.nLastCol;
    *pnFirstRow = range.nFirstRow;
    *pnLastRow = range.nLastRow;
}

// For figures not yet in the cells: old entries are not removed here, so moving a figure is the
// task of UpdateUnitCells. The rectangle is set before the figure is added because each cell keeps
// a copy of it.
void CBattlefield::RegisterUnit(const CRect& rect, CUnit* pUnit)
{
    const CCellRange range = GetCellRange(rect);
    pUnit->SetRegisteredRect(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            GetCell(c, r).AddUnit(pUnit);
    pUnit->SetInCells(true);
}

// Moves a figure's registration to a new rectangle, or takes the figure off the grid when the
// rectangle has -1000 in all four places. In that case its last registered rectangle stays set,
// and only the flag tells that it is no longer listed.
void CBattlefield::UpdateUnitCells(const CRect& newRect, CUnit* pUnit)
{
    // The old range must be worked out before the registered rectangle is overwritten below. For a
    // figure outside the cells the default range stands for no cells, so the removal loops have
    // nothing to do.
    const CCellRange oldRange = pUnit->IsInCells() ? GetCellRange(pUnit->GetRegisteredRect()) : CCellRange();
    if (newRect == CRect(-1000, -1000, -1000, -1000))
    {
        for (int c = oldRange.nFirstCol; c <= oldRange.nLastCol; ++c)
            for (int r = oldRange.nFirstRow; r <= oldRange.nLastRow; ++r)
                GetCell(c, r).RemoveUnit(pUnit);
        pUnit->SetInCells(false);
        return;
    }
    const CCellRange newRange = GetCellRange(newRect);
    pUnit->SetRegisteredRect(newRect);
    const bool bWasInCells = pUnit->IsInCells();
    pUnit->SetInCells(true);
    // While the figure stays within the same cells its listings remain and only their copies of
    // the rectangle are refreshed.
    if (bWasInCells && oldRange == newRange)
    {
        for (int c = newRange.nFirstCol; c <= newRange.nLastCol; ++c)
            for (int r = newRange.nFirstRow; r <= newRange.nLastRow; ++r)
                GetCell(c, r).UpdateUnitRect(pUnit);
        return;
    }
    // Removal comes before adding, so a cell that belongs to both ranges ends up listing the
    // figure once.
    for (int c = oldRange.nFirstCol; c <= oldRange.nLastCol; ++c)
        for (int r = oldRange.nFirstRow; r <= oldRange.nLastRow; ++r)
            GetCell(c, r).RemoveUnit(pUnit);
    for (int c = newRange.nFirstCol; c <= newRange.nLastCol; ++c)
        for (int r = newRange.nFirstRow; r <= newRange.nLastRow; ++r)
            GetCell(c, r).AddUnit(pUnit);
}

// Registers the figure only if every test passes; a refusal changes nothing. The figure is passed
// to the occupancy test along with its rectangle. The terrain is sampled at the position and the
// four corners of the footprint, and a path map without cells refuses every place. The figure's
// own position is not set here, which is why AddArmy does that separately.
bool CBattlefield::TryPlaceUnit(const CRect& footprint, const CPt2i& position, CUnit* pUnit)
{
    const CRect rect = footprint + position;
    if (IsRectOccupied(rect, pUnit))
        return false;
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    const CPt2i points[5] = {position, CPt2i(rect.left, rect.top), CPt2i(rect.right, rect.top),
                             CPt2i(rect.left, rect.bottom), CPt2i(rect.right, rect.bottom)};
    for (const CPt2i& pt : points)
        if (!map.HasCells() || !map.IsPassableWorld(pt))
            return false;
    RegisterUnit(rect, pUnit);
    return true;
}

bool CBattlefield::AddTerrainToCells(CTerrain* pTerrain)
{
    for (const CRect& rect : pTerrain->GetStateRects(-1))
    {
        const CCellRange range = GetCellRange(rect);
        for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
            for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
                GetCell(c, r).AddTerrain(pTerrain);
    }
    return true;
}

// All old rectangles are handled before any new one: a cell covered by both would otherwise lose
// the object again after it had been added.
void CBattlefield::UpdateTerrainCells(const CRectList& oldRects, const CRectList& newRects,
                                      CTerrain* pTerrain)
{
    for (const CRect& rect : oldRects)
    {
        const CCellRange range = GetCellRange(rect);
        for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
            for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
                GetCell(c, r).RemoveTerrain(pTerrain);
    }
    for (const CRect& rect : newRects)
    {
        const CCellRange range = GetCellRange(rect);
        for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
            for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
                GetCell(c, r).AddTerrain(pTerrain);
    }
}

// Returns an empty string when all rules hold, otherwise the first broken rule, worded as it ought
// to be true. It counts each figure's listings over the whole grid and then compares them with the
// size of the figure's cell range.
std::string CBattlefield::CheckGridInvariants() const
{
    // How often each figure is listed in the cells (looked up by address, never iterated).
    std::unordered_map<const CUnit*, int> listed;
    listed.reserve(static_cast<size_t>(m_Units.GetSize()));
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->GetArmyId() < 0 || pUnit->GetArmyId() >= CBattlefieldCell::ARMY_COUNT)
            return "figure army index within 0..3";
        listed.emplace(pUnit, 0);
    }
    std::vector<const CUnit*> scratch;
    for (int c = 0; c < m_nColumns; ++c)
        for (int r = 0; r < m_nRows; ++r)
        {
            const CBattlefieldCell& cell = GetCell(c, r);
            if (cell.GetUnitCount(-1) > m_Units.GetSize())
                return "cell figure count within the battle's figures";
            for (int j = 0; j < CBattlefieldCell::ARMY_COUNT; ++j)
            {
                const CUnitList& units = cell.GetUnits(j);
                // Sorting a copy brings equal pointers together and leaves the cell's own order
                // alone. Only equality matters, so the addresses do not affect the result.
                scratch.assign(units.begin(), units.end());
                std::sort(scratch.begin(), scratch.end());
                if (std::adjacent_find(scratch.begin(), scratch.end()) != scratch.end())
                    return "no cell lists a figure twice";
                const CCellRects& rects = cell.GetUnitRects(j);
                if (rects.size() != static_cast<size_t>(units.GetSize()))
                    return "every cell keeps one rectangle per listed figure";
                for (int i = 0; i < units.GetSize(); ++i)
                {
                    const CUnit* pUnit = units.GetAt(i);
                    if (rects[static_cast<size_t>(i)] != pUnit->GetRegisteredRect())
                        return "every cell's copy of a figure's rectangle is its registered rectangle";
                    auto it = listed.find(pUnit);
                    if (it == listed.end())
                        return "cells list only figures of the battlefield";
                    if (pUnit->GetArmyId() != j)
                        return "cells list a figure under its own army index";
                    const CCellRange range = GetCellRange(pUnit->GetRegisteredRect());
                    if (!pUnit->IsInCells() || c < range.nFirstCol || c > range.nLastCol ||
                        r < range.nFirstRow || r > range.nLastRow)
                        return "figures are listed only in the cells of their rectangle";
                    ++it->second;
                }
            }
        }
    for (const CUnit* pUnit : m_Units)
    {
        // A figure over columns 2..3 and rows 5..7 must be listed 2 * 3 = 6 times. The earlier
        // checks ruled out double listings and listings outside the range, so an equal count
        // proves that no cell of the range is missing. A figure out of the cells must be listed
        // nowhere.
        int nExpected = 0;
        if (pUnit->IsInCells())
        {
            const CCellRange range = GetCellRange(pUnit->GetRegisteredRect());
            if (range.nLastCol >= range.nFirstCol && range.nLastRow >= range.nFirstRow)
                nExpected = (range.nLastCol - range.nFirstCol + 1) * (range.nLastRow - range.nFirstRow + 1);
        }
        if (listed.at(pUnit) != nExpected)
            return "figures are listed in every cell of their rectangle";
        const CVector2d& pos = pUnit->GetExactPosition();
        // The condition is written as a negation so that a NaN coordinate, for which every
        // comparison is false, is reported as well.
        if (!(pos.x >= -10000.0 && pos.x <= 10000.0 && pos.y >= -10000.0 && pos.y <= 10000.0))
            return "figure position within -10000..10000";
    }
    return std::string();
}

// Each figure is visited with its index in m_Units, so the hash depends on the order in which the
// figures were added.
void CBattlefield::AddUnitsToHash(CFnv1a64& hash) const
{
    CSimHash visitor;
    for (int i = 0; i < m_Units.GetSize(); ++i)
        visitor.Item("figure", i, *m_Units.GetAt(i));
    hash.Add(visitor.Get());
}

// Compares the make-up of two battlefields, not their state: positions are not looked at. Members
// are paired by list index, so the same parts added in another order do not count as alike. The
// sizes are compared first, which lets the loops below use one index for both lists.
bool CBattlefield::IsBuiltAlike(const CBattlefield& other) const
{
    if (m_nColumns != other.m_nColumns || m_nRows != other.m_nRows || m_Units.GetSize() != other.m_Units.GetSize() ||
        m_TerrainObjs.GetSize() != other.m_TerrainObjs.GetSize() || m_Armies.GetSize() != other.m_Armies.GetSize() ||
        m_Divisions.GetSize() != other.m_Divisions.GetSize() ||
        m_Battalions.GetSize() != other.m_Battalions.GetSize())
        return false;
    for (int i = 0; i < m_Units.GetSize(); ++i)
    {
        const CUnit* a = m_Units.GetAt(i);
        const CUnit* b = other.m_Units.GetAt(i);
        if (a->GetArmyId() != b->GetArmyId() || a->GetDivisionNumber() != b->GetDivisionNumber() ||
            a->GetBattalionIndex() != b->GetBattalionIndex() || a->GetIndexInBattalion() != b->GetIndexInBattalion())
            return false;
    }
    for (int i = 0; i < m_TerrainObjs.GetSize(); ++i)
    {
        const CTerrain* a = m_TerrainObjs.GetAt(i);
        const CTerrain* b = other.m_TerrainObjs.GetAt(i);
        // A planted flag and an ordinary terrain object can share type and object id, so the class
        // is compared too.
        if (a->GetType() != b->GetType() || a->GetObjectId() != b->GetObjectId() ||
            (dynamic_cast<const CFlag*>(a) != nullptr) != (dynamic_cast<const CFlag*>(b) != nullptr))
            return false;
    }
    for (int i = 0; i < m_Armies.GetSize(); ++i)
        if (m_Armies.GetAt(i)->GetArmyId() != other.m_Armies.GetAt(i)->GetArmyId())
            return false;
    for (int i = 0; i < m_Divisions.GetSize(); ++i)
    {
        const CDivision* a = m_Divisions.GetAtIndex(i);
        const CDivision* b = other.m_Divisions.GetAtIndex(i);
        if (a->GetNumber() != b->GetNumber() || a->IsBare() != b->IsBare())
            return false;
    }
    for (int i = 0; i < m_Battalions.GetSize(); ++i)
    {
        const CBattalion* a = m_Battalions.GetAt(i);
        const CBattalion* b = other.m_Battalions.GetAt(i);
        if (a->GetIndex() != b->GetIndex() || a->GetUnits().GetSize() != b->GetUnits().GetSize())
            return false;
    }
    return true;
}

// Hashes the divisions' generals and then the battalions' commanders, complementing IsBuiltAlike,
// which does not compare persons.
uint64_t CBattlefield::HashMakeUp() const
{
    CFnv1a64 hash;
    std::vector<uint8_t> bytes;
    const auto person = [&hash, &bytes](const CPerson* p)
    {
        // A missing person, or one that cannot be written to bytes, still adds a mark, so a
        // vacancy in the first division hashes differently from one in the second.
        if (p == nullptr || !RecordToBytes(*p, bytes))
        {
            hash.Add(int32_t(-1));
            return;
        }
        // The length goes in ahead of the bytes, so that the boundary between two persons' records
        // is part of the hash.
        hash.Add(static_cast<uint64_t>(bytes.size()));
        hash.Add(bytes.data(), bytes.size());
    };
    for (int i = 0; i < m_Divisions.GetSize(); ++i)
        person(m_Divisions.GetAtIndex(i)->GetGeneral());
    for (int i = 0; i < m_Battalions.GetSize(); ++i)
        person(m_Battalions.GetAt(i)->GetCommander());
    return hash.Get();
}

// Renews the copies of the figures' rectangles in every cell, which CheckGridInvariants requires
// to match the registered ones. The cells' figure lists are the starting point and must already be
// right.
void CBattlefield::RebuildCellRects()
{
    for (int i = 0; i < m_nColumns * m_nRows; ++i)
        m_Cells[static_cast<size_t>(i)].RebuildUnitRects();
}
