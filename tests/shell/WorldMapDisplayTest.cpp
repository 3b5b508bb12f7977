// What the player sees on the world map: the display tables, the scene objects made at start-up, the
// date panel, edge scrolling, route and supply lines, and the influence wash.
#include "WorldMapFixture.h"

#include "sampledata/WorldMapArtManifest.h"

#include "base/MyImage.h"
#include "base/WaveSound.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/SoundX.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "ui/ButtonSet.h"
#include "ui/DlgHelp.h"
#include "ui/Texts.h"
#include "worldmap/WrldIdPlan.h"

#include "support/Golden.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <string>
#include <vector>

// ---- tables -------------------------------------------------------------------------------------

TEST(WorldMapDisplayTables, CitySizeClassesSplitAtTheirPopulations)
{
    // Each limit is tried from both sides and belongs to the class above it: 24999 is class 0 and
    // 25000 class 1. Class 4 has no upper limit here, so 2000000 stays in it.
    const struct
    {
        int32_t population;
        int size;
    } cases[] = {{0, 0}, {24999, 0}, {25000, 1}, {49999, 1}, {50000, 2}, {79999, 2},
                 {80000, 3}, {149999, 3}, {150000, 4}, {2000000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CDDModeWrld::GetCitySizeClass(c.population), c.size) << c.population;
}

TEST(WorldMapDisplayTables, BannerRowByStrengthAndColumnByMorale)
{
    // Rows go down by one for each tenth of strength lost, and a limit belongs to the better row:
    // 0.9 is row 1, 0.8999 already row 2. Ratios above 1.0 stay in row 0 and those below 0.2 share
    // row 9.
    const struct
    {
        double ratio;
        int row;
    } rows[] = {{1.5, 0}, {1.0, 0}, {0.999, 1}, {0.9, 1}, {0.8999, 2}, {0.8, 2}, {0.5, 5},
                {0.2, 8}, {0.1999, 9}, {0.0, 9}};
    for (const auto& r : rows)
        EXPECT_EQ(CDDModeWrld::GetBannerRow(r.ratio), r.row) << r.ratio;
    // Columns rise by one for each 20 points of morale: 59 is column 2 and 60 column 3. The ends
    // are held, so 100 stays in column 4 and -5 in column 0.
    const struct
    {
        int32_t morale;
        int column;
    } columns[] = {{100, 4}, {80, 4}, {79, 3}, {60, 3}, {59, 2}, {40, 2}, {20, 1}, {19, 0}, {-5, 0}};
    for (const auto& c : columns)
        EXPECT_EQ(CDDModeWrld::GetBannerColumn(c.morale), c.column) << c.morale;
}

TEST(WorldMapDisplayTables, StackCounterColumnIsTheCountLessTwoClamped)
{
    // 5 gives 5 - 2 = 3 and 11 gives the last column, 9. For 12 the sum would be 10 and for 1 it
    // would be -1; both are held to the ends, so the column stays within the sheet.
    EXPECT_EQ(CDDModeWrld::GetStackCounterColumn(2), 0);
    EXPECT_EQ(CDDModeWrld::GetStackCounterColumn(5), 3);
    EXPECT_EQ(CDDModeWrld::GetStackCounterColumn(11), 9);
    EXPECT_EQ(CDDModeWrld::GetStackCounterColumn(12), 9);
    EXPECT_EQ(CDDModeWrld::GetStackCounterColumn(1), 0);
}

TEST(WorldMapDisplayTables, YearPrefixes)
{
    // The split lies between -1 and 0: year 0 takes the AD prefix.
    EXPECT_STREQ(CDDModeWrld::GetYearPrefixKey(-44), "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX");
    EXPECT_STREQ(CDDModeWrld::GetYearPrefixKey(0), "LOCALTEXT_WRLD_GAMEMENU_AD_PREFIX");
    EXPECT_STREQ(CDDModeWrld::GetYearPrefixKey(-1), "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX");
}

// A step whose cost equals the moves left, 10.0 of 10.0, still has the affordable colour, for the
// planned and the walked route alike; 10.5 falls beyond.
TEST(WorldMapDisplayTables, RouteColoursSplitAtTheMovesLeft)
{
    // Planned path: bright green while affordable, black beyond; the walked route in dark shades.
    EXPECT_EQ(CDDModeWrld::GetRouteLineColour(false, 10.0, 10.0), 0x00FF00u);
    EXPECT_EQ(CDDModeWrld::GetRouteLineColour(false, 10.5, 10.0), 0x000000u);
    EXPECT_EQ(CDDModeWrld::GetRouteLineColour(true, 10.0, 10.0), 0x006400u);
    EXPECT_EQ(CDDModeWrld::GetRouteLineColour(true, 10.5, 10.0), 0x464646u);
}

TEST(WorldMapDisplayTables, SupplyColours)
{
    // The red part is amount * 255 / need in whole numbers. A need of 0 has to be settled before
    // that division. Colours are 0xRRGGBB here, while the line objects in the scene hold red in
    // the low byte.
    const struct
    {
        bool hasAmounts;
        int32_t amount, need;
        uint32_t colour;
    } cases[] = {
        {true, 0, 0, 0xFF0000u},       // a need of 0 is always covered
        {true, 100, 100, 0xFF0000u},   // amount = need
        {true, 50, 100, 0x7F0000u},    // half the need: 50 * 255 / 100 = 127
        {true, 0, 100, 0x000000u},     // nothing left
        {false, 500, 100, 0x000000u},  // no amounts at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDDModeWrld::GetSupplyLineColour(c.hasAmounts, c.amount, c.need), c.colour)
            << c.amount << " / " << c.need;
}

TEST(WorldMapDisplayTables, InfluenceBorderBitsAndRelationCodes)
{
    // Neighbours outside the grid are clamped onto the cell itself, so they never set a bit.
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 1, 1, 1, 1), 0);
    // Each neighbour that differs from the cell sets a bit of its own, in argument order 8, 4, 2
    // and 1. Only the difference matters, not the neighbour's value, so four different ones give 8
    // + 4 + 2 + 1 = 15.
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 2, 1, 1, 1), 8);
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 1, 2, 1, 1), 4);
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 1, 1, 2, 1), 2);
    // A neighbour of -1 counts as different, just like one with another nation's id.
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 1, 1, 1, -1), 1);
    EXPECT_EQ(CDDModeWrld::GetInfluenceBorderBits(1, 2, 3, 4, 5), 15);

    // Nation 2 is put in both lists to show the order of the tests. The nation itself and its
    // treaty partner share code 11, and nation 4, which is in neither list, gets 10.
    CNation player;
    player.SetId(1);
    player.GetWars().Insert(2);
    player.GetMilitaryTreaties().Insert(2); // war wins over the treaty
    player.GetMilitaryTreaties().Insert(3);
    EXPECT_EQ(CDDModeWrld::GetRelationCode(player, 1), 11);
    EXPECT_EQ(CDDModeWrld::GetRelationCode(player, 2), 0);
    EXPECT_EQ(CDDModeWrld::GetRelationCode(player, 3), 11);
    EXPECT_EQ(CDDModeWrld::GetRelationCode(player, 4), 10);
}

// ---- on the map -----------------------------------------------------------------------------------

