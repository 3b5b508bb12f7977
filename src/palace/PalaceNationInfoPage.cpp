/*
 * Fills the palace's national information page with a nation's summed figures, its ruler's family
 * and a slider for the national tax rate. Build makes the texts and sprites hidden; Show then
 * recomputes the sums into m_Sums, has the figure rows write their values from it, and sets the
 * slider from the nation. The rows hold references into m_Sums, so it must be assigned in place
 * before the refresh. Dragging the knob runs the other way: OnMouseMove places it, and
 * SetTaxFromSlider turns its position into a rate and hands that to the campaign.
 */
#include "palace/PalaceNationInfoPage.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "palace/Palace.h"
#include "campaign/CampaignData.h"
#include "campaign/CourtServices.h"
#include "palace/PalacePortraits.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{
constexpr int HOLDER_SET = 151555;
constexpr int HOLDER_Z = 10, PORTRAIT_Z = 12;
// The knob's left edge stands this far left of the bar point it marks, so both conversions between
// knob position and rate must apply it.
constexpr int KNOB_OFFSET = 8;
constexpr int KNOB_Y = 477;
// The value columns serve just as distances from their labels: 240 - 50 puts the left values 190
// to the right, 545 - 375 the right ones 170.
constexpr int LEFT_X = 50, LEFT_VALUE_X = 240, RIGHT_X = 375, RIGHT_VALUE_X = 545;
constexpr int ARMY_X = 385, ARMY_VALUE_X = 555;
constexpr int FIRST_ROW_Y = 315, ROW_STEP = 20;

constexpr int Row(int nLine)
{
    // Lines count from 0, so Row(3) is 315 + 3 * 20 = 375.
    return FIRST_ROW_Y + ROW_STEP * nLine;
}
// A figure line's label and value block ids as the page's rows name them.
constexpr int32_t Id(int32_t nBlock)
{
    return CPalaceNationInfoPage::FIGURE_TEXTS.Decode(nBlock);
}
constexpr int IMPERIAL_ARMY = 763746;
// Indexed by army line, so it needs at least ARMY_LINES entries.
constexpr const char* ARMY_KEYS[] = {"LOCALTEXT_CITYMAIN_INFO_1_ARMY", "LOCALTEXT_CITYMAIN_INFO_2_ARMY",
                                     "LOCALTEXT_CITYMAIN_INFO_3_ARMY", "LOCALTEXT_CITYMAIN_INFO_4_ARMY"};

std::u16string InfoAscii(const std::string& s)
{
    // Widens byte by byte, which is right for ASCII alone; here it gets digits, spaces, commas and
    // percent signs. Localized text must not pass through it.
    return std::u16string(s.begin(), s.end());
}

// A figure of the sums as its value shows it (" %d"), read when the values are written.
template <class T> std::function<std::u16string()> Figure(const T& figure)
{
    // The lambda keeps a reference to the caller's figure, not a copy, so the figure must outlive
    // the row; a temporary passed here would dangle.
    return [&figure] { return InfoAscii(WLIB_Join({" ", std::to_string(figure)})); };
}

std::u16string InfoText(const char* key)
{
    // The trailing line feed is cut so that the text can be joined with others on one line.
    return UI_RemoveTrailingLineFeed(UI_GetLocalText(key));
}

void InfoShowBlock(CDDDialog& d, int id, bool bShow)
{
    // An id with no block is passed over, so callers may toggle ids that were never made.
    if (CTextBlock* b = d.GetTextBlock(id))
        b->SetVisible(bShow);
}

void InfoShowSprite(CDDDialog& d, int id, bool bShow)
{
    if (CDDSprite* s = d.GetSprite(id))
        s->Show(bShow);
}
} // namespace

