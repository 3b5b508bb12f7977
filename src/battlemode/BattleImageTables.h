// The 3-D battle's image tables: which unit sheet a figure shows (by civilisation, figure kind and nation
// colour), what billboard type a file id makes (type id, texture ids, cells, shrink data, colour,
// anchor), and the billboard ids of the battle's objects. Pure tables: no scene, no renderer.
//
// Unit sheets: file ids 7041-9121 are cut into blocks of 19, one id per nation colour 0-18; a block
// whose sheet is "Generic" (purple) gives every id of the block the same picture, recoloured for its
// colour (f - block start). The billboard type of a file id f in that range is f - 7041, its first
// texture id the type id x 1500.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CTerrainRectRecord;

// Civilisation values 1-8 and the figure kinds that pick a sheet.
constexpr int32_t BATTLE_CIV_ROME = 1;
constexpr int32_t BATTLE_CIV_GAUL = 8;
constexpr int32_t BATTLE_COLOUR_COUNT = 19;
constexpr int32_t BATTLE_UNIT_SHEET_FIRST = 7041;
constexpr int32_t BATTLE_UNIT_SHEET_LAST = 9121;
constexpr int32_t BATTLE_TEXTURE_IDS_PER_TYPE = 1500;

// Billboard types of the effects and the interface.
constexpr int32_t BATTLE_BB_PROJECTILE = 3083;
constexpr int32_t BATTLE_BB_SNOW = 3084;
constexpr int32_t BATTLE_BB_RAIN = 3085;
constexpr int32_t BATTLE_BB_DUST_FIRST = 3090;
constexpr int32_t BATTLE_BB_HIGHLIGHT = 3187;
constexpr int32_t BATTLE_BB_DIVISION_CENTRE = 3188;
constexpr int32_t BATTLE_BB_DIVISION_TARGET = 3189;
constexpr int32_t BATTLE_BB_TERRAIN_ICON_FIRST = 2082; // + terrain object kind
constexpr int32_t BATTLE_BB_FLAG_FILE_OFFSET = 1848;   // a flag's type: its picture's file id less this

// Billboard instance ids.
constexpr int32_t BATTLE_ID_HIGHLIGHT = 50004;          // + unit code
constexpr int32_t BATTLE_ID_TERRAIN_OBJECT = 40003;     // + object id
constexpr int32_t BATTLE_ID_FLAG = 100558;              // + object id (kinds 500-503)
constexpr int32_t BATTLE_ID_DIVISION_CENTRE = 70005;    // + division number
constexpr int32_t BATTLE_ID_DIVISION_TARGET = 70030;    // + division number
constexpr int32_t BATTLE_ID_PRECIPITATION = 70556;      // + particle index
constexpr int32_t BATTLE_ID_DUST_FIRST = 80557;         // 20,000 ids
constexpr int32_t BATTLE_DUST_POOL_SIZE = 20000;
constexpr int32_t BATTLE_ID_PROJECTILE_FIRST = 100567;  // 5,000 ids
constexpr int32_t BATTLE_PROJECTILE_POOL_SIZE = 5000;

// The unit code, which is also the figure's billboard id: 2000 x army + 80 x division + 20 x battalion +
// index in the battalion.
int32_t BATTLE_UnitCode(int32_t nArmy, int32_t nDivision, int32_t nBattalion, int32_t nIndex);

// The first file id of the sheet a figure of the kind (0 marshall, 1 general, 2 and 7 cavalry, 3 captain,
// 4 light infantry, 5 heavy infantry, 6 archer, 8 elephant) shows for the civilisation (1-8) in the
// colour (0-18): the block start of the pair plus the colour. -1 for a civilisation, kind or colour
// without a sheet (logged).
int32_t BATTLE_UnitSheetFileId(int32_t nCivilisation, int32_t nKind, int32_t nColour);

// What a file id makes as a billboard type. nTypeId -1: the file id makes none.
struct SBattleBillboardDesc
{
    int32_t nTypeId = -1;
    int32_t nFirstTextureId = -1;
    int32_t nRows = 1;
    int32_t nColumns = 1;
    std::string strImage;      // game path
    std::string strShrinkData; // game path, empty for none
    int32_t nColour = -1;      // the nation colour the purple picture takes, -1 for none
    CPt2i anchor;
    int32_t nFlag = 1;
};
SBattleBillboardDesc BATTLE_GetBillboardDesc(int32_t nFileId);

// The icon billboard of a terrain object type (kind 0-999) from its database record: type id 2082 +
// kind, first texture id the type id x 1500, one row of the record's frame count (value G; below 1 as
// 1) cells, the picture "images\bttl\terrain\bttl_icon_<name>.bmp" with the record's text as its name,
// and as anchor the record's point A: the picture's pixel (from its top-left corner) that stands on
// the object's place (the loader turns it into the offset (-x, y - cell height)); a point A outside
// the picture (the record's default (-1000, -1000)) stands the picture's bottom middle there. These
// three fields are the ones the battle does not read. Type id -1 (logged) for a kind outside the
// database, an empty name, or a name that would leave the terrain folder.
SBattleBillboardDesc BATTLE_GetTerrainIconDesc(int32_t nKind, const CTerrainRectRecord& record);
// The anchor offset of an icon of one cell of nWidth x nHeight pixels whose anchor pixel is pt (see
// above: a point outside the cell stands the bottom middle on the place).
CPt2i BATTLE_TerrainIconAnchor(const CPt2i& pt, int32_t nWidth, int32_t nHeight);

// How many directions a sheet of nRows rows shows (16 or 8), and whether it stores only the half circle
// (9 rows of 16 directions, 5 of 8: the other half is mirrored).
int32_t BATTLE_SheetDirections(int32_t nRows);
bool BATTLE_SheetIsHalfCircle(int32_t nRows);

// A facing's direction index among nDirections: floor(degrees x n / 360) modulo n, a negative remainder
// wrapped into range.
int32_t BATTLE_DirectionIndex(float fDegrees, int32_t nDirections);

// The row a billboard of a sheet with nRows rows shows for a facing seen by a camera of the yaw, and
// whether it is mirrored: (facing index - yaw index + n) modulo n; a half-circle sheet shows an index
// past its last row as n - index, mirrored.
struct SBattleSheetRow
{
    int32_t nRow = 0;
    bool bMirrored = false;
};
SBattleSheetRow BATTLE_SheetRow(float fFacingDegrees, float fYawDegrees, int32_t nRows);
// The same from the yaw's direction index among the sheet's directions (BATTLE_DirectionIndex of the
// yaw and BATTLE_SheetDirections(nRows)): one for every figure of a frame.
SBattleSheetRow BATTLE_SheetRowAtYawIndex(float fFacingDegrees, int32_t nYawIndex, int32_t nRows);
