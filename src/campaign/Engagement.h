// CEngagement: what happens when a walking world army meets enemies: armies at the same spot fight, an
// army near an enemy castle attacks it. The resolution is model code shared by the world map and the
// campaign turn (and so the headless runner): the side lists, the automatic resolution on total
// strengths, the battle-result step, morale, movement, losses, the booking (reign records, deaths,
// dissolution of empty and garrison armies), the retreat of the beaten and the capture of castles.
//
// What differs between the world map and the runner is the front (IEngagementFront): whether the
// player is asked to command a battle, whether a report is shown before its booking, and whether a
// battle can be fought at all (a registered battle launcher). The default front asks nothing, shows no
// report (books at once) and fights no battle: every engagement is resolved automatically.
//
// Draws: the automatic resolution draws twice from stream 0 (AutoResolveLosses); a raised garrison and
// the persons' losses draw as their own operations do.
//
// A fought battle comes back as its return (SBattleReturn, campaign/BattleDescription.h); a program
// without a screen books it as the world map's report closing does, in the campaign's random scope:
//   CEngagement engagement(campaign);
//   engagement.BookReport(engagement.ReportFromReturn(ret));
#pragma once

#include "base/Pt2i.h"
#include "campaign/BattleDescription.h"
#include "campaign/EngagementKinds.h"
#include "campaign/WorldArmyList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCampaignData;
class CCastle;
class CNation;
class CPerson;
class CWorldArmy;
class ICampaignTurnFront;
struct SWorldChangeContext;

// The figures of one resolved engagement as the battle report shows them and as its closing books
// them. Side 1 is the player's side when the player took part (else the attackers). Armies are kept
// by id: the report may be closed after some of them are gone.
struct SBattleReport
{
    std::vector<int32_t> side1; // army ids, strongest first
    std::vector<int32_t> side2;
    std::map<int32_t, int32_t> unitLosses; // army id -> soldiers lost
    int32_t nStrength1Begin = 0;
    int32_t nStrength2Begin = 0;
    int32_t nStrength1End = 0;
    int32_t nStrength2End = 0;
    double dRatio = 1.0; // side 1's ratio; side 2's is its inverse
    bool bSide1Won = false;
    int32_t nCastleFlag = 0; // 1: fought at the castle nCastleId
    int32_t nCastleId = -1;
    int32_t nPersonId = -1;     // the defending general at a castle
    int32_t nFirstArmyId = -1;  // side 1's first army
    bool bAtSea = false;        // the first attacker is at sea (the sea title)
    bool bSide1Attacked = true; // side 1 holds the attackers
    // Made by an automatic resolution, which has run the battle-result step already: the booking
    // skips it. A report built from a fought battle's return runs it.
    bool bFromAutoResolve = false;
};

// The player's land engagement, put to him as the command-battle question.
struct SEngagementQuestion
{
    CWorldArmyList attackers;
    CWorldArmyList defenders;
    CCastle* pCastle = nullptr; // at a castle
    CPerson* pPerson = nullptr; // the defenders' first general at a castle
    int32_t nPlayerArmyId = -1;
};

class IEngagementFront
{
public:
    virtual ~IEngagementFront() = default;
    // The player's land engagement: true when the question was put (the engagement then waits; the
    // answer resolves it through CEngagement::AnswerCommandQuestion). Default: not asked, resolved now.
    virtual bool AskCommandBattle(const SEngagementQuestion& question);
    // A resolved engagement that involved the player: true when the report is shown (its closing books
    // it with CEngagement::BookReport). Default: not shown, booked at once.
    virtual bool ShowBattleReport(const SBattleReport& report);
    // Go to battle: true when a battle mode took the description (and with it the campaign). Default:
    // no battle mode, the engagement is resolved automatically instead.
    virtual bool GoToBattle(const SBattleDescription& description);
    // The army that walked has met its enemy: its move is over. Default: its remaining route is dropped.
    virtual void FinishMove(CWorldArmy& army);
    // A castle was captured (CAMPAIGN_CaptureCity has run; nResult its ECaptureResult,
    // campaign/CastleHandover.h): the world map redraws the borders, or leaves for the campaign's end.
    // Default: nothing.
    virtual void CastleCaptured(CCastle& castle, int32_t nResult);
    // What a capture outside a turn reports to and asks: the notices, the cities' sprites and the
    // player's captured-city question (asked at once). Default: none (notices dropped, question
    // cancelled).
    virtual ICampaignTurnFront* GetTurnFront();
    // The army moved to a retreat cell: the world map refreshes its sprites. Default: nothing.
    virtual void ArmyMoved(CWorldArmy& army);
    // The campaign was handed over (the player's last castle fell): nothing more may touch it.
    // Default: never.
    virtual bool HasLeft() const;
};

