/*
 * Fills the management dialogs of four city buildings (barracks, stable, arena, library) with
 * their sliders, buttons, labels and figures, and carries the player's choices to the campaign.
 * Constant tables give ids, text keys and positions; each BuildContent hands them to the
 * CCityBuildingDialog base, and FigureValue and SliderValue turn the ids and indices back into
 * texts and shares. The barracks and stable work on copies of the city's shares and write them
 * back in ApplyOk. The arena and library ask through a child dialog instead, and change the city
 * as soon as that child closes with a yes.
 */
#include "city/BuildingContent.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "city/CityLookups.h"
#include "city/PhilosophySel.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/filedefs.h"
#include "ui/LabelValue.h"
#include "ui/Slider.h"
#include "ui/Texts.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int BC_FONT = 0;
constexpr int BC_LINE_STEP = 20;
// Unit type numbers as GetReserveCount takes them. They are neither consecutive nor in display
// order: 3 and 5 have no line in these dialogs.
constexpr int BC_UNIT_HEAVY_INFANTRY = 1, BC_UNIT_LIGHT_INFANTRY = 0, BC_UNIT_ARCHERS = 4, BC_UNIT_CAVALRY = 2,
              BC_UNIT_ELEPHANTS = 6;

// Indexed by philosophy number, so the order must follow that numbering. The array has
// PHILOSOPHY_COUNT entries: a key too many does not compile, a key too few leaves a null at the
// end, which BcPhilosophyName shows as an empty text.
const char* const BC_PHILOSOPHY_KEYS[PHILOSOPHY_COUNT] = {
    "LOCALTEXT_PHIL_NONE",        "LOCALTEXT_PHIL_MILITARISM", "LOCALTEXT_PHIL_AGRARIANISM",
    "LOCALTEXT_PHIL_MERCANTILISM", "LOCALTEXT_PHIL_CONFUCIANISM", "LOCALTEXT_PHIL_LEGALISM",
    "LOCALTEXT_PHIL_EPICUREANISM", "LOCALTEXT_PHIL_TAOISM",    "LOCALTEXT_PHIL_CYNICISM",
    "LOCALTEXT_PHIL_BUDDHISM",    "LOCALTEXT_PHIL_STOICISM",
};

std::u16string BcCount(int32_t n) { return UI_FormatValue(EUiValue::Number, n); }
// Takes a fraction and rounds it to whole percent: 0.256 becomes 25.6 and is shown as 26.
std::u16string BcPercent(double d) { return UI_FormatValue(EUiValue::Percent, WLIB_Round(d * 100.0)); }
std::u16string BcReserve(const CCastle& city, int unitType)
{
    return BcCount(city.GetResources().GetReserveCount(unitType));
}

// Dereferences the lookup without a test, so it may be called only for buildings that have a
// dialog kind.
const CCityBuildingDialog::SKind& BcKindOf(ECityBuilding building) { return *CITY_BuildingDialogKind(building); }
} // namespace

// Null for a number outside 0..PHILOSOPHY_COUNT - 1, so -1 can stand for no philosophy; callers
// must test the result before looking the text up.
const char* CITY_PhilosophyNameKey(int philosophy)
{
    return philosophy >= 0 && philosophy < PHILOSOPHY_COUNT ? BC_PHILOSOPHY_KEYS[philosophy] : nullptr;
}

// ---- the barracks

