// The world map's input: the pointer, the keys and the wheel handed to the panels. Over a screen-fixed
// object the date panel, the army panel, the minimap and the button bar are offered a press in this
// order; over the map a press goes to the armed move order, the city marks, the army figures, or clears
// the selection; the right button to the castles, the move order, or centres the view. In developer
// mode a pressed army figure or castle follows the pointer until the button goes up.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

class CDDModeWrld;
class CDDSprite;

class CWrldInput
{
public:
    explicit CWrldInput(CDDModeWrld& mode) : m_Mode(mode) {}
    CWrldInput(const CWrldInput&) = delete;
    CWrldInput& operator=(const CWrldInput&) = delete;

    // One message of the mode (the mode checks that it holds a campaign and a scene and is not leaving).
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Zoom keys ('A' smallest, 'Z' largest, 'x' middle, 'a' / 'z' by -0.05 / +0.05) and the developer
    // keys ('M' developer mode, 'S' appends the campaign to the master list and flips the marks,
    // 'F' / 'f' flip the marks, 'c' founding a nation, 'e' ends the campaign, 'q' autoplay).
    void HandleChar(WPARAM wParam);
    // A dragged sprite follows the pointer (developer mode); otherwise the orders preview the path.
    void HandleMouseMove(const CPt2i& point);
    void HandleLButtonDown(const CPt2i& point, WPARAM wParam);
    void HandleLButtonUp(const CPt2i& point);
    void HandleRButtonDown(const CPt2i& point);
    // The map object a click at the screen point is for: the sprite under the pointer, or, where the
    // pointer is over no army, castle or castle icon, the castle whose picture's box holds the point (a
    // town's picture is mostly its transparent ground between the towers). Null over the bare map.
    CDDSprite* GetMapClickTarget(const CPt2i& point);
    // The sprite the developer drags (null: none).
    CDDSprite* GetDraggedSprite() const { return m_pDraggedSprite; }
    void SetDraggedSprite(CDDSprite* pSprite) { m_pDraggedSprite = pSprite; }

private:
    // A press on the map, not on a screen-fixed object.
    void HandleMapDown(CDDSprite* pSprite, const CPt2i& point, WPARAM wParam);

    CDDModeWrld& m_Mode;
    CDDSprite* m_pDraggedSprite = nullptr;
};
