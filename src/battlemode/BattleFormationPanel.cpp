/*
 * Lays out formation buttons as scene sprites in a paged grid, paints their dot diagrams and
 * answers the mouse. Build comes first: it fills m_FormationIds, indexed by button number, and
 * m_Entries, the sprite ids in display order, where the previous-page sprite marks a page-button
 * cell. Showing, pressing and releasing then walk the current page's slice of m_Entries.
 * ButtonDown leaves its result in the sprites' pressed state, which ButtonUp reads and clears.
 * Before Build there is no scene and the panel counts as hidden.
 */
#include "battlemode/BattleFormationPanel.h"

#include "army/ArmyFormation.h"
#include "base/MyImage.h"
#include "battle/FormationSet.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace
{
constexpr const char* FRAME_PATH = "images\\bttl\\interface\\bttl_icon_IfcFormOrderBorder.bmp";
constexpr const char* BUTTON_PATH = "images\\bttl\\interface\\bttl_btn_IfcFormOrderSq.bmp";
constexpr const char* PREV_PATH = "images\\bttl\\interface\\bttl_btn_IfcFormOrderPrevPage.bmp";
constexpr const char* NEXT_PATH = "images\\bttl\\interface\\bttl_btn_IfcFormOrderNextPage.bmp";

// Linear look-ups by id: the lists' own finders treat some ids as requests for a random formation.
template <class List>
auto FindById(const List& list, int32_t nId) -> std::remove_cvref_t<decltype(*list.begin())>
{
    // Null entries are passed over, and an id the list lacks gives null, which the callers take as
    // nothing to draw.
    for (auto* formation : list)
        if (formation && formation->GetId() == nId)
            return formation;
    return nullptr;
}

// Darkens the pixel at each centre + the offset: every channel times the factor (truncated), opaque.
void Dot(CMyImage& image, const CPt2i centres[2], double dX, double dY, double dFactor)
{
    // Rounds to the nearest pixel on both sides of zero: 1.6 gives 2 and -1.6 gives -2. A bare
    // cast would pull the dots towards the centre.
    const int ox = static_cast<int>(std::floor(dX + 0.5));
    const int oy = static_cast<int>(std::floor(dY + 0.5));
    for (int i = 0; i < 2; ++i)
    {
        const int x = centres[i].x + ox;
        const int y = centres[i].y + oy;
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
            continue;
        // Reads back what earlier dots left, so soldiers falling on one pixel darken it step by
        // step: at factor 0.5 a channel of 200 becomes 100, then 50.
        const uint32_t c = image.GetPixelRGB(x, y);
        const auto scale = [&](int shift)
        { return static_cast<uint32_t>(((c >> shift) & 0xFF) * dFactor) << shift; };
        image.SetPixel(x, y, 0xFF000000u | scale(0) | scale(8) | scale(16));
    }
}

// The dots of one division formation placed at an offset and turned by a facing.
void DivisionDots(CMyImage& image, const CPt2i centres[2], const CFormationSet& set,
                  const CDivFormation& division, const CPt2i& offset, const COrientation& facing,
                  double dScale, double dFactor)
{
    for (int k = 0; k < DIV_FORMATION_SLOTS; ++k)
    {
        const CBattFormation* battalion = FindById(set.GetBattFormations(), division.GetSlotFormationId(k));
        if (!battalion)
            continue;
        // Position and facing are both taken under the division's facing, and the battalion's own
        // slots are then turned by the resulting battalion facing.
        const CPt2i battalionAt = division.GetSlotPosition(k, facing, 1.0f);
        const COrientation battalionFacing = division.GetSlotOrientation(k, facing);
        for (int u = 0; u < BATT_FORMATION_SLOTS; ++u)
        {
            const CPt2i p = offset + battalionAt + battalion->GetSlotPosition(u, battalionFacing, 1.0f);
            // Offsets are summed in field units and scaled once here, so rounding happens a single
            // time, in Dot.
            Dot(image, centres, p.x * dScale, p.y * dScale, dFactor);
        }
    }
}

// Treats the picture as two cells side by side and finds the middle of each: 80 x 40 gives (20,
// 20) and (60, 20). nHeight and the centres are set only when it returns true, so callers must
// test the result first.
bool Centres(CDDImageSet* pImageSet, CPt2i centres[2], int& nHeight)
{
    CMyImage* image = pImageSet ? pImageSet->GetImage() : nullptr;
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    const int w = image->GetWidth();
    nHeight = image->GetHeight();
    centres[0] = CPt2i(w / 4, nHeight / 2);
    centres[1] = CPt2i(3 * w / 4, nHeight / 2);
    return true;
}
} // namespace

