/*
 * Runs a dialog made of a background picture, sprites, text blocks and at most one child dialog.
 * Messages and frames go to the child first: RouteMessage offers it each message, and Action lets
 * it run before the dialog's own tooltip and Update, while an open modal child ends the frame
 * there. Closing is settled in Action, where a child that asked for it is unlinked, shown to
 * HandleDialogClosing and deleted. Sprites, image sets and text blocks sit in lists the dialog
 * owns. Several members merely point at sprites in those lists, so they have to be cleared before
 * a sprite is deleted.
 */
#include "engine/DDDialog.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"
#include "engine/DDObjectFactory.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"

#include <algorithm>
#include <vector>

namespace
{
// The owner name dialog log lines carry.
constexpr const char* OWNER = "CDDDialog";
// Gap between the mouse and a tooltip that had to go below it.
constexpr int TOOLTIP_BELOW_GAP = 25;

const char* Printable(const char* text)
{
    return text ? text : "(null)";
}
} // namespace

// Works in four steps: the first on-screen place beside the sprite that covers no button; else the
// nearest place reached by sliding past the buttons; else the first on-screen place even though it
// covers one; else a place chosen from the mouse position. Above is tried before below, and both
// before the sides.
CPt2i DD_PlaceToolTip(const CPt2i& mouse, int width, int height, const CRect& sprite,
                      const std::vector<CRect>& others)
{
    constexpr int W = DDDLG_TOOLTIP_SCREEN_WIDTH, H = DDDLG_TOOLTIP_SCREEN_HEIGHT, GAP = DDDLG_TOOLTIP_GAP;
    const auto rowX = [&](int x) { return std::max(0, std::min(x, W - width)); };
    const auto columnY = [&](int y) { return std::max(0, std::min(y, H - height)); };
    // Centres the box on the sprite: for top 100, bottom 140 and height 20 this is 120 - 10 = 110,
    // then kept on the screen.
    const int middleY = columnY((sprite.top + sprite.bottom) / 2 - height / 2);
    const int rowXs[3] = {rowX(mouse.x), rowX(sprite.left), rowX(sprite.right - width)};
    // The places beside the sprite in the order they are tried; `onScreen` false for a place the box
    // would leave the screen at.
    struct SPlace
    {
        CPt2i at;
        bool onScreen;
    };
    std::vector<SPlace> places;
    const int above = sprite.top - GAP - height, below = sprite.bottom + GAP;
    for (const int x : rowXs)
        places.push_back({CPt2i(x, above), above >= 0});
    for (const int x : rowXs)
        places.push_back({CPt2i(x, below), below + height <= H});
    const int left = sprite.left - GAP - width, right = sprite.right + GAP;
    places.push_back({CPt2i(left, middleY), left >= 0 && height <= H});
    places.push_back({CPt2i(right, middleY), right + width <= W && height <= H});

    const auto meets = [&](const CPt2i& at, const CRect& r)
    {
        // Touching edges do not meet: a box ending at x = 100 and a button starting there do not
        // overlap.
        return std::max(at.x, r.left) < std::min(at.x + width, r.right) &&
               std::max(at.y, r.top) < std::min(at.y + height, r.bottom);
    };
    const auto meetsOther = [&](const CPt2i& at)
    { return std::any_of(others.begin(), others.end(), [&](const CRect& r) { return meets(at, r); }); };
    const SPlace* first = nullptr;
    for (const SPlace& place : places)
    {
        if (!place.onScreen)
            continue;
        if (!meetsOther(place.at))
            return place.at;
        if (!first)
            first = &place;
    }
    // Every place beside the sprite meets a button: each is moved on past the buttons it meets (a row
    // up or down to gap pixels beyond them, a side left or right), until it meets none; of those on the
    // screen the one nearest the sprite wins (the first of them on a tie).
    const auto distance = [&](const CPt2i& at)
    {
        // A box that ends 20 above the sprite and overlaps it sideways has dx = 0 and dy = 20; for
        // one lying diagonally both gaps are added.
        const int dx = std::max({0, sprite.left - (at.x + width), at.x - sprite.right});
        const int dy = std::max({0, sprite.top - (at.y + height), at.y - sprite.bottom});
        return dx + dy;
    };
    std::vector<std::pair<CPt2i, int>> moved; // the place and the direction it moves in (0 up .. 3 right)
    for (const int x : rowXs)
        moved.push_back({CPt2i(x, above), 0});
    for (const int x : rowXs)
        moved.push_back({CPt2i(x, below), 1});
    moved.push_back({CPt2i(left, middleY), 2});
    moved.push_back({CPt2i(right, middleY), 3});
    const CPt2i* nearest = nullptr;
    for (auto& [at, way] : moved)
    {
        // Clearing one button can push the box onto another tested earlier, so the pass repeats
        // until nothing is met, with a limit of others.size() + 1 rounds. Since min and max move
        // the box in its one direction only, it never swings back.
        for (size_t step = 0; step <= others.size() && meetsOther(at); ++step)
            for (const CRect& r : others)
                if (meets(at, r))
                {
                    if (way == 0)
                        at.y = std::min(at.y, r.top - GAP - height);
                    else if (way == 1)
                        at.y = std::max(at.y, r.bottom + GAP);
                    else if (way == 2)
                        at.x = std::min(at.x, r.left - GAP - width);
                    else
                        at.x = std::max(at.x, r.right + GAP);
                }
        const bool onScreen = at.x >= 0 && at.y >= 0 && at.x + width <= W && at.y + height <= H;
        if (onScreen && !meetsOther(at) && (!nearest || distance(at) < distance(*nearest)))
            nearest = &at;
    }
    if (nearest)
        return *nearest;
    if (first)
        return first->at;
    // No place beside the sprite fits the screen. With the mouse at y = 30 and a height of 50, 30
    // - 50 is negative, so the box goes to 30 + 25 = 55.
    return CPt2i(rowXs[0], mouse.y - height >= 0 ? mouse.y - height : mouse.y + TOOLTIP_BELOW_GAP);
}

