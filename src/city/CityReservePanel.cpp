/*
 * Lays out a city's available generals on pages of ten holders beside the governor's own holder,
 * and runs the paging and recruiting buttons. Build makes the sprites and leaves them hidden. Show
 * collects the generals anew, puts the current page's portraits on the holders and goes on to the
 * governor's slot. Turning a page or recruiting changes the page number and calls Show again, so
 * the reserve portraits are laid out in one place. A press only changes a button's picture; its
 * command runs on the release.
 */
#include "city/CityReservePanel.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "city/CityArmyPanel.h"
#include "city/CityPersonnelPage.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/WorldModeServices.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

namespace
{
// An image set id; the button's sprite has its own id, NEW_GENERAL_BUTTON (26).
constexpr int NEW_GENERAL_SET = 25;
constexpr int GOVERNOR_CAPTION_TEXT = 20421;
} // namespace

// ---- building

void CCityReservePanel::Build()
{
    CDDDialog& d = m_Screen;
    const int z = d.GetBaseZ();
    if (CDDImageSet* set = d.GetImageSet(CCityArmyPanel::ARMY_PANEL_SET))
        HideBuilt(d.NewSprite2(set, RESERVE_PANEL, 511, 162, z + CCityArmyPanel::ARMY_PANEL_Z));

    // The holders: the governor's, and the reserve in two rows of five.
    CDDImageSet* holders = d.GetImageSet(HOLDER_SET);
    // Without the holder sheet the size counts as 0: no holders are made, but the new-general
    // button below is still placed, by the gaps alone.
    const int W = holders ? holders->GetCellWidth() : 0;
    const int H = holders ? holders->GetCellHeight() : 0;
    if (holders)
    {
        // n % 5 is the column and n / 5 the row: holder 7 stands in column 2 of row 1, at x = 537
        // + 2 * (W + 5) and y = 310 + H + 10.
        for (int n = 0; n < RESERVE_PER_PAGE; ++n)
            HideBuilt(d.NewSprite2(holders, RESERVE_HOLDER + n, 537 + (n % 5) * (W + 5),
                                   310 + (n / 5) * (H + 10), z + CCityArmyPanel::ARMY_PANEL_Z));
        HideBuilt(d.NewSprite2(holders, GOVERNOR_HOLDER, 537, 194, z + CCityArmyPanel::ARMY_PANEL_Z));
    }
    if (CTextBlock* title =
            UI_AddTitle(d, RESERVE_TITLE, "LOCALTEXT_GCITYMAIN_RESERVEGENERAL_TITLE", {537, 290}))
    {
        title->m_nZ = z + 11;
        title->SetVisible(false);
    }
    const std::u16string caption = UI_GetTextOfIndex(GOVERNOR_CAPTION_TEXT);
    if (CTextBlock* block = d.NewTextBlock(GOVERNOR_CAPTION, TITLE_FONT, caption.c_str(), {542, 179}))
    {
        block->m_nZ = z + 11;
        block->SetVisible(false);
    }

    // The new-general button: a toggle whose two pictures carry the same text.
    const std::u16string recruit = UI_GetLocalText("LOCALTEXT_CMN_RECRUIT_NEW_GENERAL");
    // One row of two cells: column 0 is the normal look, column 1 the pressed one, chosen with
    // SetCol by the mouse methods. The button stands just after the fifth holder of the second
    // row.
    if (CDDImageSet* set = d.NewImageSet("images\\wrld\\dlgcitymain_btn_PortraitHolder_NewGeneral.bmp",
                                         NEW_GENERAL_SET, 1, 2, true))
        if (CDDSprite* button = d.NewTextSprite(set, NEW_GENERAL_BUTTON, recruit.c_str(), TITLE_FONT,
                                                537 + 5 * (W + 5), 310 + (H + 10), z + 11))
        {
            if (CTextBlock* text = button->GetTextBlock())
            {
                text->m_nX = 5;
                text->m_nY = 15;
                text->m_nWidth = 174;
            }
            // The button is a holder's size: its whole text is the tooltip.
            d.NewToolTip(button, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_RECRUIT_NEW_GENERAL"));
            button->Show(false);
        }

    // The reserve page arrows (the palace's, re-used when loaded).
    CDDImageSet* back = d.GetImageSet(1272);
    if (!back)
        back = d.NewImageSet("images\\wrld\\dlgPalace_btn_prevarrow.bmp", 1272, 1, 2, true);
    CDDImageSet* forward = d.GetImageSet(1273);
    if (!forward)
        forward = d.NewImageSet("images\\wrld\\dlgPalace_btn_nextarrow.bmp", 1273, 1, 2, true);
    // The forward arrow starts 10 pixels after the back arrow ends: 915 + width + 10. Without the
    // back picture it stands at 925.
    const int backWidth = back ? back->GetCellWidth() : 0;
    // With the screen's buttons, above the reserve panel and the right column they lie on.
    if (back)
        HideBuilt(d.NewSprite2(back, RESERVE_BACK, 915, 335, BUTTON_Z));
    if (forward)
        HideBuilt(d.NewSprite2(forward, RESERVE_FORWARD, backWidth + 925, 335, BUTTON_Z));
}

// ---- showing

void CCityReservePanel::CollectAvailableGenerals()
{
    // The member list holds plain pointers to people it does not own, so it is replaced as a whole
    // and is only as fresh as the last call.
    CPersonList list;
    m_Host.city.CollectAvailableGenerals(list, true, -1, false);
    m_AvailableGenerals.assign(list.begin(), list.end());
}

// Hiding takes the same path as showing: the list is collected again, the page's portraits are
// hidden and m_ReservePortraits ends empty. The new-general button's visibility is not changed
// here.
void CCityReservePanel::Show(bool show)
{
    CDDDialog& d = m_Screen;
    ShowSprite(d, RESERVE_PANEL, show);
    CollectAvailableGenerals();
    if (CTextBlock* title = d.GetTextBlock(RESERVE_TITLE))
        title->SetVisible(show);
    CPt2i centres[RESERVE_PER_PAGE];
    for (int n = 0; n < RESERVE_PER_PAGE; ++n)
    {
        ShowSprite(d, RESERVE_HOLDER + n, show);
        centres[n] = CentreOf(d.GetSprite(RESERVE_HOLDER + n));
    }
    ShowSprite(d, RESERVE_BACK, show);
    ShowSprite(d, RESERVE_FORWARD, show);
    for (int portraitId : m_ReservePortraits)
        if (CDDSprite* portrait = d.GetSprite(portraitId))
            portrait->Show(false);
    // The ids may go only after the loop above has hidden their portraits; the loop below notes
    // the new ones, and only when showing.
    m_ReservePortraits.clear();
    CCityPersonnelPortraits& portraits = m_Page.GetPortraits();
    // i is the holder a person would take on this page. On page 1 it starts at -10, so the first
    // ten people stay below 0, the eleventh gets holder 0 and the twenty-first gets 10, past the
    // last holder.
    int i = -RESERVE_PER_PAGE * m_nPage;
    for (CPerson* person : m_AvailableGenerals)
    {
        CDDSprite* portrait = portraits.Get(person, -1, false, true);
        // The first holder is passed for everyone; the real place is set below from the centre of
        // holder i.
        if (!portrait)
            portrait = portraits.Get(person, RESERVE_HOLDER, false, true);
        if (portrait && i >= 0 && i < RESERVE_PER_PAGE)
        {
            portrait->Show(show);
            portraits.Decorate(portrait, person);
            portrait->SetPosPt(centres[i], true);
            if (show)
                m_ReservePortraits.push_back(portrait->GetID());
        }
        else if (portrait)
            portrait->Show(false);
        ++i;
    }
    m_Page.GetArmyPanel().ShowArmyFlags(show);
    ShowGovernorSlot(show);
}

void CCityReservePanel::ShowGovernorSlot(bool show)
{
    ShowSprite(m_Screen, GOVERNOR_HOLDER, show);
    m_bGovernorSlotShown = show;
    CCityPersonnelPortraits& portraits = m_Page.GetPortraits();
    CPerson* governor = m_Host.city.GetGovernor();
    CCampaignData* campaign = m_Host.world.GetCampaign();
    // The portrait is shown or hidden only if the campaign finds this very object under the
    // governor's id; the holder and the caption follow `show` either way.
    if (governor && campaign && campaign->FindPersonById(governor->GetId()) == governor)
        if (CDDSprite* portrait =
                portraits.Get(governor, GOVERNOR_HOLDER, portraits.IsGovernorInArmy(governor), true))
        {
            portrait->Show(show);
            portraits.Decorate(portrait, governor);
            portrait->SetPosPt(CentreOf(m_Screen.GetSprite(GOVERNOR_HOLDER)), true);
        }
    if (CTextBlock* caption = m_Screen.GetTextBlock(GOVERNOR_CAPTION))
        caption->SetVisible(show);
    m_Page.GetArmyPanel().ShowArmyFlags(show);
}

void CCityReservePanel::TurnPage(bool forward)
{
    // 23 generals give 23 / 10 + 1 = 3 pages. Going back adds `pages` first because a negative
    // remainder stays negative in C++: from page 0, (0 - 1 + 3) % 3 is 2.
    const int pages = static_cast<int>(m_AvailableGenerals.size()) / RESERVE_PER_PAGE + 1;
    m_nPage = forward ? (m_nPage + 1) % pages : (m_nPage - 1 + pages) % pages;
    Show(true);
}

// ---- the mouse

void CCityReservePanel::OnLButtonDown(CDDSprite& sprite)
{
    const int id = sprite.GetID();
    if (id == NEW_GENERAL_BUTTON || id == RESERVE_BACK || id == RESERVE_FORWARD)
        sprite.SetCol(1);
}

void CCityReservePanel::OnLButtonUp(int id)
{
    switch (id)
    {
    case NEW_GENERAL_BUTTON:
        // The old portraits are taken down before recruiting. The page must be 0 before
        // Show(true), which reads it and collects the list again.
        Show(false);
        m_Page.RecruitNewGeneral();
        m_nPage = 0;
        Show(true);
        break;
    case RESERVE_BACK:
        TurnPage(false);
        break;
    case RESERVE_FORWARD:
        TurnPage(true);
        break;
    default:
        break;
    }
}

void CCityReservePanel::ReleaseButtons()
{
    // All three are reset whichever was pressed, so no button stays pressed when the mouse is
    // released elsewhere. A button that was never made is passed over.
    for (int id : {NEW_GENERAL_BUTTON, RESERVE_BACK, RESERVE_FORWARD})
        if (CDDSprite* button = m_Screen.GetSprite(id))
            button->SetCol(0);
}
