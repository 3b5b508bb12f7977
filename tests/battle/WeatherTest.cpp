// The battle's weather: the active particle range by the share, the keyframe timeline, rain and fog in
// flight, timed objects fading, and the draws: the set-up's placements on the counted stream, all the
// rest on stream 1, so that the battle is the same with weather effects on or off; the dust that moving
// riders raise, its numbers, and the fog the scene takes from the weather.
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "army/Army.h"
#include "battle/BattleSession.h"
#include "battle/BattlefieldInfo.h"
#include "battle/Weather.h"
#include "engine/3d/WaterBox.h"
#include "support/BattleWorldKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const CRect FIELD(0, 0, 8960, 8960);

class WeatherTest : public ::testing::Test
{
protected:
    WeatherTest() : m_Scope(m_Streams) { WLIB_SeedRandom(0, 99); }

    static CWeatherKeyframe Keyframe(int32_t nFrame, float fPrecipitation, float fFog = 0.0f,
                                     CPt2i wind = CPt2i(0, 0))
    {
        CWeatherKeyframe k;
        k.m_nFrame = nFrame;
        k.m_fPrecipitationShare = fPrecipitation;
        k.m_fFogShare = fFog;
        k.m_Wind = wind;
        return k;
    }

    // The indices of the active particles as [first, last] ranges.
    static std::vector<std::pair<int, int>> ActiveRanges(const CWeatherParams& weather)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < weather.GetPrecipitationPoolSize(); ++i)
            if (weather.GetParticle(i)->IsActive())
            {
                if (!out.empty() && out.back().second == i - 1)
                    out.back().second = i;
                else
                    out.emplace_back(i, i);
            }
        return out;
    }

    uint32_t Draws() const { return m_Streams.nCount; }

    CRandomStreams m_Streams;
    CRandomScope m_Scope;
};

} // namespace

// The set-up places the active banks (two draws each) and particles (a height and a point: three) on the
// counted stream and nothing else; a share of 0.5 keeps particles 0..1249 active, 0.2 then 0..499.
TEST_F(WeatherTest, TheShareKeepsAContiguousRangeOfParticlesActive)
{
    CWeatherParams weather;
    const uint32_t nBefore = Draws();
    weather.Start(WEATHER_KIND_RAIN, Keyframe(-1, 0.5f, 0.1f), FIELD);
    EXPECT_EQ(Draws() - nBefore, 5u * 2 + 1250u * 3);
    EXPECT_EQ(weather.GetPrecipitationPoolSize(), 2500);
    EXPECT_EQ(weather.GetFogPoolSize(), 50);
    EXPECT_EQ(weather.GetActiveFogCount(), 5);
    EXPECT_EQ(ActiveRanges(weather), (std::vector<std::pair<int, int>>{{0, 1249}}));
    EXPECT_EQ(weather.GetActivePrecipitationCount(), 1250);
    for (int i : {0, 1249})
    {
        EXPECT_GE(weather.GetParticle(i)->GetHeight(), -500);
        EXPECT_LE(weather.GetParticle(i)->GetHeight(), 500);
    }

    auto pLower = std::make_unique<CWeatherKeyframe>(Keyframe(10, 0.2f, 0.1f));
    weather.AddKeyframe(std::move(pLower));
    const uint32_t nUpdates = Draws();
    for (int32_t f = 1; f <= 12; ++f)
        weather.Update(true, f);
    EXPECT_EQ(Draws(), nUpdates); // in flight: stream 1 only
    EXPECT_EQ(ActiveRanges(weather), (std::vector<std::pair<int, int>>{{0, 499}}));
    EXPECT_EQ(weather.GetActivePrecipitationCount(), 500);
    // A share above the whole pool keeps the whole pool.
    weather.AddKeyframe(std::make_unique<CWeatherKeyframe>(Keyframe(20, 3.0f)));
    weather.Update(true, 20);
    EXPECT_EQ(ActiveRanges(weather), (std::vector<std::pair<int, int>>{{0, 2499}}));
}

