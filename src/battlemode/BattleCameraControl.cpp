/*
 * Turns window messages and polled key state into yaw, pitch, zoom and scroll calls on the scene.
 * HandleMessage acts at once on characters, drags, the wheel and right clicks, while ScrollStep
 * polls held keys and reads the mouse position the last WM_MOUSEMOVE stored. A middle drag
 * suspends the edge controls, but the arrow keys still act during it.
 */
#include "battlemode/BattleCameraControl.h"

bool CBattleCameraControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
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
            // The anchor follows the mouse below, so each move applies only its own delta: 256
            // pixels to the left add 45 degrees.
            Turn(static_cast<float>(m_Anchor.x - point.x) * 180.0f / SCREEN_WIDTH);
            m_Scene.ChangePitch(static_cast<float>(m_Anchor.y - point.y) * 50.0f / SCREEN_HEIGHT);
            m_Anchor = point;
        }
        return true;
    case WM_MOUSEWHEEL:
    {
        // The int16_t cast keeps the sign of a backward roll. A delta of 240 is 2 notches, 4.5, so
        // zoom 4; -120 gives -2.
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

void CBattleCameraControl::ScrollStep(DWORD now)
{
    // Unsigned subtraction keeps the interval right when the tick count wraps; m_bStepped lets the
    // first call through.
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
    // An edge overrides the arrow keys on its axis.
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

bool CBattleCameraControl::Down(int vk)
{
    // The high bit means the key is down now.
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

void CBattleCameraControl::Turn(float degrees)
{
    m_Scene.SetYaw(COrientation::FromDegrees(m_Scene.GetYaw().GetDegrees() + degrees));
}

bool CBattleCameraControl::OnChar(int ch)
{
    // Case matters: 'a' steps the zoom, 'A' sets it.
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
