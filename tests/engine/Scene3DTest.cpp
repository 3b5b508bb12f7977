// The 3-D scene without a renderer: instance lists and their sorting, the instance search order,
// billboard collection against the frustum and the two billboard sorts, frustum planes from known
// matrices, and the billboard quad.
#include "engine/3d/3DScene.h"
#include "engine/3d/BillboardGeometry.h"
#include "engine/3d/Frustum.h"
#include "engine/3d/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// A scene with meshes 0 .. 2 whose first materials use textures 30, 20, 10.
class Scene3DTest : public ::testing::Test
{
protected:
    // The textures fall as the mesh ids rise, so a list sorted by texture can be told from one
    // sorted by mesh id or by order of creation. Billboard type 7 gets a single cell of 10 by 20,
    // which is what the quad tests below measure.
    void SetUp() override
    {
        const int32_t textures[3] = {30, 20, 10};
        for (int32_t i = 0; i < 3; ++i)
        {
            CMesh* mesh = m_Scene.NewMesh(i);
            mesh->m_Materials.assign(1, CMaterial());
            mesh->m_Materials[0].m_nTextureId = textures[i];
        }
        m_pType = m_Scene.NewBillboard(7, 500, 1);
        m_pType->m_CellRects.assign(1, CRect(0, 0, 10, 20));
        // The four values are v at the upper edge, v at the lower edge, u at the right and u at
        // the left, as the quad test shows, so this cell spans the whole texture.
        m_pType->m_CellTexCoords.assign(1, CBillboardTexCoords{0.0f, 1.0f, 1.0f, 0.0f});
    }

    // Returns the ids in stored order without sorting, so the tests see the effect of
    // PrepareForRendering itself.
    std::vector<int32_t> Ids(const CMeshInstList& list) const
    {
        std::vector<int32_t> ids;
        for (const CMeshInst* inst : list.m_Items)
            ids.push_back(inst->m_nId);
        return ids;
    }
    // Reads the visible array as the last collection, sort or removal left it. It stays empty
    // until CollectVisibleBillboards has run, even if instances exist.
    std::vector<int32_t> VisibleIds() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < m_Scene.GetVisibleBillboardCount(); ++i)
            ids.push_back(m_Scene.GetVisibleBillboard(i)->m_nId);
        return ids;
    }
    // Adds a world instance of type 7 at height 0. It enters the visible array at the next
    // CollectVisibleBillboards, so callers set position, layer and bias first. The scene holds the
    // instance, and the pointer is good until it is removed or replaced.
    CBillboardInst* Figure(int32_t id, float x, float z)
    {
        CBillboardInst* inst = m_Scene.NewBillboardInst(id, 7, false);
        inst->m_Position = {x, 0.0f, z};
        return inst;
    }

    C3DScene m_Scene;
    // Shared by all figures of type 7: changing its anchor or cells changes the quad of instances
    // that already exist.
    CBillboard* m_pType = nullptr;
};

// A frustum whose planes lie far away except the one under test: z >= 0 is inside.
CFrustum OnePlaneFrustum()
{
    CFrustum frustum;
    for (CPlane3f& plane : frustum.m_Planes)
    {
        // A point p is inside a plane when n * p >= c. These filler planes therefore ask for x >=
        // -1000000, which the test billboards at x = 0 meet with ease.
        plane.n = {1.0f, 0.0f, 0.0f};
        plane.c = -1.0e6f;
    }
    frustum.m_Planes[FRUSTUM_NEAR].n = {0.0f, 0.0f, 1.0f};
    frustum.m_Planes[FRUSTUM_NEAR].c = 0.0f;
    return frustum;
}

TEST_F(Scene3DTest, ConstructionDefaults)
{
    EXPECT_EQ(m_Scene.GetSceneType(), 2);
    EXPECT_EQ(m_Scene.m_Camera.m_Eye, CVec3f(0.0f, 40.0f, 40.0f));
    EXPECT_EQ(m_Scene.m_Camera.m_Target, CVec3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Scene.m_Camera.m_Up, CVec3f(0.0f, 1.0f, -1.0f));
    EXPECT_EQ(m_Scene.m_LightDirection, CVec3f(0.0f, -1.0f, -0.5f));
    EXPECT_EQ(m_Scene.m_FogColor[0], 0x80);
    // The largest finite float, so with the defaults the fog ends beyond any usable distance.
    EXPECT_EQ(m_Scene.m_fFogEnd, 3.4028235e38f);
    EXPECT_EQ(m_Scene.m_nFogMode, 0);
    // The flag starts set, so the first PrepareForRendering sorts the static lists even if no
    // instance was added.
    EXPECT_TRUE(m_Scene.m_bStaticListsDirty);
    EXPECT_EQ(m_Scene.GetYaw().GetDegrees(), 0.0f);
}

