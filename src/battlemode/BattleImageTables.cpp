/*
 * Turns plain numbers into what the battle needs for drawing: sheet file ids, billboard
 * descriptions, icon anchors and sheet rows. Two constant tables carry the unit data:
 * SHEET_BY_KIND leads from civilisation and kind to a block start, and SHEET_BLOCKS tells how that
 * block's sheet is cut. The id from BATTLE_UnitSheetFileId fits BATTLE_GetBillboardDesc, whose row
 * count is in turn the nRows that the direction functions expect. Nothing is remembered between
 * calls, so they can come in any order.
 */
#include "battlemode/BattleImageTables.h"

#include "base/wlib_sys.h"
#include "battle/TerrainRectDB.h"
#include "shell/filedefs.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The unit-sheet blocks that figures use: the block start, the shrink-data file's civilisation word and
// kind, and the sheet's rows x columns.
struct SSheetBlock
{
    int32_t nStart;
    const char* pszWord;
    const char* pszKind;
    int32_t nRows;
    int32_t nColumns;
};

// FindBlock searches this list by range, so the starts must lie at least 19 apart or one id would
// match two blocks. The rows matter beyond cutting the picture: BATTLE_SheetDirections derives the
// number of directions from them.
constexpr SSheetBlock SHEET_BLOCKS[] = {
    {7042, "Roman", "HeavyInfantry", 5, 85},     {7061, "Roman", "LightInfantry", 5, 51},
    {7080, "Roman", "Archer", 5, 33},            {7099, "Roman", "Cavalry", 9, 41},
    {7118, "Roman", "Captain", 8, 51},           {7137, "Roman", "General", 16, 41},
    {7156, "Roman", "Marshall", 16, 41},         {7442, "Carthage", "HeavyInfantry", 5, 55},
    {7461, "Carthage", "LightInfantry", 5, 51},  {7480, "Carthage", "Archer", 5, 33},
    {7499, "Carthage", "Cavalry", 16, 51},       {7518, "Carthage", "General", 16, 51},
    {7537, "Carthage", "Marshall", 16, 51},      {7632, "Carthage", "Elephant", 9, 35},
    {7823, "Persia", "HeavyInfantry", 5, 85},    {7842, "Persia", "LightInfantry", 5, 51},
    {7861, "Persia", "Archer", 5, 33},           {7880, "Persia", "Cavalry", 16, 51},
    {7899, "Persia", "General", 16, 51},         {7918, "Persia", "Marshall", 16, 51},
    {8204, "Egypt", "HeavyInfantry", 8, 55},     {8223, "Egypt", "LightInfantry", 5, 51},
    {8242, "Egypt", "Archer", 5, 33},            {8261, "Egypt", "Cavalry", 16, 51},
    {8280, "Egypt", "General", 16, 51},          {8299, "Egypt", "Marshall", 16, 51},
    {8585, "India", "HeavyInfantry", 5, 55},     {8604, "India", "LightInfantry", 5, 51},
    {8623, "India", "Archer", 5, 33},            {8642, "India", "Cavalry", 9, 51},
    {8661, "India", "General", 9, 51},           {8680, "India", "Marshall", 9, 51},
    {8775, "India", "Elephant", 9, 35},          {8814, "China", "HeavyInfantry", 5, 55},
    {8833, "China", "LightInfantry", 5, 51},     {8852, "China", "Archer", 5, 33},
    {8871, "China", "Cavalry", 9, 51},           {8890, "China", "Captain", 5, 55},
    {8909, "China", "General", 9, 51},           {8928, "China", "Marshall", 9, 51},
    {8948, "Mongolia", "HeavyInfantry", 5, 51},  {8967, "Mongolia", "Archer", 5, 33},
    {8986, "Mongolia", "Cavalry", 9, 51},        {9006, "Gaul", "HeavyInfantry", 5, 51},
    {9025, "Gaul", "LightInfantry", 5, 51},      {9044, "Gaul", "Archer", 5, 33},
    {9063, "Gaul", "Cavalry", 9, 51},            {9082, "Gaul", "General", 16, 51},
    {9101, "Gaul", "Marshall", 16, 51},
};

