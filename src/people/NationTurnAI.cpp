// The computer nation's foreign-policy turn of the month (CNation::DecideForeignPolicy).
//
// In one fixed sequence the nation picks its war target, arranges joint attacks with its military
// partners, declares wars on weak or dominant nations and on the enemies of its nearest ally, seeks
// peace when the war goes badly, and proposes trade, political and military treaties, at most three
// proposals a turn. An act whose other party is the player's nation is not carried out here (unless
// forced): the turn stops and returns the request code, which the world map puts to the player.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <algorithm>

namespace
{
// The filters hold one bit per relation value, so relations are combined with OR.
constexpr int32_t FOREIGN_MASK_HOSTILE_NEUTRAL = (1 << NATION_RELATION_HOSTILE) | (1 << NATION_RELATION_NEUTRAL);
constexpr int32_t FOREIGN_MASK_HOSTILE_NEUTRAL_ALLIED = FOREIGN_MASK_HOSTILE_NEUTRAL | (1 << NATION_RELATION_ALLIED);
// The distant nations' filter: hostile, neutral, allied and the unknown flag.
constexpr int32_t FOREIGN_MASK_DISTANT = FOREIGN_MASK_HOSTILE_NEUTRAL_ALLIED | NATION_RELATION_FLAG_UNKNOWN;
constexpr int32_t FOREIGN_MASK_EVERY_OTHER = NATION_MASK_OTHERS | (1 << NATION_RELATION_SELF);

// One turn's working state.
class CForeignPolicyTurn
{
public:
    // Without a campaign the nation supplies its own nation list, there is no player to ask, and
    // the city count of 0 makes every city share 0. A nation without a ruler gets the middle
    // temperament, 50.
    CForeignPolicyTurn(CNation& nation, bool bForce) : m_N(nation), m_bForce(bForce)
    {
        CCampaignData* pCampaign = nation.GetCampaign();
        m_pNations = pCampaign ? &pCampaign->GetNations() : nation.GetCampaignNations();
        m_nAllCities = pCampaign ? pCampaign->GetCastles().GetCount() : 0;
        if (pCampaign)
            m_pPlayer = m_pNations ? m_pNations->FindById(pCampaign->GetPlayerNationId()) : nullptr;
        m_pEnvoy = nation.GetPrimeMinister();
        m_T = nation.GetRuler() ? nation.GetRuler()->m_nTemperament : 50;
    }

    // Runs the steps in their fixed order. A step returning true has left the request code in
    // m_nCode and ends the turn; wars declared and treaties signed before that point stand.
    int32_t Run();
    // Counts what was spent of the budget of three. Joint-attack offers and peace treaties draw on
    // it as well as the treaties of the ladder.
    int32_t GetProposals() const { return 3 - m_nBudget; }

private:
    // The player rule: true (and the code kept) when the act on p must go to the player instead.
    bool ToPlayer(const CNation* p, int32_t nCode)
    {
        // The null test matters when there is no player: m_pPlayer is then null too, and a null p
        // would otherwise compare equal to it.
        if (p && p == m_pPlayer && !m_bForce)
        {
            m_nCode = nCode;
            return true;
        }
        return false;
    }
    // The least chance N asks for before it signs. A high temperament lowers it: with temperament
    // 70 and an extra of 0.2 the bar is 0.3 + 0.2 = 0.5.
    double Threshold(double dExtra) const { return (100 - m_T) / 100.0 + dExtra; }
    int32_t Friendliness(const CNation* p) const { return m_N.GetFriendliness(p); }
    bool RecentPeace(const CNation* p) const { return m_N.GetChronicle().m_recentPeace.Contains(p->GetId()); }
    bool Declined(const CNation* p) const { return m_N.GetChronicle().m_declinedOffers.Contains(p->GetId()); }
    int32_t OwnMilitary() const { return m_N.GetMilitaryPlan().GetOwnMilitaryStrength(); }
    double CityShare(const CNation& n) const
    {
        return m_nAllCities > 0 ? static_cast<double>(n.GetCityCount()) / m_nAllCities : 0.0;
    }
    // Treaties are kept as nation ids, so partners are found by walking the nation list. The
    // result has that list's order until the caller sorts it.
    void Partners(CNationList& out) const
    {
        for (CNation* p : *m_pNations)
            if (p && p != &m_N && m_N.GetMilitaryTreaties().Contains(p->GetId()))
                out.AddTail(p);
    }
    void AtWar(CNationList& out) const
    {
        for (CNation* p : *m_pNations)
            if (p && p != &m_N && m_N.IsAtWarWith(p))
                out.AddTail(p);
    }
    // The nation of the list whose capital lies nearest to N's capital (none without N's capital).
    CNation* NearestByCapital(const CNationList& list) const
    {
        const CCastle* pCapital = m_N.GetCapital();
        if (!pCapital)
            return nullptr;
        const CCastle* pNearest = list.FindNearestCapital(pCapital->GetPosition(), m_N.GetId());
        return pNearest ? pNearest->GetOwnerNation() : nullptr;
    }

