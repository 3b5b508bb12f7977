// Fuzz target: the world army readers (one army record, and the world army list in its full and its
// ids-only form). The first input byte chooses the form. A failed read must leave nothing that cannot
// be freed; on success the armies are used as the game uses them after loading (strength, cells,
// sorting, validation) and written back, and the written bytes must read into a list that writes the
// same bytes again.
#include "base/MyFile.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<uint8_t> WriteList(const CWorldArmyList& list, bool bIdsOnly)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !list.Write(out, bIdsOnly))
        std::abort();
    return out.TakeBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const bool bIdsOnly = (data[0] & 1) != 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        return 0;

    CWorldArmyList list;
    if (!list.Read(file, bIdsOnly))
    {
        list.Clear(!bIdsOnly); // the armies read before the failure are the caller's to free
        return 0;
    }

    if (bIdsOnly)
    {
        const std::vector<uint8_t> first = WriteList(list, true);
        CWorldArmy army;
        army.SetId(1);
        (void)list.ConvertLinkIDsToRealPointers([&](int32_t id) { return id == 1 ? &army : nullptr; });
        (void)list.GetTotalStrength();
        CMyFile back;
        CWorldArmyList copy;
        if (!back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())) || !copy.Read(back, true) ||
            WriteList(copy, true) != first)
            std::abort();
        list.Clear(false);
        return 0;
    }

    // As after loading: links (none of the stored ids are known here), queries, sorting, checking.
    for (CWorldArmy* pArmy : list)
    {
        pArmy->ConvertLinkIDsToRealPointers([](int32_t) { return nullptr; }, [](int32_t) { return nullptr; });
        (void)pArmy->GetStrength();
        (void)pArmy->GetUnitCount();
        (void)pArmy->GetCellIndex();
        (void)pArmy->IsAtSea();
    }
    (void)list.GetMaxId();
    (void)list.Validate();

    const std::vector<uint8_t> first = WriteList(list, false);
    list.SortByStrength();
    CMyFile back;
    CWorldArmyList copy;
    if (!back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())) || !copy.Read(back, false) ||
        WriteList(copy, false) != first)
        std::abort();
    copy.Clear(true);
    list.Clear(true);
    return 0;
}
