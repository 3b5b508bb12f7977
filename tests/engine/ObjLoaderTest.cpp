// The OBJ loader: statement forms, computed normals, frames sharing faces, line ends, and files
// that name what they lack.
#include "engine/3d/Mesh.h"
#include "engine/3d/ObjLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
const char* const CUBE =
    "# a unit cube, no normals\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
    "f 2 3 7\nf 2 7 6\nf 3 4 8\nf 3 8 7\nf 4 1 5\nf 4 5 8\n";

// A mesh with n empty frame slots, as a scene makes it before loading frames.
struct MeshWithFrames : CMesh
{
    explicit MeshWithFrames(int n) { SetFrameCount(n); }
};
} // namespace

TEST(ObjLoaderTest, CubeWithoutNormalsGetsNegatedMeanNormals)
{
    MeshWithFrames mesh(1);
    CObjLoader loader;
    ASSERT_TRUE(loader.LoadObjText(&mesh, 0, CUBE));
    ASSERT_EQ(mesh.m_nFaces, 12);
    ASSERT_EQ(mesh.m_nVertices, 8);
    const CFrameData* frame = mesh.GetFrame(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_Normals.size(), 8u);
    // The expected normal of every vertex, computed the documented way: the face vectors
    // (v1 - v0) x (v2 - v1) of its faces, summed, divided by minus their count, normalised.
    for (int32_t i = 0; i < 8; ++i)
    {
        CVec3f sum;
        int count = 0;
        for (const CFace& face : mesh.m_Faces)
            if (face.m_nVertex[0] == i || face.m_nVertex[1] == i || face.m_nVertex[2] == i)
            {
                const CVec3f& a = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[0])];
                const CVec3f& b = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[1])];
                const CVec3f& c = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[2])];
                sum += (b - a).Cross(c - b);
                ++count;
            }
        const CVec3f expected = (sum / -static_cast<float>(count)).Normalized();
        EXPECT_EQ(frame->m_Normals[static_cast<size_t>(i)], expected) << i;
        EXPECT_NEAR(frame->m_Normals[static_cast<size_t>(i)].Length(), 1.0f, 1e-6f);
    }
    // Normals share the vertex indices; faces have no texture coordinates.
    for (const CFace& face : mesh.m_Faces)
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(face.m_nNormal[k], face.m_nVertex[k]);
            EXPECT_EQ(face.m_nTexCoord[k], -1);
        }
    EXPECT_TRUE(frame->m_bBoundsValid);
    EXPECT_EQ(frame->m_BoxMax, CVec3f(1, 1, 1));
    ASSERT_EQ(mesh.m_Materials.size(), 1u);
    ASSERT_EQ(mesh.m_FaceGroups.size(), 1u);
    EXPECT_EQ(mesh.m_FaceGroups[0].m_Faces.size(), 12u);
}

TEST(ObjLoaderTest, StatementFormsFollowWhatCameBefore)
{
    // A face before the first "vt" is of the vertex-only form, one after it of the "v/t" form.
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                             "f 1 2 3\n"
                             "vt 0 0\nvt 1 0\nvt 0 1\n"
                             "f 1/3 2/2 3/1\n"
                             "g ignored\nusemtl ignored\n";
    MeshWithFrames mesh(1);
    CObjLoader loader;
    ASSERT_TRUE(loader.LoadObjText(&mesh, 0, text));
    ASSERT_EQ(mesh.m_nFaces, 2);
    EXPECT_EQ(mesh.m_Faces[0].m_nTexCoord[0], -1);
    EXPECT_EQ(mesh.m_Faces[1].m_nTexCoord[0], 2);
    EXPECT_EQ(mesh.m_Faces[1].m_nNormal[2], 2);
    EXPECT_EQ(mesh.m_nTexCoords, 3);
    EXPECT_EQ(mesh.m_TexCoords[1].u, 1.0f);

    // After "vt" and "vn" lines the full "v/t/n" form; the file's normals are kept.
    MeshWithFrames full(1);
    CObjLoader fullLoader;
    ASSERT_TRUE(fullLoader.LoadObjText(&full, 0,
                                       "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
                                       "f 1/1/1 2/2/1 3/2/1\n"));
    EXPECT_EQ(full.m_Faces[0].m_nTexCoord[1], 1);
    EXPECT_EQ(full.m_Faces[0].m_nNormal[2], 0);
    EXPECT_EQ(full.m_nNormals, 1);
    EXPECT_EQ(full.GetFrame(0)->m_Normals[0], CVec3f(0, 0, 1));
}

