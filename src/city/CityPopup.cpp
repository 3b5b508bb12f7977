/*
 * Shows the figures of one city in a small window over the map and lets the player ask for a
 * treaty or change how the city is controlled. CITY_MakePopup finds the city, builds the window
 * and runs Init before handing it out. Mouse and keys arrive in HandleMessage, which either ends
 * the window through Finish, with the chosen action stored for whoever opened it, or opens the
 * control list as a child. The list's answer comes back through HandleDialogClosing, which changes
 * the city and rewrites the two texts that depend on it. Clicks follow different rules for a
 * foreign city and for other cities.
 */
#include "city/CityPopup.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/CityControl.h"
#include "campaign/WorldArmy.h"
#include "city/CityFigures.h"
#include "city/CityLookups.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/LabelValue.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

namespace
{
constexpr int TITLE_X = 150;
constexpr int VALUE_X = 370;
constexpr const char* CONTROL_QUESTION = "LOCALTEXT_GPALACE_CITYINFO_CONTROL";
// The order matters: the number of the chosen option goes unchanged to CAMPAIGN_SetCityControl.
// The last entry is the one left out when ControlOptionCount gives 5.
constexpr const char* CONTROL_OPTIONS[6] = {
    "LOCALTEXT_GPALACE_CITYINFO_CONTROL_DIRECT",        "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_BALANCED",
    "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_MILITARY", "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_ECO",
    "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_CUL",      "LOCALTEXT_GPALACE_CITYINFO_CONTROL_SELF"};
// Indexed by civilization number, 1 to 8. Slot 0 is a filler that the range test in Init keeps
// from being used.
constexpr const char* CITY_PICTURES[9] = {
    nullptr,
    "images\\wrld\\dlgCityPopUp_city_Rome.bmp",
    "images\\wrld\\dlgCityPopUp_city_Carthage.bmp",
    "images\\wrld\\dlgCityPopUp_city_Persia.bmp",
    "images\\wrld\\dlgCityPopUp_city_Egypt.bmp",
    "images\\wrld\\dlgCityPopUp_city_India.bmp",
    "images\\wrld\\dlgCityPopUp_city_China.bmp",
    "images\\wrld\\dlgCityPopUp_city_Mongolia.bmp",
    "images\\wrld\\dlgCityPopUp_city_Gaul.bmp",
};

std::u16string Local(const char* key) { return UI_GetLocalText(key); }

// " central 20%, local 30%".
std::u16string CentralAndLocal(double central, double local)
{
    // The strings returned by Local live until the end of this statement, so their c_str pointers
    // hold while the text is formatted.
    return WLIB_FormatWString(u" %s %d%%, %s %d%%", Local("LOCALTEXT_GCITYPOPUP_CENTRAL").c_str(), CITY_Percent(central),
                              Local("LOCALTEXT_GCITYPOPUP_LOCAL").c_str(), CITY_Percent(local));
}
} // namespace

// The world and the city are kept by reference and must outlive the window.
CCityPopup::CCityPopup(CWorldModeServices& world, CCastle& city, const SCityPopupRequest& request)
    : CDDDlgCityPopup(request.position, request.castleId), m_World(world), m_City(city),
      m_bForeign(request.foreignCity), m_nBackgroundFileId(request.backgroundFileId)
{
}

// Figures are open for the player's own cities and those of a nation he has a treaty with. If the
// campaign, the player's nation or the owner is missing, the answer is false and the figures stay
// hidden.
bool CCityPopup::ShowsFigures() const
{
    CCampaignData* campaign = m_World.GetCampaign();
    const CNation* player = campaign ? campaign->GetNations().FindById(campaign->GetPlayerNationId()) : nullptr;
    const CNation* owner = m_City.GetOwnerNation();
    return owner && player && (owner == player || player->HasPoliticalTreatyWith(owner));
}

// Six options are offered when the city is under direct control and is not the capital; a capital,
// or a city already under another form of control, gets five.
int CCityPopup::ControlOptionCount() const { return !m_City.IsCapital() && m_City.IsDirectControl() ? 6 : 5; }

