/*
 * Turns OBJ text into one frame of a mesh in two stages. ParseText collects positions, normals,
 * texture coordinates and faces in the member vectors, with flags recording which statements have
 * been met; Finish then checks the result against the mesh and copies it over, turning 1-based
 * indices into 0-based ones. The member vectors are scratch space for a single load and are
 * emptied before and after it. The checks come before the first write to the mesh, so a rejected
 * text leaves it as it was.
 */
#include "engine/3d/ObjLoader.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "engine/3d/Mesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// Larger OBJ files are taken for damage (the game's models are far smaller).
constexpr uint32_t OBJ_MAX_BYTES = 64u << 20;
// A line is handled in pieces of at most this many characters.
constexpr size_t OBJ_LINE_PIECE = 255;
} // namespace

void CObjLoader::Clear()
{
    m_Vertices.clear();
    m_Normals.clear();
    m_TexCoords.clear();
    m_Faces.clear();
    m_bTexCoords = m_bFaces = m_bNormals = m_bBadFace = false;
}

bool CObjLoader::LoadObj(CMesh* pMesh, int32_t nFrame, const char* pszPath)
{
    WLIB_Log(25, "Entering CObjLoader::LoadObj\n");
    if (!pMesh || !pszPath)
        return false;
    CMyFile file;
    std::string text;
    bool ok = file.Open(pszPath, "rb");
    if (ok)
    {
        const uint32_t nSize = file.GetSize();
        // The size is tested before the buffer is made, so a damaged file cannot cause a huge
        // allocation.
        ok = nSize <= OBJ_MAX_BYTES;
        if (ok)
        {
            text.resize(nSize);
            // An empty file skips the read and counts as success; it is then parsed as a text
            // without statements.
            ok = nSize == 0 || file.Read(text.data(), nSize);
        }
        file.Close();
    }
    if (!ok)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Unable to find or open the file: %s\n", pszPath);
        WLIB_Log(100, "%s", message);
        return false;
    }
    return LoadObjText(pMesh, nFrame, text);
}

bool CObjLoader::LoadObjText(CMesh* pMesh, int32_t nFrame, const std::string& text)
{
    if (!pMesh)
        return false;
    Clear();
    WLIB_Log(25, "Entering CObjLoader::ReadObjFile\n");
    const bool ok = ParseText(text) && Finish(*pMesh, nFrame);
    Clear();
    return ok;
}

bool CObjLoader::ParseText(const std::string& text)
{
    size_t pos = 0;
    char line[OBJ_LINE_PIECE + 1];
    while (pos < text.size())
    {
        // One piece: up to and including a line break, at most 255 characters; CRLF reads as LF.
        size_t n = 0;
        // The rest of a line longer than one piece becomes a piece of its own and is judged by its
        // own first characters.
        while (pos < text.size() && n < OBJ_LINE_PIECE)
        {
            char c = text[pos++];
            if (c == '\r' && pos < text.size() && text[pos] == '\n')
                c = text[pos++];
            line[n++] = c;
            if (c == '\n')
                break;
        }
        line[n] = '\0';

        if (line[0] == 'f')
        {
            CFace face;
            int* v = face.m_nVertex;
            int* t = face.m_nTexCoord;
            int* nn = face.m_nNormal;
            // Indices in the file start at 1, so 0 is free to mean no texture coordinate;
            // FillInMeshInfo turns it into -1.
            t[0] = t[1] = t[2] = 0;
            int matched = 0;
            int wanted = 0;
            if (m_bTexCoords && m_bNormals)
            {
                wanted = 9;
                matched = std::sscanf(line, "f %d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &nn[0], &v[1], &t[1],
                                      &nn[1], &v[2], &t[2], &nn[2]);
            }
            else if (m_bTexCoords)
            {
                wanted = 6;
                matched = std::sscanf(line, "f %d/%d %d/%d %d/%d", &v[0], &t[0], &v[1], &t[1], &v[2], &t[2]);
                for (int i = 0; i < 3; ++i)
                    nn[i] = v[i];
            }
            else
            {
                wanted = 3;
                matched = std::sscanf(line, "f %d %d %d", &v[0], &v[1], &v[2]);
                for (int i = 0; i < 3; ++i)
                    nn[i] = v[i];
            }
            // sscanf returns how many numbers it stored. Where the v/t/n form is expected, "f 1/1
            // 2/2 3/3" stores 2 of 9 and marks the text as bad. The face is still stored, but
            // ParseText then fails and nothing uses it.
            if (matched != wanted)
                m_bBadFace = true;
            m_Faces.push_back(face);
            m_bFaces = true;
        }
        else if (line[0] == 'v' && line[1] == ' ')
        {
            CVec3f p;
            std::sscanf(line, "v %f %f %f", &p.x, &p.y, &p.z);
            m_Vertices.push_back(p);
        }
        else if (line[0] == 'v' && line[1] == 'n')
        {
            CVec3f p;
            std::sscanf(line, "vn %f %f %f", &p.x, &p.y, &p.z);
            m_Normals.push_back(p);
            m_bNormals = true;
        }
        else if (line[0] == 'v' && line[1] == 't')
        {
            float u = 0.0f, vv = 0.0f;
            std::sscanf(line, "vt %f %f", &u, &vv);
            m_TexCoords.push_back(u);
            m_TexCoords.push_back(vv);
            m_bTexCoords = true;
        }
    }
    if (m_bBadFace)
    {
        WLIB_Log(100, "CObjLoader - a face line does not match its form\n");
        return false;
    }
    return true;
}

