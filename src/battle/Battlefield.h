// CBattlefield: the battle's terrain model and the registry of everything on it. It holds the
// description (altitude map, path maps, terrain placement), the armies (owned), the lists of all
// divisions, battalions and figures (views), the terrain objects (owned), and a grid of square cells
// in which every figure and terrain object is entered under each cell its rectangle touches. Every
// spatial question of the battle is a walk over the few cells of a rectangle.
//
// The battle's frame counter and the local player slot belong to the battle session; the battlefield
// reads them from the session's CBattleContext (SetContext), or from a context of its own when it
// stands alone.
//
// Walks over the cells of a rectangle visit columns first to last (outer) and rows first to last
// (inner), both ends included. Distances and ranges are squared in 64 bits.
#pragma once

#include "base/Orientation.h"
#include "base/PathFinder.h"
#include "base/Pt2iList.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/RectList.h"
#include "battle/BattleContext.h"
#include "battle/BattlefieldCell.h"
#include "battle/BattlefieldInfo.h"
#include "battle/BallisticTable.h"
#include "battle/Projectile.h"
#include "battle/RouteCache.h"
#include "battle/Terrain.h"
#include "battle/UnitList.h"
#include "command/BattList.h"
#include "command/DivList.h"
#include "army/ArmyList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CArmy;
class CFlag;
class CFnv1a64;
class CUnit;

// The battle's dimensions: 8960 x 8960 world units in cells of 256, a grid of 35 x 35 cells.
constexpr int32_t BATTLEFIELD_SIZE = 8960;
constexpr int32_t BATTLEFIELD_CELL_SIZE = 256;
// The most tries of the placement walk of AddArmy and of FindFreePlace.
constexpr int32_t BATTLEFIELD_MAX_PLACE_TRIES = 10000;

// The occupancy bits of GetOccupancy.
enum EOccupancy : int32_t
{
    OCC_TERRAIN = 0x1,
    OCC_OWN_ARMY = 0x2,
    OCC_ARMY_GENERAL = 0x4,
    OCC_DIVISION_GENERAL = 0x8,
    OCC_CAPTAIN = 0x10,
    OCC_MOUNTED = 0x20,
    OCC_FOOT = 0x100,
    OCC_ARCHER = 0x400,
    OCC_ELEPHANT = 0x1000,
    OCC_GATE = 0x2000,
    OCC_GATE_OUTER = 0x4000,
    OCC_SOLID = 0x8000,
};

// A cell range: first and last column and row, inclusive; empty when last < first.
struct CCellRange
{
    int32_t nFirstCol = 0;
    int32_t nLastCol = -1;
    int32_t nFirstRow = 0;
    int32_t nLastRow = -1;
    bool operator==(const CCellRange& o) const
    {
        return nFirstCol == o.nFirstCol && nLastCol == o.nLastCol && nFirstRow == o.nFirstRow &&
               nLastRow == o.nLastRow;
    }
};

// A visitor of the simulated state that reads ahead (the state hash, CSimHash::LookAhead): the walks of
// the battlefield's lists tell it, before each object, the objects further on.
template <class V>
concept SimReadsAhead = requires { requires V::READS_AHEAD; };

class CBattlefield
{
public:
    // A field of nWidth x nHeight world units in square cells of nCellSize (ceil(width / size)
    // columns of ceil(height / size) cells), empty. A cell size below 1 is taken as 1 and a negative
    // side as 0.
    CBattlefield(int nWidth, int nHeight, int nCellSize);
    virtual ~CBattlefield();
    CBattlefield(const CBattlefield&) = delete;
    CBattlefield& operator=(const CBattlefield&) = delete;

