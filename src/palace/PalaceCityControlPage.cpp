/*
 * Lists the cities of the palace's current map selection as rows of sprites and text blocks, sorts
 * them by column and turns mouse presses into dialogs or a jump to a city. Build has to run first,
 * since it registers the row image set and measures the column positions the rows depend on. Show
 * then fills the palace's m_ListedCities through BuildCityRows, lays the rows out with
 * RefreshCityRows and updates the captions from the same list. A mouse press marks a sprite as
 * pressed and may select a city; the release acts on the marked sprites. Selection, scroll
 * position and sort column live in the palace object, the sort directions in the page.
 */
#include "palace/PalaceCityControlPage.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "city/PhilosophySel.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/Palace.h"
#include "palace/PalaceIds.h"
#include "palace/PalaceLists.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/WorldModeServices.h"
#include "ui/DlgAmountSel.h"
#include "ui/FirstVisit.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace PalaceIds;

using namespace PalacePageKit;

namespace
{
constexpr int UP_ARROW_SET = 0x25015, DOWN_ARROW_SET = 0x25016, BUTTON_SET = 13, CAPITAL_SET = 24;
constexpr int JUMP_SET = 151562, OPEN_SET = 151563;
constexpr int CAPTION_TEXT = 20414, ONE_CITY_TEXT = 21298, CITIES_TEXT = 21211, HINT_TEXT = 21632;
// A text takes the z of the sprite it lies on plus LABEL_Z: 16 + 13 = 29 for a header label, 5 +
// 13 = 18 for a row's texts.
constexpr int HEADER_Z = 16, LABEL_Z = 13, ROW_Z = 5;
constexpr float DISABLED_OPACITY = 0.6f;
constexpr const char* PHILOSOPHY_BACKGROUND = "images\\wrld\\dlgPhilosophySel_bkgnd.bmp";
constexpr CPt2i PHILOSOPHY_OK_AT(465, 300), PHILOSOPHY_CANCEL_AT(520, 300);
constexpr const char* CONTROL_BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgnd.bmp";
// Indexed by a city's promoted philosophy, so the order must follow the philosophy values, with
// entry 0 standing for none.
constexpr const char* PHILOSOPHY_ICONS[11] = {
    "images\\wrld\\dlgpalace_icon_philnonetiny.bmp",          "images\\wrld\\dlgpalace_icon_philmilitarismtiny.bmp",
    "images\\wrld\\dlgpalace_icon_philagrarianismtiny.bmp",   "images\\wrld\\dlgpalace_icon_philmercantilismtiny.bmp",
    "images\\wrld\\dlgpalace_icon_philconfucianismtiny.bmp",  "images\\wrld\\dlgpalace_icon_phillegalismtiny.bmp",
    "images\\wrld\\dlgpalace_icon_philepicureanismtiny.bmp",  "images\\wrld\\dlgpalace_icon_philTaoismTiny.bmp",
    "images\\wrld\\dlgpalace_icon_philWorshiptiny.bmp",       "images\\wrld\\dlgpalace_icon_philbuddhismtiny.bmp",
    "images\\wrld\\dlgpalace_icon_philstoicismtiny.bmp"};

// The entries run from left to right: Build puts each header at the right edge of the one before
// it, so reordering them moves the columns and the row values below them.
constexpr SHeader HEADERS[13] = {
    {767218, 0x2562F, 158171, 21070, 21188}, {767219, 0x25631, 158172, 21190, 21189},
    {767220, 0x25634, 158173, 21194, 21193}, {767221, 0x25634, 158174, 21714, 21715},
    {767222, 0x25634, 158175, 21195, 21196}, {767223, 0x25632, 158176, 21716, 21717},
    {767224, 0x25632, 158177, 21198, 21197}, {767225, 0x25632, 158178, 21199, 21200},
    {767226, 0x25634, 158179, 21205, 21201}, {767227, 0x25634, 158180, 21206, 21202},
    {767228, 0x25634, 158181, 21207, 21203}, {767229, 0x25634, 158182, 21208, 21204},
    {767230, 0x25636, 158183, 21209, 21210},
};

// Despite its name this widens, copying each char into one char16_t. That is right for ASCII,
// which is all that Format produces here.
std::u16string Narrow(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A format with a single conversion ignores b. Two ints with " / " between them need at most 25
// characters, so 40 is enough.
std::u16string Format(const char* format, int a, int b = 0)
{
    char text[40];
    std::snprintf(text, sizeof text, format, a, b);
    return Narrow(text);
}

// Turns a fraction into a whole percentage, rounding halves up: 0.125 becomes floor(12.5 + 0.5) =
// 13.
int Round100(double value) { return static_cast<int>(std::floor(100.0 * value + 0.5)); }


// The control mode's text of an own city.
// A small notice of the numbered text, tagged with it, queued.
void QueueNotice(CPalace& palace, int nText)
{
    // The factory hands back a raw pointer; wrapping it in a unique_ptr passes ownership to the
    // palace's queue. If no notice could be made, nothing is queued.
    if (CDDDlgNotice* notice = UI_NewSmallNotice(GAME_GetTextOfIndex(nText)))
    {
        notice->SetTag(nText);
        palace.QueueNotice(std::unique_ptr<CDDDialog>(notice));
    }
}

// Several flags can be set at once, so the order of the tests decides which text wins. With
// CONTROL_SELF clear, 0x100003 gives 21215 because 2 is tested before 1, and 0x100000 alone falls
// through to 21223.
int ControlText(const CCastle& city)
{
    const int flags = city.m_nControlFlags;
    if (flags & CCastle::CONTROL_SELF)
        return 21212;
    if (!(flags & 0x100000))
        return 21213;
    if (flags & 2)
        return 21215;
    if (flags & 1)
        return 21214;
    if (flags & 4)
        return 21216;
    return 21223;
}
} // namespace

int PALACE_GoldOfferMaximum(int32_t nCityGold, int32_t nCapitalGold)
{
    // A city holding 9,700 with 5,000 in the capital can be offered 300. The outer max keeps the
    // result at 0 when the city is already above the limit or the capital's treasury is negative.
    return std::max(0, std::min(CPalaceCityControlPage::CITY_GOLD_LIMIT - nCityGold, nCapitalGold));
}

// The capital is tested first, so its notice wins when both conditions hold. A result of 0 also
// guarantees that PALACE_GoldOfferMaximum is at least 1, so the amount dialog has something to
// offer.
int PALACE_GiveGoldNotice(int32_t nCityGold, int32_t nCapitalGold)
{
    if (nCapitalGold < 1)
        return CPalaceCityControlPage::NO_CAPITAL_GOLD;
    if (nCityGold >= CPalaceCityControlPage::CITY_GOLD_LIMIT)
        return CPalaceCityControlPage::CITY_GOLD_FULL;
    return 0;
}

int PALACE_CityHeaderSortType(int nHeaderId)
{
    switch (nHeaderId)
    {
    case 767218: return 0;
    case 767230: return 11;
    // This header stands in the middle of the id range but has the key 12, which is why the ids
    // after it are offset by one more than those before it.
    case 767223: return 12;
    default: break;
    }
    // 767219 .. 767222 and 767224 .. 767229 take the keys 1 .. 10 in that order.
    if (nHeaderId >= 767219 && nHeaderId <= 767222)
        return nHeaderId - 767218;
    // 767224 gives 5 and 767229 gives 10.
    if (nHeaderId >= 767224 && nHeaderId <= 767229)
        return nHeaderId - 767219;
    // Not a sortable header; callers must test for this before using the result as an index.
    return -1;
}

// Reorders the vector in place. Keys 5 and 3 are compared here; the others go through a temporary
// CCastleList and are copied back.
void PALACE_SortCities(std::vector<CCastle*>& cities, int nType, bool bFlip)
{
    if (nType == 5)
    {
        // The garrison's share of the population: the model keeps no sort of it.
        std::stable_sort(cities.begin(), cities.end(), [bFlip](const CCastle* a, const CCastle* b) {
            const double x = CASTLE_GetMilitaryRatio(*a), y = CASTLE_GetMilitaryRatio(*b);
            // Descending swaps the operands instead of negating the test: equal cities must
            // compare false both ways, as stable_sort requires, and so keep their order.
            return bFlip ? x < y : y < x;
        });
        return;
    }
    if (nType == 3)
    {
        // The net income the column shows, read without storing anything: the model's own sort asks
        // GetTotalIncome, which stores each city's income per head and refreshes a capital's nation's
        // building capacities, and a screen that only looks must leave the campaign as it was. Ties keep
        // their order, as the model's insertion sort keeps them.
        const auto net = [](const CCastle* c) {
            // One side is widened to 64 bits before the subtraction, so the difference cannot
            // overflow an int.
            return static_cast<int64_t>(CASTLE_GetShownIncome(*c)) - CASTLE_GetShownExpenses(*c);
        };
        std::stable_sort(cities.begin(), cities.end(), [bFlip, &net](const CCastle* a, const CCastle* b) {
            const int64_t x = net(a), y = net(b);
            return bFlip ? x < y : y < x;
        });
        return;
    }
    CCastleList list;
    for (CCastle* city : cities)
        list.Add(city);
    switch (nType)
    {
    case 1: bFlip ? list.SortByPopulationAsc() : list.SortByPopulationDesc(); break;
    case 2: bFlip ? list.SortByGoldAsc() : list.SortByGoldDesc(); break;
    case 4: bFlip ? list.SortByTaxRateAsc() : list.SortByTaxRateDesc(); break;
    case 6: bFlip ? list.SortByPhilosophyAsc() : list.SortByPhilosophyDesc(); break;
    case 7: bFlip ? list.SortByBasicHappinessAsc() : list.SortByBasicHappinessDesc(); break;
    case 8: bFlip ? list.SortByEntertainmentAsc() : list.SortByEntertainmentDesc(); break;
    case 9: bFlip ? list.SortBySpiritualHappinessAsc() : list.SortBySpiritualHappinessDesc(); break;
    case 10: bFlip ? list.SortByHappinessAsc() : list.SortByHappinessDesc(); break;
    case 11: bFlip ? list.SortByControlFlagsAsc() : list.SortByControlFlagsDesc(); break;
    case 12: bFlip ? list.SortByBuildingCompletionAsc() : list.SortByBuildingCompletionDesc(); break;
    default: list.SortByName(); break; // ascending whichever way the toggle stands
    }
    // The pointers are copied back while the temporary list is still alive; it ends with this
    // function.
    cities.assign(list.begin(), list.end());
}

CPalaceCityControlPage::CPalaceCityControlPage(CPalace& palace)
    : CPalacePage(palace, TAB_CITY_CONTROL, "city control", CITY_ROWS)
{
}

// The downcast holds because the constructor accepts nothing but a CPalace to pass to the base
// class.
CPalace& CPalaceCityControlPage::Palace() const { return static_cast<CPalace&>(m_Palace); }

// Creates the page's fixed sprites and texts, hidden until Show. City rows are not made here but
// by CreateCityRow when first needed.
void CPalaceCityControlPage::Build()
{
    CPalace& p = Palace();
    m_bCityListShown = false;
    p.NewImageSet("images\\wrld\\dlgPalace_btn_FullMenuItemBar2.bmp", ROW_SET, 1, 2, false);
    // The icons get the set ids 1 to 11, which is why CreateCityRow asks for the promoted
    // philosophy plus 1.
    for (int i = 0; i < 11; ++i)
        p.NewImageSet(PHILOSOPHY_ICONS[i], i + 1, 1, 1, true);
    if (CTextBlock* caption = p.NewTextBlock(CAPTION, CAPTION_FONT, GAME_GetTextOfIndex(CAPTION_TEXT).c_str(), {44, 305}))
        caption->SetVisible(false);
    if (CTextBlock* count = p.NewTextBlock(COUNT_CAPTION, CAPTION_FONT, u"", {144, 305}))
        count->SetVisible(false);
    if (CDDSprite* up = p.NewCmb1(p.GetImageSet(UP_ARROW_SET), CITY_SCROLL_UP, 860, 595, 1))
        up->Show(false);
    if (CDDSprite* down = p.NewCmb1(p.GetImageSet(DOWN_ARROW_SET), CITY_SCROLL_DOWN, 925, 595, 1))
        down->Show(false);
    // One text block serves for all the tooltips, so its text must be set right before each
    // NewToolTip call.
    CTextBlock tip;
    tip.m_nFont = ROW_FONT;
    int jumpWidth = 0;
    if (CDDSprite* jump = p.NewImageSetAndSprite("images\\wrld\\dlgPalace_btn_JumpToCity.bmp", JUMP_SET, JUMP_TO_CITY,
                                                 1, 2, 44, 595, 1, true))
    {
        jumpWidth = jump->GetWidth();
        tip.SetText(GAME_GetTextOfIndex(21123));
        p.NewToolTip(jump, &tip);
        jump->SetTranslucent(true);
        jump->SetOpacity(DISABLED_OPACITY);
        jump->Show(false);
    }
    // The second button starts 10 pixels after the first: with a jump button 60 wide, at 44 + 60 +
    // 10 = 114. If the first could not be made, the width stays 0 and this one moves to 54.
    if (CDDSprite* open = p.NewImageSetAndSprite("images\\wrld\\dlgPalace_btn_PopupCityDlg.bmp", OPEN_SET, OPEN_CITY,
                                                 1, 2, 54 + jumpWidth, 595, 1, true))
    {
        tip.SetText(GAME_GetTextOfIndex(21122));
        p.NewToolTip(open, &tip);
        open->SetTranslucent(true);
        open->SetOpacity(DISABLED_OPACITY);
        open->Show(false);
    }
    // x[k] is the left edge of header k, counted from 1, and x[k + 1] its right edge. The last
    // header writes x[14], hence 15 entries; x[0] is unused. A header that could not be made
    // counts as zero wide, so the next one takes its place.
    std::array<int, 15> x{};
    x[1] = 44;
    for (int k = 1; k <= 13; ++k)
    {
        const SHeader& h = HEADERS[k - 1];
        CDDSprite* header = p.NewCmb1(p.GetImageSet(h.imageSet), h.id, x[static_cast<size_t>(k)], HEADER_Y, HEADER_Z);
        x[static_cast<size_t>(k + 1)] = x[static_cast<size_t>(k)] + (header ? header->GetWidth() : 0);
        if (!header)
            continue;
        if (CTextBlock* label = p.NewTextBlock(h.labelBlock, ROW_FONT, GAME_GetTextOfIndex(h.labelText).c_str(),
                                               {header->GetX() + 2, header->GetY() + 1}))
        {
            label->m_nZ = HEADER_Z + LABEL_Z;
            label->SetVisible(false);
        }
        tip.SetText(GAME_GetTextOfIndex(h.tooltip));
        p.NewToolTip(header, &tip);
        header->Show(false);
    }
    // Turns the left edges of the second to the thirteenth header into offsets from a row's left
    // edge, to which RefreshCityRows adds the row's x. With a name header 150 wide, x[2] is 194
    // and column 0 becomes 154. The name has no entry, as it sits at a fixed 5 pixels.
    for (size_t i = 0; i < m_anCityColumnX.size(); ++i)
        m_anCityColumnX[i] = x[i + 2] - 40;
    if (CTextBlock* hint = p.NewTextBlock(EMPTY_HINT, CAPTION_FONT, GAME_GetTextOfIndex(HINT_TEXT).c_str(), {250, 450}))
        hint->SetVisible(false);
}

bool CPalaceCityControlPage::IsOwn(const CCastle& city) const
{
    return city.GetOwnerNationId() == Palace().GetWorld().GetPlayerNationId();
}

bool CPalaceCityControlPage::IsKnown(const CCastle& city) const
{
    // Without a player nation, or for a city without an owner nation, the treaty test is skipped
    // and the city counts as unknown unless it is the player's own.
    const CNation* player = Palace().m_pNation;
    return IsOwn(city) || (player && city.GetOwnerNation() && player->HasPoliticalTreatyWith(city.GetOwnerNation()));
}

// A nation chosen on the map decides first, then an empty selection in the nation view, then the
// owner of the selected city. Without a campaign, or with an id that matches no city, the answer
// is false.
bool CPalaceCityControlPage::SelectionIsPlayers() const
{
    const CPalace& p = Palace();
    const int32_t player = p.GetWorld().GetPlayerNationId();
    if (p.m_nMapNationId != -1)
        return p.m_nMapNationId == player;
    // Nothing chosen in the nation view: the list holds the player's cities (GetListedNationId).
    if (p.m_nMapView == CPalace::VIEW_NATION && p.m_nSelectedCityId == -1)
        return true;
    CCampaignData* campaign = p.GetCampaign();
    const CCastle* city = campaign ? campaign->GetCastles().FindById(p.m_nSelectedCityId) : nullptr;
    return city && city->GetOwnerNationId() == player;
}

void CPalaceCityControlPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    // The list is rebuilt before the rows and captions use it. When hiding it is left alone, so
    // that RefreshCityRows still reaches the rows that are on screen.
    if (bShow)
        BuildCityRows(Palace().m_nCitySortColumn);
    RefreshCityRows(bShow);
    ShowCaptions(bShow);
}

