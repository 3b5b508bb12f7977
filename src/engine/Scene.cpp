/*
 * Builds and owns the contents of a 2D scene: image sets, sprites, outlines, text blocks and one
 * dialog, each kept in its own collection and found again by id. Image sets come first, because
 * the sprite factories take a set or look one up by id, and they all end in MakeSprite. Sprites
 * leave through ReleaseSprite, handed to the shared DD_ helpers as a callback so that the borrowed
 * pointer m_pToolTip is dropped in time. Before drawing, PrepareForRendering gathers the visible
 * objects into m_RenderList and sorts them.
 */
#include "engine/Scene.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDObjectFactory.h"
#include "engine/DDSprite.h"
#include "engine/ImageShrinkData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The owner name scene log lines carry.
constexpr const char* OWNER = "CDDScene";
// Scene positions are screen coordinates.
const CPt2i ORIGIN(0, 0);

// Null and empty both count as no text, so a caller can leave out an optional path either way.
bool HasText(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

// Passing null for a %s argument is undefined in printf-style formatting, so log calls go through
// this substitute.
const char* Printable(const char* text)
{
    return text ? text : "(null)";
}
} // namespace

CDDScene::CDDScene()
{
    m_RenderList.reserve(DDSCENE_RENDER_LIST_RESERVE);
}

CDDScene::~CDDScene()
{
    // The tooltip pointer is borrowed, so it is cleared, not deleted. The render list also holds
    // borrowed pointers and is emptied before the objects go. Sprites are deleted ahead of the
    // image sets they were made from.
    m_pToolTip = nullptr;
    delete m_pDialog;
    m_pDialog = nullptr;
    m_RenderList.clear();
    m_Sprites.DeleteAll(true);
    m_ImageSets.DeleteAll(true);
    m_Lines.DeleteAll(true);
    m_FrameRects.DeleteAll(true);
    m_Polygons.DeleteAll(true);
    m_TextBlocks.DeleteAll(true);
}

int CDDScene::CompareZOrder(const CDDRenderObject* a, const CDDRenderObject* b)
{
    return DD_CompareZOrder(a, b);
}

// ---------------------------------------------------------------------------------------------------
// Render list and hit tests

void CDDScene::BuildRenderList()
{
    DD_CollectRenderObjects(m_RenderList, m_Sprites, m_pToolTip, m_TextBlocks);
    // The three outline collections share the CDDRenderObject base, so one loop serves them.
    // Hidden objects are left out here, which means a later change of visibility shows up only
    // after the list is built again.
    for (const CDDRenderObjectList* list : {&m_Lines, &m_FrameRects, &m_Polygons})
        for (CDDRenderObject* object : *list)
            if (!object->IsHidden())
                m_RenderList.push_back(object);
    // Sorting has to come last: the outlines were appended behind the sprites and text, and would
    // otherwise stay there whatever their z.
    DD_SortRenderList(m_RenderList);
}

void CDDScene::PrepareForRendering()
{
    BuildRenderList();
}

CDDSprite* CDDScene::GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency)
{
    WLIB_Log(25, "CDDStaticScene::GetSpriteAtPoint(%d, %d, %s)\n", point.x, point.y,
             ignoreTransparency ? "true" : "false");
    return DD_FindSpriteAtPoint(m_Sprites, point, ignoreTransparency);
}

// ---------------------------------------------------------------------------------------------------
// Image sets

