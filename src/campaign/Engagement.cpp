// Engagements between world armies and attacks on castles; see Engagement.h.
#include "campaign/Engagement.h"

#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/wlib_sys.h"
#include "base/wlib_math.h"
#include "campaign/BattlefieldChoice.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleHandover.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The world grid used for a reach map's cells when the army has no path map of its own.
constexpr int WORLD_CELL_SIZE = 15;

// Leadership 0..100 -> the skill factor of the automatic resolution.
double SkillFactor(const CWorldArmyList& side)
{
    const CPerson* pGeneral = side.GetTopRankedLeader();
    const int leadership = pGeneral ? pGeneral->GetLeadership() : 0;
    // The factor runs from 0.25, also used for a side without a leader, to 1.0; a leadership of 60
    // gives 0.70.
    return leadership * 0.0075 + 0.25;
}

int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    // Widened before the subtraction, so neither the difference nor its square overflows 32 bits.
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Drops the armies without soldiers: an army that an engagement left empty stands on the map only
// until the report of that engagement is booked (which removes it), and fights no more meanwhile.
void DropEmptied(CWorldArmyList& list)
{
    // The empty armies are collected first and removed afterwards, because removing them inside
    // the loop would change the list being walked.
    std::vector<CWorldArmy*> emptied;
    for (CWorldArmy* p : list)
        if (p && p->GetUnitCount() <= 0)
            emptied.push_back(p);
    for (CWorldArmy* p : emptied)
        list.Remove(p);
}

// Keeps the first n armies of the list.
void CutTo(CWorldArmyList& list, int n)
{
    CWorldArmyList kept;
    int i = 0;
    for (CWorldArmy* p : list)
        if (i++ < n)
            kept.AddTail(p);
    list = kept;
}

std::vector<int32_t> IdsOf(const CWorldArmyList& list)
{
    std::vector<int32_t> ids;
    for (const CWorldArmy* p : list)
        if (p)
            ids.push_back(p->m_nId);
    return ids;
}

CPt2i CellCentre(const CWorldArmy& army, int32_t nIndex)
{
    if (army.m_pPathMap)
        return army.m_pPathMap->IndexToWorld(nIndex);
    // Without a path map the index is split by the grid's columns: column 3 of row 2 has its
    // centre at (3 x 15 + 7, 2 x 15 + 7) = (52, 37).
    const int column = nIndex % CCampaignData::GRID_COLUMNS;
    const int row = nIndex / CCampaignData::GRID_COLUMNS;
    return CPt2i(column * WORLD_CELL_SIZE + WORLD_CELL_SIZE / 2, row * WORLD_CELL_SIZE + WORLD_CELL_SIZE / 2);
}

} // namespace

// ---- the default front ---------------------------------------------------------------------------

bool IEngagementFront::AskCommandBattle(const SEngagementQuestion&)
{
    // False means nobody took the question; the caller then answers it itself with no command,
    // which resolves the engagement automatically.
    return false;
}

bool IEngagementFront::ShowBattleReport(const SBattleReport&)
{
    // False makes ResolveAutomatically book the report at once.
    return false;
}

bool IEngagementFront::GoToBattle(const SBattleDescription&)
{
    // False makes HandleEngagement fall back to the automatic resolution.
    return false;
}

void IEngagementFront::FinishMove(CWorldArmy& army)
{
    // Clearing the route and aiming at the present position leaves the army with nowhere further
    // to go.
    army.m_RemainingRoute.Clear();
    army.m_ptMoveTarget = army.GetPosition();
}

void IEngagementFront::CastleCaptured(CCastle&, int32_t) {}

ICampaignTurnFront* IEngagementFront::GetTurnFront()
{
    return nullptr;
}

void IEngagementFront::ArmyMoved(CWorldArmy&) {}

bool IEngagementFront::HasLeft() const
{
    return false;
}

// ---- the engagement ------------------------------------------------------------------------------

CEngagement::CEngagement(CCampaignData& campaign, IEngagementFront* pFront)
    : m_campaign(campaign), m_front(pFront ? *pFront : m_defaultFront)
{
}

// The captures of this file pass through here, so an ended campaign is remembered in
// m_bCampaignEnded, which HasLeft reads, and the front hears of the result whatever it was.
int32_t CEngagement::CaptureCastle(CCastle& castle, CNation& nation, CPerson* pGeneral)
{
    // The city changes hands by force (losing a tenth), with what follows: notices, the computer
    // armies re-planned, the captured city's persons decided or the player asked.
    const int32_t nResult =
        m_pChange ? CAMPAIGN_CaptureCity(m_campaign, *m_pChange, castle, nation.GetId(), pGeneral)
                  : CAMPAIGN_CaptureCityNow(m_campaign, castle, nation.GetId(), pGeneral, m_front.GetTurnFront());
    if (nResult == CAPTURE_CAMPAIGN_ENDED)
        m_bCampaignEnded = true;
    m_front.CastleCaptured(castle, nResult);
    return nResult;
}

bool CEngagement::HasLeft() const
{
    return m_bCampaignEnded || m_front.HasLeft();
}

bool CEngagement::InvolvesPlayer(const CWorldArmyList& a, const CWorldArmyList& b) const
{
    const int32_t nPlayer = m_campaign.GetPlayerNationId();
    // A negative id means that there is no player nation, so no engagement involves the player.
    return nPlayer >= 0 && (a.HasArmyOfNation(nPlayer) || b.HasArmyOfNation(nPlayer));
}

bool CEngagement::ArmyExists(const CWorldArmy* pArmy) const
{
    return pArmy && m_campaign.GetWorldArmies().Contains(pArmy);
}

CWorldArmy* CEngagement::FindArmy(int32_t nId) const
{
    return nId < 0 ? nullptr : m_campaign.GetWorldArmies().FindById(nId);
}

