/*
 * Fills the list under the palace map with the persons of the selected nation, city or armies, and
 * turns clicks and drags on it into sorting, scrolling, selection and moves. Build creates the
 * fixed sprites and works out the columns; Show then rebuilds the list, refreshes the rows and
 * sets the captions, in that order, because each step reads the result of the one before. The
 * list, the selected row indexes and the dragged sprites live in the palace and are shared with
 * the map panel, which decides what a drop does. Row sprites are made once per person and found
 * again by person id plus a fixed offset.
 */
#include "palace/PalacePersonnelPage.h"

#include "base/TextConv.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/Palace.h"
#include "palace/PalaceIds.h"
#include "palace/PalacePortraits.h"
#include "palace/PalaceTransferOffer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "ui/PersonPortrait.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/FirstVisit.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace PalaceIds;
using namespace PalaceLists;

using namespace PalacePageKit;

namespace
{
constexpr int ARRIVING_SET = 0x25616, IN_ARMY_SET = 0x25618, IN_CITY_SET = 0x25617;
constexpr int UP_ARROW_SET = 0x25015, DOWN_ARROW_SET = 0x25016;
constexpr int CAPTION_TEXT = 20413, COUNT_TEXT = 21147, HINT_TEXT = 21632, ON_THE_WAY_TEXT = 21092;
constexpr int HEADER_Z = 16, LABEL_Z = 13, ROW_Z = 5, MINI_Z = 32667;
constexpr int DRAG_Z = 32766, FAN_STEP = 5;
constexpr int JOB_GAP = 4; // pixels kept free between the job title and the next column

// The entries stand in screen order from left to right, not in id order, because Build places each
// header at the right edge of the one before. The ids fill FIRST_HEADER to LAST_HEADER without a
// gap, which the range test in OnLButtonDown relies on.
constexpr SHeader HEADERS[13] = {
    {767204, 0x2562F, 158158, 21070, 21083}, {767206, 0x2562F, 158160, 21071, 21084},
    {767216, 0x25631, 158170, 21167, 21168}, {767205, 0x25634, 158159, 21072, 21085},
    {767214, 0x25631, 158168, 21073, 21086}, {767211, 0x25631, 158165, 21074, 21087},
    {767212, 0x25633, 158166, 21075, 20461}, {767213, 0x25633, 158167, 21076, 20463},
    {767215, 0x25630, 158169, 21077, 21088}, {767207, 0x25630, 158161, 21078, 20399},
    {767208, 0x25630, 158162, 21079, 20397}, {767209, 0x25630, 158163, 21080, 20396},
    {767210, 0x25632, 158164, 21081, 20398},
};

// Widens byte by byte, so it suits plain ASCII such as the digits from Number. The cast to
// unsigned char keeps a byte above 127 from being sign-extended into a wrong code unit.
std::u16string Narrow(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<unsigned char>(*c));
    return out;
}

std::u16string Number(int value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d", value);
    return Narrow(text);
}

void PlaceBlock(CTextBlock* block, int x, int y)
{
    if (!block)
        return;
    block->m_nX = x;
    block->m_nY = y;
}


// The text cut to the width in the font, a "." marking the cut (the whole text when it fits, or when the
// font cannot be measured): a long job title stays inside its column.
std::u16string FitColumn(const std::u16string& text, int fontId, int width)
{
    if (width <= 0 || GAME_GetTextWidth(fontId, text) <= width)
        return text;
    std::u16string cut = text;
    // The mark is measured together with the text, so the result fits with its "." included. If
    // not even one letter fits, the result is "." alone.
    while (!cut.empty() && GAME_GetTextWidth(fontId, cut + u".") > width)
        cut.pop_back();
    // Spaces left at the cut go too: "Prime Minister" cut after "Prime " becomes "Prime." and not
    // "Prime .".
    while (!cut.empty() && cut.back() == u' ')
        cut.pop_back();
    return cut + u".";
}

