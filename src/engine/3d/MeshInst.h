// CMeshInst places a mesh in the world; CMeshInstList keeps instances in draw order.
#pragma once

#include "engine/3d/Math3D.h"

#include <cstdint>
#include <vector>

class CMesh;

class CMeshInst
{
public:
    CMeshInst() = default;
    virtual ~CMeshInst() = default;

    // The texture id of the mesh's first material (-1 without a mesh or material).
    int32_t GetTextureId() const;

    int32_t m_nLayer = 0;        // first key of the draw order
    float m_fBlend = 1.0f;       // weight of frame B when interpolating
    int32_t m_nFrameA = 0;
    int32_t m_nFrameB = 0;
    CVec3f m_Position;
    CQuat m_Rotation;
    float m_fScale = 1.0f;
    CMesh* m_pMesh = nullptr;    // not owned
    bool m_bStatic = false;      // compiled into display lists
    bool m_bCollect = false;     // handed out by the scene's CollectFlaggedMeshes
    int32_t m_nId = 0;
};

// Instance pointers in draw order (not owned).
class CMeshInstList
{
public:
    CMeshInstList() = default;
    virtual ~CMeshInstList() = default;

    // The first instance with the id, or null.
    CMeshInst* Find(int32_t nId) const;
    // Stable sort into draw order: layer, then the texture id of the mesh's first material, then id.
    void Sort();
    // True when a draws before b.
    static bool DrawsBefore(const CMeshInst* a, const CMeshInst* b);

    std::vector<CMeshInst*> m_Items;
};