HRESULT CCityPopup::Init()
{
    if (m_bBuilt)
        return S_OK;
    // Set before anything is built, so a second Init returns at once and does not add the same
    // elements again.
    m_bBuilt = true;
    // The building capacities are read as the last month left them: looking changes nothing.
    NewBackground(FILE_GetFileName(m_nBackgroundFileId));
    // The title is made without a text key, because its text is the city's name and is filled in
    // right after.
    if (CTextBlock* name = UI_AddTitle(*this, CITY_NAME, nullptr, CPt2i(TITLE_X, 30)))
    {
        name->SetText(UI_CityName(&m_City));
        name->m_nFont = CCityTextGroup::FONT;
    }
    const CCampaignData* campaign = m_World.GetCampaign();
    // Worked out from the city's owner, separately from m_bForeign, which comes with the request
    // and governs the treaty button and the clicks.
    const bool own = campaign && m_City.GetOwnerNationId() == campaign->GetPlayerNationId();
    // A city in revolt gets one line in place of all the rows, so the control and policy texts do
    // not exist in that case.
    if (m_City.IsInRevolt())
        UI_AddTitle(*this, UNREST_TEXT, own ? "LOCALTEXT_WRLD_CITY_IN_CHAOS_OURS" : "LOCALTEXT_WRLD_CITY_IN_CHAOS",
                    CPt2i(130, 80));
    else
        BuildRows();

    // Outside this case the button is not made, and GetSprite finds nothing for it in
    // HandleMessage.
    if (own && !m_City.IsInRevolt())
        NewImageSetAndSprite("images\\wrld\\dlgPalace_btn_menuItemAction.bmp", CONTROL_BUTTON, CONTROL_BUTTON, 1, 2, 130,
                             222, 0, true);
    // The treaty button is built for all cities and merely hidden when the city is not foreign, so
    // the click code must look at m_bForeign as well.
    if (CDDSprite* treaty = NewCmb3("images\\wrld\\dlgPalace_btn_makeTreaty.bmp", TREATY_BUTTON, TREATY_BUTTON, 480,
                                    290, 0, true))
        treaty->Show(m_bForeign);
    // A civilization outside 1 to 8 gets no picture. The column of the picture follows the size
    // class of the population.
    const int civ = m_City.GetCivilization();
    if (civ >= 1 && civ <= 8)
        if (CDDSprite* picture = NewImageSetAndSprite(CITY_PICTURES[civ], CITY_PICTURE, CITY_PICTURE, 1, 5, 50, 50, 0, true))
            picture->SetCol(CASTLE_GetSizeClass(m_City.GetPopulation()));
    return S_OK;
}

