// The world map's synthetic pictures that are plain sheets: path, cell size, rows x columns and, for
// the two-cell buttons, their label (null for icon sheets, which are drawn as shaded discs in their
// colour). The generator writes them from this list and the tests load every one of them as the map's
// image sets do. Header-only, so that tests read the same list.
#pragma once

#include <cstdint>

struct SWorldArtEntry
{
    const char* pszPath;
    int nCellWidth, nCellHeight;
    int nRows, nColumns;
    const char* pszLabel; // a labelled 1 x 2 button; null: an icon sheet
    uint32_t dwColour;    // 0x00BBGGRR, the icon sheet's colour
};

constexpr uint32_t WorldArtRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

inline constexpr SWorldArtEntry WORLD_MAP_ART_MANIFEST[] = {
    {"images\\wrld\\wrld_btn_ZoomMax.bmp", 24, 24, 1, 2, "++", 0},
    {"images\\wrld\\wrld_btn_ZoomIn.bmp", 24, 24, 1, 2, "+", 0},
    {"images\\wrld\\wrld_btn_ZoomNorm.bmp", 24, 24, 1, 2, "=", 0},
    {"images\\wrld\\wrld_btn_ZoomOut.bmp", 24, 24, 1, 2, "-", 0},
    {"images\\wrld\\wrld_btn_ZoomMin.bmp", 24, 24, 1, 2, "--", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowInfluence.bmp", 32, 24, 1, 2, "Inf", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowTreaty.bmp", 32, 24, 1, 2, "Tre", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowSupply.bmp", 32, 24, 1, 2, "Sup", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowGovernment.bmp", 32, 24, 1, 2, "Gov", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowGold.bmp", 32, 24, 1, 2, "Gld", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowArmy.bmp", 32, 24, 1, 2, "Arm", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowExclaimation.bmp", 28, 24, 1, 2, "!", 0},
    {"images\\wrld\\wrld_btn_MiniMap_ShowFlags.bmp", 28, 24, 1, 2, "Flg", 0},
    {"images\\wrld\\wrld_btn_NextArmy.bmp", 30, 22, 1, 2, ">>", 0},
    {"images\\wrld\\wrld_btn_NextTurn.bmp", 50, 50, 1, 2, "Turn", 0},
    {"images\\wrld\\wrld_btn_Palace.bmp", 60, 40, 1, 2, "Palace", 0},
    {"images\\wrld\\wrld_btn_Options.bmp", 60, 40, 1, 2, "Options", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuMove.bmp", 32, 28, 1, 2, "Mv", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuHold.bmp", 32, 28, 1, 2, "Ft", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuReturnHome.bmp", 32, 28, 1, 2, "Hm", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuDisband.bmp", 32, 28, 1, 2, "Db", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuMoveArea.bmp", 32, 24, 1, 2, "Rad", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuAttackArea.bmp", 32, 24, 1, 2, "Def", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuShowSupply.bmp", 32, 24, 1, 2, "Sup", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuShowPath.bmp", 32, 24, 1, 2, "Pth", 0},
    {"images\\wrld\\wrld_btn_ArmyMenuArmyCtrlType.bmp", 40, 28, 1, 2, "Ctrl", 0},
    {"images\\wrld\\wrld_anim_CityFire.bmp", 24, 24, 1, 30, nullptr, WorldArtRgb(240, 120, 20)},
    {"images\\cmn\\cmn_anim_exclamation_45.bmp", 20, 30, 3, 24, nullptr, WorldArtRgb(250, 220, 40)},
    {"images\\cmn\\cmn_anim_exclamation_45Mini.bmp", 10, 15, 3, 24, nullptr, WorldArtRgb(250, 220, 40)},
    {"images\\wrld\\wrld_icon_city_status.bmp", 16, 16, 4, 7, nullptr, WorldArtRgb(120, 200, 120)},
    {"images\\wrld\\dlgPalace_icon_production.bmp", 16, 16, 1, 1, nullptr, WorldArtRgb(200, 160, 60)},
    {"images\\wrld\\wrld_btn_MultipleArmiesCycle.bmp", 16, 16, 1, 2, nullptr, WorldArtRgb(180, 180, 200)},
    {"images\\wrld\\wrld_btn_MultipleArmiesCycleBack.bmp", 16, 16, 1, 2, nullptr, WorldArtRgb(180, 180, 200)},
    {"images\\wrld\\wrld_icon_multiplearmies.bmp", 14, 14, 1, 10, nullptr, WorldArtRgb(230, 230, 230)},
    {"images\\wrld\\wrld_icon_aicontrolledarmy.bmp", 14, 14, 1, 2, nullptr, WorldArtRgb(100, 200, 240)},
    {"images\\cmn\\cmn_icon_ArmyStatus.bmp", 12, 12, 10, 5, nullptr, WorldArtRgb(220, 200, 120)},
    {"images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 40, 10, 5, 1, nullptr, WorldArtRgb(240, 200, 40)},
    {"images\\cmn\\cmn_icon_MiniJobType.bmp", 12, 12, 1, 15, nullptr, WorldArtRgb(200, 200, 240)},
    {"images\\cmn\\cmn_icon_MiniDivType.bmp", 12, 12, 24, 4, nullptr, WorldArtRgb(200, 120, 120)},
};
