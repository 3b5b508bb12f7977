/*
 * Lists the guests at the player's capital with a button for each service they offer, and lets the
 * player drag such a button onto a city. Build creates the sprites hidden and Show reveals the
 * current page of them. A press goes through PickUp, OnMouseMove and OnLButtonUp to Drop, which
 * asks PALACE_DecideVisitorDrop for the outcome and OpenDrop for the dialog. The palace holds the
 * dragged sprite and the action, while m_bCarrying is true only as long as the button is in the
 * hand. After a question opens, the guest stays in m_PendingService until AfterChildClosed finds
 * that he died or left.
 */
#include "palace/PalaceVisitorsPage.h"

#include "base/MyWideString.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/Assassination.h"
#include "palace/Palace.h"
#include "palace/PalaceIds.h"
#include "palace/PalacePersonnelPage.h"
#include "palace/PalacePortraits.h"
#include "palace/PalaceReactions.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgTreaties.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/NoticeSites.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace PalaceIds;
using namespace PalacePageKit;

namespace PalaceServices
{
// The order of the rows is the order of the buttons and decides which services are cut when a
// guest has too many. A button's sprite id is the guest's person id plus the row's base;
// neighbouring bases lie 50001 apart, so non-negative person ids up to 50000 cannot collide
// between services.
const std::array<SPalaceService, 6> ALL = {{
    {THIEF, PalaceVisitorBases::THIEF, 153101, "images\\wrld\\dlgPalace_btn_GuestActionTheif.bmp", 20474,
     CPalace::VIEW_NATION},
    {ASSASSIN, PalaceVisitorBases::ASSASSIN, 153102, "images\\wrld\\dlgPalace_btn_GuestActionAssassian.bmp", 20476,
     CPalace::VIEW_CITY},
    {BEAUTY, PalaceVisitorBases::BEAUTY, 153103, "images\\wrld\\dlgPalace_btn_GuestActionBeauty.bmp", 20482,
     CPalace::VIEW_GOVERNOR},
    {TAX_COLLECTOR, PalaceVisitorBases::TAX_COLLECTOR, 153104, "images\\wrld\\dlgPalace_btn_GuestActionTaxCollector.bmp",
     20483, CPalace::VIEW_CITY},
    {NEGOTIATOR, PalaceVisitorBases::NEGOTIATOR, 153105, "images\\wrld\\dlgPalace_btn_GuestActionNegotiator.bmp", 20484,
     CPalace::VIEW_NATION},
    {PHILOSOPHER, PalaceVisitorBases::PHILOSOPHER, 153106, "images\\wrld\\dlgPalace_btn_GuestActionPhilosopher.bmp",
     20473, CPalace::VIEW_CITY},
}};

const SPalaceService* Find(int nTalent)
{
    for (const SPalaceService& s : ALL)
        if (s.nTalent == nTalent)
            return &s;
    return nullptr;
}
} // namespace PalaceServices

namespace
{
constexpr int NAME_FONT = 20;
constexpr int BUTTON_GAP = 5;
constexpr CPt2i PREVIOUS_AT{900, 450};
constexpr int NEXT_X = 920; // plus the previous arrow's width

bool IsGuest(const CPerson& person)
{
    return person.IsAlive() && person.m_nStatus == 0 && person.GetAge() > 14 && person.GetJob() != PERSON_JOB_NONE;
}

// A notice of the numbered text, tagged with it.
void QueueNumberedNotice(CPalace& p, int nText)
{
    std::unique_ptr<CDDDialog> notice(UI_NewSmallNotice(GAME_GetTextOfIndex(nText)));
    notice->SetTag(nText);
    p.QueueNotice(std::move(notice));
}
} // namespace

// Walks the table in its order and stops adding at three, except that a thief and an assassin are
// let in regardless. As these two stand first, the result never exceeds three: thief, assassin,
// beauty and tax collector together give the first three. Moving those two rows further down the
// table would break that limit.
std::vector<int> PALACE_GuestServices(int32_t nTalents)
{
    std::vector<int> out;
    for (const SPalaceService& s : PalaceServices::ALL)
    {
        if ((nTalents & s.nTalent) == 0)
            continue;
        const bool always = s.nTalent == PalaceServices::THIEF || s.nTalent == PalaceServices::ASSASSIN;
        if (always || out.size() < 3)
            out.push_back(s.nTalent);
    }
    return out;
}

