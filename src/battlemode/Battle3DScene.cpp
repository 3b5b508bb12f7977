/*
 * Puts together the 3-D scene of a battle from the battlefield's description and the session:
 * ground, sky box, minimap, decals, water, billboard types and opening camera position.
 * BATTLE_MakeView runs these steps in a fixed order and gives up if BATTLE_InitScene fails; the
 * view it returns then keeps the moving things up to date. Picture files for terrain, water and
 * decals go through callbacks, so the building itself needs no renderer. Water and decals share
 * one numbering scheme: a texture name gets an index when first met, and the texture id follows
 * from that index. BATTLE_MakeMiniMapDots is a separate step that hands each figure its minimap
 * sprite.
 */
#include "battlemode/Battle3DScene.h"

#include "base/ColorConversionDB.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "army/Army.h"
#include "battle/BattleInfo.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/BattlefieldInfo.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageSets.h"
#include "command/DivList.h"
#include "command/Division.h"
#include "battle/Unit.h"
#include "battlemode/BattleImageTables.h"
#include "engine/DDImageSet.h"
#include "engine/gl/GLRenderer.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/WaterBox.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"

// Finds out by opening the field's own picture whether it exists. The default's path is returned
// untested, so a missing default only shows when the minimap is made.
std::string BATTLE_MiniMapFileName(const std::string& strBattlefieldName)
{
    const std::string strOwn = "Images\\bttl\\mapdata\\" + strBattlefieldName + "Minimap.bmp";
    CMyFile file;
    // The empty name is ruled out first, so a bare "Minimap.bmp" is not tried.
    if (!strBattlefieldName.empty() && file.Open(strOwn.c_str(), "rb"))
    {
        file.Close();
        return strOwn;
    }
    return BATTLE_DEFAULT_MINIMAP;
}

// Ground, sky and minimap are made in that order, since the sky box is sized by the finished
// terrain's extent. Only a minimap failure is reported through the result, and it leaves the zoom
// unset.
bool BATTLE_InitScene(C3DScrollScene& scene, const CBattlefieldInfo& info, const std::string& strBattlefieldName,
                      int32_t nWidth, int32_t nHeight)
{
    WLIB_Log(25, "CDDModeBattle3D::InitScene()\n");
    scene.SetAltitudeMap(&info.m_AltitudeMap);
    // The view runs along (0, -1000, -1000), 45 degrees down. The up vector must stand square to
    // it: 1 x -1000 + -1 x -1000 = 0.
    scene.m_Camera.m_Eye = CVec3f(0.0f, 1000.0f, 1000.0f);
    scene.m_Camera.m_Target = CVec3f(0.0f, 0.0f, 0.0f);
    scene.m_Camera.m_Up = CVec3f(0.0f, 1.0f, -1.0f);
    // Light from the south-west above; linear fog far out in the sky's haze. The view then copies the
    // weather's two fog values (these distances) and its density into the scene on every call.
    scene.m_LightDirection = {-0.4f, 1.0f, 0.6f};
    scene.m_nFogMode = C3DSCENE_FOG_LINEAR;
    scene.m_fFogStart = 3500.0f;
    scene.m_fFogEnd = 14000.0f;
    scene.m_FogColor[0] = 0xB4;
    scene.m_FogColor[1] = 0xC8;
    scene.m_FogColor[2] = 0xE6;

    // A zero flag means one model with one texture, both found by name; otherwise the description
    // brings its own meshes and a table of textures.
    if (info.m_nHasMeshes == 0)
    {
        const std::string strModel = std::string("data\\bttl3d\\terrain\\") + info.GetTerrainMeshName();
        const std::string strTexture = std::string("images\\bttl\\terrain\\") + info.GetTerrainTextureName();
        scene.NewBackgroundOneTexture(strModel.c_str(), strTexture.c_str(), BATTLE_TERRAIN_MESH_ID,
                                      BATTLE_TERRAIN_MESH_ID, BATTLE_TERRAIN_TEXTURE_BASE, nWidth, nHeight);
    }
    else
    {
        // Each texture goes in under the description's own index, not its place in the list, so
        // gaps in the numbering survive.
        C3DScrollScene::TextureList textures;
        for (const auto& [nIndex, strName] : info.m_TextureNames)
            textures.emplace_back(nIndex, "images\\bttl\\terrain\\" + strName);
        scene.NewBackgroundTextures(info.m_Meshes, textures, BATTLE_TERRAIN_MESH_ID, BATTLE_TERRAIN_MESH_ID,
                                    BATTLE_TERRAIN_TEXTURE_BASE, nWidth, nHeight);
    }

    const CRect& extent = scene.GetTerrainExtent();
    scene.BuildSkyBox(info.m_SkyBox, BATTLE_SKY_MESH_ID, BATTLE_SKY_MESH_ID, BATTLE_SKY_TEXTURE_BASE,
                      "images\\bttl\\terrain",
                      CFloatRect(static_cast<float>(extent.left), static_cast<float>(extent.top),
                                 static_cast<float>(extent.right), static_cast<float>(extent.bottom)),
                      scene.GetTextureLoader());

    const std::string strMiniMap = BATTLE_MiniMapFileName(strBattlefieldName);
    if (!scene.NewMiniMap(strMiniMap.c_str(), BATTLE_MINIMAP_FRAME, BATTLE_MINIMAP_SPRITE, BATTLE_MINIMAP_IMAGE_SET,
                          BATTLE_MINIMAP_FRAME_SPRITE, BATTLE_MINIMAP_FRAME_IMAGE_SET, BATTLE_MINIMAP_FRAME_POSITION,
                          BATTLE_MINIMAP_RECT))
    {
        WLIB_Log(100, "CDDModeBattle3D::InitScene() - Error creating mini map\n");
        return false;
    }
    scene.SetZoom(BATTLE_START_ZOOM, false);
    return true;
}