namespace
{
// The map's start and helpers over either fixture: the suite's shared shell (WorldMapFixture.h) or a
// shell of the test's own.
template <class Shell>
class WorldMapDisplayOn : public Shell
{
protected:
    // Looks at the current mode on each call instead of keeping a pointer across mode changes. It
    // gives null while another mode, such as the menu, is current.
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    // Sample campaign 0 with the first nation that has a capital as the player's; kind 4 (no help, no
    // world rebuild) is the quickest way onto the map.
    void Enter(bool withSound = false)
    {
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
        ASSERT_NE(campaign, nullptr);
        // Slots without a nation and nations without a capital are passed over. The overlay test
        // looks up the player's capital and needs it to exist.
        for (CNation* nation : campaign->GetNations())
            if (nation && nation->GetCapital())
            {
                // The player's nation is also made the active one, so its flag is the one shown in
                // the bottom panel.
                campaign->SetPlayerNationId(nation->GetId());
                campaign->SetActiveNationId(nation->GetId());
                break;
            }
        GAME_BuildFontFileMaps();
        // The map is reached through the menu: the start info goes into the menu's previous-mode
        // record, the change is signalled, and the next Frame carries it out. The record must be
        // filled before that Frame, since that is where the world mode starts.
        ASSERT_EQ(Shell::StartShell(MODE_MENU, withSound), S_OK);
        g_pCurrentMode->GetPrevModeData()->m_pModeData =
            CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Shell::Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
        ASSERT_NE(World(), nullptr);
        // A start that went wrong leaves a text here, which is printed with the failure. A fatal
        // check in Enter ends only Enter, not the test that called it.
        ASSERT_TRUE(World()->GetInitFailure().empty()) << World()->GetInitFailure();
    }

    // Until the map data's set-up runs in Init, the owner grid is filled here: each cell belongs to the
    // nearest city (cost = cell distance), which is all the overlay needs.
    static void FillOwnerGrid(CCampaignData& campaign)
    {
        CWrldInfluenceMap& map = campaign.GetInfluenceMap();
        // Init supplies the cities and the grid size that the loops below read, so it has to come
        // first if the map has not been set up yet.
        if (!map.IsInitialised())
            map.Init(campaign.GetLandPathMap(), campaign.GetNations(), campaign.GetCastles());
        const CPathMapInformation& grid = campaign.GetLandPathMap();
        for (int i = 0; i < map.GetCityCount(); ++i)
        {
            // A city slot can be null; it is passed over and its costs are left as they are.
            const CCastle* city = map.GetCity(i);
            if (!city)
                continue;
            const CPt2i home = grid.WorldToCell(city->GetPosition());
            // The cost counts steps along rows and columns, with no diagonals: from a home at (10,
            // 5) the cell (13, 9) costs 3 + 4 = 7. Cells are numbered row by row as x + y *
            // columns. The cap of 60000 keeps the value within uint16_t.
            for (int y = 0; y < map.GetRows(); ++y)
                for (int x = 0; x < map.GetColumns(); ++x)
                    map.SetMoveCostByIndex(i, x + y * map.GetColumns(),
                                           static_cast<uint16_t>(std::min(std::abs(x - home.x) + std::abs(y - home.y), 60000)));
        }
        // Runs once all costs are in, because the owner of a cell is known only after comparing
        // every city.
        map.Update();
    }

    // A missing sprite ends this helper before the null pointer is used, but not the calling test.
    // The caller goes on to the next id, so one run lists all the gaps.
    static void ExpectSpriteWithSet(CDDScene& scene, int id, const std::string& what)
    {
        const CDDSprite* sprite = scene.GetSprite(id);
        ASSERT_NE(sprite, nullptr) << what << " (id " << id << ")";
        EXPECT_NE(sprite->GetImageSet(), nullptr) << what << " (id " << id << ") has no image set";
    }
};

// One shell and game folder for the suite; each test still enters a new map from a new main menu.
class WorldMapDisplay : public WorldMapDisplayOn<SharedWorldShellTest>
{
};

// The map's music needs the sound layer before the shell's first mode starts, as after the opening
// clip: its test starts a shell of its own.
class WorldMapDisplayMusic : public WorldMapDisplayOn<FrontEndTest>
{
};
} // namespace

// Goes through the id plan range by range. Encode turns a castle, army or nation id into the
// sprite id within that range, and each such sprite must be there with an image set once the map
// is up.
TEST_F(WorldMapDisplay, EveryIdOfThePlanExistsWithItsImageSetAfterStartUp)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    for (const CCastle* castle : campaign.GetCastles())
    {
        const int c = castle->GetId();
        for (const IdRange& range :
             {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_MINIMAP_DOT, CWrldIdPlan::CASTLE_EXCLAMATION,
              CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND, CWrldIdPlan::CASTLE_UNREST,
              CWrldIdPlan::CASTLE_ALERT, CWrldIdPlan::CASTLE_INFO, CWrldIdPlan::CASTLE_PRODUCTION,
              CWrldIdPlan::CASTLE_ARMY_STATUS})
            ExpectSpriteWithSet(scene, range.Encode(c), "castle " + std::to_string(c));
        // The city's size picks the column of its sprite, so a change of population needs the
        // sprite updated as well. The user value checked below carries the castle's id, which
        // leads from a sprite back to its castle.
        EXPECT_EQ(scene.GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(c))->GetCol(),
                  CDDModeWrld::GetCitySizeClass(castle->GetPopulation()));
        EXPECT_EQ(scene.GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(c))->GetUserValue(), c);
    }
    int armies = 0;
    for (const CWorldArmy* army : campaign.GetWorldArmies())
    {
        const int n = army->m_nId;
        ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n), "army dot");
        ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_STACK_COUNTER.Encode(n), "stack counter");
        ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_CONTROL_MARKER.Encode(n), "control marker");
        // A land army has its embarked figure and banner from the start, not only once it goes to
        // sea. A fleet has just its own figure, while the plain banner is checked for either kind.
        if (army->m_nKind == CWorldArmy::KIND_LAND)
        {
            ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_FIGURE.Encode(n), "land figure");
            ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_EMBARKED.Encode(n), "embarked figure");
            ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_EMBARKED_BANNER.Encode(n), "embarked banner");
        }
        else if (army->m_nKind == CWorldArmy::KIND_FLEET)
            ExpectSpriteWithSet(scene, CWrldIdPlan::FLEET_FIGURE.Encode(n), "fleet figure");
        ExpectSpriteWithSet(scene, CWrldIdPlan::ARMY_BANNER.Encode(n), "banner");
        ++armies;
    }
    // Without this a campaign with no armies would pass, as the loop above would have checked
    // nothing.
    EXPECT_GT(armies, 0);
    for (const CNation* nation : campaign.GetNations())
    {
        ExpectSpriteWithSet(scene, CWrldIdPlan::NATION_EMBLEM.Encode(nation->GetId()), "nation emblem");
        ExpectSpriteWithSet(scene, CWrldIdPlan::NATION_FLAG_BKGND.Encode(nation->GetId()), "nation flag");
        // Only the acting (here the player's) nation's flag shows in the bottom panel.
        EXPECT_EQ(scene.GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(nation->GetId()))->IsHidden(),
                  nation->GetId() != campaign.GetPlayerNationId());
    }
    ExpectSpriteWithSet(scene, CWrldIdPlan::MARKER.Encode(0), "influence overlay");
    // Only the two ends of each marker pool are tried. Offsets start at 0, so the last one is span
    // - 1.
    for (const IdRange& pool : {CWrldIdPlan::WAYPOINT_MARKERS, CWrldIdPlan::STEP_MARKERS})
    {
        ExpectSpriteWithSet(scene, pool.Encode(0), "first marker");
        ExpectSpriteWithSet(scene, pool.Encode(pool.span - 1), "last marker");
    }
    // The campaign may hold more sites than the range has ids, so the loop stops at whichever
    // limit comes first.
    for (int i = 0; i < campaign.GetMapSites().GetCount() && i < CWrldIdPlan::MAP_POINTS.span; ++i)
        ExpectSpriteWithSet(scene, CWrldIdPlan::MAP_POINTS.Encode(i), "map point");
    for (int id : {51510, 51512, 51513, 51514, 51515, 51516, 51517, 51518, 51519, 51524, 51525, 51526, 51528,
                   51529, 51530, 51531, 51532, 51533, 51534, 51535, 51536, 51537, 51538, 51539, 51540, 51541,
                   71544, 71545})
    {
        ExpectSpriteWithSet(scene, id, "button");
        // The helper above cannot stop this loop, so the sprite is looked up again and tested
        // before its flags are read.
        if (const CDDSprite* button = scene.GetSprite(id))
        {
            EXPECT_TRUE((button->GetFlags() & DDRO_TOGGLE) != 0) << id;
        }
    }
    // The movement radius toggle starts on; the army panel waits hidden for an army.
    EXPECT_EQ(scene.GetSprite(51515)->GetCol(), 1);
    EXPECT_TRUE(scene.GetSprite(51510)->IsHidden());
    for (int id : {CDDModeWrld::DATE_TEXT_YEAR, CDDModeWrld::DATE_TEXT_ERA, CDDModeWrld::DATE_TEXT_MONTH,
                   CDDModeWrld::DATE_TEXT_TURN})
        EXPECT_NE(scene.GetTextBlock(id), nullptr) << id;
    StopShell();
}

