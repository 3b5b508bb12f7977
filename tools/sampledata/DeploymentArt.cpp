/*
 * Paints the deployment screen's pictures in memory and saves them one after another under
 * images\tctc. Small painters in the unnamed namespace each return a finished CMyImage, and
 * WriteDeploymentSampleData pairs them with file names. Arrows and delay marks are drawn once,
 * pointing right, and pass through a rotation step for the other directions. The minimaps come
 * from the sample battlefields' own minimap painter and are only enlarged and framed here. The
 * first save that fails ends the run with false, and files written before it stay on disk.
 */
#include "DeploymentArt.h"

#include "BattleSceneArt.h"
#include "ImageArt.h"
#include "SampleBattlefields.h"

#include "base/MyImage.h"
#include "base/Rect.h"

#include <cstring>

namespace
{
constexpr int TCTC_MINIMAP_SIDE = 600;
// The arrow and the delay mark use fixed inner coordinates laid out for 18 pixels (the arrow
// head's last column is 10 + 7 = 17), so another side needs them redrawn.
constexpr int TCTC_SLOT_SIDE = 18;
constexpr uint32_t TCTC_GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t TCTC_DARK = ArtRgb(40, 30, 20);

// The battle's 120 x 120 minimap enlarged (each pixel a 5 x 5 block).
CMyImage EnlargedMiniMap(const SSampleBattlefield& field)
{
    const CMyImage small = MakeSampleFieldMiniMap(field);
    CMyImage image = ArtMakeImage(TCTC_MINIMAP_SIDE, TCTC_MINIMAP_SIDE);
    if (image.IsEmpty() || small.IsEmpty())
        return image;
    // The minimap must be square with a side that divides 600, or the reads below leave it: with
    // 120 the factor is 5, and the last pixel, 599, reads 599 / 5 = 119.
    const int nFactor = TCTC_MINIMAP_SIDE / small.GetWidth();
    const int nBytes = image.GetBytesPerPixel();
    auto& source = const_cast<CMyImage&>(small);
    // Nearest-pixel copy of raw bytes, without blending. The byte count is the target's, so both
    // pictures must share one pixel format.
    for (int y = 0; y < TCTC_MINIMAP_SIDE; ++y)
        for (int x = 0; x < TCTC_MINIMAP_SIDE; ++x)
            std::memcpy(image.GetPixelAddress(x, y), source.GetPixelAddress(x / nFactor, y / nFactor),
                        static_cast<size_t>(nBytes));
    // The frame comes last because the copy writes every pixel of the picture and would wipe it
    // out.
    ArtFrameRect(image, CRect(0, 0, TCTC_MINIMAP_SIDE, TCTC_MINIMAP_SIDE), TCTC_GOLD, 2);
    return image;
}

CMyImage SlotMarker(uint32_t dwColour)
{
    CMyImage image = ArtMakeImage(TCTC_SLOT_SIDE, TCTC_SLOT_SIDE);
    ArtFillRect(image, CRect(0, 0, TCTC_SLOT_SIDE, TCTC_SLOT_SIDE), ART_KEY_COLOR);
    // The dark disc has radius 8 around (9, 9) and the coloured one radius 6, which leaves a dark
    // rim two pixels wide. The corners keep the key.
    ArtFillDisc(image, TCTC_SLOT_SIDE / 2, TCTC_SLOT_SIDE / 2, TCTC_SLOT_SIDE / 2 - 1, TCTC_DARK);
    ArtFillDisc(image, TCTC_SLOT_SIDE / 2, TCTC_SLOT_SIDE / 2, TCTC_SLOT_SIDE / 2 - 3, dwColour);
    return image;
}

// A right-pointing arrow on the key (gold; the faded ones, which mark places no detachment takes, grey).
CMyImage Arrow(uint32_t dwColour = TCTC_GOLD)
{
    CMyImage image = ArtMakeImage(TCTC_SLOT_SIDE, TCTC_SLOT_SIDE);
    ArtFillRect(image, CRect(0, 0, TCTC_SLOT_SIDE, TCTC_SLOT_SIDE), ART_KEY_COLOR);
    ArtFillRect(image, CRect(2, 7, 10, 11), dwColour);
    // The head narrows by one pixel at top and bottom per column: 16 pixels tall at x 10 (y 1 to
    // 16), 2 tall at x 17 (y 8 and 9). It shares its middle with the shaft, whose rows are 7 to
    // 10.
    for (int i = 0; i < 8; ++i)
        ArtFillRect(image, CRect(10 + i, 1 + i, 11 + i, TCTC_SLOT_SIDE - 1 - i), dwColour);
    return image;
}

// A delay mark pointing right on the key: a short arrow stopped by a bar.
CMyImage DelayMark()
{
    constexpr uint32_t dwRed = ArtRgb(200, 70, 50);
    CMyImage image = ArtMakeImage(TCTC_SLOT_SIDE, TCTC_SLOT_SIDE);
    ArtFillRect(image, CRect(0, 0, TCTC_SLOT_SIDE, TCTC_SLOT_SIDE), ART_KEY_COLOR);
    ArtFillRect(image, CRect(1, 7, 7, 11), dwRed);
    // The head ends at x 11 and the bar starts at x 13, so one keyed column separates them.
    for (int i = 0; i < 5; ++i)
        ArtFillRect(image, CRect(7 + i, 4 + i, 8 + i, TCTC_SLOT_SIDE - 4 - i), dwRed);
    ArtFillRect(image, CRect(13, 1, 16, TCTC_SLOT_SIDE - 1), TCTC_DARK);
    ArtFillRect(image, CRect(14, 2, 15, TCTC_SLOT_SIDE - 2), dwRed);
    return image;
}

// A square picture turned by quarter turns clockwise.
CMyImage Turned(const CMyImage& source, int nQuarterTurns)
{
    const int nSide = source.GetWidth();
    CMyImage image = ArtMakeImage(nSide, nSide);
    // Only a square picture can be turned in place; an empty or oblong source gives back the new
    // picture with nothing copied into it.
    if (image.IsEmpty() || source.IsEmpty() || source.GetHeight() != nSide)
        return image;
    auto& from = const_cast<CMyImage&>(source);
    const size_t nBytes = static_cast<size_t>(image.GetBytesPerPixel());
    for (int y = 0; y < nSide; ++y)
        for (int x = 0; x < nSide; ++x)
        {
            // One clockwise turn takes the pixel at (x, y) to (side - 1 - y, x).
            int sx = x, sy = y;
            // The loop goes backwards from the target pixel to its source, undoing one clockwise
            // turn per pass, so each target pixel is written exactly once. With side 18 and one
            // turn, target (9, 17) reads source (17, 8): the right arrow's tip lands at the bottom
            // and the arrow points down.
            for (int k = 0; k < nQuarterTurns % 4; ++k)
            {
                const int t = sx;
                sx = sy;
                sy = nSide - 1 - t;
            }
            std::memcpy(image.GetPixelAddress(x, y), from.GetPixelAddress(sx, sy), nBytes);
        }
    return image;
}

// The unit dot's three cells side by side: no general in the slot, a soldier, a place without one.
CMyImage UnitDots()
{
    constexpr int nSide = 3;
    const uint32_t aColours[3] = {ArtRgb(150, 150, 150), ArtRgb(250, 240, 200), ArtRgb(90, 40, 30)};
    CMyImage image = ArtMakeImage(3 * nSide, nSide);
    ArtFillRect(image, CRect(0, 0, 3 * nSide, nSide), ART_KEY_COLOR);
    // Each cell gets a plus sign, a middle column and a middle row, and its four corners keep the
    // key. The order of the colours above is the order of the cells.
    for (int c = 0; c < 3; ++c)
    {
        ArtFillRect(image, CRect(c * nSide + 1, 0, c * nSide + 2, nSide), aColours[c]);
        ArtFillRect(image, CRect(c * nSide, 1, c * nSide + nSide, 2), aColours[c]);
    }
    return image;
}

// The editing handles under a picked division slot: ten pixels apart, each a small square of its own
// colour with a dark rim.
CMyImage Handle(uint32_t dwColour)
{
    constexpr int nSide = 10;
    CMyImage image = ArtMakeImage(nSide, nSide);
    ArtFillRect(image, CRect(0, 0, nSide, nSide), TCTC_DARK);
    ArtFillRect(image, CRect(1, 1, nSide - 1, nSide - 1), dwColour);
    return image;
}

CMyImage Background()
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(70, 56, 38), ArtRgb(28, 22, 14));
    if (image.IsEmpty())
        return image;
    ArtFrameRect(image, CRect(0, 0, 1024, 768), TCTC_DARK, 6);
    // 612 pixels each way: the 600-pixel minimap with a border of 6 on every side when it is
    // centred here, at (200, 68).
    ArtFillRect(image, CRect(194, 62, 806, 674), TCTC_DARK); // behind the minimap
    // Painted after the outer frame, so it covers the frame along the left edge.
    ArtFillRect(image, CRect(0, 0, 150, 768), ArtShade(ArtRgb(70, 56, 38), 0.8)); // the cards' column
    // Last, so that the flat rectangles are shaded together with the gradient.
    ArtVignette(image, 0.25);
    return image;
}
} // namespace

