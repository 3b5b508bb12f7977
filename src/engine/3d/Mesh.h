// CMesh: an animated triangle mesh of the 3-D engine. Frames (one vertex and normal set each) share
// the faces, texture coordinates, materials and face groups. A mesh is loaded frame by frame from OBJ
// files (ObjLoader.h), read whole from the engine's binary mesh file (extension "bvm"), or built in
// code.
//
// Binary mesh file (little-endian): int32 version (1), face count, id, vertex count, normal count,
// frame count, reserved; uint8 mesh flag; the frame records (FrameData.h); the face records (Face.h);
// int32 texture-coordinate count; int32 texture id of the single material; the (u, v) float pairs.
// The reader bounds every count by what the file holds and refuses faces that name a vertex, normal or
// texture coordinate the mesh lacks.
#pragma once

#include "engine/3d/Face.h"
#include "engine/3d/FrameData.h"
#include "engine/3d/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

struct CTexCoord
{
    float u = 0.0f;
    float v = 0.0f;
};

// The faces drawn with one material.
struct CFaceGroup
{
    std::vector<int32_t> m_Faces;
    int32_t m_nMaterial = 0;
};

class CMesh
{
public:
    CMesh() = default;
    virtual ~CMesh() = default;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    void SetId(int32_t nId) { m_nId = nId; }
    int32_t GetId() const { return m_nId; }
    // Frame count := n; the frame vector gets n empty slots (existing frames are released).
    void SetFrameCount(int32_t n);
    // A new array of n (u, v) pairs at zero.
    void SetTexCoordCount(int32_t n);
    bool HasFrames() const { return m_nFrames > 0; }
    // The texture id of a material; -1 for an index the mesh lacks (logged).
    int32_t GetMaterialTexture(int32_t nMaterial) const;
    void SetMaterialTexture(int32_t nTextureId, int32_t nMaterial);

    // Loads one frame by the path's last three characters (case-sensitive): "obj" through a fresh
    // OBJ loader, "bvm" reads the whole binary mesh (every frame); anything else is logged. True in
    // every case, as callers expect; the frame slot stays empty when nothing could be loaded.
    bool LoadFrame(const char* pszPath, int32_t nFrame);

    // Reads the binary mesh file. Returns the face count, or -1 when the file is damaged or of an
    // unknown version (logged); the mesh is then left empty (its id kept).
    int32_t Read(CMyFile& file);
    // Writes the binary mesh file (frame records in version 2, faces in version 3). Every frame slot
    // must be filled.
    bool Write(CMyFile& file) const;

    // Releases frames, faces and texture coordinates and empties groups and materials; frame, face,
    // vertex, normal and texture-coordinate counts become 0; the id becomes -1 when asked.
    void FreeFrames(bool bResetId);

    // The frame in a slot (null when the slot is empty or out of range).
    CFrameData* GetFrame(int32_t nFrame) const;
    // Faces of every frame must name existing vertices, normals and texture coordinates.
    bool FacesAreValid() const;

    std::vector<CFaceGroup> m_FaceGroups;
    std::vector<std::unique_ptr<CFrameData>> m_Frames;
    std::vector<CFace> m_Faces;
    std::vector<CTexCoord> m_TexCoords;
    bool m_bMesh = true;
    std::vector<CMaterial> m_Materials;
    int32_t m_nFaces = 0;
    int32_t m_nId = -1;
    int32_t m_nVertices = 0;
    int32_t m_nNormals = 0;
    int32_t m_nTexCoords = 0;
    int32_t m_nFrames = 0;
    int32_t m_nReserved = 0;

    // One group holding every face in order, with material 0.
    void MakeSingleGroup();
};
