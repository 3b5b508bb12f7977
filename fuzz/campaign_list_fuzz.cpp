// Fuzz target: the campaign list file (.ste) and the campaign records in it. The first byte chooses
// how the list is read: 0 whole; otherwise only the wanted ids {first byte - 1, 3, 7}. A failed read
// must leave the list empty (and leak nothing); a list that reads holds no person of a nation it lacks,
// is saved as the game saves it, and the saved bytes must read back whole into the same ids and save
// again to the same bytes.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "people/IntSet.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

std::vector<uint8_t> Save(CCampaignDataList& list)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !list.Write(out))
        std::abort();
    return out.TakeBytes();
}

std::vector<int32_t> Ids(const CCampaignDataList& list)
{
    std::vector<int32_t> ids;
    for (CCampaignData* pCampaign : list)
        ids.push_back(pCampaign->GetCampaignId());
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    CIntSet wanted{data[0] - 1, 3, 7};
    const CIntSet* pWanted = data[0] == 0 ? nullptr : &wanted;
    CMyFile file;
    if (!file.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        return 0;

    CCampaignDataList list;
    if (!list.Read(file, pWanted))
    {
        if (list.GetCount() != 0)
            std::abort();
        return 0;
    }
    for (CCampaignData* pCampaign : list)
    {
        if (list.GetCampaign(pCampaign->GetCampaignId()) == nullptr)
            std::abort();
        (void)pCampaign->GetHistories().FindLatestByNation(0);
        // A read campaign's persons serve one of its nations or none.
        for (const CPerson* p : pCampaign->GetPersons())
            if (p && p->GetNationId() != -1 && !pCampaign->GetNations().FindById(p->GetNationId()))
                std::abort();
    }

    const std::vector<uint8_t> first = Save(list);
    CMyFile back;
    if (!back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())))
        std::abort();
    CCampaignDataList copy;
    if (!copy.Read(back) || Ids(copy) != Ids(list) || Save(copy) != first)
        std::abort();
    return 0;
}