class CEngagement
{
public:
    // Straight-line reach of a castle over the armies around it.
    static constexpr int32_t CASTLE_RANGE = 40;
    // Causes of a dissolution: killed in battle, and no retreat left.
    static constexpr int32_t CAUSE_BATTLE = 9;
    static constexpr int32_t CAUSE_NO_RETREAT = 10;
    // The relation mask of the castles a retreating army keeps away from: at war, hostile, neutral
    // and allied (itself and military-treaty partners are safe).
    static constexpr int32_t RETREAT_AVOID_MASK = 79;

    // Neither the campaign nor the front is owned; the front may be null (the default front).
    explicit CEngagement(CCampaignData& campaign, IEngagementFront* pFront = nullptr);

    // Autoplay: the player's land engagements are resolved automatically, like every other.
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    // The army that walks now (its move is finished when it meets an enemy); null for none.
    void SetMovingArmy(CWorldArmy* pArmy) { m_pMovingArmy = pArmy; }
    // The turn's world change (campaign/CampaignTurnParties.h): a capture reports its notices and
    // leaves the player's question there, to be asked between two steps, and ends the turn when the
    // player has lost. Null (the default): each capture makes its own and asks the front's turn front
    // at once (CAMPAIGN_CaptureCityNow).
    void SetWorldChange(SWorldChangeContext* pChange) { m_pChange = pChange; }
    // True once the campaign is no longer to be touched: the front has left (a battle, the campaign's
    // end) or a capture ended the campaign.
    bool HasLeft() const;

    // ---- the checks after an army's step ----
    // Field armies: the enemy armies at the army's position fight it (or the player is asked). True
    // when an engagement happened or was offered.
    bool CheckArrival(CWorldArmy& army);
    // A land army near a castle of a nation at war with it (straight line below 40): the castle
    // engagement. True when one happened.
    bool CheckCastle(CWorldArmy& army);
    // What follows every step of a walking army, on the map and in the turn alike: the arrival check
    // and, when the army met no field army and still exists, the castle check. The army may be gone
    // afterwards (look it up again by id).
    void CheckAfterStep(CWorldArmy& army);
    bool HandleCastleEngagement(CWorldArmy& army, CCastle& castle);
    // The engagement of the attackers with the defenders. With bAutoResolve the statistical
    // resolution runs and the answer is whether the attackers won; otherwise the battle description
    // goes to the front (false; a front without a battle mode resolves automatically after all).
    bool HandleEngagement(CWorldArmyList& attackers, CWorldArmyList& defenders, bool bAutoResolve,
                          int32_t nCastleFlag, int32_t nCastleId, CPerson* pPerson, int32_t nPlayerArmyId);
    // The answer to the command-battle question: command (a battle) or not (resolved automatically).
    void AnswerCommandQuestion(const SEngagementQuestion& question, bool bCommand);
    // A beaten army retreats to the cheapest cell of its reach that is free of enemies and away from
    // unfriendly castles (the farther one on equal costs), losing a fifth; without one it dissolves.
    void RetreatArmy(CWorldArmy& army);

    // ---- the booking of a report (the closing of the battle report) ----
    // The battle-result step (unless the report came from an automatic resolution, which ran it),
    // wins and losses in the reign records, deaths, dissolution of garrison armies, retreat of the
    // beaten, the castle's change of hands.
    void BookReport(const SBattleReport& report);
    // The report of a fought battle from what the battle handed back: the sides are the armies of the
    // return's generals (side A, the player's, is side 1), strongest first; the strengths before come
    // from the return and after from the armies as they stand; each army's units lost; the loss ratio
    // (ComputeLossRatio); side 1's first army is the player's (else side 1's strongest); side 1
    // attacked unless it holds the defending general's army. Its booking runs the battle-result step.
    // Reads the campaign, changes nothing, draws nothing.
    SBattleReport ReportFromReturn(const SBattleReturn& ret) const;

