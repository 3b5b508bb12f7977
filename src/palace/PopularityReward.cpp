/*
 * Lays out persons and reward tokens in a dialog and turns mouse input into rewards, page turns or
 * a person card. Build fills m_Places and m_Page, two parallel vectors; the index into them, the
 * place, also gives the ids of a person's portrait, line, icons and city text. HandleMessage
 * passes the mouse to OnPress, OnMove and OnRelease, which share the drag controller, the dragged
 * token and its start position. A drop on a portrait reaches RewardWithToken, which asks the
 * campaign to pay and then removes the token or puts it back. ShowPage hides and shows sprites
 * that already exist instead of building them anew.
 */
#include "palace/PopularityReward.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/PalaceActions.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/LabelValue.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <string>

namespace
{
// Image set ids, numbered below the icon sheets from 100 and the portrait sets from 10000.
constexpr int H_LINE_SET = 10, LONG_H_LINE_SET = 11, V_LINE_SET = 12, TOKEN_SET = 13;
constexpr int PREV_SET = 14, NEXT_SET = 15, OK_SET = 16;
constexpr int PORTRAIT_Z = 10;
constexpr int CITY_STYLE_FONT = GAME_PERSON_CARD_FONT; // as the portrait's name

CPt2i PointOf(LPARAM lParam)
{
    // The casts to int16_t keep the sign of coordinates left of or above the window: 0xFFFF
    // becomes -1, not 65535.
    const auto value = static_cast<uintptr_t>(lParam);
    return CPt2i(static_cast<int16_t>(LOWORD(value)), static_cast<int16_t>(HIWORD(value)));
}

// Build and RefreshIcons both take the icon ids from here, so a place keeps the same ones. Each
// place has a block of ten: place 3 starts at 3030.
SUiPortraitSite Site(int place, bool hiddenMood)
{
    SUiPortraitSite site;
    site.size = EUiPortraitSize::Big;
    site.iconSetBase = CPopularityReward::ICON_SET_BASE;
    site.iconSpriteBase = CPopularityReward::ICON_SPRITE_BASE + 10 * place;
    site.withMood = true;
    site.hiddenMood = hiddenMood;
    return site;
}
} // namespace

CPopularityReward::CPopularityReward(CWorldModeServices* world, CCampaignData* campaign, int32_t nTokens,
                                     const CPersonList& persons)
    : CDDDlgPopularityReward(nTokens, persons), m_pWorld(world), m_pCampaign(campaign)
{
    Build();
}

