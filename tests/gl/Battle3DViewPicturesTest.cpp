// The 3-D battle's view under a real context (xvfb-run with llvmpipe): sample descriptions built as the
// battle mode builds them (scene, billboard types and view): a human army with its scripted orders
// against a computer army drawn at frame 0 and after 200 frames (the armies marched meanwhile), and a
// battle of two computer armies in snow (its flakes show), and the walled sample field at its gate (the
// terrain objects' icons and the decals); each picture cut to the field around the
// armies and to the minimap (the interface panels are drawn by the battle interface, not here).
//
// Golden tolerance as the battle frame's: a pixel matches when each channel is within 12; at most 1%
// of the pixels may differ. VELLGARD_UPDATE_GOLDEN=1 writes the golden pictures instead.
#include "base/MyImage.h"
#include "base/Vector2d.h"
#include "battle/BattleRunner.h"
#include "battle/Order.h"
#include "battle/Weather.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battlemode/Battle3DScene.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageTables.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/Billboard.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "shell/gamedefs.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/SampleBattlefieldGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const CRect FIELD_CUT(112, 34, 912, 584);
const CRect MINIMAP_CUT(12, 604, 172, 764);
constexpr int32_t VIEW_ZOOM = 20;
constexpr int32_t SNOW_ZOOM = 90;
constexpr int32_t DUST_ZOOM = 60;
constexpr int DUST_CLOUDS = 24;
constexpr int32_t WALLS_ZOOM = 60;
// A field point south of the walled field's gate (the camera stops short of the field's edge).
const CPt2i WALLS_GATE(4480, 7900);
// The ordered army's centre moves at least this far (field units) in the first 200 frames.
constexpr double MARCHED = 100.0;
// The figures' pixels in the first picture at least (about 230; none while they stood under the
// ground in it).
constexpr int FIRST_PICTURE_FIGURE_PIXELS = 100;
// The rows of the field cut that show the sky.
constexpr int SKY_ROWS = 16;

class Battle3DViewPicturesTest : public gltest::SampleFolderRendererTest
{
protected:
    // The description's battle (weather kind as given, -1: the description's), its scene and view;
    // with bOrders the description's scripted player orders (its ".ord" file) are given as the battle
    // goes.
    void Build(const std::string& strName, int32_t nWeatherKind, bool bOrders = false, int32_t nZoom = VIEW_ZOOM,
               const char* pszField = nullptr)
    {
        std::string strError;
        const std::string strPath = std::string(VELLGARD_FIXTURES) + "/battle/" + strName;
        ASSERT_EQ(CBattleRunner::ReadDescription(strPath + ".bdi", m_Info, strError), BATTLE_RUNNER_DONE)
            << strError;
        if (bOrders)
        {
            COrderInformationList orders;
            ASSERT_EQ(CBattleRunner::ReadPlayerOrders(strPath + ".ord", orders, strError), BATTLE_RUNNER_DONE)
                << strError;
            m_Runner.SetPlayerOrders(orders);
        }
        if (nWeatherKind >= 0)
            m_Info.m_nWeatherKind = nWeatherKind;
        if (pszField)
            m_Info.m_strBattlefieldName = pszField;
        ASSERT_EQ(m_Runner.SetUpFromDescription(m_Info, 1, strError), BATTLE_RUNNER_DONE) << strError;
        m_pView = BATTLE_MakeView(m_Scene, m_Runner.GetSession(), m_Info, m_pRenderer.get(), -1,
                                  m_Runner.GetSetUpResult().pTerrainDB.get());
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
        m_Scene.SetZoom(nZoom, false);
        m_Scene.CenterViewAt(CPt2i(static_cast<int32_t>(x / units.GetSize()) + field.left,
                                   static_cast<int32_t>(y / units.GetSize()) + field.top));
        m_pView->Update();
        m_Runner.GetSession().SetView(m_pView.get());
    }
    // Each army's mean figure position (field points), by army id.
    std::map<int32_t, CVector2d> ArmyCentres() const
    {
        std::map<int32_t, std::pair<CVector2d, int>> sums;
        for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
        {
            auto& [sum, n] = sums[unit->GetArmyId()];
            sum.x += unit->GetExactPosition().x;
            sum.y += unit->GetExactPosition().y;
            ++n;
        }
        std::map<int32_t, CVector2d> centres;
        for (const auto& [nArmy, sum] : sums)
            centres[nArmy] = CVector2d(sum.first.x / sum.second, sum.first.y / sum.second);
        return centres;
    }
    // How many pixels of the cut are near white (snow flakes; the sample field has none of its own).
    static int WhitePixels(const CMyImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const uint32_t rgb = image.GetPixelRGB(x, y);
                if ((rgb & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && ((rgb >> 16) & 0xFF) > 200)
                    ++n;
            }
        return n;
    }
    // How many pixels of the cut below the sky's strip stand out of their row: the sample field's colour
    // changes only from row to row (its light and the distance), so the figures are what differ from
    // the row's middle green by more than 20.
    static int FigurePixels(const CMyImage& image)
    {
        int n = 0;
        std::vector<int> greens(static_cast<size_t>(image.GetWidth()));
        for (int y = SKY_ROWS; y < image.GetHeight(); ++y)
        {
            for (int x = 0; x < image.GetWidth(); ++x)
                greens[static_cast<size_t>(x)] = static_cast<int>((image.GetPixelRGB(x, y) >> 8) & 0xFF);
            std::vector<int> sorted = greens;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
            const int middle = sorted[sorted.size() / 2];
            for (const int g : greens)
                n += std::abs(g - middle) > 20 ? 1 : 0;
        }
        return n;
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
    // The field cut (also returned) and the minimap cut compared with their goldens.
    CMyImage ExpectPictures(const std::string& strName, int nBillboards = 100)
    {
        m_Scene.PrepareForRendering();
        EXPECT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&m_Scene)), S_OK);
        EXPECT_GT(m_pRenderer->GetFrameStats().nBillboardsDrawn, nBillboards);
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        CMyImage field = rt::CropScreenImage(frame, FIELD_CUT);
        rt::ExpectMatchesGolden(field, strName + ".png", {12, 800 * 550 / 100});
        rt::ExpectMatchesGolden(rt::CropScreenImage(frame, MINIMAP_CUT), strName + "_minimap.png",
                                {12, 160 * 160 / 100});
        return field;
    }

    CBattleInfo m_Info;
    CBattleRunner m_Runner;
    C3DScrollScene m_Scene{nullptr};
    std::unique_ptr<CBattle3DView> m_pView;
};