// Both the flag and an opacity below 1 are needed. StartDrag and OnRButtonDown use this to pass
// over rows and portraits that are drawn faded.
bool IsTranslucent(const CDDSprite& sprite)
{
    return (sprite.GetFlags() & DDRO_TRANSLUCENT) && sprite.GetOpacity() < 1.0f;
}
} // namespace

void PALACE_HideForeignCityMarkers(CPalace& palace, int32_t nNationId)
{
    CCampaignData* campaign = palace.GetCampaign();
    if (!campaign)
        return;
    for (CCastle* city : campaign->GetCastles())
        if (city && city->GetOwnerNationId() != nNationId)
            ShowSprite(palace, CITY_MARKERS.Encode(city->GetId()), false);
}

CPalacePersonnelPage::CPalacePersonnelPage(CPalace& palace)
    : CPalacePage(palace, TAB_PERSONNEL, "personnel", PERSONNEL_ROWS)
{
}

// The cast holds because the constructor accepts nothing but a CPalace.
CPalace& CPalacePersonnelPage::Palace() const { return static_cast<CPalace&>(m_Palace); }

void CPalacePersonnelPage::Build()
{
    CPalace& p = Palace();
    m_bPersonnelListShown = false;
    p.NewImageSet("images\\wrld\\dlgPalace_btn_FullMenuItemBar.bmp", ROW_SET, 1, 2, false);
    if (CTextBlock* caption = p.NewTextBlock(CAPTION, CAPTION_FONT, GAME_GetTextOfIndex(CAPTION_TEXT).c_str(), {44, 305}))
        caption->SetVisible(false);
    if (CTextBlock* count = p.NewTextBlock(COUNT_CAPTION, CAPTION_FONT, u"", {224, 305}))
        count->SetVisible(false);
    if (CDDSprite* up = p.NewCmb1(p.GetImageSet(UP_ARROW_SET), PERSON_SCROLL_UP, 860, 595, 1))
        up->Show(false);
    if (CDDSprite* down = p.NewCmb1(p.GetImageSet(DOWN_ARROW_SET), PERSON_SCROLL_DOWN, 925, 595, 1))
        down->Show(false);
    // Counted from 1 like the columns, with x[0] unused. Each x is the previous x plus the
    // previous header's width; a header that could not be made counts as width 0, so the next one
    // takes its place.
    std::array<int, 14> x{};
    x[1] = 44;
    for (int k = 1; k <= 13; ++k)
    {
        const SHeader& h = HEADERS[k - 1];
        CDDSprite* header = p.NewCmb1(p.GetImageSet(h.imageSet), h.id, x[static_cast<size_t>(k)], HEADER_Y, HEADER_Z);
        const int width = header ? header->GetWidth() : 0;
        if (k < 13)
            x[static_cast<size_t>(k + 1)] = x[static_cast<size_t>(k)] + width;
        if (!header)
            continue;
        if (CTextBlock* label = p.NewTextBlock(h.labelBlock, ROW_FONT, GAME_GetTextOfIndex(h.labelText).c_str(),
                                               {header->GetX() + 2, header->GetY() + 1}))
        {
            // The label gets depth 13 + 16 = 29 against the header's 16. Row texts keep the same
            // distance from their row: 13 + 5 = 18.
            label->m_nZ = LABEL_Z + HEADER_Z;
            label->SetVisible(false);
        }
        CTextBlock tip;
        tip.m_nFont = ROW_FONT;
        tip.SetText(GAME_GetTextOfIndex(h.tooltip));
        p.NewToolTip(header, &tip);
        header->Show(false);
    }
    const auto at = [&x](int k) { return x[static_cast<size_t>(k)]; };
    // Turns the headers' screen positions into offsets from a row's left edge. Entries 0 to 10
    // belong to the value texts in columns 2 and 4 to 13, and entry 11 to the icons in column 3.
    // If the first header is 100 wide, column 2 starts at 144 and its values at offset 99.
    m_anPersonColumnX = {at(2) - 45, at(4) - 45, at(5) - 40, at(6) - 40, at(7) - 40,  at(8) - 40,
                         at(9) - 40, at(10) - 40, at(11) - 40, at(12) - 40, at(13) - 40, at(3) - 45};
    if (CTextBlock* hint = p.NewTextBlock(EMPTY_HINT, CAPTION_FONT, GAME_GetTextOfIndex(HINT_TEXT).c_str(), {250, 450}))
        hint->SetVisible(false);
}

