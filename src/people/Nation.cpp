#include "people/Nation.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/CampaignRevisions.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>

namespace
{
// Longest name text a nation record may hold.
constexpr uint32_t MAX_NAME_LENGTH = 1024;
// Most entries a treaty-date map may announce.
constexpr int32_t MAX_DATE_MAP_COUNT = 100000;

const int32_t POST_JOBS[CNation::POST_COUNT] = {
    PERSON_JOB_RULER,             PERSON_JOB_BODYGUARD,         PERSON_JOB_PRIME_MINISTER,
    PERSON_JOB_ECONOMY_MINISTER,  PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER,
};

// The record reader: every read checked, the first failure logged once and remembered.
class CNationReader
{
public:
    CNationReader(CMyFile& file, int32_t nationId) : m_file(file), m_nNationId(nationId) {}

    bool Ok() const { return m_bOk; }
    bool Fail(const char* pszWhat)
    {
        if (m_bOk)
            WLIB_NoteReadFailure("CNation::Read: nation %d: %s\n", m_nNationId, pszWhat);
        m_bOk = false;
        return false;
    }
    void SetNationId(int32_t id) { m_nNationId = id; }

    template <class T> void Value(T& value)
    {
        if (m_bOk && !m_file.Read(value))
            Fail("record ends early");
    }
    void Values(int32_t* p, int n)
    {
        for (int i = 0; i < n; ++i)
            Value(p[i]);
    }
    void Skip(int nInts)
    {
        for (int i = 0; i < nInts; ++i)
        {
            int32_t dropped = 0;
            Value(dropped);
        }
    }
    template <class R> void Record(R& record, const char* pszWhat)
    {
        if (m_bOk && !record.Read(m_file))
            Fail(pszWhat);
    }
    void Text(CMyString& text, const char* pszWhat)
    {
        if (m_bOk && !text.Read(m_file, MAX_NAME_LENGTH))
            Fail(pszWhat);
    }
    void DateMap(CNationDateMap& map, const char* pszWhat)
    {
        if (!m_bOk)
            return;
        int32_t count = 0;
        Value(count);
        // Each pair is an id and a date record: 4 + 12 bytes.
        if (!m_bOk || count > MAX_DATE_MAP_COUNT || !WLIB_CountFits(m_file, count, 16))
        {
            Fail(pszWhat);
            return;
        }
        for (int32_t i = 0; i < count && m_bOk; ++i)
        {
            int32_t id = -1;
            CDate date;
            Value(id);
            if (m_bOk && !date.Read(m_file))
                Fail(pszWhat);
            if (m_bOk)
                map[id] = date;
        }
    }
    CMyFile& File() { return m_file; }

private:
    CMyFile& m_file;
    int32_t m_nNationId;
    bool m_bOk = true;
};

bool WriteDateMap(CMyFile& file, const CNationDateMap& map)
{
    bool ok = file.Write(static_cast<int32_t>(map.size()));
    for (const auto& [id, date] : map)
    {
        ok = file.Write(id) && ok;
        CDate copy(date);
        ok = copy.Write(file) && ok;
    }
    return ok;
}

// Stores a person's job and marks him changed.
void SetPersonJob(CPerson& person, int32_t job)
{
    person.SetJob(job);
    person.MarkChanged();
}

const char* MinisterTitle(CNation::EPost post)
{
    switch (post)
    {
    case CNation::POST_ECONOMY_MINISTER:
        return "economic minister";
    case CNation::POST_MILITARY_MINISTER:
        return "military minister";
    case CNation::POST_CULTURE_MINISTER:
        return "culture minister";
    default:
        return nullptr;
    }
}
} // namespace

int32_t CNation::GetPostJob(EPost post)
{
    return post >= 0 && post < POST_COUNT ? POST_JOBS[post] : 0;
}

CNation::CNation() : m_strName("UnknownNation"), m_strPluralName("UnknownNationians"), m_strSingularName("UnknownNationian")
{
    m_JointAttack.Reset();
    m_BrokenMilitaryTreaties.Clear();
    m_BrokenPoliticalTreaties.Clear();
    m_BrokenTradeTreaties.Clear();
}

