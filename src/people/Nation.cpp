/*
 * Saves and loads a nation's record, turns the loaded ids back into links, and answers questions
 * about its posts, cities, armies and relations. Read takes the version, head fields, world-army
 * ids, person ids and tail fields in the order Write puts them out. From Read until
 * ConvertLinkIDsToRealPointers, the post pointers are null and m_anPostIds tells who holds each
 * post; m_bLinksBound says which of the two counts. The relation queries look in this nation's own
 * treaty and war sets, and the hostility test also asks the other nation for its allies.
 */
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
// Most entries a treaty-date map may announce.
constexpr int32_t MAX_DATE_MAP_COUNT = 100000;

// Indexed by EPost, so the order here must follow the enum; a swapped pair would make the link
// fix-up hand out wrong jobs.
const int32_t POST_JOBS[CNation::POST_COUNT] = {
    PERSON_JOB_RULER,             PERSON_JOB_BODYGUARD,         PERSON_JOB_PRIME_MINISTER,
    PERSON_JOB_ECONOMY_MINISTER,  PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER,
};

// Stores a person's job and marks him changed.
void SetPersonJob(CPerson& person, int32_t job)
{
    person.SetJob(job);
    person.MarkChanged();
}

// Null for the ruler, bodyguard and prime minister, whose jobs the link fix-up therefore corrects
// without a log line.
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
    // Returns a reference so that callers can assign the post through it. A value without a case,
    // POST_COUNT included, lands on the ruler, which is why GetPostHolder and SetPostHolder check
    // the range first.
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
    // The id is stored as well because, while the links are unbound, GetPostHolderId answers from
    // it and the fix-up binds from it.
    m_anPostIds[post] = pPerson ? pPerson->GetId() : -1;
}

int32_t CNation::GetPostHolderId(EPost post) const
{
    if (post < 0 || post >= POST_COUNT)
        return -1;
    // Before the fix-up the pointers are null; asking them would report filled posts as vacant,
    // and Write would save -1 for them.
    if (!m_bLinksBound)
        return m_anPostIds[post];
    const CPerson* pHolder = PostPointer(post);
    return pHolder ? pHolder->GetId() : -1;
}

CNation::EPost CNation::FindPostOf(const CPerson* pPerson) const
{
    if (!pPerson)
        return POST_COUNT;
    // Someone entered in two posts is reported for the lower-numbered one, so the ruler's post
    // comes first.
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

// Counts from the campaign's army list by nation id, not from m_WorldArmies. The sum is kept in 64
// bits and clamped at the end: 3,000,000,000 comes back as 2,147,483,647 instead of wrapping to a
// negative number.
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

// Both lists hold plain pointers, so the army has to leave both before it is deleted, or one would
// keep a dangling link.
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

// The same look-up as HasMilitaryTreatyWith but without the assertion, so it may be asked about
// this nation itself.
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

// Trade treaties do not make an ally, and a nation is not its own ally even if its id is in a set.
bool CNation::IsAllyById(int32_t id) const
{
    return id != m_nId && (m_MilitaryTreaties.Contains(id) || m_PoliticalTreaties.Contains(id));
}

bool CNation::IsAlly(const CNation* pNation) const
{
    return pNation && IsAllyById(pNation->m_nId);
}

// War is tested first and outweighs a treaty; an alliance then outweighs shared enmity. Example:
// nation 1 is at war with 3, and 2 has a political treaty with 3. Then 1 finds 2 hostile, unless 1
// has a military or political treaty with 2. The answer can differ in the other direction, since 2
// goes through its own wars.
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
    // Has to come before the hostility test: a nation allied with one of its own enemies would
    // otherwise be hostile to itself.
    if (pNation == this)
        return NATION_RELATION_SELF;
    if (m_Wars.Contains(pNation->m_nId))
        return NATION_RELATION_WAR;
    // Tested before the political treaty, so a partner with both kinds gets the higher level, 4.
    if (m_MilitaryTreaties.Contains(pNation->m_nId))
        return NATION_RELATION_MILITARY_TREATY;
    if (m_PoliticalTreaties.Contains(pNation->m_nId))
        return NATION_RELATION_ALLIED;
    // War and alliance are ruled out by now, so only the other nation's alliance with an enemy can
    // make this true.
    if (IsHostileTo(pNation))
        return NATION_RELATION_HOSTILE;
    return NATION_RELATION_NEUTRAL;
}

// Level 3 gives 8 and level 5 gives 32. The range test also keeps negative levels out of the
// shift, which would be undefined.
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
    // A nation read from version 18 counts as version 25 once saved; this and the refreshed post
    // ids are why Write is not const.
    m_nVersion = NATION_VERSION;
    // The posts go out as the ids of their holders.
    for (int i = 0; i < POST_COUNT; ++i)
        m_anPostIds[i] = GetPostHolderId(static_cast<EPost>(i));
    bool ok = file.Write(m_nVersion);
    // The call stands to the left of "&& ok", so the remaining parts are still written after a
    // failure and the failure is still reported.
    ok = RECORD_WriteRun(file, NATION_VERSION, [&](auto& w) { VisitHead(w, *this); }) && ok;
    ok = m_WorldArmies.WriteIds(file) && ok;
    ok = m_Persons.Write(file, true) && ok;
    ok = RECORD_WriteRun(file, NATION_VERSION, [&](auto& w) { VisitTail(w, *this); }) && ok;
    return ok;
}