// Looks for enemies where the army stands, forms two sides of at most two armies and either
// resolves the fight or asks the player. True means an engagement was resolved or put as a
// question, after which the army may no longer exist; false means nothing was met.
bool CEngagement::CheckArrival(CWorldArmy& army)
{
    CWorldArmyList defenders;
    if (army.GetUnitCount() <= 0 || !army.FindEnemiesAt(army.GetPosition(), defenders))
        return false;
    DropEmptied(defenders);
    if (defenders.IsEmpty())
        return false;
    // The move ends before the fight, and only for the army that is being moved now; another
    // army's route is left alone.
    if (m_pMovingArmy == &army)
        m_front.FinishMove(army);
    if (defenders.GetCount() > 2)
    {
        defenders.SortByStrength();
        CutTo(defenders, 2);
    }
    CWorldArmyList attackers;
    army.FindAlliesAt(army.GetPosition(), attackers);
    DropEmptied(attackers);
    attackers.SortByStrength();
    // One allied army at most joins, and it stands ahead of the arriving army in the list.
    // Position matters later: DescribeBattle puts the first attacker on side 0 and the second on
    // side 2.
    CutTo(attackers, 1);
    attackers.AddTail(&army);

    ++m_nEngagements;
    ++(army.IsAtSea() ? m_kinds.nFleet : m_kinds.nField);
    // Engagements without the player, at sea or under automatic play are resolved here without a
    // question. The flag 0 and the castle id -1 mark a battle without a castle.
    if (!InvolvesPlayer(attackers, defenders) || army.IsAtSea() || m_bAutoPlay)
    {
        HandleEngagement(attackers, defenders, true, 0, -1, nullptr, -1);
        return true;
    }
    SEngagementQuestion question;
    question.attackers = attackers;
    question.defenders = defenders;
    // When the front takes the question, nothing is resolved yet: the engagement stays open until
    // AnswerCommandQuestion is called with the answer.
    if (!m_front.AskCommandBattle(question))
        AnswerCommandQuestion(question, false);
    return true;
}

void CEngagement::CheckAfterStep(CWorldArmy& army)
{
    // The id is kept because the army is looked up again after the arrival check. A field
    // engagement goes first, and the castle is tried only when there was none.
    const int32_t nId = army.m_nId;
    if (CheckArrival(army))
        return;
    // The army is still there: it met no field army.
    if (CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(nId))
        CheckCastle(*pArmy);
}

bool CEngagement::CheckCastle(CWorldArmy& army)
{
    if (army.IsAtSea() || army.GetUnitCount() <= 0)
        return false;
    const CNation* pNation = army.GetNation();
    if (!pNation)
        return false;
    CCastle* pNearest = nullptr;
    // Squared distances are compared, so no root is needed. The test below is strict: a castle
    // exactly at the range is not chosen, and of two equally near castles the earlier one in the
    // list stays.
    int64_t nBest = int64_t(CASTLE_RANGE) * CASTLE_RANGE;
    for (CCastle* pCastle : m_campaign.GetCastles())
    {
        const CNation* pOwner = pCastle ? pCastle->GetOwnerNation() : nullptr;
        // At war: GetRelation's answer WAR is the wars' look-up alone (the cheap part of it, asked of
        // every city after every army's step; the hostility it weighs after it costs far more).
        if (!pOwner || pOwner == pNation || !pNation->IsAtWarWithId(pOwner->GetId()))
            continue;
        const int64_t d = SquaredDistance(pCastle->GetPosition(), army.GetPosition());
        if (d < nBest)
        {
            nBest = d;
            pNearest = pCastle;
        }
    }
    return pNearest && HandleCastleEngagement(army, *pNearest);
}

// Gathers the attackers, the owner's nearby armies and up to two armies raised from the castle's
// reserves, then lets the castle fall, resolves the siege or asks the player. False means that it
// was out of range or that a nation was missing.
bool CEngagement::HandleCastleEngagement(CWorldArmy& army, CCastle& castle)
{
    if (!WLIB_IsInRange(army.GetPosition(), castle.GetPosition(), CASTLE_RANGE))
    {
        WLIB_Log(50, "CDDModeWrld::HandleCastleEngagement - end4\n");
        return false;
    }
    CNation* pAttackerNation = army.GetNation();
    CNation* pOwner = castle.GetOwnerNation();
    if (!pAttackerNation || !pOwner)
    {
        WLIB_Log(75, "HandleCastleEngagement: an army or castle without a nation; skipped\n");
        return false;
    }
    m_campaign.Validate();
    if (m_pMovingArmy == &army)
        m_front.FinishMove(army);

    CWorldArmyList attackers;
    army.FindAlliesAt(army.GetPosition(), attackers);
    DropEmptied(attackers);
    attackers.SortByStrength();
    CutTo(attackers, 1);
    attackers.AddTail(&army);

    // The castle's field armies near it.
    CWorldArmyList defenders;
    // Only land armies of the owner's own nation with soldiers left are taken; armies of its
    // allies near the castle do not join.
    for (CWorldArmy* p : m_campaign.GetWorldArmies())
        if (p && p->GetNation() == pOwner && !p->IsAtSea() && p->GetUnitCount() > 0 &&
            WLIB_IsInRange(p->GetPosition(), castle.GetPosition(), CASTLE_RANGE))
            defenders.AddTail(p);

    std::vector<CWorldArmy*> garrison;
    bool bGarrisonFights = false;
    if (castle.HasReservesFor(5, 0.99, 0))
    {
        // Bits 1 and 4 are forced on and bits 2 and 8 forced off, whatever the castle's own
        // setting: flags of 10 become (10 | 5) & ~10 = 5. Higher bits pass through.
        const int32_t nWord = (castle.m_nArmyCompositionFlags | 1 | 4) & ~(2 | 8);
        for (int i = 0; i < 2; ++i)
        {
            CWorldArmy* pRaised = castle.RaiseWorldArmy(CWorldArmy::KIND_LAND, nWord, 5, false, 0);
            if (!pRaised)
                break;
            // The mark tells ResolveAutomatically and BookReport to dissolve this army after the
            // battle, won or lost, instead of leaving it on the map or letting it retreat.
            pRaised->m_nOrders |= CWorldArmy::ORDERS_TURNED_OUT;
            const bool bPlayers = pOwner->GetId() == m_campaign.GetPlayerNationId();
            // The raised army acts by itself unless it belongs to a city of the player that is not
            // under self control.
            pRaised->m_bAutomatic = (!bPlayers || castle.IsSelfControl()) ? 1 : 0;
            garrison.push_back(pRaised);
            defenders.AddTail(pRaised);
        }
        defenders.SortByStrength();
        CutTo(defenders, 2);
        // Field armies and raised armies compete for the two places. A raised army that was cut
        // takes no part in the battle whose end would dissolve it, so it is dissolved here with a
        // fraction of 0.
        for (CWorldArmy* p : garrison)
        {
            if (!defenders.Contains(p))
                Dissolve(*p, 0.0, CAUSE_BATTLE);
            else
                bGarrisonFights = true;
        }
    }

    ++m_nEngagements;
    // Nobody in the field and nobody raised: the castle falls without a battle and the army's
    // leader is passed on as the capturing general.
    if (garrison.empty() && defenders.IsEmpty())
    {
        ++m_kinds.nFallen;
        CaptureCastle(castle, *pAttackerNation, army.GetLeader());
        WLIB_Log(50, "CDDModeWrld::HandleCastleEngagement - end3\n");
        return true;
    }
    // The cut above runs only when the castle had reserves, so without raised armies the limit of
    // two defenders is applied here.
    if (garrison.empty())
    {
        defenders.SortByStrength();
        CutTo(defenders, 2);
    }
    ++m_kinds.nSiege;
    if (bGarrisonFights)
        ++m_kinds.nGarrisoned;
    // Read after the cut, so the general named is the leader of the first defender that really
    // fights.
    CPerson* pDefendingGeneral = defenders.GetAt(1) ? defenders.GetAt(1)->GetLeader() : nullptr;
    if (!InvolvesPlayer(attackers, defenders) || m_bAutoPlay)
    {
        // The resolution may delete the army, so from here on it is known by its id alone; the
        // nation's pointer is likewise checked against the list before it is used.
        const int32_t nAttackerId = army.m_nId;
        const bool bWon =
            HandleEngagement(attackers, defenders, true, 1, castle.GetId(), pDefendingGeneral, -1);
        // The attacker's nation takes the castle when the attackers won and the attacking army is
        // gone from the campaign (it was spent taking it).
        if (bWon && !FindArmy(nAttackerId) && m_campaign.GetNations().Contains(pAttackerNation) &&
            castle.GetOwnerNation() != pAttackerNation)
            CaptureCastle(castle, *pAttackerNation, nullptr);
        return true;
    }
    // The castle and the defending general travel with the question, because the answer may come
    // later and has to start the same siege.
    SEngagementQuestion question;
    question.attackers = attackers;
    question.defenders = defenders;
    question.pCastle = &castle;
    question.pPerson = pDefendingGeneral;
    if (!m_front.AskCommandBattle(question))
        AnswerCommandQuestion(question, false);
    return true;
}

