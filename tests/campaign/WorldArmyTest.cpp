// The world army record: construction, raising, queries, every record version and the link fix-up.
#include "support/WorldArmyFixture.h"

#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmyList.h"
#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using WorldArmy = WorldArmyFixture;

// These values also serve as the baseline for the record tests: a field that an old record doesn't
// hold mostly keeps them (orders 2, raising fraction 0.75, automatic 1), and a record of unknown
// version leaves them as they are.
TEST_F(WorldArmy, ConstructionValues)
{
    const CWorldArmy army;
    EXPECT_EQ(army.m_nKind, 0);
    EXPECT_EQ(army.m_nLeaderId, -1);
    EXPECT_EQ(army.m_nMarchMode, 1);
    EXPECT_EQ(army.m_dMovementPerTurn, 15.0);
    EXPECT_EQ(army.m_nOrders, 2);
    EXPECT_EQ(army.m_nValueE, 16);
    EXPECT_EQ(army.m_nTargetArmyId, -1);
    EXPECT_EQ(army.m_nTargetCityId, -1);
    EXPECT_EQ(army.m_dRaisingFraction, 0.75);
    EXPECT_EQ(army.m_bAutomatic, 1);
    EXPECT_EQ(army.m_nMorale, 60);
    EXPECT_EQ(army.m_nSupplies, 0);
    EXPECT_EQ(army.GetHomeCityId(), -1);
    EXPECT_EQ(army.GetNation(), nullptr);
    EXPECT_EQ(army.GetNationId(), -1);
}

// ---- queries ------------------------------------------------------------------------------------

TEST_F(WorldArmy, StrengthOfAnArmyWithoutGeneralsIsZero)
{
    EXPECT_EQ(CWorldArmy().GetStrength(), 0);
}

// Each factor is 0.5 plus a hundredth of the value: morale 60 gives 1.1 and leadership 50 gives
// 1.0, so 1000 soldiers count as 1100. The second general adds his 500 soldiers to the sum, giving
// 1500 x 1.1 = 1650, but the leadership factor stays at 1.0 because it comes from the leader
// alone.
TEST_F(WorldArmy, StrengthWithMorale60AndLeadership50UsesFactors11And10)
{
    CWorldArmy* pArmy = MakeArmy(1, 1000);
    EXPECT_EQ(pArmy->GetStrength(), 1100);
    pArmy->m_Generals.AddTail(MakeGeneral(7, 500, 0));
    EXPECT_EQ(pArmy->GetStrength(), 1650);
    pArmy->m_nMorale = 100;
    // GetAt counts from 1, so this is the first general, the one MakeArmy made leader. Raising the
    // other general's leadership would not test the factor.
    pArmy->m_Generals.GetAt(1)->SetLeadership(100);
    // 100 * 0.01f + 0.5 lies just below 1.5 in double precision: 1500 * 1.4999999776 * 1.5f = 3374.99...
    EXPECT_EQ(pArmy->GetStrength(), 3374);
}

TEST_F(WorldArmy, LeaderNamingNoGeneralCountsAsLeadershipZero)
{
    CWorldArmy* pArmy = MakeArmy(1, 1000);
    // An id that matches no general in the list must not crash the strength sum. The leadership
    // factor then drops to its floor of 0.5 instead of the whole strength becoming 0.
    pArmy->m_nLeaderId = 99;
    EXPECT_EQ(pArmy->GetLeader(), nullptr);
    EXPECT_EQ(pArmy->GetStrength(), 550); // 1000 * 0.5 * 1.1
}

TEST_F(WorldArmy, UnitCountSumsTheGenerals)
{
    CWorldArmy* pArmy = MakeArmy(1, 300);
    pArmy->m_Generals.AddTail(MakeGeneral(8, 45));
    EXPECT_EQ(pArmy->GetUnitCount(), 345);
}

struct MoraleCase
{
    const char* name;
    int32_t nStart;
    int32_t nDelta;
    int32_t nExpected;
};