// Five holders to a row, counted afresh on each page. For k = 7 the column is 2 and the row 1,
// which gives x = 75 + 340 = 415 and y = 320 + 155 = 475.
CPt2i PALACE_GuestHolderAt(int n)
{
    const int k = n % CPalaceVisitorsPage::PER_PAGE;
    return {75 + 170 * (k % 5), 320 + 155 * (k / 5)};
}

// The same grid as the holders', 8 to the right and 95 down, so both functions must change
// together.
CPt2i PALACE_GuestServicesAt(int n)
{
    const int k = n % CPalaceVisitorsPage::PER_PAGE;
    return {83 + 170 * (k % 5), 415 + 155 * (k / 5)};
}

// Decides from the model alone; Drop applies the selections and OpenDrop opens the dialog.
// Whatever no case sets keeps its default, so a city that does not suit the service yields the
// untouched result.
SPalaceVisitorDrop PALACE_DecideVisitorDrop(int nAction, CCastle* city, int32_t nPlayerNationId)
{
    using namespace PalaceServices;
    SPalaceVisitorDrop d;
    if (!city)
        return d;
    const CNation* owner = city->GetOwnerNation();
    const bool own = owner && owner->GetId() == nPlayerNationId;
    const bool capital = owner && owner->GetCapital() == city;
    const auto notice = [&d](int text) {
        d.eResult = EPalaceVisitorDrop::Notice;
        d.nTextId = text;
    };
    // The text id serves as the tag too, because the reactions are looked up by dialog type and
    // tag.
    const auto ask = [&d](EPalaceVisitorDrop kind, int text) {
        d.eResult = kind;
        d.nTextId = d.nTag = text;
        d.bSelectCity = true; // the answer reads the map's selected city
    };
    switch (nAction)
    {
    case PHILOSOPHER:
        if (own)
            ask(EPalaceVisitorDrop::Confirm, PalaceReactionTags::PHILOSOPHER);
        break;
    case THIEF:
        if (!owner)
            break;
        // The thief is sent against a nation, so the owner gets selected. The confirmation is
        // filled in by hand because ask would select the city as well.
        d.bSelectOwner = true;
        if (own)
            notice(CPalaceVisitorsPage::THIEF_OWN_CITY);
        else
        {
            d.eResult = EPalaceVisitorDrop::Confirm;
            d.nTextId = d.nTag = PalaceReactionTags::THIEF;
        }
        break;
    case ASSASSIN:
        // No one to target (a provincial city without a governor): nothing to ask.
        if (!PALACE_AssassinTargets(nPlayerNationId, *city).empty())
            ask(EPalaceVisitorDrop::AssassinChoice,
                own ? CPalaceVisitorsPage::ASSASSIN_OWN : CPalaceVisitorsPage::ASSASSIN_FOREIGN);
        break;
    case BEAUTY:
    {
        const CPerson* governor = city->GetGovernor();
        const CPerson* ruler = owner ? owner->GetRuler() : nullptr;
        const bool rulerAlive = ruler && ruler->IsAlive();
        // A living governor is considered first. In a foreign capital with a living ruler the
        // player chooses between the two; otherwise the question is about the governor, even in
        // the player's own capital. Without a living governor only a capital's living ruler is
        // left, and one's own gets a notice instead of a question.
        if (governor && governor->IsAlive())
        {
            if (!own && capital && rulerAlive)
                ask(EPalaceVisitorDrop::BeautyChoice, CPalaceVisitorsPage::BEAUTY_CHOICE);
            else
                ask(EPalaceVisitorDrop::Confirm,
                    own ? CPalaceVisitorsPage::BEAUTY_OWN_GOVERNOR : CPalaceVisitorsPage::BEAUTY_FOREIGN_GOVERNOR);
        }
        else if (capital && rulerAlive)
        {
            if (own)
                notice(CPalaceVisitorsPage::BEAUTY_OWN_CAPITAL);
            else
                ask(EPalaceVisitorDrop::Confirm, CPalaceVisitorsPage::BEAUTY_RULER_ASK);
        }
        else
            notice(CPalaceVisitorsPage::BEAUTY_NOBODY);
        break;
    }
    case TAX_COLLECTOR:
        // On a city that is not the player's the result stays empty, so the foreign markers are
        // not hidden either.
        if (!own)
            break;
        if (capital)
        {
            notice(CPalaceVisitorsPage::CAPITAL_NOT_COLLECTED);
            d.bSelectCity = true;
        }
        else
            ask(EPalaceVisitorDrop::Confirm, PalaceReactionTags::TAX_COLLECTOR);
        d.bHideForeign = true;
        break;
    case NEGOTIATOR:
        // A city without an owner matches neither branch, as there is no nation to negotiate with.
        if (own)
            notice(CPalaceVisitorsPage::NEGOTIATOR_OWN_CITY);
        else if (owner)
            d.eResult = EPalaceVisitorDrop::Treaties;
        break;
    default: break;
    }
    return d;
}