// Filters both sides again, then starts the engagement, with bCommand turned round into the
// automatic flag. The lists are copied, so the caller's question stays as it was.
void CEngagement::AnswerCommandQuestion(const SEngagementQuestion& question, bool bCommand)
{
    CWorldArmyList attackers = question.attackers;
    CWorldArmyList defenders = question.defenders;
    // Armies that left the campaign, or lost every soldier elsewhere, while the question was open take
    // no part.
    CWorldArmyList a;
    CWorldArmyList d;
    for (CWorldArmy* p : attackers)
        if (ArmyExists(p) && p->GetUnitCount() > 0)
            a.AddTail(p);
    for (CWorldArmy* p : defenders)
        if (ArmyExists(p) && p->GetUnitCount() > 0)
            d.AddTail(p);
    if (a.IsEmpty() || d.IsEmpty())
    {
        WLIB_Log(75, "AnswerCommandQuestion: a side is gone; the engagement is skipped\n");
        return;
    }
    // A castle that is gone by now turns the siege into a field battle: flag 0 and castle id -1.
    const bool bCastle = question.pCastle && m_campaign.GetCastles().Contains(question.pCastle);
    HandleEngagement(a, d, !bCommand, bCastle ? 1 : 0, bCastle ? question.pCastle->GetId() : -1,
                     question.pPerson, question.nPlayerArmyId);
    // The engagement may have deleted the moving army, so the pointer to it is not kept.
    m_pMovingArmy = nullptr;
}

void CEngagement::RemoveDuplicates(CWorldArmyList& attackers, CWorldArmyList& defenders) const
{
    // The shared armies are collected before the removals, which change the lists walked here.
    std::vector<CWorldArmy*> both;
    for (CWorldArmy* p : attackers)
        if (defenders.Contains(p))
            both.push_back(p);
    for (CWorldArmy* p : both)
    {
        WLIB_Log(100,
                 "Error in handle engagement:  an army is contained in both listArmies and listEnemyArmies "
                 "(nation %d)\n",
                 p->GetNationId());
        for (CWorldArmyList* pSide : {&attackers, &defenders})
        {
            // A side's only army is left in place, so the clean-up cannot empty a side.
            if (pSide->GetCount() <= 1)
                continue;
            const CWorldArmy* pOther = nullptr;
            for (const CWorldArmy* q : *pSide)
                if (q != p)
                {
                    pOther = q;
                    break;
                }
            const CNation* pNation = p->GetNation();
            const CNation* pOtherNation = pOther ? pOther->GetNation() : nullptr;
            const bool bBelongs =
                pNation && pOtherNation && pNation == pOtherNation && pNation->IsMilitaryAlly(pOtherNation);
            if (!bBelongs)
            {
                pSide->Remove(p);
                WLIB_Log(100, "CDDModeWrld::HandleEngagement - duplicated army removed\n");
            }
        }
    }
}

// Returns true only when the battle was resolved automatically and the attackers won. A skipped
// engagement and a battle handed to the front both give false, so HandleCastleEngagement does not
// capture the castle in those cases.
bool CEngagement::HandleEngagement(CWorldArmyList& attackers, CWorldArmyList& defenders, bool bAutoResolve,
                                   int32_t nCastleFlag, int32_t nCastleId, CPerson* pPerson,
                                   int32_t nPlayerArmyId)
{
    WLIB_Log(50, "CDDModeWrld::HandleEngagement - start\n");
    RemoveDuplicates(attackers, defenders);
    if (attackers.IsEmpty() || defenders.IsEmpty())
    {
        WLIB_Log(75, "HandleEngagement: a side without armies; skipped\n");
        return false;
    }
    // The loss of friendliness is booked for each pair of armies, not of nations: two attackers
    // against two defenders make four calls, even when the same two nations stand behind them.
    for (CWorldArmy* pA : attackers)
        for (CWorldArmy* pD : defenders)
        {
            CNation* pAN = pA->GetNation();
            CNation* pDN = pD->GetNation();
            if (pAN && pDN)
                pAN->AdjustFriendliness(pDN, -1, 4);
        }

    if (!bAutoResolve)
    {
        const SBattleDescription description =
            DescribeBattle(attackers, defenders, nCastleFlag, nCastleId, pPerson, nPlayerArmyId);
        // A front that takes the battle ends the work here, with no losses applied. Otherwise
        // control falls through to the automatic resolution, so the engagement is not lost.
        if (m_front.GoToBattle(description))
        {
            WLIB_Log(50, "CDDModeWrld::HandleEngagement - end (go to battle)\n");
            return false;
        }
        WLIB_Log(75, "HandleEngagement: no battle mode took the battle; resolved automatically\n");
    }
    return ResolveAutomatically(attackers, defenders, nCastleFlag, nCastleId, pPerson);
}

double CEngagement::DamageFraction(int32_t nBegin, int32_t nSurvivors)
{
    // A side that began with nothing counts as wholly lost, which also avoids a division by zero.
    // Of 200 with 150 surviving, the fraction is 50 / 200 = 0.25.
    if (nBegin <= 0)
        return 1.0;
    return static_cast<double>(nBegin - nSurvivors) / nBegin;
}

double CEngagement::MovementChange(int32_t nOwn, int32_t nOther)
{
    if (nOwn <= 0)
        return 0.0;
    // The change is negative and grows with the enemy's relative strength: 1000 against 400 gives
    // -3, while the 400 get -18.75.
    return -7.5 * nOther / nOwn;
}

