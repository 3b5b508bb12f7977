// The formation-order panels without a display: entry counts with the single-precision factor, the
// page-button cells, paging that wraps, the diagrams drawn into each button's own picture (a slot naming
// a formation the set lacks draws nothing), and an empty panel without a formation set.
#include "battlemode/BattleFormationPanel.h"

#include "army/ArmyFormation.h"
#include "base/MyImage.h"
#include "battle/BattleServices.h"
#include "battle/FormationSet.h"
#include "base/MyFile.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "support/InSampleTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int ARMY_PREV = 20433;
constexpr int ARMY_NEXT = 20432;

// The army panel of a set of n army formations (ids 100 + k) whose slots name division formations the
// set lacks.
struct SArmyPanel
{
    explicit SArmyPanel(int n)
    {
        for (int k = 0; k < n; ++k)
            set.GetArmyFormations().Add(new CArmyFormation(100 + k));
        panel.Build(scene, &set, true, CPt2i(827, 607));
    }
    CFormationSet set;
    C3DScrollScene scene;
    CFormationOrderPanel panel{ARMY_FORMATION_PANEL_IDS};
};

class FormationPanelTest : public testdata::InSampleTree
{
protected:
    static bool Shown(const C3DScrollScene& scene, int id)
    {
        const CDDSprite* s = scene.GetSprite(id);
        return s && !s->IsHidden();
    }
    // A white two-cell picture w x h as an image set.
    static std::unique_ptr<CDDImageSet> White(int w, int h)
    {
        auto* image = new CMyImage();
        EXPECT_EQ(image->Create(h, w, w * 3, 25), S_OK);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->SetPixel(x, y, 0xFFFFFF);
        return std::make_unique<CDDImageSet>(1, 1, 2, w / 2, h, false, false, image, nullptr);
    }
    static int DarkPixels(const CDDImageSet& set, int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < set.GetImage()->GetHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                n += set.GetImage()->GetPixelRGB(x, y) != 0xFFFFFF ? 1 : 0;
        return n;
    }
};

TEST_F(FormationPanelTest, EntryCountsWithTheSinglePrecisionFactor)
{
    const std::pair<int, int> counts[] = {{0, 0},   {1, 1},   {16, 16},       {17, 19},
                                          {30, 33}, {31, 34}, {201, 201 + 14}};
    for (const auto& [n, entries] : counts)
        EXPECT_EQ(CFormationOrderPanel::EntryCount(n), entries) << n;
}

// 16 formations: one page without page entries; 17: the page-button cell at 15, the last entry 20433,
// two pages wrapping both ways; 31: three pages, the third with the 31st formation and the page button.
TEST_F(FormationPanelTest, EntriesAndPages)
{
    {
        SArmyPanel p(16);
        const C3DScrollScene& scene = p.scene;
        CFormationOrderPanel& panel = p.panel;
        EXPECT_EQ(panel.GetEntryCount(), 16);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(panel.GetEntries()[k], 20231 + k);
        EXPECT_FALSE(Shown(scene, 20230));
        panel.SetPage(1);
        EXPECT_TRUE(Shown(scene, 20230));
        EXPECT_EQ(panel.GetPage(), 0);
        EXPECT_TRUE(Shown(scene, 20246));
        EXPECT_FALSE(Shown(scene, ARMY_PREV));
        EXPECT_EQ(panel.FormationOfSprite(20231 + 3), 103);
        EXPECT_EQ(panel.FormationOfSprite(ARMY_PREV), -1);
    }
    {
        SArmyPanel p(17);
        const C3DScrollScene& scene = p.scene;
        CFormationOrderPanel& panel = p.panel;
        ASSERT_EQ(panel.GetEntryCount(), 19);
        EXPECT_EQ(panel.GetEntries()[15], ARMY_PREV);
        EXPECT_EQ(panel.GetEntries()[16], 20231 + 15);
        EXPECT_EQ(panel.GetEntries()[17], 20231 + 16);
        EXPECT_EQ(panel.GetEntries()[18], ARMY_PREV);
        EXPECT_EQ(panel.GetPageCount(), 2);
        // The cells of page 1 are those of page 0.
        EXPECT_EQ(scene.GetSprite(20231 + 15)->GetPos(), scene.GetSprite(20231)->GetPos());
        const CDDSprite* prev = scene.GetSprite(ARMY_PREV);
        EXPECT_EQ(scene.GetSprite(ARMY_NEXT)->GetPos(), prev->GetPos() + CPt2i(0, prev->GetHeight() + 3));
        panel.SetPage(-1);
        EXPECT_EQ(panel.GetPage(), 1);
        EXPECT_TRUE(Shown(scene, 20231 + 16));
        EXPECT_FALSE(Shown(scene, 20231));
        EXPECT_TRUE(Shown(scene, ARMY_NEXT));
        panel.SetPage(2);
        EXPECT_EQ(panel.GetPage(), 0);
        EXPECT_TRUE(Shown(scene, 20231));
        EXPECT_FALSE(Shown(scene, 20231 + 16));
        panel.Show(false);
        EXPECT_FALSE(Shown(scene, 20230));
        EXPECT_FALSE(Shown(scene, ARMY_NEXT));
    }
    {
        SArmyPanel p(31);
        const C3DScrollScene& scene = p.scene;
        CFormationOrderPanel& panel = p.panel;
        ASSERT_EQ(panel.GetEntryCount(), 34);
        EXPECT_EQ(panel.GetPageCount(), 3);
        EXPECT_EQ(panel.GetEntries()[32], 20231 + 30);
        EXPECT_EQ(panel.GetEntries()[33], ARMY_PREV);
        panel.SetPage(2);
        EXPECT_TRUE(Shown(scene, 20231 + 30));
        EXPECT_TRUE(Shown(scene, ARMY_PREV));
    }
}

