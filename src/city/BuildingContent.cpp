#include "city/BuildingContent.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityBuildingActions.h"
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

namespace
{
constexpr int BC_FONT = 0;
constexpr int BC_LINE_STEP = 20;

const char* const BC_PHILOSOPHY_KEYS[PHILOSOPHY_COUNT] = {
    "LOCALTEXT_PHIL_NONE",        "LOCALTEXT_PHIL_MILITARISM", "LOCALTEXT_PHIL_AGRARIANISM",
    "LOCALTEXT_PHIL_MERCANTILISM", "LOCALTEXT_PHIL_CONFUCIANISM", "LOCALTEXT_PHIL_LEGALISM",
    "LOCALTEXT_PHIL_EPICUREANISM", "LOCALTEXT_PHIL_TAOISM",    "LOCALTEXT_PHIL_CYNICISM",
    "LOCALTEXT_PHIL_BUDDHISM",    "LOCALTEXT_PHIL_STOICISM",
};

// A label in font 0 padded with dots up to its value's column, and the value.
void BcLine(CDDDialog& d, int labelId, const std::u16string& label, const CPt2i& at, int valueId,
          const std::u16string& value, int valueX)
{
    d.NewTextBlock(labelId, BC_FONT, UI_PadLabel(label, BC_FONT, valueX - at.x).c_str(), at);
    d.NewTextBlock(valueId, BC_FONT, value.c_str(), CPt2i(valueX, at.y));
}
void BcLine(CDDDialog& d, int labelId, const char* key, const CPt2i& at, int valueId, const std::u16string& value,
          int valueX)
{
    BcLine(d, labelId, UI_GetLocalText(key), at, valueId, value, valueX);
}

void BcSetText(CDDDialog& d, int id, const std::u16string& text)
{
    if (CTextBlock* block = d.GetTextBlock(id))
        block->SetText(text);
}

// A text in the style of the supply tooltip's block (the sliders' percentages).
void BcPercentText(CDDDialog& d, int id, double share, const CPt2i& at)
{
    const std::u16string text = WLIB_FormatWString(u"%d%%", WLIB_Round(share * 100.0));
    if (const CTextBlock* style = UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SUPPLY"))
    {
        if (CTextBlock* block = d.NewLocalTextBlock(id, style, at))
        {
            block->SetText(text);
            return;
        }
    }
    d.NewTextBlock(id, BC_FONT, text.c_str(), at);
}

std::u16string BcCount(int32_t n) { return UI_FormatValue(EUiValue::Number, n); }
std::u16string BcPercent(double d) { return UI_FormatValue(EUiValue::Percent, WLIB_Round(d * 100.0)); }

const CCityBuildingDialog::SKind& BcKindOf(ECityBuilding building) { return *CITY_BuildingDialogKind(building); }
} // namespace

const char* CITY_PhilosophyNameKey(int philosophy)
{
    return philosophy >= 0 && philosophy < PHILOSOPHY_COUNT ? BC_PHILOSOPHY_KEYS[philosophy] : nullptr;
}

// ---- the barracks

namespace
{
using BcBarracks = CDDDlgBarracksManagement;
constexpr const char* BC_VERTICAL_TRACK = "images\\cmn\\cmn_Vertical_sliding_bar.bmp";
constexpr const char* BC_VERTICAL_KNOB = "images\\cmn\\cmn_btn_Vertical_Slider.BMP";
constexpr int BC_VERTICAL_TRACK_SET = 6, BC_VERTICAL_KNOB_SET = 7;
constexpr int BC_BARRACKS_TRACK_Y = 230;
constexpr int BC_BARRACKS_PERCENT_Y = 215;
struct SBcBarracksColumn
{
    int x;
    const char* icon;
    const char* tooltip;
};
const SBcBarracksColumn BC_BARRACKS_COLUMNS[BcBarracks::KNOBS] = {
    {40, "images\\wrld\\dlgBarracksManagement_icon_supply.BMP", "LOCALTEXT_TOOLTIP_SUPPLY"},
    {90, "images\\wrld\\dlgBarracksManagement_icon_HInf.BMP", "LOCALTEXT_TOOLTIP_H_INFANTRY_RECRUIT"},
    {140, "images\\wrld\\dlgBarracksManagement_icon_LInf.BMP", "LOCALTEXT_TOOLTIP_L_INFANTRY_RECRUIT"},
    {190, "images\\wrld\\dlgBarracksManagement_icon_Archer.BMP", "LOCALTEXT_TOOLTIP_ARCHER_RECRUIT"},
};
constexpr int BC_UNIT_HEAVY_INFANTRY = 1, BC_UNIT_LIGHT_INFANTRY = 0, BC_UNIT_ARCHERS = 4, BC_UNIT_CAVALRY = 2, BC_UNIT_ELEPHANTS = 6;
static_assert(BcBarracks::KNOBS == CCastle::BARRACKS_SHARE_COUNT);
} // namespace

CDDDlgBarracksManagement::CDDDlgBarracksManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                                   const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Barracks), background, position, first, second, city, today)
{
    std::copy(std::begin(city.m_adBarracksShares), std::end(city.m_adBarracksShares), m_adSnapshot);
    // Shares that cannot be shown start again from a quarter each (Cancel puts the old ones back).
    CAMPAIGN_ResetBarracksSharesIfUnusable(city);
    Build();
}