// Sums the nation's figures in one pass over its own cities, starting from the values the nation
// itself holds. Null city entries are skipped and not counted as cities.
SPalaceNationFigures PALACE_NationFigures(const CNation& nation)
{
    SPalaceNationFigures f;
    // The world armies are just the start of this count; the loop adds the armies based in the
    // cities. Two world armies and cities with 3 and 1 based armies give 6.
    f.armies = static_cast<int32_t>(nation.GetWorldArmies().GetCount());
    f.taxCollected = nation.m_nNationalTaxIncome;
    f.militaryUnits = nation.GetTotalWorldArmySoldiers();
    for (const auto& e : nation.GetOwnCities())
    {
        const CCastle* city = e.pObject;
        if (!city)
            continue;
        const CCastleResource& r = city->GetResources();
        f.population += city->GetPopulation();
        f.gold += r.m_nTreasury;
        // The cast cuts each city's product to a whole number before it is added, so two cities
        // yielding 10.6 each add 20, not 21.
        f.income += static_cast<int64_t>(city->GetPopulation() * r.m_dIncomePerHead);
        f.expense += city->GetTotalBuildingBudget(true, false);
        ++f.cities;
        for (const CWorldArmy* army : city->m_BasedArmies)
            if (army)
                f.armyUnits += army->GetUnitCount();
        f.reserveUnits += r.GetStrength(false, false, 0);
        f.supply += r.m_nSupplies;
        f.armies += static_cast<int32_t>(city->m_BasedArmies.size());
    }
    return f;
}

// Collects the ruler's family and keeps those who are the ruler's children, in the family list's
// order. Without a ruler the result is empty.
std::vector<CPerson*> PALACE_RulerChildren(const CNation& nation)
{
    std::vector<CPerson*> out;
    const CPerson* ruler = nation.GetRuler();
    if (!ruler)
        return out;
    CPersonList family;
    nation.GetRulerFamily(false, 0, family, false, true);
    for (CPerson* p : family)
        if (p && p->IsChildOf(ruler->GetId()))
            out.push_back(p);
    return out;
}

int PALACE_RulerTitleText(const CPerson* ruler)
{
    static constexpr int TITLES[9][2] = {{20121, 20126}, {20121, 20126}, {20561, 20557}, {20123, 20124}, {20120, 20127},
                                         {20562, 20556}, {20560, 20555}, {20558, 20559}, {20122, 20125}};
    // Row 0 serves a missing ruler and a civilization outside 1 to 8, which keeps the index within
    // the table. The second column is for a ruler who is not male: civilization 3 gives 20123 or
    // 20124, and no ruler gives 20121.
    const int civ = ruler && ruler->m_nCivilization >= 1 && ruler->m_nCivilization <= 8 ? ruler->m_nCivilization : 0;
    return TITLES[civ][ruler && !ruler->IsMale() ? 1 : 0];
}

// Turns a rate from 0 to 1 into the knob's x on a bar at x0 of width w, rounded to the nearest
// pixel. With x0 = 55 and w = 101 a pixel is one percent, so 0.25 gives 55 - 8 + 25 = 72.
int PALACE_TaxKnobX(double dRate, int x0, int w)
{
    const double r = 100.0 * dRate;
    // A width below 2 must leave here, since the step below divides by w - 1.
    if (r <= 0.0 || w < 2)
        return x0 - KNOB_OFFSET;
    // Full rate goes to x0 + w, one pixel past the last step; PALACE_TaxRateAt takes that same
    // point as 1.0.
    if (r >= 100.0)
        return x0 - KNOB_OFFSET + w;
    return x0 - KNOB_OFFSET + static_cast<int>(std::floor(r / (100.0 / (w - 1)) + 0.5));
}

// The inverse of PALACE_TaxKnobX: with x0 = 55 and w = 101, knob x 72 marks bar point 80, which is
// 25 pixels in and gives 0.25. Positions beyond either end give 0 or 1.
double PALACE_TaxRateAt(int knobX, int x0, int w)
{
    const int x = knobX + KNOB_OFFSET;
    if (w < 2 || x <= x0)
        return 0.0;
    if (x >= x0 + w)
        return 1.0;
    // At the last pixel the product may land a hair above 1 through floating-point rounding, hence
    // the cap.
    return std::min(1.0, (100.0 / (w - 1)) * (x - x0) * 0.01);
}

