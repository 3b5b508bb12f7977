// The sample campaigns: the campaign start master list "data\wrld\wrld_data_CampaignStartMasterList.ste"
// with the three campaigns of the campaign menu (ids 0-2), the nine single-battle campaigns (ids
// 3-11) and four more (12-15: the three roads, the client kingdom, the border war, the court), built through the campaign model's own operations. Their cities' move-cost files are the map
// data set-up's (GraphData: WriteMapCacheSampleData).
//
// Every campaign plays on the same world (SampleWorldMap): one land grid (576 x 167 cells of 15 units: a
// continent with an inland sea, a northern gulf, dry land, hills, a river and a mountain ridge with a
// pass, the water passable to land armies) and the same sixteen
// cities in the same order, so one set of move-cost tables serves all twelve. The campaigns differ in
// their nations (civilisations, colours, flags), in who owns which city, in the date and in the player's
// nation. Each nation has a ruler in its capital with a spouse, a child and a reign record (opened at the
// campaign's date with the nation's figures of that date, as a ruler's record opens in play), a prime
// minister, governors and generals in its cities and a world army; every city starts content (happiness
// 60); every campaign carries the sample event database and ten name sets, and is written with its
// strategy-hint queue filled. Every name a campaign stores for display has its text in the look-up
// file (SampleCampaignNames feeds LookupData).
//
// Deterministic: stream 0 is seeded before each campaign, and each campaign is stored as it reads back
// (write, read, write: the generator checks that a further read and write gives the same bytes).
#pragma once

#include <string>
#include <vector>

class CCampaignDataList;
class CPathMapInformation;
class CWrldInfluenceMap;
class CCampaignData;

constexpr int SAMPLE_CAMPAIGN_COUNT = 16;
// The Western Sea (a campaign of the New campaign menu): Rome and Carthage start at war, their field
// armies one march apart, so that a new player meets a battle in his first turn.
constexpr int SAMPLE_WESTERN_SEA_CAMPAIGN = 1;
// The campaign of the three roads: the player's nation starts with a land army and a port city with a
// fleet, so that moving by land, embarked across the sea and by fleet can be tried at once.
constexpr int SAMPLE_THREE_ROADS_CAMPAIGN = 12;
// The client kingdom: a small nation of one city beside the player's great one, allied with it by all
// three treaties and friendly, so that it asks to join the player's nation.
constexpr int SAMPLE_CLIENT_KINGDOM_CAMPAIGN = 13;
// The border war: two nations at war with neighbouring cities, their land armies and fleets near each
// other across the inland sea, one of the player's cities held by no army and without reserves.
constexpr int SAMPLE_BORDER_WAR_CAMPAIGN = 14;
// The court: the player's Aventine Republic with a city of every kind the city screens treat apart (the
// capital, a port and an inland city under direct control, one under self control, one in unrest, one of
// no known civilisation, Roman and Mongolian cities) between a neighbour with a political treaty and one
// without. The generator also stores it as a saved game of the default profile (CourtSavedGame).
constexpr int SAMPLE_COURT_CAMPAIGN = 15;
constexpr int SAMPLE_CITY_COUNT = 16;

// Every name the sample campaigns store that the game looks up for display (the look-up file's keys):
// the nations' names and adjectives, those of the nations founded during play (the name sets), and the
// persons' names. Without duplicates, in table order.
struct SSampleCampaignNames
{
    std::vector<std::string> nations;
    std::vector<std::string> persons;
};
SSampleCampaignNames SampleCampaignNames();

// Builds sample campaign `nId` (0..14) into an empty campaign, as built (before the round trip).
bool BuildSampleCampaign(int nId, CCampaignData& campaign, std::string& error);

// Builds sample campaign `nId` and appends it to the list as it reads back from its own bytes.
bool BuildSampleCampaignAsRead(int nId, CCampaignDataList& list, std::string& error);

// Builds every sample campaign as it reads back from its own bytes.
bool BuildSampleCampaigns(CCampaignDataList& list, std::string& error);

// Computes the move-cost tables of the sample cities over the land grid of the campaign (its land
// path map is painted with the sample world first) and fills its influence map: the tables of the
// map data set-up's cost file, in memory (benchmarks).
void ComputeSampleMoveCosts(CCampaignData& campaign);

// Writes the master list relative to the current (game) folder.
bool WriteCampaignSampleData(std::string& error);