TEST_F(WorldMapDisplay, TheDatePanelShowsTheEraAndTheAbsoluteYear)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScene& scene = *world->GetScene();
    // The year is shown without its sign, so -44 reads "44" and only the era text tells it from
    // the year 44.
    const struct
    {
        int32_t year;
        const char* era;
        const char16_t* number;
    } cases[] = {{-44, "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX", u"44"},
                 {10, "LOCALTEXT_WRLD_GAMEMENU_AD_PREFIX", u"10"}};
    for (const auto& c : cases)
    {
        // Setting the year changes the campaign alone. The panel's text blocks follow when
        // UpdateDatePanel runs.
        world->GetCampaign()->GetDate().SetYear(c.year);
        world->UpdateDatePanel();
        EXPECT_EQ(scene.GetTextBlock(CDDModeWrld::DATE_TEXT_YEAR)->GetText(), c.number);
        const CTextBlock* era = g_pLocalTextManager->GetTextBlockByTag(c.era);
        ASSERT_NE(era, nullptr) << c.era;
        EXPECT_EQ(scene.GetTextBlock(CDDModeWrld::DATE_TEXT_ERA)->GetText(), era->GetText());
    }
    StopShell();
}

// The date panel's texts, with the longest month and either turn, keep clear of the nation flag, the
// next-army, palace, options and end-turn buttons, and stay on the screen.
TEST_F(WorldMapDisplay, TheDatePanelsTextsAreClearOfTheFlagAndTheButtons)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScene& scene = *world->GetScene();
    const int32_t player = world->GetCampaign()->GetPlayerNationId();
    std::vector<const CDDSprite*> others;
    for (int id : {CWrldIdPlan::NATION_EMBLEM.Encode(player), CWrldIdPlan::NATION_FLAG_BKGND.Encode(player), 51536,
                   51525, 51526, 51524})
    {
        const CDDSprite* sprite = scene.GetSprite(id);
        ASSERT_NE(sprite, nullptr) << id;
        others.push_back(sprite);
    }
    // Rectangles that share more than an edge.
    const auto overlap = [](const CRect& a, const CRect& b)
    { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; };
    // The two years bring in both eras, and with them texts of different widths. Each is combined
    // with both months, so four layouts are measured.
    for (int32_t year : {-270, 1000})
        for (int month : {0, 8})
        {
            world->GetCampaign()->GetDate().SetYear(year);
            world->GetCampaign()->GetDate().SetMonth(month);
            world->UpdateDatePanel();
            // Holds the texts already measured in this round, so that each pair is compared once.
            // It starts empty for every date, because the widths change with the words.
            std::vector<CRect> texts;
            for (int id : {CDDModeWrld::DATE_TEXT_ERA, CDDModeWrld::DATE_TEXT_YEAR, CDDModeWrld::DATE_TEXT_MONTH,
                           CDDModeWrld::DATE_TEXT_TURN})
            {
                const CTextBlock* block = scene.GetTextBlock(id);
                ASSERT_NE(block, nullptr) << id;
                // The width is measured from the text in the block's own font and the height is
                // one line step, so the rectangle is the space the words take. An empty text would
                // overlap nothing and pass, hence the check for a width above 0.
                const int width = GAME_GetTextWidth(block->m_nFont, block->GetText());
                EXPECT_GT(width, 0) << id;
                const CRect rect(block->GetX(), block->GetY(), block->GetX() + width,
                                 block->GetY() + CDDModeWrld::DATE_LINE_STEP);
                EXPECT_LE(rect.right, 1024) << id;
                for (const CDDSprite* other : others)
                    EXPECT_FALSE(overlap(rect, other->GetRect())) << "text " << id << " meets sprite " << other->m_nID
                                                                    << " in " << year << ", month " << month;
                for (const CRect& before : texts)
                    EXPECT_FALSE(overlap(rect, before)) << "text " << id << " meets another date text";
                texts.push_back(rect);
            }
        }
    StopShell();
}