// Draws the outcome, applies ratios, morale, movement and losses to the armies, then fills a
// report. With the player involved and no automatic play the report goes to the front or to
// BookReport; otherwise the counting, dissolving, retreating and burying are done here directly.
bool CEngagement::ResolveAutomatically(CWorldArmyList& attackers, CWorldArmyList& defenders,
                                       int32_t nCastleFlag, int32_t nCastleId, CPerson* pPerson)
{
    WLIB_Log(50, "CDDModeWrld::HandleEngagement - simulating..\n");
    // Both strengths are taken before anything is applied, since the losses, movement changes and
    // report are all worked out from the starting values.
    const int32_t a = attackers.GetTotalStrength();
    const int32_t d = defenders.GetTotalStrength();
    const double qa = SkillFactor(attackers);
    const double qd = SkillFactor(defenders);
    int32_t survivorsA = 0;
    int32_t survivorsD = 0;
    double r = 1.0;
    double inverse = 1.0;
    bool bAttackersWon = false;
    AutoResolveLosses(a, d, qa, qd, false, survivorsA, survivorsD, r, inverse, bAttackersWon);
    const double fA = DamageFraction(a, survivorsA);
    const double fD = DamageFraction(d, survivorsD);
    WLIB_Log(50, "analysis.. attackers %d defenders %d, damage %f %f\n", a, d, fA, fD);

    const int32_t lossA = a - survivorsA;
    const int32_t lossD = d - survivorsD;
    // Each side receives its own loss first and the enemy's second, with the ratio seen from its
    // own position: r for the attackers, 1 / r for the defenders.
    attackers.DistributeBattleResults(r, lossA, lossD, bAttackersWon);
    defenders.DistributeBattleResults(inverse, lossD, lossA, !bAttackersWon);
    attackers.AdjustMoraleAfterBattle(r, bAttackersWon);
    defenders.AdjustMoraleAfterBattle(inverse, !bAttackersWon);
    attackers.AddMovementPoints(MovementChange(a, d));
    defenders.AddMovementPoints(MovementChange(d, a));

    // Losses per army in soldiers.
    std::map<int32_t, int32_t> unitLosses;
    std::vector<int32_t> generalIds;
    for (CWorldArmyList* pSide : {&attackers, &defenders})
    {
        const double f = pSide == &attackers ? fA : fD;
        for (CWorldArmy* p : *pSide)
        {
            // The count before the losses is kept so that the difference gives the soldiers lost.
            // The fraction comes from strengths, so the loss in soldiers cannot be read from the
            // strength figures.
            const int32_t nBefore = p->GetUnitCount();
            p->SufferLosses(f, false);
            unitLosses[p->m_nId] = nBefore - p->GetUnitCount();
            for (const CPerson* g : p->m_Generals)
                if (g)
                    generalIds.push_back(g->GetId());
        }
    }
    WLIB_Log(50, "damage applied..\n");

    const bool bPlayer = InvolvesPlayer(attackers, defenders);
    SBattleReport report;
    report.bFromAutoResolve = true;
    report.nCastleFlag = nCastleFlag;
    report.nCastleId = nCastleId;
    report.nPersonId = pPerson ? pPerson->GetId() : -1;
    report.unitLosses = unitLosses;
    const CWorldArmy* pFirst = attackers.GetAt(1);
    report.bAtSea = pFirst && pFirst->IsAtSea();
    const int32_t nPlayer = m_campaign.GetPlayerNationId();
    // The report shows the player's side as side 1. When the player only defends, the sides change
    // places, and every strength, the ratio and the winner below must be swapped with them.
    const bool bPlayerDefends = bPlayer && !attackers.HasArmyOfNation(nPlayer);
    // These are copies, so sorting them for the report does not reorder the attackers and
    // defenders used further down.
    CWorldArmyList side1 = bPlayerDefends ? defenders : attackers;
    CWorldArmyList side2 = bPlayerDefends ? attackers : defenders;
    side1.SortByStrength();
    side2.SortByStrength();
    report.side1 = IdsOf(side1);
    report.side2 = IdsOf(side2);
    report.nFirstArmyId = side1.GetAt(1) ? side1.GetAt(1)->m_nId : -1;
    report.bSide1Attacked = !bPlayerDefends;
    report.nStrength1Begin = bPlayerDefends ? d : a;
    report.nStrength2Begin = bPlayerDefends ? a : d;
    report.nStrength1End = bPlayerDefends ? survivorsD : survivorsA;
    report.nStrength2End = bPlayerDefends ? survivorsA : survivorsD;
    report.dRatio = bPlayerDefends ? inverse : r;
    report.bSide1Won = bPlayerDefends ? !bAttackersWon : bAttackersWon;

    if (bPlayer && !m_bAutoPlay)
    {
        // True leaves the booking to the front. Until BookReport runs, the dead are not buried,
        // empty armies stay on the map and nobody retreats.
        if (!m_front.ShowBattleReport(report))
            BookReport(report);
        return bAttackersWon;
    }

    // Booked at once.
    std::vector<int32_t> dead;
    // Generals who fell are still listed at this point and are recognised by not being alive;
    // their ids are kept for the burial at the end.
    for (int32_t nId : generalIds)
        if (const CPerson* p = m_campaign.GetPersons().FindById(nId); p && !p->IsAlive())
            dead.push_back(nId);
    std::vector<int32_t> nations;
    std::vector<bool> won;
    for (CWorldArmyList* pSide : {&attackers, &defenders})
        for (const CWorldArmy* p : *pSide)
        {
            const int32_t n = p->GetNationId();
            // A nation is entered once, so one with two armies on a side counts one battle. The
            // two vectors run in step, index by index.
            if (n >= 0 && std::find(nations.begin(), nations.end(), n) == nations.end())
            {
                nations.push_back(n);
                won.push_back(pSide == &attackers ? bAttackersWon : !bAttackersWon);
            }
        }
    CountBattle(nations, won);

    WLIB_Log(50, "destroy empty armies..\n");
    for (CWorldArmyList* pSide : {&attackers, &defenders})
    {
        // The loop walks a copy because armies are taken out of the side's list. Each is taken out
        // before it is dissolved, as Dissolve may delete it and the retreat loop below reads the
        // list again.
        const std::vector<CWorldArmy*> armies(pSide->begin(), pSide->end());
        for (CWorldArmy* p : armies)
            if (p->GetStrength() <= 0)
            {
                pSide->Remove(p);
                Dissolve(*p, 1.0, CAUSE_BATTLE);
            }
    }
    WLIB_Log(50, "apply retreating..\n");
    for (CWorldArmyList* pSide : {&attackers, &defenders})
    {
        const bool bSideWon = pSide == &attackers ? bAttackersWon : !bAttackersWon;
        // Ids are walked instead of pointers, and each is looked up again, because dissolving and
        // retreating can delete armies.
        const std::vector<int32_t> ids = IdsOf(*pSide);
        for (int32_t nId : ids)
        {
            CWorldArmy* p = FindArmy(nId);
            if (!p)
                continue;
            // Armies raised for a siege go back whether their side won or lost; of the others only
            // the losers retreat.
            if (p->m_nOrders & CWorldArmy::ORDERS_TURNED_OUT)
                Dissolve(*p, 0.0, CAUSE_BATTLE);
            else if (!bSideWon)
                RetreatArmy(*p);
        }
    }
    BuryDead(dead);
    return bAttackersWon;
}