// ---- the page

CPalaceVisitorsPage::CPalaceVisitorsPage(CPalace& palace)
    : CPalacePage(palace, TAB_VISITORS, "visitors and guests", VISITOR_PORTRAITS)
{
}

// The constructor accepts nothing but a CPalace, which is what makes this downcast valid.
CPalace& CPalaceVisitorsPage::Palace() const { return static_cast<CPalace&>(m_Palace); }

// Looks for the fade that FadeVisitorActions puts on a button; the sprite itself is the record
// that its service is spent.
bool CPalaceVisitorsPage::IsUsed(const CDDSprite& button)
{
    return (button.GetFlags() & DDRO_TRANSLUCENT) && button.GetOpacity() < 1.0f;
}

void CPalaceVisitorsPage::Build()
{
    CPalace& p = Palace();
    m_VisitorByIndex.clear();
    m_IndexByVisitor.clear();
    m_VisitorByActionSprite.clear();
    for (const SPalaceService& s : PalaceServices::ALL)
        if (!p.GetImageSet(s.nImageSet))
            p.NewImageSet(s.pszPath, s.nImageSet, 1, 1, true);
    CCampaignData* campaign = p.GetCampaign();
    if (campaign && p.m_pCapital)
    {
        CPersonList court;
        p.m_pCapital->CollectPersonsWithJob8(court);
        int n = 0;
        for (CPerson* person : court)
        {
            // The cap keeps the portrait ids, which are FIRST_PORTRAIT + n, inside their range. n
            // advances for accepted guests only, so it equals the guest's place in
            // m_VisitorByIndex.
            if (!person || !IsGuest(*person) || n >= VISITOR_PORTRAITS.span)
                continue;
            BuildGuest(n, *person);
            ++n;
        }
    }
    m_nFirstVisitorSpriteId = FIRST_PORTRAIT;
    // One past the last portrait id, so the two members bound a half-open range that is empty when
    // there are no guests.
    m_nNextVisitorSpriteId = FIRST_PORTRAIT + static_cast<int>(m_VisitorByIndex.size());
    // The page arrows: the pictures another page may have loaded already.
    CDDImageSet* previous = p.GetImageSet(PREVIOUS_SET);
    if (!previous)
        previous = p.NewImageSet("images\\wrld\\dlgPalace_btn_prevarrow.bmp", PREVIOUS_SET, 1, 2, true);
    CDDImageSet* next = p.GetImageSet(NEXT_SET);
    if (!next)
        next = p.NewImageSet("images\\wrld\\dlgPalace_btn_nextarrow.bmp", NEXT_SET, 1, 2, true);
    int previousWidth = 0;
    if (CDDSprite* s = previous ? p.NewCmb1(previous, PREVIOUS, PREVIOUS_AT.x, PREVIOUS_AT.y, HOLDER_Z) : nullptr)
    {
        previousWidth = s->GetWidth();
        s->Show(false);
    }
    if (CDDSprite* s = next ? p.NewCmb1(next, NEXT, NEXT_X + previousWidth, PREVIOUS_AT.y, HOLDER_Z) : nullptr)
        s->Show(false);
}

