// The file-id table. It is kept as data: fixed rows written as brace patterns, the battle model's own
// files (BATTLE_FILES), numbered ranges filled from the id, the battle unit-set sheets, reserved ids and
// the terrain shadow names. All names are built once into an interned table on first use, so a lookup
// is an index and a returned name never moves.
#include "shell/filedefs.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/WriteFilter.h"
#include "base/wlib_sys.h"
#include "battle/BattleServices.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------------------------------
// Player colours of world and battle sprites. Index 18 (and any other) is the plain variant: no word.
constexpr int NUM_PLAYER_COLORS = 18;
// The position is the colour index and the word goes into file names as it stands, so reordering
// the list would give sprite ids the wrong colour. Index 3 turns id 2875 + 3 = 2878 into
// wrld_anim_ArmyDotgreen_cyan.bmp.
constexpr const char* s_apszColorNames[NUM_PLAYER_COLORS] = {
    "red",   "orange", "yellow", "green_cyan", "blue",      "purple",    "pink",        "brown", "cyan",
    "black", "white",  "green",  "army_green", "turquoise", "rusty_red", "faded_green", "beige", "pale_blue",
};

const char* ColorName(int nColor)
{
    // The empty word makes the plain variant fall out of the same format: id 2893 has index 18 and
    // becomes wrld_anim_ArmyDot.bmp.
    return (nColor >= 0 && nColor < NUM_PLAYER_COLORS) ? s_apszColorNames[nColor] : "";
}

// Number of variants of a coloured sprite: the 18 player colours and the plain one.
constexpr int NUM_COLOR_VARIANTS = 19;

// ---------------------------------------------------------------------------------------------------
// Fixed rows. A pattern stands for one name per id of its row: "{a, b}" gives one name per item in
// order (items are separated by ", ", may contain braces themselves, and "m-n" stands for the numbers
// m to n). A pattern with a single name gives that name to every id of its row.
struct SFixedRow
{
    // Both ends are inclusive, so a row for a single id has nFirst equal to nLast.
    int nFirst;
    int nLast;
    const char* pszPattern;
};

// clang-format off
#define FONT_NAMES                                                                                       \
    "{Default, MenuUp, MenuDown, ExitUp, ExitDn, ExitTitle, CMenuDesc, CMenuTitle, CMenuDescSubtitle, "  \
    "CMenuOKCancel, TctcOKCancel, WrldDefaultTitle, BttlPanelTabLabelUp, BttlPanelTabLabelDn, "          \
    "CLoadSlotNameDn, CLoadSlotNameUp, CLoadSlotNameGreyedOut, OptionsSlotNameDn, OptionsSlotNameUp, "   \
    "OptionsSlotNameGreyedOut, Tooltip, PalaceDefault, New_FontDef, Talk_Dialog, MultiplayChatYellow, "  \
    "MultiplayChatRed, MultiplayChatWhite, DialogText11, BookAntiqua_italic, CmpgnEnd}"

