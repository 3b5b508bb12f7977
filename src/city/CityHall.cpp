/*
 * Runs the dialog in which a player sets a city's tax rate, payroll and building budgets by
 * sliders, and the national tax too when the city is the capital. Build creates the sprites and
 * texts, places each knob from the city's current figures and fills in the sums. A press stores
 * the knob's id in m_nDraggedSlider, each mouse move then goes through the clamp to OnDragged, and
 * the release ends the drag. OnDragged writes straight into the city and the summary is read back
 * from it, so accepting has nothing left to apply, while cancelling depends on the snapshot taken
 * before Build.
 */
#include "city/CityHall.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "city/CityLookups.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "shell/DDDlgConfirm.h"
#include "shell/filedefs.h"
#include "ui/LabelValue.h"
#include "ui/Slider.h"
#include "ui/Texts.h"

#include <algorithm>
#include <optional>

// One line of the building list. The slot indexes the city's m_aBuildings, icon is used as both
// the image set's and the sprite's id, and valueText is the text block showing the budget. The
// knob id also indexes m_abDimmed, so it must stay below 40.
struct CDDDlgCityHallManagement::SRow
{
    int slot;
    int icon;
    const char* iconPath;
    const char* tooltip;
    int knob; // its track is knob - 10
    int valueText;
    float iconOpacity; // while the building is not finished
};

namespace
{
using D = CDDDlgCityHallManagement;
constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
constexpr const char* CANCEL_IMAGE = "images\\cmn\\cmn_btn_cancelSmall.bmp";
constexpr const char* TRACK_IMAGE = "images\\cmn\\cmn_Horizontal_sliding_bar.bmp";
constexpr const char* KNOB_IMAGE = "images\\cmn\\cmn_btn_Horizontal_Slider.BMP";
constexpr int TRACK_SET = 12;
constexpr int KNOB_SET = 22;
constexpr CPt2i OK_AT(440, 395);
constexpr CPt2i CANCEL_AT(498, 395);
constexpr int FONT = 0;
// A row's y is 184 + 31 * n: the market, fourth in ROWS, stands at 184 + 3 * 31 = 277.
constexpr int FIRST_ROW_Y = 184;
constexpr int ROW_STEP = 31;
constexpr int BUILDING_ICON_X = 301;
constexpr int BUILDING_TRACK_X = 341;
constexpr int BUILDING_VALUE_X = 471;
constexpr int LEFT_TRACK_X = 80;
constexpr int TRADE_GAP = 125;   // the trade line is padded while its label is at most 124 pixels wide
constexpr int SUMMARY_GAP = 155; // the summary lines while below 155
constexpr int VALUE_X = 200;
constexpr int WARNING_FILE_OK = 212;
constexpr int WARNING_FILE_CANCEL = 213;
constexpr CPt2i WARNING_AT(213, 171);
constexpr CPt2i WARNING_TEXT_AT(50, 50);
constexpr CPt2i WARNING_OK_AT(450, 295);
constexpr CPt2i WARNING_CANCEL_AT(510, 295);
constexpr const char* SLIDER_OWNER = "CDDDlgCityHallManagement::SliderIsDraggedOutOfRange";

// The order here is the order on screen, which is not that of the knob ids: the shipyard's knob is
// 26 but its row comes last. RowOfKnob therefore searches by id and never computes an index.
const D::SRow ROWS[] = {
    {CCastle::SLOT_BARRACKS, 2, "images\\wrld\\dlgCityHallManagement_icon_barracks.BMP", "LOCALTEXT_TOOLTIP_BARRACKS",
     D::BARRACKS_KNOB, 4, 0.4f},
    {CCastle::SLOT_STABLE, 3, "images\\wrld\\dlgCityHallManagement_icon_stable.BMP", "LOCALTEXT_TOOLTIP_STABLE",
     D::STABLE_KNOB, 5, 0.4f},
    {CCastle::SLOT_LIBRARY, 4, "images\\wrld\\dlgCityHallManagement_icon_lib.BMP", "LOCALTEXT_TOOLTIP_LIB",
     D::LIBRARY_KNOB, 6, 0.6f},
    {CCastle::SLOT_MARKET, 6, "images\\wrld\\dlgCityHallManagement_icon_market.BMP", "LOCALTEXT_TOOLTIP_MARKET",
     D::MARKET_KNOB, 8, 0.6f},
    {CCastle::SLOT_ARENA, 7, "images\\wrld\\dlgCityHallManagement_icon_arena.BMP", "LOCALTEXT_TOOLTIP_ARENA",
     D::ARENA_KNOB, 9, 0.6f},
    {CCastle::SLOT_SHIPYARD, 5, "images\\wrld\\dlgCityHallManagement_icon_shipyard.BMP", "LOCALTEXT_TOOLTIP_SHIPYARD",
     D::SHIPYARD_KNOB, 7, 0.6f},
};

// Returns null for a knob that is not a building's, which PlaceKnob and OnDragged use to tell a
// budget slider from anything else.
const D::SRow* RowOfKnob(int knob)
{
    for (const D::SRow& row : ROWS)
        if (row.knob == knob)
            return &row;
    return nullptr;
}

// These three sliders work in percent of a rate; the others work in money up to the building's
// requirement.
bool IsRateKnob(int knob) { return knob == D::TAX_KNOB || knob == D::PAYROLL_KNOB || knob == D::NATIONAL_TAX_KNOB; }

// Rounded, not cut: 0.29 * 100 comes out just below 29 in a double, and a plain cast would show
// 28%.
std::u16string Percent(double rate) { return WLIB_FormatWString(u"%d%%", WLIB_Round(rate * 100.0)); }
std::u16string Plain(int32_t v) { return WLIB_FormatWString(u"%d", static_cast<int>(v)); }
// The cast matches %d, so the figures are expected to fit in an int. The leading space keeps the
// number off the padded label before it.
std::u16string Spaced(int64_t v) { return WLIB_FormatWString(u" %d", static_cast<int>(v)); }
} // namespace

