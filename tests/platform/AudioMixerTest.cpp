// The mixing functions of the sound device, called directly (no device, no time).
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Checks the mixing arithmetic on short PCM arrays, comparing the 16-bit results with exact
// samples. Pcm16 makes the bytes, Voice points at them, AudioMixVoice adds them to a float buffer
// the test has zeroed, and ToPcm converts the sum once at the end. The mix holds two floats a
// frame, left then right, so its size is twice the frame count passed. Play state such as position
// and finished lives in the voice itself.
std::vector<BYTE> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<BYTE> bytes;
    for (int16_t s : samples)
    {
        // Low byte first: 1000 is 0x03E8 and gives E8 03. Going through uint16_t keeps the sign
        // out of the shift, so -1000 (0xFC18) gives 18 FC.
        bytes.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) & 0xFF));
        bytes.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// The voice holds only a pointer into bytes, so the vector must outlive it and must not be
// resized. Passing a temporary would leave the pointer dangling.
plat::AudioVoice Voice(const std::vector<BYTE>& bytes, WORD channels, WORD bits, DWORD rate = 22050)
{
    plat::AudioVoice v;
    v.data = bytes.data();
    v.bytes = static_cast<DWORD>(bytes.size());
    v.channels = channels;
    v.bitsPerSample = bits;
    v.sampleRate = rate;
    return v;
}

std::vector<int16_t> ToPcm(const std::vector<float>& mix)
{
    std::vector<int16_t> out(mix.size());
    plat::AudioMixToPcm16(mix.data(), out.data(), static_cast<int>(mix.size()));
    return out;
}

TEST(AudioMixerTest, GainFollowsHundredthsOfDecibels)
{
    EXPECT_EQ(plat::AudioGainOfLevel(0), 1.0f);
    EXPECT_EQ(plat::AudioGainOfLevel(500), 1.0f);
    EXPECT_EQ(plat::AudioGainOfLevel(DSBVOLUME_MIN), 0.0f); // silent is silent, not -100 dB
    // -2000 hundredths is -20 dB, and 10^(-20/20) = 0.1.
    EXPECT_NEAR(plat::AudioGainOfLevel(-2000), 0.1f, 1e-6f);
    EXPECT_NEAR(plat::AudioGainOfLevel(-600), 0.501187f, 1e-5f);
}

TEST(AudioMixerTest, MixesTwoBuffersWithTheirVolumes)
{
    const auto a = Pcm16({1000, -1000, 3000, 0});
    const auto b = Pcm16({2000, 2000, -4000, 100});
    plat::AudioVoice va = Voice(a, 1, 16);
    plat::AudioVoice vb = Voice(b, 1, 16);
    const float gb = plat::AudioGainOfLevel(-600);
    vb.gainLeft = gb;
    vb.gainRight = gb;

    std::vector<float> mix(8, 0.0f);
    plat::AudioMixVoice(va, mix.data(), 4);
    plat::AudioMixVoice(vb, mix.data(), 4);
    const auto out = ToPcm(mix);

    const float expected[4] = {1000 + 2000 * gb, -1000 + 2000 * gb, 3000 - 4000 * gb, 100 * gb};
    for (int i = 0; i < 4; ++i)
    {
        // Rounds to the nearest integer: frame 0 sums to 1000 + 1002.37 = 2002.37 and gives 2002.
        const auto want = static_cast<int16_t>(std::floor(expected[i] + 0.5f));
        EXPECT_EQ(out[2 * i], want) << "frame " << i; // a mono buffer feeds both sides
        EXPECT_EQ(out[2 * i + 1], want) << "frame " << i;
    }
}

TEST(AudioMixerTest, LoudSumsAreClampedAndPanSidesAreSeparate)
{
    const auto loud = Pcm16({30000, -30000});
    plat::AudioVoice v1 = Voice(loud, 1, 16);
    plat::AudioVoice v2 = Voice(loud, 1, 16);
    v2.gainRight = 0.0f; // panned hard left
    std::vector<float> mix(4, 0.0f);
    plat::AudioMixVoice(v1, mix.data(), 2);
    plat::AudioMixVoice(v2, mix.data(), 2);
    const auto out = ToPcm(mix);
    // The left side sums to 60000 and -60000 and hits both limits; the right side gets v1 alone.
    EXPECT_EQ(out, (std::vector<int16_t>{32767, 30000, -32768, -30000}));
}

TEST(AudioMixerTest, EightBitStereoIsCentredOn128)
{
    const std::vector<BYTE> bytes = {0x80, 0xFF, 0x00, 0x80};
    plat::AudioVoice v = Voice(bytes, 2, 8);
    std::vector<float> mix(4, 0.0f);
    plat::AudioMixVoice(v, mix.data(), 2);
    // 0xFF is 127 above the centre and 0x00 is 128 below it, each scaled by 256.
    EXPECT_EQ(ToPcm(mix), (std::vector<int16_t>{0, 127 * 256, -128 * 256, 0}));
}

TEST(AudioMixerTest, OneShotStopsAtTheEndAndReturnsToTheStart)
{
    const auto bytes = Pcm16({1, 2, 3});
    plat::AudioVoice v = Voice(bytes, 1, 16);
    std::vector<float> mix(10, 0.0f);
    plat::AudioMixVoice(v, mix.data(), 5);
    EXPECT_TRUE(v.finished);
    EXPECT_EQ(v.position, 0u);
    EXPECT_EQ(ToPcm(mix), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 0, 0, 0, 0}));
}

TEST(AudioMixerTest, LoopingWrapsAroundAndKeepsItsPlace)
{
    const auto bytes = Pcm16({1, 2, 3});
    plat::AudioVoice v = Voice(bytes, 1, 16);
    v.looping = true;
    std::vector<float> mix(10, 0.0f);
    plat::AudioMixVoice(v, mix.data(), 5);
    EXPECT_FALSE(v.finished);
    // The upper 32 bits hold the whole frame index: 5 frames through a 3-frame buffer end at frame
    // 2.
    EXPECT_EQ(v.position >> 32, 2u);
    EXPECT_EQ(ToPcm(mix), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
}

TEST(AudioMixerTest, LowerRatesAreInterpolated)
{
    const auto bytes = Pcm16({0, 1000, 2000});
    plat::AudioVoice v = Voice(bytes, 1, 16, 11025); // half the output rate
    std::vector<float> mix(10, 0.0f);
    plat::AudioMixVoice(v, mix.data(), 5);
    const auto out = ToPcm(mix);
    // Each output frame moves half a source frame, so frame 1 lies midway between 0 and 1000.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000}));
}

} // namespace