TEST_F(Scene3DTest, StaticListsAreSortedOnceAfterAChange)
{
    // Uses up the dirty flag set at construction. Without this call the count below would not show
    // that the three new instances cause one sort together.
    m_Scene.PrepareForRendering();
    const int32_t before = m_Scene.m_nStaticSorts;
    // Three static instances in one frame: textures 10 (mesh 2), 30 (mesh 0), 20 (mesh 1).
    m_Scene.NewMeshInst(1, 2, true, false);
    m_Scene.NewMeshInst(2, 0, true, false);
    m_Scene.NewMeshInst(3, 1, true, false);
    // New instances are appended: until the next PrepareForRendering the list keeps the order of
    // creation.
    EXPECT_EQ(Ids(m_Scene.m_OpaqueStatic), (std::vector<int32_t>{1, 2, 3}));
    m_Scene.PrepareForRendering();
    EXPECT_EQ(m_Scene.m_nStaticSorts, before + 1);
    // By texture: instance 1 has 10, instance 3 has 20 and instance 2 has 30.
    EXPECT_EQ(Ids(m_Scene.m_OpaqueStatic), (std::vector<int32_t>{1, 3, 2}));
    // Nothing changed since the last call, so the sort count must stay where it was.
    m_Scene.PrepareForRendering();
    EXPECT_EQ(m_Scene.m_nStaticSorts, before + 1);

    // Dynamic lists are sorted every frame without touching the static ones.
    m_Scene.NewMeshInst(4, 0, false, false);
    // Instance 5 uses mesh 2 with texture 10 and instance 4 mesh 0 with texture 30, so the later
    // one has to come out first.
    m_Scene.NewMeshInst(5, 2, false, false);
    m_Scene.PrepareForRendering();
    EXPECT_EQ(Ids(m_Scene.m_OpaqueDynamic), (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(m_Scene.m_nStaticSorts, before + 1);
}

TEST_F(Scene3DTest, TransparentFlagOnlyChoosesTheList)
{
    // The third argument picks static or dynamic and is kept in m_bStatic; the fourth picks the
    // opaque or the transparent list. Together they select one of four lists.
    CMeshInst* a = m_Scene.NewMeshInst(1, 0, true, true);
    CMeshInst* b = m_Scene.NewMeshInst(2, 0, false, true);
    EXPECT_EQ(Ids(m_Scene.m_TransparentStatic), std::vector<int32_t>{1});
    EXPECT_EQ(Ids(m_Scene.m_TransparentDynamic), std::vector<int32_t>{2});
    EXPECT_TRUE(a->m_bStatic);
    EXPECT_FALSE(b->m_bStatic);
    EXPECT_EQ(a->m_pMesh, m_Scene.FindMesh(0));
}

// An id may stand in several lists at once, and then the list searched first wins. Id 5 is added
// to a static list, then to the transparent dynamic and the opaque dynamic one, and each addition
// hides the one before.
TEST_F(Scene3DTest, FindMeshInstSearchesDynamicListsFirst)
{
    CMeshInst* opaqueStatic = m_Scene.NewMeshInst(5, 0, true, false);
    CMeshInst* transparentStatic = m_Scene.NewMeshInst(6, 0, true, true);
    EXPECT_EQ(m_Scene.FindMeshInst(5), opaqueStatic);
    CMeshInst* transparentDynamic = m_Scene.NewMeshInst(5, 1, false, true);
    EXPECT_EQ(m_Scene.FindMeshInst(5), transparentDynamic);
    CMeshInst* opaqueDynamic = m_Scene.NewMeshInst(5, 2, false, false);
    // Among the dynamic lists the opaque one is searched before the transparent one, although this
    // instance was added last.
    EXPECT_EQ(m_Scene.FindMeshInst(5), opaqueDynamic);
    EXPECT_EQ(m_Scene.FindMeshInst(6), transparentStatic);
    EXPECT_EQ(m_Scene.FindMeshInst(99), nullptr);
}

// A missing mesh does not make the creation fail. Code that walks the instance lists has to expect
// a null m_pMesh.
TEST_F(Scene3DTest, UnknownMeshGivesAnInstanceWithoutMesh)
{
    CMeshInst* inst = m_Scene.NewMeshInst(1, 42, false, false);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->m_pMesh, nullptr);
}

// One instance meets both conditions. The others miss one each: 2 is not flagged, 3 is dynamic and
// 4 is transparent.
TEST_F(Scene3DTest, CollectFlaggedTakesOpaqueStaticOnly)
{
    m_Scene.NewMeshInst(1, 0, true, false)->m_bCollect = true;
    m_Scene.NewMeshInst(2, 1, true, false);
    m_Scene.NewMeshInst(3, 2, false, false)->m_bCollect = true;
    m_Scene.NewMeshInst(4, 2, true, true)->m_bCollect = true;
    std::vector<CMeshInst*> insts;
    std::vector<CMesh*> meshes;
    m_Scene.CollectFlaggedMeshInsts(insts);
    m_Scene.CollectFlaggedMeshes(meshes);
    ASSERT_EQ(insts.size(), 1u);
    EXPECT_EQ(insts[0]->m_nId, 1);
    // The mesh list comes from the same choice of instances: mesh 0 belongs to instance 1, while
    // mesh 2 is used by flagged instances in the wrong lists and stays out.
    EXPECT_EQ(meshes, std::vector<CMesh*>{m_Scene.FindMesh(0)});
}

// The result tells whether a mesh with that id was there, so a second removal of the same id
// returns false.
TEST_F(Scene3DTest, RemoveMeshKeepsOrDeletes)
{
    EXPECT_TRUE(m_Scene.RemoveMesh(1, true));
    EXPECT_EQ(m_Scene.FindMesh(1), nullptr);
    EXPECT_FALSE(m_Scene.RemoveMesh(1, true));
}

// One position along z and whether a billboard there must be collected. The name becomes the
// suffix of the test's name, so it has to be unique and made of letters, digits or underscores.
struct CullCase
{
    std::string name;
    float z;
    bool collected;
};

class BillboardCullTest : public Scene3DTest, public ::testing::WithParamInterface<CullCase>
{
};

// With the near plane at z = 0 facing +z, the billboard's signed distance is its z. It is dropped
// once the whole sphere lies outside: -149 still reaches in by 1, while at -150 the sphere just
// touches the plane and counts as outside.
TEST_P(BillboardCullTest, SphereOfRadius150)
{
    Figure(1, 0.0f, GetParam().z);
    const CFrustum frustum = OnePlaneFrustum();
    m_Scene.CollectVisibleBillboards(&frustum);
    EXPECT_EQ(m_Scene.GetVisibleBillboardCount(), GetParam().collected ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scene3D, BillboardCullTest,
                         ::testing::Values(CullCase{"Inside", 10.0f, true}, CullCase{"Outside149", -149.0f, true},
                                           CullCase{"Outside150", -150.0f, false},
                                           CullCase{"Outside151", -151.0f, false}),
                         [](const auto& info) { return info.param.name; });

// A null frustum turns culling off, so what is missing from the result was left out for another
// reason: 20 is hidden, 40 has no type and 50 is not a world billboard.
TEST_F(Scene3DTest, CollectionSkipsHiddenAndTypelessAndTakesAscendingIds)
{
    Figure(30, 0.0f, 0.0f);
    Figure(10, 0.0f, 0.0f);
    Figure(20, 0.0f, 0.0f)->m_bVisible = false;
    m_Scene.NewBillboardInst(40, 99, false); // unknown type
    m_Scene.NewBillboardInst(50, 7, true);   // ortho: kept, not drawn
    m_Scene.CollectVisibleBillboards(nullptr);
    // 30 was created before 10, so the ascending order comes from the collection and not from the
    // order of creation.
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{10, 30}));
    // GetBillboardInst looks among the world billboards, so it does not find the ortho instance.
    EXPECT_EQ(m_Scene.GetBillboardInst(50), nullptr);
}