    // ---- set-up --------------------------------------------------------------------------------
    // Empties the battlefield: armies (deleted), battalions, divisions, figures (views emptied),
    // description, terrain objects (deleted), terrain views, shooting figures, every cell; no local
    // army.
    void Clear();
    // Loads the battlefield named so from "data\bttl3d\terrain\<name>.ted": reads the description,
    // loads a named altitude picture, creates the terrain objects from the placement records and the
    // terrain object database (opened through the battle services), builds the path maps the file
    // lacks and validates the objects' defence points. False when the file cannot be opened or its
    // description does not read (the battlefield then stays cleared; the caller abandons the battle).
    bool Init(const char* pszName);
    // The same for a battlefield description named by its file id (3945..3947), whose path the battle
    // services give.
    bool InitFromFileId(int nFileId);
    // Sets up an open field without a description: cleared, no terrain objects, path maps that let
    // every figure pass. For built-in scenarios and tests.
    void InitOpenField();
    // Plants a flag of the army (index 0 or 1) of the type (500..503) at the position: a terrain object
    // set up from the type's database record, appended to the terrain objects but not entered in the
    // cells, and the army's flag of that index. Null when the database cannot be read or holds no such
    // type (logged).
    CFlag* PlantFlag(CArmy* pArmy, int nIndex, int nTypeId, const CPt2i& position);
    // Plants both flags of every registered army: type 500 + army id, 120 units left and right of the
    // mean position of the army's figures (the field's centre for an army without figures), clamped
    // into the field. Draws nothing.
    void PlantArmyFlags();
    // Registers the army with all its divisions, battalions and figures and places the figures in the
    // cells (a random walk of counted draws from a taken place). The battlefield owns the army.
    void AddArmy(CArmy* pArmy);

    // The frame counter and local player slot come from this context (not owned; null: the
    // battlefield's own).
    void SetContext(CBattleContext* pContext);
    const CBattleContext& GetContext() const { return *m_pContext; }
    int32_t GetBattleFrame() const { return m_pContext->nBattleFrame; }
    // The requests the path finder has answered in this battle (FindPath counts each call).
    int32_t GetPathRequests() const { return m_pContext->nPathRequests; }

    // ---- grid ----------------------------------------------------------------------------------
    CRect GetRect() const { return m_Bounds; }
    // The cells a rectangle touches, clamped into the field (none for four zeros or a field without
    // cells). Inline: every spatial question starts here.
    [[gnu::always_inline]] CCellRange GetCellRange(const CRect& rect) const
    {
        CCellRange range;
        if (rect == CRect(0, 0, 0, 0) || m_nColumns <= 0 || m_nRows <= 0)
            return range;
        range.nFirstCol = CellOf(rect.left > 0 ? rect.left : 0);
        range.nLastCol = CellOf(rect.right < m_nWidth - 1 ? rect.right : m_nWidth - 1);
        range.nFirstRow = CellOf(rect.top > 0 ? rect.top : 0);
        range.nLastRow = CellOf(rect.bottom < m_nHeight - 1 ? rect.bottom : m_nHeight - 1);
        return range;
    }
    // v / cell size, truncating (a shift for a side not below 0 when the size is a power of two).
    [[gnu::always_inline]] int32_t CellOf(int32_t v) const
    {
        return v >= 0 && m_nCellShift >= 0 ? v >> m_nCellShift : v / m_nCellSize;
    }
    void GetCellRange(const CRect& rect, int* pnFirstCol, int* pnLastCol, int* pnFirstRow,
                      int* pnLastRow) const;
    int GetNumColumns() const { return m_nColumns; }
    int GetNumRows() const { return m_nRows; }
    CBattlefieldCell& GetCell(int nCol, int nRow)
    {
        return m_Cells[static_cast<size_t>(nCol) * static_cast<size_t>(m_nRows) + static_cast<size_t>(nRow)];
    }
    const CBattlefieldCell& GetCell(int nCol, int nRow) const
    {
        return m_Cells[static_cast<size_t>(nCol) * static_cast<size_t>(m_nRows) + static_cast<size_t>(nRow)];
    }

    // Moves the figure's registration to the new rectangle; (-1000, -1000, -1000, -1000) takes it out
    // of every cell (its stored rectangle keeps the last real one).
    void UpdateUnitCells(const CRect& newRect, CUnit* pUnit);
    // Registers the figure's footprint at the position when the place is free and passable.
    bool TryPlaceUnit(const CRect& footprint, const CPt2i& position, CUnit* pUnit);
    // The nearest free place of a figure around start (squares ring by ring, no draws), registered there
    // and written to placed; false when none lies within reach.
    bool PlaceUnitNearest(const CRect& footprint, const CPt2i& start, CUnit* pUnit, CPt2i& placed);
    // Enters the terrain object into every cell one of its current rectangles touches. True.
    bool AddTerrainToCells(CTerrain* pTerrain);
    // Takes the object out of the cells of the old rectangles and enters it in those of the new.
    void UpdateTerrainCells(const CRectList& oldRects, const CRectList& newRects, CTerrain* pTerrain);