void CEngagement::CountBattle(const std::vector<int32_t>& nationIds, const std::vector<bool>& won)
{
    // The vectors are read in step: won[i] belongs to nationIds[i]. A nation that is gone, or
    // whose ruler has no reign record, is passed over.
    for (size_t i = 0; i < nationIds.size(); ++i)
    {
        const CNation* pNation = m_campaign.GetNations().FindById(nationIds[i]);
        CHistory* pRecord = pNation ? pNation->GetRulerReignRecord() : nullptr;
        if (pRecord)
            ++pRecord->m_anCounters[won[i] ? HISTORY_BATTLES_WON : HISTORY_BATTLES_LOST];
    }
}

void CEngagement::Dissolve(CWorldArmy& army, double dFraction, int32_t nCause)
{
    // Kept before the call because disbanding may delete the army; afterwards the reference is not
    // used, and the id shows whether the army still exists.
    const int32_t nId = army.m_nId;
    army.Disband(dFraction, true, nCause);
    // An army without a home city has nowhere to go back to: one that is left with nobody to lead
    // or no soldiers leaves the map all the same.
    CWorldArmy* p = FindArmy(nId);
    if (p && (p->m_Generals.GetCount() == 0 || p->GetUnitCount() <= 0))
        RemoveEmptied(*p);
}

void CEngagement::RemoveEmptied(CWorldArmy& army)
{
    WLIB_Log(50, "army %d is left without soldiers and leaves the map\n", army.m_nId.Get());
    // The generals are walked in a copy, since RemoveGeneral takes them out of the army's own
    // list.
    const CPersonList generals(army.m_Generals);
    std::vector<int32_t> fallen;
    for (CPerson* p : generals)
        if (p)
        {
            army.RemoveGeneral(p, false);
            if (!p->IsAlive())
                fallen.push_back(p->GetId());
        }
    // The army is deleted before the burial, so BuryDead no longer finds it. The reference must
    // not be used after this line.
    m_campaign.DeleteWorldArmy(&army);
    BuryDead(fallen);
}

CWorldArmy* CEngagement::FindArmyOfGeneral(const CPerson& person) const
{
    // The army the general names, else the army whose list holds him (a stored campaign may carry a
    // stale id, and some ways out of an army leave the id behind).
    if (CWorldArmy* pArmy = FindArmy(person.m_nWorldArmyId); pArmy && pArmy->m_Generals.Contains(&person))
        return pArmy;
    return m_campaign.GetWorldArmies().FindByGeneral(person.GetId());
}

void CEngagement::BuryDead(const std::vector<int32_t>& personIds)
{
    for (int32_t nId : personIds)
    {
        CPerson* p = m_campaign.GetPersons().FindById(nId);
        // A general who fell in a fought battle is marked dead (status -1) and still listed: he is
        // buried like any other. Only the player's kept dead ruler stays as he is.
        if (!p || (nId == m_campaign.GetPlayerDeadRulerId() && nId != -1))
            continue;
        // He leaves his army before he dies: the army that loses its last general goes with him
        // (his death clears only the armies of his own city and nation, and would leave an army
        // without generals standing on the map).
        if (CWorldArmy* pArmy = FindArmyOfGeneral(*p))
            pArmy->RemoveGeneral(p, true);
        p->Die(CAUSE_BATTLE, -1, true);
    }
}

// Builds the report and changes nothing in the campaign; the results take effect when the report
// is passed to BookReport. Side A becomes side 1.
SBattleReport CEngagement::ReportFromReturn(const SBattleReturn& ret) const
{
    // The sides are the armies of the generals the battle names (each once); the player's army is the
    // one of his general.
    CWorldArmyList& armies = m_campaign.GetWorldArmies();
    const CWorldArmy* pPlayerArmy = armies.FindByGeneral(ret.m_nPlayerGeneralId);
    CWorldArmyList sideA, sideB;
    for (int32_t nId : ret.m_SideAGeneralIds)
        if (CWorldArmy* pArmy = armies.FindByGeneral(nId))
            if (!sideA.Contains(pArmy))
                sideA.AddTail(pArmy);
    for (int32_t nId : ret.m_SideBGeneralIds)
        if (CWorldArmy* pArmy = armies.FindByGeneral(nId))
            if (!sideB.Contains(pArmy))
                sideB.AddTail(pArmy);
    // Strengths before from the return, after as the armies stand now; the units each army lost.
    SBattleReport report;
    // An army missing from the table adds nothing, because the value is used only when the look-up
    // succeeds.
    int32_t nValue = 0;
    for (const CWorldArmy* pArmy : sideA)
        if (ret.m_StrengthBeforeByArmy.Find(static_cast<uint32_t>(pArmy->m_nId), nValue))
            report.nStrength1Begin += nValue;
    for (const CWorldArmy* pArmy : sideB)
        if (ret.m_StrengthBeforeByArmy.Find(static_cast<uint32_t>(pArmy->m_nId), nValue))
            report.nStrength2Begin += nValue;
    report.nStrength1End = sideA.GetTotalStrength();
    report.nStrength2End = sideB.GetTotalStrength();
    // An army's loss is counted as the map will show it once the report is booked: a general who fell
    // is buried then, and the soldiers he still led leave the army with him.
    for (const CWorldArmyList* pSide : {&sideA, &sideB})
        for (const CWorldArmy* pArmy : *pSide)
        {
            int32_t nBefore = 0;
            ret.m_UnitsBeforeByArmy.Find(static_cast<uint32_t>(pArmy->m_nId), nBefore);
            int64_t nAfter = 0;
            for (const CPerson* pGeneral : pArmy->m_Generals)
                if (pGeneral && pGeneral->IsAlive())
                    nAfter += pGeneral->GetSoldierCount();
            // With 100 units before, living generals leading 30 and 20, and a fallen one still
            // holding 10, the loss is 100 - 50 = 50.
            report.unitLosses[pArmy->m_nId] = static_cast<int32_t>(nBefore - nAfter);
        }
    // The inverse is not stored in the report; BookReport works it out again from the ratio.
    double dInverse = 1.0;
    ComputeLossRatio(report.nStrength1Begin, report.nStrength2Begin, report.nStrength1End,
                     report.nStrength2End, report.dRatio, dInverse);
    sideA.SortByStrength();
    sideB.SortByStrength();
    report.side1 = IdsOf(sideA);
    report.side2 = IdsOf(sideB);
    report.bSide1Won = ret.m_bOutcome != 0;
    report.nCastleFlag = ret.m_nCastleFlag;
    report.nCastleId = ret.m_nCastleId;
    report.nPersonId = ret.m_nDefenderGeneralId;
    // Falls back from the player's army to the first of side 1 in the sorted order, then to -1.
    // BookReport takes the capturing general from this army.
    report.nFirstArmyId = pPlayerArmy ? pPlayerArmy->m_nId : (sideA.GetAt(1) ? sideA.GetAt(1)->m_nId : -1);
    // The player's side defended when it holds the army of the defending general.
    report.bSide1Attacked =
        !(ret.m_nDefenderGeneralId >= 0 && sideA.FindByGeneral(ret.m_nDefenderGeneralId) != nullptr);
    // A fought battle: its booking runs the battle-result step. The at-sea title needs the map's
    // figures; the report is a land report.
    report.bFromAutoResolve = false;
    report.bAtSea = false;
    return report;
}