bool DD_IsToolTipObstacle(const CDDSprite& sprite)
{
    return (sprite.GetFlags() & DDRO_TOGGLE) != 0 || sprite.GetToolTip() != nullptr;
}

// Sets each button from the hit test, so a button away from the point is put back to unpressed as
// well. Null entries are skipped.
void DD_PressButtonsAt(std::initializer_list<CDDCmbSprite*> buttons, const CPt2i& point)
{
    for (CDDCmbSprite* button : buttons)
        if (button)
            button->SetState(button->HitTest(point, false));
}

// Returns the position in the list of the first button that is both still pressed and under the
// point, or -1. Null entries count too: {null, a, b} with b chosen gives 2. All given buttons end
// unpressed, so the state has to be read before it is reset.
int DD_ReleaseButtonsAt(std::initializer_list<CDDCmbSprite*> buttons, const CPt2i& point)
{
    int chosen = -1;
    int index = 0;
    for (CDDCmbSprite* button : buttons)
    {
        if (button)
        {
            if (chosen < 0 && button->GetState() && button->HitTest(point, false))
                chosen = index;
            button->SetState(false);
        }
        ++index;
    }
    return chosen;
}

// ---------------------------------------------------------------------------------------------------
// Construction and ownership

CDDDialog::CDDDialog(const CPt2i& position, int typeId, bool fullScreen)
{
    Create("", position, -1, typeId, fullScreen);
}

CDDDialog::CDDDialog(const char* backgroundPath, const CPt2i& position, int baseZ, int typeId,
                     bool fullScreen)
{
    Create(backgroundPath, position, baseZ, typeId, fullScreen);
}

CDDDialog::CDDDialog(int typeId)
{
    Create("", CPt2i(0, 0), -1, typeId, false);
}

namespace
{
// Null when no inspector is set. It is called at the end of BuildRenderList and at the start of
// the destructor, while the dialog's content still exists.
DDDialogInspector g_DialogInspector = nullptr;
}

void DD_SetDialogInspector(DDDialogInspector inspector)
{
    g_DialogInspector = inspector;
}

CDDDialog::~CDDDialog()
{
    if (g_DialogInspector)
        g_DialogInspector(*this);
    DeleteContent();
}

