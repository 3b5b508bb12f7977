// The battle camera's controls as the 3-D battle mode has them, for the scene viewer and its tests:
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

namespace sampleview
{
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
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const CPt2i point(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
        switch (message)
        {
        case WM_CHAR:
            return OnChar(static_cast<int>(wParam));
        case WM_MBUTTONDOWN:
            m_bDragging = true;
            m_Anchor = point;
            return true;
        case WM_MBUTTONUP:
            m_bDragging = false;
            return true;
        case WM_MOUSEMOVE:
            m_Mouse = point;
            m_bMouseKnown = true;
            if (m_bDragging)
            {
                Turn(static_cast<float>(m_Anchor.x - point.x) * 180.0f / SCREEN_WIDTH);
                m_Scene.ChangePitch(static_cast<float>(m_Anchor.y - point.y) * 50.0f / SCREEN_HEIGHT);
                m_Anchor = point;
            }
            return true;
        case WM_MOUSEWHEEL:
        {
            const int notches = static_cast<int16_t>((wParam >> 16) & 0xFFFF) / 120;
            m_Scene.Zoom(static_cast<int32_t>(notches * 2.25));
            return true;
        }
        case WM_RBUTTONDOWN:
            m_Scene.CenterAtScreenPoint(point);
            return true;
        default:
            return false;
        }
    }

    // The keyboard and screen-edge step, called once per frame with the tick count; it acts at most once
    // per scroll interval. The key state comes from GetAsyncKeyState.
    void ScrollStep(DWORD now)
    {
        if (m_bStepped && now - m_dwLastStep < m_dwScrollInterval)
            return;
        m_bStepped = true;
        m_dwLastStep = now;
        const bool shift = Down(VK_SHIFT);
        const bool ctrl = Down(VK_CONTROL);
        const float turn = shift ? 6.0f : 3.0f;
        const float pitch = shift ? 5.0f : 2.5f;
        const int scroll = shift ? 100 : 50;
        int dx = (Down(VK_RIGHT) ? 1 : 0) - (Down(VK_LEFT) ? 1 : 0);
        int dy = (Down(VK_DOWN) ? 1 : 0) - (Down(VK_UP) ? 1 : 0);
        if (m_bMouseKnown && !m_bDragging)
        {
            if (m_Mouse.x <= 1)
                dx = -1;
            else if (m_Mouse.x >= SCREEN_WIDTH - 1)
                dx = 1;
            if (m_Mouse.y <= 1)
                dy = -1;
            else if (m_Mouse.y >= SCREEN_HEIGHT - 1)
                dy = 1;
        }
        if (dx == 0 && dy == 0)
            return;
        if (ctrl)
        {
            if (dx != 0)
                Turn(dx * turn);
            if (dy != 0)
                m_Scene.ChangePitch(dy * pitch);
        }
        else
            m_Scene.ScrollBy(CPt2i(dx * scroll, dy * scroll), true);
    }

private:
    static bool Down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

    void Turn(float degrees)
    {
        m_Scene.SetYaw(COrientation::FromDegrees(m_Scene.GetYaw().GetDegrees() + degrees));
    }

    bool OnChar(int ch)
    {
        switch (ch)
        {
        case ',':
        case '<':
            Turn(-2.0f);
            break;
        case '.':
        case '>':
            Turn(2.0f);
            break;
        case 'a':
            m_Scene.Zoom(-5);
            break;
        case 'z':
            m_Scene.Zoom(5);
            break;
        case 'A':
            m_Scene.SetZoom(0, false);
            break;
        case 'Z':
            m_Scene.SetZoom(100, false);
            break;
        case 'x':
            m_Scene.SetZoom(70, false);
            break;
        default:
            return false;
        }
        return true;
    }

    C3DScrollScene& m_Scene;
    DWORD m_dwScrollInterval;
    DWORD m_dwLastStep = 0;
    bool m_bStepped = false;
    bool m_bDragging = false;
    CPt2i m_Anchor;
    CPt2i m_Mouse;
    bool m_bMouseKnown = false;
};
} // namespace sampleview
