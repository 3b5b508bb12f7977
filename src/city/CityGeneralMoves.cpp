/*
 * Moves persons between the selected army, the city's reserve and the governor's post by dragging
 * their portraits. A press picks the portrait, a long enough move lifts it, and the release sends
 * it to the handler of the holder it was dropped on. Moves between land and sea, and a governor
 * leaving his post, may first open a question; it carries ids, and the closing handlers look
 * everything up again before they act. The model's functions carry out most of the changes, after
 * which the panels are shown again.
 */
#include "city/CityGeneralMoves.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "city/ConfirmWithPersonInfo.h"
#include "city/CityPersonnelPage.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/LabelValue.h"

#include <algorithm>
#include <vector>

namespace
{
// The posts whose holders may take the lead of an army they are not in: the prime minister, the three
// ministers and the bodyguard.
constexpr int32_t LEAD_POSTS = PERSON_JOB_PRIME_MINISTER | PERSON_JOB_ECONOMY_MINISTER |
                               PERSON_JOB_MILITARY_MINISTER | PERSON_JOB_CULTURE_MINISTER |
                               PERSON_JOB_BODYGUARD;
constexpr int NO_SHIPS_TEXT = 10;
constexpr int REBELLING_TEXT = 100;
constexpr CPt2i GOVERNOR_QUESTION_TEXT_AT{15, 15};
constexpr CPt2i GOVERNOR_QUESTION_OK_AT{260, 514};
constexpr CPt2i GOVERNOR_QUESTION_CANCEL_AT{330, 514};
} // namespace

// ---- dragging portraits

void CCityGeneralMoves::OnLButtonDown(int id, const CPt2i& point)
{
    // A normal portrait may be dragged (the governor's ghost stays).
    m_nPressedPortrait = CCityPersonnelPortraits::NORMAL_PORTRAITS.Contains(id) ? id : -1;
    // A press elsewhere forgets the earlier one, so a later mouse move cannot start a drag from an
    // old point.
    if (m_nPressedPortrait >= 0)
        m_Drag.Press(point);
    else
        m_Drag.ForgetPress();
}

void CCityGeneralMoves::OnLButtonUp(const CPt2i& point)
{
    // The drop has to come before the two resets below, because DropPortrait reads
    // m_nPressedPortrait to learn who was dragged.
    if (m_Drag.IsDragging())
        DropPortrait(point);
    m_Drag.ForgetPress();
    m_nPressedPortrait = -1;
}

void CCityGeneralMoves::OnMouseMove(const CPt2i& point)
{
    if (m_Drag.IsDragging())
    {
        m_Drag.Follow(point);
        return;
    }
    // Until the pointer passes the threshold the press stays a plain click and the portrait does
    // not move.
    if (m_nPressedPortrait < 0 || !m_Drag.HasPress() || !m_Drag.PassesThreshold(point))
        return;
    CDDSprite* portrait = m_Screen.GetSprite(m_nPressedPortrait);
    if (!portrait || portrait->IsHidden())
        return;
    // Picking up and following in the same event brings the portrait to the pointer at once,
    // without waiting for the next move.
    m_Drag.PickUp({portrait}, EUiDragFollow::Centred);
    m_Drag.Follow(point);
}

void CCityGeneralMoves::DropPortrait(const CPt2i& point)
{
    // The portrait's user value is the person's id. If the campaign or the person is not found,
    // the drag is still dropped and the lists redrawn, but nobody is moved.
    const CDDSprite* portrait = m_Screen.GetSprite(m_nPressedPortrait);
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign && portrait ? campaign->FindPersonById(portrait->GetUserValue()) : nullptr;
    const std::vector<CPerson*>& generals = m_Page.GetReservePanel().GetAvailableGenerals();
    // True only for a general in the reserve panel's list of available ones; the drop handlers
    // choose their rules by it.
    const bool reserve = person && std::find(generals.begin(), generals.end(), person) != generals.end();
    // The holders in the order they are tried: the army's, the reserve's (not for a waiting general), the
    // governor's while it is shown.
    std::vector<CDDSprite*> targets;
    // Runs parallel to targets: Drop returns an index, and ids turns it back into the holder. Both
    // must be filled together through add.
    std::vector<int> ids;
    auto add = [&](int id)
    {
        targets.push_back(m_Screen.GetSprite(id));
        ids.push_back(id);
    };
    for (int k = 0; k < CCityArmyPanel::HOLDER_COUNT; ++k)
        add(CCityArmyPanel::LEADER_HOLDER + k);
    // A general who already waits in the reserve has nowhere to go there, so those holders are no
    // targets for him.
    if (!reserve)
        for (int k = 0; k < CCityReservePanel::RESERVE_PER_PAGE; ++k)
            add(CCityReservePanel::RESERVE_HOLDER + k);
    if (m_Page.GetReservePanel().IsGovernorSlotShown())
        add(CCityReservePanel::GOVERNOR_HOLDER);
    const int index = m_Drag.Drop(point, targets);
    const int holder = index >= 0 ? ids[static_cast<size_t>(index)] : -1;
    if (person && holder >= 0)
    {
        // The governor's holder is matched exactly before the range test. The last branch relies
        // on the army's holder ids being lower than RESERVE_HOLDER.
        if (holder == CCityReservePanel::GOVERNOR_HOLDER)
            DropOnGovernorHolder(*person, reserve);
        else if (holder >= CCityReservePanel::RESERVE_HOLDER)
            DropOnReserve(*person, reserve);
        else
            DropOnGeneralHolder(*person, holder, reserve);
    }
    // Whatever happened, the panels are shown again: every portrait goes back to its holder.
    m_Page.ShowListsAgain();
}

