// The palace map's layers over a small world whose cells are handed to their cities by hand: trade
// routes only between finished markets of trade partners, each road segment once in its busiest level;
// the nation and treaty views with their borders on the lower nation id's side.
#include "palace/PalaceMapLayers.h"

#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "campaign/CastleReadings.h"
#include "campaign/WrldInfluenceMap.h"
#include "support/CampaignRulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
constexpr int CELL = 15;

// A land grid of columns x rows cells of 15 units, its cities placed on cells and the influence map set
// up over it. Own(city, cells) hands cells to a city (cost 1 there, 1,000 for every other city).
struct LayerWorld
{
    rules::World w;
    CPathMapInformation& land = w.c->GetLandPathMap();
    int columns;
    int rows;

    LayerWorld(int nColumns, int nRows) : columns(nColumns), rows(nRows)
    {
        land.Init(columns * CELL, rows * CELL, CELL, CELL, 2, true, 16, "");
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y)
                land.SetCell(CPt2i(x, y), 2);
    }

    CPt2i At(int x, int y) const { return land.CellToWorld(CPt2i(x, y)); }
    int Index(int x, int y) const { return y * columns + x; }
    CWrldInfluenceMap& Map() { return w.c->GetInfluenceMap(); }

    CCastle* City(int32_t nId, CNation* pOwner, int x, int y)
    {
        CCastle* city = w.AddCity(nId, pOwner, false);
        city->m_Position = At(x, y);
        city->GetResources().m_nPopulation = 100000;
        return city;
    }

    // Sets the influence map up for the cities made so far; every cell first far from every city.
    void SetUp()
    {
        Map().Init(land, w.c->GetNations(), w.c->GetCastles());
        for (CCastle* city : w.c->GetCastles())
            for (int x = 0; x < columns; ++x)
                for (int y = 0; y < rows; ++y)
                    Map().SetMoveCost(city->GetId(), CPt2i(x, y), 1000);
    }

    // The cells of columns [x0, x1] (all rows) belong to the city.
    void OwnColumns(const CCastle* city, int x0, int x1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y < rows; ++y)
                Map().SetMoveCost(city->GetId(), CPt2i(x, y), 1);
    }

    void Path(const CCastle* a, const CCastle* b, const std::vector<CPt2i>& cells)
    {
        const int i = Map().FindCityIndex(a->GetId());
        const int j = Map().FindCityIndex(b->GetId());
        CPt2iList points;
        for (const CPt2i& c : cells)
            points.PushBack(At(c.x, c.y));
        if (i <= j)
            Map().SetPath(i, j, points);
        else
        {
            CPt2iList reversed;
            for (auto it = cells.rbegin(); it != cells.rend(); ++it)
                reversed.PushBack(At(it->x, it->y));
            Map().SetPath(j, i, reversed);
        }
    }
};

std::unique_ptr<CMyImage> Layer(int width, int height)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_EQ(S_OK, image->Create(height, width, width * 4, 30));
    return image;
}

uint32_t Pixel(const CMyImage& image, int x, int y) { return image.GetPixelRGB(x, y); }

void SetMarket(CCastle* city, int32_t nLevel) { city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = nLevel; }

// The population of `to` that gives the trade income asked between the two cities (the income grows by
// less than one per head, so every value is reached).
int32_t PopulationForIncome(CCastle* from, CCastle* to, int32_t nIncome)
{
    int32_t lo = 0;
    int32_t hi = 2000000000;
    while (lo < hi)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        to->GetResources().m_nPopulation = mid;
        if (CASTLE_ReadTradeIncomeWith(*from, *to) < nIncome)
            lo = mid + 1;
        else
            hi = mid;
    }
    to->GetResources().m_nPopulation = lo;
    return lo;
}

using Segments = std::vector<std::tuple<int32_t, int32_t, int32_t>>; // node, node, level

Segments Sorted(const std::vector<SPalaceRouteSegment>& in)
{
    Segments out;
    for (const SPalaceRouteSegment& s : in)
        out.emplace_back(std::min(s.nNodeA, s.nNodeB), std::max(s.nNodeA, s.nNodeB), s.nLevel);
    std::sort(out.begin(), out.end());
    return out;
}