void CPalaceCityControlPage::ShowCaptions(bool bShow)
{
    CPalace& p = Palace();
    const int count = static_cast<int>(p.m_ListedCities.size());
    // Once a city has been listed the flag stays set until Build runs again, so the hint at the
    // end of this method appears only as long as the page has had nothing to list.
    if (count > 0)
        m_bCityListShown = true;
    ShowBlock(p, CAPTION, bShow);
    if (CTextBlock* caption = p.GetTextBlock(COUNT_CAPTION))
    {
        // Counts of 0 and 1 both take the ONE_CITY_TEXT wording; CITIES_TEXT starts at 2.
        caption->SetText(WLIB_JoinWide(
            {u"(", Format("%d", count), u" ", GAME_GetTextOfIndex(count < 2 ? ONE_CITY_TEXT : CITIES_TEXT), u"):"}));
        caption->SetVisible(bShow);
    }
    for (const SHeader& h : HEADERS)
    {
        ShowSprite(p, h.id, bShow);
        ShowBlock(p, h.labelBlock, bShow);
    }
    const bool scroll = bShow && PALACE_ShowsScrollButtons(count);
    ShowSprite(p, CITY_SCROLL_UP, scroll);
    ShowSprite(p, CITY_SCROLL_DOWN, scroll);
    // The two city buttons stand for our own selection and react once one of our rows was pressed.
    const bool cityButtons = bShow && SelectionIsPlayers();
    for (int id : {JUMP_TO_CITY, OPEN_CITY})
        if (CDDSprite* button = p.GetSprite(id))
        {
            const bool usable = p.m_nPressedCityId != -1;
            button->SetTranslucent(!usable);
            button->SetOpacity(usable ? 1.0f : DISABLED_OPACITY);
            button->Show(cityButtons);
        }
    ShowBlock(p, EMPTY_HINT, bShow && count == 0 && !m_bCityListShown);
}

