#include "city/BuildingDialog.h"

#include "city/BuildingContent.h"

#include "base/Date.h"
#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "city/CityLookups.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "ui/LabelValue.h"
#include "ui/Slider.h"
#include "ui/Texts.h"

namespace
{
constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
constexpr const char* CANCEL_IMAGE = "images\\cmn\\cmn_btn_cancelSmall.bmp";
constexpr int LABEL_FONT = 0;
constexpr int LINE_STEP = 20;
constexpr int LINE_X = 35;
constexpr int VALUE_X = 225;
constexpr CPt2i PRODUCTION_AT(300, 50);
constexpr int PRODUCTION_VALUE_X = 500;

using K = CCityBuildingDialog::SKind;
//                      class                       type                            slot                     title
const K BARRACKS{"CDDDlgBarracksManagement", DDDLG_TYPE_BARRACKS_MANAGEMENT, CCastle::SLOT_BARRACKS,
                 "LOCALTEXT_BARRACKS_MANAGEMENT_TITLE", 0, true, false, true, {25, 130}, {300, 40}, {325, 60}};
const K STABLE{"CDDDlgStableManagement", DDDLG_TYPE_STABLE_MANAGEMENT, CCastle::SLOT_STABLE,
               "LOCALTEXT_STABLE_MANAGEMENT_TITLE", 0, true, false, true, {25, 150}, {300, 50}, {300, 70}};
const K ARENA{"CDDDlgArenaManagement", DDDLG_TYPE_ARENA_MANAGEMENT, CCastle::SLOT_ARENA,
              "LOCALTEXT_ARENA_MANAGEMENT_TITLE", 0, false, false, false, {25, 150}, {300, 50}, {300, 70}};
const K LIBRARY{"CDDDlgLibraryManagement", DDDLG_TYPE_LIBRARY_MANAGEMENT, CCastle::SLOT_LIBRARY,
                "LOCALTEXT_B_MANAGEMENT_TITLE", 4, false, true, true, {25, 150}, {300, 50}, {300, 70}};
const K MARKET{"CDDDlgMarketManagement", DDDLG_TYPE_MARKET_MANAGEMENT, CCastle::SLOT_MARKET,
               "LOCALTEXT_MARKET_MANAGEMENT_TITLE", 0, false, false, false, {25, 150}, {300, 50}, {300, 70}};

// A label in font 0, padded with dots up to its value's column, and the value.
void AddLine(CDDDialog& d, int labelId, const std::u16string& label, const CPt2i& at, int valueId,
             const std::u16string& value, int valueX)
{
    d.NewTextBlock(labelId, LABEL_FONT, UI_PadLabel(label, LABEL_FONT, valueX - at.x).c_str(), at);
    d.NewTextBlock(valueId, LABEL_FONT, value.c_str(), CPt2i(valueX, at.y));
}

// A slider's percentage: "%d%%" of round(value x 100).
std::u16string PercentOf(double value) { return WLIB_FormatWString(u"%d%%", WLIB_Round(value * 100.0)); }

// A slider's percentage text, in the style of the supply tooltip's block (font 0 without it).
void PercentText(CDDDialog& d, int id, double value, const CPt2i& at)
{
    if (const CTextBlock* style = UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SUPPLY"))
    {
        if (CTextBlock* block = d.NewLocalTextBlock(id, style, at))
        {
            block->SetText(PercentOf(value));
            return;
        }
    }
    d.NewTextBlock(id, LABEL_FONT, PercentOf(value).c_str(), at);
}

bool IsTranslucent(const CDDCmbSprite* button) { return (button->GetFlags() & DDRO_TRANSLUCENT) != 0; }
} // namespace

CCityBuildingDialog::CCityBuildingDialog(const SKind& kind, const char* background, const CPt2i& position,
                                         const CPt2i& first, const CPt2i& second, CCastle& city, const CDate& today)
    : CDDDialog(background, position, 0, kind.typeId, false), m_Kind(kind), m_City(city), m_First(first),
      m_Second(second)
{
    const CCastleBuilding& slot = city.m_aBuildings[kind.slot];
    m_nMonthsLeft = slot.m_nConstructionMonths - today.MonthsSince(slot.m_ConstructionStart);
}

bool CCityBuildingDialog::IsUnderConstruction() const { return m_City.m_aBuildings[m_Kind.slot].IsUnderConstruction(); }

void CCityBuildingDialog::Build()
{
    const bool building = IsUnderConstruction();
    const bool ok = building || HasOk();
    const CPt2i okAt = (building ? m_Kind.buildingOkAtOwnPlace : m_Kind.okAtOwnPlace) ? OWN_OK_AT : m_First;
    if (ok)
        m_pOk = NewCmb3(OK_IMAGE, OK_BUTTON, OK_BUTTON, okAt.x, okAt.y, -1, true);
    if (m_Kind.cancel && !building)
        m_pCancel = NewCmb3(CANCEL_IMAGE, CANCEL_BUTTON, CANCEL_BUTTON, m_Second.x, m_Second.y, -1, true);
    UI_AddTitle(*this, TITLE, m_Kind.titleKey, TITLE_AT);
    if (building)
    {
        BuildUnderConstruction();
        return;
    }
    BuildEfficiency();
    BuildContent();
}

void CCityBuildingDialog::BuildUnderConstruction()
{
    UI_AddTitle(*this, UNDER_CONSTRUCTION, "LOCALTEXT_CITYMAIN_UNDER_CONSTRUCTION", m_Kind.constructionAt);
    const std::u16string line =
        WLIB_FormatWString(u"%d %s %s!", static_cast<int>(m_nMonthsLeft), UI_GetLocalText("LOCALTEXT_GPLACE_ARRIVING_MTH").c_str(),
                           UI_GetLocalText("LOCALTEXT_CITYMAIN_LEFT").c_str());
    UI_AddValue(*this, MONTHS_LEFT, UNDER_CONSTRUCTION, line, m_Kind.monthsLeftAt);
}

void CCityBuildingDialog::BuildEfficiency()
{
    const CPt2i at = m_Kind.efficiencyAt;
    UI_AddTitle(*this, EFFICIENCY_HEADER, "LOCALTEXT_ARENAMANAGEMENT_EFFICIENCY", at);
    const double government = m_City.GetGovernmentEfficiency(m_Kind.efficiencyAspect, 2);
    const double budget = m_City.GetBuildingEfficiency(m_Kind.slot);
    // The market's overall figure is the city's economy, not government x budget.
    const double overall = m_Kind.typeId == DDDLG_TYPE_MARKET_MANAGEMENT ? m_City.GetEconomyEfficiency()
                                                                         : government * budget;
    auto percent = [](double v) { return UI_FormatValue(EUiValue::Percent, WLIB_Round(v * 100.0)); };
    AddLine(*this, GOVERNMENT_LABEL, UI_GetLocalText("LOCALTEXT_ARENAMANAGEMENT_GOV"), CPt2i(LINE_X, at.y + LINE_STEP),
            GOVERNMENT_VALUE, percent(government), VALUE_X);
    AddLine(*this, BUDGET_LABEL, UI_GetLocalText("LOCALTEXT_ARENAMANAGEMENT_BUDGET"), CPt2i(LINE_X, at.y + 2 * LINE_STEP),
            BUDGET_VALUE, percent(budget), VALUE_X);
    AddLine(*this, OVERALL_LABEL, UI_GetLocalText("LOCALTEXT_ARENAMANAGEMENT_OVERALL"),
            CPt2i(LINE_X, at.y + 3 * LINE_STEP), OVERALL_VALUE, percent(overall), VALUE_X);
}

// ---- the builders

std::u16string CCityBuildingDialog::FigureValue(int) const { return {}; }

std::u16string CCityBuildingDialog::FigureLabel(const SCityBuildingLine&) const { return {}; }

double CCityBuildingDialog::SliderValue(int) const { return 0.0; }

void CCityBuildingDialog::OnKnobMoved(int) {}

void CCityBuildingDialog::OnButton(int) {}

void CCityBuildingDialog::OnChildClosed(CDDDialog&) {}

void CCityBuildingDialog::SetText(int id, const std::u16string& text)
{
    if (CTextBlock* block = GetTextBlock(id))
        block->SetText(text);
}

void CCityBuildingDialog::AddLines(std::span<const SCityBuildingLine> lines)
{
    for (const SCityBuildingLine& line : lines)
    {
        if (line.valueId == SCityBuildingLine::HEADING)
            UI_AddTitle(*this, line.labelId, line.key, line.at);
        else
            AddLine(*this, line.labelId, line.key ? UI_GetLocalText(line.key) : FigureLabel(line), line.at,
                    line.valueId, FigureValue(line.valueId), line.valueX);
    }
    m_Lines.push_back(lines);
}

void CCityBuildingDialog::AddSliders(const SCityBuildingSliders& sliders)
{
    m_pSliders = &sliders;
    CDDImageSet* tracks = NewImageSet(sliders.trackImage, sliders.trackSet, 1, 1, true);
    CDDImageSet* knobs = NewImageSet(sliders.knobImage, sliders.knobSet, 1, 2, true);
    // Vertical knobs stand at the bottom of the first track, whatever the size of their own.
    const CDDSprite* first = nullptr;
    for (size_t i = 0; i < sliders.sliders.size(); ++i)
    {
        const SCityBuildingSlider& s = sliders.sliders[i];
        CDDSprite* track = tracks ? NewSprite2(tracks, s.track, s.trackAt.x, s.trackAt.y, -1) : nullptr;
        if (!first)
            first = track;
        CPt2i knobAt = s.knobAt, iconAt = s.iconAt;
        const int bottom = s.trackAt.y + (first ? first->GetHeight() : 0);
        if (sliders.vertical)
            knobAt.y += bottom;
        CDDSprite* knob = knobs ? NewSprite2(knobs, s.knob, knobAt.x, knobAt.y, 1) : nullptr;
        if (sliders.vertical)
            iconAt.y += bottom + (knob ? knob->GetHeight() : 0);
        if (CDDSprite* icon = NewImageSetAndSprite(s.iconImage, s.icon, s.icon, 1, 1, iconAt.x, iconAt.y, 0, true))
            NewToolTip(icon, UI_GetLocalBlock(s.tooltip));
        PercentText(*this, s.percentText, SliderValue(static_cast<int>(i)), s.percentAt);
    }
}

CDDCmbSprite* CCityBuildingDialog::AddButton(const SCityBuildingButton& button)
{
    CDDCmbSprite* made = NewCmb3(button.image, button.id, button.id, button.at.x, button.at.y, button.z, true);
    if (made && button.tooltip)
        NewToolTip(made, UI_GetLocalBlock(button.tooltip));
    m_Buttons.push_back(made);
    return made;
}

void CCityBuildingDialog::RefreshFigures()
{
    for (std::span<const SCityBuildingLine> lines : m_Lines)
        for (const SCityBuildingLine& line : lines)
            if (line.valueId != SCityBuildingLine::HEADING)
                SetText(line.valueId, FigureValue(line.valueId));
    if (m_pSliders)
        for (size_t i = 0; i < m_pSliders->sliders.size(); ++i)
            SetText(m_pSliders->sliders[i].percentText, PercentOf(SliderValue(static_cast<int>(i))));
}

// ---- the messages

int CCityBuildingDialog::HandleDialogClosing(CDDDialog* child)
{
    if (child)
        OnChildClosed(*child);
    return 0;
}

LRESULT CCityBuildingDialog::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "%s::HandleMessage\n", m_Kind.className);
    if (passOn)
        *passOn = false;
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

