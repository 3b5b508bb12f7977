// CFrameData: the vertices and normals of one animation frame of a mesh, with its bounding box.
#pragma once

#include "engine/3d/Math3D.h"

#include <cstdint>
#include <vector>

class CMyFile;

class CFrameData
{
public:
    CFrameData() = default;
    // Both arrays zeroed, the box at the origin and not valid.
    CFrameData(int32_t nVertices, int32_t nNormals);
    virtual ~CFrameData() = default;

    // Reads the frame record (versions 1 and 2). A version-1 box is read and dropped: bounds are
    // always recomputed on first use. False (logged) for another version, a count the file can't
    // hold, or a short file; the frame is then unchanged.
    bool Read(CMyFile& file);
    // Writes version 2.
    bool Write(CMyFile& file) const;

    // The box of the first n vertices (n held to the vertex count); valid afterwards.
    void ComputeBounds(int32_t nVertices);

    int32_t GetVertexCount() const { return static_cast<int32_t>(m_Vertices.size()); }
    int32_t GetNormalCount() const { return static_cast<int32_t>(m_Normals.size()); }

    std::vector<CVec3f> m_Vertices;
    std::vector<CVec3f> m_Normals;
    CVec3f m_BoxMax;
    CVec3f m_BoxMin;
    bool m_bBoundsValid = false;
};