namespace
{
using BcBarracks = CDDDlgBarracksManagement;
constexpr int BC_RESERVE_X = 500;
constexpr const char* BC_BARRACKS_CLAMP_OWNER = "CDDDlgBarracksManagement::VerticalSliderIsDraggedOutOfRange";

// The two headings at x 300 carry no value id and so have no figure. The entries at x 310 name the
// id that FigureValue answers, with the figure's x in the last field.
const SCityBuildingLine BC_BARRACKS_LINES[] = {
    {40, "LOCALTEXT_STABLEMANAGEMENT_UNITS_IN_RESERVE", {300, 60}},
    {41, "LOCALTEXT_BARRACKSMANAGEMENT_HI", {310, 80}, BcBarracks::HEAVY_RESERVE, BC_RESERVE_X},
    {43, "LOCALTEXT_BARRACKSMANAGEMENT_LI", {310, 100}, BcBarracks::LIGHT_RESERVE, BC_RESERVE_X},
    {45, "LOCALTEXT_BARRACKSMANAGEMENT_ARCHER", {310, 120}, BcBarracks::ARCHER_RESERVE, BC_RESERVE_X},
    {47, "LOCALTEXT_BARRACKSMANAGEMENT_SUPPLY", {300, 145}},
    {49, "LOCALTEXT_BARRACKSMANAGEMENT_INVENTORY", {310, 165}, BcBarracks::SUPPLIES, BC_RESERVE_X},
};

// Tracks at (x, 230); knobs at x - 10 on the bottom of the first track; icons at x - 7, 5 below the knob;
// the percentages at (x, 215).
constexpr SCityBuildingSlider BcColumn(int k, int x, const char* icon, const char* tooltip)
{
    return {BcBarracks::FIRST_KNOB + k, BcBarracks::FIRST_KNOB + k - BcBarracks::TRACK_OFFSET, {x, 230}, {x - 10, 0},
            2 + k, icon, {x - 7, 5}, tooltip, BcBarracks::FIRST_PERCENT + k, {x, 215}};
}
// Column k edits m_Shares.ad[k], so the order here (supplies, heavy infantry, light infantry,
// archers) must be the order of the city's shares.
const SCityBuildingSlider BC_BARRACKS_COLUMNS[BcBarracks::KNOBS] = {
    BcColumn(0, 40, "images\\wrld\\dlgBarracksManagement_icon_supply.BMP", "LOCALTEXT_TOOLTIP_SUPPLY"),
    BcColumn(1, 90, "images\\wrld\\dlgBarracksManagement_icon_HInf.BMP", "LOCALTEXT_TOOLTIP_H_INFANTRY_RECRUIT"),
    BcColumn(2, 140, "images\\wrld\\dlgBarracksManagement_icon_LInf.BMP", "LOCALTEXT_TOOLTIP_L_INFANTRY_RECRUIT"),
    BcColumn(3, 190, "images\\wrld\\dlgBarracksManagement_icon_Archer.BMP", "LOCALTEXT_TOOLTIP_ARCHER_RECRUIT"),
};
const SCityBuildingSliders BC_BARRACKS_SLIDERS{true,
                                              "images\\cmn\\cmn_Vertical_sliding_bar.bmp",
                                              6,
                                              "images\\cmn\\cmn_btn_Vertical_Slider.BMP",
                                              7,
                                              BC_BARRACKS_CLAMP_OWNER,
                                              BcBarracks::FIRST_KNOB,
                                              BC_BARRACKS_COLUMNS};
// The loops below run k to KNOBS and use it as a share index; this keeps knobs and shares equal in
// number when either changes.
static_assert(BcBarracks::KNOBS == CCastle::BARRACKS_SHARE_COUNT);
} // namespace

CDDDlgBarracksManagement::CDDDlgBarracksManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                                   const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Barracks), background, position, first, second, city, today),
      m_Shares(CASTLE_GetBarracksSharesToEdit(city)) // shares it cannot show start again from a quarter each
{
    // Called in the constructor body, when m_Shares is set and this class's overrides are in
    // force; a virtual call from the base constructor would not reach them.
    Build();
}

void CDDDlgBarracksManagement::BuildContent()
{
    AddSliders(BC_BARRACKS_SLIDERS);
    AddLines(BC_BARRACKS_LINES);
    // Must follow AddSliders: the knobs are looked up by id, and one that does not exist yet would
    // be skipped and stay at its placeholder height.
    SetBarracksBudgetSlidersPosition();
}

std::u16string CDDDlgBarracksManagement::FigureValue(int valueId) const
{
    switch (valueId)
    {
    case HEAVY_RESERVE: return BcReserve(City(), BC_UNIT_HEAVY_INFANTRY);
    case LIGHT_RESERVE: return BcReserve(City(), BC_UNIT_LIGHT_INFANTRY);
    case ARCHER_RESERVE: return BcReserve(City(), BC_UNIT_ARCHERS);
    case SUPPLIES: return BcCount(City().GetResources().m_nSupplies);
    default: return {};
    }
}

// An index without a knob reads as 0 instead of running past the share array.
double CDDDlgBarracksManagement::SliderValue(int index) const
{
    return index >= 0 && index < KNOBS ? m_Shares.ad[index] : 0.0;
}

