// The two random streams: the generator, seeding, draw counting, uniform integers and the gaussian.
#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include "support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::vector<int> kSeedOneSequence = {15504, 28070, 10545, 22598, 2993};

std::vector<int> Draw(CRandStream& stream, int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(stream.Next());
    return values;
}

// A uniform integer over 0 .. 32767 returns the raw draw.
std::vector<int> DrawRaw(int nStream, int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(WLIB_RandomInt(0, 32767, nStream, __FILE__, __LINE__));
    return values;
}

class RandomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WLIB_SeedRandom(0, 1);
        WLIB_SeedRandom(1, 1);
    }
    void TearDown() override
    {
        WLIB_SeedRandom(0, 1);
        WLIB_SeedRandom(1, 1);
    }
};

} // namespace

TEST_F(RandomTest, SeedOneGivesTheDocumentedSequence)
{
    CRandStream stream(1);
    EXPECT_EQ(Draw(stream, 5), kSeedOneSequence);
    EXPECT_EQ(stream.GetDraws(), 5);

    EXPECT_EQ(DrawRaw(0, 5), kSeedOneSequence);
    EXPECT_EQ(WLIB_GetRandomCount(), 5);
    EXPECT_EQ(DrawRaw(1, 5), kSeedOneSequence);
    EXPECT_EQ(WLIB_GetRandomCount(), 5); // stream 1 is not counted
}

TEST_F(RandomTest, SeedZeroActsAsSeedOne)
{
    CRandStream stream(0);
    EXPECT_EQ(stream.GetState(), 1u);
    EXPECT_EQ(Draw(stream, 5), kSeedOneSequence);

    stream.Seed(0);
    EXPECT_EQ(stream.GetDraws(), 0);
    EXPECT_EQ(Draw(stream, 5), kSeedOneSequence);

    WLIB_SeedRandom(0, 0);
    EXPECT_EQ(DrawRaw(0, 5), kSeedOneSequence);
}

TEST_F(RandomTest, ZeroStateIsReplacedByTheDefaultSeed)
{
    // With the 32-bit product these states are sent to 0, which would repeat 0 for ever.
    for (uint32_t seed : {1622613393u, 3245226786u})
    {
        CRandStream stream(seed);
        EXPECT_EQ(stream.Next(), 1) << seed; // state 0 became 1
        EXPECT_EQ(stream.GetState(), 1u);
        EXPECT_EQ(Draw(stream, 5), kSeedOneSequence) << seed;

        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(DrawRaw(0, 6), (std::vector<int>{1, 15504, 28070, 10545, 22598, 2993}));
        EXPECT_EQ(WLIB_GetRandomCount(), 6);
    }

    // The gaussian ends too: the draw 1 after the zero state is rejected, the next pair is taken.
    WLIB_SeedRandom(0, 1622613393u);
    const double r = WLIB_RandomGaussian(0.0, 1.0, 0, __FILE__, __LINE__, false, 0.0, 0.0);
    EXPECT_EQ(WLIB_GetRandomCount(), 4 + 2 * 2);
    EXPECT_GT(r, -10.0);
    EXPECT_LT(r, 10.0);
}