// A pattern must give either one name or exactly as many names as the row has ids; otherwise the
// constructor logs the row and skips all of it. Repeated items are there to keep the later ids in
// step: btn_ToDual stands three times for ids 228 to 230, which leaves btn_ToExit at 231. Removing
// a repeat would therefore lose the whole row, not just one name.
constexpr SFixedRow s_aFixedRows[] = {
    {0, 1, "data\\avi\\{Ending Victory, Brevane Logo}.avi"},
    {2, 2, "data\\cmn\\cmn_data_bgl_lookup.txt"},
    {3, 3, "data\\cmn\\game_profile_list.gpl"},
    {85, 87, "images\\tctc\\dlgsavetaticform_{bkgnd, btn_yes, btn_no}.bmp"},
    {88, 89, "images\\menu\\{dlgyesno_bkgnd, dlgipaddress_bkgrnd}.bmp"},
    {90, 94, "images\\multiconnect\\multiconnect_{bkgnd, profile_box, games_box, game_setup_box, game_description_box}.bmp"},
    {104, 106, "images\\multiconnect\\multiconnect_btn_profile_{edit_army, sel_profile, create_profile}.bmp"},
    {107, 108, "images\\cmn\\cmn_btn_small_rectangle.bmp"},
    {109, 116, "images\\afbt\\units\\afbt_icon_unit_type_{LInfantry, HInfantry, Cavalry, Archer_Cavalry, Archer, Chariot, Elephant, Catapult}.bmp"},
    {117, 126, "images\\afbt\\afbt_{little_red_x, big_red_x, little_black_x, btn_marshall, line_vertical, line_horizontal, short_line_horizontal, btn_reward, icon_mini_reward, bkgnd_DlgExceedReward}.bmp"},
    {127, 127, "images\\cload\\cload_btn_saved_slot.bmp"},
    // The background's name really has a blank after the underscore.
    {128, 135, "images\\cmn\\dlgoptions_{ bkgnd, btn_checkbox, btn_greyed_out_checkbox, btn_ok, btn_cancel, btn_main_menu, btn_save_curr_game, btn_save_curr_game}.bmp"},
    {212, 213, "images\\cmn\\cmn_btn_{OkSmall, cancelSmall}.bmp"},
    {214, 214, "images\\afbt\\afbt_bkgnd.bmp"},
    {215, 216, "images\\afbt\\afbt_bkgnd_{victory, defeat}.jpg"},
    {218, 218, "images\\crd\\crd_bkgnd.jpg"},
    {219, 219, "images\\cload\\cload_bkgnd.bmp"},
    {220, 220, "images\\dual\\dual_bkgnd.bmp"},
    {221, 221, "images\\intro\\intro_bkgnd.bmp"},
    {222, 222, "sound\\intro\\music\\bttl_music_WMox.wav"},
    {223, 231, "images\\menu\\menu_{bkgnd, btn_ToCredits, btn_ToSmenu, btn_ToWrld, btn_ToCLoad, btn_ToDual, btn_ToDual, btn_ToDual, btn_ToExit}.bmp"},
    {232, 232, "images\\cload\\cload_btn_saved_slot.bmp"},
    {233, 233, "images\\smenu\\smenu_bkgnd.jpg"},
    {234, 239, "images\\smenu\\smenu_{btn_ok, btn_no, map_dot, back_arrow, forward_arrow, versus}.bmp"},
    {240, 243, "images\\cmn\\cmn_{btn_OkBig, btn_OkSmall, btn_NoBig, dlgClickableImage_talk1_bkgnd}.bmp"},
    // The six campaign title buttons share one image.
    {244, 250, "images\\cmenu\\cmenu_{bkgnd_main, btn_CTitleBtn, btn_CTitleBtn, btn_CTitleBtn, btn_CTitleBtn, btn_CTitleBtn, btn_CTitleBtn}.bmp"},
    {251, 252, "images\\cmn\\cmn_btn_{OkBig, NoBig}.bmp"},
    {253, 259, "images\\cmenu\\cmenu_{btn_GenericPortrait, bkgnd_DlgError, btn_antony, btn_octavian, btn_brutus, btn_pacorus_I, btn_cleopatra}.bmp"},
    {260, 276, "images\\tctc\\tctc_icon_div_{strength_flag, type_LInfantry, type_HInfantry, type_Cavalry, type_Archer_Cavalry, type_Archer, type_chariot, type_Elephant, type_catapult, type_LInfantryMini, type_HInfantryMini, type_CavalryMini, type_Archer_CavalryMini, type_ArcherMini, type_chariotMini, type_ElephantMini, type_catapultMini}.bmp"},
    {277, 277, "images\\tctc\\tctc_bkgnd.jpg"},
    {278, 293, "images\\tctc\\tctc_{btn_Generic, btn_OK, btn_Cancel, icon_ArrowDown, icon_ArrowUp, icon_ArrowLeft, icon_ArrowRight, icon_FadedArrowDown, icon_FadedArrowUp, icon_FadedArrowLeft, icon_FadedArrowRight, icon_DelayLeft, icon_DelayRight, icon_DelayUp, icon_DelayDown, icon_Formation1}.bmp"},
    {295, 297, "images\\tctc\\tctc_btn_{GenericFaded, NextFormation, PrevFormation}.bmp"},
    {319, 324, "images\\tctc\\tctc_{icon_DivSlot, icon_DivSlotMove, icon_DivSlotRotate, icon_DivSlotNextForm, icon_DivSlotPrevForm, bkgnd_DlgNeedMarshall}.bmp"},
    {2328, 2329, "images\\wrld\\CampaignLong\\wrld_icon_{MiniMap, InfluenceArea}.bmp"},
    {2330, 2332, "data\\wrld\\CampaignLong\\wrld_data_BigLand{Pathmap15, Highwaymap15Land, Highwaymap15Sea}.bmp"},
    {2333, 2334, "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMapVertices{Land, Sea}.tbl"},
    {2335, 2336, "data\\wrld\\CampaignLong\\wrld_data_PrecomputedHighwayMap{Land, Sea}.gph"},
    {2337, 2337, "data\\wrld\\CampaignLong\\wrld_data_MountainWaypoints.lst"},
    {2839, 2839, "images\\wrld\\CampaignLong\\wrld_icon_MiniMapFrame.bmp"},
    {2840, 2851, "images\\wrld\\wrld_{icon_statusareaframe, icon_armyinfoframe, dlg_bkgnd_CityPopup, dlg_bkgnd_CityMainEgypt, dlg_bkgnd_CityMainRome, dlg_bkgnd_CityMainGaul, dlg_bkgnd_CityMainChina, dlg_bkgnd_CityMainIndia, dlg_bkgnd_CityMainPersia, dlg_bkgnd_CityMainMongolia, dlg_bkgnd_CityMainCarthage, dlg_bkgnd_CityPopup}.bmp"},
    {2852, 2874, "images\\wrld\\wrld_{btn_ArmyMenuMove, btn_ArmyMenuHold, btn_ArmyMenuAttackArea, btn_ArmyMenuMoveArea, btn_ArmyMenuDetails, btn_ArmyMenuReturnHome, btn_ArmyMenuShowSupply, btn_ArmyMenuShowPath, btn_ArmyMenuDisband, btn_NextTurn, btn_NextArmy, btn_Palace, btn_Options, btn_MiniMap_ShowInfluence, btn_ArmyControlZones, btn_ZoomMax, btn_ZoomIn, btn_ZoomNorm, btn_ZoomOut, btn_ZoomMin, anim_InfluenceColors, anim_CastleFlags, btn_MoveConfirm}.bmp"},
    {2951, 2952, "images\\wrld\\wrld_{anim_port, icon_city}.bmp"},
    {3453, 3455, "images\\wrld\\dlgEngageArmy_{bkgnd, btn_yes, btn_no}.bmp"},
    {3456, 3465, "images\\tctc\\tctc_icon_div_{strength_flag, type_LInfantry, type_HInfantry, type_Cavalry, type_Archer_Cavalry, type_Archer, type_chariot, type_Elephant, type_Navy, type_catapult}.bmp"},
    {3466, 3475, "images\\wrld\\{dlgCityMain_icon_ArmyPanel, dlgCityMain_icon_CityPanel_Egypt, dlgCityMain_icon_PersonnelPanel, dlgCityMain_icon_ForeignPanel, dlgCityMain_icon_CourtPanel, dlgCityMain_icon_PalacePanel, dlgCityMain_icon_CulturePanel, wrld_icon_CityWorldMap, dlgCityMain_icon_ArmyGroupPanel, dlgCityMain_icon_PortraitHolder}.bmp"},
    {3678, 3707, "images\\wrld\\{dlgCityMain_btn_BuildPort, dlgCityMain_btn_BuildBarracks, dlgCityMain_btn_BuildArena, dlgCityMain_btn_BuildMarket, dlgcitymain_anim_CompletionMeter, dlgCityMain_icon_NavalPort, dlgCityMain_icon_CargoPort, dlgCityMain_icon_Egypt_Barrack, dlgCityMain_icon_Egypt_Arena, dlgCityMain_icon_Egypt_Market, dlgCityMain_btn_Army, dlgCityMain_btn_City, dlgCityMain_btn_Personnel, dlgCityMain_btn_Foreign, dlgCityMain_btn_Culture, dlgCityMain_btn_Court, dlgCityMain_btn_Palace, dlgCityMain_btn_Map, dlgCityMain_btn_Exit, dlgCityMain_btn_NavyFlag_New, dlgCityMain_btn_ArmyFlag_New, dlgCityMain_btn_ArmyFlag_Reserve, dlgCityMain_btn_ArmyFlag_Disband, dlgCityMain_btn_ArmyFlag_Merge, dlgCityMain_btn_ArmyFlag_Edit, dlgCityMain_btn_ArmyFlag_Locate, dlgCityMain_btn_ArmyFlag_Supply, dlgCityMain_btn_ArmyFlag_Reinforce_Full, dlgCityMain_btn_ArmyFlag_Reinforce_Half, dlgCityMain_btn_ArmyFlag_Reinforce}.bmp"},
    {3708, 3719, "images\\wrld\\dlgDivInfo_{btn_Cav, btn_HInf, btn_LInf, btn_Arc, btn_ACav, btn_Chr, btn_Ctp, btn_Elph, btn_Reinforce_Quarter, btn_Reinforce_Full, btn_Disarm, bkgnd_DlgNotEnoughGold}.bmp"},
    // 3720-3723 and 3945-3947 are the battle's files: BATTLE_FILES (battle/BattleServices.h).
    {3724, 3729, "data\\cmn\\cmn_data_{BattleOfPhilippi_42BC, MultiplayerBattle, SinglePlayerCustBttls, BattleCampaignTemp, BattleOfMtGindarus_38BC, BattleOfAlexandria_30BC}.per"},
    {3730, 3731, "data\\wrld\\wrld_data_{TempCampaign, CampaignStartMasterList}.ste"},
    {3732, 3732, "data\\cmn\\Profile1\\wrld_data_LongSaved.ste"},
    {3743, 3743, "data\\wrld\\CampaignRomeAndEgypt\\wrld_data_RomeAndEgyptStart.ste"},
    {3744, 3744, "data\\cmn\\Profile1\\wrld_data_RomeAndEgyptSaved.ste"},
    {3755, 3755, "data\\wrld\\wrld_data_TempCampaign.gs"},
    {3756, 3756, "data\\wrld\\CampaignLong\\wrld_data_LongStart.gs"},
    {3757, 3757, "data\\cmn\\Profile1\\wrld_data_LongSaved.gs"},
    {3768, 3768, "data\\wrld\\CampaignRomeAndEgypt\\wrld_data_RomeAndEgyptStart.gs"},
    {3769, 3769, "data\\cmn\\Profile1\\wrld_data_RomeAndEgyptSaved.gs"},
    {3933, 3938, "images\\bttl\\mapdata\\bttl_{bkgnd_BFieldSnow1, bkgnd_BFieldDesert1, bkgnd_BFieldDefault, icon_BFieldSnow1Minimap, icon_BFieldDesert1Minimap, icon_BFieldDefaultMinimap}.bmp"},
    {3942, 3944, "data\\bttl\\mapdata\\bttl_data_BField{DefaultAltmap, Desert1Altmap, DefaultAltmap}.bmp"},
    {3948, 3948, "data\\bttl\\mapdata\\bttl_data_BFieldDefaultAlphaTable.tab"},
    // Battle terrain icons (the bases of the shadow names below).
    {4003, 4003, "images\\bttl\\terrain\\bttl_icon_TreeDead4.bmp"},
    {4050, 4069, "images\\bttl\\terrain\\bttl_icon_{Treeredmaple{1-10}, Treeruralmaple{1-10}}.bmp"},
    {4100, 4108, "images\\bttl\\terrain\\bttl_icon_Treeyellowmaple{1-9}.bmp"},
    {4115, 4119, "images\\bttl\\terrain\\bttl_icon_Drybush{1-5}.bmp"},
    {4125, 4129, "images\\bttl\\terrain\\bttl_icon_PlantReeds{1-5}.bmp"},
    {4950, 5025, "images\\bttl\\terrain\\bttl_icon_FlagCarthage1.bmp"},
    {7029, 7029, "sound\\bttl\\music\\bttl_music_BRak@2.wav"},
    {7030, 7030, "data\\bttl\\bttl_data_alphatable.tbl"},
    {7031, 7040, "sound\\bttl\\effects\\bttl_sfx_{ArrowMultiple, ArrowSingle, BattleSoundLoop1, BattleSoundLoop2, CavChargeLoop, CavWalkingLoop, InfWalkingLoop, SpearWalkingLoop, MoraleDrum, FriendlyArmyOrderPing}.wav"},
    // Image shrink data of the unit sets.
    {9123, 9129, "data\\bttl\\unit sets\\bttl_data_Roman{HeavyInfantry, LightInfantry, Archer, Cavalry, Captain, General, Marshall}.isd"},
    {9136, 9142, "data\\bttl\\unit sets\\bttl_data_RomanChariot{Rider, Rider, General, Marshall, Horses, Cart, CartTopSprite}.isd"},
    {9145, 9156, "data\\bttl\\unit sets\\bttl_data_Carthage{HeavyInfantry, LightInfantry, Archer, Cavalry, General, Marshall, ElephantRider, ElephantRider, ElephantGeneral, ElephantMarshall, Elephant, ElephantCover}.isd"},
    {9164, 9164, "data\\bttl\\unit sets\\bttl_data_CarthageCatapult.isd"},
    {9166, 9171, "data\\bttl\\unit sets\\bttl_data_Persia{HeavyInfantry, LightInfantry, Archer, Cavalry, General, Marshall}.isd"},
    {9178, 9185, "data\\bttl\\unit sets\\bttl_data_Persia{ChariotRider, ChariotRider, ChariotGeneral, ChariotMarshall, ChariotHorses, ChariotCart, ChariotCartTopSprite, Catapult}.isd"},
    {9187, 9192, "data\\bttl\\unit sets\\bttl_data_Egypt{HeavyInfantry, LightInfantry, Archer, Cavalry, General, Marshall}.isd"},
    {9199, 9206, "data\\bttl\\unit sets\\bttl_data_Egypt{ChariotRider, ChariotRider, ChariotGeneral, ChariotMarshall, ChariotHorses, ChariotCart, ChariotCartTopSprite, Catapult}.isd"},
    {9208, 9211, "data\\bttl\\unit sets\\bttl_data_India{HeavyInfantry, LightInfantry, Archer, Cavalry}.isd"},
    {9213, 9220, "data\\bttl\\unit sets\\bttl_data_India{General, Marshall, ElephantRider, ElephantRider, ElephantGeneral, ElephantMarshall, Elephant, ElephantCover}.isd"},
    {9222, 9228, "data\\bttl\\unit sets\\bttl_data_China{HeavyInfantry, LightInfantry, Archer, Cavalry, Captain, General, Marshall}.isd"},
    {9230, 9234, "data\\bttl\\unit sets\\bttl_data_Mongolia{HeavyInfantry, LightInfantry, Archer, Cavalry, ArcherCavalry}.isd"},
    {9236, 9241, "data\\bttl\\unit sets\\bttl_data_Gaul{HeavyInfantry, LightInfantry, Archer, Cavalry, General, Marshall}.isd"},
    {9244, 9252, "images\\bttl\\effects\\bttl_{anim_snow1, anim_rain1, anim_fog1, anim_fog2, anim_fog3, animAlpha_fog1, animAlpha_fog2, animAlpha_fog3, anim_footprint1}.bmp"},
    {9253, 9268, "images\\bttl\\effects\\bttl_{anim_dust{1-12}, animAlpha_dust{1-4}}.bmp"},
    {9269, 9284, "images\\bttl\\effects\\bttl_{anim_unitsplash{1-8}, animAlpha_unitsplash{1-8}}.bmp"},
    {9285, 9285, "images\\bttl\\bttl_anim_Arrow.bmp"},
    {9286, 9293, "images\\bttl\\interface\\bttl_icon_IfcRome{PanelFrame, PanelLeft, PanelLeftTab1, PanelLeftTab2, PanelLeftTabLabel, PanelMid, PanelRight, Portrait}.bmp"},
    {9294, 9312, "images\\bttl\\interface\\bttl_anim_IfcUnitdotGeneric.bmp"},
    {9313, 9320, "images\\bttl\\interface\\bttl_btn_IfcDivOrders{Move, Charge, Attack, StandGround, Defense, Regroup, Retreat, Formation}.bmp"},
    {9334, 9356, "images\\bttl\\interface\\bttl_{btn_IfcDivIcons, anim_IfcUnitHighlight, icon_IfcRomeDivCenterHighlight, icon_IfcRomeDivObjHighlight, btn_IfcDetachmentLeft, btn_IfcDetachmentRight, btn_IfcDetachmentUp, btn_IfcDetachmentDown, btn_IfcZoomMax, btn_IfcZoomIn, btn_IfcZoomNorm, btn_IfcZoomOut, btn_IfcZoomMin, anim_IfcOrientationArrow, btn_IfcArmyMoveFwd, btn_IfcArmyMoveBackwd, btn_IfcArmyHalt, btn_IfcArmyRetreat, btn_IfcArmyMoraleDrum, btn_IfcArmyFormation, btn_IfcFriendlyArmyCommAttk, btn_IfcFriendlyArmyCommDefend, btn_IfcFriendlyArmyCommRetreat}.bmp"},
    // Fonts 0 to 29: look-up file and picture of font i are ids 9357 + i and 9458 + i.
    {9357, 9386, "data\\cmn\\fonts\\cmn_data_EnglishFont" FONT_NAMES ".luf"},
    {9458, 9487, "images\\cmn\\fonts\\cmn_anim_EnglishFont" FONT_NAMES ".bmp"},
    {9559, 9559, "data\\cmn\\cmn_data_InputParams.ini"},
    // "imgaes" and "Sound" are the folder names as the data tree spells them.
    {9560, 9560, "imgaes\\cmn\\cmn_anim_exclamation_45.bmp"},
    {9561, 9561, "data\\cmn\\fonts\\cmn_data_EnglishTextDefs.txt"},
    {9562, 9562, "images\\cmpgnend\\cmpgnend_bkgnd.bmp"},
    {9563, 9563, "Sound\\intro\\music\\track1.wav"},
    {9564, 9564, "sound\\bttl\\music\\track2.wav"},
    {9565, 9565, "sound\\cmn\\music\\track3.wav"},
    {9566, 9566, "sound\\bttl\\music\\track4.wav"},
    {9567, 9567, "sound\\cmn\\music\\track5.wav"},
    {9568, 9569, "sound\\bttl\\music\\track{6, 7}.wav"},
    {9570, 9570, "images\\bttl\\bttl_loading_bkgrnd.bmp"},
};

