// What the window shows, so that a renderer whose window keeps its picture (the OpenGL renderer) can
// leave an unchanged frame where it is instead of drawing the same pixels again: with a software
// OpenGL driver, showing a 1024 x 768 frame sixty times a second costs about a third of a core even
// when nothing moves.
//
// A frame is its pixels plus a key for everything else that shapes what the window shows (where the
// frame sits in the window, marks drawn over it). A frame is shown again, changed or not, when the
// window may have lost it (Forget: the window was exposed or resized, something was drawn over it
// that is not part of the frame) and at least every REFRESH_MS.
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CShownFrame
{
public:
    // A frame shown this long ago is shown again even when nothing changed.
    static constexpr DWORD REFRESH_MS = 1000;

    enum class EVerdict
    {
        Unchanged, // the window already shows exactly this: nothing to do
        Changed,   // the picture differs from the one shown
        Refresh,   // the same picture, shown again (forgotten, or shown REFRESH_MS ago)
    };

    // Compares the frame with the one shown last. Anything but Unchanged makes it the frame shown
    // (at `now`, the tick count), so the caller must then show it.
    EVerdict Offer(const uint8_t* pixels, size_t bytes, uint64_t key, DWORD now);
    // The next frame offered is shown whatever it holds.
    void Forget() { m_bKnown = false; }
    bool IsKnown() const { return m_bKnown; }

private:
    std::vector<uint8_t> m_Pixels;
    uint64_t m_nKey = 0;
    DWORD m_dwShownAt = 0;
    bool m_bKnown = false;
};