TEST(ObjLoaderTest, LaterFramesKeepTheFirstFramesFaces)
{
    MeshWithFrames mesh(2);
    CObjLoader first;
    ASSERT_TRUE(first.LoadObjText(&mesh, 0, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    CObjLoader second;
    ASSERT_TRUE(second.LoadObjText(&mesh, 1, "v 0 0 5\nv 2 0 5\nv 0 2 5\nf 3 2 1\nf 1 2 3\n"));
    ASSERT_EQ(mesh.m_Faces.size(), 1u);
    EXPECT_EQ(mesh.m_Faces[0].m_nVertex[0], 0);
    ASSERT_NE(mesh.GetFrame(1), nullptr);
    EXPECT_EQ(mesh.GetFrame(1)->m_Vertices[1], CVec3f(2, 0, 5));
    EXPECT_EQ(mesh.GetFrame(0)->m_Vertices[1], CVec3f(1, 0, 0));
}

TEST(ObjLoaderTest, FacesOfALaterFrameMustSuitTheFramesLoadedBefore)
{
    // The first frame has no faces, so the second frame's faces become the mesh's: they must name
    // vertices and normals that the first frame has as well.
    const struct
    {
        const char* name;
        const char* first;
        const char* second;
        bool ok;
    } cases[] = {
        {"VerticesOfBoth", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "v 0 0 5\nv 2 0 5\nv 0 2 5\nv 1 1 5\nf 1 2 3\n", true},
        {"VertexTheFirstLacks", "v 0 0 0\nv 1 0 0\n", "v 0 0 5\nv 2 0 5\nv 0 2 5\nv 1 1 5\nf 2 3 4\n", false},
        {"NormalTheFirstLacks", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n",
         "v 0 0 5\nv 2 0 5\nv 0 2 5\nvt 0 0\nvn 0 0 1\nvn 0 1 0\nf 1/1/1 2/1/2 3/1/1\n", false},
        {"NormalsOfBoth", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nvn 0 1 0\n",
         "v 0 0 5\nv 2 0 5\nv 0 2 5\nvt 0 0\nvn 0 0 1\nvn 0 1 0\nf 1/1/1 2/1/2 3/1/1\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshWithFrames mesh(2);
        CObjLoader first;
        ASSERT_TRUE(first.LoadObjText(&mesh, 0, c.first));
        ASSERT_TRUE(mesh.m_Faces.empty());
        CObjLoader second;
        EXPECT_EQ(second.LoadObjText(&mesh, 1, c.second), c.ok);
        EXPECT_TRUE(mesh.FacesAreValid());
        EXPECT_EQ(mesh.m_Faces.size(), c.ok ? 1u : 0u);
        EXPECT_EQ(mesh.GetFrame(1) != nullptr, c.ok);
    }
}

TEST(ObjLoaderTest, LineEndsDoNotMatter)
{
    const std::string lf = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\nf 1/1 2/2 3/1\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string noFinalBreak = lf.substr(0, lf.size() - 1);
    auto load = [](const std::string& text)
    {
        MeshWithFrames mesh(1);
        CObjLoader loader;
        EXPECT_TRUE(loader.LoadObjText(&mesh, 0, text));
        std::vector<float> values;
        for (const CVec3f& v : mesh.GetFrame(0)->m_Vertices)
            values.insert(values.end(), {v.x, v.y, v.z});
        for (const CFace& f : mesh.m_Faces)
            for (int k = 0; k < 3; ++k)
                values.insert(values.end(), {float(f.m_nVertex[k]), float(f.m_nTexCoord[k]), float(f.m_nNormal[k])});
        return values;
    };
    EXPECT_EQ(load(crlf), load(lf));
    EXPECT_EQ(load(noFinalBreak), load(lf));
}

TEST(ObjLoaderTest, InvalidFilesLeaveTheMeshUnchanged)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"VertexBeyondTheFile", "v 0 0 0\nv 1 0 0\nf 1 2 3\n"},
        {"VertexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
        {"TexCoordBeyondTheFile", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n"},
        {"NormalBeyondTheFile", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/2 3/1/1\n"},
        {"FaceOfTheWrongForm", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\nvt 0 0\nf 1 2 3\n"},
        {"FaceWithTooFewCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n"},
    };
    for (const auto& c : cases)
    {
        MeshWithFrames mesh(1);
        CObjLoader loader;
        EXPECT_FALSE(loader.LoadObjText(&mesh, 0, c.text)) << c.name;
        EXPECT_EQ(mesh.m_nFaces, 0) << c.name;
        EXPECT_EQ(mesh.GetFrame(0), nullptr) << c.name;
    }
    // A later frame with fewer vertices than the shared faces need is refused too.
    MeshWithFrames mesh(2);
    CObjLoader first;
    ASSERT_TRUE(first.LoadObjText(&mesh, 0, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    CObjLoader second;
    EXPECT_FALSE(second.LoadObjText(&mesh, 1, "v 0 0 0\nv 1 0 0\n"));
    EXPECT_EQ(mesh.GetFrame(1), nullptr);
    // A missing file.
    CObjLoader missing;
    EXPECT_FALSE(missing.LoadObj(&mesh, 1, "no such folder\\no such file.obj"));
    EXPECT_FALSE(missing.LoadObj(nullptr, 0, "x.obj"));
}