TEST_F(RandomTest, RandomIntTable)
{
    WLIB_SeedRandom(0, 1);
    std::vector<int> dice;
    for (int i = 0; i < 5; ++i)
        dice.push_back(WLIB_RandomInt(1, 6, 0, __FILE__, __LINE__));
    EXPECT_EQ(dice, (std::vector<int>{3, 6, 2, 5, 1})); // 1 + trunc(d * 6 / 32768)

    WLIB_SeedRandom(0, 1);
    // The full int range: d * n does not overflow; d = 15504 gives INT_MIN + 15504 * 2^17.
    EXPECT_EQ(WLIB_RandomInt(INT_MIN, INT_MAX, 0, __FILE__, __LINE__), INT_MIN + 15504 * 131072);

    // The largest draw (32766) stays below hi for any range.
    WLIB_SeedRandom(0, 1);
    for (int i = 0; i < 2000; ++i)
    {
        const int v = WLIB_RandomInt(-3, 3, 0, __FILE__, __LINE__);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
}

TEST_F(RandomTest, RandomIntStreamsAndCounting)
{
    const struct
    {
        int lo;
        int hi;
        int stream;
        bool drawsStream0; // otherwise stream 1
    } cases[] = {
        {5, 5, 0, true},  // lo == hi still draws and counts
        {0, 1, 1, false}, // stream 1: not counted
        {0, 1, 2, true},  // any other number: stream 0, counted
        {0, 1, -1, true},
    };
    for (const auto& c : cases)
    {
        WLIB_SeedRandom(0, 1);
        WLIB_SeedRandom(1, 1);
        const int v = WLIB_RandomInt(c.lo, c.hi, c.stream, __FILE__, __LINE__);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
        EXPECT_EQ(WLIB_GetRandomCount(), c.drawsStream0 ? 1 : 0) << c.stream;
        EXPECT_EQ(WLIB_GetRandomState(0), c.drawsStream0 ? 48271u : 1u) << c.stream;
        EXPECT_EQ(WLIB_GetRandomState(1), c.drawsStream0 ? 1u : 48271u) << c.stream;
    }
}

TEST_F(RandomTest, SeedingResetsTheCounterOnlyForStreamZero)
{
    DrawRaw(0, 3);
    EXPECT_EQ(WLIB_GetRandomCount(), 3);
    WLIB_SeedRandom(1, 77);
    EXPECT_EQ(WLIB_GetRandomCount(), 3);
    WLIB_SeedRandom(2, 77); // unknown stream: nothing changes
    EXPECT_EQ(WLIB_GetRandomCount(), 3);
    EXPECT_EQ(WLIB_GetRandomState(1), 77u);
    WLIB_SeedRandom(0, 77);
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    EXPECT_EQ(WLIB_GetRandomState(0), 77u);
}

TEST_F(RandomTest, GaussianValueAndCount)
{
    // Seed 1: the first pair (15504, 28070) is accepted, so one attempt: 4 + 2 counted.
    const double r = WLIB_RandomGaussian(10.0, 2.0, 0, __FILE__, __LINE__, false, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(r, 9.8262526890829509);
    EXPECT_EQ(WLIB_GetRandomCount(), 6);
    EXPECT_EQ(WLIB_GetRandomState(0), 182605794u); // two draws taken

    // The same draws on stream 1 (any stream number but 0) give the same value, uncounted.
    WLIB_SeedRandom(0, 1);
    const double local = WLIB_RandomGaussian(10.0, 2.0, 7, __FILE__, __LINE__, false, 0.0, 0.0);
    EXPECT_EQ(local, r);
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    EXPECT_EQ(WLIB_GetRandomState(0), 1u);
}

TEST_F(RandomTest, ClampedGaussianCountsTwoLess)
{
    const struct
    {
        double min;
        double max;
        double expected; // 0 means "the unclamped value"
        int count;
    } cases[] = {
        {9.99, 10.01, 0.0, 6}, // inside: not clamped
        {9.0, 9.5, 9.5, 4},    // above max
        {10.5, 11.0, 10.5, 4}, // below min
    };
    for (const auto& c : cases)
    {
        WLIB_SeedRandom(0, 1);
        const double r = WLIB_RandomGaussian(10.0, 0.1, 0, __FILE__, __LINE__, true, c.min, c.max);
        if (c.expected != 0.0)
            EXPECT_EQ(r, c.expected);
        else
            EXPECT_DOUBLE_EQ(r, 9.9913126344541467);
        EXPECT_EQ(WLIB_GetRandomCount(), c.count) << c.min;
    }
}

TEST_F(RandomTest, GaussianEndsInADegenerateCycle)
{
    // 2013265920 and 134217728 send each other round; their pair of draws (28673, 4096) lies outside
    // the unit circle for ever. The gaussian gives up after its attempt limit and returns the mean.
    WLIB_SeedRandom(0, 134217728u);
    const double r = WLIB_RandomGaussian(5.0, 3.0, 0, __FILE__, __LINE__, false, 0.0, 0.0);
    EXPECT_EQ(r, 5.0);
    EXPECT_EQ(WLIB_GetRandomCount(), 2 + 2 * RANDOM_GAUSSIAN_MAX_ATTEMPTS + 2);

    WLIB_SeedRandom(0, 134217728u);
    EXPECT_EQ(WLIB_RandomGaussian(5.0, 3.0, 0, __FILE__, __LINE__, true, 6.0, 7.0), 6.0);
    EXPECT_EQ(WLIB_GetRandomCount(), 2 + 2 * RANDOM_GAUSSIAN_MAX_ATTEMPTS);

    WLIB_SeedRandom(1, 134217728u);
    EXPECT_EQ(WLIB_RandomGaussian(-1.0, 3.0, 1, __FILE__, __LINE__, false, 0.0, 0.0), -1.0);
}

// ---- owned sets and scopes ------------------------------------------------------------------------

// A scope makes its set current (seeding, drawing, counting and the state all go to it); nested scopes
// restore the outer set on leaving, and the default set is current again after the last scope.
TEST_F(RandomTest, ScopesNestAndRestoreTheSetBefore)
{
    CRandomStreams outer;
    CRandomStreams inner;
    EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), &WLIB_GetCurrentRandomStreams());
    CRandomStreams* pDefault = &WLIB_GetCurrentRandomStreams();
    {
        CRandomScope a(outer);
        EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), &outer);
        WLIB_SeedRandom(0, 1);
        EXPECT_EQ(DrawRaw(0, 2), std::vector<int>(kSeedOneSequence.begin(), kSeedOneSequence.begin() + 2));
        {
            CRandomScope b(inner);
            EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), &inner);
            EXPECT_EQ(WLIB_GetRandomCount(), 0);
            EXPECT_EQ(DrawRaw(0, 1), std::vector<int>{kSeedOneSequence[0]}); // a fresh set starts at seed 1
            EXPECT_EQ(WLIB_GetRandomState(0), inner.s0.GetState());
        }
        EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), &outer);
        EXPECT_EQ(WLIB_GetRandomCount(), 2);
        EXPECT_EQ(DrawRaw(0, 1), std::vector<int>{kSeedOneSequence[2]});
    }
    EXPECT_EQ(&WLIB_GetCurrentRandomStreams(), pDefault);
    EXPECT_EQ(outer.nCount, 3u);
    EXPECT_EQ(inner.nCount, 1u);
}