    void ChooseTarget();
    bool JointAttacks();
    bool WarOnNeighbour();
    bool WarOnDominant();
    // Steps 5.1 to 5.4: true when the turn stops with a code; bDeclared tells whether war came of it.
    bool WarOnAllysEnemies(bool& bDeclared);
    bool Peace();
    bool Proposals(CNationList& candidates);
    bool Ladder(CNation* p);
    void PolicyCandidates(const CNationList& list, CNationList& out) const;
    bool RandomAggression();

    CNation& m_N;
    bool m_bForce;
    CNationList* m_pNations = nullptr;
    int m_nAllCities = 0;
    CNation* m_pPlayer = nullptr;
    CPerson* m_pEnvoy = nullptr;
    int32_t m_T = 50;
    // Shared by JointAttacks, Peace and Ladder, so an early step can leave nothing for the later
    // ones.
    int m_nBudget = 3;
    // Stays at NATION_REQUEST_NONE unless an act has to be put to the player.
    int32_t m_nCode = NATION_REQUEST_NONE;
    // Set by WarOnDominant and read by Peace, which therefore has to run after it.
    bool m_bDominant = false;
    CNationList m_Ranked; // every nation by own military strength
};

int32_t CForeignPolicyTurn::Run()
{
    // Must come before ChooseTarget, which uses the nation list without testing it.
    if (!m_pNations)
    {
        WLIB_Log(100, "CNation::DecideForeignPolicy: nation %d has no campaign\n", m_N.GetId());
        return NATION_REQUEST_NONE;
    }
    // Runs before the ruler test on purpose of order: ChooseTarget copes with a missing ruler, so
    // the military plan gets its target even when no policy follows.
    ChooseTarget();
    if (!m_N.GetRuler())
    {
        WLIB_Log(WLIB_LOG_TRACE, "CNation::DecideForeignPolicy: nation %d has no ruler; no foreign policy this month\n",
                 m_N.GetId());
        return NATION_REQUEST_NONE;
    }
    if (JointAttacks())
        return m_nCode;
    // A copy is sorted, which leaves the campaign's own list in its order. WarOnNeighbour,
    // WarOnDominant and the top-three test of step 10 all read this ranking, so it must be built
    // before them.
    m_Ranked = *m_pNations;
    m_Ranked.SortByMilitaryStrength();
    if (WarOnNeighbour() || WarOnDominant())
        return m_nCode;

    // 5. The enemies of the nearest ally.
    const CPerson* pRuler = m_N.GetRuler();
    // Helping an ally needs at most three wars, honour above 25, more than 3000 military strength
    // and at least one military treaty.
    if (m_N.GetWars().GetCount() <= 3 && pRuler->m_nHonour > 25 && OwnMilitary() > 3000 &&
        !m_N.GetMilitaryTreaties().IsEmpty())
    {
        bool bDeclared = false;
        if (WarOnAllysEnemies(bDeclared))
            return m_nCode;
    }
    if (Peace())
        return m_nCode;

    // 7. Proposals to willing neighbours; 8. by policy, near; 9. by policy, far.
    CNationList neighbours;
    m_N.GetNeighbourNations(neighbours, FOREIGN_MASK_HOSTILE_NEUTRAL_ALLIED);
    CNationList listed;
    // Nations in the declined list are left out here once, for both step 7 and step 8.
    for (CNation* p : neighbours)
        if (p && !Declined(p))
            listed.AddTail(p);
    CNationList willing;
    for (CNation* p : listed)
        if (p->IsWillingToAlly(&m_N))
            willing.AddTail(p);
    if (Proposals(willing))
        return m_nCode;
    // The candidates come from the full list, so a nation already tried as willing in step 7 can
    // get a second turn on the ladder.
    if ((m_N.m_dwPolicyFlags & 2) && m_nBudget > 0)
    {
        CNationList candidates;
        PolicyCandidates(listed, candidates);
        if (Proposals(candidates))
            return m_nCode;
    }
    if ((m_N.m_dwPolicyFlags & 1) && m_nBudget > 0)
    {
        // The distant nations pass the same declined filter and policy choice as the near ones.
        CNationList distant;
        m_N.GetDistantNations(distant, FOREIGN_MASK_DISTANT, 2500);
        CNationList far;
        for (CNation* p : distant)
            if (p && !Declined(p))
                far.AddTail(p);
        CNationList candidates;
        PolicyCandidates(far, candidates);
        if (Proposals(candidates))
            return m_nCode;
    }

    // 10. A second look at the ally's enemies.
    if (m_N.GetWars().GetCount() > 1)
    {
        // With two or more wars running, N goes on only as one of the three strongest nations and
        // with a wide margin over the war power.
        bool bTopThree = false;
        int i = 0;
        for (CNation* p : m_Ranked)
        {
            if (i++ >= 3)
                break;
            bTopThree = bTopThree || p == &m_N;
        }
        const int64_t nWar = m_N.GetMilitaryPlan().GetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_WAR);
        // Whole-number division, with 1 added so that a war power of 0 cannot divide by zero.
        // Strength 9000 against 800 gives 9000 / 801 = 11 and passes; against 900 it gives 9 and
        // ends the turn.
        if (!(bTopThree && OwnMilitary() / (nWar + 1) > 10))
            return NATION_REQUEST_NONE;
    }
    if (pRuler->m_nAmbition <= 25)
        return NATION_REQUEST_NONE;
    bool bDeclared = false;
    if (WarOnAllysEnemies(bDeclared))
        return m_nCode;
    // A war declared for the ally rules out random aggression in the same turn.
    if (bDeclared)
        return NATION_REQUEST_NONE;