// The snapshot is taken in the initialiser list, so it precedes Build, which already hands the
// city to CAMPAIGN_FillMarketCapacity while placing the market's knob. Taking it any later would
// give Cancel a different starting point.
CDDDlgCityHallManagement::CDDDlgCityHallManagement(const char* background, const CPt2i& position, CCastle& city)
    : CDDDialog(background, position, 0, DDDLG_TYPE_CITY_HALL_MANAGEMENT, false), m_City(city),
      m_bCapital(city.IsCapital()), m_Snapshot(SCityBudgetSnapshot::Take(city))
{
    // The limits are read as the last month left them: opening and cancelling changes nothing.
    Build();
    // The city hall's income is the sum of the budgets; a tally that disagrees is only reported.
    int32_t six = 0;
    // All six slots count, the shipyard too, even when the city has no harbour and its row is not
    // shown.
    for (const SRow& row : ROWS)
        six += city.m_aBuildings[row.slot].m_nBudget;
    if (city.m_nBuildingSpendingTally != six)
        WLIB_Log(100,
                 "CDDDlgCityHallManagement::CDDDlgCityHallManagement m_nCityHallIncome:%d not equal to budget for all "
                 "buildings:%d\n",
                 static_cast<int>(city.m_nBuildingSpendingTally), static_cast<int>(six));
}

// The range test protects the array and makes NOT_DRAGGING (-1) simply not dimmed. Only
// BuildBuildingRow sets a flag, so the rate knobs are never dimmed.
bool CDDDlgCityHallManagement::IsDimmed(int knob) const { return knob >= 0 && knob < 40 && m_abDimmed[knob]; }