TEST_F(WeatherTest, KeyframesBlendAndEqualFramesComeOutNewestFirst)
{
    CWeatherParams weather;
    weather.Start(WEATHER_KIND_SNOW, Keyframe(-1, 0.0f), FIELD);
    CWeatherKeyframe a = Keyframe(100, 0.0f, 0.0f, CPt2i(0, 10));
    a.m_nColorA = 0x000000;
    CWeatherKeyframe b = Keyframe(200, 1.0f, 0.5f, CPt2i(21, -10));
    b.m_nColorA = 0x0A1420;
    weather.AddKeyframe(std::make_unique<CWeatherKeyframe>(b));
    weather.AddKeyframe(std::make_unique<CWeatherKeyframe>(a));
    weather.InterpolateKeyframes(150);
    const CWeatherKeyframe& k = weather.GetCurrentKeyframe();
    EXPECT_FLOAT_EQ(k.m_fPrecipitationShare, 0.5f);
    EXPECT_FLOAT_EQ(k.m_fFogShare, 0.25f);
    EXPECT_EQ(k.m_Wind, CPt2i(11, 0)); // 10.5 rounds up
    EXPECT_EQ(k.m_nColorA, 0x050A10);
    weather.InterpolateKeyframes(250); // past the last: the last holds
    EXPECT_FLOAT_EQ(weather.GetCurrentKeyframe().m_fPrecipitationShare, 1.0f);

    CWeatherParams queue;
    for (float fShare : {0.1f, 0.2f, 0.3f})
        queue.AddKeyframe(std::make_unique<CWeatherKeyframe>(Keyframe(50, fShare)));
    queue.AddKeyframe(std::make_unique<CWeatherKeyframe>(Keyframe(10, 0.9f)));
    std::vector<float> order;
    for (const auto& p : queue.GetQueuedKeyframes())
        order.push_back(p->m_fPrecipitationShare);
    EXPECT_EQ(order, (std::vector<float>{0.9f, 0.3f, 0.2f, 0.1f}));
}

TEST_F(WeatherTest, RainFallsFiftyAFrameAndStartsAgainAboveBelowMinus500)
{
    CRainObj drop(7, CPt2i(10, 20));
    CWeatherParams weather;
    drop.SetHeight(-460);
    drop.Update(weather, 1);
    EXPECT_EQ(drop.GetHeight(), -510);
    EXPECT_EQ(drop.GetPosition(), CPt2i(10, 20));
    const uint32_t nBefore = Draws();
    drop.Update(weather, 2);
    EXPECT_EQ(drop.GetHeight(), 490);
    EXPECT_EQ(Draws(), nBefore); // its new place is drawn on stream 1
    EXPECT_TRUE(CRect(-500, -500, 501, 501).Contains(drop.GetPosition()));
}

// An active bank at x = W + 350 is outside the field widened by 350 and leaves; at W + 349 it drifts by
// a tenth of the wind. Either way its area step then switches it off (its decay is 0).
TEST_F(WeatherTest, FogLeavesBeyondTheWidenedFieldAndDriftsInsideIt)
{
    struct Case
    {
        int x;
        CPt2i after;
    };
    const int W = FIELD.right;
    const Case cases[] = {{W + 350, CPt2i(W + 350, 100)}, {W + 349, CPt2i(W + 349 + 2, 100 - 1)}};
    for (const Case& c : cases)
    {
        CWeatherParams weather;
        weather.Start(WEATHER_KIND_RAIN, Keyframe(-1, 0.0f, 0.1f, CPt2i(25, -19)), FIELD);
        CFogObj* pBank = weather.GetFogBank(0);
        ASSERT_TRUE(pBank->IsActive());
        pBank->SetPosition(CPt2i(c.x, 100));
        weather.Update(true, 1);
        EXPECT_EQ(pBank->GetPosition(), c.after) << c.x;
        EXPECT_FALSE(pBank->IsActive());
        EXPECT_EQ(weather.GetActiveFogCount(), 0);
    }
}

// With fog wanted and none active, one inactive bank comes back at an entry point outside the field,
// at most once every 10 frames.
TEST_F(WeatherTest, FogRespawnsAtAnEntryPointOnceInTenFrames)
{
    CWeatherParams weather;
    weather.Start(WEATHER_KIND_RAIN, Keyframe(-1, 0.0f, 0.5f), FIELD);
    int nRespawns = 0;
    int32_t nLast = weather.GetLastFogRespawnFrame();
    for (int32_t f = 1; f <= 40; ++f)
    {
        weather.Update(true, f);
        if (weather.GetLastFogRespawnFrame() != nLast)
        {
            ++nRespawns;
            EXPECT_GT(f - nLast, 10);
            nLast = f;
        }
    }
    EXPECT_EQ(nRespawns, 4); // frames 2, 13, 24, 35 (at frame 1 the 25 started banks are still counted)
    for (int i = 0; i < weather.GetFogPoolSize(); ++i)
    {
        const CPt2i p = weather.GetFogBank(i)->GetPosition();
        if (FIELD.Contains(p))
            continue;
        CRect outer = FIELD;
        outer.Inflate(300, 300);
        EXPECT_TRUE(CRect(outer.left, outer.top, outer.right + 1, outer.bottom + 1).Contains(p));
    }
}

