// The footprint questions (CBattlefield::GetOccupancy, IsRectOccupied, IsFootprintBlocked) answer as
// the plain walk over every listed figure's rectangle did, and a figure's steps, which asked for the
// whole occupancy, get the same answer from the question that stops at the first obstacle. The walk is
// kept below as it was written, and both are asked on random fields (crowds, figures outside the
// field, taken out and entered again, terrain, blockers, cells of odd sizes) and in whole battles on
// the open and the walled field.
#include "army/Army.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include "support/BattleWorldKit.h"
#include "support/InSampleTree.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

// ---- the walk over the cells' lists as it was -------------------------------------------------------

int32_t PreviousKindBits(const CUnit& unit)
{
    // The kind bits one figure adds when it is not of the asker's army. Leaders on horse or foot
    // give their rank together with how they move, while light and heavy infantry both give plain
    // OCC_FOOT, so the answer cannot tell those two apart.
    switch (unit.GetKind())
    {
    case UNITKIND_ARMY_GENERAL:
        return OCC_ARMY_GENERAL | OCC_MOUNTED;
    case UNITKIND_DIVISION_GENERAL:
        return OCC_DIVISION_GENERAL | OCC_MOUNTED;
    case UNITKIND_MOUNTED_CAPTAIN:
        return OCC_CAPTAIN | OCC_MOUNTED;
    case UNITKIND_FOOT_CAPTAIN:
        return OCC_CAPTAIN | OCC_FOOT;
    case UNITKIND_LIGHT_INFANTRY:
    case UNITKIND_HEAVY_INFANTRY:
        return OCC_FOOT;
    case UNITKIND_ARCHER:
        return OCC_ARCHER;
    case UNITKIND_CAVALRY:
        return OCC_MOUNTED;
    case UNITKIND_ELEPHANT:
        // An elephant's rank comes from its rider, and the first check that holds decides. One
        // that is both army general and division leader gives OCC_ARMY_GENERAL alone, so the order
        // of the three checks is part of the reference answer.
        if (unit.IsArmyGeneral())
            return OCC_ELEPHANT | OCC_ARMY_GENERAL;
        if (unit.IsDivisionLeader())
            return OCC_ELEPHANT | OCC_DIVISION_GENERAL;
        if (unit.IsBattalionLeader())
            return OCC_ELEPHANT | OCC_CAPTAIN;
        return OCC_ELEPHANT;
    // Another kind adds no bit here, but the figure still counts as an obstacle, since the caller
    // sets OCC_SOLID before it asks for the kind.
    default:
        return 0;
    }
}

// One cell's share of the answer, with two rectangles: a figure counts only if it meets inner, and
// gives OCC_SOLID only if it meets outer as well. Terrain differs, because meeting outer alone is
// enough for OCC_SOLID. PreviousOccupancy passes the same rectangle for both, so there everything
// met is an obstacle.
int32_t PreviousCellOccupancy(const CBattlefieldCell& cell, const CRect& outer, const CRect& inner,
                              const CUnit* pAsking)
{
    int32_t nBits = 0;
    // With nobody asking the own army is -1, which equals no j, so each figure met reports its
    // kind and none reports OCC_OWN_ARMY.
    const int nOwnArmy = pAsking != nullptr ? pAsking->GetArmyId() : -1;
    for (int j = 0; j < CBattlefieldCell::ARMY_COUNT; ++j)
    {
        const CCellRects& rects = cell.GetUnitRects(j);
        for (size_t i = 0; i < rects.size(); ++i)
        {
            if (!rects[i].Intersects(inner))
                continue;
            // An army's rectangles and its figures are parallel lists: rects[i] belongs to the
            // figure at i. The rectangle is tested first, so the figure is fetched only on a hit.
            const CUnit* pUnit = cell.GetUnits(j).GetAt(static_cast<int>(i));
            if (pUnit == pAsking)
                continue;
            if (rects[i].Intersects(outer))
                nBits |= OCC_SOLID;
            // A figure of the asker's army is reported without its kind. A cavalryman gives
            // OCC_OWN_ARMY to his own side and OCC_MOUNTED to the others.
            if (j == nOwnArmy)
                nBits |= OCC_OWN_ARMY;
            else
                nBits |= PreviousKindBits(*pUnit);
        }
    }
    for (const CTerrain* pTerrain : cell.GetTerrain())
        for (const CRect& rect : pTerrain->GetStateRects(-1))
        {
            // Taken before the inner test, because terrain that meets outer and misses inner must
            // still give OCC_SOLID, though neither OCC_TERRAIN nor a gate bit.
            const bool bOuter = rect.Intersects(outer);
            if (bOuter)
                nBits |= OCC_SOLID;
            if (!rect.Intersects(inner))
                continue;
            nBits |= OCC_TERRAIN;
            if (pTerrain->IsKind2())
            {
                nBits |= OCC_GATE;
                if (bOuter)
                    nBits |= OCC_GATE_OUTER;
            }
        }
    // Blockers are bare rectangles with no army or kind, so OCC_SOLID is all they can add.
    for (const CRect* pRect : cell.GetBlockers())
        if (pRect->Intersects(outer))
            nBits |= OCC_SOLID;
    return nBits;
}

