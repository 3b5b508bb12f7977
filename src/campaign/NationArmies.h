// CNationArmies: each nation's armies in the campaign's army-list order, kept from one question to the
// next instead of a walk over every army of the campaign for every nation. A nation's step asked for
// its armies several times a month (its supplies, its morale losses, its deletion of armies without
// soldiers, its route step), and every walk read every army and its home city's owner: nations x
// armies reads a month, nearly all of them cache misses in a large campaign.
//
// An army's nation is its home city's owner (CWorldArmy::GetNation), so the answer depends only on
//   - the campaign's army list, its members and their order (CWorldArmyList::GetChangeCount: every
//     change of a list's entries is counted);
//   - each army's home city (counted in the campaign's revisions, CCampaignRevisions::
//     GetHomeCityChanges: the home city is a counted field, written only through SetHomeCity and the
//     link fix-up);
//   - each city's owner (GetOwnerChanges: the owner is a counted field of the city).
// While all three stand the table made at the last question answers; any change makes it again at
// the next question (one walk of the list). A nation's id is read afresh at every question by id, so
// renumbering a nation needs no count. The answer is what a walk of the list at the moment of the
// question finds, so a caller that took its list once at a known moment takes it at the same moment.
//
// The table answers while the campaign's kept look-ups do (CArmyReachIndex::IsAnswering: inside a
// turn's scope, the campaign's caches not off); otherwise every question walks the list. In check mode
// every answer is compared with the walk (CCampaignCaches::Check).
//
// Determinism: the table's hash map is only looked up, never iterated; every answer is in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CCampaignData;
class CNation;
class CWorldArmy;
class CWorldArmyList;

class CNationArmies
{
public:
    explicit CNationArmies(CCampaignData& campaign) : m_campaign(campaign) {}
    CNationArmies(const CNationArmies&) = delete;
    CNationArmies& operator=(const CNationArmies&) = delete;

    // The campaign's armies (army-list order, null entries left out) whose nation (GetNation) is the
    // nation (null: the armies without a nation), as a walk of the list finds them now. The answer
    // holds until the next question or the next change of the armies; copy it to keep it.
    const std::vector<CWorldArmy*>& Of(const CNation* pNation);
    // The same for the armies whose nation's id (GetNationId, -1 without a nation) is the id.
    const std::vector<CWorldArmy*>& OfId(int32_t nNationId);

    // The table's groups as a walk of the list finds them now, for a question about the armies of
    // several nations at once: false when the table does not answer (then the caller walks the list).
    // Group k (below GetGroupCount()): its nation (null: the armies without one) and its armies in
    // list order; only groups holding armies are counted. Holds until the next question or change.
    bool AnswerGroups() { return Refresh(); }
    size_t GetGroupCount() const { return m_Filled.size(); }
    const CNation* GetGroupNation(size_t k) const { return m_Groups[m_Filled[k]].pNation; }
    const std::vector<CWorldArmy*>& GetGroupArmies(size_t k) const { return m_Groups[m_Filled[k]].armies; }

    // The walks themselves (the literal answers): out is replaced.
    static void FindLiterally(const CWorldArmyList& armies, const CNation* pNation,
                              std::vector<CWorldArmy*>& out);
    static void FindLiterallyById(const CWorldArmyList& armies, int32_t nNationId,
                                  std::vector<CWorldArmy*>& out);

    // How many questions the table answered and how many times it was made (tests and figures).
    uint64_t GetQuestionCount() const { return m_nQuestions; }
    uint64_t GetBuildCount() const { return m_nBuilds; }

private:
    struct SKey
    {
        const CWorldArmyList* pList = nullptr;
        uint64_t nListChanges = 0;
        uint64_t nHomeChanges = 0;
        uint64_t nOwnerChanges = 0;
        bool operator==(const SKey&) const = default;
    };
    struct SGroup
    {
        const CNation* pNation = nullptr;
        std::vector<CWorldArmy*> armies;
    };

    SKey CurrentKey() const;
    // Brings the table up to date; false when the kept look-ups do not answer.
    bool Refresh();
    void Build(const SKey& key);
    const std::vector<CWorldArmy*>& Checked(const std::vector<CWorldArmy*>& answer, const CNation* pNation,
                                            bool bById, int32_t nNationId);

    CCampaignData& m_campaign;
    bool m_bSet = false;
    SKey m_key;
    // One group per nation met (in the order first met); a nation no army holds any more keeps its
    // emptied group, so that the next table reuses its room. m_Filled lists the groups holding armies
    // (their nations are the owners of listed armies' home cities: alive, as the walk reads them).
    std::vector<SGroup> m_Groups;
    std::unordered_map<const CNation*, size_t> m_GroupOf; // looked up, never walked
    std::vector<size_t> m_Filled;
    std::vector<CWorldArmy*> m_Scratch; // the walk's answer when the table does not answer
    std::vector<CWorldArmy*> m_Literal; // check mode
    uint64_t m_nQuestions = 0;
    uint64_t m_nBuilds = 0;
};