void CCityGeneralMoves::ShowNoShipsNotice()
{
    auto* notice = new CDDDlgNotice(NOTICE_FILE, CARD_AT);
    UI_AddTitle(*notice, NO_SHIPS_TEXT, "LOCALTEXT_CITYMAIN_NON_NAVY_GEN_TO_NAVAL_UNIT_NO_SHIPS",
                CPt2i(50, 50));
    // SetChild returns a dialog that is the caller's to free here; deleting null does nothing.
    delete m_Screen.SetChild(notice);
}

// Handles a drop on one of the selected army's holders in three steps: a waiting general joins if
// there is room, a governor joins by his own rules, and whatever passes both ends as a change of
// lead. Where a question is opened the method returns at once, and OnMoveQuestionClosed completes
// the move.
void CCityGeneralMoves::DropOnGeneralHolder(CPerson& person, int holder, bool reserve)
{
    CCityArmyPanel& armyPanel = m_Page.GetArmyPanel();
    CWorldArmy* army = armyPanel.GetSelectedArmy();
    if (!army)
        return;
    CCastle& city = m_Host.city;
    const bool leader = holder == CCityArmyPanel::LEADER_HOLDER;
    const bool fleet = army->m_nKind == CWorldArmy::KIND_FLEET;
    const bool naval = person.GetUnitType() == CITY_NAVAL_UNIT_TYPE;
    const bool room = CAMPAIGN_ArmyHasRoom(*army);
    // If the army is full, a waiting general skips this block and can only take the lead, under
    // the conditions further down.
    if (reserve && room)
    {
        if (fleet && !naval)
        {
            // Without a reserve ship he cannot join: the player is told why.
            if (city.GetReserveCount(CITY_NAVAL_UNIT_TYPE) < 1)
            {
                ShowNoShipsNotice();
                return;
            }
            // Without loaded options nothing is asked and the move is made directly.
            if (g_pOptions && g_pOptions->m_bAskGeneralToFleet)
            {
                AskMoveQuestion(ASK_GENERAL_TO_FLEET, person, holder);
                return;
            }
            CAMPAIGN_MakeNavalCommander(city, person);
        }
        else if (!fleet && naval)
        {
            // A naval commander joining a land army gives up his ships, which is why the player
            // may be asked first.
            if (g_pOptions && g_pOptions->m_bAskAdmiralToArmy)
            {
                AskMoveQuestion(ASK_ADMIRAL_TO_ARMY, person, holder);
                return;
            }
            CAMPAIGN_GiveUpShips(city, person);
        }
        // Reached when the person's type already fits the army, or after the change above.
        CAMPAIGN_MoveCityGeneralToArmy(city, person, *army, leader);
        return;
    }
    CPerson* onHolder = armyPanel.GeneralOnHolder(holder);
    const CPerson* armyLeader = army->GetLeader();
    const bool inArmy = army->m_Generals.FindById(person.GetId()) != nullptr;
    // A governor facing a full army does not enter here; he is judged by the else branch like
    // anyone else.
    if (city.IsGovernor(person.GetId()) && room)
    {
        if (fleet && !naval)
        {
            // The ships are checked before the question, so the player is not asked about a move
            // that cannot be made. Without a question, the governor moves only if he is not in the
            // army yet and the change to naval commander succeeds.
            if (city.GetReserveCount(CITY_NAVAL_UNIT_TYPE) < 1)
                ShowNoShipsNotice();
            else if (g_pOptions && g_pOptions->m_bAskGeneralToFleet)
                AskMoveQuestion(ASK_GENERAL_TO_FLEET, person, holder);
            else if (!inArmy && CAMPAIGN_MakeNavalCommander(city, person))
                CAMPAIGN_MoveGovernorToArmy(city, person, *army, leader);
            return;
        }
        if (!fleet && naval)
        {
            // The governor's question is asked whatever the option says.
            AskMoveQuestion(ASK_ADMIRAL_TO_ARMY, person, holder);
            return;
        }
        // Dropped on the holder he already occupies, so there is nothing to do.
        if (onHolder == &person)
            return;
        // On an empty holder, or when neither of the two leads, he joins as an ordinary general,
        // even on the leader's holder. If one of the two is the leader, the code goes on to the
        // change of lead.
        if (!onHolder || (onHolder != armyLeader && &person != armyLeader))
        {
            CAMPAIGN_MoveGovernorToArmy(city, person, *army, false);
            return;
        }
    }
    else if (!onHolder || onHolder == &person || (!inArmy && (person.GetJob() & LEAD_POSTS) == 0) ||
             (onHolder != armyLeader && &person != armyLeader))
        return;
    // The lead changes hands: the one of the two who did not lead takes it (joining first when he is not
    // in the army); the former leader stays as one of its generals.
    CPerson* newLeader = &person == armyLeader ? onHolder : &person;
    if (!army->m_Generals.FindById(newLeader->GetId()))
        army->AddGeneral(newLeader, false, true);
    CAMPAIGN_GiveArmyLead(*army, *newLeader);
}