void BATTLEUI_DrawArmyFormationIcon(CDDImageSet* pImageSet, const CFormationSet* pSet, int32_t nFormationId)
{
    CPt2i centres[2];
    int h = 0;
    if (!pSet || !Centres(pImageSet, centres, h))
        return;
    const CArmyFormation* army = FindById(pSet->GetArmyFormations(), nFormationId);
    if (!army)
        return;
    // A picture 40 high gives 0.01 pixels a unit, so a soldier 1000 units from the army's centre
    // lands 10 pixels from the cell's.
    const double s = h * 0.00025;
    const COrientation north;
    for (int j = 0; j < ARMY_FORMATION_SLOTS; ++j)
        if (const CDivFormation* division =
                FindById(pSet->GetDivFormations(), army->GetSlotDivFormationId(j)))
            DivisionDots(*pImageSet->GetImage(), centres, *pSet, *division,
                         army->GetSlotPosition(j, north, 1.0f), army->GetSlotOrientation(j, north), s, 0.8);
}

// Draws the division alone, with no offset and the default facing. Its scale is 2.5 times that of
// the army diagram: 0.025 pixels a unit at height 40.
void BATTLEUI_DrawDivisionFormationIcon(CDDImageSet* pImageSet, const CFormationSet* pSet,
                                        int32_t nFormationId)
{
    CPt2i centres[2];
    int h = 0;
    if (!pSet || !Centres(pImageSet, centres, h))
        return;
    if (const CDivFormation* division = FindById(pSet->GetDivFormations(), nFormationId))
        DivisionDots(*pImageSet->GetImage(), centres, *pSet, *division, CPt2i(0, 0), COrientation(),
                     h * 0.000625, 0.5);
}

int CFormationOrderPanel::EntryCount(int nFormations)
{
    // Up to one full page needs no page-button cell, so all 16 cells can hold formations; a
    // negative count gives 0.
    if (nFormations <= CELLS)
        return std::max(nFormations, 0);
    // The factor is the float nearest 1/15, the product taken in double: 30 x 0.06666667f lies above 2.
    return nFormations + static_cast<int>(std::ceil(nFormations * static_cast<double>(0.06666667f)));
}

