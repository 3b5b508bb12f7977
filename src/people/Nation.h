// CNation: one nation of the campaign: its names, colour and flag, its capital and cities, its six
// government posts, its treaties, wars and friendliness toward every other nation, its world armies,
// its monthly policy and military plan, and its chronicle.
//
// The campaign record creates the nations and keeps them in its nation list (people/NationList.h),
// in turn order, and deletes them itself. A nation owns none of the persons, cities and world armies
// it lists.
//
// Record: written as version 25, read in versions 16 to 25 (docs/nations.md has the layout and the
// differences of the older versions). Every read is checked: a short or damaged record, an unknown
// version or a nested record that fails makes Read fail with a log line.
//
// Links: in the file the six post holders, the world armies and the persons are ids. Read keeps the
// post ids in their own id members (never in the pointer members) and the army ids as pending links;
// ConvertLinkIDsToRealPointers, run once the whole campaign has been read, binds them and drops post
// holders that no longer fit (another nation, outside the capital, unknown id). A vacant post is a
// null pointer; every query on the posts answers neutral values for it and never dereferences null.
#pragma once

#include "base/Date.h"
#include "base/IntList.h"
#include "base/Memo.h"
#include "base/RecordFields.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "people/DatedEntryList.h"
#include "people/DatedRecord.h"
#include "people/IntSet.h"
#include "people/LinkList.h"
#include "people/NationChronicle.h"
#include "people/NationMilitaryPlan.h"
#include "people/PersonList.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CMyFile;
class CCampaignData;
class CCastle;
class CPerson;
class CWorldArmy;
class CCityValueTable;
class CWorldArmyList;
class CHistory;
class CCastleList;
class CNationList;
class CPt2i;

// Relation levels between two nations and their flags (1 << level).
constexpr int32_t NATION_RELATION_WAR = 0;
constexpr int32_t NATION_RELATION_HOSTILE = 1;
constexpr int32_t NATION_RELATION_NEUTRAL = 2;
constexpr int32_t NATION_RELATION_ALLIED = 3;
constexpr int32_t NATION_RELATION_MILITARY_TREATY = 4;
constexpr int32_t NATION_RELATION_SELF = 5;
// The flag of an unknown level (and of the reserved level 6).
constexpr int32_t NATION_RELATION_FLAG_UNKNOWN = 64;
// Common masks.
constexpr int32_t NATION_MASK_AT_WAR = 0x1;
constexpr int32_t NATION_MASK_SELF = 0x20;
constexpr int32_t NATION_MASK_SELF_OR_MILITARY_TREATY = 0x30;
constexpr int32_t NATION_MASK_OTHERS = 0x5f;

// Colours 0..17; 10 and -1 mean none. Flag numbers 0..119; 120 and -1 mean none.
constexpr int32_t NATION_COLOUR_NONE = 10;
constexpr int32_t NATION_COLOUR_COUNT = 18;
constexpr int32_t NATION_FLAG_NONE = 120;
constexpr int32_t NATION_FLAG_COUNT = 120;

// Results of the appointments (CNation::AppointPrimeMinister, AppointBodyguard, AppointMinister).
constexpr int32_t NATION_APPOINT_UNCHANGED = 0;
constexpr int32_t NATION_APPOINT_DONE = 1;
constexpr int32_t NATION_APPOINT_PM_HOLDER_OBJECTS = 2;
constexpr int32_t NATION_APPOINT_PM_CANDIDATE_OBJECTS = 4;
constexpr int32_t NATION_APPOINT_MINISTER_CANDIDATE_OBJECTS = 8;
constexpr int32_t NATION_APPOINT_MINISTER_HOLDER_OBJECTS = 16;
constexpr int32_t NATION_APPOINT_BODYGUARD_HOLDER_OBJECTS = 32;
constexpr int32_t NATION_APPOINT_BODYGUARD_CANDIDATE_OBJECTS = 64;

// A friendliness the map does not hold counts as this.
constexpr int32_t NATION_DEFAULT_FRIENDLINESS = 50;

// Bits of the policy flags and the flag word used by this record's neighbours.
constexpr uint32_t NATION_POLICY_JOINT_ATTACK = 0x80000;
constexpr int32_t NATION_FLAGWORD_SPLIT_OFF = 0x1;

// Situation flags (GetSituationFlags).
constexpr int32_t NATION_SITUATION_CAPITAL_THREAT = 0x800;
constexpr int32_t NATION_SITUATION_REVOLT = 0x1000;
constexpr int32_t NATION_SITUATION_DEFICIT = 0x4000;
constexpr int32_t NATION_SITUATION_FIELD_ARMIES_HEAVY = 0x10000;
constexpr int32_t NATION_SITUATION_CITY_ARMIES_HEAVY = 0x20000;
constexpr int32_t NATION_SITUATION_UNHAPPY = 0x100000;
constexpr int32_t NATION_SITUATION_UNPOPULAR_RULER = 0x200000;
constexpr int32_t NATION_SITUATION_DISLOYAL_GOVERNMENT = 0x400000;

// The score curves of the nation scores: military strength, population-weighted happiness and
// income per head to 0..1 (NationScores.cpp).
double NATION_MilitaryScoreOf(int32_t nStrength);
double NATION_HappinessScoreOf(double dHappiness);
double NATION_EconomyScoreOf(double dIncomePerHead);