// Judged by who owns the base city, not by the person's own nation; a person without a base city
// is not the player's.
bool CPalacePersonnelPage::IsOwnPerson(const CPerson& person) const
{
    const CCastle* base = person.GetBaseCity();
    return base && base->GetOwnerNationId() == Palace().GetWorld().GetPlayerNationId();
}

// The first person listed speaks for the whole list, and an empty list counts as foreign. The
// pointer needs no null test because BuildPersonRows never adds a null person.
bool CPalacePersonnelPage::ListsOwnPersons() const
{
    const CPalace& p = Palace();
    if (p.m_ListedPersons.empty())
        return false;
    return IsOwnPerson(*p.m_ListedPersons.front());
}

void CPalacePersonnelPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    CPalace& p = Palace();
    if (bShow)
    {
        BuildPersonRows(p.m_nPersonSortColumn);
        RefreshPersonnelRows(true);
    }
    else
        HideRowsById(); // a listed person may have died and gone from memory: his row goes by its id
    // Must come after the rebuild: the count, the scroll buttons and the empty hint all depend on
    // the size of the new list.
    ShowCaptions(bShow);
}

void CPalacePersonnelPage::ShowCaptions(bool bShow)
{
    CPalace& p = Palace();
    const int count = static_cast<int>(p.m_ListedPersons.size());
    // Stays set until the next Build, so the hint for an empty list appears only while no list
    // with a person in it has been captioned since then.
    if (count > 0)
        m_bPersonnelListShown = true;
    ShowBlock(p, CAPTION, bShow);
    if (CTextBlock* caption = p.GetTextBlock(COUNT_CAPTION))
    {
        // With 12 persons this gives "(12 ", the counting word and "):".
        caption->SetText(WLIB_JoinWide({u"(", Number(count), u" ", GAME_GetTextOfIndex(COUNT_TEXT), u"):"}));
        caption->SetVisible(bShow);
    }
    for (const SHeader& h : HEADERS)
    {
        ShowSprite(p, h.id, bShow);
        ShowBlock(p, h.labelBlock, bShow);
    }
    const bool scroll = bShow && PALACE_ShowsScrollButtons(count);
    ShowSprite(p, PERSON_SCROLL_UP, scroll);
    ShowSprite(p, PERSON_SCROLL_DOWN, scroll);
    ShowBlock(p, EMPTY_HINT, bShow && count == 0 && !m_bPersonnelListShown);
}