CPalaceNationInfoPage::CPalaceNationInfoPage(CPalace& palace)
    : CPalacePage(palace, PalaceIds::TAB_NATION_INFO, "national information", PalaceIds::NATION_INFO_SPRITES),
      m_Host(palace)
{
}

// Describes the label and value lines of both columns. It must run before m_Figures.Build, which
// makes the blocks from these rows.
void CPalaceNationInfoPage::AddFigureRows()
{
    const SPalaceNationFigures& f = m_Sums;
    m_Figures.Add(
        CPt2i(LEFT_VALUE_X - LEFT_X, 0),
        {
            {Id(763710), Id(763711), LEFT_X, Row(0), "LOCALTEXT_GPALACE_NATIONAL_POPULATION",
             Figure(f.population)},
            {Id(763712), Id(763713), LEFT_X, Row(1), "LOCALTEXT_GPALACE_NATIONAL_GOV_GOLD", Figure(f.gold)},
            {Id(763716), Id(763717), LEFT_X, Row(2), "LOCALTEXT_GPALACE_NATIONAL_INCOME", Figure(f.income)},
            {Id(763718), Id(763719), LEFT_X, Row(3), "LOCALTEXT_GPALACE_NATIONAL_EXPENSE", Figure(f.expense)},
            {Id(763722), Id(763723), LEFT_X, Row(4), "LOCALTEXT_GPALACE_TOTAL_CITIES", Figure(f.cities)},
            {Id(763720), Id(763721), LEFT_X, Row(5), "LOCALTEXT_GPALACE_NATIONAL_TAX_COLLECTED",
             Figure(f.taxCollected)},
            {Id(763734), Id(763735), LEFT_X, Row(6), "LOCALTEXT_GPALACE_NATIONAL_IMMIGRATION",
             Figure(f.immigration)},
        });
    std::vector<SUiPageRow> right = {
        {Id(763736), Id(763737), RIGHT_X, Row(0), "LOCALTEXT_GPALACE_NATIONAL_MILITARY_UNITS",
         Figure(f.militaryUnits)},
        {Id(763738), Id(763739), RIGHT_X, Row(1), "LOCALTEXT_GPALACE_NATIONAL_ARMY_UNITS",
         Figure(f.armyUnits)},
        {Id(763740), Id(763741), RIGHT_X, Row(2), "LOCALTEXT_GPALACE_NATIONAL_RESERVE_UNITS",
         Figure(f.reserveUnits)},
        {Id(763742), Id(763743), RIGHT_X, Row(3), "LOCALTEXT_GPALACE_NATIONAL_SUPPLY", Figure(f.supply)},
        {Id(763744), Id(763745), RIGHT_X, Row(4), "LOCALTEXT_GPALACE_NATIONAL_ARMIES", Figure(f.armies)},
        {Id(IMPERIAL_ARMY), SUiPageRow::HEADING, RIGHT_X, Row(6), "LOCALTEXT_GPALACE_IMPERIAL_ARMY", {}},
    };
    // These rows call ArmyLine when their values are written, so they read the nation's armies
    // directly and not m_Sums. They capture the page's address, so the page must outlive them and
    // stay where it is.
    for (int i = 0; i < ARMY_LINES; ++i)
        right.push_back(SUiPageRow{Id(ARMY_LABELS + i), Id(ARMY_VALUES + i), ARMY_X, Row(7 + i), ARMY_KEYS[i],
                                   [this, i] { return ArmyLine(i); }});
    // The army lines' values stand as far from their labels as the right column's.
    static_assert(ARMY_VALUE_X - ARMY_X == RIGHT_VALUE_X - RIGHT_X);
    m_Figures.Add(CPt2i(RIGHT_VALUE_X - RIGHT_X, 0), std::move(right));
}