void CCityBuildingDialog::Cancel()
{
    // Nothing was written: the dialog's copy goes with it.
    m_nDraggedKnob = NOT_DRAGGING;
    m_bAccepted = false;
    RequestClose();
}

void CCityBuildingDialog::OnLButtonDown(const CPt2i& point)
{
    // The first knob hit (transparent pixels count) is dragged.
    if (m_pSliders)
        for (const SCityBuildingSlider& s : m_pSliders->sliders)
        {
            if (m_nDraggedKnob != NOT_DRAGGING)
                break;
            if (const CDDSprite* knob = GetSprite(s.knob); knob && knob->HitTest(point, true))
                m_nDraggedKnob = s.knob;
        }
    DD_PressButtonsAt({m_pOk, m_pCancel}, point);
    for (CDDCmbSprite* button : m_Buttons)
        if (button && !IsTranslucent(button))
            button->SetState(button->HitTest(point, false));
}

void CCityBuildingDialog::OnMouseMove(const CPt2i& point)
{
    m_ptMouse = point;
    if (m_nDraggedKnob == NOT_DRAGGING || !m_pSliders)
        return;
    for (size_t i = 0; i < m_pSliders->sliders.size(); ++i)
    {
        const SCityBuildingSlider& s = m_pSliders->sliders[i];
        if (s.knob != m_nDraggedKnob)
            continue;
        CDDSprite* knob = GetSprite(s.knob);
        if (!knob)
            return;
        const CDDSprite* track = GetSprite(s.track);
        const bool vertical = m_pSliders->vertical;
        CUiSlider slider(vertical ? UI_VerticalPercentSlider() : UI_CentredRateSlider(true),
                         UI_SliderGeometry(track, knob));
        const int mouse = vertical ? point.y : point.x;
        const SUiKnobClamp clamp =
            slider.ClampDragged(track, mouse, m_pSliders->clampOwner, s.knob - m_pSliders->firstNumber);
        const int at = clamp.trackFound ? clamp.knob : mouse;
        if (vertical)
            knob->SetY(at);
        else
            knob->SetX(at);
        OnKnobMoved(static_cast<int>(i));
        return;
    }
}