void CCityGeneralMoves::DropOnReserve(CPerson& person, bool reserve)
{
    if (reserve)
        return;
    // Tested before the army, so a governor who is also one of its generals is treated as the
    // governor and is asked about his post.
    if (m_Host.city.IsGovernor(person.GetId()))
    {
        MakeGeneral(person, true);
        return;
    }
    CWorldArmy* army = m_Page.GetArmyPanel().GetSelectedArmy();
    // Only a member of the selected army can be sent back; for anyone else the drop changes
    // nothing.
    if (army && army->m_Generals.FindById(person.GetId()))
        CAMPAIGN_ReturnGeneralToCity(m_Host.city, person, *army);
}

void CCityGeneralMoves::DropOnGovernorHolder(CPerson& person, bool reserve)
{
    CCastle& city = m_Host.city;
    CCityReservePanel& reservePanel = m_Page.GetReservePanel();
    if (reserve)
    {
        // An occupied post is left alone: the general is not appointed and the panel is merely
        // refreshed.
        if (!city.GetGovernor())
            city.AppointGovernor(&person, 1, 1, &city);
        reservePanel.CollectAvailableGenerals();
        reservePanel.ShowGovernorSlot(true);
        return;
    }
    // A general of the army takes only a free post; otherwise he stays in his army.
    CWorldArmy* army = m_Page.GetArmyPanel().GetSelectedArmy();
    if (army && CAMPAIGN_AppointArmyGeneralGovernor(city, person, *army))
        reservePanel.ShowGovernorSlot(true);
}

// ---- the questions before a move

void CCityGeneralMoves::AskMoveQuestion(int32_t textId, const CPerson& person, int holder)
{
    auto* question = new CDDDlgConfirmWithCheckBox(textId, true);
    // The tag tells OnMoveQuestionClosed which question was answered, and user values 1 and 2 give
    // it the person and the holder. An id is kept instead of a pointer, so the person can be
    // looked up anew.
    question->SetTag(textId);
    question->m_anUserValue[1] = person.GetId();
    question->m_anUserValue[2] = holder;
    delete m_Screen.SetChild(question);
}