// Makes everything hidden and leaves the choice of page to Show. The holder and the buttons are
// numbered by person id, the portrait by the guest's index, so finding a portrait from a person
// needs m_IndexByVisitor.
void CPalaceVisitorsPage::BuildGuest(int n, CPerson& person)
{
    CPalace& p = Palace();
    const int32_t pid = person.GetId();
    const CPt2i at = PALACE_GuestHolderAt(n);
    if (CDDSprite* holder = p.NewSprite2(p.GetImageSet(HOLDER_SET), pid + HOLDER, at.x, at.y, HOLDER_Z))
        holder->Show(false);
    const int setId = UI_PortraitImageSet(&p, &person, EUiPortraitSize::Big, PORTRAIT_SETS);
    if (CDDImageSet* set = setId >= 0 ? p.GetImageSet(setId) : nullptr)
    {
        const std::u16string name = UI_PortraitShortName(person);
        if (CDDSprite* portrait =
                p.NewTextSprite(set, FIRST_PORTRAIT + n, name.c_str(), NAME_FONT, at.x + 5, at.y + 5, PORTRAIT_Z))
        {
            portrait->SetUserValue(pid);
            PALACE_DecoratePortrait(p, portrait, &person, true);
            portrait->Show(false);
        }
    }
    // Entered even if the portrait could not be made; skipping him would shift the later guests
    // away from their portrait ids.
    m_VisitorByIndex.push_back(pid);
    m_IndexByVisitor[pid] = n;
    for (int talent : PALACE_GuestServices(person.m_nPhilosophyFlag))
    {
        // Find cannot return null here, since PALACE_GuestServices takes its talents from the same
        // table.
        const SPalaceService* s = PalaceServices::Find(talent);
        CDDSprite* button = p.NewSprite2(p.GetImageSet(s->nImageSet), pid + s->nSpriteBase, 0, 0, BUTTON_Z);
        if (!button)
            continue;
        CTextBlock tip;
        tip.m_nFont = NAME_FONT;
        tip.SetText(GAME_GetTextOfIndex(s->nTooltip));
        p.NewToolTip(button, &tip);
        button->Show(false);
        // Only buttons that were really created are entered. The other methods use this map to
        // tell whether a guest has a given button.
        m_VisitorByActionSprite[button->GetID()] = pid;
    }
    PlaceButtons(n, pid);
}

// Lays out one guest's buttons from left to right in table order, skipping services he has no
// button for.
void CPalaceVisitorsPage::PlaceButtons(int n, int32_t nPersonId)
{
    CPalace& p = Palace();
    CPt2i at = PALACE_GuestServicesAt(n);
    for (const SPalaceService& s : PalaceServices::ALL)
    {
        CDDSprite* button = p.GetSprite(nPersonId + s.nSpriteBase);
        if (!button || m_VisitorByActionSprite.count(button->GetID()) == 0)
            continue;
        // A button carried or waiting for its answer stays where it is.
        if (button != p.m_pDraggedVisitorSprite)
        {
            button->SetPosPt(at, false);
            button->SetZ(BUTTON_Z);
            button->EnableToolTip(true);
        }
        // Advances for a carried or waiting button too, so its gap stays open and its neighbours
        // do not move.
        at.x += button->GetWidth() + BUTTON_GAP;
    }
}

int CPalaceVisitorsPage::GetGuestPageCount() const
{
    const int count = static_cast<int>(m_VisitorByIndex.size());
    // Rounds up: with 10 to a page, 11 guests would give 20 / 10 = 2. An empty list still counts
    // as one page, which keeps the modulo in OnLButtonUp and the upper bound in GetGuestPage
    // valid.
    return std::max(1, (count + PER_PAGE - 1) / PER_PAGE);
}

int CPalaceVisitorsPage::GetGuestPage() const
{
    // The row is a member of the palace, so it may lie beyond this page's guests; the clamp brings
    // it back to an existing page.
    return std::clamp(Palace().m_nFirstVisibleRow / PER_PAGE, 0, GetGuestPageCount() - 1);
}

int32_t CPalaceVisitorsPage::GetGuestOfButton(int nSpriteId) const
{
    const auto it = m_VisitorByActionSprite.find(nSpriteId);
    return it == m_VisitorByActionSprite.end() ? -1 : it->second;
}

