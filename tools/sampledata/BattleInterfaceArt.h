// The art of the 3-D battle's interface panels that no other part of the sample tree writes: the left
// panel, the zoom and view buttons, the army, division and allied order buttons with readable labels,
// the division buttons' order icons (mini and big), the morale and strength bars (33 rows: row r fills
// r/32 of the bar), the little red X, the pitch slider, the allied-order minimap marker and the
// formation-order panels (frame, formation button, page buttons). The list gives every picture with its
// cell size and cells; the generator writes them and a test loads each (header-only, so the tests read
// the same list). The portraits, nation flags, cancel button and person icons come from their own
// writers.
#pragma once

#include <string>

enum class EBattleArt
{
    Panel,  // a plain panel (the left panel, the formation frame, the pitch track)
    Button, // a two-cell push button with its label
    Icon,   // a keyed one-cell icon with its label
    Bar,    // a morale and strength bar of 33 rows in the colour
    Cross,  // the keyed red X
    Marker, // the keyed minimap marker
    Square, // the light two-cell formation button the diagrams are drawn on
};

struct SBattleInterfaceArt
{
    const char* pszPath;
    int nCellWidth, nCellHeight;
    int nRows, nColumns;
    EBattleArt eKind;
    const char* pszLabel; // the button's or icon's label; the bar's colour as "r,g,b"
};

