// The battle interface drawn over the sample battlefield under a real context (xvfb-run with llvmpipe):
// the own page with a division selected (its card, the division orders) and the army formation panel
// open, then the allied page; each cut to the panels (the pixels under no shown screen-fixed sprite
// blacked out) and compared with its golden picture; the division card shows its general's name.
//
// Golden tolerance as the battle frame's: a pixel matches when each channel is within 12; at most 1% of
// the pixels may differ. VELLGARD_UPDATE_GOLDEN=1 writes the golden pictures instead.
#include "battlemode/BattleInterface.h"

#include "base/MyImage.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "campaign/CampaignShell.h"
#include "people/PersonNameLists.h"
#include "shell/gamedefs.h"
#include "support/BattleDescriptions.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/ScopedWorld.h"
#include "support/SampleBattlefieldGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The game's texts name a person by the name itself (the sample tree holds no person-name texts).
class CNamesShell : public CCampaignShellServices
{
public:
    std::u16string GetPersonText(const char* pszName, const CPerson*, const CCastleList*) const override
    {
        const std::string strName = pszName ? pszName : "";
        return strName.empty() ? u"Unknown" : std::u16string(strName.begin(), strName.end());
    }
};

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
    // The panels: from the top of the formation panel to the bottom of the screen, cut to the panels'
    // own pictures: a pixel under no shown screen-fixed sprite is black, so the battlefield behind the
    // panels (its figures, its light) is not part of the picture.
    CMyImage Panels(sampleview::CSampleBattleScene& scene)
    {
        scene.PrepareForRendering();
        EXPECT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        const CRect cut(0, 380, 1024, 768);
        const int nWidth = cut.right - cut.left;
        const int nHeight = cut.bottom - cut.top;
        CMyImage panels = rt::CropScreenImage(frame, cut);
        std::vector<uint8_t> covered(static_cast<size_t>(nWidth * nHeight), 0);
        int nSprites = 0;
        for (CDDRenderObject* object : scene.GetRenderList())
        {
            const auto* sprite = object && object->IsSprite() ? dynamic_cast<CDDSprite*>(object) : nullptr;
            if (!sprite || sprite->IsHidden() || (sprite->GetFlags() & C3DSCROLL_OVERLAY_FLAG) == 0)
                continue;
            ++nSprites;
            const int x0 = std::max(sprite->GetX(), cut.left);
            const int x1 = std::min(sprite->GetX() + sprite->GetWidth(), cut.right);
            const int y0 = std::max(sprite->GetY(), cut.top);
            const int y1 = std::min(sprite->GetY() + sprite->GetHeight(), cut.bottom);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    covered[static_cast<size_t>((y - cut.top) * nWidth + (x - cut.left))] = 1;
        }
        EXPECT_GT(nSprites, 20);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                if (!covered[static_cast<size_t>(y * nWidth + x)])
                    panels.SetPixel(x, y, 0);
        return panels;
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

    CNamesShell names;
    rt::ScopedShell shell(names);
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