void CFormationOrderPanel::Build(CDDScene& scene, const CFormationSet* pSet, bool bArmy, const CPt2i& anchor)
{
    m_pScene = &scene;
    m_FormationIds.clear();
    m_Entries.clear();
    m_nPage = 0;
    if (pSet)
    {
        if (bArmy)
            for (const CArmyFormation* f : pSet->GetArmyFormations())
                m_FormationIds.push_back(f ? f->GetId() : -1);
        else
            for (const CDivFormation* f : pSet->GetDivFormations())
                m_FormationIds.push_back(f ? f->GetId() : -1);
    }
    // Every sprite of the panel passes through here to be flagged and hidden; null is handed back,
    // so calls that make sprites can be wrapped directly.
    const auto overlay = [](CDDSprite* sprite)
    {
        if (sprite)
        {
            sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
            sprite->Show(false);
        }
        return sprite;
    };
    // A set the scene already holds is reused rather than loaded again.
    CDDImageSet* frameSet = scene.GetImageSet(m_Ids.frameSet);
    if (!frameSet)
        frameSet = scene.NewImageSet(FRAME_PATH, m_Ids.frameSet, 1, 1, nullptr, false);
    // Stands in as the grid's corner when the frame sprite cannot be made.
    CPt2i origin(10, 11);
    if (CDDSprite* frame = overlay(scene.NewSprite2(frameSet, m_Ids.frameSprite, 0, 0, 10)))
    {
        frame->SetPos(1024 - frame->GetWidth(), anchor.y - frame->GetHeight() - 12, false);
        origin = frame->GetPos() + CPt2i(10, 11);
    }
    CDDImageSet* cellSet = scene.GetImageSet(m_Ids.cellSet);
    if (!cellSet)
        cellSet = scene.NewImageSet(BUTTON_PATH, m_Ids.cellSet, 1, 2, nullptr, false);
    const int w = cellSet ? cellSet->GetCellWidth() : 0;
    const int h = cellSet ? cellSet->GetCellHeight() : 0;
    // Maps an entry index to its place on its own page: entry 21 gives column 1 and row 1, the
    // same spot as entry 5.
    const auto cell = [&](int i) { return origin + CPt2i(i % 4 * (w + 6), i % CELLS / 4 * (h + 6)); };
    // Both page buttons share the last cell of the grid, the next-page one 3 pixels below the
    // other, whose height it needs.
    const CPt2i prevAt = cell(CELLS - 1);
    if (CDDSprite* prev =
            overlay(scene.NewCmb3(PREV_PATH, m_Ids.prevSet, m_Ids.prevSprite, prevAt.x, prevAt.y, 11, false)))
        overlay(scene.NewCmb3(NEXT_PATH, m_Ids.nextSet, m_Ids.nextSprite, prevAt.x,
                              prevAt.y + prev->GetHeight() + 3, 11, false));
    // k numbers the formation and i the cell; they part after the first page, where formation 15
    // sits at entry 16. Each button needs an image set of its own because the diagram is painted
    // into its picture.
    const auto button = [&](int k, int i)
    {
        CDDImageSet* set = scene.NewImageSet(BUTTON_PATH, m_Ids.firstButtonSet + k, 1, 2, nullptr, false);
        if (bArmy)
            BATTLEUI_DrawArmyFormationIcon(set, pSet, m_FormationIds[k]);
        else
            BATTLEUI_DrawDivisionFormationIcon(set, pSet, m_FormationIds[k]);
        const CPt2i at = cell(i);
        overlay(scene.NewCmb1(set, m_Ids.firstButtonSprite + k, at.x, at.y, 11));
        m_Entries.push_back(m_Ids.firstButtonSprite + k);
    };
    // The limit keeps the ids apart: the army panel's last button is 20231 + 200 = 20431, one
    // below its next-page sprite, and the image sets likewise end at 620, below 621.
    const int n = std::min(static_cast<int>(m_FormationIds.size()), MAX_FORMATIONS);
    if (n <= CELLS)
    {
        for (int k = 0; k < n; ++k)
            button(k, k);
        return;
    }
    // For 17 formations there are 19 entries: 15 buttons, a page cell, 2 buttons and a closing
    // page cell. The closing cell lets the last page be left too.
    const int count = EntryCount(n);
    int k = 0;
    for (int i = 0; i < count - 1; ++i)
    {
        if (i % CELLS == CELLS - 1)
            m_Entries.push_back(m_Ids.prevSprite);
        else if (k < n)
            button(k++, i);
        else
            m_Entries.push_back(m_Ids.prevSprite);
    }
    m_Entries.push_back(m_Ids.prevSprite);
}

int CFormationOrderPanel::FormationOfSprite(int nSpriteId) const
{
    const int k = nSpriteId - m_Ids.firstButtonSprite;
    // The upper bound matters because m_FormationIds is not cut at MAX_FORMATIONS: with a longer
    // list, index 201 would otherwise match the next-page sprite.
    if (nSpriteId >= m_Ids.prevSprite - 1 || nSpriteId == m_Ids.nextSprite || k < 0 ||
        k >= static_cast<int>(m_FormationIds.size()))
        return -1;
    return m_FormationIds[static_cast<size_t>(k)];
}

void CFormationOrderPanel::ShowEntry(int nSpriteId, bool bShow)
{
    if (!m_pScene)
        return;
    if (CDDSprite* sprite = m_pScene->GetSprite(nSpriteId))
        sprite->Show(bShow);
    // The next-page button has no entry in m_Entries, so it must follow its partner here.
    if (nSpriteId == m_Ids.prevSprite)
        if (CDDSprite* next = m_pScene->GetSprite(m_Ids.nextSprite))
            next->Show(bShow);
}

int CFormationOrderPanel::PageLast() const
{
    // The last page may be short: with 19 entries, page 1 covers entries 16 to 18.
    return std::min(GetEntryCount(), PageFirst() + CELLS);
}

