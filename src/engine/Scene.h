// Scenes: the 2-D world of a game mode.
//
// Every mode draws through one scene. CDDScene owns all 2-D objects of the mode - image sets, sprites,
// text blocks, lines, frame rectangles, polygons - and the active top-level dialog; it also knows the
// tooltip that is currently shown (which belongs to its sprite). Once per frame the mode calls
// PrepareForRendering, which gathers the visible objects into the render list and sorts it in z order;
// the renderer then draws the background, the list in order and the dialog chain. The scene also
// answers which sprite lies under the mouse.
//
// The render list is sorted by z, then y, then x, then id; objects that tie on all four keep their
// collection order (sprites by ascending id, the shown tooltip, text blocks by ascending id, lines,
// frame rectangles, polygons), so every frame draws them the same way. The list grows with the scene.
//
// Scenes also carry an active flag and a palette. The mode clears the flag while its options dialog is
// open and sets it again afterwards; derived scenes ignore input and pause their animations while it is
// clear. The palette is what the mode restores on an 8-bit display after a video.
//
// Ownership: the scene deletes what it owns when it is destroyed, including the dialog it holds.
// Sprites, text blocks and image sets have their own id spaces. Creating an object under an id that is
// already in use in the sprite or text-block map replaces the earlier object, which is deleted.
//
// CDD2DScene adds a background picture. The static scene (the fixed 1024 x 768 screen of menus) is
// CDDStaticScene in DDStaticScene.h.
#pragma once

#include "base/Polygon.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSpriteMap.h"
#include "engine/TextBlock.h"
#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

class CDDBkgnd;
class CDDCmbSprite;
class CDDDialog;
class CDDSprite;

// Scene types (GetSceneType).
constexpr int DDSCENE_STATIC = 0;
constexpr int DDSCENE_SCROLL = 1;
constexpr int DDSCENE_3D = 2;
constexpr int DDSCENE_3D_SCROLL = 3;

// Entries of a scene palette.
constexpr int DDSCENE_PALETTE_ENTRIES = 256;

// Visible objects a render list is prepared for; it grows beyond this when a scene holds more.
constexpr int DDSCENE_RENDER_LIST_RESERVE = 2000;

class CDDScene
{
public:
    // Empty lists and maps, no dialog, no tooltip, render count 0, active, palette all zero.
    CDDScene();
    // Deletes the dialog, then all sprites, image sets, lines, frame rectangles, polygons and text
    // blocks.
    virtual ~CDDScene();

    CDDScene(const CDDScene&) = delete;
    CDDScene& operator=(const CDDScene&) = delete;

