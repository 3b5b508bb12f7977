// The city record: construction, the version 20..45 reader, the version 45 writer, the repairs after
// reading, the links to persons and nations, the rule-table members and the philosophy shares.
//
// Version 45 record, in file order (int32 little-endian unless stated; double 8 bytes; uint8 1 byte;
// text = bytes and a 0 byte; id list = int32 version 1, int32 count, count x int32):
//   version, raised-army orders, army orders, spare K, spare L, control flags, spare E,
//   position (x, y), id, spare B, owner nation id, spare A, governor id, spare double B,
//   spare bytes C and D (uint8), unrest, text H, text G, name, id list M, general list (ids),
//   unit profile table, resource record, region, tax rate (double), gross income, trade income,
//   migration, happiness, happiness change, culture points, spending element 13, army-composition
//   flags, spending (14), flag I (uint8), spare J (uint8), civilisation, barracks shares (4 doubles),
//   spare double A, building-spending tally, share E, cavalry share, elephant share, share C,
//   share D (doubles), promoted philosophy, philosophy shares (11 doubles), seven building blocks,
//   spare O, basic, entertainment and spiritual happiness (doubles), in revolt (uint8), spare F,
//   the two nation name sets (8 texts), spending weights (14 doubles), payroll factor (double).
// Building block: budget, under construction (uint8), construction start (date record: version 1,
// year, month), construction months, level, spare, requirement, previous budget, previous
// requirement, budget share (double).
//
// Older versions (each against the next newer one; dropped fields are read and discarded, absent
// members keep their values):
//   44  7 words dropped after the building blocks
//   43  a word dropped after the culture points
//   42  blocks without previous requirement;  41 also without previous budget
//   40  no payroll factor
//   39  blocks without budget share: the share becomes budget / max(requirement, 1)
//   38  3 words dropped after the governor id
//   37  5 doubles dropped after share D; eight blocks 0..7 without previous budget, previous
//       requirement and share (no share computed); blocks 3 and 7 dropped, slot 3 untouched
//   36  block 3 fills slot 3 (only block 7 dropped); two id lists dropped after the three
//       happiness values
//   35  the general list read as an id list (the same bytes)
//   34  an id list dropped after spare O
//   33  no spending weights
//   32  a string list dropped in place of the name sets;  31 neither
//   30  no spare F
//   29  a word dropped after spare L
//   28  no revolt flag
//   27  no control flags
//   26  no two dropped id lists after the happiness values
//   25  no basic, entertainment and spiritual happiness
//   24  no id list dropped after spare O
//   23  two id lists in place of the general list: the first dropped, the second the generals
//   22  three id lists there: the first dropped, the second and third the generals
//   21  neither the 7 dropped words nor spare O after the blocks
//   20  the spending array holds 13 elements; element 13 keeps the value of its own field
#include "campaign/Castle.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleRecordReader.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/Table.h"
#include "people/UnitTypes.h"
#include "campaign/WorldArmy.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int kPersonJobOfficer = 1;
constexpr double kPhilosophyDriftStep = 0.07;
constexpr double kPromotedMinimumGain = 0.01;

int DrawInt(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// Reads an id list whose values are dropped.
void DropIdList(CCastleRecordReader& in)
{
    if (!in.Ok())
        return;
    CIntList dropped;
    in.Check(dropped.Read(in.File()));
}
} // namespace

// ---------------------------------------------------------------------------------------------------
void CCastleBuilding::Repair()
{
    m_nBudget = std::clamp(m_nBudget, 0, MAX_BUDGET);
    m_nRequirement = std::clamp(m_nRequirement, std::max(m_nBudget, 1), MAX_BUDGET);
    m_nPreviousBudget = m_nBudget;
    m_nPreviousRequirement = m_nRequirement;
}

