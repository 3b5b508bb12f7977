// Height fields of the battlefield: CAltitudeMap (the base, always height 0) and CAltitudeMap3D, a
// picture whose pixel values are heights from 0 to 3,000 over a world area of width x depth units
// centred on the origin (world x from -width/2, world z - the field's y - from -depth/2, integer
// halves), one pixel per GetScale units. Heights between pixel centres are interpolated over the two
// triangles of each cell, split along the diagonal from (column + 1, row) to (column, row + 1).
//
// Records (little-endian):
//   base:  int32 version (1), uint8 loaded flag.
//   3-D:   the base record; int32 version (1 or 2); the picture's "bvi" record; int32 width;
//          int32 depth; version 1 only: two int32 that are read and dropped. Written as version 2.
#pragma once

#include "base/MyImage.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CMyFile;

// The largest world side a map may claim (the battlefields are a few thousand units wide).
constexpr int32_t ALTITUDEMAP_MAX_SIDE = 1 << 20;
// Heights run from 0 to this.
constexpr float ALTITUDEMAP_MAX_HEIGHT = 3000.0f;

class CAltitudeMap
{
public:
    CAltitudeMap() = default;
    virtual ~CAltitudeMap() = default;

    virtual void Clear() { m_bLoaded = false; }
    virtual bool LoadData(const char* pszPath);
    // The height under a world point (bWorld) or at a map pixel.
    virtual float GetAltitude(const CPt2i& point, bool bWorld) const;
    // Two point queries this engine never answers with true.
    virtual bool QueryPoint1(const CPt2i&) const { return false; }
    virtual bool QueryPoint2(const CPt2i&) const { return false; }
    // World units per map pixel.
    virtual float GetScale() const { return 10.0f; }
    // False (logged) for a short file or another version; the map is then not loaded.
    virtual bool Read(CMyFile& file);
    virtual bool Write(CMyFile& file) const;

    bool IsLoaded() const { return m_bLoaded; }

protected:
    bool m_bLoaded = false;
};

class CAltitudeMap3D : public CAltitudeMap
{
public:
    // Width and depth both := nSize.
    explicit CAltitudeMap3D(int32_t nSize = 0) : m_nWidth(nSize), m_nDepth(nSize) {}

    // Frees the picture; not loaded.
    void Clear() override;
    // Loads the picture (a bitmap). True even when it cannot be loaded (logged): the map is then
    // flat, as callers expect.
    bool LoadData(const char* pszPath) override;
    float GetAltitude(const CPt2i& point, bool bWorld) const override;
    // The height of every pixel (GetPixelHeight), row by row; empty without a picture.
    std::vector<float> GetPixelHeights() const;
    // GetAltitude with the pixels' heights read from a table GetPixelHeights gave for the picture as it
    // stands (a table of another size: from the picture).
    float GetAltitudeFromTable(const CPt2i& point, bool bWorld, const std::vector<float>& heights) const;
    // width / (picture width - 1); 0 without a picture (or a picture one pixel wide).
    float GetScale() const override;
    // Clears first. False (logged) for a short or damaged file, a version other than 1 or 2, or a
    // width or depth outside 0 .. ALTITUDEMAP_MAX_SIDE; the map is then cleared.
    bool Read(CMyFile& file) override;
    bool Write(CMyFile& file) const override;

    // The height of one pixel (0 outside the picture): a palette index v (8-bit grey) gives
    // v x 3000 / 255; a 24- or 32-bit grey (v, v, v) the same (alpha ignored); a 16-bit value its share
    // of 65,535 times 3,000.
    float GetPixelHeight(int32_t x, int32_t y) const;

    int32_t m_nWidth;
    int32_t m_nDepth;
    CMyImage m_Image;
};
