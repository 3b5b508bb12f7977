// Fuzz target: the nation records. The first byte picks the reader, the rest is the record:
//   0 nation record (CNation)    1 nation list (CNationList)    2 military plan (CNationMilitaryPlan)
// A failed read must leave no leak (the nation list deletes a nation that failed and its owner the
// ones read before); a successful read is used as the game uses it (queries, the link fix-up, colour
// and flag assignment, the posture) and saved: the saved bytes must read back and save again to the
// same bytes.
#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/UIntMap.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{

template <class WriteFn> std::vector<uint8_t> Save(WriteFn&& write)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !write(out))
        std::abort();
    return out.TakeBytes();
}

// Save -> read into a fresh record -> save gives the same bytes.
template <class R> void ExpectStableSave(R& record)
{
    const std::vector<uint8_t> first = Save([&](CMyFile& f) { return record.Write(f); });
    CMyFile in;
    if (!in.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())))
        std::abort();
    R copy;
    const bool ok = copy.Read(in);
    bool same = ok && Save([&](CMyFile& f) { return copy.Write(f); }) == first;
    // A record that declares its fields: its declared size is the bytes written, and what reads back
    // holds the same fields.
    if constexpr (DeclaredRecord<R>)
        same = same && RECORD_Size(record) == first.size() && RECORD_Equal(copy, record);
    if constexpr (requires { copy.DeleteAll(); })
        copy.DeleteAll();
    if (!same)
        std::abort();
}

void UseNation(CNation& nation)
{
    (void)nation.GetCapital();
    (void)nation.GetStrength();
    if (nation.GetRelation(&nation) != NATION_RELATION_SELF)
        std::abort();
    (void)nation.GetFriendliness(&nation);
    (void)nation.IsHostileTo(&nation);
    ExpectStableSave(nation);

    // The link fix-up with nothing to bind: every post is vacant and every army link dropped.
    nation.ConvertLinkIDsToRealPointers({}, {});
    for (int i = 0; i < CNation::POST_COUNT; ++i)
        if (nation.GetPostHolder(static_cast<CNation::EPost>(i)) ||
            nation.GetPostHolderId(static_cast<CNation::EPost>(i)) != -1)
            std::abort();
    if (nation.HasRuler() || nation.GetRulerId() != -1 || !nation.GetWorldArmies().IsEmpty() ||
        nation.GetPersons().GetCount() != 0)
        std::abort();
    ExpectStableSave(nation);
}

void UseNationList(CNationList& list)
{
    (void)list.GetMaxId(-1);
    if (CNation* pFirst = list.GetFirst())
    {
        if (!list.GetNext(pFirst->GetId()))
            std::abort();
        CNationList relation;
        list.GetNationsWithRelation(relation, pFirst, NATION_MASK_OTHERS);
    }
    CNationList top;
    list.GetTopByMilitaryStrength(3, top);
    if (top.GetCount() > 3)
        std::abort();
    list.SortByStrength();
    list.SortByPopulation(nullptr, 0, true);

    CUIntMap priority;
    CIntSet available;
    for (int32_t c = 0; c < NATION_COLOUR_COUNT; ++c)
        if (c != NATION_COLOUR_NONE)
            available.Insert(c);
    for (CNation* p : list)
        priority.Set(static_cast<uint32_t>(p->GetId()), p->GetStrength());
    list.AssignColours(priority, true, available);
    list.AssignFlags(priority, true, nullptr);
    std::vector<int32_t> colours, flags;
    for (const CNation* p : list)
    {
        if (p->m_nColour != NATION_COLOUR_NONE)
        {
            if (!available.Contains(p->m_nColour) && !(p->m_nColour >= 0 && p->m_nColour < NATION_COLOUR_COUNT))
                std::abort();
            for (int32_t c : colours)
                if (c == p->m_nColour)
                    std::abort(); // a colour given twice
            colours.push_back(p->m_nColour);
        }
        if (p->m_nFlagNumber < 0 || p->m_nFlagNumber > NATION_FLAG_NONE)
            std::abort();
        if (p->m_nFlagNumber != NATION_FLAG_NONE)
        {
            for (int32_t f : flags)
                if (f == p->m_nFlagNumber)
                    std::abort(); // a flag given twice
            flags.push_back(p->m_nFlagNumber);
        }
    }
    ExpectStableSave(list);
}

void UsePlan(CNationMilitaryPlan& plan)
{
    plan.ComputeCombinedPower(1.5, 1.0, 0.7);
    plan.UpdatePosture(5, 1.0);
    const int32_t posture = plan.GetPosture();
    if (posture != 1 && posture != 2 && posture != 4 && posture != 8 && posture != 16)
        std::abort();
    plan.ConvertLinkIDsToRealPointers({});
    ExpectStableSave(plan);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t selector = data[0];
    CMyFile file;
    if (!file.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        return 0;

    switch (selector)
    {
    case 0:
    {
        CNation nation;
        if (nation.Read(file))
            UseNation(nation);
        break;
    }
    case 1:
    {
        CNationList list;
        if (list.Read(file))
            UseNationList(list);
        list.DeleteAll(); // the list's owner deletes what was read, whether or not the read succeeded
        break;
    }
    case 2:
    {
        CNationMilitaryPlan plan;
        if (plan.Read(file))
            UsePlan(plan);
        break;
    }
    default:
        break;
    }
    return 0;
}