// ---------------------------------------------------------------------------------------------------
CCastle::CCastle() : m_pTable(std::make_unique<CTable>())
{
    for (int i = 0; i < BUILDING_SLOT_COUNT; ++i)
        m_aBuildings[i].m_nConstructionMonths = INITIAL_CONSTRUCTION_MONTHS[i];
    DrawInitialPhilosophy();
}

CCastle::~CCastle() = default;

void CCastle::DrawInitialPhilosophy()
{
    for (double& share : m_adPhilosophyShares)
        share = 0.0;
    m_nPromotedPhilosophy = DrawInt(1, 10);

    const int a = DrawInt(1, 10);
    const int b = DrawInt(1, 99);
    m_adPhilosophyShares[a] = b * 0.01;

    int c = DrawInt(1, 10);
    while (c == a)
        c = DrawInt(1, 10);
    int d = DrawInt(1, 99);
    while (b + d > 100)
        d = DrawInt(1, 99);
    m_adPhilosophyShares[c] = d * 0.01;

    int e = DrawInt(1, 10);
    while (e == a || e == c)
        e = DrawInt(1, 10);
    m_adPhilosophyShares[e] = 1.0 - (b + d) * 0.01;
}

// ---------------------------------------------------------------------------------------------------
int32_t CCastle::GetOwnerNationId() const
{
    if (m_pOwnerNation)
        return m_pOwnerNation->GetId();
    return m_bLinksStored ? m_nStoredOwnerNationId : -1;
}

int32_t CCastle::GetGovernorId() const
{
    if (m_pGovernor)
        return m_pGovernor->GetId();
    return m_bLinksStored ? m_nStoredGovernorId : -1;
}

void CCastle::SetOwnerNation(CNation* pNation)
{
    StoreOwnerNation(pNation);
    m_nStoredOwnerNationId = pNation ? pNation->GetId() : -1;
}

void CCastle::SetGovernor(CPerson* pPerson)
{
    m_pGovernor = pPerson;
    m_nStoredGovernorId = pPerson ? pPerson->GetId() : -1;
}

void CCastle::ConvertLinkIDsToRealPointers(const std::function<CPerson*(int32_t)>& findPerson,
                                           const std::function<CNation*(int32_t)>& findNation)
{
    WLIB_Log(25, "Entering CCastle::ConvertLinkIDsToRealPointers\n");
    if (!m_bLinksStored)
        return; // already bound (or built in memory): nothing stored to bind

    StoreOwnerNation(findNation ? findNation(m_nStoredOwnerNationId) : nullptr);

    m_pGovernor = nullptr;
    if (CPerson* pGovernor = findPerson ? findPerson(m_nStoredGovernorId) : nullptr)
    {
        const int32_t ownerId = m_pOwnerNation ? m_pOwnerNation->GetId() : -1;
        if (pGovernor->GetBaseCityId() == m_nId && pGovernor->GetNationId() == ownerId)
            m_pGovernor = pGovernor;
    }

    m_GeneralList.Clear();
    for (int32_t id : m_StoredGeneralIds)
    {
        CPerson* pPerson = findPerson ? findPerson(id) : nullptr;
        if (!pPerson)
            continue;
        if (pPerson->GetJob() != kPersonJobOfficer)
        {
            WLIB_Log(100, "Person found in general list who wasn't general (name:%s,id:%d,campaignid:%d)\n",
                     pPerson->GetFullName(), pPerson->GetId(), m_pCampaign ? m_pCampaign->GetCampaignId() : -1);
            continue;
        }
        m_GeneralList.AddTail(pPerson);
    }
    m_StoredGeneralIds.Clear();
    m_bLinksStored = false;

    if (m_pOwnerNation)
        m_pOwnerNation->GetOwnCities().Add(this);
}

// ---------------------------------------------------------------------------------------------------
void CCastle::RepairAfterRead()
{
    for (double& share : m_adBarracksShares)
    {
        if (share > 1.0)
            share = 1.0;
        else if (!(share > 0.0)) // also a share that is not a number
            share = 0.0;
    }
    for (CCastleBuilding& building : m_aBuildings)
        building.Repair();
}

