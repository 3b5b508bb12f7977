/*
 * Chooses a display mode in two steps: filter a mode list down to a best and a minimum candidate,
 * then try them in that order through a callback. DISPLAY_ChooseFrameDepth reuses both steps for a
 * windowed frame by feeding in made-up modes and a callback that accepts whatever it is given.
 */
#include "engine/DisplayModes.h"

#include "base/wlib_sys.h"

#include <algorithm>

namespace
{
// Largest frame a renderer accepts (the screen image is one allocation of width x height x 3 bytes).
constexpr int MAX_FRAME_DIMENSION = 16384;
} // namespace

SDisplayModeCandidates DISPLAY_FindModes(const std::vector<SDisplayMode>& modes,
                                         const std::vector<int>& depths, int nWidth, int nHeight,
                                         int nDesktopRefreshRate)
{
    SDisplayModeCandidates result;
    for (const SDisplayMode& mode : modes)
    {
        if (mode.nWidth != nWidth || mode.nHeight != nHeight)
            continue;
        if (std::find(depths.begin(), depths.end(), mode.nBitsPerPixel) == depths.end())
            continue;
        // Modes faster than the desktop's current rate are passed over.
        if (mode.nRefreshRate > nDesktopRefreshRate)
            continue;
        // The first match seeds both candidates, so later ones have something to be compared with.
        if (!result.bFound)
        {
            result.bFound = true;
            result.best = mode;
            result.minimum = mode;
            continue;
        }
        // Depth outranks refresh rate, and a tie keeps the earlier mode. From 16 bpp at 60, 32 at
        // 60 and 32 at 75, best is 32 at 75 and minimum 16 at 60.
        if (mode.nBitsPerPixel > result.best.nBitsPerPixel ||
            (mode.nBitsPerPixel == result.best.nBitsPerPixel && mode.nRefreshRate > result.best.nRefreshRate))
            result.best = mode;
        if (mode.nBitsPerPixel < result.minimum.nBitsPerPixel ||
            (mode.nBitsPerPixel == result.minimum.nBitsPerPixel &&
             mode.nRefreshRate < result.minimum.nRefreshRate))
            result.minimum = mode;
    }
    return result;
}

bool DISPLAY_SwitchMode(const SDisplayModeCandidates& candidates,
                        const std::function<bool(const SDisplayMode&)>& apply, SDisplayMode* pChosen)
{
    if (!candidates.bFound)
        return false;
    const SDisplayMode& best = candidates.best;
    // An empty callback counts as acceptance, so apply is known to be callable at the fallback
    // below. With a single match both candidates are equal, and a refused mode is tried twice.
    if (!apply || apply(best))
    {
        WLIB_Log(100, "Changed Display to %d by %d at %d bpp and %d hz\n", best.nWidth, best.nHeight,
                 best.nBitsPerPixel, best.nRefreshRate);
        if (pChosen)
            *pChosen = best;
        return true;
    }
    const SDisplayMode& minimum = candidates.minimum;
    if (apply(minimum))
    {
        WLIB_Log(100, "Changed Display to minimum settings: %d by %d at %d bpp and %d hz\n", minimum.nWidth,
                 minimum.nHeight, minimum.nBitsPerPixel, minimum.nRefreshRate);
        if (pChosen)
            *pChosen = minimum;
        return true;
    }
    return false;
}

std::vector<SDisplayMode> DISPLAY_GetFrameModes(int nWidth, int nHeight)
{
    std::vector<SDisplayMode> modes;
    // The refresh rate of 0 passes the limit of 0 that DISPLAY_ChooseFrameDepth sets.
    for (int bits : {16, 24, 32})
        modes.push_back(SDisplayMode{nWidth, nHeight, bits, 0});
    return modes;
}

int DISPLAY_ChooseFrameDepth(const std::vector<int>& depths, int nWidth, int nHeight)
{
    if (nWidth < 1 || nHeight < 1 || nWidth > MAX_FRAME_DIMENSION || nHeight > MAX_FRAME_DIMENSION)
    {
        WLIB_Log(75, "DISPLAY_ChooseFrameDepth - unusable frame size %d by %d\n", nWidth, nHeight);
        return -1;
    }
    // What remains is the overlap of depths with 16, 24 and 32: {16, 32} yields 32, while {8}
    // finds nothing and ends in -1.
    const SDisplayModeCandidates candidates =
        DISPLAY_FindModes(DISPLAY_GetFrameModes(nWidth, nHeight), depths, nWidth, nHeight, 0);
    SDisplayMode chosen;
    // Showing the frame in a window never needs the desktop to change, so the switch always succeeds.
    if (!DISPLAY_SwitchMode(
            candidates, [](const SDisplayMode&) { return true; }, &chosen))
    {
        WLIB_Log(75, "DISPLAY_ChooseFrameDepth - none of the %d colour depths can be shown\n",
                 static_cast<int>(depths.size()));
        return -1;
    }
    return chosen.nBitsPerPixel;
}
