// The footprint questions of the battlefield (GetOccupancy, IsRectOccupied) answered from the small
// figure grid give what the walk over the battlefield's cells gave, for every rectangle: figures
// moved at random over the whole field and beyond its edges, taken out and entered again, with
// rectangles of every kind asked about; and the figures of whole battles, open and walled, asked
// about their places and the steps around them.
#include "support/BattleWorldKit.h"
#include "support/InSampleTree.h"
#include "WholeBattle.h"

#include "battle/BattleSession.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// The walk over the cells the battlefield answered with before the small grid.
int32_t OccupancyByCells(const CBattlefield& field, const CRect& rect, const CUnit* pAsking)
{
    int32_t nBits = 0;
    const CCellRange range = field.GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            nBits |= field.GetCell(c, r).GetOccupancy(rect, rect, pAsking);
    if ((nBits & OCC_SOLID) == 0 && field.IsRectBlockedOnPathMap(rect))
        nBits |= OCC_SOLID;
    return nBits;
}

bool OccupiedByCells(const CBattlefield& field, const CRect& rect, const CAttackableObj* pIgnore)
{
    const CCellRange range = field.GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            if (field.GetCell(c, r).IsRectOccupied(rect, pIgnore))
                return true;
    return field.IsRectBlockedOnPathMap(rect);
}

// Compares both questions about the rectangle; the number of differences.
int CompareAt(const CBattlefield& field, const CRect& rect, const CUnit* pAsking, int32_t* pnBits)
{
    const int32_t nBits = field.GetOccupancy(rect, pAsking);
    *pnBits |= nBits;
    int nDiffer = 0;
    if (nBits != OccupancyByCells(field, rect, pAsking))
    {
        ++nDiffer;
        ADD_FAILURE() << "occupancy of (" << rect.left << ", " << rect.top << ", " << rect.right << ", "
                      << rect.bottom << ")";
    }
    if (field.IsRectOccupied(rect, pAsking) != OccupiedByCells(field, rect, pAsking))
    {
        ++nDiffer;
        ADD_FAILURE() << "occupied (" << rect.left << ", " << rect.top << ", " << rect.right << ", "
                      << rect.bottom << ")";
    }
    return nDiffer;
}

class FigureGridTest : public BattleWorldTest
{
};