// The mesh id follows the box's place in the list, not the count of meshes made, so a skipped box
// leaves a gap and the other ids stay put. Texture ids follow the names: the first name gets 18191
// x 1500 = 27286500, the second 27288000.
int32_t BATTLE_BuildWater(C3DScrollScene& scene, const CBattlefieldInfo& info)
{
    // Texture indexes by name in the boxes' order: a name seen before keeps its index.
    std::map<std::string, int32_t> indexes;
    int32_t nMade = 0;
    for (size_t i = 0; i < info.m_WaterBoxes.GetCount(); ++i)
    {
        const CWaterBox* box = info.m_WaterBoxes.Get(i);
        if (!box)
            continue;
        // The name is a fixed-size array that may be full to its last byte, so the length is
        // bounded instead of trusting a closing zero.
        const std::string strName(box->m_szTextureName,
                                  strnlen(box->m_szTextureName, sizeof box->m_szTextureName));
        // The size is read before the insertion, so a new name takes the number of names already
        // known. For a known name emplace changes nothing and returns the old entry.
        auto [it, bNew] = indexes.emplace(strName, static_cast<int32_t>(indexes.size()));
        const int32_t nTexture = (it->second + BATTLE_WATER_TEXTURE_INDEX_BASE) * BATTLE_TEXTURE_IDS_PER_TYPE;
        // The picture is loaded before the mesh is attempted: if this box fails below, later boxes
        // with the same name still find their texture, because bNew will be false for them.
        if (bNew && scene.GetTextureLoader())
            scene.GetTextureLoader()(("images\\bttl\\terrain\\" + strName).c_str(), nTexture);
        const int32_t nMesh = BATTLE_WATER_MESH_FIRST + static_cast<int32_t>(i);
        // An id already present counts as a failure, so a second call on the same scene does not
        // double the water.
        CMesh* mesh = scene.FindMesh(nMesh) ? nullptr : scene.NewMesh(nMesh);
        if (!mesh)
        {
            WLIB_Log(100, "BATTLE_BuildWater - cannot make the water mesh %d\n", nMesh);
            continue;
        }
        mesh->m_Materials.assign(1, CMaterial());
        mesh->m_Materials[0].m_nTextureId = nTexture;
        CMeshInst* inst = scene.NewMeshInst(nMesh, nMesh, true, true);
        if (!inst)
            continue;
        BuildWaterMesh(*box, *inst);
        ++nMade;
    }
    return nMade;
}

