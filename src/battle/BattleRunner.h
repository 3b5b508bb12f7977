// CBattleRunner: runs a battle headless, frame after frame, and checks it. The command-line front end is
// tools/battle (vellgard-battle); tests and benchmarks use the class directly.
//
// A run: build a built-in scenario in a battle session (seeding the session's stream 0 first), then per
// frame the session's own RunFrame followed by the runner's checks (all of them after every
// SetCheckEvery-th frame and the last, the counters after every frame). The checks observe the session
// after the frame and never take part in it: the battlefield's grid invariants, the pending order list's
// order, the counters (the frame counter advanced by exactly one, stream 0's counter never
// falling), and the figures' (BATTLE_CheckFigureInvariants: speed at least 1 while moving, facing in
// [0, 360), none on an obstacle) and the battalions' (BATTLE_CheckBattalionInvariants: every figure of
// a battalion listed once, the live count matching). The report of a frame carries the figures alive per
// army, stream 0's draws and the session's 64-bit state hash.
//
// The frames run through the frame driver (battle/BattleDriver.h), which feeds the session's pending
// orders from an order source and says when a whole battle has ended. The armies' own orders (their AI
// issuing to their divisions, the scenarios' set-up orders, the melee scenario's stand-in battalions)
// are steps of the battle itself, not orders of a source: they do not pass through the pending orders
// and run again alike in a replay. The runner's sources: the local one (orders given as a player gives
// them: SetPlayerOrders) or a replay of a journal (ReplayJournal) in its place.
#pragma once

#include "battle/ArmyScenario.h"
#include "battle/BattleDriver.h"
#include "battle/BattleJournal.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/FormationSet.h"
#include "people/PersonList.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArmyResults;
class CBattleInfo;
class CReplayBttlData;


// The runner's exit codes (those of the campaign runner).
enum EBattleRunnerExit : int
{
    BATTLE_RUNNER_DONE = 0,
    BATTLE_RUNNER_INVARIANT_BROKEN = 1,
    BATTLE_RUNNER_DATA_UNREADABLE = 2,
    BATTLE_RUNNER_BAD_COMMAND_LINE = 3,
    BATTLE_RUNNER_PEER_LOST = 4, // a network battle's other player left before its end
};

// What one frame reports.
struct SBattleFrameReport
{
    struct SArmyAlive
    {
        int32_t nArmyId = 0;
        int32_t nAlive = 0; // the army's figures with hit points above 0
    };
    int32_t nFrame = 0;            // the battle frame counter after the frame (0: after set-up)
    std::vector<SArmyAlive> alive; // per army, in the battlefield's army order
    uint32_t nDraws = 0;           // counted draws of stream 0 since the seeding
    uint64_t nHash = 0;            // CBattleSession::Hash
    // "frame 200 alive 0:48 1:48 draws 412 hash 0123456789abcdef"
    std::string ToString() const;
};

class CBattleRunner : private IBattleFrameObserver
{
public:
    // The built-in scenarios, made in memory.
    // "empty": an open field without terrain objects; two armies (ids 0 and 1) of three divisions of
    // two battalions of eight figures each, facing each other across the field, placed by the
    // battlefield's placement walk from crowded rows (so the walk draws).
    static constexpr const char* SCENARIO_EMPTY = "empty";
    // "field:NAME": the battlefield of the description "data\bttl3d\terrain\NAME.ted" of the game
    // folder (its terrain objects from the terrain object database), the armies of "empty", and each
    // army's two flags. A description that cannot be read is data that cannot be read.
    static constexpr const char* SCENARIO_FIELD_PREFIX = "field:";
    // "walk": 20 figures of one army walk to their slots on the open field (BATTLE_SetUpWalkScenario,
    // battle/WalkScenario.h); their paths cross, so they steer round each other.
    static constexpr const char* SCENARIO_WALK = "walk";
    // Two lines that close and fight until one side is gone.
    static constexpr const char* SCENARIO_MELEE = "melee";
    // "battalions": two armies of six battalions, one of each type the divisions make per army, in
    // formation on the open field; half are ordered forward, half attack the battalion across the
    // field (BATTLE_SetUpBattalionScenario, battle/BattalionScenario.h).
    static constexpr const char* SCENARIO_BATTALIONS = "battalions";
    // "divisions": two armies with a division of every kind, commanders from the game folder's default
    // person list, sub-commanders generated from its name lists, all given marching orders, and a late
    // division (BATTLE_SetUpDivisionScenario, battle/DivisionScenario.h).
    static constexpr const char* SCENARIO_DIVISIONS = "divisions";
    // Whole battles (BATTLE_SetUpArmyScenario, battle/ArmyScenario.h): "duel", one division a side (160
    // figures); "lines", 12 a side (1,920); "four-armies", two allied armies a side of 12 divisions each
    // (3,840). The armies are computer players and fight on their own.
    static constexpr const char* SCENARIO_DUEL = "duel";
    static constexpr const char* SCENARIO_LINES = "lines";
    static constexpr const char* SCENARIO_FOUR_ARMIES = "four-armies";
    static constexpr const char* SCENARIO_NAMES[] = {SCENARIO_EMPTY,     SCENARIO_WALK,  SCENARIO_MELEE,
                                                     SCENARIO_BATTALIONS, SCENARIO_DIVISIONS, SCENARIO_DUEL,
                                                     SCENARIO_LINES,     SCENARIO_FOUR_ARMIES};
    // The longest a whole battle runs when no cap is given.
    static constexpr int32_t WHOLE_BATTLE_FRAME_LIMIT = 100000;
    static bool IsScenario(const std::string& strName);

