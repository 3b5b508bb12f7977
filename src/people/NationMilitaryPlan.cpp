#include "people/NationMilitaryPlan.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignCaches.h"
#include "campaign/WorldArmyList.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/AssessArmies.h"
#include "people/CampaignRevisions.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
bool ValidCell(int row, int column)
{
    return row >= 0 && row < CNationMilitaryPlan::ROWS && column >= 0 && column < CNationMilitaryPlan::COLUMNS;
}

// One row of the posture table: the posture for level <= 1, then the thresholds t1..t4 for e.
struct PostureRow
{
    int32_t nLowLevel;
    double t1, t2, t3, t4;
};

constexpr PostureRow POSTURE_F_ABOVE_3 = {1, 3.0, 1.5, 0.85, 0.5};
constexpr PostureRow POSTURE_F_ABOVE_2 = {2, 4.0, 2.0, 0.8, 0.5};
constexpr PostureRow POSTURE_F_ABOVE_085 = {4, 6.0, 3.0, 0.8, 0.6};
constexpr PostureRow POSTURE_F_ABOVE_06 = {8, 6.0, 3.0, 0.8, 0.6};
constexpr PostureRow POSTURE_F_LOW = {8, 8.0, 4.0, 1.5, 0.85};
} // namespace

CNationMilitaryPlan::CNationMilitaryPlan()
{
    Init();
}

CNationMilitaryPlan::~CNationMilitaryPlan() = default;

void CNationMilitaryPlan::Init()
{
    m_nReservedA = 0;
    for (int32_t& v : m_anReservedB)
        v = 0;
    m_nStrongestStrength = 0;
    m_nWeakestStrength = INIT_WEAKEST;
    m_nStrongestId = 0;
    m_nWeakestId = INIT_WEAKEST;
    m_nReservedC = 0;
    m_nTargetId = -1;
    m_nReservedD = -1;
    m_nReservedE = 0;
    m_nReservedF = -1;
    for (int32_t& v : m_anReservedG)
        v = 0;
    m_nSituationWord = 0;
    for (auto& row : m_anPower)
        for (int32_t& v : row)
            v = 0;
    m_allArmies.Clear();
    m_enemyArmies.Clear();
    m_alliedArmies.Clear();
}

void CNationMilitaryPlan::SetCampaignLinks(CPersonList* pPersons, CNationList* pNations,
                                           CDerivedCastleList* pDerivedCastles, CCastleList* pCastles)
{
    m_pPersons = pPersons;
    m_pNations = pNations;
    m_pDerivedCastles = pDerivedCastles;
    m_pCastles = pCastles;
}

int32_t CNationMilitaryPlan::GetPower(int row, int column) const
{
    return ValidCell(row, column) ? m_anPower[row][column] : 0;
}

void CNationMilitaryPlan::SetPower(int row, int column, int32_t value)
{
    if (ValidCell(row, column))
        m_anPower[row][column] = value;
}

void CNationMilitaryPlan::AddPower(int row, int column, int32_t value)
{
    if (ValidCell(row, column))
        m_anPower[row][column] = static_cast<int32_t>(static_cast<uint32_t>(m_anPower[row][column]) +
                                                      static_cast<uint32_t>(value));
}

void CNationMilitaryPlan::ComputeCombinedPower(double w0, double w2, double w3)
{
    const double sum = w0 + w2 + w3;
    for (int column = 0; column <= COL_SELF; ++column)
    {
        if (!(sum > 0.0))
        {
            m_anPower[ROW_COMBINED][column] = 0;
            continue;
        }
        const double weighted = w0 * m_anPower[ROW_MILITARY][column] + w2 * m_anPower[ROW_ECONOMY][column] +
                                w3 * m_anPower[ROW_SOLDIERS][column];
        m_anPower[ROW_COMBINED][column] = WLIB_Trunc(weighted / sum);
    }
}