void CCityGeneralMoves::OnMoveQuestionClosed(const CDDDlgConfirmWithCheckBox& question)
{
    const int32_t tag = question.GetTag();
    // The check box is stored even when the move itself is declined.
    if (g_pOptions)
    {
        if (tag == ASK_GENERAL_TO_FLEET)
            g_pOptions->m_bAskGeneralToFleet = question.m_bShowAgain;
        else if (tag == ASK_ADMIRAL_TO_ARMY)
            g_pOptions->m_bAskAdmiralToArmy = question.m_bShowAgain;
        GAME_SaveOptions(); // a failure keeps the old file, is logged and told
    }
    // Needs a confirmation and one of the two known tags; any other question ends here.
    if (!question.m_bConfirmed || (tag != ASK_GENERAL_TO_FLEET && tag != ASK_ADMIRAL_TO_ARMY))
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign ? campaign->FindPersonById(question.m_anUserValue[1]) : nullptr;
    CWorldArmy* army = m_Page.GetArmyPanel().GetSelectedArmy();
    CCastle& city = m_Host.city;
    // He must still be able to join: a person who left the city (or the campaign) meanwhile, or an army
    // that filled up, changes nothing.
    if (!person || !army || !CAMPAIGN_ArmyHasRoom(*army) || army->m_Generals.FindById(person->GetId()))
        return;
    const bool governor = city.IsGovernor(person->GetId());
    // Whoever is not the governor must still be among the city's generals.
    if (!governor && !CASTLE_HasGeneral(city, person->GetId()))
        return;
    const bool leader = question.m_anUserValue[2] == CCityArmyPanel::LEADER_HOLDER;
    if (tag == ASK_GENERAL_TO_FLEET)
    {
        // If the change to naval commander fails, he stays where he is, since a fleet takes him
        // only as one.
        if (!CAMPAIGN_MakeNavalCommander(city, *person))
            return;
    }
    else
        CAMPAIGN_GiveUpShips(city, *person);
    if (governor)
        CAMPAIGN_MoveGovernorToArmy(city, *person, *army, leader);
    else
        CAMPAIGN_MoveCityGeneralToArmy(city, *person, *army, leader);
    // The redraw in DropPortrait ran before the answer came, so both panels are refreshed here.
    m_Page.GetReservePanel().Show(true);
    m_Page.GetArmyPanel().ShowArmy(army, true, true, true);
}

// Makes the governor a general, in up to two passes. With ask set, the model may call for a
// question, and the method then returns without changing anything; OnGovernorQuestionClosed calls
// it again with ask off to carry out the change.
void CCityGeneralMoves::MakeGeneral(CPerson& person, bool ask)
{
    CCastle& city = m_Host.city;
    // Someone who already is a general of the city needs neither a question nor a change.
    if (CASTLE_HasGeneral(city, person.GetId()))
        return;
    if (ask)
    {
        // A text id of 0 means that no question is needed, and the change follows at once.
        if (const int32_t text = CAMPAIGN_GovernorToGeneralQuestion(city, person))
        {
            // The cities of the player's nation are weighed for the governors who would side with him.
            CCastleList cities;
            if (CCampaignData* campaign = m_Host.world.GetCampaign())
                for (CCastle* c : campaign->GetCastles())
                    if (c && c->GetOwnerNationId() == m_Host.world.GetPlayerNationId())
                        cities.Add(c);
            auto* question = new CDDDlgConfirmWithPersonInfo(
                &person, cities, CARD_AT, "images\\wrld\\dlgEventWithOptions_bkgnd.bmp",
                FILE_GetFileName(212), FILE_GetFileName(213), GOVERNOR_QUESTION_TEXT_AT,
                GOVERNOR_QUESTION_OK_AT, GOVERNOR_QUESTION_CANCEL_AT, text);
            question->SetTag(ASK_GOVERNOR_TO_GENERAL);
            // Only the id travels with the question; it is looked up again once the answer is in.
            question->m_anUserValue[1] = person.GetId();
            delete m_Screen.SetChild(question);
            return;
        }
    }
    switch (CAMPAIGN_MakeGovernorGeneral(city, person))
    {
    case ECityGovernorToGeneral::Refused:
    {
        // He refuses and rebels: the map founds his nation; the screen closes after the notice.
        m_Host.world.FoundRebelNation(person);
        auto* notice = new CDDDlgNotice(NOTICE_FILE, CARD_AT);
        UI_AddTitle(*notice, REBELLING_TEXT, "LOCALTEXT_CMN_CASTLE_NEW_GOVERNOR_RESULTS_REBELLING",
                    CPt2i(50, 50));
        // The method returns nothing, so this tag is how OnGovernorQuestionClosed learns that he
        // rebelled.
        notice->SetTag(REBEL_NATION_FOUNDED);
        delete m_Screen.SetChild(notice);
        return;
    }
    case ECityGovernorToGeneral::MadeGeneral:
        // He is now available, so the panel's list has to be collected again before it is drawn.
        m_Page.GetReservePanel().CollectAvailableGenerals();
        break;
    case ECityGovernorToGeneral::Unchanged:
        break;
    }
}

void CCityGeneralMoves::OnGovernorQuestionClosed(bool confirmed, int32_t personId)
{
    if (!confirmed)
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign ? campaign->FindPersonById(personId) : nullptr;
    if (!person)
        return;
    // Called with ask off, or the same question would open again.
    MakeGeneral(*person, false);
    // The child is checked because a refusal has just put the rebellion notice there; redrawing
    // the lists is left out in that case.
    if (m_Screen.GetChild() && m_Screen.GetChild()->GetTag() == REBEL_NATION_FOUNDED)
        return; // the screen closes after the notice
    m_Page.GetReservePanel().ShowGovernorSlot(true);
    m_Page.ShowListsAgain();
}
