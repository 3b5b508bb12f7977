// The battle interface drawn over the sample battlefield under a real context (xvfb-run with llvmpipe):
// the own page with a division selected (its card, the division orders) and the army formation panel
// open, then the allied page; each cut to the panels and compared with its golden picture.
//
// Golden tolerance as the battle frame's: a pixel matches when each channel is within 12; at most 1% of
// the pixels may differ. VELLGARD_UPDATE_GOLDEN=1 writes the golden pictures instead.
#include "battlemode/BattleInterface.h"

#include "base/MyImage.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "engine/FontManager.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "people/PersonNameLists.h"
#include "shell/gamedefs.h"
#include "support/BattleDescriptions.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/SampleBattlefieldGL.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class BattleInterfaceGLTest : public gltest::SampleFolderRendererTest
{
protected:
    // The game maps its fonts to their files at its start (GAME_BuildFontFileMaps); without the map the
    // division card's name, a text block of font 20, is not drawn.
    void SetUp() override
    {
        gltest::SampleFolderRendererTest::SetUp();
        CPersonNameLists::Reset();
        GAME_BuildFontFileMaps();
    }
    void TearDown() override
    {
        g_FontManager.m_Fonts.DeleteAll(true);
        g_FontManager.m_ImagePaths.Clear();
        g_FontManager.m_LookupPaths.Clear();
        CPersonNameLists::Reset();
        gltest::SampleFolderRendererTest::TearDown();
    }
    // The panels: from the top of the formation panel to the bottom of the screen.
    CMyImage Panels(sampleview::CSampleBattleScene& scene)
    {
        scene.PrepareForRendering();
        EXPECT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        return rt::CropScreenImage(frame, CRect(0, 380, 1024, 768));
    }
};

TEST_F(BattleInterfaceGLTest, TheOwnAndTheAlliedPage)
{
    sampleview::CSampleBattleScene scene;
    std::string error;
    ASSERT_TRUE(sampleview::BuildSampleBattlefield(scene, sampleview::GLTextureHooks(*m_pRenderer), error))
        << error;
    sampleview::SetUpBattleCamera(scene);

    testdata::CBattleDescription description;
    testdata::SArmyShape own;
    own.nArmy = 0;
    own.divisions = {0, 1, 2, 3, 4, 5, 6};
    own.bHuman = true;
    ASSERT_TRUE(description.AddArmy(own));
    testdata::SArmyShape enemy;
    enemy.nArmy = 1;
    enemy.divisions = {0, 1};
    enemy.nColor = 3;
    ASSERT_TRUE(description.AddArmy(enemy));
    testdata::SArmyShape ally;
    ally.nArmy = 2;
    ally.divisions = {0, 1, 2};
    ally.nColor = 5;
    ally.nSide = 0;
    ASSERT_TRUE(description.AddArmy(ally));
    description.Finish();
    SBattleFormationSets sets;
    CBattleSession session;
    SBattleSetUpResult result;
    ASSERT_TRUE(BATTLE_SetUpFromInfo(session, description.Info(), sets, 5, result)) << result.strError;

    CBattleInterface ui(scene, session, description.Info(), result.nLocalArmy, &sets.local);
    ui.Build();
    ui.SelectDivision(1, true, true);
    ui.Update(1000);
    ui.GetArmyFormationPanel().SetPage(0);
    rt::ExpectMatchesGolden(Panels(scene), "battle_interface_own_page.png", {12, 1024 * 388 / 100});

    ui.GetArmyFormationPanel().Show(false);
    ui.ClickFlagTab(bttlui::ALLY_FLAG_SMALL);
    ui.Update(2000);
    rt::ExpectMatchesGolden(Panels(scene), "battle_interface_allied_page.png", {12, 1024 * 388 / 100});
}
} // namespace