// The two INT32 extremes check more than the limits: 10 + INT32_MAX doesn't fit in 32 bits, so
// adding first and clamping afterwards in int32_t would overflow before the clamp could act.
TEST_F(WorldArmy, AdjustMoraleStaysWithin0And100)
{
    const MoraleCase cases[] = {
        {"Up50From80", 80, 50, 100}, {"Down100From30", 30, -100, 0}, {"Up5From60", 60, 5, 65},
        {"HugeDown", 10, INT32_MIN, 0}, {"HugeUp", 10, INT32_MAX, 100},
    };
    for (const MoraleCase& c : cases)
    {
        // All cases share one loop, so the trace is what names the failing case in the output.
        SCOPED_TRACE(c.name);
        CWorldArmy army;
        army.m_nMorale = c.nStart;
        army.AdjustMorale(c.nDelta);
        EXPECT_EQ(army.GetMorale(), c.nExpected);
    }
}

TEST_F(WorldArmy, CellIndexOnTheWorldGrid)
{
    CPathMapInformation map;
    // A width of 8640 in cells of 15 gives 576 columns, and 2505 gives 167 rows. The cell index is
    // row x 576 + column.
    map.Init(8640, 2505, 15, 15, 2, true, 16, "");
    CWorldArmy army;
    EXPECT_EQ(army.GetCellIndex(), -1); // no grid yet
    army.m_pPathMap = &map;
    // Whole division finds the cell: 31 / 15 = 2 is the column and 46 / 15 = 3 the row. Neither
    // coordinate is a multiple of 15, so rounding up instead of down would show.
    army.SetPosition(CPt2i(31, 46));
    EXPECT_EQ(army.GetCellIndex(), 3 * 576 + 2);
}

TEST_F(WorldArmy, AtSeaForFleetsAndOnWater)
{
    CPathMapInformation map;
    map.Init(8640, 2505, 15, 15, 2, true, 16, "");
    CWorldArmy army;
    army.m_pPathMap = &map;
    // Column 16 / 15 = 1 in row 0, which is cell 1, the only cell the water rule below answers
    // true for. The position stays the same through the first three checks, so only the campaign
    // and its water rule change the answer.
    army.SetPosition(CPt2i(16, 0));
    EXPECT_FALSE(army.IsAtSea()); // no campaign
    CCampaignData campaign;
    army.m_pCampaign = &campaign;
    EXPECT_FALSE(army.IsAtSea()); // the campaign's influence map is not set up
    rt::ScopedWorld world(campaign);
    world.Water([](const CWorldArmy&, int32_t nCell) { return nCell == 1; });
    EXPECT_TRUE(army.IsAtSea());
    // 31 / 15 = 2, so the army now stands in cell 2, which is land. The last check keeps this
    // position and changes only the kind, which proves that a fleet counts as at sea without
    // regard to its cell.
    army.SetPosition(CPt2i(31, 0));
    EXPECT_FALSE(army.IsAtSea());
    army.m_nKind = CWorldArmy::KIND_FLEET;
    EXPECT_TRUE(army.IsAtSea());
}

TEST_F(WorldArmy, RelationFlagsTowardTheArmysNation)
{
    CNation* pOwn = MakeNation(3);
    CWorldArmy* pArmy = MakeArmy(1, 10, MakeCity(5, pOwn));
    EXPECT_EQ(pArmy->GetNation(), pOwn);
    EXPECT_EQ(pArmy->GetNationId(), 3);
    int32_t nFlags = -7;
    // The relation number picks a bit: relation 5 is 1 << 5 = 0x20. The result is that bit masked
    // by the argument, so 0x30 leaves 0x20 and returns true, while 0x1f lacks the bit and leaves 0
    // with false.
    EXPECT_TRUE(pArmy->GetRelationFlags(pOwn, 0x30, nFlags)); // relation 5: itself
    EXPECT_EQ(nFlags, 0x20);
    EXPECT_FALSE(pArmy->GetRelationFlags(pOwn, 0x1f, nFlags));
    EXPECT_EQ(nFlags, 0);
    EXPECT_FALSE(pArmy->GetRelationFlags(pOwn, 0x120 & ~0x20, nFlags)); // bits above the low 8 don't count

    CWorldArmy homeless;
    // The odd start value tells "not written" apart from "written as 0". A caller that reads the
    // flags after a false return gets 0 only if the army has a nation.
    nFlags = -7;
    EXPECT_FALSE(homeless.GetRelationFlags(pOwn, 0xff, nFlags));
    EXPECT_EQ(nFlags, -7); // untouched without a nation
}