// A knob without a sprite is refused first: the shipyard's without a harbour, or the national tax
// outside the capital. Rate knobs need nothing more, but a building's knob also needs the building
// to stand, so a row can look normal and still refuse the drag.
bool CDDDlgCityHallManagement::CanDrag(int knob) const
{
    if (!GetSprite(knob) || IsDimmed(knob))
        return false;
    if (IsRateKnob(knob))
        return true;
    const CCastleResource& r = m_City.GetResources();
    switch (knob)
    {
    case BARRACKS_KNOB: return r.m_nBarracksBuilt > 0;
    case STABLE_KNOB: return r.m_nStablesBuilt > 0;
    case LIBRARY_KNOB: return r.m_nLibrariesBuilt > 0;
    case MARKET_KNOB: return r.m_nMarketsBuilt > 0;
    case ARENA_KNOB: return r.m_nArenasBuilt > 0;
    // The shipyard is judged by its level and not by a count; 100 is the same limit below which
    // BuildBuildingRow treats a building as unfinished.
    case SHIPYARD_KNOB: return m_City.m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel >= 100;
    default: return false;
    }
}

// An id with no text block is ignored, so callers need not check whether the line was built.
void CDDDlgCityHallManagement::SetValue(int id, const std::u16string& text)
{
    if (CTextBlock* block = GetTextBlock(id))
        block->SetText(text);
}