    // The result can be dropped: m_nCode is still NATION_REQUEST_NONE unless ToPlayer changed it.
    RandomAggression();
    return m_nCode;
}

// 1. The war target: the nation of the ruler the ruler holds the newest grudge against, else the
//    strongest nation at war with N; -1 at peace.
void CForeignPolicyTurn::ChooseTarget()
{
    int32_t nTarget = -1;
    if (!m_N.GetWars().IsEmpty())
    {
        const CPerson* pRuler = m_N.GetRuler();
        CCampaignData* pCampaign = m_N.GetCampaign();
        if (pRuler && pCampaign && !pRuler->GetMemory().m_grudges.IsEmpty())
        {
            // The last entry of the grudge list is the newest one.
            const CPerson* p = pCampaign->GetPersons().FindById(pRuler->GetMemory().m_grudges.GetLast());
            const CNation* pNation = p ? m_pNations->FindById(p->GetNationId()) : nullptr;
            // The grudge is held against a person, so it picks a nation only while that person
            // still rules it. Otherwise the strongest enemy is used.
            if (pNation && pNation->GetRuler() == p)
                nTarget = pNation->GetId();
        }
        if (nTarget == -1)
        {
            CNationList atWar;
            AtWar(atWar);
            atWar.SortByStrength();
            if (const CNation* pFirst = atWar.GetFirst())
                nTarget = pFirst->GetId();
        }
    }
    // Stored in each case, so a nation at peace has last month's target replaced by -1.
    m_N.GetMilitaryPlan().SetTargetId(nTarget);
}