#undef FONT_NAMES
// clang-format on

// ---------------------------------------------------------------------------------------------------
// Numbered ranges: a printf format filled from the id's offset n = id - nBase.
enum class ENumbering
{
    Offset,      // %d = n
    ProfileClan, // profile%d = n / 8 + 1, clan%d = n % 8 + 1
    ProfileSlot, // profile%d = n / 5 + 1, slot%d = n % 5 + 1
    Color,       // %s = colour name of index n ("" for the plain variant)
    FlagNumber,  // %d = n; pszFormat for n <= 9 (a leading zero), pszFormatFrom10 from 10 on
};

// A run of ids whose names differ only by a number or a colour word. The placeholders in the
// format must agree with eNumbering: two integers for the profile kinds, one string for Color, one
// integer for the others. The format reaches snprintf through a pointer, so a mismatch is
// undefined behaviour that the compiler is unlikely to report.
struct SNumberedRange
{
    int nFirst;
    int nLast;
    // Kept apart from nFirst because some files count from 0 and others from 1. Id 95 with base 94
    // gives civ1, while id 298 with base 298 gives UnitDot0.
    int nBase;
    ENumbering eNumbering;
    const char* pszFormat;
    // Read only for FlagNumber, whose rows must set it; the other numberings leave it null.
    const char* pszFormatFrom10 = nullptr;
};