// The order matters: the two shared image sets come before the rows that fetch them by id, and the
// sprites before the PlaceKnob loop that measures them. Blocks created with an empty text get
// their figures from UpdateSummary at the end.
void CDDDlgCityHallManagement::Build()
{
    // Sprite ids share one numbering: 0 and 1 are the buttons, 2 to 11 the icons, 12 to 20 the
    // tracks and 22 to 30 the knobs. Text blocks are looked up separately, so text 3 (the tax
    // percentage) and icon 3 (the stable) do not clash.
    m_pOk = NewCmb3(OK_IMAGE, OK_BUTTON, OK_BUTTON, OK_AT.x, OK_AT.y, -1, true);
    m_pCancel = NewCmb3(CANCEL_IMAGE, CANCEL_BUTTON, CANCEL_BUTTON, CANCEL_AT.x, CANCEL_AT.y, -1, true);
    CDDImageSet* tracks = NewImageSet(TRACK_IMAGE, TRACK_SET, 1, 1, true);
    CDDImageSet* knobs = NewImageSet(KNOB_IMAGE, KNOB_SET, 1, 2, true);
    // The track's id follows from the knob's: the tax knob 22 gets track 12. The knob is first put
    // at the track's start and moved to its real place by PlaceKnob.
    auto slider = [&](int knob, int trackX, int trackY, int knobY)
    {
        if (tracks)
            NewSprite2(tracks, knob - TRACK_OFFSET, trackX, trackY, -1);
        if (knobs)
            NewSprite2(knobs, knob, trackX, knobY, 1);
    };
    auto icon = [&](int id, const char* path, int x, int y, const char* tip)
    {
        CDDSprite* sprite = NewImageSetAndSprite(path, id, id, 1, 1, x, y, 0, true);
        if (sprite)
            NewToolTip(sprite, UI_GetLocalBlock(tip));
        return sprite;
    };
    auto text = [&](int id, const std::u16string& t, int x, int y) { NewTextBlock(id, FONT, t.c_str(), CPt2i(x, y)); };
    auto dotted = [&](int id, const char* key, int x, int y, int gap)
    { text(id, UI_PadLabel(UI_GetLocalText(key), FONT, gap), x, y); };

    UI_AddTitle(*this, 0, "LOCALTEXT_CITYHALL_MANAGEMENT_TITLE", CPt2i(276, 14));
    // Expenses: the payroll and the buildings' budgets.
    UI_AddTitle(*this, 29, "LOCALTEXT_CITYHALL_EXPENSES_TITLE", CPt2i(281, 69));
    text(15, UI_GetLocalText("LOCALTEXT_CITYHALLMANAGEMENT_PERSONNEL_PAYROLL"), 291, 84);
    text(PAYROLL_AMOUNT, Plain(m_City.GetPersonnelPayroll()), 471, 107);
    icon(11, "images\\wrld\\dlgCityHallManagement_icon_payroll.BMP", 301, 109, "LOCALTEXT_TOOLTIP_CITYHALL_PERSONNELCOST");
    slider(PAYROLL_KNOB, BUILDING_TRACK_X, 114, 105);
    text(17, UI_GetLocalText("LOCALTEXT_CITYHALLMANAGEMENT_BUILDING_BUDGETS"), 291, 154);
    int y = FIRST_ROW_Y;
    for (const SRow& row : ROWS)
    {
        // Skipped before y advances, so no empty row is left. Knob 26 then has no sprite, which
        // PlaceKnob, OnLButtonDown and CanDrag each check for.
        if (row.slot == CCastle::SLOT_SHIPYARD && !m_City.HasHarbour())
            continue;
        BuildBuildingRow(row, y);
        y += ROW_STEP;
    }
    // Income: trade, the city's tax and, in the capital, the nation's.
    UI_AddTitle(*this, 28, "LOCALTEXT_CITYHALL_INCOME_TITLE", CPt2i(35, 155));
    text(22, UI_GetLocalText("LOCALTEXT_CITYHALLMANAGEMENT_TRADE_INCOME"), 45, 170);
    dotted(35, "LOCALTEXT_CITYHALLMANAGEMENT_TRADE_INCOME", 75, 185, TRADE_GAP);
    text(TRADE_INCOME, u"", VALUE_X, 185);
    icon(8, "images\\wrld\\dlgCityHallManagement_icon_trade.BMP", 55, 185, "LOCALTEXT_TOOLTIP_CITYHALL_TRADE_INCOME");
    UI_AddTitle(*this, 2, "LOCALTEXT_CITYHALL_MANAGEMENT_TAX_RATE", CPt2i(45, 220));
    text(TAX_PERCENT, Percent(m_City.m_dTaxRate), 165, 223);
    text(CITY_TAX_INCOME, u"", VALUE_X, 240);
    icon(9, "images\\wrld\\dlgCityHallManagement_icon_citytax.BMP", 55, 235, "LOCALTEXT_TOOLTIP_CITYHALL_CITYTAX_INCOME");
    slider(TAX_KNOB, LEFT_TRACK_X, 250, 240);
    // The national tax lines exist only in the capital, which is why UpdateSummary tests
    // m_bCapital as well. Without an owner nation the rate is shown as 0%.
    if (m_bCapital)
    {
        const CNation* nation = m_City.GetOwnerNation();
        text(26, UI_GetLocalText("LOCALTEXT_CITYHALLMANAGEMENT_NATIONAL_TAX_INCOME"), 45, 270);
        text(NATIONAL_TAX_PERCENT, Percent(nation ? nation->m_dNationalTaxRate : 0.0), 165, 273);
        text(NATIONAL_TAX_INCOME, u"", VALUE_X, 290);
        icon(10, "images\\wrld\\dlgCityHallManagement_icon_nationaltax.BMP", 55, 285,
             "LOCALTEXT_TOOLTIP_CITYHALL_NATIONALTAX_INCOME");
        slider(NATIONAL_TAX_KNOB, LEFT_TRACK_X, 300, 290);
    }
    // The summary.
    UI_AddTitle(*this, 30, "LOCALTEXT_CITYHALL_SUMMARY_TITLE", CPt2i(35, 338));
    dotted(31, "LOCALTEXT_CITYHALL_CURRENT_BALANCE_TITLE", 45, 353, SUMMARY_GAP);
    text(GOLD, Spaced(m_City.GetResources().m_nTreasury), VALUE_X, 353);
    dotted(24, "LOCALTEXT_CITYHALLMANAGEMENT_ESTIMATED_INCOME", 45, 368, SUMMARY_GAP);
    text(TOTAL_INCOME, u"", VALUE_X, 368);
    dotted(18, "LOCALTEXT_CITYHALLMANAGEMENT_ESTIMATED_EXPENSE", 45, 383, SUMMARY_GAP);
    text(EXPENSES, u"", VALUE_X, 383);
    dotted(33, "LOCALTEXT_CITYHALL_END_OF_TURN_BALANCE_TITLE", 45, 398, SUMMARY_GAP);
    text(BALANCE, u"", VALUE_X, 398);

    // The loop relies on the knob ids running without a gap from 22 to 30; a new knob outside that
    // range would be neither placed here nor found by OnLButtonDown.
    for (int knob = TAX_KNOB; knob <= NATIONAL_TAX_KNOB; ++knob)
        PlaceKnob(knob);
    UpdateSummary();
}