void CNationMilitaryPlan::UpdatePosture(int level, double aggressiveness)
{
    const int32_t own = m_anPower[ROW_MILITARY][COL_SELF];
    const int32_t war = m_anPower[ROW_MILITARY][COL_WAR];
    const int32_t hostile = m_anPower[ROW_MILITARY][COL_HOSTILE];
    const int32_t allied = m_anPower[ROW_MILITARY][COL_ALLIED];

    m_nSituationWord = 0;
    if (own <= 0 || war <= 0)
    {
        m_nSituationWord = own <= 1000 ? 8 : 4;
        return;
    }

    const double f = static_cast<double>(own) / (static_cast<double>(war) + 1.0) * aggressiveness;
    const double e = static_cast<double>(allied) / (static_cast<double>(hostile) + 1.0) * aggressiveness;

    const PostureRow* pRow;
    if (f > 3.0)
        pRow = &POSTURE_F_ABOVE_3;
    else if (f > 2.0)
        pRow = &POSTURE_F_ABOVE_2;
    else if (f > 0.85)
        pRow = &POSTURE_F_ABOVE_085;
    else if (f > 0.6)
        pRow = &POSTURE_F_ABOVE_06;
    else
        pRow = &POSTURE_F_LOW;

    int32_t posture;
    if (level <= 1)
        posture = pRow->nLowLevel;
    else if (e > pRow->t1)
        posture = 1;
    else if (e > pRow->t2)
        posture = 2;
    else if (e > pRow->t3)
        posture = 4;
    else if (e > pRow->t4)
        posture = 8;
    else
        posture = 16;
    m_nSituationWord = posture;
}

void CNationMilitaryPlan::RemoveWorldArmy(const CWorldArmy* pArmy)
{
    m_allArmies.Remove(pArmy);
    m_enemyArmies.Remove(pArmy);
    m_alliedArmies.Remove(pArmy);
}

void CNationMilitaryPlan::ConvertLinkIDsToRealPointers(const std::map<int32_t, CWorldArmy*>& armyMap)
{
    m_enemyArmies.ConvertLinkIDsToRealPointers(armyMap);
    m_alliedArmies.ConvertLinkIDsToRealPointers(armyMap);
    m_allArmies.ConvertLinkIDsToRealPointers(armyMap);
}

bool CNationMilitaryPlan::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CNationMilitaryPlan::Read(CMyFile& file)
{
    const SRecordRead read = RECORD_Read(*this, file, [](CNationMilitaryPlan& plan) {
        plan.m_enemyArmies.Clear();
        plan.m_alliedArmies.Clear();
        plan.m_allArmies.Clear();
    });
    if (!read && read.bVersionFound)
        m_nVersion = read.nVersion;
    return read;
}

bool CNationMilitaryPlan::SDroppedArmies::Read(CMyFile& file)
{
    CWorldArmyList armies;
    const bool ok = armies.Read(file, false);
    armies.Clear(true);
    return ok;
}

bool CNationMilitaryPlan::SDroppedArmies::Write(CMyFile& file) const
{
    return CWorldArmyList().Write(file, false);
}

// ---------------------------------------------------------------------------------------------------
// The nation's monthly assessment.