// Different ids may share files: 146 to 156, 157 to 167, 190 to 200 and 201 to 211 each run
// through dlgoptions_volume1 to dlgoptions_volume11. The ranges must not overlap one another or an
// id named by an earlier table, as the later name would be refused.
constexpr SNumberedRange s_aNumberedRanges[] = {
    // Ten profiles of eight clans; the last id is profile 11, clan 1.
    {4, 84, 4, ENumbering::ProfileClan, "data\\cmn\\profile%d\\customized_army_formation_clan%d.frm"},
    {95, 103, 94, ENumbering::Offset, "images\\multiconnect\\multiconnect_civ%d_logo.bmp"},
    {136, 140, 135, ENumbering::Offset, "images\\cmn\\dlgoptions_tab%d.bmp"},
    {141, 145, 140, ENumbering::Offset, "images\\cmn\\dlgoptions_tab%d_label.bmp"},
    {146, 156, 145, ENumbering::Offset, "images\\cmn\\dlgoptions_volume%d.bmp"},
    {157, 167, 156, ENumbering::Offset, "images\\cmn\\dlgoptions_volume%d.bmp"},
    {168, 178, 167, ENumbering::Offset, "images\\cmn\\dlgoptions_greyed_out_volume%d.bmp"},
    {179, 189, 178, ENumbering::Offset, "images\\cmn\\dlgoptions_greyed_out_volume%d.bmp"},
    {190, 200, 189, ENumbering::Offset, "images\\cmn\\dlgoptions_volume%d.bmp"},
    {201, 211, 200, ENumbering::Offset, "images\\cmn\\dlgoptions_volume%d.bmp"},
    {298, 318, 298, ENumbering::Offset, "images\\tctc\\tctc_anim_UnitDot%d.bmp"},
    {325, 1325, 325, ENumbering::Offset, "images\\cmn\\portraits\\cmn_icon_Portrait%d.bmp"},
    {1326, 2326, 1326, ENumbering::Offset, "images\\cmn\\portraits\\cmn_icon_Portrait%dMini.bmp"},
    {2338, 2838, 2338, ENumbering::Offset, "data\\wrld\\CampaignLong\\wrld_data_MoveCostTable%d.tbl"},
    {2875, 2893, 2875, ENumbering::Color, "images\\wrld\\wrld_anim_ArmyDot%s.bmp"},
    {2894, 2912, 2894, ENumbering::Color, "images\\wrld\\wrld_icon_ArmySymbol%s.bmp"},
    {2932, 2950, 2932, ENumbering::Color, "images\\wrld\\wrld_icon_NavyShip%s.bmp"},
    {3476, 3576, 3475, ENumbering::FlagNumber, "images\\wrld\\dlgCityMain_btn_ArmyFlag0%d.bmp",
     "images\\wrld\\dlgCityMain_btn_ArmyFlag%d.bmp"},
    {3577, 3677, 3576, ENumbering::FlagNumber, "images\\wrld\\dlgCityMain_btn_NavyFlag0%d.bmp",
     "images\\wrld\\dlgCityMain_btn_NavyFlag%d.bmp"},
    // Saved games: ten profiles of five slots, the last id is profile 11, slot 1. Callers reach profile p
    // (from 1), slot s (from 0) as 3775 + 5p + s (.gs), 3826 + 5p + s (.ste), 3877 + 5p + s (.slt).
    {3780, 3830, 3780, ENumbering::ProfileSlot, "data\\cmn\\profile%d\\wrld_data_slot%d_saved_game.gs"},
    {3831, 3881, 3831, ENumbering::ProfileSlot, "data\\cmn\\profile%d\\wrld_data_slot%d_saved_game.ste"},
    {3882, 3932, 3882, ENumbering::ProfileSlot, "data\\cmn\\profile%d\\save_game_slot%d_info.slt"},
};