    CBattleRunner() { m_Driver.SetFrameObserver(this); }
    CBattleRunner(const CBattleRunner&) = delete;
    CBattleRunner& operator=(const CBattleRunner&) = delete;

    // Seeds the session's stream 0 with nSeed and builds the scenario (inside the session's random
    // scope). Returns BATTLE_RUNNER_DONE, BATTLE_RUNNER_BAD_COMMAND_LINE for an unknown scenario, or
    // BATTLE_RUNNER_DATA_UNREADABLE when a scenario's data cannot be read (strError says why).
    int SetUp(const std::string& strScenario, uint32_t nSeed, std::string& strError);
    // The same without seeding: the scenario draws from the session's set as it stands (for example
    // a campaign's set handed in with CBattleSession::CopyStreamsIn).
    int BuildScenario(const std::string& strScenario, std::string& strError);

    // A battle built from its description (BATTLE_SetUpFromInfo, battle/BattleSetUp.h: seeded with
    // nSeed unless the description carries a random set; the armies' formation sets are the runner's),
    // then every army's set-up invariants checked (CArmy::CheckSetUpInvariants:
    // BATTLE_RUNNER_INVARIANT_BROKEN when one breaks); a whole battle (the command line checks the
    // sub-commanders after it, CheckSubCommanders). A field or
    // database that cannot be read, or an army refused: BATTLE_RUNNER_DATA_UNREADABLE with the reason.
    // The description's persons and campaign must outlive the battle.
    int SetUpFromDescription(CBattleInfo& info, uint32_t nSeed, std::string& strError);
    // What the description's set-up found (local army, music track, weather, draws after each step).
    const SBattleSetUpResult& GetSetUpResult() const { return m_SetUp; }

    // One frame through the driver (the player's orders due given, the order source fed,
    // CBattleSession::RunFrame) and the checks after it; false, with the broken invariant and the frame
    // in strError, when a check fails (or the source had no orders for the frame). Once the driver's
    // end check holds (set by Run) no frame runs. The report is filled in either case.
    bool RunFrame(SBattleFrameReport& report, std::string& strError);
    // The report of the session as it stands; without bHash its hash is 0 (the hash walks the whole
    // battle state: the run takes it only for the frames it prints).
    SBattleFrameReport MakeReport(bool bHash = true) const;

    // The checks after the frames: all of them (CheckInvariants) after every nEvery-th frame the runner
    // runs and after the last frame of a run (its driver ended), the counters' (the frame counter
    // advancing by one, stream 0's draws never falling) after every frame. 1 (the default): every check
    // after every frame. Values below 1 count as 1.
    void SetCheckEvery(int32_t nEvery);
    // The army trace (vellgard-battle --army-trace): from frame nFrom on, after every nEvery-th frame,
    // one line per army (DescribeArmies). nEvery 0 (the default) prints none. A diagnostic of why a
    // battle stands: it reads the state and changes nothing.
    void SetArmyTrace(int32_t nEvery, int32_t nFrom)
    {
        m_nArmyTraceEvery = nEvery;
        m_nArmyTraceFrom = nFrom;
    }
    // Per army "trace frame F army A ai M situation S formation ID phase P engagement E advance-blocked
    // B divisions N:ORDER@X,Y ..." with each division's number, current order type and position
    // ("out" for one out of the battle, "late" for one not yet arrived).
    std::string DescribeArmies() const;
    int32_t GetCheckEvery() const { return m_nCheckEvery; }

