// CCampaignGenerator: a campaign of any size built in memory, for measuring how the campaign turn
// scales and for playing a large campaign headless (vellgard-campaign --generate CITIES,NATIONS).
//
// The campaign (id 900, date -280/01): NATIONS nations (ids 1..NATIONS, colour id % 18) sharing
// CITIES cities (ids 1..CITIES) in blocks of consecutive ids, the first CITIES % NATIONS nations one
// city more; the first city of each nation is its capital. The cities stand on a grid of C columns
// and R rows over the world (C = ceil(sqrt(1.2 x CITIES)), R = ceil(CITIES / C); spacing 7,800 / C by
// 2,300 / R world units from (300, 150)), in id order row by row. Each city: population
// 40,000 + 7,000 x (its index within the nation), treasury 6,000, supplies 3,000, 900 heavy and 300
// light infantry in reserve, barracks and market built, civilisation 1 + nation id % 8; four officers
// aged 24, 31, 38 and 45; a capital has a ruler aged 40 and an army of 800 light infantry led by an
// officer aged 35. Nations 1 and 2, 3 and 4, ... are at war. Every campaign gets the world's land
// grid (576 x 167 cells, every cell passable), so that CCampaignData::PrepareWorld gives it its
// geography as it gives one to every campaign read from a file.
//
// Determinism: Build seeds stream 0 of the current random set with the seed; every city constructed
// draws its philosophy from it (the only draws). The same arguments give the same campaign.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CCampaignData;

class CCampaignGenerator
{
public:
    static constexpr int32_t MIN_CITIES = 1;
    static constexpr int32_t MAX_CITIES = 480;
    static constexpr int32_t CAMPAIGN_ID = 900;

    // Whether the sizes are within bounds (1..480 cities, 1..CITIES nations); false with the reason.
    static bool CheckSizes(int32_t nCities, int32_t nNations, std::string& strError);
    // The campaign described above, or null (nothing drawn) for sizes CheckSizes refuses.
    static std::unique_ptr<CCampaignData> Build(int32_t nCities, int32_t nNations, uint32_t nSeed);
};