void CPalaceCityControlPage::BuildCityRows(int nType)
{
    CPalace& p = Palace();
    // The old rows must be hidden before the list is cleared: RefreshCityRows visits listed cities
    // only, so the row of a city that drops out would stay on screen.
    for (const CCastle* city : p.m_ListedCities)
        HideCityRow(city);
    p.m_ListedCities.clear();
    if (CCampaignData* campaign = p.GetCampaign())
    {
        CCastleList& cities = campaign->GetCastles();
        // The nation view lists all cities of one nation; the other views list at most one city.
        // An id of -1 or one that is not found leaves the list empty.
        if (p.m_nMapView == CPalace::VIEW_NATION)
        {
            if (p.GetListedNationId() != -1)
            {
                CCastleList own;
                cities.CollectNationCastles(p.GetListedNationId(), own);
                p.m_ListedCities.assign(own.begin(), own.end());
            }
        }
        else
        {
            const int32_t id = p.m_nMapView == CPalace::VIEW_ARMIES ? p.m_nArmyViewCityId : p.m_nSelectedCityId;
            if (CCastle* city = cities.FindById(id))
                p.m_ListedCities.push_back(city);
        }
    }
    // The key indexes the 13 sort flags below, so it is brought into 0 to 12 first; a bad key
    // falls back to the name. The corrected value is stored and used by the next Show.
    if (nType < 0 || nType > 12)
        nType = 0;
    PALACE_SortCities(p.m_ListedCities, nType, m_abCitySortFlip[static_cast<size_t>(nType)]);
    p.m_nCitySortColumn = nType;
}

