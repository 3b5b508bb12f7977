// CRegion: the regions of the world map as far as persons need them: which name list a person made in
// a region's city takes his names from.
#pragma once

#include <cstdint>

class CRegion
{
public:
    // The name-list file of a region (empty for an id outside the table). bRomanStyle is set for the
    // Roman list of region 5, and nCulture receives the culture the region stands for (-1 for the
    // lists that belong to no civilisation, 0 for an unknown region). Regions 16 and 21 (Egyptian or
    // Greek) and 24 to 34 (Persian or Greek) take one draw of the counted stream.
    static const char* GetNameListFile(int32_t nRegionId, bool& bRomanStyle, int32_t& nCulture);
    // Whether GetNameListFile names a list for the region (regions 0 to 52), without its draw.
    static bool HasNameList(int32_t nRegionId) { return nRegionId >= 0 && nRegionId <= LAST_NAMED_REGION; }
    static constexpr int32_t LAST_NAMED_REGION = 52;
};