CCellRange PreviousCellRange(const CBattlefield& field, const CRect& rect)
{
    CCellRange range;
    // The all-zero rectangle gets the default range. The arithmetic below would give it cell (0,
    // 0) instead.
    if (rect == CRect(0, 0, 0, 0) || field.GetNumColumns() <= 0 || field.GetNumRows() <= 0)
        return range;
    const int nWidth = field.GetWidth(), nHeight = field.GetHeight(), nCellSize = field.GetCellSize();
    // Each side is clamped at one end only, so a rectangle off the field mostly gives a range
    // whose last cell lies before its first, and the callers' loops do not run. With cells of 100
    // on a field of 3000, left 3050 gives columns 30 to 29. Division truncates toward zero, so
    // right -50 still gives column 0, while right -600 gives -6.
    range.nFirstCol = (rect.left > 0 ? rect.left : 0) / nCellSize;
    range.nLastCol = (rect.right < nWidth - 1 ? rect.right : nWidth - 1) / nCellSize;
    range.nFirstRow = (rect.top > 0 ? rect.top : 0) / nCellSize;
    range.nLastRow = (rect.bottom < nHeight - 1 ? rect.bottom : nHeight - 1) / nCellSize;
    return range;
}

// Joins the cells' bits with OR, so a figure listed in several cells of the range changes nothing
// when it is met again.
int32_t PreviousOccupancy(const CBattlefield& field, const CRect& rect, const CUnit* pAsking)
{
    int32_t nBits = 0;
    const CCellRange range = PreviousCellRange(field, rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            nBits |= PreviousCellOccupancy(field.GetCell(c, r), rect, rect, pAsking);
    // The path map can add only OCC_SOLID, so it is asked only while that bit is missing.
    if ((nBits & OCC_SOLID) == 0 && field.IsRectBlockedOnPathMap(rect))
        nBits |= OCC_SOLID;
    return nBits;
}

// Stops at the first obstacle and needs no kinds. The ignored object may be a figure or a piece of
// terrain, hence the base type; blockers have no owner and cannot be ignored.
bool PreviousCellOccupied(const CBattlefieldCell& cell, const CRect& rect, const CAttackableObj* pIgnore)
{
    for (int j = 0; j < CBattlefieldCell::ARMY_COUNT; ++j)
    {
        const CCellRects& rects = cell.GetUnitRects(j);
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].Intersects(rect) && cell.GetUnits(j).GetAt(static_cast<int>(i)) != pIgnore)
                return true;
    }
    for (const CTerrain* pTerrain : cell.GetTerrain())
    {
        if (pTerrain == pIgnore)
            continue;
        for (const CRect& r : pTerrain->GetStateRects(-1))
            if (r.Intersects(rect))
                return true;
    }
    for (const CRect* pRect : cell.GetBlockers())
        if (pRect->Intersects(rect))
            return true;
    return false;
}