// Returns the city's row, making it on the first call and finding it by its id afterwards. Places
// and texts of the values are left to RefreshCityRows. The result is null for a null city or when
// the sprite cannot be made.
CDDSprite* CPalaceCityControlPage::CreateCityRow(CCastle* city)
{
    CPalace& p = Palace();
    if (!city)
        return nullptr;
    // Sprite and block ids are this id plus a base. The bases of the row's buttons and values lie
    // at least 501 apart, so ids from 0 to 500 cannot collide: city 7 has its gold button at
    // 2546472 and its tax button at 2546973.
    const int cid = city->GetId();
    if (CDDSprite* row = p.GetSprite(cid + ROW))
        return row;
    CDDSprite* row = p.NewCmb1(p.GetImageSet(ROW_SET), cid + ROW, 0, 0, ROW_Z);
    if (!row)
        return nullptr;
    row->SetUserValue(cid);
    if (CTextBlock* name = p.NewTextBlock(cid + ROW, ROW_FONT, UI_CityName(city).c_str(), {5, 3}))
    {
        name->m_nZ = ROW_Z + LABEL_Z;
        name->SetVisible(false);
    }
    const bool own = IsOwn(*city);
    CDDImageSet* button = p.GetImageSet(BUTTON_SET);
    const int buttonWidth = button ? button->GetCellWidth() : 0;
    const auto col = [this](int i) { return m_anCityColumnX[static_cast<size_t>(i)]; };
    // Gifts come out of the capital's treasury, so the capital gets its icon instead of a gold
    // button. For other cities RefreshCityRows decides whether the button shows, depending on
    // whether the city is known.
    if (city->IsCapital())
        p.NewChildSprite2(row, p.GetImageSet(CAPITAL_SET), cid + CAPITAL_ICON, col(0) - 20, 2, ROW_Z);
    else if (CDDSprite* gold = p.NewChildSprite2(row, button, cid + GIVE_GOLD, col(2) - buttonWidth - 7, 2, ROW_Z))
        gold->m_bKeepHidden = true;
    // The button ends 7 pixels before the next column, at the right end of the tax column: with
    // column 4 at 300 and a button 20 wide it starts at 273.
    if (own)
        p.NewChildSprite2(row, button, cid + TAX_RATE, col(4) - buttonWidth - 7, 2, ROW_Z);
    p.NewChildSprite2(row, p.GetImageSet(city->m_nPromotedPhilosophy + 1), cid + PHILOSOPHY_ICON, col(6), 0, ROW_Z);
    // The philosophy can be chosen only in an own city whose library has reached level 100.
    if (own && city->m_aBuildings[CCastle::SLOT_LIBRARY].m_nLevel > 99)
        p.NewChildSprite2(row, button, cid + PHILOSOPHY, col(7) - buttonWidth - 7, 2, ROW_Z);
    if (own)
        p.NewChildSprite2(row, button, cid + CONTROL_MODE, col(11) + 59, 2, ROW_Z);
    for (int block : VALUE_BLOCKS)
        if (CTextBlock* value = p.NewTextBlock(cid + block, ROW_FONT, u"", {0, 0}))
        {
            value->m_nZ = ROW_Z + LABEL_Z;
            value->SetVisible(false);
        }
    row->Show(false);
    return row;
}

