/*
 * Fills and drives the panel of the selected army: its general's portrait, icons, flag and name,
 * the unit, morale and supply figures, and the order buttons and toggles. Build creates the
 * sprites and text blocks once and hands them to m_MenuPanel, so it has to run before an army can
 * be shown. ShowArmyPanel then refills those same objects for the army it is given, while
 * OnBarDown turns a click into an order or a redrawn overlay through the mode's CWrldArmyOrders
 * and CWrldArmyLayer. A toggle's state is kept nowhere but in its sprite's column, where 1 means
 * on.
 */
#include "worldmap/WrldArmyPanel.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"
#include "shell/GameHelpers.h"
#include "ui/Texts.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldIdPlan.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// One row of the button table. Build creates a sprite from it and files it under nSlot, while
// OnBarDown tells the buttons apart by nId, so both must be unique within the table.
struct SPanelButton
{
    int nId;
    int nImageSet;
    const char* pszPath;
    int x, y;
    const char* pszTooltip;
    int nSlot;
};

// The order buttons and toggles (laid out at the panel's origin (622, 612)), in the order of creation.
const SPanelButton PANEL_BUTTONS[] = {
    {51510, 18077, "images\\wrld\\wrld_btn_ArmyMenuMove.bmp", 702, 700, "LOCALTEXT_TOOLTIP_WRLD_MOVE",
     CWrldArmyMenuPanel::SLOT_MOVE},
    {51514, 18081, "images\\wrld\\wrld_btn_ArmyMenuHold.bmp", 811, 701, "LOCALTEXT_TOOLTIP_WRLD_FORTIFY",
     CWrldArmyMenuPanel::SLOT_FORTIFY},
    {51513, 18080, "images\\wrld\\wrld_btn_ArmyMenuReturnHome.bmp", 775, 700, "LOCALTEXT_TOOLTIP_WRLD_GO_HOME",
     CWrldArmyMenuPanel::SLOT_GO_HOME},
    {51512, 18079, "images\\wrld\\wrld_btn_ArmyMenuDisband.bmp", 737, 699, "LOCALTEXT_TOOLTIP_WRLD_DISBAND",
     CWrldArmyMenuPanel::SLOT_DISBAND},
    {51515, 18082, "images\\wrld\\wrld_btn_ArmyMenuMoveArea.bmp", 706, 730, "LOCALTEXT_TOOLTIP_WRLD_MOVEMENT_RADIUS",
     CWrldArmyMenuPanel::SLOT_MOVE_RADIUS},
    {51516, 18083, "images\\wrld\\wrld_btn_ArmyMenuAttackArea.bmp", 744, 730, "LOCALTEXT_TOOLTIP_WRLD_DEFENSE_RADIUS",
     CWrldArmyMenuPanel::SLOT_DEFENCE_RADIUS},
    {51517, 18084, "images\\wrld\\wrld_btn_ArmyMenuShowSupply.bmp", 781, 730, "LOCALTEXT_TOOLTIP_WRLD_SUPPLY_LINE",
     CWrldArmyMenuPanel::SLOT_SUPPLY_LINE},
    {51518, 18085, "images\\wrld\\wrld_btn_ArmyMenuShowPath.bmp", 819, 730, "LOCALTEXT_TOOLTIP_WRLD_CURR_PATH",
     CWrldArmyMenuPanel::SLOT_PATH},
    {51519, 18086, "images\\wrld\\wrld_btn_ArmyMenuArmyCtrlType.bmp", 640, 702, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CTRL",
     CWrldArmyMenuPanel::SLOT_CONTROL},
};
// Ids of the sprites above the buttons. PORTRAIT_SET is one image set id reused for each general,
// so a new portrait can only be loaded after the old set is removed.
constexpr int PORTRAIT_ID = 51522, EMBLEM_ID = 51521, FLAG_BKGND_ID = 51520;
constexpr int PORTRAIT_SET = 18087;
} // namespace