// ---- raising ------------------------------------------------------------------------------------

TEST_F(WorldArmy, RaisingALandArmyAtACity)
{
    CPathMapInformation land;
    land.Init(8640, 2505, 15, 15, 2, true, 16, "");
    CCastle* pCity = MakeCity(4, MakeNation(1), CPt2i(600, 900));
    pCity->m_pLandPathMap = &land;
    CWorldArmy army;
    // Orders, m_nValueE and m_bFlagC are first moved off the values raising should leave,
    // otherwise the checks below would pass on the constructed values even if RaiseAtCity set
    // nothing.
    army.m_nOrders = 0;
    army.m_nValueE = 0;
    army.m_bFlagC = 1;
    ASSERT_TRUE(army.RaiseAtCity(pCity, CWorldArmy::KIND_LAND));
    EXPECT_EQ(army.m_nStatusWord, 5);
    EXPECT_EQ(army.GetHomeCity(), pCity);
    EXPECT_EQ(army.GetHomeCityId(), 4);
    EXPECT_EQ(army.m_bRaised, 1);
    EXPECT_EQ(army.m_bFlagC, 0);
    EXPECT_EQ(army.m_pPathMap, &land);
    EXPECT_EQ(army.GetPosition(), CPt2i(600, 900));
    // The move target and the order destination must start at the army's own position, so that a
    // newly raised army has no leftover point to march to.
    EXPECT_EQ(army.m_ptMoveTarget, CPt2i(600, 900));
    EXPECT_EQ(army.m_ptOrderDestination, CPt2i(600, 900));
    EXPECT_EQ(army.m_nOrders, 2);
    EXPECT_EQ(army.m_nValueE, 16);
}

TEST_F(WorldArmy, FleetOfACityWithoutHarbourSiteIsNotRaised)
{
    CCastle* pCity = MakeCity(4, MakeNation(1));
    CWorldArmy army;
    EXPECT_FALSE(army.RaiseAtCity(pCity, CWorldArmy::KIND_FLEET));
    // A refused raising must leave the army untouched: no raised mark and no link to the city.
    // These checks come before the call with a null city, so they speak for the missing harbour
    // site alone.
    EXPECT_EQ(army.m_bRaised, 0);
    EXPECT_EQ(army.GetHomeCity(), nullptr);
    EXPECT_FALSE(army.RaiseAtCity(nullptr, CWorldArmy::KIND_LAND));
}

TEST_F(WorldArmy, FleetPutsToSeaAtTheHarbourSite)
{
    CCampaignData campaign;
    CCastle* pCity = MakeCity(4, MakeNation(1));
    pCity->SetCampaign(&campaign);
    rt::ScopedWorld world(campaign);
    // The site is built from the city's id, 4 x 100 = 400, so the expected position also proves
    // that the right city reached the callback.
    world.HarbourSite([](const CCastle& city, CPt2i& pt) {
        pt = CPt2i(city.GetId() * 100, 7);
        return true;
    });
    CWorldArmy army;
    ASSERT_TRUE(army.RaiseAtCity(pCity, CWorldArmy::KIND_FLEET));
    EXPECT_EQ(army.m_nKind, 1);
    EXPECT_EQ(army.GetPosition(), CPt2i(400, 7));
    EXPECT_EQ(army.m_ptOrderDestination, CPt2i(400, 7));
    // A fleet starts with other orders than a land army, which gets 2.
    EXPECT_EQ(army.m_nOrders, 0x20000);
    EXPECT_EQ(army.m_pPathMap, &campaign.GetSeaPathMap()); // the city's campaign's sea grid
}

// ---- record -------------------------------------------------------------------------------------

