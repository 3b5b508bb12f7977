// CPerson: one character of a campaign (ruler, minister, governor, bodyguard, general, officer, a
// ruler's spouse or a member of a ruling family, children included).
//
// The campaign record owns every person through its person list; cities, nations and world armies
// refer to persons by id and through person lists of their own (people/PersonList.h).
//
// Record: written as version 49 and read in versions 27 to 49, field by field (docs/people.md has the
// layout and the differences of the older versions). Every read is checked: a short or damaged
// record, a text without its terminator in the file or a nested record that fails makes Read fail
// with a log line. A text keeps its first 256 characters; a longer one is cut on read (logged), and
// the writer writes at most 256 characters of each text, so what it writes reads back whole.
//
// The person owns its member objects (texts, lists, dates, memory, rewards, the four unit profile
// tables, the id/value list, the cached wide short name). It owns neither the reign records of its
// history list nor the persons, cities, nation or campaign it refers to.
#pragma once

#include "base/Counted.h"
#include "base/Date.h"
#include "base/IntList.h"
#include "base/MyWideString.h"
#include "base/ObjectArena.h"
#include "base/wlib_string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMyFile;
class CCastle;
class CCastleList;
class CCampaignData;
class CCampaignRevisions;
class CHistory;
class CNation;
class CPersonList;
class CPersonMemory;
class CReward;
class CTable;
class CIdValuePairList;
class CWorldArmy;
class CUIntMap;

// Job flags: the job member holds exactly one of them.
constexpr int32_t PERSON_JOB_OFFICER = 1;
constexpr int32_t PERSON_JOB_NONE = 2;
constexpr int32_t PERSON_JOB_ROYAL_FAMILY = 8;
constexpr int32_t PERSON_JOB_RULER = 16;
constexpr int32_t PERSON_JOB_GOVERNOR = 32;
constexpr int32_t PERSON_JOB_PRIME_MINISTER = 64;
constexpr int32_t PERSON_JOB_DEPENDANT = 128;
constexpr int32_t PERSON_JOB_ECONOMY_MINISTER = 256;
constexpr int32_t PERSON_JOB_MILITARY_MINISTER = 512;
constexpr int32_t PERSON_JOB_CULTURE_MINISTER = 1024;
constexpr int32_t PERSON_JOB_BODYGUARD = 0x4000;
// Masks the rules use.
constexpr int32_t PERSON_JOBS_PALACE = 0x4740;
constexpr int32_t PERSON_JOBS_PALACE_AND_GOVERNOR = 0x4760;
constexpr int32_t PERSON_JOBS_PALACE_GOVERNOR_RULER = 0x4770;

constexpr int32_t MAX_POPULARITY = 5000;
constexpr int32_t MAX_MILITARY_RANK = 5;

// Bits of the monthly review's complaint flags.
constexpr int32_t PERSON_COMPLAINT_STAFF = 0x2;
constexpr int32_t PERSON_COMPLAINT_DEMOTED = 0x8;
constexpr int32_t PERSON_COMPLAINT_LOST_SOLDIERS = 0x10;
constexpr int32_t PERSON_COMPLAINT_SELF_GOVERNMENT = 0x20;
constexpr int32_t PERSON_COMPLAINT_NOT_PAID = 0x80;
constexpr int32_t PERSON_COMPLAINT_NOT_ENOUGH_REWARD = 0x800;
constexpr int32_t PERSON_COMPLAINT_WEAK_SUPERIOR = 0x10000000;
constexpr int32_t PERSON_COMPLAINT_KEPT_BITS = 0xfc00000;

// The year a person without a campaign lives in.
constexpr int32_t PERSON_NO_CAMPAIGN_YEAR = -260;

// Name and text members hold at most this many characters (plus the terminator).
constexpr int PERSON_TEXT_LENGTH = 256;
constexpr int PERSON_TEXT_SIZE = PERSON_TEXT_LENGTH + 1;