void CPopularityReward::Build()
{
    NewBackground(BACKGROUND);
    NewCmb3(OK_IMAGE, OK_SET, OK_BUTTON, OK_AT.x, OK_AT.y, 20, true);
    NewCmb3(PREV_ARROW, PREV_SET, PREV_BUTTON, PREV_AT.x, PREV_AT.y, 20, true);
    NewCmb3(NEXT_ARROW, NEXT_SET, NEXT_BUTTON, NEXT_AT.x, NEXT_AT.y, 20, true);
    UI_AddTitle(*this, TITLE_BLOCK, TITLE_KEY, TITLE_AT);

    // The line sets must exist before the loop below, because AddLine draws nothing when its set
    // is not found.
    NewImageSet(H_LINE, H_LINE_SET, 1, 1, true);
    NewImageSet(LONG_H_LINE, LONG_H_LINE_SET, 1, 1, true);
    NewImageSet(V_LINE, V_LINE_SET, 1, 1, true);

    for (CPerson* person : GetPersons())
        m_Places.push_back(person);
    // Every place starts at -1, the mark for a portrait outside the grid. Only the grid branch
    // below overwrites it, and ShowPage leaves places with -1 alone.
    m_Page.assign(m_Places.size(), -1);
    int grid = 0;
    bool rulerPlaced = false, primeMinisterPlaced = false;
    for (size_t i = 0; i < m_Places.size(); ++i)
    {
        CPerson* person = m_Places[i];
        const int place = static_cast<int>(i);
        const int32_t job = person->GetJob();
        // Only the first ruler in the list takes the fixed spot. A further one would fall through
        // to the grid, and the same holds for prime ministers.
        if (job == PERSON_JOB_RULER && !rulerPlaced)
        {
            rulerPlaced = true;
            AddPortrait(person, place, RULER_AT, true);
            continue;
        }
        if (job == PERSON_JOB_PRIME_MINISTER && !primeMinisterPlaced)
        {
            primeMinisterPlaced = true;
            if (CDDSprite* portrait = AddPortrait(person, place, PRIME_MINISTER_AT, true))
                AddLine(portrait, place, H_LINE_SET);
            continue;
        }
        // The slot comes from the grid counter, not from the place, since the fixed portraits use
        // up places but no slots. Grid person 7 gets page 1, k 1, column 1, row 0 and so stands at
        // (365, 50).
        const int page = grid / PER_PAGE, k = grid % PER_PAGE;
        const int column = k % GRID_COLUMNS, row = k / GRID_COLUMNS;
        m_Page[i] = page;
        const CPt2i at(GRID_AT.x + COLUMN_STEP * column, GRID_AT.y + ROW_STEP * row);
        if (CDDSprite* portrait = AddPortrait(person, place, at, page == 0))
        {
            if (k == 0)
                AddLine(portrait, place, LONG_H_LINE_SET);
            else if (k != GRID_COLUMNS) // the first of the second row has none: the vertical line meets it
                AddLine(portrait, place, H_LINE_SET);
        }
        // Counted even when no portrait could be made, so that person's slot stays empty and the
        // others keep theirs.
        ++grid;
    }
    m_nGridCount = grid;
    // Rounds up: 7 grid persons give (7 + 5) / 6 = 2 pages. An empty grid still counts as one
    // page, which keeps the wrapping in ShowPage within range.
    m_nPageCount = std::max(1, (grid + PER_PAGE - 1) / PER_PAGE);
    // The vertical line, centred on the grid's left edge, joins the grid's two rows.
    if (CDDImageSet* set = GetImageSet(V_LINE_SET))
        NewSprite2(set, V_LINE_SPRITE, GRID_AT.x - set->GetCellWidth() / 2, GRID_AT.y + LINE_BELOW_TOP,
                   PORTRAIT_Z - 1);
    AddTokens();
    // Must come last, as it needs the page count, the portraits and the vertical line. It is also
    // what hides the portraits and city names of the later pages.
    ShowPage(0);
}

// The flag shown only decides whether the mood is blank; the portrait itself is not hidden here.
// Null means no portrait, and then there is no city name either.
CDDSprite* CPopularityReward::AddPortrait(CPerson* person, int place, const CPt2i& at, bool shown)
{
    const int setId = UI_PortraitImageSet(this, person, EUiPortraitSize::Big, PORTRAIT_SET_BASE);
    CDDImageSet* set = setId >= 0 ? GetImageSet(setId) : nullptr;
    if (!set)
        return nullptr;
    const std::u16string name = UI_PortraitShortName(*person);
    CDDSprite* portrait =
        NewTextSprite(set, PORTRAIT_BASE + place, name.c_str(), GAME_PERSON_CARD_FONT, at.x, at.y, PORTRAIT_Z);
    if (!portrait)
        return nullptr;
    portrait->SetUserValue(person->GetId());
    // A portrait built hidden (a later page) keeps its mood cell blank until its page shows.
    UI_DecoratePortrait(this, portrait, person, Site(place, !shown));
    // The city name is a text block of its own, not a child of the portrait, so ShowPage has to
    // switch it separately.
    const std::u16string city = UI_CityName(person->GetBaseCity());
    if (CTextBlock* block = NewTextBlock(CITY_BLOCK_BASE + place, CITY_STYLE_FONT, city.c_str(),
                                         CPt2i(at.x + CITY_BELOW.x, at.y + CITY_BELOW.y)))
        block->m_nZ = PORTRAIT_Z + 1;
    return portrait;
}

void CPopularityReward::AddLine(CDDSprite* portrait, int place, int setId)
{
    CDDImageSet* set = GetImageSet(setId);
    if (!set || !portrait)
        return;
    // A child of the portrait, so that it shows and hides with it; it ends at the portrait's left edge.
    NewChildSprite2(portrait, set, LINE_BASE + place, -set->GetCellWidth(), LINE_BELOW_TOP, -1);
}