// Clears the menu first, then creates its parts. Those without a fixed place start at (-1000,
// -1000), off the screen, until the panel is laid out.
void CWrldArmyPanel::Build()
{
    CDDScrollScene* scene = Scene();
    m_MenuPanel.Clear();
    scene->NewImageSet("images\\cmn\\portraits\\cmn_icon_Portrait1Mini.bmp", PORTRAIT_SET, 1, 2, nullptr, true);
    m_MenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_PORTRAIT,
                          scene->NewOverlaySprite1(PORTRAIT_SET, PORTRAIT_ID, -1000, -1000, BUTTON_Z));
    m_MenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_FLAG_BKGND,
                          scene->NewOverlaySprite1(19669, FLAG_BKGND_ID, -1000, -1000, BUTTON_Z - 1));
    // The emblem needs some image set to start with, so it takes that of the highest nation id:
    // with ids up to 7 that is 7 + 19688 = 19695. ShowArmyPanel swaps in the leader's own nation.
    int maxNation = 0;
    for (const CNation* nation : Campaign()->GetNations())
        if (nation)
            maxNation = std::max(maxNation, static_cast<int>(nation->GetId()));
    m_MenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_EMBLEM,
                          scene->NewOverlaySprite1(maxNation + 19688, EMBLEM_ID, -1000, -1000, BUTTON_Z));
    for (const SPanelButton& b : PANEL_BUTTONS)
    {
        CDDCmbSprite* button = scene->NewCmb3(b.pszPath, b.nImageSet, b.nId, b.x, b.y, BUTTON_Z, true);
        m_MenuPanel.SetSprite(b.nSlot, button);
        if (button)
        {
            button->m_dwFlags |= DDRO_OVERLAY;
            if (CTextBlock* tip =
                    g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(b.pszTooltip) : nullptr)
                scene->NewToolTip(button, tip);
            // The movement radius starts switched on: IsToggleOn reads column 1 as on.
            if (b.nId == TGL_MOVE_RADIUS)
                button->SetCol(1);
            button->Show(false);
        }
    }
    // The even line types are the fixed captions; each one's value is the next odd type, so the
    // units caption is 2 and its number 3. Type 1 is the general's name.
    const struct
    {
        int nType;
        const char* pszKey;
    } labels[] = {{2, "LOCALTEXT_WRLD_ARMYMENU_UNITS"},
                  {4, "LOCALTEXT_WRLD_ARMYMENU_MORALE"},
                  {6, "LOCALTEXT_WRLD_ARMYMENU_SUPPLY"}};
    // The id advances only for a caption whose text was found, so the ids of the value lines below
    // depend on how many captions exist. Code that needs a line should ask the menu by type, as
    // ShowArmyPanel does.
    int textId = CWrldIdPlan::ARMY_PANEL_TEXTS.base;
    for (const auto& label : labels)
        if (const CTextBlock* source =
                g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(label.pszKey) : nullptr)
            m_MenuPanel.AddTextLine(scene->NewLocalTextBlock(textId++, source, CPt2i(-1000, -1000)), label.nType);
    for (int type : {1, 3, 5, 7})
        m_MenuPanel.AddTextLine(scene->NewTextBlock(textId++, 0, u"", CPt2i(-1000, -1000)), type);
    for (const CWrldArmyMenuPanel::SLine& line : m_MenuPanel.GetTextLines())
        if (line.pBlock)
        {
            line.pBlock->m_dwFlags |= DDRO_OVERLAY;
            line.pBlock->m_nZ = 32657;
        }
    m_MenuPanel.SetPosition(CWrldArmyMenuPanel::STANDARD_ORIGIN, false);
}

