/*
 * Turns a height picture into terrain altitudes; the base map is flat and answers 0 everywhere.
 * LoadData or Read fills the picture, and the world size in m_nWidth and m_nDepth sets how far
 * apart its pixels lie. An altitude query converts the point to a pixel cell, takes heights from
 * the picture or from a table built beforehand, and interpolates inside the cell. Read and Write
 * nest the records: the derived one begins with the complete base record.
 */
#include "engine/3d/AltitudeMap.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cmath>

bool CAltitudeMap::LoadData(const char*)
{
    m_bLoaded = true;
    return true;
}

float CAltitudeMap::GetAltitude(const CPt2i&, bool) const
{
    return 0.0f;
}

bool CAltitudeMap::Read(CMyFile& file)
{
    int32_t version = 0;
    uint8_t loaded = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CAltitudeMap::Read - the file ends before the record\n");
        return false;
    }
    if (version != 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CAltitudeMap::Read - unknown version %d\n", version);
        return false;
    }
    if (!file.Read(loaded))
    {
        WLIB_Log(75, "CAltitudeMap::Read - the file ends before the loaded flag\n");
        return false;
    }
    // Set only after both reads succeed, so a short or unknown record leaves the flag as it was.
    m_bLoaded = loaded != 0;
    return true;
}

bool CAltitudeMap::Write(CMyFile& file) const
{
    return file.Write(int32_t{1}) && file.Write(static_cast<uint8_t>(m_bLoaded ? 1 : 0));
}

void CAltitudeMap3D::Clear()
{
    // The world size stays; only the picture and the loaded flag are reset.
    m_Image.Free();
    m_bLoaded = false;
}

bool CAltitudeMap3D::LoadData(const char* pszPath)
{
    WLIB_Log(25, "Entering CAltitudeMap: LoadData\n");
    if (!pszPath || FAILED(m_Image.LoadBmp(pszPath)))
        WLIB_Log(75, "CAltitudeMap3D::LoadData - cannot load %s\n", pszPath ? pszPath : "(null)");
    m_bLoaded = true;
    return true;
}

float CAltitudeMap3D::GetScale() const
{
    const int32_t w = m_Image.GetWidth();
    if (m_Image.IsEmpty() || w < 2 || m_Image.GetHeight() < 1)
        return 0.0f;
    // World units per pixel step: w pixels span w - 1 steps, so a width of 25,600 over 257 pixels
    // gives 100. AltitudeAt divides both axes by this value.
    return static_cast<float>(m_nWidth) / static_cast<float>(w - 1);
}

float CAltitudeMap3D::GetPixelHeight(int32_t x, int32_t y) const
{
    const uint32_t raw = m_Image.GetPixel(x, y);
    switch (m_Image.GetFormat())
    {
    case MYIMAGE_FORMAT_BGR:
        // 255 x 65,793 is 0xFFFFFF, the largest 24-bit value. A grey pixel of level g has the raw
        // value g x 65,793, so level 51 gives 600, the same as index 51 in a palette picture.
        return static_cast<float>(raw) * (3000.0f / (255.0f * 65793.0f));
    case MYIMAGE_FORMAT_BGRA:
        // The alpha byte is no part of the height.
        return static_cast<float>(raw & 0xFFFFFFu) * (3000.0f / (255.0f * 65793.0f));
    case MYIMAGE_FORMAT_565:
    case MYIMAGE_FORMAT_555:
        // A 16-bit value over its whole range, so that heights stay within 0 .. 3,000.
        return static_cast<float>(raw & 0xFFFFu) * (3000.0f / 65535.0f);
    default:
        // Palette pictures: the index is the grey level (the alpha byte of format 10 is not).
        return static_cast<float>(raw & 0xFFu) * (3000.0f / 255.0f);
    }
}