// Two sets drawn in turn give each its own sequence, as each gives alone; a gaussian counts in its set.
TEST_F(RandomTest, TwoSetsDrawIndependently)
{
    std::vector<int> alone[2];
    const uint32_t seeds[2] = {7u, 12345u};
    for (int k = 0; k < 2; ++k)
    {
        CRandomStreams set;
        CRandomScope scope(set);
        WLIB_SeedRandom(0, seeds[k]);
        WLIB_SeedRandom(1, seeds[k] + 1);
        for (int i = 0; i < 6; ++i)
        {
            alone[k].push_back(WLIB_RandomInt(0, 999, 0, __FILE__, __LINE__));
            alone[k].push_back(WLIB_RandomInt(0, 999, 1, __FILE__, __LINE__));
        }
    }
    CRandomStreams sets[2];
    std::vector<int> interleaved[2];
    for (int k = 0; k < 2; ++k)
    {
        CRandomScope scope(sets[k]);
        WLIB_SeedRandom(0, seeds[k]);
        WLIB_SeedRandom(1, seeds[k] + 1);
    }
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 2; ++k)
        {
            CRandomScope scope(sets[k]);
            interleaved[k].push_back(WLIB_RandomInt(0, 999, 0, __FILE__, __LINE__));
            interleaved[k].push_back(WLIB_RandomInt(0, 999, 1, __FILE__, __LINE__));
        }
    EXPECT_EQ(interleaved[0], alone[0]);
    EXPECT_EQ(interleaved[1], alone[1]);
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_EQ(sets[0].nCount, 6u);
    EXPECT_EQ(sets[1].nCount, 6u);
    {
        CRandomScope scope(sets[0]);
        WLIB_RandomGaussian(0.0, 1.0, 0, __FILE__, __LINE__, false, 0.0, 0.0);
    }
    EXPECT_GE(sets[0].nCount, 10u);
    EXPECT_EQ(sets[1].nCount, 6u);
}

// Draws and seedings inside a scope leave the default set as it was.
TEST_F(RandomTest, TheDefaultSetIsUnaffectedByAScopesDraws)
{
    WLIB_SeedRandom(0, 99);
    WLIB_SeedRandom(1, 98);
    DrawRaw(0, 3);
    const uint32_t nState0 = WLIB_GetRandomState(0);
    const uint32_t nState1 = WLIB_GetRandomState(1);
    {
        CRandomStreams owned;
        CRandomScope scope(owned);
        WLIB_SeedRandom(0, 5);
        WLIB_SeedRandom(1, 5);
        DrawRaw(0, 10);
        DrawRaw(1, 10);
        WLIB_RandomGaussian(0.0, 1.0, 0, __FILE__, __LINE__, false, 0.0, 0.0);
    }
    EXPECT_EQ(WLIB_GetRandomState(0), nState0);
    EXPECT_EQ(WLIB_GetRandomState(1), nState1);
    EXPECT_EQ(WLIB_GetRandomCount(), 3);
    CRandStream expected(99);
    for (int i = 0; i < 3; ++i)
        expected.Next();
    EXPECT_EQ(DrawRaw(0, 1), std::vector<int>{expected.Next()});
}