void CPalacePersonnelPage::BuildPersonRows(int nType)
{
    CPalace& p = Palace();
    // The old rows are hidden first, while m_RowIds still holds their ids; further down it is
    // overwritten with the new list's.
    HideRowsById();
    p.m_ListedPersons.clear();
    CCampaignData* campaign = p.GetCampaign();
    if (campaign)
    {
        const int32_t year = campaign->GetDate().GetYear();
        // The city must not be null, but the ruler may be. Residents pass through the same
        // PALACE_IsListedPerson test as the generals of the army view below.
        const auto addCity = [&p, year](const CCastle* city, const CPerson* ruler) {
            for (CPerson* person : city->GetResidentList())
                if (person && PALACE_IsListedPerson(*person, ruler, year))
                    p.m_ListedPersons.push_back(person);
        };
        // The map view picks the source: all cities of the listed nation, the one selected city,
        // or the generals of the selected armies. An id that no longer finds its nation, city or
        // army adds nobody.
        if (p.m_nMapView == CPalace::VIEW_NATION)
        {
            if (const CNation* nation = campaign->GetNations().FindById(p.GetListedNationId()))
                for (const CCastle* city : campaign->GetCastles())
                    if (city && city->GetOwnerNationId() == nation->GetId())
                        addCity(city, nation->GetRuler());
        }
        else if (p.m_nMapView == CPalace::VIEW_CITY || p.m_nMapView == CPalace::VIEW_GOVERNOR)
        {
            if (const CCastle* city = campaign->GetCastles().FindById(p.m_nSelectedCityId))
                addCity(city, city->GetOwnerNation() ? city->GetOwnerNation()->GetRuler() : nullptr);
        }
        else
        {
            for (int32_t armyId : p.m_SelectedArmies)
            {
                const CWorldArmy* army = campaign->GetWorldArmies().FindById(armyId);
                if (!army)
                    continue;
                const CNation* nation = army->GetNation();
                for (CPerson* person : army->m_Generals)
                    if (person && PALACE_IsListedPerson(*person, nation ? nation->GetRuler() : nullptr, year))
                        p.m_ListedPersons.push_back(person);
            }
        }
    }
    // An unknown type falls back to the name sort, which also keeps the index into
    // m_abPersonSortFlip within its bounds.
    if (nType < 0 || nType >= SORT_TYPES)
        nType = SORT_NAME;
    PALACE_SortPersons(p.m_ListedPersons, nType, m_abPersonSortFlip[static_cast<size_t>(nType)]);
    p.m_nPersonSortColumn = nType;
    // The ids are copied so that HideRowsById can clear these rows later without touching the
    // person objects, which may be gone by then.
    m_RowIds.clear();
    for (const CPerson* person : p.m_ListedPersons)
        m_RowIds.push_back(person->GetId());
}

// Returns the existing row if the person already has one, so the name and the portrait sets are
// chosen only on the first call. Ids are the person id plus an offset: person 12 has row 2053,
// mini portrait 55562 and tiny portrait 107068. The new row starts hidden at 0,0 until
// RefreshPersonnelRows places it.
CDDSprite* CPalacePersonnelPage::CreatePersonRow(CPerson* person)
{
    CPalace& p = Palace();
    if (!person)
        return nullptr;
    const int pid = person->GetId();
    if (CDDSprite* row = p.GetSprite(pid + ROW))
        return row;
    CDDSprite* row = p.NewCmb1(p.GetImageSet(ROW_SET), pid + ROW, 0, 0, ROW_Z);
    if (!row)
        return nullptr;
    row->SetUserValue(pid);
    if (CTextBlock* name = p.NewTextBlock(pid + ROW, ROW_FONT, UI_PortraitShortName(*person).c_str(), {20, 3}))
    {
        name->m_nZ = ROW_Z + LABEL_Z;
        name->SetVisible(false);
    }
    for (int block : VALUE_BLOCKS)
        if (CTextBlock* value = p.NewTextBlock(pid + block, ROW_FONT, u"", {0, 0}))
        {
            value->m_nZ = ROW_Z + LABEL_Z;
            value->SetVisible(false);
        }
    // The three place icons share one position; RefreshPersonnelRows shows exactly one of them.
    const int iconX = m_anPersonColumnX[11];
    p.NewChildSprite2(row, p.GetImageSet(ARRIVING_SET), pid + ARRIVING_ICON, iconX, 0, ROW_Z);
    p.NewChildSprite2(row, p.GetImageSet(IN_CITY_SET), pid + IN_CITY_ICON, iconX, 0, ROW_Z);
    p.NewChildSprite2(row, p.GetImageSet(IN_ARMY_SET), pid + IN_ARMY_ICON, iconX, 0, ROW_Z);
    if (CDDSprite* tiny = p.NewChildSprite2(row, p.GetImageSet(PALACE_TinyPortraitImageSet(p, person)),
                                            pid + TINY_PORTRAIT, 1, 1, 1))
    {
        tiny->SetUserValue(pid);
        PALACE_DecoratePortrait(p, tiny, person, true);
    }
    // Unlike the tiny portrait this is no child of the row, so it can be carried over the map
    // while the row stays in the list. It stays hidden until FollowDrag shows it.
    if (CDDSprite* mini = p.NewSprite2(p.GetImageSet(PALACE_MiniPortraitImageSet(p, person)), pid + MINI_PORTRAIT, 0, 0,
                                       MINI_Z))
    {
        mini->SetUserValue(pid);
        PALACE_DecoratePortrait(p, mini, person, true);
        mini->Show(false);
    }
    row->Show(false);
    return row;
}