bool CCastle::Write(CMyFile& file)
{
    m_nVersion = WRITE_VERSION;
    // The links go out as the ids of what they point to.
    m_nStoredOwnerNationId = GetOwnerNationId();
    m_nStoredGovernorId = GetGovernorId();
    bool ok = file.Write(m_nVersion);
    ok = RECORD_WriteRun(file, WRITE_VERSION, [&](auto& w) { VisitHead(w, *this); }) && ok;
    if (m_bLinksStored)
        ok = m_StoredGeneralIds.Write(file) && ok; // the same bytes as the ids-only person list
    else
        ok = m_GeneralList.Write(file, true) && ok;
    ok = m_pTable->Write(file) && ok;
    ok = m_ResourceStore.Write(file) && ok; // sets only the record's version, which no figure reads
    ok = RECORD_WriteRun(file, WRITE_VERSION, [&](auto& w) { VisitBody(w, *this); }) && ok;
    return ok;
}

bool CCastle::Read(CMyFile& file)
{
    m_GeneralList.Clear();
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_NoteReadFailure("CCastle::Read() - city record cut short before its version\n");
        RepairAfterRead();
        return false;
    }
    m_nVersion = version;
    if (version < OLDEST_VERSION || version > WRITE_VERSION)
    {
        WLIB_NoteReadFailure("CCastle::Read() - Unkown version of castle read in\n");
        RepairAfterRead();
        return false;
    }
    const bool ok = ReadVersioned(file, version);
    if (!ok)
        WLIB_NoteReadFailure("CCastle::Read() - city record of version %d is damaged or cut short\n", version);
    RepairAfterRead();
    return ok;
}

bool CCastle::ReadVersioned(CMyFile& file, int32_t v)
{
    // The links stay ids until ConvertLinkIDsToRealPointers.
    StoreOwnerNation(nullptr);
    m_pGovernor = nullptr;
    m_nStoredOwnerNationId = -1;
    m_nStoredGovernorId = -1;
    m_StoredGeneralIds.Clear();
    m_bLinksStored = true;
    m_IdListM.Clear();                       // an id list appends what it reads
    GetRevisions().NoteCivilizationChange(); // read over: counted

    if (!RECORD_ReadRun(file, "CCastle", v, [&](auto& r) { VisitHead(r, *this); }))
        return false;

    // The general list: stored person ids, bound later. Versions 20 to 23 hold an id list nothing
    // keeps before it, versions 20 to 22 the generals in two lists.
    CCastleRecordReader in(file);
    if (v <= 23)
        DropIdList(in);
    const int generalLists = v <= 22 ? 2 : 1;
    for (int i = 0; i < generalLists && in.Ok(); ++i)
        in.Check(m_StoredGeneralIds.Read(file));
    if (in.Ok())
        in.Check(m_pTable->Read(file));
    if (in.Ok())
        in.Check(WriteResources().Read(file));
    if (!in.Ok())
        return false;

    const bool ok = RECORD_ReadRun(file, "CCastle", v, [&](auto& r) { VisitBody(r, *this); });
    if (ok && v >= 38 && v <= 39)
        for (int i = 0; i < BUILDING_SLOT_COUNT; ++i)
            m_adBudgetShares[i] =
                static_cast<double>(m_aBuildings[i].m_nBudget) / std::max(m_aBuildings[i].m_nRequirement, 1);
    return ok;
}

// ---------------------------------------------------------------------------------------------------
// Rule tables for this city.
int CCastle::GetUnitSupplyCostForCivilization(int nUnitType, int nCivilization)
{
    return CASTLE_GetUnitSupplyCost(nUnitType, nCivilization);
}

int CCastle::GetUnitSupplyCost(int nUnitType) const
{
    return CASTLE_GetUnitSupplyCost(nUnitType, m_nCivilization);
}