// At yaw 0 the key is z plus bias and x plays no part. The keys are 50, -20, 10, 10 and 15 for ids
// 1 to 5, which gives 2, 3, 4, 5, 1. With the default camera at z = 40 looking at the origin this
// is far to near.
TEST_F(Scene3DTest, DepthSortAtYaw0IsAscendingZ)
{
    Figure(1, 0.0f, 50.0f);
    Figure(2, 100.0f, -20.0f);
    Figure(3, -100.0f, 10.0f);
    Figure(4, 0.0f, 10.0f); // ties with 3: by id
    Figure(5, 0.0f, 0.0f)->m_fSortBias = 15.0f; // key 15
    m_Scene.CollectVisibleBillboards(nullptr);
    m_Scene.SortBillboardsByDepth();
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{2, 3, 4, 5, 1}));
}

// The depth sort against the sort as it was, a comparison sort with the keys worked out in the
// comparison: random billboards at random yaws must come out in the same order. The cases: few and
// many billboards, equal keys (ties go by id), negative ids and layers, a bias of -0 (a key of -0 ties
// with +0), keys far apart, and a second sort at another yaw of the first one's order (the input then
// not in ascending id order).
TEST_F(Scene3DTest, DepthSortIsTheSortWithKeysInTheComparison)
{
    // A fixed seed makes each run draw the same numbers, so a failing round can be repeated.
    std::mt19937 random(130);
    std::uniform_int_distribution<int> small(-3, 3);
    // Works on a copy of the visible array and leaves the scene as it is. It reads the scene's
    // current yaw, so it has to be called after SetYaw and before the yaw is changed again.
    const auto expectedOrder = [this]
    {
        std::vector<CBillboardInst*> expected;
        for (int32_t i = 0; i < m_Scene.GetVisibleBillboardCount(); ++i)
            expected.push_back(m_Scene.GetVisibleBillboard(i));
        // The scene is turned back by the yaw, hence the minus. Cosine and sine are taken in
        // double and then narrowed to float; keys that nearly tie could change places if this
        // rounding were done otherwise.
        const double a = -static_cast<double>(m_Scene.GetYaw().GetDegrees()) * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(a));
        const float s = static_cast<float>(std::sin(a));
        std::sort(expected.begin(), expected.end(),
                  [c, s](const CBillboardInst* p, const CBillboardInst* q)
                  {
                      if (p->m_nLayer != q->m_nLayer)
                          return p->m_nLayer < q->m_nLayer;
                      // The z coordinate after the turn, plus the bias. At yaw 90 the cosine is
                      // about 0 and the sine -1, so the key becomes about -x.
                      const float kp = c * p->m_Position.z + s * p->m_Position.x + p->m_fSortBias;
                      const float kq = c * q->m_Position.z + s * q->m_Position.x + q->m_fSortBias;
                      // Testing the difference against 0 makes -0 and +0 equal, so such a pair
                      // goes on to the ids. A sort on the bits of the keys would have to treat the
                      // two zeros as one.
                      const float d = kp - kq;
                      if (d != 0.0f)
                          return d < 0.0f;
                      // Ids are unique in the map, so no two billboards compare equal. The order
                      // is therefore fully determined, and it does not matter that std::sort is
                      // not stable.
                      return p->m_nId < q->m_nId;
                  });
        return expected;
    };
    const int32_t counts[] = {1, 2, 3, 300, 300, 300, 300, 4000};
    for (int round = 0; round < 48; ++round)
    {
        // The rounds reuse ids, so the map is emptied first. The collection below rebuilds the
        // visible array before anything reads it.
        m_Scene.m_WorldBillboards.DeleteAll(true);
        const int32_t nCount = counts[round % 8];
        // Ids straddle zero, start at zero or lie near the top of the range. For 300 billboards
        // these are -150 to 149, 0 to 299 and 1999999700 to 1999999999, the last still below the
        // int32 limit of 2147483647.
        const int32_t nFirstId = round % 3 == 0 ? -nCount / 2 : (round % 3 == 1 ? 0 : 2000000000 - nCount);
        for (int32_t i = 0; i < nCount; ++i)
        {
            // Seven possible depths, -30 to 30 in steps of 10, so larger rounds are full of equal
            // keys. Odd rounds replace them by real numbers that seldom tie.
            float fZ = 10.0f * static_cast<float>(small(random));
            if (round % 2 == 1)
                fZ = std::uniform_real_distribution<float>(-5e3f, 5e3f)(random);
            // Scales by a power of two between 2^-90 and 2^90 in steps of 2^30. Even 5000 * 2^90,
            // about 6e30, stays finite in a float.
            if (round % 5 == 4)
                fZ = std::ldexp(fZ, small(random) * 30);
            CBillboardInst* inst = Figure(nFirstId + i, 40.0f * static_cast<float>(small(random)), fZ);
            // Every fourth round spreads the layers over -3 to 3. The others use layers 0 and 1,
            // with 1 for a draw of 2 or 3.
            inst->m_nLayer = round % 4 == 2 ? small(random) : (small(random) > 1 ? 1 : 0);
            const int nBias = small(random);
            // A bias of -0 keeps a key of -0 alive, where adding +0 would make it +0. Such a key
            // arises for instance at x = 0 and z = 0 with yaw 135, where cosine and sine are both
            // negative and both products are -0.
            inst->m_fSortBias = nBias == 0 ? 15.0f : (nBias == 1 ? -0.0f : 0.0f);
        }
        m_Scene.SetYaw(
            COrientation::FromDegrees(round % 4 == 0 ? 0.0f : 45.0f * static_cast<float>(small(random))));
        m_Scene.CollectVisibleBillboards(nullptr);
        // The second pass does not collect again, so it sorts the array as the first pass left it,
        // at a yaw 100 degrees further on.
        for (int pass = 0; pass < 2; ++pass)
        {
            const std::vector<CBillboardInst*> expected = expectedOrder();
            m_Scene.SortBillboardsByDepth();
            // With no frustum and all instances visible nothing may be lost. This also guards the
            // comparison below, whose expected order was taken from the same array.
            ASSERT_EQ(m_Scene.GetVisibleBillboardCount(), nCount);
            for (int32_t i = 0; i < m_Scene.GetVisibleBillboardCount(); ++i)
                ASSERT_EQ(m_Scene.GetVisibleBillboard(i), expected[static_cast<size_t>(i)])
                    << round << " pass " << pass << " at " << i;
            m_Scene.SetYaw(COrientation::FromDegrees(m_Scene.GetYaw().GetDegrees() + 100.0f));
        }
    }
}