// Sets each knob's height from its share. The slider works in percent, so a share of 0.25 is
// looked up as 25. All knobs use the first track's geometry, which fits because the tracks share
// the same y.
void CDDDlgBarracksManagement::SetBarracksBudgetSlidersPosition()
{
    const CDDSprite* track = GetSprite(FIRST_KNOB - TRACK_OFFSET);
    const CUiSlider slider(UI_VerticalPercentSlider(), UI_SliderGeometry(track, nullptr));
    for (int k = 0; k < KNOBS; ++k)
    {
        CDDSprite* knob = GetSprite(FIRST_KNOB + k);
        if (!knob)
            continue;
        const double percent = m_Shares.ad[k] * 100.0;
        // A share the track cannot show (or a track that cannot show any) puts the knob at the bottom
        // and the dialog's share to 0; the kit's slider never divides by a height of 0.
        const std::optional<int> y = slider.Contains(percent) ? slider.KnobPos(percent) : std::nullopt;
        if (!y)
        {
            WLIB_Log(25, "CDDDlgBarracksManagement::SetBarracksBudgetSlidersPosition()-budget percentage is %d\n",
                     WLIB_Round(percent));
            // The bottom of the track is its top plus its height, since y grows downwards. The
            // share is zeroed with it so that the knob and the value OK would store agree.
            knob->SetY(slider.Geometry().trackY + slider.Geometry().trackHeight);
            m_Shares.ad[k] = 0.0;
            continue;
        }
        knob->SetY(*y);
    }
}

// Tells whether the mouse has pulled a knob past an end of its track, and if so where the knob
// must stop. outY is written only when the answer is true, so the caller must not read it
// otherwise.
bool CDDDlgBarracksManagement::VerticalSliderIsDraggedOutOfRange(int knob, bool enabled, const CPt2i& mouse,
                                                                 int& outY) const
{
    if (!enabled)
        return false;
    // Here the knob's own track is used, found at a fixed id distance below the knob, unlike the
    // placing and reading of knobs, which go by the first track.
    const CDDSprite* track = GetSprite(knob - TRACK_OFFSET);
    CUiSlider slider(UI_VerticalPercentSlider(), UI_SliderGeometry(track, nullptr));
    const SUiKnobClamp clamp = slider.ClampDragged(track, mouse.y, BC_BARRACKS_CLAMP_OWNER, knob - FIRST_KNOB);
    if (!clamp.trackFound || !clamp.outside)
        return false;
    outY = clamp.knob;
    return true;
}

// Which knob moved does not matter: the shares depend on one another, so they are worked out
// afresh from the positions of all the knobs. The knobs themselves are not moved again, so they
// stay where the player left them while the figures show the resulting shares.
void CDDDlgBarracksManagement::OnKnobMoved(int)
{
    // Every knob is read on the first track's geometry.
    const CDDSprite* track = GetSprite(FIRST_KNOB - TRACK_OFFSET);
    const CUiSlider slider(UI_VerticalPercentSlider(), UI_SliderGeometry(track, nullptr));
    // Starts at zero so that a knob without a sprite counts as 0. The cast below drops any
    // fraction, so a position worth 33.7 enters as 33.
    int32_t raw[KNOBS] = {};
    for (int k = 0; k < KNOBS; ++k)
        if (const CDDSprite* knob = GetSprite(FIRST_KNOB + k))
            raw[k] = static_cast<int32_t>(slider.ValueAt(knob->GetY()));
    m_Shares = CAMPAIGN_BarracksSharesFromRaw(raw);
    RefreshFigures();
}

// Until this call the moves have changed only the dialog's copy; closing without OK leaves the
// city's shares alone.
void CDDDlgBarracksManagement::ApplyOk() { CAMPAIGN_SetBarracksShares(CityToChange(), m_Shares); }

// ---- the stable

namespace
{
using BcStable = CDDDlgStableManagement;
constexpr int BC_STABLE_VALUE_X = 510;

const SCityBuildingLine BC_STABLE_LINES[] = {
    {40, "LOCALTEXT_STABLEMANAGEMENT_UNITS_IN_RESERVE", {300, 100}},
    {42, "LOCALTEXT_STABLEMANAGEMENT_CAVALRY", {310, 120}, BcStable::CAVALRY_RESERVE, BC_STABLE_VALUE_X},
};
// Only where the city raises elephants.
const SCityBuildingLine BC_STABLE_ELEPHANT_LINES[] = {
    {44, "LOCALTEXT_STABLEMANAGEMENT_ELEPHANT", {310, 140}, BcStable::ELEPHANT_RESERVE, BC_STABLE_VALUE_X},
    {45, "LOCALTEXT_STABLEMANAGEMENT_RECRUITMENT", {300, 190}},
};
// The second row is the first moved down 31 pixels: track 220 to 251, knob 211 to 242, icon 215 to
// 246, percentage 213 to 244. The knobs start at the track's left end, and PlaceKnob then sets
// their x.
const SCityBuildingSlider BC_STABLE_ROWS[] = {
    {BcStable::CAVALRY_KNOB, BcStable::CAVALRY_KNOB - BcStable::TRACK_OFFSET, {356, 220}, {356, 211}, 2,
     "images\\wrld\\dlgStableManagement_icon_Cavalry.BMP", {316, 215}, "LOCALTEXT_TOOLTIP_CAVALRY_RECRUIT_RATE",
     BcStable::CAVALRY_PERCENT, {506, 213}},
    {BcStable::ELEPHANT_KNOB, BcStable::ELEPHANT_KNOB - BcStable::TRACK_OFFSET, {356, 251}, {356, 242}, 3,
     "images\\wrld\\dlgStableManagement_icon_Elephant.BMP", {316, 246}, "LOCALTEXT_TOOLTIP_ELEPHANT_RECRUIT_RATE",
     BcStable::ELEPHANT_PERCENT, {506, 244}},
};
const SCityBuildingSliders BC_STABLE_SLIDERS{false,
                                            "images\\cmn\\cmn_Horizontal_sliding_bar.bmp",
                                            4,
                                            "images\\cmn\\cmn_btn_Horizontal_Slider.BMP",
                                            5,
                                            "CDDDlgCityHallManagement::SliderIsDraggedOutOfRange",
                                            BcStable::CAVALRY_KNOB,
                                            BC_STABLE_ROWS};
} // namespace