// Shows the army, or hides the panel when there is none. bSelect also arms the move order if the
// player commands this army himself; bKeepButtons decides whether the order buttons and toggles
// stay visible.
void CWrldArmyPanel::ShowArmyPanel(CWorldArmy* pArmy, bool bSelect, bool bKeepButtons)
{
    CDDScrollScene* scene = Scene();
    CCampaignData* campaign = Campaign();
    if (!pArmy || !scene || !campaign)
    {
        m_MenuPanel.Show(false);
        return;
    }
    CPerson* leader = campaign->GetPersons().FindById(pArmy->m_nLeaderId);
    CDDSprite* portrait = m_MenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_PORTRAIT);
    if (leader)
    {
        // The general's small portrait: the portrait file without its extension, "Mini.bmp" after it.
        std::string file = leader->GetPortraitFile(true) ? leader->GetPortraitFile(true) : "";
        // Four characters are the extension, so "Face.bmp" becomes "FaceMini.bmp". A name too
        // short to hold more than that leaves the portrait as it is.
        if (file.size() > 4)
        {
            file = file.substr(0, file.size() - 4) + "Mini.bmp";
            // The portrait must let go of its image set before the set is removed, or it would
            // still refer to it. If the new file does not load, the portrait stays without a set.
            if (portrait)
                portrait->SetImageSet(nullptr);
            scene->RemoveImageSet(PORTRAIT_SET, true);
            if (CDDImageSet* set = scene->NewImageSet(file.c_str(), PORTRAIT_SET, 1, 2, nullptr, true); set && portrait)
            {
                portrait->SetImageSet(set);
                portrait->m_nWidth = set->m_nCellWidth;
                portrait->m_nHeight = set->m_nCellHeight;
            }
        }
        // Flag and emblem follow the leader's nation, not the army's. Each is a base id plus an
        // offset: colour 3 gives background set 19672, nation 3 gives emblem set 19691.
        const int32_t nation = leader->GetNationId();
        if (CDDSprite* bkgnd = m_MenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_FLAG_BKGND))
            if (CDDImageSet* set = scene->GetImageSet(m_Mode.GetArt().GetNationColor(nation) + 19669))
            {
                bkgnd->SetImageSet(set);
                bkgnd->SetUserValue(nation);
            }
        if (CDDSprite* emblem = m_MenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_EMBLEM))
            if (CDDImageSet* set = scene->GetImageSet(nation + 19688))
            {
                emblem->SetImageSet(set);
                emblem->SetUserValue(nation);
            }
    }
    else
        WLIB_Log(75, "CDDModeWrld::ShowArmyPanel - army %d has no leader %d in the campaign\n", pArmy->m_nId.Get(),
                 pArmy->m_nLeaderId);
    UpdateArmyGeneralIcons(portrait, leader);

    if (CTextBlock* units = m_MenuPanel.GetTextLine(3))
        units->SetText(Widen(std::to_string(pArmy->GetUnitCount())));
    if (CTextBlock* morale = m_MenuPanel.GetTextLine(5))
        morale->SetText(Widen(std::to_string(pArmy->GetMorale()) + "/100"));
    if (CTextBlock* supply = m_MenuPanel.GetTextLine(7))
    {
        const std::u16string months = KeyText("LOCALTEXT_WRLD_ARMYMENU_MONTHTAG");
        // Rounds to the nearest whole month, halves upwards: 2.4 shows as 2 and 2.5 as 3.
        const int level = static_cast<int>(std::floor(pArmy->GetSupplyLevel() + 0.5));
        supply->SetText(Widen(std::to_string(level) + " ") + months);
    }

    // The move order is armed (and its button pressed) for the player's own army alone: another
    // nation's army shows no order buttons.
    if (bSelect && !pArmy->m_bAutomatic && pArmy->GetNationId() == campaign->GetPlayerNationId())
    {
        m_Mode.GetOrders().SetMoveOrderArmed(true);
        // Showing an encamped army for orders already breaks its camp and costs its movement
        // points. This happens before the fortify button's column is set below, so that button
        // comes out unpressed.
        if (pArmy->m_bEncamped)
        {
            pArmy->m_bEncamped = 0;
            pArmy->m_dMovementPoints = 0.0;
        }
    }
    // Slots 1 to 3 are set again for each army shown: go home, disband and, for a land army, fortify.
    m_MenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_MOVE, scene->GetSprite(BTN_MOVE));
    m_MenuPanel.SetSprite(1, scene->GetSprite(BTN_GO_HOME));
    m_MenuPanel.SetSprite(2, scene->GetSprite(BTN_DISBAND));
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        if (CDDSprite* fortify = scene->GetSprite(BTN_FORTIFY))
        {
            m_MenuPanel.SetSprite(3, fortify);
            fortify->SetCol(pArmy->m_bEncamped ? 1 : 0);
        }
    m_MenuPanel.Show(true);
    // Has to follow Show(true), because the name's left edge is measured from the sprites that are
    // not hidden.
    ShowGeneralName(leader);
    // Hiding comes after the calls that show the whole menu, ShowGeneralName's among them, or the
    // buttons would reappear. The control button is decided last, so it can be visible even when
    // the others are not.
    if (!bKeepButtons)
        for (int slot = 0; slot <= CWrldArmyMenuPanel::SLOT_CONTROL; ++slot)
            ShowSprite(m_MenuPanel.GetSprite(slot), false);
    if (auto* control = dynamic_cast<CDDCmbSprite*>(m_MenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_CONTROL)))
    {
        const CCastle* home = pArmy->m_pHomeCity;
        const bool offered = pArmy->GetNationId() == campaign->GetPlayerNationId() && home && home->IsDirectControl();
        control->Show(offered);
        // A set state means the player commands the army himself, matching OnBarDown, where column
        // 1 clears m_bAutomatic.
        if (offered)
            control->SetState(!pArmy->m_bAutomatic);
    }
}

