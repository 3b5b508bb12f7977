/*
 * Chooses a civilisation's pictures and positions from a fixed table and builds the city screen's
 * frame, page backgrounds and shared buttons from them. CITY_GetScreenArt picks the table entry,
 * whose path methods put the file names together. CITY_BuildScreenArt and CITY_BuildScreenButtons
 * then walk local tables of pieces, so a new piece is mostly a new row. The art must be built
 * before the buttons, because the cycling arrows use image sets that it loads. Pieces that belong
 * to a single page are created hidden, to be shown later by id.
 */
#include "city/CityScreenArt.h"

#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "shell/filedefs.h"
#include "ui/Texts.h"

namespace
{
using namespace CityScreenIds;

// The same value as the default of SCityScreenArt::infoButtonZ; Persia's 32717 puts its
// information button 50 above the other page buttons. A change here needs the same change there.
constexpr int BUTTON_Z = 32667;

// By civilisation number 1 .. 8; index 0 is Egypt's, the fallback.
const SCityScreenArt ART[9] = {
    {4, "Egypt", "Egypt", ".bmp", {959, 147}, {784, 614}, {798, 546}, {722, 521}},
    {1, "Rome", "Rome", ".bmp", {959, 147}, {784, 614}, {798, 546}, {672, 501}},
    {2, "Carthage", "Carthage", ".bmp", {924, 150}, {796, 636}, {793, 555}, {673, 518}},
    {3, "Persia", "Persia", ".bmp", {978, 164}, {829, 626}, {793, 549}, {703, 492}, 32717},
    {4, "Egypt", "Egypt", ".bmp", {959, 147}, {784, 614}, {798, 546}, {722, 521}},
    {5, "India", "India", ".bmp", {864, 164}, {798, 609}, {795, 543}, {673, 518}},
    {6, "China", "Ch", ".BMP", {882, 157}, {828, 600}, {799, 546}, {673, 518}},
    {6, "China", "Ch", ".BMP", {882, 157}, {828, 600}, {799, 546}, {673, 518}}, // Mongolia
    {8, "Gaul", "Gaul", ".bmp", {959, 147}, {784, 614}, {798, 546}, {718, 504}},
};

std::string Wrld(const std::string& file) { return "images\\wrld\\" + file; }

// Takes a null sprite, so callers can pass on the result of a creation that may have failed.
void Tip(CDDDialog& screen, CDDSprite* sprite, const char* key)
{
    if (sprite)
        screen.NewToolTip(sprite, UI_GetLocalBlock(key));
}
} // namespace

// The test is on the number, not the name, so the fallback entry 0, which also carries 4, gets
// Egypt's strip too. Rome's is dlgCityMain_btn_RomeCityBkgnd.BMP.
std::string SCityScreenArt::StripPath() const
{
    // Egypt's strip carries no civilisation name.
    return civilization == 4 ? Wrld("dlgCityMain_btn_CityBkgnd.BMP")
                             : Wrld(std::string("dlgCityMain_btn_") + name + "CityBkgnd.BMP");
}
// The extension is fixed here; buttonExtension applies to the three page buttons only.
std::string SCityScreenArt::CityPanelPath() const
{
    return Wrld(std::string("dlgCityMain_icon_CityPanel_") + name + ".bmp");
}
// The left column is file number 2 and the right one number 1. Both use columnName, so China's
// left column ends in ColumnCh2.BMP.
std::string SCityScreenArt::LeftColumnPath() const
{
    return Wrld(std::string("wrld_dlg_bkgnd_CityMain_Column") + columnName + "2.BMP");
}
std::string SCityScreenArt::RightColumnPath() const
{
    return Wrld(std::string("wrld_dlg_bkgnd_CityMain_Column") + columnName + "1.BMP");
}
std::string SCityScreenArt::PersonnelButtonPath() const
{
    return Wrld(std::string("dlgCityMain_btn_Personnel") + name + buttonExtension);
}
std::string SCityScreenArt::BuildingsButtonPath() const
{
    return Wrld(std::string("dlgCityMain_btn_City") + name + buttonExtension);
}
std::string SCityScreenArt::InfoButtonPath() const
{
    return Wrld(std::string("dlgCityMain_btn_CityInfo") + name + buttonExtension);
}