// The block start by civilisation (rows 1-8) and figure kind (columns 0-8); -1 for none.
constexpr int32_t NO_SHEET = -1;
// Kinds may share a sheet: columns 2 and 7 are equal in each row, and Mongolia's marshall and
// general use its cavalry block 8986. An entry other than NO_SHEET must also be a start in
// SHEET_BLOCKS, else the description stays at one cell without a picture.
constexpr std::array<std::array<int32_t, 9>, 8> SHEET_BY_KIND = {{
    {7156, 7137, 7099, 7118, 7061, 7042, 7080, 7099, NO_SHEET}, // Rome
    {7537, 7518, 7499, 7442, 7461, 7442, 7480, 7499, 7632},     // Carthage
    {7918, 7899, 7880, 7823, 7842, 7823, 7861, 7880, NO_SHEET}, // Persia
    {8299, 8280, 8261, 8204, 8223, 8204, 8242, 8261, NO_SHEET}, // Egypt
    {8680, 8661, 8642, 8585, 8604, 8585, 8623, 8642, 8775},     // India
    {8928, 8909, 8871, 8890, 8833, 8814, 8852, 8871, NO_SHEET}, // China
    {8986, 8986, 8986, 8948, 8948, 8948, 8967, 8986, NO_SHEET}, // Mongolia
    {9101, 9082, 9063, 9006, 9025, 9006, 9044, 9063, NO_SHEET}, // Gaul
}};

// The range is half open: 7060 is still the block of 7042 (colour 18), while 7061 starts the next
// one. Ids in the gaps between blocks, such as 7175, give null.
const SSheetBlock* FindBlock(int32_t nFileId)
{
    for (const SSheetBlock& block : SHEET_BLOCKS)
        if (nFileId >= block.nStart && nFileId < block.nStart + BATTLE_COLOUR_COUNT)
            return &block;
    return nullptr;
}

// The pattern must hold exactly one %d. A result longer than 159 characters is cut by snprintf,
// not written past the buffer.
std::string Format(const char* pszPattern, int32_t n)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pszPattern, n);
    return buffer;
}

// Sets the numeric fields only; picture, shrink data and colour keep what they had. Type 2 owns
// the texture ids from 3000 to 4499, so a type with more than 1500 textures would run into the
// next one.
void SetType(SBattleBillboardDesc& desc, int32_t nTypeId, int32_t nRows, int32_t nColumns, CPt2i anchor, int32_t nFlag)
{
    desc.nTypeId = nTypeId;
    desc.nFirstTextureId = nTypeId * BATTLE_TEXTURE_IDS_PER_TYPE;
    desc.nRows = nRows;
    desc.nColumns = nColumns;
    desc.anchor = anchor;
    desc.nFlag = nFlag;
}
} // namespace

// Army 1, division 2, battalion 3, index 4 gives 2000 + 160 + 60 + 4 = 2224. Codes stay distinct
// only while index is below 20, battalion below 4 and division below 25.
int32_t BATTLE_UnitCode(int32_t nArmy, int32_t nDivision, int32_t nBattalion, int32_t nIndex)
{
    return 2000 * nArmy + 80 * nDivision + 20 * nBattalion + nIndex;
}

int32_t BATTLE_UnitSheetFileId(int32_t nCivilisation, int32_t nKind, int32_t nColour)
{
    // The table has no bounds check of its own, so the arguments must be tested before the
    // subscripts below.
    if (nCivilisation < BATTLE_CIV_ROME || nCivilisation > BATTLE_CIV_GAUL || nKind < 0 || nKind > 8 || nColour < 0 ||
        nColour >= BATTLE_COLOUR_COUNT)
    {
        WLIB_Log(100, "BATTLE_UnitSheetFileId - no sheet for civilisation %d, kind %d, colour %d\n", nCivilisation,
                 nKind, nColour);
        return -1;
    }
    // Civilisations count from 1 and the table rows from 0. Civilisation 2, kind 8, colour 3 reads
    // 7632 and returns 7635.
    const int32_t nStart = SHEET_BY_KIND[static_cast<size_t>(nCivilisation - 1)][static_cast<size_t>(nKind)];
    if (nStart == NO_SHEET)
    {
        WLIB_Log(100, "BATTLE_UnitSheetFileId - civilisation %d has no sheet for kind %d\n", nCivilisation, nKind);
        return -1;
    }
    return nStart + nColour;
}