// The given y is the track's; the other parts are set above it to line up. For the first row at
// 184 the icon goes to 179, the knob to 175 and the value to 177.
void CDDDlgCityHallManagement::BuildBuildingRow(const SRow& row, int y)
{
    const CCastleBuilding& slot = m_City.m_aBuildings[row.slot];
    CDDSprite* icon = NewImageSetAndSprite(row.iconPath, row.icon, row.icon, 1, 1, BUILDING_ICON_X, y - 5, 0, true);
    if (icon)
        NewToolTip(icon, UI_GetLocalBlock(row.tooltip));
    // Build must have created both sets already. If one is missing, its sprite is left out and the
    // budget is still written.
    CDDImageSet* tracks = GetImageSet(TRACK_SET);
    CDDImageSet* knobs = GetImageSet(KNOB_SET);
    CDDSprite* track = tracks ? NewSprite2(tracks, row.knob - TRACK_OFFSET, BUILDING_TRACK_X, y, -1) : nullptr;
    CDDSprite* knob = knobs ? NewSprite2(knobs, row.knob, BUILDING_TRACK_X, y - 9, 1) : nullptr;
    NewTextBlock(row.valueText, FONT, Plain(slot.m_nBudget).c_str(), CPt2i(BUILDING_VALUE_X, y - 7));
    const bool unfinished = slot.m_nLevel < 100;
    // Two cases lock the slider: an unfinished building, and a requirement below 1, which leaves
    // the slider no range. Only the first also fades the icon, so a finished building without a
    // requirement keeps a full icon beside a dimmed track.
    if (unfinished || slot.m_nRequirement < 1)
    {
        m_abDimmed[row.knob] = true;
        for (CDDSprite* sprite : {track, knob})
            if (sprite)
            {
                sprite->SetTranslucent(true);
                sprite->SetOpacity(DIMMED_TRACK_OPACITY);
            }
    }
    if (unfinished && icon)
    {
        icon->SetTranslucent(true);
        icon->SetOpacity(row.iconOpacity);
    }
}

// Puts a knob where the city's present value belongs; OnDragged does the reverse. It sets no rate
// or budget, so placing the knobs does not round the stored values.
void CDDDlgCityHallManagement::PlaceKnob(int knob)
{
    CDDSprite* sprite = GetSprite(knob);
    if (!sprite)
        return;
    const CDDSprite* track = GetSprite(knob - TRACK_OFFSET);
    const CNation* nation = m_City.GetOwnerNation();
    std::optional<int> x;
    if (IsRateKnob(knob))
    {
        // Rates are stored as fractions while the slider counts in percent, so 0.25 is placed at
        // 25.
        const double rate = knob == TAX_KNOB       ? m_City.m_dTaxRate
                            : knob == PAYROLL_KNOB ? m_City.m_dPayrollFactor
                                                   : (nation ? nation->m_dNationalTaxRate : 0.0);
        x = CUiSlider(UI_CentredRateSlider(true), UI_SliderGeometry(track, sprite)).KnobPos(rate * 100.0);
    }
    else if (const SRow* row = RowOfKnob(knob))
    {
        // Through the kit's slider: a limit of 0 puts the knob at the track's start, a budget above the
        // limit at its end.
        const CCastleBuilding& slot = m_City.m_aBuildings[row->slot];
        x = CUiSlider(UI_CentredBudgetSlider(std::max(0, slot.m_nRequirement)), UI_SliderGeometry(track, sprite))
                .KnobPos(slot.m_nBudget);
        if (row->slot == CCastle::SLOT_MARKET)
            CAMPAIGN_FillMarketCapacity(m_City);
    }
    if (x)
        sprite->SetX(*x);
}

