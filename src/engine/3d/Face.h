// CFace: one triangle of a mesh; each corner names a vertex, a normal and a texture coordinate
// (0-based; a texture-coordinate index of -1 means the face has none).
#pragma once

#include <cstdint>

class CMesh;
class CMyFile;

class CFace
{
public:
    virtual ~CFace() = default;

    // Reads the face record (versions 1, 2 and 3). False (logged) for any other version, a corner
    // count other than 3 or a short file; the face is then unchanged.
    bool Read(CMyFile& file);
    // Writes the newest form (version 3).
    bool Write(CMyFile& file) const;

    CMesh* m_pMesh = nullptr;
    int32_t m_nVertex[3] = {0, 0, 0};
    int32_t m_nNormal[3] = {0, 0, 0};
    int32_t m_nTexCoord[3] = {-1, -1, -1};
};
