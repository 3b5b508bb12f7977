// The object factories scenes (CDDScene) and dialogs (CDDDialog) share.
//
// Both own a sprite map, an image-set list and a text-block map and make their objects the same way;
// they differ in the origin they add to positions (a dialog adds its top-left corner, a scene adds
// nothing), in the names their log lines carry and in the state they keep about sprites (a scene knows
// its shown tooltip, a dialog also its hovered, pressed and dragged sprites). These helpers do the
// common work on the containers; the owner passes its name (for log lines) and a callback that
// forgets and deletes a sprite the way the owner needs.
#pragma once

#include "base/Pt2i.h"

#include <functional>
#include <vector>

class CDDImageSet;
class CDDRenderObject;
class CDDSprite;
class CDDSpriteMap;
class CMyImage;
class CTextBlock;
class CTextBlockMap;

// The picture of a new image set and how its pixels are keyed.
struct DDImageSetPicture
{
    CMyImage* image = nullptr; // owned by the caller until it goes into a set
    bool placeholder = false;  // the picture could not be loaded; a cleared 4 x 4 image stands in
    bool alpha = false;        // 32-bit pictures use alpha ...
    bool colorKey = false;     // ... and then no colour key; others keep the key asked for
};

// Loads the picture of an image set of rows x columns cells. False (logged as "Error in
// <owner>::NewImageSet - '<path>' cannot be cut into R x C cells") when rows or columns is below 1. A
// picture that cannot be loaded is logged with loadFailedFormat (level 100; its one %s is the path),
// fails an assertion and is replaced by a cleared 4 x 4 placeholder of format 30; false only when even
// that cannot be made.
bool DD_LoadImageSetPicture(const char* owner, const char* loadFailedFormat, const char* path, int rows,
                            int columns, bool colorKey, DDImageSetPicture& picture);

// Called with a sprite that leaves the owner: forget every reference to it and delete it when the flag
// is set.
using DDReleaseSprite = std::function<void(CDDSprite* sprite, bool deleteSprite)>;

// Before a sprite is made under `id` as a child of `parent`: an earlier sprite of the id is taken out
// of the map and released (deleted), unless it is the parent itself (logged; false: the new sprite
// cannot be made).
bool DD_FreeSpriteId(CDDSpriteMap& sprites, const char* owner, int id, const CDDSprite* parent,
                     const DDReleaseSprite& release);

// Makes a sprite (a CDDCmbSprite when toggle is set) and puts it into the map under its id. Null
// (logged) without an image set or when the id is the parent's own. z = -1 stands for y; x and y get
// the origin added unless there is a parent (a child's position is relative to its parent). Sprites
// replaced under the id are released (deleted).
CDDSprite* DD_MakeSprite(CDDSpriteMap& sprites, const char* owner, const CPt2i& origin, CDDSprite* parent,
                         CDDImageSet* imageSet, int id, int x, int y, int z, bool toggle,
                         const DDReleaseSprite& release);

// Puts the sprite into the map; a sprite it displaces is released (deleted).
void DD_AddSprite(CDDSprite* sprite, CDDSpriteMap& sprites, const DDReleaseSprite& release);

// Takes the sprite out of the map; every descendant is taken out and released (deleted) first. The
// sprite leaves its parent's child list and is released with the flag.
void DD_RemoveSpriteTree(CDDSpriteMap& sprites, CDDSprite* sprite, bool deleteSprite,
                         const DDReleaseSprite& release);

// Gives the sprite a new text block: the text in the font at (4, 65) relative to the sprite,
// z = sprite z + 1.
void DD_AttachSpriteText(CDDSprite* sprite, const char16_t* text, int fontId);

// Puts the block into the map; a block it displaces is deleted.
void DD_AddTextBlock(CTextBlockMap& blocks, CTextBlock* block);
// A new left-aligned text block at origin + position, put into the map.
CTextBlock* DD_NewTextBlock(CTextBlockMap& blocks, const CPt2i& origin, int id, int fontId,
                            const char16_t* text, const CPt2i& position);
// A copy of the source with the new id at origin + position, put into the map; null (logged as
// "Error in <owner>::NewLocalTextBlock - no source for text block <id>") without a source.
CTextBlock* DD_NewLocalTextBlock(CTextBlockMap& blocks, const char* owner, const CPt2i& origin, int id,
                                 const CTextBlock* source, const CPt2i& position);

// Gives the sprite its tooltip box (CDDSprite::MakeToolTip) for the block: a block without a width or a
// height is measured in its font first (wrapped to its width when it has one), so the box holds the
// whole text; the tooltip's own copy of the text keeps the block's size fields. Dialogs and scenes
// make their tooltips through it.
void DD_MakeMeasuredToolTip(CDDSprite* sprite, const CTextBlock* block);

// Clears the list and gathers the visible sprites of the map, the tooltip when it is shown and the
// visible text blocks, in that order (not sorted).
void DD_CollectRenderObjects(std::vector<CDDRenderObject*>& list, const CDDSpriteMap& sprites,
                             CDDSprite* toolTip, const CTextBlockMap& blocks);

// Of the visible sprites of the map that HitTest the point, the one that comes last in z order (a
// complete tie goes to the sprite met later, which is drawn on top); null when none.
CDDSprite* DD_FindSpriteAtPoint(const CDDSpriteMap& sprites, const CPt2i& point, bool ignoreTransparency);