// Figures of four armies and every kind, moved at random (inside the field, across its edges, wholly
// outside it, with improper rectangles), some taken out and entered again: every question about random
// rectangles (four zeros, improper, off the field, small and large) answers as the cells did.
TEST_F(FigureGridTest, RandomMovesAnswerAsTheCells)
{
    const int anKinds[] = {UNITKIND_ARMY_GENERAL, UNITKIND_DIVISION_GENERAL, UNITKIND_MOUNTED_CAPTAIN,
                           UNITKIND_FOOT_CAPTAIN, UNITKIND_LIGHT_INFANTRY,   UNITKIND_HEAVY_INFANTRY,
                           UNITKIND_ARCHER,       UNITKIND_CAVALRY,          UNITKIND_ELEPHANT};
    std::vector<CArmy*> armies;
    std::vector<CUnit*> units;
    for (int a = 0; a < 4; ++a)
    {
        armies.push_back(NewArmy(a));
        for (int i = 0; i < 60; ++i)
            units.push_back(AddUnit(armies.back(), i / 20, i % 20 / 10, anKinds[(a + i) % 9],
                                    CPt2i(1000 + 30 * i, 1000 + 500 * a)));
    }
    for (CArmy* pArmy : armies)
        m_Field.AddArmy(pArmy);
    for (uint32_t nSeed : {1u, 2u, 3u})
    {
        std::mt19937 rng(nSeed);
        const auto draw = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // A point near a corner or edge of the field, or anywhere.
        const auto coordinate = [&]()
        {
            switch (draw(0, 3))
            {
            case 0:
                return draw(-300, 300);
            case 1:
                return draw(BATTLEFIELD_SIZE - 300, BATTLEFIELD_SIZE + 300);
            case 2:
                return draw(-10000, 10000);
            default:
                return draw(0, 600) + 256 * draw(0, 33);
            }
        };
        const auto rectangle = [&]()
        {
            if (draw(0, 30) == 0)
                return CRect(0, 0, 0, 0);
            const int x = coordinate(), y = coordinate();
            const int nMax = draw(0, 5) == 0 ? 600 : 40;
            return CRect(x, y, x + draw(-3, nMax), y + draw(-3, nMax));
        };
        int nDiffer = 0;
        int32_t nSeen = 0;
        for (int nRound = 0; nRound < 40; ++nRound)
        {
            // Figures crowd the same few cells (a small area) or scatter.
            const bool bCrowd = nRound % 2 == 0;
            for (CUnit* pUnit : units)
            {
                if (draw(0, 9) == 0)
                {
                    m_Field.UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
                    continue;
                }
                if (bCrowd)
                {
                    const int x = draw(500, 700), y = draw(250, 270);
                    m_Field.UpdateUnitCells(CRect(x, y, x + draw(4, 20), y + draw(4, 20)), pUnit);
                }
                else
                    m_Field.UpdateUnitCells(rectangle(), pUnit);
            }
            ASSERT_EQ(m_Field.CheckGridInvariants(), "");
            for (int q = 0; q < 400; ++q)
            {
                const CUnit* pAsking = draw(0, 4) == 0 ? nullptr : units[static_cast<size_t>(draw(0, 239))];
                CRect rect = rectangle();
                if (bCrowd && q % 2 == 0)
                {
                    const int x = draw(490, 720), y = draw(240, 290);
                    rect = CRect(x, y, x + draw(-2, 12), y + draw(-2, 12));
                }
                nDiffer += CompareAt(m_Field, rect, pAsking, &nSeen);
                if (nDiffer > 10)
                    return;
            }
        }
        // The questions met figures of every kind bit and of the asking army.
        EXPECT_EQ(nSeen & (OCC_OWN_ARMY | OCC_ELEPHANT | OCC_ARCHER | OCC_MOUNTED | OCC_FOOT | OCC_CAPTAIN),
                  OCC_OWN_ARMY | OCC_ELEPHANT | OCC_ARCHER | OCC_MOUNTED | OCC_FOOT | OCC_CAPTAIN)
            << nSeed;
    }
}

class FigureGridBattleTest : public testdata::InSampleTree
{
};

// Whole battles (the duel on the open and on the walled field, into the fight, which starts at about
// frame 540: the frames before it are the price of the crowded melee): on every other frame each
// figure's own rectangle and its steps eight ways, seen from itself and from no one, answer as the
// cells did.
TEST_F(FigureGridBattleTest, BattlesAnswerAsTheCellsOnEveryFrame)
{
    struct SCase
    {
        const char* pszField;
        uint32_t nSeed;
    };
    const SCase cases[] = {{"", 2}, {"vellgard_walls", 3}};
    for (const SCase& c : cases)
    {
        auto pRunner = MakeWholeBattle("duel", c.pszField, c.nSeed);
        CBattlefield& field = pRunner->GetSession().GetBattlefield();
        SBattleFrameReport report;
        std::string strError;
        int nDiffer = 0;
        int32_t nSeen = 0;
        for (int f = 0; f < 640 && nDiffer == 0; ++f)
        {
            ASSERT_TRUE(pRunner->RunFrame(report, strError)) << strError;
            if (f % 2 != 0)
                continue;
            for (const CUnit* pUnit : field.GetUnits())
            {
                const CRect own = pUnit->GetRegisteredRect();
                for (int k = 0; k < 9; ++k)
                {
                    const CPt2i step((k % 3 - 1) * 7, (k / 3 - 1) * 7);
                    nDiffer += CompareAt(field, own + step, pUnit, &nSeen);
                    if (k == 4)
                        nDiffer += CompareAt(field, own, nullptr, &nSeen);
                }
            }
        }
        EXPECT_EQ(nDiffer, 0) << c.pszField << " seed " << c.nSeed;
        EXPECT_NE(nSeen & OCC_OWN_ARMY, 0) << c.pszField << " seed " << c.nSeed;
        EXPECT_NE(nSeen & OCC_FOOT, 0) << c.pszField << " seed " << c.nSeed;
    }
}
} // namespace