// The key is about -x here: 50, -80 and -10 for ids 1 to 3, hence 2, 3, 1. The large z values
// would upset this order if the cosine were not close to 0.
TEST_F(Scene3DTest, DepthSortAtYaw90IsDescendingX)
{
    Figure(1, -50.0f, 0.0f);
    Figure(2, 80.0f, 500.0f);
    Figure(3, 10.0f, -500.0f);
    m_Scene.SetYaw(COrientation::FromDegrees(90.0f));
    m_Scene.CollectVisibleBillboards(nullptr);
    m_Scene.SortBillboardsByDepth();
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{2, 3, 1}));
}

// The layer is compared before the depth: key 100 on layer 0 comes before key -100 on layer 1.
TEST_F(Scene3DTest, DepthSortPutsLowerLayersFirst)
{
    Figure(1, 0.0f, -100.0f)->m_nLayer = 1;
    Figure(2, 0.0f, 100.0f);
    m_Scene.CollectVisibleBillboards(nullptr);
    m_Scene.SortBillboardsByDepth();
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{2, 1}));
}

TEST_F(Scene3DTest, TextureSortGroupsTexturesThenDepthOfTheLastDepthSort)
{
    // The second argument is the texture the sort groups by. 400 comes before the 500 of type 7,
    // although this type was created later.
    CBillboard* other = m_Scene.NewBillboard(8, 400, 1);
    other->m_CellRects.assign(1, CRect(0, 0, 10, 20));
    other->m_CellTexCoords.assign(1, CBillboardTexCoords{});
    Figure(1, 0.0f, 30.0f);
    Figure(2, 0.0f, 10.0f);
    CBillboardInst* c = m_Scene.NewBillboardInst(3, 8, false);
    // The greatest z of all, yet instance 3 must come first in both texture sorts because its
    // texture decides before any depth.
    c->m_Position = {0.0f, 0.0f, 99.0f};
    Figure(4, 0.0f, 0.0f)->m_fSortBias = 1.0f;
    m_Scene.CollectVisibleBillboards(nullptr);
    // Before any depth sort the depth key is 0: equal textures go by id.
    m_Scene.SortBillboardsByTexture();
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{3, 1, 2, 4}));
    m_Scene.SortBillboardsByDepth();
    // The texture sort uses the depths stored by the depth sort just before it, so 2 with z = 10
    // now precedes 1 with z = 30. Instance 4 stays behind both although its z plus bias is 1, so
    // within a texture the order is not that of this sum alone.
    m_Scene.SortBillboardsByTexture();
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{3, 2, 1, 4}));
}

