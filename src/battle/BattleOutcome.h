// The end of a battle as the model decides it, and the after-battle record's body. The battle mode's
// frame, the frame driver (battle/BattleDriver.h) and the runner all ask the same end check; the runner
// and the battle mode fill the same record (the runner then applies the results itself; in the game the
// after-battle mode does).
//
// The end check, relative to the local army (present: the army is still active, CArmy::IsActive, an
// arrived division's leader on the field; defeated: no division of it is left in the battle):
//   a. no present army is an enemy of the local army: over at once;
//   b. otherwise no present army is anything but its enemy (the local side is gone): over at once;
//   c. otherwise victory when every enemy army is defeated, defeat when the local army is; the battle
//      mode then starts its 15 s end timer (victory is tested first).
// Without a local army (two computer armies, a replay without one, a network player gone) the battle is
// over when no two present armies are enemies; the reference army (whose record is built) is then the
// one a network battle chooses: present, not defeated, most figures (CArmy::GetUnitCount(true)), the
// first on ties.
#pragma once

#include "base/RandomStreams.h"
#include "base/UIntMap.h"
#include "battle/BattleInfo.h"
#include "people/PersonList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArmy;
class CBattlefield;
class CBattleSession;
class CCampaignData;

// The side of an army: the lowest army id it is allied with (itself included).
int BATTLE_SideOf(const CArmy& army);

enum EBattleEndCheck : int
{
    BATTLE_CHECK_RUNNING = 0,
    BATTLE_CHECK_OVER,    // a. or b. (or, without a local army, no two hostile present armies)
    BATTLE_CHECK_VICTORY, // c.: every enemy army defeated
    BATTLE_CHECK_DEFEAT,  // c.: the local army defeated
};

// Whether an army is defeated: no division of it left in the battle.
bool BATTLE_IsArmyDefeated(const CArmy& army);
// The end check above for the local army (-1: none).
EBattleEndCheck BATTLE_CheckEnd(const CBattlefield& field, int32_t nLocalArmy);
// The side (its lowest army id) of the first army in list order whose whole side has no present army,
// or -1 when every side has one (a battle over because no two sides are enemies any more).
int BATTLE_FindGoneSide(const CBattlefield& field);
// The reference army without a local army (-1 when no army is present and undefeated).
int32_t BATTLE_FindReferenceArmy(const CBattlefield& field);

// The end of a network battle, alike on every peer: it is decided on the battle's state after each frame,
// never on which army is local or on when a peer's pass looks. At the first frame at which the end check
// (c. above) finds a victory or a defeat seen from any human army of the battle, the end is found and the
// reference army chosen (BATTLE_FindReferenceArmy: present, not defeated, most figures, the first on ties).
// A reference army the computer plays ends the battle at that frame, on every peer; a human one's player
// gets the end dialog once the battle mode's end timer passes, and the other player none: his battle ends
// when the reference player leaves it (his end message).
struct SNetworkBattleEnd
{
    int32_t nFoundFrame = -1;    // the frame after which the end was found; -1: not yet
    int32_t nReferenceArmy = -1; // the reference army chosen then (-1: none is present and undefeated)
    bool bReferenceHuman = false;
    bool IsFound() const { return nFoundFrame >= 0; }
    // The battle is over at the found frame: the reference army is the computer's (or there is none).
    bool IsOverAtOnce() const { return IsFound() && !bReferenceHuman; }
};
// The check after frame nFrame; true when it found the end at this frame (then the record holds it; once
// found it stays as it was).
bool BATTLE_StepNetworkEnd(const CBattlefield& field, int32_t nFrame, SNetworkBattleEnd& end);

// The after-battle record's body (the battle mode wraps it as mode 7's payload). It keeps counts, ids and
// results, no pointer into the battle: the persons are the description's (the campaign's, or the
// description's owner's), the division lists are their counts. The campaign pointer moves into it
// exactly once (from the description, which no longer holds it) and the record's holder owns it then.
class CAfterBattleData
{
public:
    static constexpr int SLOTS = 4;
    static constexpr int DIVISIONS = 25;

    CAfterBattleData();
    CAfterBattleData(const CAfterBattleData&) = delete;
    CAfterBattleData& operator=(const CAfterBattleData&) = delete;

    // One army's part.
    struct SArmy
    {
        int32_t nArmyId = -1;
        int32_t nGeneralId = -1;
        CArmyResults results;
        CPersonList persons; // pointers; not owned
        int32_t anDivisionGeneralIds[DIVISIONS];
        int32_t nDivisionCount = 0;
        // The battalion leaders the battle made for this army's divisions (the battalion results point
        // at them): taken from the divisions when the record is filled, deleted with the record.
        std::vector<std::unique_ptr<CPerson>> leaders;
        SArmy();
        ~SArmy();
        SArmy(const SArmy&) = delete;
        SArmy& operator=(const SArmy&) = delete;
    };

    // The part of army nArmyId (own, ally or enemy), or null.
    SArmy* FindArmy(int32_t nArmyId);

    bool m_bVictory = false;
    int32_t m_nPersonFileId = -1;
    int32_t m_nBattleOrigin = -1;
    SArmy m_Own;
    SArmy m_Allies[SLOTS];
    SArmy m_Enemies[SLOTS];
    int32_t m_nCastleBattle = 0;
    int32_t m_nCastleId = -1;
    int32_t m_nEngagementPersonId = -1;
    int32_t m_nFourthValue = 0;
    CUIntMap m_StartStrengths;
    CUIntMap m_StartUnitCounts;
    CCampaignData* m_pCampaign = nullptr; // owned by the record's holder once moved in
    bool m_bHasRandomSet = false;         // a campaign battle hands its set back here
    CRandomStreams m_RandomSet;
};

// Fills the record from the battle (inside the session's random scope: every army's FillBattleResults),
// seen from nReference (the local army, else BATTLE_FindReferenceArmy): its own part, allies (relation 1)
// and enemies (relation 3) in the next free slots in army order, others left out; the description's
// values; the campaign moved from the description (its pointer cleared); a description that carried a
// random set gets the session's set back (CopyStreamsOut). Every army's results are filled, also of
// armies left out, so the persons of every army can be given theirs (ForEachResults).
void BATTLE_FillAfterBattleData(CBattleSession& session, CBattleInfo& info, int32_t nReference,
                                CAfterBattleData& record);

// Wins and losses into the persons' reward records (extra value 0 won, 1 lost): the own army and the
// allies won on a victory, the enemies lost; the reverse on a defeat. Once per battle, with the results
// applied: the after-battle screen counts them, and the runner in its place.
void BATTLE_CountWinsAndLosses(CAfterBattleData& record);
