// A video clip played full screen in the game window: the mode framework starts it, polls its
// position once per frame and closes it when it has reached its length, or when the player skips it.
//
// Length and position are in the video window's units, milliseconds.
#pragma once

#include "platform/win32.h"

#include <memory>

namespace plat
{
class VideoPlayer;
}

class CVideoClip
{
public:
    CVideoClip();
    ~CVideoClip(); // a clip still playing is closed
    CVideoClip(const CVideoClip&) = delete;
    CVideoClip& operator=(const CVideoClip&) = delete;

    // Opens the clip of a file id, fits it to the screen and starts it; the sound layer is made anew
    // around the start. The result is that of re-creating the sound layer, or E_FAIL (logged) when the
    // clip does not open; such a clip has length 0 and ends at the next poll.
    HRESULT Play(int fileId);
    // Stops the clip and closes its window; the mouse cursor shows again.
    void Close();
    // The clip's length; it shrinks to the end of the last picture when the file's data ends early.
    int32_t GetLength() const;
    // The play position; polling it keeps the pictures decoded up to the current time.
    int32_t GetPosition();

    // Where a source picture of w x h pixels goes on the 1024 x 768 screen: a picture wider than high
    // spans the width and is centred vertically (bottom is its last row); a picture higher than wide
    // spans the height from the left edge (right is its last column); a square one fills the screen.
    static RECT FitToScreen(int sourceWidth, int sourceHeight);
    // The area the picture is drawn into for that rectangle: the rectangle with its last row or
    // column (the side that the fit gives inclusively) included.
    static RECT PictureArea(int sourceWidth, int sourceHeight);

    // The video window (null before Play); for tests.
    plat::VideoPlayer* GetWindow() const { return m_pWindow.get(); }
    bool IsCursorHidden() const { return m_bCursorHidden; }

private:
    std::unique_ptr<plat::VideoPlayer> m_pWindow;
    int32_t m_nLength = 0;
    bool m_bCursorHidden = false; // Play hid the mouse cursor and Close must show it again
};
