// The world map's minimap, with the frame of the view it shows, and the view itself: its centre (kept
// across the end of turn), edge scrolling, zooming and centring. A click in the minimap centres the view
// there. The minimap (sprite 1), the bottom panel's picture around it (sprite 2) and the view frame are
// made by the scroll scene with the background.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"
#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>
#include <cstdint>

class CWrldMiniMapPanel : public CWrldPanel
{
public:
    // The minimap (521 x 150) lies 10 pixels right and 16 down from the bottom panel's top-left; its
    // picture and the bottom panel's picture around it.
    static constexpr std::array<IdRange, 1> SPRITE_IDS = {CWrldIdPlan::MINIMAP};
    static constexpr int MINIMAP_WIDTH = 521, MINIMAP_HEIGHT = 150;
    static constexpr int MINIMAP_DX = 10, MINIMAP_DY = 16;
    static constexpr int FILEID_MINIMAP = 2328;
    static constexpr int FILEID_MINIMAP_FRAME = 2839;
    static constexpr int SCROLL_STEP = 30;
    // A zoom step of the keys, the wheel's notch and the zoom buttons.
    static constexpr double ZOOM_STEP = 0.05;
    // The pointer scrolls the view within this many pixels of a screen edge: in a window the pointer
    // leaves the frame rather than resting on its last pixel, so the edge is a band, not a line.
    static constexpr int SCROLL_EDGE_BAND = 4;

    explicit CWrldMiniMapPanel(CDDModeWrld& mode) : CWrldPanel(mode, "minimap", SPRITE_IDS) {}

    // The minimap and the bottom panel's picture, the panel's top at `nPanelTop`; a minimap that cannot
    // be shown is logged.
    void CreateMiniMap(int nPanelTop);
    // A click in the minimap centres the view on that point.
    bool OnBarDown(CDDSprite& sprite, const CPt2i& point) override;

    // The field point at the centre of the view.
    const CPt2i& GetViewCentre() const { return m_ptViewCentre; }
    void SetViewCentre(const CPt2i& field) { m_ptViewCentre = field; }
    // The view centred on a field point, which becomes the centre kept.
    void CentreViewAt(const CPt2i& field);
    // The view centred on the kept centre again.
    void ShowViewCentre();
    // The centre kept is the view's centre as it stands.
    void KeepViewCentre();
    // The view centred on a screen point (the right button on the bare map).
    void CentreAtScreenPoint(const CPt2i& point);
    // The view centred on a castle (nothing for an unknown one, logged).
    void CentreViewOnCastle(int32_t nCastleId);
    // Zooms the view by a step (bAbsolute false) or to one of the scroll scene's special zooms (true),
    // keeping the selected army in the middle of the view, or, with none, the view's centre.
    void ZoomMap(double dZoom, bool bAbsolute);
    // The wheel's zoom step: (delta / 120, integer division) x 0.05.
    static double GetWheelZoomDelta(int nWheelDelta);
    // Scrolls the view by 30 px towards a screen edge the pointer is within SCROLL_EDGE_BAND pixels of,
    // at most once per 20 ms. True when the view moved.
    bool ScrollAtScreenEdge(const CPt2i& pointer);
    // The scroll step (-30, 0 or +30) for a pointer coordinate on an axis of the given screen size.
    static int GetEdgeScrollStep(int nPointer, int nScreenSize);

private:
    CPt2i m_ptViewCentre;
    DWORD m_dwLastScrollTick = 0;
    DWORD m_dwScrollInterval = 20;
};