void CWrldArmyPanel::ShowGeneralName(CPerson* pLeader)
{
    CTextBlock* name = m_MenuPanel.GetTextLine(1);
    CDDScrollScene* scene = Scene();
    CCampaignData* campaign = Campaign();
    if (!name || !scene || !campaign)
        return;
    std::u16string text;
    if (pLeader)
        GAME_GetPersonText(pLeader->GetKnownAsName(), pLeader, &campaign->GetCastles(), text);
    // A placeholder name is shown as an empty line.
    const std::u16string unknown = u"Unknown";
    if (text.find(unknown) != std::u16string::npos)
        text.clear();
    // The name starts right of the portrait and of its icons on its line (a sample portrait's job icon
    // reaches past the portrait's right edge), and is cut to the room left before the date panel.
    const CGameFont* font = g_FontManager.FindFont(name->m_nFont);
    const int lineHeight = font ? font->GetLineHeight() : 12;
    const CPt2i origin = m_MenuPanel.GetOrigin();
    int right = 0;
    // Only sprites that share some height with the name's line push it right. For a name at y 620,
    // a sprite at y 612 counts when it is 9 high (it ends at 621) but not when it is 8 high (it
    // ends at 620).
    for (const CDDSprite* sprite :
         {static_cast<const CDDSprite*>(m_MenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_PORTRAIT)),
          static_cast<const CDDSprite*>(scene->GetSprite(CWrldIdPlan::PANEL_ICONS.Encode(0))),
          static_cast<const CDDSprite*>(scene->GetSprite(CWrldIdPlan::PANEL_ICONS.Encode(1))),
          static_cast<const CDDSprite*>(scene->GetSprite(CWrldIdPlan::PANEL_ICONS.Encode(2)))})
        if (sprite && !sprite->IsHidden() && sprite->GetY() < name->m_nY + lineHeight &&
            sprite->GetY() + sprite->GetHeight() > name->m_nY)
            right = std::max(right, sprite->GetX() + sprite->GetWidth());
    // The measured edge is a screen coordinate and the menu wants one relative to its origin: an
    // edge at 700 with the origin at 622 gives 78 plus the gap.
    m_MenuPanel.SetNameLeft(right + NAME_GAP - origin.x);
    // Passing the panel's own visibility leaves it shown or hidden as it was. It stays ahead of
    // the fitting, which reads the name block's width.
    m_MenuPanel.Show(m_MenuPanel.IsVisible());
    name->SetText(UI_FitName(text, name->m_nFont, name->m_nWidth));
}