// ---------------------------------------------------------------------------------------------------
// Battle sprite sheets of the unit sets: one block per civilisation, 19 ids per unit kind (the colour
// variants 0 to 18) and one reserved id after the kinds.
struct SUnitKind
{
    // Goes between the civilisation's word and the colour in the file name, so its spelling must
    // match the sheet on disk.
    const char* pszName;
    bool bColored; // false: all 19 variants name the one "Generic" sheet
};

// Describes a run of ids for one civilisation. The kinds are borrowed from a static table that
// several blocks may share, and nNumKinds may be smaller than that table, as it is for India.
struct SUnitSetBlock
{
    int nFirst;
    const char* pszFolder;
    const char* pszWord;
    const SUnitKind* pKinds;
    int nNumKinds;
};

// The position of a kind fixes its ids: kind k starts at nFirst + 19 * k. ElephantRider is kind 7,
// so its sheets start at 7042 + 133 = 7175. Inserting or removing a kind moves the ids of all
// later ones and breaks the checks at compile time; swapping two kinds passes those checks and
// still gives ids the wrong sheets.
constexpr SUnitKind s_aRomeKinds[] = {
    {"HeavyInfantry", false},
    {"LightInfantry", false},
    {"Archer", false},
    {"Cavalry", false},
    {"Captain", false},
    {"General", false},
    {"Marshall", false},
    {"ElephantRider", true},
    {"ElephantRiderCaptain", true},
    {"ElephantRiderGeneral", true},
    {"ElephantRiderMarshall", true},
    {"Elephant", true},
    {"ElephantCover", true},
    // Both the chariot rider and its captain use the rider's sheets.
    {"ChariotRider", true},
    {"ChariotRider", true},
    {"ChariotRiderGeneral", true},
    {"ChariotRiderMarshall", true},
    {"ChariotHorses", true},
    {"ChariotCart", true},
    {"ChariotCartTopSprite", true},
    {"Catapult", true},
};

// The twenty generic kinds of the eastern and African civilisations; India has the first twelve.
constexpr SUnitKind s_aGenericKinds[] = {
    {"HeavyInfantry", false},
    {"LightInfantry", false},
    {"Archer", false},
    {"Cavalry", false},
    {"General", false},
    {"Marshall", false},
    {"ElephantRider", false},
    {"ElephantRiderCaptain", false},
    {"ElephantRiderGeneral", false},
    {"ElephantRiderMarshall", false},
    {"Elephant", false},
    {"ElephantCover", false},
    {"ChariotRider", false},
    {"ChariotRiderCaptain", false},
    {"ChariotRiderGeneral", false},
    {"ChariotRiderMarshall", false},
    {"ChariotHorses", false},
    {"ChariotCart", false},
    {"ChariotCartTopSprite", false},
    {"Catapult", false},
};

// Seven kinds fill 7 * 19 = 133 ids, 8814 to 8946, and the block's reserved id is 8947.
constexpr SUnitKind s_aChinaKinds[] = {
    {"HeavyInfantry", false}, {"LightInfantry", false}, {"Archer", false},   {"Cavalry", false},
    {"Captain", false},       {"General", false},       {"Marshall", false},
};

// With no light infantry here, Archer is kind 1 and starts at 8948 + 19 = 8967, not two kinds into
// the block as in the other tables.
constexpr SUnitKind s_aMongoliaKinds[] = {{"HeavyInfantry", false}, {"Archer", false}, {"Cavalry", false}};

constexpr SUnitKind s_aGaulKinds[] = {
    {"HeavyInfantry", false}, {"LightInfantry", false}, {"Archer", false},
    {"Cavalry", false},       {"General", false},       {"Marshall", false},
};

// The length is deduced from a reference to the array, so passing a plain pointer does not
// compile. That keeps the kind counts below tied to their tables.
template <typename T, int N> constexpr int CountOf(const T (&)[N])
{
    return N;
}

// The blocks must stand in ascending id order without gaps, because the first and the last row
// supply the bounds of the whole unit-set area and the compile-time check compares neighbours. The
// folder and the word are copied into the path exactly as written, including their different
// capitals.
constexpr SUnitSetBlock s_aUnitSetBlocks[] = {
    {7042, "rome", "Rome", s_aRomeKinds, CountOf(s_aRomeKinds)},
    {7442, "carthage", "Carthage", s_aGenericKinds, CountOf(s_aGenericKinds)},
    {7823, "persia", "Persia", s_aGenericKinds, CountOf(s_aGenericKinds)},
    {8204, "egypt", "Egypt", s_aGenericKinds, CountOf(s_aGenericKinds)},
    {8585, "India", "India", s_aGenericKinds, 12},
    {8814, "China", "China", s_aChinaKinds, CountOf(s_aChinaKinds)},
    {8948, "Mongolia", "Mongolia", s_aMongoliaKinds, CountOf(s_aMongoliaKinds)},
    {9006, "Gaul", "Gaul", s_aGaulKinds, CountOf(s_aGaulKinds)},
};

constexpr int UnitSetBlockEnd(const SUnitSetBlock& block) // the block's reserved last id
{
    // One past the last sheet: Rome has 21 kinds, so its sheets end at 7440 and this gives 7042 +
    // 19 * 21 = 7441.
    return block.nFirst + NUM_COLOR_VARIANTS * block.nNumKinds;
}