// 2. Joint attacks proposed by the military partners against the target.
bool CForeignPolicyTurn::JointAttacks()
{
    const int32_t nTarget = m_N.GetMilitaryPlan().GetTargetId();
    CNation* pX = nTarget > 0 ? m_pNations->FindById(nTarget) : nullptr;
    if (!pX)
        return false;
    CNationList partners;
    Partners(partners);
    partners.SortByStrength();
    bool bPlayerTarget = false;
    for (CNation* q : partners)
    {
        if (m_nBudget <= 0)
            break;
        // A partner whose joint attack already has a second nation is passed over, and so is the
        // player's nation.
        if (q->GetJointAttack().m_nSecondId != -1 || q == m_pPlayer)
            continue;
        // The bar falls as temperament rises: 0.3 + 30 / 300 = 0.4 at temperament 70, and 0.3 +
        // 100 / 300, about 0.63, at 0.
        if (m_N.GetTreatyAcceptanceChance(q, NATION_PROPOSAL_JOINT_ATTACK, m_pEnvoy) > 0.3 + (100 - m_T) / 300.0)
        {
            const bool bAccepted = m_N.OfferJointAttack(q, -1.0, nullptr, pX);
            // The offer uses up budget whether or not the partner accepts, unlike peace and
            // treaties, which cost nothing until they are made.
            --m_nBudget;
            if (bAccepted && pX == m_pPlayer)
                bPlayerTarget = true;
        }
    }
    // A grudge can make the player's nation the target while there is no war with it yet. An
    // accepted joint attack then needs the war to be put to the player.
    if (bPlayerTarget && !m_N.IsAtWarWith(m_pPlayer))
    {
        m_nCode = NATION_REQUEST_WAR;
        return true;
    }
    return false;
}

// 3. War on a hostile or neutral neighbour when the hostile nations are weak.
bool CForeignPolicyTurn::WarOnNeighbour()
{
    CNationList candidates;
    m_N.GetNeighbourNations(candidates, FOREIGN_MASK_HOSTILE_NEUTRAL);
    candidates.SortByFriendliness(&m_N);

    const double share = CityShare(m_N);
    const int nCities = m_N.GetCityCount();
    // The highest friendliness at which N still considers war. It is 25 unless N is among the
    // three strongest and holds enough cities.
    int32_t c = 25;
    int rank = 0;
    for (CNation* p : m_Ranked)
    {
        if (rank >= 3)
            break;
        if (p == &m_N)
        {
            // Example for the strongest nation: 55 of 100 cities is a share of 0.55, and min(55 +
            // 60, 90) gives 90. The second strongest with 35 of 100 gets min(75, 70) = 70, the
            // third with 15 gets 35.
            if (rank == 0 && share > 0.5)
                c = std::min(nCities + 60, 90);
            else if (rank == 1 && share > 0.3)
                c = std::min(nCities + 40, 70);
            else if (rank == 2 && share > 0.1)
                c = std::min(nCities + 20, 50);
            break;
        }
        ++rank;
    }

    // The hostile nations together must be weaker than this. Partners of strength 3000 and an own
    // strength of 8000 give 1000 + 2000 = 3000, so hostile strength of 3000 or more stops the
    // step.
    const int32_t need = m_N.GetMilitaryPlan().GetTreatyPartnersMilitaryStrength() / 3 + OwnMilitary() / 4;
    CNationList hostile;
    m_pNations->GetNationsWithRelation(hostile, &m_N, 1 << NATION_RELATION_HOSTILE);
    if (hostile.GetTotalMilitaryStrength() >= need)
        return false;
    while (!candidates.IsEmpty())
    {
        CNation* p = candidates.GetLast();
        candidates.Remove(p);
        const int32_t f = Friendliness(p);
        // War is tested from both sides, because either nation may hold the entry.
        if (f > c || RecentPeace(p) || m_N.IsAtWarWith(p) || p->IsAtWarWith(&m_N))
            continue;
        const int r = WLIB_RandomInt(-10, c, 0, __FILE__, __LINE__);
        if (r < f)
        {
            if (ToPlayer(p, NATION_REQUEST_WAR))
                return true;
            NATION_DeclareWar(m_N, *p);
            // One declaration ends the step. False lets the turn go on to WarOnDominant.
            return false;
        }
    }
    return false;
}

