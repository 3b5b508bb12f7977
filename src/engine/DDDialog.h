// CDDDialog: the base of every dialog of the game.
//
// A dialog is a small scene of its own placed on top of the mode's scene. It owns image sets, sprites
// and text blocks positioned relative to its top-left corner, an optional background picture, and at
// most one child dialog that sits on top of it. The mode holds the top-level dialog (its scene holds it
// too) and feeds it window messages (RouteMessage) and frame ticks (Action); the dialog passes both to
// its child first, shows the tooltip of the sprite under the mouse, and reports its end by raising a
// close request. Its owner - the mode, or the parent dialog in HandleDialogClosing - reads the results
// by the type id (DDDLG_TYPE_*) and deletes it.
//
// Messages: RouteMessage gives a message to the child first; only when the child sets the caller's
// pass-on flag does this dialog's HandleMessage see it too. A handler clears the flag for a message it
// consumes and sets it to let the message continue to the owner.
//
// Frames: Action runs the child's Action; a child that raised its close request is detached, handed to
// HandleDialogClosing and deleted within the same call. While a modal child stays open the parent does
// nothing else; otherwise it updates its tooltip and calls Update.
//
// Tooltips: a sprite's tooltip (CDDSprite::GetToolTip) is shown 1,000 ms after the mouse came onto the
// sprite, beside the sprite and clear of it and of the dialog's other buttons (see DD_PlaceToolTip).
// Tooltip sprites belong to their sprites, not to the dialog's maps.
//
// Factories take positions relative to the dialog's top-left corner (the dialog rectangle's left and
// top are added); z = -1 stands for the given relative y. Everything they make is owned by the dialog.
// Creating a sprite or text block under an id in use replaces the earlier one, which is deleted.
//
// The renderer draws a dialog's background, its render list (BuildRenderList: visible sprites, the
// shown tooltip and visible text blocks, sorted in z order) and then its child; a full-screen dialog
// in the chain is drawn alone.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/StrToIntMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSpriteMap.h"
#include "engine/TextBlock.h"
#include "platform/win32.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CDDBkgnd;
class CDDCmbSprite;
class CDDSprite;

// Dialog type ids: how owners tell closing dialogs apart. A derived class that sets none keeps the id
// of its base.
constexpr int DDDLG_TYPE_OPTIONS = 0; // full screen; closes through the mode's HandleOptionsDialogClosing
constexpr int DDDLG_TYPE_SAVE_TACTIC_FORM = 1;
constexpr int DDDLG_TYPE_CONFIRM = 2;
constexpr int DDDLG_TYPE_NOTICE = 3;
constexpr int DDDLG_TYPE_CITY_POPUP = 4;
constexpr int DDDLG_TYPE_CITY_MAIN = 5; // full screen
constexpr int DDDLG_TYPE_WRLD_COMMAND_BATTLE = 8;
constexpr int DDDLG_TYPE_USER_INPUT = 10;
constexpr int DDDLG_TYPE_BATTLE_REPORT = 11;
constexpr int DDDLG_TYPE_MESSAGE_WITH_OPTIONS = 13; // also the assassination dialog
constexpr int DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS = 14;
constexpr int DDDLG_TYPE_PALACE = 22;  // full screen
constexpr int DDDLG_TYPE_LOADING = 24; // full screen
constexpr int DDDLG_TYPE_FILE_SELECTION = 25;
constexpr int DDDLG_TYPE_CITY_HALL_MANAGEMENT = 26;
constexpr int DDDLG_TYPE_ARENA_MANAGEMENT = 27;
constexpr int DDDLG_TYPE_BARRACKS_MANAGEMENT = 28;
constexpr int DDDLG_TYPE_STABLE_MANAGEMENT = 29;
constexpr int DDDLG_TYPE_LIBRARY_MANAGEMENT = 31;
constexpr int DDDLG_TYPE_MARKET_MANAGEMENT = 33;
constexpr int DDDLG_TYPE_BATTLE_CIV_SELECTION = 34;
constexpr int DDDLG_TYPE_PHILOSOPHY_SELECTION = 35;
constexpr int DDDLG_TYPE_RECRUITMENT = 36;
constexpr int DDDLG_TYPE_PERSONNEL_INFO = 37;
constexpr int DDDLG_TYPE_POPULARITY_REWARD = 40;
constexpr int DDDLG_TYPE_NATION_ELIMINATION = 41;
constexpr int DDDLG_TYPE_NEW_NATION = 42;
constexpr int DDDLG_TYPE_NATION_COLOR_CHANGE = 43;
constexpr int DDDLG_TYPE_PICTURE_NOTICE = 44;
constexpr int DDDLG_TYPE_CAPITAL_MOVED = 45;
constexpr int DDDLG_TYPE_NON_VENDOR_VISITOR = 49;
constexpr int DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION = 50; // set by the world map after construction
constexpr int DDDLG_TYPE_AMOUNT_SELECTION = 51;
constexpr int DDDLG_TYPE_TREATIES = 52;
constexpr int DDDLG_TYPE_CAPTURED_CITY_PERSONNEL = 53;
constexpr int DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX = 54;
constexpr int DDDLG_TYPE_MARRIAGE_OFFER = 55;
constexpr int DDDLG_TYPE_HELP = 56;

