// CBattleSetupData: the data of one battle before its deployment: which armies fight (up to four
// sides), who leads and who plays each, where each deploys and which way it faces, the terrain and the
// weather, the engagement values of a campaign battle, and the campaign the battle belongs to. It is a
// plain model record: the shell's transfer payload (CBattleSetup, shell/BattleSetup.h) is this record
// plus the network session, and the battle description is built from it (battle/BattleDeployment.h).
//
// Per-side fields are arrays of four indexed by side 0..3 (the side is also the army index). A side
// takes part when its nation id is not -1; deployment skips any other side whatever else it holds.
//
// Ownership: the record owns its members but not the campaign. Whoever holds the campaign pointer last
// deletes the campaign; neither Reset nor the destructor does. A campaign battle also carries the
// campaign's random set (in memory only, copied with the campaign pointer): the deployment's draws are
// made in it and it travels on into the battle description.
#pragma once

#include "base/Orientation.h"
#include "base/RandomStreams.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "battle/Player.h"

#include <cstdint>
#include <string>

class CCampaignData;

class CBattleSetupData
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
    // The ranges the indexes of a set-up must keep before they name a file or an image set.
    static constexpr int32_t MIN_CIVILIZATION = 1;
    static constexpr int32_t MAX_CIVILIZATION = 8;
    static constexpr int32_t MAX_NATION_COLOUR = 18;
    static constexpr int32_t MIN_ARMY_COUNT = 2;

    CBattleSetupData() { Reset(); }
    virtual ~CBattleSetupData() = default; // the campaign is not deleted

    CBattleSetupData(const CBattleSetupData&) = delete;
    CBattleSetupData& operator=(const CBattleSetupData&) = delete;

    // Every field back to its first value: ids -1, morale 50, facings 0 degrees, players reset, empty
    // terrain name and maps, no campaign and no random set (the campaign is not deleted).
    void Reset();
    // Every field of the other record: the scalars, the per-side arrays (of the facings the degrees),
    // the players one by one, the terrain name, the engagement values, both maps (contents replaced),
    // the campaign pointer (both records then refer to one campaign) and the random set with it.
    void CopyDataFrom(const CBattleSetupData& other);
    // Field by field equality (the campaign by pointer, the random set by its state).
    bool IsDataEqual(const CBattleSetupData& other) const;

    // Whether side s (0..3) takes part.
    bool IsSideInBattle(int s) const { return s >= 0 && s < SIDE_COUNT && m_anNationId[s] != -1; }
    // The last side (in the order 0..3) whose player is human and on this machine's slot; -1 for none.
    int GetLocalSide(int32_t nLocalSlot) const;

    // Whether the record can be deployed: 2..4 armies, as many sides in the battle, every side in the
    // battle with a lord, a civilisation 1..8, a colour 0..18 and a player whose side index is the side,
    // at most one human side on this machine's slot; false with what is wrong in strWhy.
    bool Check(int32_t nLocalSlot, std::string& strWhy) const;

    // The campaign's random set, carried beside the campaign pointer.
    void SetRandomSet(const CRandomStreams& streams)
    {
        m_RandomSet = streams;
        m_bHasRandomSet = true;
    }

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
    bool m_bHasRandomSet = false;         // in memory only, with the campaign
    CRandomStreams m_RandomSet;
};
