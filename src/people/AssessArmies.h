// CAssessArmies: the campaign's armies as its nations' military assessments read them (one table per
// campaign, CCampaignCaches::GetAssessArmies; NationMilitaryPlan.cpp makes and reads it).
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CCampaignData;
class CNation;
class CWorldArmy;
class CWorldArmyList;

// The campaign's armies as every nation's assessment reads them: in army-list order (null entries
// left out), each with its id, its nation (its home city's owner, GetNation) and its position, and
// grouped by nation (each group in list order). One walk of the armies makes it; every assessment
// then reads the table instead of the armies (nations x armies cold reads a month otherwise).
//
// What it holds depends only on
//   - the campaign's army list, its members and their order (CWorldArmyList::GetChangeCount);
//   - each army's id (written only through SetId, renumbering counted in the campaign's revisions:
//     CCampaignRevisions::GetArmyIdChanges; an army's first id is given before it is listed);
//   - each army's home city (GetHomeCityChanges) and each city's owner (GetOwnerChanges);
//   - each army's position: written through SetPosition and RaiseAtCity, both told to the army's
//     campaign's reach index (CArmyReachIndex::GetChangeCount), and by reading a record, which is
//     done outside the turn's scope (the next scope's opening makes the table again). Kept only while
//     every listed army is the campaign's own (m_pCampaign), so that its moves reach this index.
// Nations' ids are read afresh by every assessment from the nations the table holds. The table is
// kept from one assessment to the next only while the campaign's look-ups answer (inside a scope);
// otherwise every assessment makes it afresh. Each campaign holds its own (CCampaignCaches::
// GetAssessArmies); a nation joining the campaign moves its revisions (GetNationsJoined), so a nation
// made later at a freed one's address is never taken for it.
class CAssessArmies
{
public:
    struct SArmy
    {
        CWorldArmy* pArmy;
        int32_t nId;
        uint32_t nOwner; // the place of its nation in Owners()
        CPt2i pt;
    };

    // The campaign's table as its armies stand now.
    static const CAssessArmies& Of(CCampaignData& campaign);
    // How many times the table was made (tests, profiles).
    uint64_t GetBuildCount() const { return m_nBuilds; }

    const std::vector<SArmy>& Armies() const { return m_armies; }
    // The armies' nations in the order first met (null: the armies without a nation).
    const std::vector<const CNation*>& Owners() const { return m_owners; }
    // The armies of the owner at place k, as places in Armies() in list order.
    const uint32_t* GroupBegin(size_t k) const { return m_grouped.data() + m_starts[k]; }
    const uint32_t* GroupEnd(size_t k) const { return m_grouped.data() + m_starts[k + 1]; }

private:
    struct SKey
    {
        const CWorldArmyList* pList = nullptr;
        uint64_t nListChanges = 0;
        uint64_t nReachChanges = 0;
        uint64_t nOpenings = 0;
        uint64_t nIdChanges = 0;
        uint64_t nHomeChanges = 0;
        uint64_t nOwnerChanges = 0;
        uint64_t nNationsJoined = 0;
        bool operator==(const SKey&) const = default;
    };

    static SKey CurrentKey(CCampaignData& campaign);
    void Build(CCampaignData& campaign, const SKey& key);

    SKey m_key;
    bool m_bKept = false;
    std::vector<SArmy> m_armies;
    std::vector<const CNation*> m_owners;
    std::unordered_map<const CNation*, uint32_t> m_ownerOf; // looked up, never walked
    std::vector<size_t> m_starts;
    std::vector<size_t> m_next;
    std::vector<uint32_t> m_grouped;
    uint64_t m_nBuilds = 0;
};