void CPalaceCityControlPage::HideCityRow(const CCastle* city)
{
    if (!city)
        return;
    CPalace& p = Palace();
    const int cid = city->GetId();
    HideListRow(p, cid, ROW, VALUE_BLOCKS);
}

// Brings the rows in line with the list, the scroll position and the selection, so it has to
// follow each change to one of them.
void CPalaceCityControlPage::RefreshCityRows(bool bShow)
{
    CPalace& p = Palace();
    for (size_t i = 0; i < p.m_ListedCities.size(); ++i)
    {
        CCastle* city = p.m_ListedCities[i];
        CDDSprite* row = CreateCityRow(city);
        if (!row)
            continue;
        const int index = static_cast<int>(i);
        const bool own = IsOwn(*city), known = IsKnown(*city);
        const bool opaque = own && !city->IsInRevolt();
        // Own cities that are not in revolt are drawn opaque. The index is the place in the list,
        // the same number OnLButtonDown stores in m_SelectedRows.
        ShowRowState(*row, opaque, p.m_SelectedRows, index);
        if (!bShow || !PALACE_IsRowShown(index, p.m_nFirstVisibleRow))
        {
            HideCityRow(city);
            continue;
        }
        const int cid = city->GetId();
        // Rows are stacked from the first visible one: with a height of 20 and first visible row
        // 2, index 4 lands at 343 + 2 * 20 = 383.
        const int y = ROW_TOP + (index - p.m_nFirstVisibleRow) * std::max(1, row->GetHeight());
        row->SetPos(CPalaceMapPanel::MAP_LEFT, y, false);
        row->Show(true);
        ShowSprite(p, cid + GIVE_GOLD, known);
        if (CTextBlock* name = p.GetTextBlock(cid + ROW))
        {
            name->m_nX = row->GetX() + 5;
            name->m_nY = y + 3;
            name->SetVisible(true);
        }
        std::array<std::u16string, 11> values;
        // Figures the player may not see keep the question mark. An unknown city shows just its
        // population; a treaty partner's adds the values up to 8, while overall happiness and
        // control mode need ownership.
        values.fill(u"?");
        values[0] = Format("%d", city->GetPopulation());
        if (known)
        {
            values[1] = Format("%d", city->GetResources().m_nTreasury);
            // Uses the same two readings as sort key 3 in PALACE_SortCities, so the order agrees
            // with the numbers shown; change both together.
            values[2] = Format("%d", CASTLE_GetShownIncome(*city) - CASTLE_GetShownExpenses(*city));
            values[3] = Format("%d%%", Round100(city->m_dTaxRate));
            values[4] = Format("%d%%", city->GetBuildingCompletionPercent());
            values[5] = Format("%d%%", Round100(CASTLE_GetMilitaryRatio(*city)));
            // The three happiness parts are stored as fractions, so 0.75 reads "75 / 100".
            // GetHappiness below is printed without scaling.
            values[6] = Format("%d / %d", Round100(city->m_dBasicHappiness), 100);
            values[7] = Format("%d / %d", Round100(city->m_dEntertainmentHappiness), 100);
            values[8] = Format("%d / %d", Round100(city->m_dSpiritualHappiness), 100);
        }
        ShowSprite(p, cid + PHILOSOPHY_ICON, known);
        if (own)
        {
            values[9] = Format("%d / %d", city->GetHappiness(), 100);
            values[10] = GAME_GetTextOfIndex(ControlText(*city));
        }
        // Columns 0 .. 5 and 7 .. 11 hold the values (6 is the philosophy icon).
        static constexpr int COLUMN_OF_VALUE[11] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11};
        for (size_t k = 0; k < values.size(); ++k)
            if (CTextBlock* block = p.GetTextBlock(cid + VALUE_BLOCKS[k]))
            {
                block->SetText(values[k]);
                block->m_nX = row->GetX() + m_anCityColumnX[static_cast<size_t>(COLUMN_OF_VALUE[k])];
                block->m_nY = y + 3;
                // The control mode of a city that is not the player's is hidden altogether instead
                // of showing a question mark.
                block->SetVisible(!(k == 10 && !own));
            }
    }
}