TEST_F(Scene3DTest, RemoveBillboardInstDeletesOrHandsBack)
{
    CBillboardInst* kept = Figure(1, 0.0f, 0.0f);
    Figure(2, 0.0f, 0.0f);
    m_Scene.CollectVisibleBillboards(nullptr);
    // The second argument names the world set or the ortho set, the third whether to delete. With
    // false the instance leaves the scene and belongs to the caller, who deletes it below.
    m_Scene.RemoveBillboardInst(1, false, false);
    EXPECT_EQ(m_Scene.GetBillboardInst(1), nullptr);
    delete kept;
    m_Scene.RemoveBillboardInst(2, false, true);
    EXPECT_EQ(m_Scene.GetBillboardInst(2), nullptr);
    // Both instances had been collected. Removal has to take them out of the visible array as
    // well, or it would keep pointers to deleted objects.
    EXPECT_EQ(m_Scene.GetVisibleBillboardCount(), 0);
    m_Scene.RemoveBillboardInst(77, true, true); // unknown: nothing
}

// Several at once: the instances named leave the map and the visible array, the others keep their
// order there; unknown and repeated ids change nothing.
TEST_F(Scene3DTest, RemovingSeveralBillboardInstsKeepsTheOthersInOrder)
{
    // Depths run from 99 for id 1 down to 92 for id 8, so the sorted array is in descending id
    // order. A removal that rebuilt the array by id would show up.
    for (int32_t id = 1; id <= 8; ++id)
        Figure(id, 0.0f, static_cast<float>(100 - id));
    m_Scene.CollectVisibleBillboards(nullptr);
    m_Scene.SortBillboardsByDepth();
    ASSERT_EQ(VisibleIds(), (std::vector<int32_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    // The ids are unsorted, 99 does not exist and 6 appears twice. As the instances are deleted,
    // the second 6 must find nothing instead of deleting again. Id 8 stands first in the array and
    // covers removal at its head.
    const std::vector<int32_t> ids{6, 99, 2, 6, 8};
    m_Scene.RemoveBillboardInsts(ids, false, true);
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{7, 5, 4, 3, 1}));
    for (const int32_t id : {2, 6, 8})
        EXPECT_EQ(m_Scene.GetBillboardInst(id), nullptr) << id;
    EXPECT_EQ(m_Scene.m_WorldBillboards.GetCount(), 5u);
    m_Scene.RemoveBillboardInsts({}, false, true);
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{7, 5, 4, 3, 1}));
}

// World ids are unique: the newer instance takes the place of the older one, so the count stays 1.
// A pointer from the first creation must not be used after the second.
TEST_F(Scene3DTest, NewBillboardInstUnderAnUsedIdReplacesTheOldOne)
{
    Figure(1, 0.0f, 0.0f);
    CBillboardInst* second = Figure(1, 5.0f, 0.0f);
    EXPECT_EQ(m_Scene.GetBillboardInst(1), second);
    EXPECT_EQ(m_Scene.m_WorldBillboards.GetCount(), 1u);
}

// --- frustum

