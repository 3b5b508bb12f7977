#include "worldmap/WrldMiniMapPanel.h"

#include "base/Rect.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "engine/DDScrollScene.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

namespace
{
constexpr int WHEEL_NOTCH = 120;

CPt2i CentreOf(const CRect& view)
{
    return CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
}
} // namespace

void CWrldMiniMapPanel::CreateMiniMap(int nPanelTop)
{
    const CRect miniMap(MINIMAP_DX, nPanelTop + MINIMAP_DY, MINIMAP_DX + MINIMAP_WIDTH,
                        nPanelTop + MINIMAP_DY + MINIMAP_HEIGHT);
    // The minimap's frame picture lies over the panel around the minimap.
    // Image sets and sprites 1 (the minimap) and 2 (the panel's picture).
    if (!Scene()->NewMiniMap(FILE_GetFileName(FILEID_MINIMAP), FILE_GetFileName(FILEID_MINIMAP_FRAME), 1, 2,
                             CWrldIdPlan::MINIMAP.base, 2, 0, nPanelTop, miniMap))
        WLIB_Log(75, "CDDModeWrld::Init - the minimap %s cannot be shown\n", FILE_GetFileName(FILEID_MINIMAP));
}

bool CWrldMiniMapPanel::OnBarDown(CDDSprite& sprite, const CPt2i& point)
{
    (void)sprite;
    CDDScrollScene* scene = Scene();
    const CRect& minimap = scene->GetMiniMapRect();
    if (point.x < minimap.left || point.x >= minimap.right || point.y < minimap.top || point.y >= minimap.bottom)
        return false;
    scene->CenterAtMiniMapPoint(scene->ScreenToMiniMap(point));
    KeepViewCentre();
    return true;
}

void CWrldMiniMapPanel::CentreViewAt(const CPt2i& field)
{
    Scene()->CenterViewAt(field);
    m_ptViewCentre = field;
}

void CWrldMiniMapPanel::ShowViewCentre()
{
    if (CDDScrollScene* scene = Scene())
        scene->CenterViewAt(m_ptViewCentre);
}

void CWrldMiniMapPanel::KeepViewCentre()
{
    m_ptViewCentre = CentreOf(Scene()->GetViewRect());
}

void CWrldMiniMapPanel::CentreAtScreenPoint(const CPt2i& point)
{
    Scene()->CenterAtScreenPoint(point);
    KeepViewCentre();
}

void CWrldMiniMapPanel::CentreViewOnCastle(int32_t nCastleId)
{
    const CCastle* castle = Campaign() ? Campaign()->GetCastles().FindById(nCastleId) : nullptr;
    if (!castle || !Scene())
    {
        WLIB_Log(75, "The view was not centred: no castle %d on the map\n", nCastleId);
        return;
    }
    CentreViewAt(castle->GetPosition());
}

void CWrldMiniMapPanel::ZoomMap(double dZoom, bool bAbsolute)
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return;
    // The scene zooms about the view's corner; the map keeps what the player looks at in the middle.
    const CWorldArmy* selected = m_Mode.GetSelectedArmy();
    const CPt2i centre = selected ? selected->GetPosition() : CentreOf(scene->GetViewRect());
    if (bAbsolute)
        scene->SetZoom(dZoom);
    else
        scene->Zoom(dZoom);
    scene->CenterViewAt(centre);
    KeepViewCentre();
}

double CWrldMiniMapPanel::GetWheelZoomDelta(int nWheelDelta)
{
    return static_cast<double>(nWheelDelta / WHEEL_NOTCH) * ZOOM_STEP;
}

int CWrldMiniMapPanel::GetEdgeScrollStep(int nPointer, int nScreenSize)
{
    // A band of a few pixels along each edge: in a window the pointer seldom rests on the last pixel
    // before it leaves the frame (full screen, it stops on that pixel, which lies in the band too).
    if (nPointer < SCROLL_EDGE_BAND)
        return -SCROLL_STEP;
    if (nPointer >= nScreenSize - SCROLL_EDGE_BAND)
        return SCROLL_STEP;
    return 0;
}

bool CWrldMiniMapPanel::ScrollAtScreenEdge(const CPt2i& pointer)
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return false;
    const DWORD now = GetTickCount();
    if (static_cast<DWORD>(now - m_dwLastScrollTick) < m_dwScrollInterval)
        return false;
    const int dx = GetEdgeScrollStep(pointer.x, CDDModeWrld::SCREEN_WIDTH);
    const int dy = GetEdgeScrollStep(pointer.y, CDDModeWrld::SCREEN_HEIGHT);
    if (dx == 0 && dy == 0)
        return false;
    m_dwLastScrollTick = now;
    const CRect before = scene->GetViewRect();
    scene->Scroll(dx, dy);
    KeepViewCentre();
    const CRect& view = scene->GetViewRect();
    return view.left != before.left || view.top != before.top;
}
