/*
 * Gives the scene the billboard types a battle draws with. BATTLE_LoadImageSets gathers file ids
 * from the weather, fixed lists, the units and the terrain objects, and hands each to one of two
 * loaders. A loader looks up the description, stops if the scene holds the type already, and
 * otherwise makes the type, cuts its cells and sets its anchor. Both end in LoadBillboardSheet,
 * which prepares the picture for the texture callback.
 */
#include "battlemode/BattleImageSets.h"

#include "base/ColorConversionDB.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battle/Terrain.h"
#include "battle/TerrainRectDB.h"
#include "battle/Weather.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageTables.h"
#include "engine/3d/3DScene.h"
#include "shell/GameHelpers.h"

namespace
{
// A billboard type's textures through the loader: the sheet read, recoloured when the description names a
// colour and conversions are given, keyed by its first pixel when packed 24-bit. False when the picture
// cannot be read (the caller logs it; the type keeps its cells).
bool LoadBillboardSheet(CBillboard* type, const SBattleBillboardDesc& desc, const CColorConversionDB* pConversions,
                        const BillboardTextureLoader& loader)
{
    // The sheet lives only for this call, so the callback must take what it needs from it before
    // returning.
    CMyImage sheet;
    if (FAILED(sheet.LoadBmp(desc.strImage.c_str())))
        return false;
    if (desc.nColour >= 0 && pConversions)
        GAME_RecolourFromPurple(sheet, *pConversions, desc.nColour);
    // Must follow the recolouring: the key is read from the corner pixel and has to match the
    // colours the sheet now has. A BGRA sheet gets no key.
    if (sheet.GetFormat() != MYIMAGE_FORMAT_BGRA)
        sheet.SetColorKey(sheet.GetPixel(0, 0));
    loader(type, sheet);
    return true;
}
} // namespace

int32_t BATTLE_LoadBillboard(C3DScene& scene, int32_t nFileId, const CColorConversionDB* pConversions,
                             const BillboardTextureLoader& loader)
{
    const SBattleBillboardDesc desc = BATTLE_GetBillboardDesc(nFileId);
    if (desc.nTypeId < 0)
    {
        WLIB_Log(100, "BATTLE_LoadBillboard - file id %d makes no billboard\n", nFileId);
        return -1;
    }
    // Tested before anything is made, so callers may ask for the same file id as often as they
    // like.
    if (scene.FindBillboard(desc.nTypeId))
        return desc.nTypeId;
    CBillboard* type = scene.NewBillboard(desc.nTypeId, desc.nFirstTextureId, 1);
    if (!type)
        return -1;
    // Cells come from an even grid of columns and rows, or from the shrink data when the
    // description names some.
    if (desc.strShrinkData.empty())
        type->Load(desc.nColumns, desc.nRows, desc.strImage.c_str());
    else
        type->LoadWithShrinkData(desc.strShrinkData.c_str(), desc.strImage.c_str());
    // Set after either way of loading, so the type ends with the description's counts in both
    // cases.
    type->m_nRows = desc.nRows;
    type->m_nColumns = desc.nColumns;
    type->m_Anchor = desc.anchor;
    // A picture that cannot be read is only logged. The type stays in the scene and its id is
    // returned, so a later request does not try again.
    if (loader && !LoadBillboardSheet(type, desc, pConversions, loader))
        WLIB_Log(100, "BATTLE_LoadBillboard - cannot read %s for file id %d\n", desc.strImage.c_str(), nFileId);
    return desc.nTypeId;
}

int32_t BATTLE_LoadTerrainIconBillboard(C3DScene& scene, int32_t nKind, const CTerrainRectRecord& record,
                                        const BillboardTextureLoader& loader)
{
    const SBattleBillboardDesc desc = BATTLE_GetTerrainIconDesc(nKind, record);
    if (desc.nTypeId < 0)
        return -1;
    if (scene.FindBillboard(desc.nTypeId))
        return desc.nTypeId;
    CBillboard* type = scene.NewBillboard(desc.nTypeId, desc.nFirstTextureId, 1);
    if (!type)
        return -1;
    type->Load(desc.nColumns, desc.nRows, desc.strImage.c_str());
    // The anchor is worked out from the first cell's size, so Load has to run before it.
    const CRect cell = type->m_CellRects.empty() ? CRect() : type->m_CellRects[0];
    type->m_Anchor = BATTLE_TerrainIconAnchor(desc.anchor, cell.right - cell.left, cell.bottom - cell.top);
    // No conversions are passed, so icons keep the colours of their picture.
    if (loader && !LoadBillboardSheet(type, desc, nullptr, loader))
        WLIB_Log(100, "BATTLE_LoadTerrainIconBillboard - cannot read %s for terrain kind %d\n", desc.strImage.c_str(),
                 nKind);
    return desc.nTypeId;
}

int32_t BATTLE_LoadImageSets(C3DScene& scene, const CBattleSession& session, const CBattle3DView& view,
                             const BillboardTextureLoader& loader, const CTerrainRectDB* pTerrainDB)
{
    CColorConversionDB conversions;
    const bool bConversions = conversions.Load(BATTLE_COLOUR_CONVERSIONS);
    // Null when the file cannot be loaded, which makes LoadBillboardSheet skip recolouring. The
    // table outlives every call below that borrows it.
    const CColorConversionDB* pConversions = bConversions ? &conversions : nullptr;
    const size_t nBefore = scene.GetBillboardTypeCount();
    // Every precipitation kind other than 1 loads file 9245.
    const bool bSnow = session.GetWeather().GetPrecipitationKind() == 1;
    BATTLE_LoadBillboard(scene, bSnow ? 9244 : 9245, pConversions, loader);
    for (int32_t nFileId = 9253; nFileId <= 9264; ++nFileId)
        BATTLE_LoadBillboard(scene, nFileId, pConversions, loader);
    for (int32_t nFileId : {9335, 9336, 9337, 9347, 9285})
        BATTLE_LoadBillboard(scene, nFileId, pConversions, loader);
    for (const CUnit* unit : session.GetBattlefield().GetUnits())
    {
        const int32_t nType = view.GetUnitBillboardType(*unit);
        // The view's type number is an offset from the first unit sheet. Units sharing a type
        // repeat the request, which ends at the scene look-up.
        if (nType >= 0)
            BATTLE_LoadBillboard(scene, nType + BATTLE_UNIT_SHEET_FIRST, pConversions, loader);
    }
    // The terrain objects: an army's flags show its banner, every other object its type's icon.
    bool bToldNoDB = false;
    for (const CTerrain* object : session.GetBattlefield().GetTerrainObjects())
    {
        const int32_t nFlagFile = view.GetFlagFileId(*object);
        if (nFlagFile >= 0)
        {
            BATTLE_LoadBillboard(scene, nFlagFile, pConversions, loader);
            // An object with a flag file never gets a terrain icon as well.
            continue;
        }
        const CTerrainRectRecord* record = pTerrainDB ? pTerrainDB->GetRecord(object->GetType()) : nullptr;
        if (record)
            BATTLE_LoadTerrainIconBillboard(scene, object->GetType(), *record, loader);
        else if (!bToldNoDB)
        {
            WLIB_Log(100, "BATTLE_LoadImageSets - no terrain record for kind %d: its objects show no icon\n",
                     object->GetType());
            bToldNoDB = true;
        }
    }
    // Counts only types added by this call, not those the scene held before.
    return static_cast<int32_t>(scene.GetBillboardTypeCount() - nBefore);
}