CDDSprite* CPalaceVisitorsPage::GetButton(int32_t nPersonId, int nTalent) const
{
    const SPalaceService* s = PalaceServices::Find(nTalent);
    if (!s || m_VisitorByActionSprite.count(nPersonId + s->nSpriteBase) == 0)
        return nullptr;
    return Palace().GetSprite(nPersonId + s->nSpriteBase);
}

CPalaceVisitorsPage::EServed CPalaceVisitorsPage::GetServed(int32_t nPersonId) const
{
    const auto it = m_Served.find(nPersonId);
    return it == m_Served.end() ? EServed::No : it->second;
}

// Also serves as the refresh after a page turn or a closed dialog, so it must be harmless to call
// again while the page is already shown.
void CPalaceVisitorsPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    CPalace& p = Palace();
    // A button in the hand goes back; one dropped and waiting for its answer stays with the palace.
    if (!bShow && m_bCarrying)
        ReturnCarried();
    ShowSprite(p, PANEL_FRAME, bShow);
    CCampaignData* campaign = p.GetCampaign();
    const int page = GetGuestPage();
    for (size_t i = 0; i < m_VisitorByIndex.size(); ++i)
    {
        const int n = static_cast<int>(i);
        const int32_t pid = m_VisitorByIndex[i];
        const bool visible = bShow && n / PER_PAGE == page;
        ShowSprite(p, pid + HOLDER, visible);
        if (CDDSprite* portrait = p.GetSprite(FIRST_PORTRAIT + n))
        {
            // His mood as it is now (a guest who left the campaign keeps his last look).
            CPerson* person = campaign ? campaign->GetPersons().FindById(pid) : nullptr;
            // A served guest is left out because decorating him anew could disturb the fade or red
            // cross from MarkServed.
            if (visible && person && GetServed(pid) == EServed::No)
                PALACE_DecoratePortrait(p, portrait, person, true);
            portrait->Show(visible);
        }
        PlaceButtons(n, pid);
        for (const SPalaceService& s : PalaceServices::ALL)
            if (m_VisitorByActionSprite.count(pid + s.nSpriteBase) != 0)
                ShowSprite(p, pid + s.nSpriteBase, visible);
    }
    const bool arrows = bShow && m_VisitorByIndex.size() > static_cast<size_t>(PER_PAGE);
    ShowSprite(p, PREVIOUS, arrows);
    ShowSprite(p, NEXT, arrows);
    // A dropped button waiting for its answer stays in sight where it was dropped.
    if (bShow && p.m_pDraggedVisitorSprite)
        p.m_pDraggedVisitorSprite->Show(true);
}

// ---- the served look

void CPalaceVisitorsPage::FadeVisitorActions(int32_t nPersonId)
{
    for (const SPalaceService& s : PalaceServices::ALL)
        if (CDDSprite* button = GetButton(nPersonId, s.nTalent))
        {
            // This is also what locks the buttons: IsUsed reads both settings, and OnLButtonDown
            // then refuses to pick the button up.
            button->SetTranslucent(true);
            button->SetOpacity(USED_OPACITY);
        }
}

// Makes a service's end visible: a guest who left is faded, one who died gets a red cross, and
// both lose the use of their buttons. EServed::No and persons not listed on this page are ignored.
void CPalaceVisitorsPage::MarkServed(int32_t nPersonId, EServed eHow)
{
    const auto index = m_IndexByVisitor.find(nPersonId);
    if (eHow == EServed::No || index == m_IndexByVisitor.end())
        return;
    // Stored before the portrait is looked up, so GetServed answers correctly even when there is
    // none.
    m_Served[nPersonId] = eHow;
    FadeVisitorActions(nPersonId);
    CPalace& p = Palace();
    CDDSprite* portrait = p.GetSprite(FIRST_PORTRAIT + index->second);
    if (!portrait)
        return;
    if (eHow == EServed::Left)
    {
        portrait->SetTranslucent(true);
        portrait->SetOpacity(LEFT_OPACITY);
    }
    else
        UI_PlaceRedCross(&p, portrait, nPersonId + RED_CROSS, RED_CROSS_SET);
}