void CDDDialog::DeleteContent()
{
    // These point at sprites owned by m_Sprites or at tooltips that go with them, and the render
    // list is gathered from the same objects, so all are emptied before the deletions would leave
    // them dangling.
    m_pCurrentToolTip = nullptr;
    m_pHoveredSprite = nullptr;
    m_pToolTipClicked = nullptr;
    m_pPressedSprite = nullptr;
    m_pDraggedSprite = nullptr;
    m_RenderList.clear();
    delete m_pBackground;
    m_pBackground = nullptr;
    delete m_pChild;
    m_pChild = nullptr;
    // Sprites before their image sets; tooltips and their sets go with their sprites.
    m_Sprites.DeleteAll(true);
    m_ImageSets.DeleteAll(true);
    m_TextBlocks.DeleteAll(true);
}

void CDDDialog::Create(const char* backgroundPath, const CPt2i& position, int baseZ, int typeId,
                       bool fullScreen)
{
    DeleteContent();
    m_ImageIds.Clear();
    m_nTypeId = typeId;
    // Starts as an empty rectangle at the position; NewBackground widens it from this corner,
    // which is why the picture is loaded last. Without a picture, width and height stay 0.
    m_rcDialog = CRect(position.x, position.y, position.x, position.y);
    m_nBaseZ = baseZ == -1 ? 0 : baseZ;
    m_bFullScreen = fullScreen;
    m_bCloseRequested = false;
    m_bResultHandled = false;
    m_bModal = true;
    m_nSavedZ = -1;
    m_ptMouse = CPt2i(0, 0);
    m_dwToolTipStart = 0;
    m_bToolTipPlaced = false;
    m_nTag = -1;
    if (backgroundPath && backgroundPath[0] != '\0')
        NewBackground(backgroundPath);
}

CDDDialog* CDDDialog::SetChild(CDDDialog* dialog)
{
    // The child starts from the mouse position the dialog knows, so that what is under the mouse is
    // found before the mouse moves again.
    if (dialog)
        dialog->m_ptMouse = m_ptMouse;
    // A child opening over the dialog hides its tooltip: while a modal child is open the dialog no longer
    // updates it, and the box would stay on the screen under the child. When the child has gone, the
    // sprite under the mouse waits the whole delay again.
    if (dialog && m_pCurrentToolTip)
    {
        m_pCurrentToolTip->Show(false);
        m_pCurrentToolTip = nullptr;
        m_bToolTipPlaced = false;
    }
    // The old child is handed back, not deleted, so the caller has to take care of it. Passing
    // null just unlinks it.
    CDDDialog* previous = m_pChild;
    m_pChild = dialog;
    return previous;
}

// Called by Action with a child that is already unlinked and is deleted right after the call, so
// an override may read its answers but must not keep the pointer.
int CDDDialog::HandleDialogClosing(CDDDialog*)
{
    return 0;
}

LRESULT CDDDialog::HandleMessage(HWND, UINT, WPARAM, LPARAM, bool* passOn)
{
    if (passOn)
        *passOn = true;
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Messages and frames

LRESULT CDDDialog::RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering CDDDiaglog::HandleMessage\n");
    // A caller without a flag still gets the routing rules; the answer is simply not reported.
    bool ownFlag = true;
    if (!passOn)
        passOn = &ownFlag;

    // Noted before the child sees the message, so the position stays current in this dialog even
    // when the child consumes the move.
    if (message == WM_MOUSEMOVE)
    {
        const auto packed = static_cast<uintptr_t>(lParam);
        m_ptMouse = CPt2i(LOWORD(packed), HIWORD(packed));
    }
    else if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && !m_pChild)
    {
        // A click puts the tooltip away until the mouse leaves what was clicked.
        const auto packed = static_cast<uintptr_t>(lParam);
        m_pToolTipClicked = GetSpriteAtPoint(CPt2i(LOWORD(packed), HIWORD(packed)), false);
        if (m_pCurrentToolTip)
            m_pCurrentToolTip->Show(false);
        m_pCurrentToolTip = nullptr;
        m_bToolTipPlaced = false;
    }

    if (m_pChild)
    {
        LRESULT result = m_pChild->RouteMessage(hwnd, message, wParam, lParam, passOn);
        // A false flag means the child consumed the message. A handler that leaves the flag alone
        // keeps the caller's value, so it should come in as true, as ownFlag does.
        if (!*passOn)
            return result;
    }
    return HandleMessage(hwnd, message, wParam, lParam, passOn);
}