// How long the mouse must stay on a sprite before its tooltip shows (milliseconds, GetTickCount).
constexpr DWORD DDDLG_TOOLTIP_DELAY = 1000;
// The screen width tooltips are kept inside.
constexpr int DDDLG_TOOLTIP_SCREEN_WIDTH = 1024;

// The screen height tooltips are kept inside.
constexpr int DDDLG_TOOLTIP_SCREEN_HEIGHT = 768;
// The gap between a tooltip and the sprite it describes.
constexpr int DDDLG_TOOLTIP_GAP = 3;

// Where a tooltip of the size goes for the mouse position over the sprite whose screen rectangle is
// `sprite`: beside that sprite, on the screen, and over none of `others` (the other buttons shown, which
// stay readable and clickable). The places tried, in order: above the sprite (gap pixels apart) with
// the box's left edge at the mouse x, at the sprite's left edge, and with its right edge at the
// sprite's right edge (each moved left as far as the box needs to stay on the screen, never left of 0);
// below the sprite, the same three; left of the sprite and right of it, level with its middle (kept on
// the screen). The first place that lies on the screen and meets none of `others` wins. When each meets
// one, each is moved on past the buttons it meets (a row up or down, a side left or right, to gap pixels
// beyond them) and the one nearest the sprite of those on the screen wins; with none, the first place on
// the screen. A sprite with no room on any side (the box would leave the screen every way) gets the box
// just above the mouse (mouse y - height), or below it (mouse y + 25) near the top. Without `others` this
// is the place above the sprite at the mouse x, else below it. Modes place their scene tooltips the same
// way.
CPt2i DD_PlaceToolTip(const CPt2i& mouse, int width, int height, const CRect& sprite,
                      const std::vector<CRect>& others = {});
// Whether a sprite is one a tooltip keeps clear of (DD_PlaceToolTip's `others`): a toggle button, or
// a sprite with a tooltip of its own.
bool DD_IsToolTipObstacle(const CDDSprite& sprite);

// Push buttons of a dialog (OK, Cancel, ...): CDDCmbSprites whose state shows them pressed, acting when the
// mouse button goes up over a pressed one. Null entries are skipped; a hit counts only an opaque pixel
// (CDDSprite::HitTest without ignoring transparency).
// The mouse press: each button shows pressed exactly when the point is on it.
void DD_PressButtonsAt(std::initializer_list<CDDCmbSprite*> buttons, const CPt2i& point);
// The mouse release: the index in the list of the first button that is pressed and under the point, or -1
// when none is; every button of the list is released.
int DD_ReleaseButtonsAt(std::initializer_list<CDDCmbSprite*> buttons, const CPt2i& point);

class CDDDialog;
// An inspection of dialogs for the tests (their text-fit check): when set, it is called with every
// dialog right after its render list is built and when the dialog is destroyed (before its content is
// deleted). Null, the default, calls nothing.
using DDDialogInspector = void (*)(const CDDDialog& dialog);
void DD_SetDialogInspector(DDDialogInspector inspector);

class CDDDialog
{
public:
    // A dialog without background at the position: Create("", position, -1, typeId, fullScreen).
    CDDDialog(const CPt2i& position, int typeId, bool fullScreen);
    CDDDialog(const char* backgroundPath, const CPt2i& position, int baseZ, int typeId, bool fullScreen);
    // A dialog at (0, 0) without background, not full screen.
    explicit CDDDialog(int typeId);
    // Deletes the background and the child dialog, then all sprites, image sets and text blocks.
    virtual ~CDDDialog();

    CDDDialog(const CDDDialog&) = delete;
    CDDDialog& operator=(const CDDDialog&) = delete;