// Learns the outcome from the guest's state in the campaign, not from the dialog that closed. The
// reaction must therefore have changed the campaign before this runs, or the guest counts as still
// at court until the next call.
void CPalaceVisitorsPage::AfterChildClosed()
{
    CPalace& p = Palace();
    CCampaignData* campaign = p.GetCampaign();
    if (!campaign)
        return;
    for (auto it = m_PendingService.begin(); it != m_PendingService.end();)
    {
        const int32_t pid = it->first;
        const CPerson* person = campaign->GetPersons().FindById(pid);
        EServed how = EServed::No;
        if (!person)
            // Gone from the campaign: the beauty leaves it whatever came of her visit; anyone else who is
            // gone died on his service.
            how = it->second == PalaceServices::BEAUTY ? EServed::Left : EServed::Died;
        else if (!person->IsAlive())
            how = EServed::Died;
        else if (person->m_nStatus != 0)
            how = EServed::Left;
        if (how == EServed::No)
        {
            ++it; // still at court: his answer may be pending yet, or he may serve again
            continue;
        }
        MarkServed(pid, how);
        // erase returns the following entry, so the loop must not advance the iterator itself on
        // this path.
        it = m_PendingService.erase(it);
    }
    // Every button not waiting for an answer back at its place (a completed service leaves its button
    // where it was dropped).
    const bool idle = !m_bCarrying && !p.m_pDraggedVisitorSprite;
    if (idle)
        for (size_t i = 0; i < m_VisitorByIndex.size(); ++i)
            PlaceButtons(static_cast<int>(i), m_VisitorByIndex[i]);
    // The buttons above are put back even while the page is hidden; only the drawing below depends
    // on its being shown.
    if (!IsShown())
        return;
    // The markers a drop hid (the other nations' cities for a tax collector) show again.
    if (idle)
        p.GetMapPanel().ShowMapPanel(true);
    Show(true);
}

// ---- the mouse

void CPalaceVisitorsPage::OnLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    (void)bClearAllowed; // the map had the click first
    CPalace& p = Palace();
    if (m_bCarrying)
        return;
    // The arrows come before the check for a waiting service, so the player can turn pages
    // meanwhile. The press only changes the picture; the page turns in OnLButtonUp.
    for (int arrow : {PREVIOUS, NEXT})
        if (CDDSprite* s = p.GetSprite(arrow); s && s->HitTest(point, true))
        {
            s->SetCol(1);
            return;
        }
    // One service at a time: a dropped one waits for its answer.
    if (p.m_pDraggedVisitorSprite)
        return;
    for (const auto& [id, pid] : m_VisitorByActionSprite)
    {
        CDDSprite* button = p.GetSprite(id);
        if (!button || !button->HitTest(point, true))
            continue;
        // A spent button still swallows the click, so nothing else is picked up in its place.
        if (!IsUsed(*button))
            PickUp(*button, pid);
        return;
    }
}

void CPalaceVisitorsPage::PickUp(CDDSprite& button, int32_t nGuestId)
{
    CPalace& p = Palace();
    const SPalaceService* service = nullptr;
    for (const SPalaceService& s : PalaceServices::ALL)
        if (button.GetID() == nGuestId + s.nSpriteBase)
            service = &s;
    if (!service)
        return;
    // Must be saved before the first mouse move, because ReturnCarried puts the button back at
    // this point.
    p.m_ptVisitorDragOrigin = CPt2i(button.GetX(), button.GetY());
    p.m_pDraggedVisitorSprite = &button;
    button.SetZ(CARRIED_Z);
    button.EnableToolTip(false);
    p.m_nVisitorAction = service->nTalent;
    // Set before the map panel is shown below, so that it is drawn in the view belonging to this
    // service.
    p.m_nMapView = service->nMapView;
    m_bCarrying = true;
    p.GetMapPanel().ShowMapPanel(true);
    // Must come after ShowMapPanel, which shows the markers again.
    HideOwnerlessCityMarkers();
}

void CPalaceVisitorsPage::HideOwnerlessCityMarkers()
{
    CPalace& p = Palace();
    if (CCampaignData* campaign = p.GetCampaign())
        for (CCastle* city : campaign->GetCastles())
            if (city && !city->GetOwnerNation())
                ShowSprite(p, CITY_MARKERS.Encode(city->GetId()), false);
}