void CCityPopup::BuildRows()
{
    CCastle& c = m_City;
    const bool shown = ShowsFigures();
    // Wraps the function that yields a row's value. When the figures are closed to the player the
    // row keeps its title and place but yields the hidden mark, and the real value is not
    // computed.
    auto hidden = [shown](std::function<std::u16string()> value) -> std::function<std::u16string()>
    {
        if (shown)
            return value;
        return [] { return UI_FormatValue(EUiValue::Hidden, 0); };
    };
    auto number = [](int32_t v) { return UI_FormatValue(EUiValue::Number, v); };
    // May be null; the national part of the tax and efficiency rows is then 0. The row functions
    // keep this pointer and a reference to the city, so both must stay valid as long as the rows
    // can be asked for their values.
    const CNation* owner = c.GetOwnerNation();
    std::vector<SUiPageRow> rows = {
        {6, 15 - 5, TITLE_X, 60, "LOCALTEXT_GCITYPOPUP_POPULATION", [&c, number] { return number(c.GetPopulation()); }},
        {8 - 5, 17 - 5, TITLE_X, 80, "LOCALTEXT_GCITYPOPUP_GOLD",
         hidden([&c, number] { return number(c.GetResources().m_nTreasury); })},
        {12 - 5, 21 - 5, TITLE_X, 100, "LOCALTEXT_GCITYPOPUP_HAPPINESS",
         hidden([&c] { return UI_FormatValue(EUiValue::Percent, CITY_Percent(CASTLE_GetCultureScore(c))); })},
        {13 - 5, 22 - 5, TITLE_X, 120, "LOCALTEXT_GCITYPOPUP_CULTURE",
         hidden([&c, number] { return number(CITY_Percent(CASTLE_GetMilitaryScore(c))); })},
        {14 - 5, 23 - 5, TITLE_X, 140, "LOCALTEXT_GCITYPOPUP_MILITARY", hidden(
                                                                            [&c]
                                                                            {
                                                                                const auto land = CITY_ArmiesOfKind(c, CWorldArmy::KIND_LAND);
                                                                                int32_t units = 0;
                                                                                for (const CWorldArmy* a : land)
                                                                                    units += a->GetUnitCount();
                                                                                // Two land armies of 3 and 5 units give the numbers
                                                                                // 2 and 8. The plural word for armies starts at two,
                                                                                // so a city without armies shows 0 with the
                                                                                // singular.
                                                                                return WLIB_FormatWString(
                                                                                    u" %d %s, %d %s", static_cast<int>(land.size()),
                                                                                    Local(land.size() > 1 ? "LOCALTEXT_GCITYPOPUP_MILITARY_ARMIES"
                                                                                                          : "LOCALTEXT_GCITYPOPUP_MILITARY_ARMY")
                                                                                        .c_str(),
                                                                                    units, Local("LOCALTEXT_GCITYPOPUP_MILITARY_UNITS").c_str());
                                                                            })},
        {26 - 5, 37 - 5, TITLE_X, 200, "LOCALTEXT_GCITYPOPUP_TAX_RATE",
         hidden([&c, owner] { return CentralAndLocal(owner ? owner->m_dNationalTaxRate : 0.0, c.m_dTaxRate); })},
        {66 - 5, CONTROL_TEXT - 5, TITLE_X, 220, "LOCALTEXT_GCITYPOPUP_CITY_CONTROL", hidden([&c] { return CITY_ControlText(c); })},
        {27 - 5, POLICY_TEXT - 5, TITLE_X, 240, "LOCALTEXT_GCITYPOPUP_GOV_POLICY", hidden([&c] { return CITY_PolicyText(c); })},
        {29 - 5, 34 - 5, TITLE_X, 260, "LOCALTEXT_GCITYPOPUP_EFFICIENCY",
         hidden([&c, owner] { return CentralAndLocal(owner ? owner->GetGovernmentEfficiency(8) : 0.0, c.GetGovernmentEfficiency(8, 2)); })},
    };
    // Sets the population row's text id to 1. It has to happen before the move below, after which
    // the vector's contents can no longer be relied on.
    rows[0].nTextId = 6 - 5;
    // The value stands 370 - 150 = 220 to the right of its title, which puts the rows' values in
    // the same column as the fleets and supplies added below.
    m_Rows.Add(CPt2i(VALUE_X - TITLE_X, 0), std::move(rows));
    m_Rows.Build(*this, true);
    // The two lines below have no titles, so for a city with closed figures they are left out
    // altogether and not marked as hidden.
    if (!shown)
        return;
    // The fleets and the supplies stand under the armies' value, without titles of their own.
    const std::vector<CWorldArmy*> fleets = CITY_ArmiesOfKind(c, CWorldArmy::KIND_FLEET);
    int32_t ships = 0;
    for (const CWorldArmy* a : fleets)
        ships += a->GetUnitCount();
    const int32_t supplies = c.GetResources().m_nSupplies;
    // The heights 160 and 180 fill the gap the rows leave between the armies at 140 and the tax
    // rate at 200.
    UI_AddValue(*this, 24, 14,
                WLIB_FormatWString(u" %d %s, %d %s", static_cast<int>(fleets.size()), Local("LOCALTEXT_GCITYPOPUP_FLEET").c_str(),
                                   ships, Local("LOCALTEXT_GCITYPOPUP_SHIP").c_str()),
                CPt2i(VALUE_X, 160));
    // As with the armies, the plural starts at two, so 0 and 1 take the singular word.
    UI_AddValue(*this, 25, 14,
                WLIB_FormatWString(u" %d %s", supplies,
                                   Local(supplies > 1 ? "LOCALTEXT_GCITYPOPUP_SUPPLIES" : "LOCALTEXT_GCITYPOPUP_SUPPLY").c_str()),
                CPt2i(VALUE_X, 180));
}

void CCityPopup::Finish(bool treaty)
{
    // The action is stored before the close is requested, so it is in place when the closing is
    // handled.
    m_nChosenAction = treaty ? ACTION_DIPLOMACY : ACTION_NONE;
    RequestClose();
}

