/*
 * Generates the battlefield models and the ground texture from formulas and writes them as OBJ
 * text, mesh lists and a bitmap. Buildings, tree and creature are put together from boxes in an
 * SObj and turned into text by ObjText; LoadObjMesh reads that same text back, so a listed object
 * comes from the very text of its OBJ file. The terrain goes the other way: it is built as a CMesh
 * and then copied into an SObj for its text. WriteMeshSampleData runs all of this and stops at the
 * first failure, leaving the files already written.
 */
#include "MeshData.h"

#include "ImageArt.h"

#include "base/MyFile.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"
#include "engine/3d/ObjLoader.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each vertex needs exactly one texture coordinate at the same index, because a face stores a
// single index for both.
struct SObj
{
    std::vector<CVec3f> vertices;
    std::vector<CTexCoord> texCoords;
    std::vector<std::array<int, 3>> faces; // 0-based vertex indices; texture index = vertex index
};

// Each hill is a bell curve of height h at its centre that falls to about 0.37 h at distance r.
// The sum is defined for every x and z, so it can also be sampled outside the terrain square.
float Height(float x, float z)
{
    // Two soft hills and a shallow valley, in world units.
    const auto hill = [](float dx, float dz, float r, float h) { return h * std::exp(-(dx * dx + dz * dz) / (r * r)); };
    return hill(x - 1200.0f, z + 800.0f, 900.0f, 180.0f) + hill(x + 1500.0f, z - 1100.0f, 1100.0f, 240.0f) -
           hill(x, z, 700.0f, 40.0f);
}