    // ---- the battle seam ----
    // The description of a battle between the lists (side order, player's side, per side fields,
    // colour clash re-drawn from stream 0). The campaign pointer is the engagement's campaign.
    SBattleDescription DescribeBattle(const CWorldArmyList& attackers, const CWorldArmyList& defenders,
                                      int32_t nCastleFlag, int32_t nCastleId, const CPerson* pPerson,
                                      int32_t nPlayerArmyId) const;
    // The player's side index: with no army id, 0 when the first attacker is the player's, 2 when
    // another attacker is, 1 when the first defender is, else 3; with an id, 0/2 among the attackers
    // (0 when first), 1/3 among the defenders.
    int32_t GetPlayerSideIndex(const CWorldArmyList& attackers, const CWorldArmyList& defenders,
                               int32_t nPlayerArmyId) const;

    // A castle is taken by a nation, with the general who took it (may be null): the one place that
    // hands a castle over after an engagement (CAMPAIGN_CaptureCity or CAMPAIGN_CaptureCityNow), then
    // the front is told. An ECaptureResult.
    int32_t CaptureCastle(CCastle& castle, CNation& nation, CPerson* pGeneral);

    // ---- the automatic resolution (moved here from the shell, which forwards to it) ----
    // Loss ratio of side B against side A from the strengths before (a, b) and after (c, d); the
    // squares are taken in 64 bits.
    static void ComputeLossRatio(int32_t a, int32_t b, int32_t c, int32_t d, double& ratio, double& inverse);
    // a soldiers of side A and b of side B of qualities qa and qb: survivors, ratio and inverse,
    // whether A won. Two counted draws of stream 0.
    static void AutoResolveLosses(int32_t a, int32_t b, double qa, double qb, bool totalDefeat,
                                  int32_t& survivorsA, int32_t& survivorsB, double& ratio, double& inverse,
                                  bool& aWon);
    // The damage fraction of a side of strength begin with the survivors left: 1 for a side of
    // strength 0 (nothing of it stands).
    static double DamageFraction(int32_t nBegin, int32_t nSurvivors);
    // The movement change of every army of a side of strength nOwn against nOther: -7.5 * other / own;
    // 0 for a side of strength 0.
    static double MovementChange(int32_t nOwn, int32_t nOther);

    // Engagements resolved or offered since the count was last reset.
    int32_t GetEngagementCount() const { return m_nEngagements; }
    // The same engagements by kind.
    const SEngagementKinds& GetEngagementKinds() const { return m_kinds; }
    void ResetEngagementCount()
    {
        m_nEngagements = 0;
        m_kinds = SEngagementKinds();
    }

private:
    bool InvolvesPlayer(const CWorldArmyList& a, const CWorldArmyList& b) const;
    void RemoveDuplicates(CWorldArmyList& attackers, CWorldArmyList& defenders) const;
    bool ResolveAutomatically(CWorldArmyList& attackers, CWorldArmyList& defenders, int32_t nCastleFlag,
                              int32_t nCastleId, CPerson* pPerson);
    bool ArmyExists(const CWorldArmy* pArmy) const;
    CWorldArmy* FindArmy(int32_t nId) const;
    void CountBattle(const std::vector<int32_t>& nationIds, const std::vector<bool>& won);
    // Disbands the army into its home city; one that has no home city to go to and is left empty
    // leaves the map all the same.
    void Dissolve(CWorldArmy& army, double dFraction, int32_t nCause);
    // An army left without soldiers: its generals leave it and it is deleted.
    void RemoveEmptied(CWorldArmy& army);
    CWorldArmy* FindArmyOfGeneral(const CPerson& person) const;
    // Persons collected as dead die in battle (those still in the campaign).
    void BuryDead(const std::vector<int32_t>& personIds);

    CCampaignData& m_campaign;
    IEngagementFront m_defaultFront;
    IEngagementFront& m_front;
    CWorldArmy* m_pMovingArmy = nullptr;
    SWorldChangeContext* m_pChange = nullptr;
    bool m_bCampaignEnded = false; // a capture ended the campaign
    bool m_bAutoPlay = false;
    int32_t m_nEngagements = 0;
    SEngagementKinds m_kinds;
};