void CPalaceVisitorsPage::OnMouseMove(const CPt2i& point)
{
    CPalace& p = Palace();
    // Once dropped, a button no longer follows the mouse: m_bCarrying is false although the palace
    // still points to the sprite.
    if (!m_bCarrying || !p.m_pDraggedVisitorSprite)
        return;
    CDDSprite* s = p.m_pDraggedVisitorSprite;
    // Subtracting half the width and height keeps the middle of the button under the pointer.
    s->SetPos(point.x - s->GetWidth() / 2, point.y - s->GetHeight() / 2, false);
    s->Show(true);
}

void CPalaceVisitorsPage::OnLButtonUp(const CPt2i& point)
{
    CPalace& p = Palace();
    if (m_bCarrying)
    {
        // Cleared before Drop, so that a button left waiting for its answer counts as dropped and
        // is not taken back when the page is hidden.
        m_bCarrying = false;
        Drop(point);
    }
    if (Pressed(p, NEXT) || Pressed(p, PREVIOUS))
    {
        const int count = GetGuestPageCount();
        // Wraps at both ends: with three pages, going back from page 0 gives (0 + 2) % 3 = 2. The
        // arrows' state is read here, so Release has to come afterwards.
        const int page = Pressed(p, NEXT) ? (GetGuestPage() + 1) % count : (GetGuestPage() + count - 1) % count;
        // Stored as the index of the page's first guest, which GetGuestPage divides by PER_PAGE
        // again.
        p.m_nFirstVisibleRow = page * PER_PAGE;
        Release(p, NEXT);
        Release(p, PREVIOUS);
        if (IsShown())
            Show(true);
    }
}

// Asks the map panel first and then tries the governors' portraits and markers, so a drop on one
// of these counts as a drop on his city. Null means that no city was hit.
CCastle* CPalaceVisitorsPage::CityUnder(const CPt2i& point) const
{
    CPalace& p = Palace();
    if (CCastle* city = p.GetMapPanel().CityAt(point))
        return city;
    CCampaignData* campaign = p.GetCampaign();
    if (!campaign)
        return nullptr;
    for (CCastle* city : campaign->GetCastles())
    {
        // Ids outside the span have no code in the portrait range and could otherwise hit some
        // other sprite.
        if (!city || city->GetId() < 0 || city->GetId() >= GOVERNOR_PORTRAITS.span)
            continue;
        for (int id : {GOVERNOR_PORTRAITS.Encode(city->GetId()), GOVERNOR_MARKERS.Encode(city->GetId())})
            if (const CDDSprite* s = p.GetSprite(id); s && s->HitTest(point, false))
                return city;
    }
    return nullptr;
}

void CPalaceVisitorsPage::Drop(const CPt2i& point)
{
    CPalace& p = Palace();
    CDDSprite* button = p.m_pDraggedVisitorSprite;
    const int32_t guest = button ? GetGuestOfButton(button->GetID()) : -1;
    CCastle* city = CityUnder(point);
    const int32_t player = p.GetWorld().GetPlayerNationId();
    const int action = p.m_nVisitorAction;
    const SPalaceVisitorDrop drop = PALACE_DecideVisitorDrop(action, city, player);
    // The selections are applied before the dialog opens and regardless of its kind, since the
    // answer is worked out from them later.
    if (city && drop.bSelectOwner)
        p.m_nSelectedNationId = p.m_nMapNationId = city->GetOwnerNationId();
    if (city && drop.bSelectCity)
    {
        p.m_nSelectedCityId = city->GetId();
        p.GetMapPanel().DrawTradeRoutes();
        p.GetMapPanel().ShowMapPanel(true);
    }
    if (drop.bHideForeign)
        PALACE_HideForeignCityMarkers(p, player);
    if (city && guest != -1 && OpenDrop(drop, *city, guest))
    {
        // The button stays where it was dropped until the answer comes.
        m_PendingService[guest] = action;
        return;
    }
    // Reached when there was no city, no known guest or no question to wait for; a mere notice
    // ends here too.
    ReturnCarried();
}

