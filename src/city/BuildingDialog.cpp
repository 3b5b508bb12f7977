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

// A label in font 0, padded with dots up to its value's column.
void AddLine(CDDDialog& d, int labelId, const char* key, const CPt2i& at, int valueId, const std::u16string& value,
             int valueX)
{
    const std::u16string label = UI_PadLabel(UI_GetLocalText(key), LABEL_FONT, valueX - at.x);
    d.NewTextBlock(labelId, LABEL_FONT, label.c_str(), at);
    d.NewTextBlock(valueId, LABEL_FONT, value.c_str(), CPt2i(valueX, at.y));
}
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
    AddLine(*this, GOVERNMENT_LABEL, "LOCALTEXT_ARENAMANAGEMENT_GOV", CPt2i(LINE_X, at.y + LINE_STEP), GOVERNMENT_VALUE,
            percent(government), VALUE_X);
    AddLine(*this, BUDGET_LABEL, "LOCALTEXT_ARENAMANAGEMENT_BUDGET", CPt2i(LINE_X, at.y + 2 * LINE_STEP), BUDGET_VALUE,
            percent(budget), VALUE_X);
    AddLine(*this, OVERALL_LABEL, "LOCALTEXT_ARENAMANAGEMENT_OVERALL", CPt2i(LINE_X, at.y + 3 * LINE_STEP),
            OVERALL_VALUE, percent(overall), VALUE_X);
}

LRESULT CCityBuildingDialog::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "%s::HandleMessage\n", m_Kind.className);
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN: DD_PressButtonsAt({m_pOk, m_pCancel}, point); break;
    case WM_LBUTTONUP:
    {
        const int released = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
        if (released >= 0)
        {
            m_bAccepted = released == 0 && m_pOk != nullptr;
            RequestClose();
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- the buildings

CDDDlgMarketManagement::CDDDlgMarketManagement(const char* background, const CPt2i& position, const CPt2i& first,
                                               const CPt2i& second, CCastle& city, const CDate& today)
    : CCityBuildingDialog(MARKET, background, position, first, second, city, today)
{
    Build();
}

void CDDDlgMarketManagement::BuildContent()
{
    // Looking changes nothing: the income per head is read, not stored.
    AddLine(*this, PRODUCTION_LABEL, "LOCALTEXT_MARKETMANAGEMENT_PRODUCTION", PRODUCTION_AT, PRODUCTION_VALUE,
            UI_FormatValue(EUiValue::Number, CASTLE_GetProduction(m_City)), PRODUCTION_VALUE_X);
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