void CPalacePersonnelPage::HidePersonRow(const CPerson* person)
{
    if (!person)
        return;
    CPalace& p = Palace();
    const int pid = person->GetId();
    HideListRow(p, pid, ROW, VALUE_BLOCKS);
}

void CPalacePersonnelPage::HideRowsById()
{
    CPalace& p = Palace();
    for (int pid : m_RowIds)
    {
        HideListRow(p, pid, ROW, VALUE_BLOCKS);
    }
}

// Reads the person objects, so it may run only while everyone listed still exists; HideRowsById
// works without them.
void CPalacePersonnelPage::HidePersonRows()
{
    for (const CPerson* person : Palace().m_ListedPersons)
        if (person)
            ShowSprite(Palace(), person->GetId() + ROW, false);
}

void CPalacePersonnelPage::RefreshPersonnelRows(bool bShow)
{
    CPalace& p = Palace();
    CCampaignData* campaign = p.GetCampaign();
    for (size_t i = 0; i < p.m_ListedPersons.size(); ++i)
    {
        CPerson* person = p.m_ListedPersons[i];
        CDDSprite* row = CreatePersonRow(person);
        if (!row)
            continue;
        const int index = static_cast<int>(i);
        const bool own = IsOwnPerson(*person);
        const bool opaque = own && PALACE_IsTransferable(*person);
        // Set before the visibility test, so rows scrolled out of view get their state too.
        // StartDrag reads the translucency of every selected row, visible or not.
        ShowRowState(*row, opaque, p.m_SelectedRows, index);
        if (!bShow || !PALACE_IsRowShown(index, p.m_nFirstVisibleRow))
        {
            HidePersonRow(person);
            continue;
        }
        const int pid = person->GetId();
        // With first visible row 3 and a row height of 20, index 5 lands at 343 + 2 * 20 = 383.
        // The lower limit of 1 keeps a row without height from putting all rows on the same line.
        const int y = ROW_TOP + (index - p.m_nFirstVisibleRow) * std::max(1, row->GetHeight());
        row->SetPos(CPalaceMapPanel::MAP_LEFT, y, false);
        row->Show(true);
        // A positive status means the person is still travelling and outranks the army test;
        // whoever is neither travelling nor with an army is shown as in the city.
        const bool arriving = person->m_nStatus > 0;
        const bool inArmy = !arriving && campaign && campaign->GetWorldArmies().FindByGeneral(pid);
        ShowSprite(p, pid + ARRIVING_ICON, arriving);
        ShowSprite(p, pid + IN_ARMY_ICON, inArmy);
        ShowSprite(p, pid + IN_CITY_ICON, !arriving && !inArmy);
        if (CTextBlock* name = p.GetTextBlock(pid + ROW))
        {
            PlaceBlock(name, row->GetX() + 20, y + 3);
            name->SetVisible(true);
        }
        // One text for each of the first eleven VALUE_BLOCKS: city, job, then the nine numbers in
        // column order. For a person who is not the player's all eleven read "?", while the name
        // stays readable.
        std::array<std::u16string, 11> values;
        if (own)
        {
            values[0] = UI_CityName(person->GetBaseCity());
            values[1] = GAME_GetTextOfIndex(GAME_GetJobTextId(person, campaign ? &campaign->GetCastles() : nullptr));
            const int32_t year = campaign ? campaign->GetDate().GetYear() : INT32_MAX;
            const int numbers[9] = {person->m_nPopularity,   person->GetYearsServed(year), person->m_nLoyalty,
                                    person->m_nSatisfaction, person->m_nAchievement,        person->m_nPoliticalSkill,
                                    person->GetLeadership(), person->GetCombatSkill(),      person->GetNavalSkill()};
            for (size_t k = 0; k < 9; ++k)
                values[k + 2] = Number(numbers[k]);
            // While he travels, the remaining status replaces the job title: a status of 3 gives
            // "3 " and the on-the-way text.
            if (arriving)
                values[1] = Number(person->m_nStatus) + u" " + GAME_GetTextOfIndex(ON_THE_WAY_TEXT);
            // Cut only after the travel text may have replaced the title, so both are held to the
            // column. With offsets 200 and 290 the text may be 90 - 4 = 86 pixels wide.
            values[1] = FitColumn(values[1], ROW_FONT, m_anPersonColumnX[2] - m_anPersonColumnX[1] - JOB_GAP);
        }
        else
            values.fill(u"?");
        for (size_t k = 0; k < values.size(); ++k)
            if (CTextBlock* block = p.GetTextBlock(pid + VALUE_BLOCKS[k]))
            {
                block->SetText(values[k]);
                PlaceBlock(block, row->GetX() + m_anPersonColumnX[k], y + 3);
                block->SetVisible(true);
            }
    }
}

