// The 3-D battle scene's construction (the mode's InitScene step without the interface panels): the
// altitude map, the camera (eye (0, 1000, 1000), target the origin, up (0, 1, -1)), the terrain from one
// texture (texture-map flag clear: "data\bttl3d\terrain\<model>" with "images\bttl\terrain\<texture>") or
// from the description's meshes and texture map (each texture index i loaded as 27438000 + i), the sky
// box (its faces from "images\bttl\terrain"), the minimap with its frame (the field's
// "Images\bttl\mapdata\<name>Minimap.bmp", else the default minimap) and zoom 70. Textures go through
// the scene's texture loader (the owner of the renderer sets it), so this runs without a display.
#pragma once

#include "base/Rect.h"

#include <cstdint>
#include <functional>
#include <string>

#include <memory>

class C3DScrollScene;
class CBattle3DView;
class CBattleInfo;
class CBattleSession;
class CBattlefield;
class CBattlefieldInfo;
class CBillboard;
class CMyImage;
class CGLRenderer;
class CTerrainRectDB;

constexpr int32_t BATTLE_TERRAIN_MESH_ID = 15102;
constexpr int32_t BATTLE_TERRAIN_TEXTURE_BASE = 27438000;
constexpr int32_t BATTLE_SKY_MESH_ID = 35104;
constexpr int32_t BATTLE_SKY_TEXTURE_BASE = 28941000;
constexpr int32_t BATTLE_MINIMAP_IMAGE_SET = 243;
constexpr int32_t BATTLE_MINIMAP_SPRITE = 192;
constexpr int32_t BATTLE_MINIMAP_FRAME_IMAGE_SET = 244;
constexpr int32_t BATTLE_MINIMAP_FRAME_SPRITE = 193;
constexpr int32_t BATTLE_START_ZOOM = 70;
inline const CRect BATTLE_MINIMAP_RECT(32, 624, 152, 744);
inline const CPt2i BATTLE_MINIMAP_FRAME_POSITION(12, 604);
constexpr const char* BATTLE_MINIMAP_FRAME = "images\\bttl\\interface\\bttl_icon_IfcMiniMapFrame.bmp";
constexpr const char* BATTLE_DEFAULT_MINIMAP = "Images\\bttl\\mapdata\\bttl_data_TerrainDataDefaultMinimap.bmp";

// The water of the description: for each water box (index i) the mesh and its static, transparent
// instance 15001 + i, the flat surface over the box at its level (BuildWaterMesh), textured from
// "images\bttl\terrain\<name>" with the texture id (index of the name + 18191) x 1500, the names indexed
// in the boxes' order (a name seen before keeps its index and is loaded once). Returns the meshes made.
constexpr int32_t BATTLE_WATER_MESH_FIRST = 15001;
constexpr int32_t BATTLE_WATER_TEXTURE_INDEX_BASE = 18191;
int32_t BATTLE_BuildWater(C3DScrollScene& scene, const CBattlefieldInfo& info);

// The decals of the description (its detail textures), each a mesh that follows the ground: for each
// decal in list order the texture index of its name (a name seen before keeps its index, a new one
// takes the next), texture id (index + 3190) x 1500, a new name's texture made from
// "images\bttl\terrain\<name>" through the loader (names that would leave that folder are refused,
// logged); the mesh and its static, transparent instance, whose layer is the decal's order value; a
// decal without a mesh of its own takes the faces of the terrain under its rectangle
// (C3DScene::BuildDetailMesh) lifted 3 for a shadow (a name ending in "shadow.bmp"), else 2; a decal
// with its own mesh shows a copy of it (the description keeps its own) at that lift. Mesh and
// instance id: the texture id + how many decals of the same texture came before (up to 1,500 a
// texture; more are logged and left out), so decals that share a texture never share a mesh.
// Reads the description only. Returns the decals made.
constexpr int32_t BATTLE_DECAL_TEXTURE_INDEX_BASE = 3190;
constexpr float BATTLE_DECAL_LIFT = 2.0f;
constexpr float BATTLE_SHADOW_DECAL_LIFT = 3.0f;
int32_t BATTLE_BuildDecals(C3DScrollScene& scene, const CBattlefieldInfo& info,
                           const std::function<void(const char* path, int32_t textureId)>& loader);