// The demand for tribute when the strengths say nothing (no capital, or no strength on either side).
constexpr int32_t NATION_MIN_GOLD_DEMAND = 3000;

// Proposal kinds of the treaty decisions.
constexpr int32_t NATION_PROPOSAL_MILITARY = 1;
constexpr int32_t NATION_PROPOSAL_POLITICAL = 2;
constexpr int32_t NATION_PROPOSAL_TRADE = 3;
constexpr int32_t NATION_PROPOSAL_PEACE = 4;
constexpr int32_t NATION_PROPOSAL_JOINT_ATTACK = 6;

// Request codes of the foreign-policy turn: what the world map puts to the player's nation.
constexpr int32_t NATION_REQUEST_NONE = 0;
constexpr int32_t NATION_REQUEST_MILITARY_TREATY = 1;
constexpr int32_t NATION_REQUEST_POLITICAL_TREATY = 2;
constexpr int32_t NATION_REQUEST_TRADE_TREATY = 3;
constexpr int32_t NATION_REQUEST_PEACE = 4;
constexpr int32_t NATION_REQUEST_WAR = 5;

// The record versions.
constexpr int32_t NATION_VERSION = 25;
constexpr int32_t NATION_OLDEST_VERSION = 16;

// Treaty signing dates by partner nation id, ascending.
using CNationDateMap = std::map<int32_t, CDate>;

class CNation
{
public:
    // The six government posts, in the order of the link fix-up.
    enum EPost
    {
        POST_RULER = 0,
        POST_BODYGUARD,
        POST_PRIME_MINISTER,
        POST_ECONOMY_MINISTER,
        POST_MILITARY_MINISTER,
        POST_CULTURE_MINISTER,
        POST_COUNT
    };
    // The job flag of each post (16, 0x4000, 64, 256, 512, 1024).
    static int32_t GetPostJob(EPost post);

    using CityLinks = CLinkList<CCastle>;
    using ArmyLinks = CLinkList<CWorldArmy>;

    CNation();
    virtual ~CNation(); // empties the city lists without deleting cities; deletes no person or army

    CNation(const CNation&) = delete;
    CNation& operator=(const CNation&) = delete;

    // ---- record --------------------------------------------------------------------------------
    // Writes version 25; false when a write failed.
    bool Write(CMyFile& file);
    // Reads versions 16 to 25. Any other version, a short record or a nested record that fails:
    // false with a log line (what was read before stays in the members).
    bool Read(CMyFile& file);
    // After the whole campaign has been read: binds the world armies (nation and military plan),
    // empties the person list, and binds the six posts through the person id map. A holder that is
    // unknown, of another nation or not based in the capital leaves the post vacant; a holder whose
    // job is not the post's job gets it.
    void ConvertLinkIDsToRealPointers(const std::map<int32_t, CWorldArmy*>& armyMap,
                                      const std::map<int32_t, CPerson*>& personMap);
    // True once the post links are bound (a constructed nation has nothing to bind).
    bool AreLinksBound() const { return m_bLinksBound; }

    // ---- posts ---------------------------------------------------------------------------------
    // The holder of a post, or null when it is vacant.
    CPerson* GetPostHolder(EPost post) const;
    // Sets a post holder (null: vacant); keeps the post id in step. No job or list changes.
    void SetPostHolder(EPost post, CPerson* pPerson);
    // The holder's id: before the fix-up the id read from the file, after it the holder's id; -1 when
    // vacant.
    int32_t GetPostHolderId(EPost post) const;
    CPerson* GetRuler() const { return m_pRuler; }
    CPerson* GetPrimeMinister() const { return m_pPrimeMinister; }
    CPerson* GetBodyguard() const { return m_pBodyguard; }
    CPerson* GetEconomyMinister() const { return m_pEconomyMinister; }
    CPerson* GetMilitaryMinister() const { return m_pMilitaryMinister; }
    CPerson* GetCultureMinister() const { return m_pCultureMinister; }
    bool HasRuler() const { return m_pRuler != nullptr; }
    int32_t GetRulerId() const { return GetPostHolderId(POST_RULER); }
    // The post a person holds in this nation, or POST_COUNT when none (null: none).
    EPost FindPostOf(const CPerson* pPerson) const;

    // Adds to the list the persons of the campaign related to the ruler (CPerson::IsRelatedTo), in
    // age order (oldest first): the ruler first when bIncludeRuler; persons of other nations only with
    // bOtherNations; persons under 15 only with bChildren. Nothing without a ruler, a capital or a
    // campaign. nUnused is not read. (NationFamily.cpp)
    void GetRulerFamily(bool bIncludeRuler, int32_t nUnused, CPersonList& list, bool bOtherNations,
                        bool bChildren) const;

    // ---- plain queries -------------------------------------------------------------------------
    int32_t GetId() const { return m_nId; }
    void SetId(int32_t id) { m_nId = id; }
    const char* GetName() const { return m_strName.GetString(); }
    CCampaignData* GetCampaign() const { return m_pCampaign; }
    // Joining a campaign is counted in its revisions (CCampaignRevisions::GetNationsJoined).
    void SetCampaign(CCampaignData* pCampaign);
    bool IsComputerControlled() const { return m_bComputerControlled; }
    void SetComputerControlled(bool b) { m_bComputerControlled = b; }
    int32_t GetVersion() const { return m_nVersion; }

