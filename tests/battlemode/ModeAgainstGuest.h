// The 3-D battle mode hosting a network battle against the runner's battle as a headless guest in the
// same process: two lockstep peers over the in-memory transport (the mode's the host, slot 0, the
// battle's first army; the guest slot 1, its second army), the guest stepped by its own frame driver as
// the network runner steps it, and the road of the guest player's commands.
#pragma once

#include "army/Army.h"
#include "battle/BattleDriver.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/PlayerOrderRoute.h"
#include "netplay/Lockstep.h"
#include "support/MemoryPeerNet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CModeAgainstGuest
{
public:
    static constexpr uint32_t HOST = 101;
    static constexpr uint32_t GUEST = 202;

    // The mode and the runner hold the same battle (one description, one seed); the lockstep is set as
    // the mode's order source until the harness ends.
    CModeAgainstGuest(CDDModeBattle3D& mode, CBattleRunner& runner)
        : m_Mode(mode), hostPort(net, HOST, GUEST), guestPort(net, GUEST, HOST),
          host(mode.GetSession(), hostPort), guest(runner.GetSession(), guestPort),
          guestDriver(runner.GetSession(), guest)
    {
        for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            armies.push_back(pArmy->GetArmyId());
        bReady = armies.size() >= 2;
        EXPECT_TRUE(bReady) << "a battle of two armies at least";
        for (CLockstep* pLockstep : {&host, &guest})
            if (bReady)
            {
                bReady =
                    bReady &&
                    pLockstep->AddPlayer({HOST, 0, armies[0], -1, true, pLockstep == &host, u"Host"}) &&
                    pLockstep->AddPlayer({GUEST, 1, armies[1], -1, false, pLockstep == &guest, u"Guest"});
            }
        EXPECT_TRUE(bReady);
        net.peers[HOST] = &host;
        net.peers[GUEST] = &guest;
        mode.SetOrderLockstep(&host);
        guestRoute.pSession = &runner.GetSession();
        guestRoute.pLockstep = &guest;
    }
    ~CModeAgainstGuest()
    {
        m_Mode.SetOrderLockstep(nullptr); // the lockstep goes before the mode
        net.peers.clear();
    }
    CModeAgainstGuest(const CModeAgainstGuest&) = delete;
    CModeAgainstGuest& operator=(const CModeAgainstGuest&) = delete;

    // A player's command: division 0 of his army moves to (nX, 4480), facing east.
    static SCommandOrder Move(int32_t nX)
    {
        SCommandOrder order;
        order.nDivision = 0;
        order.nType = bttlorder::MOVE;
        order.target = CPt2i(nX, 4480);
        order.facing = COrientation::FromDegrees(90.0f);
        return order;
    }

private:
    CDDModeBattle3D& m_Mode;

public:
    bool bReady = false;
    std::vector<int32_t> armies; // the battle's army ids in its order
    memnet::CMemoryNet net;
    memnet::CMemoryPort hostPort;
    memnet::CMemoryPort guestPort;
    CLockstep host;
    CLockstep guest;
    CBattleDriver guestDriver;
    SPlayerOrderRoute guestRoute;
};
