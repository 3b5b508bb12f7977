/*
 * Paints the stills of the campaign-end screen, encodes a short clip and writes them all to disk.
 * WriteCampaignEndSampleData goes through splashes, report page, flags and clip in that order and
 * stops at the first failure, leaving earlier files in place. Each still is built in memory by a
 * Make function and handed to Save, while the clip is drawn picture by picture through a callback
 * given to the encoder. Pixels depend only on constants and on the flag or frame number, so
 * repeated runs draw the same pictures.
 */
#include "CampaignEndArt.h"

#include "ImageArt.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "platform/video.h"
#include "shell/DDModeCmpgnEnd.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr uint32_t PALE_GOLD = ArtRgb(244, 220, 150);
constexpr uint32_t PARCHMENT = ArtRgb(214, 196, 150);
constexpr uint32_t DARK_WOOD = ArtRgb(58, 44, 30);
constexpr int HUGE_FLAG_WIDTH = 90, HUGE_FLAG_HEIGHT = 56;

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    return ArtSave(image, path, &error);
}

// A splash: a sky from `top` to `bottom` over a dark ridge, with a disc (sun, moon or fire) and a band
// under the two text lines (y 150 and 350).
CMyImage MakeSplash(uint32_t top, uint32_t bottom, uint32_t disc, int discX, int discY)
{
    CMyImage image = ArtMakeGradient(1024, 768, top, bottom);
    if (image.IsEmpty())
        return image;
    // Painting order matters from here on: the disc covers the middle of its glow, and the ridge
    // then hides whatever reaches below its line.
    ArtGlow(image, discX, discY, 120, ArtShade(disc, 0.4), disc, 6);
    ArtFillDisc(image, discX, discY, 46, disc);
    // The ridge line is a zigzag with a period of 340 pixels: it goes from y 600 at x 0 down to
    // 656 at x 169, then back up to 600 at x 339.
    ArtRidge(image, 768, ArtRgb(24, 20, 16),
             [](int x) { return 600 + (x % 340 < 170 ? x % 170 : 170 - x % 170) / 3; });
    ArtTint(image, CRect(80, 130, 944, 200), ArtRgb(0, 0, 0), 0.35);
    ArtTint(image, CRect(80, 330, 944, 420), ArtRgb(0, 0, 0), 0.35);
    ArtFrameRect(image, CRect(0, 0, 1024, 768), DARK_WOOD, 6);
    ArtVignette(image, 0.35);
    return image;
}

// The report: a parchment page with the description panel, the three columns of figures and a place
// for the portrait and the flag.
CMyImage MakeReportBackground()
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(70, 52, 34), ArtRgb(30, 22, 14));
    if (image.IsEmpty())
        return image;
    ArtFrameRect(image, CRect(0, 0, 1024, 768), DARK_WOOD, 6);
    ArtFillRect(image, CRect(120, 170, 960, 300), ArtShade(PARCHMENT, 0.45));
    ArtFrameRect(image, CRect(120, 170, 960, 300), PALE_GOLD, 2);
    const CRect columns[3] = {CRect(125, 400, 375, 670), CRect(385, 400, 700, 715),
                              CRect(705, 400, 985, 600)};
    for (const CRect& column : columns)
    {
        ArtFillRect(image, column, ArtShade(PARCHMENT, 0.35));
        ArtFrameRect(image, column, PALE_GOLD, 1);
    }
    ArtFrameRect(image, CRect(480, 43, 544, 125), PALE_GOLD, 2); // the portrait's frame
    return image;
}

// Colour cycles fastest and the pattern moves on after each full round of player colours, so two
// numbers of the same colour differ in pattern until all four are used. Numbers from 120 up give
// the plain grey flag. MakeFlag in CampaignMenuArt.cpp uses the same arithmetic for the small
// flags; change both together or a nation's two flags will no longer match.
CMyImage MakeHugeFlag(int number)
{
    const bool none = number >= 120;
    const uint32_t colour = none ? ArtRgb(150, 150, 150) : ArtPlayerColor(number % ART_PLAYER_COLORS);
    const uint32_t emblem =
        none ? ArtRgb(110, 110, 110) : ArtPlayerColor((number * 7 + 3) % ART_PLAYER_COLORS);
    const ArtFlagPattern patterns[] = {ArtFlagPattern::Stripe, ArtFlagPattern::Cross, ArtFlagPattern::Disc,
                                       ArtFlagPattern::Plain};
    const ArtFlagPattern pattern = none ? ArtFlagPattern::Plain : patterns[(number / ART_PLAYER_COLORS) % 4];
    return ArtMakeFlag(HUGE_FLAG_WIDTH, HUGE_FLAG_HEIGHT, colour, emblem, pattern, false);
}

