// CArmy: one army of a battle as far as the battle world needs it yet: its id (0..3, the player index),
// its divisions (owned; null entries are slots without a division), its relations toward the four
// player indices (1 allied, 3 enemy), whether a human plays it and from which network slot, and its
// morale base. Set-up from the army record, commands, morale and the think step come with the army's
// own work.
#pragma once

#include "army/MoraleDrum.h"
#include "army/PopupMessageData.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "battle/BattlefieldCell.h"
#include "battle/Order.h"
#include "command/DivList.h"
#include "people/Reward.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CArmyFormation;
class CArmyFormationList;
class CArmyInfo;
class CArmyResults;
class CBattlefield;
class CCampaignData;
class CTerrain;
class CDivision;
class CFormationSet;
class CFlag;
class CFnv1a64;
class CPerson;
class CUnit;
class CUnitList;

// The runner's checks of the army's knowledge: every division holds one role of the role table or the
// reserve role 0x800 of the army's own orders (or none before a deal reaches it; the kept bit 0x1000
// and the task bit 0x4000 aside), and every band list of a division or
// battalion holds figures of this battlefield only, each once. Empty when they hold, else the broken one.
std::string ARMY_CheckRoleAndBandInvariants(const CBattlefield& field);
// The plans' check (ArmyPlans.cpp): from its first plan step on, a computer army in AI mode 2 plays a
// formation type with a plan (a player order A or a fall-back aside), and every division a plan step
// committed was live and the army's own (CArmy::NoteCommittedDivisions). Empty when they hold.
std::string ARMY_CheckPlanInvariants(const CBattlefield& field);

class CArmy
{
public:
    static constexpr int32_t RELATION_ALLIED = 1;
    static constexpr int32_t RELATION_ENEMY = 3;

    // Army nArmyId (0..3) on the field: allied with itself, enemy of every other player index.
    CArmy(int nArmyId, CBattlefield* pField);
    virtual ~CArmy();
    CArmy(const CArmy&) = delete;
    CArmy& operator=(const CArmy&) = delete;

    // Creates a division with the given number and appends it to the army's divisions.
    CDivision* CreateDivision(int nNumber);

    // ---- set-up from the army's set-up record -----------------------------------------------------
    // The army's start from its record: two counted draws (temperament in 1..3, then aggressiveness in
    // 1..5), the player, nation, civilisation, facing and start position; the army formation with the
    // record's id, else the first of the list (its id written back into the record); then one division
    // per general id that is not -1, in number order, at most 12: numbers 0..11 at their slots,
    // 12..24 at the late placement table; then the sector grid. An empty formation list cannot place
    // any division: the army is refused (false, logged, nothing made, nothing drawn).
    bool SetUp(CArmyInfo& info, const CArmyFormationList& formations);
    // The same with the army's own divisions, each built from its creation record (Division.h): the
    // division formation its slot names (slot 0's for late divisions) from the set's division list,
    // its general from the record's persons, the slot's facing and position; the division then makes
    // its sub-commanders and battalions. pOwner is the campaign the persons belong to (null outside a
    // campaign). Divisions join the list by think priority, so the list runs from the last made to
    // the first. A missing army general is a valid set-up (leadership 0, aggressiveness term 0.5;
    // logged).
    bool SetUp(CArmyInfo& info, CFormationSet& set, CCampaignData* pOwner);
    // The start point and facing of late division nNumber (12..23) for the army's facing; (-1000,
    // -1000) and the facing unchanged for other numbers or a facing not near 0, 90, 180 or 270.
    void GetExtraDivisionPlacement(int nNumber, CPt2i& position, COrientation& facing) const;
    // The first division with the number, or null.
    CDivision* FindDivision(int nNumber) const;
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    CPt2i GetStartPosition() const { return m_StartPosition; }
    void SetStartPosition(const CPt2i& pt) { m_StartPosition = pt; }
    int32_t GetNationId() const { return m_nNationId; }
    int32_t GetDivisionCount() const { return m_nDivisionCount; }
    // The id of the army formation the army stands in now (-1: none). It follows every switch
    // (ChangeFormation, SetArmyFormation): the formation is the one record of it.
    int32_t GetArmyFormationId() const;
    // The army formation the army stands in (of its formation set's list; not owned).
    CArmyFormation* GetArmyFormation() const { return m_pArmyFormation; }
    int32_t GetTemperament() const { return m_nTemperament; }
    int32_t GetAggressiveness() const { return m_nAggressiveness; }
    void SetAggressivenessLevel(int32_t n) { m_nAggressiveness = n; }
    int32_t GetSituationCode() const { return m_nSituationCode; }
    void SetSituationCode(int32_t n) { m_nSituationCode = n; }
    // The army's general: the person who leads division 0 (not owned; null when the army has none).
    CPerson* GetGeneral() const { return m_pGeneral; }
    void SetGeneral(CPerson* pGeneral) { m_pGeneral = pGeneral; }

    // ---- leadership, aggressiveness, position and engagement (ArmyLeadership.cpp) ------------------
    // Aggressiveness := level (level 1 or less: AI mode 1 unless it is 3), then the temperament from
    // [4, 5], [3, 4], [2, 3] or [1, 2] for levels 5+, 4, 3 and below: one counted draw.
    void SetAggressiveness(int nLevel);
    // Every division's battalions take the leadership values (a) and fatigue factor (b).
    void ScaleDivisions(double a, double b);
    // Once after set-up: k = (the general's leadership x 0.01 + 0.5) x factor for every battalion
    // (leadership 0 without a general), then each division stores its initial strength and the
    // army's initial strength is their sum.
    void ApplyLeadershipFactor(double dFactor);
    int32_t GetInitialStrength() const { return m_nInitialStrength; }
    // k of the last ApplyLeadershipFactor (0 before it).
    double GetLeadershipScale() const { return m_dLeadershipScale; }
    // The formation centre from the divisions 1..11 in battle (advancing ones first, then those
    // without the support role, then any), moved 750 inside the field; the army's frame stores the
    // returned point as the army position.
    CPt2i CalculatePosAndEngLvl();
    // The live-figure-weighted mean local superiority of the arrived divisions in the field; above
    // 0.05 the army is engaged for good.
    void UpdateEngagementLevel();
    double GetEngagementLevel() const { return m_dEngagementLevel; }
    CPt2i GetFormationCentre() const { return m_FormationCentre; }
    CPt2i GetAdvanceOffset() const { return m_AdvanceOffset; }
    void SetAdvanceOffset(const CPt2i& pt) { m_AdvanceOffset = pt; }
    // The AI mode (0 none, 1 attack groups, 2 formation plan, 3 terrain mode): GetAIMode/SetAIMode below.

    // ---- general and morale -----------------------------------------------------------------------
    // Figure 0 of battalion 0 of division 0 when it is active and not lost; null otherwise.
    CUnit* GetGeneralUnit() const;
    // The general's aggressiveness when he is an active adult, else 0.5 (also without a general).
    double GetGeneralAggressiveness() const;
    // The general's leadership (1..99); 0 without a general.
    int GetGeneralLeadership() const;
    // Neither flag is falling or fallen (states 3 and 4).
    bool AreFlagsIntact() const;
    // The army's mean rating (morale base + morale): over the divisions not out of battle, each
    // division's mean rating weighted by its live present figures (integer division); 0 without any.
    int GetAverageMorale() const;
    // The morale base from the force share and the morale weight; decays by 3 % per call once a flag
    // or the general's figure is lost.
    void UpdateMoraleBase();
    double GetMoraleWeight() const { return m_dMoraleWeight; }