// Puts the rank, job and unit type icons on the portrait as its child sprites. Without a leader
// nothing is changed.
void CWrldArmyPanel::UpdateArmyGeneralIcons(CDDSprite* pPortrait, const CPerson* pLeader)
{
    CDDScrollScene* scene = Scene();
    if (!pPortrait || !scene)
        return;
    if (!pLeader)
    {
        WLIB_Log(75, "CDDModeWrld::UpdateArmyGeneralIcons - no leader; the icons are left as they were\n");
        return;
    }
    // An icon is created the first time it is needed and found by its id afterwards, so the set
    // and the offsets passed here matter only at creation.
    auto icon = [&](int id, int set, int x, int y)
    {
        CDDSprite* s = scene->GetSprite(id);
        if (!s)
            s = scene->NewOverlayChildSprite2(pPortrait, scene->GetImageSet(set), id, x, y, 1);
        return s;
    };
    const bool shown = !pPortrait->IsHidden();
    const int rank = pLeader->GetReward().m_nMilitaryRank;
    if (rank > 0)
        if (CDDSprite* s = icon(CWrldIdPlan::PANEL_ICONS.Encode(1), 20718, 1, 26))
        {
            // Rank 1 uses row 0, and rank 5 and everything above it share row 4, the last one
            // used.
            s->SetRow(std::min(rank - 1, 4));
            s->Show(shown);
        }
    if (CDDSprite* s = icon(CWrldIdPlan::PANEL_ICONS.Encode(2), 20719, 24, 1))
    {
        s->SetCol(GAME_GetJobIconIndex(pLeader->GetJob()));
        s->Show(shown);
    }
    if (pLeader->GetUnitType() != -1)
        if (CDDSprite* s = icon(CWrldIdPlan::PANEL_ICONS.Encode(0), 20717, -3, 31))
        {
            // Strength levels 0 and 1 both give column 0, and level 3 gives column 2. The row
            // combines the unit type with the quarter the combat skill falls in.
            s->SetCol(std::max(pLeader->GetStrengthLevel() - 1, 0));
            s->SetRow(GAME_GetDivTypeIconIndex(pLeader->GetUnitType(), CCastle::GetQuarterOf(pLeader->GetCombatSkill())));
            s->Show(shown);
        }
}

// Reads the state straight from the sprite's column. A missing scene or sprite counts as off.
bool CWrldArmyPanel::IsToggleOn(int nId) const
{
    const CDDScrollScene* scene = Scene();
    const CDDSprite* sprite = scene ? scene->GetSprite(nId) : nullptr;
    return sprite && sprite->GetCol() == 1;
}

void CWrldArmyPanel::SetButtonColumn(int nId, int nColumn)
{
    CDDScrollScene* scene = Scene();
    if (CDDSprite* sprite = scene ? scene->GetSprite(nId) : nullptr)
        sprite->SetCol(nColumn);
}

// ---------------------------------------------------------------------------------------------------
// The menu