namespace
{
// The height under a point of the map (CAltitudeMap3D::GetAltitude) with each pixel's height from
// heightAt(column, row).
template <class HeightAt>
float AltitudeAt(const CAltitudeMap3D& map, const CPt2i& point, bool bWorld, HeightAt heightAt)
{
    // The picture must not be empty: with w or h at 0 the clamps below would get an upper bound
    // under their lower one. Both callers test for this first.
    const int32_t w = map.m_Image.GetWidth();
    const int32_t h = map.m_Image.GetHeight();
    double d = point.x;
    double e = point.y;
    double fx = 0.0;
    double fy = 0.0;
    if (bWorld)
    {
        const double s = map.GetScale();
        if (s > 0.0)
        {
            // World coordinates have their origin in the middle of the map, pixels at a corner.
            // With width 25,600 and scale 100, x = 150 becomes 129.5: column 129, fraction 0.5.
            d = (static_cast<double>(point.x) + map.m_nWidth / 2) / s;
            e = (static_cast<double>(point.y) + map.m_nDepth / 2) / s;
        }
        else
            d = e = 0.0;
        fx = d - std::floor(d);
        fy = e - std::floor(e);
    }
    // Clamped in double first: the conversion of a value outside int's range is undefined.
    const int32_t column = static_cast<int32_t>(std::clamp(d, 0.0, static_cast<double>(w - 1)));
    const int32_t row = static_cast<int32_t>(std::clamp(e, 0.0, static_cast<double>(h - 1)));
    const double h00 = heightAt(column, row);
    double h10 = h00;
    double h01 = h00;
    double h11 = h00;
    // The last column and row have no neighbour to read, so all four corners keep h00 and the
    // result is flat there.
    if (column < w - 1 && row < h - 1)
    {
        h10 = heightAt(column + 1, row);
        h11 = heightAt(column + 1, row + 1);
        h01 = heightAt(column, row + 1);
    }
    double result;
    // The cell is split into two triangles along the diagonal from h10 to h01, where both formulas
    // agree. With h00 = 0, h10 = 100, h01 = 200, h11 = 400, fx = 0.75 and fy = 0.5, the sum 1.25
    // selects the h11 side: 400 - 50 - 150 = 200. Pixel queries have zero fractions and return
    // h00.
    if (fx + fy > 1.0)
        result = h11 + (h01 - h11) * (1.0 - fx) + (h10 - h11) * (1.0 - fy);
    else
        result = h00 + fx * (h10 - h00) + fy * (h01 - h00);
    return static_cast<float>(result);
}
} // namespace

float CAltitudeMap3D::GetAltitude(const CPt2i& point, bool bWorld) const
{
    if (m_Image.IsEmpty())
        return 0.0f;
    return AltitudeAt(*this, point, bWorld, [this](int32_t x, int32_t y) { return GetPixelHeight(x, y); });
}

std::vector<float> CAltitudeMap3D::GetPixelHeights() const
{
    std::vector<float> heights;
    if (m_Image.IsEmpty())
        return heights;
    const int32_t w = m_Image.GetWidth();
    const int32_t h = m_Image.GetHeight();
    heights.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Row by row, the order in which GetAltitudeFromTable indexes the table.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            heights.push_back(GetPixelHeight(x, y));
    return heights;
}

float CAltitudeMap3D::GetAltitudeFromTable(const CPt2i& point, bool bWorld, const std::vector<float>& heights) const
{
    if (m_Image.IsEmpty())
        return 0.0f;
    const size_t w = static_cast<size_t>(m_Image.GetWidth());
    // Only the size is compared, so the caller must rebuild the table when the picture changes. A
    // table of another size is ignored and the picture is read instead.
    if (heights.size() != w * static_cast<size_t>(m_Image.GetHeight()))
        return GetAltitude(point, bWorld);
    const float* pHeights = heights.data();
    return AltitudeAt(*this, point, bWorld, [pHeights, w](int32_t x, int32_t y)
                      { return pHeights[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; });
}

bool CAltitudeMap3D::Read(CMyFile& file)
{
    Clear();
    if (!CAltitudeMap::Read(file))
        return false;
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CAltitudeMap3D::Read - the file ends before the version\n");
        // The base Read may already have set the loaded flag, so each later failure clears again.
        Clear();
        return false;
    }
    if (version != 1 && version != 2)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CAltitudeMap3D::Read - unknown version %d\n", version);
        Clear();
        return false;
    }
    // Read into locals, so a damaged record leaves the member sizes unchanged.
    int32_t width = 0;
    int32_t depth = 0;
    bool ok = SUCCEEDED(m_Image.ReadBvi(file)) && file.Read(width) && file.Read(depth);
    if (ok && version == 1)
    {
        // Version 1 carries two more integers after the size; they are consumed so that the file
        // position ends behind the record.
        int32_t dropped[2] = {};
        ok = file.Read(dropped[0]) && file.Read(dropped[1]);
    }
    if (!ok || width < 0 || depth < 0 || width > ALTITUDEMAP_MAX_SIDE || depth > ALTITUDEMAP_MAX_SIDE)
    {
        WLIB_Log(75, "CAltitudeMap3D::Read - a damaged record (size %d x %d)\n", width, depth);
        Clear();
        return false;
    }
    m_nWidth = width;
    m_nDepth = depth;
    return true;
}

bool CAltitudeMap3D::Write(CMyFile& file) const
{
    // Always writes version 2, in the order Read expects; the chain stops at the first failed
    // write.
    return CAltitudeMap::Write(file) && file.Write(int32_t{2}) && SUCCEEDED(m_Image.WriteBvi(file)) &&
           file.Write(m_nWidth) && file.Write(m_nDepth);
}
