/*
 * Runs the buildings page of the city screen from one table, KINDS, whose rows tie a building to
 * its city slot, sprite ids, texts and places. Init creates the sprites hidden, Show reads the
 * city and picks their columns and visibility, and Hide takes them off again. A released click is
 * resolved to a row: a started or standing building opens its dialog, a missing one the priced
 * question. The answer comes back through OnBuildAnswer, which finds the row again by the button
 * id AskToBuild kept in m_nPendingBuildButton.
 */
#include "city/CityBuildings.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CityControl.h"
#include "city/BuildingDialog.h"
#include "city/CityHall.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

namespace
{
constexpr int QUESTION_OK_FILE_ID = 212;
constexpr int QUESTION_CANCEL_FILE_ID = 213;
constexpr CPt2i QUESTION_TEXT_AT(25, 170);
constexpr CPt2i QUESTION_OK_AT(450, 295);
constexpr CPt2i QUESTION_CANCEL_AT(510, 295);
constexpr CPt2i NOT_ENOUGH_GOLD_TEXT_AT(110, 50);
constexpr int NOT_ENOUGH_GOLD_FILE_ID = 3719;
constexpr int FIRST_CITY_PICTURE_SET = 46;
constexpr int SEA_SET = 51;
constexpr CPt2i SEA_AT(776, 283);
constexpr int LATE_CONSTRUCTION_LEVEL = 66; // above it the icon shows the building nearly done

// Every civilisation's art uses the Roman set's places: the sample art is drawn to them.
const SCityBuildingKind KINDS[CITY_BUILDING_COUNT] = {
    {ECityBuilding::Barracks, CCastle::SLOT_BARRACKS, 53, 40, 33, 32, 40, 20149, "LOCALTEXT_TOOLTIP_BARRACKS",
     {489, 182}, {12, 572}},
    {ECityBuilding::Arena, CCastle::SLOT_ARENA, 54, 41, 34, 33, 41, 20151, "LOCALTEXT_TOOLTIP_ARENA", {225, 250},
     {549, 642}},
    {ECityBuilding::Market, CCastle::SLOT_MARKET, 55, 42, 35, 34, 42, 20150, "LOCALTEXT_TOOLTIP_MARKET",
     {-15, 244}, {0, 664}},
    {ECityBuilding::Library, CCastle::SLOT_LIBRARY, 56, 43, 36, 35, 43, 20152, "LOCALTEXT_TOOLTIP_LIB", {26, 136},
     {244, 551}},
    {ECityBuilding::Stable, CCastle::SLOT_STABLE, 57, 44, 37, 36, 44, 20148, "LOCALTEXT_TOOLTIP_STABLE", {755, 175},
     {260, 650}},
    {ECityBuilding::CityHall, CCastle::SLOT_RESERVED, 58, 45, 38, 37, -1, 20153,
     "LOCALTEXT_TOOLTIP_BULID_CITY_HALL", {441, 135}, {469, 561}},
};
// The city pictures' places, relative to the city panel's origin.
constexpr CPt2i CITY_PICTURE_AT[5] = {{157, 199}, {0, 159}, {188, 141}, {400, 214}, {344, 122}};
// Entry n - 1 belongs to picture n, as in CITY_PICTURE_AT, so both arrays must keep the same
// order.
constexpr int32_t CITY_PICTURE_POPULATION[5] = {30000, 50000, 100000, 250000, 400000};

// Indexed by the result of ArtCivilization, which is 1 to 6 or 8; entries 0 and 7 repeat the names
// those numbers are mapped to.
const char* const CIV_NAMES[9] = {"Egypt", "Rome", "Carthage", "Persia", "Egypt", "India", "China", "China", "Gaul"};

// The civilisation whose set is drawn (Mongolia: China; an unknown value: Egypt).
int ArtCivilization(int civilization)
{
    // The range check also keeps the result a valid index into CIV_NAMES: 0 and 9 both give 4.
    if (civilization < 1 || civilization > 8)
        return 4;
    return civilization == 7 ? 6 : civilization;
}
// Also true for a number outside 1 to 8, because ArtCivilization maps it to 4 before the
// comparison.
bool IsEgypt(int civilization) { return ArtCivilization(civilization) == 4; }
std::string Wrld(const std::string& file) { return "images\\wrld\\" + file; }

// The word a building's files carry.
std::string FileWord(int civilization, ECityBuilding building)
{
    switch (building)
    {
    case ECityBuilding::Barracks: return "Barrack";
    // The one word that depends on the civilisation as well as on the building.
    case ECityBuilding::Arena: return CITY_DrawsBath(civilization) ? "Bath" : "Arena";
    case ECityBuilding::Market: return "Market";
    case ECityBuilding::Library: return "Library";
    case ECityBuilding::Stable: return "Stable";
    case ECityBuilding::CityHall: return "CityHall";
    }
    return "";
}

} // namespace