CWorldArmy* FillEveryMember(CWorldArmy* pArmy)
{
    // The values here differ from the constructed ones pinned in ConstructionValues, so a member
    // that the writer or reader skips can't pass unnoticed. A newly saved member needs such a
    // value here too.
    pArmy->m_nKind = 1;
    pArmy->m_nStatusWord = 5;
    pArmy->m_bFlagA = 1;
    pArmy->m_bFlagB = 2;
    pArmy->m_bFlagC = 3;
    pArmy->m_bNational = 1;
    pArmy->m_nWordD = 44;
    pArmy->m_bRaised = 1;
    pArmy->m_bEncamped = 1;
    pArmy->m_RemainingRoute.SetRefPoint(CPt2i(1, 2));
    pArmy->m_RemainingRoute.PushBack(CPt2i(10, 20));
    pArmy->m_PlannedRoute.PushBack(CPt2i(30, 40));
    pArmy->m_PlannedRoute.PushBack(CPt2i(31, 41));
    pArmy->m_ReachMap.Set(577, 12);
    pArmy->m_nMarchMode = 0;
    pArmy->m_dMovementPoints = 3.25;
    pArmy->m_dMovementPerTurn = 17.5;
    pArmy->m_ptMoveTarget = CPt2i(5, 6);
    pArmy->m_ptOrderDestination = CPt2i(7, 8);
    pArmy->m_nOrders = 0x400;
    pArmy->m_nValueE = 9;
    pArmy->m_nTargetArmyId = 12;
    pArmy->m_nTargetCityId = 13;
    // Only the id is set, with no city behind it. The record carries ids, and
    // ConvertLinkIDsToRealPointers turns them into pointers after loading.
    pArmy->m_nHomeCityId = 14;
    pArmy->m_dRaisingFraction = 0.5;
    pArmy->m_bAutomatic = 0;
    pArmy->m_nMorale = 33;
    pArmy->m_nSupplies = 1234;
    pArmy->SetPosition(CPt2i(100, 200));
    // These last two lists are working data that the record doesn't hold. They are filled so that
    // finding them empty in the copy proves they were left out.
    pArmy->m_WorkingRoute.PushBack(CPt2i(1, 1));
    pArmy->m_RouteSupplyProjection.PushBack(5);
    return pArmy;
}

TEST_F(WorldArmy, Version12RoundTripRestoresEverySavedMember)
{
    CWorldArmy* pArmy = FillEveryMember(MakeArmy(21, 50));
    pArmy->m_Generals.AddTail(MakeGeneral(77, 5));
    const rt::Bytes bytes = rt::ExpectRoundTrip(*pArmy);
    CWorldArmy copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_EQ(copy.m_nId, 21);
    EXPECT_EQ(copy.m_nKind, 1);
    EXPECT_EQ(copy.m_nLeaderId, 1021);
    EXPECT_EQ(copy.GetHomeCityId(), 14);
    EXPECT_EQ(copy.m_dMovementPerTurn, 17.5);
    EXPECT_EQ(copy.m_PlannedRoute.GetCount(), 2);
    EXPECT_EQ(copy.m_RemainingRoute.GetRefPoint(), CPt2i(1, 2));
    EXPECT_EQ(copy.m_nSupplies, 1234);
    EXPECT_EQ(copy.m_nMorale, 33);
    EXPECT_EQ(copy.m_bAutomatic, 0);
    EXPECT_EQ(copy.m_Generals.GetCount(), 2);
    EXPECT_TRUE(copy.m_WorkingRoute.IsEmpty());
    EXPECT_TRUE(copy.m_RouteSupplyProjection.IsEmpty());
    rt::ExpectEveryTruncationFails<CWorldArmy>(bytes);
}

TEST_F(WorldArmy, ArmyWithoutHomeCityWritesMinusOne)
{
    // The offset adds up to 4 + 4 + 16 + 4 + 16 + 8 = 52, so the home city id takes bytes 52 to
    // 55. A change to the fields before it, or to the layout of an empty route or reach map, moves
    // this offset.
    CWorldArmy army;
    const rt::Bytes bytes = rt::WriteToBytes(army);
    // version, 4 flags, 2 doubles, march mode, empty route (16), empty reach map (8)
    const size_t at = 4 + 4 + 16 + 4 + 16 + 8;
    ASSERT_GT(bytes.size(), at + 4);
    EXPECT_EQ(rt::Bytes(bytes.begin() + at, bytes.begin() + at + 4), rt::ByteBuilder().I32(-1).Get());
}

