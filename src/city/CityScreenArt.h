// The city screen's pictures and buttons by civilisation: the background pieces (information page
// picture, page strip, city panel, the two columns, the personnel page picture), the shared image sets
// of portraits and lists, and the buttons every page shares (page buttons, exit, palace, cycling arrows,
// new army and fleet, the army commands).
#pragma once

#include "base/Pt2i.h"

#include <string>
#include <vector>

class CDDDialog;

// What differs between the civilisations' screens.
struct SCityScreenArt
{
    int civilization = 4;     // the civilisation whose pieces these are (Mongolia takes China's)
    const char* name = "";    // the name in the file names
    const char* columnName = ""; // the name in the column files (China: "Ch")
    const char* buttonExtension = ".bmp"; // of the page buttons (China's end in ".BMP")
    CPt2i column;             // the right column at (x, y); the left one at (0, y)
    CPt2i personnelButton, buildingsButton, infoButton;
    int infoButtonZ = 32667;  // Persia's information button stands above the others

    std::string StripPath() const;     // behind the page buttons
    std::string CityPanelPath() const; // the buildings page's background
    std::string LeftColumnPath() const;
    std::string RightColumnPath() const;
    std::string PersonnelButtonPath() const;
    std::string BuildingsButtonPath() const;
    std::string InfoButtonPath() const;
};

// The pieces of a civilisation (1 .. 8). Mongolia's are China's; any other value gives Egypt's and logs
// `logLine` (the function that asked).
const SCityScreenArt& CITY_GetScreenArt(int civilization, const char* logLine);

// Sprite, image set and tool tip ids of the screen's pieces.
namespace CityScreenIds
{
// sprites
constexpr int CITY_PANEL = 4;          // the buildings page's background
constexpr int INFO_PAGE = 5;           // the information page's background
constexpr int LEFT_COLUMN = 6;
constexpr int RIGHT_COLUMN = 7;
constexpr int PERSONNEL_PAGE = 10;     // the personnel page's background (never shown)
constexpr int BUILDINGS_BUTTON = 16;
constexpr int STRIP = 18;
constexpr int PERSONNEL_BUTTON = 19;
constexpr int PALACE_BUTTON = 24;
constexpr int EXIT_BUTTON = 25;
constexpr int NEW_FLEET_BUTTON = 27;
constexpr int NEW_ARMY_BUTTON = 28;
constexpr int STAFF_BUTTON = 29;
constexpr int REFILL_BUTTON = 30;
constexpr int DISBAND_BUTTON = 31;
constexpr int INFO_BUTTON = 46;
constexpr int ARMY_PANEL = 65;
constexpr int NEXT_CITY = 900340;
constexpr int PREVIOUS_CITY = 900341;
// image sets loaded without sprites
constexpr int PREVIOUS_ARROW_SET = 1274;
constexpr int NEXT_ARROW_SET = 1275;
// text blocks
constexpr int CITY_NAME = 5;
} // namespace CityScreenIds

// Builds the background pieces (the pages' backgrounds hidden: each page shows its own; the columns and
// the strip shown on every page) and loads the image sets the portraits and lists use.
void CITY_BuildScreenArt(CDDDialog& screen, const SCityScreenArt& art);
// Builds the buttons: the page buttons, exit, palace and the arrows shown; new army, new fleet (only in
// a city with a port) and the army commands hidden. The army commands stand 5 above `armyPanelZ`.
void CITY_BuildScreenButtons(CDDDialog& screen, const SCityScreenArt& art, bool hasPort, int armyPanelZ);
