// Meshes, the binary mesh file and mesh lists: reading every form, the id rules, bounds, draw order
// and damaged files.
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"
#include "engine/3d/MeshList.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// A mesh of two frames of a triangle (3 vertices, 3 normals), one face, 3 texture coordinates.
std::unique_ptr<CMesh> MakeTriangleMesh(int32_t id, int32_t textureId)
{
    auto mesh = std::make_unique<CMesh>();
    mesh->SetId(id);
    mesh->m_nFaces = 1;
    mesh->m_nVertices = 3;
    mesh->m_nNormals = 3;
    mesh->SetFrameCount(2);
    for (int f = 0; f < 2; ++f)
    {
        auto frame = std::make_unique<CFrameData>(3, 3);
        const float z = static_cast<float>(f);
        frame->m_Vertices = {{0, 0, z}, {10, 0, z}, {0, 5, z}};
        frame->m_Normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->m_Frames[static_cast<size_t>(f)] = std::move(frame);
    }
    CFace face;
    face.m_pMesh = mesh.get();
    for (int i = 0; i < 3; ++i)
        face.m_nVertex[i] = face.m_nNormal[i] = face.m_nTexCoord[i] = i;
    mesh->m_Faces.push_back(face);
    mesh->SetTexCoordCount(3);
    mesh->m_TexCoords = {{0, 0}, {1, 0}, {0, 1}};
    mesh->m_Materials.assign(1, CMaterial());
    mesh->SetMaterialTexture(textureId, 0);
    mesh->MakeSingleGroup();
    return mesh;
}

rt::Bytes MeshBytes(const CMesh& mesh)
{
    return rt::WriteWith([&](CMyFile& f) { return mesh.Write(f); });
}

int32_t ReadMesh(CMesh& mesh, const rt::Bytes& bytes)
{
    int32_t result = -100;
    rt::ReadWith(bytes, [&](CMyFile& f) {
        result = mesh.Read(f);
        return true;
    });
    return result;
}

int32_t ReadList(CMeshList& list, const rt::Bytes& bytes)
{
    int32_t result = -100;
    rt::ReadWith(bytes, [&](CMyFile& f) {
        result = list.Read(f);
        return true;
    });
    return result;
}

// The binary form of the triangle mesh, field by field, with a version-1 frame record holding a
// stored (wrong) bounding box.
rt::Bytes HandBuiltMesh(int32_t id, int32_t faceVersion)
{
    rt::ByteBuilder b;
    b.I32s({1, 1, id, 3, 3, 1, 77}).U8(1);
    // frame record version 1: normals, vertices, box, flag
    b.I32s({1, 3, 3});
    for (int i = 0; i < 3; ++i)
        b.F32(0).F32(0).F32(1);
    b.F32(0).F32(0).F32(0).F32(10).F32(0).F32(0).F32(0).F32(5).F32(0);
    b.F32(99).F32(99).F32(99).F32(-99).F32(-99).F32(-99).U8(1);
    // face
    if (faceVersion == 3)
        b.I32(3);
    else if (faceVersion == 1)
        b.I32s({1, 0, 3, 1});
    else
        b.I32s({2, 0, 3});
    b.I32s({0, 0, 0, 1, 1, 1, 2, 2, 2});
    b.I32(3).I32(42);
    b.F32(0).F32(0).F32(1).F32(0).F32(0).F32(1);
    return b.Get();
}
} // namespace

TEST(MeshTest, WrittenMeshReadsBackByteForByte)
{
    auto mesh = MakeTriangleMesh(17, 5);
    const rt::Bytes bytes = MeshBytes(*mesh);
    CMesh copy;
    copy.SetId(3); // the id given by the scene is replaced by the file's
    ASSERT_EQ(ReadMesh(copy, bytes), 1);
    EXPECT_EQ(copy.GetId(), 17);
    EXPECT_EQ(copy.m_nFrames, 2);
    EXPECT_EQ(copy.GetMaterialTexture(0), 5);
    ASSERT_EQ(copy.m_FaceGroups.size(), 1u);
    EXPECT_EQ(copy.m_FaceGroups[0].m_Faces, std::vector<int32_t>{0});
    EXPECT_EQ(copy.m_Faces[0].m_pMesh, &copy);
    EXPECT_EQ(MeshBytes(copy), bytes);
}

TEST(MeshTest, FaceVersionsAndVersionOneFrameBoxes)
{
    for (int faceVersion : {1, 2, 3})
    {
        SCOPED_TRACE(faceVersion);
        CMesh mesh;
        ASSERT_EQ(ReadMesh(mesh, HandBuiltMesh(9, faceVersion)), 1);
        EXPECT_EQ(mesh.m_nReserved, 77);
        EXPECT_EQ(mesh.m_Faces[0].m_nVertex[2], 2);
        EXPECT_EQ(mesh.m_Faces[0].m_nTexCoord[1], 1);
        CFrameData* frame = mesh.GetFrame(0);
        ASSERT_NE(frame, nullptr);
        // The stored box is dropped: bounds come from the vertices on first use.
        EXPECT_FALSE(frame->m_bBoundsValid);
        frame->ComputeBounds(mesh.m_nVertices);
        EXPECT_TRUE(frame->m_bBoundsValid);
        EXPECT_EQ(frame->m_BoxMin, CVec3f(0, 0, 0));
        EXPECT_EQ(frame->m_BoxMax, CVec3f(10, 5, 0));
    }
}