namespace
{
// A texture name from a data file names a picture of the terrain folder and nothing else.
bool IsPlainName(const std::string& strName)
{
    // Separators, a drive colon and ".." are all refused. The last test is broad: "a..b.bmp" is
    // turned down too, although it holds no separator.
    return !strName.empty() && strName.find_first_of("/\\:") == std::string::npos &&
           strName.find("..") == std::string::npos;
}

// The comparison is case-sensitive. The length test must come first, because s.size() - n is
// unsigned and would wrap for a short name. "treeshadow.bmp" has 14 characters and "shadow.bmp"
// 10, so the comparison starts at 4.
bool EndsWith(const std::string& s, const char* pszEnd)
{
    const size_t n = std::strlen(pszEnd);
    return s.size() >= n && s.compare(s.size() - n, n, pszEnd) == 0;
}

// A copy of a mesh through its binary record (the description keeps its own).
std::unique_ptr<CMesh> CopyMesh(const CMesh& mesh)
{
    // Writes the mesh to memory and reads it back. Each step of the chain needs the one before it,
    // and any failure gives null. The bytes are only pointed to, so the writing file has to live
    // until the reading is done.
    CMyFile out;
    CMyFile in;
    const std::vector<uint8_t>* bytes = nullptr;
    auto copy = std::make_unique<CMesh>();
    if (!out.OpenMemoryWrite() || !mesh.Write(out) || (bytes = out.GetMemoryBytes()) == nullptr ||
        !in.OpenMemoryRead(bytes->data(), static_cast<uint32_t>(bytes->size())) || copy->Read(in) < 0)
        return nullptr;
    return copy;
}
} // namespace

// Each texture id opens a block of 1,500 numbers for the decals that use it. The first name gets
// 3190 x 1500 = 4785000 and its third decal is 4785002; the second name starts at 4786500, just
// past the first block's last id, 4786499.
int32_t BATTLE_BuildDecals(C3DScrollScene& scene, const CBattlefieldInfo& info,
                           const std::function<void(const char* path, int32_t textureId)>& loader)
{
    std::map<std::string, int32_t> indexes;
    std::map<int32_t, int32_t> perTexture; // texture id -> decals made with it
    int32_t nMade = 0;
    for (size_t i = 0; i < info.m_DetailTextures.GetCount(); ++i)
    {
        const CDetailTextureObj* decal = info.m_DetailTextures.Get(i);
        if (!decal)
            continue;
        const std::string strName(decal->m_szTextureName, strnlen(decal->m_szTextureName, sizeof decal->m_szTextureName));
        // Refused before the name takes an index, so a bad name does not shift the ids of those
        // after it.
        if (!IsPlainName(strName))
        {
            WLIB_Log(100, "BATTLE_BuildDecals - decal %d names no picture of the terrain folder\n", decal->m_nId);
            continue;
        }
        auto [it, bNew] = indexes.emplace(strName, static_cast<int32_t>(indexes.size()));
        const int32_t nTexture = (it->second + BATTLE_DECAL_TEXTURE_INDEX_BASE) * BATTLE_TEXTURE_IDS_PER_TYPE;
        if (bNew && loader)
            loader(("images\\bttl\\terrain\\" + strName).c_str(), nTexture);
        // A reference into the map, starting at 0 for a new texture; raising nBefore below raises
        // the stored count.
        int32_t& nBefore = perTexture[nTexture];
        if (nBefore >= BATTLE_TEXTURE_IDS_PER_TYPE)
        {
            WLIB_Log(100, "BATTLE_BuildDecals - more than %d decals of %s: decal %d left out\n",
                     BATTLE_TEXTURE_IDS_PER_TYPE, strName.c_str(), decal->m_nId);
            continue;
        }
        // The number is used up here, even if the mesh or its instance cannot be made afterwards.
        const int32_t nId = nTexture + nBefore++;
        const CVec3f lift(0.0f, EndsWith(strName, "shadow.bmp") ? BATTLE_SHADOW_DECAL_LIFT : BATTLE_DECAL_LIFT, 0.0f);
        CMesh* mesh = nullptr;
        if (decal->m_pMesh)
        {
            // The copy gets its new id and texture before it is moved into the scene's list, which
            // then owns it. A mesh without materials is given one, so that slot 0 exists for the
            // texture.
            std::unique_ptr<CMesh> copy = CopyMesh(*decal->m_pMesh);
            if (!copy)
            {
                WLIB_Log(100, "BATTLE_BuildDecals - the mesh of decal %d could not be copied\n", decal->m_nId);
                continue;
            }
            mesh = copy.get();
            mesh->SetId(nId);
            if (mesh->m_Materials.empty())
                mesh->m_Materials.assign(1, CMaterial());
            mesh->SetMaterialTexture(nTexture, 0);
            scene.m_Meshes.Append(std::move(copy));
        }
        else
        {
            mesh = scene.NewMesh(nId);
            if (!mesh)
                continue;
            mesh->m_Materials.assign(1, CMaterial());
            mesh->m_Materials[0].m_nTextureId = nTexture;
        }
        CMeshInst* inst = scene.NewMeshInst(nId, nId, true, true);
        if (!inst)
            continue;
        inst->m_nLayer = decal->m_nValue;
        // A copied mesh brings its own vertices, so the lift goes into the instance's position. A
        // mesh cut from the terrain receives the lift while it is built.
        if (decal->m_pMesh)
            inst->m_Position = lift;
        else
            scene.BuildDetailMesh(*decal, *inst, lift);
        ++nMade;
    }
    return nMade;
}