CNation::~CNation()
{
    m_BorderCities.Clear();
    m_InlandCities.Clear();
    m_ReservedCities.Clear();
    m_OwnCities.Clear();
}

// ---- posts --------------------------------------------------------------------------------------

CPerson*& CNation::PostPointer(EPost post)
{
    switch (post)
    {
    case POST_BODYGUARD:
        return m_pBodyguard;
    case POST_PRIME_MINISTER:
        return m_pPrimeMinister;
    case POST_ECONOMY_MINISTER:
        return m_pEconomyMinister;
    case POST_MILITARY_MINISTER:
        return m_pMilitaryMinister;
    case POST_CULTURE_MINISTER:
        return m_pCultureMinister;
    default:
        return m_pRuler;
    }
}

CPerson* const& CNation::PostPointer(EPost post) const
{
    return const_cast<CNation*>(this)->PostPointer(post);
}

CPerson* CNation::GetPostHolder(EPost post) const
{
    if (post < 0 || post >= POST_COUNT)
        return nullptr;
    return PostPointer(post);
}

void CNation::SetPostHolder(EPost post, CPerson* pPerson)
{
    if (post < 0 || post >= POST_COUNT)
        return;
    PostPointer(post) = pPerson;
    m_anPostIds[post] = pPerson ? pPerson->GetId() : -1;
}

int32_t CNation::GetPostHolderId(EPost post) const
{
    if (post < 0 || post >= POST_COUNT)
        return -1;
    if (!m_bLinksBound)
        return m_anPostIds[post];
    const CPerson* pHolder = PostPointer(post);
    return pHolder ? pHolder->GetId() : -1;
}

CNation::EPost CNation::FindPostOf(const CPerson* pPerson) const
{
    if (!pPerson)
        return POST_COUNT;
    for (int i = 0; i < POST_COUNT; ++i)
        if (PostPointer(static_cast<EPost>(i)) == pPerson)
            return static_cast<EPost>(i);
    return POST_COUNT;
}

// ---- plain queries ------------------------------------------------------------------------------

CCastle* CNation::GetCapital() const
{
    if (m_nCapitalId == -1)
        return nullptr;
    return m_OwnCities.FindById(m_nCapitalId);
}

int64_t CNation::GetTotalPopulation() const
{
    int64_t total = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            total += e.pObject->GetPopulation();
    return total;
}

CWorldArmy* CNation::FindWorldArmyOfPerson(const CPerson* pPerson) const
{
    if (!pPerson)
        return nullptr;
    for (const auto& e : m_WorldArmies)
        if (e.pObject && e.pObject->m_Generals.FindById(pPerson->GetId()))
            return e.pObject;
    return nullptr;
}