// Both shares are copied as the city holds them, even if they do not add up to 1; they become
// complements with the first knob move.
CDDDlgStableManagement::CDDDlgStableManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                               const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Stable), background, position, first, second, city, today),
      m_dCavalry(city.m_dCavalryShare), m_dElephants(city.m_dElephantShare)
{
    Build();
}

// Cavalry and elephants share the recruitment between them, so without elephants there is nothing
// to divide. BuildContent uses the same test to leave out the sliders, which keeps the OK button
// and the sliders together.
bool CDDDlgStableManagement::HasOk() const { return City().CanRecruitUnitType(ELEPHANTS); }

void CDDDlgStableManagement::BuildContent()
{
    AddLines(BC_STABLE_LINES);
    if (!HasOk())
        return;
    AddLines(BC_STABLE_ELEPHANT_LINES);
    AddSliders(BC_STABLE_SLIDERS);
    PlaceKnob(CAVALRY_KNOB, m_dCavalry);
    PlaceKnob(ELEPHANT_KNOB, m_dElephants);
}

std::u16string CDDDlgStableManagement::FigureValue(int valueId) const
{
    switch (valueId)
    {
    case CAVALRY_RESERVE: return BcReserve(City(), BC_UNIT_CAVALRY);
    case ELEPHANT_RESERVE: return BcReserve(City(), BC_UNIT_ELEPHANTS);
    default: return {};
    }
}

// Index 0 is the cavalry; any other index reads the elephants' share.
double CDDDlgStableManagement::SliderValue(int index) const { return index == 0 ? m_dCavalry : m_dElephants; }

// Moves a knob to the x of a rate given as a fraction: 0.6 is looked up as 60. A rate the slider
// has no position for leaves the knob where it is.
void CDDDlgStableManagement::PlaceKnob(int knob, double rate)
{
    CDDSprite* sprite = GetSprite(knob);
    if (!sprite)
        return;
    // Both knobs are laid out on the first track's geometry, each on its own row.
    const CDDSprite* track = GetSprite(CAVALRY_KNOB - TRACK_OFFSET);
    if (const std::optional<int> x =
            CUiSlider(UI_CentredRateSlider(true), UI_SliderGeometry(track, sprite)).KnobPos(rate * 100.0))
        sprite->SetX(*x);
}

// Reads the dragged knob's rate and gives the rest to the other: cavalry dragged to 0.7 sets the
// elephants to 0.3 and moves their knob to match. The dragged knob is not placed again, so it does
// not jump under the mouse.
void CDDDlgStableManagement::OnKnobMoved(int index)
{
    const int moved = index == 0 ? CAVALRY_KNOB : ELEPHANT_KNOB;
    const CDDSprite* sprite = GetSprite(moved);
    if (!sprite)
        return;
    const CDDSprite* track = GetSprite(CAVALRY_KNOB - TRACK_OFFSET);
    // The slider answers in percent; the factor 0.01 brings the value back to the fraction that
    // the shares are kept in.
    const double rate =
        CUiSlider(UI_CentredRateSlider(true), UI_SliderGeometry(track, sprite)).ValueAt(sprite->GetX()) * 0.01;
    const double other = 1.0 - rate;
    if (moved == CAVALRY_KNOB)
    {
        m_dCavalry = rate;
        m_dElephants = other;
        PlaceKnob(ELEPHANT_KNOB, m_dElephants);
    }
    else
    {
        m_dElephants = rate;
        m_dCavalry = other;
        PlaceKnob(CAVALRY_KNOB, m_dCavalry);
    }
    // Lets ApplyOk tell an edited pair from the untouched copies.
    m_bChanged = true;
    RefreshFigures();
}