constexpr int s_nFirstUnitSetId = s_aUnitSetBlocks[0].nFirst;
// Includes the reserved id that closes the last block, so the first id beyond the area is this
// value plus one.
constexpr int s_nLastUnitSetId = UnitSetBlockEnd(s_aUnitSetBlocks[CountOf(s_aUnitSetBlocks) - 1]);

// Callers and the other tables use ids as fixed numbers, so the area as a whole must not move. A
// kind added to or dropped from a table stops the build here or in the next check.
static_assert(s_nFirstUnitSetId == 7042 && s_nLastUnitSetId == 9120);
// The lambda runs at compile time and demands that each block start right after the reserved id of
// the one before it. For example Rome ends at 7441, so Carthage must start at 7442. An overlap
// would make Set refuse names, and a gap would leave ids undefined.
static_assert(
    []
    {
        for (int i = 1; i < CountOf(s_aUnitSetBlocks); ++i)
            if (s_aUnitSetBlocks[i].nFirst != UnitSetBlockEnd(s_aUnitSetBlocks[i - 1]) + 1)
                return false;
        return true;
    }());

// ---------------------------------------------------------------------------------------------------
// Reserved ids besides the unit-set block ends: they name no file and are not reported.
struct SIdRange
{
    // Both ends are inclusive; a single reserved id is written with the same number twice.
    int nFirst;
    int nLast;
};

// These fill holes between the named rows, such as 9212 between the Indian cavalry and the Indian
// general. The ranges must leave out every named id: 4003 is a named icon, which is why 3949 to
// 4002 and 4004 to 4049 are separate. Holes among the terrain icons also decide which shadow ids
// end up reserved.
constexpr SIdRange s_aReservedRanges[] = {
    {3939, 3941}, {3949, 4002}, {4004, 4049}, {4070, 4099}, {4109, 4114}, {4120, 4124}, {4130, 4949},
    {9130, 9135}, {9143, 9144}, {9212, 9212}, {9221, 9221}, {9229, 9229}, {9235, 9235}, {9242, 9242},
};

// ---------------------------------------------------------------------------------------------------
// Shadows of the battle terrain icons 3949 to 4949: the icon's name with its extension replaced.
struct SShadowRange
{
    // A run of shadow ids that lies parallel to the terrain icons, at a constant distance from
    // them.
    int nFirst;
    int nLast;
    int nBaseOffset; // base id = id - nBaseOffset
    const char* pszSuffix;
};

// Both ranges cover the same 1001 icons: 5027 - 1078 and 6028 - 2079 are 3949, while 6027 - 1078
// and 7028 - 2079 are 4949. The icon with id 4003 therefore has its shadow at 5081 and its alpha
// shadow at 6082. Changing one end without its offset would pair shadows with the wrong icons.
constexpr SShadowRange s_aShadowRanges[] = {
    {5027, 6027, 1078, "Shadow.bmp"},
    {6028, 7028, 2079, "ShadowAlpha.bmp"},
};

// ---------------------------------------------------------------------------------------------------
// Brace patterns of the fixed rows.

bool ParseNumberRange(std::string_view item, int& nFrom, int& nTo)
{
    // Only an item that is a range as a whole counts, with digits on both sides of its first dash.
    // Anything else, a name with a dash in it included, is refused here and then expanded as an
    // ordinary item.
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == item.size())
        return false;
    auto parse = [](std::string_view digits, int& nValue)
    {
        nValue = 0;
        for (char c : digits)
        {
            // The limit is tested before the multiplication, so the value never grows beyond
            // 100000 * 10 + 9 and cannot overflow an int.
            if (c < '0' || c > '9' || nValue > 100000)
                return false;
            nValue = nValue * 10 + (c - '0');
        }
        return true;
    };
    // The outputs may already have been written when the result is false, so callers may use them
    // only after true. A descending range such as 5-2 is refused and stays literal text.
    return parse(item.substr(0, dash), nFrom) && parse(item.substr(dash + 1), nTo) && nFrom <= nTo;
}

// Expands the first top-level brace group of a pattern (and, recursively, the items and the rest).
// An unbalanced pattern is taken literally.
std::vector<std::string> ExpandPattern(std::string_view pattern)
{
    // Text without a group is one name as it stands, which ends the recursion. This holds for
    // empty text too: it yields one empty string rather than an empty list, and the combining step
    // below relies on that when nothing follows a group.
    const size_t open = pattern.find('{');
    if (open == std::string_view::npos)
        return {std::string(pattern)};

    // Split the group's inside at its top-level commas (each followed by one blank).
    std::vector<std::string_view> items;
    // Counts the groups opened inside the current one, so that their commas and closing braces are
    // not taken for this group's own. In {Treeredmaple{1-10}, Treeruralmaple{1-10}} only the comma
    // between the two words splits, at depth 0, which gives two items.
    int nDepth = 0;
    size_t itemStart = open + 1;
    size_t close = std::string_view::npos;
    // Finding the matching brace sets close and ends the loop. Later groups in the pattern are
    // left for the recursive call on the rest.
    for (size_t i = open + 1; i < pattern.size() && close == std::string_view::npos; ++i)
    {
        const char c = pattern[i];
        if (c == '{')
            ++nDepth;
        else if (c == '}' && nDepth > 0)
            --nDepth;
        else if (c == '}')
        {
            // The last item has no comma after it, so the closing brace has to store it.
            items.push_back(pattern.substr(itemStart, i - itemStart));
            close = i;
        }
        else if (c == ',' && nDepth == 0)
        {
            items.push_back(pattern.substr(itemStart, i - itemStart));
            itemStart = i + 1;
            // A blank is dropped only after a comma, and only one. A blank right after the opening
            // brace stays part of the name, which the options background at id 128 depends on.
            if (itemStart < pattern.size() && pattern[itemStart] == ' ')
                ++itemStart;
        }
    }
    // Without a matching brace the whole text counts as one name, and the constructor would then
    // give it to every id of the row.
    if (close == std::string_view::npos)
        return {std::string(pattern)};

    // Collects the names of all items in one flat list in item order, so an item that expands to
    // ten names takes ten successive ids.
    std::vector<std::string> inner;
    for (std::string_view item : items)
    {
        int nFrom = 0;
        int nTo = 0;
        // The test must see the whole item. Treeredmaple{1-10} fails it, because the text before
        // the dash is no number, and goes to ExpandPattern; that call finds the inner group, whose
        // item 1-10 passes and gives the ten numbers.
        if (ParseNumberRange(item, nFrom, nTo))
        {
            for (int n = nFrom; n <= nTo; ++n)
                inner.push_back(std::to_string(n));
        }
        else
        {
            for (std::string& name : ExpandPattern(item))
                inner.push_back(std::move(name));
        }
    }

    const std::string_view prefix = pattern.substr(0, open);
    // Is never empty, since the recursion returns at least one name for plain or empty text; a
    // group at the end of the pattern therefore still yields its names.
    const std::vector<std::string> rests = ExpandPattern(pattern.substr(close + 1));
    std::vector<std::string> names;
    names.reserve(inner.size() * rests.size());
    // The order matters because names are handed to ids by position: the rightmost group changes
    // fastest. The pattern {a, b}x{1-2} gives ax1, ax2, bx1, bx2.
    for (const std::string& middle : inner)
        for (const std::string& rest : rests)
            names.push_back(std::string(prefix) + middle + rest);
    return names;
}