// The reference is to the static table, so it stays valid and must not be freed. The entry's own
// civilization can differ from the one asked for: 7 gives an entry that says 6.
const SCityScreenArt& CITY_GetScreenArt(int civilization, const char* logLine)
{
    // Keeps the index inside the nine entries: 0, negative numbers and 9 or more all end at entry
    // 0 after the log line.
    if (civilization < 1 || civilization > 8)
    {
        WLIB_Log(100, "%s: unknown civilization specified\n", logLine);
        return ART[0];
    }
    return ART[civilization];
}

void CITY_BuildScreenArt(CDDDialog& screen, const SCityScreenArt& art)
{
    const int z = screen.GetBaseZ();
    // The path is held as a std::string so that the built name outlives the c_str() passed on
    // below.
    struct SPiece
    {
        int sprite, imageSet;
        std::string path;
        bool colorKey;
        CPt2i at;
        int z;
    };
    // Each row gives the sprite id before the image set id, while NewImageSetAndSprite takes them
    // the other way round. The strip's z is a fixed -5, not counted from the base, and the left
    // column takes only its y from art.column: for Carthage the columns stand at (0, 150) and
    // (924, 150).
    const SPiece pieces[] = {
        {INFO_PAGE, 52, Wrld("dlgPalace_icon_InfoScreen.bmp"), true, {12, 0}, z + 20},
        {STRIP, 16, art.StripPath(), false, {0, 558}, -5},
        {CITY_PANEL, 4, art.CityPanelPath(), false, {30, 177}, z + 5},
        {LEFT_COLUMN, 5, art.LeftColumnPath(), false, {0, art.column.y}, z + 15},
        {RIGHT_COLUMN, 6, art.RightColumnPath(), false, art.column, z + 15},
        {PERSONNEL_PAGE, 8, Wrld("dlgCityMain_btn_PersonnelBkgnd1.bmp"), false, {0, 561}, z + 5},
    };
    // The pages' backgrounds start hidden (each page shows its own); the frame (the columns and the strip
    // behind the page buttons) stays on every page.
    for (const SPiece& p : pieces)
        if (CDDSprite* sprite = screen.NewImageSetAndSprite(p.path.c_str(), p.imageSet, p.sprite, 1, 1, p.at.x,
                                                            p.at.y, p.z, p.colorKey))
            sprite->Show(p.sprite == LEFT_COLUMN || p.sprite == RIGHT_COLUMN || p.sprite == STRIP);

    // The portraits' and lists' sheets, and the cycling arrows (rows x columns).
    struct SSheet
    {
        int id;
        const char* path;
        int rows, columns;
        bool colorKey;
    };
    const SSheet sheets[] = {
        {1265, "images\\cmn\\cmn_icon_GoldRewardStar.bmp", 5, 1, true},
        {1266, "images\\cmn\\cmn_icon_JobType.bmp", 1, 15, false},
        {1261, "images\\cmn\\cmn_icon_DivType.bmp", 24, 4, true},
        {1271, "images\\cmn\\cmn_icon_bigPortraitStatus.bmp", 20, 5, true},
        {1267, "images\\cmn\\cmn_icon_bigRuler.bmp", 1, 1, true},
        {1268, "images\\cmn\\cmn_icon_bigSpouse.bmp", 1, 1, true},
        {1269, "images\\cmn\\cmn_icon_bigChild.bmp", 1, 1, true},
        {1270, "images\\cmn\\cmn_icon_bigOtherRoyalFamilyMember.bmp", 1, 1, true},
        {PREVIOUS_ARROW_SET, "images\\wrld\\dlgCityMain_btn_prevarrow.bmp", 1, 2, true},
        {NEXT_ARROW_SET, "images\\wrld\\dlgCityMain_btn_nextarrow.bmp", 1, 2, true},
    };
    // The returned sets are not kept: users find them by id with GetImageSet, as the arrows do in
    // CITY_BuildScreenButtons.
    for (const SSheet& s : sheets)
        screen.NewImageSet(s.path, s.id, s.rows, s.columns, s.colorKey);
}