// Works from ids, so armies that left the campaign since the report was made are skipped. It hands
// out a fought battle's results, counts the battle, buries the dead, sends away or retreats
// armies, and last settles who holds the castle.
void CEngagement::BookReport(const SBattleReport& report)
{
    CWorldArmyList side1;
    CWorldArmyList side2;
    for (int32_t nId : report.side1)
        if (CWorldArmy* p = FindArmy(nId))
            side1.AddTail(p);
    for (int32_t nId : report.side2)
        if (CWorldArmy* p = FindArmy(nId))
            side2.AddTail(p);
    const int32_t loss1 = report.nStrength1Begin - report.nStrength1End;
    const int32_t loss2 = report.nStrength2Begin - report.nStrength2End;
    // An automatically resolved battle had its results distributed in ResolveAutomatically
    // already; doing it again would count them twice.
    if (!report.bFromAutoResolve)
    {
        side1.DistributeBattleResults(report.dRatio, loss1, loss2, report.bSide1Won);
        side2.DistributeBattleResults(report.dRatio > 0 ? 1.0 / report.dRatio : 0.0, loss2, loss1,
                                      !report.bSide1Won);
    }
    // Gathered before the loop below, in which armies can leave the campaign. As in the automatic
    // resolution, a nation counts once.
    std::vector<int32_t> nations;
    std::vector<bool> won;
    for (CWorldArmyList* pSide : {&side1, &side2})
        for (const CWorldArmy* p : *pSide)
        {
            const int32_t n = p->GetNationId();
            if (n >= 0 && std::find(nations.begin(), nations.end(), n) == nations.end())
            {
                nations.push_back(n);
                won.push_back(pSide == &side1 ? report.bSide1Won : !report.bSide1Won);
            }
        }
    CountBattle(nations, won);

    // The first army's general and the nation of side 2's first army, before anything is dissolved.
    int32_t nGeneralId = -1;
    CNation* pSide2Nation = side2.GetAt(1) ? side2.GetAt(1)->GetNation() : nullptr;
    for (CWorldArmyList* pSide : {&side1, &side2})
    {
        const bool bSideWon = pSide == &side1 ? report.bSide1Won : !report.bSide1Won;
        for (int32_t nId : IdsOf(*pSide))
        {
            CWorldArmy* p = FindArmy(nId);
            if (!p)
                continue;
            std::vector<int32_t> dead;
            for (const CPerson* g : p->m_Generals)
                if (g && !g->IsAlive())
                    dead.push_back(g->GetId());
            // Worked out before the burial, which takes the dead out of the list being counted. An
            // army without generals also passes, as 0 equals 0, and is left alone below.
            const bool bAllDead = dead.size() == static_cast<size_t>(p->m_Generals.GetCount());
            BuryDead(dead);
            // Looked up again because the army may have gone with its last general.
            p = FindArmy(nId);
            if (!p || bAllDead)
                continue;
            // Read after the burial, so this is the leader who remains. If the first army is gone
            // or has no leader, the id stays -1 and the player's side does not take the castle.
            if (nId == report.nFirstArmyId && p->GetLeader())
                nGeneralId = p->GetLeader()->GetId();
            if (p->m_nOrders & CWorldArmy::ORDERS_TURNED_OUT)
                Dissolve(*p, 0.0, CAUSE_BATTLE);
            else if (!bSideWon)
                RetreatArmy(*p);
        }
    }

    // The castle changes hands in two cases: side 1 attacked and won, or side 1 defended and lost,
    // when it goes to the nation of side 2's first army. Otherwise the owner stays.
    if (report.nCastleFlag == 1)
    {
        CCastle* pCastle = m_campaign.GetCastles().FindById(report.nCastleId);
        const int32_t nPlayer = m_campaign.GetPlayerNationId();
        CNation* pPlayer = m_campaign.GetNations().FindById(nPlayer);
        if (!pCastle)
            WLIB_Log(75, "BookReport: the castle %d is gone; no change of hands\n", report.nCastleId);
        else if (report.bSide1Won && report.bSide1Attacked && nGeneralId >= 0 && pPlayer)
            CaptureCastle(*pCastle, *pPlayer, m_campaign.GetPersons().FindById(nGeneralId));
        else if (!report.bSide1Won && !report.bSide1Attacked && pSide2Nation &&
                 m_campaign.GetNations().Contains(pSide2Nation))
            CaptureCastle(*pCastle, *pSide2Nation, nullptr);
        // A capture can end the campaign, so it is validated only while it is still running.
        if (!HasLeft())
            m_campaign.Validate();
    }
}