void ExpectPlane(const CPlane3f& plane, CVec3f n, float c)
{
    EXPECT_NEAR(plane.n.x, n.x, 1e-5f);
    EXPECT_NEAR(plane.n.y, n.y, 1e-5f);
    EXPECT_NEAR(plane.n.z, n.z, 1e-5f);
    EXPECT_NEAR(plane.c, c, 1e-3f);
}

// The identity view puts the camera at the origin looking down -z. Half of 90 degrees is 45, so
// the side normals have two parts of sqrt(0.5). Normals point inwards and have length 1: near asks
// for -z >= 1 and far for z >= -100.
TEST(Frustum3DTest, PlanesOfA90DegreePerspective)
{
    float projection[16];
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    M3D_MakePerspective(90.0, 1.0, 1.0, 100.0, projection);
    CFrustum frustum;
    frustum.Extract(projection, identity);
    const float h = std::sqrt(0.5f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_LEFT], {h, 0.0f, -h}, 0.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_RIGHT], {-h, 0.0f, -h}, 0.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_TOP], {0.0f, -h, -h}, 0.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_BOTTOM], {0.0f, h, -h}, 0.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_NEAR], {0.0f, 0.0f, -1.0f}, 1.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_FAR], {0.0f, 0.0f, 1.0f}, -100.0f);
}