    // ---- the morale drum ----------------------------------------------------------------------------
    CMoraleDrum& GetMoraleDrum() { return m_MoraleDrum; }
    const CMoraleDrum& GetMoraleDrum() const { return m_MoraleDrum; }
    // Beats the drum; a human army's player then gets a popup (6..11 by the result). Whether the army
    // is human decides, never which player is local, so every peer counts alike.
    int UseMoraleDrum();

    // ---- the sector grid (6 rows across the facing x 12 columns along it) ---------------------------
    static constexpr int SECTOR_ROWS = 6;
    static constexpr int SECTOR_COLUMNS = 12;
    static constexpr int ZONE_COUNT = 11;
    // Builds the sectors and zones for the army's facing (octants 0, 2, 4 and 6 only; any other
    // facing leaves every sector and zone (0, 0, 0, 0)).
    void InitSectors();
    CRect GetSector(int nRow, int nColumn) const;
    CRect GetZone(int nZone) const { return nZone >= 0 && nZone < ZONE_COUNT ? m_aZones[nZone] : CRect(); }
    // The bounding rectangle of the sectors in the rows and columns (clamped to the grid); an empty
    // range gives (0, 0, 0, 0).
    CRect GetSectorRect(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const;
    // Refreshes the tallies of every sector from the battlefield, the totals, the shares and the
    // strongest and weakest rows.
    void TallySectors();
    // Stores one sector's tallies (as TallySectors would; for the plans' own estimates).
    void SetSectorTallies(int nRow, int nColumn, int nFriendlyAttack, int nFriendlyDefence, int nEnemyAttack,
                          int nEnemyDefence);
    int GetFriendlyAttack(int nRow, int nColumn) const { return m_anFriendlyAttack[nRow][nColumn]; }
    int GetEnemyAttack(int nRow, int nColumn) const { return m_anEnemyAttack[nRow][nColumn]; }
    int GetEnemyDefence(int nRow, int nColumn) const { return m_anEnemyDefence[nRow][nColumn]; }
    float GetFriendlyShare(int nRow, int nColumn) const { return m_afFriendlyShare[nRow][nColumn]; }
    // The set-up invariants: at most 12 divisions on the field plus late ones (numbers 12..24), every
    // division number once, a sector grid only for facings near 0, 90, 180 and 270 degrees, and sector
    // tallies (counted afresh into a copy, so the check leaves the battle as it was) whose sums are
    // the totals. Empty when they hold, else the broken one.
    std::string CheckSetUpInvariants() const;
    // The tallies' totals over all sectors (by the last TallySectors).
    int64_t GetTotalFriendlyAttack() const { return m_nTotalFriendlyAttack; }
    int64_t GetTotalEnemyAttack() const { return m_nTotalEnemyAttack; }
    int GetStrongestRow() const { return m_nStrongestRow; }
    int GetWeakestRow() const { return m_nWeakestRow; }
    CPt2i GetEnemyFrontCell(int nRow) const;
    CPt2i GetOwnFrontCell(int nRow) const;
    int GetEnemyFrontLine() const;
    // The enemy front line of six rows' enemy front cells on a W x H field for the facing: near 90
    // degrees the smallest x (W skipped), near 270 the largest (0 skipped), else by the quarter the
    // nearest y strictly inside the field; -1 for any other facing.
    static int GetEnemyFrontLine(const COrientation& facing, const CPt2i (&cells)[SECTOR_ROWS], int W, int H);
    int GetOwnFrontLine() const;
    bool AreFrontsApart() const;
    CPt2i GetFacingOffset(int nLateral, int nForward) const;
    // The facing's quarter (the facing rounded to a multiple of 90, modulo 360): 0 toward smaller y,
    // 1 larger x, 2 larger y, 3 smaller x.
    static int GetQuarter(const COrientation& facing)
    {
        return ((WLIB_RoundF(facing.GetDegrees() / 90.0f) % 4) + 4) % 4;
    }
    bool ForceRatioRows45(double dRatio) const;
    bool ForceRatioRows01(double dRatio) const;
    bool ForceRatioRows23(double dRatio) const;
    bool ForceRatioDeep(double dRatio, int nBonus) const;
    double GetDeepForceRatio() const;
    // The force share of the whole field (and, at aggressiveness above 2, the arriving strength).
    void UpdateSituationWord();
    float GetForceShare() const { return m_fForceShare; }
    void SetForceShare(float f) { m_fForceShare = f; }
    // The combat strength of late divisions that have arrived but stand outside the field (refreshed by
    // UpdateSituationWord at aggressiveness above 2): GetArrivingStrength below.
    // The smoothed front column of every row, and the front zone (zone 9) through them.
    void UpdateFrontColumns();
    int GetFrontColumn(int nRow) const { return m_anFrontColumns[nRow]; }

    int GetArmyId() const { return m_nArmyId; }
    CBattlefield* GetBattlefield() const { return m_pField; }
    CDivList& GetDivisions() { return m_Divisions; }
    const CDivList& GetDivisions() const { return m_Divisions; }

    // The relation toward player index nPlayer (0..3); 0 (none) outside.
    int GetRelation(int nPlayer) const;
    void SetRelation(int nPlayer, int nRelation);
    bool IsAlliedWith(int nPlayer) const { return GetRelation(nPlayer) == RELATION_ALLIED; }
    // The player indices this army is allied with (relation 1) / at enemy with (relation 3).
    CPlayerSet GetAlliedPlayerSet() const;
    CPlayerSet GetEnemyPlayerSet() const;
    // The same as bit masks (bit j for player index j), for the per-frame collections.
    uint32_t GetAlliedPlayerMask() const { return GetPlayerMask(RELATION_ALLIED); }
    uint32_t GetEnemyPlayerMask() const { return GetPlayerMask(RELATION_ENEMY); }

    // Whether a human plays the army from this machine (its network slot is the local one).
    bool IsHuman() const { return m_bHuman; }
    void SetHuman(bool bHuman, int nPlayerSlot)
    {
        m_bHuman = bHuman;
        m_nPlayerSlot = nPlayerSlot;
    }
    int GetPlayerSlot() const { return m_nPlayerSlot; }
    bool IsLocalPlayer(int nLocalPlayerSlot) const { return m_nPlayerSlot == nLocalPlayerSlot; }

    // The army's civilisation 1..8, which gives its figures their statistics and animations; 0 (none)
    // until set, and its figures then keep the statistics they were made with.
    int GetCivilization() const { return m_nCivilization; }
    void SetCivilization(int nCivilization) { m_nCivilization = nCivilization; }

    double GetMoraleBase() const { return m_dMoraleBase; }
    void SetMoraleBase(double d) { m_dMoraleBase = d; }

    // The army's two flags (0 and 1; not owned: the battlefield's terrain objects own them), and whether
    // they are still up (cleared once, when both have fallen).
    CFlag* GetFlag(int i) const { return i >= 0 && i < 2 ? m_apFlags[i] : nullptr; }
    void SetFlag(int i, CFlag* pFlag)
    {
        if (i >= 0 && i < 2)
            m_apFlags[i] = pFlag;
    }
    bool AreFlagsUp() const { return m_bFlagsUp; }
    void SetFlagsUp(bool b) { m_bFlagsUp = b; }

    // Morale change of every division on the field (with bIncludeLate also of divisions still to
    // arrive).
    void ChangeMorale(int nDelta, bool bIncludeLate);
    // ChangeMorale (delta, false) of every army of the battlefield this army regards as an enemy, in
    // list order.
    void ChangeEnemyMorale(int nDelta);
    // Queues a popup message for the army's player (shown by the battle mode): for a division number
    // other than -1 whose division has its general's figure, the value becomes the general's person id;
    // a value of -2 then becomes the army's side (-3 for army 0, -4 for the others).
    void AddPopupMessage(int nMessage, int nValue, int nDivision);
    const CPopupMessageDataSet& GetPopupMessages() const { return m_PopupMessages; }
    CPopupMessageDataSet& GetPopupMessages() { return m_PopupMessages; }

    // The army's awards record (its first counter: an enemy general struck down).
    CReward& GetReward() { return m_Reward; }
    const CReward& GetReward() const { return m_Reward; }
    // Set by the army's first deserter; stays set for the battle.
    bool HasFirstDeserter() const { return m_bFirstDeserter; }
    void SetFirstDeserter(bool b) { m_bFirstDeserter = b; }
    // The army's fall-back ratio (0 until its force ratios set it; above 1 it makes routing likelier
    // to be held off), its facing (a rout runs away from it) and whether it has engaged the enemy.
    double GetFallBackRatio() const { return m_dFallBackRatio; }
    void SetFallBackRatio(double d) { m_dFallBackRatio = d; }
    bool IsEngaged() const { return m_bEngaged; }
    void SetEngaged(bool b) { m_bEngaged = b; }
    // ---- division commands (ArmyCommands.cpp) --------------------------------------------------------
    // Role bit of a division the army has sent on a task of its own: formation moves leave it alone.
    static constexpr uint32_t ROLE_TASK = 0x4000;
    // Hands the order to the division (which owns it from then on): with bClearQueue its queued orders
    // go first; a division out of battle, not yet arrived or falling back (order type 256) destroys it.
    // A computer army's order 128 to a division of kind 2 becomes 512; the target is moved to a valid
    // point of the division path map.
    // The order operations the formation plans call are virtual, as OrderDivision is, so that a test
    // can watch a plan as the calls it makes (and pass them on, so that their draws are counted).
    virtual void IssueOrder(CDivision* pDivision, COrder* pOrder, bool bClearQueue, bool bClearActions);
    void ReissueDivisionOrder(CDivision* pDivision, int nFormationId);
    // An order built from a target, a facing in 45-degree steps (-2: toward the target; -3: away from
    // the army's position), a formation (by order type, a random one of the division's list) and a spread
    // (two counted draws, x first); the target is kept 200 inside the field.
    // Virtual so that a test can watch the army's decisions as the orders they give.
    virtual void OrderDivision(CDivision* pDivision, int nOrderType, CPt2i target, uint32_t nTaskFlags,
                               int nFacingSteps, bool bFormationByType, int nTaskCountdown, int nSpread);
    void SendDivision(CDivision* pDivision, int nOrderType, CPt2i target, uint32_t nTaskFlags, int nFacingSteps,
                      bool bFormationByType, int nTaskCountdown, int nSpread)
    {
        OrderDivision(pDivision, nOrderType, target, nTaskFlags, nFacingSteps, bFormationByType, nTaskCountdown,
                      nSpread);
    }
    virtual void OrderDivisionToDivision(CDivision* pMover, CDivision* pTarget, int nOrderType);
    virtual bool FollowDivision(CDivision* pFollower, CDivision* pLeader, int nKeepDistance, int nOrderType,
                        const CRect& followArea, const CRect& watchArea, int nFacingSteps);
    bool ApproachDivision(CDivision* pMover, CDivision* pTarget, int nKeepDistance, int nOrderType, int nFacingSteps,
                          const CPt2i& offset);
    void OrderDivisionToTerrain(CDivision* pDivision, CTerrain* pTerrain, int nOrderType);
    virtual void Advance(bool bToSlots, bool bSkipSpecial, int nDistance, CPt2i offset);
    void Halt();
    void SetFormationAt(int32_t nFormationId, const CPt2i& point, const COrientation& facing, bool bIncludeSpecial);
    virtual void ChangeFormation(CArmyFormation* pFormation, bool bIncludeAll);
    void ChangeFormationByID(int32_t nFormationId, bool bIncludeAll);
    // Changes the army's readiness counters on every call: the plans call it exactly where they say.
    virtual bool AreDivisionsReady(int nMaxCalls);
    void FallBack();
    // False before battle frame 1500 and unless the army is engaged, low in morale and outnumbered with
    // its general's division fighting; then the army falls back.
    bool CheckFallBack();
    // Division 0 (not out of battle) has a local superiority class above 1.
    bool IsGeneralDivisionEngaged() const;

    // ---- player orders, results (ArmyThink.cpp) -----------------------------------------------------
    void HandlePointOrder(const CPt2i&, const COrientation&) {}
    // Types 13, 15 and 17 into stored order A, the others into stored order B.
    void StorePlayerOrder(const COrder* pOrder);
    void ExecutePlayerOrder();
    const COrder& GetPlayerOrderA() const { return m_PlayerOrderA; }
    const COrder& GetPlayerOrderB() const { return m_PlayerOrderB; }
    // Once per division: out of battle, one division fewer, morale -300 here and +180 for the enemies.
    void OnDivisionLost(CDivision* pDivision);
    // The army's results record at the end of the battle (divisions' records, bonus and factor).
    void FillBattleResults(CArmyResults* pResults);
    // Figures of the divisions (CDivision::GetUnitCount (false, bPresentOnly)).
    int GetUnitCount(bool bPresentOnly) const;
    int CountEnemyUnits(bool bPresentOnly) const;
    // The figures the last FillBattleResults counted (the divisions' results counts).
    int GetResultCount() const { return m_nResultCount; }
    void SetInitialStrength(int n) { m_nInitialStrength = n; }

    // The army's sound id, handed to every division (the sound object is the battle services').
    void SetSound(int nSoundId);
    int GetSoundId() const { return m_nSoundId; }
    // The army's call: sound 9 of the set at the army's sound id, full volume.
    void PlaySound();

    // Plants flag nIndex (0 or 1) of the terrain object type. Without a point (-1000, -1000): 50 behind
    // the general's figure (figure slot 0 of battalion 0 of division 0, else the start position) at
    // 112.5 degrees (flag 0, on the army's right) or 247.5 degrees (flag 1) from the army's facing, moved
    // to a free spot (FindFreePlace: counted draws). Null when the type cannot be planted.
    CFlag* CreateFlag(int nTypeId, int nIndex, CPt2i point);

    // ---- the frame and the think step (ArmyThink.cpp) ------------------------------------------------
    // The per-frame update: position, think step on frames 16k + army id, one division's intelligence
    // refresh, and the end test. Always true.
    bool Action();
    void AIMain();
    void RunAIMode0() {}
    // ---- formation plans (src/plans/) ------------------------------------------------------------------
    // One plan step of AI mode 2 (every fourth think step; ArmyPlans.cpp), the dispatcher: the plan is
    // given up (situation 2, or fewer than 6 divisions in battle, 3 for the opening formation 133: AI
    // mode 1 at once, the advance blocked for good); a derived formation whose phase state is 0 waits
    // for its divisions, then steps to its next phase formation and advances 200, ends in AI mode 1
    // before its last phase or, in phase 4, plays its type's plan; otherwise the wrapper of the
    // formation's type (1..26, the opening formations 133 and 134, the special formations) runs. After a
    // wrapper (or in place of one for a type without a plan) the support divisions are placed.
    void RunFormationPlan();
    // The wrapper of the type by the dispatcher's main column, or with bLastPhase its phase column (no
    // wrapper for 91, 133 and 134 there): a special formation's inside its scope. False for a type
    // without a plan (nothing runs).
    bool RunPlanOfType(int32_t nType, bool bLastPhase = false);
    // The wrapper runs of each formation type since the army was made (the runner's --plan-stats): a
    // diagnostic, not battle state (neither hashed nor copied).
    const std::map<int32_t, int64_t>& GetPlanRuns() const { return m_PlanRuns; }
    // The support divisions of slots 7 and 11 once the engagement level reaches 0.05: both placed beside
    // the formation by the situation, or the only one by the attack eagerness (the temperament), from
    // holding a slot to hunting the weakest enemy division (ArmyPlanSupport.cpp).
    void PlaceSupportDivisions();
    // The kept support target as (army id, division number), (-1, -1) while none is kept.
    int32_t GetSupportTargetArmy() const { return m_anSupportTarget[0]; }
    int32_t GetSupportTargetNumber() const { return m_anSupportTarget[1]; }
    void SetSupportTarget(const CDivision* pTarget);
    // Whether a formation type has a plan here.
    static bool HasFormationPlan(int32_t nType);
    // The band targets: the strongest enemy division of rows 0-1, 2-3 or 4-5 (with bFarColumns from
    // column 5 on, else in columns 0..4), falling back to the whole band, the own half (zone 1) and the
    // whole grid (zone 8); null when none of them holds a candidate (ArmyBandPickers.cpp).
    CDivision* PickEnemyDivisionRows01(bool bKind2Only, bool bFarColumns) const;
    CDivision* PickEnemyDivisionRows23(bool bKind2Only, bool bFarColumns) const;
    CDivision* PickEnemyDivisionRows45(bool bKind2Only, bool bFarColumns) const;
    // One step of the plan executor by the situation code: the plan target and the committed slot
    // divisions, the free divisions shared into three groups, the attack orders and the groups' slot
    // orders (ArmyPlanExecutor.cpp). Virtual so that a test can watch the wrappers call it.
    virtual void ExecuteFormationPlan();
    // The executor of type 19: its slot orders in the band situations 4, 64, 128, 256 and 512 are one
    // common placement without forward offsets. Of type 24: each committed division sent at the target
    // from afar attacks it (order type 1) within 800, or 1200 for a division of kind 2 of an army of
    // attack eagerness above 2. Virtual so that a test can watch the wrappers call them.
    virtual void ExecuteFormationPlanType19();
    virtual void ExecuteFormationPlanType24();
    // Appends the plans' free divisions: the arrived ones (out of battle or not) less the committed ones
    // and less 0, 7, 11 and 17..24 (ArmyPlanExecutor.cpp).
    void CollectPlanFreeDivisions(CDivList& freeList, const CDivList& committed) const;
    // The per-type wrappers (ArmyPlanWrappers.cpp): front gap, force ratios, temperament and readiness
    // before contact; once engaged only the executor.
    void RunPlanForType1();
    void RunPlanForType2();
    void RunPlanForType3();
    void RunPlanForType4();
    void RunPlanForType5();
    void RunPlanForType6();
    void RunPlanForType7();
    void RunPlanForType8();
    void RunPlanForType9();
    void RunPlanForType10();
    void RunPlanForType11();
    void RunPlanForType12();
    void RunPlanForType13();
    void RunPlanForType14();
    void RunPlanForType15();
    void RunPlanForType17();
    void RunPlanForType18();
    // The wrappers of types 16 and 19 to 26 (ArmyPlanWrappers16To26.cpp): engaged, the executor; a band
    // situation, the ready advance 300; close fronts (below 300), the executor (type 16 only once
    // engaged); 20 to 22 first switch among themselves by the flank ratios while the fronts are apart,
    // and 23 advances 300 while the gap is below a quarter of the field's width.
    void RunPlanForType16();
    void RunPlanForType19();
    void RunPlanForType20();
    void RunPlanForType21();
    void RunPlanForType22();
    void RunPlanForType23();
    void RunPlanForType24();
    void RunPlanForType25();
    void RunPlanForType26();
    // The plan of the opening formations 133 and 134 (ArmyPlanOpening.cpp): nothing before contact;
    // then reserves 10 and 5 watch their divisions, and division 5 closes with its bold move.
    void RunPlanForType133();
    // The slot-group executors of the special formations (ArmyPlanSpecialSlots.cpp). Virtual so that a
    // test can watch the special wrappers call them in their order.
    virtual void SpecialAdvanceSlots3610();
    virtual void SpecialAdvanceSlots259();
    virtual void SpecialAdvanceSlots148();
    virtual void SpecialWithdrawSlots259();
    virtual void SpecialWithdrawSlots3610();
    virtual void SpecialWithdrawSlots148();
    // ---- the special formations' own plan steps and wrappers ------------------------------------------
    // The own plan steps (ArmyPlanSpecialSteps.cpp). -997: slot divisions 1 to 5 as one body (at their
    // attack points at close contact, at the target or the enemy their most engaged one meets, else a
    // lead and a column behind it), then 6, 9, 8 and 10 after their bands' enemies. -985 and -988: one
    // slot group committed against the situation's target (reinforced when thin), the others to their
    // slots pulled back. Virtual so that a test can watch the special wrappers call them.
    virtual void SpecialPlanStepN997();
    virtual void SpecialPlanStepN985();
    virtual void SpecialPlanStepN988();
    // The seventeen wrappers of the special formations (ArmyPlanSpecialWrappers.cpp): the bold branch of
    // -997, -988 and -985 (their own plan steps), else the engaged part (the ready advance, the wing
    // block and the centre push with a band situation; the withdrawals without) or the part before
    // contact (advances, executors, switches to other special formations). RunSpecialPlan91 serves 91
    // and -984. No wrapper of -990.
    void RunSpecialPlanN999();
    void RunSpecialPlanN998();
    void RunSpecialPlanN997();
    void RunSpecialPlanN996();
    void RunSpecialPlanN995();
    void RunSpecialPlanN994();
    void RunSpecialPlanN993();
    void RunSpecialPlanN992();
    void RunSpecialPlanN991();
    void RunSpecialPlanN989();
    void RunSpecialPlanN988();
    void RunSpecialPlanN987();
    void RunSpecialPlanN986();
    void RunSpecialPlanN985();
    void RunSpecialPlan91();
    void RunSpecialPlan102();
    void RunSpecialPlan103();
    // While a special formation's wrapper runs (RunFormationPlan holds this scope), an order to a division
    // of another army is refused, logged and counted (GetForeignOrderFaults, which the runner's plan check
    // reports): the wrappers, steps and executors order their own divisions only.
    class CSpecialPlanScope
    {
    public:
        explicit CSpecialPlanScope(CArmy& army) : m_Army(army) { m_Army.m_bInSpecialPlan = true; }
        ~CSpecialPlanScope() { m_Army.m_bInSpecialPlan = false; }
        CSpecialPlanScope(const CSpecialPlanScope&) = delete;
        CSpecialPlanScope& operator=(const CSpecialPlanScope&) = delete;

    private:
        CArmy& m_Army;
    };
    // False (and counted) for a division of another army inside that scope; the order operations ask.
    bool AcceptsPlanOrder(const CDivision* pDivision);
    int32_t GetForeignOrderFaults() const { return m_nForeignOrderFaults; }
    // The engagement level and the formation centre as a test or a set-up gives them.
    void SetEngagementLevel(double d) { m_dEngagementLevel = d; }
    void SetFormationCentre(const CPt2i& pt) { m_FormationCentre = pt; }
    // Every division's wait counter to 0 (formations 91 and -984 before their band steps).
    void ClearDivisionWaitCounters();
    // ---- the plans' types and their commitments (ArmyPlans.cpp) -------------------------------------
    // Every formation type with a plan here, in the order the runner's mixed plan battles play them.
    static std::vector<int32_t> GetPlannedFormationTypes();
    // A plan step's committed divisions: each must be live (in battle, with present figures) and this
    // army's own. One that is not is logged and counted (GetPlanCommitFaults), which the runner's plan
    // check reports.
    void NoteCommittedDivisions(const CDivList& committed);
    // How many committed divisions broke that rule so far: a diagnostic for the runner's plan check,
    // not battle state (no step reads it; it is neither hashed nor copied).
    int32_t GetPlanCommitFaults() const { return m_nPlanCommitFaults; }
    // The slot target of slot nSlot: its place round the formation centre (start position + advance
    // offset) pushed by the facing offset (lateral, forward); the formation centre without a formation.
    CPt2i GetPlanSlotTarget(int nSlot, int nLateral, int nForward) const;
    // ---- the special formations' state (ArmyPlanSpecialSlots.cpp) -------------------------------------
    // The phase state of formation 103's phase machine (0 after the set-up; the 103 wrapper starts it at
    // 1, the advance executors walk it up to 4).
    int32_t GetPhaseState() const { return m_nPhaseState; }
    void SetPhaseState(int32_t n) { m_nPhaseState = n; }
    // The enemy division a wing's follow block follows (wing 0: rows 0-1, 1: rows 4-5), kept as its
    // army id and division number and looked up at each use; null when none is latched. A latched
    // division that has left the battle (none of that number, out of battle, or off the field) is dropped
    // here, so that the follow block searches again as if it had never found one.
    CDivision* GetLiveFollowedEnemy(int nWing);
    // The division of the number in the army of the id on this army's field (a kept reference looked
    // up at its use); null when there is none.
    CDivision* FindDivisionOf(int32_t nArmyId, int32_t nNumber) const;
    // Latches the division (null: none) for the wing.
    void SetFollowedEnemy(int nWing, const CDivision* pEnemy);
    // The army's position while its flags stand, else its general's leader figure's, else (-1000,
    // -1000); and the distances along the facing axis from it to the enemy's and the own front line.
    CPt2i GetReferencePosition() const;
    int GetDistanceToEnemyFront() const;
    int GetDistanceToOwnFront() const;
    void SetTemperament(int32_t n) { m_nTemperament = n; }
    void RunAIMode3();
    // AI mode 3's terrain step (ArmyMode3.cpp): the fit divisions go to the objects of the first terrain
    // view, those with enemies near first, one division per object, nearest first; the rest attack (two
    // counted draws per order of spread 50).
    void RunAIMode3Terrain();
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool b) { m_bActive = b ? 1 : 0; }
    bool HasNoDivisionOnField() const { return m_bNoDivisionOnField != 0; }
    bool HasFallenBack() const { return m_bFallenBack; }
    int GetArmyMorale() const { return m_nArmyMorale; }
    void SetArmyMorale(int n) { m_nArmyMorale = n; }
    int GetAdvanceDistance() const { return m_nAdvanceDistance; }
    // The plan given up (formation 103's band walk stuck unready): a formation Advance then orders nothing.
    void SetAdvanceBlocked(bool b) { m_bAdvanceBlocked = b; }
    bool IsAdvanceBlocked() const { return m_bAdvanceBlocked; }
    void SetArmyFormations(const CArmyFormationList* pList) { m_pArmyFormations = pList; }
    const CArmyFormationList* GetArmyFormations() const { return m_pArmyFormations; }
    void SetArmyFormation(CArmyFormation* pFormation) { m_pArmyFormation = pFormation; }
    // The simulated state (battle/SimState.h): every field the army's steps and its divisions write
    // after the army is made: relations, morale base and army morale, flags up, the awards and the
    // first deserter, the formation, temperament and aggressiveness, the situation and its allowances,
    // the morale drum, position, engagement and fall-back values, the sector grid with its tallies and
    // zones, the think queue and counter, the advance and fall-back state, the counters, the stored
    // player orders, and the special formations' phase state and followed enemies, and the support target. Id, owners,
    // divisions (the session visits them), the human player's slot, civilisation, nation, start place
    // and facing, the flags and the formation list are its make-up; the popups are the local army's
    // display.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("relations", self.m_anRelation...);
        v("active", self.m_bActive...);
        v("no division on the field", self.m_bNoDivisionOnField...);
        v("morale base", self.m_dMoraleBase...);
        v("army morale", self.m_nArmyMorale...);
        v("flags up", self.m_bFlagsUp...);
        v("awards", self.m_Reward...);
        v("first deserter", self.m_bFirstDeserter...);
        v("division count", self.m_nDivisionCount...);
        v("formation", self.m_pArmyFormation...);
        v("formation type", self.m_nFormationType...);
        v("formation category mask", self.m_nFormationCategoryMask...);
        v("formation centre", self.m_FormationCentre...);
        v("temperament", self.m_nTemperament...);
        v("aggressiveness", self.m_nAggressiveness...);
        v("AI mode", self.m_nAIMode...);
        v("situation", self.m_nSituationCode...);
        v("situation chosen", self.m_bSituationChosen...);
        v("rally allowance", self.m_nRallyAllowance...);
        v("fall-back allowance", self.m_nFallBackAllowance...);
        v("retreat allowance", self.m_nRetreatAllowance...);
        v("morale drum", self.m_MoraleDrum...);
        v("position", self.m_Position...);
        v("engaged", self.m_bEngaged...);
        v("engagement level", self.m_dEngagementLevel...);
        v("fall-back ratio", self.m_dFallBackRatio...);
        v("initial strength", self.m_nInitialStrength...);
        v("leadership scale", self.m_dLeadershipScale...);
        v("arriving strength", self.m_nArrivingStrength...);
        v("force share", self.m_fForceShare...);
        v("sectors", self.m_aSectors...);
        v("zones", self.m_aZones...);
        v("friendly attack", self.m_anFriendlyAttack...);
        v("friendly defence", self.m_anFriendlyDefence...);
        v("enemy attack", self.m_anEnemyAttack...);
        v("enemy defence", self.m_anEnemyDefence...);
        v("friendly share", self.m_afFriendlyShare...);
        v("total friendly attack", self.m_nTotalFriendlyAttack...);
        v("total friendly defence", self.m_nTotalFriendlyDefence...);
        v("total enemy attack", self.m_nTotalEnemyAttack...);
        v("total enemy defence", self.m_nTotalEnemyDefence...);
        v("strongest row", self.m_nStrongestRow...);
        v("weakest row", self.m_nWeakestRow...);
        v("front columns", self.m_anFrontColumns...);
        v("think queue", self.m_ThinkQueue...);
        v("think counter", self.m_nThinkCounter...);
        v("advance offset", self.m_AdvanceOffset...);
        v("previous advance offset", self.m_PreviousAdvanceOffset...);
        v("advance distance", self.m_nAdvanceDistance...);
        v("advance blocked", self.m_bAdvanceBlocked...);
        v("fallen back", self.m_bFallenBack...);
        v("unready counter", self.m_nUnreadyCounter...);
        v("give-up counter", self.m_nGiveUpCounter...);
        v("result count", self.m_nResultCount...);
        v("player order A", self.m_PlayerOrderA...);
        v("player order B", self.m_PlayerOrderB...);
        v("phase state", self.m_nPhaseState...);
        v("followed enemies", self.m_anFollowedEnemy...);
        v("support target", self.m_anSupportTarget...);
    }

    // The flag of an enemy army nearest to the point (squared distance, the first wins a tie), flags
    // falling or fallen (states 3 and 4) skipped; null when there is none.
    CFlag* FindNearestEnemyFlag(const CPt2i& pt) const;

    // ---- the enemy as the battalions ask about it (ArmyEnemies.cpp) -------------------------------
    // The army's position (recomputed by the army's frame step; (0, 0) until then).
    const CPt2i& GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    // The leader figure of battalion 0 of division 0 (active; lost ones only with bMayBeLost).
    CUnit* GetGeneralUnit(bool bMayBeLost) const;
    // The enemy armies (relation 3) in player-index order, each once.
    void GetEnemyArmies(std::vector<CArmy*>& out) const;
    // The same in a fixed array (at most one army per player index), for the per-frame questions:
    // the count of armies written to out.
    int GetEnemyArmies(CArmy* (&out)[4]) const;
    // The first enemy army's general figure (GetGeneralUnit(bMayBeLost) of each in order).
    CUnit* FindEnemyGeneralUnit(bool bMayBeLost) const;
    // Appends the enemy armies' divisions in army and list order, without those the set flags drop.
    void GetEnemyDivisions(CDivList* pOut, bool bDropNotArrived, bool bDropWithoutPresent,
                           bool bDropOutOfBattle) const;
    // The nearest position of an enemy army whose flags are up ((-1000, -1000): from the field's
    // centre); (-1000, -1000) without one.
    CPt2i GetNearestEnemyArmyPosition(const CPt2i& from) const;
    // Where to strike: the nearest present enemy army, else the enemy general's figure deep in the
    // enemy rear, else the nearest enemy division within 10000, else the far centre of the grid.
    CPt2i GetAttackPoint(const CPt2i& from) const;
    // ---- enemy pickers (ArmyPickers.cpp) ------------------------------------------------------------------
    // Every picker starts from the enemy divisions that have arrived, have present figures and are in
    // battle (GetEnemyDivisions with all filters). Rectangle candidates: inside the area (left <= x <
    // right, top <= y < bottom), arrived, of kind 2 with bKind2Only, and with bGeneralRule an enemy
    // general's division (number 0) only when it stands 300 or more from its reference army position.
    // The weakest (smallest combat strength) enemy division of kind 2; a general's division only deep in
    // this army's half (rows 0-5, columns 0-4). The first wins a tie.
    CDivision* FindWeakestEnemyKind2Division() const;
    // The weakest candidate in the area, the first of equal strength winning; the general rule measures
    // from the present enemy army nearest to the candidate.
    CDivision* FindWeakestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const;
    // The strongest candidate in the area (the same candidates and rule), the first of equal strength
    // winning: the formation plans' target.
    CDivision* FindStrongestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const;
    // Appends every candidate in the area in enemy-list order (the general rule measures from the enemy
    // army nearest to the field's centre).
    void PickAttackTargets(CRect area, CDivList* pOut, bool bKind2Only, bool bGeneralRule) const;
    // The candidate nearest to the area's centre (below twice the field's height; the first wins a tie).
    CDivision* FindNearestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const;
    // The nearest enemy division of a band, the band's zone cut by the area first; without bBandOnly the
    // whole of the next bands: rows 4-5 then 2-3; rows 2-3 then 4-5 then 0-1; rows 0-1 then 2-3.
    CDivision* FindEnemyDivisionFromRows45(bool bBandOnly, CRect area) const;
    CDivision* FindEnemyDivisionFromRows23(bool bBandOnly, CRect area) const;
    CDivision* FindEnemyDivisionFromRows01(bool bBandOnly, CRect area) const;

    // ---- division movement (ArmyMovement.cpp) --------------------------------------------------------
    // The three movement operations act on think steps that are multiples of 4 only; they clamp the
    // destination 50 inside the field, look at the nearest enemy threat round it and order the division
    // (no draws). Every division of the army (not the general's, strong enough, not reacting) at the
    // nearest enemy division.
    void EngageNearestEnemies();
    // A move to T, kept radius from a threat (within radius, or on the side: 1 x < T.x, 0 y > T.y,
    // else y < T.y) and facing it; without a threat within 1500, radius along the army's facing + q
    // quarter turns.
    // Virtual, as AdvanceDivisionTo and AdvanceDivisionToSide, so that a test can watch a plan's moves.
    virtual void MoveDivisionTo(CDivision* pDivision, int nSide, CPt2i target, int nRadius, int nQuarterTurns,
                                int nOrderType, bool bFormationFlag);
    // An advance to T that looks at threats within r1 in the sector the mode names (0 right, 1 behind,
    // 2 left, 3 ahead, 4 any, relative to facing code k): with one it stops short of it (at T when the
    // threat is nearer T than the division, else that much farther back); none: r1 along facing code k.
    // r2 and r3 decide nothing (every caller passes r1 <= r2 <= r3).
    virtual void AdvanceDivisionTo(CDivision* pDivision, int nMode, CPt2i target, int r1, int r2, int r3, int nFacingCode,
                           int nOrderType, bool bFormationFlag);
    // The same with radii in descending order and a side test on coordinates.
    virtual void AdvanceDivisionToSide(CDivision* pDivision, int nSide, CPt2i target, int r1, int r2, int r3,
                                       int nFacingCode, int nOrderType, bool bFormationFlag);
    // Deals the free divisions over the three band targets by the situation's slot table (nearest free
    // division per slot); the rest go to pRest; the four lists sorted along the army's facing.
    void AssignDivisionsToTargets(CDivList* pFree, CDivList* pOut01, CDivList* pOutCentre, CDivList* pOut45,
                                  CDivList* pRest, int nUnused1, int nUnused2, int nUnused3, CRect area);

    // ---- AI mode 1 and the reaction step (ArmyMode1.cpp) -----------------------------------------------
    // Every division of the three band groups marches on its own target, 400 at a time (no draws).
    void RunAIMode1();
    // Divisions near the attack point join the attack (role bit 0x1000 for 150 heavy slots); a fresh
    // division is sent to the general's division when an escort is wanted (no draws).
    void ReactToSituation();
    // The division (not the general's, strength ratio 0.3 or more, superiority class below 2, role bit
    // 0x1000 clear) whose concentration centre is nearest to the point within the radius; null if none.
    CDivision* FindNearestFreshDivision(const CPt2i& pt, int nRadius) const;
    // Either of the army's flags is under attack.
    bool IsAnyFlagUnderAttack() const;
    // Without bUseFlags the army position; else the last standing flag's position (flag 1 wins), or
    // (-1000, -1000) when both are lost.
    CPt2i GetFlagPosition(bool bUseFlags) const;

    // ---- flag protection (ArmyFlags.cpp) ---------------------------------------------------------------
    // Sends single figures of the division nearest to each flag against the enemy figures heading for
    // an unattacked flag, or (at most 10) round a freshly attacked flag (two counted draws per figure).
    void ProtectFlags();
    // Appends up to n figures that are not busy from the battalions (nearest first, within the radius)
    // of the division nearest to the point (squared distance below radius squared).
    void CollectInterceptUnits(int n, CPt2i pt, CUnitList* pOut, int nRadius);

    // ---- computer-player steps (ArmyComputer.cpp) --------------------------------------------------------
    // The fall-back ratio: friendly over enemy (+1) combat strength in a 400 x 20 box at the attack point
    // of the strongest division; 0.0 without a division or without an own division near that point.
    void UpdateComputerTargets();
    // The general's division of a computer army: kept by its flag when pressed, or moved with the army;
    // and the escort call.
    void RunComputerFormation();
    // The arrived reserve divisions (numbers 17..22) are sent at their chosen targets.
    void AssignReserveDivisions();
    // The target of a reserve division at the point: the attack point when the deep force ratio is high
    // for the general's aggressiveness, else an enemy division of its band or the nearest one.
    CPt2i ChooseComputerTarget(CPt2i from) const;
    // The guard step (ArmyGuard.cpp), every think step of a computer army after the first: one guard
    // (role bit 0x1, bit 0x4000 clear, in battle) stands 250 ahead of the reference point and meets an
    // enemy division near it; two guards take the front-left and front-right posts, each watching its
    // side; any other number of guards is left alone. Orders carry role flags 0x101. No draws.
    void RunComputerPlayer();
    // The area attack of stored player order B (ArmyAreaAttack.cpp), every eighth think step of a
    // computer army: up to half of the free slot divisions into the 1000 x 1000 square round the order's
    // target, those near the enemy army at the attack point. Without order B, role bit 0x10000 of every
    // division is cleared. Two counted draws per close-in order and per random point of the square.
    void AttackStep();

    // ---- intelligence (ArmyIntelligence.cpp) ----------------------------------------------------------
    // Rebuilds the perimeters of division nDivision (-1: of every division in battle) and of its
    // battalions in battle, then sorts the live figures of the battle (lost ones and those taken out
    // of the cells skipped) into their bands by the centre of each figure's registered rectangle:
    // allies (the figure's army holds relation 1 toward this army) and enemies, every band in the
    // order of the battlefield's figure list. The candidates come from the cells under the union of
    // the bands. A number that matches no division in battle changes nothing (logged).
    void UpdateIntelligence(int nDivision);
    // The same refresh testing every figure of the battle against every band: what the cell-filtered
    // refresh must give (tests and benchmarks).
    void UpdateIntelligenceFullScan(int nDivision);
    int GetThinkCounter() const { return m_nThinkCounter; }
    const CDivList& GetThinkQueue() const { return m_ThinkQueue; }

    // ---- situation and division roles (ArmySituation.cpp) -----------------------------------------------
    // The situation by the AI mode (1, 3: ChooseSituation; 2: ChooseSituationMode2; else 1), AI mode 3
    // switching to mode 1 on a new 2 or 4096, the division roles dealt for it, then the code and the
    // formation category mask stored.
    void UpdateSituation();
    // One of 1, 2, 4, 64, 128, 256, 512, 1024 or 4096 from the sector tallies (draws: none when no
    // enemy division or the aggressiveness rule answers; else one 8..15, and one 1..100 for the
    // cautious choice).
    int32_t ChooseSituation();
    // 1024 for the opening plans (types 133, 134) up to frame 3600 engaged / 7200 not engaged, else
    // ChooseSituation.
    int32_t ChooseSituationMode2();
    void AssignDivisionRoles(int32_t nSituation);
    // The guards to take out of n free divisions (0, 1 or 2) by the AI mode.
    int GetGuardCount(int32_t nSituation, int n) const;
    // The rows 0-1 / centre / rows 4-5 counts for a table situation and n free divisions (n above 11
    // counts as 11; other situations give zeros).
    static void GetGroupCounts(int32_t nSituation, int n, int64_t nE01, int64_t nE23, int64_t nE45,
                               int anOut[3]);
    // The army's divisions 0..11 that pass: 7 and 11 only with bWith7And11, 0 only with bWith0, with
    // bActiveOnly only those in battle with present figures; appended in list order.
    void CollectSlotDivisions(CDivList* pOut, bool bActiveOnly, bool bWith7And11, bool bWith0) const;
    // Divisions 12..16 (17..22): with bActiveOnly in battle with present figures; with
    // bArrivalAboveMinus2 arrival frame above -2; without bAnyArrival arrival frame at most 0.
    void CollectDivisions12to16(CDivList* pOut, bool bActiveOnly, bool bArrivalAboveMinus2,
                                bool bAnyArrival) const;
    void CollectDivisions17to22(CDivList* pOut, bool bActiveOnly, bool bArrivalAboveMinus2,
                                bool bAnyArrival) const;
    // The sum of the enemy armies' division counts (enemy: relation 3, by player index 0..3).
    int CountEnemyDivisions() const;
    // No enemy army still has its flags up.
    bool NoEnemyArmyPresent() const;
    // An enemy army stands; else an enemy general's figure, active and not lost, in zone 4.
    bool IsEnemyGeneralInZone() const;
    // A division numbered above 11 is still to arrive (arrival frame not -1, -2 or 2147483647).
    bool HasPendingReinforcements() const;
    // Clears bit 0x4000 of every division's roles; AI mode 1.
    virtual void SwitchToAIMode1();
    int32_t GetAIMode() const { return m_nAIMode; }
    void SetAIMode(int32_t n) { m_nAIMode = n; }
    bool IsSituationChosen() const { return m_bSituationChosen != 0; }
    uint32_t GetFormationCategoryMask() const { return m_nFormationCategoryMask; }
    // The root id of the army formation (the think step refreshes it; -1 until then).
    int32_t GetFormationType() const { return m_nFormationType; }
    void SetFormationType(int32_t n) { m_nFormationType = n; }
    int32_t GetArrivingStrength() const { return m_nArrivingStrength; }
    void SetArrivingStrength(int32_t n) { m_nArrivingStrength = n; }
    // Per-battle allowances of the divisions' commander events.
    int32_t GetRallyAllowance() const { return m_nRallyAllowance; }
    void SetRallyAllowance(int32_t n) { m_nRallyAllowance = n; }
    int32_t GetFallBackAllowance() const { return m_nFallBackAllowance; }
    void SetFallBackAllowance(int32_t n) { m_nFallBackAllowance = n; }
    int32_t GetRetreatAllowance() const { return m_nRetreatAllowance; }
    void SetRetreatAllowance(int32_t n) { m_nRetreatAllowance = n; }
    // A human player's army played from this machine.
    bool IsLocalHumanArmy() const;
    // Sums of the friendly (attack + defence) and enemy (attack + defence) grids over a block of sectors.
    int64_t SumFriendlyWeight(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const;
    int64_t SumEnemyWeight(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const;

private:
    // Bit j set for each player index j (0..3) toward which the relation is the one asked.
    uint32_t GetPlayerMask(int nRelation) const
    {
        uint32_t nMask = 0;
        for (int j = 0; j < 4; ++j)
            if (m_anRelation[j] == nRelation)
                nMask |= 1u << j;
        return nMask;
    }
    // Rows' and columns' ranges of the grid: [first, last] along the axis the facing gives.
    bool SectorsBuilt() const;
    int64_t SumWeightedFriendlyAttack(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const;
    int64_t SumEnemyDefence(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const;
    // The band pickers' one operation: band 0 rows 0-1, 1 rows 2-3, 2 rows 4-5.
    CDivision* PickEnemyDivisionInBand(int nBand, bool bKind2Only, bool bFarColumns) const;
    // The weakest (or strongest) rectangle candidate by GetCombatStrength (true, true).
    CDivision* FindEnemyDivisionInRectByStrength(CRect area, bool bKind2Only, bool bGeneralRule,
                                                 bool bStrongest) const;

    int32_t m_nArmyId = 0;
    CBattlefield* m_pField = nullptr;
    CDivList m_Divisions;
    int32_t m_anRelation[4] = {0, 0, 0, 0};
    bool m_bHuman = false;
    int32_t m_nPlayerSlot = -1;
    double m_dMoraleBase = 0.0;
    CFlag* m_apFlags[2] = {nullptr, nullptr};
    bool m_bFlagsUp = true;
    CPopupMessageDataSet m_PopupMessages;
    int32_t m_nCivilization = 0;
    CReward m_Reward;
    bool m_bFirstDeserter = false;

    COrientation m_Facing;
    CPt2i m_StartPosition = PT2I_NONE;
    int32_t m_nNationId = -1;
    int32_t m_nDivisionCount = 1;
    CArmyFormation* m_pArmyFormation = nullptr;
    int32_t m_nTemperament = 1;
    int32_t m_nAggressiveness = 1;
    int32_t m_nSituationCode = 1;
    double m_dMoraleWeight = 1.0;
    CPerson* m_pGeneral = nullptr;
    CMoraleDrum m_MoraleDrum;
    double m_dFallBackRatio = 0.0;
    bool m_bEngaged = false;
    CPt2i m_Position = CPt2i(0, 0);

    CRect m_aSectors[SECTOR_ROWS * SECTOR_COLUMNS];
    CRect m_aZones[ZONE_COUNT];
    int32_t m_anFriendlyAttack[SECTOR_ROWS][SECTOR_COLUMNS];
    int32_t m_anFriendlyDefence[SECTOR_ROWS][SECTOR_COLUMNS];
    int32_t m_anEnemyAttack[SECTOR_ROWS][SECTOR_COLUMNS];
    int32_t m_anEnemyDefence[SECTOR_ROWS][SECTOR_COLUMNS];
    float m_afFriendlyShare[SECTOR_ROWS][SECTOR_COLUMNS];
    int64_t m_nTotalFriendlyAttack = 0;
    int64_t m_nTotalFriendlyDefence = 0;
    int64_t m_nTotalEnemyAttack = 0;
    int64_t m_nTotalEnemyDefence = 0;
    int32_t m_nStrongestRow = 0;
    int32_t m_nWeakestRow = 0;
    int32_t m_anFrontColumns[SECTOR_ROWS] = {0, 0, 0, 0, 0, 0};
    // One count of every sector's tallies from the battlefield, with their totals.
    struct SSectorTallies
    {
        int32_t anFriendlyAttack[SECTOR_ROWS][SECTOR_COLUMNS] = {};
        int32_t anFriendlyDefence[SECTOR_ROWS][SECTOR_COLUMNS] = {};
        int32_t anEnemyAttack[SECTOR_ROWS][SECTOR_COLUMNS] = {};
        int32_t anEnemyDefence[SECTOR_ROWS][SECTOR_COLUMNS] = {};
        float afShare[SECTOR_ROWS][SECTOR_COLUMNS] = {};
        int64_t nTotalFriendlyAttack = 0;
        int64_t nTotalFriendlyDefence = 0;
        int64_t nTotalEnemyAttack = 0;
        int64_t nTotalEnemyDefence = 0;
    };
    void ComputeSectorTallies(SSectorTallies& out) const;
    float m_fForceShare = 0.5f;
    int32_t m_nArrivingStrength = 0;

    // Intelligence, situation and roles.
    CDivList m_ThinkQueue;
    int32_t m_nThinkCounter = 0;
    int32_t m_nAIMode = 2;
    uint8_t m_bSituationChosen = 0;
    uint32_t m_nFormationCategoryMask = 0x20000;
    int32_t m_nFormationType = -1;
    // The plans' commitment check's fault count (NoteCommittedDivisions): a diagnostic, not state.
    int32_t m_nPlanCommitFaults = 0;
    // Whether a special wrapper runs, and the orders to other armies' divisions it refused: diagnostics of
    // the plan check, not state (no step reads them; they are neither hashed nor copied).
    bool m_bInSpecialPlan = false;
    int32_t m_nForeignOrderFaults = 0;
    int32_t m_nRallyAllowance = 1;
    int32_t m_nFallBackAllowance = 3;
    int32_t m_nRetreatAllowance = 3;
    CPt2i m_FormationCentre = PT2I_NONE;
    CPt2i m_AdvanceOffset = CPt2i(0, 0);
    double m_dEngagementLevel = -1.0;
    int32_t m_nInitialStrength = 0;
    double m_dLeadershipScale = 0.0;

    bool SetUpDivisions(CArmyInfo& info, const CArmyFormationList& formations, CFormationSet* pSet,
                        CCampaignData* pOwner);
    // Commands, player orders and the think step.
    const CArmyFormationList* m_pArmyFormations = nullptr;
    CPt2i m_PreviousAdvanceOffset;
    int32_t m_nAdvanceDistance = 0;
    bool m_bAdvanceBlocked = false;
    bool m_bFallenBack = false;
    int32_t m_nArmyMorale = 50;
    int32_t m_nUnreadyCounter = 0;
    int32_t m_nGiveUpCounter = 0;
    uint8_t m_bActive = 1;
    uint8_t m_bNoDivisionOnField = 0;
    int32_t m_nResultCount = 0;
    int32_t m_nSoundId = 0;
    COrder m_PlayerOrderA; // type -1 while none is stored
    COrder m_PlayerOrderB;
    // The special formations' state: formation 103's phase state and, per wing (rows 0-1, rows 4-5), the
    // followed enemy division as (army id, division number), (-1, -1) while none is latched.
    int32_t m_nPhaseState = 0;
    int32_t m_anFollowedEnemy[2][2] = {{-1, -1}, {-1, -1}};
    // The plan executor of the types that share it (0), of type 19 or of type 24 (ArmyPlanExecutor.cpp).
    void ExecuteFormationPlanOf(int32_t nVariant);
    // The support division's kept target as (army id, division number), (-1, -1) while none is kept.
    int32_t m_anSupportTarget[2] = {-1, -1};
    // The wrapper runs by formation type: a diagnostic (GetPlanRuns).
    std::map<int32_t, int64_t> m_PlanRuns;
};