bool WriteDeploymentSampleData(std::string& error)
{
    // The background is drawn without the key colour, so JPEG's lossy coding does no harm. The
    // keyed pictures below need their exact key value and are stored as BMP.
    if (!ArtSave(Background(), "images\\tctc\\tctc_bkgnd.jpg", &error))
        return false;
    struct SButton
    {
        const char* pszPath;
        int nWidth, nHeight;
        const char* pszLabel;
    };
    static constexpr SButton kButtons[] = {
        {"images\\tctc\\tctc_btn_OK.bmp", 88, 32, "OK"},
        {"images\\tctc\\tctc_btn_Cancel.bmp", 88, 32, "Cancel"},
        {"images\\tctc\\tctc_btn_Record.bmp", 88, 32, "Record"},
        {"images\\tctc\\tctc_btn_DeleteFormation.bmp", 88, 32, "Delete"},
        {"images\\tctc\\tctc_btn_NextFormation.bmp", 80, 18, "Next"},
        {"images\\tctc\\tctc_btn_PrevFormation.bmp", 80, 18, "Previous"},
        {"images\\tctc\\tctc_btn_Autodeploy.bmp", 130, 28, ""},
    };
    for (const SButton& b : kButtons)
        if (!ArtSave(ArtMakeButton(b.nWidth, b.nHeight, {}, b.pszLabel), b.pszPath, &error))
            return false;
    if (!ArtSave(SlotMarker(TCTC_GOLD), "images\\tctc\\tctc_icon_HQDivSlot.bmp", &error) ||
        !ArtSave(SlotMarker(ArtRgb(200, 200, 200)), "images\\tctc\\tctc_icon_DivSlot.bmp", &error) ||
        !ArtSave(SlotMarker(ArtRgb(120, 120, 160)), "images\\tctc\\tctc_icon_ReserveDivSlot.bmp", &error) ||
        !ArtSave(UnitDots(), "images\\tctc\\tctc_anim_UnitDot1.bmp", &error) ||
        !ArtSave(Handle(ArtRgb(90, 160, 220)), "images\\tctc\\tctc_icon_DivSlotRotate.bmp", &error) ||
        !ArtSave(Handle(ArtRgb(220, 200, 90)), "images\\tctc\\tctc_icon_DivSlotMove.bmp", &error) ||
        !ArtSave(Handle(ArtRgb(120, 200, 120)), "images\\tctc\\tctc_icon_DivSlotNextForm.bmp", &error) ||
        !ArtSave(Handle(ArtRgb(200, 120, 120)), "images\\tctc\\tctc_icon_DivSlotPrevForm.bmp", &error))
        return false;
    // The detachment markers: arrows and delay marks in the four directions (the pictures point right
    // and are turned clockwise).
    static constexpr struct
    {
        const char* pszName;
        // Clockwise quarter turns from the right-pointing picture; the name goes into the file
        // name, so the two must agree.
        int nTurns;
    } kDirections[] = {{"Right", 0}, {"Down", 1}, {"Left", 2}, {"Up", 3}};
    for (const auto& d : kDirections)
        if (!ArtSave(Turned(Arrow(), d.nTurns), std::string("images\\tctc\\tctc_icon_Arrow") + d.pszName + ".bmp",
                     &error) ||
            !ArtSave(Turned(DelayMark(), d.nTurns), std::string("images\\tctc\\tctc_icon_Delay") + d.pszName + ".bmp",
                     &error) ||
            !ArtSave(Turned(Arrow(ArtRgb(150, 140, 110)), d.nTurns),
                     std::string("images\\tctc\\tctc_icon_FadedArrow") + d.pszName + ".bmp", &error))
            return false;
    for (const SSampleBattlefield& field : GetSampleBattlefields())
        if (!ArtSave(EnlargedMiniMap(field), std::string("images\\tctc\\tctc_") + field.pszName + ".bmp", &error))
            return false;
    // The default field is built here and saved after the list's fields. Its path is written out
    // but follows the same pattern, "tctc_" plus the field's name, so a new name has to be changed
    // in both places.
    const SSampleBattlefield open{"bttl_data_TerrainDataDefault", ESampleFieldDesign::Open, 14, 1};
    return ArtSave(EnlargedMiniMap(open), "images\\tctc\\tctc_bttl_data_TerrainDataDefault.bmp", &error);
}