void CDDDlgBarracksManagement::BuildContent()
{
    CDDImageSet* tracks = NewImageSet(BC_VERTICAL_TRACK, BC_VERTICAL_TRACK_SET, 1, 1, true);
    CDDImageSet* knobs = NewImageSet(BC_VERTICAL_KNOB, BC_VERTICAL_KNOB_SET, 1, 2, true);
    // Every track is laid out with the first one's size.
    CDDSprite* first = nullptr;
    for (int k = 0; k < KNOBS; ++k)
    {
        const SBcBarracksColumn& c = BC_BARRACKS_COLUMNS[k];
        const int knobId = FIRST_KNOB + k;
        CDDSprite* track = tracks ? NewSprite2(tracks, knobId - TRACK_OFFSET, c.x, BC_BARRACKS_TRACK_Y, -1) : nullptr;
        if (!first)
            first = track;
        const int trackHeight = first ? first->GetHeight() : 0;
        CDDSprite* knob = knobs ? NewSprite2(knobs, knobId, c.x - 10, BC_BARRACKS_TRACK_Y + trackHeight, 1) : nullptr;
        const int knobHeight = knob ? knob->GetHeight() : 0;
        CDDSprite* icon = NewImageSetAndSprite(c.icon, 2 + k, 2 + k, 1, 1, c.x - 7,
                                               BC_BARRACKS_TRACK_Y + trackHeight + knobHeight + 5, 0, true);
        if (icon)
            NewToolTip(icon, UI_GetLocalBlock(c.tooltip));
        BcPercentText(*this, FIRST_PERCENT + k, m_City.m_adBarracksShares[k], CPt2i(c.x, BC_BARRACKS_PERCENT_Y));
    }
    UI_AddTitle(*this, 40, "LOCALTEXT_STABLEMANAGEMENT_UNITS_IN_RESERVE", CPt2i(300, 60));
    const CCastleResource& r = static_cast<const CCastle&>(m_City).GetResources();
    BcLine(*this, 41, "LOCALTEXT_BARRACKSMANAGEMENT_HI", CPt2i(310, 80), HEAVY_RESERVE,
         BcCount(r.GetReserveCount(BC_UNIT_HEAVY_INFANTRY)), 500);
    BcLine(*this, 43, "LOCALTEXT_BARRACKSMANAGEMENT_LI", CPt2i(310, 100), LIGHT_RESERVE,
         BcCount(r.GetReserveCount(BC_UNIT_LIGHT_INFANTRY)), 500);
    BcLine(*this, 45, "LOCALTEXT_BARRACKSMANAGEMENT_ARCHER", CPt2i(310, 120), ARCHER_RESERVE,
         BcCount(r.GetReserveCount(BC_UNIT_ARCHERS)), 500);
    UI_AddTitle(*this, 47, "LOCALTEXT_BARRACKSMANAGEMENT_SUPPLY", CPt2i(300, 145));
    BcLine(*this, 49, "LOCALTEXT_BARRACKSMANAGEMENT_INVENTORY", CPt2i(310, 165), SUPPLIES, BcCount(r.m_nSupplies), 500);
    SetBarracksBudgetSlidersPosition();
}

