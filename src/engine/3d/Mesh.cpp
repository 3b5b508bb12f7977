/*
 * Fills, checks, saves and empties a mesh whose counts, frame slots and face indices have to agree
 * with one another. Read clears the mesh, takes header, frames, faces and texture coordinates in
 * file order, checks the face indices and ends with a single face group; a failure on the way
 * leaves the mesh empty. LoadFrame chooses between the OBJ loader and Read, and needs
 * SetFrameCount to have made the slot first. Counts are stored beside the vectors, so a change to
 * one must be matched in the other.
 */
#include "engine/3d/Mesh.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "engine/3d/ObjLoader.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bytes of the smallest frame record (version 2 with no vectors) and face record (version 3).
constexpr uint32_t MIN_FRAME_BYTES = 12;
// A version number and nine int32 indices: 4 + 36 = 40. The older face versions are longer.
constexpr uint32_t MIN_FACE_BYTES = 40;
} // namespace

void CMesh::SetFrameCount(int32_t n)
{
    m_nFrames = std::max(0, n);
    // Clearing first releases the old frames; resize alone would keep those in the surviving
    // slots.
    m_Frames.clear();
    m_Frames.resize(static_cast<size_t>(m_nFrames));
}

void CMesh::SetTexCoordCount(int32_t n)
{
    m_nTexCoords = std::max(0, n);
    m_TexCoords.assign(static_cast<size_t>(m_nTexCoords), CTexCoord());
}

// The -1 for a missing material equals the id of an untextured one, so only the log tells the two
// apart.
int32_t CMesh::GetMaterialTexture(int32_t nMaterial) const
{
    if (nMaterial < 0 || static_cast<size_t>(nMaterial) >= m_Materials.size())
    {
        WLIB_Log(100, "CMesh::GetMaterialTexture - mesh %d has no material %d\n", m_nId, nMaterial);
        return -1;
    }
    return m_Materials[static_cast<size_t>(nMaterial)].m_nTextureId;
}

void CMesh::SetMaterialTexture(int32_t nTextureId, int32_t nMaterial)
{
    if (nMaterial < 0 || static_cast<size_t>(nMaterial) >= m_Materials.size())
    {
        WLIB_Log(100, "CMesh::SetMaterialTexture - mesh %d has no material %d\n", m_nId, nMaterial);
        return;
    }
    m_Materials[static_cast<size_t>(nMaterial)].m_nTextureId = nTextureId;
}

CFrameData* CMesh::GetFrame(int32_t nFrame) const
{
    if (nFrame < 0 || static_cast<size_t>(nFrame) >= m_Frames.size())
        return nullptr;
    return m_Frames[static_cast<size_t>(nFrame)].get();
}

// Builds the index list 0 to m_nFaces - 1, so m_nFaces must already match the size of m_Faces.
void CMesh::MakeSingleGroup()
{
    m_FaceGroups.clear();
    CFaceGroup group;
    group.m_Faces.resize(static_cast<size_t>(m_nFaces));
    for (int32_t i = 0; i < m_nFaces; ++i)
        group.m_Faces[static_cast<size_t>(i)] = i;
    group.m_nMaterial = 0;
    m_FaceGroups.push_back(std::move(group));
}

bool CMesh::LoadFrame(const char* pszPath, int32_t nFrame)
{
    if (!pszPath)
        return true;
    // The range is checked for both file types, so even a binary mesh is refused while the frame
    // count is 0.
    if (nFrame < 0 || nFrame >= m_nFrames)
    {
        WLIB_Log(100, "CMesh::LoadFrame - frame %d of mesh %d with %d frames (%s)\n", nFrame, m_nId, m_nFrames,
                 pszPath);
        return true;
    }
    const size_t length = std::strlen(pszPath);
    // The length test keeps the pointer inside the string: "tank.obj" has 8 characters, so the
    // extension starts at 5. A shorter path gets an empty extension and ends in the logged branch.
    const char* ext = length >= 3 ? pszPath + length - 3 : "";
    if (std::strcmp(ext, "obj") == 0)
    {
        CObjLoader loader;
        loader.LoadObj(this, nFrame, pszPath);
    }
    else if (std::strcmp(ext, "bvm") == 0)
    {
        CMyFile file;
        if (file.Open(pszPath, "rb"))
        {
            // The frame index plays no part here: the file's own frames, faces and id replace
            // those of the mesh.
            Read(file);
            file.Close();
        }
        else
            WLIB_Log(75, "CMesh::LoadFrame - Could not open file %s\n", pszPath);
    }
    else
        WLIB_Log(75, "CMesh::LoadFrame - Could not open file %s:  Unkown extension\n", pszPath);
    return true;
}

void CMesh::FreeFrames(bool bResetId)
{
    m_Frames.clear();
    m_Faces.clear();
    m_TexCoords.clear();
    m_FaceGroups.clear();
    m_Materials.clear();
    m_nFrames = 0;
    m_nFaces = 0;
    m_nVertices = 0;
    m_nNormals = 0;
    m_nTexCoords = 0;
    if (bResetId)
        m_nId = -1;
}