#define BTTL_IFC "images\\bttl\\interface\\"
inline constexpr SBattleInterfaceArt BATTLE_INTERFACE_ART[] = {
    {BTTL_IFC "bttl_icon_IfcRomePanelLeftTab1.bmp", 460, 256, 1, 1, EBattleArt::Panel, ""},
    {BTTL_IFC "bttl_btn_IfcZoomMax.bmp", 30, 22, 1, 2, EBattleArt::Button, "Z+"},
    {BTTL_IFC "bttl_btn_IfcZoomIn.bmp", 30, 22, 1, 2, EBattleArt::Button, "+"},
    {BTTL_IFC "bttl_btn_IfcZoomNorm.bmp", 30, 22, 1, 2, EBattleArt::Button, "="},
    {BTTL_IFC "bttl_btn_IfcZoomOut.bmp", 30, 22, 1, 2, EBattleArt::Button, "-"},
    {BTTL_IFC "bttl_btn_IfcZoomMin.bmp", 30, 22, 1, 2, EBattleArt::Button, "Z-"},
    {BTTL_IFC "bttl_btn_IfcViewNorth.bmp", 26, 18, 1, 2, EBattleArt::Button, "N"},
    {BTTL_IFC "bttl_btn_IfcViewSouth.bmp", 26, 18, 1, 2, EBattleArt::Button, "S"},
    {BTTL_IFC "bttl_btn_IfcViewWest.bmp", 26, 18, 1, 2, EBattleArt::Button, "W"},
    {BTTL_IFC "bttl_btn_IfcViewEast.bmp", 26, 18, 1, 2, EBattleArt::Button, "E"},
    {BTTL_IFC "bttl_btn_IfcArmyMoveUp.bmp", 40, 34, 1, 2, EBattleArt::Button, "Up"},
    {BTTL_IFC "bttl_btn_IfcArmyMoveDown.bmp", 40, 34, 1, 2, EBattleArt::Button, "Down"},
    {BTTL_IFC "bttl_btn_IfcArmyMoveLeft.bmp", 40, 34, 1, 2, EBattleArt::Button, "Left"},
    {BTTL_IFC "bttl_btn_IfcArmyMoveRight.bmp", 40, 34, 1, 2, EBattleArt::Button, "Right"},
    {BTTL_IFC "bttl_btn_IfcArmyHalt.bmp", 40, 34, 1, 2, EBattleArt::Button, "Halt"},
    {BTTL_IFC "bttl_btn_IfcArmyRetreat.bmp", 40, 34, 1, 2, EBattleArt::Button, "Back"},
    {BTTL_IFC "bttl_btn_IfcArmyMoraleDrum.bmp", 40, 34, 1, 2, EBattleArt::Button, "Drum"},
    {BTTL_IFC "bttl_btn_IfcArmyFormation.bmp", 40, 34, 1, 2, EBattleArt::Button, "Form"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersMove.bmp", 40, 34, 1, 2, EBattleArt::Button, "Move"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersCharge.bmp", 40, 34, 1, 2, EBattleArt::Button, "Chrg"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersAttack.bmp", 40, 34, 1, 2, EBattleArt::Button, "Atk"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersStandGround.bmp", 40, 34, 1, 2, EBattleArt::Button, "Hold"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersDefense.bmp", 40, 34, 1, 2, EBattleArt::Button, "Def"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRegroup.bmp", 40, 34, 1, 2, EBattleArt::Button, "Regr"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRetreat.bmp", 40, 34, 1, 2, EBattleArt::Button, "Back"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersFormation.bmp", 40, 34, 1, 2, EBattleArt::Button, "Form"},
    {BTTL_IFC "bttl_btn_IfcFriendlyArmyPrimaryAttk.bmp", 40, 34, 1, 2, EBattleArt::Button, "Atk1"},
    {BTTL_IFC "bttl_btn_IfcFriendlyArmyPrimaryDefend.bmp", 40, 34, 1, 2, EBattleArt::Button, "Def1"},
    {BTTL_IFC "bttl_btn_IfcFriendlyArmySecondaryAttk.bmp", 40, 34, 1, 2, EBattleArt::Button, "Atk2"},
    {BTTL_IFC "bttl_btn_IfcFriendlyArmySecondaryDefend.bmp", 40, 34, 1, 2, EBattleArt::Button, "Def2"},
    {BTTL_IFC "bttl_btn_IfcFriendlyArmyRetreat.bmp", 40, 34, 1, 2, EBattleArt::Button, "Back"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersMoveMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "M"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersChargeMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "C"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersAttackMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "A"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersStandGroundMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "H"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersDefenseMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "D"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRegroupMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "R"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRetreatMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "B"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersFormationMini.bmp", 14, 14, 1, 1, EBattleArt::Icon, "F"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersMoveBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "M"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersChargeBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "C"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersAttackBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "A"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersStandGroundBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "H"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersDefenseBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "D"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRegroupBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "R"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersRetreatBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "B"},
    {BTTL_IFC "bttl_btn_IfcDivOrdersFormationBig.bmp", 24, 24, 1, 1, EBattleArt::Icon, "F"},
    {BTTL_IFC "bttl_icon_IfcMoraleStrengthBar_green.bmp", 40, 4, 33, 1, EBattleArt::Bar, "40,190,60"},
    {BTTL_IFC "bttl_icon_IfcMoraleStrengthBar_red.bmp", 40, 4, 33, 1, EBattleArt::Bar, "210,30,30"},
    {BTTL_IFC "bttl_icon_IfcMoraleStrengthBar_yellow.bmp", 40, 4, 33, 1, EBattleArt::Bar, "230,210,40"},
    {BTTL_IFC "bttl_icon_IfcMoraleStrengthBar_orange.bmp", 40, 4, 33, 1, EBattleArt::Bar, "235,130,30"},
    {BTTL_IFC "bttl_icon_IfcMoraleStrengthBar_yellowGreen.bmp", 40, 4, 33, 1, EBattleArt::Bar, "160,210,50"},
    {BTTL_IFC "bttl_icon_IfcLittleRedX.bmp", 24, 24, 1, 1, EBattleArt::Cross, ""},
    {BTTL_IFC "bttl_icon_ifcpitchslider.bmp", 12, 100, 1, 1, EBattleArt::Panel, ""},
    {BTTL_IFC "bttl_icon_ifcpitchsliderknob.bmp", 22, 10, 1, 1, EBattleArt::Panel, ""},
    {BTTL_IFC "bttl_icon_IfcFriendlyArmyOrderForMiniMap.bmp", 9, 9, 1, 1, EBattleArt::Marker, ""},
    {BTTL_IFC "bttl_icon_IfcFormOrderBorder.bmp", 198, 200, 1, 1, EBattleArt::Panel, ""},
    {BTTL_IFC "bttl_btn_IfcFormOrderSq.bmp", 40, 40, 1, 2, EBattleArt::Square, ""},
    {BTTL_IFC "bttl_btn_IfcFormOrderPrevPage.bmp", 40, 18, 1, 2, EBattleArt::Button, "<"},
    {BTTL_IFC "bttl_btn_IfcFormOrderNextPage.bmp", 40, 18, 1, 2, EBattleArt::Button, ">"},
};
#undef BTTL_IFC

bool WriteBattleInterfaceArt(std::string& error);