// The bytes of an army record of an older version, field by field as each version stored it.
rt::Bytes ArmyBytes(int32_t v)
{
    // A test with <= marks a field that later versions dropped, one with >= a field added from
    // that version on. The order of the lines is the order of the bytes, so a new field must go
    // where the reader expects it.
    rt::ByteBuilder b;
    b.I32(v).U8s({1, 0, 1, 0}).F64(12.0).F64(4.5).I32(1);
    // Versions 1 to 8 carry these 16 bytes. The reader has to step over them, or every later field
    // would be read from the wrong place.
    if (v <= 8)
        b.I32(1).I32(2).I32s({8, 9}); // a dropped int list
    b.I32(1).I32s({0, 0}).I32(1).I32s({70, 80}); // remaining route
    b.I32(1).I32(1).U32(5).I32(6);                // reach map
    b.I32(31);                                    // home city id
    if (v <= 9)
        b.I32(999); // a dropped value
    // The status word 5 and the id 41 come first, and the position (12, 13) last. All versions
    // store this block, so its checks show whether the dropped fields before it were skipped
    // correctly.
    b.I32(5).I32(41).I32(0).I32s({10, 11}).I32s({12, 13});
    if (v >= 2)
        b.I32(501); // leader id
    if (v >= 3)
        b.I32(1); // kind
    if (v >= 4)
        b.U8(1); // encamped
    if (v >= 5)
        b.I32(222).I32(44); // supplies, morale
    b.I32(1).I32s({0, 0}).I32(0); // planned route
    if (v >= 6)
        b.I32s({14, 15}).I32(0x4000).I32(3).I32(7).I32(8);
    if (v >= 7)
        b.U8(1); // national
    if (v >= 8)
        b.F64(0.25); // raising fraction
    if (v >= 11)
        b.U8(0); // automatic
    // The list of generals is stored as ids, here the single id 501, which is also the leader's.
    if (v >= 12)
        b.I32(1).I32(1).I32(501);
    return b.Get();
}

TEST_F(WorldArmy, OlderVersions)
{
    std::vector<rt::VersionCase<CWorldArmy>> cases;
    for (int32_t v = 1; v <= 12; ++v)
    {
        // The version is captured by value because the checks run only in ExpectVersionCases,
        // after the loop has ended.
        cases.push_back({"Version" + std::to_string(v), ArmyBytes(v), [v](const CWorldArmy& a) {
                             // The fields every version holds line up after the dropped ones.
                             EXPECT_EQ(a.m_dMovementPerTurn, 12.0);
                             EXPECT_EQ(a.m_RemainingRoute.GetBack(), CPt2i(70, 80));
                             EXPECT_EQ(a.GetHomeCityId(), 31);
                             EXPECT_EQ(a.m_nStatusWord, 5);
                             EXPECT_EQ(a.m_nId, 41);
                             EXPECT_EQ(a.GetPosition(), CPt2i(12, 13));
                             EXPECT_EQ(a.m_nLeaderId, v >= 2 ? 501 : -1);
                             EXPECT_EQ(a.m_nKind, v >= 3 ? 1 : 0);
                             EXPECT_EQ(a.m_bEncamped, v >= 4 ? 1 : 0);
                             // Before version 5 the reader supplies 500 supplies and morale 75
                             // itself. These differ from the 0 and 60 of a newly constructed army,
                             // so relying on the constructor here would change how old records
                             // load.
                             EXPECT_EQ(a.m_nSupplies, v >= 5 ? 222 : 500);
                             EXPECT_EQ(a.m_nMorale, v >= 5 ? 44 : 75);
                             EXPECT_EQ(a.m_nOrders, v >= 6 ? 0x4000 : 2);
                             EXPECT_EQ(a.m_nTargetCityId, v >= 6 ? 8 : -1);
                             EXPECT_EQ(a.m_bNational, v >= 7 ? 1 : 0);
                             EXPECT_EQ(a.m_dRaisingFraction, v >= 8 ? 0.25 : 0.75);
                             EXPECT_EQ(a.m_bAutomatic, v >= 11 ? 0 : 1);
                             EXPECT_EQ(a.m_Generals.GetCount(), v >= 12 ? 1 : 0);
                         }});
    }
    rt::ExpectVersionCases(cases);
}