// A set's draw trace sees every counted draw of stream 0 (integer and Gaussian, clamped or not) with its
// call site, range, value and the counter after it, and none of stream 1; the values drawn are those
// of a set without a trace.
TEST_F(RandomTest, DrawTraceSeesTheCountedDraws)
{
    struct CRecorder final : CRandomDrawTrace
    {
        void OnDraw(const CRandomDraw& draw) override { draws.push_back(draw); }
        std::vector<CRandomDraw> draws;
    } recorder;
    auto run = [](CRandomStreams& set) {
        CRandomScope scope(set);
        WLIB_SeedRandom(0, 31);
        std::vector<double> values;
        values.push_back(WLIB_RandomInt(-5, 5, 0, "a.cpp", 10));
        values.push_back(WLIB_RandomInt(0, 9, 1, "a.cpp", 11)); // stream 1: not traced
        values.push_back(WLIB_RandomGaussian(65.0, 15.0, 0, "a.cpp", 12, false, 0.0, 0.0));
        values.push_back(WLIB_RandomGaussian(65.0, 15.0, 0, "a.cpp", 13, true, 90.0, 100.0)); // clamped
        values.push_back(WLIB_RandomInt(7, 7, 0, "a.cpp", 14));
        return values;
    };
    CRandomStreams plain;
    CRandomStreams traced;
    traced.pTrace = &recorder;
    const std::vector<double> expected = run(plain);
    EXPECT_EQ(run(traced), expected);
    EXPECT_EQ(traced.nCount, plain.nCount);
    ASSERT_EQ(recorder.draws.size(), 4u);
    const int lines[4] = {10, 12, 13, 14};
    const double values[4] = {expected[0], expected[2], expected[3], expected[4]};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(recorder.draws[static_cast<size_t>(i)].pszFile, "a.cpp");
        EXPECT_EQ(recorder.draws[static_cast<size_t>(i)].nLine, lines[i]);
        EXPECT_EQ(recorder.draws[static_cast<size_t>(i)].dValue, values[i]);
    }
    EXPECT_EQ(recorder.draws[0].dLo, -5.0);
    EXPECT_EQ(recorder.draws[0].dHi, 5.0);
    EXPECT_EQ(recorder.draws[0].nCount, 1u);
    EXPECT_TRUE(recorder.draws[1].bGaussian);
    EXPECT_EQ(recorder.draws[1].dLo, 65.0);
    EXPECT_EQ(recorder.draws[1].dHi, 15.0);
    EXPECT_EQ(recorder.draws[2].dValue, 90.0);
    EXPECT_EQ(recorder.draws[3].nCount, plain.nCount);
    EXPECT_LT(recorder.draws[2].nCount, recorder.draws[3].nCount);
}

// ---- the trap for draws from no one's set ---------------------------------------------------------

namespace
{
struct SStrayDraw
{
    std::string file;
    int line = 0;
};
std::vector<SStrayDraw> g_StrayDraws;

void RecordStrayDraw(const char* pszFile, int nLine)
{
    g_StrayDraws.push_back({pszFile ? pszFile : "", nLine});
}

// Installs a handler for the test and puts the one before back (the test main's).
class CStrayDrawHandlerScope
{
public:
    explicit CStrayDrawHandlerScope(RandomStrayDrawHandler handler) : m_Previous(WLIB_SetStrayDrawHandler(handler))
    {
        g_StrayDraws.clear();
    }
    ~CStrayDrawHandlerScope() { WLIB_SetStrayDrawHandler(m_Previous); }
    CStrayDrawHandlerScope(const CStrayDrawHandlerScope&) = delete;
    CStrayDrawHandlerScope& operator=(const CStrayDrawHandlerScope&) = delete;

private:
    RandomStrayDrawHandler m_Previous;
};
} // namespace