// Compares two index bases: faces just parsed still count from 1, so with 8 vertices the index 8
// is allowed, while faces already in the mesh count from 0 and must stay at 7 or below. It has to
// run before FillInMeshInfo, which changes the mesh whose faces decide the case.
bool CObjLoader::Validate(const CMesh& mesh) const
{
    const int32_t nVertices = static_cast<int32_t>(m_Vertices.size());
    const int32_t nNormals = m_bNormals ? static_cast<int32_t>(m_Normals.size()) : nVertices;
    const int32_t nTex = static_cast<int32_t>(m_TexCoords.size() / 2);
    if (mesh.m_Faces.empty())
    {
        // This file's faces become the mesh's: they must name what this file has and what every frame
        // loaded before has (a first frame without faces leaves the faces to a later one). Without
        // normals in the file a face's normals are its vertices.
        for (const CFace& face : m_Faces)
            for (int i = 0; i < 3; ++i)
                if (face.m_nVertex[i] < 1 || face.m_nVertex[i] > nVertices || face.m_nNormal[i] < 1 ||
                    face.m_nNormal[i] > nNormals || face.m_nTexCoord[i] < 0 || face.m_nTexCoord[i] > nTex)
                    return false;
        for (const auto& frame : mesh.m_Frames)
        {
            if (!frame)
                continue;
            // A frame loaded earlier may hold fewer vertices than this file. If it has 6 and a new
            // face names vertex 7, the face would point past the end of that frame, so the file is
            // refused.
            const int32_t nFrameVertices = frame->GetVertexCount();
            const int32_t nFrameNormals = frame->GetNormalCount();
            for (const CFace& face : m_Faces)
                for (int i = 0; i < 3; ++i)
                {
                    const int32_t nNormal = m_bNormals ? face.m_nNormal[i] : face.m_nVertex[i];
                    if (face.m_nVertex[i] > nFrameVertices || nNormal > nFrameNormals)
                        return false;
                }
        }
        return true;
    }
    // Later frames keep the first frame's faces: their vertices and normals must be there.
    for (const CFace& face : mesh.m_Faces)
        for (int i = 0; i < 3; ++i)
            if (face.m_nVertex[i] >= nVertices || face.m_nNormal[i] >= nNormals || face.m_nTexCoord[i] >= nTex)
                return false;
    return true;
}

// Order matters: the range check protects the index into m_Frames, Validate has to see the mesh
// before it is changed, and ComputeNormals needs the frame and the 0-based faces that
// FillInMeshInfo leaves.
bool CObjLoader::Finish(CMesh& mesh, int32_t nFrame)
{
    if (nFrame < 0 || nFrame >= mesh.m_nFrames)
    {
        WLIB_Log(100, "CObjLoader - frame %d of a mesh with %d frames\n", nFrame, mesh.m_nFrames);
        return false;
    }
    if (!Validate(mesh))
    {
        WLIB_Log(100, "CObjLoader - a face names a vertex, normal or texture coordinate the file lacks\n");
        return false;
    }
    FillInMeshInfo(mesh, nFrame);
    ComputeNormals(mesh, nFrame);
    // The first material, or a default one, is copied out before assign, because assign must not
    // be given a reference into the vector it replaces.
    CMaterial material = mesh.m_Materials.empty() ? CMaterial() : mesh.m_Materials[0];
    mesh.m_Materials.assign(1, material);
    mesh.MakeSingleGroup();
    return true;
}

