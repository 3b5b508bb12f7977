// CCampaignRevisions: the change counters of one campaign, which its kept values key on.
//
// A counted field (base/Counted.h) of a person, city, army or nation is written only through its
// owner's setter, and the setter counts every change that alters the value here, in the revisions of
// the campaign the object belongs to (its campaign link: CPerson, CCastle, CWorldArmy and CNation each
// hold one). What a campaign keeps from such fields stays valid while the counters it was found at
// stand. Each campaign owns its revisions (CCampaignData::GetRevisions), so a change in one campaign
// never moves another's counters: two campaigns in one process keep their figures apart.
//
// An object outside any campaign (a test's fixture, a person read alone before the links are made)
// counts in the detached revisions of its thread (Detached()). Such an object may still stand in a
// campaign's lists (a fixture's namesake among a city's residents), so every count a campaign's keys
// compare whole holds the detached revisions' matching counts too (their sum: it moves whenever
// either does): a change of a detached object makes the campaigns of its thread find their figures
// again, never another thread's. An object joining a campaign is stamped anew there
// (StampPersonAfter, StampResourcesAfter), so its stamp is above every stamp the campaign gave before
// and above its own earlier ones.
//
// Not saved; plain counters (a campaign is played on one thread at a time).
#pragma once

#include <algorithm>
#include <cstdint>

class CCampaignData;

class CCampaignRevisions
{
public:
    CCampaignRevisions() = default;
    CCampaignRevisions(const CCampaignRevisions&) = delete;
    CCampaignRevisions& operator=(const CCampaignRevisions&) = delete;

    // The campaign's revisions, or the thread's detached ones for no campaign.
    static CCampaignRevisions& Of(const CCampaignData* pCampaign);
    // The revisions of objects outside any campaign (one set per thread).
    static CCampaignRevisions& Detached()
    {
        static thread_local CCampaignRevisions detached;
        return detached;
    }

    // ---- persons: what a city's and an army's strength read of a person (CPerson's counted fields)
    // Every change of a person's counted fields moves the person counter, and the person takes its
    // new value as his revision (CPerson::GetMilitaryRevision); a person made or read takes one too,
    // and a person leaving moves the counter. A figure found from some persons when the counter stood
    // at T stays valid while each of them has a revision of at most T and the epoch is the same.
    uint64_t GetPersonChanges() const { return m_nPersonChanges; }
    // Counts a change; returns the new count (the changed person's revision).
    uint64_t NotePersonChange() { return ++m_nPersonChanges; }
    // A change of what every person's figures read (the campaign's person links replaced, a person
    // leaving): the counter and the epoch. The epoch a key compares holds every change of a detached
    // person too (whose revision is no stamp of this campaign's counter).
    uint64_t GetPersonEpoch() const { return Folded(m_nPersonEpoch, [](const CCampaignRevisions& d) {
        return d.m_nPersonEpoch + d.m_nPersonChanges;
    }); }
    void NotePersonEpoch()
    {
        ++m_nPersonChanges;
        ++m_nPersonEpoch;
    }
    // A person's revision as he joins this campaign (or is counted here for the first time): above
    // the counter and above the revision he had, which the counter then takes.
    uint64_t StampPersonAfter(uint64_t nPrevious) { return m_nPersonChanges = std::max(m_nPersonChanges, nPrevious) + 1; }

    // Changes of the id of a person who may be listed (CPerson::SetId).
    uint64_t GetPersonIdChanges() const
    {
        return Folded(m_nPersonIdChanges, [](const CCampaignRevisions& d) { return d.m_nPersonIdChanges; });
    }
    void NotePersonIdChange() { ++m_nPersonIdChanges; }
    // Changes of the nation of a person without a campaign (counted in the detached revisions: a
    // campaign's own persons tell it of their nation themselves, CCampaignData::NotePersonNationChanged).
    uint64_t GetUnlinkedNationChanges() const { return m_nUnlinkedNationChanges; }
    void NoteUnlinkedNationChange() { ++m_nUnlinkedNationChanges; }

    // ---- cities
    // Changes of a city's owner (CCastle::SetOwnerNation, reading, binding the links).
    uint64_t GetOwnerChanges() const
    {
        return Folded(m_nOwnerChanges, [](const CCampaignRevisions& d) { return d.m_nOwnerChanges; });
    }
    void NoteOwnerChange() { ++m_nOwnerChanges; }
    // Changes of a city's stored civilisation (CCastle::SetStoredCivilization).
    uint64_t GetCivilizationChanges() const
    {
        return Folded(m_nCivilizationChanges, [](const CCampaignRevisions& d) { return d.m_nCivilizationChanges; });
    }
    void NoteCivilizationChange() { ++m_nCivilizationChanges; }
    // A stamp for a write of a city's resources (CCastle::GetResourcesRevision): no two writes of the
    // campaign's cities share one, and each city's stamps only grow (nPrevious: its last one).
    uint64_t StampResourcesAfter(uint64_t nPrevious)
    {
        return m_nResourcesWrites = std::max(m_nResourcesWrites, nPrevious) + 1;
    }

    // ---- armies
    // Changes of the id of an army numbered already (CWorldArmy::SetId).
    uint64_t GetArmyIdChanges() const
    {
        return Folded(m_nArmyIdChanges, [](const CCampaignRevisions& d) { return d.m_nArmyIdChanges; });
    }
    void NoteArmyIdChange() { ++m_nArmyIdChanges; }
    // Changes of an army's home city (CWorldArmy::SetHomeCity, the link fix-up).
    uint64_t GetHomeCityChanges() const
    {
        return Folded(m_nHomeCityChanges, [](const CCampaignRevisions& d) { return d.m_nHomeCityChanges; });
    }
    void NoteHomeCityChange() { ++m_nHomeCityChanges; }

    // ---- nations
    // Nations joining the campaign (CNation::SetCampaign): a nation made later at a freed nation's
    // address is never taken for it.
    uint64_t GetNationsJoined() const
    {
        return Folded(m_nNationsJoined, [](const CCampaignRevisions& d) { return d.m_nNationsJoined; });
    }
    void NoteNationJoined() { ++m_nNationsJoined; }

private:
    // A count of these revisions with the detached revisions' matching part added (for a campaign's).
    template <class Part> uint64_t Folded(uint64_t nOwn, Part part) const
    {
        const CCampaignRevisions& detached = Detached();
        return this == &detached ? nOwn : nOwn + part(detached);
    }

    uint64_t m_nPersonChanges = 0;
    uint64_t m_nPersonEpoch = 0;
    uint64_t m_nPersonIdChanges = 0;
    uint64_t m_nUnlinkedNationChanges = 0;
    uint64_t m_nOwnerChanges = 0;
    uint64_t m_nCivilizationChanges = 0;
    uint64_t m_nResourcesWrites = 0;
    uint64_t m_nArmyIdChanges = 0;
    uint64_t m_nHomeCityChanges = 0;
    uint64_t m_nNationsJoined = 0;
};