// Nation 1's city A at (0, 0) trades with nation 2 (treaty): its city B at (3, 0) by the road along
// row 0, its city C at (2, 2) by the same road as far as (2, 0), then down. Nation 3's city D, with a
// road from A and a finished market, has no treaty with nation 1.
struct TradeWorld
{
    LayerWorld lw{6, 4};
    CNation* n1 = lw.w.AddNation(1);
    CNation* n2 = lw.w.AddNation(2);
    CNation* n3 = lw.w.AddNation(3);
    CCastle* a = lw.City(10, n1, 0, 0);
    CCastle* b = lw.City(20, n2, 3, 0);
    CCastle* c = lw.City(30, n2, 2, 2);
    CCastle* d = lw.City(40, n3, 0, 3);

    TradeWorld()
    {
        n1->GetTradeTreaties().Insert(2);
        n2->GetTradeTreaties().Insert(1);
        lw.SetUp();
        lw.OwnColumns(a, 0, 1);
        lw.OwnColumns(b, 3, 5);
        lw.OwnColumns(c, 2, 2);
        lw.Map().Update();
        lw.Path(a, b, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        lw.Path(c, a, {{2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}});
        lw.Path(a, d, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
        for (CCastle* city : {a, b, c, d})
            SetMarket(city, 100);
        // A large city, so that the partner's population sets the income.
        a->GetResources().m_nPopulation = 50000000;
    }

    int I(int x, int y) const { return lw.Index(x, y); }
};
} // namespace

TEST(PalaceTradeRoutes, OnlyFinishedMarketsAtBothEndsGiveARoute)
{
    struct Case
    {
        int32_t nFrom;
        int32_t nTo;
        bool bRoute;
    };
    const Case cases[] = {{99, 99, false}, {100, 99, false}, {99, 100, false}, {100, 100, true}, {140, 100, true}};
    for (const Case& k : cases)
    {
        TradeWorld t;
        SetMarket(t.c, 0); // only the road to B counts here
        SetMarket(t.a, k.nFrom);
        SetMarket(t.b, k.nTo);
        const auto segments = PALACE_CollectTradeRoutes(*t.lw.w.c, {t.a->GetId()});
        EXPECT_EQ(!segments.empty(), k.bRoute) << "markets " << k.nFrom << " and " << k.nTo;
        if (k.bRoute)
        {
            EXPECT_EQ(segments.size(), 3u) << "the three segments of the road to B";
        }
    }
}

TEST(PalaceTradeRoutes, ASharedSegmentComesOnceInItsBusiestRoutesLevelAndIsDrawnBright)
{
    TradeWorld t;
    PopulationForIncome(t.a, t.b, 10);
    PopulationForIncome(t.a, t.c, 50);
    ASSERT_EQ(CASTLE_ReadTradeIncomeWith(*t.a, *t.b), 10);
    ASSERT_EQ(CASTLE_ReadTradeIncomeWith(*t.a, *t.c), 50);
    const double dStoredA = t.a->GetResources().m_dIncomePerHead;

    // The nation's cities as the start set: A, B's road at level 1 (10), C's at level 4 (50); the
    // two segments they share once, at 4; nothing towards D (no treaty with nation 3).
    const auto segments = PALACE_CollectTradeRoutes(*t.lw.w.c, {t.a->GetId()});
    const Segments expected = {
        {t.I(0, 0), t.I(1, 0), 4}, {t.I(1, 0), t.I(2, 0), 4}, {t.I(2, 0), t.I(3, 0), 1},
        {t.I(2, 0), t.I(2, 1), 4}, {t.I(2, 1), t.I(2, 2), 4},
    };
    EXPECT_EQ(Sorted(segments), expected);
    EXPECT_EQ(t.a->GetResources().m_dIncomePerHead, dStoredA) << "collecting stores nothing";

    // Drawn on a layer of one pixel per cell: the shared road bright green, the rest of B's road the
    // level-1 green, D's road not at all; where the two meet the brighter one lies on top.
    auto layer = Layer(6, 4);
    PALACE_DrawTradeRoutes(*t.lw.w.c, segments, *layer);
    struct Expect
    {
        int x, y;
        uint32_t colour;
    };
    const Expect pixels[] = {{0, 0, 0x00FF00}, {1, 0, 0x00FF00}, {2, 0, 0x00FF00}, {3, 0, 0x007800},
                             {2, 1, 0x00FF00}, {2, 2, 0x00FF00}, {0, 1, 0},        {0, 3, 0},
                             {4, 0, 0}};
    for (const Expect& e : pixels)
        EXPECT_EQ(Pixel(*layer, e.x, e.y), e.colour) << "pixel " << e.x << ", " << e.y;
}

TEST(PalaceTradeRoutes, LevelsByIncomeAndOneCitysStartSet)
{
    struct Case
    {
        int32_t nIncome;
        int32_t nLevel;
    };
    const Case cases[] = {{1, 1}, {14, 1}, {15, 2}, {29, 2}, {30, 3}, {44, 3}, {45, 4}, {400, 4}};
    for (const Case& k : cases)
    {
        TradeWorld t;
        SetMarket(t.c, 99);
        PopulationForIncome(t.a, t.b, k.nIncome);
        ASSERT_EQ(CASTLE_ReadTradeIncomeWith(*t.b, *t.a), k.nIncome);
        // B alone as the start: its nation's partner nation 1 holds A.
        const auto segments = PALACE_CollectTradeRoutes(*t.lw.w.c, {t.b->GetId()});
        ASSERT_EQ(segments.size(), 3u) << "income " << k.nIncome;
        for (const SPalaceRouteSegment& s : segments)
            EXPECT_EQ(s.nLevel, k.nLevel) << "income " << k.nIncome;
    }
    TradeWorld none;
    none.b->GetResources().m_nPopulation = 0;
    SetMarket(none.c, 99);
    ASSERT_EQ(CASTLE_ReadTradeIncomeWith(*none.a, *none.b), 0);
    for (const SPalaceRouteSegment& s : PALACE_CollectTradeRoutes(*none.lw.w.c, {none.a->GetId()}))
        EXPECT_EQ(s.nLevel, 0) << "a route without income is drawn almost black";
    EXPECT_TRUE(PALACE_CollectTradeRoutes(*none.lw.w.c, {}).empty());
    EXPECT_TRUE(PALACE_CollectTradeRoutes(*none.lw.w.c, {999}).empty()) << "an unknown city";
}

TEST(PalaceTradeRoutes, SegmentsOffTheGridAreSkipped)
{
    TradeWorld t;
    auto layer = Layer(6, 4);
    const std::vector<SPalaceRouteSegment> segments = {{-1, 3, 2}, {0, 24, 2}, {0, 1, 5}, {0, 1, -1}};
    PALACE_DrawTradeRoutes(*t.lw.w.c, segments, *layer);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(*layer, x, y), 0u);
}