void CPopularityReward::AddTokens()
{
    CDDImageSet* set = NewImageSet(TOKEN, TOKEN_SET, 1, 2, true);
    if (!set)
        return;
    // Tokens beyond the limit get no sprite and cannot be dragged. None moves up when a shown one
    // is used.
    const int shown = std::min(GetTokenCount(), MAX_SHOWN_TOKENS);
    const int w = set->GetCellWidth(), h = set->GetCellHeight();
    // Token 7 goes to the second row, third column: 7 / 5 = 1 and 7 % 5 = 2.
    for (int k = 0; k < shown; ++k)
        NewSprite2(set, TOKEN_BASE + k, TOKENS_AT.x + (k % TOKENS_PER_ROW) * (w + TOKEN_GAP),
                   TOKENS_AT.y + (k / TOKENS_PER_ROW) * (h + TOKEN_GAP), TOKEN_Z);
}

int CPopularityReward::GridCountOnPage(int page) const
{
    // With 8 grid persons page 1 holds 8 - 6 = 2. A page past the end would give a negative
    // number, which becomes 0.
    return std::clamp(m_nGridCount - page * PER_PAGE, 0, PER_PAGE);
}

void CPopularityReward::ShowPage(int page)
{
    // Wraps to an end, not by remainder: any page below 0 becomes the last and any page past the
    // last becomes 0. With a single page both arrows show page 0 again.
    if (page < 0)
        page = m_nPageCount - 1;
    else if (page >= m_nPageCount)
        page = 0;
    m_nPage = page;
    for (size_t i = 0; i < m_Places.size(); ++i)
    {
        if (m_Page[i] < 0)
            continue;
        CDDSprite* portrait = GetSprite(PORTRAIT_BASE + static_cast<int>(i));
        if (!portrait)
            continue;
        const bool show = m_Page[i] == page;
        portrait->Show(show);
        if (CTextBlock* city = GetTextBlock(CITY_BLOCK_BASE + static_cast<int>(i)))
            city->SetVisible(show);
        // Portraits of later pages were built with a blank mood, so the icons are brought up to
        // date whenever their page is shown.
        if (show)
            RefreshIcons(m_Places[i], static_cast<int>(i));
    }
    // Three persons or fewer fill only the first row, so there is no second row to join.
    if (CDDSprite* line = GetSprite(V_LINE_SPRITE))
        line->Show(GridCountOnPage(page) > GRID_COLUMNS);
}

void CPopularityReward::RefreshIcons(CPerson* person, int place)
{
    CDDSprite* portrait = GetSprite(PORTRAIT_BASE + place);
    if (!portrait || !person)
        return;
    UI_DecoratePortrait(this, portrait, person, Site(place, false));
    // The bases must match those in Site, or the mood sprite looked up here would not be the one
    // belonging to this portrait.
    const SPersonCardIds ids = GAME_PersonCardIds(ICON_SET_BASE, ICON_SPRITE_BASE + 10 * place);
    if (CDDSprite* mood = GetSprite(ids.statusSprite))
        GAME_SetPortraitStatusSprite(person, mood);
}

// A person in the list whose portrait could not be made gives -2, just like a person who is not in
// the list.
int CPopularityReward::PageOf(const CPerson* person) const
{
    for (size_t i = 0; i < m_Places.size(); ++i)
        if (m_Places[i] == person)
            return GetSprite(PORTRAIT_BASE + static_cast<int>(i)) ? m_Page[i] : -2;
    return -2;
}

// Also finds portraits on pages not shown at the moment; PersonAt is the one that skips hidden
// ones.
CDDSprite* CPopularityReward::PortraitOf(const CPerson* person) const
{
    for (size_t i = 0; i < m_Places.size(); ++i)
        if (m_Places[i] == person)
            return GetSprite(PORTRAIT_BASE + static_cast<int>(i));
    return nullptr;
}