CDDImageSet* CDDScene::NewImageSet(const char* path, int id, int rows, int columns,
                                   const char* shrinkDataPath, bool colorKey)
{
    WLIB_Log(25, "Scene::NewImageSet1\n");
    DDImageSetPicture picture;
    if (!DD_LoadImageSetPicture(OWNER, "Error in CDDScene::NewImageSet - loading image '%s' failed\n", path,
                                rows, columns, colorKey, picture))
        return nullptr;
    // From here until the CDDImageSet is constructed this method is responsible for the image,
    // which is why each early return below deletes it.
    CMyImage* image = picture.image;
    const bool placeholder = picture.placeholder;

    CImageShrinkData* shrinkData = nullptr;
    int cellWidth = 0;
    int cellHeight = 0;
    // A placeholder picture skips the shrink data even when a path is given, and its cells come
    // from the even split in the else branch.
    if (HasText(shrinkDataPath) && !placeholder)
    {
        CMyFile file;
        if (!file.Open(shrinkDataPath, "rb"))
        {
            WLIB_ASSERT(false);
            WLIB_Log(100, "Error in NewImageSet: unable to find image shrink data file %s\n", shrinkDataPath);
            delete image;
            return nullptr;
        }
        shrinkData = new CImageShrinkData();
        if (!shrinkData->Read(file))
        {
            WLIB_Log(100, "Error in NewImageSet: bad image shrink data file %s\n", shrinkDataPath);
            delete shrinkData;
            delete image;
            return nullptr;
        }
        file.Close();
        // A mismatch is only logged. The set is still built with the caller's rows and columns,
        // not the counts from the file.
        if (shrinkData->GetRows() != static_cast<uint32_t>(rows) ||
            shrinkData->GetColumns() != static_cast<uint32_t>(columns))
            WLIB_Log(100, "Warning in NewImageSet: %s describes %u x %u cells, the set has %d x %d\n",
                     shrinkDataPath, shrinkData->GetRows(), shrinkData->GetColumns(), rows, columns);
        // Cell (0, 0) supplies the size for the whole set. The absolute value keeps it positive if
        // the edges are stored in reverse: left 74 and right 10 still give 64.
        const CRect cell = shrinkData->GetCellRect(0, 0);
        cellWidth = std::abs(cell.right - cell.left);
        cellHeight = std::abs(cell.bottom - cell.top);
    }
    else
    {
        // Integer division drops any remainder: a picture 130 pixels wide in 4 columns gives cells
        // of 32, and the last 2 pixels belong to no cell.
        cellWidth = image->GetWidth() / columns;
        cellHeight = image->GetHeight() / rows;
    }

    auto* set = new CDDImageSet(id, rows, columns, cellWidth, cellHeight, picture.colorKey, picture.alpha,
                                image, shrinkData);
    m_ImageSets.Add(set);
    return set;
}

CDDImageSet* CDDScene::NewAlphaImageSet(const char* colorPath, const char* alphaPath, int id, int rows,
                                        int columns)
{
    // Checked up front because both counts are divisors further down.
    if (rows < 1 || columns < 1)
    {
        WLIB_Log(100, "Error in CDDScene::NewAlphaImageSet - %d x %d cells\n", rows, columns);
        return nullptr;
    }
    auto* image = new CMyImage();
    // The null tests come first so that LoadBmp is reached only with two real paths. The image is
    // allocated before this point, so the failure branch has to delete it.
    if (!colorPath || !alphaPath || FAILED(image->LoadBmp(colorPath, alphaPath)))
    {
        WLIB_Log(100, "Error in CDDScene::NewAlphaImageSet - loading images %s,%s failed\n",
                 Printable(colorPath), Printable(alphaPath));
        delete image;
        return nullptr;
    }
    // Transparency comes from the separate alpha picture, so the colour key flag is false and the
    // alpha flag true. With no shrink data the cells are an even split.
    auto* set = new CDDImageSet(id, rows, columns, image->GetWidth() / columns, image->GetHeight() / rows,
                                false, true, image, nullptr);
    m_ImageSets.Add(set);
    return set;
}

// With deleteSet false the set is merely detached. Nothing is returned, so the caller must already
// hold the pointer to be able to free it later. An id that yields no set is ignored.
void CDDScene::RemoveImageSet(int id, bool deleteSet)
{
    CDDImageSet* set = m_ImageSets.Remove(id);
    if (set && deleteSet)
        delete set;
}

// ---------------------------------------------------------------------------------------------------
// Sprites