TEST_F(WeatherTest, TimedObjectsFadeIntoTheFadedList)
{
    CWeatherParams weather;
    weather.Start(WEATHER_KIND_RAIN, Keyframe(-1, 0.0f), FIELD);
    weather.Update(true, 5);
    CTimedWeatherObj* pDust = weather.AddTimedObject(3, CPt2i(100, 200), 1.0f, 0.5f, 7, 1, 1.1f, 1.0f, 0.2f);
    EXPECT_EQ(pDust->m_nStartFrame, 5);
    weather.Update(true, 6); // 0.5
    weather.Update(true, 7); // 0.25
    EXPECT_EQ(weather.GetAreaObjects().size(), 1u);
    weather.Update(true, 8); // 0.125: faded
    EXPECT_TRUE(weather.GetAreaObjects().empty());
    ASSERT_EQ(weather.GetFadedObjects().size(), 1u);
    EXPECT_NEAR(weather.GetFadedObjects()[0]->m_fScale, 1.331f, 1e-5);
    EXPECT_EQ(weather.TakeFadedObjects().size(), 1u);
    EXPECT_TRUE(weather.GetFadedObjects().empty());
}

// Two sessions of the same seed, one with weather effects on and one off: the same draws and hashes
// every frame; the weather's own set-up draws are the same on both.
TEST(WeatherSession, EffectsOnOrOffLeaveTheBattleAlike)
{
    std::vector<std::string> lines[2];
    for (int k = 0; k < 2; ++k)
    {
        CBattleSession session;
        session.Seed(3);
        session.InitOpenField();
        CWeatherKeyframe start;
        start.m_nFrame = -1;
        start.m_fPrecipitationShare = 0.3f;
        start.m_fFogShare = 0.2f;
        start.m_Wind = CPt2i(40, 10);
        const uint32_t nBefore = session.GetDraws();
        BATTLE_StartWeather(session, WEATHER_KIND_SNOW, start);
        EXPECT_EQ(session.GetDraws() - nBefore, 10u * 2 + 750u * 3);
        for (int f = 0; f < 30; ++f)
        {
            session.RunFrame();
            session.SetUp([&](CBattleSession& s)
                          { UpdateWeather(s.GetWeather(), s.GetBattleFrame(), k == 0); });
            lines[k].push_back(std::to_string(session.GetDraws()) + " " + std::to_string(session.Hash()));
        }
        EXPECT_EQ(session.GetWeather().GetActivePrecipitationCount(), 750);
    }
    EXPECT_EQ(lines[0], lines[1]);
}

// A flake steps one unit with the wind on the frames of its id mod 5, falls 5 a frame, and jitters on
// the frames where its id mod 25 meets the frame mod 20 (stream 1).
TEST_F(WeatherTest, SnowStepsWithTheWindByItsIdAndJittersOnItsFrame)
{
    CWeatherParams weather;
    weather.Start(WEATHER_KIND_SNOW, Keyframe(-1, 0.0f, 0.0f, CPt2i(30, -4)), FIELD);
    weather.Update(true, 0); // takes the wind
    CSnowObj flake(3, CPt2i(0, 0));
    flake.SetHeight(100);
    flake.Update(weather, 4); // 4 mod 5 is not 3: no step
    EXPECT_EQ(flake.GetPosition(), CPt2i(0, 0));
    flake.Update(weather, 8); // 8 mod 5 = 3: one unit with the wind
    EXPECT_EQ(flake.GetPosition(), CPt2i(1, -1));
    EXPECT_EQ(flake.GetHeight(), 90);
    const uint32_t nBefore = Draws();
    flake.Update(weather, 23); // 23 mod 5 = 3 and 23 mod 20 = 3: the step, then the jitter
    const CPt2i p = flake.GetPosition();
    EXPECT_LE(std::abs(p.x - 2), 3);
    EXPECT_LE(std::abs(p.y + 2), 3);
    EXPECT_EQ(Draws(), nBefore);
    CSnowObj still(21, CPt2i(0, 0)); // 21 mod 25 = 21: never jitters; 21 mod 5 = 1
    for (int32_t f = 0; f < 40; ++f)
        if (f % 5 != 1)
            still.Update(weather, f);
    EXPECT_EQ(still.GetPosition(), CPt2i(0, 0));
}

// ---- dust and splashes --------------------------------------------------------------------------------