// The overlay's legend shows with the overlay and says what its colours mean: every nation that owns a
// city with its swatch in the wash's colour in the nations' view, the three relations in the other.
TEST_F(WorldMapDisplay, TheOverlaysLegendNamesItsColours)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    // The overlay is coloured by the owners of the cells, so the owner grid has to be filled
    // before the first UpdateInfluenceMap.
    FillOwnerGrid(campaign);
    const int legendId = CWrldIdPlan::OVERLAY_LEGEND.Encode(0);

    // Column 1 is the pressed picture of a toggle. Setting it stands in for the click, and the
    // overlay is painted only while one of its two buttons is in that state.
    scene.GetSprite(51528)->SetCol(1);
    world->SetInfluenceView(1);
    world->UpdateInfluenceMap();
    world->ShowMarkerSprite(true);
    const CDDSprite* legend = scene.GetSprite(legendId);
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(legend->IsHidden());
    // Collects the owners in the campaign's nation order, each once: the break leaves the castle
    // loop at the first city found. The legend's rows must come in the same order, since row r is
    // compared with owner r.
    std::vector<const CNation*> owners;
    for (const CNation* nation : campaign.GetNations())
        for (const CCastle* castle : campaign.GetCastles())
            if (castle->GetOwnerNationId() == nation->GetId())
            {
                owners.push_back(nation);
                break;
            }
    // With a single owner the order of the rows would not be tested.
    ASSERT_GT(owners.size(), 1u);
    ASSERT_EQ(world->GetLegendRowCount(), static_cast<int>(owners.size()));
    const CDDImageSet* tiles = scene.GetImageSet(18108);
    ASSERT_NE(tiles, nullptr);
    for (size_t r = 0; r < owners.size(); ++r)
    {
        // The first legend id belongs to the title, so row r has the id first + 1 + r.
        const CTextBlock* row = scene.GetTextBlock(CDDModeWrld::LEGEND_TEXT_FIRST_ID + 1 + static_cast<int>(r));
        ASSERT_NE(row, nullptr) << r;
        EXPECT_EQ(row->GetText(), UI_NationName(owners[r]));
        EXPECT_FALSE(row->IsHidden());
        // The swatch left of the row is the wash's colour of the nation.
        const int code = world->GetNationColor(owners[r]->GetId());
        // The colour code is the column of the nation's tile, and the sample is taken from the
        // tile's middle. With cells 15 wide, code 3 would be read at x = 3 * 15 + 7 = 52.
        const uint32_t wash = tiles->GetImage()->GetPixelRGB(code * tiles->m_nCellWidth + tiles->m_nCellWidth / 2,
                                                             tiles->m_nCellHeight / 2);
        // The middle of the swatch lies 6 + 6 = 12 pixels left of the row's text and 2 + 6 = 8
        // below its top. The legend's own position is taken off because the pixel is read from its
        // picture, not from the screen. A change to the legend's layout has to be matched here.
        const CPt2i swatch(row->GetX() - 6 - 6 - legend->GetX(), row->GetY() + 2 + 6 - legend->GetY());
        EXPECT_EQ(legend->GetImageSet()->GetImage()->GetPixelRGB(swatch.x, swatch.y), wash) << r;
    }
    const CTextBlock* title = scene.GetTextBlock(CDDModeWrld::LEGEND_TEXT_FIRST_ID);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_NATIONS"));

    // The buttons are switched over along with the view number. The test sets both, as
    // SetInfluenceView is not what presses them.
    scene.GetSprite(51528)->SetCol(0);
    scene.GetSprite(51535)->SetCol(1);
    world->SetInfluenceView(2);
    world->UpdateInfluenceMap();
    // This view has three fixed rows, however many nations own cities.
    ASSERT_EQ(world->GetLegendRowCount(), 3);
    for (int r = 0; r < 3; ++r)
    {
        const char* keys[3] = {"LOCALTEXT_WRLD_LEGEND_OWN_AND_ALLIES", "LOCALTEXT_WRLD_LEGEND_AT_WAR",
                               "LOCALTEXT_WRLD_LEGEND_OTHERS"};
        const CTextBlock* row = scene.GetTextBlock(CDDModeWrld::LEGEND_TEXT_FIRST_ID + 1 + r);
        ASSERT_NE(row, nullptr) << r;
        EXPECT_EQ(row->GetText(), UI_GetLocalText(keys[r]));
        // A key without a text could give the same empty string on both sides of the comparison
        // above, so the text must also not be empty.
        EXPECT_FALSE(UI_GetLocalText(keys[r]).empty());
    }
    EXPECT_EQ(scene.GetTextBlock(CDDModeWrld::LEGEND_TEXT_FIRST_ID + 4), nullptr) << "the old rows are gone";
    EXPECT_FALSE(scene.GetSprite(legendId)->IsHidden());

    world->ShowMarkerSprite(false);
    EXPECT_TRUE(scene.GetSprite(legendId)->IsHidden());
    // Runs over four blocks: the title at offset 0 and the three rows after it. They must be
    // hidden together with the legend's sprite.
    for (int r = 0; r <= 3; ++r)
        EXPECT_TRUE(scene.GetTextBlock(CDDModeWrld::LEGEND_TEXT_FIRST_ID + r)->IsHidden()) << r;
    StopShell();
}

TEST_F(WorldMapDisplay, APointerAtTheLeftEdgeScrollsThirtyPixelsEveryTwentyMillisecondsToTheEdge)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScrollScene* scene = world->GetScrollScene();
    ASSERT_NE(scene, nullptr);
    Send(WM_MOUSEMOVE, 0, 0, 300);
    // The start is read from the scene rather than written down, as it depends on where the sample
    // capital lies.
    const int start = scene->GetViewRect().left;
    ASSERT_GT(start, 60) << "the sample capital must lie away from the field's left edge";
    m_Clock.Advance(20);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(scene->GetViewRect().left, start - 30);
    // A frame within the same 20 ms does not scroll again.
    m_Clock.Advance(5);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(scene->GetViewRect().left, start - 30);
    // More frames than the way needs: from 1000 it would be 1000 / 30 + 5 = 38 frames, enough for
    // 1140 pixels. The view must therefore be stopped at 0 and not run past it.
    for (int i = 0; i < start / 30 + 5; ++i)
    {
        m_Clock.Advance(20);
        ASSERT_EQ(Frame(), S_OK);
    }
    EXPECT_EQ(scene->GetViewRect().left, 0);
    // The view's centre has to follow the scrolling, or code that asks for it would get the place
    // from before.
    EXPECT_EQ(world->GetViewCentre().x, (scene->GetViewRect().left + scene->GetViewRect().right) / 2);

    // Nothing moves while a dialog is open.
    Send(WM_MOUSEMOVE, 0, 1023, 300);
    // The pointer waits at the right edge while the view stands at the far left, so there is room
    // to scroll that way. A left edge that stays put is then due to the dialog and not to the end
    // of the field.
    world->NewDialog(new CDlgHelp(0));
    const int held = scene->GetViewRect().left;
    for (int i = 0; i < 5; ++i)
    {
        m_Clock.Advance(20);
        ASSERT_EQ(Frame(), S_OK);
    }
    EXPECT_EQ(scene->GetViewRect().left, held);
    StopShell();
}