bool CCastle::CanRecruitUnitType(int nUnitType) const
{
    return CASTLE_CanRecruitUnitType(nUnitType, m_nCivilization, HasHarbour());
}

int CCastle::GetDivisionSize(int nUnitType)
{
    return CASTLE_GetDivisionSize(nUnitType);
}

void CCastle::RefillDivisions(CPersonList& persons, int32_t& nBudget, int32_t nPercent, int32_t nCivilization)
{
    std::vector<CPerson*> generals;
    for (CPerson* p : persons)
        if (p)
            generals.push_back(p);
    if (generals.empty() || nBudget <= 0)
        return;
    // What each general may still take in this call: his room in the division, at most the step.
    std::vector<int32_t> room(generals.size(), 0);
    for (size_t i = 0; i < generals.size(); ++i)
    {
        const int32_t nType = generals[i]->GetUnitType();
        if (nType < 0 || nType >= UNITTYPE_COUNT)
            continue; // no troops of a known type to refill
        const int64_t nSize = CASTLE_GetDivisionSize(nType);
        const int64_t nStep = std::max<int64_t>(1, nSize * std::clamp(nPercent, 0, 100) / 100);
        room[i] = static_cast<int32_t>(std::clamp<int64_t>(nSize - std::max(0, generals[i]->GetSoldierCount()), 0, nStep));
    }
    const int32_t nShare = nBudget / static_cast<int32_t>(generals.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < generals.size(); ++i)
        {
            const int32_t nCost = CASTLE_GetUnitSupplyCost(generals[i]->GetUnitType(), nCivilization);
            const int32_t nPurse = pass == 0 ? std::min(nShare, nBudget) : nBudget;
            int32_t nSoldiers = room[i];
            if (nCost > 0)
                nSoldiers = std::min(nSoldiers, nPurse / nCost);
            if (nSoldiers <= 0)
                continue;
            generals[i]->SetSoldierCount(std::max(0, generals[i]->GetSoldierCount()) + nSoldiers);
            room[i] -= nSoldiers;
            nBudget -= nSoldiers * std::max(0, nCost);
        }
}

double CCastle::GetArmyFlagsFactor(int32_t nFlags)
{
    return CASTLE_GetArmyFlagsFactor(nFlags);
}

double CCastle::GetArmySupplyFactor() const
{
    return CASTLE_GetArmySupplyFactor(m_nCivilization);
}

double CCastle::GetPhilosophyAspectFactor(int nPhilosophy, int nAspect)
{
    return CASTLE_GetPhilosophyAspectFactor(nPhilosophy, nAspect);
}

double CCastle::GetPhilosophyFactor(int nAspect) const
{
    return CASTLE_GetPhilosophyFactor(m_adPhilosophyShares, nAspect);
}

int CCastle::GetQuarterOf(int nValue)
{
    return CASTLE_GetQuarterOf(nValue);
}

// ---------------------------------------------------------------------------------------------------
// Philosophy shares.
double CCastle::GetPhilosophyShareSum() const
{
    double sum = 0.0;
    for (double share : m_adPhilosophyShares)
        sum += share;
    return sum;
}

bool CCastle::NormalizePhilosophyShares()
{
    const double sum = GetPhilosophyShareSum();
    if (!(sum > 0.0))
        return false; // all zero (or damaged): dividing would give NaN for ever
    for (double& share : m_adPhilosophyShares)
        share /= sum;
    return true;
}