// 4. War on the dominant nation; or, at war with it and smaller, the dominant flag for peace.
bool CForeignPolicyTurn::WarOnDominant()
{
    // The ranking's first entry is the strongest nation. If that is N itself there is nothing to
    // do.
    CNation* pD = m_Ranked.GetFirst();
    if (!pD || pD == &m_N)
        return false;
    const double share = CityShare(*pD);
    if (!m_N.IsAtWarWith(pD) && !m_N.GetMilitaryTreaties().Contains(pD->GetId()))
    {
        if (share > 0.4)
        {
            // The friendliness limit grows with the other nation's size: 45 cities give 45, and
            // from 90 cities on it stays at 90.
            const int32_t c = std::min(pD->GetCityCount(), 90);
            const int32_t f = Friendliness(pD);
            if (f <= c && !RecentPeace(pD))
            {
                const int r = WLIB_RandomInt(0, c, 0, __FILE__, __LINE__);
                if (r < f)
                {
                    if (ToPlayer(pD, NATION_REQUEST_WAR))
                        return true;
                    NATION_DeclareWar(m_N, *pD);
                }
            }
        }
    }
    else if (m_N.IsAtWarWith(pD) && m_N.GetCityCount() < pD->GetCityCount() && share > 0.4)
        m_bDominant = true;
    return false;
}

// Works on the military partner whose capital is nearest and on the neighbours that partner is at
// war with. It first looks for an enemy that is no partner of N, then widens the choice to all of
// those enemies. At most one war is declared in a call.
bool CForeignPolicyTurn::WarOnAllysEnemies(bool& bDeclared)
{
    bDeclared = false;
    CNationList partners;
    Partners(partners);
    CNation* pAlly = NearestByCapital(partners);
    if (!pAlly)
        return false;
    CNationList near;
    pAlly->GetNeighboursWithRelation(near, NATION_MASK_OTHERS);
    CNationList enemies;
    for (CNation* q : near)
        if (q && pAlly->IsAtWarWith(q))
            enemies.AddTail(q);

    CNationList first;
    // N itself and its military partners are left out of the first choice.
    for (CNation* q : enemies)
        if (q != &m_N && !m_N.GetMilitaryTreaties().Contains(q->GetId()))
            first.AddTail(q);
    // Just the nearest enemy is considered. If N is already at war with it, the next nearest is
    // not tried and the second choice below follows.
    if (CNation* p = NearestByCapital(first))
        if (!m_N.IsAtWarWith(p) && !m_N.GetMilitaryTreaties().Contains(p->GetId()))
        {
            if (ToPlayer(p, NATION_REQUEST_WAR))
                return true;
            NATION_DeclareWar(m_N, *p);
            bDeclared = true;
            return false;
        }
    // This list may hold a military partner of N, so the ally must stand higher in N's
    // friendliness than the nation to be attacked.
    if (CNation* p = NearestByCapital(enemies))
        if (!m_N.IsAtWarWith(p) && Friendliness(pAlly) > Friendliness(p))
        {
            if (ToPlayer(p, NATION_REQUEST_WAR))
                return true;
            NATION_DeclareWar(m_N, *p);
            bDeclared = true;
        }
    return false;
}

