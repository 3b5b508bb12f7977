// The battle's weather: the active particle range by the share, the keyframe timeline, rain and fog in
// flight, timed objects fading, and the draws: the set-up's placements on the counted stream, all the
// rest on stream 1, so that the battle is the same with weather effects on or off.
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleSession.h"
#include "battle/Weather.h"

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