const SCityBuildingKind& CITY_BuildingKind(int index)
{
    // An index out of range gives the first row, the barracks, so the returned reference is valid
    // for any argument.
    return KINDS[index >= 0 && index < CITY_BUILDING_COUNT ? index : 0];
}

const SCityBuildingKind* CITY_BuildingOfButton(int buttonId)
{
    // No row has button -1, so NO_PENDING_BUTTON gives null here; OnBuildAnswer relies on that.
    for (const SCityBuildingKind& kind : KINDS)
        if (kind.button == buttonId)
            return &kind;
    return nullptr;
}

bool CITY_DrawsBath(int civilization)
{
    // Mapped first, so 7 counts as 6 and gives true, while 0 counts as 4 and gives false. Only 4
    // and 8 are left with an arena.
    const int civ = ArtCivilization(civilization);
    return civ == 1 || civ == 2 || civ == 3 || civ == 5 || civ == 6;
}

std::string CITY_BuildingIconPath(int civilization, ECityBuilding building)
{
    // Civilisation 1 with the arena gives "dlgCityMain_icon_Rome_Bath.bmp" in the wrld folder:
    // here an underscore parts the civilisation from the building.
    return Wrld(std::string("dlgCityMain_icon_") + CIV_NAMES[ArtCivilization(civilization)] + "_" +
                FileWord(civilization, building) + ".bmp");
}

std::string CITY_BuildButtonPath(int civilization, ECityBuilding building)
{
    // Egypt's buttons carry no civilisation, and its barracks button is plural.
    if (IsEgypt(civilization))
        return Wrld("dlgCityMain_btn_build_" +
                    (building == ECityBuilding::Barracks ? std::string("Barracks") : FileWord(civilization, building)) +
                    ".BMP");
    // Unlike in the icon names, nothing parts the two words: "RomeBath", not "Rome_Bath".
    return Wrld(std::string("dlgCityMain_btn_build_") + CIV_NAMES[ArtCivilization(civilization)] +
                FileWord(civilization, building) + ".BMP");
}

std::string CITY_BuildingBackgroundPath(int civilization, ECityBuilding building)
{
    // Egypt's backgrounds leave the civilisation out like its buttons, but the barracks keep the
    // singular word: "dlgCityMain_Barrack_BuildQuestion_bkgnd.BMP".
    const std::string civ = IsEgypt(civilization) ? "" : CIV_NAMES[ArtCivilization(civilization)];
    return Wrld("dlgCityMain_" + civ + FileWord(civilization, building) + "_BuildQuestion_bkgnd.BMP");
}

std::string CITY_CityPicturePath(int civilization, int n)
{
    return Wrld(std::string("dlgCityMain_icon_") + CIV_NAMES[ArtCivilization(civilization)] + "_City" +
                std::to_string(n) + ".BMP");
}

bool CITY_BuildingStands(const CCastle& city, ECityBuilding building)
{
    // Reads the counters of finished buildings, not the construction slots, so a building still
    // under construction does not stand yet.
    const CCastleResource& r = city.GetResources();
    switch (building)
    {
    case ECityBuilding::Barracks: return r.m_nBarracksBuilt > 0;
    case ECityBuilding::Arena: return r.m_nArenasBuilt > 0;
    case ECityBuilding::Market: return r.m_nMarketsBuilt > 0;
    case ECityBuilding::Library: return r.m_nLibrariesBuilt > 0;
    case ECityBuilding::Stable: return r.m_nStablesBuilt > 0;
    case ECityBuilding::CityHall: return r.m_nSlot5Counter > 0;
    }
    return false;
}

