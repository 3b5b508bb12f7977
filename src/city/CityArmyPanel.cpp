/*
 * Creates the panels, holders, marks and flags once, hidden, and afterwards works by showing,
 * hiding, placing and changing the column of those sprites. A press on a flag is turned into an
 * army by its index in the host's land or fleet list, then SelectArmy lets the old army go and
 * shows the new one through ShowArmy. Letting go can disband an empty army, which runs on through
 * Disband and RemoveArmy and shortens those same lists. Flags are therefore redrawn after the
 * lists have settled. ShowArmy sets the selected army and records the portraits on show, and the
 * other methods rely on both.
 */
#include "city/CityArmyPanel.h"

#include "campaign/Castle.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "city/CityPersonnelPage.h"
#include "city/CityScreenArt.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "shell/DDDlgCityMain.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using namespace CityScreenIds;

constexpr int OUTSIDE_PANEL_SET = 55;
// Index k is shared by the position, the sprite id (ARMY_FLAG + k or FLEET_FLAG + k) and the
// army's place in the host's list, so these must stay in the same order.
constexpr CPt2i FLAG_AT[CCityArmyPanel::MAX_FLAGS] = {{252, 595}, {290, 622}, {325, 599}, {369, 608}};
constexpr CPt2i FLEET_FLAG_AT[CCityArmyPanel::MAX_FLAGS] = {{0, 601}, {52, 584}, {128, 572}, {192, 579}};

// Column 1 is the pressed picture. A flag that was never made, or is hidden with a stale column,
// does not count as pressed.
bool ShowsColumnOne(const CDDSprite* s)
{
    return s && !s->IsHidden() && s->GetCol() == 1;
}

bool Contains(const std::vector<CWorldArmy*>& list, const CWorldArmy* army)
{
    return std::find(list.begin(), list.end(), army) != list.end();
}

// Compares pointers only. The -1 for an absent army matches no flag index, so the callers' loops
// then release every flag.
int IndexIn(const std::vector<CWorldArmy*>& list, const CWorldArmy* army)
{
    const auto it = std::find(list.begin(), list.end(), army);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
} // namespace

// ---- building