// "Images\bttl\mapdata\<name>Minimap.bmp" when that file opens for reading, else the default minimap.
std::string BATTLE_MiniMapFileName(const std::string& strBattlefieldName);

// Builds the scene (see above) for a field of nWidth x nHeight. False (logged "... Error creating mini
// map") when the minimap could not be made; the caller then drops the scene.
bool BATTLE_InitScene(C3DScrollScene& scene, const CBattlefieldInfo& info, const std::string& strBattlefieldName,
                      int32_t nWidth, int32_t nHeight);

// The battle's view over a new battle scene: BATTLE_InitScene for the session's battlefield (textures
// through the renderer when one is given), the billboard types (BATTLE_LoadImageSets, the armies'
// nation colours of the description, the terrain icons from the set-up's database pTerrainDB), the
// decals, the water, the view's instances and the start view (BATTLE_SetStartView of the local army
// nLocalArmy, -1 for none). Null when the scene could not be built.
std::unique_ptr<CBattle3DView> BATTLE_MakeView(C3DScrollScene& scene, const CBattleSession& session,
                                               const CBattleInfo& info, CGLRenderer* pRenderer,
                                               int32_t nLocalArmy = -1, const CTerrainRectDB* pTerrainDB = nullptr);
// Where the view's pictures go: the scene's textures (terrain, sky box, water; set as the scene's texture
// loader when given), the billboard sheets and the decal textures. With a renderer all three go to it;
// an empty one leaves those pictures unread.
struct SBattleViewLoaders
{
    std::function<void(const char* path, int32_t textureId)> textures;
    std::function<void(CBillboard* type, CMyImage& sheet)> billboards;
    std::function<void(const char* path, int32_t textureId)> decals;
};
SBattleViewLoaders BATTLE_RendererLoaders(CGLRenderer* pRenderer);
// The same view with the pictures through the given loaders.
std::unique_ptr<CBattle3DView> BATTLE_MakeView(C3DScrollScene& scene, const CBattleSession& session,
                                               const CBattleInfo& info, const SBattleViewLoaders& loaders,
                                               int32_t nLocalArmy = -1,
                                               const CTerrainRectDB* pTerrainDB = nullptr);

// The start view: with a local army (its army id nLocalArmy) the camera takes the army's facing as its
// yaw, so that it looks the way the army faces, and is centred on the army's division 0 (an army
// without a division 0 on its first division): the camera stands behind the army. Where it cannot (the
// camera keeps 2,000 units inside the terrain, and an army deployed near the back edge stands in that
// band) the view turns in steps of 15 degrees to the nearest direction from which the screen's centre
// shows the division. Without a local army (a battle of computer armies, -1) the yaw stays and the
// view is centred on the field's centre.
void BATTLE_SetStartView(C3DScrollScene& scene, const CBattlefield& field, int32_t nLocalArmy);

// The minimap dots of the session's figures: sprite 204 + unit code (screen-fixed, a minimap element) of
// the image set 294 + the army's nation colour, made once per colour from the purple dot (file 9294 + c)
// recoloured by "Purple to <colour name>"; each figure keeps its dot (CUnit::SetMiniMapSprite) and shows
// and places it in its display step. Set-up of the display, not battle state.
void BATTLE_MakeMiniMapDots(C3DScrollScene& scene, CBattleSession& session, const CBattleInfo& info);
constexpr int32_t BATTLE_MINIMAP_DOT_SPRITE = 204;   // + unit code
constexpr int32_t BATTLE_MINIMAP_DOT_IMAGE_SET = 294; // + nation colour
constexpr int32_t BATTLE_MINIMAP_DOT_FILE = 9294;     // + nation colour
constexpr int32_t BATTLE_MINIMAP_DOT_DEPTH = 744 + 0x6000; // above the minimap and its frame