namespace
{
// Columns 0..3 are nation 1's city, 4..5 nation 2's, 6..7 a city of no nation.
struct NationWorld
{
    LayerWorld lw{8, 4};
    CNation* n1 = lw.w.AddNation(1);
    CNation* n2 = lw.w.AddNation(2);
    CCastle* c1 = lw.City(1, n1, 1, 1);
    CCastle* c2 = lw.City(2, n2, 5, 1);
    CCastle* unowned = lw.City(3, nullptr, 7, 1);

    NationWorld()
    {
        lw.SetUp();
        lw.OwnColumns(c1, 0, 3);
        lw.OwnColumns(c2, 4, 5);
        lw.OwnColumns(unowned, 6, 7);
        lw.Map().Update();
    }
};

// Colours given to every owner, -1 too, so that a border shows as 0 wherever it falls.
uint32_t TestColour(int32_t nNation)
{
    return nNation == 1 ? 0x112233u : nNation == 2 ? 0x445566u : nNation == -1 ? 0x778899u : 0xABCDEFu;
}
} // namespace

TEST(PalaceNationMap, BordersLieOnTheLowerIdsSideAndUnownedCellsNextToANationAreBorder)
{
    NationWorld n;
    struct Case
    {
        int width;  // of the layer, two rows per cell row in the second size
        int x;      // pixel column
        uint32_t colour;
    };
    const Case cases[] = {
        // One pixel per cell.
        {8, 0, 0x112233}, {8, 2, 0x112233}, {8, 3, 0}, // nation 1 beside nation 2: nation 1's side
        {8, 4, 0x445566}, {8, 5, 0x445566},            // nation 2 beside no nation: no border
        {8, 6, 0}, {8, 7, 0x778899},                   // no nation beside nation 2: border
        // Two pixels per cell: pixel i samples cell round(i / 2), the last one clamped into the grid.
        {16, 5, 0}, {16, 6, 0}, {16, 7, 0x445566}, {16, 10, 0x445566}, {16, 11, 0}, {16, 12, 0},
        {16, 13, 0x778899}, {16, 15, 0x778899},
    };
    std::map<int, std::unique_ptr<CMyImage>> layers;
    for (int width : {8, 16})
    {
        layers[width] = Layer(width, width / 2);
        PALACE_DrawNationMap(*n.lw.w.c, TestColour, *layers[width]);
    }
    for (const Case& k : cases)
        for (int y = 0; y < k.width / 2; ++y)
            EXPECT_EQ(Pixel(*layers[k.width], k.x, y), k.colour) << "width " << k.width << ", pixel " << k.x << ", " << y;
}

