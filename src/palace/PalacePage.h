// A page of the palace behind one of its six page tabs: national information, personnel, city control,
// diplomacy, visitors and guests, army. The palace routes its documented operations to the page of the
// active tab; a page owns the ids of its range and its tab's pressed look. Each page's contents are
// built in its own file (PalaceNationInfoPage, PalacePersonnelPage, PalaceCityControlPage,
// PalaceDiplomacyPage, PalaceVisitorsPage, PalaceArmyPage).
#pragma once

#include "base/Pt2i.h"
#include "ui/IdPlan.h"

#include <span>
#include <string>
#include <vector>

class CDDDialog;
class CDDSprite;

// What the list pages share of their sprites: a sort header's record, and small helpers on a sprite or
// text block by id (a missing id does nothing).
namespace PalacePageKit
{
// A column header left to right: sprite, image set, label block, label text, tooltip text.
struct SHeader
{
    int id;
    int imageSet;
    int labelBlock;
    int labelText;
    int tooltip;
};
void ShowSprite(CDDDialog& d, int id, bool show);
void ShowBlock(CDDDialog& d, int id, bool show);
// A two-state button sprite pressed (its second column shown), and released.
bool Pressed(const CDDDialog& d, int id);
void Release(CDDDialog& d, int id);

// A list row of an object (a person or a city): its bar and name block share the id base + row, its
// values the ids base + each value block.
void HideListRow(CDDDialog& d, int nBase, int nRow, std::span<const int> valueBlocks);
// A row's look: one that cannot be picked is translucent at half opacity; a pickable one shows pressed
// when its index is among the selected rows.
void ShowRowState(CDDSprite& row, bool bPickable, const std::vector<int>& selected, int nIndex);
} // namespace PalacePageKit

class CPalacePage
{
public:
    CPalacePage(CDDDialog& palace, int nTab, std::string strName, const IdRange& ids);
    virtual ~CPalacePage() = default;
    CPalacePage(const CPalacePage&) = delete;
    CPalacePage& operator=(const CPalacePage&) = delete;

    // Builds the page's sprites, hidden (once, by the palace's construction).
    virtual void Build() {}
    // Shows the page (its tab pressed) or hides it (its tab released). Showing a shown page builds its
    // rows again.
    virtual void Show(bool bShow);
    virtual void OnLButtonDown(const CPt2i& point, bool bClearAllowed)
    {
        (void)point;
        (void)bClearAllowed;
    }
    virtual void OnLButtonUp(const CPt2i& point) { (void)point; }
    virtual void OnRButtonDown(const CPt2i& point) { (void)point; }
    virtual void OnMouseMove(const CPt2i& point) { (void)point; }
    // A child of the palace has closed and its answer has been carried out (whatever page is active).
    virtual void AfterChildClosed() {}

    int GetTab() const { return m_nTab; }
    const std::string& GetName() const { return m_strName; }
    const IdRange& GetIds() const { return m_Ids; }
    bool IsShown() const { return m_bShown; }
    // How many times the page was shown (each showing builds its rows afresh).
    int GetShowCount() const { return m_nShowCount; }

protected:
    CDDDialog& m_Palace;

private:
    int m_nTab;
    std::string m_strName;
    IdRange m_Ids;
    bool m_bShown = false;
    int m_nShowCount = 0;
};
