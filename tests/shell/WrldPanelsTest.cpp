// The world map's panels: each range of the map's id plan belongs to exactly one panel, and every
// sprite and text block the map makes lies in the ranges of the plans.
#include "WorldMapFixture.h"

#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldIdPlan.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace
{
struct SPanelIds
{
    const char* name;
    std::span<const IdRange> ranges;
};

// Each panel's ranges, as the panels declare them.
const SPanelIds PANELS[] = {
    {"city marks", CWrldCityMarks::SPRITE_IDS},   {"armies", CWrldArmyLayer::SPRITE_IDS},
    {"button bar", CWrldButtonBar::SPRITE_IDS},   {"date panel", CWrldDatePanel::SPRITE_IDS},
    {"overlay", CWrldInfluenceOverlay::SPRITE_IDS}, {"army panel", CWrldArmyPanel::SPRITE_IDS},
    {"minimap", CWrldMiniMapPanel::SPRITE_IDS},
};

bool SameRange(const IdRange& a, const IdRange& b)
{
    return a.base == b.base && a.span == b.span;
}
} // namespace

TEST(WrldPanels, EachRangeOfThePlanBelongsToExactlyOnePanel)
{
    const CWrldIdPlan plan;
    for (const CUiIdPlan::SEntry& entry : plan.GetEntries())
    {
        std::vector<std::string> owners;
        for (const SPanelIds& panel : PANELS)
            for (const IdRange& range : panel.ranges)
                if (SameRange(range, entry.range))
                    owners.push_back(panel.name);
        EXPECT_EQ(owners.size(), 1u) << entry.strName;
    }
    for (const SPanelIds& panel : PANELS)
        for (const IdRange& range : panel.ranges)
        {
            const CUiIdPlan::SEntry* entry = plan.Find(range.base);
            ASSERT_NE(entry, nullptr) << panel.name << " " << range.base;
            EXPECT_TRUE(SameRange(entry->range, range)) << panel.name << " " << range.base;
        }
}

// The text blocks have a plan of their own: the date panel's four texts, the legend's title and its rows,
// the loading text and the army panel's lines lie in it, apart from each other.
TEST(WrldPanels, TheTextPlanHoldsEveryTextOfTheMap)
{
    const CUiIdPlan& texts = CWrldIdPlan::TextPlan();
    ASSERT_EQ(texts.GetEntries().size(), 4u);
    for (int id : {CDDModeWrld::DATE_TEXT_YEAR, CDDModeWrld::DATE_TEXT_ERA, CDDModeWrld::DATE_TEXT_MONTH,
                   CDDModeWrld::DATE_TEXT_TURN})
        EXPECT_TRUE(CWrldIdPlan::DATE_TEXTS.Contains(id)) << id;
    EXPECT_TRUE(CWrldIdPlan::LEGEND_TEXTS.Contains(CDDModeWrld::LEGEND_TEXT_FIRST_ID + CWrldIdPlan::LEGEND_MAX_ROWS));
    EXPECT_TRUE(CWrldIdPlan::LOADING_TEXT.Contains(CDDModeWrld::LOADING_TEXT_ID));
}

class WrldPanelsOnTheMap : public WorldMapTest
{
};

// After the start and with an army selected (the panel's general icons made), each sprite of the map
// belongs to exactly one panel, and each text block lies in the text plan. (The bottom panel's picture,
// sprite 2, counts as the first castle sprite's: the sample's cities have ids from 1.)
TEST_F(WrldPanelsOnTheMap, EverySpriteAndTextOfTheMapBelongsToOnePanel)
{
    CDDModeWrld* world = World();
    CWorldArmy* army = nullptr;
    for (CWorldArmy* each : m_pCampaign->GetWorldArmies())
        if (each && each->GetNationId() == m_nPlayer)
        {
            army = each;
            break;
        }
    ASSERT_NE(army, nullptr);
    world->SelectArmy(army, true, true, true, true, true, true);
    const CDDScene& scene = *world->GetScene();
    int sprites = 0;
    for (const auto& [id, sprite] : scene.GetSpriteMap())
    {
        int owners = 0;
        for (const CWrldPanel* panel : world->GetPanels())
            owners += panel->OwnsSprite(id) ? 1 : 0;
        EXPECT_EQ(owners, 1) << "sprite " << id;
        ++sprites;
    }
    EXPECT_GT(sprites, 0);
    EXPECT_NE(scene.GetSprite(CWrldIdPlan::PANEL_ICONS.Encode(2)), nullptr);
    for (const auto& [id, block] : scene.GetTextBlockMap())
        EXPECT_NE(CWrldIdPlan::TextPlan().Find(id), nullptr) << "text block " << id;
}
