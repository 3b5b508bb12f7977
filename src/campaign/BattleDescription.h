// SBattleDescription: what an engagement that goes to battle hands to the battle mode. The world map
// owns it (it builds it when the player commands a battle) and gives it to the registered launcher,
// which turns it into the battle mode's own set-up. It is a plain record: no pointer in it is owned.
//
// Four sides in the order first attacker, first defender, second attacker, second defender; a side
// without an army has army id -1. The player's side index is one of 0..3.
#pragma once

#include "base/IntList.h"
#include "base/UIntMap.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCampaignData;

struct SBattleSide
{
    // Kinds of the side's player record.
    static constexpr int32_t KIND_HUMAN = 0;
    static constexpr int32_t KIND_COMPUTER = 1;
    // Relations of a side's player record towards a side.
    static constexpr int32_t RELATION_NONE = 0;  // that side has no army
    static constexpr int32_t RELATION_SAME = 1;  // itself or the other side of its own team
    static constexpr int32_t RELATION_ENEMY = 3; // a side of the other team

    int32_t nArmyId = -1;            // the world army (-1: the side is empty)
    int32_t nLeaderId = -1;          // the army's leader
    std::vector<int32_t> generalIds; // the general first, then his subordinates (army order)
    int32_t nNationId = -1;
    int32_t nCivilization = -1; // of the army's base city
    int32_t nColour = -1;       // the nation's colour (0..17)
    int32_t nFlag = -1;         // the nation's flag
    int32_t nMorale = 0;
    // The side's player record.
    int32_t nPlayerId = -1; // the side index
    int32_t nKind = KIND_COMPUTER;
    int32_t nSlot = 0;                    // the local player slot
    std::array<int32_t, 4> anRelations{}; // towards sides 0..3
    int32_t nFacing = 0;                  // degrees: attackers 90 (towards +x), defenders 270
    int32_t nDeployment = 0;              // attackers 6 alone, else 7 / 5; defenders 2 alone, else 3 / 1

    bool IsEmpty() const { return nArmyId < 0; }
};

struct SBattleDescription
{
    static constexpr int32_t SIDE_COUNT = 4;
    static constexpr int32_t MODE_VALUE = 5; // the battle's deployment mode

    int32_t nArmyCount = 0;     // attackers + defenders
    int32_t nResult = -1;       // filled by the battle
    std::string strBattlefield; // the battlefield for the first attacker's position
    int32_t nModeValue = MODE_VALUE;
    int32_t nFlag = 1;
    int32_t nCastleFlag = 0; // 1 at a castle
    int32_t nPersonId = -1;  // handed through (the defending general at a castle)
    int32_t nCastleId = -1;
    CCampaignData* pCampaign = nullptr; // handed to the battle with the description
    int32_t nPlayerSide = 0;            // 0..3
    // Army id -> strength and unit count at the engagement; the battle hands them back unchanged.
    std::map<int32_t, int32_t> strengthBefore;
    std::map<int32_t, int32_t> unitsBefore;
    std::array<SBattleSide, SIDE_COUNT> sides;
};

// What a fought battle hands back to the campaign (the after-battle mode's return, which the world map
// takes as its start record's kind 2 and which CEngagement::ReportFromReturn turns into the report that
// books it). A plain record with the return's documented members; the shell's start record
// (CWrldBattleReturnInfo) is this record and the two values the world map does not read.
struct SBattleReturn
{
    CUIntMap m_StrengthBeforeByArmy; // army id -> strength when the engagement sent it to battle
    CUIntMap m_UnitsBeforeByArmy;    // army id -> unit count then
    int32_t m_nPlayerGeneralId = -1; // the general of the player's army
    uint8_t m_bOutcome = 0;          // the after-battle mode's outcome byte: non-zero, side A won
    int32_t m_nCastleFlag = -1;      // 1: fought at a castle
    int32_t m_nDefenderGeneralId = -1; // the person handed to the engagement (the defending general at a castle)
    int32_t m_nCastleId = -1;
    CIntList m_SideAGeneralIds; // the player's general first, then up to four more
    CIntList m_SideBGeneralIds; // up to four
};

// What the battle mode registers with the world map: it turns the description into its set-up and
// takes the campaign. Launch is called once per battle; true when the battle mode took it.
class IBattleLauncher
{
public:
    virtual ~IBattleLauncher() = default;
    virtual bool Launch(const SBattleDescription& description) = 0;
};
