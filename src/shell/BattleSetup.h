// CBattleSetup: the payload with which a mode that starts a battle hands it to the tactical deployment
// mode: which armies fight (up to four sides), who leads and who plays each, where each deploys and
// which way it faces, the terrain and the weather, and the campaign the battle belongs to. It lives
// only in memory (no file form): built by the producer (the single-battle menu, later the world map
// and the network lobby), carried in the transfer record, and copied by the tactical mode.
//
// Per-side fields are arrays of four indexed by side 0..3 (the side is also the army index). A side
// takes part when its nation id is not -1.
//
// Ownership: the record owns its members but not the campaign. Whoever holds the campaign pointer last
// deletes the campaign; the record's destructor never does. The network session of lobby battles
// joins the record with the lobby.
#pragma once

#include "base/Orientation.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "battle/Player.h"
#include "shell/ModeData.h"

#include <cstdint>

class CCampaignData;

class CBattleSetup : public CModeData
{
public:
    static constexpr int SIDE_COUNT = 4;
    // Battle origins.
    static constexpr int32_t ORIGIN_SINGLE_BATTLE = 0;
    static constexpr int32_t ORIGIN_CAMPAIGN = 1;
    static constexpr int32_t ORIGIN_NETWORK = 2;
    static constexpr int32_t DEFAULT_MORALE = 50;
    // Player kinds.
    static constexpr int32_t PLAYER_HUMAN = 0;
    static constexpr int32_t PLAYER_COMPUTER = 1;

    CBattleSetup() { Reset(); }
    ~CBattleSetup() override = default; // the campaign is not deleted

    CBattleSetup(const CBattleSetup&) = delete;
    CBattleSetup& operator=(const CBattleSetup&) = delete;

    // Every field back to its first value: ids -1, morale 50, facings 0 degrees, players reset, empty
    // terrain name and maps, no campaign (the campaign is not deleted).
    void Reset();

    // Whether side s (0..3) takes part.
    bool IsSideInBattle(int s) const { return s >= 0 && s < SIDE_COUNT && m_anNationId[s] != -1; }

    int32_t m_nArmyCount = 0;
    int32_t m_nBattleOrigin = ORIGIN_SINGLE_BATTLE;
    int32_t m_nPersonFileId = -1; // the generals' person list when there is no campaign
    int32_t m_nWeather = -1;      // 0..4 a fixed kind, 5 chosen by the battle mode, -1 none
    int32_t m_anLordId[SIDE_COUNT] = {-1, -1, -1, -1};
    int32_t m_anPositionCode[SIDE_COUNT] = {-1, -1, -1, -1}; // 0 north .. 7 north-west
    COrientation m_aFacing[SIDE_COUNT];
    int32_t m_anNationId[SIDE_COUNT] = {-1, -1, -1, -1};
    int32_t m_anCivilization[SIDE_COUNT] = {-1, -1, -1, -1};
    int32_t m_anMorale[SIDE_COUNT] = {DEFAULT_MORALE, DEFAULT_MORALE, DEFAULT_MORALE, DEFAULT_MORALE};
    CPlayerList m_Players;
    int32_t m_anNationColor[SIDE_COUNT] = {0, 0, 0, 0};
    int32_t m_anNationFlagId[SIDE_COUNT] = {0, 0, 0, 0};
    CMyString m_strTerrainName;
    int32_t m_nCastleBattle = 0;
    int32_t m_nEngagementPersonId = -1;
    int32_t m_nCastleId = -1;
    int32_t m_nEngagementValue4 = 0;
    CUIntMap m_StartStrengths;  // world army id -> strength when the battle began
    CUIntMap m_StartUnitCounts; // world army id -> number of units when the battle began
    CCampaignData* m_pCampaign = nullptr; // not owned by the record
};