void CCastle::UpdatePhilosophyShares(double dPromotedGain)
{
    const int p = m_nPromotedPhilosophy;
    const bool promotedValid = p >= 0 && p < PHILOSOPHY_COUNT;
    const double before = promotedValid ? m_adPhilosophyShares[p] : 0.0;
    double saved[PHILOSOPHY_COUNT];
    std::copy(std::begin(m_adPhilosophyShares), std::end(m_adPhilosophyShares), saved);
    for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
    {
        double m;
        if (i == p)
            m = dPromotedGain;
        else
        {
            const int draw = DrawInt(-1, 1);
            m = draw * kPhilosophyDriftStep;
        }
        m_adPhilosophyShares[i] *= 1.0 + m;
    }
    if (!NormalizePhilosophyShares())
    {
        // Shares without a positive sum (all zero in a file) cannot be divided by it: they stay as
        // they were instead of turning into NaN for ever. The draws above are taken all the same.
        std::copy(std::begin(saved), std::end(saved), m_adPhilosophyShares);
        return;
    }
    if (!promotedValid)
        return;
    double& promoted = m_adPhilosophyShares[p];
    if (promoted - before < kPromotedMinimumGain && promoted < 1.0)
    {
        promoted += kPromotedMinimumGain;
        NormalizePhilosophyShares();
    }
}

void CCastle::PromotePhilosophy(double dAmount)
{
    if (!(dAmount >= 0.0 && dAmount <= 1.0))
        return;
    const int p = m_nPromotedPhilosophy;
    if (p < 0 || p >= PHILOSOPHY_COUNT)
        return;
    const double s = m_adPhilosophyShares[p];
    const double newShare = std::min(1.0, s + dAmount);
    m_adPhilosophyShares[p] = newShare;
    if (s < 1.0)
    {
        const double scale = (1.0 - newShare) / (1.0 - s);
        for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
            if (i != p)
                m_adPhilosophyShares[i] *= scale;
    }
}

void CCastle::AddPhilosophyShare(int nPhilosophy, double dAmount)
{
    if (!(dAmount >= 0.0 && dAmount <= 1.0) || nPhilosophy < 0 || nPhilosophy >= PHILOSOPHY_COUNT)
        return;
    const double s = m_adPhilosophyShares[nPhilosophy];
    const double newShare = std::min(1.0, s + dAmount);
    m_adPhilosophyShares[nPhilosophy] = newShare;
    if (s < 1.0)
    {
        const double scale = (1.0 - newShare) / (1.0 - s);
        for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
            if (i != nPhilosophy)
                m_adPhilosophyShares[i] *= scale;
    }
}

// ---------------------------------------------------------------------------------------------------
double CCastle::GetCultureIndex() const
{
    const int32_t population = GetPopulation();
    if (population <= 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(m_nCulturePoints) / population);
}

void CCastle::FillPersonCityView(SPersonCityView& view) const
{
    view.nId = m_nId;
    view.nRegionId = m_nRegion;
    view.nCivilization = m_nCivilization;
    view.nOwnerNationId = GetOwnerNationId();
    view.nHappiness = m_nHappiness;
    view.bHasHarbour = HasHarbour();
    std::copy(std::begin(m_adPhilosophyShares), std::end(m_adPhilosophyShares), view.dPhilosophyShare);
    view.dGeneralSkillFactor = GetPhilosophyFactor(ASPECT_GENERAL_SKILL);
    view.dGeneralHonourFactor = GetPhilosophyFactor(ASPECT_GENERAL_HONOUR);
    view.dCultureIndex = GetCultureIndex();
    view.strName = m_strName.GetStdString();
    view.pRuler = m_pOwnerNation ? m_pOwnerNation->GetRuler() : nullptr;
    view.pGovernor = m_pGovernor;
}

// ---------------------------------------------------------------------------------------------------
void CCastle::RemoveWorldArmy(const CWorldArmy* pArmy)
{
    for (ArmyList* pList : {&m_BasedArmies, &m_EnemyArmiesInReach, &m_OwnArmiesInReach})
        std::erase(*pList, pArmy);
}

int32_t CCastle::GetArmyListStrength(const ArmyList& armies)
{
    // Each army's strength as kept while the look-ups answer (CWorldArmy::GetKeptStrength: found
    // again when its generals, their counted fields, its leader or its morale changed).
    int64_t total = 0;
    for (const CWorldArmy* pArmy : armies)
        if (pArmy)
            total += pArmy->GetKeptStrength();
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}