    // ---- spatial queries -----------------------------------------------------------------------
    // The occupancy bits of everything meeting the rectangle, seen from the asking figure; 0x8000
    // also when the unit path map blocks the rectangle.
    int32_t GetOccupancy(const CRect& rect, const CUnit* pAsking) const;
    bool IsRectOccupied(const CRect& rect, const CAttackableObj* pIgnore) const;
    // Whether anything but the figure meets its footprint at a place: IsRectOccupied(rect, pAsking),
    // which is exactly when GetOccupancy(rect, pAsking) has the obstacle bit (its bits are 0 or hold
    // it). The first figure, terrain rectangle or blocker found answers.
    bool IsFootprintBlocked(const CRect& rect, const CUnit* pAsking) const;
    bool IsRectBlockedOnPathMap(const CRect& rect) const;
    // The centre of the first free square of side 10 of a random search around the point (counted
    // draws). After BATTLEFIELD_MAX_PLACE_TRIES taken squares the point itself (logged).
    CPt2i FindFreePlace(const CPt2i& pt) const;
    // Whether the straight line between two world points meets an impassable unit-path-map cell.
    bool IsLineBlocked(const CPt2i& a, const CPt2i& b) const;

    // ---- path-map searches (BattlefieldPaths.cpp) --------------------------------------------------
    // The wanted point when its unit-path-map cell passes (IsPassableFor with the strict flag), else
    // the centre of the first passing cell of a ring search of range / 16 + 1 rings; nothing found:
    // the object's position, or (-1000, -1000) without an object. An object with range 10000 whose
    // own place passes narrows the range to its distance from the point.
    CPt2i FindValidPointOnUnitMap(const CPt2i& pt, const CAttackableObj* pObject, int nRange, bool bStrict) const;
    // The same on the division path map (IsPassable, range / 128 + 1 rings), measuring from the
    // position given (a division's or a battalion's) when the range is 10000; pPosition null: none.
    CPt2i FindValidPointForDivision(const CPt2i& pt, const CPt2i* pPosition, int nRange) const;
    CPt2i FindValidPointForUnit(const CPt2i& pt, const CPt2i& battalionPosition, int nRange) const;
    // The number of rings a search of the range walks on a map of the cell size.
    static int GetRingCount(int nRange, int nCellSize) { return nRange / nCellSize + 1; }
    // The square of side 280 round a, moved 150 towards b along the nearest of the eight directions.
    static CRect GetRectAhead(const CPt2i& a, const CPt2i& b);
    // The way points of a long route, each at most 300 per axis from the one before, the end last.
    // At most ceil(distance / 295) + 8 steps; a step that finds no passable point ends the list at the
    // end point.
    void MakeWayPoints(const CPt2i& from, const CPt2i& to, CPt2iList& out) const;
    // The route for a figure on the unit path map (the grid search of the battlefield's path finder;
    // with a way-point database, leg by leg along the way points). False when a grid search fails.
    // Without a database the answers are remembered (CRouteCache, battle/RouteCache.h): a request
    // asked before from the same cell to the same point gets the same route without a search.
    bool FindPath(const CPt2i& from, const CPt2i& to, CPt2iList& path, int nBudget);
    // Both ends moved to valid strict points first; true when the path holds a point.
    bool FindPathBetween(const CPt2i& from, const CPt2i& to, int nIgnored, int nBudget, CPt2iList& path);
    // Moves every terrain object's defence points (and its approach point) onto passable cells, and
    // orders the defence points by distance to the approach point.
    void ValidAllDefensePoints();
    // The point when its unit-path-map cell passes, else the nearest passable point found by stepping
    // 5 units at a time away from the object's facing (directional) or in eight directions; else p.
    CPt2i ValidDefensePoint(const CPt2i& pt, const CTerrain& terrain) const;
    CPt2i GetDefensePoint(const CPt2i& pt, const COrientation& facing) const
    {
        (void)facing;
        return pt;
    }

