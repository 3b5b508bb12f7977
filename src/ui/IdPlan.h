// Scene ids of a screen: ranges of ids, one per kind of object, and the plan that holds a screen's
// ranges without overlap.
//
// The objects of a screen are found by id: a fixed base per kind plus the id of the campaign object they
// show (a castle, an army, a nation, a person), so that a handler recovers the object from the sprite or
// text block under the mouse. An IdRange is one such kind; a screen names its ranges once, in a plan
// (CUiIdPlan, or a class derived from it holding the screen's ranges as constants, as the world map's
// CWrldIdPlan does), and the plan refuses a range that overlaps one it holds (logged, and asserted in
// debug builds), so two kinds never share an id.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct IdRange
{
    int32_t base = 0;
    int32_t span = 0; // object ids 0 .. span - 1

    // The scene id of object `id` (which must lie in 0 .. span - 1).
    constexpr int32_t Encode(int32_t id) const { return base + id; }
    // The object id of a scene id of the range (Contains first).
    constexpr int32_t Decode(int32_t sceneId) const { return sceneId - base; }
    constexpr bool Contains(int32_t sceneId) const { return sceneId >= base && sceneId - base < span; }
    constexpr bool Overlaps(const IdRange& other) const
    {
        return base < other.base + other.span && other.base < base + span;
    }
};

class CUiIdPlan
{
public:
    struct SEntry
    {
        std::string strName;
        IdRange range;
    };

    CUiIdPlan() = default;
    // A plan of the named ranges, added in order (an overlapping one is refused as by Add).
    CUiIdPlan(std::initializer_list<SEntry> entries);

    // Adds a named range; false (logged, asserted in debug builds) when it overlaps one of the plan.
    bool Add(const std::string& strName, const IdRange& range);
    // The range holding a scene id, or null.
    const SEntry* Find(int32_t sceneId) const;
    const std::vector<SEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<SEntry> m_Entries;
};