TEST_F(WorldMapDisplay, RouteAndSupplyLinesOfTheSelectedArmy)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScene& scene = *world->GetScene();
    CWorldArmy* army = nullptr;
    // Any nation's first land army will do, since the route is set by hand below.
    for (CWorldArmy* a : world->GetCampaign()->GetWorldArmies())
        if (a->m_nKind == CWorldArmy::KIND_LAND)
        {
            army = a;
            break;
        }
    ASSERT_NE(army, nullptr);
    world->SetSelectedArmy(army);
    world->DrawRouteLines();
    EXPECT_EQ(world->GetRouteLineCount(), 0); // no route, no path

    // Four steps east along the row; the moves left cover two of them.
    const CPathMapInformation& grid = world->GetCampaign()->GetLandPathMap();
    CPt2i from = army->GetPosition();
    double cost = 0.0;
    army->m_WorkingRoute = CPt2iList();
    std::vector<double> costs;
    // A step of 15 is one cell of the path map. The costs are running totals, so costs[1] is the
    // price of the first two steps together.
    for (int i = 1; i <= 4; ++i)
    {
        const CPt2i to(from.x + 15, from.y);
        army->m_WorkingRoute.PushBack(to);
        cost += grid.GetMoveCost(grid.WorldToCell(from), grid.WorldToCell(to));
        costs.push_back(cost);
        from = to;
    }
    // The moves left equal the total of two steps exactly. Equality still counts as affordable, so
    // the first two lines are bright green and the last two black.
    army->m_dMovementPoints = costs[1];
    world->DrawRouteLines();
    ASSERT_EQ(world->GetRouteLineCount(), 4);
    std::vector<uint32_t> colours;
    // The scene keeps the supply lines in the same list, so the route's four lines are picked out
    // by their ids, 0 to 3.
    for (const CDDRenderObject* object : scene.GetLines())
        if (object->GetID() >= 0 && object->GetID() < 4)
            colours.push_back(static_cast<const CDDLine*>(object)->m_dwColor);
    ASSERT_EQ(colours.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[static_cast<size_t>(i)],
                  CDDModeWrld::GetRouteLineColour(false, costs[static_cast<size_t>(i)], costs[1]))
            << i;
    EXPECT_EQ(colours[1], 0x00FF00u);
    EXPECT_EQ(colours[2], 0x000000u);
    // Without a selected army, drawing again has to remove the old lines, although the army still
    // holds its route.
    world->SetSelectedArmy(nullptr);
    world->DrawRouteLines();
    EXPECT_EQ(world->GetRouteLineCount(), 0);

    // Supply lines wait for their toggle.
    world->SetSelectedArmy(army);
    // Three points make two lines, and each line has one amount: the first covers the army's need
    // in full, the second about half of it.
    world->SetSupplyLine({army->GetPosition(), army->GetPosition() + CPt2i(15, 0),
                          army->GetPosition() + CPt2i(30, 0)},
                         {army->GetSupplyNeed(), army->GetSupplyNeed() / 2});
    world->DrawSupplyLines();
    EXPECT_EQ(world->GetSupplyLineCount(), 0);
    // With the toggle in column 0 the same call drew nothing, although the line was already set.
    // The toggle is read when drawing, so a change of it needs another DrawSupplyLines.
    scene.GetSprite(51517)->SetCol(1);
    world->DrawSupplyLines();
    EXPECT_EQ(world->GetSupplyLineCount(), 2);
    // Line objects take COLORREFs: the covered first step is full red (0x0000FF as 0x00BBGGRR).
    for (const CDDRenderObject* object : scene.GetLines())
        if (object->GetID() == CDDModeWrld::SUPPLY_LINE_FIRST_ID)
        {
            EXPECT_EQ(static_cast<const CDDLine*>(object)->m_dwColor, 0x0000FFu);
        }
    StopShell();
}

TEST_F(WorldMapDisplay, TheOverlayRepaintsOnlyWhileOneOfItsButtonsIsPressed)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScene& scene = *world->GetScene();
    // Neither overlay button is pressed yet, so this call must return without painting and the
    // count stays 0.
    world->UpdateInfluenceMap();
    EXPECT_EQ(world->GetInfluenceRepaintCount(), 0);
    // Until the overlay is first painted, its picture is the shipped tile, not one the size of the field.
    const CDDImageSet* tile = scene.GetImageSet(18107);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->GetImage(), nullptr);
    EXPECT_LT(tile->GetImage()->GetWidth(), 8640);
    FillOwnerGrid(*world->GetCampaign());
    scene.GetSprite(51528)->SetCol(1);
    // The marker is shown before the first paint on purpose. Painting replaces the sprite, and the
    // new one must take over being shown.
    world->ShowMarkerSprite(true);
    world->UpdateInfluenceMap();
    EXPECT_EQ(world->GetInfluenceRepaintCount(), 1);
    // The overlay covers the field; the capital's cell now carries a tile. Its sprite was made again
    // over the new picture, at the picture's size, and is still shown.
    CDDImageSet* overlay = scene.GetImageSet(18107);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->GetImage(), nullptr);
    EXPECT_EQ(overlay->GetImage()->GetWidth(), 8640);
    // The sprite has to be fetched after the paint, since a pointer taken earlier would belong to
    // the one that was replaced.
    const CDDSprite* sprite = scene.GetSprite(CWrldIdPlan::MARKER.Encode(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetImageSet(), overlay);
    EXPECT_FALSE(sprite->IsHidden());
    const CCastle* capital =
        world->GetCampaign()->GetNations().FindById(world->GetPlayerNationId())->GetCapital();
    ASSERT_NE(capital, nullptr);
    const CPt2i cell = world->GetCampaign()->GetLandPathMap().WorldToCell(capital->GetPosition());
    // A cell is 15 pixels wide and high and is read at its middle: cell 4 at 4 * 15 + 7 = 67. A
    // value of 0 would mean that nothing was painted there.
    EXPECT_NE(overlay->GetImage()->GetPixelRGB(cell.x * 15 + 7, cell.y * 15 + 7), 0u);
    world->SetInfluenceView(2);
    scene.GetSprite(51528)->SetCol(0);
    scene.GetSprite(51535)->SetCol(1);
    // The other view with its own button pressed gives one more repaint, so the count goes from 1
    // to 2.
    world->UpdateInfluenceMap();
    EXPECT_EQ(world->GetInfluenceRepaintCount(), 2);
    EXPECT_EQ(scene.GetImageSet(18107), overlay); // made once
    StopShell();
}

TEST_F(WorldMapDisplay, TheCastleInfoIconShowsTheModesValueAsItsColumn)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CCastle* castle = *campaign.GetCastles().begin();
    ASSERT_NE(castle, nullptr);
    const CDDSprite* info = world->GetScene()->GetSprite(CWrldIdPlan::CASTLE_INFO.Encode(castle->GetId()));
    ASSERT_NE(info, nullptr);
    CCastleResource& res = castle->GetResources();
    // The castle's flags, supplies and treasury are kept so that the values the table writes can
    // be put back at the end.
    const int32_t control = castle->m_nControlFlags;
    const int32_t supplies = res.m_nSupplies, treasury = res.m_nTreasury;
    // In modes 0 and 2 the column is the amount in whole thousands, held between 0 and 6: supplies
    // of 3999 give 3, 99000 gives 6 and -5 gives 0, while a treasury of 2500 gives 2 and 7000
    // gives 6. The setters write straight into the castle and run in order, so a value stays set
    // for the rows after it.
    const struct
    {
        int mode;
        std::function<void()> set;
        int column;
    } cases[] = {
        {0, [&] { res.m_nSupplies = 3999; }, 3},
        {0, [&] { res.m_nSupplies = 99000; }, 6},
        {0, [&] { res.m_nSupplies = -5; }, 0},
        {1, [&] { castle->m_nControlFlags = CCastle::CONTROL_SELF; }, 1},
        {2, [&] { res.m_nTreasury = 2500; }, 2},
        {2, [&] { res.m_nTreasury = 7000; }, 6},
        {3, [&] { res.InitFromTotal(0); }, 0},
        {7, [] {}, 0},
    };
    for (const auto& c : cases)
    {
        c.set();
        world->UpdateCastleInfoIcon(castle, c.mode);
        EXPECT_FALSE(info->IsHidden()) << "mode " << c.mode;
        // The sheet has one row for each mode from 0 to 3, and other modes are held to the
        // nearest: mode 7 shows row 3.
        EXPECT_EQ(info->GetRow(), std::clamp(c.mode, 0, 3)) << "mode " << c.mode;
        EXPECT_EQ(info->GetCol(), c.column) << "mode " << c.mode;
    }
    // Mode 4 hides the icon, although 7 in the table above left it shown. The two must be told
    // apart before the mode is held to the range of rows, or 4 would come out as row 3.
    world->UpdateCastleInfoIcon(castle, 4);
    EXPECT_TRUE(info->IsHidden());
    castle->m_nControlFlags = control;
    res.m_nSupplies = supplies;
    res.m_nTreasury = treasury;
    StopShell();
}