bool CITY_ShowsCityPicture(int32_t population, int n)
{
    // Must come before the table is read, since n - 1 is the index. The pictures add up as the
    // city grows: 30,000 people show none, 30,001 the first, and 120,000 the first three.
    if (n < 1 || n > 5)
        return false;
    // The first picture needs more than 30,000 people, the others their number or more.
    return n == 1 ? population > CITY_PICTURE_POPULATION[0] : population >= CITY_PICTURE_POPULATION[n - 1];
}

// ---- the page

void CCityBuildingsPage::Init()
{
    CDDDialog& d = m_Ctx.screen;
    const int civ = m_Ctx.city.GetCivilization();
    const int z = d.GetBaseZ();
    const int panelZ = z + 5;
    // Hides a newly made sprite and passes it on, so that creation and hiding fit in one
    // expression. A null sprite goes through untouched.
    auto hidden = [](CDDSprite* sprite)
    {
        if (sprite)
            sprite->Show(false);
        return sprite;
    };
    // Picture n gets sprite id 59 + n - 1 and image set 46 + n - 1, so picture 3 is sprite 61 from
    // set 48. Show and Hide count on these ids being consecutive.
    for (int n = 1; n <= 5; ++n)
        hidden(d.NewImageSetAndSprite(CITY_CityPicturePath(civ, n).c_str(), FIRST_CITY_PICTURE_SET + n - 1,
                                      FIRST_CITY_PICTURE + n - 1, 1, 1, PANEL_ORIGIN.x + CITY_PICTURE_AT[n - 1].x,
                                      PANEL_ORIGIN.y + CITY_PICTURE_AT[n - 1].y, panelZ + 1, true));
    // Loaded once before the loop, because the marker sprites of all the rows share this image
    // set.
    CDDImageSet* markers = d.NewImageSet(CITY_UNDER_CONSTRUCTION_MARKER, MARKER_SET, 1, 1, true);
    for (const SCityBuildingKind& kind : KINDS)
    {
        // Icon places are relative to the panel, so its origin is added: the barracks icon lands
        // at (30 + 489, 177 + 182) = (519, 359). Depth panelZ + 2 keeps icons above the city
        // pictures at panelZ + 1.
        hidden(d.NewImageSetAndSprite(CITY_BuildingIconPath(civ, kind.building).c_str(), kind.iconSet, kind.icon, 1, 3,
                                      PANEL_ORIGIN.x + kind.iconAt.x, PANEL_ORIGIN.y + kind.iconAt.y, panelZ + 2,
                                      true));
        // Button places are already screen coordinates, so no origin is added here.
        CDDSprite* button = hidden(d.NewCmb3(CITY_BuildButtonPath(civ, kind.building).c_str(), kind.buttonSet,
                                             kind.button, kind.buttonAt.x, kind.buttonAt.y, z + 20, true));
        if (button)
            d.NewToolTip(button, UI_GetLocalBlock(kind.tooltip));
        // The city hall has marker -1 and gets none. The button must exist because its width
        // places the marker, whose left edge starts at the button's middle, 10 pixels above its
        // top and one depth step in front.
        if (kind.marker >= 0 && button && markers)
            hidden(d.NewSprite2(markers, kind.marker, kind.buttonAt.x + button->GetWidth() / 2, kind.buttonAt.y - 10,
                                z + 21));
    }
    // The sea shows only behind a port city.
    if (m_Ctx.city.HasHarbour())
        hidden(d.NewImageSetAndSprite(CITY_SEA_PICTURE, SEA_SET, SEA_PICTURE, 1, 1, SEA_AT.x, SEA_AT.y, z + 5, false));
}

// Decides for both mouse handlers whether a building is past the question stage. A slot under
// construction counts, although its counter may still be 0.
bool CCityBuildingsPage::IsStartedOrStanding(const SCityBuildingKind& kind) const
{
    return CITY_BuildingStands(m_Ctx.city, kind.building) || m_Ctx.city.m_aBuildings[kind.slot].IsUnderConstruction();
}