// The result is cut at 255 characters, as snprintf never writes past the buffer and always ends
// the text with a zero. The format must hold exactly one integer placeholder.
std::string Format(const char* pszFormat, int nValue)
{
    char szName[256];
    std::snprintf(szName, sizeof(szName), pszFormat, nValue);
    return szName;
}

// For the two profile numberings: the profile number must come first and the clan or slot number
// second, in the order the formats use them.
std::string Format(const char* pszFormat, int nValue1, int nValue2)
{
    char szName[256];
    std::snprintf(szName, sizeof(szName), pszFormat, nValue1, nValue2);
    return szName;
}

// Chosen by the type of the argument when a colour word is passed. The word may be empty but not
// null.
std::string Format(const char* pszFormat, const char* pszValue)
{
    char szName[256];
    std::snprintf(szName, sizeof(szName), pszFormat, pszValue);
    return szName;
}

// ---------------------------------------------------------------------------------------------------
// The interned table: one name per defined id, built once and then only read.
enum class EIdKind : unsigned char
{
    // The state of every id before the tables are read. Set takes it as the sign that an id is
    // still free, and a lookup that finds it logs the id as unknown.
    Undefined,
    Named,
    // Stored with an empty name; a lookup returns that name without logging the id as unknown,
    // unlike for Undefined.
    Reserved,
};

// Holds two parallel arrays indexed by id - FILE_ID_FIRST. The constructor fills them through Set
// and nothing changes them afterwards, which is why pointers to the names can be handed out and
// kept.
class CFileIdTable
{
public:
    CFileIdTable();

    // Does not check the id. One below FILE_ID_FIRST would turn into a huge index, so both this
    // and Name need an id that the caller has already tested against the bounds.
    EIdKind Kind(int nFileId) const { return m_aKinds[static_cast<size_t>(nFileId - FILE_ID_FIRST)]; }
    const char* Name(int nFileId) const
    {
        return m_aNames[static_cast<size_t>(nFileId - FILE_ID_FIRST)].c_str();
    }

private:
    void Set(int nFileId, EIdKind eKind, std::string name);

    // Gets its full size in the constructor and must not be resized later, since callers hold
    // pointers into its strings.
    std::vector<std::string> m_aNames;
    std::vector<EIdKind> m_aKinds;
};

// Both bounds are valid ids, hence the one added.
constexpr size_t NUM_FILE_IDS = FILE_ID_LAST - FILE_ID_FIRST + 1;

// The first definition of an id wins, and a later one is logged and dropped. The order of the
// loops in the constructor is therefore also their priority: fixed rows, battle files, numbered
// ranges, unit sets, reserved ids, shadows. Reserving an id counts as defining it.
void CFileIdTable::Set(int nFileId, EIdKind eKind, std::string name)
{
    // Has to come before the subtraction below, whose result is cast to an unsigned index.
    if (nFileId < FILE_ID_FIRST || nFileId > FILE_ID_LAST)
    {
        WLIB_Log(75, "FILE_GetFileName - table row names id %d outside the file ids\n", nFileId);
        return;
    }
    const size_t index = static_cast<size_t>(nFileId - FILE_ID_FIRST);
    if (m_aKinds[index] != EIdKind::Undefined)
    {
        WLIB_Log(75, "FILE_GetFileName - file id %d is defined twice\n", nFileId);
        return;
    }
    m_aKinds[index] = eKind;
    m_aNames[index] = std::move(name);
}