// The selection holds row indexes, not persons, so call this before the list is rebuilt;
// afterwards the same index can mean someone else. Indexes beyond the end of the list are skipped.
void CPalacePersonnelPage::ClearRowSelection()
{
    CPalace& p = Palace();
    for (int row : p.m_SelectedRows)
        if (row >= 0 && row < static_cast<int>(p.m_ListedPersons.size()))
            if (CDDSprite* sprite = p.GetSprite(p.m_ListedPersons[static_cast<size_t>(row)]->GetId() + ROW))
                sprite->SetCol(0);
    p.m_SelectedRows.clear();
}

// ---- mouse

void CPalacePersonnelPage::OnLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    (void)bClearAllowed; // the map had the click first
    CPalace& p = Palace();
    // Climbs to the top sprite, so a click on a portrait or icon inside a row counts as a click on
    // the row.
    CDDSprite* sprite = PALACE_TopLevel(p.GetSpriteAtPoint(point, true));
    const int id = sprite ? sprite->GetID() : -1;
    for (size_t i = 0; i < p.m_ListedPersons.size(); ++i)
        if (p.m_ListedPersons[i] && id == p.m_ListedPersons[i]->GetId() + ROW)
        {
            p.m_ptDragStart = point;
            // The Ctrl state of the press is kept for the release, so letting go of the key in
            // between does not change the outcome.
            m_bAddToSelection = p.m_bCtrlAtPress;
            m_nPressedRow = PALACE_PressRow(p.m_SelectedRows, static_cast<int>(i), m_bAddToSelection);
            RefreshPersonnelRows(IsShown());
            return;
        }
    // Without a sprite the id is -1 and no test here matches, so the pointer is not used when
    // null.
    if (id == PERSON_SCROLL_UP || id == PERSON_SCROLL_DOWN || (id >= FIRST_HEADER && id <= LAST_HEADER))
        sprite->SetCol(1);
}