// The callbacks hold the bare renderer pointer, so the renderer must outlive them and also the
// scene that keeps the texture one. A null renderer gives empty callbacks, which the users in this
// file test before calling.
SBattleViewLoaders BATTLE_RendererLoaders(CGLRenderer* pRenderer)
{
    SBattleViewLoaders loaders;
    if (!pRenderer)
        return loaders;
    loaders.textures = [pRenderer](const char* pszPath, int32_t nId)
    { pRenderer->LoadTexture(pszPath, nId, 0, ""); };
    loaders.billboards = [pRenderer](CBillboard* type, CMyImage& sheet)
    { pRenderer->CreateBillboardTextures(type, &sheet); };
    loaders.decals = [pRenderer](const char* pszPath, int32_t nId)
    { pRenderer->CreateTextureFromFile(pszPath, nId); };
    return loaders;
}

std::unique_ptr<CBattle3DView> BATTLE_MakeView(C3DScrollScene& scene, const CBattleSession& session,
                                               const CBattleInfo& info, CGLRenderer* pRenderer, int32_t nLocalArmy,
                                               const CTerrainRectDB* pTerrainDB)
{
    return BATTLE_MakeView(scene, session, info, BATTLE_RendererLoaders(pRenderer), nLocalArmy, pTerrainDB);
}

// The order matters: the texture loader is set before anything asks for a texture, the billboard
// types exist before BuildBillboards refers to them by number, and the camera is placed before the
// first Update, which reads its yaw and target.
std::unique_ptr<CBattle3DView> BATTLE_MakeView(C3DScrollScene& scene, const CBattleSession& session,
                                               const CBattleInfo& info, const SBattleViewLoaders& loaders,
                                               int32_t nLocalArmy, const CTerrainRectDB* pTerrainDB)
{
    // An empty callback leaves whatever loader the scene already has.
    if (loaders.textures)
        scene.SetTextureLoader(loaders.textures);
    const CBattlefield& field = session.GetBattlefield();
    if (!BATTLE_InitScene(scene, field.GetInfo(), info.m_strBattlefieldName.GetString(), field.GetWidth(),
                          field.GetHeight()))
        return nullptr;
    std::array<int32_t, 4> anColours{};
    for (size_t i = 0; i < anColours.size(); ++i)
        anColours[i] = info.m_ArmyInfos[i].m_nNationColor;
    auto view = std::make_unique<CBattle3DView>(scene, session, anColours);
    BATTLE_LoadImageSets(scene, session, *view, loaders.billboards, pTerrainDB);
    BATTLE_BuildDecals(scene, field.GetInfo(), loaders.decals);
    BATTLE_BuildWater(scene, field.GetInfo());
    view->BuildBillboards();
    BATTLE_SetStartView(scene, field, nLocalArmy);
    view->Update();
    return view;
}

namespace
{
// The start view's centre of the 1,024 x 768 screen, and how far from the division the ground seen there
// may lie.
constexpr int START_VIEW_CENTRE_X = 512;
constexpr int START_VIEW_CENTRE_Y = 384;
constexpr double START_VIEW_TOLERANCE = 150.0;
} // namespace

