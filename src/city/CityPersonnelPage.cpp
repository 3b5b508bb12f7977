/*
 * Turns mouse input on the personnel page into campaign changes and then shows again the panels
 * those changes touch. A press sets a button's sprite column to 1; for the staff, refill and
 * disband buttons the release reads that column back, so the command needs both halves of the
 * click. The person card runs as a child of the screen: what it was opened for is kept in
 * m_pCardPortrait and m_bNewGeneralPending until OnCardClosed reads and clears them. Selection and
 * the lists of generals live in the panels, so the commands ask the army panel for the army each
 * time.
 */
#include "city/CityPersonnelPage.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "city/CityScreenArt.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/LabelValue.h"

#include <algorithm>

namespace
{
using namespace CityScreenIds;

constexpr int NOTICE_TEXT = 10;
constexpr int FILL_PERCENT = 25;
} // namespace

// The initialisers rely on the order of the members in the class: m_Host comes first because
// m_Screen and the four parts take references into it. The parts also receive the page before it
// is complete, so their constructors may store it but not call it.
CCityPersonnelPage::CCityPersonnelPage(SCityPersonnelHost host)
    : m_Host(std::move(host)), m_Screen(m_Host.screen), m_Portraits(*this, m_Host),
      m_ArmyPanel(*this, m_Host), m_ReservePanel(*this, m_Host), m_Moves(*this, m_Host)
{
}

// ---- building and showing

void CCityPersonnelPage::Init()
{
    // The army panel first: it loads the image sets the reserve panel shares.
    m_ArmyPanel.Build();
    m_ReservePanel.Build();
}

void CCityPersonnelPage::ShowPageButtons(bool show)
{
    // The column is reset together with the visibility, so a button hidden while pressed does not
    // come back pressed.
    for (int id : {CCityReservePanel::NEW_GENERAL_BUTTON, NEW_ARMY_BUTTON, NEW_FLEET_BUTTON})
        if (CDDSprite* button = m_Screen.GetSprite(id))
        {
            button->SetCol(0);
            button->Show(show);
        }
}

void CCityPersonnelPage::Show()
{
    // A second Show while the page is active keeps the reserve page the player has turned to;
    // coming from another page starts at the first.
    if (!m_bShown)
        m_ReservePanel.SetPage(0);
    m_bShown = true;
    ShowPageButtons(true);
    m_ReservePanel.Show(true);
    m_ArmyPanel.ShowTwin(true);
    m_ReservePanel.ShowGovernorSlot(true);
}

void CCityPersonnelPage::Hide()
{
    m_ArmyPanel.ShowArmy(m_ArmyPanel.GetSelectedArmy(), false, true, true);
    m_ReservePanel.Show(false);
    m_ArmyPanel.ShowTwin(false);
    m_ReservePanel.ShowGovernorSlot(false);
    ShowPageButtons(false);
    m_bShown = false;
}

// The reserve panel is shown again even when no army is selected; the army panel is then left
// alone.
void CCityPersonnelPage::ShowListsAgain()
{
    m_ReservePanel.Show(true);
    if (CWorldArmy* army = m_ArmyPanel.GetSelectedArmy())
        m_ArmyPanel.ShowArmy(army, true, true, true);
}

void CCityPersonnelPage::Refresh()
{
    // Without this test a campaign change while another page is active would make these panels
    // visible over it.
    if (!m_bShown)
        return;
    ShowListsAgain();
}

// ---- the commands

void CCityPersonnelPage::StaffSelectedArmy()
{
    CWorldArmy* army = m_ArmyPanel.GetSelectedArmy();
    if (!army)
        return;
    m_Host.city.AssignGeneralsToArmy(army);
    // An army still without generals after the assignment leaves both panels as they were.
    // Otherwise the reserve panel is shown again too, since the generals may have come from it.
    if (army->m_Generals.GetCount() > 0)
    {
        m_ReservePanel.Show(true);
        m_ArmyPanel.ShowArmy(army, true, false, false);
        m_ArmyPanel.ShowArmyFlags(true);
    }
}

void CCityPersonnelPage::FillSelectedArmy()
{
    if (CWorldArmy* army = m_ArmyPanel.GetSelectedArmy())
        m_Host.city.FillArmyFromReserves(army, FILL_PERCENT);
}