namespace
{
// A nation's three figures from its own cities: military strength (city strength), economic power
// (each city's wealth: population x income per head + half the treasury, truncated) and soldiers
// (each city's military units).
struct SPlanNationFigures
{
    int32_t nMilitary = 0;
    int32_t nEconomy = 0;
    int32_t nSoldiers = 0;
};

int32_t PlanClampSum(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// bKeep: each army's route supply requirement kept by the army across assessments where it can be
// (CWorldArmy::GetKeptRouteSupplyRequirement), otherwise found once per call (a capital weighs its
// nation's armies again, after their home cities); nothing the figures read changes meanwhile.
SPlanNationFigures PlanFiguresFound(const CNation& nation, bool bKeep)
{
    std::unordered_map<const CWorldArmy*, int32_t> requirements; // looked up, never walked
    const CCastle::RouteRequirement keep = [&requirements](const CWorldArmy& army) {
        int32_t nKept = 0;
        if (army.GetKeptRouteSupplyRequirement(nKept))
            return nKept;
        const auto it = requirements.find(&army);
        if (it != requirements.end())
            return it->second;
        const int32_t n = army.GetRouteSupplyRequirement();
        requirements.emplace(&army, n);
        return n;
    };
    const CCastle::RouteRequirement literal = [](const CWorldArmy& army) { return army.GetRouteSupplyRequirement(); };
    int64_t military = 0, economy = 0, soldiers = 0;
    // The owner's national armies and government weigh the same in each of its cities: summed and
    // found once per owner.
    const CNation* pSummed = nullptr;
    int64_t nNationalArmies = 0;
    double dOwnerEfficiency = 0.0;
    for (const auto& e : nation.GetOwnCities())
    {
        CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        if (!pSummed || pCity->GetOwnerNation() != pSummed)
        {
            pSummed = pCity->GetOwnerNation();
            nNationalArmies = CCastle::NationalArmiesStrength(pSummed);
            if (bKeep)
                dOwnerEfficiency = CCastle::OwnerEconomyEfficiency(pSummed);
        }
        // While the look-ups answer each city keeps its army sums and economy efficiency from one
        // assessment to the next while their inputs stand (the same figures, the same calls' order:
        // strength, wealth, soldiers).
        CCastle::SArmySums sums;
        if (bKeep && pCity->GetKeptArmySums(sums))
        {
            military += pCity->GetStrengthForNeed(nNationalArmies, sums.nNeed);
            economy += pCity->GetKeptWealth(dOwnerEfficiency);
            soldiers += pCity->GetMilitaryUnitTotalFor(sums.nUnits);
            continue;
        }
        military += pCity->GetStrength(nNationalArmies, bKeep ? keep : literal);
        economy += pCity->GetWealth();
        soldiers += pCity->GetMilitaryUnitTotal();
    }
    SPlanNationFigures f;
    f.nMilitary = PlanClampSum(military);
    f.nEconomy = PlanClampSum(economy);
    f.nSoldiers = PlanClampSum(soldiers);
    return f;
}
// The inputs of a nation's figures as words, in the order PlanInputs reads them.
class CPlanInputs
{
public:
    explicit CPlanInputs(std::vector<uint64_t>& out) : m_out(out) { m_out.clear(); }
    void operator()(uint64_t n) { m_out.push_back(n); }
    void Ptr(const void* p) { m_out.push_back(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Pair(int32_t a, int32_t b)
    {
        m_out.push_back((static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b));
    }
    template <size_t N> void Bits(const double (&ad)[N])
    {
        const size_t n = m_out.size();
        m_out.resize(n + N);
        std::memcpy(m_out.data() + n, ad, sizeof ad);
    }
    // False when the words read so far already differ from the start of the kept words (the whole
    // would differ): the rest need not be read. True without kept words.
    bool StillAsKept() const
    {
        return !m_pKept ||
               (m_out.size() <= m_pKept->size() && std::equal(m_out.begin(), m_out.end(), m_pKept->begin()));
    }
    // The words a whole read is compared with afterwards (null: none).
    void CompareWith(const std::vector<uint64_t>* pKept) { m_pKept = pKept; }

private:
    std::vector<uint64_t>& m_out;
    const std::vector<uint64_t>* m_pKept = nullptr;
};

// Everything PlanFiguresFound reads of a nation, its cities, armies and persons, besides what counted
// changes cover: the persons' ids, the cities' owners and civilisations, the scope (the route supply
// requirements' supplying cities follow it), each army read (its serial, its generals list and the
// fields its figures read), each city's resources (its revision) and the lists of the persons read
// (each army's generals, each city's residents the best candidate is chosen among); those persons,
// gathered into pPersons when given, are compared by their revisions (their counted fields: soldiers,
// unit type, job, base city, skills, the alive flag, the campaign). Nothing of another nation's armies
// or persons is read, so another nation's moves and changes leave the figures kept. False when the
// figures are not kept: a city of another owner or campaign, an army of another campaign or with a
// route to cost (its requirement weighs threats along the way and is found afresh every time). Also
// false, having read only part of them, once the words read differ from the start of the words the
// reader compares with (CPlanInputs::CompareWith).
bool PlanInputs(const CNation& nation, CCampaignData& campaign, CPlanInputs& in,
                std::vector<const CPerson*>* pPersons = nullptr)
{
    const CArmyReachIndex& reach = campaign.GetArmyReach();
    const CCampaignRevisions& revisions = campaign.GetRevisions();
    in(revisions.GetPersonEpoch());
    in(revisions.GetPersonIdChanges());
    in(revisions.GetOwnerChanges());
    in(revisions.GetCivilizationChanges());
    in(reach.GetOpenings());
    in.Ptr(campaign.GetCastles().IsEmpty() ? nullptr : *campaign.GetCastles().begin()); // prices a homeless army
    // The owner's economy efficiency (its government), bit for bit, and its capital (a capital weighs
    // the nation's armies).
    in(std::bit_cast<uint64_t>(CCastle::OwnerEconomyEfficiency(&nation)));
    in.Ptr(nation.GetCapital());
    if (!in.StillAsKept())
        return false;
    // The persons the figures read (the entries of the lists below, whose rewrite counts and lengths
    // are words), gathered when asked for: their counted fields are compared by their revisions.
    const auto persons = [pPersons](const CPersonList& list) {
        if (pPersons)
            for (const CPerson* p : list)
                pPersons->push_back(p);
    };
    // An army as its kept route supply requirement, soldiers and strength read it; its serial tells
    // it from an army made later in its place.
    const auto army = [&in, &campaign, &persons](const CWorldArmy* pArmy) {
        in.Ptr(pArmy);
        if (!pArmy)
            return true;
        if (pArmy->m_pCampaign != &campaign || (pArmy->m_PlannedRoute.GetCount() > 1 && pArmy->m_pPathMap))
            return false;
        in(pArmy->GetSerial());
        persons(pArmy->m_Generals);
        in(pArmy->m_Generals.GetRewriteCount());
        in(pArmy->m_Generals.GetEntries().size());
        in.Ptr(pArmy->m_pHomeCity);
        in.Pair(pArmy->m_ptPosition.x, pArmy->m_ptPosition.y);
        in.Pair(pArmy->m_nLeaderId, pArmy->m_nMorale);
        in.Pair(pArmy->m_bEncamped, pArmy->m_bNational);
        return true;
    };
    // The nation's armies (a capital's sums, the national armies' strength), in list order.
    size_t nCount = 0;
    for (const auto& e : nation.GetWorldArmies())
    {
        if (!army(e.pObject))
            return false;
        ++nCount;
    }
    in(nCount);
    if (!in.StillAsKept())
        return false;
    nCount = 0;
    for (const auto& e : nation.GetOwnCities())
    {
        ++nCount;
        const CCastle* pCity = e.pObject;
        in.Ptr(pCity);
        if (!pCity)
            continue;
        if (pCity->GetOwnerNation() != &nation || pCity->GetCampaign() != &campaign)
            return false;
        in(pCity->GetResourcesRevision());
        // The economy efficiency: philosophy shares, the market, the governor's political skill.
        in.Bits(pCity->m_adPhilosophyShares);
        const CCastleBuilding& market = pCity->m_aBuildings[CCastle::SLOT_MARKET];
        in.Pair(market.m_nLevel, market.m_nPreviousBudget);
        in.Pair(market.m_nPreviousRequirement, pCity->GetId()); // the id: the candidates' base city
        const CPerson* pGovernor = pCity->GetGovernor();
        in.Ptr(pGovernor);
        if (pGovernor)
            in.Pair(pGovernor->m_nPoliticalSkill, 0);
        // The residents the best candidate is chosen among.
        in(pCity->GetResidentList().GetRewriteCount());
        in(pCity->GetResidentList().GetEntries().size());
        persons(pCity->GetResidentList());
        // The armies based here.
        in(pCity->m_BasedArmies.size());
        for (const CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (!army(pArmy))
                return false;
    }
    in(nCount);
    return true;
}

// The nation's figures, kept from one assessment to the next while the look-ups answer and every
// input stands (CNation::m_KeptPlanFigures). A kept answer leaves every member as the sums would:
// the one member they write, each city's income per head, was written by the last sums with the
// same inputs, and any write of it since (a write of the resources) moved the city's revision.
SPlanNationFigures PlanFiguresOf(const CNation& nation, bool bKeep, CCampaignData& campaign)
{
    CArmyReachIndex& reach = campaign.GetArmyReach();
    if (!bKeep || !reach.IsAnswering())
        return PlanFiguresFound(nation, bKeep);
    auto& kept = nation.m_KeptPlanFigures;
    ++nation.m_nPlanFigureAsks;
    static thread_local std::vector<uint64_t> inputs; // keeps its room
    static thread_local std::vector<const CPerson*> persons;
    CPlanInputs in(inputs);
    if (kept.IsValid())
        in.CompareWith(&kept.GetKey());
    // The persons read are walked only when the campaign's person counter moved since the figures
    // were last known valid (CPerson::UnchangedSince).
    const CCampaignRevisions& revisions = campaign.GetRevisions();
    const bool bWalkPersons = kept.IsValid() && revisions.GetPersonChanges() != kept.Since();
    persons.clear();
    if (kept.IsValid() && PlanInputs(nation, campaign, in, bWalkPersons ? &persons : nullptr) &&
        kept.Holds(inputs) && CPerson::UnchangedSince(revisions, persons, kept.Since()))
    {
        SPlanNationFigures f;
        f.nMilitary = kept.GetValue()[0];
        f.nEconomy = kept.GetValue()[1];
        f.nSoldiers = kept.GetValue()[2];
        campaign.GetCaches().Check(
            f, [&nation] { return PlanFiguresFound(nation, false); },
            [&nation] { return "military plan figures of nation " + std::to_string(nation.GetId()); },
            [](const SPlanNationFigures& a, const SPlanNationFigures& b) {
                return a.nMilitary == b.nMilitary && a.nEconomy == b.nEconomy && a.nSoldiers == b.nSoldiers;
            });
        return f;
    }
    ++nation.m_nPlanFigureFinds;
    const SPlanNationFigures f = PlanFiguresFound(nation, true);
    // Kept at the inputs as they stand after the sums (which wrote the incomes per head); an input that
    // cannot be read keeps nothing.
    CPlanInputs after(inputs);
    if (PlanInputs(nation, campaign, after))
    {
        kept.Keep(inputs) = {f.nMilitary, f.nEconomy, f.nSoldiers};
        kept.Since() = revisions.GetPersonChanges();
    }
    else
        kept.Forget();
    return f;
}

// CNation::IsArmyNearCities over the positions of a nation's border and inland cities, taken once
// for the assessment's walk over the armies (nothing in that walk moves a city or changes the lists).
class CNearCities
{
public:
    CNearCities(const CNation& nation, int32_t nDistance) : m_nDistance(nDistance)
    {
        for (const CNation::CityLinks* pList : {&nation.GetBorderCities(), &nation.GetInlandCities()})
            for (const auto& e : *pList)
                if (e.pObject)
                    m_positions.push_back(e.pObject->GetPosition());
        // The box around the positions, a whole distance out on each side: an army outside it is a
        // whole distance or more away from every city along one axis. Used only while every
        // coordinate is small enough that no axis distance reaches the walk's guard below.
        m_bBox = m_nDistance > 0 && !m_positions.empty();
        for (const CPt2i& c : m_positions)
        {
            m_bBox = m_bBox && Small(c);
            m_nMinX = std::min<int64_t>(m_nMinX, c.x);
            m_nMaxX = std::max<int64_t>(m_nMaxX, c.x);
            m_nMinY = std::min<int64_t>(m_nMinY, c.y);
            m_nMaxY = std::max<int64_t>(m_nMaxY, c.y);
        }
    }
    bool IsNear(const CPt2i& a) const
    {
        if (m_bBox && Small(a) &&
            (a.x <= m_nMinX - m_nDistance || a.x >= m_nMaxX + m_nDistance || a.y <= m_nMinY - m_nDistance ||
             a.y >= m_nMaxY + m_nDistance))
            return false;
        for (const CPt2i& c : m_positions)
        {
            // A city a whole distance or more away along either axis is not near: its distance is at
            // least that, and (the axes well within int32) rounds to no less.
            const int64_t dx = std::abs(static_cast<int64_t>(a.x) - c.x);
            const int64_t dy = std::abs(static_cast<int64_t>(a.y) - c.y);
            if (m_nDistance > 0 && dx < (int64_t{1} << 29) && dy < (int64_t{1} << 29) &&
                (dx >= m_nDistance || dy >= m_nDistance))
                continue;
            if (WLIB_Round(WLIB_Distance(c.x, c.y, a.x, a.y)) < m_nDistance)
                return true;
        }
        return false;
    }

private:
    static bool Small(const CPt2i& p)
    {
        return std::abs(static_cast<int64_t>(p.x)) < (int64_t{1} << 27) && std::abs(static_cast<int64_t>(p.y)) < (int64_t{1} << 27);
    }

    std::vector<CPt2i> m_positions;
    int32_t m_nDistance;
    bool m_bBox = false;
    int64_t m_nMinX = INT64_MAX, m_nMaxX = INT64_MIN, m_nMinY = INT64_MAX, m_nMaxY = INT64_MIN;
};

} // namespace

const CAssessArmies& CAssessArmies::Of(CCampaignData& campaign)
{
    CAssessArmies& table = campaign.GetCaches().GetAssessArmies();
    const SKey key = CurrentKey(campaign);
    if (!table.m_bKept || !campaign.GetArmyReach().IsAnswering() || !(key == table.m_key))
        table.Build(campaign, key);
    return table;
}

CAssessArmies::SKey CAssessArmies::CurrentKey(CCampaignData& campaign)
{
    const CArmyReachIndex& reach = campaign.GetArmyReach();
    SKey key;
    key.pList = &campaign.GetWorldArmies();
    key.nListChanges = key.pList->GetChangeCount();
    key.nReachChanges = reach.GetChangeCount();
    key.nOpenings = reach.GetOpenings();
    const CCampaignRevisions& revisions = campaign.GetRevisions();
    key.nIdChanges = revisions.GetArmyIdChanges();
    key.nHomeChanges = revisions.GetHomeCityChanges();
    key.nOwnerChanges = revisions.GetOwnerChanges();
    key.nNationsJoined = revisions.GetNationsJoined();
    return key;
}

void CAssessArmies::Build(CCampaignData& campaign, const SKey& key)
{
    ++m_nBuilds;
    m_armies.clear();
    m_owners.clear();
    m_ownerOf.clear();
    m_bKept = true;
    const CNation* pLast = nullptr;
    uint32_t nLast = UINT32_MAX;
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
    {
        if (!pArmy)
            continue;
        m_bKept = m_bKept && pArmy->m_pCampaign == &campaign;
        const CNation* pNation = pArmy->GetNation();
        if (nLast == UINT32_MAX || pNation != pLast)
        {
            const auto [it, bNew] = m_ownerOf.try_emplace(pNation, static_cast<uint32_t>(m_owners.size()));
            if (bNew)
                m_owners.push_back(pNation);
            pLast = pNation;
            nLast = it->second;
        }
        m_armies.push_back(SArmy{pArmy, pArmy->m_nId, nLast, pArmy->GetPosition()});
    }
    // The groups: counted out by owner, each in list order.
    m_starts.assign(m_owners.size() + 1, 0);
    for (const SArmy& a : m_armies)
        ++m_starts[a.nOwner + 1];
    for (size_t k = 1; k < m_starts.size(); ++k)
        m_starts[k] += m_starts[k - 1];
    m_next.assign(m_starts.begin(), m_starts.end() - 1);
    m_grouped.resize(m_armies.size());
    for (size_t i = 0; i < m_armies.size(); ++i)
        m_grouped[m_next[m_armies[i].nOwner]++] = static_cast<uint32_t>(i);
    m_key = key;
}

uint64_t CNation::GetAssessArmiesBuildCount(CCampaignData& campaign)
{
    return campaign.GetCaches().GetAssessArmies().GetBuildCount();
}

void CNation::GetPlanFigures(CCampaignData& campaign, int32_t (&anFigures)[3]) const
{
    const SPlanNationFigures f =
        PlanFiguresOf(*this, campaign.GetCaches().IsOn(), campaign);
    anFigures[0] = f.nMilitary;
    anFigures[1] = f.nEconomy;
    anFigures[2] = f.nSoldiers;
}

void CNation::AssessMilitarySituation(CCampaignData* pCampaign)
{
    if (!pCampaign)
        pCampaign = m_pCampaign;
    CNationMilitaryPlan& plan = m_MilitaryPlan;
    plan.Init();
    if (!pCampaign)
    {
        WLIB_Log(100, "CNation::AssessMilitarySituation: nation %d has no campaign\n", m_nId);
        plan.UpdatePosture(1, 1.0);
        return;
    }

    const bool bKeep = pCampaign->GetCaches().IsOn();
    const CNearCities nearCities(*this, 500);
    // The owners' ids and their relation to this nation (1 at war, 2 military treaty, 0 else), read
    // once per assessment: nothing in it renumbers a nation or changes its wars and treaties.
    static thread_local std::vector<int32_t> ownerIds;
    static thread_local std::vector<uint8_t> ownerSides;
    // The armies' table, taken once for the assessment (nothing in it changes the armies).
    const CAssessArmies* pTable = bKeep ? &CAssessArmies::Of(*pCampaign) : nullptr;
    if (pTable)
    {
        // 1. From the armies' table: the same lists in the same order.
        const CAssessArmies& table = *pTable;
        ownerIds.clear();
        ownerSides.clear();
        for (const CNation* pOwner : table.Owners())
        {
            const int32_t owner = pOwner ? pOwner->GetId() : -1;
            ownerIds.push_back(owner);
            ownerSides.push_back(m_Wars.Contains(owner) ? 1 : m_MilitaryTreaties.Contains(owner) ? 2 : 0);
        }
        for (const CAssessArmies::SArmy& a : table.Armies())
        {
            plan.GetAllArmies().Add(a.pArmy, a.nId);
            if (ownerSides[a.nOwner] == 1)
                plan.GetEnemyArmies().Add(a.pArmy, a.nId);
            else if (ownerSides[a.nOwner] == 2)
                plan.GetAlliedArmies().Add(a.pArmy, a.nId);
        }
    }
    else
    {
        // 1. The campaign's world armies: all, enemies' and military allies'.
        for (CWorldArmy* pArmy : pCampaign->GetWorldArmies())
        {
            if (!pArmy)
                continue;
            plan.GetAllArmies().Add(pArmy, pArmy->m_nId);
            const int32_t owner = pArmy->GetNationId();
            if (m_Wars.Contains(owner))
                plan.GetEnemyArmies().Add(pArmy, pArmy->m_nId);
            else if (m_MilitaryTreaties.Contains(owner))
                plan.GetAlliedArmies().Add(pArmy, pArmy->m_nId);
        }
    }

    // 2. The own cities see their nearby armies afresh; the own figures go into column 5.
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            e.pObject->UpdateNearbyArmies();
    const SPlanNationFigures own = PlanFiguresOf(*this, bKeep, *pCampaign);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, own.nMilitary);
    plan.SetPower(CNationMilitaryPlan::ROW_ECONOMY, CNationMilitaryPlan::COL_SELF, own.nEconomy);
    plan.SetPower(CNationMilitaryPlan::ROW_SOLDIERS, CNationMilitaryPlan::COL_SELF, own.nSoldiers);

    // 3. Every other nation by its relation level toward this one; its armies near this nation's
    //    border and inland cities (last month's lists) count as nearby armies: from the armies'
    //    table's groups unless the campaign's look-ups are off (CCampaignCaches::MODE_OFF: the
    //    literal walk).
    for (CNation* pOther : pCampaign->GetNations())
    {
        if (!pOther || pOther == this)
            continue;
        const SPlanNationFigures f = PlanFiguresOf(*pOther, bKeep, *pCampaign);
        if (f.nMilitary > plan.GetStrongestStrength())
            plan.SetStrongest(f.nMilitary, pOther->GetId());
        if (f.nMilitary < plan.GetWeakestStrength())
            plan.SetWeakest(f.nMilitary, pOther->GetId());
        const int column = GetRelation(pOther);
        plan.AddPower(CNationMilitaryPlan::ROW_MILITARY, column, f.nMilitary);
        plan.AddPower(CNationMilitaryPlan::ROW_ECONOMY, column, f.nEconomy);
        plan.AddPower(CNationMilitaryPlan::ROW_SOLDIERS, column, f.nSoldiers);
        if (pTable)
        {
            // The armies whose nation has the other's id: one owner's group as a rule; ids shared by
            // owners take the table in list order.
            const CAssessArmies& table = *pTable;
            const int32_t nOtherId = pOther->GetId();
            size_t nMatch = SIZE_MAX;
            int nMatches = 0;
            for (size_t k = 0; k < ownerIds.size(); ++k)
                if (ownerIds[k] == nOtherId)
                {
                    nMatch = k;
                    ++nMatches;
                }
            const auto near = [&](const CAssessArmies::SArmy& a) {
                if (nearCities.IsNear(a.pt))
                    plan.AddPower(CNationMilitaryPlan::ROW_NEARBY_ARMIES, column, a.pArmy->GetKeptStrength());
            };
            if (nMatches == 1)
                for (const uint32_t* p = table.GroupBegin(nMatch); p != table.GroupEnd(nMatch); ++p)
                    near(table.Armies()[*p]);
            else if (nMatches > 1)
                for (const CAssessArmies::SArmy& a : table.Armies())
                    if (ownerIds[a.nOwner] == nOtherId)
                        near(a);
            continue;
        }
        for (const auto& e : plan.GetAllArmies())
        {
            const CWorldArmy* pArmy = e.pObject;
            if (pArmy && pArmy->GetNationId() == pOther->GetId() && IsArmyNearCities(pArmy, 500))
                plan.AddPower(CNationMilitaryPlan::ROW_NEARBY_ARMIES, column, pArmy->GetStrength());
        }
    }
    if (bKeep)
    {
        // The literal walks: the same three lists and the same nearby sums.
        const auto literally = [this, pCampaign] {
            auto pLiteral = std::make_unique<CNationMilitaryPlan>();
            CNationMilitaryPlan& literal = *pLiteral;
            for (CWorldArmy* pArmy : pCampaign->GetWorldArmies())
            {
                if (!pArmy)
                    continue;
                literal.GetAllArmies().Add(pArmy, pArmy->m_nId);
                const int32_t owner = pArmy->GetNationId();
                if (m_Wars.Contains(owner))
                    literal.GetEnemyArmies().Add(pArmy, pArmy->m_nId);
                else if (m_MilitaryTreaties.Contains(owner))
                    literal.GetAlliedArmies().Add(pArmy, pArmy->m_nId);
            }
            for (CNation* pOther : pCampaign->GetNations())
            {
                if (!pOther || pOther == this)
                    continue;
                for (const auto& e : literal.GetAllArmies())
                {
                    const CWorldArmy* pArmy = e.pObject;
                    if (pArmy && pArmy->GetNationId() == pOther->GetId() && IsArmyNearCities(pArmy, 500))
                        literal.AddPower(CNationMilitaryPlan::ROW_NEARBY_ARMIES, GetRelation(pOther),
                                         pArmy->GetStrength());
                }
            }
            return pLiteral;
        };
        const auto samePlan = [](const std::unique_ptr<CNationMilitaryPlan>& pLiteral,
                                 const CNationMilitaryPlan& kept) {
            const CNationMilitaryPlan& literal = *pLiteral;
            const auto same = [](const CNationMilitaryPlan::ArmyLinks& a, const CNationMilitaryPlan::ArmyLinks& b) {
                return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
                    return x.id == y.id && x.pObject == y.pObject;
                });
            };
            bool bSame = same(literal.GetAllArmies(), kept.GetAllArmies()) &&
                         same(literal.GetEnemyArmies(), kept.GetEnemyArmies()) &&
                         same(literal.GetAlliedArmies(), kept.GetAlliedArmies());
            for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
                bSame = bSame && literal.GetPower(CNationMilitaryPlan::ROW_NEARBY_ARMIES, c) ==
                                     kept.GetPower(CNationMilitaryPlan::ROW_NEARBY_ARMIES, c);
            return bSame;
        };
        pCampaign->GetCaches().Check(
            static_cast<const CNationMilitaryPlan&>(plan), literally,
            [this] { return "military plan armies of nation " + std::to_string(m_nId); }, samePlan);
    }

    // 4. Combined power and posture. Without a ruler the plan takes the cautious level 1 and a
    //    neutral aggressiveness of 1.0.
    plan.ComputeCombinedPower(1.5, 1.0, 0.7);
    if (m_pRuler)
        plan.UpdatePosture(5, static_cast<double>(m_pRuler->GetAggressiveness()));
    else
    {
        WLIB_Log(WLIB_LOG_TRACE, "CNation::AssessMilitarySituation: nation %d has no ruler; posture at level 1\n", m_nId);
        plan.UpdatePosture(1, 1.0);
    }
}