// The sample battle of a human army with its scripted orders against a computer army: the armies
// has marched by frame 200 (its centre moved), and the pictures show it.
TEST_F(Battle3DViewPicturesTest, TheSampleBattleAtFrameZeroAndAfter200Frames)
{
    Build("human_with_orders", -1, true);
    const std::map<int32_t, CVector2d> start = ArmyCentres();
    ASSERT_EQ(start.size(), 2u);
    // A battle without weather: hardly a near-white pixel (the snow battle's flakes are counted). The
    // figures show from the first picture, before any frame has set their units' altitude.
    const CMyImage first = ExpectPictures("battle3d_view_frame0");
    EXPECT_LT(WhitePixels(first), 50);
    EXPECT_GT(FigurePixels(first), FIRST_PICTURE_FIGURE_PIXELS);
    Run(200);
    // The human army marched on its orders (the computer army may stand).
    int nMarched = 0;
    for (const auto& [nArmy, centre] : ArmyCentres())
    {
        const CVector2d& before = start.at(nArmy);
        nMarched += std::hypot(centre.x - before.x, centre.y - before.y) > MARCHED ? 1 : 0;
    }
    EXPECT_GE(nMarched, 1);
    ExpectPictures("battle3d_view_frame200");
}

// Snow and no rain; the flakes show: the snow picture has many near-white pixels, the battle without
// weather hardly any.
TEST_F(Battle3DViewPicturesTest, ASnowBattleShowsSnowAndNoRain)
{
    // Close in: from farther out a flake is smaller than a pixel.
    Build("two_computer_armies", 1, false, SNOW_ZOOM);
    EXPECT_NE(m_Scene.FindBillboard(BATTLE_BB_SNOW), nullptr);
    EXPECT_EQ(m_Scene.FindBillboard(BATTLE_BB_RAIN), nullptr);
    Run(20);
    int nFalling = 0;
    for (int32_t i = 0; i < m_Runner.GetSession().GetWeather().GetPrecipitationPoolSize(); ++i)
        if (const CBillboardInst* flake = m_Scene.GetBillboardInst(BATTLE_ID_PRECIPITATION + i))
            nFalling += flake->m_bVisible ? 1 : 0;
    EXPECT_GT(nFalling, 50);
    const int nSnow = WhitePixels(ExpectPictures("battle3d_view_snow"));
    EXPECT_GT(nSnow, 200);
}