// A person's name or text: at most PERSON_TEXT_LENGTH characters, held at its own length. (Twelve
// fixed fields of PERSON_TEXT_SIZE bytes made a person four times the size of his numbers, spread his
// figures over four times the memory and cost a whole page per person made.) Reads as a C string.
class CPersonText
{
public:
    const char* c_str() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    bool empty() const { return m_str.empty(); }
    size_t size() const { return m_str.size(); }
    // Keeps at most PERSON_TEXT_LENGTH characters of psz (nothing for null).
    void Set(const char* psz);

private:
    std::string m_str;
};

// The cached wide short name is read through a buffer of this many characters (plus the terminator).
constexpr uint32_t PERSON_WIDE_SHORT_NAME_LENGTH = 770;

// Record versions.
constexpr int32_t PERSON_VERSION = 49;
constexpr int32_t PERSON_OLDEST_VERSION = 27;

class CPerson
{
public:
    // With bReset every plain member gets its documented default; without it the members are left
    // at the same defaults too (a person is never left with unset values), and the form is the one
    // used right before Read.
    explicit CPerson(bool bReset = true);
    virtual ~CPerson();

    // Persons live side by side in the shared object arena (base/ObjectArena.h), so the walks over a
    // campaign's persons touch few pages; `new CPerson`, std::make_unique and unique_ptr's delete go
    // through these as before. Sanitized builds use the global allocator.
    static void* operator new(std::size_t nBytes) { return CObjectArena::NewObject(nBytes); }
    static void operator delete(void* p, std::size_t nBytes) noexcept { CObjectArena::DeleteObject(p, nBytes); }

    CPerson(const CPerson&) = delete;
    CPerson& operator=(const CPerson&) = delete;

    // ---- record --------------------------------------------------------------------------------
    // Reads versions 27 to 49, in place. Another version fails at once (the narrow short name and the
    // stored id, reign id and id/value lists are emptied, nothing else changes). Any short read, text
    // without its terminator or failed nested record fails with a log line.
    virtual bool Read(CMyFile& file);
    // Writes version 49; false when a write failed.
    virtual bool Write(CMyFile& file) const;

    // The record's fields, declared once (base/RecordFields.h; defined in Person.cpp, the only walker).
    static constexpr const char* RECORD_NAME = "CPerson";
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self);

private:
    // A counted field as the record walks it: the value itself to read into, the value to write.
    template <class C> static decltype(auto) CountedField(C& field)
    {
        if constexpr (std::is_const_v<C>)
            return field.Get();
        else
            return field.Raw();
    }
    // The three bytes the writer puts behind spare flag i (see VisitRecord).
    static std::array<uint8_t, 3> SpareFlagsAfter(int i, const CPerson& person);
    template <class... Others>
    static std::array<uint8_t, 3> SpareFlagsAfter(int i, const CPerson& person, const Others&...)
    {
        return SpareFlagsAfter(i, person);
    }