SBattleBillboardDesc BATTLE_GetBillboardDesc(int32_t nFileId)
{
    SBattleBillboardDesc desc;
    if (nFileId >= 3949 && nFileId <= 4949)
    {
        // Ids 3949 to 4949 become types 2082 to 3082, starting at BATTLE_BB_TERRAIN_ICON_FIRST and
        // ending just below BATTLE_BB_PROJECTILE.
        SetType(desc, nFileId - 1867, 1, 1, CPt2i(0, 0), 1);
        if (const char* pszName = FILE_GetFileName(nFileId))
            desc.strImage = pszName;
    }
    else if (nFileId >= 4950 && nFileId <= 5026)
    {
        // The 1848 is the value of BATTLE_BB_FLAG_FILE_OFFSET: 4950 becomes type 3102, right after
        // the last dust type 3101. The two must change together.
        SetType(desc, nFileId - 1848, 1, 25, CPt2i(-89, -45), 1);
        if (const char* pszName = FILE_GetFileName(nFileId))
            desc.strImage = pszName;
    }
    else if (nFileId >= BATTLE_UNIT_SHEET_FIRST && nFileId <= BATTLE_UNIT_SHEET_LAST)
    {
        // One cell is the starting point; a matching block replaces it. An id outside the blocks
        // gets only a colour, counted in nineteens from 7042: 7175 gives 133 % 19 = 0.
        SetType(desc, nFileId - BATTLE_UNIT_SHEET_FIRST, 1, 1, CPt2i(-80, -43), 1);
        if (const SSheetBlock* block = FindBlock(nFileId))
        {
            // The picture name is looked up by the block start, so 7632 and 7635 share one picture
            // and differ in type id and nColour (0 and 3).
            desc.nRows = block->nRows;
            desc.nColumns = block->nColumns;
            desc.nColour = nFileId - block->nStart;
            if (const char* pszName = FILE_GetFileName(block->nStart))
                desc.strImage = pszName;
            desc.strShrinkData =
                std::string("data\\bttl\\unit sets\\bttl_data_") + block->pszWord + block->pszKind + ".isd";
        }
        else
            desc.nColour = (nFileId - (BATTLE_UNIT_SHEET_FIRST + 1)) % BATTLE_COLOUR_COUNT;
    }
    else if (nFileId == 9244 || nFileId == 9245)
    {
        SetType(desc, nFileId == 9244 ? BATTLE_BB_SNOW : BATTLE_BB_RAIN, 1, 1, CPt2i(0, 0), nFileId == 9244 ? 0 : 1);
        desc.strImage = nFileId == 9244 ? "images\\bttl\\effects\\bttl_anim_snow1.bmp"
                                        : "images\\bttl\\effects\\bttl_anim_rain1.bmp";
    }
    else if (nFileId >= 9253 && nFileId <= 9264)
    {
        // The type counts from 0 and the picture name from 1: 9264 gives type 3090 + 11 = 3101 and
        // picture 12.
        SetType(desc, BATTLE_BB_DUST_FIRST + (nFileId - 9253), 1, 1, CPt2i(-150, -160), 0);
        desc.strImage = Format("images\\bttl\\effects\\bttl_anim_dust%d.bmp", nFileId - 9252);
    }
    else if (nFileId == 9285)
    {
        SetType(desc, BATTLE_BB_PROJECTILE, 8, 3, CPt2i(0, 0), 1);
        desc.strImage = "images\\bttl\\bttl_anim_Arrow.bmp";
    }
    else if (nFileId == 9335)
    {
        SetType(desc, BATTLE_BB_HIGHLIGHT, 10, 1, CPt2i(-9, 0), 0);
        desc.strImage = "images\\bttl\\interface\\bttl_anim_IfcUnitHighlight.bmp";
    }
    else if (nFileId == 9336 || nFileId == 9337)
    {
        SetType(desc, nFileId == 9336 ? BATTLE_BB_DIVISION_CENTRE : BATTLE_BB_DIVISION_TARGET, 1, 1, CPt2i(-15, -2),
                1);
        desc.strImage = nFileId == 9336 ? "images\\bttl\\interface\\bttl_icon_IfcRomeDivCenterHighlight.bmp"
                                        : "images\\bttl\\interface\\bttl_icon_IfcRomeDivObjHighlight.bmp";
    }
    else if (nFileId == 9347)
    {
        SetType(desc, 2081, 1, 1, CPt2i(-32, -10), 1);
        desc.strImage = "images\\bttl\\interface\\bttl_anim_IfcOrientationArrow.bmp";
    }
    // An id that matched no range arrives here with nTypeId still -1, which is how callers
    // recognise it.
    return desc;
}