// The ending clip: a gold crown rising over a darkening field, fading in and out. Integers only.
void DrawEnding(int frame, uint8_t* rgb, int pitch)
{
    const int w = 320, h = 240, last = SAMPLE_ENDING_VIDEO_FRAMES - 1;
    // Brightness in quarters: frames 0 to 3 give 1, 2, 3, 4, frames 11 to 14 give 4, 3, 2, 1, and
    // those between stay at 4.
    const int fade = std::min({4, frame + 1, last - frame + 1});
    // The crown's top edge climbs from y 170 in frame 0 to y 86 in frame 14.
    const int crownY = 170 - 6 * frame;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = rgb + y * pitch;
        for (int x = 0; x < w; ++x)
        {
            int r = 40 + y / 3, g = 20 + y / 6, b = 60 - y / 8;
            if (y > 190)
            {
                r = 30;
                g = 50;
                b = 28;
            }
            const int dx = x - w / 2, dy = y - crownY;
            // The crown is 79 pixels wide and 24 high. Its lower 13 rows are solid; in the upper
            // 11 the remainder test leaves four prongs, one every 20 pixels. Being tested after
            // the ground, it stays in front where the two overlap in the first frames.
            if (dy >= 0 && dy < 24 && dx > -40 && dx < 40 && (dy > 10 || (dx + 40) % 20 < 8))
            {
                r = 235;
                g = 190;
                b = 70;
            }
            // Multiplying before dividing keeps the integer fade exact enough: a red of 235 at
            // fade 1 becomes 58.
            row[3 * x + 0] = static_cast<uint8_t>(r * fade / 4);
            row[3 * x + 1] = static_cast<uint8_t>(g * fade / 4);
            row[3 * x + 2] = static_cast<uint8_t>(b * fade / 4);
        }
    }
}

bool WriteEndingVideo(std::string& error)
{
    plat::VideoEncodeParams params;
    // Width and height must equal the w and h fixed inside DrawEnding, which writes that many
    // pixels whatever is set here.
    params.width = 320;
    params.height = 240;
    params.framesPerSecond = 15;
    params.frameCount = SAMPLE_ENDING_VIDEO_FRAMES;
    params.quality = 6;
    params.drawFrame = DrawEnding;
    std::vector<uint8_t> avi;
    std::string why;
    if (!plat::EncodeVideo(params, avi, why))
    {
        error = "ending video: " + why;
        return false;
    }
    // The path comes from the game's file table by id and may be null, so it is tested before the
    // open and again when the message is built.
    const char* path = FILE_GetFileName(CDDModeCmpgnEnd::ENDING_VIDEO_FILE_ID);
    CMyFile file;
    // Close counts as part of the write, so a failure there is reported too.
    if (!path || !file.Open(path, "swb") || !file.Write(avi.data(), static_cast<uint32_t>(avi.size())) ||
        !file.Close())
    {
        error = std::string("cannot write ") + (path ? path : "the ending video");
        return false;
    }
    return true;
}
} // namespace

bool WriteCampaignEndSampleData(std::string& error)
{
    struct
    {
        const char* name;
        uint32_t top, bottom, disc;
        int discX, discY;
    } const splashes[] = {
        {"victory", ArtRgb(40, 70, 150), ArtRgb(240, 190, 90), ArtRgb(255, 226, 120), 800, 250},
        {"retired", ArtRgb(60, 60, 110), ArtRgb(200, 150, 120), ArtRgb(250, 200, 150), 820, 520},
        {"empirecollapsed", ArtRgb(30, 20, 20), ArtRgb(110, 40, 20), ArtRgb(230, 90, 30), 780, 560},
        {"deadbyassassination", ArtRgb(10, 10, 30), ArtRgb(60, 20, 40), ArtRgb(200, 30, 40), 820, 240},
        {"deadbynatural", ArtRgb(20, 30, 60), ArtRgb(90, 100, 140), ArtRgb(225, 225, 235), 800, 220},
        {"deadbybattle", ArtRgb(50, 30, 20), ArtRgb(150, 70, 40), ArtRgb(240, 120, 40), 760, 500},
    };
    char path[300];
    for (const auto& splash : splashes)
    {
        std::snprintf(path, sizeof(path), "images\\cmpgnend\\cmpgnend_splash_bkgnd_%s.bmp", splash.name);
        if (!Save(MakeSplash(splash.top, splash.bottom, splash.disc, splash.discX, splash.discY), path,
                  error))
            return false;
    }
    if (!Save(MakeReportBackground(), CDDModeCmpgnEnd::REPORT_BACKGROUND, error))
        return false;
    // The upper bound is inclusive: 0 to 119 are the coloured flags and 120 is the grey one, 121
    // files in all.
    for (int number = 0; number <= 120; ++number)
    {
        std::snprintf(path, sizeof(path), CDDModeCmpgnEnd::FLAG_IMAGE_FORMAT, number);
        if (!Save(MakeHugeFlag(number), path, error))
            return false;
    }
    return WriteEndingVideo(error);
}