// Chooses a cell within one turn's reach that has no enemies and no castle to be avoided, takes
// the losses of the flight and moves the army there. The army may be deleted on the way, so
// callers must not use it afterwards without looking it up.
void CEngagement::RetreatArmy(CWorldArmy& army)
{
    const CPt2i from = army.GetPosition();
    // The reach is computed afresh from the present position. Without a path map the reach map the
    // army already has is used, and an empty one leads to the dissolution below.
    if (army.m_pPathMap)
    {
        army.m_ReachMap.Clear();
        CPathFinder finder(500);
        finder.FloodCosts(from, army.m_dMovementPerTurn, army.m_ReachMap, *army.m_pPathMap);
    }
    const CNation* pNation = army.GetNation();
    int32_t nBestIndex = -1;
    uint32_t nBestCost = 0;
    int64_t nBestDistance = -1;
    for (const auto& [key, value] : army.m_ReachMap)
    {
        const int32_t nIndex = static_cast<int32_t>(key);
        const CPt2i pt = CellCentre(army, nIndex);
        CWorldArmyList enemies;
        if (army.FindEnemiesAt(pt, enemies))
            continue;
        bool bUnsafe = false;
        for (const CCastle* pCastle : m_campaign.GetCastles())
        {
            const CNation* pOwner = pCastle ? pCastle->GetOwnerNation() : nullptr;
            if (!pOwner || !pNation || !WLIB_IsInRange(pt, pCastle->GetPosition(), CASTLE_RANGE))
                continue;
            const int32_t rel = pOwner == pNation ? NATION_RELATION_SELF : pOwner->GetRelation(pNation);
            // The relation is used as a bit number, so the range test keeps the shift valid. A
            // relation of 2, for example, tests bit value 4 of the mask.
            if (rel >= 0 && rel < 31 && ((1 << rel) & RETREAT_AVOID_MASK) != 0)
            {
                bUnsafe = true;
                break;
            }
        }
        if (bUnsafe)
            continue;
        // The cost sits in the low 12 bits of the map's value, so the rest is masked off: 0x3005
        // gives a cost of 5.
        const uint32_t nCost = static_cast<uint32_t>(value) & 0xFFF;
        const int64_t nDistance = SquaredDistance(pt, from);
        // The cheapest cell wins, and among equal costs the one farthest away. Of cost 5, cost 3
        // at squared distance 100 and cost 3 at 400, the last is chosen.
        if (nBestIndex < 0 || nCost < nBestCost || (nCost == nBestCost && nDistance > nBestDistance))
        {
            nBestIndex = nIndex;
            nBestCost = nCost;
            nBestDistance = nDistance;
        }
    }
    // No acceptable cell was found: the army does not stay beside the enemy but is dissolved with
    // a fraction of 0.9.
    if (nBestIndex < 0)
    {
        Dissolve(army, 0.9, CAUSE_NO_RETREAT);
        return;
    }
    // The flight costs a fifth; a general who loses his last soldiers (a ship is lost whole) falls
    // and leaves the army, and an army that keeps nobody is gone.
    const int32_t nId = army.m_nId;
    const bool bKept = army.SufferLosses(0.2, true);
    CWorldArmy* p = FindArmy(nId);
    // Only the address is compared here, so the reference is not read unless the army is still
    // found under its id.
    if (p != &army)
        return;
    if (!bKept || army.GetUnitCount() <= 0)
    {
        RemoveEmptied(army);
        return;
    }
    // The army is taken off its cell before the position changes and entered again after it, so
    // the cells follow the move.
    m_campaign.RemoveArmyFromCell(&army);
    army.SetPosition(CellCentre(army, nBestIndex));
    m_campaign.AddArmyToCell(&army);
    // Comes after the new position is set, because the default front makes the current position
    // the move target.
    m_front.FinishMove(army);
    m_front.ArmyMoved(army);
}

// ---- the battle seam -----------------------------------------------------------------------------

int32_t CEngagement::GetPlayerSideIndex(const CWorldArmyList& attackers, const CWorldArmyList& defenders,
                                        int32_t nPlayerArmyId) const
{
    // Sides are numbered 0 first attacker, 1 first defender, 2 second attacker, 3 second defender.
    // Without an army id the player's nation is sought in the order 0, 2, 1, and 3 is the answer
    // for whatever is left.
    if (nPlayerArmyId < 0)
    {
        const int32_t nPlayer = m_campaign.GetPlayerNationId();
        const CWorldArmy* pFirst = attackers.GetAt(1);
        if (pFirst && pFirst->GetNationId() == nPlayer)
            return 0;
        if (attackers.HasArmyOfNation(nPlayer))
            return 2;
        const CWorldArmy* pFirstDefender = defenders.GetAt(1);
        if (pFirstDefender && pFirstDefender->GetNationId() == nPlayer)
            return 1;
        return 3;
    }
    // With an army id its place decides: first in its list gives 0 or 1, a later place 2 or 3. An
    // id found on neither side also gives 3.
    if (const CWorldArmy* p = attackers.FindById(nPlayerArmyId))
        return attackers.IndexOf(p) == 0 ? 0 : 2;
    const CWorldArmy* p = defenders.FindById(nPlayerArmyId);
    return p && defenders.IndexOf(p) == 0 ? 1 : 3;
}

SBattleDescription CEngagement::DescribeBattle(const CWorldArmyList& attackers,
                                               const CWorldArmyList& defenders, int32_t nCastleFlag,
                                               int32_t nCastleId, const CPerson* pPerson,
                                               int32_t nPlayerArmyId) const
{
    SBattleDescription out;
    out.nArmyCount = attackers.GetCount() + defenders.GetCount();
    const CWorldArmy* pFirst = attackers.GetAt(1);
    if (pFirst)
        out.strBattlefield = GetBattlefieldNameAt(m_campaign, pFirst->GetPosition());
    out.nCastleFlag = nCastleFlag;
    out.nCastleId = nCastleId;
    out.nPersonId = pPerson ? pPerson->GetId() : -1;
    out.pCampaign = &m_campaign;
    out.nPlayerSide = GetPlayerSideIndex(attackers, defenders, nPlayerArmyId);

    // Interleaved so that even sides attack and odd sides defend, matching GetPlayerSideIndex. A
    // missing second army leaves a null entry.
    const CWorldArmy* armies[4] = {attackers.GetAt(1), defenders.GetAt(1), attackers.GetAt(2),
                                   defenders.GetAt(2)};
    const bool bSingleAttacker = attackers.GetCount() <= 1;
    const bool bSingleDefender = defenders.GetCount() <= 1;
    for (int s = 0; s < SBattleDescription::SIDE_COUNT; ++s)
    {
        SBattleSide& side = out.sides[s];
        side.nPlayerId = s;
        side.nKind = s == out.nPlayerSide ? SBattleSide::KIND_HUMAN : SBattleSide::KIND_COMPUTER;
        const bool bAttacker = s % 2 == 0;
        side.nFacing = bAttacker ? 90 : 270;
        // A single attacker gets 6 and a pair gets 7 and 5; a single defender gets 2 and a pair 3
        // and 1.
        if (bAttacker)
            side.nDeployment = bSingleAttacker ? 6 : (s == 0 ? 7 : 5);
        else
            side.nDeployment = bSingleDefender ? 2 : (s == 1 ? 3 : 1);
        // Sides of equal parity belong together: for side 0, side 2 is the same party and sides 1
        // and 3 are enemies. A place without an army has no relation.
        for (int t = 0; t < SBattleDescription::SIDE_COUNT; ++t)
            side.anRelations[t] = !armies[t]         ? SBattleSide::RELATION_NONE
                                  : (t % 2 == s % 2) ? SBattleSide::RELATION_SAME
                                                     : SBattleSide::RELATION_ENEMY;
        const CWorldArmy* pArmy = armies[s];
        // An empty side keeps its number, kind, facing and relations, but gets no army, generals
        // or colour from here.
        if (!pArmy)
            continue;
        side.nArmyId = pArmy->m_nId;
        side.nLeaderId = pArmy->m_nLeaderId;
        for (const CPerson* g : pArmy->m_Generals)
            if (g)
                side.generalIds.push_back(g->GetId());
        side.nNationId = pArmy->GetNationId();
        side.nCivilization = pArmy->GetHomeCity() ? pArmy->GetHomeCity()->GetCivilization() : -1;
        if (const CNation* pNation = pArmy->GetNation())
        {
            side.nColour = pNation->m_nColour;
            side.nFlag = pNation->m_nFlagNumber;
        }
        side.nMorale = pArmy->GetMorale();
        // Keyed by army id, these record how the armies stood before the battle, so that losses
        // can be measured afterwards.
        out.strengthBefore[pArmy->m_nId] = pArmy->GetStrength();
        out.unitsBefore[pArmy->m_nId] = pArmy->GetUnitCount();
    }

    // A computer side in the player's colour takes a free colour.
    const int32_t nPlayerColour = out.sides[out.nPlayerSide].nColour;
    for (int s = 0; s < SBattleDescription::SIDE_COUNT; ++s)
    {
        SBattleSide& side = out.sides[s];
        if (s == out.nPlayerSide || side.IsEmpty() || side.nColour != nPlayerColour)
            continue;
        // The free colours are worked out anew for each side, so a colour just given to one side
        // counts as used for the next.
        std::vector<int32_t> free;
        for (int32_t c = 0; c <= 17; ++c)
        {
            bool bUsed = false;
            for (const SBattleSide& other : out.sides)
                if (!other.IsEmpty() && other.nColour == c)
                    bUsed = true;
            if (!bUsed)
                free.push_back(c);
        }
        // With no colour of 0 to 17 free the side keeps the player's colour, and no draw is made.
        if (free.empty())
            continue;
        // The upper bound is the last index, because the drawn number can equal it.
        const int nDraw = WLIB_RandomInt(0, static_cast<int>(free.size()) - 1, 0, __FILE__, __LINE__);
        side.nColour = free[static_cast<size_t>(nDraw)];
    }
    return out;
}