void CDDDlgBarracksManagement::SetBarracksBudgetSlidersPosition()
{
    const CDDSprite* track = GetSprite(FIRST_KNOB - TRACK_OFFSET);
    const CUiSlider slider(UI_VerticalPercentSlider(), UI_SliderGeometry(track, nullptr));
    for (int k = 0; k < KNOBS; ++k)
    {
        CDDSprite* knob = GetSprite(FIRST_KNOB + k);
        if (!knob)
            continue;
        const double percent = m_City.m_adBarracksShares[k] * 100.0;
        // A share the track cannot show (or a track that cannot show any) puts the knob at the bottom
        // and the share to 0; the kit's slider never divides by a height of 0.
        const std::optional<int> y = slider.Contains(percent) ? slider.KnobPos(percent) : std::nullopt;
        if (!y)
        {
            WLIB_Log(25, "CDDDlgBarracksManagement::SetBarracksBudgetSlidersPosition()-budget percentage is %d\n",
                     WLIB_Round(percent));
            knob->SetY(slider.Geometry().trackY + slider.Geometry().trackHeight);
            m_City.m_adBarracksShares[k] = 0.0;
            continue;
        }
        knob->SetY(*y);
    }
}

bool CDDDlgBarracksManagement::VerticalSliderIsDraggedOutOfRange(int knob, bool enabled, const CPt2i& mouse,
                                                                 int& outY) const
{
    if (!enabled)
        return false;
    const CDDSprite* track = GetSprite(knob - TRACK_OFFSET);
    if (!track)
    {
        WLIB_Log(75,
                 "CDDDlgBarracksManagement::VerticalSliderIsDraggedOutOfRange- Slider bar number %d sprite does not "
                 "exist.\n",
                 knob - FIRST_KNOB);
        return false;
    }
    const int top = track->GetY(), bottom = track->GetY() + track->GetHeight();
    if (mouse.y < top)
    {
        outY = top;
        return true;
    }
    if (mouse.y > bottom)
    {
        outY = bottom;
        return true;
    }
    return false;
}

void CDDDlgBarracksManagement::OnDragged()
{
    const CDDSprite* track = GetSprite(FIRST_KNOB - TRACK_OFFSET);
    const CUiSlider slider(UI_VerticalPercentSlider(), UI_SliderGeometry(track, nullptr));
    int32_t raw[KNOBS] = {};
    for (int k = 0; k < KNOBS; ++k)
        if (const CDDSprite* knob = GetSprite(FIRST_KNOB + k))
            raw[k] = static_cast<int32_t>(slider.ValueAt(knob->GetY()));
    CAMPAIGN_SetBarracksSharesFromRaw(m_City, raw);
    RefreshTexts();
}

void CDDDlgBarracksManagement::RefreshTexts()
{
    for (int k = 0; k < KNOBS; ++k)
        BcSetText(*this, FIRST_PERCENT + k, WLIB_FormatWString(u"%d%%", WLIB_Round(m_City.m_adBarracksShares[k] * 100.0)));
    const CCastleResource& r = static_cast<const CCastle&>(m_City).GetResources();
    BcSetText(*this, HEAVY_RESERVE, BcCount(r.GetReserveCount(BC_UNIT_HEAVY_INFANTRY)));
    BcSetText(*this, LIGHT_RESERVE, BcCount(r.GetReserveCount(BC_UNIT_LIGHT_INFANTRY)));
    BcSetText(*this, ARCHER_RESERVE, BcCount(r.GetReserveCount(BC_UNIT_ARCHERS)));
}