TEST_F(WorldMapDisplay, AButtonsTooltipAppearsAfterOneSecond)
{
    Enter();
    CDDScene& scene = *World()->GetScene();
    const CDDSprite* palace = scene.GetSprite(51525);
    ASSERT_NE(palace, nullptr);
    const CDDSprite* tip = palace->GetToolTip();
    ASSERT_NE(tip, nullptr);
    // Points at the middle of the button, so that the scene finds it under the mouse.
    Send(WM_MOUSEMOVE, 0, palace->GetX() + palace->GetWidth() / 2, palace->GetY() + palace->GetHeight() / 2);
    // This frame notices the button and starts the wait. The 999 + 1 ms are counted from here, so
    // leaving it out would shift the moment the tooltip appears.
    ASSERT_EQ(Frame(), S_OK);
    m_Clock.Advance(999);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_TRUE(tip->IsHidden());
    m_Clock.Advance(1);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_FALSE(tip->IsHidden());
    StopShell();
}

// Each tooltip of the bar around the minimap and of the army panel, where it opens after the pointer
// rested on its button: inside the window, and clear of its own button and of every other button (the
// sprites a press acts on: the toggles, the sprites with a tooltip, the date panel's flag). With
// VELLGARD_SCREEN_WALK_PICTURES=<folder> each is also written there as a PNG picture.
TEST_F(WorldMapDisplay, EachBarTooltipOpensInsideTheWindowAndOffEveryOtherButton)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    // The first army of the player's is selected and its panel opened before the buttons are
    // gathered, so that the panel counts in the checks too.
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->GetNationId() == campaign.GetPlayerNationId())
        {
            world->SetSelectedArmy(army);
            world->ShowArmyPanel(army, true, false);
            break;
        }
    ASSERT_EQ(Frame(), S_OK);
    // The overlay flag is needed in every case, so a sprite without it is no button even if it has
    // a tooltip. The flag in the date panel is let in by its id ranges.
    const auto isButton = [](const CDDSprite& sprite)
    {
        const int id = sprite.GetID();
        return (sprite.GetFlags() & DDRO_OVERLAY) != 0 &&
               ((sprite.GetFlags() & DDRO_TOGGLE) != 0 || sprite.GetToolTip() != nullptr ||
                CWrldIdPlan::NATION_EMBLEM.Contains(id) || CWrldIdPlan::NATION_FLAG_BKGND.Contains(id));
    };
    // Gathered once, before the first hover, and from shown sprites only, so every tooltip is
    // compared with the same set of buttons.
    std::vector<const CDDSprite*> buttons;
    for (const auto& entry : scene.GetSpriteMap())
        if (!entry.second->IsHidden() && isButton(*entry.second))
            buttons.push_back(entry.second);
    int tips = 0;
    for (const CDDSprite* button : buttons)
    {
        if (!button->GetToolTip() || !button->IsToolTipEnabled())
            continue;
        // A point the scene finds the button at (a button's corners may be transparent).
        const CRect rc = button->GetRect();
        CPt2i at(-1, -1);
        // Tries rows from the middle outwards and each from left to right, until the scene itself
        // answers with this button. For a button from 700 to 740 that is row 720 first, then 719
        // and 721, then 718 and 722. at.x stays -1 when no point is found.
        for (int y = (rc.top + rc.bottom) / 2, dy = 0; at.x < 0 && dy <= (rc.bottom - rc.top) / 2; ++dy)
            for (const int yy : {y - dy, y + dy})
                for (int x = rc.left; at.x < 0 && x < rc.right; ++x)
                    if (scene.GetSpriteAtPoint(CPt2i(x, yy), false) == button)
                        at = CPt2i(x, yy);
        if (at.x < 0)
            continue; // covered by another button: never hovered
        // The pointer first goes to the corner and gets a frame there. That ends the hover on the
        // button before, so the next one starts a full wait of its own.
        Send(WM_MOUSEMOVE, 0, 0, 0);
        ASSERT_EQ(Frame(), S_OK);
        Send(WM_MOUSEMOVE, 0, at.x, at.y);
        ASSERT_EQ(Frame(), S_OK);
        m_Clock.Advance(1000);
        ASSERT_EQ(Frame(), S_OK);
        const CDDSprite* tip = button->GetToolTip();
        ASSERT_FALSE(tip->IsHidden()) << "button " << button->GetID();
        ++tips;
        const CRect box = tip->GetRect();
        const std::string name =
            "tooltip of button " + std::to_string(button->GetID()) + " at " + rt::TextFitRect(box);
        // The right and bottom edges of a box lie just outside it, so they may equal the screen's
        // width and height.
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= rt::TEXT_FIT_SCREEN_WIDTH &&
                    box.bottom <= rt::TEXT_FIT_SCREEN_HEIGHT)
            << name << " leaves the window";
        for (const CDDSprite* other : buttons)
            EXPECT_FALSE(rt::RectsOverlap(box, other->GetRect()))
                << name << " covers button " << other->GetID() << " at " << rt::TextFitRect(other->GetRect());
        if (const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES"); folder && *folder)
        {
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(
                rt::SavePng(*g_pRenderer->GetScreenImage(), std::string(folder) + "/world_map_tooltip_" +
                                                                std::to_string(button->GetID()) + ".png"));
        }
    }
    // Buttons that are covered or have no enabled tooltip are passed over above. The minimum keeps
    // the test from passing when nearly all of them were skipped.
    EXPECT_GE(tips, 15) << "the bar's tooltips were not all hovered";
    StopShell();
}

// The map's screen-fixed panels keep their texts in their boxes (support/TextFit.h, OverlayTextFaults):
// the date and turn panel, the button bar and the minimap as the map opens, then the army panel with its
// menu for each of the player's armies. With VELLGARD_SCREEN_WALK_PICTURES=<folder> each stop is also
// written there as a PNG picture, for a person to look at.
TEST_F(WorldMapDisplay, ThePanelsKeepTheirTextsInTheirBoxes)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    // Draws a frame first, so that the check and the picture see the panel as it now stands.
    // Faults are added without stopping, so one run covers all stops.
    const auto stop = [&](const std::string& where)
    {
        ASSERT_EQ(Frame(), S_OK);
        for (const std::string& fault : rt::OverlayTextFaults(*world->GetScene()))
            ADD_FAILURE() << where << ": " << fault;
        const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES");
        if (!folder || !*folder)
            return;
        std::filesystem::create_directories(folder);
        // Spaces become underscores in the file name: "army panel 7" is written as
        // world_map_army_panel_7.png.
        std::string name = "world map " + where;
        std::replace(name.begin(), name.end(), ' ', '_');
        EXPECT_TRUE(rt::SavePng(*g_pRenderer->GetScreenImage(), std::string(folder) + "/" + name + ".png"));
    };
    stop("opened");
    int shown = 0;
    for (CWorldArmy* army : campaign.GetWorldArmies())
        if (army && army->GetNationId() == campaign.GetPlayerNationId())
        {
            world->SetSelectedArmy(army);
            world->ShowArmyPanel(army, true, false);
            stop("army panel " + std::to_string(army->m_nId.Get()));
            ++shown;
        }
    EXPECT_GT(shown, 0) << "the player has no army to show";
    StopShell();
}