namespace
{
// A field with one figure of each case: a mounted captain riding at speed 3 and one at 1, a cavalryman
// standing, a heavy infantryman moving, a dead cavalryman and an absent one, and a cavalryman in a ford
// of water (level 16 over the open field's ground 0).
class DustTest : public BattleWorldTest
{
protected:
    DustTest()
    {
        CArmy* army = NewArmy(0);
        m_pFast = AddUnit(army, 0, 0, UNITKIND_MOUNTED_CAPTAIN, CPt2i(1000, 1000));
        m_pSlow = AddUnit(army, 0, 1, UNITKIND_MOUNTED_CAPTAIN, CPt2i(1500, 1000));
        m_pRider = AddUnit(army, 0, 2, UNITKIND_CAVALRY, CPt2i(2000, 1000));
        m_pFoot = AddUnit(army, 0, 3, UNITKIND_HEAVY_INFANTRY, CPt2i(2500, 1000));
        CUnit* pDead = AddUnit(army, 0, 4, UNITKIND_CAVALRY, CPt2i(3000, 1000));
        CUnit* pAbsent = AddUnit(army, 0, 5, UNITKIND_CAVALRY, CPt2i(3500, 1000));
        m_pWet = AddUnit(army, 0, 6, UNITKIND_CAVALRY, CPt2i(4000, 1000));
        m_Field.AddArmy(army);
        m_pFast->SetVelocity(CVector2d(3.0, 0.0));
        m_pSlow->SetVelocity(CVector2d(1.0, 0.0));
        m_pFoot->SetVelocity(CVector2d(3.0, 0.0));
        pDead->SetHitPoints(0);
        pAbsent->SetPresent(false);
        // Water areas are in scene coordinates: the field centred on the origin.
        const CPt2i& wet = m_pWet->GetPosition();
        auto box = std::make_unique<CWaterBox>();
        const float x = static_cast<float>(wet.x - m_Field.GetWidth() / 2);
        const float z = static_cast<float>(wet.y - m_Field.GetHeight() / 2);
        box->m_Area = CFloatRect(x - 50.0f, z - 50.0f, x + 50.0f, z + 50.0f);
        box->m_fWaterLevel = 16.0f;
        m_Field.GetInfo().m_WaterBoxes.Append(std::move(box));
    }

    CUnit* m_pFast = nullptr;
    CUnit* m_pSlow = nullptr;
    CUnit* m_pRider = nullptr;
    CUnit* m_pFoot = nullptr;
    CUnit* m_pWet = nullptr;
};
} // namespace

// By the ground's climate bits: the fast mounted captain and the cavalryman raise dust (pictures 0-3 on
// bit 0, 8-11 on bit 1 alone), about two frames in three; nobody else, and never in water; sizes speed
// x 0.18 or x 0.33 and 1 for the cavalryman. All on stream 1: the counted draws stay.
TEST_F(DustTest, RisesByGroundFigureAndSpeedOnStreamOne)
{
    const struct
    {
        int32_t nClimate;
        int32_t nFirstPicture; // -1: no dust
        float fFastSize;
    } cases[] = {{1, 0, 0.54f}, {3, 0, 0.54f}, {2, 8, 0.99f}, {0, -1, 0.0f}, {4, -1, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nClimate);
        m_Field.GetInfo().m_nClimateType = c.nClimate;
        CWeatherParams weather;
        const uint32_t nDraws = Draws();
        int nFast = 0, nRider = 0;
        for (int f = 0; f < 90; ++f)
            CreateDustAndUnitSplashes(weather, m_Field);
        EXPECT_EQ(Draws(), nDraws);
        for (const std::unique_ptr<CTimedWeatherObj>& cloud : weather.GetAreaObjects())
        {
            const bool bFast = cloud->GetPosition() == m_pFast->GetPosition();
            ASSERT_TRUE(bFast || cloud->GetPosition() == m_pRider->GetPosition());
            (bFast ? nFast : nRider) += 1;
            EXPECT_GE(cloud->m_nPicture, c.nFirstPicture);
            EXPECT_LE(cloud->m_nPicture, c.nFirstPicture + 3);
            EXPECT_NEAR(cloud->m_fScale, bFast ? c.fFastSize : 1.0f, 1e-6);
            EXPECT_FLOAT_EQ(cloud->m_fIntensity, SDustFade::INTENSITY);
            EXPECT_EQ(cloud->GetKind(), WEATHER_KIND_TIMED);
        }
        if (c.nFirstPicture < 0)
        {
            EXPECT_TRUE(weather.GetAreaObjects().empty());
            continue;
        }
        for (const int n : {nFast, nRider})
        {
            EXPECT_GT(n, 45);
            EXPECT_LT(n, 75);
        }
    }
}