// Tries each direction on the scene itself, so leaving the loop early keeps the view just found.
// Field points are turned into scene points by adding the field rectangle's corner: with a corner
// of (-4000, -3000), field point (4000, 3000) becomes (0, 0).
void BATTLE_SetStartView(C3DScrollScene& scene, const CBattlefield& field, int32_t nLocalArmy)
{
    CPt2i ptStart(field.GetWidth() / 2, field.GetHeight() / 2);
    const CArmy* local = nullptr;
    for (const CArmy* army : field.GetArmies())
        if (army && army->GetArmyId() == nLocalArmy)
            local = army;
    const CRect& fieldRect = scene.GetFieldRectInt();
    if (!local)
    {
        scene.CenterViewAt(CPt2i(ptStart.x + fieldRect.left, ptStart.y + fieldRect.top));
        return;
    }
    // Division 0 by number; an army without one (it never took part) starts at its first division.
    const CDivision* first = local->FindDivision(0);
    if (!first && !local->GetDivisions().IsEmpty())
        first = local->GetDivisions().GetAtIndex(0);
    // An army without divisions keeps the field's centre as its point but still gets its own
    // facing below.
    if (first)
        ptStart = first->GetPosition();
    const CPt2i ptTarget(ptStart.x + fieldRect.left, ptStart.y + fieldRect.top);
    // The camera stands behind the division looking the army's way. The camera keeps out of the terrain's
    // last 2,000 units, so behind an army deployed near the back edge it cannot stand: the division would
    // lie under or behind it. Then the view turns, in steps of 15 degrees alternately to either side, to
    // the first direction from which the screen's centre shows the division (the closest to the army's
    // own way); when none does, the one that comes nearest.
    const float fFacing = local->GetFacing().GetDegrees();
    float fBestYaw = fFacing;
    double fBestMiss = -1.0;
    for (int k = 0; k <= 24; ++k)
    {
        // Gives 0, +1, -1, +2, -2 and so on to +12, -12, that is 0, +15, -15 up to 180 degrees
        // either way, so small turns are tried before large ones.
        const int nSteps = (k + 1) / 2 * ((k % 2) != 0 ? 1 : -1);
        const float fYaw = fFacing + 15.0f * static_cast<float>(nSteps);
        scene.SetYaw(COrientation::FromDegrees(fYaw));
        scene.CenterViewAt(ptTarget);
        const CPt2i shown = scene.ScreenToField(CPt2i(START_VIEW_CENTRE_X, START_VIEW_CENTRE_Y), true);
        const double fMiss = std::hypot(static_cast<double>(shown.x - ptTarget.x), static_cast<double>(shown.y - ptTarget.y));
        // Strictly less, so of two equal misses the smaller turn, tried earlier, is kept. The
        // negative start value makes the first try count.
        if (fBestMiss < 0.0 || fMiss < fBestMiss)
        {
            fBestMiss = fMiss;
            fBestYaw = fYaw;
        }
        if (fMiss <= START_VIEW_TOLERANCE)
            return;
    }
    // The scene still stands at the last direction tried, so the best one has to be set again.
    scene.SetYaw(COrientation::FromDegrees(fBestYaw));
    scene.CenterViewAt(ptTarget);
}

// The scene serves as the cache: an image set is made and recoloured when the first figure of its
// colour comes up, and armies of the same colour share it. Colour 3 uses set 297 and file 9297.
void BATTLE_MakeMiniMapDots(C3DScrollScene& scene, CBattleSession& session, const CBattleInfo& info)
{
    CColorConversionDB conversions;
    // Without the conversions the dots are still made and keep the colour of their file.
    const bool bConversions = conversions.Load(BATTLE_COLOUR_CONVERSIONS);
    for (CUnit* unit : session.GetBattlefield().GetUnits())
    {
        const int32_t nArmy = std::clamp(unit->GetArmyId(), 0, 3);
        const int32_t nColour = std::clamp(info.m_ArmyInfos[nArmy].m_nNationColor, 0, BATTLE_COLOUR_COUNT - 1);
        const int32_t nSetId = BATTLE_MINIMAP_DOT_IMAGE_SET + nColour;
        CDDImageSet* set = scene.GetImageSet(nSetId);
        if (!set)
        {
            const char* pszPath = FILE_GetFileName(BATTLE_MINIMAP_DOT_FILE + nColour);
            set = scene.NewImageSet(pszPath ? pszPath : "", nSetId, 1, 2, nullptr, true);
            if (set && set->GetImage() && bConversions)
                GAME_RecolourFromPurple(*set->GetImage(), conversions, nColour);
        }
        // The same code numbers the figure's billboard in CBattle3DView::BuildBillboards.
        const int32_t nCode = BATTLE_UnitCode(unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(),
                                              unit->GetIndexInBattalion());
        // Above the minimap picture (its depth is its top + 0x5FFF).
        CDDSprite* dot = scene.NewOverlaySprite2(set, BATTLE_MINIMAP_DOT_SPRITE + nCode, -1, -1, BATTLE_MINIMAP_DOT_DEPTH);
        if (!dot)
            continue;
        dot->m_dwFlags |= C3DSCROLL_MINIMAP_FLAG;
        // CBattle3DView::Update fetches this sprite from the unit again to light the dots of
        // selected divisions.
        unit->SetMiniMapSprite(dot);
    }
}
