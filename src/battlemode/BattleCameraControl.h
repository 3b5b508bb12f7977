// The battle camera's controls of the 3-D battle mode (the scene viewer and its tests use them too):
//
//   keys (characters)   ',' '<' turn -2 degrees, '.' '>' +2; 'a' zoom out 5, 'z' in 5; 'A' farthest,
//                       'Z' nearest, 'x' zoom 70
//   arrow keys          scroll (up goes forward); with Ctrl Left/Right turn and Up/Down pitch
//   mouse at the edge   scrolls toward it (within 1 pixel of the frame's border); with Ctrl the left and
//                       right edges turn, the top and bottom edges pitch
//   middle drag         turns (180 degrees per screen width) and pitches (50 degrees per screen height)
//   wheel               zooms 2 points per notch (notches x 2.25, truncated)
//   right click         centres the view on the ground under the mouse
//
// Keys and edges act at most once per scroll interval (the battle scroll option / 5 ms; 50 ms for the
// middle level): 3 degrees of turn, 2.5 of pitch and 50 units of scroll, with Shift 6, 5 and 100.
#pragma once

#include "engine/3d/3DScrollScene.h"
#include "platform/win32.h"

#include <cstdint>

class CBattleCameraControl
{
public:
    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;

    explicit CBattleCameraControl(C3DScrollScene& scene, DWORD scrollIntervalMs = 50)
        : m_Scene(scene), m_dwScrollInterval(scrollIntervalMs)
    {
    }

    // The window messages of the camera; true when the message was one of them.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The keyboard and screen-edge step, called once per frame with the tick count; it acts at most once
    // per scroll interval. The key state comes from GetAsyncKeyState.
    void ScrollStep(DWORD now);
    // Whether a middle drag is under way.
    bool IsDragging() const { return m_bDragging; }

private:
    static bool Down(int vk);
    void Turn(float degrees);
    bool OnChar(int ch);

    C3DScrollScene& m_Scene;
    DWORD m_dwScrollInterval;
    DWORD m_dwLastStep = 0;
    bool m_bStepped = false;
    bool m_bDragging = false;
    CPt2i m_Anchor;
    CPt2i m_Mouse;
    bool m_bMouseKnown = false;
};