TEST(MeshTest, MeshListFormsAndIds)
{
    CMeshList source;
    source.Append(MakeTriangleMesh(4, 40));
    source.Append(MakeTriangleMesh(8, 80));
    const rt::Bytes listBytes = rt::WriteWith([&](CMyFile& f) { return source.Write(f); });

    CMeshList list;
    ASSERT_EQ(ReadList(list, listBytes), 2);
    ASSERT_NE(list.Find(8), nullptr);
    EXPECT_EQ(list.Find(8)->GetMaterialTexture(0), 80);
    EXPECT_EQ(list.Find(5), nullptr);

    // A single binary mesh read as a list gets id 0 and texture 0.
    CMeshList single;
    ASSERT_EQ(ReadList(single, MeshBytes(*MakeTriangleMesh(4, 40))), 1);
    EXPECT_EQ(single.Get(0)->GetId(), 0);
    EXPECT_EQ(single.Get(0)->GetMaterialTexture(0), 0);

    // Remove with and without deleting.
    CMesh* eight = list.Find(8);
    EXPECT_TRUE(list.Remove(8, false));
    delete eight;
    EXPECT_TRUE(list.Remove(4, true));
    EXPECT_FALSE(list.Remove(4, true));
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(MeshTest, DamagedFilesFailCleanly)
{
    CMeshList source;
    source.Append(MakeTriangleMesh(4, 40));
    source.Append(MakeTriangleMesh(8, 80));
    const rt::Bytes good = rt::WriteWith([&](CMyFile& f) { return source.Write(f); });
    rt::ExpectEveryTruncationFailsWith(good, [](CMyFile& f) {
        CMeshList list;
        return list.Read(f) == 2;
    });

    auto patched = [&](size_t offset, int32_t value)
    {
        rt::Bytes b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    // Offsets in the list: 0 list version, 4 count, 8 mesh version, 12 face count, 20 vertex count,
    // 24 normal count, 28 frame count; the frame records start at 37 (version, normals, vertices).
    const size_t faceStart = 37 + 2 * (12 + 3 * 12 * 2);
    const struct
    {
        const char* name;
        rt::Bytes bytes;
    } cases[] = {
        {"UnknownListVersion", patched(0, 20002)},
        {"HugeMeshCount", patched(4, 0x7FFFFFFF)},
        {"NegativeMeshCount", patched(4, -1)},
        {"UnknownMeshVersion", patched(8, 2)},
        {"HugeFaceCount", patched(12, 0x10000000)},
        {"NegativeVertexCount", patched(20, -3)},
        {"HugeFrameCount", patched(28, 0x40000000)},
        {"UnknownFrameVersion", patched(37, 3)},
        {"HugeNormalCount", patched(41, 0x20000000)},
        {"UnknownFaceVersion", patched(faceStart, 4)},
        {"FaceNamesMissingVertex", patched(faceStart + 4, 3)},
        {"FaceNamesNegativeNormal", patched(faceStart + 8, -1)},
        {"FaceNamesMissingTexCoord", patched(faceStart + 12, 3)},
    };
    for (const auto& c : cases)
    {
        CMeshList list;
        EXPECT_EQ(ReadList(list, c.bytes), -1) << c.name;
        EXPECT_EQ(list.GetCount(), 0u) << c.name;
    }
    // A face record of four corners is refused rather than written past.
    rt::Bytes fourCorners = HandBuiltMesh(1, 2);
    const size_t cornerCount = 29 + 12 + 36 + 36 + 24 + 1 + 8; // header, frame record, face version and the ignored field
    std::memcpy(fourCorners.data() + cornerCount, "\x04\0\0\0", 4);
    CMesh mesh;
    EXPECT_EQ(ReadMesh(mesh, fourCorners), -1);
    EXPECT_EQ(mesh.m_nFaces, 0);
}

TEST(MeshTest, LoadFrameChoosesByExtension)
{
    CMesh mesh;
    mesh.SetFrameCount(1);
    // Upper-case OBJ is an unknown extension: the frame stays empty, and the call still says true.
    EXPECT_TRUE(mesh.LoadFrame("data\\bttl3d\\objs\\model.OBJ", 0));
    EXPECT_EQ(mesh.GetFrame(0), nullptr);
    // A frame beyond the count is refused without touching anything.
    EXPECT_TRUE(mesh.LoadFrame("model.obj", 3));
    EXPECT_EQ(mesh.m_nFrames, 1);
}

TEST(MeshTest, InstancesSortByLayerTextureAndId)
{
    auto low = MakeTriangleMesh(1, 3);
    auto high = MakeTriangleMesh(2, 9);
    CMeshInst a, b, c, d, e;
    a.m_nLayer = 1, a.m_pMesh = low.get(), a.m_nId = 1;
    b.m_nLayer = 0, b.m_pMesh = high.get(), b.m_nId = 2;
    c.m_nLayer = 0, c.m_pMesh = low.get(), c.m_nId = 7;
    d.m_nLayer = 0, d.m_pMesh = low.get(), d.m_nId = 3;
    e.m_nLayer = 0, e.m_pMesh = low.get(), e.m_nId = 3; // equal to d: stays after it
    CMeshInstList list;
    list.m_Items = {&a, &b, &c, &d, &e};
    list.Sort();
    EXPECT_EQ(list.m_Items, (std::vector<CMeshInst*>{&d, &e, &c, &b, &a}));
    EXPECT_EQ(list.Find(3), &d);
    EXPECT_EQ(list.Find(99), nullptr);
}
