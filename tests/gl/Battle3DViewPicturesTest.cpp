// The 3-D battle's view under a real context (xvfb-run with llvmpipe): the sample description of two
// computer armies built as the battle mode builds it (its scene, billboard types and view), drawn at
// frame 0 and after 200 frames, and the same battle in snow; each picture cut to the field around the
// armies and to the minimap (the interface panels are drawn by the battle interface, not here).
//
// Golden tolerance as the battle frame's: a pixel matches when each channel is within 12; at most 1%
// of the pixels may differ. VELLGARD_UPDATE_GOLDEN=1 writes the golden pictures instead.
#include "base/MyImage.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battlemode/Battle3DScene.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageTables.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "shell/gamedefs.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/SampleBattlefieldGL.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const CRect FIELD_CUT(112, 34, 912, 584);
const CRect MINIMAP_CUT(12, 604, 172, 764);
constexpr int32_t VIEW_ZOOM = 20;

class Battle3DViewPicturesTest : public gltest::SampleFolderRendererTest
{
protected:
    // The description's battle (weather kind as given, -1: the description's), its scene and view.
    void Build(int32_t nWeatherKind)
    {
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/two_computer_armies.bdi",
                                                 m_Info, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
        if (nWeatherKind >= 0)
            m_Info.m_nWeatherKind = nWeatherKind;
        ASSERT_EQ(m_Runner.SetUpFromDescription(m_Info, 1, strError), BATTLE_RUNNER_DONE) << strError;
        m_pView = BATTLE_MakeView(m_Scene, m_Runner.GetSession(), m_Info, m_pRenderer.get());
        ASSERT_NE(m_pView, nullptr);
        BATTLE_MakeMiniMapDots(m_Scene, m_Runner.GetSession(), m_Info);
        // Both armies in view: farther out, over the middle of the figures.
        int64_t x = 0;
        int64_t y = 0;
        const CUnitList& units = m_Runner.GetSession().GetBattlefield().GetUnits();
        for (const CUnit* unit : units)
        {
            x += unit->GetPosition().x;
            y += unit->GetPosition().y;
        }
        ASSERT_GT(units.GetSize(), 0);
        const CRect& field = m_Scene.GetFieldRectInt();
        m_Scene.SetZoom(VIEW_ZOOM, false);
        m_Scene.CenterViewAt(CPt2i(static_cast<int32_t>(x / units.GetSize()) + field.left,
                                   static_cast<int32_t>(y / units.GetSize()) + field.top));
        m_pView->Update();
        m_Runner.GetSession().SetView(m_pView.get());
    }
    void TearDown() override
    {
        m_Runner.GetSession().SetView(nullptr);
        m_pView.reset();
        m_Info.ClearArmyPersons();
        gltest::SampleFolderRendererTest::TearDown();
    }
    void Run(int nFrames)
    {
        std::string strError;
        for (int i = 0; i < nFrames; ++i)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(m_Runner.RunFrame(report, strError)) << strError;
        }
        m_pView->Update();
    }
    void ExpectPictures(const std::string& strName)
    {
        m_Scene.PrepareForRendering();
        ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&m_Scene)), S_OK);
        EXPECT_GT(m_pRenderer->GetFrameStats().nBillboardsDrawn, 100);
        CMyImage frame;
        ASSERT_TRUE(sampleview::ReadFrame(frame));
        rt::ExpectMatchesGolden(rt::CropScreenImage(frame, FIELD_CUT), strName + ".png", {12, 800 * 550 / 100});
        rt::ExpectMatchesGolden(rt::CropScreenImage(frame, MINIMAP_CUT), strName + "_minimap.png",
                                {12, 160 * 160 / 100});
    }

    CBattleInfo m_Info;
    CBattleRunner m_Runner;
    C3DScrollScene m_Scene{nullptr};
    std::unique_ptr<CBattle3DView> m_pView;
};

TEST_F(Battle3DViewPicturesTest, TheSampleBattleAtFrameZeroAndAfter200Frames)
{
    Build(-1);
    ExpectPictures("battle3d_view_frame0");
    Run(200);
    ExpectPictures("battle3d_view_frame200");
}

TEST_F(Battle3DViewPicturesTest, ASnowBattleShowsSnowAndNoRain)
{
    Build(1);
    EXPECT_NE(m_Scene.FindBillboard(BATTLE_BB_SNOW), nullptr);
    EXPECT_EQ(m_Scene.FindBillboard(BATTLE_BB_RAIN), nullptr);
    Run(20);
    ExpectPictures("battle3d_view_snow");
}
} // namespace