    // The whole run: the report of the set-up (frame 0), then nFrames frames, printing to pOut the
    // report of every frame that is a multiple of nHashEvery (1: every frame) and of the last frame (the
    // state hash is taken for those frames only).
    // The checks run after the set-up too. BATTLE_RUNNER_DONE, or BATTLE_RUNNER_INVARIANT_BROKEN (the
    // failing frame's report printed, strError naming the invariant and the frame).
    int Run(int32_t nFrames, int32_t nHashEvery, std::FILE* pOut, std::string& strError);

    // The first broken invariant's name, empty when all hold.
    std::string CheckInvariants() const;
    // The check that broke after a frame the driver ran ("invariant broken after frame F: NAME"), empty
    // while all hold.
    const std::string& LastBroken() const { return m_strBroken; }

    // ---- orders, the journal and replays -------------------------------------------------------------
    // The frame driver and the local order source it feeds from (until ReplayJournal).
    CBattleDriver& GetDriver() { return m_Driver; }
    CLocalOrderSource& GetLocalOrders() { return m_LocalOrders; }
    // Orders given as a player gives them (the local source's script): each entry (a copy) is given to the local
    // source when the battle frame counter reaches its start frame less BATTLE_PLAYER_ORDER_LEAD (at
    // once when that is already past), so it is queued before the next frame and waits for its start
    // frame.
    void SetPlayerOrders(const COrderInformationList& orders);
    // The run's orders come from a replay of the journal (a copy) instead: the local source and the
    // player's orders are no longer fed.
    void ReplayJournal(const CBattleJournal& journal);
    // Writes the session's journal (the entries that ran, then those still waiting; the record's version
    // 2, with its checksum) to strPath, a host or game path (safe-save: an old file stays unless the
    // whole write succeeded). BATTLE_RUNNER_DONE, or BATTLE_RUNNER_DATA_UNREADABLE with the reason,
    // the system's ("the journal J could not be written: no space left on the device (the old file is
    // kept)"), also logged.
    int WriteJournal(const std::string& strPath, std::string& strError) const;
    // Reads a journal file (CBattleJournal's record, version 2 or 1, and nothing after it);
    // BATTLE_RUNNER_DATA_UNREADABLE with the reason (the reader's, logged: a checksum that does not match
    // is "the journal J is damaged: ... its checksum does not match") when it is missing or refused.
    static int ReadJournal(const std::string& strPath, CBattleJournal& journal, std::string& strError);
    // Reads a file of player orders: a COrderInformationList record and nothing after it.
    static int ReadPlayerOrders(const std::string& strPath, COrderInformationList& orders, std::string& strError);
    // Reads a battle description file (CBattleInfo's record and nothing after it); its army records'
    // persons then belong to the caller (CBattleInfo::ClearArmyPersons), and must outlive the battle.
    static int ReadDescription(const std::string& strPath, CBattleInfo& info, std::string& strError);

    // ---- replays (battle/ReplayBttlData.h) ----------------------------------------------------------------
    // Records the battle that SetUpFromDescription builds next into the record (not owned, null: none):
    // the description as it goes in and the seed first, the local army and its formation set after the
    // set-up.
    void SetRecord(CReplayBttlData* pRecord) { m_pRecord = pRecord; }
    // Writes the record with the run's journal (the entries that ran, then those still waiting) to
    // strPath (safe save). BATTLE_RUNNER_DONE, or BATTLE_RUNNER_DATA_UNREADABLE with the reason (also
    // without a record; a failed write says the system's reason: "the replay R could not be written: no
    // space left on the device (the old file is kept)").
    int WriteReplay(const std::string& strPath, std::string& strError);
    // Plays a replay headless: its description built as SetUpFromDescription builds one, as a local
    // battle (kind 0), stream 0 started as the replay's start says (CReplayBttlData::ApplyStart: its seed,
    // its draw counters and its drum switch), the replay's local army and the formation
    // sets it holds, then its journal replayed (ReplayJournal), whatever the battle's kind. The replay
    // must outlive the run (its description's persons fight). The results of SetUpFromDescription.
    int SetUpReplay(CReplayBttlData& replay, std::string& strError);
    // The battle of a replay's description fought by the computer alone: every army a computer player
    // (MakeEveryArmyComputer), stream 0 seeded with nSeed, none of the replay's orders. How two computer
    // armies fight a recorded battle (a single-battle menu battle's replay holds the preset's armies).
    int SetUpReplayByComputer(CReplayBttlData& replay, uint32_t nSeed, std::string& strError);
    // Every army record of the description whose player is human becomes a computer player's (kind 1):
    // no local army, every army's formation set the computer's.
    static void MakeEveryArmyComputer(CBattleInfo& info);