// Takes a knob position already clamped by OnMouseMove, turns it into a value and stores that in
// the city. The texts show what the city holds after the setter ran, not what the mouse asked for,
// so a value adjusted by the setter appears as it was stored.
void CDDDlgCityHallManagement::OnDragged(int knobX)
{
    const int knob = m_nDraggedSlider;
    CDDSprite* sprite = GetSprite(knob);
    const CDDSprite* track = GetSprite(knob - TRACK_OFFSET);
    if (!sprite)
        return;
    sprite->SetX(knobX);
    // The geometry in screen coordinates, as the mouse is.
    SUiSliderGeometry geometry = UI_SliderGeometry(track, sprite);
    if (IsRateKnob(knob))
    {
        // The slider answers in percent and the model wants a fraction: 40 becomes 0.40, the
        // inverse of the step in PlaceKnob.
        const double rate = CUiSlider(UI_CentredRateSlider(true), geometry).ValueAt(knobX) * 0.01;
        if (knob == TAX_KNOB)
        {
            CAMPAIGN_SetCityTaxRate(m_City, rate);
            SetValue(TAX_PERCENT, Percent(m_City.m_dTaxRate));
        }
        else if (knob == NATIONAL_TAX_KNOB)
        {
            CAMPAIGN_SetNationalTaxRate(m_City, rate);
            if (const CNation* nation = m_City.GetOwnerNation())
                SetValue(NATIONAL_TAX_PERCENT, Percent(nation->m_dNationalTaxRate));
        }
        else
        {
            // The payroll slider moves a factor, but the line beside it shows the resulting amount
            // of money.
            CAMPAIGN_SetPayrollFactor(m_City, rate);
            SetValue(PAYROLL_AMOUNT, Plain(m_City.GetPersonnelPayroll()));
        }
    }
    else if (const SRow* row = RowOfKnob(knob))
    {
        // The requirement is read again at each move, with a negative one taken as 0. The slider's
        // value is then cut to whole money: 37.9 is passed on as 37.
        const int32_t limit = std::max(0, m_City.m_aBuildings[row->slot].m_nRequirement);
        const double value = CUiSlider(UI_CentredBudgetSlider(limit), geometry).ValueAt(knobX);
        const int32_t budget = CAMPAIGN_SetBuildingBudget(m_City, row->slot, static_cast<int32_t>(value));
        SetValue(row->valueText, Plain(budget));
    }
    UpdateSummary();
}

// Reads its figures from the city, so it has to run after the model was changed. The treasury is
// not among them: it is written once in Build, and only the estimates follow the sliders.
void CDDDlgCityHallManagement::UpdateSummary()
{
    SetValue(EXPENSES, Spaced(CASTLE_GetShownExpenses(m_City)));
    SetValue(CITY_TAX_INCOME, Spaced(CASTLE_ReadTaxIncome(m_City, false, 1.0)));
    SetValue(TRADE_INCOME, Spaced(m_City.m_nTradeIncome));
    SetValue(TOTAL_INCOME, Spaced(CASTLE_GetShownIncome(m_City)));
    SetValue(BALANCE, Spaced(CASTLE_GetProjectedBalance(m_City)));
    if (m_bCapital)
        if (const CNation* nation = m_City.GetOwnerNation())
            SetValue(NATIONAL_TAX_INCOME, Spaced(CASTLE_ReadNationCityIncome(*nation, 1.0)));
}