LRESULT CDDDlgBarracksManagement::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (IsUnderConstruction())
        return CCityBuildingDialog::HandleMessage(hwnd, message, wParam, lParam, passOn);
    WLIB_Log(25, "CDDDlgBarracksManagement::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        for (int knob = FIRST_KNOB; knob < FIRST_KNOB + KNOBS && m_nDraggedSlider == NOT_DRAGGING; ++knob)
            if (const CDDSprite* sprite = GetSprite(knob); sprite && sprite->HitTest(point, true))
                m_nDraggedSlider = knob;
        DD_PressButtonsAt({GetOkButton(), GetCancelButton()}, point);
        break;
    case WM_MOUSEMOVE:
        if (m_nDraggedSlider != NOT_DRAGGING)
            if (CDDSprite* knob = GetSprite(m_nDraggedSlider))
            {
                int y = point.y;
                VerticalSliderIsDraggedOutOfRange(m_nDraggedSlider, true, point, y);
                knob->SetY(y);
                OnDragged();
            }
        break;
    case WM_LBUTTONUP:
    {
        const int released = DD_ReleaseButtonsAt({GetOkButton(), GetCancelButton()}, point);
        m_nDraggedSlider = NOT_DRAGGING;
        if (released == 0 && GetOkButton())
        {
            m_bAccepted = true;
            RequestClose();
        }
        else if (released == 1)
        {
            std::copy(std::begin(m_adSnapshot), std::end(m_adSnapshot), m_City.m_adBarracksShares);
            m_bAccepted = false;
            RequestClose();
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- the stable

namespace
{
using BcStable = CDDDlgStableManagement;
constexpr const char* BC_HORIZONTAL_TRACK = "images\\cmn\\cmn_Horizontal_sliding_bar.bmp";
constexpr const char* BC_HORIZONTAL_KNOB = "images\\cmn\\cmn_btn_Horizontal_Slider.BMP";
constexpr int BC_HORIZONTAL_TRACK_SET = 4, BC_HORIZONTAL_KNOB_SET = 5;
constexpr const char* BC_STABLE_SLIDER_OWNER = "CDDDlgCityHallManagement::SliderIsDraggedOutOfRange";
struct SBcStableRow
{
    int knob;
    CPt2i track;
    int knobY;
    const char* icon;
    CPt2i iconAt;
    const char* tooltip;
    int percentText;
    CPt2i percentAt;
};
const SBcStableRow BC_STABLE_ROWS[2] = {
    {BcStable::CAVALRY_KNOB, {356, 220}, 211, "images\\wrld\\dlgStableManagement_icon_Cavalry.BMP", {316, 215},
     "LOCALTEXT_TOOLTIP_CAVALRY_RECRUIT_RATE", BcStable::CAVALRY_PERCENT, {506, 213}},
    {BcStable::ELEPHANT_KNOB, {356, 251}, 242, "images\\wrld\\dlgStableManagement_icon_Elephant.BMP", {316, 246},
     "LOCALTEXT_TOOLTIP_ELEPHANT_RECRUIT_RATE", BcStable::ELEPHANT_PERCENT, {506, 244}},
};
} // namespace

CDDDlgStableManagement::CDDDlgStableManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                               const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(BcKindOf(ECityBuilding::Stable), background, position, first, second, city, today),
      m_dCavalry(city.m_dCavalryShare), m_dElephants(city.m_dElephantShare)
{
    Build();
}

bool CDDDlgStableManagement::HasOk() const { return m_City.CanRecruitUnitType(ELEPHANTS); }

void CDDDlgStableManagement::BuildContent()
{
    const CCastleResource& r = static_cast<const CCastle&>(m_City).GetResources();
    UI_AddTitle(*this, 40, "LOCALTEXT_STABLEMANAGEMENT_UNITS_IN_RESERVE", CPt2i(300, 100));
    BcLine(*this, 42, "LOCALTEXT_STABLEMANAGEMENT_CAVALRY", CPt2i(310, 120), CAVALRY_RESERVE,
         BcCount(r.GetReserveCount(BC_UNIT_CAVALRY)), 510);
    if (!HasOk())
        return;
    BcLine(*this, 44, "LOCALTEXT_STABLEMANAGEMENT_ELEPHANT", CPt2i(310, 140), ELEPHANT_RESERVE,
         BcCount(r.GetReserveCount(BC_UNIT_ELEPHANTS)), 510);
    UI_AddTitle(*this, 45, "LOCALTEXT_STABLEMANAGEMENT_RECRUITMENT", CPt2i(300, 190));
    CDDImageSet* tracks = NewImageSet(BC_HORIZONTAL_TRACK, BC_HORIZONTAL_TRACK_SET, 1, 1, true);
    CDDImageSet* knobs = NewImageSet(BC_HORIZONTAL_KNOB, BC_HORIZONTAL_KNOB_SET, 1, 2, true);
    for (const SBcStableRow& row : BC_STABLE_ROWS)
    {
        if (tracks)
            NewSprite2(tracks, row.knob - TRACK_OFFSET, row.track.x, row.track.y, -1);
        if (knobs)
            NewSprite2(knobs, row.knob, row.track.x, row.knobY, 1);
        const int icon = row.knob == CAVALRY_KNOB ? 2 : 3;
        if (CDDSprite* sprite = NewImageSetAndSprite(row.icon, icon, icon, 1, 1, row.iconAt.x, row.iconAt.y, 0, true))
            NewToolTip(sprite, UI_GetLocalBlock(row.tooltip));
        BcPercentText(*this, row.percentText, row.knob == CAVALRY_KNOB ? m_dCavalry : m_dElephants, row.percentAt);
    }
    PlaceKnob(CAVALRY_KNOB, m_dCavalry);
    PlaceKnob(ELEPHANT_KNOB, m_dElephants);
}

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

void CDDDlgStableManagement::RefreshPercents()
{
    BcSetText(*this, CAVALRY_PERCENT, WLIB_FormatWString(u"%d%%", WLIB_Round(m_dCavalry * 100.0)));
    BcSetText(*this, ELEPHANT_PERCENT, WLIB_FormatWString(u"%d%%", WLIB_Round(m_dElephants * 100.0)));
}

void CDDDlgStableManagement::OnDragged(int knobX)
{
    CDDSprite* sprite = GetSprite(m_nDraggedSlider);
    if (!sprite)
        return;
    sprite->SetX(knobX);
    const CDDSprite* track = GetSprite(CAVALRY_KNOB - TRACK_OFFSET);
    const double rate = CUiSlider(UI_CentredRateSlider(true), UI_SliderGeometry(track, sprite)).ValueAt(knobX) * 0.01;
    const double other = 1.0 - rate;
    if (m_nDraggedSlider == CAVALRY_KNOB)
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
    m_bChanged = true;
    RefreshPercents();
}

LRESULT CDDDlgStableManagement::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (IsUnderConstruction())
        return CCityBuildingDialog::HandleMessage(hwnd, message, wParam, lParam, passOn);
    WLIB_Log(25, "CDDDlgStableManagement::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        for (int knob = CAVALRY_KNOB; knob <= ELEPHANT_KNOB && m_nDraggedSlider == NOT_DRAGGING; ++knob)
            if (const CDDSprite* sprite = GetSprite(knob); sprite && sprite->HitTest(point, true))
                m_nDraggedSlider = knob;
        DD_PressButtonsAt({GetOkButton(), GetCancelButton()}, point);
        break;
    case WM_MOUSEMOVE:
        if (m_nDraggedSlider != NOT_DRAGGING)
        {
            const CDDSprite* track = GetSprite(m_nDraggedSlider - TRACK_OFFSET);
            CUiSlider slider(UI_CentredRateSlider(true), UI_SliderGeometry(track, GetSprite(m_nDraggedSlider)));
            const SUiKnobClamp clamp =
                slider.ClampDragged(track, point.x, BC_STABLE_SLIDER_OWNER, m_nDraggedSlider - CAVALRY_KNOB);
            OnDragged(clamp.trackFound ? clamp.knob : point.x);
        }
        break;
    case WM_LBUTTONUP:
    {
        const int released = DD_ReleaseButtonsAt({GetOkButton(), GetCancelButton()}, point);
        m_nDraggedSlider = NOT_DRAGGING;
        if (released == 0 && GetOkButton())
        {
            // The copies go to the city on OK only; untouched, they are the city's own already.
            if (m_bChanged)
                CAMPAIGN_SetStableRates(m_City, m_dCavalry);
            m_bAccepted = true;
            RequestClose();
        }
        else if (released == 1)
        {
            m_bAccepted = false;
            RequestClose();
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- the arena

namespace
{
using BcArena = CDDDlgArenaManagement;
struct SBcShowButton
{
    const char* image;
    CPt2i at;
    const char* key;
};
const SBcShowButton BC_SHOW_BUTTONS[CITY_SHOW_COUNT] = {
    {"images\\wrld\\dlgArenaManagement_btn_HostShow.BMP", {25, 240}, "LOCALTEXT_TOOLTIP_ARENA_HOST_BIG_SHOW"},
    {"images\\wrld\\dlgArenaManagement_btn_HostMediumShow.BMP", {25, 265}, "LOCALTEXT_TOOLTIP_ARENA_HOST_MEDIUM_SHOW"},
    {"images\\wrld\\dlgArenaManagement_btn_HostSmallShow.BMP", {25, 290}, "LOCALTEXT_TOOLTIP_ARENA_HOST_SMALL_SHOW"},
};
constexpr const char* BC_QUESTION_BACKGROUND = "images\\wrld\\dlgArenaManagement_HostShowQuestion_bkgnd.BMP";
constexpr int BC_QUESTION_OK_FILE = 212, BC_QUESTION_CANCEL_FILE = 213;
constexpr CPt2i BC_QUESTION_AT(213, 171), BC_QUESTION_TEXT_AT(50, 50), BC_QUESTION_OK_AT(450, 295), BC_QUESTION_CANCEL_AT(510, 295);
constexpr int BC_NOTICE_FILE = 3719;
constexpr int BC_HAPPINESS_VALUE_X = 500;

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
        const SBcShowButton& b = BC_SHOW_BUTTONS[show];
        m_apShows[show] = NewCmb3(b.image, FIRST_SHOW + show, FIRST_SHOW + show, b.at.x, b.at.y, 0, true);
        const int width = m_apShows[show] ? m_apShows[show]->GetWidth() : 0;
        if (m_apShows[show])
            NewToolTip(m_apShows[show], UI_GetLocalBlock(b.key));
        NewTextBlock(FIRST_CAPTION + show, BC_FONT, UI_GetLocalText(b.key).c_str(), CPt2i(b.at.x + width + 10, b.at.y));
    }
    if (CAMPAIGN_IsCityFullyEntertained(m_City))
        for (int show = 0; show < CITY_SHOW_COUNT; ++show)
            Dim(show);
    UI_AddTitle(*this, 20, "LOCALTEXT_ARENAMANAGEMENT_HAPPINESS", CPt2i(300, 50));
    BcLine(*this, 23, "LOCALTEXT_ARENAMANAGEMENT_FOOD", CPt2i(310, 70), FOOD_VALUE, u"", BC_HAPPINESS_VALUE_X);
    BcLine(*this, 25, "LOCALTEXT_ARENAMANAGEMENT_ENTERTAINMENT", CPt2i(310, 90), ENTERTAINMENT_VALUE, u"",
         BC_HAPPINESS_VALUE_X);
    BcLine(*this, 27, "LOCALTEXT_ARENAMANAGEMENT_SPIRITUAL", CPt2i(310, 110), SPIRITUAL_VALUE, u"", BC_HAPPINESS_VALUE_X);
    BcLine(*this, 29, "LOCALTEXT_ARENAMANAGEMENT_OVERALL", CPt2i(310, 130), OVERALL_HAPPINESS, u"", BC_HAPPINESS_VALUE_X);
    RefreshHappiness();
}

void CDDDlgArenaManagement::RefreshHappiness()
{
    BcSetText(*this, FOOD_VALUE, BcOfHundred(WLIB_Round(m_City.m_dBasicHappiness * 100.0)));
    BcSetText(*this, ENTERTAINMENT_VALUE, BcOfHundred(WLIB_Round(m_City.m_dEntertainmentHappiness * 100.0)));
    BcSetText(*this, SPIRITUAL_VALUE, BcOfHundred(WLIB_Round(m_City.m_dSpiritualHappiness * 100.0)));
    BcSetText(*this, OVERALL_HAPPINESS, BcOfHundred(m_City.GetHappiness()));
}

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
    question->SetSpareValue(FIRST_SHOW_TAG + show);
    delete SetChild(question);
}

int CDDDlgArenaManagement::HandleDialogClosing(CDDDialog* child)
{
    if (!child || child->GetTypeId() != DDDLG_TYPE_CONFIRM || !static_cast<CDDDlgConfirm*>(child)->m_bConfirmed)
        return 0;
    const int show = child->GetTag() - FIRST_SHOW_TAG;
    if (!CAMPAIGN_GetCityShow(show))
        return 0;
    const int32_t result = CAMPAIGN_HostShow(m_City, show);
    auto* notice = new CDDDlgNotice(BC_NOTICE_FILE, BC_QUESTION_AT);
    if (result == CITY_SHOW_NOT_ENOUGH_GOLD)
        UI_AddTitle(*notice, NOT_ENOUGH_GOLD_TEXT, "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD", BC_QUESTION_TEXT_AT);
    else
    {
        UI_AddTitle(*notice, HAPPINESS_INCREASE_TEXT, "LOCALTEXT_ARENA_MANAGEMENT_HAPPINESS_INCREASE", BC_QUESTION_TEXT_AT);
        if (CAMPAIGN_IsCityFullyEntertained(m_City))
            Dim(show);
        RefreshHappiness();
    }
    // The closing question is the current child: the notice takes its place (the caller deletes it).
    SetChild(notice);
    return 0;
}

LRESULT CDDDlgArenaManagement::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (IsUnderConstruction())
        return CCityBuildingDialog::HandleMessage(hwnd, message, wParam, lParam, passOn);
    WLIB_Log(25, "CDDDlgArenaManagement::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        for (int show = 0; show < CITY_SHOW_COUNT; ++show)
            if (CDDCmbSprite* button = m_apShows[show]; button && !IsShowDimmed(show))
                button->SetState(button->HitTest(point, false));
        DD_PressButtonsAt({GetOkButton()}, point);
        break;
    case WM_LBUTTONUP:
    {
        int asked = -1;
        for (int show = 0; show < CITY_SHOW_COUNT; ++show)
            if (CDDCmbSprite* button = m_apShows[show])
            {
                if (asked < 0 && button->GetState() && button->HitTest(point, false))
                    asked = show;
                button->SetState(false);
            }
        const int released = DD_ReleaseButtonsAt({GetOkButton()}, point);
        if (asked >= 0)
            AskAboutShow(asked);
        if (released == 0)
        {
            m_bAccepted = true;
            RequestClose();
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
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
struct SBcBonus
{
    const char* key;
    int aspect;
};
const SBcBonus BC_BONUSES[] = {
    {"LOCALTEXT_BRARYMANAGEMENT_HAPP_BONUS", 0},
    {"LOCALTEXT_BRARYMANAGEMENT_PRODUCTION_BONUS", 1},
    {"LOCALTEXT_BRARYMANAGEMENT_CUL_BONUS", 2},
    {"LOCALTEXT_BRARYMANAGEMENT_TRADE_BONUS", 3},
    {"LOCALTEXT_BRARYMANAGEMENT_MAX_RECRUITMENT_BONUS", 4},
    {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_COMBAT_SKILL", 5},
    {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_HONOUR_BONUS", 7},
};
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
    CASTLE_PickLeadingPhilosophies(m_City, m_anLeading, std::clamp(n, 0, static_cast<int>(LEADING)));
}

void CDDDlgLibraryManagement::BuildContent()
{
    UI_AddTitle(*this, PROMOTED_LABEL, "LOCALTEXT_B_MANAGEMENT_PROMOTED_PHIL", CPt2i(25, 250));
    m_pPromote = NewCmb3(BC_PROMOTE_IMAGE, PROMOTE_BUTTON, PROMOTE_BUTTON, BC_PROMOTE_AT.x, BC_PROMOTE_AT.y, 2, true);
    if (CTextBlock* name = NewTextBlock(PROMOTED_NAME, BC_FONT, BcPhilosophyName(m_nPromotedPhilosophy).c_str(),
                                        CPt2i(BC_PROMOTE_AT.x + BC_PROMOTE_TEXT_OFFSET.x, BC_PROMOTE_AT.y + BC_PROMOTE_TEXT_OFFSET.y)))
        name->m_nZ = GetBaseZ() + 3;

    UI_AddTitle(*this, INFLUENCE_HEADER, "LOCALTEXT_BRARYMANAGEMENT_PHIL_INFLUENCE", CPt2i(300, 50));
    PickLeadingPhilosophies(LEADING);
    double sum = 0.0;
    for (int place = 0; place < LEADING; ++place)
    {
        const int p = m_anLeading[place];
        const double share = m_City.m_adPhilosophyShares[p];
        sum += share;
        BcLine(*this, FIRST_LEADING_NAME + place, BcPhilosophyName(p), CPt2i(310, 70 + BC_LINE_STEP * place),
             FIRST_LEADING_VALUE + place, BcPercent(share), BC_INFLUENCE_VALUE_X);
    }
    BcLine(*this, OTHER_LABEL, "LOCALTEXT_PHIL_OTHER", CPt2i(310, 70 + BC_LINE_STEP * LEADING), OTHER_VALUE,
         BcPercent(1.0 - sum), BC_INFLUENCE_VALUE_X);
    int y = 160;
    int id = FIRST_BONUS_LABEL;
    for (const SBcBonus& bonus : BC_BONUSES)
    {
        BcLine(*this, id, bonus.key, CPt2i(300, y), id + 1, BcPercent(m_City.GetPhilosophyFactor(bonus.aspect) - 1.0),
             BC_INFLUENCE_VALUE_X);
        y += BC_LINE_STEP;
        id += 2;
    }
}

void CDDDlgLibraryManagement::OpenChoice()
{
    delete SetChild(new CDDDlgPhilosophySel(BC_CHOICE_BACKGROUND, BC_CHOICE_AT, BC_CHOICE_OK_AT, BC_CHOICE_CANCEL_AT,
                                            m_nPromotedPhilosophy, m_City));
}

int CDDDlgLibraryManagement::HandleDialogClosing(CDDDialog* child)
{
    if (!child || child->GetTypeId() != DDDLG_TYPE_PHILOSOPHY_SELECTION)
        return 0;
    const auto* choice = static_cast<const CDDDlgPhilosophySel*>(child);
    if (!choice->m_bAccepted || !CAMPAIGN_SetPromotedPhilosophy(m_City, choice->m_nPhilosophy))
        return 0;
    // The influence and bonus lines stay as they were opened.
    m_nPromotedPhilosophy = choice->m_nPhilosophy;
    BcSetText(*this, PROMOTED_NAME, BcPhilosophyName(m_nPromotedPhilosophy));
    return 0;
}

LRESULT CDDDlgLibraryManagement::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (IsUnderConstruction())
        return CCityBuildingDialog::HandleMessage(hwnd, message, wParam, lParam, passOn);
    WLIB_Log(25, "CDDDlgLibraryManagement::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN: DD_PressButtonsAt({GetOkButton(), m_pPromote}, point); break;
    case WM_LBUTTONUP:
    {
        const int released = DD_ReleaseButtonsAt({GetOkButton(), m_pPromote}, point);
        if (released == 1)
            OpenChoice();
        else if (released == 0)
        {
            m_bAccepted = true;
            RequestClose();
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