    // ---- whole battles -----------------------------------------------------------------------------------
    // A whole battle of armies of the shape (battle/ArmyScenario.h) on the open field, or (strField not
    // empty) on the battlefield of that description; seeds stream 0 with nSeed. For benchmarks and
    // tests of other sizes than the named scenarios.
    int SetUpWholeBattle(const SArmyScenarioShape& shape, const std::string& strField, uint32_t nSeed,
                         std::string& strError);
    // A whole battle runs until one side (armies allied with each other) has no active army, or until
    // its frame cap; then the armies fill their results, which go to the persons (ApplyToAll).
    bool IsWholeBattle() const { return m_bWholeBattle; }
    // Marks the battle built as a whole battle (the computer armies decide for themselves): each army's
    // soldiers (its division generals' soldier counts) and figures are noted.
    void StartWholeBattle();
    // The battle's end check without a local army (BATTLE_CheckEnd, battle/BattleOutcome.h): over once
    // no two present armies are enemies.
    EBattleEndCheck CheckEnd() const;
    // Fills the after-battle record (BATTLE_FillAfterBattleData, seen from the reference army: the
    // present, undefeated army with the most figures, else the first army) and applies every army's
    // results in it to the persons with the date (a campaign year; PERSON_NO_CAMPAIGN_YEAR outside a
    // campaign): the runner's part, which in the game is the after-battle mode's. Once.
    void FinishBattle();
    // The record FinishBattle filled (its campaign pointer is the description's, not owned here).
    const CAfterBattleData& GetAfterBattleData() const { return m_AfterBattle; }
    // The after-battle values: "victory 1 reference army 0", then per army of the record with the
    // after-battle screen's labels "army 0 own: on the field 80 fallen 4 fled 1 survivors 75 merit 120
    // divisions 3" (allies and enemies by slot).
    std::string DescribeAfterBattleData() const;
    void SetResultsDate(int32_t nDate) { m_nResultsDate = nDate; }
    // One battle's figures per army, labelled as the player reads them. The after-battle screen counts
    // the battle's figures (each figure one soldier of its general): on the field (every figure the army
    // fielded) = fallen (its own dead, the generals who fell among them) + fled (driven off the field) +
    // survivors. The map counts soldiers as the division generals' soldier counts: before the battle,
    // after the results those of the generals still alive (what the army shows on the map once the
    // report is booked: a fallen general is buried with the soldiers he still led), and lost, the
    // difference (the report's "Lost:"; its "Before:" is the whole world army's, which adds the soldiers
    // of generals who stayed out of the battle to both sides alike). A large army fields fewer figures
    // than it has soldiers, so on the field and before differ.
    // How the loss follows from the results: lost = fallen soldiers + fled soldiers - floor + buried, over
    // the division records whose general the results change: the fallen soldiers are the records' dead
    // less each fallen general (the results give a division its general back: he is no soldier of his
    // own), the floor is what the results' least count (one soldier for a living general, none for a
    // fallen one) adds back, and buried the soldiers the fallen generals still led.
    struct SArmyOutcome
    {
        int32_t nArmyId = 0;
        int32_t nOnTheField = 0;
        int32_t nFallen = 0;
        int32_t nFled = 0;
        int32_t nSurvivors = 0;
        int32_t nGeneralsFallen = 0;
        int32_t nSoldiersBefore = 0;
        int32_t nSoldiersAfter = 0;
        int32_t nSoldiersLost = 0;
        int32_t nFallenSoldiers = 0;
        int32_t nFledSoldiers = 0;
        int32_t nFloor = 0;
        int32_t nBuried = 0;
    };
    const std::vector<SArmyOutcome>& GetOutcomes() const { return m_Outcomes; }
    // The result lines: "result: side of army 1 stands after frame 812" (or "result: undecided after
    // frame N"), then per army "army 0: on the field 80 fallen 76 fled 1 survivors 3, generals fallen 1;
    // soldiers before 80 after 4 lost 76" (SArmyOutcome).
    std::string DescribeOutcome() const;
    // A label for the army in the result lines (for example its world army), "army N" when none.
    void SetArmyLabel(int nArmyId, const std::string& strLabel);

    // For tests of the checks: after frame nFrame the runner breaks the grid (it enters the first figure
    // in a cell its rectangle does not cover) before it checks. Not reachable from the command line.
    void PlantBrokenInvariantForTest(int32_t nFrame) { m_nPlantFrame = nFrame; }

