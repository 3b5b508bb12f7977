/*
 * Holds the state common to drawable objects, their drawing order and an owning list of them.
 * Constructors of lines, frames and polygons set the kind flag by which DD_DispatchRenderObject
 * picks the class to cast to. Sorting and sprite picking share one comparison, so both agree on
 * what lies on top.
 */
#include "engine/DDRenderObject.h"

#include <algorithm>
#include <cstdlib>

void CDDRenderObject::Reset()
{
    // Clears the kind bits along with the hidden bit; with no kind bit the dispatcher treats the
    // object as a sprite.
    m_dwFlags = 0;
    m_nZ = 0;
    m_nX = 0;
    m_nY = 0;
    m_nID = -1;
    m_nHeight = 0;
    m_nWidth = 0;
    m_fOpacity = 1.0f;
}

void CDDRenderObject::SetVisible(bool visible)
{
    if (visible)
        m_dwFlags &= ~DDRO_HIDDEN;
    else
        m_dwFlags |= DDRO_HIDDEN;
}

// Later keys count only when the earlier ones are equal: z 5, y 10 comes before z 5, y 12,
// whatever their x and id. Zero means that z, y, x and id all match.
int DD_CompareZOrder(const CDDRenderObject* a, const CDDRenderObject* b)
{
    if (a->m_nZ != b->m_nZ)
        return a->m_nZ < b->m_nZ ? -1 : 1;
    if (a->m_nY != b->m_nY)
        return a->m_nY < b->m_nY ? -1 : 1;
    if (a->m_nX != b->m_nX)
        return a->m_nX < b->m_nX ? -1 : 1;
    if (a->m_nID != b->m_nID)
        return a->m_nID < b->m_nID ? -1 : 1;
    return 0;
}

void DD_SortRenderList(std::vector<CDDRenderObject*>& list)
{
    // Stability keeps complete ties in the order they were gathered. The comparison reads both
    // objects, so the list must contain no null.
    std::stable_sort(list.begin(), list.end(),
                     [](const CDDRenderObject* a, const CDDRenderObject* b)
                     { return DD_CompareZOrder(a, b) < 0; });
}

// ---------------------------------------------------------------------------------------------------

CDDLine::CDDLine()
{
    m_dwFlags = DDRO_LINE;
}

CDDFrameRect::CDDFrameRect(const CRect& rect) : m_Rect(rect)
{
    m_dwFlags = DDRO_FRAMERECT;
}

void CDDFrameRect::SetRect(int x1, int y1, int x2, int y2)
{
    m_Rect = CRect(x1, y1, x2, y2);
    // The corners may come in either order: (10, 8) and (4, 20) give position (4, 8), width 6 and
    // height 12.
    m_nX = std::min(x1, x2);
    m_nY = std::min(y1, y2);
    m_nWidth = std::max(x1, x2) - m_nX;
    m_nHeight = std::max(y1, y2) - m_nY;
}

CDDPolygon::CDDPolygon(const CPolygon& polygon)
{
    m_dwFlags = DDRO_POLYGON;
    m_Polygon.CopyFrom(polygon);
}

// ---------------------------------------------------------------------------------------------------

CDDRenderObjectList::~CDDRenderObjectList()
{
    DeleteAll(true);
}

void CDDRenderObjectList::Add(CDDRenderObject* object)
{
    if (object)
        m_Objects.push_back(object);
}

CDDRenderObject* CDDRenderObjectList::Remove(int id)
{
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
        if ((*it)->m_nID == id)
        {
            CDDRenderObject* object = *it;
            m_Objects.erase(it);
            return object;
        }
    }
    return nullptr;
}

CDDRenderObject* CDDRenderObjectList::Find(int id) const
{
    for (CDDRenderObject* object : m_Objects)
        if (object->m_nID == id)
            return object;
    return nullptr;
}

void CDDRenderObjectList::DeleteAll(bool deleteObjects)
{
    std::vector<CDDRenderObject*> objects;
    // The member list is already empty while the objects are being deleted.
    objects.swap(m_Objects);
    if (deleteObjects)
        for (CDDRenderObject* object : objects)
            delete object;
}