void CFormationOrderPanel::Show(bool bShow)
{
    if (!m_pScene)
        return;
    if (CDDSprite* frame = m_pScene->GetSprite(m_Ids.frameSprite))
        frame->Show(bShow);
    for (int i = PageFirst(); i < PageLast(); ++i)
        ShowEntry(m_Entries[static_cast<size_t>(i)], bShow);
}

void CFormationOrderPanel::ButtonDown(const CPt2i& pt)
{
    if (!IsShown())
        return;
    const CDDSprite* frame = m_pScene->GetSprite(m_Ids.frameSprite);
    // IsShown has already found the frame, so the pointer is not null here.
    const CRect r = frame->GetRect();
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom)
    {
        Show(false);
        return;
    }
    const auto press = [&](int id)
    {
        // The cast relies on m_Entries holding only sprites made by NewCmb1 or NewCmb3; the frame
        // is never among them.
        auto* sprite = static_cast<CDDCmbSprite*>(m_pScene->GetSprite(id));
        if (sprite && sprite->HitTest(pt, true))
            sprite->SetState(true);
    };
    for (int i = PageFirst(); i < PageLast(); ++i)
    {
        const int id = m_Entries[static_cast<size_t>(i)];
        press(id);
        if (id == m_Ids.prevSprite)
            press(m_Ids.nextSprite);
    }
}

int CFormationOrderPanel::ButtonUp(const CPt2i& pt)
{
    if (!IsShown())
        return -1;
    // The outcome is gathered first and acted on after the loop, because hiding or turning the
    // page changes what the loop walks over.
    int chosen = -1;
    int turn = 0;
    bool bHide = false;
    const auto pressed = [&](int id) -> CDDCmbSprite*
    {
        auto* sprite = static_cast<CDDCmbSprite*>(m_pScene->GetSprite(id));
        // Only a sprite pressed by ButtonDown counts, so releasing over a button that was not
        // pressed chooses nothing.
        return sprite && sprite->GetState() ? sprite : nullptr;
    };
    for (int i = PageFirst(); i < PageLast(); ++i)
    {
        const int id = m_Entries[static_cast<size_t>(i)];
        if (id == m_Ids.prevSprite)
        {
            for (const auto& [pageId, step] :
                 {std::pair{m_Ids.prevSprite, -1}, std::pair{m_Ids.nextSprite, 1}})
                if (CDDCmbSprite* page = pressed(pageId))
                {
                    if (page->HitTest(pt, true))
                        turn = step;
                    else
                        bHide = true;
                }
        }
        else if (CDDCmbSprite* button = pressed(id))
        {
            bHide = true;
            if (button->HitTest(pt, true))
                chosen = FormationOfSprite(id);
        }
    }
    // Covers the entries of every page, not just the current one; the next-page button, absent
    // from m_Entries, is reset separately.
    for (int id : m_Entries)
        if (auto* sprite = static_cast<CDDCmbSprite*>(m_pScene->GetSprite(id)))
            sprite->SetState(false);
    if (auto* next = static_cast<CDDCmbSprite*>(m_pScene->GetSprite(m_Ids.nextSprite)))
        next->SetState(false);
    // Hiding wins over turning, so a release off a pressed button never changes the page.
    if (bHide)
        Show(false);
    else if (turn != 0)
        SetPage(m_nPage + turn);
    return chosen;
}

bool CFormationOrderPanel::IsShown() const
{
    const CDDSprite* frame = m_pScene ? m_pScene->GetSprite(m_Ids.frameSprite) : nullptr;
    return frame && !frame->IsHidden();
}

void CFormationOrderPanel::SetPage(int nPage)
{
    const int pages = GetPageCount();
    // Also the case of an empty panel, which has 0 pages and shows just its frame.
    if (pages <= 1)
    {
        if (!IsShown())
            Show(true);
        return;
    }
    // Steps past either end wrap: with 3 pages, -1 gives page 2 and 3 gives page 0.
    if (nPage < 0)
        nPage = pages - 1;
    else if (nPage >= pages)
        nPage = 0;
    // The old page is hidden before m_nPage changes, since Show reaches only the current page's
    // entries; the other order would leave the old buttons on screen.
    Show(false);
    m_nPage = nPage;
    Show(true);
}