CPerson* CPopularityReward::PersonAt(const CPt2i& point) const
{
    for (size_t i = 0; i < m_Places.size(); ++i)
    {
        const CDDSprite* portrait = GetSprite(PORTRAIT_BASE + static_cast<int>(i));
        // Grid pages use the same positions, so without the hidden test a click could find a
        // person of another page.
        if (portrait && !portrait->IsHidden() && portrait->HitTest(point, true))
            return m_Places[i];
    }
    return nullptr;
}

// Looks the sprites up by id, so used tokens simply drop out. An index into the result is
// therefore not a token's number once one has been used.
std::vector<CDDSprite*> CPopularityReward::Tokens() const
{
    std::vector<CDDSprite*> tokens;
    for (int k = 0; k < MAX_SHOWN_TOKENS; ++k)
        if (CDDSprite* token = GetSprite(TOKEN_BASE + k))
            tokens.push_back(token);
    return tokens;
}

void CPopularityReward::Refuse(const char* key)
{
    const std::u16string text = UI_GetLocalText(key);
    auto* notice = new CDDDlgNotice(NOTICE_AT, text.c_str(), FILE_GetFileName(NOTICE_FILE), NOTICE_TEXT_AT, false);
    // SetChild hands back the child it replaces, which is deleted here; the new notice then
    // belongs to the dialog.
    delete SetChild(notice);
}

// Every outcome except a given reward ends with the token back at its start. A null person counts
// as a drop on nothing, and a null token still lets the reward go through.
CPopularityReward::EDrop CPopularityReward::RewardWithToken(CDDSprite* token, CPerson* person)
{
    EDrop drop = DROP_BACK;
    // Tested before the campaign is called, so a second token on the same person costs the fund
    // nothing.
    if (person && m_Rewarded.count(person->GetId()) != 0)
    {
        drop = DROP_ONLY_ONE;
        Refuse(ONLY_ONE_KEY);
    }
    else if (person && person->GetJob() == PERSON_JOB_RULER)
    {
        drop = DROP_TO_SELF;
        Refuse(TO_SELF_KEY);
    }
    else if (person)
    {
        // Without a campaign the result is a failure code, so the drop ends as DROP_NOT_GIVEN and
        // the token returns.
        const int32_t result =
            m_pCampaign ? CAMPAIGN_GiveCivilReward(*m_pCampaign, person->GetId()) : CIVIL_REWARD_NO_PERSON;
        if (result == CIVIL_REWARD_GIVEN)
        {
            drop = DROP_GIVEN;
            // The set answers whether a person was rewarded, while the list keeps the order of the
            // rewards. Both must be updated together.
            m_Rewarded.insert(person->GetId());
            m_RewardedPersons.push_back(person->GetId());
            for (size_t i = 0; i < m_Places.size(); ++i)
                if (m_Places[i] == person)
                    RefreshIcons(person, static_cast<int>(i));
            // The token is used up, so this path returns before the code below that would move it.
            // OnRelease has already cleared m_pDragged, so no member still points to the removed
            // sprite.
            if (token)
                RemoveSprite(token->GetID(), true);
            m_eLastDrop = drop;
            return drop;
        }
        drop = DROP_NOT_GIVEN;
        WLIB_Log(75, "CPopularityReward: no reward for person %d (%d); the token goes back\n", person->GetId(),
                 result);
    }
    // m_ptTokenStart is set in OnPress, so the token passed in must be the one picked up last.
    if (token)
        token->SetPosPt(m_ptTokenStart, false);
    m_eLastDrop = drop;
    return drop;
}

bool CPopularityReward::OpenCard(CPerson* person)
{
    // A right click beside the portraits arrives here as null and does nothing.
    if (!person)
        return false;
    std::unique_ptr<CDDDialog> card =
        GAME_GetScreenRegistry().MakePersonCard(nullptr, GAME_PersonCardForReward(person, m_pCampaign));
    if (!card)
    {
        WLIB_Log(25, "CPopularityReward: no person card to open for person %d\n", person->GetId());
        return false;
    }
    delete SetChild(card.release());
    return true;
}

