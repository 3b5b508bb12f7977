// The 3-D battle's billboard types, loaded into the scene once per type id (a second request for a type
// the scene holds does nothing): every figure's unit sheet (one type per (civilisation, kind, colour),
// so armies of one civilisation and colour share their types), the precipitation of the battle (snow
// 3084 in a snow battle and no rain type, else rain 3085), the dust, the projectile arrow, the highlight
// ring and the division markers, the icon of every terrain object's type (its record of the terrain
// object database the set-up read) and the flags' banner of each army. A unit sheet's purple picture takes its colour by the conversion
// "Purple to <colour name>" of the colour-conversion file (left purple without one). The pictures go to
// the renderer through a callback, so the types and their cells are made without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class C3DScene;
class CBattleSession;
class CBattle3DView;
class CBillboard;
class CColorConversionDB;
class CMyImage;
class CTerrainRectDB;
class CTerrainRectRecord;

constexpr const char* BATTLE_COLOUR_CONVERSIONS = "data\\cmn\\cmn_data_PurpleToAll18.cdb";

// Makes the textures of a loaded type from its (recoloured) sheet; empty: no textures (headless).
using BillboardTextureLoader = std::function<void(CBillboard* type, CMyImage& sheet)>;

// Loads the type of a file id (BATTLE_GetBillboardDesc). The type id, or -1 when the file id makes none.
int32_t BATTLE_LoadBillboard(C3DScene& scene, int32_t nFileId, const CColorConversionDB* pConversions,
                             const BillboardTextureLoader& loader);

// The icon type of a terrain kind from its record (BATTLE_GetTerrainIconDesc): its one row of cells
// from the picture, the anchor from the cell's size. The type id, or -1 when the record makes none.
// A type the scene holds is not loaded again.
int32_t BATTLE_LoadTerrainIconBillboard(C3DScene& scene, int32_t nKind, const CTerrainRectRecord& record,
                                        const BillboardTextureLoader& loader);

// Every type the battle of the session needs (see above); the figures' and the terrain objects' types
// as the view picks them. Without a database (pTerrainDB null) the terrain objects get no icons
// (logged once). How many types were made.
int32_t BATTLE_LoadImageSets(C3DScene& scene, const CBattleSession& session, const CBattle3DView& view,
                             const BillboardTextureLoader& loader, const CTerrainRectDB* pTerrainDB = nullptr);