    // The own city whose id is the capital id, or null (also when the id names a city the nation
    // does not own).
    CCastle* GetCapital() const;
    bool HasCapital() const { return GetCapital() != nullptr; }
    int GetCityCount() const { return m_OwnCities.GetCount(); }
    // The combined power of the nation itself, from its military plan.
    int32_t GetStrength() const { return m_MilitaryPlan.GetOwnCombinedPower(); }
    // The total population of the own cities.
    int64_t GetTotalPopulation() const;
    // The nation's world army whose generals include the person; null for none (or no person).
    CWorldArmy* FindWorldArmyOfPerson(const CPerson* pPerson) const;
    // The unit count of every world army of the campaign whose nation id is this nation's; 0 without
    // a campaign.
    int32_t GetTotalWorldArmySoldiers() const;
    // Stores the army-composition word (set by the monthly orders).
    void SetArmyCompositionFlags(int32_t flags);

    // ---- government efficiency (NationGovernment.cpp) --------------------------------------------
    // The factor cities apply to an aspect of city life, 0.1..1.0: ((r + q) x 0.25 + m x 0.5) x 0.9
    // + 0.1 from the ruler's, the prime minister's and the aspect's minister's political skill (r and
    // q a quarter unless their holder is an active adult).
    double GetGovernmentEfficiency(int nAspect) const;

    // ---- relations -----------------------------------------------------------------------------
    bool IsAtWarWith(const CNation* pNation) const;
    bool IsAtWarWithId(int32_t id) const;
    bool HasMilitaryTreatyWith(const CNation* pNation) const;
    bool IsMilitaryAlly(const CNation* pNation) const;
    bool HasPoliticalTreatyWith(const CNation* pNation) const;
    bool HasTradeTreatyWith(const CNation* pNation) const;
    bool IsAllyById(int32_t id) const;
    bool IsAlly(const CNation* pNation) const;
    // At war with the nation; or, when it is no ally, the nation is an ally of one of this nation's
    // enemies (tested in ascending id order).
    bool IsHostileTo(const CNation* pNation) const;
    // 5 itself, 0 at war, 4 military treaty, 3 allied (political treaty), 1 hostile, 2 neutral. A null
    // nation counts as neutral.
    int32_t GetRelation(const CNation* pNation) const;
    // 1 << level.
    int32_t GetRelationFlag(const CNation* pNation) const;
    static int32_t RelationFlagOf(int32_t level);
    // The friendliness toward the nation; 50 when the map holds none (and for no nation).
    int32_t GetFriendliness(const CNation* pNation) const;

    // The nation list the relation rules consult: the military plan's campaign link.
    CNationList* GetCampaignNations() const { return m_MilitaryPlan.GetCampaignNations(); }

    // ---- sets, lists and nested records --------------------------------------------------------
    CIntSet& GetMilitaryTreaties() { return m_MilitaryTreaties; }
    CIntSet& GetTradeTreaties() { return m_TradeTreaties; }
    CIntSet& GetPoliticalTreaties() { return m_PoliticalTreaties; }
    CIntSet& GetWars() { return m_Wars; }
    CIntSet& GetBrokenMilitaryTreaties() { return m_BrokenMilitaryTreaties; }
    CIntSet& GetBrokenPoliticalTreaties() { return m_BrokenPoliticalTreaties; }
    CIntSet& GetBrokenTradeTreaties() { return m_BrokenTradeTreaties; }
    const CIntSet& GetMilitaryTreaties() const { return m_MilitaryTreaties; }
    const CIntSet& GetTradeTreaties() const { return m_TradeTreaties; }
    const CIntSet& GetPoliticalTreaties() const { return m_PoliticalTreaties; }
    const CIntSet& GetWars() const { return m_Wars; }
    const CIntSet& GetBrokenMilitaryTreaties() const { return m_BrokenMilitaryTreaties; }
    const CIntSet& GetBrokenPoliticalTreaties() const { return m_BrokenPoliticalTreaties; }
    const CIntSet& GetBrokenTradeTreaties() const { return m_BrokenTradeTreaties; }
    CDatedRecord& GetJointAttack() { return m_JointAttack; }
    const CDatedRecord& GetJointAttack() const { return m_JointAttack; }
    CDatedEntryList& GetDatedEntries() { return m_DatedEntries; }
    const CDatedEntryList& GetDatedEntries() const { return m_DatedEntries; }
    CNationChronicle& GetChronicle() { return m_Chronicle; }
    const CNationChronicle& GetChronicle() const { return m_Chronicle; }
    CNationMilitaryPlan& GetMilitaryPlan() { return m_MilitaryPlan; }
    const CNationMilitaryPlan& GetMilitaryPlan() const { return m_MilitaryPlan; }
    ArmyLinks& GetWorldArmies() { return m_WorldArmies; }
    const ArmyLinks& GetWorldArmies() const { return m_WorldArmies; }
    CityLinks& GetOwnCities() { return m_OwnCities; }
    CityLinks& GetBorderCities() { return m_BorderCities; }
    CityLinks& GetInlandCities() { return m_InlandCities; }
    CityLinks& GetReservedCities() { return m_ReservedCities; }
    const CityLinks& GetOwnCities() const { return m_OwnCities; }
    const CityLinks& GetBorderCities() const { return m_BorderCities; }
    const CityLinks& GetInlandCities() const { return m_InlandCities; }
    CPersonList& GetPersons() { return m_Persons; }
    const CPersonList& GetPersons() const { return m_Persons; }