// ---- mouse

void CPalaceCityControlPage::OnLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    (void)bClearAllowed;
    CPalace& p = Palace();
    CDDSprite* sprite = p.GetSpriteAtPoint(point, true);
    if (!sprite)
        return;
    const int id = sprite->GetID();
    // A row of one of our directly controlled cities selects it.
    if (CDDSprite* top = PALACE_TopLevel(sprite); top && CITY_ROWS.Contains(top->GetID()))
    {
        CCampaignData* campaign = p.GetCampaign();
        CCastle* city = campaign ? campaign->GetCastles().FindById(top->GetID() - ROW) : nullptr;
        const auto at = std::find(p.m_ListedCities.begin(), p.m_ListedCities.end(), city);
        // The city must also be in the current list, because the selection is stored as its
        // position there.
        if (city && at != p.m_ListedCities.end() && IsOwn(*city) && city->IsDirectControl())
        {
            // Setting the pressed city is what enables the jump and open buttons; they are
            // brightened here at once, since ShowCaptions runs only with Show.
            p.m_nPressedCityId = p.m_nSelectedCityId = city->GetId();
            p.m_SelectedRows.assign(1, static_cast<int>(at - p.m_ListedCities.begin()));
            for (int button : {JUMP_TO_CITY, OPEN_CITY})
                if (CDDSprite* b = p.GetSprite(button))
                {
                    b->SetTranslucent(false);
                    b->SetOpacity(1.0f);
                }
            RefreshCityRows(IsShown());
        }
    }
    // Covers the four button ranges from gold to control mode for city ids 0 to 500. The end,
    // 2548469, lies just below CAPITAL_ICON, so a press on an icon is not marked.
    const bool rowButton = id >= GIVE_GOLD && id < CONTROL_MODE + 501;
    // The jump and open buttons take a press only while they are visible and a city has been
    // pressed, so a dimmed button does nothing on release.
    if (rowButton || id == CITY_SCROLL_UP || id == CITY_SCROLL_DOWN || (id >= FIRST_HEADER && id <= LAST_HEADER) ||
        ((id == JUMP_TO_CITY || id == OPEN_CITY) && !sprite->IsHidden() && p.m_nPressedCityId != -1))
        sprite->SetCol(1);
}

