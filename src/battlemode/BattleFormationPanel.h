// The formation-order panels of the 3-D battle: the army formations and the division formations of the
// local human player's formation set, each as a frame of 4 x 4 cells above the order buttons, one
// button per formation with the formation's diagram drawn into its own copy of the button picture (one
// dot per soldier), paged by 16 entries (15 buttons and the page-button cell) when there are more than
// 16 formations. The panel starts hidden; the input shows it, turns its pages and hides it.
//
// Mends: a slot naming a formation the set does not hold draws no dots; a diagram without a formation
// set (or of an id the set lacks) leaves the button's picture as it is; without a set the panel is empty.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CDDImageSet;
class CDDScene;
class CDDSprite;
class CFormationSet;

// The ids of one panel.
struct SFormationPanelIds
{
    int frameSprite, frameSet, cellSet, firstButtonSprite, firstButtonSet, prevSprite, prevSet, nextSprite,
        nextSet;
};
constexpr SFormationPanelIds ARMY_FORMATION_PANEL_IDS{20230, 419, 418, 20231, 420, 20433, 622, 20432, 621};
constexpr SFormationPanelIds DIVISION_FORMATION_PANEL_IDS{20434, 624, 623,   20435, 625,
                                                          20637, 827, 20636, 826};

class CFormationOrderPanel
{
public:
    static constexpr int CELLS = 16;
    static constexpr int MAX_FORMATIONS = 201;
    // The entries of n formations: n on one page, else n + ceil(n x 1/15) with 1/15 in single precision
    // (16 -> 16, 17 -> 19, 30 -> 33, 31 -> 34).
    static int EntryCount(int nFormations);

    explicit CFormationOrderPanel(const SFormationPanelIds& ids) : m_Ids(ids) {}

    // Builds the frame (its right edge on the screen's right edge, its bottom 12 above the anchor), the
    // page buttons and one button per formation (at most 201), all hidden. bArmy chooses the diagram.
    void Build(CDDScene& scene, const CFormationSet* pSet, bool bArmy, const CPt2i& anchor);

    // Shows or hides the frame and the current page's entries (a previous-page entry takes its
    // next-page button along).
    void Show(bool bShow);
    bool IsShown() const;
    // pages = ceil(entries / 16); one page only shows the panel; otherwise wraps p and shows that page.
    void SetPage(int nPage);
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return (GetEntryCount() + CELLS - 1) / CELLS; }
    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    const std::vector<int>& GetEntries() const { return m_Entries; }
    const std::vector<int>& GetFormationIds() const { return m_FormationIds; }
    // The formation id of a formation button's sprite, -1 for any other sprite.
    int FormationOfSprite(int nSpriteId) const;

    // The mouse on a shown panel. Button down outside the frame (left <= x < right, top <= y < bottom)
    // hides the panel; over an entry of the current page it gives the entry the pressed look (the
    // previous-page entry also tests the next-page button). Button up: a pressed page button turns the
    // page when the mouse is still over it and hides the panel otherwise; a pressed formation button hides
    // the panel and, when the mouse is still over it, answers its formation id; every entry then shows
    // the normal look. -1 when no formation was chosen.
    void ButtonDown(const CPt2i& pt);
    int ButtonUp(const CPt2i& pt);

private:
    void ShowEntry(int nSpriteId, bool bShow);
    // The current page's entries [first, last).
    int PageFirst() const { return m_nPage * CELLS; }
    int PageLast() const;

    SFormationPanelIds m_Ids;
    CDDScene* m_pScene = nullptr;
    std::vector<int> m_FormationIds;
    std::vector<int> m_Entries;
    int m_nPage = 0;
};

// The diagrams, drawn twice into a two-cell button picture (centred in each cell): an army formation at
// scale height x 0.00025, each dot darkening its pixel to 0.8; a division formation at height x
// 0.000625, each dot halving it.
void BATTLEUI_DrawArmyFormationIcon(CDDImageSet* pImageSet, const CFormationSet* pSet, int32_t nFormationId);
void BATTLEUI_DrawDivisionFormationIcon(CDDImageSet* pImageSet, const CFormationSet* pSet,
                                        int32_t nFormationId);