void CCityBuildingsPage::Show()
{
    CDDDialog& d = m_Ctx.screen;
    const CCastle& city = m_Ctx.city;
    for (const SCityBuildingKind& kind : KINDS)
    {
        CDDSprite* icon = d.GetSprite(kind.icon);
        CDDSprite* button = d.GetSprite(kind.button);
        CDDSprite* marker = kind.marker >= 0 ? d.GetSprite(kind.marker) : nullptr;
        if (button)
            button->Show(true);
        // The three cases below are tried in order: standing, under construction, missing. A
        // building that stands is drawn finished even if its slot is also under construction.
        const CCastleBuilding& slot = city.m_aBuildings[kind.slot];
        // The city hall is always drawn as standing; whether a click asks to build it is the counter's.
        if (kind.building == ECityBuilding::CityHall || CITY_BuildingStands(city, kind.building))
        {
            if (icon)
            {
                // Column 2 is the finished building.
                icon->SetCol(2);
                icon->Show(true);
            }
            if (button)
                button->SetCol(1);
            if (marker)
                marker->Show(false);
        }
        else if (slot.IsUnderConstruction())
        {
            if (icon)
            {
                // A level of 66 still shows column 0; 67 is the first to show column 1.
                icon->SetCol(slot.m_nLevel > LATE_CONSTRUCTION_LEVEL ? 1 : 0);
                icon->Show(true);
            }
            if (marker)
                marker->Show(true);
        }
        else
        {
            // A missing building gets the button that can be pressed. Its icon is not touched here
            // and stays as Init or Hide left it.
            if (button)
                button->SetCol(0);
            if (marker)
                marker->Show(false);
        }
    }
    // Only reveals pictures; one whose population is not reached keeps the state it had.
    for (int n = 1; n <= 5; ++n)
        if (CITY_ShowsCityPicture(city.GetPopulation(), n))
            if (CDDSprite* picture = d.GetSprite(FIRST_CITY_PICTURE + n - 1))
                picture->Show(true);
    // The sprite exists only if Init found a harbour, so the null check doubles as the test for a
    // port city.
    if (CDDSprite* sea = d.GetSprite(SEA_PICTURE))
        sea->Show(true);
}

void CCityBuildingsPage::Hide()
{
    CDDDialog& d = m_Ctx.screen;
    // A marker of -1 is skipped before the sprite lookup.
    for (const SCityBuildingKind& kind : KINDS)
        for (int id : {kind.icon, kind.button, kind.marker})
            if (CDDSprite* sprite = id >= 0 ? d.GetSprite(id) : nullptr)
                sprite->Show(false);
    // One range covers the five city pictures and the sea, because SEA_PICTURE is the id right
    // after the last picture.
    for (int id = FIRST_CITY_PICTURE; id <= SEA_PICTURE; ++id)
        if (CDDSprite* sprite = d.GetSprite(id))
            sprite->Show(false);
}

// A press sets the column of each button that can still be built, 1 under the pointer and 0
// elsewhere. The action itself waits for the release in OnLButtonUp.
void CCityBuildingsPage::OnLButtonDown(const CPt2i& point)
{
    // Only a building that can be built shows the pressed look; the others keep theirs.
    for (const SCityBuildingKind& kind : KINDS)
        if (!IsStartedOrStanding(kind))
            if (CDDSprite* button = m_Ctx.screen.GetSprite(kind.button))
                button->SetCol(button->HitTest(point, false) ? 1 : 0);
}

void CCityBuildingsPage::OnLButtonUp(const CPt2i& point)
{
    // The hidden test matters: a missing building's icon sprite still exists at its place and must
    // not answer a click while it is not shown.
    auto hit = [&](int id)
    {
        const CDDSprite* sprite = m_Ctx.screen.GetSprite(id);
        return sprite && !sprite->IsHidden() && sprite->HitTest(point, false);
    };
    // The buttons first, in their order; then the building's picture, which is shown only for a building
    // that stands or is being built (and always for the city hall) and answers as its button does.
    const SCityBuildingKind* clicked = nullptr;
    // The test of clicked keeps the first hit, so where two buttons overlap the earlier row of
    // KINDS wins.
    for (const SCityBuildingKind& kind : KINDS)
        if (!clicked && hit(kind.button))
            clicked = &kind;
    for (const SCityBuildingKind& kind : KINDS)
        if (!clicked && hit(kind.icon))
            clicked = &kind;
    if (!clicked)
        return;
    // Decided by the model and not by what is drawn: a city hall whose counter is 0 looks
    // finished, yet a click on it asks to build it.
    if (IsStartedOrStanding(*clicked))
        OpenBuildingDialog(*clicked);
    else
        AskToBuild(*clicked);
}