void CDDDlgStableManagement::ApplyOk()
{
    // Untouched, the copies are the city's own already (whether or not they are complements).
    if (m_bChanged)
        CAMPAIGN_SetStableRates(CityToChange(), m_dCavalry);
}

// ---- the arena

namespace
{
using BcArena = CDDDlgArenaManagement;
constexpr int BC_HAPPINESS_VALUE_X = 500;
// The position in the table is the show number: ids run from FIRST_SHOW in the same order, and
// OnButton gets the show back by subtraction. The tooltip key also supplies the caption beside the
// button.
const SCityBuildingButton BC_SHOW_BUTTONS[CITY_SHOW_COUNT] = {
    {BcArena::FIRST_SHOW, "images\\wrld\\dlgArenaManagement_btn_HostShow.BMP", {25, 240}, 0,
     "LOCALTEXT_TOOLTIP_ARENA_HOST_BIG_SHOW"},
    {BcArena::FIRST_SHOW + 1, "images\\wrld\\dlgArenaManagement_btn_HostMediumShow.BMP", {25, 265}, 0,
     "LOCALTEXT_TOOLTIP_ARENA_HOST_MEDIUM_SHOW"},
    {BcArena::FIRST_SHOW + 2, "images\\wrld\\dlgArenaManagement_btn_HostSmallShow.BMP", {25, 290}, 0,
     "LOCALTEXT_TOOLTIP_ARENA_HOST_SMALL_SHOW"},
};
const SCityBuildingLine BC_ARENA_LINES[] = {
    {20, "LOCALTEXT_ARENAMANAGEMENT_HAPPINESS", {300, 50}},
    {23, "LOCALTEXT_ARENAMANAGEMENT_FOOD", {310, 70}, BcArena::FOOD_VALUE, BC_HAPPINESS_VALUE_X},
    {25, "LOCALTEXT_ARENAMANAGEMENT_ENTERTAINMENT", {310, 90}, BcArena::ENTERTAINMENT_VALUE, BC_HAPPINESS_VALUE_X},
    {27, "LOCALTEXT_ARENAMANAGEMENT_SPIRITUAL", {310, 110}, BcArena::SPIRITUAL_VALUE, BC_HAPPINESS_VALUE_X},
    {29, "LOCALTEXT_ARENAMANAGEMENT_OVERALL", {310, 130}, BcArena::OVERALL_HAPPINESS, BC_HAPPINESS_VALUE_X},
};
constexpr const char* BC_QUESTION_BACKGROUND = "images\\wrld\\dlgArenaManagement_HostShowQuestion_bkgnd.BMP";
constexpr int BC_QUESTION_OK_FILE = 212, BC_QUESTION_CANCEL_FILE = 213;
// The result notice opens at the question's place and uses the same text position, so it appears
// where the question stood.
constexpr CPt2i BC_QUESTION_AT(213, 171), BC_QUESTION_TEXT_AT(50, 50), BC_QUESTION_OK_AT(450, 295),
    BC_QUESTION_CANCEL_AT(510, 295);
constexpr int BC_NOTICE_FILE = 3719;

// Shows a value out of 100: a happiness of 0.5, rounded to 50 by the caller, gives the pair 50 and
// 100.
std::u16string BcOfHundred(int32_t n) { return UI_FormatValue(EUiValue::Pair, n, 100); }
} // namespace

CDDDlgArenaManagement::CDDDlgArenaManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                             const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Arena), background, position, first, second, city, today)
{
    Build();
}

void CDDDlgArenaManagement::BuildContent()
{
    for (int show = 0; show < CITY_SHOW_COUNT; ++show)
    {
        const SCityBuildingButton& b = BC_SHOW_BUTTONS[show];
        m_apShows[show] = AddButton(b);
        // The caption starts 10 pixels right of the button, so a button 100 wide at x 25 puts it
        // at 135. A button that could not be made counts as 0 wide, and the caption stands at 35.
        const int width = m_apShows[show] ? m_apShows[show]->GetWidth() : 0;
        NewTextBlock(FIRST_CAPTION + show, BC_FONT, UI_GetLocalText(b.tooltip).c_str(), CPt2i(b.at.x + width + 10, b.at.y));
    }
    if (CAMPAIGN_IsCityFullyEntertained(City()))
        for (int show = 0; show < CITY_SHOW_COUNT; ++show)
            Dim(show);
    AddLines(BC_ARENA_LINES);
}