// Runs one frame. A child that asked to close is dealt with first and the dialog then goes on with
// its own frame; an open modal child ends the frame here, and the result of a non-modal child is
// dropped.
HRESULT CDDDialog::Action()
{
    if (m_pChild)
    {
        HRESULT childResult = m_pChild->Action();
        if (m_pChild->IsCloseRequested())
        {
            CDDDialog* child = m_pChild;
            // Cleared before the handler runs, so a SetChild in it starts from an empty slot and
            // does not return the child that is closing.
            m_pChild = nullptr;
            HandleDialogClosing(child);
            // The handler may have opened the next question as the new child; the old one goes anyway.
            if (m_pChild == child)
                m_pChild = nullptr;
            delete child;
        }
        else if (m_pChild->IsModal())
        {
            return childResult;
        }
    }
    UpdateToolTip();
    return Update();
}

// Moves the tooltip through its states: held back after a click, waiting out the delay over a
// sprite, placed once, shown. m_pCurrentToolTip is the box being waited for or shown, and
// m_pHoveredSprite the sprite it describes.
void CDDDialog::UpdateToolTip()
{
    CDDSprite* sprite = GetSpriteAtPoint(m_ptMouse, false);
    if (sprite != m_pToolTipClicked)
        m_pToolTipClicked = nullptr;
    else if (sprite)
    {
        // Clicked: no tooltip until the mouse has left it.
        if (m_pCurrentToolTip)
            m_pCurrentToolTip->Show(false);
        m_pCurrentToolTip = nullptr;
        return;
    }
    if (sprite)
    {
        CDDSprite* toolTip = sprite->GetToolTip();
        if (sprite != m_pHoveredSprite)
            m_pHoveredSprite = toolTip ? sprite : nullptr;
        // Compares boxes, not sprites: a new box restarts the delay. While the sprite has its
        // tooltip disabled the current pointer stays null, so this branch is taken on each frame
        // and the delay counts from the frame that finds it enabled.
        if (toolTip != m_pCurrentToolTip)
        {
            if (m_pCurrentToolTip)
                m_pCurrentToolTip->Show(false);
            if (sprite->IsToolTipEnabled())
            {
                m_pCurrentToolTip = toolTip;
                m_dwToolTipStart = GetTickCount();
                m_bToolTipPlaced = false;
            }
            else
            {
                m_pCurrentToolTip = nullptr;
            }
        }
        else if (toolTip && !sprite->IsToolTipEnabled())
        {
            toolTip->Show(false);
            m_pCurrentToolTip = nullptr;
        }
    }
    else
    {
        if (m_pCurrentToolTip)
            m_pCurrentToolTip->Show(false);
        m_pCurrentToolTip = nullptr;
        m_pHoveredSprite = nullptr;
    }

    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
    // gives 32 ms.
    if (m_pCurrentToolTip && static_cast<DWORD>(GetTickCount() - m_dwToolTipStart) >= DDDLG_TOOLTIP_DELAY)
    {
        // Placed once per wait, so the box keeps still while the mouse moves within the sprite.
        if (!m_bToolTipPlaced)
        {
            const CRect described = m_pHoveredSprite ? m_pHoveredSprite->GetRect()
                                                     : CRect(m_ptMouse.x, m_ptMouse.y, m_ptMouse.x, m_ptMouse.y);
            // The box leaves the dialog's other buttons readable.
            std::vector<CRect> others;
            for (const auto& entry : m_Sprites)
                if (entry.second != m_pHoveredSprite && !entry.second->IsHidden() &&
                    DD_IsToolTipObstacle(*entry.second))
                    others.push_back(entry.second->GetRect());
            const CPt2i pos = DD_PlaceToolTip(m_ptMouse, m_pCurrentToolTip->GetWidth(),
                                              m_pCurrentToolTip->GetHeight(), described, others);
            m_pCurrentToolTip->SetPos(pos.x, pos.y, false);
            m_bToolTipPlaced = true;
        }
        m_pCurrentToolTip->Show(true);
    }
}

void CDDDialog::BuildRenderList()
{
    DD_CollectRenderObjects(m_RenderList, m_Sprites, m_pCurrentToolTip, m_TextBlocks);
    DD_SortRenderList(m_RenderList);
    if (g_DialogInspector)
        g_DialogInspector(*this);
}