bool CWrldArmyPanel::OnBarDown(CDDSprite& sprite, const CPt2i& point)
{
    (void)sprite;
    // A hidden panel claims no click. Otherwise the result is true when the point hit one of its
    // visible buttons, even if no army is selected and nothing was ordered.
    if (!m_MenuPanel.IsVisible())
        return false;
    CWrldArmyOrders& orders = m_Mode.GetOrders();
    CWrldArmyLayer& armies = m_Mode.GetArmyLayer();
    // The sprite under the point is looked up afresh with the marker left out, and the sprite
    // passed in is not used. A slot counts as hit only if its sprite is visible and is exactly
    // this one.
    CDDSprite* under = m_Mode.GetSpriteAtPointIgnoringMarker(point);
    auto hit = [&](int slot) -> CDDSprite*
    {
        CDDSprite* each = m_MenuPanel.GetSprite(slot);
        return each && !each->IsHidden() && each == under ? each : nullptr;
    };
    CWorldArmy* army = orders.GetSelectedArmy();
    bool any = false;
    for (int slot = CWrldArmyMenuPanel::SLOT_MOVE; slot <= CWrldArmyMenuPanel::SLOT_DISBAND; ++slot)
    {
        CDDSprite* button = hit(slot);
        if (!button)
            continue;
        any = true;
        // The choice goes by the button's id, not by its slot, since ShowArmyPanel puts sprites
        // into slots 1 to 3 again.
        switch (button->GetID())
        {
        case BTN_MOVE:
            // The button works as a switch: pressing it while the order is armed takes the order
            // back and leaves the army untouched.
            if (orders.IsMoveOrderArmed())
                orders.SetMoveOrderArmed(false);
            else if (army)
            {
                orders.SetMoveOrderArmed(true);
                army->m_nMarchMode = 1;
                // Arming the order lifts the camp at once, at the cost of the army's movement
                // points. The figure, the defence radius and the fortify button are then refreshed
                // to match.
                if (army->m_bEncamped)
                {
                    army->m_bEncamped = 0;
                    army->m_dMovementPoints = 0.0;
                    armies.UpdateArmySprites(army);
                    if (IsToggleOn(TGL_DEFENCE_RADIUS))
                        armies.ShowDefenseRadius(army);
                    SetButtonColumn(BTN_FORTIFY, 0);
                }
            }
            break;
        case BTN_FORTIFY:
            if (!army)
                break;
            // With 10 movement per turn and 7 points left the army has moved and is refused; with
            // 10 left it may dig in. An encamped army skips this test, because digging in set its
            // points to 0 and it could otherwise never be ordered out.
            if (!army->m_bEncamped && army->m_dMovementPerTurn > army->m_dMovementPoints)
            {
                // It has moved this turn: only an army that has not moved digs in.
                m_Mode.GetCastleNotices().QueueNotice("LOCALTEXT_WRLD_FORTIFIED__AFTER_HAVING_MOVED_ALREADY",
                                   "An army that has moved this turn cannot fortify until the next turn.");
                break;
            }
            // Digging in and breaking camp both use up the movement, so switching back and forth
            // wins nothing.
            army->m_dMovementPoints = 0.0;
            army->m_bEncamped = army->m_bEncamped ? 0 : 1;
            button->SetCol(army->m_bEncamped ? 1 : 0);
            armies.UpdateArmySprites(army);
            orders.SetMoveOrderArmed(false);
            if (IsToggleOn(TGL_DEFENCE_RADIUS))
                armies.ShowDefenseRadius(army);
            break;
        case BTN_DISBAND:
        case BTN_GO_HOME:
            // Only the pressed look is set here; the order itself is not given at this point.
            button->SetCol(1);
            break;
        default:
            break;
        }
    }
    if (any)
        return true;
    for (int slot = CWrldArmyMenuPanel::SLOT_MOVE_RADIUS; slot <= CWrldArmyMenuPanel::SLOT_CONTROL; ++slot)
    {
        CDDSprite* toggle = hit(slot);
        if (!toggle)
            continue;
        any = true;
        // The new state is the opposite of the column found. The column is changed before the
        // switch, so anything that asks IsToggleOn from here on gets the new state.
        const bool on = toggle->GetCol() == 0;
        toggle->SetCol(on ? 1 : 0);
        switch (toggle->GetID())
        {
        case TGL_MOVE_RADIUS:
            if (on)
                armies.ShowMovementRadius(army);
            else
                armies.HideWaypointMarkers();
            break;
        case TGL_DEFENCE_RADIUS:
            if (on)
                armies.ShowDefenseRadius(army);
            else
                armies.HideStepMarkers();
            break;
        case TGL_SUPPLY_LINE:
            // Called alike for on and off, unlike the two radii, which have separate calls for
            // hiding.
            armies.DrawSupplyLines();
            break;
        case TGL_PATH:
            armies.DrawRouteLines();
            break;
        case BTN_CONTROL:
            if (army && army->GetNationId() == Campaign()->GetPlayerNationId() && army->GetHomeCity() &&
                army->GetHomeCity()->IsDirectControl())
            {
                // Column 1 stands for the player's command: switching on clears m_bAutomatic,
                // switching off hands the army to the computer.
                army->m_bAutomatic = on ? 0 : 1;
                if (army->m_bAutomatic)
                {
                    // The army plans for itself before it is selected again, and it is selected
                    // without markers or route. An army taken back by the player gets the options
                    // of the toggles instead.
                    army->ThinkAI();
                    orders.SelectArmy(army, true, false, false, false, false, false);
                }
                else
                    orders.SelectWithToggles(army, true);
                armies.UpdateArmySprites(army);
                // bSelect is false, so this refresh neither arms the move order nor breaks a camp.
                // An automatic army loses its order buttons and toggles, but ShowArmyPanel still
                // offers the control button to take it back.
                ShowArmyPanel(army, false, !army->m_bAutomatic);
            }
            break;
        default:
            break;
        }
    }
    return any;
}
