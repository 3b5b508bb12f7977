// The player's commands to order entries, without a screen: the orders a finished division command
// gives (keepLayout, Ctrl, key C in place, retreat, formation 512), the army buttons' targets turned by
// the camera yaw, the mean facing of directions, finite facings, and the one routing function (start
// frame N + 2 into the session, N + 7 into a network battle's pending lockstep record).
#include "battlemode/BattleOrderInput.h"
#include "battlemode/PlayerOrderRoute.h"

#include "battle/BattleDriver.h"
#include "battle/BattleSession.h"
#include "battle/Order.h"
#include "netplay/Lockstep.h"
#include "netplay/PeerPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace bttlorder;

COrientation Deg(float f)
{
    return COrientation::FromDegrees(f);
}

// Three divisions in a line along x, all facing 0 (toward negative y), centred on (1000, 2000).
std::vector<SSelectedDivision> Line()
{
    return {{0, CPt2i(900, 2000), Deg(0.0f)}, {1, CPt2i(1000, 2000), Deg(0.0f)}, {2, CPt2i(1100, 2000), Deg(0.0f)}};
}

CDivOrderInput Move(const CPt2i& target, float fFacing)
{
    CDivOrderInput input;
    input.nOrderCode = MOVE;
    input.target = target;
    input.facing = Deg(fFacing);
    return input;
}

TEST(BattleOrderInput, ButtonCodes)
{
    const int32_t division[][2] = {{120, 16}, {121, 1}, {122, 2}, {123, 128}, {124, 512},
                                   {125, 64}, {126, 256}, {127, 0x10000}, {119, -1}, {128, -1}};
    for (const auto& c : division)
        EXPECT_EQ(DivisionButtonCode(c[0]), c[1]) << c[0];
    const int32_t ally[][2] = {{13, 13}, {14, 15}, {15, 14}, {16, 16}, {17, -1}, {12, -1}};
    for (const auto& c : ally)
        EXPECT_EQ(AllyButtonCode(c[0]), c[1]) << c[0];
}

// The mend: the facings' mean is the mean of directions, not of degree numbers (350 and 10 gave 180).
TEST(BattleOrderInput, MeanFacingOfDirections)
{
    struct SCase
    {
        std::vector<float> facings;
        float fMean;
    };
    const SCase cases[] = {{{350.0f, 10.0f}, 0.0f},  {{10.0f, 350.0f}, 0.0f},     {{90.0f}, 90.0f},
                           {{80.0f, 100.0f}, 90.0f}, {{270.0f, 0.0f}, 315.0f},    {{0.0f, 180.0f}, 0.0f},
                           {{}, 0.0f},               {{340.0f, 20.0f, 0.0f}, 0.0f}};
    for (const SCase& c : cases)
    {
        std::vector<COrientation> facings;
        for (float f : c.facings)
            facings.push_back(Deg(f));
        EXPECT_NEAR(MeanFacing(facings).GetDegrees(), c.fMean, 1e-3) << ::testing::PrintToString(c.facings);
    }
}

// The keepLayout move of a line facing 350 and 10 degrees toward facing 0 keeps the line as it is (the
// arithmetic mean 180 turned it about the target by 180 degrees).
TEST(BattleOrderInput, KeepLayoutWithFacingsAcrossNorthKeepsTheLine)
{
    std::vector<SSelectedDivision> line = {{0, CPt2i(900, 2000), Deg(350.0f)}, {1, CPt2i(1100, 2000), Deg(10.0f)}};
    const auto orders = BATTLE_DivisionCommandOrders(Move(CPt2i(5000, 5000), 0.0f), line, true, 4000, Deg(0.0f));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].target, CPt2i(4900, 5000));
    EXPECT_EQ(orders[1].target, CPt2i(5100, 5000));
    EXPECT_NEAR(orders[0].facing.GetDegrees(), 350.0f, 1e-3);
    EXPECT_NEAR(orders[1].facing.GetDegrees(), 10.0f, 1e-3);
}

TEST(BattleOrderInput, KeepLayoutTurnsTheLineAboutTheTarget)
{
    // Facing 90 from a mean facing of 0: the line along x becomes a line along y, west end to the north.
    const auto orders = BATTLE_DivisionCommandOrders(Move(CPt2i(3000, 3000), 90.0f), Line(), true, 4000, Deg(0.0f));
    ASSERT_EQ(orders.size(), 3u);
    const CPt2i expected[] = {CPt2i(3000, 2900), CPt2i(3000, 3000), CPt2i(3000, 3100)};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(orders[i].nDivision, static_cast<int32_t>(i));
        EXPECT_EQ(orders[i].nType, MOVE);
        EXPECT_EQ(orders[i].target, expected[i]) << i;
        EXPECT_FLOAT_EQ(orders[i].facing.GetDegrees(), 90.0f);
    }
    // Ctrl (no keepLayout): all three to the one point with the one facing; one division alike.
    for (const auto& [selected, bKeep] :
         {std::pair{Line(), false}, std::pair{std::vector<SSelectedDivision>{Line()[2]}, true}})
        for (const SCommandOrder& order :
             BATTLE_DivisionCommandOrders(Move(CPt2i(3000, 3000), 90.0f), selected, bKeep, 4000, Deg(0.0f)))
        {
            EXPECT_EQ(order.target, CPt2i(3000, 3000));
            EXPECT_FLOAT_EQ(order.facing.GetDegrees(), 90.0f);
        }
}