    // ---- succession (NationSuccession.cpp) ------------------------------------------------------
    // Makes the person ruler (null empties the post): moves him to the capital, opens a reign
    // record when asked and gives him the ruler's job.
    // ---- scores and economic figures (NationScores.cpp) -----------------------------------------
    double GetCultureScore() const;
    double GetMilitaryScore() const;
    double GetHappinessScore() const;
    double GetEconomyScore() const;
    double GetOverallScore() const;
    // GetGovernmentEfficiency: see the government efficiency block (NationGovernment.cpp).
    int32_t GetTotalCityIncome(double dRate);
    int32_t GetGoldDemand(const CNation* pOther) const;
    double GetRulerAggressiveness() const;

    // ---- situation flags and the person queries they use (NationSituation.cpp) -----------------
    int32_t GetSituationFlags(const CPerson* pPerson, int32_t nFlags) const;
    void GetMostPopularPersons(CPersonList& out, int nMax, int nPerCity) const;
    void GetGovernmentMembers(bool bIncludeRuler, CPersonList& out) const;
    void GetGovernors(CPersonList& out) const;
    void GetFollowingGovernors(const CPerson* pLeader, CPersonList& out) const;
    CPerson* GetBestCandidateInCapital(bool bIncludeRuler) const;

    // ---- policy, month, domestic (NationPolicy.cpp, NationMonth.cpp, NationDomestic.cpp) ----
    // Policy and monthly orders (NationPolicy.cpp).
    // Policy flags from the best candidate in the capital and the national tax rate (0.05..0.5).
    void ChoosePolicy();
    // Prime minister, then the military, economy and culture ministers, each when vacant (needs a
    // capital; the bodyguard is not filled here).
    void FillVacantPosts();
    // Sorts the own cities into border cities (an enemy city within travel cost 1200) and inland cities.
    void ClassifyCities(CCampaignData* pCampaign);
    // Governing styles, army orders and army-composition flags of the own cities.
    void IssueCityOrders(bool bForce);
    // The first and second target city, then the world armies' orders and each city's army decisions.
    void ChooseTargetCities(CCampaignData* pCampaign);
    // AssignWorldArmyTasks, then (with a capital) every automatic world army of the nation thinks.
    void UpdateWorldArmies();
    // Guard (1), defender (2) and field (4) orders of the nation's world armies.
    void AssignWorldArmyTasks();
    // A national land army raised in the capital; null with 4 world armies already or when the raising
    // fails.
    CWorldArmy* RaiseWorldArmy(int32_t nComposition, int32_t nKeptBack);
    // Civil rewards of 100 from the reward fund (at most 16 a call); an empty list is filled with the
    // governors and the government members. The list is consumed.
    void DistributeCivilRewards(CPersonList& list);
    // The army posture value (1, 3, 5 or 7) when policy bit 0x1000 decides it.
    int32_t ChooseTargetPosture() const;

    // The nation month (NationMonth.cpp).
    // Military plan, population history, officials' honour, office averages, friendliness drift.
    void UpdateMonthlyStatistics();
    // The honour of the governors and ministers drifts toward the ruler's and their cities' philosophy.
    void DriftOfficialsHonour();
    // Chronicle month, posts and policy (computer nations or bForce), situation word, city orders and
    // targets.
    void ProcessMonth(bool bForce);
    // The office averages of the last UpdateMonthlyStatistics (-1 without office holders).
    double GetOfficeAveragePopularityPerYear() const { return m_dOfficeAverage; }
    int32_t GetOfficeAveragePolitical() const { return m_anOfficeAverages[0]; }
    int32_t GetOfficeAverageCombat() const { return m_anOfficeAverages[1]; }
    int32_t GetOfficeAverageLeadership() const { return m_anOfficeAverages[2]; }
    int32_t GetOfficeAverageNaval() const { return m_anOfficeAverages[3]; }

    // Domestic management (NationDomestic.cpp).
    // The computer nation's management of its own cities and officials (rewards, popularity, self
    // control, taxes and gold, arenas and governors, support for poor cities, building programmes).
    void ManageInternalAffairs();
    // The end-of-month domestic step as the world map runs it for a nation (computer-controlled, or any
    // with bForce): in the first month of the year ManageInternalAffairs and then the civil rewards
    // with an empty list; in the other months ManageInternalAffairs when a draw 1..100 is below the
    // ruler's political skill.
    void RunDomesticStep(bool bForce);

    void SetRuler(CPerson* pPerson, bool bOpenRecord);
    // Opens a reign record of the person over this nation (SetRuler with a record, the link fix-up of a
    // ruler without one, a campaign being made): dated at the campaign's date, with the nation's start
    // figures of that date (total population; culture, happiness and economy scores in hundredths), and
    // appended to the campaign's reign list and the person's own. Null without a campaign.
    CHistory* OpenReignRecord(CPerson& ruler);
    // Chooses and installs the successor of the dead ruler.
    void ChooseSuccessor(int32_t nDeadRulerId);
    // Takes a deleted world army out of the nation's list and its military plan's lists.
    void RemoveWorldArmy(const CWorldArmy* pArmy);