// The three partial values are kept as fractions and scaled here, while GetHappiness already
// answers on the scale of 100.
std::u16string CDDDlgArenaManagement::FigureValue(int valueId) const
{
    const CCastle& city = City();
    switch (valueId)
    {
    case FOOD_VALUE: return BcOfHundred(WLIB_Round(city.m_dBasicHappiness * 100.0));
    case ENTERTAINMENT_VALUE: return BcOfHundred(WLIB_Round(city.m_dEntertainmentHappiness * 100.0));
    case SPIRITUAL_VALUE: return BcOfHundred(WLIB_Round(city.m_dSpiritualHappiness * 100.0));
    case OVERALL_HAPPINESS: return BcOfHundred(city.GetHappiness());
    default: return {};
    }
}

// The translucent flag is the only record of the dimmed state, and IsShowDimmed reads it back from
// the sprite.
void CDDDlgArenaManagement::Dim(int show)
{
    if (CDDCmbSprite* button = GetShowButton(show))
    {
        button->SetTranslucent(true);
        button->SetOpacity(FULL_OPACITY);
    }
}

bool CDDDlgArenaManagement::IsShowDimmed(int show) const
{
    const CDDCmbSprite* button = GetShowButton(show);
    return button && (button->GetFlags() & DDRO_TRANSLUCENT) != 0;
}

void CDDDlgArenaManagement::OnButton(int id) { AskAboutShow(id - FIRST_SHOW); }

// Nothing is held or paid here. The question states the show's cost, and the show takes place in
// OnChildClosed if the player confirms. A number the campaign has no show for opens no question.
void CDDDlgArenaManagement::AskAboutShow(int show)
{
    const SCityShow* s = CAMPAIGN_GetCityShow(show);
    if (!s)
        return;
    const int textId = CITY_TextIndex("LOCALTEXT_ARENA_HOST_SHOW");
    const std::u16string message =
        WLIB_FormatWString(u"%s %d.\n%s", UI_GetLocalText("LOCALTEXT_ARENA_HOST_SHOW").c_str(), static_cast<int>(s->nCost),
                           UI_GetLocalText("LOCALTEXT_ARENA_HOST_SHOW_QUESTION").c_str());
    auto* question = new CDDDlgConfirm(BC_QUESTION_AT, BC_QUESTION_BACKGROUND, FILE_GetFileName(BC_QUESTION_OK_FILE),
                                       FILE_GetFileName(BC_QUESTION_CANCEL_FILE), BC_QUESTION_TEXT_AT, BC_QUESTION_OK_AT,
                                       BC_QUESTION_CANCEL_AT, textId, message.c_str(), false);
    // The show number travels with the question, offset by FIRST_SHOW_TAG, because the dialog
    // keeps no note of which show was asked about.
    question->SetSpareValue(FIRST_SHOW_TAG + show);
    // SetChild hands back the child it replaces, which must be freed here; with no earlier child
    // this deletes null, which does nothing.
    delete SetChild(question);
}

void CDDDlgArenaManagement::OnChildClosed(CDDDialog& child)
{
    // The type test has to come first: the cast is valid only for a confirm dialog, and the ||
    // keeps it from being reached for another kind of child.
    if (child.GetTypeId() != DDDLG_TYPE_CONFIRM || !static_cast<CDDDlgConfirm&>(child).m_bConfirmed)
        return;
    const int show = child.GetTag() - FIRST_SHOW_TAG;
    if (!CAMPAIGN_GetCityShow(show))
        return;
    // The player confirmed the show: it is held now, whatever the dialog does afterwards.
    const int32_t result = CAMPAIGN_HostShow(CityToChange(), show);
    auto* notice = new CDDDlgNotice(BC_NOTICE_FILE, BC_QUESTION_AT);
    if (result == CITY_SHOW_NOT_ENOUGH_GOLD)
        UI_AddTitle(*notice, NOT_ENOUGH_GOLD_TEXT, "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD", BC_QUESTION_TEXT_AT);
    else
    {
        UI_AddTitle(*notice, HAPPINESS_INCREASE_TEXT, "LOCALTEXT_ARENA_MANAGEMENT_HAPPINESS_INCREASE", BC_QUESTION_TEXT_AT);
        if (CAMPAIGN_IsCityFullyEntertained(City()))
            Dim(show);
        // The figures are read from the city again, so the happiness lines show the effect of the
        // show at once. Without enough gold this is skipped.
        RefreshFigures();
    }
    // The closing question is the current child: the notice takes its place (the caller deletes it).
    SetChild(notice);
}