// All frames share the faces, so the limits are the smallest counts among the mesh fields and the
// filled frames: a field of 100 with frames of 100 and 80 vertices allows indices 0 to 79. Empty
// slots are skipped, and -1 is accepted for texture coordinates only.
bool CMesh::FacesAreValid() const
{
    int32_t nVertices = m_nVertices;
    int32_t nNormals = m_nNormals;
    for (const auto& frame : m_Frames)
        if (frame)
        {
            nVertices = std::min(nVertices, frame->GetVertexCount());
            nNormals = std::min(nNormals, frame->GetNormalCount());
        }
    for (const CFace& face : m_Faces)
        for (int i = 0; i < 3; ++i)
        {
            if (face.m_nVertex[i] < 0 || face.m_nVertex[i] >= nVertices || face.m_nNormal[i] < 0 ||
                face.m_nNormal[i] >= nNormals || face.m_nTexCoord[i] < -1 || face.m_nTexCoord[i] >= m_nTexCoords)
                return false;
        }
    return true;
}

int32_t CMesh::Read(CMyFile& file)
{
    // A later record can fail after the header's id has replaced m_nId, so the old id is kept for
    // the failure path to restore.
    const int32_t nKeepId = m_nId;
    FreeFrames(false);
    auto fail = [&](const char* what)
    {
        WLIB_Log(100, "CMesh::Read - damaged mesh file: %s\n", what);
        FreeFrames(false);
        m_nId = nKeepId;
        return -1;
    };

    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return fail("no version");
    if (nVersion != 1)
    {
        WLIB_Log(100, "CMesh::Read - unknown mesh version %d\n", nVersion);
        return -1;
    }
    int32_t nFaces = 0, nId = 0, nVertices = 0, nNormals = 0, nFrames = 0, nReserved = 0;
    uint8_t nFlag = 0;
    if (!file.Read(nFaces) || !file.Read(nId) || !file.Read(nVertices) || !file.Read(nNormals) ||
        !file.Read(nFrames) || !file.Read(nReserved) || !file.Read(nFlag))
        return fail("short header");
    // Frame and face counts size arrays below and are therefore bounded first. Vertex and normal
    // counts size nothing here, as each frame record brings its own, so a sign check is enough.
    if (nVertices < 0 || nNormals < 0 || !WLIB_CountFits(file, nFrames, MIN_FRAME_BYTES) ||
        !WLIB_CountFits(file, nFaces, MIN_FACE_BYTES))
        return fail("counts beyond the file");

    m_nFaces = nFaces;
    m_nId = nId;
    m_nVertices = nVertices;
    m_nNormals = nNormals;
    m_nReserved = nReserved;
    m_bMesh = nFlag != 0;
    SetFrameCount(nFrames);
    for (int32_t i = 0; i < nFrames; ++i)
    {
        auto frame = std::make_unique<CFrameData>();
        if (!frame->Read(file))
            return fail("frame record");
        m_Frames[static_cast<size_t>(i)] = std::move(frame);
    }
    m_Faces.resize(static_cast<size_t>(nFaces));
    for (CFace& face : m_Faces)
    {
        if (!face.Read(file))
            return fail("face record");
        // CFace::Read doesn't touch this back pointer, so it is set here.
        face.m_pMesh = this;
    }
    int32_t nTexCoords = 0;
    int32_t nTextureId = 0;
    if (!file.Read(nTexCoords) || !file.Read(nTextureId))
        return fail("no texture coordinates");
    if (!WLIB_CountFits(file, nTexCoords, 8))
        return fail("texture-coordinate count beyond the file");
    // The file holds one texture id and no other material settings, so the rest take the CMaterial
    // defaults.
    m_Materials.assign(1, CMaterial());
    m_Materials[0].m_nTextureId = nTextureId;
    SetTexCoordCount(nTexCoords);
    for (CTexCoord& t : m_TexCoords)
        if (!file.Read(t.u) || !file.Read(t.v))
            return fail("short texture coordinates");
    // This has to wait until frames, faces and the texture-coordinate count are all in place,
    // since it compares them with each other.
    if (!FacesAreValid())
        return fail("a face names a vertex, normal or texture coordinate the mesh lacks");
    MakeSingleGroup();
    return m_nFaces;
}

bool CMesh::Write(CMyFile& file) const
{
    // The header takes its counts from the fields while the loops below walk the vectors; if they
    // disagree, a reader loses its place in the file.
    bool ok = file.Write(int32_t(1)) && file.Write(m_nFaces) && file.Write(m_nId) && file.Write(m_nVertices) &&
              file.Write(m_nNormals) && file.Write(m_nFrames) && file.Write(m_nReserved) &&
              file.Write(static_cast<uint8_t>(m_bMesh ? 1 : 0));
    // An empty slot turns the result false and stops further output, but the header has already
    // been written by then.
    for (const auto& frame : m_Frames)
        ok = ok && frame && frame->Write(file);
    for (const CFace& face : m_Faces)
        ok = ok && face.Write(file);
    // Only the texture id of material 0 is saved, or -1 without materials; face groups are not
    // stored, and Read builds a single one.
    ok = ok && file.Write(m_nTexCoords) && file.Write(m_Materials.empty() ? int32_t(-1) : m_Materials[0].m_nTextureId);
    for (const CTexCoord& t : m_TexCoords)
        ok = ok && file.Write(t.u) && file.Write(t.v);
    return ok;
}