bool CNation::Read(CMyFile& file)
{
    m_nFlagNumber = -1;
    m_nPreferredFlagNumber = -1;
    // ReadIds appends, so without this a second Read would keep the previous armies ahead of the
    // new ones.
    m_WorldArmies.Clear();

    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_NoteReadFailure("CNation::Read: nation %d: record ends before its version\n", m_nId);
        return false;
    }
    // Stored before the range test, so GetVersion gives the rejected number after an unknown
    // version.
    m_nVersion = version;
    if (version < NATION_OLDEST_VERSION || version > NATION_VERSION)
    {
        WLIB_NoteReadFailure("CNation::Read: unknown version %d\n", version);
        return false;
    }

    // From here on the post ids are ids read from the file until the link fix-up binds them.
    m_bLinksBound = false;
    // Keeps holders from before this read out of sight. If a later step fails, the posts stay null
    // and the links unbound.
    for (int i = 0; i < POST_COUNT; ++i)
        PostPointer(static_cast<EPost>(i)) = nullptr;

    if (!RECORD_ReadRun(file, "CNation", version, [&](auto& r) { VisitHead(r, *this); }))
        return false;
    if (!m_WorldArmies.ReadIds(file, "CNation::Read (world armies)"))
    {
        WLIB_NoteReadFailure("CNation::Read: nation %d: bad world-army id list\n", m_nId);
        return false;
    }
    // A version 16 record has no person list. Its tail is empty too, as the first tail block
    // begins with version 18.
    if (version >= 17 && !m_Persons.Read(file, true))
    {
        WLIB_NoteReadFailure("CNation::Read: nation %d: bad person id list\n", m_nId);
        return false;
    }
    return RECORD_ReadRun(file, "CNation", version, [&](auto& r) { VisitTail(r, *this); });
}

bool CNation::SDateMapRecord::Read(CMyFile& file)
{
    int32_t count = 0;
    // Each pair is an id and a date record: 4 + 12 bytes.
    if (!file.Read(count) || count > MAX_DATE_MAP_COUNT || !WLIB_CountFits(file, count, 16))
    {
        WLIB_NoteReadFailure("CNation::Read: treaty-date map: bad count %d\n", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = -1;
        CDate date;
        if (!file.Read(id) || !date.Read(file))
            return false;
        // Goes through the reference into the nation's own map, so pairs read before a failure
        // stay there.
        map[id] = date;
    }
    return true;
}

bool CNation::SDateMapRecord::Write(CMyFile& file) const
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

void CNation::ConvertLinkIDsToRealPointers(const std::map<int32_t, CWorldArmy*>& armyMap,
                                           const std::map<int32_t, CPerson*>& personMap)
{
    m_WorldArmies.ConvertLinkIDsToRealPointers(armyMap);
    m_MilitaryPlan.ConvertLinkIDsToRealPointers(armyMap);
    m_Persons.Clear();

    // Looked up among the own cities, so these must be listed before the fix-up runs; without a
    // capital, every post ends vacant.
    const CCastle* pCapital = GetCapital();
    for (int i = 0; i < POST_COUNT; ++i)
    {
        const EPost post = static_cast<EPost>(i);
        // Already bound (a nation that was never read, or a second fix-up): the current holder is
        // checked again.
        const int32_t id = m_bLinksBound ? GetPostHolderId(post) : m_anPostIds[i];
        CPerson* pHolder = nullptr;
        auto it = personMap.find(id);
        // -1 marks a vacant post and must not match a person, even if the map had that key.
        if (id != -1 && it != personMap.end())
            pHolder = it->second;

        // The holder must belong to this nation and be based in its capital.
        if (pHolder && !(pHolder->GetNationId() == m_nId && pCapital && pHolder->GetBaseCityId() == m_nCapitalId))
        {
            WLIB_ASSERT(false);
            pHolder = nullptr;
        }
        // Compares the whole job word, not one bit: a prime minister whose word is 64 plus another
        // flag is set to exactly 64. Someone named for two posts ends with the job of the later
        // one.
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
    // Set only after the loop; any earlier, the posts still to come would be looked up through
    // their null pointers and lost.
    m_bLinksBound = true;
}

void CNation::SetCampaign(CCampaignData* pCampaign)
{
    // Setting the same campaign again must not count as another joining.
    if (pCampaign == m_pCampaign)
        return;
    m_pCampaign = pCampaign;
    CCampaignRevisions::Of(pCampaign).NoteNationJoined();
}