    // ---- relations, friendliness and treaties (NationRelations.cpp) ----
    // Sets both directions to old + amount within 0..100 (old: this nation's value, 0 when the map
    // holds none) and logs the change with its cause. Nothing for a null nation or this nation.
    void AdjustFriendliness(CNation* pNation, int32_t nAmount, int32_t nCause);
    // Every nation of the list adjusts its friendliness toward this nation by the amount.
    void AdjustFriendlinessOfNations(const CNationList& nations, int32_t nAmount, int32_t nCause);
    // Friendliness 50 both ways between this nation and every nation of the campaign (itself too).
    void ResetFriendliness();
    // Breaking a treaty: broken-treaty set, other nations' reaction (with the flag), own friendliness
    // loss, the partner's side, and the reign record's counter. Nothing when there is no such treaty.
    void BreakMilitaryTreaty(CNation* pNation, bool bReaction);
    void BreakPoliticalTreaty(CNation* pNation, bool bReaction);
    void BreakTradeTreaty(CNation* pNation, bool bReaction);
    // A treaty of any kind signed with the nation within the last 12 x years months.
    bool SignedTreatyWithin(const CNation* pNation, int32_t nYears) const;
    // The same test under the name the diplomacy dialogs ask it by.
    bool HasSignedTreatyWithinYears(const CNation* pNation, int32_t nYears) const
    {
        return SignedTreatyWithin(pNation, nYears);
    }
    // Travel-cost relations between the two nations' cities.
    bool IsFarFrom(const CNation* pNation, int32_t nLimit) const;
    int32_t GetMinTravelCost(const CNation* pNation) const;
    bool IsNeighbourOf(const CNation* pNation) const;
    bool IsMuchWeakerNeighbour(const CNation* pNation, int32_t nCost) const;
    bool IsMuchStrongerNeighbour(const CNation* pNation, int32_t nCost) const;
    // Resets this nation's joint-attack agreement and, with a nation given, that nation's too.
    void CancelJointAttack(CNation* pOther);
    // The ruler's latest reign record of this nation (latest start, the first of equal ones); null
    // without a ruler or record.
    CHistory* GetRulerReignRecord() const;

    // ---- government posts and appointments (NationPosts.cpp) ----
    // Post setters: store the person (null: vacant); a person gets the post's job and its superior.
    void SetPrimeMinister(CPerson* pPerson);
    void SetBodyguard(CPerson* pPerson);
    void SetEconomyMinister(CPerson* pPerson);
    void SetMilitaryMinister(CPerson* pPerson);
    void SetCultureMinister(CPerson* pPerson);
    void SetPrimeMinisterById(int32_t nPersonId);
    void SetBodyguardById(int32_t nPersonId);
    void SetEconomyMinisterById(int32_t nPersonId);
    void SetMilitaryMinisterById(int32_t nPersonId);
    void SetCultureMinisterById(int32_t nPersonId);
    // Appointments; result codes NATION_APPOINT_*. nDisplacedPost: the palace post offered to the
    // displaced holder (any other value: none); pDisplacedCity: the city for the displaced holder.
    int32_t AppointPrimeMinister(CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                                 CCastle* pDisplacedCity);
    int32_t AppointBodyguard(CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                             CCastle* pDisplacedCity);
    int32_t AppointMinister(CPerson* pCandidate, int32_t nCandidateJob, int32_t nPost, int32_t nDisplacedPost,
                            CCastle* pDisplacedCity);
    // -1 not possible, 0 executed, 1 removed from office instead, 2 the person rebels.
    int32_t ExecutePerson(CPerson* pPerson);
    // -1 not possible, 0 dismissed, 1 the person rebels. The reference is nulled when the person is
    // removed from the campaign.
    int32_t FirePerson(CPerson*& pPerson);
    bool IsGovernmentMember(int32_t nPersonId) const;
    // Appends the campaign's persons of this nation (adults only: alive, active, 15 or older; without
    // all jobs: only the jobless and the ruling family).
    void GetPersons(CPersonList& out, bool bAdultsOnly, bool bAllJobs) const;

    // The setter of a post (the ruler's excepted: SetRuler) and its by-id form; the shared step of
    // the three appointments.
    void SetPostPerson(EPost post, CPerson* pPerson);
    void SetPostPersonById(EPost post, int32_t nPersonId);
    int32_t AppointToPost(int32_t nPostJob, CPerson* pCandidate, int32_t nCandidateJob, int32_t nDisplacedPost,
                          CCastle* pDisplacedCity);

    // ---- loss of the capital (NationCapital.cpp) ----
    // The capital was taken by the conqueror: decides which cities follow it, moves the court to the
    // most populous remaining city and returns it (null when none is left). out receives the cities
    // that stay with this nation.
    CCastle* RelocateCapital(CCastleList& out, CNation* pConqueror);

    // ---- nation queries on armies and neighbours (NationQueries.cpp) ----
    void GetNeighbourNations(CNationList& out, int32_t nMask) const;
    void GetDistantNations(CNationList& out, int32_t nMask, int32_t nDistance) const;
    void GetNeighboursWithRelation(CNationList& out, int32_t nMask) const;
    bool IsArmyNearCities(const CWorldArmy* pArmy, int32_t nDistance) const;
    bool IsArmyNear(const CWorldArmy* pArmy, int32_t nReach, bool bTestCities, bool bTestCell, bool bTestArmies) const;
    int32_t CountArmiesTargeting(const CWorldArmy* pArmy) const;
    bool GetEnemyArmiesInReach(const CPt2i& pt, CWorldArmyList& out, bool bAtSea) const;
    bool GetWorldArmiesNearPoint(const CPt2i& pt, CWorldArmyList& out, bool bAtSea, int32_t nDistance) const;
    // 0 kill every person, 1 keep the governors, 2 do nothing (draws on stream 0).
    int32_t ChooseCapturedCityPersonnelOption(const CCastle* pCity) const;
    // Whether the army stands on a cell of one of the own cities.
    bool OwnsCityAt(const CWorldArmy* pArmy) const;