void CPopularityReward::OnPress(const CPt2i& point)
{
    DD_PressButtonsAt({dynamic_cast<CDDCmbSprite*>(GetSprite(OK_BUTTON)),
                       dynamic_cast<CDDCmbSprite*>(GetSprite(PREV_BUTTON)),
                       dynamic_cast<CDDCmbSprite*>(GetSprite(NEXT_BUTTON))},
                      point);
    for (CDDSprite* token : Tokens())
        if (token->HitTest(point, true))
        {
            m_pDragged = token;
            // Saved before the controller takes over, because following the mouse centred moves
            // the token at once and its resting place would be lost.
            m_ptTokenStart = CPt2i(token->GetX(), token->GetY());
            m_Drag.Press(point);
            m_Drag.PickUp({token}, EUiDragFollow::Centred);
            m_Drag.Follow(point);
            return;
        }
}

void CPopularityReward::OnMove(const CPt2i& point)
{
    if (m_Drag.IsDragging())
        m_Drag.Follow(point);
}

// A release ends either a drag or a button press, never both: the drag branch returns before the
// buttons are asked.
void CPopularityReward::OnRelease(const CPt2i& point)
{
    if (m_Drag.IsDragging() && m_pDragged)
    {
        // The two lists grow together because Drop returns an index into targets, not a place. If
        // places 0 and 1 are the fixed portraits and page 1 is shown, index 2 is place 8.
        std::vector<CDDSprite*> targets;
        std::vector<CPerson*> persons;
        for (size_t i = 0; i < m_Places.size(); ++i)
            if (CDDSprite* portrait = GetSprite(PORTRAIT_BASE + static_cast<int>(i)); portrait && !portrait->IsHidden())
            {
                targets.push_back(portrait);
                persons.push_back(m_Places[i]);
            }
        CDDSprite* token = m_pDragged;
        // Cleared before the drop is handled, since RewardWithToken may remove the sprite.
        m_pDragged = nullptr;
        const int hit = m_Drag.Drop(point, targets);
        if (hit >= 0)
            RewardWithToken(token, persons[static_cast<size_t>(hit)]);
        else
            m_eLastDrop = DROP_BACK;
        // The point (-1, -1) lies on no button, so one pressed together with the token is released
        // without its action; the result is ignored.
        DD_ReleaseButtonsAt({dynamic_cast<CDDCmbSprite*>(GetSprite(OK_BUTTON)),
                             dynamic_cast<CDDCmbSprite*>(GetSprite(PREV_BUTTON)),
                             dynamic_cast<CDDCmbSprite*>(GetSprite(NEXT_BUTTON))},
                            CPt2i(-1, -1));
        return;
    }
    m_Drag.ForgetPress();
    // The result is the position in this list: 0 for OK, 1 for previous, 2 for next. Reordering
    // the list means changing the branches below.
    const int button = DD_ReleaseButtonsAt({dynamic_cast<CDDCmbSprite*>(GetSprite(OK_BUTTON)),
                                            dynamic_cast<CDDCmbSprite*>(GetSprite(PREV_BUTTON)),
                                            dynamic_cast<CDDCmbSprite*>(GetSprite(NEXT_BUTTON))},
                                           point);
    if (button == 0)
    {
        m_bClosedWithOk = true;
        RequestClose();
    }
    else if (button == 1)
        ShowPage(m_nPage - 1);
    else if (button == 2)
        ShowPage(m_nPage + 1);
}

// Every message, handled or not, also goes to DefWindowProcA, and passOn is always set to false
// when given.
LRESULT CPopularityReward::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (passOn)
        *passOn = false;
    // For messages other than the mouse ones lParam is not a position, but then the point is not
    // used.
    const CPt2i point = PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN: OnPress(point); break;
    case WM_MOUSEMOVE: OnMove(point); break;
    case WM_LBUTTONUP: OnRelease(point); break;
    case WM_RBUTTONDOWN: OpenCard(PersonAt(point)); break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::unique_ptr<CDDDlgPopularityReward> PALACE_MakePopularityReward(CWorldModeServices& world,
                                                                   const SPopularityRewardRequest& request)
{
    // Without a person list no page is made, and the caller must be ready for null. A world
    // without a campaign still gets a page.
    if (!request.persons)
        return nullptr;
    return std::make_unique<CPopularityReward>(&world, world.GetCampaign(), request.tokens, *request.persons);
}