public:
    // Binds the base city and the reign records after a whole campaign was read. The callbacks
    // answer the city and the reign record for an id (null when absent).
    template <class CityLookup, class HistoryLookup>
    void ConvertLinkIDsToRealPointers(CityLookup&& findCity, HistoryLookup&& findHistory)
    {
        m_HistoryList.clear();
        for (int32_t id : m_HistoryIds)
            if (CHistory* p = findHistory(id))
                m_HistoryList.push_back(p);
        SetBaseCityLink(findCity(m_nBaseCityId));
    }

    // ---- names ---------------------------------------------------------------------------------
    // Picks names from the name list of the father's civilisation, the city's region or the given
    // culture (1..8). szFolder is the data folder ("data\cmn"). False when no list applies or the
    // list cannot be read (names unchanged).
    bool GenerateName(const CCastle* pCity, const char* pszFolder, const CPerson* pFather, int nCulture);
    void SetFamilyName(const char* psz);
    void SetPersonalName(const char* psz);
    void SetKnownAsName(const char* psz);
    void SetOtherName(const char* psz);
    void SetFullName(const char* psz);
    // Rebuilds the narrow short name (at most 8 characters) from the known-as name.
    void UpdateShortName();
    // The cached wide short name, built on first use through the shell's person-name texts.
    const std::u16string& GetShortName();
    // A name cut to at most nMaxChars characters (eight for persons' short names; screens pass the width
    // of their box): a name that fits stays whole; otherwise it ends at the last blank among positions
    // nMaxChars..1, without the blanks before that one, or, when no word ends in time (or only blanks
    // stand before the blank), it is the first nMaxChars - 1 characters and a full stop. A name is never
    // cut inside a word without that mark, and never shortened to nothing but blanks.
    static constexpr size_t SHORT_NAME_CHARS = 8;
    static std::string CutShortName(const std::string& strName, size_t nMaxChars = SHORT_NAME_CHARS);
    static std::u16string CutShortName(const std::u16string& strName, size_t nMaxChars = SHORT_NAME_CHARS);

    // ---- random persons ------------------------------------------------------------------------
    bool GenerateRandom(int32_t nId, const char* pszDataFolder, CCastle* pCity, CCampaignData* pCampaign,
                        int32_t nCivilization, bool bSexOdds, const char* pszPortraitFolder, int32_t nSex,
                        int32_t nAge, const CPerson* pFather);
    void DeriveAttributesFrom(const CPerson& general, double dFactor);
    void SaveUnitProfiles();

    // ---- behaviour, preferences, philosophy, portrait ------------------------------------------
    void RollBehaviourType();
    void RollPreferenceFlags();
    void RefreshTraitFlags();
    void SetDefaultPhilosophy();
    bool HasValidPhilosophy() const;
    // Stores a portrait path: the k-th file (case-insensitive name order, tiny/mini variants left out)
    // of the folder for civilisation, sex and mood; a numbered common portrait when there is none. A
    // person of a campaign takes the folder's files from the campaign's portrait lists (read once per
    // folder and game), any other lists the folder.
    void ChoosePortrait(const char* pszBaseFolder, bool bChild);
    // The mood folder for an adult's portrait ("serious", "dopySilly" or "happyFriendly").
    const char* GetPortraitMood() const;

    // ---- small queries and setters -------------------------------------------------------------
    // The campaign's year, or PERSON_NO_CAMPAIGN_YEAR without a campaign.
    int32_t GetCurrentYear() const;
    int32_t GetAge(int32_t nYear = INT32_MAX) const;
    int32_t GetYearsServed(int32_t nYear = INT32_MAX) const;
    // The rank of a job (0: this person's own job).
    int32_t GetJobRank(int32_t nJob = 0) const;
    static int32_t JobRank(int32_t nJob);
    // Unit strength for a unit type with n soldiers (negative: the own soldiers).
    int32_t GetUnitStrength(int32_t nUnitType, int32_t nSoldiers = -1) const;
    // Troop power for a unit type with n soldiers (negative: the own soldiers, counted as the
    // secondary troop count), weighing unit profile tables A (0.7) and B (0.3).
    int32_t GetTroopPower(int32_t nUnitType, int32_t nSoldiers = -1) const;
    // The yearly child check of a married person (one draw when the couple qualifies).
    bool CheckForNewChild();
    // The world army whose generals hold this person (null for none): with a base city, the first of
    // the armies based there, then (only when the city is its nation's capital) the first of the
    // nation's armies; without a base city, the first of the campaign's armies.
    CWorldArmy* GetWorldArmy() const;
    // Popularity relative to the most popular person of the nation (1.0 for that person; 0.01 when
    // the most popular has popularity 0 or none is known; 0.0 without a nation).
    double GetRelativePopularity() const;
    // Store the division's unit type or soldier count and mark the person changed.
    void SetUnitType(int32_t nType);
    void SetSoldierCount(int32_t n);
    void SetSpouseId(int32_t nId) { m_nSpouseId = nId; }
    // Lists the person in the campaign's changed-persons list, once until the list is emptied (nothing
    // without a campaign): the screens that show him refresh what they show of him from it. Every step
    // of the model marks whatever game mode is current; a screen empties the list when it builds
    // afresh, and the world map drops what was marked before it showed the campaign.
    void MarkChanged();

    // ---- person queries, moves, death and children (PersonQueries.cpp, PersonDeath.cpp) --------
    static double SkillToFactor(int32_t nSkill) { return nSkill * 0.01 + 0.5; }
    // (temperament + ambition - susceptibility + 100) / 300, single precision.
    float GetAggressiveness() const;
    int32_t GetSoldierCount() const { return m_nSoldiers; }
    int32_t GetCombatSkill() const { return m_nCombatSkill; }
    bool IsJobless() const { return m_nJob == PERSON_JOB_NONE; }
    bool IsRatingAbove200() const { return m_nGrade > 200; }
    bool IsRatingWithin100To200() const { return m_nGrade >= 100 && m_nGrade <= 200; }
    bool IsChildOf(int32_t nId) const;
    bool AreSiblings(const CPerson& other) const;
    bool IsRelatedTo(const CPerson& other) const;
    // The base city link; null without a campaign.
    CCastle* GetBaseCity() const;
    bool IsGovernorOfBaseCity() const;
    bool IsEligibleForPost() const;
    bool IsActiveAdult() const;
    bool BelongsToNation(int32_t nNationId, bool bAdultsOnly) const;
    bool BelongsToCity(int32_t nCityId, bool bAdultsOnly) const;
    bool IsAvailableForArmy() const;
    // The child icon for a campaign's person under 15 when allowed, otherwise the stored portrait.
    const char* GetPortraitFile(bool bChildAllowed) const;
    double GetPopularityPerYearRatio(const CNation* pNation) const;
    int32_t GetCivilizationTroopFlags() const;
    CNation* GetNation() const;
    CPerson* GetSuperior() const;
    int32_t GetStrengthLevel() const;
    bool HasTroopsFor(int32_t nUnitType, double dFraction, int32_t nNeeded) const;
    // True when the job is one the person really holds; logs and answers false otherwise.
    bool ValidateJob() const;
    // Loading: the id and the link only. Otherwise moves the person out of the old city's resident
    // list into the new city's (which registers him).
    void SetBaseCity(int32_t nCityId, bool bLoading);
    void DefectToNation(CNation* pNation);
    // A jobless person may move to a city within move cost 500 (one draw).
    void MoveToNearbyCity();
    // Stores the nation id; a change of nation sets loyalty and satisfaction from the honours of the
    // person and the new ruler and restarts the memory (PersonSatisfaction.cpp).
    void SetNation(int32_t nNationId);
    // Records the change in the memory by cause, scales a gain by susceptibility and keeps the
    // popularity within 1..MAX_POPULARITY (PersonPopularity.cpp).
    void AdjustPopularity(int32_t nAmount, int32_t nCause, const char* pszFile = nullptr, int nLine = 0);
    // Death or removal (cause 0), with the spouse, the ruler's post and succession, the city and the
    // campaign's lists; the person is deleted unless he is the player's first dead ruler or merely
    // changed status (status not -1). Do not touch the person after a death.
    void Die(int32_t nCause, int32_t nStatus, bool bNotify);
    // Relieves the person of every post; see PersonDeath.cpp for the result.
    bool RemoveFromAllPosts();
    // Takes the person out of its campaign's person list and its base city's residents (through the
    // links; not deleted): a person made for a battle only.
    void LeaveCampaignLists();
    // Battle losses; false when the person is no longer alive (with bMayDie he is then deleted).
    bool TakeDamage(double dFraction, bool bMayDie);
    // A child of this ruler and his spouse, of the given age; null without a spouse.
    CPerson* CreateChild(int32_t nAge);

    // ---- popularity, achievement and military rank (PersonPopularity.cpp) ------------------------
    void AdjustPopularityByFraction(double dFraction, int32_t nCause, const char* pszFile = nullptr, int nLine = 0);
    void AdjustMilitaryRank(int32_t nDelta);
    void UpdateMonthlyAchievement();

    // ---- satisfaction, loyalty and the monthly review (PersonSatisfaction.cpp) -----------------
    void AdjustSatisfaction(int32_t nAmount, int32_t nCause);
    void AdjustLoyalty(int32_t nAmount);
    void AdjustHonour(int32_t nAmount);
    void AdjustTemperament(int32_t nAmount);
    void AdjustPolitical(int32_t nAmount);
    void UpdateLoyaltyTowardBase();
    int32_t ReviewMonth();
    void RecordPay(int32_t nAmount);
    bool WantsToComplain() const;
    bool WantsToAdvise();
    void GiveCivilReward(int32_t nAmount);
    // The persons' month of one resident: achievement, review, loyalty step, memory snapshot.
    void RunMonthlyPersonStep();

    // ---- loyalty tests, objections and rebellion (PersonLoyalty.cpp) ---------------------------
    bool IsLoyal(int32_t nThreshold) const;
    bool IsDisloyal(int32_t nThreshold) const { return !IsLoyal(nThreshold); }
    bool ObjectsToJobChange(int32_t nNewJob, int32_t nOldJob, const CCastle* pCity, bool bLoyaltyOnly,
                            int32_t nThreshold) const;
    bool IsDemotion(int32_t nNewJob, int32_t nOldJob) const;
    bool IsCityLargerThanBaseCity(const CCastle* pCity) const;
    int32_t GetChancesToJoinRebel(const CPerson* pRebel, float fBonus) const;
    // Its draw comes from the given stream (1: an estimate that must not move the campaign's stream 0).
    bool DecidesToJoinRebel(const CPerson* pRebel, double a, double b, int nStream = 0) const;
    bool FindsRebellionSupport(int32_t nThreshold, bool bForced) const;

    // ---- assassination and corruption (PersonAssassination.cpp) --------------------------------
    bool IsAttractedTo(const CPerson& other) const;
    // Result word: 0x1 success, 0x4 blocked by the guards, 0x20 attempted, 0x40 by charm, 0x80
    // different nations. The death map receives person id -> cause (4 assassin, 2 victim).
    int32_t TryToAssassinateThisPerson(CPerson& target, CUIntMap& deaths);
    int32_t TryToCorrupt(CPerson& target);

    // ---- talk texts (PersonTalk.cpp) ----
    // Kind bits of the talk functions.
    static constexpr int32_t TALK_NATION = 0x1;
    static constexpr int32_t TALK_PALACE = 0x2;
    static constexpr int32_t TALK_CITY = 0x4;
    static constexpr int32_t TALK_TOPIC_PEOPLE = 0x20;
    static constexpr int32_t TALK_TOPIC_ECONOMY = 0x40;
    static constexpr int32_t TALK_TOPIC_MILITARY = 0x80;
    static constexpr int32_t TALK_SMALL_TALK = 0x200;
    static constexpr int32_t TALK_PERSONNEL = 0x800;
    // Each returns a text block index from the shell's text-key map (0 for a key it lacks, and 0 when
    // no text is chosen).
    // The complaint for the first matching bit; most complaints are recorded as voiced.
    int32_t GetTalkComplaintText(int32_t nComplaintFlags);
    int32_t GetTalkQuestionText(int32_t nFlags, int32_t nKind);
    int32_t GetTalkAdviceText(int32_t nFlags, int32_t nKind);
    static int32_t GetTalkStrategyText(int32_t nHint);
    // The first set bit in the complaint order; 0 when none.
    static int32_t GetMainComplaint(int32_t nFlags);
    // The warning bit a person speaks of first, by the kind of talk and the base city's control style.
    int32_t PickWarningBit(int32_t nFlags, int32_t nKind) const;
    // The keys behind the functions above (empty: no text). The index functions look these up.
    const char* GetTalkComplaintKey(int32_t nComplaintFlags);
    std::string GetTalkQuestionKey(int32_t nFlags, int32_t nKind);
    const char* GetTalkAdviceKey(int32_t nFlags, int32_t nKind);
    static const char* GetTalkStrategyKey(int32_t nHint);

    // ---- plain access --------------------------------------------------------------------------
    int32_t GetId() const { return m_nId; }
    // A change of the id of a person who may be listed in a campaign (one linked to a campaign or
    // with an id already) is counted in his campaign's revisions (CCampaignRevisions::
    // GetPersonIdChanges): the campaign keeps its persons' largest id only while no such id changes.
    // A person just made (no campaign, id 0) takes his first id freely.
    void SetId(int32_t n)
    {
        if (n != m_nId && (m_pCampaign.Get() || m_nId != 0))
            NoteIdChange();
        m_nId = n;
    }
    int32_t GetNationId() const { return m_nNationId; }
    // Every change of a person's nation goes through here: his campaign is told (it keeps its
    // nations' persons, CCampaignData::GetNationPersons); a change of a person without a campaign is
    // counted in the detached revisions (CCampaignRevisions::GetUnlinkedNationChanges).
    void SetNationId(int32_t n);
    // ---- what a city's and an army's strength read of a person ---------------------------------
    // Soldiers, unit type, job, base city, leadership, the combat and naval skills, the alive flag and
    // the campaign are counted fields (CCounted): they change only through their setters (and Read),
    // and every change that alters a value is counted in the person counter of his campaign's
    // revisions (CCampaignRevisions::GetPersonChanges; a person without a campaign counts in the
    // detached revisions), whose new value becomes his revision (GetMilitaryRevision; a person just
    // made or read takes a new one, and a person joining a campaign is stamped anew there). A figure
    // found from some persons' counted fields when the counter stood at T stays valid while each of
    // them has a revision of at most T and the campaign's person epoch is the same
    // (CCampaignRevisions::GetPersonEpoch, moved when the campaign's person links are replaced). A
    // person leaving is counted in the counter only: the lists that held him change (and count their
    // rewrites), and a person made later in his place takes a new revision.
    uint64_t GetMilitaryRevision() const { return m_nMilitaryRevision; }
    // The revisions his changes are counted in: his campaign's, else the detached ones (Person.cpp).
    CCampaignRevisions& GetRevisions() const;
    // True when none of the persons (empty entries passed over) has changed since the person counter
    // of the revisions stood at nSince; nSince then moves up to the counter, so the figure stays valid
    // from there. The persons are only walked when the counter moved at all.
    template <class Revisions, class Persons>
    static bool UnchangedSince(const Revisions& revisions, const Persons& persons, uint64_t& nSince)
    {
        const uint64_t nNow = revisions.GetPersonChanges();
        if (nNow == nSince)
            return true;
        for (const CPerson* p : persons)
            if (p && p->GetMilitaryRevision() > nSince)
                return false;
        nSince = nNow;
        return true;
    }
    // StoreSoldierCount and StoreUnitType store the value only; SetSoldierCount and SetUnitType also
    // mark the person changed while the world map is current.
    void StoreSoldierCount(int32_t n) { StoreCounted(m_nSoldiers, n); }
    int32_t GetUnitType() const { return m_nUnitType; }
    void StoreUnitType(int32_t n) { StoreCounted(m_nUnitType, n); }
    int32_t GetJob() const { return m_nJob; }
    void SetJob(int32_t n) { StoreCounted(m_nJob, n); }
    int8_t GetLeadership() const { return m_nLeadership; }
    void SetLeadership(int8_t n) { StoreCounted(m_nLeadership, n); }
    void SetCombatSkill(int32_t n) { StoreCounted(m_nCombatSkill, n); }
    int32_t GetNavalSkill() const { return m_nNavalSkill; }
    void SetNavalSkill(int32_t n) { StoreCounted(m_nNavalSkill, n); }
    int32_t GetBaseCityId() const { return m_nBaseCityId; }
    void SetBaseCityId(int32_t n) { StoreCounted(m_nBaseCityId, n); }
    CCastle* GetBaseCityLink() const { return m_pBaseCity; }
    void SetBaseCityLink(CCastle* p) { StoreCounted(m_pBaseCity, p); }
    CCampaignData* GetCampaign() const { return m_pCampaign; }
    // Counted: the links follow it; the person is stamped anew in the new campaign's revisions.
    void SetCampaign(CCampaignData* p);
    bool IsAlive() const { return m_bAlive != 0; }
    uint8_t GetAliveFlag() const { return m_bAlive; }
    void SetAliveFlag(uint8_t b) { StoreCounted(m_bAlive, b); } // counted
    bool IsMale() const { return m_nMale != 0; }
    bool IsPicked() const { return m_bPicked != 0; }
    void SetPicked(bool b) { m_bPicked = b ? 1 : 0; }

    const char* GetFamilyName() const { return m_szFamilyName; }
    const char* GetPersonalName() const { return m_szPersonalName; }
    const char* GetKnownAsName() const { return m_szKnownAsName; }
    const char* GetOtherName() const { return m_szOtherName; }
    const char* GetFullName() const { return m_szFullName; }
    const char* GetNarrowShortName() const { return m_strShortName.GetString(); }
    const char* GetPortraitPath() const { return m_szPortraitFile; }
    const char* GetDescription() const { return m_szDescription; }

    CPersonMemory& GetMemory() { return *m_pMemory; }
    const CPersonMemory& GetMemory() const { return *m_pMemory; }
    CReward& GetReward() { return *m_pReward; }
    const CReward& GetReward() const { return *m_pReward; }
    CTable& GetTableA() { return *m_pTableA; }
    const CTable& GetTableA() const { return *m_pTableA; }
    CTable& GetTableB() { return *m_pTableB; }
    const CTable& GetTableB() const { return *m_pTableB; }
    CTable& GetSavedTableA() { return *m_pSavedTableA; }
    const CTable& GetSavedTableA() const { return *m_pSavedTableA; }
    CTable& GetSavedTableB() { return *m_pSavedTableB; }
    const CTable& GetSavedTableB() const { return *m_pSavedTableB; }
    CIdValuePairList& GetIdValueList() { return *m_pIdValueList; }
    const CIdValuePairList& GetIdValueList() const { return *m_pIdValueList; }
    const CIntList& GetHistoryIds() const { return m_HistoryIds; }
    CIntList& GetHistoryIds() { return m_HistoryIds; }
    const std::vector<CHistory*>& GetHistoryList() const { return m_HistoryList; }
    std::vector<CHistory*>& GetHistoryList() { return m_HistoryList; }

    // ---- members (public so that the rules of the campaign model and the tests reach them as the
    //      game's own code does) -----------------------------------------------------------------
    // The fields that most walks over the persons read lie together at the front, in the object's
    // first two cache lines (a person starts on a cache line in the object arena), so a walk touches
    // one or two lines of each person rather than five or six; the others follow in the order of the
    // record's description. The reader and writer keep the record's own order.
    // The counted fields (CCounted) are read as the values and written only through the setters above.
    int32_t m_nId;
    int32_t m_nNationId;
    CCounted<int32_t, CPerson> m_nJob;
    int32_t m_nStatus;                     // 0 active, > 0 months still travelling, -1 dead
    int32_t m_nBirthYear;
    CCounted<int32_t, CPerson> m_nSoldiers;
    CCounted<int32_t, CPerson> m_nUnitType;
    CCounted<int32_t, CPerson> m_nBaseCityId;
    CCounted<uint8_t, CPerson> m_bAlive;
    CCounted<int8_t, CPerson> m_nLeadership;
    CCounted<int32_t, CPerson> m_nCombatSkill;
    CCounted<int32_t, CPerson> m_nNavalSkill;
    int32_t m_nPoliticalSkill;
    int32_t m_nSpouseId;
    CCounted<CCastle*, CPerson> m_pBaseCity;          // not stored
    CCounted<CCampaignData*, CPerson> m_pCampaign;    // not stored
    std::unique_ptr<CPersonMemory> m_pMemory;
