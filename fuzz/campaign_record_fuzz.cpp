// Fuzz target: one campaign record (the record a campaign list file holds for each campaign), with its
// cities, persons, nations, derived cities, world armies, reign records and event database, in any
// version 100..118. A failed read must leave the campaign empty; a campaign that reads is restored,
// validated and saved as the game saves it, and the saved bytes must read again and save to the same
// bytes once more.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "people/NationList.h"
#include "people/PersonList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

std::vector<uint8_t> Save(CCampaignData& campaign)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !campaign.Write(out))
        std::abort();
    return out.TakeBytes();
}

bool Load(CCampaignData& campaign, const uint8_t* data, size_t size)
{
    CMyFile in;
    if (!in.OpenMemoryRead(data, static_cast<uint32_t>(size)))
        return false;
    return campaign.Read(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CCampaignData campaign;
    if (!Load(campaign, data, size))
    {
        if (campaign.GetPersons().GetCount() != 0 || campaign.GetCastles().GetCount() != 0 ||
            campaign.GetNations().GetCount() != 0)
            std::abort();
        return 0;
    }
    // The game saves what it loaded; the save must load and (now that the hint queue is filled and
    // every repair is made) save to a record that loads and saves to itself.
    const std::vector<uint8_t> first = Save(campaign);
    CCampaignData again;
    if (!Load(again, first.data(), first.size()))
        std::abort();
    const std::vector<uint8_t> second = Save(again);
    CCampaignData third;
    if (!Load(third, second.data(), second.size()))
        std::abort();
    if (Save(third) != second)
        std::abort();
    return 0;
}