bool PreviousRectOccupied(const CBattlefield& field, const CRect& rect, const CAttackableObj* pIgnore)
{
    const CCellRange range = PreviousCellRange(field, rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            if (PreviousCellOccupied(field.GetCell(c, r), rect, pIgnore))
                return true;
    // Reached when no list in the range holds an obstacle; a rectangle with no cells at all is
    // therefore judged by the path map alone.
    return field.IsRectBlockedOnPathMap(rect);
}

bool PreviousBlockedOnPathMap(const CBattlefield& field, const CRect& rect)
{
    const CPathMapInformation& map = field.GetInfo().m_UnitPathMap;
    // A map without cells blocks every rectangle.
    if (!map.HasCells())
        return true;
    const CPt2i tl = map.WorldToCell(rect.GetTopLeft());
    const CPt2i br = map.WorldToCell(rect.GetBottomRight());
    // The clamps leave one row of cells outside each edge, so a rectangle hanging over the border
    // also asks about cells beyond the map. One lying further out has no cells to ask: for x from
    // -50 to -40 the loop would run from -1 to -40, and the answer is not blocked.
    const int nFirstX = std::max(tl.x, -1);
    const int nLastX = std::min(br.x, map.GetNumColumns());
    const int nFirstY = std::max(tl.y, -1);
    const int nLastY = std::min(br.y, map.GetNumRows());
    for (int x = nFirstX; x <= nLastX; ++x)
        for (int y = nFirstY; y <= nLastY; ++y)
            if (!map.IsPassable(CPt2i(x, y)))
                return true;
    return false;
}

bool PreviousEnemyNear(const CBattlefield& field, const CPt2i& pt, const CArmy* pArmy)
{
    // Works by whole cells: a figure counts when its cell is touched by the square of 300 around
    // the point, even if the figure itself stands further off. No rectangle is compared here.
    const CRect rect = CRect(-150, -150, 150, 150) + pt;
    const CCellRange range = PreviousCellRange(field, rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
        {
            const CBattlefieldCell& cell = field.GetCell(c, r);
            // The asker's own army and its allies are passed over; one listed figure of another
            // army settles the answer.
            for (int j = 0; j < CBattlefieldCell::ARMY_COUNT; ++j)
                if (j != pArmy->GetArmyId() && pArmy->GetRelation(j) != CArmy::RELATION_ALLIED &&
                    cell.GetUnitCount(j) > 0)
                    return true;
        }
    return false;
}

// Every footprint question about the rectangle, asked by the figure (or nobody), against the walk as
// it was; the first difference, or an empty string.
std::string CompareQuestions(const CBattlefield& field, const CRect& rect, const CUnit* pAsking)
{
    const int32_t nBefore = PreviousOccupancy(field, rect, pAsking);
    const bool bBefore = PreviousRectOccupied(field, rect, pAsking);
    std::string strWhere = " at (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
                           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
    // The cell range is compared first, since the walks below are built on the reference range and
    // a difference here would explain the later ones.
    if (!(field.GetCellRange(rect) == PreviousCellRange(field, rect)))
        return "cell range" + strWhere;
    // The reference walks call the field's own IsRectBlockedOnPathMap, so a wrong answer there
    // would stand on both sides of the occupancy comparison and cancel out. This check against a
    // separate walk is what would show it.
    if (field.IsRectBlockedOnPathMap(rect) != PreviousBlockedOnPathMap(field, rect))
        return "path map" + strWhere;
    // Needs an army to ask for, so it is left out when nobody asks. The rectangle's top left
    // corner serves as the point.
    if (pAsking != nullptr && pAsking->GetArmy() != nullptr &&
        field.IsEnemyNear(rect.GetTopLeft(), pAsking->GetArmy()) !=
            PreviousEnemyNear(field, rect.GetTopLeft(), pAsking->GetArmy()))
        return "enemy near" + strWhere;
    if (field.GetOccupancy(rect, pAsking) != nBefore)
        return "occupancy" + strWhere;
    if (field.IsRectOccupied(rect, pAsking) != bBefore)
        return "occupied" + strWhere;
    // Held to the same reference as IsRectOccupied: the two questions must agree for each
    // rectangle and asker.
    if (field.IsFootprintBlocked(rect, pAsking) != bBefore)
        return "blocked" + strWhere;
    // What the steps rely on: a footprint's occupancy is 0 or holds the obstacle bit, exactly when
    // something else meets it.
    if ((nBefore != 0) != bBefore || (nBefore != 0 && (nBefore & OCC_SOLID) == 0))
        return "occupancy without the obstacle bit" + strWhere;
    return std::string();
}

// ---- random fields ---------------------------------------------------------------------------------

class RandomField
{
public:
    // Members are built in the order they are declared, so the streams and their scope exist
    // before the field. The game's random numbers start from a fixed seed, while the test's draws
    // come from m_Rng with the case's seed, which makes a failing case repeatable.
    RandomField(int nSize, int nCellSize, uint32_t nSeed) : m_Scope(m_Streams), m_Field(nSize, nSize, nCellSize), m_Rng(nSeed)
    {
        WLIB_SeedRandom(0, 12345);
        m_Field.InitOpenField();
        m_Field.SetContext(&m_Context);
        m_nSize = nSize;
    }
    // Populate makes the armies with new and they are deleted here, after the field has been
    // cleared.
    ~RandomField()
    {
        m_Field.Clear();
        for (CArmy* pArmy : m_Armies)
            delete pArmy;
    }

    int Draw(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_Rng); }

    // A place: mostly in a few crowded spots (some on cell corners), sometimes anywhere, sometimes off
    // the field.
    CPt2i Place()
    {
        const int nKind = Draw(0, 9);
        if (nKind < 6)
        {
            // Populate must have filled m_Spots; with no spots the draw's upper bound would be -1.
            const CPt2i& spot = m_Spots[static_cast<size_t>(Draw(0, static_cast<int>(m_Spots.size()) - 1))];
            return spot + CPt2i(Draw(-24, 24), Draw(-24, 24));
        }
        if (nKind < 9)
            return CPt2i(Draw(0, m_nSize - 1), Draw(0, m_nSize - 1));
        return CPt2i(Draw(-600, m_nSize + 600), Draw(-600, m_nSize + 600));
    }

    // A figure's rectangle at the place: a footprint mostly, now and then a wide or an empty one.
    CRect RectAt(const CPt2i& pt)
    {
        // Of twenty draws sixteen give the 6 by 6 footprint and three a rectangle of up to 80 each
        // way, whose sides may also be 0.
        const int nKind = Draw(0, 19);
        if (nKind < 16)
            return CRect(-3, -3, 3, 3) + pt;
        if (nKind < 19)
            return CRect(-Draw(0, 40), -Draw(0, 40), Draw(0, 40), Draw(0, 40)) + pt;
        // Left lies beyond right and top beyond bottom: at (100, 100) this is (103, 103, 97, 97).
        return CRect(3, 3, -3, -3) + pt;
    }

    // Must run once before Place, Stir or Ask, which draw from the spots and figures set up here.
    void Populate(int nFigures)
    {
        const int nCell = m_Field.GetCellSize();
        // With a field of 3000 and cells of 100 the spots are (1500, 1500), (100, 100), (350,
        // 199), (2995, 40) and (0, 0). Place scatters up to 24 around them, so crowds fall across
        // cell borders and over the field's edges.
        m_Spots = {CPt2i(m_nSize / 2, m_nSize / 2), CPt2i(nCell, nCell), CPt2i(3 * nCell + nCell / 2, 2 * nCell - 1),
                   CPt2i(m_nSize - 5, 40), CPt2i(0, 0)};
        for (int a = 0; a < 5; ++a)
            m_Armies.push_back(new CArmy(a, &m_Field)); // army 4 lies outside the cells' 0..3
        for (int i = 0; i < nFigures; ++i)
        {
            CArmy* pArmy = m_Armies[static_cast<size_t>(Draw(0, 9) == 0 ? 4 : Draw(0, 3))];
            CUnit* pUnit = KIT_AddUnit(m_Field, pArmy, Draw(0, 2), Draw(0, 2), Draw(0, 8), CPt2i(0, 0));
            m_Figures.push_back(pUnit);
            // One figure in ten is not entered here, so a later move may be the first to enter it.
            if (Draw(0, 9) != 0)
                m_Field.UpdateUnitCells(RectAt(Place()), pUnit);
        }
        // Hundreds on one point.
        for (int i = 0; i < 300; ++i)
        {
            // Armies 0 to 3 get 75 figures each, all with the same rectangle, so a question there
            // meets own figures and others together.
            CUnit* pUnit = KIT_AddUnit(m_Field, m_Armies[static_cast<size_t>(i % 4)], 3, 0, UNITKIND_CAVALRY, CPt2i(0, 0));
            m_Figures.push_back(pUnit);
            m_Field.UpdateUnitCells(CRect(-3, -3, 3, 3) + m_Spots[0], pUnit);
        }
        for (int t = 0; t < 6; ++t)
        {
            auto* pTerrain = new CTerrain(1, t == 0 ? 2 : 1, Place(), COrientation());
            CRectList rects;
            const CPt2i pt = Place();
            // The rectangle comes from its own draw of a place, apart from the terrain's position.
            // Width and height may be 0.
            rects.PushBack(CRect(pt.x, pt.y, pt.x + Draw(0, 300), pt.y + Draw(0, 60)));
            pTerrain->SetStateRects(0, rects, 0);
            m_Field.GetTerrainObjects().Add(pTerrain);
            m_Field.AddTerrainToCells(pTerrain);
        }
        // A member and not a local, because the cell is handed its address. On a field of 3000 it
        // is (1530, 1490, 1550, 1510), just right of the crowd at the centre.
        m_Blocker = CRect(m_nSize / 2 + 30, m_nSize / 2 - 10, m_nSize / 2 + 50, m_nSize / 2 + 10);
        const CCellRange range = m_Field.GetCellRange(m_Blocker);
        m_Field.GetCell(range.nFirstCol, range.nFirstRow).AddBlocker(&m_Blocker);
    }

    // Moves figures: small steps mostly, jumps, taken out, entered again.
    void Stir(int nMoves)
    {
        for (int i = 0; i < nMoves; ++i)
        {
            CUnit* pUnit = m_Figures[static_cast<size_t>(Draw(0, static_cast<int>(m_Figures.size()) - 1))];
            const int nKind = Draw(0, 19);
            // This rectangle marks a figure as taken out; the code below and Ask compare against
            // it.
            if (nKind == 0)
                m_Field.UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
            else if (nKind < 3)
                m_Field.UpdateUnitCells(RectAt(Place()), pUnit);
            else
            {
                const CRect& r = pUnit->GetRegisteredRect();
                const CPt2i step(Draw(-9, 9), Draw(-9, 9));
                // A figure that is out is given a new place. Adding a step to the marker would
                // turn it into an ordinary rectangle far off the field, and the figure would
                // hardly ever come back.
                m_Field.UpdateUnitCells(r == CRect(-1000, -1000, -1000, -1000) ? RectAt(Place()) : r + step, pUnit);
            }
        }
    }

    // A question's rectangle and its asker (a figure or nobody).
    std::string Ask()
    {
        const CUnit* pAsking = nullptr;
        CRect rect;
        // Eight questions in ten lie within 12 of a figure's own rectangle, so asker and question
        // often overlap and the rule that skips the asker is put to use. One in ten of these is
        // asked by nobody.
        if (Draw(0, 9) < 8)
        {
            const CUnit* pUnit = m_Figures[static_cast<size_t>(Draw(0, static_cast<int>(m_Figures.size()) - 1))];
            pAsking = Draw(0, 9) == 0 ? nullptr : pUnit;
            rect = pUnit->GetRegisteredRect() + CPt2i(Draw(-12, 12), Draw(-12, 12));
            // A figure that is out has no rectangle to start from, so it asks about a random
            // place.
            if (pUnit->GetRegisteredRect() == CRect(-1000, -1000, -1000, -1000))
                rect = RectAt(Place());
        }
        else
            rect = RectAt(Place());
        return CompareQuestions(m_Field, rect, pAsking);
    }

    CRandomStreams m_Streams;
    CRandomScope m_Scope;
    CBattleContext m_Context;
    CBattlefield m_Field;
    std::mt19937 m_Rng;
    int m_nSize = 0;
    std::vector<CPt2i> m_Spots;
    std::vector<CArmy*> m_Armies;
    std::vector<CUnit*> m_Figures;
    CRect m_Blocker;
};

TEST(FootprintOccupancyTest, AnswersAsTheWalkOverTheListsOnRandomFields)
{
    struct SCase
    {
        int nSize, nCellSize;
        uint32_t nSeed;
    };
    // The odd cells do not divide their field: 2000 / 37 leaves 2 over and 1500 / 1000 leaves 500,
    // so the last column and row are partial.
    for (const SCase& c : {SCase{BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE, 1}, SCase{BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE, 2},
                           SCase{3000, 100, 3}, SCase{2000, 37, 4}, SCase{1500, 1000, 5}})
    {
        RandomField field(c.nSize, c.nCellSize, c.nSeed);
        field.Populate(1500);
        // Each case asks 12,000 questions among 1800 figures. The first round sees the field as it
        // was filled, the later ones after 300 more moves each.
        for (int nRound = 0; nRound < 30; ++nRound)
        {
            for (int q = 0; q < 400; ++q)
            {
                const std::string strDiff = field.Ask();
                ASSERT_EQ(strDiff, "") << "field " << c.nSize << " / " << c.nCellSize << ", seed " << c.nSeed
                                       << ", round " << nRound;
            }
            field.Stir(300);
        }
    }
}

// ---- whole battles ---------------------------------------------------------------------------------

class FootprintBattleTest : public testdata::InSampleTree
{
};

// Every figure's footprint where it stands and a step away in eight directions (as its probes and
// steps ask), every 30th frame of the first 600.
TEST_F(FootprintBattleTest, AnswersAsTheWalkOverTheListsInWholeBattles)
{
    struct SCase
    {
        const char* pszScenario;
        const char* pszField;
        uint32_t nSeed;
    };
    for (const SCase& c : {SCase{"lines", "", 1}, SCase{"four-armies", "", 2}, SCase{"lines", "vellgard_walls", 3}})
    {
        auto pRunner = MakeWholeBattle(c.pszScenario, c.pszField, c.nSeed);
        const CBattlefield& field = pRunner->GetSession().GetBattlefield();
        // Without figures the loops below would compare nothing and the test would pass.
        ASSERT_GT(field.GetUnits().GetSize(), 0);
        // Where it stands, and a step of 4 each way (and 3 down), as its probes and steps ask.
        const CPt2i steps[9] = {CPt2i(0, 0),  CPt2i(4, 0),   CPt2i(-4, 0), CPt2i(0, 4),  CPt2i(0, -4),
                                CPt2i(4, 4),  CPt2i(-4, -4), CPt2i(4, -4), CPt2i(-4, 3)};
        for (int nFrame = 0; nFrame < 600; ++nFrame)
        {
            // Asked before the frame runs, at frames 0, 30 and so on to 570, so the starting
            // positions are covered too.
            if (nFrame % 30 == 0)
                for (const CUnit* pUnit : field.GetUnits())
                    for (const CPt2i& step : steps)
                    {
                        // The footprint is relative to the figure, so its position is added before
                        // the step.
                        const std::string strDiff =
                            CompareQuestions(field, pUnit->GetFootprint() + pUnit->GetPosition() + step, pUnit);
                        ASSERT_EQ(strDiff, "") << c.pszScenario << " on '" << c.pszField << "', frame " << nFrame;
                    }
            SBattleFrameReport report;
            std::string strError;
            ASSERT_TRUE(pRunner->RunFrame(report, strError)) << strError;
        }
    }
}

} // namespace