// True means that a question was queued and the button must wait. False sends the button back, and
// that includes the notice, which is queued but has no answer to wait for.
bool CPalaceVisitorsPage::OpenDrop(const SPalaceVisitorDrop& drop, CCastle& city, int32_t nGuestId)
{
    CPalace& p = Palace();
    CCampaignData* campaign = p.GetCampaign();
    CPerson* guest = campaign ? campaign->GetPersons().FindById(nGuestId) : nullptr;
    std::unique_ptr<CDDDialog> dialog;
    switch (drop.eResult)
    {
    case EPalaceVisitorDrop::Nothing: return false;
    case EPalaceVisitorDrop::Notice: QueueNumberedNotice(p, drop.nTextId); return false;
    case EPalaceVisitorDrop::Confirm:
    {
        std::u16string text = GAME_GetTextOfIndex(drop.nTextId);
        if (drop.nTag == PalaceReactionTags::PHILOSOPHER)
            text = UI_RemoveTrailingLineFeed(text) + u" " + UI_RemoveTrailingLineFeed(UI_CityName(&city)) + u"?";
        dialog.reset(UI_NewSmallConfirm(text));
        break;
    }
    case EPalaceVisitorDrop::AssassinChoice:
    {
        // Built by the same function that PALACE_DecideVisitorDrop tested for being empty. The
        // option texts and persons are filled in step, so the same index means the same target in
        // both.
        const std::vector<std::pair<CPerson*, bool>> targets = PALACE_AssassinTargets(p.GetWorld().GetPlayerNationId(), city);
        CWideStringList options;
        std::vector<CPerson*> persons;
        for (const auto& [target, ruler] : targets)
        {
            (void)ruler;
            options.AddString(GAME_GetTextOfIndex(GAME_GetJobTextId(target, &campaign->GetCastles())).c_str());
            persons.push_back(target);
        }
        const std::u16string message = GAME_GetTextOfIndex(drop.nTextId);
        const std::u16string cityName = UI_CityName(&city);
        dialog = std::make_unique<CDDDlgAssassination>(guest, options, persons, message.c_str(),
                                                       palace_question::BACKGROUND, &p.GetWorld(), cityName.c_str());
        break;
    }
    case EPalaceVisitorDrop::BeautyChoice:
    {
        CWideStringList options;
        // The list receives texts without persons, so this order alone settles which entry is the
        // ruler and which the governor.
        options.AddString(GAME_GetTextOfIndex(BEAUTY_RULER).c_str());
        options.AddString(GAME_GetTextOfIndex(BEAUTY_GOVERNOR).c_str());
        dialog.reset(UI_NewOptionList(GAME_GetTextOfIndex(drop.nTextId), options, nullptr));
        break;
    }
    case EPalaceVisitorDrop::Treaties:
    {
        STreatiesRequest request;
        request.nationId = p.GetWorld().GetPlayerNationId();
        request.otherNationId = city.GetOwnerNationId();
        request.negotiatorId = nGuestId;
        dialog = GAME_GetScreenRegistry().MakeTreaties(p.GetWorld(), request);
        if (!dialog)
        {
            WLIB_Log(75, "Palace: no treaties dialog to open (nation %d with %d, negotiator %d)\n", request.nationId,
                     request.otherNationId, nGuestId);
            return false;
        }
        // Returns here instead of falling through to the tagging below, because the decision sets
        // no tag for treaties.
        p.QueueQuestion(std::move(dialog));
        return true;
    }
    }
    if (!dialog)
        return false;
    // The tag must be set while the dialog is still owned here; the next line gives it to the
    // palace's queue.
    dialog->SetTag(drop.nTag);
    p.QueueQuestion(std::move(dialog));
    return true;
}

// Cancels the current service, whether it was dropped without a question or the page was hidden
// with the button in the hand. Besides moving the button back, it clears the palace's pointer,
// without which OnLButtonDown would refuse every further pick-up.
void CPalaceVisitorsPage::ReturnCarried()
{
    CPalace& p = Palace();
    m_bCarrying = false;
    if (CDDSprite* s = p.m_pDraggedVisitorSprite)
    {
        s->SetPosPt(p.m_ptVisitorDragOrigin, false);
        s->SetZ(BUTTON_Z);
        s->EnableToolTip(true);
    }
    p.m_pDraggedVisitorSprite = nullptr;
    p.m_nVisitorAction = 0;
    if (IsShown())
        p.GetMapPanel().ShowMapPanel(true); // every marker again
}