// ---- the library

namespace
{
using BcLibrary = CDDDlgLibraryManagement;
constexpr const char* BC_PROMOTE_IMAGE = "images\\wrld\\dlgLibManagment_btn_currPhilPromoted.bmp";
constexpr CPt2i BC_PROMOTE_AT(35, 270);
constexpr CPt2i BC_PROMOTE_TEXT_OFFSET(10, 2);
constexpr const char* BC_CHOICE_BACKGROUND = "images\\wrld\\dlgPhilosophySel_bkgnd.bmp";
constexpr CPt2i BC_CHOICE_AT(212, 170), BC_CHOICE_OK_AT(465, 300), BC_CHOICE_CANCEL_AT(520, 300);
constexpr int BC_INFLUENCE_VALUE_X = 500;

const SCityBuildingLine BC_PROMOTED_LINES[] = {
    {BcLibrary::PROMOTED_LABEL, "LOCALTEXT_B_MANAGEMENT_PROMOTED_PHIL", {25, 250}},
};
const SCityBuildingButton BC_PROMOTE_BUTTON{BcLibrary::PROMOTE_BUTTON, BC_PROMOTE_IMAGE, BC_PROMOTE_AT, 2, nullptr};

// The bonus lines: from y 160 every 20 pixels, label 41 + 2k, value 42 + 2k.
struct SBcBonus
{
    const char* key;
    int aspect;
};
// The position sets the line's place and ids, the aspect is the argument for GetPhilosophyFactor.
// The two are separate numberings: the last entry is at position 6 but asks for aspect 7.
constexpr SBcBonus BC_BONUSES[] = {
    {"LOCALTEXT_BRARYMANAGEMENT_HAPP_BONUS", 0},
    {"LOCALTEXT_BRARYMANAGEMENT_PRODUCTION_BONUS", 1},
    {"LOCALTEXT_BRARYMANAGEMENT_CUL_BONUS", 2},
    {"LOCALTEXT_BRARYMANAGEMENT_TRADE_BONUS", 3},
    {"LOCALTEXT_BRARYMANAGEMENT_MAX_RECRUITMENT_BONUS", 4},
    {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_COMBAT_SKILL", 5},
    {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_HONOUR_BONUS", 7},
};
constexpr int BC_BONUS_COUNT = static_cast<int>(std::size(BC_BONUSES));
// For k = 3 the line is at y 160 + 60 = 220 with label id 47 and value id 48. Values thus sit at
// odd distances from FIRST_BONUS_LABEL, which FigureValue relies on.
constexpr SCityBuildingLine BcBonusLine(int k)
{
    return {BcLibrary::FIRST_BONUS_LABEL + 2 * k, BC_BONUSES[k].key, {300, 160 + BC_LINE_STEP * k},
            BcLibrary::FIRST_BONUS_LABEL + 2 * k + 1, BC_INFLUENCE_VALUE_X};
}
// The influence: the three leading philosophies (named by the library), "other" and the bonuses.
constexpr SCityBuildingLine BcLeadingLine(int place)
{
    return {BcLibrary::FIRST_LEADING_NAME + place, nullptr, {310, 70 + BC_LINE_STEP * place},
            BcLibrary::FIRST_LEADING_VALUE + place, BC_INFLUENCE_VALUE_X};
}
const SCityBuildingLine BC_INFLUENCE_LINES[] = {
    {BcLibrary::INFLUENCE_HEADER, "LOCALTEXT_BRARYMANAGEMENT_PHIL_INFLUENCE", {300, 50}},
    BcLeadingLine(0),
    BcLeadingLine(1),
    BcLeadingLine(2),
    {BcLibrary::OTHER_LABEL, "LOCALTEXT_PHIL_OTHER", {310, 70 + BC_LINE_STEP * BcLibrary::LEADING},
     BcLibrary::OTHER_VALUE, BC_INFLUENCE_VALUE_X},
    BcBonusLine(0),
    BcBonusLine(1),
    BcBonusLine(2),
    BcBonusLine(3),
    BcBonusLine(4),
    BcBonusLine(5),
    BcBonusLine(6),
};
// The bonus lines above are written out one by one, so a new entry in BC_BONUSES also needs its
// own BcBonusLine there.
static_assert(BC_BONUS_COUNT == 7);

std::u16string BcPhilosophyName(int p)
{
    const char* key = CITY_PhilosophyNameKey(p);
    return key ? UI_GetLocalText(key) : std::u16string();
}
} // namespace

CDDDlgLibraryManagement::CDDDlgLibraryManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                                 const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Library), background, position, first, second, city, today),
      m_nPromotedPhilosophy(city.m_nPromotedPhilosophy)
{
    Build();
}

