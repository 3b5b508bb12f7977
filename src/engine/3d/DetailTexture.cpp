/*
 * Reads and writes decals and their list as versioned records. Decal versions 2 to 4 are accepted,
 * with later ones adding a value and then an optional mesh, and writing produces version 4. Reads
 * are chained so that the first failure stops the rest of the record, and the list stops at the
 * first decal that fails.
 */
#include "engine/3d/DetailTexture.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "engine/3d/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// The smallest decal on file: version, id, centre, size, angle, reserved, empty name.
constexpr uint32_t DETAILTEX_MIN_BYTES = 4 + 4 + 8 + 12 + 4 + 4 + 1;
}

// Defined here, where Mesh.h makes CMesh a complete type, as deleting the held mesh requires.
CDetailTextureObj::CDetailTextureObj() = default;
CDetailTextureObj::~CDetailTextureObj() = default;

bool CDetailTextureObj::Read(CMyFile& file)
{
    // Dropped first, so that an object read again from a record without a mesh does not keep its
    // old one.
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
    // Version 2 has no such field and gets 0, which also replaces the value of an earlier read.
    m_nValue = value;
    if (ok && version == 4)
    {
        uint8_t hasMesh = 0;
        ok = file.Read(hasMesh);
        if (ok && hasMesh)
        {
            auto mesh = std::make_unique<CMesh>();
            // The mesh reports failure as a negative number, not as false. It stays in a local
            // until it has been read whole, so a damaged one is freed and the decal has none.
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
    // The order must match Read. The value and the mesh flag are written even when zero, because a
    // version 4 reader expects both.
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
    // The count is checked against the smallest record, 37 bytes, before any decal is created.
    if (!file.Read(count) || !WLIB_CountFits(file, count, DETAILTEX_MIN_BYTES))
    {
        WLIB_Log(75, "CDetailTextureObjList::Read - a count of %d the file cannot hold\n", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto object = std::make_unique<CDetailTextureObj>();
        // The decals read before the failing one stay in the list.
        if (!object->Read(file))
            return false;
        m_Objects.push_back(std::move(object));
    }
    return true;
}

bool CDetailTextureObjList::Write(CMyFile& file) const
{
    // The count goes first because Read needs it to know how many records follow.
    if (!file.Write(int32_t{1}) || !file.Write(static_cast<int32_t>(m_Objects.size())))
        return false;
    for (const auto& object : m_Objects)
        if (!object->Write(file))
            return false;
    return true;
}