    CBattleSession& GetSession() { return m_Session; }
    const CBattleSession& GetSession() const { return m_Session; }
    // Whether every division of the battle got its sub-commanders; false, naming the game folder whose
    // name lists (data\cmn) are missing, when a division was refused them (it would fight without its
    // battalions). The scenarios check it themselves; a battle set up by another layer is checked here.
    bool CheckSubCommanders(std::string& strError) const;
    // The formation set the battle's divisions and battalions refer to; it outlives the battle (armies
    // that another layer builds load theirs into it).
    CFormationSet& GetFormationSet() { return m_FormationSet; }

private:
    // The scenarios: the field (open, or the named description), then the two armies.
    bool BuildField(const std::string& strScenario, std::string& strError);
    void AddScenarioArmies();
    // The scenarios.
    void BuildWalkScenario();
    void BuildMeleeScenario();
    void BuildBattalionScenario();
    bool BuildDivisionScenario(std::string& strError);
    // Whether the session's pending order list keeps its order.
    bool PendingOrdersSorted() const;
    // One frame through the driver (its Step) and the checks due after it (RunFrame without the report);
    // false with strError as RunFrame.
    bool StepFrame(std::string& strError);
    // The driver's frame observer: the melee scenario's stand-in battalions before each frame, the checks
    // due after it (a broken one stops the battle: BATTLE_END_STOPPED, its text in LastBroken).
    void BeforeFrame(int32_t nFrame) override;
    bool AfterFrame() override;
    // The frame counter and the draw counter (the first broken one's name, empty when both hold).
    std::string CheckCounters() const;
    // Morale, fatigue and projectiles (the first broken one's name, empty when all hold). Remembers
    // each figure's set-up morale and whether its fatigue has reached 800.
    std::string CheckMoraleAndMissileInvariants() const;
    void BreakGrid();
    bool BuildArmyScenario(const std::string& strScenario, std::string& strError);
    bool BuildArmies(const SArmyScenarioShape& shape, const std::string& strField, std::string& strError);
    std::string ArmyLabel(int nArmyId) const;
    // The army's killed, lost, floor and fallen generals from its results, before they are applied.
    static void CountSoldierLosses(const CArmyResults& results, SArmyOutcome& outcome);
    // Remembers each army's figures as the set-up made them.
    void NoteFiguresAtCreation();
    // Every division in exactly one army; per army dead + lost + alive = figures at creation.
    std::string CheckArmyInvariants() const;

    // The formations of the scenario's battalions; declared first, so it outlives the battle.
    CFormationSet m_FormationSet;
    // The formation sets of a battle built from its description (declared before the session too).
    SBattleFormationSets m_Sets;
    CBattleInfo m_PlaybackInfo; // a replay's description (its persons the replay's), before the session too
    SBattleSetUpResult m_SetUp;
    // The division scenario's commanders (deleted after the battle, which refers to them).
    struct SOwnedPersons
    {
        CPersonList list;
        ~SOwnedPersons() { list.Clear(true); }
    } m_Persons;
    CBattleSession m_Session;
    // The order sources and the driver that feeds the session from one of them.
    CLocalOrderSource m_LocalOrders;
    std::unique_ptr<CReplayOrderSource> m_pReplay;
    CBattleDriver m_Driver{m_Session, m_LocalOrders};
    int32_t m_nFramesRun = 0;
    std::string m_strBroken;
    uint32_t m_nLastDraws = 0;
    int32_t m_nPlantFrame = -1;
    int32_t m_nCheckEvery = 1;
    int32_t m_nArmyTraceEvery = 0;
    int32_t m_nArmyTraceFrom = 0;
    // The melee scenario's stand-in battalions give their orders before every frame.
    bool m_bMelee = false;
    // Per figure in the battlefield's order: the morale it started with (which may lie above 3000
    // until its first change) and whether its fatigue has reached 800 (observers' memory, not state).
    mutable std::vector<double> m_StartMorale;
    mutable std::vector<uint8_t> m_FatigueFloorReached;
    // Whole battles.
    bool m_bWholeBattle = false;
    bool m_bFinished = false;
    int32_t m_nResultsDate = -260;
    int32_t m_nDefeatedSide = -1;
    int32_t m_nReferenceArmy = -1;
    CAfterBattleData m_AfterBattle;
    CBattleInfo m_Description; // the description of a battle built without one (the record's values)
    CReplayBttlData* m_pRecord = nullptr;
    std::vector<SArmyOutcome> m_Outcomes;
    std::vector<int32_t> m_FiguresAtCreation; // per army id 0..3
    std::string m_astrLabels[4];
};