void CDDDlgLibraryManagement::PickLeadingPhilosophies(int n)
{
    // The count is held within 0..LEADING so that no more places are asked for than m_anLeading is
    // meant to hold.
    CASTLE_PickLeadingPhilosophies(City(), m_anLeading, std::clamp(n, 0, static_cast<int>(LEADING)));
}

// A place that no philosophy fills counts as 0, so it adds nothing to the sum behind the "other"
// line.
double CDDDlgLibraryManagement::LeadingShare(int place) const
{
    const int p = GetLeadingPhilosophy(place);
    return p >= 0 && p < PHILOSOPHY_COUNT ? City().m_adPhilosophyShares[p] : 0.0;
}

void CDDDlgLibraryManagement::BuildContent()
{
    AddLines(BC_PROMOTED_LINES);
    AddButton(BC_PROMOTE_BUTTON);
    // The name lies on the promote button, at (45, 272) against the button's (35, 270), and gets a
    // z of its own because the two overlap.
    if (CTextBlock* name = NewTextBlock(PROMOTED_NAME, BC_FONT, BcPhilosophyName(m_nPromotedPhilosophy).c_str(),
                                        CPt2i(BC_PROMOTE_AT.x + BC_PROMOTE_TEXT_OFFSET.x, BC_PROMOTE_AT.y + BC_PROMOTE_TEXT_OFFSET.y)))
        name->m_nZ = GetBaseZ() + 3;
    // Must come before the influence lines are added: their names and shares are looked up through
    // the ranking made here.
    PickLeadingPhilosophies(LEADING);
    AddLines(BC_INFLUENCE_LINES);
}

// Serves the lines made by BcLeadingLine; the distance of the label id from FIRST_LEADING_NAME is
// the place, 0 for the strongest.
std::u16string CDDDlgLibraryManagement::FigureLabel(const SCityBuildingLine& line) const
{
    return BcPhilosophyName(GetLeadingPhilosophy(line.labelId - FIRST_LEADING_NAME));
}

std::u16string CDDDlgLibraryManagement::FigureValue(int valueId) const
{
    if (valueId >= FIRST_LEADING_VALUE && valueId < FIRST_LEADING_VALUE + LEADING)
        return BcPercent(LeadingShare(valueId - FIRST_LEADING_VALUE));
    if (valueId == OTHER_VALUE)
    {
        // "Other" is what the leading places leave of the whole: shares of 0.4, 0.3 and 0.1 leave
        // 0.2, shown as 20 percent.
        double sum = 0.0;
        for (int place = 0; place < LEADING; ++place)
            sum += LeadingShare(place);
        return BcPercent(1.0 - sum);
    }
    // Turns a value id back into its bonus: 46 gives (46 - 41 - 1) / 2 = 2. The test below rejects
    // label ids, which lie at even distances, and ids outside the table before the index is used.
    const int bonus = (valueId - FIRST_BONUS_LABEL - 1) / 2;
    if (valueId > FIRST_BONUS_LABEL && (valueId - FIRST_BONUS_LABEL) % 2 == 1 && bonus < BC_BONUS_COUNT)
        return BcPercent(City().GetPhilosophyFactor(BC_BONUSES[bonus].aspect) - 1.0);
    return {};
}

void CDDDlgLibraryManagement::OnButton(int id)
{
    if (id != PROMOTE_BUTTON)
        return;
    delete SetChild(new CDDDlgPhilosophySel(BC_CHOICE_BACKGROUND, BC_CHOICE_AT, BC_CHOICE_OK_AT, BC_CHOICE_CANCEL_AT,
                                            m_nPromotedPhilosophy, City()));
}

void CDDDlgLibraryManagement::OnChildClosed(CDDDialog& child)
{
    if (child.GetTypeId() != DDDLG_TYPE_PHILOSOPHY_SELECTION)
        return;
    const auto& choice = static_cast<const CDDDlgPhilosophySel&>(child);
    // The player chose: the city promotes it now, whatever the dialog does afterwards.
    if (!choice.m_bAccepted || !CAMPAIGN_SetPromotedPhilosophy(CityToChange(), choice.m_nPhilosophy))
        return;
    // The influence and bonus lines stay as they were opened.
    m_nPromotedPhilosophy = choice.m_nPhilosophy;
    SetText(PROMOTED_NAME, BcPhilosophyName(m_nPromotedPhilosophy));
}