// Queues the dialog for one row button, or a notice when the action is not possible. Any kind
// other than the first three opens the control mode list.
void CPalaceCityControlPage::OnRowButton(int nKind, CCastle& city)
{
    CPalace& p = Palace();
    // Without a capital the gold counts as 0, which leads to the NO_CAPITAL_GOLD notice.
    const int32_t capitalGold = p.m_pCapital ? p.m_pCapital->GetResources().m_nTreasury : 0;
    const int32_t cityGold = city.GetResources().m_nTreasury;
    std::unique_ptr<CDDDialog> dialog;
    if (nKind == GIVE_GOLD)
    {
        if (const int notice = PALACE_GiveGoldNotice(cityGold, capitalGold))
        {
            QueueNotice(p, notice);
            return;
        }
        dialog = std::make_unique<CDDDlgAmountSel>(0, PALACE_GoldOfferMaximum(cityGold, capitalGold), 0,
                                                   GAME_GetTextOfIndex(GOLD_QUESTION),
                                                   CDDDlgAmountSel::GOLD_BACKGROUND, false);
        dialog->SetTag(GOLD_QUESTION);
    }
    else if (nKind == TAX_RATE)
    {
        if (!city.IsDirectControl())
        {
            QueueNotice(p, NOT_DIRECT_TAX);
            return;
        }
        dialog = std::make_unique<CDDDlgAmountSel>(0, 100, static_cast<int>(std::floor(city.m_dTaxRate * 100.0)),
                                                   GAME_GetTextOfIndex(TAX_QUESTION),
                                                   CDDDlgAmountSel::GOLD_BACKGROUND, true);
        dialog->SetTag(TAX_QUESTION);
    }
    else if (nKind == PHILOSOPHY)
    {
        if (!city.IsDirectControl())
        {
            QueueNotice(p, NOT_DIRECT_PHILOSOPHY);
            return;
        }
        dialog = std::make_unique<CDDDlgPhilosophySel>(PHILOSOPHY_BACKGROUND, CPalace::DIALOG_AT, PHILOSOPHY_OK_AT,
                                                       PHILOSOPHY_CANCEL_AT, city.m_nPromotedPhilosophy, city);
    }
    else
    {
        CWideStringList options;
        for (int text : {21219, 21224, 21220, 21221, 21222})
            options.AddString(GAME_GetTextOfIndex(text).c_str());
        // The extra mode is offered only in a directly controlled city that is not the capital. It
        // is added last, so the five before it keep their positions.
        if (!city.IsCapital() && city.IsDirectControl())
            options.AddString(GAME_GetTextOfIndex(21218).c_str());
        // The factory's raw pointer is owned by dialog from here on; a null result is caught
        // before the dialog is used below.
        dialog.reset(UI_NewOptionList(GAME_GetTextOfIndex(CONTROL_QUESTION), options, CONTROL_BACKGROUND,
                                      UI_CONTROL_LIST_ROW_SPACING, UI_CONTROL_LIST_OPTIONS_PER_COLUMN));
        if (dialog)
            dialog->SetTag(CONTROL_QUESTION);
    }
    if (!dialog)
        return;
    // The city id travels with the dialog so that the answer can be matched to its city. It has to
    // be set before the move gives the dialog away.
    dialog->m_anUserValue[0] = city.GetId();
    p.QueueQuestion(std::move(dialog));
}