void CCityArmyPanel::Build()
{
    CDDDialog& d = m_Screen;
    const int z = d.GetBaseZ();
    HideBuilt(d.NewImageSetAndSprite("images\\wrld\\dlgCityMain_Icon_OutOfCityArmyGroupPanel.bmp",
                                     OUTSIDE_PANEL_SET, OUTSIDE_PANEL, 1, 1, 0, 162, z + 11, false));
    const struct
    {
        int sprite, set;
        const char* path;
    } marks[] = {
        {ARMY_MARK, 1262, "images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_ArmyDot.bmp"},
        {CITY_MARK, 1263, "images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_CityDot.bmp"},
        {FLEET_MARK, 1264, "images\\wrld\\dlgCityMain_Icon_OutOfCityNavy_NavyDot.bmp"},
    };
    // The marks are made at (0, 0) because ShowArmy places them from the map positions each time
    // it shows them.
    for (const auto& m : marks)
        HideBuilt(d.NewImageSetAndSprite(m.path, m.set, m.sprite, 1, 1, 0, 0, z + 12, true));

    HideBuilt(d.NewImageSetAndSprite(FILE_GetFileName(3474), ARMY_PANEL_SET, ARMY_PANEL, 1, 1, 0, 162,
                                     z + ARMY_PANEL_Z, false));
    // The twin is a second sprite on the image set the line above has just loaded, so it has to
    // come after the army panel.
    if (CDDImageSet* set = d.GetImageSet(ARMY_PANEL_SET))
        HideBuilt(d.NewSprite2(set, ARMY_PANEL_TWIN, 0, 162, z + ARMY_PANEL_Z));

    // The holders: the leader centred above two rows of six.
    if (CDDImageSet* holders = d.NewImageSet(FILE_GetFileName(3475), HOLDER_SET, 1, 1, false))
    {
        const int W = holders->GetCellWidth();
        const int H = holders->GetCellHeight();
        // A row is six holders and five gaps of 5, that is 6 * W + 25 wide from x 55, and the
        // leader is centred over it. With W = 50 the row spans 55 to 380 and the leader stands at
        // 55 + 162 - 25 = 192. The ids run on from the leader's: 69 to 74 for the first row, 75 to
        // 80 for the second, which is the order ShowArmy fills them in.
        HideBuilt(d.NewSprite2(holders, LEADER_HOLDER, 55 + (6 * W + 25) / 2 - W / 2, 172, z + ARMY_PANEL_Z));
        for (int k = 0; k < 6; ++k)
        {
            HideBuilt(d.NewSprite2(holders, LEADER_HOLDER + 1 + k, 55 + k * (W + 5), 172 + (H + 10),
                                   z + ARMY_PANEL_Z));
            HideBuilt(d.NewSprite2(holders, LEADER_HOLDER + 7 + k, 55 + k * (W + 5), 172 + 2 * (H + 10),
                                   z + ARMY_PANEL_Z));
        }
    }

    // The flags: four land armies, and four fleets in a port city.
    for (int k = 0; k < MAX_FLAGS; ++k)
    {
        char path[128];
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_ArmyFlag0%d.bmp", k + 1);
        if (CDDSprite* flag =
                d.NewCmb3(path, 57 + k, ARMY_FLAG + k, FLAG_AT[k].x, FLAG_AT[k].y, BUTTON_Z, true))
        {
            d.NewToolTip(flag, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SELECT_ARMY"));
            flag->Show(false);
        }
        // Without a harbour the fleet flags are never made, so code that looks them up has to cope
        // with a missing sprite.
        if (!m_Host.city.HasHarbour())
            continue;
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_NavyFlag0%d.bmp", k + 1);
        if (CDDSprite* flag = d.NewCmb3(path, 158 + k, FLEET_FLAG + k, FLEET_FLAG_AT[k].x, FLEET_FLAG_AT[k].y,
                                        BUTTON_Z, true))
        {
            d.NewToolTip(flag, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SELECT_NAVY"));
            flag->Show(false);
        }
    }
}

int CCityArmyPanel::GetArmyPanelZ() const
{
    // Falls back to the height Build uses when the panel sprite could not be made.
    const CDDSprite* panel = m_Screen.GetSprite(ARMY_PANEL);
    return panel ? panel->GetZ() : m_Screen.GetBaseZ() + ARMY_PANEL_Z;
}

// ---- showing

void CCityArmyPanel::ShowTwin(bool show)
{
    ShowSprite(m_Screen, ARMY_PANEL_TWIN, show);
}

// Showing and hiding take the same path, with the branch chosen by where the army stands now.
// Without checkPosition, or with a null army, the army counts as in the city.
void CCityArmyPanel::ShowArmy(CWorldArmy* army, bool show, bool checkPosition, bool disbandIfEmpty)
{
    CDDDialog& d = m_Screen;
    bool inCity = true;
    if (checkPosition && army)
    {
        const int r = army->m_nKind == CWorldArmy::KIND_FLEET ? OUTSIDE_FLEET : OUTSIDE_LAND;
        const CPt2i a = army->GetPosition();
        const CPt2i c = m_Host.city.GetPosition();
        const int64_t dx = int64_t{a.x} - c.x, dy = int64_t{a.y} - c.y;
        // Squares are compared in 64 bits, which needs no root and keeps large coordinates from
        // overflowing. The limit itself is outside: a land army 24 and 32 units off gives 576 +
        // 1024 = 1600, not below 40 * 40, while a fleet there is still in the city (limit 3600).
        inCity = dx * dx + dy * dy < int64_t{r} * r;
    }
    if (!inCity)
    {
        // The generals are not shown: an army the page showed in the city before (one that has since
        // moved off) gives its panel, holders, commands and portraits up.
        if (show)
        {
            ShowSprite(d, ARMY_PANEL, false);
            for (int k = 0; k < HOLDER_COUNT; ++k)
                ShowSprite(d, LEADER_HOLDER + k, false);
            for (int id : {STAFF_BUTTON, REFILL_BUTTON})
                ShowSprite(d, id, false);
            for (int portraitId : m_ArmyPortraits)
                ShowSprite(d, portraitId, false);
            m_ArmyPortraits.clear();
        }
        ShowSprite(d, OUTSIDE_PANEL, show);
        if (CDDSprite* mark = d.GetSprite(CITY_MARK))
        {
            mark->SetPosPt(WorldToMiniMap(m_Host.city.GetPosition()), false);
            mark->Show(show);
        }
        // inCity can only be false when an army was passed, so the army is read here without a
        // null test. A kind that is neither land nor fleet gets no mark.
        const int markId = army->m_nKind == CWorldArmy::KIND_LAND    ? ARMY_MARK
                           : army->m_nKind == CWorldArmy::KIND_FLEET ? FLEET_MARK
                                                                     : -1;
        if (CDDSprite* mark = markId < 0 ? nullptr : d.GetSprite(markId))
        {
            mark->SetPosPt(WorldToMiniMap(army->GetPosition()), false);
            mark->Show(show);
        }
        ShowSprite(d, DISBAND_BUTTON, show);
    }
    else
    {
        if (show)
            for (int id : {OUTSIDE_PANEL, CITY_MARK, ARMY_MARK, FLEET_MARK})
                ShowSprite(d, id, false);
        ShowSprite(d, ARMY_PANEL, show);
        for (int k = 0; k < HOLDER_COUNT; ++k)
            ShowSprite(d, LEADER_HOLDER + k, show);
        for (int id : {STAFF_BUTTON, REFILL_BUTTON, DISBAND_BUTTON})
            ShowSprite(d, id, show);
        // The portraits of the last showing go by their recorded ids, not by the army's present
        // generals, since that list may have changed in between.
        for (int portraitId : m_ArmyPortraits)
            ShowSprite(d, portraitId, false);
        m_ArmyPortraits.clear();
        if (army)
        {
            CCityPersonnelPortraits& portraits = m_Page.GetPortraits();
            int holder = LEADER_HOLDER;
            for (CPerson* general : army->m_Generals)
            {
                if (holder >= LEADER_HOLDER + HOLDER_COUNT)
                    break;
                if (CDDSprite* portrait = portraits.Get(general, holder, false, true))
                {
                    portrait->Show(show);
                    if (show)
                    {
                        portraits.Decorate(portrait, general);
                        m_ArmyPortraits.push_back(portrait->GetID());
                    }
                }
                // The holder advances even when a general has no portrait, so holder and list
                // position stay matched as GeneralOnHolder expects.
                ++holder;
            }
        }
    }
    if (show)
    {
        m_pSelectedArmy = army;
        return;
    }
    // The selection is cleared before Disband, so the RemoveArmy that follows does not find the
    // army selected and hide it a second time.
    m_pSelectedArmy = nullptr;
    if (inCity && army && disbandIfEmpty && army->m_Generals.GetCount() == 0)
        Disband(army);
}

CPt2i CCityArmyPanel::WorldToMiniMap(const CPt2i& p) const
{
    // Scales each axis separately onto the 375 by 109 mini-map, rounding to the nearest pixel. On
    // a map picture of 1500 by 436 both factors are 0.25, so the point (600, 200) lands at (68 +
    // 150, 287 + 50) = (218, 337). An empty picture size would divide by zero, so it yields the
    // top left corner.
    const CPt2i size = m_Host.world.GetMapPictureSize();
    if (size.x <= 0 || size.y <= 0)
        return CPt2i(MINI_LEFT, MINI_TOP);
    const float sx = static_cast<float>(MINI_RIGHT - MINI_LEFT) / static_cast<float>(size.x);
    const float sy = static_cast<float>(MINI_BOTTOM - MINI_TOP) / static_cast<float>(size.y);
    return CPt2i(MINI_LEFT + static_cast<int>(std::lround(static_cast<float>(p.x) * sx)),
                 MINI_TOP + static_cast<int>(std::lround(static_cast<float>(p.y) * sy)));
}

void CCityArmyPanel::ShowArmyFlags(bool show)
{
    // The selected army is looked up only in the list of its own kind; the other index stays -1,
    // so at most one flag of the two rows is pressed.
    const bool fleet = m_pSelectedArmy && m_pSelectedArmy->m_nKind == CWorldArmy::KIND_FLEET;
    const int landIndex = fleet ? -1 : IndexIn(m_Host.landArmies, m_pSelectedArmy);
    const int fleetIndex = fleet ? IndexIn(m_Host.fleets, m_pSelectedArmy) : -1;
    for (int j = 0; j < MAX_FLAGS; ++j)
    {
        if (CDDSprite* flag = m_Screen.GetSprite(ARMY_FLAG + j))
        {
            flag->Show(show && j < static_cast<int>(m_Host.landArmies.size()));
            flag->SetCol(landIndex == j ? 1 : 0);
        }
        if (CDDSprite* flag = m_Host.city.HasHarbour() ? m_Screen.GetSprite(FLEET_FLAG + j) : nullptr)
        {
            flag->Show(show && j < static_cast<int>(m_Host.fleets.size()));
            flag->SetCol(fleetIndex == j ? 1 : 0);
        }
    }
}

void CCityArmyPanel::ResetArmyFlags()
{
    for (int j = 0; j < MAX_FLAGS; ++j)
        for (int id : {ARMY_FLAG + j, FLEET_FLAG + j})
            if (CDDSprite* flag = m_Screen.GetSprite(id); flag && !flag->IsHidden())
                flag->SetCol(0);
}

// ---- armies

CWorldArmy* CCityArmyPanel::ArmyOfFlag(int id) const
{
    // A flag sprite exists for each of the four places, even those the list does not fill, so the
    // index is checked against the list's size before use.
    if (id >= ARMY_FLAG && id < ARMY_FLAG + MAX_FLAGS)
    {
        const size_t k = static_cast<size_t>(id - ARMY_FLAG);
        return k < m_Host.landArmies.size() ? m_Host.landArmies[k] : nullptr;
    }
    if (id >= FLEET_FLAG && id < FLEET_FLAG + MAX_FLAGS)
    {
        const size_t k = static_cast<size_t>(id - FLEET_FLAG);
        return k < m_Host.fleets.size() ? m_Host.fleets[k] : nullptr;
    }
    return nullptr;
}

bool CCityArmyPanel::FlagPressed(int firstFlag) const
{
    for (int j = 0; j < MAX_FLAGS; ++j)
        if (ShowsColumnOne(m_Screen.GetSprite(firstFlag + j)))
            return true;
    return false;
}

CPerson* CCityArmyPanel::GeneralOnHolder(int holder) const
{
    // The army's generals stand on the holders in list order, the leader's first.
    if (!m_pSelectedArmy || holder < LEADER_HOLDER || holder >= LEADER_HOLDER + HOLDER_COUNT)
        return nullptr;
    // List positions start at 1 here: holder 68 asks for position 1, the leader, and holder 80 for
    // position 13.
    return m_pSelectedArmy->m_Generals.GetAt(holder - LEADER_HOLDER + 1);
}

// The old army must be let go before the new one is shown, because hiding clears the selection
// that showing sets. The flags come last, as an empty old army may have been disbanded and the
// list indices moved.
void CCityArmyPanel::SelectArmy(CWorldArmy* army)
{
    if (!army || army == m_pSelectedArmy)
        return;
    ResetArmyFlags();
    ShowArmy(m_pSelectedArmy, false, true, true);
    ShowArmy(army, true, true, true);
    ShowArmyFlags(true);
}

CWorldArmy* CCityArmyPanel::NewArmy(int32_t kind)
{
    const bool fleet = kind == CWorldArmy::KIND_FLEET;
    std::vector<CWorldArmy*>& list = fleet ? m_Host.fleets : m_Host.landArmies;
    const int flag = fleet ? FLEET_FLAG : ARMY_FLAG;
    // An empty new army of the kind is already selected, or the city has four: nothing.
    if (FlagPressed(flag) && m_pSelectedArmy && m_pSelectedArmy->m_nKind == kind &&
        m_pSelectedArmy->m_Generals.GetCount() == 0)
        return nullptr;
    // Both refusals come before anything is hidden, so a refused request leaves the selected army
    // as it was.
    if (static_cast<int>(list.size()) >= CITY_MAX_ARMIES_OF_KIND)
        return nullptr;
    ResetArmyFlags();
    ShowArmy(m_pSelectedArmy, false, true, true);
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(m_Host.city, kind);
    if (!army)
    {
        // By now the previous army has been let go, so after this failure no army is selected and
        // the flags are redrawn all released.
        ShowArmyFlags(true);
        return nullptr;
    }
    // A new army goes into three lists: the screen's new armies, all armies and those of its kind.
    // RemoveArmy takes it out of the same three.
    m_Host.screen.m_NewArmies.AddTail(army);
    m_Host.allArmies.push_back(army);
    list.push_back(army);
    // The position check is skipped, so the new army is shown on the army panel whatever its
    // coordinates.
    ShowArmy(army, true, false, true);
    ShowArmyFlags(true);
    return army;
}

// The portraits are hidden first, while the army still lists its generals.
void CCityArmyPanel::Disband(CWorldArmy* army)
{
    // The generals' portraits on the army's holders go with it; those who come home show in the
    // reserve.
    for (CPerson* general : army->m_Generals)
        if (general)
            m_Page.GetPortraits().Hide(general->GetId());
    army->Disband(0.0, false, 0);
    // The map calls RemoveArmy while the screen is open; without a map the panel keeps itself in step.
    RemoveArmy(army);
}

// May run twice for one army, from the map and then from Disband. The second time the army is in
// none of the lists, so no further flag is hidden and only the info panel is refreshed again.
void CCityArmyPanel::RemoveArmy(CWorldArmy* army)
{
    // The army may be deleted already: it is compared, never read.
    if (army && army == m_pSelectedArmy && Contains(m_Host.allArmies, army))
        ShowArmy(army, false, true, false);
    std::erase(m_Host.allArmies, army);
    // The kind is told by list membership, because asking m_nKind would read the army. An army in
    // neither list falls to the land list, where the next test stops it.
    const bool fleet = Contains(m_Host.fleets, army);
    std::vector<CWorldArmy*>& list = fleet ? m_Host.fleets : m_Host.landArmies;
    if (Contains(list, army))
    {
        // The last flag is hidden, not the army's own, since the armies behind it move down one
        // place. With three land armies and the first removed, flag 95 + 3 - 1 = 97 goes, and 95
        // and 96 stand for the remaining two. It must be worked out before the erase shortens the
        // list.
        const int lastFlag = (fleet ? FLEET_FLAG : ARMY_FLAG) + static_cast<int>(list.size()) - 1;
        if (CDDSprite* flag = m_Screen.GetSprite(lastFlag))
        {
            flag->SetCol(0);
            flag->Show(false);
        }
        std::erase(list, army);
    }
    m_Host.screen.m_NewArmies.Remove(army);
    if (m_Host.refreshInfoPanel)
        m_Host.refreshInfoPanel();
}

// ---- the mouse

void CCityArmyPanel::OnLButtonDown(CDDSprite& sprite)
{
    // Sprites that are not flags, and flags without an army, give null and the press does nothing
    // here.
    if (CWorldArmy* army = ArmyOfFlag(sprite.GetID()))
    {
        SelectArmy(army);
        sprite.SetCol(1);
    }
}
