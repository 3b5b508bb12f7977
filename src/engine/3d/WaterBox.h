// Water areas of the battlefield (CWaterBox, CWaterBoxList) and the mesh of one water area.
//
// Water-box record (versions 1-3): int32 version; area (float-rectangle record: int32 1, left, top,
// right, bottom); version >= 2: texture rectangle (same record); float water level; texture name
// (text with its 0 byte, at most 255 characters); version 3: float tilt along z, float tilt along x
// (degrees). Version 1 gets the texture rectangle (0, 0, 20, 20); versions 1 and 2 get both tilts 0.
// Written as version 3.
//
// Water-box list record: int32 version (1), int32 count, count water-box records.
#pragma once

#include "base/FloatRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMeshInst;
class CMyFile;

constexpr int32_t WATERBOX_NAME_CAPACITY = 256;

class CWaterBox
{
public:
    CWaterBox() = default;
    virtual ~CWaterBox() = default;

    // False (logged) for another version or a short or damaged record; the box is then unchanged.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    CFloatRect m_Area;         // field units; y = world z
    float m_fWaterLevel = 0.0f;
    float m_fTiltZ = 0.0f;     // degrees
    float m_fTiltX = 0.0f;     // degrees
    CFloatRect m_TexRect;      // texture coordinates
    int32_t m_nTextureId = -1;
    char m_szTextureName[WATERBOX_NAME_CAPACITY] = {};
};

class CWaterBoxList
{
public:
    // Deletes the boxes held, then reads. False (logged) for another version, a count the file cannot
    // hold, or a damaged box; the boxes read before the damage stay.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;
    void DeleteAll() { m_Boxes.clear(); }

    size_t GetCount() const { return m_Boxes.size(); }
    CWaterBox* Get(size_t i) const { return m_Boxes[i].get(); }
    void Append(std::unique_ptr<CWaterBox> box) { m_Boxes.push_back(std::move(box)); }

private:
    std::vector<std::unique_ptr<CWaterBox>> m_Boxes;
};

// Makes the instance's mesh the box's water quad: the area at the water level, tilted so that with a
// tilt t along z the edge at the area's bottom lies |top - bottom| / 2 x sin t higher and the edge at
// its top as much lower (along x likewise between left and right). The mesh keeps the texture id of
// its first material. Nothing without a mesh.
void BuildWaterMesh(const CWaterBox& box, CMeshInst& inst);