// OBJ text with "v", "vt" and "f v/t" lines (normals are computed by the loader).
std::string ObjText(const SObj& obj, const char* comment)
{
    std::string text = std::string("# ") + comment + "\n";
    char line[160];
    for (const CVec3f& v : obj.vertices)
    {
        std::snprintf(line, sizeof(line), "v %.3f %.3f %.3f\n", v.x, v.y, v.z);
        text += line;
    }
    for (const CTexCoord& t : obj.texCoords)
    {
        std::snprintf(line, sizeof(line), "vt %.4f %.4f\n", t.u, t.v);
        text += line;
    }
    for (const auto& f : obj.faces)
    {
        // OBJ indices start at 1, so the face {0, 1, 5} is written as "f 1/1 2/2 6/6".
        std::snprintf(line, sizeof(line), "f %d/%d %d/%d %d/%d\n", f[0] + 1, f[0] + 1, f[1] + 1, f[1] + 1, f[2] + 1,
                      f[2] + 1);
        text += line;
    }
    return text;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    CMyFile file;
    if (!file.Open(path.c_str(), "wb") || !file.Write(text.data(), static_cast<uint32_t>(text.size())) ||
        !file.Close())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// A box of the given size standing on the ground at (x, z), with a pointed roof when roof > 0.
void AddBox(SObj& obj, float x, float z, float w, float h, float d, float roof)
{
    // Indices are offset by the vertices already present, so several boxes can share one SObj.
    const int base = static_cast<int>(obj.vertices.size());
    const float xs[2] = {x - w / 2, x + w / 2};
    const float zs[2] = {z - d / 2, z + d / 2};
    // The bits of k choose the corner: bit 0 the x side, bit 1 the z side, bit 2 the top. Corner 5
    // (binary 101) is high x, low z, at height h. The index tables below rely on this numbering.
    for (int k = 0; k < 8; ++k)
    {
        obj.vertices.push_back({xs[k & 1], (k & 4) ? h : 0.0f, zs[(k >> 1) & 1]});
        obj.texCoords.push_back({static_cast<float>(k & 1), (k & 4) ? 1.0f : 0.0f});
    }
    // Quads as pairs of triangles, wound outward.
    const int quads[6][4] = {{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    // Each quad is split along the diagonal from its first to its third corner.
    for (const auto& q : quads)
    {
        obj.faces.push_back({base + q[0], base + q[1], base + q[2]});
        obj.faces.push_back({base + q[0], base + q[2], base + q[3]});
    }
    if (roof > 0)
    {
        const int apex = static_cast<int>(obj.vertices.size());
        obj.vertices.push_back({x, h + roof, z});
        obj.texCoords.push_back({0.5f, 1.0f});
        // The order 4, 5, 7, 6 walks round the top edge; 4, 5, 6, 7 would cross it diagonally. The
        // four roof triangles join each edge to the apex.
        const int top[4] = {4, 5, 7, 6};
        for (int i = 0; i < 4; ++i)
            obj.faces.push_back({base + top[i], base + top[(i + 1) % 4], apex});
    }
}

// A tree: a thin trunk and a four-sided cone of leaves.
SObj TreeObj()
{
    SObj obj;
    AddBox(obj, 0, 0, 8, 40, 8, 0);
    // The trunk has taken vertices 0 to 7, so the ring is 8 to 11 and the tip, at base + 4, is 12.
    const int base = static_cast<int>(obj.vertices.size());
    const float r = 45.0f;
    const CVec3f ring[4] = {{-r, 40, -r}, {r, 40, -r}, {r, 40, r}, {-r, 40, r}};
    for (const CVec3f& v : ring)
    {
        obj.vertices.push_back(v);
        obj.texCoords.push_back({v.x > 0 ? 1.0f : 0.0f, 0.0f});
    }
    obj.vertices.push_back({0, 160, 0});
    obj.texCoords.push_back({0.5f, 1.0f});
    for (int i = 0; i < 4; ++i)
        obj.faces.push_back({base + i, base + (i + 1) % 4, base + 4});
    // Two triangles close the cone's underside. They run round the ring against the direction of
    // the sides, which keeps the winding consistent along the shared edges.
    obj.faces.push_back({base + 0, base + 2, base + 1});
    obj.faces.push_back({base + 0, base + 3, base + 2});
    return obj;
}

// The creature: a body box whose legs swing with the frame.
SObj CreatureObj(int frame)
{
    SObj obj;
    // AddBox stands a box on the ground, so the body is lifted by the leg height. This must come
    // before the legs are added, or they would be lifted as well.
    AddBox(obj, 0, 0, 60, 50, 120, 0);
    for (auto& v : obj.vertices)
        v.y += 40.0f;
    // A quarter turn for each frame: the swing is 0, 12, 0, -12 for frames 0 to 3, apart from
    // rounding, so frames 0 and 2 show the same pose.
    const float swing = 12.0f * std::sin(static_cast<float>(frame) * 1.5707964f);
    for (int leg = 0; leg < 4; ++leg)
    {
        const float lx = (leg & 1) ? 22.0f : -22.0f;
        // Diagonal legs move together. In frame 1 legs 0 to 3 stand at z = -33, -57, 33 and 57.
        const float lz = ((leg & 2) ? 45.0f : -45.0f) + ((leg == 0 || leg == 3) ? swing : -swing);
        AddBox(obj, lx, lz, 12, 40, 12, 0);
    }
    return obj;
}

// Returns null when the loader rejects the text, so the caller has to test the result.
std::unique_ptr<CMesh> LoadObjMesh(const std::string& text, int32_t id, int32_t textureId)
{
    auto mesh = std::make_unique<CMesh>();
    mesh->SetId(id);
    mesh->SetFrameCount(1);
    CObjLoader loader;
    if (!loader.LoadObjText(mesh.get(), 0, text))
        return nullptr;
    mesh->SetMaterialTexture(textureId, 0);
    return mesh;
}

bool WriteMeshList(const std::string& path, const CMeshList& list, std::string& error)
{
    CMyFile file;
    if (!file.Open(path.c_str(), "wb") || !list.Write(file) || !file.Close())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace

void MakeHeightFieldMesh(CMesh& mesh, const SHeightGrid& grid, const std::function<float(float, float)>& height)
{
    mesh.FreeFrames(false);
    // n squares need n + 1 points a side: 48 squares give 49 x 49 = 2,401 vertices.
    const int side = grid.n + 1;
    const int nVertices = side * side;
    mesh.m_nVertices = nVertices;
    mesh.m_nNormals = nVertices;
    mesh.SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(nVertices, nVertices);
    mesh.SetTexCoordCount(nVertices);
    const float step = grid.step;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
        {
            // x and z stay in unshifted grid coordinates, which the height function and the
            // texture coordinates use; only the stored vertex gets the shift.
            const float x = grid.origin + step * static_cast<float>(i);
            const float z = grid.origin + step * static_cast<float>(j);
            const size_t k = static_cast<size_t>(j * side + i);
            frame->m_Vertices[k] = {x + grid.shift, height(x, z), z + grid.shift};
            // The normal of the height field from central differences.
            const float dx = height(x + step, z) - height(x - step, z);
            const float dz = height(x, z + step) - height(x, z - step);
            // The slope along x is dx / (2 * step), so the normal (-slope x, 1, -slope z) times 2
            // * step is this vector, and normalising removes the factor. At the border height is
            // called one step outside the grid and must give a usable value there.
            frame->m_Normals[k] = CVec3f(-dx, 2.0f * step, -dz).Normalized();
            // tile must not be zero. With texOrigin 3000 and tile 750, x from -3000 to 3000 gives
            // 0 to 8, eight repeats of the texture.
            mesh.m_TexCoords[k] = {(x + grid.texOrigin) / grid.tile, (z + grid.texOrigin) / grid.tile};
        }
    // The frame is filled before it is moved into the mesh; the local pointer is null from here
    // on.
    mesh.m_Frames[0] = std::move(frame);
    for (int j = 0; j < grid.n; ++j)
        for (int i = 0; i < grid.n; ++i)
        {
            const int a = j * side + i;
            // Both triangles share the diagonal from a + 1 to a + side.
            const int corners[2][3] = {{a, a + side, a + 1}, {a + 1, a + side, a + side + 1}};
            for (const auto& c : corners)
            {
                CFace face;
                // Each face holds the mesh's address, so the mesh object has to stay where it is
                // while its faces are in use.
                face.m_pMesh = &mesh;
                // Vertices, normals and texture coordinates all have one entry for each grid
                // point, so one index serves for the three.
                for (int k = 0; k < 3; ++k)
                    face.m_nVertex[k] = face.m_nNormal[k] = face.m_nTexCoord[k] = c[k];
                mesh.m_Faces.push_back(face);
            }
        }
    mesh.m_nFaces = static_cast<int32_t>(mesh.m_Faces.size());
    mesh.m_Materials.assign(1, CMaterial());
    mesh.MakeSingleGroup();
}

void MakeSampleTerrainMesh(CMesh& mesh, int n, float half, float tile)
{
    // n must be above zero because the step divides by it: half 3000 and n 48 give a step of 125.
    // Passing half as the texture origin makes the coordinates start at 0.
    MakeHeightFieldMesh(mesh, {n, -half, 2.0f * half / static_cast<float>(n), 0.0f, half, tile}, Height);
}

bool WriteMeshSampleData(std::string& error)
{
    // Terrain: 6,000 x 6,000 units in 48 x 48 squares, the texture repeating every 750 units.
    auto terrain = std::make_unique<CMesh>();
    MakeSampleTerrainMesh(*terrain, 48, 3000.0f, 750.0f);
    terrain->SetId(0);
    terrain->SetMaterialTexture(0, 0);
    {
        // The OBJ copy has to be made before the terrain is moved into the mesh list below.
        SObj obj;
        const CFrameData* frame = terrain->GetFrame(0);
        obj.vertices = frame->m_Vertices;
        obj.texCoords = terrain->m_TexCoords;
        for (const CFace& f : terrain->m_Faces)
            obj.faces.push_back({f.m_nVertex[0], f.m_nVertex[1], f.m_nVertex[2]});
        if (!WriteText("data\\bttl3d\\terrain\\sample_terrain.obj", ObjText(obj, "sample battlefield terrain"), error))
            return false;
    }
    CMeshList terrainList;
    terrainList.Append(std::move(terrain));
    if (!WriteMeshList("data\\bttl3d\\terrain\\sample_terrain.bvm", terrainList, error))
        return false;

    // Ground texture: grass with a soft two-tone mottle, 256 x 256, deterministic.
    CMyImage grass = ArtMakeImage(256, 256);
    // The fixed seed gives the same picture on every run; the unsigned arithmetic wraps by
    // definition.
    uint32_t state = 12345u;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            state = state * 1103515245u + 12345u;
            // Takes bits 16 to 19, since the low bits of such a generator repeat after short
            // periods.
            const int noise = static_cast<int>((state >> 16) & 15);
            const double wave = std::sin(x * 0.049) * std::cos(y * 0.061);
            // Ranges from 85 to 150 (110, plus or minus 25, plus 0 to 15), so all three channels
            // fit a byte without clamping.
            const int g = 110 + static_cast<int>(25 * wave) + noise;
            grass.SetPixel(x, y, ArtRgb(static_cast<uint32_t>(g / 2), static_cast<uint32_t>(g), static_cast<uint32_t>(g / 4)));
        }
    if (!ArtSave(grass, "images\\bttl\\terrain\\sample_grass.bmp", &error))
        return false;

    // Buildings and a tree, as OBJ files and together as one mesh list.
    SObj house;
    AddBox(house, 0, 0, 120, 70, 90, 50);
    SObj tower;
    AddBox(tower, 0, 0, 60, 180, 60, 40);
    const struct
    {
        const char* name;
        SObj obj;
        int32_t id;
    } objects[] = {{"sample_house", house, 1}, {"sample_tower", tower, 2}, {"sample_tree", TreeObj(), 3}};
    CMeshList objectList;
    for (const auto& o : objects)
    {
        const std::string text = ObjText(o.obj, o.name);
        if (!WriteText(std::string("data\\bttl3d\\objs\\") + o.name + ".obj", text, error))
            return false;
        // The id serves both as the mesh's id and as its texture's.
        auto mesh = LoadObjMesh(text, o.id, o.id);
        if (!mesh)
        {
            error = std::string("the sample mesh ") + o.name + " does not load";
            return false;
        }
        objectList.Append(std::move(mesh));
    }
    if (!WriteMeshList("data\\bttl3d\\objs\\sample_objects.bvm", objectList, error))
        return false;

    // The creature's four frames.
    for (int frame = 1; frame <= 4; ++frame)
    {
        char path[96];
        // File names count from 1 while CreatureObj counts from 0.
        std::snprintf(path, sizeof(path), "data\\bttl3d\\objs\\Dorselmonster_fm%d.obj", frame);
        if (!WriteText(path, ObjText(CreatureObj(frame - 1), "creature frame"), error))
            return false;
    }
    return true;
}