CDDSprite* CDDDialog::GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency)
{
    WLIB_Log(25, "CDDDialog::GetSpriteAtPoint(%d, %d, %s)\n", point.x, point.y,
             ignoreTransparency ? "true" : "false");
    return DD_FindSpriteAtPoint(m_Sprites, point, ignoreTransparency);
}

// ---------------------------------------------------------------------------------------------------
// Factories

CDDBkgnd* CDDDialog::NewBackground(const char* path)
{
    WLIB_Log(25, "CDDDialog::NewBackground(%s)\n", Printable(path));
    // The old picture goes first, so a failed load leaves the dialog without a background; the
    // dialog rectangle then keeps its former size.
    delete m_pBackground;
    m_pBackground = nullptr;
    auto* image = new CMyImage();
    if (!path || FAILED(image->LoadBmp(path)))
    {
        WLIB_Log(100, "Failed to create background from bitmap %s.\n", Printable(path));
        WLIB_ASSERT(false);
        delete image;
        return nullptr;
    }
    m_pBackground = new CDDBkgnd(image);
    m_rcDialog.right = m_rcDialog.left + m_pBackground->GetWidth();
    m_rcDialog.bottom = m_rcDialog.top + m_pBackground->GetHeight();
    return m_pBackground;
}

CDDImageSet* CDDDialog::NewImageSet(const char* path, int id, int rows, int columns, bool colorKey)
{
    WLIB_Log(25, "Dialog::NewImageSet1\n");
    DDImageSetPicture picture;
    if (!DD_LoadImageSetPicture(OWNER, "Error in CDDDialog::NewImageSet - loading image %s failed\n", path,
                                rows, columns, colorKey, picture))
        return nullptr;
    CMyImage* image = picture.image;
    // The cell size is the picture's divided by the grid: 200 x 40 with 1 row and 2 columns gives
    // cells of 100 x 40; a remainder is cut off.
    auto* set = new CDDImageSet(id, rows, columns, image->GetWidth() / columns, image->GetHeight() / rows,
                                picture.colorKey, picture.alpha, image, nullptr);
    m_ImageSets.Add(set);
    return set;
}

void CDDDialog::ForgetSprite(const CDDSprite* sprite)
{
    if (!sprite)
        return;
    // The tooltip goes with its sprite, so the pointer is dropped for either of them.
    if (m_pCurrentToolTip && (m_pCurrentToolTip == sprite || m_pCurrentToolTip == sprite->GetToolTip()))
        m_pCurrentToolTip = nullptr;
    if (m_pHoveredSprite == sprite)
        m_pHoveredSprite = nullptr;
    if (m_pToolTipClicked == sprite)
        m_pToolTipClicked = nullptr;
    if (m_pPressedSprite == sprite)
        m_pPressedSprite = nullptr;
    if (m_pDraggedSprite == sprite)
        m_pDraggedSprite = nullptr;
}

// Leaves m_Sprites alone, so it is meant for a sprite no longer listed there; a listed one goes
// through RemoveSprite.
void CDDDialog::DeleteSprite(CDDSprite* sprite)
{
    if (!sprite)
        return;
    ForgetSprite(sprite);
    delete sprite;
}

// Callback for the DD_ helpers that add, make and remove sprites: the dialog's pointers are
// cleared even if the sprite itself lives on.
void CDDDialog::ReleaseSprite(CDDSprite* sprite, bool deleteSprite)
{
    ForgetSprite(sprite);
    if (deleteSprite)
        delete sprite;
}