std::u16string CPalaceNationInfoPage::ArmyLine(int nLine) const
{
    // The nation's armies in its list's order fill the lines; the lines after them say "not applicable".
    const CNation* nation = m_Host.m_pNation;
    // Kept apart from the pointer because a list entry may hold a null army: such a line shows
    // zeros, while a line past the list's end shows the "not applicable" text.
    bool bListed = false;
    const CWorldArmy* army = nullptr;
    int i = 0;
    if (nation)
        for (const auto& e : nation->GetWorldArmies())
            if (i++ == nLine)
            {
                bListed = true;
                army = e.pObject;
                break;
            }
    if (!bListed)
        return WLIB_JoinWide({u" ", InfoText("LOCALTEXT_GCITYPOPUP_NOT_APPLICABLE")});
    // Counts living generals, so dead ones and null entries do not add to the divisions shown.
    int living = 0;
    if (army)
        for (const CPerson* p : army->m_Generals)
            if (p && p->IsAlive())
                ++living;
    return WLIB_JoinWide({InfoAscii(WLIB_Join({" ", std::to_string(living), " "})),
                          InfoText("LOCALTEXT_CITYMAIN_INFO_DIVISONS"),
                          InfoAscii(WLIB_Join({", ", std::to_string(army ? army->GetUnitCount() : 0), " "})),
                          InfoText("LOCALTEXT_GCITYPOPUP_MILITARY_UNITS")});
}

void CPalaceNationInfoPage::Build()
{
    CDDDialog& d = m_Palace;
    // The city screen's information picture, with its colour key as there.
    if (CDDSprite* bg = d.NewImageSetAndSprite("images\\wrld\\dlgpalace_icon_infoscreen.bmp", BACKGROUND_SET,
                                               BACKGROUND, 1, 1, 0, 0, 0, true))
        bg->Show(false);
    // The name is read once here; Show below toggles the title without rewriting it.
    const std::u16string name = m_Host.m_pNation ? UI_NationName(m_Host.m_pNation) : u"";
    if (CTextBlock* title = d.NewTextBlock(TITLE, 21, name.c_str(), CPt2i(427, 6)))
    {
        title->m_nZ = TEXT_Z;
        title->SetVisible(false);
    }
    AddFigureRows();
    m_Figures.Build(d, false);

    // The tax slider.
    if (CDDSprite* bar = d.NewImageSetAndSprite("images\\cmn\\cmn_Horizontal_sliding_bar.bmp", TAX_BAR_SET, TAX_BAR,
                                                1, 1, 55, 485, 15, true))
        bar->Show(false);
    // Starts at the zero position, 8 left of the bar's x of 55, and stays there if there is no
    // nation to take a rate from.
    if (CDDCmbSprite* knob = d.NewCmb3("images\\cmn\\cmn_btn_Horizontal_Slider.BMP", TAX_KNOB_SET, TAX_KNOB, 55 - 8,
                                       KNOB_Y, 16, true))
        knob->Show(false);
    if (CTextBlock* b = d.NewTextBlock(TAX_LABEL, FONT, UI_RemoveTrailingLineFeed(GAME_GetTextOfIndex(20632)).c_str(),
                                       CPt2i(50, 455)))
    {
        b->m_nZ = TEXT_Z;
        b->SetVisible(false);
    }
    if (CTextBlock* b = d.NewTextBlock(TAX_VALUE, FONT, u"", CPt2i(240, 455)))
    {
        b->m_nZ = TEXT_Z;
        b->SetVisible(false);
    }
    BuildFamily();
    // Comes last because it looks up the bar, the knob and the value block by id and needs them
    // made.
    SetTaxSliderFromNation();
}