TEST(BattleOrderInput, InPlaceRetreatRegroupAndFormation)
{
    // Key C: each division its own place and facing.
    CDivOrderInput inPlace = Move(CPt2i(1000, 2000), 0.0f);
    inPlace.bInPlace = true;
    std::vector<SSelectedDivision> line = Line();
    line[1].facing = Deg(45.0f);
    auto orders = BATTLE_DivisionCommandOrders(inPlace, line, false, 4000, Deg(0.0f));
    ASSERT_EQ(orders.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(orders[i].target, line[i].position);
        EXPECT_FLOAT_EQ(orders[i].facing.GetDegrees(), line[i].facing.GetDegrees());
    }

    // Retreat: two field widths behind each division against the army's facing (east), facing east.
    CDivOrderInput retreat;
    retreat.nOrderCode = RETREAT;
    retreat.bReady = true;
    orders = BATTLE_DivisionCommandOrders(retreat, Line(), true, 4000, Deg(90.0f));
    ASSERT_EQ(orders.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(orders[i].nType, RETREAT);
        EXPECT_EQ(orders[i].target, CPt2i(Line()[i].position.x - 8000, 2000));
        EXPECT_FLOAT_EQ(orders[i].facing.GetDegrees(), 90.0f);
    }

    // Regroup: the division's own place and facing (no regroup point is kept).
    CDivOrderInput regroup;
    regroup.nOrderCode = REGROUP;
    regroup.bReady = true;
    orders = BATTLE_DivisionCommandOrders(regroup, line, true, 4000, Deg(90.0f));
    EXPECT_EQ(orders[1].target, line[1].position);
    EXPECT_FLOAT_EQ(orders[1].facing.GetDegrees(), 45.0f);

    // The panel's formation goes as 512 with its id; Defend as 512 with -1.
    CDivOrderInput formation = Move(CPt2i(10, 20), 0.0f);
    formation.nOrderCode = FORMATION;
    formation.nFormationId = 7;
    CDivOrderInput defend = Move(CPt2i(10, 20), 0.0f);
    defend.nOrderCode = DEFEND;
    for (const auto& [input, nId] : {std::pair{formation, 7}, std::pair{defend, -1}})
        for (const SCommandOrder& order : BATTLE_DivisionCommandOrders(input, Line(), false, 4000, Deg(0.0f)))
        {
            EXPECT_EQ(order.nType, 512);
            EXPECT_EQ(order.nFormationId, nId);
        }
}

TEST(BattleOrderInput, ArmyButtonsTurnTheirTargetsByTheYaw)
{
    struct SCase
    {
        int k;
        float fYaw;
        int32_t nType;
        CPt2i target;
    };
    const SCase cases[] = {{0, 0.0f, 3, CPt2i(0, -10000)}, {0, 90.0f, 3, CPt2i(10000, 0)},
                           {1, 90.0f, 4, CPt2i(-10000, 0)}, {2, 180.0f, 5, CPt2i(10000, 0)},
                           {3, 270.0f, 6, CPt2i(0, -10000)}, {3, 45.0f, 6, CPt2i(7071, 7071)},
                           {4, 90.0f, 7, CPt2i(-1, -1)},     {5, 0.0f, 8, CPt2i(-1, -1)},
                           {6, 0.0f, 9, CPt2i(-1, -1)}};
    for (const SCase& c : cases)
    {
        SCommandOrder order;
        ASSERT_TRUE(BATTLE_ArmyButtonOrder(c.k, c.fYaw, order));
        EXPECT_EQ(order.nType, c.nType) << c.k;
        EXPECT_EQ(order.target, c.target) << c.k << " at yaw " << c.fYaw;
        EXPECT_EQ(order.nDivision, -1);
        EXPECT_EQ(order.nFormationId, -1);
        EXPECT_EQ(order.facing.GetDegrees(), 0.0f);
    }
    SCommandOrder order;
    EXPECT_FALSE(BATTLE_ArmyButtonOrder(7, 0.0f, order));
    EXPECT_FALSE(BATTLE_ArmyButtonOrder(-1, 0.0f, order));
}