// The map around the player's capital with castles of all five size classes, flags, the date panel,
// the minimap and one selected army with its route and supply lines; then the overlay in each view.
TEST_F(WorldMapDisplay, GoldenPicturesOfTheMapAndItsOverlay)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    const CPt2i centre = world->GetViewCentre();
    std::vector<CCastle*> castles(campaign.GetCastles().begin(), campaign.GetCastles().end());
    // Squared distances give the same order as true ones without a root. The stable sort leaves
    // castles at equal distance in the campaign's order, so the same five are changed on every run
    // and the picture stays the same.
    std::stable_sort(castles.begin(), castles.end(),
                     [&](const CCastle* a, const CCastle* b)
                     {
                         const CPt2i da = a->GetPosition() - centre, db = b->GetPosition() - centre;
                         return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
                     });
    // One population for each size class: 10000 is class 0, 30000 class 1, 60000 class 2, 100000
    // class 3 and 200000 class 4.
    const int32_t populations[5] = {10000, 30000, 60000, 100000, 200000};
    for (size_t i = 0; i < castles.size() && i < 5; ++i)
        castles[i]->GetResources().m_nPopulation = populations[i];
    // Writing the populations does not touch the sprites; this call brings their columns up to
    // date.
    world->UpdateCitySizeSprites();
    // Zoomed out, so that the five castles nearest the capital are in view.
    world->GetScrollScene()->SetZoom(0.25);
    world->GetScrollScene()->CenterViewAt(centre);

    CWorldArmy* army = nullptr;
    // Here the army must also be the player's, unlike in the test of the lines.
    for (CWorldArmy* a : campaign.GetWorldArmies())
        if (a->m_nKind == CWorldArmy::KIND_LAND && a->GetNationId() == campaign.GetPlayerNationId())
        {
            army = a;
            break;
        }
    ASSERT_NE(army, nullptr);
    world->SetSelectedArmy(army);
    world->UpdateArmySprites(army);
    const CPt2i p = army->GetPosition();
    army->m_PlannedRoute = CPt2iList();
    // Eight steps, each 15 to the right and 5 down, with 6.0 moves left to pay for them. This is
    // the planned route, whereas the test of the lines fills the working route.
    for (int i = 1; i <= 8; ++i)
        army->m_PlannedRoute.PushBack(CPt2i(p.x + 15 * i, p.y + 5 * i));
    army->m_dMovementPoints = 6.0;
    world->DrawRouteLines();
    scene.GetSprite(51517)->SetCol(1);
    // Four points make three lines, whose amounts run through the colours: more than the need
    // gives full red, half of it about half red, and 0 black.
    world->SetSupplyLine({p + CPt2i(-120, -60), p + CPt2i(-80, -40), p + CPt2i(-40, -20), p},
                         {army->GetSupplyNeed() + 1, army->GetSupplyNeed() / 2, 0});
    world->DrawSupplyLines();
    world->ShowArmyPanel(army, false, true);
    ASSERT_EQ(Frame(), S_OK);
    // The second tolerance value is a five-hundredth of the screen's pixels: 1024 * 768 / 500 =
    // 1572 in whole numbers.
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "world_map_display.png",
                            rt::GoldenTolerance{16, 1024 * 768 / 500});

    const struct
    {
        int button, view;
        const char* golden;
    } views[] = {{51528, 1, "world_map_overlay_nations.png"}, {51535, 2, "world_map_overlay_relations.png"}};
    // Filled only after the first picture is taken, as the map without its overlay does not need
    // the owners.
    FillOwnerGrid(campaign);
    // Each round presses one button and releases the other, so the view painted is the one just
    // set and nothing carries over from the round before.
    for (const auto& v : views)
    {
        scene.GetSprite(51528)->SetCol(v.button == 51528 ? 1 : 0);
        scene.GetSprite(51535)->SetCol(v.button == 51535 ? 1 : 0);
        world->SetInfluenceView(v.view);
        world->UpdateInfluenceMap();
        world->ShowMarkerSprite(true);
        ASSERT_EQ(Frame(), S_OK);
        rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), v.golden, rt::GoldenTolerance{16, 1024 * 768 / 500});
    }
    StopShell();
}

TEST_F(WorldMapDisplay, TheArmyPanelShowsTheSelectedArmyAndItsGeneral)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    CWorldArmy* army = nullptr;
    // The leader must be found among the campaign's persons, because the panel's icons are checked
    // for an army with a known general.
    for (CWorldArmy* a : campaign.GetWorldArmies())
        if (a->m_nKind == CWorldArmy::KIND_LAND && a->GetNationId() == campaign.GetPlayerNationId() &&
            campaign.GetPersons().FindById(a->m_nLeaderId))
        {
            army = a;
            break;
        }
    ASSERT_NE(army, nullptr);
    CWrldArmyMenuPanel& panel = world->GetArmyMenuPanel();
    EXPECT_FALSE(panel.IsVisible());

    // A fortified army under the player's control leaves its fort when selected and keeps no moves.
    army->m_bAutomatic = 0;
    army->m_bEncamped = 1;
    army->m_dMovementPoints = 12.0;
    world->ShowArmyPanel(army, true, true);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(world->IsMoveOrderArmed());
    EXPECT_EQ(army->m_bEncamped, 0);
    EXPECT_EQ(army->m_dMovementPoints, 0.0);
    EXPECT_EQ(scene.GetSprite(51510)->GetCol(), 1);
    ASSERT_NE(panel.GetTextLine(3), nullptr);
    EXPECT_EQ(panel.GetTextLine(3)->GetText(), u"" + [&] {
        const std::string n = std::to_string(army->GetUnitCount());
        return std::u16string(n.begin(), n.end());
    }());
    EXPECT_NE(scene.GetSprite(87864), nullptr); // the job icon always
    EXPECT_FALSE(scene.GetSprite(51522)->IsHidden());

    // Under the computer's control the army stays fortified.
    army->m_bAutomatic = 1;
    army->m_bEncamped = 1;
    army->m_dMovementPoints = 12.0;
    world->ShowArmyPanel(army, true, false);
    EXPECT_EQ(army->m_bEncamped, 1);
    EXPECT_EQ(army->m_dMovementPoints, 12.0);
    EXPECT_TRUE(scene.GetSprite(51510)->IsHidden()); // buttons hidden again without keepButtons

    // A leader missing from the campaign: the panel still shows, the icons are left alone.
    const int32_t leader = army->m_nLeaderId;
    // This id must not belong to a person in the sample campaign, or the search for the leader
    // would succeed.
    army->m_nLeaderId = 49999;
    world->ShowArmyPanel(army, false, false);
    EXPECT_TRUE(panel.IsVisible());
    army->m_nLeaderId = leader;

    world->ShowArmyPanel(nullptr, false, false);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_TRUE(panel.GetTextLine(3)->IsHidden());
    StopShell();
}