// Dust clouds of the weather as the view draws them (the sample battles have no riders to raise any, so
// the clouds are placed as the weather step places them: at figures of the human army, pictures 3098-3101
// of the sample field's ground, fading), seen close in over them.
TEST_F(Battle3DViewPicturesTest, DustCloudsShowOverTheFigures)
{
    Build("human_with_orders", -1, true);
    Run(20);
    CWeatherParams& weather = m_Runner.GetSession().GetWeather();
    const CUnitList& units = m_Runner.GetSession().GetBattlefield().GetUnits();
    int64_t x = 0;
    int64_t y = 0;
    int n = 0;
    for (int i = 0; i < units.GetSize() && n < DUST_CLOUDS; i += 7)
    {
        const CUnit* unit = units.GetAt(i);
        if (unit->GetArmyId() != 0)
            continue;
        CTimedWeatherObj* cloud = weather.AddTimedObject(weather.TakeDustId(), unit->GetPosition(), 0.3f + 0.02f * static_cast<float>(n),
                                                         SDustFade::DECAY, 0, 0, SDustFade::GROWTH, 0.6f + 0.02f * static_cast<float>(n),
                                                         SDustFade::THRESHOLD);
        cloud->m_nPicture = 8 + n % 4;
        x += unit->GetPosition().x;
        y += unit->GetPosition().y;
        ++n;
    }
    ASSERT_EQ(n, DUST_CLOUDS);
    const CRect& field = m_Scene.GetFieldRectInt();
    m_Scene.SetZoom(DUST_ZOOM, false);
    m_Scene.CenterViewAt(CPt2i(static_cast<int32_t>(x / n) + field.left, static_cast<int32_t>(y / n) + field.top));
    m_pView->Update();
    // One cloud a square of the view's dust squares is drawn.
    std::set<std::pair<int32_t, int32_t>> squares;
    for (const auto& cloud : weather.GetAreaObjects())
        squares.emplace(cloud->GetPosition().x / CBattle3DView::DUST_SQUARE,
                        cloud->GetPosition().y / CBattle3DView::DUST_SQUARE);
    ASSERT_GT(squares.size(), 1u);
    ASSERT_EQ(m_pView->GetDustBillboards().size(), squares.size());
    for (const int32_t nId : m_pView->GetDustBillboards())
    {
        const CBillboardInst* inst = m_Scene.GetBillboardInst(nId);
        ASSERT_NE(inst, nullptr);
        EXPECT_TRUE(inst->m_bVisible);
        EXPECT_NE(inst->m_pType, nullptr) << nId;
    }
    ExpectPictures("battle3d_view_dust");
}

// Looking out over the field's edge the sky box shows: its sides (the sky with the far hills, the horizon)
// stand where the terrain ends, so the upper part of the picture is sky blue, not the plain grey of faces
// without their pictures, and the lower part is the field and the hills' band.
TEST_F(Battle3DViewPicturesTest, TheFieldsEdgeShowsTheSkyAndTheHorizon)
{
    Build("two_computer_armies", -1, false, SNOW_ZOOM);
    const CRect& field = m_Scene.GetFieldRectInt();
    m_Scene.SetYaw(COrientation::FromDegrees(180.0f));
    m_Scene.CenterViewAt(CPt2i((field.left + field.right) / 2, field.top + 200));
    m_Scene.ChangePitch(-40.0f);
    m_pView->Update();
    m_Scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&m_Scene)), S_OK);
    CMyImage frame;
    ASSERT_TRUE(sampleview::ReadFrame(frame));
    const CMyImage cut = rt::CropScreenImage(frame, FIELD_CUT);
    int nSky = 0;
    int nTop = 0;
    for (int y = 0; y < cut.GetHeight() / 4; ++y)
        for (int x = 0; x < cut.GetWidth(); ++x, ++nTop)
        {
            const uint32_t rgb = cut.GetPixelRGB(x, y);
            const int r = static_cast<int>(rgb & 0xFF);
            const int b = static_cast<int>((rgb >> 16) & 0xFF);
            nSky += b > r + 40 ? 1 : 0;
        }
    EXPECT_GT(nSky, nTop * 9 / 10) << "the sky's blue above the horizon";
}

// The walled sample field seen from the south at its gate: the walls, the gate, the houses and the far
// towers as their icons, the track through the gate and the towers' shadows as decals on the ground.
// (The armies' flags show as their banners in the pictures of the sample battle above.)
TEST_F(Battle3DViewPicturesTest, TheWalledFieldShowsItsObjectsAndTracks)
{
    Build("two_computer_armies", -1, false, WALLS_ZOOM, "vellgard_walls");
    const CRect& field = m_Scene.GetFieldRectInt();
    m_Scene.CenterViewAt(CPt2i(WALLS_GATE.x + field.left, WALLS_GATE.y + field.top));
    m_pView->Update();
    ExpectPictures("battle3d_view_walls", 30);
    // The towers and the gate are among the billboards drawn, the decals among the meshes.
    std::set<int32_t> types;
    for (int32_t i = 0; i < m_Scene.GetVisibleBillboardCount(); ++i)
        if (const CBillboard* type = m_Scene.GetVisibleBillboard(i)->m_pType)
            types.insert(type->m_nId);
    EXPECT_EQ(types.count(2082 + 3), 1u); // tower
    EXPECT_EQ(types.count(2082 + 10), 1u); // gate
    EXPECT_EQ(types.count(2082 + 1), 1u); // wall
    EXPECT_GE(m_pRenderer->GetFrameStats().nMeshesDrawn, 3);
}
} // namespace