TEST(Frustum3DTest, PlanesFollowTheCamera)
{
    float projection[16];
    float view[16];
    M3D_MakePerspective(90.0, 1.0, 1.0, 100.0, projection);
    // Eye at z = 10 looking down -z: near plane z <= 9, far plane z >= -90.
    M3D_MakeLookAt({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, view);
    CFrustum frustum;
    frustum.Extract(projection, view);
    ExpectPlane(frustum.m_Planes[FRUSTUM_NEAR], {0.0f, 0.0f, -1.0f}, -9.0f);
    ExpectPlane(frustum.m_Planes[FRUSTUM_FAR], {0.0f, 0.0f, 1.0f}, -90.0f);
    // Turned to look down +x: the far plane faces -x.
    M3D_MakeLookAt({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, view);
    // The planes belong to the matrices given to Extract, so it is called again after the view has
    // changed.
    frustum.Extract(projection, view);
    ExpectPlane(frustum.m_Planes[FRUSTUM_FAR], {-1.0f, 0.0f, 0.0f}, -100.0f);
}

TEST(Frustum3DTest, BoxInFrustum)
{
    float projection[16];
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    M3D_MakePerspective(90.0, 1.0, 1.0, 100.0, projection);
    CFrustum frustum;
    frustum.Extract(projection, identity);
    // The box is given by its smallest and its largest corner.
    EXPECT_TRUE(frustum.BoxInFrustum({-1, -1, -20}, {1, 1, -10}));
    EXPECT_FALSE(frustum.BoxInFrustum({-1, -1, 5}, {1, 1, 10}));     // behind the camera
    EXPECT_TRUE(frustum.BoxInFrustum({-1, -1, -5}, {1, 1, 5}));      // straddles the near plane
    // The corner nearest to the view is x = 50, z = -20. Against the right plane it gives (-50 +
    // 20) * sqrt(0.5), about -21, so the whole box is outside.
    EXPECT_FALSE(frustum.BoxInFrustum({50, -1, -20}, {60, 1, -10})); // right of the view
    EXPECT_FALSE(frustum.BoxInFrustum({-1, -1, -300}, {1, 1, -200})); // beyond far
}

// --- billboard geometry

TEST_F(Scene3DTest, BillboardQuadFromCellAndAnchor)
{
    m_pType->m_Anchor = CPt2i(-5, 2);
    m_pType->m_CellTexCoords[0] = {0.1f, 0.9f, 0.75f, 0.25f};
    CBillboardInst* inst = Figure(1, 0.0f, 0.0f);
    CBillboardQuad quad;
    // The anchor is the corner with the smallest x and y, and the cell's size is added to it: x
    // runs from -5 to -5 + 10 = 5 and y from 2 to 2 + 20 = 22.
    ASSERT_TRUE(BB_GetQuad(*inst, quad));
    EXPECT_EQ(quad.x0, -5.0f);
    EXPECT_EQ(quad.x1, 5.0f);
    EXPECT_EQ(quad.y0, 2.0f);
    EXPECT_EQ(quad.y1, 22.0f);
    EXPECT_EQ(quad.uLeft, 0.25f);
    EXPECT_EQ(quad.uRight, 0.75f);
    EXPECT_EQ(quad.vLower, 0.9f);
    EXPECT_EQ(quad.vUpper, 0.1f);

    // Mirrored: reflected about x = 0 and u swapped.
    m_pType->m_Anchor = CPt2i(-2, 0);
    inst->m_bMirrored = true;
    // Unmirrored, the anchor -2 gives x from -2 to 8. The reflection makes this -8 to 2, with x0
    // still the smaller side, so the picture is turned over by swapping u.
    ASSERT_TRUE(BB_GetQuad(*inst, quad));
    EXPECT_EQ(quad.x0, -8.0f);
    EXPECT_EQ(quad.x1, 2.0f);
    EXPECT_EQ(quad.uLeft, 0.75f);
    EXPECT_EQ(quad.uRight, 0.25f);

    // The type has a single cell, so row 3 points past its cells. The caller must check the result
    // before using the quad.
    inst->m_nRow = 3; // no such cell
    EXPECT_FALSE(BB_GetQuad(*inst, quad));
}

TEST(BillboardGeometryTest, EulerAnglesTakeTheYawOff)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The default quaternion acts as no rotation, so what remains is the yaw, taken off the y
    // angle: 0 - 90 = -90.
    BB_GetEulerDegrees(CQuat{}, 90.0f, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, -90.0f, 1e-4f);
    EXPECT_NEAR(z, 0.0f, 1e-4f);
    // 30 degrees about y.
    const float half = 15.0f * 3.14159265f / 180.0f;
    // A quaternion holds the cosine and sine of half its angle, in the order w, x, y, z, so 15
    // degrees here stand for a turn of 30.
    BB_GetEulerDegrees(CQuat{std::cos(half), 0.0f, std::sin(half), 0.0f}, 0.0f, x, y, z);
    EXPECT_NEAR(y, 30.0f, 1e-3f);
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    // 40 degrees about z.
    const float halfZ = 20.0f * 3.14159265f / 180.0f;
    BB_GetEulerDegrees(CQuat{std::cos(halfZ), 0.0f, 0.0f, std::sin(halfZ)}, 0.0f, x, y, z);
    EXPECT_NEAR(z, 40.0f, 1e-3f);
}

TEST_F(Scene3DTest, BillboardCornersFaceTheCameraYaw)
{
    CBillboardInst* inst = Figure(1, 100.0f, 50.0f);
    inst->m_fScale = 2.0f;
    CBillboardQuad quad;
    ASSERT_TRUE(BB_GetQuad(*inst, quad));
    CVec3f corners[4];
    // Corners 0 and 1 share the lower edge, and 2 lies above 0. The scale of 2 turns the cell of
    // 10 by 20 into 20 by 40. The quad is flat, so without a turn its corners keep the instance's
    // z of 50.
    BB_GetWorldCorners(*inst, quad, 0.0f, corners);
    EXPECT_NEAR(corners[1].x - corners[0].x, 20.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y - corners[0].y, 40.0f, 1e-4f);
    EXPECT_NEAR(corners[0].z, 50.0f, 1e-4f);
    // Yaw 90: turned by -90 degrees about y, the width now runs along z.
    BB_GetWorldCorners(*inst, quad, 90.0f, corners);
    EXPECT_NEAR(corners[1].x - corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(corners[1].z - corners[0].z), 20.0f, 1e-3f);
}

// The angles and corners as they were computed before a billboard's turn was kept for the next one with
// the same rotation and yaw: the Euler angles worked out every call, and each rotation of each corner
// with its own cosine and sine. Angles and corners must be the same to the bit, whether the turn is
// kept from the call before or new.
void CornersTurnedPerCorner(const CBillboardInst& inst, const CBillboardQuad& quad, float yawDegrees,
                            CVec3f corners[4])
{
    // Any change to the arithmetic here, be it the order of terms, double against float or the
    // place of a cast, can alter the last bit and fail the comparison.
    constexpr double kPi = 3.14159265358979323846;
    const auto rotateX = [](const CVec3f& v, double r)
    {
        const float c = static_cast<float>(std::cos(r));
        const float s = static_cast<float>(std::sin(r));
        return CVec3f{v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    };
    const auto rotateY = [](const CVec3f& v, double r)
    {
        const float c = static_cast<float>(std::cos(r));
        const float s = static_cast<float>(std::sin(r));
        return CVec3f{c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    };
    const auto rotateZ = [](const CVec3f& v, double r)
    {
        const float c = static_cast<float>(std::cos(r));
        const float s = static_cast<float>(std::sin(r));
        return CVec3f{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
    };
    const CQuat& q = inst.m_Rotation;
    const double w = q.w, qx = q.x, qy = q.y, qz = q.z;
    // The elements of the rotation matrix from which the angles are read. r02 is the sine of the y
    // angle; the other pairs give x and z through atan2.
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r01 = 2.0 * (qx * qy - w * qz);
    const double r02 = 2.0 * (qx * qz + w * qy);
    const double r10 = 2.0 * (qx * qy + w * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r12 = 2.0 * (qy * qz - w * qx);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double dx, dy, dz;
    // At a y angle of plus or minus 90 degrees x and z turn about the same axis and cannot be told
    // apart. Then z is set to 0 and x takes the whole turn. The >= also catches an r02 that
    // rounding pushed just above 1, for which asin would return NaN.
    if (r02 < 1.0 && r02 > -1.0)
    {
        dx = std::atan2(-r12, r22);
        dy = std::asin(r02);
        dz = std::atan2(-r01, r00);
    }
    else if (r02 >= 1.0)
    {
        dx = std::atan2(r10, r11);
        dy = kPi / 2.0;
        dz = 0.0;
    }
    else
    {
        dx = -std::atan2(r10, r11);
        dy = -kPi / 2.0;
        dz = 0.0;
    }
    // The yaw is taken off in double before the angle is narrowed to degrees in float.
    dy -= static_cast<double>(yawDegrees) * kPi / 180.0;
    const float ex = static_cast<float>(dx * 180.0 / kPi);
    const float ey = static_cast<float>(dy * 180.0 / kPi);
    const float ez = static_cast<float>(dz * 180.0 / kPi);
    float gx = 0.0f, gy = 0.0f, gz = 0.0f;
    BB_GetEulerDegrees(inst.m_Rotation, yawDegrees, gx, gy, gz);
    // Comparing bytes is stricter than ==, which would accept -0 for +0.
    EXPECT_EQ(std::memcmp(&gx, &ex, sizeof ex), 0);
    EXPECT_EQ(std::memcmp(&gy, &ey, sizeof ey), 0);
    EXPECT_EQ(std::memcmp(&gz, &ez, sizeof ez), 0);
    // The radians are worked out from the rounded float degrees and not from dx, dy and dz. Using
    // those directly would skip a rounding and give other bits.
    const double rx = ex * kPi / 180.0;
    const double ry = ey * kPi / 180.0;
    const double rz = ez * kPi / 180.0;
    const CVec3f local[4] = {{quad.x0, quad.y0, 0.0f},
                             {quad.x1, quad.y0, 0.0f},
                             {quad.x0, quad.y1, 0.0f},
                             {quad.x1, quad.y1, 0.0f}};
    // The order matters: scale, turn about z, then x, then y, and the position last, so that the
    // turn is about the instance's own origin.
    for (int i = 0; i < 4; ++i)
        corners[i] = rotateY(rotateX(rotateZ(local[i] * inst.m_fScale, rz), rx), ry) + inst.m_Position;
}

TEST(BillboardGeometryTest, CornersAreThoseOfTheRotationPerCorner)
{
    std::mt19937 random(130);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int n = 0; n < 2000; ++n)
    {
        CBillboardInst inst;
        CQuat q{unit(random), unit(random), unit(random), unit(random)};
        // -45 degrees about x, since 0.9238795 and 0.3826834 are the cosine and sine of 22.5
        // degrees.
        if (n % 4 == 0)
            q = CQuat{0.9238795f, -0.3826834f, 0.0f, 0.0f}; // the lean of the battle view's billboards
        const float norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
        // A quaternion drawn close to zero is left as it is, because dividing by its tiny length
        // would be unreliable.
        if (norm > 1e-3f)
            q = CQuat{q.w / norm, q.x / norm, q.y / norm, q.z / norm};
        inst.m_Rotation = q;
        inst.m_fScale = 0.5f + 2.0f * std::fabs(unit(random));
        inst.m_Position = CVec3f(4000.0f * unit(random), 300.0f * unit(random), 4000.0f * unit(random));
        CBillboardQuad quad;
        quad.x0 = 50.0f * unit(random);
        quad.x1 = quad.x0 + 60.0f * std::fabs(unit(random));
        quad.y0 = 20.0f * unit(random);
        quad.y1 = quad.y0 + 80.0f * std::fabs(unit(random));
        const float yaw = n % 3 == 0 ? 0.0f : 180.0f * unit(random);
        CVec3f expected[4];
        CVec3f corners[4];
        // Each order: the turn new to the corners (n odd) or kept from the angles asked first.
        if (n % 2 == 0)
            CornersTurnedPerCorner(inst, quad, yaw, expected);
        BB_GetWorldCorners(inst, quad, yaw, corners);
        if (n % 2 != 0)
            CornersTurnedPerCorner(inst, quad, yaw, expected);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(std::memcmp(&corners[i].x, &expected[i].x, sizeof(float)), 0) << n << " corner " << i;
            EXPECT_EQ(std::memcmp(&corners[i].y, &expected[i].y, sizeof(float)), 0) << n << " corner " << i;
            EXPECT_EQ(std::memcmp(&corners[i].z, &expected[i].z, sizeof(float)), 0) << n << " corner " << i;
        }
    }
}

// A count of -1 copies the whole string with its terminator. A count of 3 copies just three
// characters and adds no terminator, so the caller has to see to the end of the string.
TEST(CopyStringTest, CountAndWhole)
{
    char buffer[8] = "xxxxxxx";
    WLIB_CopyString(buffer, "ab", -1);
    EXPECT_STREQ(buffer, "ab");
    char part[8] = "xxxxxxx";
    WLIB_CopyString(part, "abcdef", 3);
    // Reads seven characters by length, so a terminator written after "abc" would show up here.
    EXPECT_EQ(std::string(part, 7), "abcxxxx");
    // A null target or source makes the call do nothing, which the unchanged buffer confirms for
    // the source.
    WLIB_CopyString(nullptr, "ab", -1);
    WLIB_CopyString(part, nullptr, -1);
    EXPECT_EQ(std::string(part, 7), "abcxxxx");
}
} // namespace