void CCityBuildingDialog::OnLButtonUp(const CPt2i& point)
{
    m_nDraggedKnob = NOT_DRAGGING;
    // The frame's buttons in the order of their ids: 0 OK, 1 Cancel.
    const int frame = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
    CDDCmbSprite* content = nullptr;
    for (CDDCmbSprite* button : m_Buttons)
        if (button)
        {
            if (!content && frame < 0 && button->GetState() && button->HitTest(point, false))
                content = button;
            button->SetState(false);
        }
    if (frame == OK_BUTTON)
    {
        ApplyOk();
        m_bAccepted = true;
        RequestClose();
    }
    else if (frame == CANCEL_BUTTON)
        Cancel();
    else if (content)
        OnButton(content->GetID());
}

// ---- the market

namespace
{
const SCityBuildingLine MARKET_LINES[] = {
    {CDDDlgMarketManagement::PRODUCTION_LABEL, "LOCALTEXT_MARKETMANAGEMENT_PRODUCTION", PRODUCTION_AT,
     CDDDlgMarketManagement::PRODUCTION_VALUE, PRODUCTION_VALUE_X},
};
} // namespace

CDDDlgMarketManagement::CDDDlgMarketManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                               const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(MARKET, background, position, first, second, city, today)
{
    Build();
}