// 6. Peace with the weakest enemies when the war goes badly.
bool CForeignPolicyTurn::Peace()
{
    if (m_N.GetWars().IsEmpty())
        return false;
    const CNationMilitaryPlan& plan = m_N.GetMilitaryPlan();
    const bool bPosture16 = (plan.GetSituationWord() & 0x10) != 0;
    const int64_t nWar = plan.GetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_WAR);
    // Being at war with a larger dominant nation is enough by itself. Otherwise the situation bit
    // must be set and the war power must be at least seven times own strength plus 1: with
    // strength 999, a war power of 7000 passes and 6999 gives 6. Widening to 64 bits before adding
    // 1 prevents an overflow.
    if (!(m_bDominant || (bPosture16 && nWar / (int64_t{OwnMilitary()} + 1) > 6)))
        return false;
    CNationList atWar;
    AtWar(atWar);
    CNationList candidates;
    for (CNation* p : atWar)
        if (!Declined(p))
            candidates.AddTail(p);
    candidates.SortByStrength();
    while (!candidates.IsEmpty() && m_nBudget > 0)
    {
        CNation* p = candidates.GetLast();
        candidates.Remove(p);
        if (!p->IsAtWarWith(&m_N))
            continue;
        // Friendliness of 6 or less cannot pass, as 6 is the lowest draw. Against a dominant
        // nation 16 is sure to pass; otherwise it takes 26.
        const int r = WLIB_RandomInt(6, m_bDominant ? 15 : 25, 0, __FILE__, __LINE__);
        if (r < Friendliness(p))
        {
            // The player is asked before N's own acceptance chance is looked at.
            if (ToPlayer(p, NATION_REQUEST_PEACE))
                return true;
            if (m_N.GetTreatyAcceptanceChance(p, NATION_PROPOSAL_PEACE, m_pEnvoy) > Threshold(0.2))
            {
                NATION_MakePeace(*p, m_N, m_pEnvoy, -1.0);
                --m_nBudget;
            }
        }
    }
    return false;
}

// Takes nations from the front and empties the caller's list as it goes. It stops early when the
// budget is spent or when a proposal has to go to the player.
bool CForeignPolicyTurn::Proposals(CNationList& candidates)
{
    while (!candidates.IsEmpty() && m_nBudget > 0)
    {
        CNation* p = candidates.GetFirst();
        candidates.Remove(p);
        if (Ladder(p))
            return true;
    }
    return false;
}

// The proposal ladder: trade, political, military; the first rung p would likely accept is the
// only one tried.
bool CForeignPolicyTurn::Ladder(CNation* p)
{
    struct SRung
    {
        int32_t nKind;
        // The chance of acceptance on p's side must be above this for the rung to be chosen.
        double dTheirs;
        int32_t nCode;
        // Added to N's own threshold. At temperament 70 N signs above 0.39 for trade, 0.45 for a
        // political and 0.5 for a military treaty.
        double dOwn;
    };
    static constexpr SRung kRungs[] = {
        {NATION_PROPOSAL_TRADE, 0.05, NATION_REQUEST_TRADE_TREATY, 0.09},
        {NATION_PROPOSAL_POLITICAL, 0.1, NATION_REQUEST_POLITICAL_TREATY, 0.15},
        {NATION_PROPOSAL_MILITARY, 0.1, NATION_REQUEST_MILITARY_TREATY, 0.2},
    };
    for (const SRung& rung : kRungs)
    {
        const CIntSet& held = rung.nKind == NATION_PROPOSAL_TRADE       ? m_N.GetTradeTreaties()
                              : rung.nKind == NATION_PROPOSAL_POLITICAL ? m_N.GetPoliticalTreaties()
                                                                        : m_N.GetMilitaryTreaties();
        // A treaty already held, or one p is unlikely to accept, moves on to the next rung. This
        // is how a trade partner comes to be offered a political treaty.
        if (held.Contains(p->GetId()) || !(p->GetTreatyAcceptanceChance(&m_N, rung.nKind, m_pEnvoy) > rung.dTheirs))
            continue;
        if (ToPlayer(p, rung.nCode))
            return true;
        if (m_N.GetTreatyAcceptanceChance(p, rung.nKind, m_pEnvoy) > Threshold(rung.dOwn))
        {
            NATION_SignTreaty(*p, m_N, rung.nKind, -1.0, m_pEnvoy);
            --m_nBudget;
        }
        // Reached whether or not N signed, so a rung N itself finds too poor is not replaced by a
        // higher one.
        return false;
    }
    return false;
}