    // --- virtual operations (derived dialogs override them; the bases here do nothing)
    // Builds the dialog's content.
    virtual HRESULT Init() { return S_OK; }
    // The reaction to a finished child, called before the child is deleted. Returns 0.
    virtual int HandleDialogClosing(CDDDialog* child);
    // Per-frame work, called last by Action.
    virtual HRESULT Update() { return S_OK; }
    // Handles one window message; setting *passOn lets it continue to the owner. The base consumes
    // nothing: it sets the flag.
    virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn);
    // True for a dialog whose text entry takes the typed characters (they are then no hot keys).
    virtual bool TakesTyping() const { return false; }
    // True when this dialog or one of its children takes the typed characters.
    bool IsTakingText() const
    {
        for (const CDDDialog* d = this; d != nullptr; d = d->GetChild())
            if (d->TakesTyping())
                return true;
        return false;
    }

    // --- construction
    // All fields to their initial values (an earlier content is deleted first). With an empty or null
    // path the dialog rectangle is (x, y, x, y) of the position; otherwise left and top are the
    // position and NewBackground(path) sets right and bottom. A base z of -1 is stored as 0.
    void Create(const char* backgroundPath, const CPt2i& position, int baseZ, int typeId, bool fullScreen);
    // The dialog becomes this dialog's child. An existing child is not deleted: it is handed back.
    CDDDialog* SetChild(CDDDialog* dialog);
    CDDDialog* GetChild() const { return m_pChild; }

    // --- per-frame and message entry points (see the top of this file)
    LRESULT RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn);
    HRESULT Action();
    void BuildRenderList();
    // Of the visible sprites that HitTest the point, the one that comes last in z order; null when none.
    CDDSprite* GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency);

    // --- factories (positions relative to the dialog; null when there is no image set)
    // Replaces the background by the picture; right := left + its width, bottom := top + its height.
    // Null (logged, rectangle unchanged, no background left) when the picture cannot be loaded.
    CDDBkgnd* NewBackground(const char* path);
    // Loads the picture and cuts it into rows x columns cells (32-bit pictures use alpha and no colour
    // key). A picture that cannot be loaded is logged and replaced by a cleared 4 x 4 placeholder of
    // format 30. Null (logged) when rows or columns is below 1.
    CDDImageSet* NewImageSet(const char* path, int id, int rows, int columns, bool colorKey);
    // Appends a set built elsewhere; the dialog owns it from now on.
    void AddImageSet(CDDImageSet* imageSet) { m_ImageSets.Add(imageSet); }
    CDDSprite* NewSprite2(CDDImageSet* imageSet, int id, int x, int y, int z);
    // A child sprite: x, y and z relative to the parent (no dialog offset). Null when the id is the
    // parent's own.
    CDDSprite* NewChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDCmbSprite* NewCmb1(CDDImageSet* imageSet, int id, int x, int y, int z);
    // NewImageSet(path, imageSetId, 1 row, 2 columns, colorKey), then NewCmb1.
    CDDCmbSprite* NewCmb3(const char* path, int imageSetId, int id, int x, int y, int z, bool colorKey);
    // NewSprite2, then a text block over it: the text in the font at (4, 65) relative to the sprite,
    // z = sprite z + 1.
    CDDSprite* NewTextSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId, int x, int y,
                             int z);
    CDDSprite* NewImageSetAndSprite(const char* path, int imageSetId, int id, int rows, int columns, int x,
                                    int y, int z, bool colorKey);
    CDDSprite* NewImageSetAndTextSprite(const char* path, const char16_t* text, int imageSetId, int id,
                                        int fontId, int rows, int columns, int x, int y, int z,
                                        bool colorKey);
    // A new left-aligned text block.
    CTextBlock* NewTextBlock(int id, int fontId, const char16_t* text, const CPt2i& position);
    // A copy of the source with the new id; null (logged) without a source.
    CTextBlock* NewLocalTextBlock(int id, const CTextBlock* source, const CPt2i& position);
    // Gives the sprite a tooltip box built from the text block. A block without a width or height is
    // measured with its font first (a positive width word-wraps the text to that width); the tooltip
    // shows the measured copy, the source is not changed. Replace tooltips of the dialog's sprites
    // through here, so that a replaced box that is showing is forgotten.
    void NewToolTip(CDDSprite* sprite, const CTextBlock* textBlock);

    // --- removal (not deleted unless the flag is set)
    // Takes the sprite out of the map; every descendant is removed and deleted first. A tooltip or
    // drag state that refers to a removed sprite is forgotten. An unknown id changes nothing.
    void RemoveSprite(int id, bool deleteSprite);
    void RemoveTextBlock(int id, bool deleteBlock);
    // Sprites that still show the set must be removed first.
    void RemoveImageSet(int id, bool deleteSet);

    // --- queries
    CDDSprite* GetSprite(int id) const { return m_Sprites.Find(id); }
    CDDImageSet* GetImageSet(int id) const { return m_ImageSets.Find(id); }
    CTextBlock* GetTextBlock(int id) const { return m_TextBlocks.Find(id); }
    // The id registered for the path; a path seen for the first time gets the number of paths
    // registered before it (0, 1, 2, ...).
    int GetImageId(const char* path);

    // --- state
    int GetTypeId() const { return m_nTypeId; }
    void SetTypeId(int typeId) { m_nTypeId = typeId; }
    bool IsCloseRequested() const { return m_bCloseRequested; }
    void RequestClose() { m_bCloseRequested = true; }
    bool IsResultHandled() const { return m_bResultHandled; }
    void SetResultHandled(bool handled) { m_bResultHandled = handled; }
    bool IsModal() const { return m_bModal; }
    void SetModal(bool modal) { m_bModal = modal; }
    bool IsFullScreen() const { return m_bFullScreen; }
    int GetBaseZ() const { return m_nBaseZ; }
    // An integer the owner stores to recognise the question the dialog asks (the text index of its
    // key); -1 after construction.
    int GetTag() const { return m_nTag; }
    void SetTag(int tag) { m_nTag = tag; }
    // Four integers whoever builds the dialog stores for its owner (the nations or castle a question
    // concerns); -1 after construction.
    int32_t m_anUserValue[4] = {-1, -1, -1, -1};
    const CRect& GetDialogRect() const { return m_rcDialog; }
    int GetWidth() const { return m_rcDialog.right - m_rcDialog.left; }
    int GetHeight() const { return m_rcDialog.bottom - m_rcDialog.top; }
    CPt2i GetMousePos() const { return m_ptMouse; }
    CDDSprite* GetHoveredSprite() const { return m_pHoveredSprite; }
    CDDSprite* GetCurrentToolTip() const { return m_pCurrentToolTip; }
    bool IsToolTipPlaced() const { return m_bToolTipPlaced; }

    // --- what the renderer draws
    CDDBkgnd* GetBackground() const { return m_pBackground; }
    const std::vector<CDDRenderObject*>& GetRenderList() const { return m_RenderList; }
    int GetRenderCount() const { return static_cast<int>(m_RenderList.size()); }
    const CDDSpriteMap& GetSpriteMap() const { return m_Sprites; }
    const CDDImageSetList& GetImageSetList() const { return m_ImageSets; }
    const CTextBlockMap& GetTextBlockMap() const { return m_TextBlocks; }