TEST_F(WorldArmy, UnknownVersionLeavesTheArmyAsConstructed)
{
    // Version 13 is one above the newest known. The reader stops after the 4 version bytes and
    // still reports success, so the 77 must stay unread and must not end up in a member.
    const rt::Bytes bytes = rt::ByteBuilder().I32(13).I32(77).Get();
    CWorldArmy army;
    EXPECT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) {
        const bool ok = army.Read(f);
        EXPECT_EQ(f.GetPosition(), 4u);
        return ok;
    }));
    EXPECT_EQ(army.m_nId, -1);
    EXPECT_EQ(army.m_nMorale, 60);
}

TEST_F(WorldArmy, LinkFixUp)
{
    CCastle* pCity = MakeCity(31, MakeNation(2));
    CPerson* pGeneral = MakeGeneral(501, 10);
    CWorldArmy army;
    ASSERT_TRUE(rt::ReadFromBytes(army, ArmyBytes(12)));
    army.ConvertLinkIDsToRealPointers([&](int32_t id) { return id == 31 ? pCity : nullptr; },
                                      [&](int32_t id) { return id == 501 ? pGeneral : nullptr; });
    EXPECT_EQ(army.GetHomeCity(), pCity);
    // The record holds no nation. It is reached through the home city, so it is known only once
    // the city link is resolved.
    EXPECT_EQ(army.GetNationId(), 2);
    EXPECT_EQ(army.GetLeader(), pGeneral);

    CWorldArmy lost;
    ASSERT_TRUE(rt::ReadFromBytes(lost, ArmyBytes(12)));
    // When the lookups find nothing, the stale ids must go as well: the home city id falls from 31
    // to -1, and the unresolved general is dropped from the list instead of staying as a null
    // entry.
    lost.ConvertLinkIDsToRealPointers([](int32_t) { return nullptr; }, [](int32_t) { return nullptr; });
    EXPECT_EQ(lost.GetHomeCity(), nullptr);
    EXPECT_EQ(lost.GetHomeCityId(), -1);
    EXPECT_EQ(lost.GetNation(), nullptr);
    EXPECT_EQ(lost.m_Generals.GetCount(), 0);
}
} // namespace

namespace
{
TEST_F(WorldArmy, RaisingPlacesTheArmyOnTheCampaignsArmyCellMap)
{
    CCampaignData campaign;
    // Both grids must be set up before raising, since an army's cell is worked out on the grid of
    // its kind.
    campaign.GetLandPathMap().Init(8640, 2505, 15, 15, 2, true, 16, "");
    campaign.GetSeaPathMap().Init(8640, 2505, 15, 15, 2, true, 16, "");
    CCastle* pCity = MakeCity(4, MakeNation(1), CPt2i(600, 900));
    pCity->m_pLandPathMap = &campaign.GetLandPathMap();

    CWorldArmy* pArmy = campaign.NewWorldArmy();
    ASSERT_TRUE(pArmy->RaiseAtCity(pCity, CWorldArmy::KIND_LAND));
    // The city at (600, 900) lies in column 600 / 15 = 40 and row 900 / 15 = 60.
    const int32_t nCell = 60 * 576 + 40;
    EXPECT_EQ(pArmy->GetCellIndex(), nCell);
    std::vector<CWorldArmy*> here;
    ASSERT_TRUE(campaign.GetArmiesAtCell(nCell, here));
    EXPECT_EQ(here, std::vector<CWorldArmy*>{pArmy});

    rt::ScopedWorld world(campaign);
    world.HarbourSite([](const CCastle&, CPt2i& pt) {
        pt = CPt2i(45, 15);
        return true;
    });
    CWorldArmy* pFleet = campaign.NewWorldArmy();
    ASSERT_TRUE(pFleet->RaiseAtCity(pCity, CWorldArmy::KIND_FLEET));
    EXPECT_EQ(pFleet->m_pPathMap, &campaign.GetSeaPathMap());
    here.clear();
    // The harbour site (45, 15) is column 3, row 1, so cell 579. The land army is elsewhere, and
    // the list must hold the fleet alone.
    ASSERT_TRUE(campaign.GetArmiesAtCell(1 * 576 + 3, here));
    EXPECT_EQ(here, std::vector<CWorldArmy*>{pFleet});
    EXPECT_EQ(campaign.GetWorldArmies().GetCount(), 2);
    campaign.ClearArmyCellMap();
}
} // namespace
