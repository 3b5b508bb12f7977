// What the shell's dialogs need of the world map mode, without seeing the mode itself (the shell does
// not include the subsystem modes): the campaign it holds, the player's nation, the campaign date and
// saving the campaign into a campaign list file. The world map mode implements it; every other mode has
// none (CDDMode::GetWorldModeServices returns null).
#pragma once

#include "base/Date.h"
#include "base/Pt2i.h"

#include <cstdint>

class CCampaignData;
class CMyImage;
class CPerson;

class CWorldModeServices
{
public:
    virtual ~CWorldModeServices() = default;

    // The campaign the world map plays; null when it holds none. It stays the world map's.
    virtual CCampaignData* GetCampaign() const = 0;
    // The campaign's player nation id; -1 without a campaign.
    virtual int32_t GetPlayerNationId() const = 0;
    // A copy of the campaign's current date (the default date without a campaign).
    virtual CDate GetCurrentDate() const = 0;
    // Writes the held campaign as a campaign list file to the file of the id (the master list keeps
    // its other campaigns). False without a campaign or when the file was not written; the previous
    // file is then untouched.
    virtual bool SaveCampaignToFile(int nFileId) = 0;
    // The size of the world map's background picture in map units ((0, 0) when none is loaded): the
    // city screen draws its mini-map marks to this scale.
    virtual CPt2i GetMapPictureSize() const { return CPt2i(0, 0); }
    // A nation's base colour as the map draws its cities and borders (0x00RRGGBB; 0 when it has none):
    // the palace paints its nation view with the same colours.
    virtual uint32_t GetNationBaseColor(int32_t nNationId) const
    {
        (void)nNationId;
        return 0;
    }
    // Recolours a purple ("Generic") picture to the nation colour of the index with the map's own colour
    // conversions, as the map recolours its markers. False, the picture left as it is, without them.
    virtual bool RecolourFromPurple(CMyImage& image, int nColourIndex) const
    {
        (void)image;
        (void)nColourIndex;
        return false;
    }
    // The player's ruler retired: the map hands the campaign to the campaign's end with the retired
    // flag. The caller (a dialog on the map) reads nothing of the campaign after this call.
    virtual void RetireToCampaignEnd() {}
    // A person refused his dismissal and rebels: the map founds his nation as the campaign turn founds
    // one (CAMPAIGN_CreateNation: the nation, the colours, the notice) and redraws the cities whose
    // colours changed. False when no nation was founded (none without a campaign).
    virtual bool FoundRebelNation(CPerson& leader)
    {
        (void)leader;
        return false;
    }
};