// Both arrays get their full size first, with all ids undefined, because Set writes by index and
// tests the old kind. The tables are then entered one after another. An error in a table is logged
// and costs only the ids concerned, so the rest of the names remain usable.
CFileIdTable::CFileIdTable() : m_aNames(NUM_FILE_IDS), m_aKinds(NUM_FILE_IDS, EIdKind::Undefined)
{
    for (const SFixedRow& row : s_aFixedRows)
    {
        const std::vector<std::string> names = ExpandPattern(row.pszPattern);
        const size_t count = static_cast<size_t>(row.nLast - row.nFirst + 1);
        // A single name may serve a row of any length: ids 9294 to 9312 all get
        // bttl_anim_IfcUnitdotGeneric.bmp. With several names the count must fit exactly, as one
        // missing item would shift all names behind it. The ids of a skipped row stay undefined
        // unless a later table names them.
        if (names.size() != 1 && names.size() != count)
        {
            WLIB_Log(75, "FILE_GetFileName - row %d-%d gives %d names\n", row.nFirst, row.nLast,
                     static_cast<int>(names.size()));
            continue;
        }
        for (int nId = row.nFirst; nId <= row.nLast; ++nId)
            Set(nId, EIdKind::Named,
                names.size() == 1 ? names[0] : names[static_cast<size_t>(nId - row.nFirst)]);
    }

    // The files the battle opens by id, at the paths the battle model gives them.
    static_assert(FILEID_DEFAULT_PERSON_LIST == BATTLE_FILEID_DEFAULT_PERSON_LIST);
    // Entered after the fixed rows, so a fixed row that used one of these ids would win and the
    // battle's path would be logged as a second definition.
    for (const SBattleFile& file : BATTLE_FILES)
        Set(file.nFileId, EIdKind::Named, file.pszPath);

    for (const SNumberedRange& range : s_aNumberedRanges)
    {
        for (int nId = range.nFirst; nId <= range.nLast; ++nId)
        {
            // The offset can start at 0 or 1 depending on the base, but it must not be negative,
            // because the divisions and remainders below count on that.
            const int n = nId - range.nBase;
            std::string name;
            switch (range.eNumbering)
            {
            case ENumbering::Offset:
                name = Format(range.pszFormat, n);
                break;
            case ENumbering::ProfileClan:
                // Eight clans make up one profile, and both numbers start at 1. Id 13 has n = 9,
                // giving 9 / 8 + 1 = 2 and 9 % 8 + 1 = 2, so profile2 and clan2.
                name = Format(range.pszFormat, n / 8 + 1, n % 8 + 1);
                break;
            case ENumbering::ProfileSlot:
                // Id 3787 has n = 7, giving profile 7 / 5 + 1 = 2 and slot 7 % 5 + 1 = 3. A caller
                // reaches it as 3775 + 5 * 2 + 2, so its slot 2, counted from 0, is slot3 in the
                // file name.
                name = Format(range.pszFormat, n / 5 + 1, n % 5 + 1);
                break;
            case ENumbering::Color:
                name = Format(range.pszFormat, ColorName(n));
                break;
            case ENumbering::FlagNumber:
                // Only numbers below 10 get the leading zero: id 3476 gives ArmyFlag01, id 3485
                // gives ArmyFlag10 and id 3576 gives ArmyFlag101.
                name = Format(n <= 9 ? range.pszFormat : range.pszFormatFrom10, n);
                break;
            }
            // A numbering added to the enum without a case above would arrive here with an empty
            // name and still count as named.
            Set(nId, EIdKind::Named, std::move(name));
        }
    }

    for (const SUnitSetBlock& block : s_aUnitSetBlocks)
    {
        for (int k = 0; k < block.nNumKinds; ++k)
        {
            const SUnitKind& kind = block.pKinds[k];
            for (int v = 0; v < NUM_COLOR_VARIANTS; ++v)
            {
                std::string name = "images\\bttl\\unit sets\\";
                name += block.pszFolder;
                name += "\\bttl_anim_";
                name += block.pszWord;
                name += kind.pszName;
                // An uncoloured kind gives the same Generic sheet to all 19 ids, so callers can
                // add a colour index without knowing whether the kind has colours. For a coloured
                // kind variant 18 adds no word, as in bttl_anim_RomeElephant.bmp.
                name += kind.bColored ? ColorName(v) : "Generic";
                name += ".bmp";
                // The Roman Elephant is kind 11 and blue is colour 4, so id 7042 + 19 * 11 + 4 =
                // 7255 gets bttl_anim_RomeElephantblue.bmp in the rome folder.
                Set(block.nFirst + NUM_COLOR_VARIANTS * k + v, EIdKind::Named, std::move(name));
            }
        }
        // Reserved here and not in the list of reserved ranges, because the id follows from the
        // number of kinds; listing it there as well would be logged as a second definition.
        Set(UnitSetBlockEnd(block), EIdKind::Reserved, {});
    }

    for (const SIdRange& range : s_aReservedRanges)
        for (int nId = range.nFirst; nId <= range.nLast; ++nId)
            Set(nId, EIdKind::Reserved, {});

    // Last, as they derive from the terrain icons. A shadow of an icon that has no name has none
    // either, and counts as reserved.
    for (const SShadowRange& range : s_aShadowRanges)
    {
        for (int nId = range.nFirst; nId <= range.nLast; ++nId)
        {
            const int nBaseId = nId - range.nBaseOffset;
            // The bounds are tested first because Kind does not check its argument. A reserved or
            // undefined icon counts as having no name.
            const bool bBaseNamed =
                nBaseId >= FILE_ID_FIRST && nBaseId <= FILE_ID_LAST && Kind(nBaseId) == EIdKind::Named;
            // This views the string stored in the table and does not copy it. It stays valid
            // through the Set calls below, as they write the entry of the shadow id and never
            // resize the arrays.
            const std::string_view base = bBaseNamed ? std::string_view(Name(nBaseId)) : std::string_view();
            // Covers the icon without a name and also keeps size() - 4 below from wrapping around,
            // since the size is unsigned.
            if (base.size() <= 4)
            {
                Set(nId, EIdKind::Reserved, {});
                continue;
            }
            // Cuts four characters, which fits only an extension of a dot and three letters such
            // as .bmp; the suffix brings its own. From bttl_icon_TreeDead4.bmp at id 4003 comes
            // bttl_icon_TreeDead4Shadow.bmp at id 5081.
            std::string name(base.substr(0, base.size() - 4));
            name += range.pszSuffix;
            Set(nId, EIdKind::Named, std::move(name));
        }
    }
}

// The table is built by the first call that gets here, and the language guarantees that this
// happens once even if several threads ask together. The constructor must not look up a file name
// itself, because entering this function again during the construction is undefined behaviour.
const CFileIdTable& Table()
{
    static const CFileIdTable s_table;
    return s_table;
}

} // namespace

// Never returns null: an unknown id and a reserved one both give an empty string, so callers have
// to test the first character. A returned name belongs to the table or is a literal; it must not
// be freed and can be kept while the program runs.
const char* FILE_GetFileName(int nFileId)
{
    WLIB_Log(25, "Entering fn: FILE_GetFileName(%d)\n", nFileId);

    // Kind and Name rely on this test. An id outside the bounds goes straight to the messages
    // below without building the table.
    if (nFileId >= FILE_ID_FIRST && nFileId <= FILE_ID_LAST)
    {
        const CFileIdTable& table = Table();
        // Reserved ids pass here as well and return their empty name, so only undefined ids reach
        // the messages below.
        if (table.Kind(nFileId) != EIdKind::Undefined)
            return table.Name(nFileId);
    }

    // Ids 7041 and 9121 lie just outside the unit-set blocks, where a sheet id calculated one step
    // too far would land. They get this extra message before the general one.
    if (nFileId == s_nFirstUnitSetId - 1 || nFileId == s_nLastUnitSetId + 1)
        WLIB_Log(75, "Unkown unitset specified\n");
    WLIB_Log(100, "FILE_GetFileName(%d) - unkown fileid specified\n", nFileId);
    return "";
}

// Returns false both for an id without a name and for a file that does not open. Only the first
// case is logged here; in the second the result is the one that Open gives.
bool FILE_OpenById(CMyFile& file, int nFileId, const char* pszMode)
{
    const char* pszName = FILE_GetFileName(nFileId);
    // An empty name would reach the host's file functions as the current folder; it names no file.
    if (pszName[0] == '\0')
    {
        WLIB_Log(75, "FILE_OpenById(%d) - the file id names no file\n", nFileId);
        return false;
    }
    return file.Open(pszName, pszMode);
}

void FILE_RemoveById(int nFileId)
{
    // A negative id stands for no file, like the -1 that a start record's pair begins with, so it
    // is passed over before the lookup would log it as unknown.
    if (nFileId < 0)
        return;
    const char* path = FILE_GetFileName(nFileId);
    // The write filter has the last word on deletions too. A refused path is left alone without a
    // message, and the caller is not told.
    if (!path || !*path || !FILE_MayWrite(path))
        return;
    // With an error code remove reports a failure instead of throwing. The code is not looked at,
    // so a file that could not be deleted goes unnoticed by the caller.
    std::error_code ec;
    std::filesystem::remove(CPathResolver::Get().Resolve(path), ec); // a missing file is no error
    // Done after the removal and whatever its outcome, so that later lookups do not rest on what
    // the resolver stored while the file was still there.
    CPathResolver::Get().ClearCache();
}
