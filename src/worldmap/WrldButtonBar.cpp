/*
 * Creates the toggle sprites around the minimap and turns presses and releases on them into map
 * actions. A press either flips a switch at once (overlays, castle display, marks, flags) or only
 * puts the button in column 1. The release then looks for buttons in column 1, puts them back to 0
 * and acts for the one still under the pointer. The sprite's column therefore carries the press
 * from one call to the other, and two buttons of the army panel are released here as well. Sprites
 * are looked up by id each time, so one that Build could not create is passed over.
 */
#include "worldmap/WrldButtonBar.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgPalace.h"
#include "shell/ScreenRegistry.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldArmyPanel.h"

#include <memory>

namespace
{
// One row of the table below; its id is also the key by which the other methods find the sprite in
// the scene.
struct SBarButton
{
    int nId;
    int nImageSet;
    const char* pszPath; // null: the image set was loaded with the other image sets
    int x, y;
    const char* pszTooltip;
};

// The button bar around the minimap, in the order of creation.
const SBarButton BUTTON_BAR[] = {
    {51537, 18102, "images\\wrld\\wrld_btn_ZoomMax.bmp", 544, 627, "LOCALTEXT_TOOLTIP_ZOOMIN_MAX"},
    {51538, 18103, "images\\wrld\\wrld_btn_ZoomIn.bmp", 545, 654, "LOCALTEXT_TOOLTIP_ZOOMIN_GRAD"},
    {51539, 18104, "images\\wrld\\wrld_btn_ZoomNorm.bmp", 545, 680, "LOCALTEXT_TOOLTIP_ZOOM_CENTRE"},
    {51540, 18105, "images\\wrld\\wrld_btn_ZoomOut.bmp", 546, 707, "LOCALTEXT_TOOLTIP_ZOOMOUT_GRAD"},
    {51541, 18106, "images\\wrld\\wrld_btn_ZoomMin.bmp", 546, 733, "LOCALTEXT_TOOLTIP_ZOOMOUT_MAX"},
    {51528, 18091, "images\\wrld\\wrld_btn_MiniMap_ShowInfluence.bmp", 578, 587, "LOCALTEXT_TOOLTIP_INFLUENCE_MAP"},
    {71544, 18075, nullptr, 670, 735, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CYCLE"},
    {71545, 18076, nullptr, 638, 735, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CYCLE_BACK"},
    {51535, 18092, "Images\\wrld\\wrld_btn_MiniMap_ShowTreaty.bmp", 536, 593, "LOCALTEXT_TOOLTIP_TREATY_MAP"},
    {51529, 18093, "Images\\wrld\\wrld_btn_MiniMap_ShowSupply.bmp", 582, 719, "LOCALTEXT_TOOLTIP_WRLD_SUPPLIES"},
    {51530, 18094, "Images\\wrld\\wrld_btn_MiniMap_ShowGovernment.bmp", 571, 615, "LOCALTEXT_TOOLTIP_WRLD_GOVERNMENT"},
    {51531, 18095, "Images\\wrld\\wrld_btn_MiniMap_ShowGold.bmp", 577, 649, "LOCALTEXT_TOOLTIP_WRLD_GOLD"},
    {51532, 18096, "Images\\wrld\\wrld_btn_MiniMap_ShowArmy.bmp", 579, 675, "LOCALTEXT_TOOLTIP_WRLD_ARMY"},
    {51533, 18098, "Images\\wrld\\wrld_btn_MiniMap_ShowExclaimation.bmp", 550, 736,
     "LOCALTEXT_TOOLTIP_WRLD_SHOW_EXCLAIMATION_MARKS"},
    {51534, 18097, "Images\\wrld\\wrld_btn_MiniMap_ShowFlags.bmp", 580, 736, "LOCALTEXT_TOOLTIP_WRLD_SHOW_FLAGS"},
    {51536, 18099, "images\\wrld\\wrld_btn_NextArmy.bmp", 978, 619, "LOCALTEXT_TOOLTIP_NEXT_UNIT"},
    {51524, 18089, "images\\wrld\\wrld_btn_NextTurn.bmp", 969, 703, "LOCALTEXT_TOOLTIP_END_TURN"},
    {51525, 18100, "images\\wrld\\wrld_btn_Palace.bmp", 884, 658, "LOCALTEXT_TOOLTIP_PALACE_MODE"},
    {51526, 18101, "images\\wrld\\wrld_btn_Options.bmp", 902, 702, "LOCALTEXT_TOOLTIP_OPTIONS_MODE"},
};

// The buttons that act on release, in the order they are tested.
constexpr int RELEASE_ORDER[] = {
    CWrldButtonBar::BTN_ZOOM_MAX,   CWrldButtonBar::BTN_ZOOM_IN,       CWrldButtonBar::BTN_ZOOM_MIDDLE,
    CWrldButtonBar::BTN_ZOOM_OUT,   CWrldButtonBar::BTN_ZOOM_MIN,      CWrldButtonBar::BTN_NEXT_ARMY,
    CWrldButtonBar::BTN_END_TURN,   CWrldButtonBar::BTN_PALACE,        CWrldButtonBar::BTN_OPTIONS,
    CWrldArmyPanel::BTN_DISBAND,    CWrldArmyPanel::BTN_GO_HOME,       CWrldButtonBar::BTN_STACK_NEXT,
    CWrldButtonBar::BTN_STACK_PREVIOUS};

// The notices of the palace button while the palace cannot open.
constexpr const char* PALACE_NO_CAPITAL_KEY = "LOCALTEXT_WRLD_PALACE_NO_CAPITAL";
} // namespace

// Walks the table once. A button without a picture is logged and skipped, and the rest of the bar
// is still built, so code that fetches a button by id must expect null.
void CWrldButtonBar::Build()
{
    CDDScrollScene* scene = Scene();
    for (const SBarButton& b : BUTTON_BAR)
    {
        // The bar's buttons lie just below the date texts (which overlap the next-army button and must
        // stay readable) and above the bottom panel.
        const int z = BUTTON_Z - 1;
        // A row with a path hands its picture file to the scene; one without, such as 71544 with
        // image set 18075, names only the set, which must have been loaded before this runs.
        CDDCmbSprite* button = b.pszPath ? scene->NewCmb3(b.pszPath, b.nImageSet, b.nId, b.x, b.y, z, true)
                                         : scene->NewCmb2(b.nImageSet, b.nId, b.x, b.y, z);
        if (!button)
        {
            WLIB_Log(75, "CDDModeWrld::InitSprites - button %d has no picture\n", b.nId);
            continue;
        }
        button->m_dwFlags |= DDRO_OVERLAY;
        // The tooltip is optional: without a text manager or a text for the key the button is kept
        // and simply has none.
        if (CTextBlock* tip = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(b.pszTooltip) : nullptr)
            scene->NewToolTip(button, tip);
        // The stack buttons leave the bar's common depth and stay hidden until
        // ShowStackButtons(true).
        if (b.nId == BTN_STACK_NEXT || b.nId == BTN_STACK_PREVIOUS)
        {
            button->SetZ(32167);
            button->Show(false);
        }
        else if (b.nId == BTN_MARKS)
        {
            // The column is taken from the city marks' own state, as OnBarDown does after each
            // flip, so picture and state agree from the start.
            button->SetCol(m_Mode.GetCityMarks().AreFlagsShown() ? 1 : 0);
            button->Show(false);
        }
        else if (b.nId == BTN_FLAGS)
        {
            // Starts in the pressed column; each later press replaces the column with what
            // ToggleCityFlags returns.
            button->SetCol(1);
            button->Show(false);
        }
    }
}

// Returns true whatever the id, even for one that no case handles.
bool CWrldButtonBar::OnBarDown(CDDSprite& sprite, const CPt2i& point)
{
    (void)point;
    const int id = sprite.GetID();
    switch (id)
    {
    case BTN_END_TURN:
    case BTN_PALACE:
    case BTN_OPTIONS:
    case BTN_NEXT_ARMY:
    case BTN_ZOOM_MAX:
    case BTN_ZOOM_IN:
    case BTN_ZOOM_MIDDLE:
    case BTN_ZOOM_OUT:
    case BTN_ZOOM_MIN:
    case BTN_STACK_NEXT:
    case BTN_STACK_PREVIOUS:
        // Only marks the button as pressed. The action waits for OnButtonUp, so moving off the
        // button before letting go cancels it.
        sprite.SetCol(1);
        break;
    case BTN_INFLUENCE:
    case BTN_TREATY:
    {
        CWrldInfluenceOverlay& overlay = m_Mode.GetOverlay();
        // The column before the press decides: 0 means the overlay is being switched on, 1 that it
        // is being switched off.
        const bool pressed = sprite.GetCol() == 0;
        sprite.SetCol(pressed ? 1 : 0);
        if (pressed)
        {
            const int view = id == BTN_INFLUENCE ? 1 : 2;
            // Influence and treaty exclude each other. Pressing treaty while influence is on sets
            // influence's column to 0 and selects view 2.
            if (CDDSprite* other = Scene()->GetSprite(id == BTN_INFLUENCE ? BTN_TREATY : BTN_INFLUENCE))
                other->SetCol(0);
            overlay.SetInfluenceView(view);
            overlay.UpdateInfluenceMap();
        }
        // Switching off keeps the chosen view and the map as they are and only passes false here.
        overlay.ShowMarkerSprite(pressed);
        break;
    }
    case BTN_MARKS:
    {
        CWrldCityMarks& cities = m_Mode.GetCityMarks();
        // The state is flipped first and then read back for the column, so the button shows what
        // the marks really hold.
        cities.SetFlagsShown(!cities.AreFlagsShown());
        sprite.SetCol(cities.AreFlagsShown() ? 1 : 0);
        break;
    }
    case BTN_FLAGS:
        sprite.SetCol(m_Mode.GetCityMarks().ToggleCityFlags() ? 1 : 0);
        break;
    default:
        if (id >= BTN_DISPLAY_FIRST && id <= BTN_DISPLAY_LAST)
            SetCastleDisplayMode(id);
        break;
    }
    return true;
}

// Runs at most one action per release. A pressed button that is not under the pointer goes back to
// column 0 without acting and the search continues; after a match the rest of the list is not
// looked at.
void CWrldButtonBar::OnButtonUp(const CPt2i& point)
{
    CDDScrollScene* scene = Scene();
    const CDDSprite* under = m_Mode.GetSpriteAtPointIgnoringMarker(point);
    for (int id : RELEASE_ORDER)
    {
        CDDSprite* button = scene->GetSprite(id);
        if (!button || button->GetCol() != 1)
            continue;
        // The column is reset before the action runs, so the button is already released when the
        // action opens a dialog or starts the end of turn.
        button->SetCol(0);
        if (button == under)
        {
            RunButtonAction(id);
            return;
        }
    }
}

// Handles the ids of RELEASE_ORDER. An id added there needs a case here too, or its button is
// released without any effect.
void CWrldButtonBar::RunButtonAction(int nId)
{
    CWrldMiniMapPanel& view = m_Mode.GetMiniMap();
    CWrldArmyOrders& orders = m_Mode.GetOrders();
    switch (nId)
    {
    case BTN_ZOOM_MAX:
        // With true ZoomMap gets a named zoom level; with false it gets a signed step, positive
        // for zooming in and negative for zooming out.
        view.ZoomMap(DDSCROLL_ZOOM_LARGEST, true);
        break;
    case BTN_ZOOM_IN:
        view.ZoomMap(CWrldMiniMapPanel::ZOOM_STEP, false);
        break;
    case BTN_ZOOM_MIDDLE:
        view.ZoomMap(DDSCROLL_ZOOM_MEAN, true);
        break;
    case BTN_ZOOM_OUT:
        view.ZoomMap(-CWrldMiniMapPanel::ZOOM_STEP, false);
        break;
    case BTN_ZOOM_MIN:
        view.ZoomMap(DDSCROLL_ZOOM_SMALLEST, true);
        break;
    case BTN_NEXT_ARMY:
        orders.SelectNextArmy();
        break;
    case BTN_END_TURN:
        // Once the turn is being ended it runs on in the timed updates.
        if (m_Mode.IsEndTurnInProgress())
            break;
        view.KeepViewCentre();
        m_Mode.ProceddEndTurn();
        break;
    case BTN_PALACE:
        // A null palace opens nothing. Otherwise NewDialog takes a raw pointer, so the unique_ptr
        // gives up its ownership here.
        if (std::unique_ptr<CDDDlgPalace> palace = MakePlayersPalace())
            m_Mode.NewDialog(palace.release());
        break;
    case BTN_OPTIONS:
        m_Mode.NewOptionsDialog();
        break;
    case CWrldArmyPanel::BTN_DISBAND:
        orders.AskToDisband(orders.GetSelectedArmy());
        break;
    case CWrldArmyPanel::BTN_GO_HOME:
        orders.GoHome(orders.GetSelectedArmy());
        break;
    case BTN_STACK_NEXT:
    case BTN_STACK_PREVIOUS:
        orders.CycleStack(nId == BTN_STACK_NEXT);
        break;
    default:
        break;
    }
}

// Radio buttons that can also be switched off. Clicking 51531 while its column is 0 sets it to 1,
// clears the other three and passes mode 51531 - 51529 = 2. Clicking it again finds column 1,
// clears all four and passes DISPLAY_NONE.
void CWrldButtonBar::SetCastleDisplayMode(int nButtonId)
{
    CDDScrollScene* scene = Scene();
    if (nButtonId < BTN_DISPLAY_FIRST || nButtonId > BTN_DISPLAY_LAST || !scene)
        return;
    // Stays false when the clicked button has no sprite, and the mode then becomes DISPLAY_NONE.
    bool on = false;
    for (int id = BTN_DISPLAY_FIRST; id <= BTN_DISPLAY_LAST; ++id)
        if (CDDSprite* button = scene->GetSprite(id))
        {
            if (id == nButtonId)
            {
                on = button->GetCol() == 0;
                button->SetCol(on ? 1 : 0);
            }
            else
                button->SetCol(0);
        }
    m_Mode.GetCityMarks().SetDisplayMode(on ? nButtonId - BTN_DISPLAY_FIRST : CWrldCityMarks::DISPLAY_NONE);
}

// Does nothing without a scene or for a button that was not created.
void CWrldButtonBar::ShowStackButtons(bool bShow)
{
    CDDScrollScene* scene = Scene();
    for (int id : {BTN_STACK_NEXT, BTN_STACK_PREVIOUS})
        if (CDDSprite* button = scene ? scene->GetSprite(id) : nullptr)
            button->Show(bShow);
}

std::unique_ptr<CDDDlgPalace> CWrldButtonBar::MakePlayersPalace()
{
    CCampaignData* campaign = Campaign();
    if (!campaign)
        return nullptr;
    const CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    const CCastle* capital = player ? campaign->GetCastles().FindCapital(player) : nullptr;
    // The owner is compared as well, so a capital that is found but belongs to another nation
    // counts as none.
    if (!capital || capital->GetOwnerNation() != player)
    {
        WLIB_Log(75, "The palace was not opened: nation %d has no capital\n", campaign->GetPlayerNationId());
        // The notice goes to the popup queue instead of being opened from here; the caller only
        // sees null.
        m_Mode.GetCastleNotices().QueueNotice(PALACE_NO_CAPITAL_KEY, "Your nation has no capital: there is no palace to go to.");
        return nullptr;
    }
    std::unique_ptr<CDDDlgPalace> palace = GAME_GetScreenRegistry().MakePalace(m_Mode, SPalaceRequest());
    if (!palace)
        WLIB_Log(100, "The palace was not opened: no palace is registered\n");
    return palace;
}