void CPalaceCityControlPage::OnLButtonUp(const CPt2i& point)
{
    (void)point;
    CPalace& p = Palace();
    CCampaignData* campaign = p.GetCampaign();
    // A row button: the city is the one its id carries.
    for (int kind : {GIVE_GOLD, TAX_RATE, PHILOSOPHY, CONTROL_MODE})
        for (CCastle* city : p.m_ListedCities)
            if (city && Pressed(p, city->GetId() + kind))
            {
                // Released before the dialog is queued, so that the button does not stay pressed
                // behind it.
                Release(p, city->GetId() + kind);
                OnRowButton(kind, *city);
            }
    if (Pressed(p, JUMP_TO_CITY) || Pressed(p, OPEN_CITY))
    {
        // Read before the two releases, which clear the pressed state that tells the buttons
        // apart.
        const bool open = Pressed(p, OPEN_CITY);
        Release(p, JUMP_TO_CITY);
        Release(p, OPEN_CITY);
        // The city is looked up again because the stored id may match none; in that case the
        // palace stays open. Both buttons centre the map, and only the open button also sets
        // m_nOpenCityId.
        if (campaign && campaign->GetCastles().FindById(p.m_nPressedCityId))
        {
            p.m_nCentreCastleId = p.m_nPressedCityId;
            if (open)
                p.m_nOpenCityId = p.m_nPressedCityId;
            p.Close();
            return;
        }
    }
    const int count = static_cast<int>(p.m_ListedCities.size());
    if (Pressed(p, CITY_SCROLL_DOWN) || Pressed(p, CITY_SCROLL_UP))
    {
        // The direction is taken from the pressed button, so the releases have to come afterwards.
        p.m_nFirstVisibleRow = Pressed(p, CITY_SCROLL_DOWN) ? PALACE_ScrollDown(p.m_nFirstVisibleRow, count)
                                                             : PALACE_ScrollUp(p.m_nFirstVisibleRow);
        Release(p, CITY_SCROLL_DOWN);
        Release(p, CITY_SCROLL_UP);
        RefreshCityRows(IsShown());
    }
    for (const SHeader& h : HEADERS)
    {
        if (!Pressed(p, h.id))
            continue;
        const int type = PALACE_CityHeaderSortType(h.id);
        if (type < 0)
            break;
        // Apart from the name's, the flags start false, so the first press on a column sorts it
        // ascending and the next descending. The flag must change before BuildCityRows reads it.
        m_abCitySortFlip[static_cast<size_t>(type)] = !m_abCitySortFlip[static_cast<size_t>(type)];
        // Another nation's figures are not ours to sort: only the name sorts them.
        if (type == 0 || SelectionIsPlayers())
        {
            // Shows the wait cursor until the end of this block, while the list is sorted and the
            // rows are laid out.
            CUiWaitCursor wait;
            BuildCityRows(type);
            RefreshCityRows(IsShown());
        }
        break;
    }
    // Runs after the break as well, so no header stays pressed whether or not it led to a sort.
    for (const SHeader& h : HEADERS)
        Release(p, h.id);
}