    // ---- peace and diplomatic decisions (NationDiplomacy.cpp) ------------------------------------
    // This nation answers pOther. Each expects both nations to have rulers: without one the answer is
    // the neutral one named below and a line goes to the log.
    // Makes peace with pOther when a draw 1..100 is at most dChance x 100 (-1: computed from the
    // rulers' memories, friendliness, treaties, envoy and statesmen). No ruler here: no peace.
    bool MakePeace(CNation* pOther, CPerson* pEnvoy, double dChance = -1.0);
    // The chance (0..) that this nation accepts a proposal of the kind (NATION_PROPOSAL_*) from pOther.
    // No ruler on either side: 0.
    double GetTreatyAcceptanceChance(const CNation* pOther, int32_t nKind, const CPerson* pEnvoy) const;
    // The value to this nation of a military alliance with pOther; out receives the military-treaty
    // partners it would give up for it (out is emptied first).
    double GetAllianceValue(const CNation* pOther, CNationList& out) const;
    // Appends the nations (not this one) this nation is at war with that pOther is not at war with.
    void GetEnemiesNotShared(const CNation* pOther, CNationList& out) const;
    // byFriend + byStr + byTreaty (logged); 0 for no nation or when both strengths are 0.
    int32_t GetChanceToDeclareWar(const CNation* pNation) const;
    // Whether this (weaker) nation joins pStronger (or gives itself up when the two are at war).
    // pValues: the cities' overall values kept while the caller asks many nations without letting a
    // city change (the joining step); used while the campaign's kept look-ups answer
    // (CArmyReachIndex::IsAnswering), compared with the literal sums in its check mode.
    bool DecidesToJoinNation(const CNation* pStronger, CCityValueTable* pValues = nullptr);
    // Whether this nation grants its military ally pOther aid; nGold and nChange receive the gold
    // granted and the friendliness change of a refusal (both 0 otherwise).
    bool RespondToAidRequest(CNation* pOther, int32_t& nGold, int32_t& nChange);
    // Whether this nation grants the request pOther's envoy carries.
    bool GrantsRequest(const CNation* pOther, const CPerson* pEnvoy) const;

    // ---- the player's diplomacy (NationDiplomacyActions.cpp) -------------------------------------
    // The gold this nation asks of pOther for peace: max (3000, floor (its capital's gold x 0.5 x this
    // strength / (this strength + that strength))); 3000 without a capital, without pOther or when both
    // strengths are 0.
    int32_t GetPeacePrice(const CNation* pOther) const;
    // Whether this nation keeps (true) the negotiator of the ruler's court pSender sent: one draw r of
    // 1..100. Without a suitable person at this nation's capital (an active adult other than the ruler):
    // r < friendliness toward pSender + 50. Otherwise, with the most popular such person B (the first
    // in the capital's list on equal popularity): r <= 100 x min (1, B's popularity / the negotiator's)
    // x min (1, B's political skill / the negotiator's) x B's ambition / 100 (each divisor at least 1).
    // False without a draw for no negotiator or no sender.
    bool DecidesAgainstRoyalNegotiator(const CNation* pSender, const CPerson* pNegotiator) const;