// The type is checked before the cast because any child dialog may close here. The sliders have
// already written their changes, so accepting only sets the flag and closes.
int CDDDlgCityHallManagement::HandleDialogClosing(CDDDialog* child)
{
    // The warning's OK closes with the changes; its Cancel leaves the dialog open as it is.
    if (child && child->GetTypeId() == DDDLG_TYPE_CONFIRM && static_cast<CDDDlgConfirm*>(child)->m_bConfirmed)
    {
        m_bAccepted = true;
        RequestClose();
    }
    return 0;
}

LRESULT CDDDlgCityHallManagement::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgCityHallManagement::HandleMessage\n");
    if (passOn)
        *passOn = false;
    // Worked out for each message, but meaningful only for the mouse ones; a key press carries
    // other data in lParam and does not use it.
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN: OnLButtonDown(point); break;
    case WM_MOUSEMOVE: OnMouseMove(point); break;
    case WM_LBUTTONUP: OnLButtonUp(point); break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            Cancel();
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The drag is ended before the restore: a later mouse move with a knob still held would write into
// the restored city again.
void CDDDlgCityHallManagement::Cancel()
{
    // The city goes back to what it was when the dialog opened.
    m_nDraggedSlider = NOT_DRAGGING;
    m_Snapshot.Restore(m_City);
    m_bAccepted = false;
    RequestClose();
}

void CDDDlgCityHallManagement::OnLButtonDown(const CPt2i& point)
{
    // The loop does not stop at the first hit, so where two knobs overlap the one with the higher
    // id is taken.
    for (int knob = TAX_KNOB; knob <= NATIONAL_TAX_KNOB; ++knob)
    {
        const CDDSprite* sprite = GetSprite(knob);
        if (sprite && sprite->HitTest(point, true) && CanDrag(knob))
            m_nDraggedSlider = knob;
    }
    DD_PressButtonsAt({m_pOk, m_pCancel}, point);
}

void CDDDlgCityHallManagement::OnMouseMove(const CPt2i& point)
{
    m_ptMouse = point;
    if (m_nDraggedSlider == NOT_DRAGGING)
        return;
    const CDDSprite* track = GetSprite(m_nDraggedSlider - TRACK_OFFSET);
    // The rate slider serves the building knobs too, because only a position is wanted here;
    // OnDragged picks the right scale for the value. The last argument to the clamp is the knob's
    // index from 0, so the library's 25 gives 3. Without a track the raw mouse x is used.
    CUiSlider slider(UI_CentredRateSlider(true), UI_SliderGeometry(track, GetSprite(m_nDraggedSlider)));
    const SUiKnobClamp clamp = slider.ClampDragged(track, point.x, SLIDER_OWNER, m_nDraggedSlider - TAX_KNOB);
    OnDragged(clamp.trackFound ? clamp.knob : point.x);
}

void CDDDlgCityHallManagement::OnLButtonUp(const CPt2i& point)
{
    // The result is the index in the list given: 0 for OK, 1 for Cancel, and a release elsewhere
    // just ends the drag.
    const int released = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
    m_nDraggedSlider = NOT_DRAGGING;
    if (released == 0)
    {
        // A balance of exactly 0 passes without a question. Below 0 the dialog stays open under
        // the warning, and HandleDialogClosing decides when that closes.
        if (CASTLE_GetProjectedBalance(m_City) < 0)
            SetChild(new CDDDlgConfirm(WARNING_AT, "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp",
                                       FILE_GetFileName(WARNING_FILE_OK), FILE_GetFileName(WARNING_FILE_CANCEL),
                                       WARNING_TEXT_AT, WARNING_OK_AT, WARNING_CANCEL_AT,
                                       CITY_TextIndex("LOCALTEXT_CITYHALL_NEGATIVE_BUDGET_WARNING"), -1, -1, -1, -1));
        else
        {
            m_bAccepted = true;
            RequestClose();
        }
    }
    else if (released == 1)
        Cancel();
}