    // --- virtual operations
    // Gathers the visible objects and sorts them (see the top of this file).
    virtual void BuildRenderList();
    // Called by the mode once per frame: BuildRenderList.
    virtual void PrepareForRendering();
    // Of the visible sprites of the map that HitTest the point, the one that comes last in z order
    // (of two that tie completely, the one with the larger id); null when none. Text blocks, lines,
    // frames and polygons are never hit.
    virtual CDDSprite* GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency);
    // 0 static, 1 scroll, 2 3-D, 3 3-D scroll.
    virtual int GetSceneType() const { return m_nSceneType; }

    // The z order as a comparison: negative, 0 or positive (DD_CompareZOrder).
    static int CompareZOrder(const CDDRenderObject* a, const CDDRenderObject* b);

    // --- image sets
    // Appends a set built elsewhere (a generated or recoloured picture); the scene owns it from now on.
    void AddImageSet(CDDImageSet* imageSet) { m_ImageSets.Add(imageSet); }
    // Loads the picture and cuts it into rows x columns cells; with a shrink-data path ("isd" file)
    // the picture is a packed sheet and the cell size is that of cell (0, 0) in the shrink data.
    // 32-bit pictures use alpha (the colour key is then off); others the colour key as asked. A picture
    // that cannot be loaded is logged and replaced by a cleared 4 x 4 placeholder of format 30 (the
    // shrink data is then ignored). Null when the shrink data cannot be opened or read, or when rows or
    // columns is below 1. The set is appended to the scene's sets.
    CDDImageSet* NewImageSet(const char* path, int id, int rows, int columns, const char* shrinkDataPath,
                             bool colorKey);
    // A colour bitmap with an 8-bit greyscale alpha bitmap; alpha on, no key, no shrink data. Null (and
    // logged) when loading fails or rows or columns is below 1.
    CDDImageSet* NewAlphaImageSet(const char* colorPath, const char* alphaPath, int id, int rows,
                                  int columns);

    // --- sprites (z = -1 stands for the given y; positions are screen coordinates). Every factory
    // returns null when it has no image set. With a parent, x, y and z are relative to the parent.
    CDDSprite* NewSprite2(CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDSprite* NewChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDSprite* NewSprite1(int imageSetId, int id, int x, int y, int z);
    CDDSprite* NewChildSprite1(CDDSprite* parent, int imageSetId, int id, int x, int y, int z);
    // A sprite carrying a new text block: the text in the font, at (4, 65) relative to the sprite,
    // z = sprite z + 1.
    CDDSprite* NewPortraitSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId, int x,
                                 int y, int z);
    CDDSprite* NewPortraitSprite2(int imageSetId, int id, const char16_t* text, int fontId, int x, int y,
                                  int z);
    // Toggle sprites.
    CDDCmbSprite* NewCmb1(CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDCmbSprite* NewCmb2(int imageSetId, int id, int x, int y, int z);
    // NewImageSet(path, image-set id, 1 row, 2 columns, no shrink data, colour key), then NewCmb1.
    CDDCmbSprite* NewCmb3(const char* path, int imageSetId, int id, int x, int y, int z, bool colorKey);
    // NewImageSet (no shrink data) and NewSprite2.
    CDDSprite* NewImageSetAndSprite(const char* path, int imageSetId, int id, int rows, int columns, int x,
                                    int y, int z, bool colorKey);

    // --- text blocks
    // A new left-aligned text block with the id, font, text and position.
    CTextBlock* NewTextBlock(int id, int fontId, const char16_t* text, const CPt2i& position);
    // A copy of the source (normally a block of the localised text manager) with the new id and
    // position; null without a source.
    CTextBlock* NewLocalTextBlock(int id, const CTextBlock* source, const CPt2i& position);
    // Gives the sprite a tooltip box built from the text block (CDDSprite::MakeToolTip).
    void NewToolTip(CDDSprite* sprite, const CTextBlock* textBlock);

    // --- outlines
    // A line from p2 (point A) to p1 (point B); x, y, width, height from the rectangle the two points
    // span; z = -1 means p1.y.
    CDDLine* NewLine(int id, const CPt2i& p1, const CPt2i& p2, uint32_t color, int z);
    // x, y := the rectangle's left and top; width := |right - left|, height := |top - bottom|;
    // z = -1 means the rectangle's top.
    CDDFrameRect* NewFrameRect(int id, const CRect& rect, uint32_t color, int z);
    // x, y := the smallest vertex coordinates, width and height := the spans of the vertices; z = -1
    // means the smallest y. Null for a polygon without vertices.
    CDDPolygon* NewPolygon(int id, const CPolygon& polygon, uint32_t color, int z);

    // --- dialog
    // Makes the dialog the active one and returns the previous one (not deleted).
    CDDDialog* SetDialog(CDDDialog* dialog);
    // Forgets the active dialog without deleting it.
    void ClearDialog() { m_pDialog = nullptr; }
    CDDDialog* GetDialog() const { return m_pDialog; }

    // --- lookups (null when absent)
    CDDSprite* GetSprite(int id) const { return m_Sprites.Find(id); }
    CDDImageSet* GetImageSet(int id) const { return m_ImageSets.Find(id); }
    CTextBlock* GetTextBlock(int id) const { return m_TextBlocks.Find(id); }

    // --- removal
    // Takes the sprite out of the map; every descendant is removed and deleted first. The sprite leaves
    // its parent's child list and is deleted when the flag is set; kept, it has no children left. An
    // unknown id changes nothing. A shown tooltip that belonged to a removed sprite is forgotten.
    void RemoveSprite(int id, bool deleteSprite);
    // Takes the first set with the id out of the list, deleting it when the flag is set. Sprites that
    // still show the set must be removed first.
    void RemoveImageSet(int id, bool deleteSet);
    void RemoveTextBlock(int id, bool deleteBlock);
    void RemoveLine(int id, bool deleteLine);

    // --- tooltip shown by the mode (it belongs to its sprite)
    void SetToolTip(CDDSprite* toolTip) { m_pToolTip = toolTip; }
    CDDSprite* GetToolTip() const { return m_pToolTip; }

    // Calls ShowCursor(show) until the cursor's display counter is >= 0 (show) or < 0 (hide).
    static void ShowMouseCursor(bool show);

    // --- active flag and palette
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    const uint32_t* GetPalette() const { return m_Palette; }
    uint32_t* GetPalette() { return m_Palette; }
    // Copies DDSCENE_PALETTE_ENTRIES entries (null clears the palette).
    void SetPalette(const uint32_t* entries);
    bool IsPaletteTest() const { return m_bPaletteTest; }
    void SetPaletteTest(bool test) { m_bPaletteTest = test; }

    // --- the render list of the last build and the owned objects, for the renderer
    const std::vector<CDDRenderObject*>& GetRenderList() const { return m_RenderList; }
    int GetRenderCount() const { return static_cast<int>(m_RenderList.size()); }
    const CDDSpriteMap& GetSpriteMap() const { return m_Sprites; }
    const CDDImageSetList& GetImageSetList() const { return m_ImageSets; }
    const CTextBlockMap& GetTextBlockMap() const { return m_TextBlocks; }
    const CDDRenderObjectList& GetLines() const { return m_Lines; }
    const CDDRenderObjectList& GetFrameRects() const { return m_FrameRects; }
    const CDDRenderObjectList& GetPolygons() const { return m_Polygons; }

protected:
    // Puts a new sprite into the map under its id; an earlier sprite of that id is deleted.
    void AddSprite(CDDSprite* sprite);
    // Before a sprite is made under `id` as a child of `parent`: an earlier sprite of the id is deleted,
    // unless it is the parent itself (false: the new sprite cannot be made).
    bool FreeSpriteId(int id, const CDDSprite* parent);
    // Deletes a sprite that is no longer in the map, forgetting a shown tooltip of it.
    void DeleteSprite(CDDSprite* sprite);
    void AddTextBlock(CTextBlock* block);

    int32_t m_nSceneType = DDSCENE_STATIC;
    CDDSprite* m_pToolTip = nullptr;
    CDDDialog* m_pDialog = nullptr; // owned
    bool m_bPaletteTest = false;
    bool m_bActive = true;
    uint32_t m_Palette[DDSCENE_PALETTE_ENTRIES] = {};
    std::vector<CDDRenderObject*> m_RenderList;
    CDDSpriteMap m_Sprites;
    CDDImageSetList m_ImageSets;
    CTextBlockMap m_TextBlocks;
    CDDRenderObjectList m_Lines;
    CDDRenderObjectList m_FrameRects;
    CDDRenderObjectList m_Polygons;

private:
    CDDSprite* MakeSprite(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z, bool toggle);
    // Deleted: DeleteSprite. Kept: a shown tooltip of the sprite is forgotten.
    void ReleaseSprite(CDDSprite* sprite, bool deleteSprite);
};

// A scene with a background picture.
class CDD2DScene : public CDDScene
{
public:
    CDD2DScene() = default;
    // Deletes the background.
    ~CDD2DScene() override;

    CDDBkgnd* GetBackground() const { return m_pBackground; }

protected:
    CDDBkgnd* m_pBackground = nullptr; // owned
};