// Chooses and orders nations by N's policy flags. Of the filter bits 4 and 8, bit 4 wins when both
// are set; of the sorting bits 0x10 and 0x20, bit 0x10 wins. Flags 0x24 thus give the weak
// neighbours sorted by strength.
void CForeignPolicyTurn::PolicyCandidates(const CNationList& list, CNationList& out) const
{
    const uint32_t flags = m_N.m_dwPolicyFlags;
    if (flags & 4)
        list.GetWeakNeighbours(out, &m_N, FOREIGN_MASK_HOSTILE_NEUTRAL_ALLIED, 2500);
    else if (flags & 8)
        list.GetThreateningNeighbours(out, &m_N, FOREIGN_MASK_HOSTILE_NEUTRAL_ALLIED, 2500);
    else
        out = list;
    if (flags & 0x10)
        out.SortByAlliedMilitaryStrength();
    else if (flags & 0x20)
        out.SortByStrength();
    else
        out.SortByFriendliness(&m_N);
}

// 11. Random aggression against a neighbour.
bool CForeignPolicyTurn::RandomAggression()
{
    const uint32_t flags = m_N.m_dwPolicyFlags;
    // The odds start at 25, or 50 with flag 0x100, and flag 0x10 adds 25. Since the draw must be
    // below the number, 25 lets 24 draws in 100 pass and 75 lets 74 pass.
    int a = (flags & 0x100) ? 50 : 25;
    if (flags & 0x10)
        a += 25;
    // Drawn before the test for running wars, so the random stream moves on by one here even when
    // N is at war.
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    if (r >= a || !m_N.GetWars().IsEmpty())
        return false;
    const CPerson* pRuler = m_N.GetRuler();
    CNationList candidates;
    m_N.GetNeighbourNations(candidates, FOREIGN_MASK_HOSTILE_NEUTRAL);
    if (!candidates.IsEmpty())
    {
        if (pRuler->m_nResolve > 50)
            candidates.SortByStrength();
        else
            candidates.SortByFriendliness(&m_N);
    }
    else
    {
        // Without a hostile or neutral neighbour the search widens to neighbours of other
        // relations, allies included, and honour instead of resolve decides the order.
        m_N.GetNeighbourNations(candidates, FOREIGN_MASK_EVERY_OTHER);
        if (pRuler->m_nHonour > 50)
            candidates.SortByFriendliness(&m_N);
        else
            candidates.SortByStrength();
    }
    CNation* pVictim = nullptr;
    // Walks from the back and takes the first nation that is not too friendly and has no recent
    // peace with N.
    for (auto it = candidates.end(); it != candidates.begin();)
    {
        CNation* p = *--it;
        if (p && Friendliness(p) <= 75 && !RecentPeace(p))
        {
            pVictim = p;
            break;
        }
    }
    if (!pVictim)
        return false;
    const int d = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    // An aggressiveness of 0.5 gives 50, so draws 1 to 49 lead to war.
    if (d < WLIB_Trunc(100.0 * m_N.GetRulerAggressiveness()) && !m_N.IsAtWarWith(pVictim) &&
        !pVictim->IsAtWarWith(&m_N))
    {
        if (ToPlayer(pVictim, NATION_REQUEST_WAR))
            return true;
        NATION_DeclareWar(m_N, *pVictim);
    }
    return false;
}
} // namespace

// The working state lives for this one call. The number of proposals is stored even when the turn
// stops early for the player, and is 0 when the nation has no ruler.
int32_t CNation::DecideForeignPolicy(bool bForce)
{
    CForeignPolicyTurn turn(*this, bForce);
    const int32_t nCode = turn.Run();
    m_nProposalsLastTurn = turn.GetProposals();
    return nCode;
}