    // ---- war and treaty offers (NationOffers.cpp) -----------------------------------------------
    // Declares war on pTarget. pbReacted (optional) tells whether the other nations reacted to a
    // broken treaty; pInstigator (optional) is a third nation that made this one declare.
    void DeclareWar(CNation* pTarget, bool* pbReacted = nullptr, CNation* pInstigator = nullptr);
    // Offers, called on the receiving nation with the offering one: dChance -1 computes the chance,
    // else 0..1 is used as given; the decision is one draw 1..100. True when accepted.
    bool OfferMilitaryTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy);
    bool OfferPoliticalTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy);
    bool OfferTradeTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy);
    bool OfferJointAttack(CNation* pOfferer, double dChance, CPerson* pEnvoy, CNation* pTarget);
    // The chance the offers compute for a proposal of the kind from pOfferer (dChance -1).
    double GetOfferAcceptanceChance(CNation* pOfferer, int32_t nKind, const CPerson* pEnvoy) const;
    // Whether this nation, by its own policy, would ally with pOther.
    bool IsWillingToAlly(const CNation* pOther) const;

    // ---- nation turn AI (NationTurnAI.cpp) --------------------------------------------------------
    // The computer nation's foreign-policy turn of the month. Returns 0, or the request code
    // (NATION_REQUEST_*) of an act whose other party is the player's nation, which the caller puts
    // to the player; bForce (debug) acts on the player's nation like on any other.
    int32_t DecideForeignPolicy(bool bForce);
    // The proposals (offers, joint attacks, peace decisions asked of others) the last foreign-policy
    // turn made; at most 3. Not saved.
    int32_t GetProposalsLastTurn() const { return m_nProposalsLastTurn; }
    int32_t m_nProposalsLastTurn = 0;

    // ---- military assessment (NationMilitaryPlan.cpp) --------------------------------------------
    // The monthly fill of the military plan from the campaign (null: the nation's own campaign).
    void AssessMilitarySituation(CCampaignData* pCampaign);
    // The three figures every assessment weighs this nation by (its cities' strength, wealth and
    // soldiers), kept from one assessment to the next while the campaign's kept look-ups answer and
    // every input they read stands (the words of `inputs`, read in a fixed order: see
    // NationMilitaryPlan.cpp); not saved. Check mode compares every kept answer with the literal sums.
    mutable CMemo<std::vector<uint64_t>, std::array<int32_t, 3>>
        m_KeptPlanFigures;                   // military, economy, soldiers
    mutable uint64_t m_nPlanFigureAsks = 0;  // asks while the look-ups answer (tests, profiles)
    mutable uint64_t m_nPlanFigureFinds = 0; // of them found afresh
    // The three figures (military, economy, soldiers) as the assessments of the campaign weigh this
    // nation (kept as above unless the campaign's look-ups are off).
    void GetPlanFigures(CCampaignData& campaign, int32_t (&anFigures)[3]) const;
    // How many times the campaign's armies' table the assessments share was made (tests, profiles).
    static uint64_t GetAssessArmiesBuildCount(CCampaignData& campaign);

    // ---- members, in declaration order (public so that the campaign rules and the tests reach them
    //      as the game's own code does) -----------------------------------------------------------
    CIntList m_ReservedListA;              // saved; no rule uses it
    CIntList m_ReservedListB;              // saved; no rule uses it
    int32_t m_nId = 0;                     // set by the creator or read
    int32_t m_nColour = -1;                // 0..17; 10 and -1 none
    int32_t m_nPreferredColour = -1;
    int32_t m_nCapitalId = -1;
    int32_t m_nPreferredFlagNumber = -1;
    int32_t m_nFlagNumber = -1;            // 0..119; 120 and -1 none
    int32_t m_nArmyCompositionFlags = 0x423;
    CPersonList m_Persons;                 // saved as ids; emptied by the link fix-up
    CCampaignData* m_pCampaign = nullptr;  // not saved
    CMyString m_strFourthText;
    uint32_t m_dwPolicyFlags = 0;          // bit 0x80000: a joint-attack agreement is active
    int32_t m_nReservedA = -1;
    double m_dNationalTaxRate = 0.0;       // 0.05 .. 0.5
    int32_t m_nReservedB = 0;
    int32_t m_anReservedC[13] = {};
    int32_t m_nFlagWord = 0;               // bit 0: split off from another nation
    CDatedRecord m_JointAttack;            // date, proposing nation id, target nation id; not saved
    CIntSet m_MilitaryTreaties;
    CIntSet m_TradeTreaties;
    CIntSet m_PoliticalTreaties;
    CNationMilitaryPlan m_MilitaryPlan;
    CIntSet m_Wars;
    CIntList m_ReservedListC;              // saved; no rule uses it
    ArmyLinks m_WorldArmies;               // the nation's own world armies (not owned)
    CDatedEntryList m_DatedEntries;        // carried through the file unchanged
    CUIntMap m_Friendliness;               // nation id -> 0..100; missing counts 50
    CUIntMap m_ReservedMap;                // saved; no rule uses it
    CityLinks m_BorderCities;              // own cities with an enemy city within travel cost 1200
    CityLinks m_InlandCities;              // the other own cities
    CityLinks m_ReservedCities;            // emptied with the two above; nothing fills it
    CityLinks m_OwnCities;                 // every city the nation owns (not owned)
    bool m_bComputerControlled = true;     // not saved
    int32_t m_anReservedD[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
    int32_t m_nFirstTargetCityId = -1;
    int32_t m_nSecondTargetCityId = -1;
    int32_t m_anReservedE[4] = {-1, -1, -1, -1};
    int32_t m_nOrderCode = 3;              // set to 5 or 2 by the monthly orders; nothing reads it
    CNationDateMap m_MilitaryTreatyDates;
    CNationDateMap m_PoliticalTreatyDates;
    CNationDateMap m_TradeTreatyDates;
    CMyString m_strName;
    CMyString m_strPluralName;
    CMyString m_strSingularName;
    CIntSet m_BrokenMilitaryTreaties;
    CIntSet m_BrokenPoliticalTreaties;
    CIntSet m_BrokenTradeTreaties;
    int32_t m_nVersion = 0;                // the version last written or read
    CNationChronicle m_Chronicle;
    int32_t m_nRewardFund = 0;
    CIntList m_AdvisedSituations;          // at most 6, oldest first
    CIntList m_Advisers;                   // entry for entry with the advised situations
    double m_dOfficeAverage = -1.0;        // not saved
    int32_t m_anOfficeAverages[4] = {-1, -1, -1, -1}; // not saved
    // Post holder ids: read from the file and kept here until the link fix-up; afterwards kept in
    // step with the pointers below (-1 vacant).
    int32_t m_anPostIds[POST_COUNT] = {-1, -1, -1, -1, -1, -1};
    CPerson* m_pRuler = nullptr;           // job 16
    CPerson* m_pPrimeMinister = nullptr;   // job 64
    CPerson* m_pBodyguard = nullptr;       // job 0x4000
    CPerson* m_pEconomyMinister = nullptr; // job 256
    CPerson* m_pMilitaryMinister = nullptr; // job 512
    CPerson* m_pCultureMinister = nullptr; // job 1024

    // ---- national tax income (CastleMonth.cpp) ----
    // The national tax of the month collected from the own cities (not saved).
    int32_t m_nNationalTaxIncome = 0;

private:
    CPerson*& PostPointer(EPost post);
    CPerson* const& PostPointer(EPost post) const;

    // ---- the runs of plain fields Read and Write share (RECORD_ReadRun / RECORD_WriteRun) -------------
    // In file order; Since gives the layouts of older versions, words they hold that nothing keeps are
    // skipped. The world armies and the persons between the two runs are links, written as ids by hand.
    static constexpr uint32_t MAX_NAME_LENGTH = 1024;

    // From the id to the order code. The post holders go out as the stored ids, which Write sets from
    // the links first.
    template <class V> static void VisitHead(V& v, CNation& self)
    {
        v("id", self.m_nId);
        v.Record("reserved list A", self.m_ReservedListA);
        v.Record("reserved list B", self.m_ReservedListB);
        v("ruler id", self.m_anPostIds[POST_RULER]);
        v("bodyguard id", self.m_anPostIds[POST_BODYGUARD]);
        if (!v.Since(22))
            v.Skip("old word", 4);
        v("prime minister id", self.m_anPostIds[POST_PRIME_MINISTER]);
        v("economy minister id", self.m_anPostIds[POST_ECONOMY_MINISTER]);
        v("military minister id", self.m_anPostIds[POST_MILITARY_MINISTER]);
        v("culture minister id", self.m_anPostIds[POST_CULTURE_MINISTER]);
        v("colour", self.m_nColour);
        v.Text("name", MAX_NAME_LENGTH, self.m_strName);
        v.Text("plural people name", MAX_NAME_LENGTH, self.m_strPluralName);
        v.Text("singular people name", MAX_NAME_LENGTH, self.m_strSingularName);
        v.Text("fourth text", MAX_NAME_LENGTH, self.m_strFourthText);
        v.Record("trade treaty set", self.m_TradeTreaties);
        v.Record("military treaty set", self.m_MilitaryTreaties);
        v.Record("political treaty set", self.m_PoliticalTreaties);
        v("policy flags", self.m_dwPolicyFlags);
        v("reserved A", self.m_nReservedA);
        v("national tax rate", self.m_dNationalTaxRate);
        if (!v.Since(23))
            v.Skip("old words", 28);
        v("flag word", self.m_nFlagWord);
        v("army composition flags", self.m_nArmyCompositionFlags);
        v("reserved B", self.m_nReservedB);
        v("reserved C", self.m_anReservedC);
        for (int i = 0; i < 3; ++i) // stored three times; the last stands
        {
            v("preferred colour", self.m_nPreferredColour);
            v("capital id", self.m_nCapitalId);
        }
        v.Record("military plan", self.m_MilitaryPlan);
        v.Record("war set", self.m_Wars);
        v.Record("reserved list C", self.m_ReservedListC);
        v.Record("dated entries", self.m_DatedEntries);
        v.Record("friendliness map", self.m_Friendliness);
        v.Record("reserved map", self.m_ReservedMap);
        v("flag number", self.m_nFlagNumber);
        v("preferred flag number", self.m_nPreferredFlagNumber);
        if (!v.Since(23))
            v.Skip("old words", 12);
        v("order code", self.m_nOrderCode);
    }

    // From the target cities (version 18) to the broken treaties (version 25).
    template <class V> static void VisitTail(V& v, CNation& self)
    {
        if (v.Since(18))
        {
            v("first target city id", self.m_nFirstTargetCityId);
            v("second target city id", self.m_nSecondTargetCityId);
            v("reserved E", self.m_anReservedE[0]);
            v("reserved E", self.m_anReservedE[1]);
            v("reserved D", self.m_anReservedD);
            v("reserved E", self.m_anReservedE[2]);
            v("reserved E", self.m_anReservedE[3]);
        }
        if (v.Since(19))
            for (int i = 0; i < 6; ++i) // six lists that are always empty
                RECORD_Drop<CIntList>(v, "empty list");
        if (v.Since(20))
        {
            v.Record("chronicle", self.m_Chronicle);
            v("reward fund", self.m_nRewardFund);
        }
        if (v.Since(21))
        {
            v.Record("advised situations", self.m_AdvisedSituations);
            v.Record("advisers", self.m_Advisers);
        }
        if (v.Since(24))
        {
            SDateMapRecord military{self.m_MilitaryTreatyDates};
            SDateMapRecord political{self.m_PoliticalTreatyDates};
            SDateMapRecord trade{self.m_TradeTreatyDates};
            v.Record("military treaty dates", military);
            v.Record("political treaty dates", political);
            v.Record("trade treaty dates", trade);
        }
        if (v.Since(25))
        {
            v.Record("broken military treaties", self.m_BrokenMilitaryTreaties);
            v.Record("broken political treaties", self.m_BrokenPoliticalTreaties);
            v.Record("broken trade treaties", self.m_BrokenTradeTreaties);
        }
    }

    // A treaty-date map as a record: int32 count, then each partner's id and date record, by id; a
    // later entry replaces an earlier one of the same id.
    struct SDateMapRecord
    {
        CNationDateMap& map;
        bool Read(CMyFile& file);
        bool Write(CMyFile& file) const;
    };

    bool m_bLinksBound = true; // false from Read until the link fix-up
};