// Dust numbers: the highest first, a freed one next; 20,000 at most (then no cloud is made); a number
// is freed once. The weather step frees the numbers of the clouds that faded.
TEST_F(DustTest, NumbersComeFromAPoolAndFadedCloudsFreeThem)
{
    CWeatherParams weather;
    EXPECT_EQ(weather.TakeDustId(), CWeatherParams::DUST_POOL_SIZE - 1);
    EXPECT_EQ(weather.TakeDustId(), CWeatherParams::DUST_POOL_SIZE - 2);
    EXPECT_TRUE(weather.GiveDustId(CWeatherParams::DUST_POOL_SIZE - 1));
    EXPECT_FALSE(weather.GiveDustId(CWeatherParams::DUST_POOL_SIZE - 1));
    EXPECT_FALSE(weather.GiveDustId(CWeatherParams::DUST_POOL_SIZE));
    EXPECT_FALSE(weather.GiveDustId(5));
    EXPECT_EQ(weather.TakeDustId(), CWeatherParams::DUST_POOL_SIZE - 1);
    while (weather.TakeDustId() >= 0)
    {
    }
    EXPECT_EQ(weather.GetFreeDustIdCount(), 0);
    m_Field.GetInfo().m_nClimateType = 1;
    EXPECT_EQ(CreateDustAndUnitSplashes(weather, m_Field), 0);
    EXPECT_TRUE(weather.GetAreaObjects().empty());

    CWeatherParams fresh;
    fresh.Start(WEATHER_KIND_RAIN, CWeatherKeyframe(), m_Field.GetRect());
    int32_t nMade = 0;
    for (int f = 1; f <= 5; ++f)
    {
        UpdateWeather(fresh, f, true);
        nMade += CreateDustAndUnitSplashes(fresh, m_Field);
    }
    ASSERT_GT(nMade, 0);
    EXPECT_EQ(fresh.GetFreeDustIdCount() + static_cast<int32_t>(fresh.GetAreaObjects().size()),
              CWeatherParams::DUST_POOL_SIZE);
    // 0.5 x 0.8^n falls to 0.1 within 8 frames.
    for (int f = 6; f <= 30; ++f)
        UpdateWeather(fresh, f, true);
    EXPECT_TRUE(fresh.GetAreaObjects().empty());
    EXPECT_EQ(fresh.GetFreeDustIdCount(), CWeatherParams::DUST_POOL_SIZE);
}

// The battle session makes the dust in its weather step while weather effects are on, none while off;
// the hashes and counted draws of the two runs stay equal.
TEST(WeatherSession, TheWeatherStepMakesDustOnlyWithEffectsOn)
{
    std::vector<std::string> lines[2];
    size_t anClouds[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        CBattleSession session;
        session.Seed(5);
        session.InitOpenField();
        session.SetWeatherEffects(k == 0);
        session.GetBattlefield().GetInfo().m_nClimateType = 1;
        session.SetUp(
            [&](CBattleSession& s)
            {
                CArmy* army = new CArmy(0, &s.GetBattlefield());
                for (int i = 0; i < 8; ++i)
                    KIT_AddUnit(s.GetBattlefield(), army, 0, 0, UNITKIND_CAVALRY, CPt2i(1000 + 20 * i, 1000));
                s.GetBattlefield().AddArmy(army);
            });
        for (int f = 0; f < 10; ++f)
        {
            session.RunFrame();
            anClouds[k] += session.GetWeather().GetAreaObjects().size();
            lines[k].push_back(std::to_string(session.GetDraws()) + " " + std::to_string(session.Hash()));
        }
    }
    EXPECT_GT(anClouds[0], 0u);
    EXPECT_EQ(anClouds[1], 0u);
    EXPECT_EQ(lines[0], lines[1]);
}

// The scene's fog from the weather: the two fog values, and the density (level^2 x 0.001).
TEST_F(WeatherTest, FogDensityFollowsTheLevel)
{
    CWeatherParams weather;
    CWeatherKeyframe start;
    start.m_fValueW = 0.7f;
    weather.Start(WEATHER_KIND_RAIN, start, FIELD);
    weather.Update(false, 1);
    EXPECT_NEAR(weather.GetWeatherDensity(), 0.00049f, 1e-8);
    EXPECT_LT(weather.GetFogStart(), weather.GetFogEnd());
}
