#include "engine/3d/DetailTexture.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// The smallest decal on file: version, id, centre, size, angle, reserved, empty name.
constexpr uint32_t DETAILTEX_MIN_BYTES = 4 + 4 + 8 + 12 + 4 + 4 + 1;
}

CDetailTextureObj::CDetailTextureObj() = default;
CDetailTextureObj::~CDetailTextureObj() = default;

bool CDetailTextureObj::Read(CMyFile& file)
{
    m_pMesh.reset();
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CDetailTextureObj::Read - the file ends before the record\n");
        return false;
    }
    if (version < 2 || version > 4)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CDetailTextureObj::Read - unknown version %d\n", version);
        return false;
    }
    int32_t value = 0;
    bool ok = file.Read(m_nId) && m_Centre.Read(file) && m_Size.Read(file) && file.Read(m_fAngle) &&
              file.Read(m_Reserved, 4) && file.ReadString(m_szTextureName, DETAILTEX_NAME_CAPACITY);
    if (ok && version >= 3)
        ok = file.Read(value);
    m_nValue = value;
    if (ok && version == 4)
    {
        uint8_t hasMesh = 0;
        ok = file.Read(hasMesh);
        if (ok && hasMesh)
        {
            auto mesh = std::make_unique<CMesh>();
            ok = mesh->Read(file) >= 0;
            if (ok)
                m_pMesh = std::move(mesh);
        }
    }
    if (!ok)
        WLIB_Log(75, "CDetailTextureObj::Read - a damaged version-%d record\n", version);
    return ok;
}

bool CDetailTextureObj::Write(CMyFile& file) const
{
    return file.Write(int32_t{4}) && file.Write(m_nId) && m_Centre.Write(file) && m_Size.Write(file) &&
           file.Write(m_fAngle) && file.Write(m_Reserved, 4) && file.WriteString(m_szTextureName) &&
           file.Write(m_nValue) && file.Write(static_cast<uint8_t>(m_pMesh ? 1 : 0)) &&
           (!m_pMesh || m_pMesh->Write(file));
}

bool CDetailTextureObjList::Read(CMyFile& file)
{
    DeleteAll();
    int32_t version = 0;
    int32_t count = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CDetailTextureObjList::Read - the file ends before the record\n");
        return false;
    }
    if (version != 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CDetailTextureObjList::Read - unknown version %d\n", version);
        return false;
    }
    if (!file.Read(count) || !WLIB_CountFits(file, count, DETAILTEX_MIN_BYTES))
    {
        WLIB_Log(75, "CDetailTextureObjList::Read - a count of %d the file cannot hold\n", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto object = std::make_unique<CDetailTextureObj>();
        if (!object->Read(file))
            return false;
        m_Objects.push_back(std::move(object));
    }
    return true;
}

bool CDetailTextureObjList::Write(CMyFile& file) const
{
    if (!file.Write(int32_t{1}) || !file.Write(static_cast<int32_t>(m_Objects.size())))
        return false;
    for (const auto& object : m_Objects)
        if (!object->Write(file))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The decal's mesh

namespace
{
struct P2
{
    double x = 0.0;
    double z = 0.0;
};

// Whether two triangles of the (x, z) plane meet (touching counts), by separating axes: the normals of
// their six edges.
bool TrianglesMeet(const P2 a[3], const P2 b[3])
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const P2* t = pass == 0 ? a : b;
        for (int i = 0; i < 3; ++i)
        {
            const P2& p = t[i];
            const P2& q = t[(i + 1) % 3];
            const double nx = q.z - p.z;
            const double nz = p.x - q.x;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (int k = 0; k < 3; ++k)
            {
                const double da = a[k].x * nx + a[k].z * nz;
                const double db = b[k].x * nx + b[k].z * nz;
                minA = std::min(minA, da);
                maxA = std::max(maxA, da);
                minB = std::min(minB, db);
                maxB = std::max(maxB, db);
            }
            if (maxA < minB || maxB < minA)
                return false;
        }
    }
    return true;
}
} // namespace

