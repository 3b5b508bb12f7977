/*
 * Produces the opening clip from arithmetic alone: a sunrise drawn picture by picture and a chord
 * of the same length, encoded together and written to the opening video's path.
 * WriteVideoSampleData hands DrawSunrise to the encoder as a callback and MakeChord's samples as a
 * finished buffer. The size, rate and length constants feed the generators and the encoder
 * parameters alike, so picture and sound stay in step when one is changed.
 */
#include "VideoData.h"

#include "base/MyFile.h"
#include "platform/video.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{


// Integer arithmetic only, so that every machine draws the same pictures.
uint8_t Mix(int a, int b, int num, int den)
{
    // num must lie in 0..den, which keeps the result between a and b. Halfway down the sky,
    // Mix(20, 235, 120, 240) gives 20 + 107 = 127.
    return static_cast<uint8_t>(a + (b - a) * num / den);
}

void DrawSunrise(int frame, uint8_t* rgb, int pitch)
{
    const int w = SAMPLE_VIDEO_WIDTH;
    const int h = SAMPLE_VIDEO_HEIGHT;
    const int last = SAMPLE_VIDEO_FRAMES - 1;
    // Fade in over the first eight pictures and out over the last eight.
    const int fade = std::min({8, frame + 1, last - frame + 1});
    const int sunX = w / 2;
    // Rows count downwards, so the centre climbs from row 200 to row 68 in the last picture.
    const int sunY = 200 - 3 * frame;
    const int sunR = 26;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = rgb + y * pitch;
        // Sky: deep blue at the top to orange at the horizon, lighter as the sun climbs.
        const int warm = std::min(h, y + frame * 2);
        int skyR = Mix(20, 235, warm, h);
        int skyG = Mix(16, 120, warm, h);
        int skyB = Mix(70, 60, warm, h);
        for (int x = 0; x < w; ++x)
        {
            int r = skyR;
            int g = skyG;
            int b = skyB;
            const int dx = x - sunX;
            const int dy = y - sunY;
            const int d2 = dx * dx + dy * dy;
            // Comparing squared distances avoids a square root and so any floating point.
            if (d2 <= sunR * sunR)
            {
                r = 255;
                g = 226;
                b = 120;
            }
            else if (d2 <= (sunR + 12) * (sunR + 12))
            {
                r = (r + 255) / 2;
                g = (g + 200) / 2;
                b = (b + 110) / 2;
            }
            // Two hills in front of the sun.
            const int hill1 = 170 + (x - 90) * (x - 90) / 300;
            const int hill2 = 185 + (x - 250) * (x - 250) / 420;
            // The crests are at rows 170 (x = 90) and 185 (x = 250). The second hill is tested
            // first, so it covers the first where they overlap.
            if (y >= hill2)
            {
                r = 30;
                g = 52;
                b = 28;
            }
            else if (y >= hill1)
            {
                r = 48;
                g = 74;
                b = 40;
            }
            // A gold band that grows across the sky in the middle of the clip.
            const int band = std::clamp((frame - 10) * 12, 0, w);
            // The band is 0 wide up to picture 10, when nothing passes the test, then gains 12
            // columns a picture until it reaches the full width at picture 37.
            if (y >= 30 && y < 36 && std::abs(x - w / 2) < band / 2)
            {
                r = 212;
                g = 175;
                b = 55;
            }
            row[x * 3 + 0] = static_cast<uint8_t>(r * fade / 8);
            row[x * 3 + 1] = static_cast<uint8_t>(g * fade / 8);
            row[x * 3 + 2] = static_cast<uint8_t>(b * fade / 8);
        }
    }
}

// A major chord of three triangle waves with a gentle fade in and out.
std::vector<int16_t> MakeChord()
{
    const int rate = SAMPLE_VIDEO_SOUND_RATE;
    // 22050 * 45 / 15 = 66150 samples, exactly the length of the pictures.
    const int count = rate * SAMPLE_VIDEO_FRAMES / SAMPLE_VIDEO_FPS;
    const int freqs[3] = {220, 277, 330};
    uint32_t phase[3] = {0, 0, 0};
    std::vector<int16_t> samples(static_cast<size_t>(count));
    const int fadeIn = rate * 3 / 10;
    const int fadeOut = rate * 6 / 10;
    for (int i = 0; i < count; ++i)
    {
        int sum = 0;
        for (int v = 0; v < 3; ++v)
        {
            // The 32-bit phase wraps once per period by unsigned overflow. The product needs 64
            // bits: for 220 Hz the step is 42852281, about 100 samples a period.
            phase[v] += static_cast<uint32_t>(static_cast<uint64_t>(freqs[v]) * 65536u * 65536u / rate);
            const int p = static_cast<int>(phase[v] >> 16); // 0 .. 65535 per period
            // Rises from -32768 to 32766 in the first half of the period and falls back in the
            // second.
            const int tri = p < 32768 ? p * 2 - 32768 : (65535 - p) * 2 - 32768;
            // A sixth for each of three voices keeps the sum within about half of the 16-bit
            // range.
            sum += tri / 6;
        }
        // The envelope is in 256ths, so 256 leaves the sample unchanged.
        int env = 256;
        if (i < fadeIn)
            env = i * 256 / fadeIn;
        else if (i > count - fadeOut)
            env = (count - i) * 256 / fadeOut;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(sum * env / 256, -32768, 32767));
    }
    return samples;
}

} // namespace

bool WriteVideoSampleData(std::string& error)
{
    plat::VideoEncodeParams params;
    params.width = SAMPLE_VIDEO_WIDTH;
    params.height = SAMPLE_VIDEO_HEIGHT;
    params.framesPerSecond = SAMPLE_VIDEO_FPS;
    params.frameCount = SAMPLE_VIDEO_FRAMES;
    params.quality = 4;
    params.drawFrame = DrawSunrise;
    params.sound = MakeChord();
    params.soundRate = SAMPLE_VIDEO_SOUND_RATE;

    std::vector<uint8_t> avi;
    std::string why;
    if (!plat::EncodeVideo(params, avi, why))
    {
        error = "opening video: " + why;
        return false;
    }
    const char* path = FILE_GetFileName(FILEID_OPENING_VIDEO);
    CMyFile file;
    // The chain stops at the first failure, and a failed Close counts as a failed write.
    if (!file.Open(path, "swb") || !file.Write(avi.data(), static_cast<uint32_t>(avi.size())) || !file.Close())
    {
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}