bool CDDScene::FreeSpriteId(int id, const CDDSprite* parent)
{
    return DD_FreeSpriteId(m_Sprites, OWNER, id, parent,
                           [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

void CDDScene::AddSprite(CDDSprite* sprite)
{
    DD_AddSprite(sprite, m_Sprites, [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

void CDDScene::DeleteSprite(CDDSprite* sprite)
{
    if (!sprite)
        return;
    // This must precede the delete, since GetToolTip can't be called on the sprite afterwards. It
    // covers both cases: the sprite is itself the current tooltip, or it is the owner of that box.
    if (m_pToolTip && (m_pToolTip == sprite || m_pToolTip == sprite->GetToolTip()))
        m_pToolTip = nullptr;
    delete sprite;
}

// Common exit for sprites leaving the scene. A sprite that is kept alive still gives up its
// tooltip if that box is the current one. Null is accepted only with deleteSprite true, because
// the other branch may dereference the sprite.
void CDDScene::ReleaseSprite(CDDSprite* sprite, bool deleteSprite)
{
    if (deleteSprite)
        DeleteSprite(sprite);
    else if (m_pToolTip && m_pToolTip == sprite->GetToolTip())
        m_pToolTip = nullptr;
}

// A null parent asks for a top-level sprite. The toggle flag is true just for the NewCmb
// factories, which cast the result to CDDCmbSprite.
CDDSprite* CDDScene::MakeSprite(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z,
                                bool toggle)
{
    return DD_MakeSprite(m_Sprites, OWNER, ORIGIN, parent, imageSet, id, x, y, z, toggle,
                         [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

CDDSprite* CDDScene::NewSprite2(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewSprite2\n");
    return MakeSprite(nullptr, imageSet, id, x, y, z, false);
}

CDDSprite* CDDScene::NewChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewSprite2\n");
    return MakeSprite(parent, imageSet, id, x, y, z, false);
}

CDDSprite* CDDScene::NewSprite1(int imageSetId, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewSprite1\n");
    // The id is resolved at the time of the call, so the image set has to be in the scene already.
    return MakeSprite(nullptr, m_ImageSets.Find(imageSetId), id, x, y, z, false);
}

CDDSprite* CDDScene::NewChildSprite1(CDDSprite* parent, int imageSetId, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewSprite1\n");
    return MakeSprite(parent, m_ImageSets.Find(imageSetId), id, x, y, z, false);
}

CDDSprite* CDDScene::NewPortraitSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId, int x,
                                       int y, int z)
{
    WLIB_Log(25, "CDDScene::NewPortraitSprite\n");
    CDDSprite* sprite = MakeSprite(nullptr, imageSet, id, x, y, z, false);
    // The text can be attached only to a sprite that exists, so a failed creation is passed on as
    // null.
    if (!sprite)
        return nullptr;
    DD_AttachSpriteText(sprite, text, fontId);
    return sprite;
}

CDDSprite* CDDScene::NewPortraitSprite2(int imageSetId, int id, const char16_t* text, int fontId, int x,
                                        int y, int z)
{
    WLIB_Log(25, "CDDScene::NewPortraitSprite2\n");
    return NewPortraitSprite(m_ImageSets.Find(imageSetId), id, text, fontId, x, y, z);
}

CDDCmbSprite* CDDScene::NewCmb1(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewCmb1\n");
    // The static cast checks nothing at run time and relies on the true toggle argument, so the
    // two must be changed together. A null result stays null through the cast.
    return static_cast<CDDCmbSprite*>(MakeSprite(nullptr, imageSet, id, x, y, z, true));
}

CDDCmbSprite* CDDScene::NewCmb2(int imageSetId, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDScene::NewCmb2\n");
    return static_cast<CDDCmbSprite*>(MakeSprite(nullptr, m_ImageSets.Find(imageSetId), id, x, y, z, true));
}

CDDCmbSprite* CDDScene::NewCmb3(const char* path, int imageSetId, int id, int x, int y, int z, bool colorKey)
{
    WLIB_Log(25, "CDDScene::NewCmb3\n");
    // The picture holds two cells side by side: one of 100 x 30 pixels gives two cells of 50 x 30.
    // The set stays in the scene under imageSetId, even if making the sprite then fails.
    CDDImageSet* set = NewImageSet(path, imageSetId, 1, 2, nullptr, colorKey);
    return set ? NewCmb1(set, id, x, y, z) : nullptr;
}

CDDSprite* CDDScene::NewImageSetAndSprite(const char* path, int imageSetId, int id, int rows, int columns,
                                          int x, int y, int z, bool colorKey)
{
    CDDImageSet* set = NewImageSet(path, imageSetId, rows, columns, nullptr, colorKey);
    return set ? NewSprite2(set, id, x, y, z) : nullptr;
}

void CDDScene::RemoveSprite(int id, bool deleteSprite)
{
    // An unknown id is ignored. The callback lets ReleaseSprite clear m_pToolTip for sprites
    // removed along the way.
    if (CDDSprite* sprite = m_Sprites.Find(id))
        DD_RemoveSpriteTree(m_Sprites, sprite, deleteSprite,
                            [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

// ---------------------------------------------------------------------------------------------------
// Text blocks, tooltips, outlines

void CDDScene::AddTextBlock(CTextBlock* block)
{
    DD_AddTextBlock(m_TextBlocks, block);
}

CTextBlock* CDDScene::NewTextBlock(int id, int fontId, const char16_t* text, const CPt2i& position)
{
    return DD_NewTextBlock(m_TextBlocks, ORIGIN, id, fontId, text, position);
}

CTextBlock* CDDScene::NewLocalTextBlock(int id, const CTextBlock* source, const CPt2i& position)
{
    return DD_NewLocalTextBlock(m_TextBlocks, OWNER, ORIGIN, id, source, position);
}

void CDDScene::RemoveTextBlock(int id, bool deleteBlock)
{
    CTextBlock* block = m_TextBlocks.Remove(id);
    if (block && deleteBlock)
        delete block;
}

// Gives the sprite a tooltip box without making it the current one: m_pToolTip is never set here,
// only cleared.
void CDDScene::NewToolTip(CDDSprite* sprite, const CTextBlock* textBlock)
{
    if (!sprite)
        return;
    if (m_pToolTip && m_pToolTip == sprite->GetToolTip())
        m_pToolTip = nullptr; // the old box is about to be replaced
    DD_MakeMeasuredToolTip(sprite, textBlock);
}

CDDLine* CDDScene::NewLine(int id, const CPt2i& p1, const CPt2i& p2, uint32_t color, int z)
{
    auto* line = new CDDLine();
    line->m_nID = id;
    line->m_ptA = p2;
    line->m_ptB = p1;
    line->m_dwColor = color;
    // The bounding box doesn't depend on the order of the end points. For p1 (50, 80) and p2 (20,
    // 30) it starts at (20, 30) and measures 30 x 50.
    line->m_nX = std::min(p1.x, p2.x);
    line->m_nY = std::min(p1.y, p2.y);
    line->m_nWidth = std::max(p1.x, p2.x) - line->m_nX;
    line->m_nHeight = std::max(p1.y, p2.y) - line->m_nY;
    // A z of -1 means "derive it from the position", so -1 can't be requested as a real depth.
    // Here it takes the y of p1, which need not be the top of the line: 80 in the example above.
    line->m_nZ = z == -1 ? p1.y : z;
    m_Lines.Add(line);
    return line;
}

void CDDScene::RemoveLine(int id, bool deleteLine)
{
    CDDRenderObject* line = m_Lines.Remove(id);
    if (line && deleteLine)
        delete line;
}

CDDFrameRect* CDDScene::NewFrameRect(int id, const CRect& rect, uint32_t color, int z)
{
    auto* frame = new CDDFrameRect(rect);
    frame->m_nID = id;
    frame->m_dwColor = color;
    frame->m_nX = rect.left;
    frame->m_nY = rect.top;
    // The absolute values keep the size from going negative when the edges are reversed. A
    // rectangle from (10, 20) to (110, 60) gives 100 x 40, and z 20 when -1 is passed.
    frame->m_nWidth = std::abs(rect.right - rect.left);
    frame->m_nHeight = std::abs(rect.top - rect.bottom);
    frame->m_nZ = z == -1 ? rect.top : z;
    m_FrameRects.Add(frame);
    return frame;
}

CDDPolygon* CDDScene::NewPolygon(int id, const CPolygon& polygon, uint32_t color, int z)
{
    const int count = polygon.GetNumVertices();
    // Vertex 0 is read next to seed the bounds, so an empty polygon has to be turned away first.
    if (count < 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(100, "Error in CDDScene::NewPolygon - polygon %d has no vertices\n", id);
        return nullptr;
    }
    CPt2i first = polygon.GetVertex(0);
    // Seeding from a real vertex instead of zero keeps the box tight for shapes away from the
    // origin. Vertices (40, 10), (90, 60) and (20, 70) give a box at (20, 10) of 70 x 60, with z
    // 10 when -1 is passed.
    int minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (int i = 1; i < count; ++i)
    {
        const CPt2i v = polygon.GetVertex(i);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    auto* object = new CDDPolygon(polygon);
    object->m_nID = id;
    object->m_dwColor = color;
    object->m_nX = minX;
    object->m_nY = minY;
    object->m_nWidth = maxX - minX;
    object->m_nHeight = maxY - minY;
    object->m_nZ = z == -1 ? minY : z;
    m_Polygons.Add(object);
    return object;
}

// ---------------------------------------------------------------------------------------------------
// Dialog, cursor, palette

CDDDialog* CDDScene::SetDialog(CDDDialog* dialog)
{
    CDDDialog* previous = m_pDialog;
    m_pDialog = dialog;
    return previous;
}

void CDDScene::ShowMouseCursor(bool show)
{
    if (show)
    {
        // ShowCursor adjusts a display counter and returns its new value, and the cursor is
        // visible while that is 0 or more. One call may not be enough: from -3 it takes three
        // calls to reach 0. At least one call is made even if the cursor is already visible, so
        // repeated shows raise the counter.
        while (ShowCursor(TRUE) < 0)
        {
        }
    }
    else
    {
        // Hiding mirrors this and stops at the first negative value: from 1 it takes two calls to
        // reach -1.
        while (ShowCursor(FALSE) >= 0)
        {
        }
    }
}

// The entries are copied, so the caller's array needn't outlive the call, but it must be at least
// as large as m_Palette. Null resets the palette to zeros.
void CDDScene::SetPalette(const uint32_t* entries)
{
    if (entries)
        std::memcpy(m_Palette, entries, sizeof m_Palette);
    else
        std::memset(m_Palette, 0, sizeof m_Palette);
}

// ---------------------------------------------------------------------------------------------------

CDD2DScene::~CDD2DScene()
{
    // The background belongs to this scene. Deleting null does nothing, so a scene without a
    // background needs no check.
    delete m_pBackground;
    m_pBackground = nullptr;
}