void CObjLoader::FillInMeshInfo(CMesh& mesh, int32_t nFrame)
{
    WLIB_Log(25, "Entering CObjLoader::FillInMeshInfo\n");
    const int32_t nVertices = static_cast<int32_t>(m_Vertices.size());
    const int32_t nTex = static_cast<int32_t>(m_TexCoords.size() / 2);
    mesh.m_nVertices = nVertices;
    mesh.SetTexCoordCount(nTex);
    for (int32_t i = 0; i < nTex; ++i)
        mesh.m_TexCoords[static_cast<size_t>(i)] = {m_TexCoords[2 * static_cast<size_t>(i)],
                                                    m_TexCoords[2 * static_cast<size_t>(i) + 1]};
    mesh.m_nNormals = m_bNormals ? static_cast<int32_t>(m_Normals.size()) : nVertices;

    // Only a mesh without faces takes them from this file; a later frame's own face lines are
    // parsed but dropped. A plain corner naming vertex 3 is stored as vertex 2, normal 2 and
    // texture coordinate -1.
    if (mesh.m_Faces.empty())
    {
        mesh.m_nFaces = static_cast<int32_t>(m_Faces.size());
        mesh.m_Faces = m_Faces;
        for (CFace& face : mesh.m_Faces)
        {
            face.m_pMesh = &mesh;
            for (int i = 0; i < 3; ++i)
            {
                --face.m_nVertex[i];
                --face.m_nNormal[i];
                --face.m_nTexCoord[i];
            }
        }
    }
    auto& slot = mesh.m_Frames[static_cast<size_t>(nFrame)];
    if (!slot)
    {
        slot = std::make_unique<CFrameData>(nVertices, mesh.m_nNormals);
        slot->m_Vertices = m_Vertices;
        // Without normals in the file the frame gets one placeholder per vertex, which
        // ComputeNormals replaces later in Finish.
        if (m_bNormals)
            slot->m_Normals = m_Normals;
        else
            slot->m_Normals.assign(static_cast<size_t>(mesh.m_nNormals), CVec3f(1.0f, 0.0f, 0.0f));
        slot->ComputeBounds(nVertices);
    }
}

// Gives each vertex the reversed, normalised sum of the vectors of the faces around it. The cross
// product is as long as twice the triangle's area, so large faces count for more. For (0,0,0),
// (1,0,0), (0,1,0) the vector is (0,0,1) and the stored normal (0,0,-1). Does nothing when the
// file brought its own normals.
void CObjLoader::ComputeNormals(CMesh& mesh, int32_t nFrame)
{
    if (m_bNormals)
        return;
    CFrameData* frame = mesh.GetFrame(nFrame);
    if (!frame)
        return;
    const size_t nVertices = frame->m_Vertices.size();
    std::vector<CVec3f> sums(nVertices);
    std::vector<int32_t> counts(nVertices, 0);
    // Each face adds its face vector once to every vertex at one of its corners, in face order, so
    // every vertex sums its faces in the order the file lists them.
    for (const CFace& face : mesh.m_Faces)
    {
        const CVec3f& v0 = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[0])];
        const CVec3f& v1 = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[1])];
        const CVec3f& v2 = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[2])];
        const CVec3f nf = (v1 - v0).Cross(v2 - v1);
        for (int i = 0; i < 3; ++i)
        {
            // A face with corners 5, 5, 9 counts once for vertex 5: the second 5 is skipped.
            const int32_t k = face.m_nVertex[i];
            if ((i > 0 && face.m_nVertex[0] == k) || (i > 1 && face.m_nVertex[1] == k))
                continue;
            sums[static_cast<size_t>(k)] += nf;
            ++counts[static_cast<size_t>(k)];
        }
    }
    frame->m_Normals.resize(nVertices);
    for (size_t i = 0; i < nVertices; ++i)
    {
        CVec3f n;
        if (counts[i] == 0)
        {
            // A vertex of no face: the vector division by zero gives the largest float everywhere.
            const float big = std::numeric_limits<float>::max();
            // Each part is big / big = 1, so such a vertex ends with (1,1,1) normalised, about
            // 0.577 in each direction.
            n = CVec3f(big, big, big) / big;
        }
        else
            n = sums[i] / -static_cast<float>(counts[i]);
        frame->m_Normals[i] = n.Normalized();
    }
    mesh.m_nNormals = static_cast<int32_t>(nVertices);
    // With one normal per vertex now, a corner's normal index has to be its vertex index.
    for (CFace& face : mesh.m_Faces)
        for (int i = 0; i < 3; ++i)
            face.m_nNormal[i] = face.m_nVertex[i];
}