// Registrations count live sets; a registration switched on twice counts once, and one that ends
// (switched off or destroyed) no longer counts.
TEST_F(RandomTest, LiveSetsAreCountedWhileRegistered)
{
    const int before = WLIB_CountLiveRandomSets();
    {
        CLiveRandomSet a;
        CLiveRandomSet b(false);
        EXPECT_TRUE(a.IsLive());
        EXPECT_FALSE(b.IsLive());
        EXPECT_EQ(WLIB_CountLiveRandomSets(), before + 1);
        b.SetLive(true);
        b.SetLive(true);
        EXPECT_EQ(WLIB_CountLiveRandomSets(), before + 2);
        a.SetLive(false);
        EXPECT_EQ(WLIB_CountLiveRandomSets(), before + 1);
    }
    EXPECT_EQ(WLIB_CountLiveRandomSets(), before);
}

// Only a counted draw from the default set while a set is live reaches the handler, with the caller's
// file and line; the draw itself still comes from the default set. Stream 1, draws inside a scope and
// draws with no set live are not reported; a scope of no set (the shell's entry into a mode without a
// simulation) leaves the default set current, so its draws are reported.
TEST_F(RandomTest, CountedDrawsFromTheDefaultSetWhileASetIsLiveAreReported)
{
    struct SCase
    {
        const char* what;
        bool live;
        int scope; // 0: none; 1: a set's scope; 2: a scope of no set
        int draw;  // 0: integer stream 0; 1: Gaussian stream 0; 2: integer stream 1; 3: Gaussian stream 1
        bool reported;
    };
    const SCase cases[] = {
        {"no set live", false, 0, 0, false},
        {"integer, stream 0", true, 0, 0, true},
        {"Gaussian, stream 0", true, 0, 1, true},
        {"integer, stream 1", true, 0, 2, false},
        {"Gaussian, stream 1", true, 0, 3, false},
        {"inside a set's scope", true, 1, 0, false},
        {"inside a scope of no set", true, 2, 1, true},
    };
    const CStrayDrawHandlerScope handler(RecordStrayDraw);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_StrayDraws.clear();
        WLIB_SeedRandom(0, 1);
        CLiveRandomSet live(c.live);
        CRandomStreams owned;
        {
            CRandomScope scope(c.scope == 1 ? &owned : nullptr);
            switch (c.draw)
            {
            case 0: WLIB_RandomInt(0, 9, 0, "stray.cpp", 41); break;
            case 1: WLIB_RandomGaussian(0.0, 1.0, 0, "stray.cpp", 41, false, 0.0, 0.0); break;
            case 2: WLIB_RandomInt(0, 9, 1, "stray.cpp", 41); break;
            default: WLIB_RandomGaussian(0.0, 1.0, 1, "stray.cpp", 41, false, 0.0, 0.0); break;
            }
        }
        ASSERT_EQ(g_StrayDraws.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(g_StrayDraws[0].file, "stray.cpp");
            EXPECT_EQ(g_StrayDraws[0].line, 41);
            EXPECT_GT(WLIB_GetRandomCount(), 0); // drawn from the default set all the same
        }
    }
}

// The test executables' handler fails the running test at a stray draw.
TEST_F(RandomTest, AStrayDrawFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            CLiveRandomSet live;
            WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__);
        },
        "default set while a simulation's set is live");
}

// The game's handler (the default) writes one line at level 100 and goes on; further stray draws write
// nothing until the default handler is installed again.
TEST_F(RandomTest, TheDefaultHandlerLogsOnce)
{
    rt::TempFolder folder;
    folder.Enter();
    WLIB_SetLogThreshold(100);
    ASSERT_EQ(WLIB_OpenLog("result.txt"), S_OK);
    {
        const CStrayDrawHandlerScope handler(nullptr);
        CLiveRandomSet live;
        EXPECT_EQ(WLIB_RandomInt(0, 32767, 0, "first.cpp", 12), 15504); // the default set, seeded with 1
        WLIB_RandomInt(0, 9, 0, "second.cpp", 34);
        WLIB_SetStrayDrawHandler(nullptr);
        WLIB_RandomGaussian(0.0, 1.0, 0, "third.cpp", 56, false, 0.0, 0.0);
        WLIB_RandomInt(0, 9, 0, "fourth.cpp", 78);
    }
    WLIB_CloseLog();
    WLIB_SetLogThreshold(0);
    std::ifstream in(folder.Path() / "result.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    folder.Leave();
    EXPECT_NE(log.find("default set at first.cpp:12 while a simulation's set is live"), std::string::npos) << log;
    EXPECT_EQ(log.find("second.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find("default set at third.cpp:56"), std::string::npos) << log;
    EXPECT_EQ(log.find("fourth.cpp"), std::string::npos) << log;
}