private:
    uint64_t m_nMilitaryRevision = 0; // not stored: see GetMilitaryRevision
public:
    int32_t m_nPopularity;
    int32_t m_nHonour;
    int32_t m_nLoyalty;
    int32_t m_nSatisfaction;
    int32_t m_nWorldArmyId;
    CDate m_JoinDate;
    CMyString m_strSpareText7;
    int32_t m_nCauseOfDeath;
    CIntList m_HistoryIds;                 // reign records by id, as read
    std::vector<CHistory*> m_HistoryList;  // reign records, bound by the link fix-up
    CMyString m_strSpareText6;
    int32_t m_nPhilosophyIndex;
    int32_t m_nAmbition;
    int32_t m_nTemperament;
    int32_t m_nSusceptibility;
    int32_t m_nResolve;
    int32_t m_nCheer;
    CPersonText m_szSpareText4;
    uint8_t m_bSpareFlag11;
    int32_t m_nCivilization;               // 1..8
    uint8_t m_bRare;
    int32_t m_nYearOfCreation;
    int32_t m_nCreationMarker;
    CPersonText m_szDescription;
    int32_t m_nBehaviourType;              // 0..13
    int32_t m_nBehaviourCode[4];
    CPersonText m_szSpareText5;
    int32_t m_nDrawnValue[3];
    int32_t m_nSpareValue6;
    int32_t m_nAchievement;
    int32_t m_nSpareValues12To24[13];
    int32_t m_nSpareValues25To29[5];
    int32_t m_nRegionId;
    int32_t m_nNameListCulture;
    CDate m_MarriageDate;
    CIntList m_StoredIdList;
    int32_t m_nSecondaryTroopCount;
    int32_t m_nSpareValue9;
    uint8_t m_bSpareFlags1To9[9];
    uint8_t m_bSpareFlag10;
    int32_t m_nSelectionFlags;
    int32_t m_nSpareValue10;
    int32_t m_nSpareValue11;
    std::unique_ptr<CReward> m_pReward;
    std::unique_ptr<CTable> m_pSavedTableA;
    std::unique_ptr<CTable> m_pSavedTableB;
    std::unique_ptr<CTable> m_pTableA;     // weight 0.7 in the unit power rule
    CPersonText m_szPortraitFile;
    CPersonText m_szFamilyName;
    CPersonText m_szPersonalName;
    CPersonText m_szKnownAsName;
    CPersonText m_szOtherName;
    CPersonText m_szFullName;
    CPersonText m_szSpareText1;
    CPersonText m_szSpareText2;
    CPersonText m_szSpareText3;
    CMyString m_strShortName;              // narrow short name, at most 8 characters
    int32_t m_nMale;                       // 1 male, 0 female
    int32_t m_nDrawn0To3;
    int32_t m_nDeathYear;
    int32_t m_nDrawn65First;
    int32_t m_nDrawn65Second;
    uint8_t m_bPicked;                     // not stored
    std::unique_ptr<CTable> m_pTableB;     // weight 0.3 in the unit power rule
    int32_t m_nSuperiorId;
    int32_t m_nGrade;
    int32_t m_nResolveDerived;
    int32_t m_nSpareValue2;
    int32_t m_nSpareValue3;
    int32_t m_nSpareValue4;
    int32_t m_nBattleBehaviourFlags;
    int32_t m_nSkill2;
    int32_t m_nSkill3;
    int32_t m_nSkill4;
    int32_t m_nSkill5;
    int32_t m_nNavalSkill2;
    int32_t m_nDrawn50To70;
    int32_t m_nSpareValue5;
    float m_fTemperamentFactor;
    int32_t m_nSpareValue7;
    int32_t m_nFatherId;
    int32_t m_nMotherId;
    int32_t m_nFavouredPersonId;
    int32_t m_nSpareValue1;
    int32_t m_nHomeCityId;
    int32_t m_nSpareValue8;
    int32_t m_nPreferenceFlags;
    int32_t m_nBehaviourFlags;
    int32_t m_nPhilosophyFlag;             // 1, 8, 64, 512, 1024 or 2048
    int32_t m_nPreferenceFlagsCopy;
    uint8_t m_bSpouseRequest;
    int32_t m_nTravelDestinationId;
    std::unique_ptr<CIdValuePairList> m_pIdValueList;
    CMyWideString m_strWideShortName;

private:
    void SetDefaults();
    // Counts a change of this person's counted fields: his revisions' person counter and his
    // revision (Person.cpp).
    void NoteOwnMilitaryChange();
    // Counts a change of his id (Person.cpp).
    void NoteIdChange();
    template <class T, class V> void StoreCounted(CCounted<T, CPerson>& field, V value)
    {
        if (field.Store(static_cast<T>(value)))
            NoteOwnMilitaryChange();
    }
};

// The portrait files of a game folder: "*.bmp" without the tiny and mini variants, sorted without
// regard to letter case (then by bytes) so that every machine counts them in the same order.
std::vector<std::string> PERSON_ListPortraits(const std::string& strGameFolder);

// Copies a text into a 257-byte buffer or a person's text, keeping at most 256 characters.
void PERSON_CopyText(char (&dest)[PERSON_TEXT_SIZE], const char* psz);
inline void PERSON_CopyText(CPersonText& dest, const char* psz)
{
    dest.Set(psz);
}
