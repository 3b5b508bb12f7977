// Detail-texture decals of the battlefield (CDetailTextureObj, CDetailTextureObjList): a texture laid
// over the terrain in a rotated rectangle. The decal's mesh, cut from the terrain, may be stored with it.
//
// Detail-texture record (versions 2-4): int32 version; int32 id; centre (int32 x, y); size (int32 1,
// cx, cy); float angle (degrees); 4 reserved bytes; texture name (text with its 0 byte, at most 255
// characters); version >= 3: int32 value (version 2: 0); version 4: uint8 mesh flag and, when it is
// not 0, a binary mesh (Mesh.h). Written as version 4.
//
// Detail-texture list record: int32 version (1), int32 count, count detail-texture records.
#pragma once

#include "base/Pt2i.h"
#include "base/Size2i.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMesh;
class CMyFile;

constexpr int32_t DETAILTEX_NAME_CAPACITY = 256;

class CDetailTextureObj
{
public:
    CDetailTextureObj();
    virtual ~CDetailTextureObj();
    CDetailTextureObj(const CDetailTextureObj&) = delete;
    CDetailTextureObj& operator=(const CDetailTextureObj&) = delete;

    // Deletes the owned mesh first. False (logged) for another version or a short or damaged record.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    int32_t m_nId = -1;
    CPt2i m_Centre;      // field units
    CSize2i m_Size;      // along the decal's x and z
    float m_fAngle = 0.0f; // degrees
    uint8_t m_Reserved[4] = {};
    char m_szTextureName[DETAILTEX_NAME_CAPACITY] = {};
    int32_t m_nValue = 0;
    std::unique_ptr<CMesh> m_pMesh;
};

class CDetailTextureObjList
{
public:
    // Deletes every object, then reads. False (logged) for another version, a count the file cannot
    // hold or a damaged object; the objects read before stay.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;
    void DeleteAll() { m_Objects.clear(); }
    void Append(std::unique_ptr<CDetailTextureObj> decal) { m_Objects.push_back(std::move(decal)); }

    size_t GetCount() const { return m_Objects.size(); }
    CDetailTextureObj* Get(size_t i) const { return m_Objects[i].get(); }

private:
    std::vector<std::unique_ptr<CDetailTextureObj>> m_Objects;
};
