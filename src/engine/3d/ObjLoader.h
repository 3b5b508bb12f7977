// CObjLoader reads one frame of a CMesh from a Wavefront OBJ text file: vertex positions ("v"),
// normals ("vn"), texture coordinates ("vt") and triangular faces ("f"); every other line is ignored.
// Animated models are one OBJ file per frame, all sharing the faces of the first.
//
// The face form follows the statements seen so far: "v/t/n" corners once "vt" and "vn" lines came
// before, "v/t" once only "vt" lines did, plain "v" otherwise (normals then share the vertex index and
// the face has no texture coordinates). Lines are handled in pieces of at most 255 characters, CRLF or
// LF alike. A face that names a vertex, normal or texture coordinate the file lacks (or that does not
// match its form) makes the file invalid: nothing of it reaches the mesh.
#pragma once

#include "engine/3d/Face.h"
#include "engine/3d/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CMesh;

class CObjLoader
{
public:
    CObjLoader() = default;
    virtual ~CObjLoader() = default;

    // Reads the file (a game path) into the mesh's frame. False when the mesh or path is null, the
    // file cannot be opened or is invalid (logged); the mesh is then unchanged.
    bool LoadObj(CMesh* pMesh, int32_t nFrame, const char* pszPath);
    // The same from text in memory (tests and tools).
    bool LoadObjText(CMesh* pMesh, int32_t nFrame, const std::string& text);
    void Clear();

private:
    bool ParseText(const std::string& text);
    bool Validate(const CMesh& mesh) const;
    void FillInMeshInfo(CMesh& mesh, int32_t nFrame);
    void ComputeNormals(CMesh& mesh, int32_t nFrame);
    bool Finish(CMesh& mesh, int32_t nFrame);

    std::vector<CVec3f> m_Vertices;
    std::vector<CVec3f> m_Normals;
    std::vector<float> m_TexCoords; // u, v pairs
    std::vector<CFace> m_Faces;     // 1-based indices as written
    bool m_bTexCoords = false;
    bool m_bFaces = false;
    bool m_bNormals = false;
    bool m_bBadFace = false;
};