void CCityBuildingsPage::OpenBuildingDialog(const SCityBuildingKind& kind)
{
    const std::string background = CITY_BuildingBackgroundPath(m_Ctx.city.GetCivilization(), kind.building);
    CDDDialog* dialog = nullptr;
    // The city hall has its own dialog class and place; the other buildings go through one
    // factory, which is also given the current date.
    if (kind.building == ECityBuilding::CityHall)
        dialog = new CDDDlgCityHallManagement(background.c_str(), CITY_HALL_AT, m_Ctx.city);
    else
        dialog = CITY_NewBuildingDialog(kind.building, background.c_str(), m_Ctx.city, m_Ctx.world.GetCurrentDate());
    // The factory's result may be null, and then the click opens nothing.
    if (dialog)
        m_Ctx.screen.SetChild(dialog);
}

void CCityBuildingsPage::AskToBuild(const SCityBuildingKind& kind)
{
    // Used for the text only; the order in OnBuildAnswer does not receive this figure.
    const int32_t cost = m_Ctx.city.GetBuildingCost(kind.slot);
    // Puts the building's question first, the price with a full stop on the next line, then an
    // empty line and the closing text.
    const std::u16string message =
        WLIB_FormatWString(u"%s \n%d.\n\n%s", UI_GetTextOfIndex(kind.questionTextId).c_str(), static_cast<int>(cost),
                           UI_GetTextOfIndex(QUESTION_TAIL_TEXT_ID).c_str());
    const std::string background = CITY_BuildingBackgroundPath(m_Ctx.city.GetCivilization(), kind.building);
    auto* question = new CDDDlgConfirm(DIALOG_AT, background.c_str(), FILE_GetFileName(QUESTION_OK_FILE_ID),
                                       FILE_GetFileName(QUESTION_CANCEL_FILE_ID), QUESTION_TEXT_AT, QUESTION_OK_AT,
                                       QUESTION_CANCEL_AT, QUESTION_TITLE_TEXT_ID, message.c_str(), false);
    // The answer arrives as a plain yes or no, so the building asked about has to be remembered
    // here, by its button id.
    m_nPendingBuildButton = kind.button;
    m_Ctx.screen.SetChild(question);
    // The city hall keeps its standing look while its question is open.
    if (kind.building == ECityBuilding::CityHall)
        Show();
}

void CCityBuildingsPage::OnBuildAnswer(bool confirmed)
{
    // Without a question asked before, the id is still NO_PENDING_BUTTON, no row matches and the
    // answer is ignored.
    const SCityBuildingKind* kind = CITY_BuildingOfButton(m_nPendingBuildButton);
    if (!kind)
        return;
    if (!confirmed)
    {
        // Nothing was ordered; Show puts the pressed button of a missing building back to column
        // 0.
        Show();
        return;
    }
    // The price is the model's to take again now: the one the question showed does not bind.
    const int32_t result = CAMPAIGN_BuildCityBuilding(m_Ctx.city, kind->slot, m_Ctx.world.GetCurrentDate());
    // Nothing was started in this case, so the player gets a notice and neither the page nor the
    // panel is drawn again.
    if (result == CITY_BUILD_NOT_ENOUGH_GOLD)
    {
        auto* notice = new CDDDlgNotice(NOT_ENOUGH_GOLD_FILE_ID, DIALOG_AT);
        UI_AddTitle(*notice, NOT_ENOUGH_GOLD_TEXT, "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD", NOT_ENOUGH_GOLD_TEXT_AT);
        m_Ctx.screen.SetChild(notice);
    }
    else
    {
        // Any other refusal is only logged; the page and panel are still refreshed to match the
        // city's state.
        if (result != CITY_BUILD_STARTED)
            WLIB_Log(75, "CCityBuildingsPage::OnBuildAnswer - slot %d not started (%d)\n", kind->slot,
                     static_cast<int>(result));
        Show();
        // The callback is optional, and calling an empty std::function would throw.
        if (m_Ctx.refreshPanel)
            m_Ctx.refreshPanel();
    }
    // Releases the pressed look after an order or a refusal for gold. Show does not set the
    // button's column for a building under construction, so it would otherwise stay pressed.
    if (CDDSprite* button = m_Ctx.screen.GetSprite(kind->button))
        button->SetCol(0);
}