void CPalacePersonnelPage::OnLButtonUp(const CPt2i& point)
{
    CPalace& p = Palace();
    const int count = static_cast<int>(p.m_ListedPersons.size());
    if (Pressed(p, PERSON_SCROLL_DOWN) || Pressed(p, PERSON_SCROLL_UP))
    {
        // The direction is read from the pressed sprite, so both buttons may be released only
        // after this.
        p.m_nFirstVisibleRow = Pressed(p, PERSON_SCROLL_DOWN) ? PALACE_ScrollDown(p.m_nFirstVisibleRow, count)
                                                               : PALACE_ScrollUp(p.m_nFirstVisibleRow);
        Release(p, PERSON_SCROLL_DOWN);
        Release(p, PERSON_SCROLL_UP);
        RefreshPersonnelRows(IsShown());
    }
    // Still set only if no drag began, since StartDrag resets it. A plain click thus finishes its
    // selection here, while a drag leaves the selected rows as they were.
    if (m_nPressedRow != -1)
    {
        PALACE_ReleasePressedRow(p.m_SelectedRows, m_nPressedRow, m_bAddToSelection);
        m_nPressedRow = -1;
        RefreshPersonnelRows(IsShown());
    }
    if (p.m_pDraggedPersonSprite || !p.m_DraggedSpriteIds.empty())
    {
        // The carried portraits get their depths back; the map decides what the drop does.
        if (p.m_pDraggedPersonSprite && m_nDraggedPersonZ != -1)
            p.m_pDraggedPersonSprite->SetZ(m_nDraggedPersonZ);
        m_nDraggedPersonZ = -1;
        p.GetMapPanel().DropPersonsOnCity(point);
        if (IsShown())
            p.GetMapPanel().ShowMapPanel(true);
    }
    for (const SHeader& h : HEADERS)
    {
        if (!Pressed(p, h.id))
            continue;
        // Whose persons are listed matters because a foreign list sorts by name and city only; -1
        // means the header does not sort this list.
        const int type = PALACE_PersonHeaderSortType(h.id, ListsOwnPersons());
        if (type != -1)
        {
            CUiWaitCursor wait;
            // A repeated click on the sorted column turns its order round.
            if (type == p.m_nPersonSortColumn)
                m_abPersonSortFlip[static_cast<size_t>(type)] = !m_abPersonSortFlip[static_cast<size_t>(type)];
            // The flip above has to come first: BuildPersonRows reads the flag and makes this type
            // the current sort. Another column's first click therefore uses the direction stored
            // for that column.
            BuildPersonRows(type);
            RefreshPersonnelRows(IsShown());
        }
        break;
    }
    for (const SHeader& h : HEADERS)
        Release(p, h.id);
}

void CPalacePersonnelPage::StartDrag()
{
    CPalace& p = Palace();
    // Clears the press point, which PALACE_DragStarts tests on every mouse move.
    p.m_ptDragStart = NO_PRESS;
    p.m_DraggedSpriteIds.clear();
    const int32_t player = p.GetWorld().GetPlayerNationId();
    std::vector<CPerson*> chosen;
    for (size_t i = 0; i < p.m_ListedPersons.size(); ++i)
    {
        CPerson* person = p.m_ListedPersons[i];
        const bool selected = std::find(p.m_SelectedRows.begin(), p.m_SelectedRows.end(), static_cast<int>(i)) !=
                              p.m_SelectedRows.end();
        const CDDSprite* row = person ? p.GetSprite(person->GetId() + ROW) : nullptr;
        // Faded rows and persons of other nations stay behind even when selected.
        if (selected && row && !IsTranslucent(*row) && IsOwnPerson(*person))
            chosen.push_back(person);
    }
    // The number of selected rows decides, not the number that may move: one row uses the single
    // sprite pointer, several use the id list.
    if (p.m_SelectedRows.size() == 1)
    {
        // A single ruler stays where he is.
        if (chosen.size() == 1 && chosen.front()->GetJob() != PERSON_JOB_RULER)
        {
            PALACE_HideForeignCityMarkers(p, player);
            p.m_pDraggedPersonSprite = p.GetSprite(chosen.front()->GetId() + MINI_PORTRAIT);
            PALACE_DecoratePortrait(p, p.m_pDraggedPersonSprite, chosen.front(), true);
        }
    }
    else
        for (CPerson* person : chosen)
        {
            PALACE_HideForeignCityMarkers(p, player);
            p.m_DraggedSpriteIds.push_back(person->GetId() + MINI_PORTRAIT);
            PALACE_DecoratePortrait(p, p.GetSprite(person->GetId() + MINI_PORTRAIT), person, true);
        }
    // -1 marks a depth as not yet saved; FollowDrag saves the real one when it first moves the
    // sprite.
    m_DraggedZ.fill(-1);
    // The press has become a drag, so the release must not treat it as a click on the row.
    m_nPressedRow = -1;
}