void CCityPersonnelPage::DisbandSelectedArmy()
{
    CWorldArmy* army = m_ArmyPanel.GetSelectedArmy();
    if (!army)
        return;
    // An army without generals gets the same hiding call that Hide makes, which also disbands an
    // empty army, so Disband is not called for it here.
    if (army->m_Generals.GetCount() == 0)
    {
        m_ArmyPanel.ShowArmy(army, false, true, true);
        return;
    }
    m_ArmyPanel.ShowArmy(army, false, true, true);
    // The reserve panel is down while the army is disbanded and comes up afterwards, so it shows
    // the state after the disbanding.
    m_ReservePanel.Show(false);
    m_ArmyPanel.Disband(army);
    m_ReservePanel.Show(true);
}

// ---- the person card

void CCityPersonnelPage::RecruitNewGeneral()
{
    CPerson* general = m_Host.city.RecruitGeneral();
    if (!general)
    {
        auto* notice = new CDDDlgNotice(CCityPersonnelPart::NOTICE_FILE, CCityPersonnelPart::CARD_AT);
        UI_AddTitle(*notice, NOTICE_TEXT, "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD", CPt2i(110, 50));
        // SetChild gives the notice to the screen and hands back the child it replaces, which is
        // deleted here; deleting null does nothing.
        delete m_Screen.SetChild(notice);
        return;
    }
    OpenPersonCard(general);
    // Tells OnCardClosed that the closing card belongs to a fresh recruit, whose portrait still
    // has to be placed in the reserve.
    m_bNewGeneralPending = true;
    m_ReservePanel.CollectAvailableGenerals();
}

void CCityPersonnelPage::OpenPersonCard(CPerson* person)
{
    const int32_t player = m_Host.world.GetPlayerNationId();
    if (person && person->BelongsToNation(player, true))
    {
        SPersonCardRequest request = GAME_PersonCardForCityScreen(person, m_Host.world.GetCampaign(),
                                                                  person->GetBaseCity() == &m_Host.city);
        request.position = CCityPersonnelPart::CARD_AT;
        if (std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(&m_Host.world, request))
        {
            // release() passes the card to the screen, so the unique_ptr no longer deletes it at
            // the end of the block.
            delete m_Screen.SetChild(card.release());
            return;
        }
        WLIB_Log(25, "CDDDlgCityMain::OpenPersonCard: no person card to open for person %d\n",
                 person->GetId());
    }
    // Reached without a person, with a person the nation test turns down, or when the registry
    // made no card.
    if (m_pCardPortrait)
        m_pCardPortrait->Show(true);
}

void CCityPersonnelPage::AfterCardWithoutPerson(int32_t personId)
{
    // The id -1 means that the card closed without a person. Used as an id it would address
    // sprites 298 and 50299, and the second lies in the range of normal portraits.
    if (personId >= 0)
        m_Portraits.Hide(personId);
    m_ReservePanel.CollectAvailableGenerals();
    m_ReservePanel.ShowGovernorSlot(true);
    ShowListsAgain();
}

// A pending recruit is handled before the flags of an ordinary card: he either joins the reserve
// or, when he is missing, fired or a rebel, is cleared away. For other cards firing comes before
// recruiting, and recruiting rebuilds the icons of the portrait that was clicked.
void CCityPersonnelPage::OnCardClosed(CPerson* person, bool recruited, bool fired, bool rebelled)
{
    const int32_t personId = person ? person->GetId() : -1;
    if (m_bNewGeneralPending)
    {
        // The callback is optional, and calling an empty std::function would throw.
        if (m_Host.refreshInfoPanel)
            m_Host.refreshInfoPanel();
        m_bNewGeneralPending = false;
        if (!person || rebelled || fired)
            AfterCardWithoutPerson(personId);
        else
        {
            m_ReservePanel.CollectAvailableGenerals();
            // The new general is taken to be the last in the list. With 13 generals and ten
            // holders a page he gets holder 84 + 12 % 10 = 86; an empty list counts as one and
            // gives 84.
            const int c = static_cast<int>(m_ReservePanel.GetAvailableGenerals().size());
            const int holder = CCityReservePanel::RESERVE_HOLDER +
                               (std::max(c, 1) - 1) % CCityReservePanel::RESERVE_PER_PAGE;
            if (CDDSprite* portrait = m_Portraits.Get(person, holder, false, true))
            {
                portrait->Show(true);
                m_Portraits.Decorate(portrait, person);
            }
            m_ReservePanel.Show(true);
        }
    }
    else if (fired)
        AfterCardWithoutPerson(personId);
    else if (recruited && m_pCardPortrait)
        m_Portraits.Decorate(m_pCardPortrait, person, true);
    // Cleared on every path, so that a later card opened without a click on a portrait does not
    // redecorate this one.
    m_pCardPortrait = nullptr;
}