void CDDDlgMarketManagement::BuildContent() { AddLines(MARKET_LINES); }

std::u16string CDDDlgMarketManagement::FigureValue(int valueId) const
{
    // Looking changes nothing: the income per head is read, not stored.
    return valueId == PRODUCTION_VALUE ? UI_FormatValue(EUiValue::Number, CASTLE_GetProduction(City()))
                                       : std::u16string();
}

const CCityBuildingDialog::SKind* CITY_BuildingDialogKind(ECityBuilding building)
{
    switch (building)
    {
    case ECityBuilding::Barracks: return &BARRACKS;
    case ECityBuilding::Stable: return &STABLE;
    case ECityBuilding::Arena: return &ARENA;
    case ECityBuilding::Library: return &LIBRARY;
    case ECityBuilding::Market: return &MARKET;
    case ECityBuilding::CityHall: break;
    }
    return nullptr;
}

CCityBuildingDialog* CITY_NewBuildingDialog(ECityBuilding building, const char* background, CCastle& city,
                                            const CDate& today)
{
    constexpr CPt2i AT = CCityBuildingDialog::DIALOG_AT;
    constexpr CPt2i LEFT(465, 300), RIGHT(520, 300), ASIDE(435, 300);
    switch (building)
    {
    case ECityBuilding::Barracks: return new CDDDlgBarracksManagement(background, AT, LEFT, RIGHT, city, today);
    case ECityBuilding::Stable: return new CDDDlgStableManagement(background, AT, LEFT, RIGHT, city, today);
    case ECityBuilding::Library: return new CDDDlgLibraryManagement(background, AT, LEFT, RIGHT, city, today);
    case ECityBuilding::Arena: return new CDDDlgArenaManagement(background, AT, RIGHT, ASIDE, city, today);
    case ECityBuilding::Market: return new CDDDlgMarketManagement(background, AT, RIGHT, ASIDE, city, today);
    case ECityBuilding::CityHall: break;
    }
    return nullptr;
}
