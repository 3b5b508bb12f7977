// New ids for a campaign's world armies and persons: one rule for both kinds, one allocator per kind
// in each campaign (CCampaignData::GetWorldArmyIds, GetPersonIds).
//
// The world map finds the sprites and dialogs of an army or a person by the object's id (a fixed base
// plus the id), so it can show only the ids of its id plan: army ids 0 .. 10,000, person ids
// 0 .. 50,000. It refuses a campaign holding any id beyond them as a whole. A new id is therefore
// the largest id + 1, as ids have always been handed out, while that stays inside the plan; past the
// plan's end it is the lowest id of the plan that nobody holds; and only when every id of the plan is
// held is the new object refused: a result code, and a log line naming the campaign and the kind. A
// caller that is refused makes nothing.
//
// The model keeps its own copy of the bounds (it does not include the map); the map's id plan test
// holds the two equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A range of ids, both ends included.
struct SIdRange
{
    int32_t nFirst = 0; // the lowest id handed out (an empty list's largest id + 1)
    int32_t nMax = 0;   // the largest id the plan keys
    bool Contains(int32_t nId) const { return nId >= nFirst && nId <= nMax; }
};

enum class ENewId : uint8_t
{
    NEXT,        // the largest id + 1
    LOWEST_FREE, // the largest id + 1 lay past the plan: the lowest id of the plan nobody holds
    GIVEN,       // the caller named the id (sample data, tests, a stored id)
    REFUSED,     // every id of the plan is held: nothing may be made
};

struct SNewId
{
    ENewId eResult = ENewId::REFUSED;
    int32_t nId = -1; // -1 when refused
    bool IsRefused() const { return eResult == ENewId::REFUSED; }
};

class CIdAllocator
{
public:
    // The bounds of the world map's id plan for the objects the campaign makes.
    static constexpr int32_t MAX_WORLD_ARMY_ID = 10000;
    static constexpr int32_t MAX_PERSON_ID = 50000;
    // New ids start at 1: both lists answer 0 as the largest id of an empty list. (Id 0 is inside the
    // map's plan, and a stored one loads, but it is never handed out: a listed person of id 0 stops
    // the person list keeping its largest id.)
    static constexpr SIdRange WORLD_ARMY_IDS{1, MAX_WORLD_ARMY_ID};
    static constexpr SIdRange PERSON_IDS{1, MAX_PERSON_ID};

    // `pszKind` names the objects in the log ("world army", "person"); it must outlive the allocator.
    CIdAllocator(const char* pszKind, SIdRange range) : m_pszKind(pszKind), m_Range(range) {}

    const SIdRange& GetRange() const { return m_Range; }
    // The number of ids of the range.
    size_t GetCount() const
    {
        return m_Range.nMax < m_Range.nFirst ? 0 : static_cast<size_t>(int64_t{m_Range.nMax} - m_Range.nFirst) + 1;
    }
    // Tests narrow the range to reach its end with a handful of objects.
    void SetRange(SIdRange range) { m_Range = range; }

    // The new id after `nLargest`, the largest id held or handed out (the range's first id - 1 when
    // none): nLargest + 1 when the plan holds it, else the lowest id of the plan that no listed object
    // holds (`list` is walked only then; `idOf` gives a listed entry's id, anything outside the range
    // for an entry that holds none), else refused. `nCampaignId` names the campaign in the log.
    template <class List, class IdOf>
    SNewId Take(int32_t nLargest, const List& list, IdOf idOf, int32_t nCampaignId) const
    {
        if (nLargest >= m_Range.nFirst - 1 && nLargest < m_Range.nMax)
            return {ENewId::NEXT, nLargest + 1};
        std::vector<bool> held(GetCount(), false);
        for (const auto& entry : list)
            if (const int32_t nId = idOf(entry); m_Range.Contains(nId))
                held[static_cast<size_t>(nId - m_Range.nFirst)] = true;
        return LowestFree(held, nLargest, nCampaignId);
    }

private:
    // The lowest id whose slot in `held` (one per id of the range, from nFirst) is false; logged
    // either way.
    SNewId LowestFree(const std::vector<bool>& held, int32_t nLargest, int32_t nCampaignId) const;

    const char* m_pszKind;
    SIdRange m_Range;
};
