// The payload of the 3-D battle mode (mode 4): the battle description, as the deployment mode and the
// command line (replays) make it. The mode copies the description (CBattleInfo::SetEqualTo) and takes
// the campaign it carries; a payload deleted with its campaign still in it (no battle mode took it)
// deletes the campaign, so the campaign always has exactly one holder.
#pragma once

#include "battle/BattleInfo.h"
#include "battle/Order.h"
#include "shell/ModeData.h"

#include <cstdint>
#include <vector>

class CBattle3DData : public CModeData
{
public:
    CBattle3DData() = default;
    CBattle3DData(const CBattle3DData&) = delete;
    CBattle3DData& operator=(const CBattle3DData&) = delete;
    ~CBattle3DData() override;

    // The battle. Its m_pCampaign is owned by this record until the battle mode takes it.
    CBattleInfo m_Info;
    // A seed given by the maker (the command line, a replay, a test): stream 0 is seeded with it instead
    // of the calendar time (a menu battle) or the host's seed (a network battle). A description that
    // carries a random set starts from that set either way.
    bool m_bHasSeed = false;
    uint32_t m_nSeed = 0;
    // Orders given by a script instead of a player (an order file, a test): each entry goes in as the
    // player's command would, BATTLE_PLAYER_ORDER_LEAD frames before its start frame (the local source's script),
    // exactly as the runner gives its --orders. The mode copies them.
    COrderInformationList m_ScriptedOrders;
    // The local army's formation lists in their buffer form, given by a second copy of the game that
    // deploys in the first one's folder and so writes no current lists (file 3722) of its own: the battle
    // reads them in place of that file. Empty otherwise.
    std::vector<uint8_t> m_LocalFormationBytes;
};