SBattleBillboardDesc BATTLE_GetTerrainIconDesc(int32_t nKind, const CTerrainRectRecord& record)
{
    SBattleBillboardDesc desc;
    if (nKind < 0 || nKind >= TERRAIN_DB_RECORDS)
    {
        WLIB_Log(100, "BATTLE_GetTerrainIconDesc - terrain kind %d is outside the database\n", nKind);
        return desc;
    }
    // The text may fill its array without a terminating zero, so the length is bounded by the
    // array size.
    const std::string strName(record.m_Text.data(), strnlen(record.m_Text.data(), record.m_Text.size()));
    // The name comes from a data file: it names a picture of the terrain folder and nothing else.
    if (strName.empty() || strName.find_first_of("/\\:") != std::string::npos || strName.find("..") != std::string::npos)
    {
        WLIB_Log(100, "BATTLE_GetTerrainIconDesc - terrain kind %d has no usable icon name\n", nKind);
        return desc;
    }
    // The anchor stays a pixel of the picture here, unlike the offsets set in
    // BATTLE_GetBillboardDesc; BATTLE_TerrainIconAnchor converts it once the cell size is known.
    SetType(desc, BATTLE_BB_TERRAIN_ICON_FIRST + nKind, 1, std::max(record.m_nValueG, 1), record.m_PointA, 1);
    desc.strImage = "images\\bttl\\terrain\\bttl_icon_" + strName + ".bmp";
    return desc;
}

// For a 64 x 48 cell, pixel (20, 40) gives (-20, -8), while (-1000, -1000) gives (-32, 0). A point
// exactly on the right or bottom edge still counts as inside.
CPt2i BATTLE_TerrainIconAnchor(const CPt2i& pt, int32_t nWidth, int32_t nHeight)
{
    if (pt.x < 0 || pt.y < 0 || pt.x > nWidth || pt.y > nHeight)
        return CPt2i(-(nWidth / 2), 0);
    return CPt2i(-pt.x, pt.y - nHeight);
}

// In the tables 5 and 8 rows mean 8 directions, 9 and 16 rows mean 16.
int32_t BATTLE_SheetDirections(int32_t nRows)
{
    return nRows >= 9 ? 16 : 8;
}

bool BATTLE_SheetIsHalfCircle(int32_t nRows)
{
    return nRows == BATTLE_SheetDirections(nRows) / 2 + 1;
}

// With 16 directions, 100 degrees gives floor(4.44) = 4, and -10 degrees gives floor(-0.44) = -1,
// wrapped to 15. Truncating instead of flooring would put -10 degrees into index 0.
int32_t BATTLE_DirectionIndex(float fDegrees, int32_t nDirections)
{
    if (nDirections <= 0)
        return 0;
    const double dIndex = std::floor(static_cast<double>(fDegrees) * nDirections / 360.0);
    // NaN and infinity end here, because converting them to an integer is undefined.
    if (!std::isfinite(dIndex))
        return 0;
    // A whole number: within the int range its remainder is the integer one (same sign as fmod's).
    int32_t n = std::fabs(dIndex) < 2.0e9 ? static_cast<int32_t>(static_cast<int64_t>(dIndex) % nDirections)
                                          : static_cast<int32_t>(std::fmod(dIndex, static_cast<double>(nDirections)));
    if (n < 0)
        n += nDirections;
    return n;
}

SBattleSheetRow BATTLE_SheetRow(float fFacingDegrees, float fYawDegrees, int32_t nRows)
{
    return BATTLE_SheetRowAtYawIndex(fFacingDegrees, BATTLE_DirectionIndex(fYawDegrees, BATTLE_SheetDirections(nRows)),
                                     nRows);
}

// nYawIndex must already lie in 0 to n - 1, since adding n once is all that keeps the difference
// from going negative.
SBattleSheetRow BATTLE_SheetRowAtYawIndex(float fFacingDegrees, int32_t nYawIndex, int32_t nRows)
{
    const int32_t n = BATTLE_SheetDirections(nRows);
    int32_t nIndex = (BATTLE_DirectionIndex(fFacingDegrees, n) - nYawIndex + n) % n;
    SBattleSheetRow row;
    // With 9 rows and yaw index 0, a facing of 270 degrees has index 12 and becomes row 16 - 12 =
    // 4, mirrored. Index 8 is stored in the sheet itself and stays unmirrored.
    if (BATTLE_SheetIsHalfCircle(nRows) && nIndex >= n / 2 + 1)
    {
        nIndex = n - nIndex;
        row.bMirrored = true;
    }
    // Sheets whose row count fits neither a full nor a half circle would index past their end; a
    // one-row picture shows row 0 for any facing.
    row.nRow = nRows > 0 ? std::min(nIndex, nRows - 1) : 0;
    return row;
}