// The diagrams: the default set's formations draw dots, the same in both cells; a slot naming a
// formation the set lacks draws none; without a set the panel is empty and nothing fails.
TEST_F(FormationPanelTest, Diagrams)
{
    CFormationSet set;
    CMyFile file;
    ASSERT_TRUE(BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_FORMATIONS, "rb"));
    ASSERT_TRUE(set.Read(file));
    ASSERT_GT(set.GetArmyFormations().GetCount(), 0);
    ASSERT_GT(set.GetDivFormations().GetCount(), 0);

    // Cells wide enough that no dot crosses into the other cell.
    auto army = White(256, 32);
    BATTLEUI_DrawArmyFormationIcon(army.get(), &set, (*set.GetArmyFormations().begin())->GetId());
    const int left = DarkPixels(*army, 0, 128);
    EXPECT_GT(left, 0);
    EXPECT_EQ(DarkPixels(*army, 128, 256), left);

    auto division = White(64, 32);
    BATTLEUI_DrawDivisionFormationIcon(division.get(), &set, (*set.GetDivFormations().begin())->GetId());
    EXPECT_GT(DarkPixels(*division, 0, 32), 0);

    CFormationSet lacking;
    lacking.GetArmyFormations().Add(new CArmyFormation(7));
    for (int j = 0; j < ARMY_FORMATION_SLOTS; ++j)
        lacking.GetArmyFormations().GetFirst()->SetSlotDivFormationId(j, 9999);
    auto none = White(64, 32);
    BATTLEUI_DrawArmyFormationIcon(none.get(), &lacking, 7);
    BATTLEUI_DrawArmyFormationIcon(none.get(), nullptr, 7);
    BATTLEUI_DrawArmyFormationIcon(none.get(), &set, -2); // an id no formation has: no random pick
    EXPECT_EQ(DarkPixels(*none, 0, 64), 0);

    C3DScrollScene scene;
    CFormationOrderPanel panel(DIVISION_FORMATION_PANEL_IDS);
    panel.Build(scene, nullptr, false, CPt2i(827, 607));
    EXPECT_EQ(panel.GetEntryCount(), 0);
    ASSERT_NE(scene.GetSprite(20434), nullptr);
    panel.SetPage(0);
    EXPECT_TRUE(Shown(scene, 20434));
}
// Pressing and releasing: outside the frame hides; a release on the pressed button chooses its
// formation and hides; on the previous-page button it turns the page; released elsewhere nothing is
// chosen and the panel closes.
TEST_F(FormationPanelTest, PressAndRelease)
{
    SArmyPanel p(17);
    CFormationOrderPanel& panel = p.panel;
    const auto inside = [&](int id) { return p.scene.GetSprite(id)->GetPos() + CPt2i(2, 2); };
    panel.SetPage(0);
    panel.ButtonDown(CPt2i(10, 10));
    EXPECT_FALSE(panel.IsShown());

    panel.SetPage(0);
    panel.ButtonDown(inside(20231 + 2));
    EXPECT_EQ(p.scene.GetSprite(20231 + 2)->GetCol(), 1);
    EXPECT_EQ(panel.ButtonUp(inside(20231 + 2)), 102);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(p.scene.GetSprite(20231 + 2)->GetCol(), 0);

    panel.SetPage(0);
    panel.ButtonDown(inside(ARMY_PREV));
    EXPECT_EQ(panel.ButtonUp(inside(ARMY_PREV)), -1);
    EXPECT_EQ(panel.GetPage(), 1);
    EXPECT_TRUE(panel.IsShown());

    panel.ButtonDown(inside(20231 + 16));
    EXPECT_EQ(panel.ButtonUp(inside(ARMY_PREV)), -1);
    EXPECT_FALSE(panel.IsShown());
}
} // namespace