int32_t CNation::GetTotalWorldArmySoldiers() const
{
    if (!m_pCampaign)
        return 0;
    int64_t total = 0;
    for (const CWorldArmy* pArmy : m_pCampaign->GetWorldArmies())
        if (pArmy && pArmy->GetNationId() == m_nId)
            total += pArmy->GetUnitCount();
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void CNation::SetArmyCompositionFlags(int32_t flags)
{
    WLIB_ASSERT(GetCapital() != nullptr);
    m_nArmyCompositionFlags = flags;
}

void CNation::RemoveWorldArmy(const CWorldArmy* pArmy)
{
    m_WorldArmies.Remove(pArmy);
    m_MilitaryPlan.RemoveWorldArmy(pArmy);
}

// ---- relations ----------------------------------------------------------------------------------

bool CNation::IsAtWarWith(const CNation* pNation) const
{
    return pNation && m_Wars.Contains(pNation->m_nId);
}

bool CNation::IsAtWarWithId(int32_t id) const
{
    return m_Wars.Contains(id);
}

bool CNation::HasMilitaryTreatyWith(const CNation* pNation) const
{
    WLIB_ASSERT(pNation != this);
    return pNation && m_MilitaryTreaties.Contains(pNation->m_nId);
}

bool CNation::IsMilitaryAlly(const CNation* pNation) const
{
    return pNation && m_MilitaryTreaties.Contains(pNation->m_nId);
}

bool CNation::HasPoliticalTreatyWith(const CNation* pNation) const
{
    WLIB_ASSERT(pNation != this);
    return pNation && m_PoliticalTreaties.Contains(pNation->m_nId);
}

bool CNation::HasTradeTreatyWith(const CNation* pNation) const
{
    WLIB_ASSERT(pNation != this);
    return pNation && m_TradeTreaties.Contains(pNation->m_nId);
}

bool CNation::IsAllyById(int32_t id) const
{
    return id != m_nId && (m_MilitaryTreaties.Contains(id) || m_PoliticalTreaties.Contains(id));
}

bool CNation::IsAlly(const CNation* pNation) const
{
    return pNation && IsAllyById(pNation->m_nId);
}

bool CNation::IsHostileTo(const CNation* pNation) const
{
    if (!pNation)
        return false;
    if (IsAtWarWith(pNation))
        return true;
    if (IsAlly(pNation))
        return false;
    // pNation is hostile when it is allied with one of this nation's enemies.
    for (int32_t enemyId : m_Wars)
        if (pNation->IsAllyById(enemyId))
            return true;
    return false;
}

int32_t CNation::GetRelation(const CNation* pNation) const
{
    if (!pNation)
        return NATION_RELATION_NEUTRAL;
    if (pNation == this)
        return NATION_RELATION_SELF;
    if (m_Wars.Contains(pNation->m_nId))
        return NATION_RELATION_WAR;
    if (m_MilitaryTreaties.Contains(pNation->m_nId))
        return NATION_RELATION_MILITARY_TREATY;
    if (m_PoliticalTreaties.Contains(pNation->m_nId))
        return NATION_RELATION_ALLIED;
    if (IsHostileTo(pNation))
        return NATION_RELATION_HOSTILE;
    return NATION_RELATION_NEUTRAL;
}

int32_t CNation::RelationFlagOf(int32_t level)
{
    return level >= 0 && level <= NATION_RELATION_SELF ? (1 << level) : NATION_RELATION_FLAG_UNKNOWN;
}

int32_t CNation::GetRelationFlag(const CNation* pNation) const
{
    return RelationFlagOf(GetRelation(pNation));
}

int32_t CNation::GetFriendliness(const CNation* pNation) const
{
    WLIB_ASSERT(pNation != nullptr);
    int32_t value = NATION_DEFAULT_FRIENDLINESS;
    if (pNation)
        m_Friendliness.Find(static_cast<uint32_t>(pNation->m_nId), value);
    return value;
}

// ---- record -------------------------------------------------------------------------------------

bool CNation::Write(CMyFile& file)
{
    m_nVersion = NATION_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = file.Write(m_nId) && ok;
    ok = m_ReservedListA.Write(file) && ok;
    ok = m_ReservedListB.Write(file) && ok;
    // Posts in file order: ruler, bodyguard, prime minister, economy, military, culture.
    for (int i = 0; i < POST_COUNT; ++i)
        ok = file.Write(GetPostHolderId(static_cast<EPost>(i))) && ok;
    ok = file.Write(m_nColour) && ok;
    ok = m_strName.Write(file) && ok;
    ok = m_strPluralName.Write(file) && ok;
    ok = m_strSingularName.Write(file) && ok;
    ok = m_strFourthText.Write(file) && ok;
    ok = m_TradeTreaties.Write(file) && ok;
    ok = m_MilitaryTreaties.Write(file) && ok;
    ok = m_PoliticalTreaties.Write(file) && ok;
    ok = file.Write(m_dwPolicyFlags) && ok;
    ok = file.Write(m_nReservedA) && ok;
    ok = file.Write(m_dNationalTaxRate) && ok;
    ok = file.Write(m_nFlagWord) && ok;
    ok = file.Write(m_nArmyCompositionFlags) && ok;
    ok = file.Write(m_nReservedB) && ok;
    for (int32_t v : m_anReservedC)
        ok = file.Write(v) && ok;
    for (int i = 0; i < 3; ++i)
    {
        ok = file.Write(m_nPreferredColour) && ok;
        ok = file.Write(m_nCapitalId) && ok;
    }
    ok = m_MilitaryPlan.Write(file) && ok;
    ok = m_Wars.Write(file) && ok;
    ok = m_ReservedListC.Write(file) && ok;
    ok = m_DatedEntries.Write(file) && ok;
    ok = m_Friendliness.Write(file) && ok;
    ok = m_ReservedMap.Write(file) && ok;
    ok = file.Write(m_nFlagNumber) && ok;
    ok = file.Write(m_nPreferredFlagNumber) && ok;
    ok = file.Write(m_nOrderCode) && ok;
    ok = m_WorldArmies.WriteIds(file) && ok;
    ok = m_Persons.Write(file, true) && ok;
    ok = file.Write(m_nFirstTargetCityId) && ok;
    ok = file.Write(m_nSecondTargetCityId) && ok;
    ok = file.Write(m_anReservedE[0]) && ok;
    ok = file.Write(m_anReservedE[1]) && ok;
    for (int32_t v : m_anReservedD)
        ok = file.Write(v) && ok;
    ok = file.Write(m_anReservedE[2]) && ok;
    ok = file.Write(m_anReservedE[3]) && ok;
    const CIntList empty;
    for (int i = 0; i < 6; ++i)
        ok = empty.Write(file) && ok;
    ok = m_Chronicle.Write(file) && ok;
    ok = file.Write(m_nRewardFund) && ok;
    ok = m_AdvisedSituations.Write(file) && ok;
    ok = m_Advisers.Write(file) && ok;
    ok = WriteDateMap(file, m_MilitaryTreatyDates) && ok;
    ok = WriteDateMap(file, m_PoliticalTreatyDates) && ok;
    ok = WriteDateMap(file, m_TradeTreatyDates) && ok;
    ok = m_BrokenMilitaryTreaties.Write(file) && ok;
    ok = m_BrokenPoliticalTreaties.Write(file) && ok;
    ok = m_BrokenTradeTreaties.Write(file) && ok;
    return ok;
}

bool CNation::Read(CMyFile& file)
{
    m_nFlagNumber = -1;
    m_nPreferredFlagNumber = -1;
    m_WorldArmies.Clear();
    CIntList scratch;

    CNationReader in(file, m_nId);
    int32_t version = 0;
    if (!file.Read(version))
        return in.Fail("record ends before its version");
    m_nVersion = version;
    if (version < NATION_OLDEST_VERSION || version > NATION_VERSION)
    {
        WLIB_NoteReadFailure("CNation::Read: unknown version %d\n", version);
        return false;
    }

    // From here on the post ids are ids read from the file until the link fix-up binds them.
    m_bLinksBound = false;
    for (int i = 0; i < POST_COUNT; ++i)
        PostPointer(static_cast<EPost>(i)) = nullptr;

    in.Value(m_nId);
    in.SetNationId(m_nId);
    in.Record(m_ReservedListA, "bad reserved list A");
    in.Record(m_ReservedListB, "bad reserved list B");
    in.Value(m_anPostIds[POST_RULER]);
    in.Value(m_anPostIds[POST_BODYGUARD]);
    if (version <= 21)
        in.Skip(1);
    in.Value(m_anPostIds[POST_PRIME_MINISTER]);
    in.Value(m_anPostIds[POST_ECONOMY_MINISTER]);
    in.Value(m_anPostIds[POST_MILITARY_MINISTER]);
    in.Value(m_anPostIds[POST_CULTURE_MINISTER]);
    in.Value(m_nColour);
    in.Text(m_strName, "bad name");
    in.Text(m_strPluralName, "bad plural people name");
    in.Text(m_strSingularName, "bad singular people name");
    in.Text(m_strFourthText, "bad fourth text");
    in.Record(m_TradeTreaties, "bad trade treaty set");
    in.Record(m_MilitaryTreaties, "bad military treaty set");
    in.Record(m_PoliticalTreaties, "bad political treaty set");
    in.Value(m_dwPolicyFlags);
    in.Value(m_nReservedA);
    in.Value(m_dNationalTaxRate);
    if (version <= 22)
        in.Skip(7);
    in.Value(m_nFlagWord);
    in.Value(m_nArmyCompositionFlags);
    in.Value(m_nReservedB);
    in.Values(m_anReservedC, 13);
    for (int i = 0; i < 3; ++i)
    {
        in.Value(m_nPreferredColour);
        in.Value(m_nCapitalId);
    }
    in.Record(m_MilitaryPlan, "bad military plan");
    in.Record(m_Wars, "bad war set");
    in.Record(m_ReservedListC, "bad reserved list C");
    in.Record(m_DatedEntries, "bad dated entries");
    in.Record(m_Friendliness, "bad friendliness map");
    in.Record(m_ReservedMap, "bad reserved map");
    in.Value(m_nFlagNumber);
    in.Value(m_nPreferredFlagNumber);
    if (version <= 22)
        in.Skip(3);
    in.Value(m_nOrderCode);
    if (in.Ok() && !m_WorldArmies.ReadIds(file, "CNation::Read (world armies)"))
        in.Fail("bad world-army id list");
    if (version >= 17 && in.Ok() && !m_Persons.Read(file, true))
        in.Fail("bad person id list");
    if (version >= 18)
    {
        in.Value(m_nFirstTargetCityId);
        in.Value(m_nSecondTargetCityId);
        in.Value(m_anReservedE[0]);
        in.Value(m_anReservedE[1]);
        in.Values(m_anReservedD, 3);
        in.Value(m_anReservedE[2]);
        in.Value(m_anReservedE[3]);
    }
    if (version >= 19)
        for (int i = 0; i < 6; ++i)
            in.Record(scratch, "bad empty list");
    if (version >= 20)
    {
        in.Record(m_Chronicle, "bad chronicle");
        in.Value(m_nRewardFund);
    }
    if (version >= 21)
    {
        in.Record(m_AdvisedSituations, "bad advised situations");
        in.Record(m_Advisers, "bad advisers");
    }
    if (version >= 24)
    {
        in.DateMap(m_MilitaryTreatyDates, "bad military treaty dates");
        in.DateMap(m_PoliticalTreatyDates, "bad political treaty dates");
        in.DateMap(m_TradeTreatyDates, "bad trade treaty dates");
    }
    if (version >= 25)
    {
        in.Record(m_BrokenMilitaryTreaties, "bad broken military treaties");
        in.Record(m_BrokenPoliticalTreaties, "bad broken political treaties");
        in.Record(m_BrokenTradeTreaties, "bad broken trade treaties");
    }
    return in.Ok();
}

void CNation::ConvertLinkIDsToRealPointers(const std::map<int32_t, CWorldArmy*>& armyMap,
                                           const std::map<int32_t, CPerson*>& personMap)
{
    m_WorldArmies.ConvertLinkIDsToRealPointers(armyMap);
    m_MilitaryPlan.ConvertLinkIDsToRealPointers(armyMap);
    m_Persons.Clear();

    const CCastle* pCapital = GetCapital();
    for (int i = 0; i < POST_COUNT; ++i)
    {
        const EPost post = static_cast<EPost>(i);
        // Already bound (a nation that was never read, or a second fix-up): the current holder is
        // checked again.
        const int32_t id = m_bLinksBound ? GetPostHolderId(post) : m_anPostIds[i];
        CPerson* pHolder = nullptr;
        auto it = personMap.find(id);
        if (id != -1 && it != personMap.end())
            pHolder = it->second;

        // The holder must belong to this nation and be based in its capital.
        if (pHolder && !(pHolder->GetNationId() == m_nId && pCapital && pHolder->GetBaseCityId() == m_nCapitalId))
        {
            WLIB_ASSERT(false);
            pHolder = nullptr;
        }
        if (pHolder && pHolder->GetJob() != POST_JOBS[i])
        {
            if (const char* pszTitle = MinisterTitle(post))
                WLIB_Log(100, "Person(id:%d, campaignid:%d) %s is %s but has job flag set to something else\n",
                         pHolder->GetId(), m_pCampaign ? m_pCampaign->GetCampaignId() : -1,
                         pHolder->GetFullName(), pszTitle);
            SetPersonJob(*pHolder, POST_JOBS[i]);
        }
        PostPointer(post) = pHolder;
        m_anPostIds[i] = pHolder ? pHolder->GetId() : -1;
    }
    m_bLinksBound = true;
}

void CNation::SetCampaign(CCampaignData* pCampaign)
{
    if (pCampaign == m_pCampaign)
        return;
    m_pCampaign = pCampaign;
    CCampaignRevisions::Of(pCampaign).NoteNationJoined();
}
