// The deployment of a network battle: the exchange with the other players (netplay/DeploymentExchange)
// wired into the deployment mode. OK builds the battle as in every battle, then commits it to the
// exchange and waits (the screen goes on drawing) until every other human player's description and
// formation set are here and ours are acknowledged; the hand-over then takes their army set-ups and the
// host's seeds into the battle, writes their formation sets for the battle, and the battle (mode 4) starts
// in lockstep over the session. A player who leaves ends the battle for this machine: a notice, then the
// main menu.
#include "battlemode/DDModeTctc.h"

#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "engine/Renderer.h"
#include "netplay/DeploymentExchange.h"
#include "netplay/LobbyRules.h"
#include "platform/dpnet.h"
#include "shell/DPlayManager.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <ctime>

namespace
{
constexpr const char* TCTC_ABORTED_KEY = "LOCALTEXT_TCTC_NETWORK_ABORTED";
}

int32_t CDDModeTctc::GetLocalSlot() const
{
    if (IsNetworkBattle() && LOBBY_IsSlot(m_Setup.m_Session.m_nLocalSlot))
        return m_Setup.m_Session.m_nLocalSlot;
    return PLAYER_DEFAULT_LOCAL_SLOT;
}

void CDDModeTctc::StartExchange()
{
    if (!g_pDPlayManager)
    {
        WLIB_Log(75, "CDDModeTctc - a network battle without a session; it cannot be fought\n");
        m_bNetworkLeft = true;
        return;
    }
    // The description the peers' set-ups are checked against: the one this machine builds from the same
    // set-up (players, relations, colours).
    m_pExpected = std::make_unique<CBattleInfo>();
    BATTLE_FillBattleInfoFromSetup(m_Setup, *m_pExpected);
    m_pExpected->m_pCampaign = nullptr;
    CDeploymentExchange::SSettings settings;
    settings.nLocalSlot = GetLocalSlot();
    settings.nLocalArmy = m_nLocalSide;
    settings.bHost = m_Setup.m_Session.m_bIsHost != 0;
    const uint32_t nLocalPlayer = g_pDPlayManager->GetLocalPlayerID();
    for (const CMultiPlayerInfo* pEntry : m_Setup.m_Session.m_HumanEntries)
    {
        if (pEntry->m_nSlot == settings.nLocalSlot || static_cast<uint32_t>(pEntry->m_nPlayerId) == nLocalPlayer)
            continue;
        settings.others.push_back({static_cast<uint32_t>(pEntry->m_nPlayerId), pEntry->m_nSlot, pEntry->m_nArmyIndex,
                                   pEntry->m_nSlot == 0});
    }
    settings.pExpected = m_pExpected.get();
    settings.pDefaultSet = &m_Formations;
    m_pExchange = std::make_unique<CDeploymentExchange>(*g_pDPlayManager, settings);
    WLIB_Log(100, "CDDModeTctc - a network battle: slot %d, army %d, %zu other players\n", settings.nLocalSlot,
             settings.nLocalArmy, settings.others.size());
}

HRESULT CDDModeTctc::HandleDirectPlayMessage(void*, DWORD messageType, void* message)
{
    if (!m_pExchange || !message)
        return S_OK;
    if (messageType == DPN_MSGID_RECEIVE)
    {
        const auto* received = static_cast<const DPNMSG_RECEIVE*>(message);
        m_pExchange->OnReceive(received->dpnidSender, received->pReceiveData, received->dwReceiveDataSize);
    }
    else if (messageType == DPN_MSGID_DESTROY_PLAYER)
        m_pExchange->OnPlayerLeft(static_cast<const DPNMSG_DESTROY_PLAYER*>(message)->dpnidPlayer);
    return S_OK;
}

void CDDModeTctc::CommitToExchange(std::unique_ptr<CBattle3DData> pData)
{
    if (!m_pExchange || m_pPendingBattle)
        return;
    m_pPendingBattle = std::move(pData);
    m_pExchange->Commit(m_pPendingBattle->m_Info, m_Formations, GetTickCount(),
                        static_cast<uint32_t>(std::time(nullptr)));
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
}

void CDDModeTctc::TickExchange()
{
    if (m_bNetworkLeft || IsChangeRequested())
        return;
    if (!m_pExchange || m_pExchange->IsAborted())
    {
        WLIB_Log(100, "CDDModeTctc - a player left the network battle; back to the main menu\n");
        m_bNetworkLeft = true;
        GAME_QueuePlayerNotice(TCTC_ABORTED_KEY, "A player has left; the battle is called off.");
        LeaveNetworkBattle();
        return;
    }
    m_pExchange->Tick(GetTickCount());
    if (!m_pPendingBattle || !m_pExchange->IsReady())
        return;
    std::vector<std::pair<int32_t, const CFormationSet*>> sets;
    if (!m_pExchange->Finish(m_pPendingBattle->m_Info, sets))
        return;
    // The opponents' formation lists, as the battle reads them.
    for (const auto& [nArmy, pSet] : sets)
    {
        char path[300];
        CFormationSet::GetMultiplayFileName(nArmy, path, sizeof path);
        CMyFile file;
        const bool bWritten = file.Open(path, "swb") && pSet->Write(file);
        if (!file.Close() || !bWritten)
            WLIB_Log(75, "CDDModeTctc - the formation lists of army %d cannot be written to %s\n", nArmy, path);
        else
            WLIB_Log(100, "TCTC: received army %d's cust formation list with size %d\n", nArmy,
                     pSet->GetArmyFormations().GetCount());
    }
    // The other players' generals came with their descriptions and are this mode's now: they are held
    // with the deployment's own persons, which the battle and the after-battle screen point at until the
    // next battle frees them.
    if (m_bPersonsOwned)
        for (const CArmyInfo& army : m_pPendingBattle->m_Info.m_ArmyInfos)
            for (CPerson* pPerson : army.m_Persons)
                if (pPerson && !m_Persons.Contains(pPerson))
                    m_Persons.AddTail(pPerson);
    // The battle runs on the session's players: it keeps a copy of the session for as long as it runs.
    m_pPendingBattle->m_Info.m_pSession = GAME_HoldNetworkSession(m_Setup.m_Session);
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    HandOverBattle(std::move(m_pPendingBattle), "network battle");
    CDDMode::SignalModeChange(MODE_BATTLE3D);
}

void CDDModeTctc::LeaveNetworkBattle()
{
    if (m_pPendingBattle && g_pRenderer)
        g_pRenderer->PopCursor();
    m_pPendingBattle.reset();
    // The network game ends here: its entries go, and the session is made ready for the next game.
    m_Setup.m_Session.DeleteEntries();
    GAME_ReinitDirectPlay();
    CDDMode::SignalModeChange(MODE_MENU);
}