// ---- the mouse, routed to the parts

void CCityPersonnelPage::OnLButtonDown(const CPt2i& point)
{
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, false);
    // The button tests below use the sprite without a null check, which relies on no button having
    // the id -1.
    const int id = sprite ? sprite->GetID() : -1;
    m_Moves.OnLButtonDown(id, point);
    if (sprite && m_ReservePanel.OwnsSprite(id))
        m_ReservePanel.OnLButtonDown(*sprite);
    if (id == STAFF_BUTTON || id == REFILL_BUTTON || id == DISBAND_BUTTON)
        sprite->SetCol(1);
    if (sprite && m_ArmyPanel.OwnsSprite(id))
        m_ArmyPanel.OnLButtonDown(*sprite);
    // Both raise buttons come up before one goes down, so they are not left pressed together.
    for (int button : {NEW_FLEET_BUTTON, NEW_ARMY_BUTTON})
        if (CDDSprite* b = m_Screen.GetSprite(button); b && !b->IsHidden())
            b->SetCol(0);
    if (id == NEW_FLEET_BUTTON && !m_ArmyPanel.FlagPressed(CCityArmyPanel::FLEET_FLAG))
        sprite->SetCol(1);
    if (id == NEW_ARMY_BUTTON && !m_ArmyPanel.FlagPressed(CCityArmyPanel::ARMY_FLAG))
        sprite->SetCol(1);
}

void CCityPersonnelPage::OnLButtonUp(const CPt2i& point)
{
    // A drag ends first; a portrait released over the new-army button then also runs its command below.
    m_Moves.OnLButtonUp(point);
    // Looked up after the drag has ended, since the drop may change which sprite lies under the
    // point.
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, false);
    const int id = sprite ? sprite->GetID() : -1;
    if (sprite && sprite->GetCol() == 1)
    {
        if (m_ReservePanel.OwnsSprite(id))
            m_ReservePanel.OnLButtonUp(id);
        switch (id)
        {
        case STAFF_BUTTON:
            StaffSelectedArmy();
            break;
        case REFILL_BUTTON:
            FillSelectedArmy();
            break;
        case DISBAND_BUTTON:
            DisbandSelectedArmy();
            break;
        default:
            break;
        }
    }
    // The columns are reset after the switch because the test above reads them. The loop also
    // raises a button that was pressed and then released elsewhere.
    m_ReservePanel.ReleaseButtons();
    for (int button : {STAFF_BUTTON, REFILL_BUTTON, DISBAND_BUTTON, NEW_FLEET_BUTTON, NEW_ARMY_BUTTON})
        if (CDDSprite* b = m_Screen.GetSprite(button))
            b->SetCol(0);
    if (id == NEW_FLEET_BUTTON)
        NewArmy(CWorldArmy::KIND_FLEET);
    else if (id == NEW_ARMY_BUTTON)
        NewArmy(CWorldArmy::KIND_LAND);
}

void CCityPersonnelPage::OnRButtonDown(const CPt2i& point)
{
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, true);
    if (!sprite || !m_Portraits.OwnsSprite(sprite->GetID()))
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    // Stored before the card opens, because OpenPersonCard shows this portrait again when no card
    // can be made.
    m_pCardPortrait = sprite;
    // The person is found through the user value and not the sprite id, so a normal portrait and a
    // ghost lead to the same card.
    OpenPersonCard(campaign ? campaign->FindPersonById(sprite->GetUserValue()) : nullptr);
}