TEST(PalaceNationMap, WithoutColoursOrGridTheLayerIsBlack)
{
    NationWorld n;
    auto layer = Layer(8, 4);
    PALACE_DrawNationMap(*n.lw.w.c, PalaceNationColour(), *layer);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Pixel(*layer, x, 1), 0u);

    rules::World empty;
    auto other = Layer(8, 4);
    other->SetPixel(3, 2, 0x123456);
    PALACE_DrawNationMap(*empty.c, TestColour, *other);
    EXPECT_EQ(Pixel(*other, 3, 2), 0u) << "a campaign without a grid paints nothing but black";
}

TEST(PalaceTreatyMap, NationsAreColouredByTheirTreatiesWithTheViewedNation)
{
    // Six blocks of three columns, owned left to right by nations 1..5 and a nation the campaign does not
    // list; each block's middle cell of row 1 is clear of borders.
    CNation ghost; // outlives the campaign whose city it owns
    ghost.SetId(9);
    LayerWorld lw(18, 3);
    std::vector<CNation*> nations;
    for (int32_t id = 1; id <= 5; ++id)
        nations.push_back(lw.w.AddNation(id));
    std::vector<CCastle*> cities;
    for (int b = 0; b < 6; ++b)
        cities.push_back(lw.City(100 + b, b < 5 ? nations[static_cast<size_t>(b)] : &ghost, 3 * b + 1, 1));
    lw.SetUp();
    for (int b = 0; b < 6; ++b)
        lw.OwnColumns(cities[static_cast<size_t>(b)], 3 * b, 3 * b + 2);
    lw.Map().Update();
    CNation* viewed = nations[0];
    viewed->GetWars().Insert(2);
    viewed->GetMilitaryTreaties().Insert(3);
    viewed->GetWars().Insert(5);
    viewed->GetMilitaryTreaties().Insert(5); // war comes first

    struct Case
    {
        int32_t nViewed;
        std::vector<uint32_t> colours; // block by block
    };
    const Case cases[] = {
        {1, {0x00FF00, 0x0000FF, 0x00FF00, 0xFFFFFF, 0x0000FF, 0}},
        {77, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0}}, // an unknown nation: all white
    };
    for (const Case& k : cases)
    {
        auto layer = Layer(18, 3);
        PALACE_DrawTreatyMap(*lw.w.c, k.nViewed, *layer);
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(Pixel(*layer, 3 * b + 1, 1), k.colours[static_cast<size_t>(b)])
                << "viewed " << k.nViewed << ", block " << b;
        EXPECT_EQ(Pixel(*layer, 2, 1), 0u) << "nation 1 beside nation 2: border on nation 1's side";
    }
}