    void CollectUnitsInRect(const CRect& rect, CUnitList& allied, CUnitList& other, int nPlayer) const;
    void CollectUnitsOfPlayersInRect(const CRect& rect, const CPlayerSet& players, CUnitList& out) const;
    // The same for the army indexes of a mask (bit j for index j), ascending.
    void CollectUnitsOfPlayersInRect(const CRect& rect, uint32_t nPlayerMask, CUnitList& out) const;
    void CollectAlliedUnitsInRect(const CRect& rect, CUnitList& out, const CArmy* pArmy) const;
    void CollectEnemyUnitsInRect(const CRect& rect, CUnitList& out, const CArmy* pArmy) const;
    // The rectangle that CollectEnemyUnitsAhead looks in.
    static CRect GetRectAhead(const COrientation& facing, int nSize, const CPt2i& pt);
    // Appends the non-allied figures in the rectangle ahead of the point (GetRectAhead) to the list.
    void CollectEnemyUnitsAhead(const COrientation& facing, int nSize, int nPlayer, const CPt2i& pt,
                                CUnitList& out) const;
    // A / (A + E) of the allied and other figures' attack and defence in the rectangle: 0.5 when
    // both are 0, 1 when only E is, 0 when only A is.
    float GetForceShareInRect(int nPlayer, const CRect& rect, int* pnAlliedAttack, int* pnAlliedDefence,
                              int* pnOtherAttack, int* pnOtherDefence) const;

    void CollectTerrainInRect(const CRect& rect, CTerrainList& out) const;
    bool IsLineBlockedByTerrain(const CPt2i& a, const CPt2i& b) const;
    // What a projectile from start to end hits first: a figure (not the shooter) or a terrain object,
    // at most one of them. nHeight -1 ignores heights. Sets *pnPassedTerrain to 1 when it passed
    // through terrain that faced it. One counted draw per step in a terrain object facing the shot.
    std::pair<CUnit*, CTerrain*> TraceProjectile(const CPt2i& start, const CPt2i& end, const CUnit* pShooter,
                                                 double dHeight, int* pnPassedTerrain) const;

    // Refreshes the close-to-enemies flag of the figures whose slot index mod 4 equals the frame
    // mod 4 (one figure in four per frame).
    void UpdateUnitCloseToEnemiesFlags();
    // Whether a cell within 150 of the point holds a figure of an army that is neither the army
    // itself nor allied with it.
    bool IsEnemyNear(const CPt2i& pt, const CArmy* pArmy) const;
    // The left, centre and right bands of the rectangle seen along the facing.
    static void SplitRectByFacing(const CRect& rect, const COrientation& facing, CRect* pBand0, CRect* pBand1,
                                  CRect* pBand2);

    // The ground's height at the point (centred: the point first moved by half the field); 0 on a
    // map without a picture.
    double GetAltitude(const CPt2i& pt, bool bCentred) const;
    bool IsSlowingGround(const CPt2i& pt) const;

    // ---- checks ---------------------------------------------------------------------------------
    // The name of the first broken grid invariant, empty when all hold: every figure is listed in
    // exactly the cells of its registered rectangle (and none when it was taken out), no cell lists a
    // figure twice, counters within their bounds.
    std::string CheckGridInvariants() const;
    // The name of the first broken terrain invariant, empty when all hold: every terrain object is
    // listed once in each cell its current rectangles touch and in no other; no cell lists an object
    // twice or one the battlefield does not hold; every object's states and hit points are valid
    // (current and target state 0..4 and states the object has; an attackable object that is falling
    // or fallen has no hit points left, none has fewer than 0), and every flag is in a valid state (hit points 0 exactly when falling or fallen; an army
    // whose flags are down has both flags at 0).
    std::string CheckTerrainInvariants() const;
    // Feeds every figure's simulated state (CUnit::VisitSimState), in list order, to the hash.
    void AddUnitsToHash(CFnv1a64& hash) const;