// The mend: facings from the input are finite and in [0, 360); a click without a drag gives 180.
TEST(BattleOrderInput, InputFacingsAreFiniteAndNormalised)
{
    EXPECT_FLOAT_EQ(InputFacing(CPt2i(5, 5), CPt2i(5, 5)).GetDegrees(), 180.0f);
    EXPECT_FLOAT_EQ(InputFacing(CPt2i(0, 0), CPt2i(0, -10)).GetDegrees(), 0.0f);
    EXPECT_FLOAT_EQ(InputFacing(CPt2i(0, 0), CPt2i(10, 0)).GetDegrees(), 90.0f);
    EXPECT_FLOAT_EQ(InputFacing(CPt2i(0, 0), CPt2i(-10, 0)).GetDegrees(), 270.0f);
    // A facing that is not finite reaches no entry as such.
    SCommandOrder order;
    order.nType = MOVE;
    order.nDivision = 0;
    COrientation bad;
    bad.SetDegrees(std::numeric_limits<float>::quiet_NaN());
    order.facing = bad;
    CBattleSession session;
    CLocalOrderSource local;
    SPlayerOrderRoute route;
    route.pSession = &session;
    route.pLocal = &local;
    const COrderInformation* pMade = nullptr;
    ASSERT_EQ(BATTLE_RoutePlayerOrder(route, 0, order, false, &pMade), PLAYER_ORDER_SESSION);
    ASSERT_NE(pMade, nullptr);
    const float fFacing = pMade->GetOrder()->GetFacing().GetDegrees();
    EXPECT_TRUE(std::isfinite(fFacing));
    EXPECT_GE(fFacing, 0.0f);
    EXPECT_LT(fFacing, 360.0f);
}

// A port that sends nowhere (the lockstep's pending record is what is looked at).
class CQuietPort final : public IPeerPort
{
public:
    PlayerId GetLocalPlayerId() const override { return 1; }
    bool SendTo(PlayerId, std::span<const uint8_t>) override { return true; }
    bool SendToOthers(std::span<const uint8_t>) override { return true; }
};

TEST(PlayerOrderRoute, StartFramesAndRoads)
{
    EXPECT_EQ(BATTLE_PlayerOrderStartFrame(40, false), 42);
    EXPECT_EQ(BATTLE_PlayerOrderStartFrame(40, true), 47);

    CBattleSession session;
    CLocalOrderSource local;
    SCommandOrder order;
    order.nDivision = 3;
    order.nType = MOVE;
    order.target = CPt2i(100, 200);
    order.facing = Deg(90.0f);

    // A single-player battle: N + 2 into the local source, the army-order flag as given.
    SPlayerOrderRoute route;
    route.pSession = &session;
    route.pLocal = &local;
    const COrderInformation* pMade = nullptr;
    ASSERT_EQ(BATTLE_RoutePlayerOrder(route, 1, order, false, &pMade), PLAYER_ORDER_SESSION);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->m_nStartFrame, session.GetBattleFrame() + 2);
    EXPECT_EQ(pMade->m_nArmyId, 1);
    EXPECT_EQ(pMade->m_nDivision, 3);
    EXPECT_EQ(pMade->GetOrder()->GetType(), MOVE);
    EXPECT_EQ(pMade->GetOrder()->GetTargetPt(), CPt2i(100, 200));
    EXPECT_FALSE(pMade->GetOrder()->IsArmyOrder());
    EXPECT_EQ(local.GetHeldCount(), 1);
    // The player flag of army and ally orders.
    order.nDivision = -1;
    order.nType = ARMY_HALT;
    ASSERT_EQ(BATTLE_RoutePlayerOrder(route, 1, order, true, &pMade), PLAYER_ORDER_SESSION);
    EXPECT_TRUE(pMade->GetOrder()->IsArmyOrder());
    EXPECT_EQ(local.GetHeldCount(), 2);

    // A replay refuses.
    route.bPlayback = true;
    EXPECT_EQ(BATTLE_RoutePlayerOrder(route, 1, order, true, &pMade), PLAYER_ORDER_REFUSED);
    EXPECT_EQ(pMade, nullptr);
    EXPECT_EQ(local.GetHeldCount(), 2);
    route.bPlayback = false;

    // A network battle with a remote peer: N + 7 into the lockstep's pending record.
    CQuietPort port;
    CLockstep lockstep(session, port);
    ASSERT_TRUE(lockstep.AddPlayer({1, 0, 1, -1, true, true, u"Host"}));
    ASSERT_TRUE(lockstep.AddPlayer({2, 1, 0, -1, false, false, u"Guest"}));
    route.pLockstep = &lockstep;
    ASSERT_TRUE(lockstep.HasRemotePeers());
    ASSERT_EQ(BATTLE_RoutePlayerOrder(route, 1, order, true, &pMade), PLAYER_ORDER_LOCKSTEP);
    EXPECT_EQ(pMade->m_nStartFrame, session.GetBattleFrame() + 7);
    EXPECT_EQ(local.GetHeldCount(), 2) << "not into the local source";

    // Its peer gone: N + 2, straight into the session before the next frame.
    lockstep.OnPlayerLeft(2);
    ASSERT_FALSE(lockstep.HasRemotePeers());
    ASSERT_EQ(BATTLE_RoutePlayerOrder(route, 1, order, true, &pMade), PLAYER_ORDER_SESSION);
    EXPECT_EQ(pMade->m_nStartFrame, session.GetBattleFrame() + 2);
}
} // namespace