void CDDDialog::AddSprite(CDDSprite* sprite)
{
    DD_AddSprite(sprite, m_Sprites, [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

void CDDDialog::AddTextBlock(CTextBlock* block)
{
    DD_AddTextBlock(m_TextBlocks, block);
}

CDDSprite* CDDDialog::MakeSprite(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z,
                                 bool toggle)
{
    return DD_MakeSprite(m_Sprites, OWNER, CPt2i(m_rcDialog.left, m_rcDialog.top), parent, imageSet, id, x, y,
                         z, toggle, [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

CDDSprite* CDDDialog::NewSprite2(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDDialog::NewSprite2\n");
    return MakeSprite(nullptr, imageSet, id, x, y, z, false);
}

CDDSprite* CDDDialog::NewChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDDialog::NewSprite2\n");
    return MakeSprite(parent, imageSet, id, x, y, z, false);
}

CDDCmbSprite* CDDDialog::NewCmb1(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    WLIB_Log(25, "CDDDialog::NewCmb1\n");
    // The cast is unchecked and relies on DD_MakeSprite returning a CDDCmbSprite when toggle is
    // true; null stays null.
    return static_cast<CDDCmbSprite*>(MakeSprite(nullptr, imageSet, id, x, y, z, true));
}

CDDCmbSprite* CDDDialog::NewCmb3(const char* path, int imageSetId, int id, int x, int y, int z, bool colorKey)
{
    WLIB_Log(25, "CDDDialog::NewCmb3\n");
    // One row of two cells, so the picture is split down the middle. If no sprite comes of it, the
    // set still stays in m_ImageSets.
    CDDImageSet* set = NewImageSet(path, imageSetId, 1, 2, colorKey);
    return set ? NewCmb1(set, id, x, y, z) : nullptr;
}

CDDSprite* CDDDialog::NewTextSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId, int x,
                                    int y, int z)
{
    CDDSprite* sprite = NewSprite2(imageSet, id, x, y, z);
    if (!sprite)
        return nullptr;
    DD_AttachSpriteText(sprite, text, fontId);
    return sprite;
}

CDDSprite* CDDDialog::NewImageSetAndSprite(const char* path, int imageSetId, int id, int rows, int columns,
                                           int x, int y, int z, bool colorKey)
{
    CDDImageSet* set = NewImageSet(path, imageSetId, rows, columns, colorKey);
    return set ? NewSprite2(set, id, x, y, z) : nullptr;
}

CDDSprite* CDDDialog::NewImageSetAndTextSprite(const char* path, const char16_t* text, int imageSetId, int id,
                                               int fontId, int rows, int columns, int x, int y, int z,
                                               bool colorKey)
{
    CDDImageSet* set = NewImageSet(path, imageSetId, rows, columns, colorKey);
    return set ? NewTextSprite(set, id, text, fontId, x, y, z) : nullptr;
}

CTextBlock* CDDDialog::NewTextBlock(int id, int fontId, const char16_t* text, const CPt2i& position)
{
    return DD_NewTextBlock(m_TextBlocks, CPt2i(m_rcDialog.left, m_rcDialog.top), id, fontId, text, position);
}

CTextBlock* CDDDialog::NewLocalTextBlock(int id, const CTextBlock* source, const CPt2i& position)
{
    return DD_NewLocalTextBlock(m_TextBlocks, OWNER, CPt2i(m_rcDialog.left, m_rcDialog.top), id, source,
                                position);
}

void CDDDialog::NewToolTip(CDDSprite* sprite, const CTextBlock* textBlock)
{
    if (!sprite || !textBlock)
        return;

    if (m_pCurrentToolTip && m_pCurrentToolTip == sprite->GetToolTip())
        m_pCurrentToolTip = nullptr; // the old box is about to be replaced
    DD_MakeMeasuredToolTip(sprite, textBlock);
}

// ---------------------------------------------------------------------------------------------------
// Removal and queries

void CDDDialog::RemoveSprite(int id, bool deleteSprite)
{
    if (CDDSprite* sprite = m_Sprites.Find(id))
        DD_RemoveSpriteTree(m_Sprites, sprite, deleteSprite,
                            [this](CDDSprite* s, bool d) { ReleaseSprite(s, d); });
}

void CDDDialog::RemoveTextBlock(int id, bool deleteBlock)
{
    // Without deleteBlock the block now belongs to the caller, who needs a pointer to it
    // beforehand, as none is returned.
    CTextBlock* block = m_TextBlocks.Remove(id);
    if (block && deleteBlock)
        delete block;
}

void CDDDialog::RemoveImageSet(int id, bool deleteSet)
{
    // Sprites using the set should go first, the order DeleteContent keeps.
    CDDImageSet* set = m_ImageSets.Remove(id);
    if (set && deleteSet)
        delete set;
}

// Numbers paths in the order they are first asked for: the first gets 0, the second 1, and a
// repeated path its earlier number. Null counts as the empty path. Create clears the numbering.
int CDDDialog::GetImageId(const char* path)
{
    const char* key = path ? path : "";
    int32_t id = 0;
    if (m_ImageIds.Get(key, id))
        return id;
    id = m_ImageIds.GetCount();
    m_ImageIds.Set(key, id);
    return id;
}