    // ---- the simulated state -----------------------------------------------------------------------
    // (battle/SimState.h) Every figure, terrain object (a flag with its own fields) and projectile in
    // list order, the shooting figures, every cell's lists, then every army, division and battalion in
    // list order. The lists' make-up (which objects the battle holds), the description, the launch
    // speeds and ballistic table, the remembered routes and the local army are not state.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        const int nFigures = std::min({self.m_Units.GetSize()...});
        v.Count("figures", nFigures);
        for (int i = 0; i < nFigures; ++i)
        {
            if constexpr (SimReadsAhead<V>)
                v.LookAhead(i, nFigures, [&](int k) { return (self.m_Units.GetAt(k), ...); });
            v.Item("figure", i, *self.m_Units.GetAt(i)...);
        }
        const int nTerrain = std::min({self.m_TerrainObjs.GetSize()...});
        v.Count("terrain objects", nTerrain);
        for (int i = 0; i < nTerrain; ++i)
            VisitTerrainObject(v, i, *self.m_TerrainObjs.GetAt(i)...);
        v("projectiles", self.m_Projectiles...);
        v("shooting figures", self.m_ShootingUnits...);
        const int nCells = std::min({(self.m_nColumns * self.m_nRows)...});
        v.Count("cells", nCells);
        for (int i = 0; i < nCells; ++i)
        {
            if constexpr (SimReadsAhead<V>)
                v.LookAhead(i, nCells, [&](int k) { return (&self.m_Cells[static_cast<size_t>(k)], ...); });
            v.Item("cell", i, self.m_Cells[static_cast<size_t>(i)]...);
        }
        const int nArmies = std::min({self.m_Armies.GetSize()...});
        v.Count("armies", nArmies);
        for (int i = 0; i < nArmies; ++i)
            v.Item("army", i, *self.m_Armies.GetAt(i)...);
        const int nDivisions = std::min({self.m_Divisions.GetSize()...});
        v.Count("divisions", nDivisions);
        for (int i = 0; i < nDivisions; ++i)
        {
            if constexpr (SimReadsAhead<V>)
                v.LookAhead(i, nDivisions, [&](int k) { return (self.m_Divisions.GetAtIndex(k), ...); });
            v.Item("division", i, *self.m_Divisions.GetAtIndex(i)...);
        }
        const int nBattalions = std::min({self.m_Battalions.GetSize()...});
        v.Count("battalions", nBattalions);
        for (int i = 0; i < nBattalions; ++i)
        {
            if constexpr (SimReadsAhead<V>)
                v.LookAhead(i, nBattalions, [&](int k) { return (self.m_Battalions.GetAt(k), ...); });
            v.Item("battalion", i, *self.m_Battalions.GetAt(i)...);
        }
    }
    // Whether another battlefield holds objects alike, in the same order: figures of the same army,
    // division, battalion and index; terrain objects of the same type, id and kind (flag or not);
    // armies, divisions and battalions of the same numbers; cells of the same grid. A copy of the
    // state needs it, and the same make-up as well (HashMakeUp, which the session compares).
    bool IsBuiltAlike(const CBattlefield& other) const;
    // The fingerprint of the make-up that the set-up drew from stream 0 and no declared field holds:
    // the records of the persons who lead the divisions (generals) and the battalions (commanders), in
    // the battlefield's order. A division's sub-commanders are drawn (names, attributes from the
    // general's with a drawn factor), and the battalions fight by their commanders' attributes and
    // tables, so a battle built alike in shape from another seed or another campaign random set
    // differs here. Persons only while the battle has not written them (a general's death, a copy):
    // the session takes it before the first frame (CBattleSession::CopyStateFrom).
    uint64_t HashMakeUp() const;
    // After a copy of the state: the cells' copies of the figures' rectangles follow the figures.
    void RebuildCellRects();

    // ---- members other classes use ----------------------------------------------------------------
    // The description, to change: its path maps may change, so the remembered routes are dropped.
    CBattlefieldInfo& GetInfo()
    {
        m_RouteCache.Clear();
        ForgetGroundHeights();
        return m_Info;
    }
    const CBattlefieldInfo& GetInfo() const { return m_Info; }
    CArmyList& GetArmies() { return m_Armies; }
    const CArmyList& GetArmies() const { return m_Armies; }
    CDivList& GetDivisions() { return m_Divisions; }
    const CDivList& GetDivisions() const { return m_Divisions; }
    CBattList& GetBattalions() { return m_Battalions; }
    const CBattList& GetBattalions() const { return m_Battalions; }
    CUnitList& GetUnits() { return m_Units; }
    const CUnitList& GetUnits() const { return m_Units; }
    CTerrainList& GetTerrainObjects() { return m_TerrainObjs; }
    CTerrainList& GetTerrainView(int i) { return m_TerrainViews[i]; }
    CUnitList& GetShootingUnits() { return m_ShootingUnits; }
    const CUnitList& GetShootingUnits() const { return m_ShootingUnits; }
    // The projectiles in flight, in creation order (owned: deleted once finished, and with the field).
    CProjectileList& GetProjectiles() { return m_Projectiles; }
    const CProjectileList& GetProjectiles() const { return m_Projectiles; }
    // The launch speeds of the battle's figures (each figure adds its own when it takes its
    // statistics), and the ballistic table built for them once per battle (null until built).
    void AddLaunchSpeed(int nSpeed) { m_LaunchSpeeds.insert(nSpeed); }
    const std::set<int>& GetLaunchSpeeds() const { return m_LaunchSpeeds; }
    // Builds the table for the launch speeds (shared with other battles of the same speeds). False,
    // with nothing changed, when a table exists already or there are no speeds.
    bool BuildBallisticTable();
    // Frees the table and forgets the speeds; false when there was no table.
    bool FreeBallisticTable();
    const CBallisticTable* GetBallisticTable() const { return m_pBallisticTable.get(); }
    CPathFinder& GetPathFinder() { return m_PathFinder; }
    // The terrain objects and flags in list order (const view).
    const CTerrainList& GetTerrainObjects() const { return m_TerrainObjs; }
    // What the last Init could not make of the field's terrain objects, and why (a terrain object
    // database that cannot be opened or is damaged, a type it lacks): "the terrain object database
    // <path> is damaged (<reason>): 3 of the field's 12 terrain objects have no type record (...)"; such
    // an object is left out (a type outside 0..999) or stands without a shape (its record keeps its
    // defaults). Empty when every object of the description got its type's record.
    const std::string& GetTerrainObjectProblem() const { return m_strTerrainObjectProblem; }
    CArmy* GetLocalArmy() const { return m_pLocalArmy; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetCellSize() const { return m_nCellSize; }

private:
    bool InitFromPath(const std::string& strName, const std::string& strPath);
    void InitAltitudeMap();
    void InitTerrainObjects();
    void FinalizeTerrain();
    // Registers the figure under the rectangle in every cell of its range.
    void RegisterUnit(const CRect& rect, CUnit* pUnit);

    // A terrain object of the state: a flag with its own fields.
    template <class V, class... T> static void VisitTerrainObject(V& v, int i, T&... objects)
    {
        if ((... && (dynamic_cast<const CFlag*>(&objects) != nullptr)))
            v.Item("flag", i, static_cast<CFlag&>(objects)...);
        else
            v.Item("terrain object", i, objects...);
    }

    CBattlefieldInfo m_Info;
    CArmy* m_pLocalArmy = nullptr;
    CTerrainList m_TerrainViews[3];
    CArmyList m_Armies;
    CDivList m_Divisions;
    CBattList m_Battalions;
    CUnitList m_Units;
    CTerrainList m_TerrainObjs;
    std::string m_strTerrainObjectProblem; // GetTerrainObjectProblem
    CUnitList m_ShootingUnits;
    CProjectileList m_Projectiles;
    std::set<int> m_LaunchSpeeds;
    std::shared_ptr<const CBallisticTable> m_pBallisticTable;
    CPathFinder m_PathFinder{500};
    // The grid searches' answers on the unit path map as it stands (emptied when it may change).
    CRouteCache m_RouteCache;
    // The altitude picture's pixel heights, taken at the first altitude asked after the description
    // may have changed (GetAltitude reads them instead of the picture's pixels).
    mutable std::vector<float> m_GroundHeights;
    mutable bool m_bGroundHeightsTaken = false;
    void ForgetGroundHeights()
    {
        m_GroundHeights.clear();
        m_bGroundHeightsTaken = false;
    }
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    int32_t m_nTraceStep = 3;
    CRect m_Bounds;
    int32_t m_nCellSize = 0;
    // log2 of the cell size when it is a power of two, else -1 (CellOf).
    int32_t m_nCellShift = -1;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    // Column-major: the cell of (column, row) is m_Cells[column * rows + row].
    std::unique_ptr<CBattlefieldCell[]> m_Cells;
    CBattleContext m_OwnContext;
    CBattleContext* m_pContext = &m_OwnContext;
};