void C3DScene::BuildDetailMesh(const CDetailTextureObj& decal, CMeshInst& inst, const CVec3f& offset) const
{
    CMesh* mesh = inst.m_pMesh;
    if (!mesh)
        return;
    const double pi = 3.14159265358979323846;
    const double a = static_cast<double>(decal.m_fAngle) * pi / 180.0;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const double hx = decal.m_Size.cx / 2.0;
    const double hz = decal.m_Size.cy / 2.0;
    const double local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    P2 c[4];
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (int i = 0; i < 4; ++i)
    {
        c[i].x = decal.m_Centre.x + local[i][0] * ca - local[i][1] * sa;
        c[i].z = decal.m_Centre.y + local[i][0] * sa + local[i][1] * ca;
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minZ = std::min(minZ, c[i].z);
        maxZ = std::max(maxZ, c[i].z);
    }
    const P2 half1[3] = {c[0], c[1], c[2]};
    const P2 half2[3] = {c[0], c[2], c[3]};
    const P2 e1{c[1].x - c[0].x, c[1].z - c[0].z};
    const P2 e2{c[3].x - c[0].x, c[3].z - c[0].z};

    // The taken faces, their vertices and normals renumbered in first-use order.
    std::vector<CVec3f> vertices;
    std::vector<CVec3f> normals;
    std::vector<CFace> faces;
    std::vector<CMeshInst*> terrain;
    CollectFlaggedMeshInsts(terrain);
    for (CMeshInst* t : terrain)
    {
        const CMesh* source = t->m_pMesh;
        if (!source || source == mesh)
            continue;
        CFrameData* first = source->GetFrame(0);
        const CFrameData* frame = source->GetFrame(t->m_nFrameB);
        if (!first || !frame)
            continue;
        if (!first->m_bBoundsValid)
            first->ComputeBounds(source->m_nVertices);
        if (first->m_BoxMax.x < minX || first->m_BoxMin.x > maxX || first->m_BoxMax.z < minZ ||
            first->m_BoxMin.z > maxZ)
            continue;
        std::map<int32_t, int32_t> vertexMap;
        std::map<int32_t, int32_t> normalMap;
        for (const CFace& face : source->m_Faces)
        {
            bool valid = true;
            P2 tri[3];
            for (int k = 0; k < 3; ++k)
            {
                const int32_t vi = face.m_nVertex[k];
                const int32_t ni = face.m_nNormal[k];
                if (vi < 0 || static_cast<size_t>(vi) >= frame->m_Vertices.size() || ni < 0 ||
                    static_cast<size_t>(ni) >= frame->m_Normals.size())
                {
                    valid = false;
                    break;
                }
                tri[k] = {frame->m_Vertices[static_cast<size_t>(vi)].x, frame->m_Vertices[static_cast<size_t>(vi)].z};
            }
            if (!valid || !(TrianglesMeet(tri, half1) || TrianglesMeet(tri, half2)))
                continue;
            CFace copy;
            copy.m_pMesh = mesh;
            for (int k = 0; k < 3; ++k)
            {
                const int32_t vi = face.m_nVertex[k];
                const int32_t ni = face.m_nNormal[k];
                auto v = vertexMap.try_emplace(vi, static_cast<int32_t>(vertices.size()));
                if (v.second)
                    vertices.push_back(frame->m_Vertices[static_cast<size_t>(vi)]);
                auto n = normalMap.try_emplace(ni, static_cast<int32_t>(normals.size()));
                if (n.second)
                    normals.push_back(frame->m_Normals[static_cast<size_t>(ni)]);
                copy.m_nVertex[k] = v.first->second;
                copy.m_nNormal[k] = n.first->second;
                copy.m_nTexCoord[k] = v.first->second;
            }
            faces.push_back(copy);
        }
    }

    const int32_t textureId = mesh->m_Materials.empty() ? -1 : mesh->m_Materials[0].m_nTextureId;
    mesh->FreeFrames(false);
    mesh->m_nVertices = static_cast<int32_t>(vertices.size());
    mesh->m_nNormals = static_cast<int32_t>(normals.size());
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(mesh->m_nVertices, mesh->m_nNormals);
    frame->m_Vertices = vertices;
    frame->m_Normals = normals;
    mesh->m_Frames[0] = std::move(frame);
    mesh->SetTexCoordCount(static_cast<int32_t>(vertices.size()));
    // (x, z) - c0 = s e1 + t e2.
    const double det = e1.x * e2.z - e1.z * e2.x;
    if (det == 0.0)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "C3DScene::BuildDetailMesh - decal %d has no area\n", decal.m_nId);
    }
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const double px = vertices[i].x - c[0].x;
        const double pz = vertices[i].z - c[0].z;
        if (det != 0.0)
            mesh->m_TexCoords[i] = {static_cast<float>((px * e2.z - pz * e2.x) / det),
                                    static_cast<float>((e1.x * pz - e1.z * px) / det)};
    }
    mesh->m_Faces = std::move(faces);
    mesh->m_nFaces = static_cast<int32_t>(mesh->m_Faces.size());
    mesh->m_Materials.assign(1, CMaterial());
    mesh->m_Materials[0].m_nTextureId = textureId;
    WLIB_ASSERT(mesh->m_Materials[0].m_nWrap == 1);
    mesh->MakeSingleGroup();
    inst.m_Position += offset;
}