void CPalacePersonnelPage::FollowDrag(const CPt2i& point)
{
    CPalace& p = Palace();
    if (CDDSprite* sprite = p.m_pDraggedPersonSprite)
    {
        // The portrait hangs with its lower right corner at the pointer: at 400,300 a portrait of
        // 40 by 50 is placed at 360,250.
        sprite->SetPos(point.x - sprite->GetWidth(), point.y - sprite->GetHeight(), false);
        // Saved once, before the depth is raised; on a later move it would store DRAG_Z itself and
        // the old depth would be lost.
        if (m_nDraggedPersonZ == -1)
            m_nDraggedPersonZ = sprite->GetZ();
        sprite->SetZ(DRAG_Z);
        sprite->Show(true);
    }
    if (p.m_DraggedSpriteIds.size() > 1)
    {
        CPt2i corner = point;
        int z = DRAG_Z;
        for (size_t i = 0; i < p.m_DraggedSpriteIds.size(); ++i)
        {
            CDDSprite* sprite = p.GetSprite(p.m_DraggedSpriteIds[i]);
            if (sprite)
            {
                // There are 13 slots for depths; further portraits are still carried, but theirs
                // is not saved.
                if (i < m_DraggedZ.size() && m_DraggedZ[i] == -1)
                    m_DraggedZ[i] = sprite->GetZ();
                sprite->SetPos(corner.x - sprite->GetWidth(), corner.y - sprite->GetHeight(), false);
                sprite->SetZ(z);
                sprite->Show(true);
            }
            // Each following portrait sits 5 pixels right, 5 up and one depth lower, so the third
            // is offset by 10,-10 at depth 32764. A missing sprite still uses up its step.
            corner = CPt2i(corner.x + FAN_STEP, corner.y - FAN_STEP);
            --z;
        }
    }
}

void CPalacePersonnelPage::OnMouseMove(const CPt2i& point)
{
    CPalace& p = Palace();
    if (PALACE_DragStarts(p.m_ptDragStart, point, m_nPressedRow))
        StartDrag();
    // Runs in the same move that starts the drag, so the portrait appears at once; with nothing
    // carried it does nothing.
    FollowDrag(point);
}

void CPalacePersonnelPage::OnRButtonDown(const CPt2i& point)
{
    CPalace& p = Palace();
    if (p.m_pDraggedPersonSprite || !p.m_DraggedSpriteIds.empty())
        return;
    // A governor's tiny portrait in a row (or one of its icons): his card joins the queue.
    CDDSprite* sprite = p.GetSpriteAtPoint(point, true);
    // Climbs from a decoration to the tiny portrait holding it, and stops at the row or at a
    // sprite without a parent. A click elsewhere on the row therefore opens no card.
    while (sprite && !TINY_PORTRAITS.Contains(sprite->GetID()) && sprite->GetParent() &&
           !PERSONNEL_ROWS.Contains(sprite->GetID()))
        sprite = sprite->GetParent();
    if (!sprite || !TINY_PORTRAITS.Contains(sprite->GetID()) || IsTranslucent(*sprite))
        return;
    CCampaignData* campaign = p.GetCampaign();
    // The portrait carries the person id as its user value, so the person is looked up afresh and
    // a missing one ends the click here.
    CPerson* person = campaign ? campaign->GetPersons().FindById(sprite->GetUserValue()) : nullptr;
    if (!person || !person->BelongsToNation(p.GetWorld().GetPlayerNationId(), true))
        return;
    SPersonCardRequest request = GAME_PersonCardForPalace(person, campaign);
    request.position = CPalace::DIALOG_AT;
    // The palace's queue takes ownership of the card; if none could be made, nothing is queued.
    if (std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(&p.GetWorld(), request))
        p.QueueQuestion(std::move(card));
}