// ---- the automatic resolution --------------------------------------------------------------------

void CEngagement::ComputeLossRatio(int32_t a, int32_t b, int32_t c, int32_t d, double& ratio, double& inverse)
{
    // Survivors are held to the starting strength, so a side that seems to have grown counts as
    // one without losses.
    c = std::min(c, a);
    d = std::min(d, b);
    const bool lostA = c < a;
    const bool lostB = d < b;
    double r;
    if (!lostA && !lostB)
        r = 1.0;
    else if (!lostA)
        r = 5.0;
    else if (!lostB)
        r = 0.2;
    else
    {
        // With 100 falling to 80 on side a and 100 to 60 on side b, the losses in squares are 3600
        // and 6400, so the ratio is about 1.78 in favour of a. Side a's loss cannot be 0 here, as
        // c is below a.
        const int64_t lossB = int64_t(b) * b - int64_t(d) * d;
        const int64_t lossA = int64_t(a) * a - int64_t(c) * c;
        r = std::clamp(static_cast<double>(lossB) / static_cast<double>(lossA), 0.2, 5.0);
    }
    ratio = r;
    // The ratio is at least 0.2 in every branch, so the division holds and the inverse also stays
    // within 0.2 to 5.
    inverse = 1.0 / r;
}

// Draws a ratio in which values above 1 favour side a, fixes how much of the smaller side
// survives, and derives the larger side's survivors from the difference of squares. It uses two
// random draws, and their order must stay the same for a repeatable result.
void CEngagement::AutoResolveLosses(int32_t a, int32_t b, double qa, double qb, bool totalDefeat,
                                    int32_t& survivorsA, int32_t& survivorsB, double& ratio, double& inverse,
                                    bool& aWon)
{
    // Equal skill factors centre the draw on 1.0; factors of 1.0 against 0.25 centre it on 1.75,
    // whose square is about 3.06.
    const double x = WLIB_RandomGaussian(qa - qb + 1.0, 0.35, 0, __FILE__, __LINE__, true, 0.05, 6.0);
    // A second limit is needed because squaring widens the range: 0.05 to 6 becomes 0.0025 to 36.
    const double r = std::clamp(x * x, 0.05, 6.0);
    ratio = r;
    inverse = 1.0 / r;
    // For unequal strengths, a value of 1 or less means that the ratio favours the larger side.
    // The surviving share of the smaller side is then drawn around 0.3 with a cap of 0.6,
    // otherwise around 0.4 with a cap of 0.8.
    const double v = a >= b ? 1.0 / r : r;
    double f;
    if (v <= 1.0)
        f = WLIB_RandomGaussian(0.3, 0.7, 0, __FILE__, __LINE__, true, 0.0, 0.6);
    else
        f = WLIB_RandomGaussian(0.4, 0.1, 0, __FILE__, __LINE__, true, 0.0, 0.8);
    // Squares of soldier counts in 64 bits: 46,341 soldiers already overflow 32 bits.
    const auto square = [](int64_t n) { return static_cast<double>(n * n); };
    double sA;
    double sB;
    if (a <= b)
    {
        const int32_t nA = WLIB_Round(f * a);
        sA = nA;
        // With a = 300, b = 500, f = 0.4 and r = 1, side a keeps 120 and side b the root of 250000
        // - (90000 - 14400) = 174400, about 418. At r = 4 the term exceeds 250000, the maximum
        // holds it at 0, and side a wins.
        sB = std::sqrt(std::max(0.0, square(b) - (square(a) - square(nA)) * r));
    }
    else
    {
        const int32_t nB = WLIB_Round(f * b);
        sB = nB;
        // The roles are exchanged here, so the ratio divides: what favours side a lowers the price
        // it pays for beating side b.
        sA = std::sqrt(std::max(0.0, square(a) - (square(b) - square(nB)) / r));
    }
    survivorsA = WLIB_Round(sA);
    survivorsB = WLIB_Round(sB);
    // Equal survivors count as a defeat for side a, the attackers in ResolveAutomatically.
    aWon = survivorsB < survivorsA;
    // A loser left with less than a fifteenth of the winner's survivors is wiped out: against 450
    // the limit is 30, so 29 become 0. The division is whole, so a winner with fewer than 15 does
    // not trigger it.
    if (aWon && (totalDefeat || survivorsB < survivorsA / 15))
        survivorsB = 0;
    else if (!aWon && (totalDefeat || survivorsA < survivorsB / 15))
        survivorsA = 0;
}
