/*
 * Moves a frame's vertex and normal arrays between memory and a file and computes the box round
 * the vertices. Read fills local arrays and moves them into the frame only once the whole record
 * has arrived; it then clears the box, so ComputeBounds has to run before the box is used. Both
 * directions put normals ahead of vertices, matching the order of the two counts in the record.
 */
#include "engine/3d/FrameData.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>

namespace
{
// The count must be bounded beforehand, because the resize allocates before a single float is
// read.
bool ReadVectors(CMyFile& file, std::vector<CVec3f>& out, int32_t nCount)
{
    out.resize(static_cast<size_t>(nCount));
    for (CVec3f& v : out)
        if (!file.Read(v.x) || !file.Read(v.y) || !file.Read(v.z))
            return false;
    return true;
}

bool WriteVectors(CMyFile& file, const std::vector<CVec3f>& vectors)
{
    for (const CVec3f& v : vectors)
        if (!file.Write(v.x) || !file.Write(v.y) || !file.Write(v.z))
            return false;
    return true;
}
} // namespace

CFrameData::CFrameData(int32_t nVertices, int32_t nNormals)
    : m_Vertices(static_cast<size_t>(std::max(0, nVertices))), m_Normals(static_cast<size_t>(std::max(0, nNormals)))
{
}

bool CFrameData::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    int32_t nNormals = 0;
    int32_t nVertices = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion != 1 && nVersion != 2)
    {
        WLIB_Log(100, "CFrameData::Read - unknown frame version %d\n", nVersion);
        return false;
    }
    if (!file.Read(nNormals) || !file.Read(nVertices))
        return false;
    // A vector takes 12 bytes, and the product is formed in 64 bits because 200,000,000 vectors
    // already need 2,400,000,000 bytes, more than an int32 holds.
    if (nNormals < 0 || nVertices < 0 ||
        (int64_t(nNormals) + int64_t(nVertices)) * 12 > int64_t(WLIB_BytesLeft(file)))
    {
        WLIB_Log(100, "CFrameData::Read - %d normals and %d vertices do not fit in the file\n", nNormals, nVertices);
        return false;
    }
    std::vector<CVec3f> normals;
    std::vector<CVec3f> vertices;
    if (!ReadVectors(file, normals, nNormals) || !ReadVectors(file, vertices, nVertices))
        return false;
    // The 25 trailing bytes (six floats and a flag) must be consumed although unused, or the next
    // record would be read from the wrong place.
    if (nVersion == 1)
    {
        float box[6];
        uint8_t nFlag = 0;
        for (float& f : box)
            if (!file.Read(f))
                return false;
        if (!file.Read(nFlag))
            return false;
    }
    m_Normals = std::move(normals);
    m_Vertices = std::move(vertices);
    m_BoxMax = CVec3f();
    m_BoxMin = CVec3f();
    m_bBoundsValid = false;
    return true;
}

bool CFrameData::Write(CMyFile& file) const
{
    return file.Write(int32_t(2)) && file.Write(GetNormalCount()) && file.Write(GetVertexCount()) &&
           WriteVectors(file, m_Normals) && WriteVectors(file, m_Vertices);
}

void CFrameData::ComputeBounds(int32_t nVertices)
{
    const size_t n = static_cast<size_t>(std::clamp<int32_t>(nVertices, 0, GetVertexCount()));
    if (n == 0)
    {
        m_BoxMax = CVec3f();
        m_BoxMin = CVec3f();
    }
    else
    {
        // Starting from the first vertex keeps the origin out of the box: x values 5 and 8 give 5
        // to 8, not 0 to 8.
        m_BoxMax = m_BoxMin = m_Vertices[0];
        for (size_t i = 1; i < n; ++i)
        {
            const CVec3f& v = m_Vertices[i];
            m_BoxMin = {std::min(m_BoxMin.x, v.x), std::min(m_BoxMin.y, v.y), std::min(m_BoxMin.z, v.z)};
            m_BoxMax = {std::max(m_BoxMax.x, v.x), std::max(m_BoxMax.y, v.y), std::max(m_BoxMax.z, v.z)};
        }
    }
    m_bBoundsValid = true;
}