void CITY_BuildScreenButtons(CDDDialog& screen, const SCityScreenArt& art, bool hasPort, int armyPanelZ)
{
    const int z = screen.GetBaseZ();
    struct SButton
    {
        int sprite, imageSet;
        std::string path;
        bool colorKey;
        CPt2i at;
        int z;
        const char* tip;
        bool shown;
    };
    // A vector, since the number of buttons depends on the port. The last field is the starting
    // visibility: buttons marked false are made now and shown later.
    std::vector<SButton> buttons = {
        {PERSONNEL_BUTTON, 17, art.PersonnelButtonPath(), true, art.personnelButton, BUTTON_Z,
         "LOCALTEXT_TOOLTIP_CITY_PERSONNEL", true},
        {BUILDINGS_BUTTON, 14, art.BuildingsButtonPath(), true, art.buildingsButton, BUTTON_Z,
         "LOCALTEXT_TOOLTIP_CITY_BULIDINGS_MANAGEMENT", true},
        {INFO_BUTTON, 18, art.InfoButtonPath(), true, art.infoButton, art.infoButtonZ,
         "LOCALTEXT_TOOLTIP_CITY_DETAILED_INFO", true},
        {EXIT_BUTTON, 24, FILE_GetFileName(3696), false, {815, 692}, BUTTON_Z, "LOCALTEXT_TOOLTIP_PLC_EXIT", true},
        {PALACE_BUTTON, 23, FILE_GetFileName(2863), false, {945, 702}, BUTTON_Z, "LOCALTEXT_TOOLTIP_CITYMAIN_PLC",
         true},
        {NEW_ARMY_BUTTON, 27, Wrld("dlgCityMain_btn_ArmyFlag_New.BMP"), true, {273, 476}, z + 15,
         "LOCALTEXT_TOOLTIP_CREATE_ARMY", false},
    };
    // Without a port the fleet button is not created at all, rather than hidden, so a lookup of
    // NEW_FLEET_BUTTON must allow for finding none.
    if (hasPort)
        buttons.push_back({NEW_FLEET_BUTTON, 26, Wrld("dlgCityMain_btn_NavyFlag_New.BMP"), true, {28, 463}, z + 15,
                           "LOCALTEXT_TOOLTIP_CREATE_NAVY", false});
    // The three army commands stand in a row 40 pixels apart, at x = 358, 398 and 438. Their z
    // follows the army panel's, not the base, so that they stay above the panel they lie on.
    buttons.push_back({STAFF_BUTTON, 28, Wrld("dlgCityMain_btn_ArmyMaxFill.bmp"), false, {358, 464}, armyPanelZ + 5,
                       "LOCALTEXT_TOOLTIP_ARMY_MAXFILL", false});
    buttons.push_back({REFILL_BUTTON, 29, Wrld("dlgCityMain_btn_ArmyReFill.bmp"), false, {398, 464}, armyPanelZ + 5,
                       "LOCALTEXT_TOOLTIP_ARMY_FILL", false});
    buttons.push_back({DISBAND_BUTTON, 30, Wrld("dlgCityMain_btn_ArmyDisband.bmp"), false, {438, 464},
                       armyPanelZ + 5, "LOCALTEXT_TOOLTIP_ARMY_DISBAND", false});
    for (const SButton& b : buttons)
    {
        CDDSprite* sprite = screen.NewCmb3(b.path.c_str(), b.imageSet, b.sprite, b.at.x, b.at.y, b.z, b.colorKey);
        // A button that could not be made is left out and the rest are still built.
        if (!sprite)
            continue;
        // Column 0 is the normal look, so each button starts unpressed.
        sprite->SetCol(0);
        sprite->Show(b.shown);
        Tip(screen, sprite, b.tip);
    }

    // The cycling arrows are plain sprites of their two-cell sets.
    const struct
    {
        int sprite, imageSet;
        CPt2i at;
        const char* tip;
    } arrows[] = {
        {PREVIOUS_CITY, PREVIOUS_ARROW_SET, {875, 692}, "LOCALTEXT_TOOLTIP_CITYMAIN_CYCLE_CITY_PREV"},
        {NEXT_CITY, NEXT_ARROW_SET, {910, 692}, "LOCALTEXT_TOOLTIP_CITYMAIN_CYCLE_CITY_NEXT"},
    };
    // If an arrow's sheet was not loaded, that arrow is skipped. The sprite is not hidden after
    // creation, unlike the army buttons above.
    for (const auto& a : arrows)
        if (CDDImageSet* set = screen.GetImageSet(a.imageSet))
            Tip(screen, screen.NewSprite2(set, a.sprite, a.at.x, a.at.y, BUTTON_Z), a.tip);
}
