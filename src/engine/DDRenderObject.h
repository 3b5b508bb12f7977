// Render objects: everything a 2-D scene or a dialog draws.
//
// CDDRenderObject is the common base of sprites, text blocks, lines, frame rectangles and polygons. It
// carries kind and state flags, the position of the top-left corner, the drawing depth z, the id by
// which the owner finds the object again, the size and an opacity. Scenes and dialogs gather their
// visible objects into a render list sorted in z order (CDDScene::CompareZOrder); the renderer walks the
// list and dispatches on the kind flags. An object whose flags carry none of the kind bits text, line,
// polygon and frame is a sprite.
//
// Lines, frame rectangles and polygons are drawn as outlines in a colour packed 0x00BBGGRR. The scene's
// factories (CDDScene::NewLine and the others) set their id, position, size, colour and z.
#pragma once

#include "base/Polygon.h"
#include "base/Pt2i.h"
#include "base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Flags of CDDRenderObject::m_dwFlags.
constexpr uint32_t DDRO_HIDDEN = 0x1;        // left out of render lists and hit tests
constexpr uint32_t DDRO_WORLD = 0x2;         // field coordinates of a scroll scene, scaled and culled
constexpr uint32_t DDRO_TOGGLE = 0x4;        // two-state toggle sprite (CDDCmbSprite)
constexpr uint32_t DDRO_MIRRORED = 0x8;      // drawn mirrored left to right
constexpr uint32_t DDRO_OVERLAY = 0x10;      // screen-fixed overlay of a scroll scene
constexpr uint32_t DDRO_TEXT = 0x20;         // text block (CTextBlock)
constexpr uint32_t DDRO_LINE = 0x40;         // CDDLine
constexpr uint32_t DDRO_POLYGON = 0x80;      // CDDPolygon
constexpr uint32_t DDRO_FRAMERECT = 0x100;   // CDDFrameRect
constexpr uint32_t DDRO_TRANSLUCENT = 0x200; // drawn with the opacity value
constexpr uint32_t DDRO_MINIMAP = 0x800;     // minimap sprite of the 3-D battle scene

// The kind bits; an object with none of them is a sprite.
constexpr uint32_t DDRO_KIND_MASK = DDRO_TEXT | DDRO_LINE | DDRO_POLYGON | DDRO_FRAMERECT;

class CDDRenderObject
{
public:
    CDDRenderObject() = default;
    virtual ~CDDRenderObject() = default;

    CDDRenderObject(const CDDRenderObject&) = default;
    CDDRenderObject& operator=(const CDDRenderObject&) = default;

    // Flags 0, z 0, position (0, 0), id -1, size 0 x 0, opacity 1.0.
    void Reset();

    // (x, y, x + width, y + height).
    CRect GetRect() const { return CRect(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight); }
    void CopyRectTo(CRect& rect) const { rect = GetRect(); }
    CPt2i GetPos() const { return CPt2i(m_nX, m_nY); }

    // Clears the hidden flag when true, sets it when false (this object only; CDDSprite::Show also
    // handles children).
    void SetVisible(bool visible);
    bool IsHidden() const { return (m_dwFlags & DDRO_HIDDEN) != 0; }
    bool IsSprite() const { return (m_dwFlags & DDRO_KIND_MASK) == 0; }

    int GetID() const { return m_nID; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    int GetZ() const { return m_nZ; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    uint32_t GetFlags() const { return m_dwFlags; }
    float GetOpacity() const { return m_fOpacity; }

    uint32_t m_dwFlags = 0;
    int32_t m_nZ = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nID = -1;
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    float m_fOpacity = 1.0f; // used when DDRO_TRANSLUCENT is set; 1.0 is opaque
};

// The z order: z, then y, then x, then id, each ascending; negative when a sorts before b, positive
// when after, 0 when all four are equal. Of two overlapping objects the later one is drawn on top, and
// hit tests prefer it. (CDDScene::CompareZOrder is the same function.)
int DD_CompareZOrder(const CDDRenderObject* a, const CDDRenderObject* b);

// Sorts a render list in z order (z, then y, then x, then id, ascending). The sort is stable: objects
// that tie on all four keep the order in which they were collected, so every frame draws them alike.
void DD_SortRenderList(std::vector<CDDRenderObject*>& list);

// A line between two points.
class CDDLine : public CDDRenderObject
{
public:
    // Flag DDRO_LINE, both points (0, 0).
    CDDLine();

    CPt2i m_ptA;
    CPt2i m_ptB;
    uint32_t m_dwColor = 0;
};

// An outlined rectangle.
class CDDFrameRect : public CDDRenderObject
{
public:
    // Flag DDRO_FRAMERECT with a copy of the rectangle; position and size are set by the factory.
    explicit CDDFrameRect(const CRect& rect);

    // Stores (x1, y1, x2, y2) as given and sets x = min(x1, x2), y = min(y1, y2), width = |x2 - x1|,
    // height = |y2 - y1|.
    void SetRect(int x1, int y1, int x2, int y2);
    CRect GetFrameRect() const { return m_Rect; }

    uint32_t m_dwColor = 0;
    CRect m_Rect;
};

// An outlined polygon; its vertices are offsets from its own position (CPolygon).
class CDDPolygon : public CDDRenderObject
{
public:
    // Flag DDRO_POLYGON with a copy of the polygon.
    explicit CDDPolygon(const CPolygon& polygon);

    uint32_t m_dwColor = 0;
    CPolygon m_Polygon;
};

// An ordered list of render objects that owns them: destroying the list deletes the objects.
class CDDRenderObjectList
{
public:
    CDDRenderObjectList() = default;
    virtual ~CDDRenderObjectList();

    CDDRenderObjectList(const CDDRenderObjectList&) = delete;
    CDDRenderObjectList& operator=(const CDDRenderObjectList&) = delete;

    // Appends (null is ignored).
    void Add(CDDRenderObject* object);
    // Unlinks the first object with the id and returns it without deleting it; null when none.
    CDDRenderObject* Remove(int id);
    // The first object with the id, or null.
    CDDRenderObject* Find(int id) const;
    // Empties the list, deleting the objects when the flag is set.
    void DeleteAll(bool deleteObjects);

    int GetCount() const { return static_cast<int>(m_Objects.size()); }
    CDDRenderObject* GetAt(int index) const { return m_Objects[static_cast<size_t>(index)]; }
    std::vector<CDDRenderObject*>::const_iterator begin() const { return m_Objects.begin(); }
    std::vector<CDDRenderObject*>::const_iterator end() const { return m_Objects.end(); }

private:
    std::vector<CDDRenderObject*> m_Objects;
};
