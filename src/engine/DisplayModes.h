// The display-mode choice of the renderers. The desktop is never switched to another mode: the frame
// is drawn into a window (full screen means a desktop-sized window with the frame scaled to fit), so
// the modes on offer are the frame's own size at the colour depths the screen image can be shown in.
// The choice among them follows the same rule a real mode switch would: the most colour bits, then
// the highest refresh rate not above the desktop's, with the fewest bits as the fallback.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct SDisplayMode
{
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBitsPerPixel = 0;
    int32_t nRefreshRate = 0; // hertz; 0 when unknown
};

struct SDisplayModeCandidates
{
    bool bFound = false;
    SDisplayMode best;    // most bits, then highest rate
    SDisplayMode minimum; // fewest bits, then lowest rate
};

// A mode is a candidate when its size is the requested one, its depth is in the list and its refresh
// rate is at most the desktop's. The first candidate found starts both the best and the minimum.
SDisplayModeCandidates DISPLAY_FindModes(const std::vector<SDisplayMode>& modes,
                                         const std::vector<int>& depths, int nWidth, int nHeight,
                                         int nDesktopRefreshRate);

// Switches to the best candidate through `apply`; when that is refused, to the minimum one. Logs the
// switch ("Changed Display to ..."). False when there is no candidate or both switches are refused;
// otherwise *pChosen (may be null) is the mode switched to.
bool DISPLAY_SwitchMode(const SDisplayModeCandidates& candidates,
                        const std::function<bool(const SDisplayMode&)>& apply, SDisplayMode* pChosen);

// The modes the frame can be shown in: width x height at 16, 24 and 32 bits, at the desktop's rate
// (which the window system does not report, hence 0, as is the desktop rate passed with them).
std::vector<SDisplayMode> DISPLAY_GetFrameModes(int nWidth, int nHeight);

// The whole choice on the frame's modes: the chosen depth (16, 24 or 32), or -1 when the list holds
// none of them or the size is unusable.
int DISPLAY_ChooseFrameDepth(const std::vector<int>& depths, int nWidth, int nHeight);