TEST_F(WorldMapDisplay, AlertIconsShowAComplaintBeforeAdviceAndANoticeLast)
{
    Enter();
    CDDModeWrld* world = World();
    CCampaignData& campaign = *world->GetCampaign();
    CDDScene& scene = *world->GetScene();
    CCastle* own = nullptr;
    CCastle* foreign = nullptr;
    // The own castle needs a resident, since the flags behind the icon are set on a person living
    // there. For the foreign one the first castle found is enough.
    for (CCastle* castle : campaign.GetCastles())
    {
        if (castle->GetOwnerNationId() == campaign.GetPlayerNationId())
        {
            if (!own && castle->GetResidentList().GetCount() > 0)
                own = castle;
        }
        else if (!foreign)
            foreign = castle;
    }
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    CPerson* resident = *own->GetResidentList().begin();
    const int32_t saved = resident->m_nSelectionFlags;
    const CDDSprite* alert = scene.GetSprite(CWrldIdPlan::CASTLE_ALERT.Encode(own->GetId()));
    ASSERT_NE(alert, nullptr);

    // Both bits are set and row 1 shows; with bit 1 alone, further down, it is row 0. So bit 2
    // wins over bit 1.
    resident->m_nSelectionFlags = saved | 1 | 2;
    world->UpdateCastleAlertIcons(own);
    EXPECT_FALSE(alert->IsHidden());
    EXPECT_EQ(alert->GetRow(), 1);
    resident->m_nSelectionFlags = (saved & ~2) | 1;
    world->UpdateCastleAlertIcons(own);
    EXPECT_EQ(alert->GetRow(), 0);
    // Both bits are cleared, so the notice added next is the only reason left for an icon, and row
    // 2 shows.
    resident->m_nSelectionFlags = saved & ~3;
    world->GetCastleNoticeList().Add(own->GetId(), std::make_unique<CDlgHelp>(0));
    world->UpdateCastleAlertIcons(own);
    EXPECT_FALSE(alert->IsHidden());
    EXPECT_EQ(alert->GetRow(), 2);
    // With the bits cleared and the notices gone no reason is left, so the icon must be hidden
    // again and not keep its last row.
    world->GetCastleNoticeList().Clear();
    world->UpdateCastleAlertIcons(own);
    EXPECT_TRUE(alert->IsHidden());
    // Puts back the resident's flags, of which only the two lowest bits were changed.
    resident->m_nSelectionFlags = saved;

    // Another nation's castle never shows them.
    for (CPerson* person : foreign->GetResidentList())
        person->m_nSelectionFlags |= 2;
    world->UpdateCastleAlertIcons(foreign);
    EXPECT_TRUE(scene.GetSprite(CWrldIdPlan::CASTLE_ALERT.Encode(foreign->GetId()))->IsHidden());
    StopShell();
}

TEST_F(WorldMapDisplay, AButtonActsOnlyWhenReleasedOverItselfAndNotWhenDimmed)
{
    Enter();
    CDDModeWrld* world = World();
    CDDScene& scene = *world->GetScene();
    // The set is given the map's way of finding the sprite under a point, so a button can only be
    // pressed where the map itself finds it.
    CUiButtonSet buttons([world](const CPt2i& p) { return world->GetSpriteAtPointIgnoringMarker(p); });
    CDDSprite* palace = scene.GetSprite(51525);
    CDDSprite* options = scene.GetSprite(51526);
    ASSERT_NE(palace, nullptr);
    ASSERT_NE(options, nullptr);
    buttons.Add(palace);
    buttons.Add(options);
    const CPt2i onPalace(palace->GetX() + palace->GetWidth() / 2, palace->GetY() + palace->GetHeight() / 2);
    const CPt2i elsewhere(300, 300);

    EXPECT_EQ(buttons.OnButtonDown(onPalace), palace);
    // Column 1 is the pressed picture. It has to go back to 0 on release whether or not the button
    // acts, as the release elsewhere shows below.
    EXPECT_EQ(palace->GetCol(), 1);
    EXPECT_EQ(buttons.OnButtonUp(onPalace), palace); // acts
    EXPECT_EQ(palace->GetCol(), 0);

    EXPECT_EQ(buttons.OnButtonDown(onPalace), palace);
    EXPECT_EQ(buttons.OnButtonUp(elsewhere), nullptr); // released outside: nothing
    EXPECT_EQ(palace->GetCol(), 0);

    buttons.SetDimmed(palace, true);
    EXPECT_FLOAT_EQ(palace->GetOpacity(), 0.6f);
    EXPECT_EQ(buttons.OnButtonDown(onPalace), nullptr); // inert
    EXPECT_EQ(palace->GetCol(), 0);
    // The dimmed button did not take the press, so there is nothing for this release to complete,
    // although it happens over the button.
    EXPECT_EQ(buttons.OnButtonUp(onPalace), nullptr);
    // Lifting the dimming makes the button answer again, with no need to add it a second time.
    buttons.SetDimmed(palace, false);
    EXPECT_EQ(buttons.OnButtonDown(onPalace), palace);
    EXPECT_EQ(buttons.OnButtonUp(onPalace), palace);
    StopShell();
}

// Every sheet of the art manifest loads as an image set of its stated cells.
TEST_F(WorldMapDisplay, EverySheetOfTheArtManifestLoadsWithItsCells)
{
    Enter();
    CDDScene& scene = *World()->GetScene();
    int id = 95000; // ids no image set of the map uses
    for (const SWorldArtEntry& entry : WORLD_MAP_ART_MANIFEST)
    {
        // Each sheet gets an id of its own, so no image set takes the place of one loaded before
        // it.
        const CDDImageSet* set = scene.NewImageSet(entry.pszPath, id++, entry.nRows, entry.nColumns, nullptr, true);
        ASSERT_NE(set, nullptr) << entry.pszPath;
        ASSERT_NE(set->GetImage(), nullptr) << entry.pszPath;
        // The picture must be exactly its cells side by side: four columns of 32 pixels need a
        // width of 128. Any other size would shift the cells cut from it.
        EXPECT_EQ(set->GetImage()->GetWidth(), entry.nCellWidth * entry.nColumns) << entry.pszPath;
        EXPECT_EQ(set->GetImage()->GetHeight(), entry.nCellHeight * entry.nRows) << entry.pszPath;
        EXPECT_EQ(set->m_nCellWidth, entry.nCellWidth) << entry.pszPath;
    }
    StopShell();
}

// The map plays one of its three tunes (the sample data's synthesised loops) as sound 13.
TEST_F(WorldMapDisplayMusic, TheMapPlaysOneOfItsTunes)
{
    // Passing true asks for the sound layer at the start of the shell, before the menu and the
    // map; the other tests leave it out.
    Enter(true);
    ASSERT_NE(g_pSoundX, nullptr);
    // The search goes by the sound's id and not by tune, so the test holds whichever of the tunes
    // was picked.
    CWaveSound* music = g_pSoundX->FindSound(13);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
}
