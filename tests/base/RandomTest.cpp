// The two random streams: the generator, seeding, draw counting, uniform integers and the gaussian.
#include "base/RandStream.h"
#include "base/wlib_math.h"

#include <gtest/gtest.h>

#include <climits>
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