// Makes captions and holders even without a nation, but portraits just for persons found. The
// persons are read at this point; ShowRulerFamily merely toggles the sprites made here.
void CPalaceNationInfoPage::BuildFamily()
{
    CDDDialog& d = m_Palace;
    CNation* nation = m_Host.m_pNation;
    const struct
    {
        int id;
        int textId;
        CPt2i at;
    } captions[] = {{RULER_CAPTION, PALACE_RulerTitleText(nation ? nation->GetRuler() : nullptr), {480, 40}},
                    {SPOUSE_CAPTION, 20129, {570, 60}},
                    {CHILDREN_CAPTION, 20131, {300, 165}}};
    for (const auto& c : captions)
        if (CTextBlock* b = d.NewTextBlock(c.id, FONT, UI_RemoveTrailingLineFeed(GAME_GetTextOfIndex(c.textId)).c_str(),
                                           c.at))
        {
            b->m_nZ = TEXT_Z;
            b->SetVisible(false);
        }
    // A set already in the dialog under this id is used again instead of being loaded twice.
    CDDImageSet* holders = d.GetImageSet(HOLDER_SET);
    if (!holders)
        holders = d.NewImageSet("images\\wrld\\dlgpalace_icon_PortraitHolder.bmp", HOLDER_SET, 1, 1, false);
    const auto holder = [&](int id, const CPt2i& at) {
        if (CDDSprite* s = holders ? d.NewSprite2(holders, id, at.x, at.y, HOLDER_Z) : nullptr)
            s->Show(false);
    };
    const auto portrait = [&](int id, CPerson* person, const CPt2i& at) {
        if (CDDSprite* s = PALACE_NewBigPortrait(d, id, person, at, PORTRAIT_Z))
            s->Show(false);
    };
    holder(RULER_HOLDER, {480, 60});
    holder(SPOUSE_HOLDER, {570, 80});
    // Holders stand 90 apart, and portraits sit 5 right and 5 down inside them, drawn above by the
    // higher z: the second child's holder is at 390, 185 and the portrait at 395, 190. Moving one
    // means moving the other.
    for (int i = 0; i < MAX_CHILDREN; ++i)
        holder(CHILD_HOLDERS + i, {300 + 90 * i, 185});
    if (!nation)
        return;
    CPerson* ruler = nation->GetRuler();
    portrait(RULER_PORTRAIT, ruler, {485, 65});
    CCampaignData* campaign = m_Host.GetCampaign();
    // A negative spouse id means there is no one to look up, and the spouse's holder stays empty.
    if (ruler && campaign && ruler->m_nSpouseId >= 0)
        portrait(SPOUSE_PORTRAIT, campaign->GetPersons().FindById(ruler->m_nSpouseId), {575, 85});
    const std::vector<CPerson*> children = PALACE_RulerChildren(*nation);
    // Children past MAX_CHILDREN get no portrait, as their ids would run beyond the range made for
    // them.
    for (size_t i = 0; i < children.size() && i < MAX_CHILDREN; ++i)
        portrait(CHILD_PORTRAITS + static_cast<int>(i), children[i], {305 + 90 * static_cast<int>(i), 190});
}

// Toggles the full range of child ids though fewer portraits may exist; the lookup helpers pass
// over the missing ones.
void CPalaceNationInfoPage::ShowRulerFamily(bool bShow)
{
    CDDDialog& d = m_Palace;
    InfoShowSprite(d, RULER_HOLDER, bShow);
    InfoShowSprite(d, SPOUSE_HOLDER, bShow);
    for (int i = 0; i < MAX_CHILDREN; ++i)
    {
        InfoShowSprite(d, CHILD_HOLDERS + i, bShow);
        InfoShowSprite(d, CHILD_PORTRAITS + i, bShow);
    }
    InfoShowSprite(d, RULER_PORTRAIT, bShow);
    InfoShowSprite(d, SPOUSE_PORTRAIT, bShow);
    for (int id : {RULER_CAPTION, SPOUSE_CAPTION, CHILDREN_CAPTION})
        InfoShowBlock(d, id, bShow);
}

void CPalaceNationInfoPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    CDDDialog& d = m_Palace;
    for (int id : {BACKGROUND, TAX_BAR, TAX_KNOB})
        InfoShowSprite(d, id, bShow);
    for (int id : {TAX_LABEL, TAX_VALUE, TITLE})
        InfoShowBlock(d, id, bShow);
    ShowRulerFamily(bShow);
    if (bShow)
    {
        // Assigned into the same member because the figure rows refer to its fields, and before
        // Refresh so that the new values are the ones written. Without a nation the default
        // figures are shown.
        m_Sums = m_Host.m_pNation ? PALACE_NationFigures(*m_Host.m_pNation) : SPalaceNationFigures();
        m_Figures.Refresh(d);
    }
    m_Figures.Show(d, bShow);
    // Brings knob and percentage in step with the nation's current rate each time the page is
    // shown.
    if (bShow)
        SetTaxSliderFromNation();
}

void CPalaceNationInfoPage::SetTaxSliderFromNation()
{
    CDDDialog& d = m_Palace;
    const CDDSprite* bar = d.GetSprite(TAX_BAR);
    CDDSprite* knob = d.GetSprite(TAX_KNOB);
    if (!bar || !knob || !m_Host.m_pNation)
        return;
    const double rate = m_Host.m_pNation->m_dNationalTaxRate;
    knob->SetX(PALACE_TaxKnobX(rate, bar->GetX(), bar->GetWidth()));
    // Rounds to the nearest whole percent for display: a rate of 0.127 gives floor(12.7 + 0.5),
    // shown as 13%. The nation's rate itself is left as it is.
    if (CTextBlock* v = d.GetTextBlock(TAX_VALUE))
        v->SetText(InfoAscii(std::to_string(static_cast<int>(std::floor(100.0 * rate + 0.5))) + "%"));
}

void CPalaceNationInfoPage::SetTaxFromSlider()
{
    CDDDialog& d = m_Palace;
    const CDDSprite* bar = d.GetSprite(TAX_BAR);
    const CDDSprite* knob = d.GetSprite(TAX_KNOB);
    // Writes a rate only while the knob is the pressed sprite. The knob stands on whole pixels, so
    // reading it back at other times could alter the rate: on a bar 51 wide a pixel is 2 percent,
    // and 0.25 would come back as 0.26.
    if (!bar || !knob || !m_Host.m_pNation || m_Host.m_nPressedSpriteId != TAX_KNOB)
        return;
    const double rate = PALACE_TaxRateAt(knob->GetX(), bar->GetX(), bar->GetWidth());
    CAMPAIGN_SetNationalTaxRate(*m_Host.m_pNation, rate);
    if (CTextBlock* v = d.GetTextBlock(TAX_VALUE))
        v->SetText(InfoAscii(std::to_string(static_cast<int>(std::floor(100.0 * rate + 0.5))) + "%"));
}

// Follows the mouse while the knob is held, using x alone, so straying above or below the bar does
// not end the drag.
void CPalaceNationInfoPage::OnMouseMove(const CPt2i& point)
{
    CDDDialog& d = m_Palace;
    if (m_Host.m_nPressedSpriteId != TAX_KNOB)
        return;
    const CDDSprite* bar = d.GetSprite(TAX_BAR);
    CDDSprite* knob = d.GetSprite(TAX_KNOB);
    if (!bar)
    {
        WLIB_Log(75, "CDDDLGPALACE::VerticalSliderIsDraggedOutOfRange- Slider bar number %d sprite does not exist.\n",
                 TAX_KNOB - 767202);
        return;
    }
    if (!knob)
        return;
    // These ends are the knob positions that PALACE_TaxRateAt reads as exactly 0 and 1. For a bar
    // at 55 of width 101 they are 47 and 148.
    const int lo = bar->GetX() - KNOB_OFFSET, hi = bar->GetX() + bar->GetWidth() - KNOB_OFFSET;
    knob->SetX(std::clamp(point.x, lo, hi));
    // Must follow the move, because the rate is read from the knob's new position.
    SetTaxFromSlider();
}
