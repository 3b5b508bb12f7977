/*
 * Turns one player command into an order entry stamped with its start frame, then hands it to the
 * lockstep if there is one, otherwise to the local order source.
 */
#include "battlemode/PlayerOrderRoute.h"

#include "base/wlib_sys.h"
#include "battle/BattleDriver.h"
#include "battle/BattleSession.h"
#include "battle/Order.h"
#include "netplay/Lockstep.h"

int32_t BATTLE_PlayerOrderStartFrame(int32_t nFrame, bool bRemotePeer)
{
    // A command given at frame 100 starts at 102, or at 107 with a remote peer.
    return nFrame + BATTLE_PLAYER_ORDER_LEAD + (bRemotePeer ? CLockstep::LEAD : 0);
}

EPlayerOrderRoad BATTLE_RoutePlayerOrder(const SPlayerOrderRoute& route, int32_t nArmy, const SCommandOrder& order,
                                         bool bPlayerFlag, const COrderInformation** ppMade)
{
    if (ppMade)
        *ppMade = nullptr;
    // Tested before anything is allocated, so a refusal has nothing to free.
    if (route.bPlayback || !route.pSession || (!route.pLocal && !route.pLockstep))
    {
        WLIB_Log(25, "BATTLE_RoutePlayerOrder - the order (type %d) is dropped: %s\n", order.nType,
                 route.bPlayback ? "a replay takes its orders from the replay" : "no order source");
        return PLAYER_ORDER_REFUSED;
    }
    // Asked once, so the start frame and the returned road agree on whether a remote peer is
    // there.
    const bool bRemote = route.pLockstep && route.pLockstep->HasRemotePeers();
    auto* pEntry = new COrderInformation();
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = order.nDivision;
    pEntry->m_nStartFrame = BATTLE_PlayerOrderStartFrame(route.pSession->GetBattleFrame(), bRemote);
    // The facing as the command computed it, finite and normalised (FromDegrees).
    auto* pOrder = new COrder(order.nType, order.target, order.nFormationId,
                              COrientation::FromDegrees(order.facing.GetDegrees()));
    pOrder->SetArmyOrder(bPlayerFlag);
    pEntry->SetOrder(pOrder);
    if (ppMade)
        *ppMade = pEntry;
    // The lockstep goes first even without remote peers; when it is null, the check at the top
    // guarantees pLocal.
    if (route.pLockstep)
    {
        route.pLockstep->GiveLocalOrder(pEntry);
        return bRemote ? PLAYER_ORDER_LOCKSTEP : PLAYER_ORDER_SESSION;
    }
    route.pLocal->Give(pEntry);
    return PLAYER_ORDER_SESSION;
}