void CCityPopup::OpenControlList()
{
    CWideStringList options;
    // Options are added in table order from the first, so leaving out the last one does not shift
    // the numbers of the others.
    for (int i = 0; i < ControlOptionCount(); ++i)
        options.AddString(Local(CONTROL_OPTIONS[i]).c_str());
    // The map's option list on the event background, one column.
    CDDDlgMessageWithOptions* list = UI_NewOptionList(Local(CONTROL_QUESTION), options,
                                                      "images\\wrld\\dlgEventWithOptions_bkgnd.bmp",
                                                      UI_CONTROL_LIST_ROW_SPACING,
                                                      UI_CONTROL_LIST_OPTIONS_PER_COLUMN);
    // The tag is the question's index in the text catalogue, which is 0 when the key is missing.
    list->SetTag(CITY_TextIndex(CONTROL_QUESTION));
    SetChild(list);
}

LRESULT CCityPopup::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    // The pointer is optional; where given, it is cleared for every message, including those not
    // handled below.
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    // Either button can be missing, hence the null tests in the branches below.
    CDDSprite* treaty = GetSprite(TREATY_BUTTON);
    CDDSprite* control = GetSprite(CONTROL_BUTTON);
    switch (message)
    {
    case WM_CHAR:
        // Y works for a foreign city alone and does nothing otherwise, while N closes the window
        // in both cases.
        if ((wParam == 'Y' || wParam == 'y') && m_bForeign)
            Finish(true);
        else if (wParam == 'N' || wParam == 'n')
            Finish(false);
        break;
    case WM_LBUTTONDOWN:
        // For a foreign city a press off the treaty button closes the window without an action. A
        // press on it just lowers the button; the choice is made on release.
        if (m_bForeign)
        {
            const bool onTreaty = treaty && treaty->HitTest(point, false);
            if (treaty)
                treaty->SetCol(onTreaty ? 1 : 0);
            if (!treaty || !treaty->HitTest(point, true))
                Finish(false);
        }
        else
        {
            CDDSprite* under = GetSpriteAtPoint(point, true);
            // With no control button, as in a city in revolt, control is null and a press at any
            // point closes the window.
            if (!under || under != control)
                Finish(false);
        }
        if (control && control->HitTest(point, false))
            control->SetCol(1);
        break;
    case WM_LBUTTONUP:
        // The button must have been lowered by a press and still be under the mouse, so sliding
        // off before the release cancels the choice.
        if (treaty && treaty->GetCol() == 1 && treaty->HitTest(point, true))
            Finish(true);
        // The sprite is used after Finish may have run, which relies on RequestClose not
        // destroying the window on the spot.
        if (treaty)
            treaty->SetCol(0);
        if (control && control->GetCol() == 1)
        {
            // Opens the list while the column still says pressed; the button comes up afterwards,
            // also when the mouse has slid off.
            if (control->HitTest(point, false))
                OpenControlList();
            control->SetCol(0);
        }
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int CCityPopup::HandleDialogClosing(CDDDialog* child)
{
    auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(child);
    // The null test comes first, so child is not touched when the cast fails or no child was
    // given. An option below 1 means that nothing was chosen.
    if (!list || child->GetTypeId() != DDDLG_TYPE_MESSAGE_WITH_OPTIONS || list->m_nChosenOption < 1)
        return 0;
    // A question whose key the catalogue lacks has tag 0: its answer is nobody's.
    const int tag = CITY_TextIndex(CONTROL_QUESTION);
    list->SetTag(tag);
    if (tag == 0 || !list->m_bConfirmed)
        return 0;
    // When the campaign refuses the change, the texts are left showing the present state.
    if (!CAMPAIGN_SetCityControl(m_City, list->m_nChosenOption))
        return 0;
    // Both texts are read again from the city after the change, so they show what it now holds and
    // not what was asked for. Either block may be missing.
    if (CTextBlock* text = GetTextBlock(CONTROL_TEXT))
        text->SetText(CITY_ControlText(m_City));
    if (CTextBlock* text = GetTextBlock(POLICY_TEXT))
        text->SetText(CITY_PolicyText(m_City));
    return 0;
}

std::unique_ptr<CDDDlgCityPopup> CITY_MakePopup(CWorldModeServices& world, const SCityPopupRequest& request)
{
    CCastle* city = CITY_FindRequestedCity(world, request.castleId, "CITY_MakePopup");
    // The caller gets null when the requested city is not found and must test for it.
    if (!city)
        return nullptr;
    auto popup = std::make_unique<CCityPopup>(world, *city, request);
    // Init runs here, so the caller receives a finished window; calling Init again would do no
    // harm.
    popup->Init();
    return popup;
}
