/*
 * Builds the lockstep of a network battle from the session record's player entries, then carries
 * the options flag and the notices between that lockstep and the battle mode.
 * BATTLE_MakeNetLockstep copies the entries into its own list, checks that list and only then
 * creates the lockstep and adds the players to it. CBattleNetPass keeps a reference to the
 * lockstep, which therefore has to outlive it; its constructor also writes the local slot into the
 * session.
 */
#include "battlemode/BattleNetPass.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "netplay/Lockstep.h"
#include "platform/dpnet.h"
#include "shell/MultiSession.h"
#include "shell/gamedefs.h"

namespace
{
// Text lookup handed to CLockstep::FormatNotice. A missing text manager, an id outside its
// capacity or an id without a block gives an empty string.
std::u16string GameText(int32_t nTextId)
{
    if (!g_pLocalTextManager || nTextId < 0 || nTextId >= g_pLocalTextManager->GetCapacity())
        return {};
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(nTextId);
    return block ? block->GetText() : std::u16string();
}
} // namespace

std::unique_ptr<CLockstep> BATTLE_MakeNetLockstep(CBattleSession& session, CMultiSession& multi, IPeerPort& port,
                                                  std::string& strError)
{
    constexpr int32_t BATTLE_ARMIES = 4;
    const uint32_t nLocalId = port.GetLocalPlayerId();
    std::vector<SLockstepPlayer> players;
    multi.Lock();
    // What is needed from the entries is copied while the lock is held, so no entry pointer is
    // used after Unlock. The checks wait until then, so their early returns cannot leave the
    // record locked.
    for (const CMultiPlayerInfo* pEntry : multi.m_HumanEntries)
    {
        if (pEntry == nullptr)
            continue;
        SLockstepPlayer player;
        player.nId = static_cast<uint32_t>(pEntry->m_nPlayerId);
        player.nSlot = pEntry->m_nSlot;
        player.nArmyId = pEntry->m_nArmyIndex;
        player.bLocal = player.nId == nLocalId;
        if (pEntry->m_pDescription)
        {
            player.name = pEntry->m_pDescription->strName;
            player.bHost = (pEntry->m_pDescription->dwPlayerFlags & DPNPLAYER_HOST) != 0;
        }
        // The first computer entry of the same side with an army in 0..3 wins. One outside that
        // range is passed over, while a human entry with such an army fails the whole call below.
        for (const CMultiPlayerInfo* pComputer : multi.m_ComputerEntries)
            if (pComputer != nullptr && pComputer->m_nSide == pEntry->m_nSide && pComputer->m_nArmyIndex >= 0 &&
                pComputer->m_nArmyIndex < BATTLE_ARMIES)
            {
                player.nAllyArmyId = pComputer->m_nArmyIndex;
                break;
            }
        players.push_back(player);
    }
    multi.Unlock();

    const auto fail = [&](const std::string& strWhy) -> std::unique_ptr<CLockstep> {
        strError = strWhy;
        WLIB_Log(75, "BATTLE_MakeNetLockstep - %s\n", strWhy.c_str());
        return nullptr;
    };
    bool bHasHost = false, bHasLocal = false;
    for (const SLockstepPlayer& player : players)
    {
        if (player.nSlot < 0 || player.nSlot >= CLockstep::SLOT_COUNT)
            return fail("player " + std::to_string(player.nId) + " has slot " + std::to_string(player.nSlot));
        if (player.nArmyId < 0 || player.nArmyId >= BATTLE_ARMIES)
            return fail("player " + std::to_string(player.nId) + " has army " + std::to_string(player.nArmyId));
        // A negative slot in the record leaves nothing to compare with, so the check is skipped.
        if (player.bLocal && multi.m_nLocalSlot >= 0 && player.nSlot != multi.m_nLocalSlot)
            return fail("the local player's entry has slot " + std::to_string(player.nSlot) + ", the record " +
                        std::to_string(multi.m_nLocalSlot));
        bHasHost = bHasHost || player.bHost;
        bHasLocal = bHasLocal || player.bLocal;
    }
    if (!bHasLocal)
        return fail("no entry is the local player's (" + std::to_string(nLocalId) + ")");
    if (!bHasHost)
    {
        // Only the hosting machine may fill the gap. The local entry is known to exist here
        // because bHasLocal was checked first.
        if (multi.m_bIsHost == 0)
            return fail("no entry is the host's");
        for (SLockstepPlayer& player : players)
            player.bHost = player.bLocal;
    }

    auto pLockstep = std::make_unique<CLockstep>(session, port);
    // A refused player returns null, and the partly filled lockstep is destroyed with its
    // unique_ptr.
    for (const SLockstepPlayer& player : players)
        if (!pLockstep->AddPlayer(player))
            return fail("player " + std::to_string(player.nId) + " shares a slot or an id with another");
    return pLockstep;
}

CBattleNetPass::CBattleNetPass(CLockstep& lockstep, CBattleSession& session) : m_Lockstep(lockstep)
{
    if (lockstep.GetLocalSlot() >= 0)
        session.SetLocalPlayerSlot(lockstep.GetLocalSlot());
    else
        WLIB_Log(75, "CBattleNetPass - the host's player list has no local player: the slot stays %d\n",
                 session.GetLocalPlayerSlot());
}

void CBattleNetPass::SetOptionsOpen(bool bOpen)
{
    m_Lockstep.SendOptionsOpen(bOpen);
}

bool CBattleNetPass::IsPeerInOptions() const
{
    return m_Lockstep.IsPeerInOptions();
}

std::vector<std::u16string> CBattleNetPass::TakeNoticeTexts()
{
    std::vector<std::u16string> texts;
    for (const SLockstepNotice& notice : m_Lockstep.TakeNoticeRecords())
    {
        // Only a player lost before the end makes this notice (one who leaves after it is no news).
        if (notice.eKind == SLockstepNotice::PLAYER_LEFT)
            WLIB_Log(50, "CBattleNetPass - the other player (%s) left at frame %d: the battle goes on without him\n",
                     WLIB_WideToUtf8String(notice.name).c_str(), notice.nFrame);
        texts.push_back(CLockstep::FormatNotice(notice, GameText));
    }
    return texts;
}
