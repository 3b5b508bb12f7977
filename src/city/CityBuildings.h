// The city screen's buildings page: the city's picture growing with its population, each building
// standing, being built or missing, the priced question a click on a missing building asks, and the
// building's dialog a click on a standing (or started) one opens. The page only asks and reports: the
// build order is the model's (CAMPAIGN_BuildCityBuilding).
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <functional>
#include <string>

class CCastle;
class CDDDialog;
class CWorldModeServices;

// The page's six buildings, in the order the page shows them.
enum class ECityBuilding : int
{
    Barracks,
    Arena, // a bath in the Roman, Chinese, Carthaginian, Persian and Indian sets
    Market,
    Library,
    Stable,
    CityHall,
};
constexpr int CITY_BUILDING_COUNT = 6;

// A building's place on the page and in the city.
struct SCityBuildingKind
{
    ECityBuilding building;
    int slot;           // CCastle::SLOT_*
    int icon, iconSet;  // 1 x 3: under construction early, above level 66, finished
    int button, buttonSet; // 1 x 2 toggle: 0 can be built, 1 stands (or pressed)
    int marker;         // the under-construction marker's sprite; -1: none
    int questionTextId; // the build question's text
    const char* tooltip;
    CPt2i iconAt;       // relative to the city panel's origin
    CPt2i buttonAt;     // on the screen
};
// Index 0 .. 5 in the page's order.
const SCityBuildingKind& CITY_BuildingKind(int index);
// The building of a build button (33 .. 38), or null.
const SCityBuildingKind* CITY_BuildingOfButton(int buttonId);

// The art of a civilisation's buildings (Mongolia draws China's; a value outside 1 .. 8 Egypt's).
bool CITY_DrawsBath(int civilization);
std::string CITY_BuildingIconPath(int civilization, ECityBuilding building);
std::string CITY_BuildButtonPath(int civilization, ECityBuilding building);
// The build question's background, which is also the building's dialog background.
std::string CITY_BuildingBackgroundPath(int civilization, ECityBuilding building);
// The city picture n (1 .. 5) that appears as the city grows.
std::string CITY_CityPicturePath(int civilization, int n);
constexpr const char* CITY_UNDER_CONSTRUCTION_MARKER = "images\\wrld\\dlgCityMain_icon_buildingUnderConstruction.bmp";
constexpr const char* CITY_SEA_PICTURE = "images\\wrld\\dlgcitymain_icon_sea.bmp";
constexpr const char* CITY_NOT_ENOUGH_GOLD_BACKGROUND = "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp";

// Whether the building stands (its counter above 0); the city hall's counter is the city's slot-5
// counter.
bool CITY_BuildingStands(const CCastle& city, ECityBuilding building);
// The population above which city picture n (1 .. 5) shows: 30,000, then from 50,000, 100,000,
// 250,000 and 400,000.
bool CITY_ShowsCityPicture(int32_t population, int n);

class CCityBuildingsPage
{
public:
    static constexpr int FIRST_CITY_PICTURE = 59; // 59 .. 63, image sets 46 .. 50
    static constexpr int SEA_PICTURE = 64;        // image set 51
    static constexpr int MARKER_SET = 0;
    static constexpr int NOT_ENOUGH_GOLD_TEXT = 10;
    static constexpr int QUESTION_TITLE_TEXT_ID = 20136;
    static constexpr int QUESTION_TAIL_TEXT_ID = 20137;
    static constexpr CPt2i DIALOG_AT{213, 171};
    static constexpr CPt2i CITY_HALL_AT{213, 94};
    static constexpr CPt2i PANEL_ORIGIN{30, 177};
    static constexpr int NO_PENDING_BUTTON = -1;

    struct SContext
    {
        CDDDialog& screen;
        CCastle& city;
        CWorldModeServices& world;
        std::function<void()> refreshPanel;
    };
    explicit CCityBuildingsPage(const SContext& context) : m_Ctx(context) {}

    // Builds the icons, build buttons, markers, city pictures and the sea picture, all hidden.
    void Init();
    // Shows the page's elements for the city as it is now (the screen shows the panel and presses the
    // page's button); Hide hides them all.
    void Show();
    void Hide();

    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // The build question closed (confirmed or not).
    void OnBuildAnswer(bool confirmed);

    int GetPendingBuildButton() const { return m_nPendingBuildButton; }

private:
    void OpenBuildingDialog(const SCityBuildingKind& kind);
    void AskToBuild(const SCityBuildingKind& kind);
    bool IsStartedOrStanding(const SCityBuildingKind& kind) const;

    SContext m_Ctx;
    int m_nPendingBuildButton = NO_PENDING_BUTTON;
};
