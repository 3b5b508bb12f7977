// A battle built from its description (CBattleInfo) in one session, in the documented order. The
// battle mode, the headless runner (--description, --campaign) and the tests call the same operation,
// so every peer and every replay builds the same battle with the same draws.
//
// The steps, each inside the session's random scope:
//   seeding         a description that carries a random set (a campaign battle) starts from it
//                   (CBattleSession::CopyStreamsIn); any other is seeded with the seed the caller
//                   resolved (the calendar time for a menu battle, the host's seed in a network battle,
//                   the runner's and the tests' own);
//   battlefield     the description's battlefield ("data\bttl3d\terrain\<name>.ted"), or the open field
//                   for an empty name;
//   weather         BATTLE_InitWeather: setting 5 is chosen by the field's weather flags (one draw) and
//                   written back into the description; then the weather starts;
//   army data       the formation sets (file ids 3721 and 3722 through CBattleServices; in a network
//                   battle each other player's lists, below), one army per set-up record with a nation,
//                   the leadership factors;
//   music           the music track's index, one draw 0..4 (headless too: it is a stream-0 draw);
//   division orders BATTLE_InitDivisionOrders: aggressiveness, the first orders, the figures started on
//                   them, the ballistic table, the late arrivals and pre-battle losses with their popups;
//   terrain objects the terrain object database (file id 3720); unreadable: the set-up fails; kept
//                   in the result (read-only) for the view's terrain icons;
//   flags           BATTLE_CreateArmyFlags: each army's two flags, the army's position at flag 0;
//   battle start    frame 0.
// Between the steps the caller's observer runs (the mode's loading bar and view steps): it must draw
// nothing from stream 0 (tests pin the draw count after each step).
#pragma once

#include "battle/FormationSet.h"
#include "battle/TerrainRectDB.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArmy;
class CBattleInfo;
class CBattleSession;
class CReplayBttlData;

enum EBattleSetUpStep : int
{
    BATTLE_SETUP_SEEDING = 0,
    BATTLE_SETUP_BATTLEFIELD,
    BATTLE_SETUP_WEATHER,
    BATTLE_SETUP_ARMY_DATA,
    BATTLE_SETUP_MUSIC,
    BATTLE_SETUP_DIVISION_ORDERS,
    BATTLE_SETUP_TERRAIN_OBJECTS,
    BATTLE_SETUP_FLAGS,
    BATTLE_SETUP_START,
    BATTLE_SETUP_STEP_COUNT
};

// The profiler section of a step ("CDDMB3D::Init-Battlefield", ...) and the loading bar's percent after
// it (-1: the bar does not move).
const char* BATTLE_SetUpStepName(EBattleSetUpStep eStep);
int BATTLE_SetUpStepPercent(EBattleSetUpStep eStep);

// The formation sets the battle's armies refer to: they must outlive the battle (declare them before
// the session).
struct SBattleFormationSets
{
    CFormationSet local;    // the local human army's: 3722, or 3721 when its record asks for the defaults
    CFormationSet computer; // every other army's: 3721
    // A network battle's other players' armies (a human army of another slot than the local player's),
    // by army id: 3721 when the army's record asks for the defaults, else the lists the deployment
    // received from that player and wrote ("data\cmn\cmn_data_Multiplay_OpponentWithArmyID%dFormationLists
    // .fed", CFormationSet::GetMultiplayFileName). Null for every other army.
    std::unique_ptr<CFormationSet> opponents[4];
    // The local army's lists given in their buffer form in place of file 3722 (a second copy of the game
    // deploying in the first one's folder writes no current lists); empty: the file.
    std::vector<uint8_t> localGiven;
    // A replay's playback (not owned; null: none): the local army is the replay's, and every army whose
    // formation set in the replay is not empty takes it (the local and the remote human armies); the
    // others take the sets above.
    CReplayBttlData* pPlayback = nullptr;
};

// What the set-up found out, for the caller.
struct SBattleSetUpResult
{
    int32_t nLocalArmy = -1;   // the last human army of this machine (-1: none)
    int32_t nMusicTrack = -1;  // 0..4
    int32_t nWeatherSetting = -1;
    // The armies whose formation sets came from another player (SBattleFormationSets::opponents).
    bool abRemoteArmy[4] = {};
    uint32_t anDrawsAfter[BATTLE_SETUP_STEP_COUNT] = {}; // stream 0's counter after each step
    std::string strError;
    // The terrain object database the set-up read (the view's terrain icons read their records from
    // it); null when the set-up did not get that far. Nothing of the battle reads it.
    std::shared_ptr<const CTerrainRectDB> pTerrainDB;
};

// The music tracks of the index drawn (sound\...\*.wav).
extern const char* const BATTLE_MUSIC_TRACKS[5];

// Builds the battle. nSeed is used unless the description carries a random set. The description's
// weather setting 5 is replaced by the one chosen. False, with the reason, when the battlefield or the
// terrain object database cannot be read (the session is then left as far as it got).
bool BATTLE_SetUpFromInfo(CBattleSession& session, CBattleInfo& info, SBattleFormationSets& sets, uint32_t nSeed,
                          SBattleSetUpResult& result,
                          const std::function<void(EBattleSetUpStep)>& afterStep = nullptr);

// A recording after the set-up: the local army into the record, and the local army's formation set
// read a second time from its file (the defaults, file id 3721, when its record asks for them, else the
// current set, 3722, or the lists SBattleFormationSets::localGiven holds) into the record's set of its army
// id; in a network battle each other player's army's set read again from the file it was built from (3721, or
// that army's file the deployment wrote) into the record's set of that army, so that a replay builds every
// human army as it fought.
void BATTLE_RecordSetUp(CReplayBttlData& record, const CBattleInfo& info, const SBattleSetUpResult& result,
                        const SBattleFormationSets* pSets = nullptr);

// The local army of a description: the last of the four set-up records with a nation whose player is
// human and this machine's (the session's local player slot); -1 when none.
int32_t BATTLE_FindLocalArmy(const CBattleInfo& info, int32_t nLocalSlot);

// The weather step: setting 5 resolved by the field's weather flags (1: clear; 2 or 8: one draw 0..4 of
// (2, 2, 0, 3, 4); 4: one draw 0..3 of (2, 1, 3, 4); other: clear), then the weather of the setting
// started over the field (0 a rain shower with keyframes at 1000 and 2000, 1 snow, 2 clear, 3 and 4
// level 0.7 and 0.3; above 4 nothing). Returns the setting. Runs inside the session's scope.
int32_t BATTLE_InitWeather(CBattleSession& session, int32_t nSetting);

// The first orders and the late arrivals (inside the session's scope). nLocalArmy -1: the side of army
// 0 counts as friendly (so ties go to side 0). The popups go to the reference army's popup set (the
// local army, else army 0).
void BATTLE_InitDivisionOrders(CBattleSession& session, int32_t nLocalArmy);
void BATTLE_ScheduleLateDivisions(CBattleSession& session, int32_t nLocalArmy);

// Flag kind (terrain object type 500..503) and flag image file id of a civilisation and nation colour.
int BATTLE_FlagKindOf(int nCivilization);
int BATTLE_FlagFileIdOf(int nCivilization, int nColor);
// Both flags of every army (CArmy::CreateFlag at its default places: the free-place draws), the army's
// position at flag 0's.
void BATTLE_CreateArmyFlags(CBattleSession& session, const CBattleInfo& info);