protected:
    // The tooltip steps of Action: follows the sprite under the mouse and shows its tooltip in time.
    void UpdateToolTip();
    // Forgets the tooltip, hover and drag state that refers to the sprite (or its tooltip).
    void ForgetSprite(const CDDSprite* sprite);
    // Puts a new sprite into the map; an earlier sprite of its id is deleted.
    void AddSprite(CDDSprite* sprite);
    void AddTextBlock(CTextBlock* block);
    void DeleteSprite(CDDSprite* sprite);
    // Deletes the child, background, sprites, image sets and text blocks.
    void DeleteContent();

    CStrToIntMap m_ImageIds;
    int32_t m_nTypeId = 0;
    CDDImageSetList m_ImageSets;       // owned
    CDDSpriteMap m_Sprites;            // owns its sprites
    CTextBlockMap m_TextBlocks;        // owns its blocks
    CDDBkgnd* m_pBackground = nullptr; // owned
    CRect m_rcDialog;
    int32_t m_nBaseZ = 0; // derived dialogs add it to the z of their sprites
    bool m_bFullScreen = false;
    bool m_bCloseRequested = false;
    bool m_bResultHandled = false; // left to the owner
    bool m_bModal = true;
    CDDDialog* m_pChild = nullptr; // owned
    std::vector<CDDRenderObject*> m_RenderList;
    // Drag support for derived dialogs.
    int32_t m_nSavedZ = -1;
    CDDSprite* m_pPressedSprite = nullptr;
    CDDSprite* m_pDraggedSprite = nullptr;
    // Tooltips.
    CPt2i m_ptMouse;
    CDDSprite* m_pHoveredSprite = nullptr;
    DWORD m_dwToolTipStart = 0;
    CDDSprite* m_pCurrentToolTip = nullptr; // owned by its sprite
    bool m_bToolTipPlaced = false;
    // The sprite a click was on: its tooltip stays hidden until the mouse leaves it (a button that has
    // been pressed has said what it does).
    const CDDSprite* m_pToolTipClicked = nullptr;
    int32_t m_nTag = -1;

private:
    CDDSprite* MakeSprite(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z, bool toggle);
    // Forgets the sprite (ForgetSprite) and deletes it when the flag is set.
    void ReleaseSprite(CDDSprite* sprite, bool deleteSprite);
};
