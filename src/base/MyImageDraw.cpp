// CMyImage drawing: Draw and Draw2 into raw pixel buffers for every supported combination of draw
// style, source format and destination format; the Blend and BlendBlack tints; the palette blend
// table of 8-bit destinations.
//
// Every combination is its own loop: the style and the two formats are decided once per call and
// pick an instantiation of one template, so the per-pixel code never branches on a format. Blending
// is integer with one division by 256 (a shift) per channel. Reference pictures are compared with
// these exact results, so the arithmetic is kept as it is even where dividing by 255 would be
// "more correct" (opacity 1.0 turns a channel of 255 into 254).
#include "base/MyImage.h"

#include "base/Rect.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{

enum class EOp
{
    Copy,    // styles 0, 1
    Key,     // styles 4, 5
    Alpha,   // styles 6, 7
    Opacity, // styles 8, 9
};

constexpr int BytesOf(int nFormat)
{
    switch (nFormat)
    {
    case MYIMAGE_FORMAT_PAL8:
        return 1;
    case MYIMAGE_FORMAT_PAL8A:
    case MYIMAGE_FORMAT_565:
    case MYIMAGE_FORMAT_555:
        return 2;
    case MYIMAGE_FORMAT_BGR:
        return 3;
    case MYIMAGE_FORMAT_BGRA:
        return 4;
    default:
        return 0;
    }
}

// ---- support matrices: one bit per destination format ------------------------------------------

constexpr unsigned kTo5 = 1u;
constexpr unsigned kTo15 = 2u;
constexpr unsigned kTo20 = 4u;
constexpr unsigned kTo25 = 8u;
constexpr unsigned kTo30 = 16u;
constexpr unsigned kToRgb = kTo15 | kTo20 | kTo25 | kTo30;
constexpr unsigned kToAll = kTo5 | kToRgb;

constexpr unsigned DestBit(int nFormat)
{
    switch (nFormat)
    {
    case MYIMAGE_FORMAT_PAL8:
        return kTo5;
    case MYIMAGE_FORMAT_565:
        return kTo15;
    case MYIMAGE_FORMAT_555:
        return kTo20;
    case MYIMAGE_FORMAT_BGR:
        return kTo25;
    case MYIMAGE_FORMAT_BGRA:
        return kTo30;
    default:
        return 0;
    }
}

// Every loop this file contains (the union of what Draw and Draw2 offer).
constexpr unsigned LoopDests(EOp op, int nSrc)
{
    switch (op)
    {
    case EOp::Copy:
        return nSrc == 5 ? kToAll : nSrc == 25 ? kToRgb : nSrc == 30 ? (kTo25 | kTo30) : 0u;
    case EOp::Key:
        return nSrc == 5 ? kToAll : nSrc == 25 ? kToRgb : 0u;
    case EOp::Alpha:
        return nSrc == 10 ? kToAll : nSrc == 30 ? kToRgb : 0u;
    case EOp::Opacity:
        return nSrc == 5 ? (kTo5 | kTo25 | kTo30) : (nSrc == 25 || nSrc == 30) ? (kTo25 | kTo30) : 0u;
    }
    return 0u;
}

// What Draw offers for a style and source format.
unsigned DrawDests(int nStyle, int nSrc)
{
    switch (nStyle)
    {
    case 0:
        return nSrc == 5 ? kToAll : nSrc == 25 ? kToRgb : nSrc == 30 ? (kTo25 | kTo30) : 0u;
    case 1:
        return nSrc == 5 ? kToRgb : nSrc == 25 ? kToRgb : 0u;
    case 4:
    case 5:
        return LoopDests(EOp::Key, nSrc);
    case 6:
    case 7:
        return LoopDests(EOp::Alpha, nSrc);
    case 8:
    case 9:
        return LoopDests(EOp::Opacity, nSrc);
    default:
        return 0u;
    }
}

// What Draw2 offers when it has to scale.
unsigned Draw2Dests(int nStyle, int nSrc, bool bEnlarge)
{
    switch (nStyle)
    {
    case 0:
    case 1:
        return nSrc == 5 ? kToAll : nSrc == 25 ? kToRgb : (nSrc == 30 && bEnlarge) ? kTo30 : 0u;
    case 4:
    case 5:
    case 6:
    case 7:
        return DrawDests(nStyle, nSrc);
    case 8:
    case 9:
        return nSrc == 5 ? (kTo5 | kTo25 | kTo30) : nSrc == 25 ? (kTo25 | kTo30) : 0u;
    default:
        return 0u;
    }
}

EOp OpForStyle(int nStyle)
{
    switch (nStyle)
    {
    case 4:
    case 5:
        return EOp::Key;
    case 6:
    case 7:
        return EOp::Alpha;
    case 8:
    case 9:
        return EOp::Opacity;
    default:
        return EOp::Copy;
    }
}

// trunc(f x 255) held to 0 .. 255 (NaN gives 0).
uint32_t WeightByte(float f)
{
    if (!(f > 0.0f))
        return 0;
    if (f >= 1.0f)
        return 255;
    return static_cast<uint32_t>(f * 255.0f);
}

// ---- per-pixel operations ------------------------------------------------------------------------

struct PixelParams
{
    const uint32_t* pPalette = nullptr;
    const uint8_t* pTable = nullptr;
    uint32_t dwKey = 0;
    uint8_t byKey0 = 0;
    uint8_t byKey1 = 0;
    uint8_t byKey2 = 0;
    bool bKeyInForce = false; // the opacity styles skip key pixels only then
    uint32_t nOpacity = 0;
};

inline uint32_t Get16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}
inline void Put16(uint8_t* p, uint32_t w)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
}

// The source pixel's 8-bit red, green and blue (palette sources through their palette entry:
// red byte 0, green byte 1, blue byte 2).
template <int S>
inline void FetchRGB(const uint8_t* s, const PixelParams& p, uint32_t& r, uint32_t& g, uint32_t& b)
{
    if constexpr (S == 5 || S == 10)
    {
        const uint32_t e = p.pPalette[s[0]];
        r = e & 0xFFu;
        g = (e >> 8) & 0xFFu;
        b = (e >> 16) & 0xFFu;
    }
    else
    {
        b = s[0];
        g = s[1];
        r = s[2];
    }
}

// The plain conversion: 16-bit layouts drop low bits; format 30 gets alpha 255.
template <int D> inline void StoreRGB(uint8_t* d, uint32_t r, uint32_t g, uint32_t b)
{
    if constexpr (D == 15)
        Put16(d, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    else if constexpr (D == 20)
        Put16(d, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    else
    {
        d[0] = static_cast<uint8_t>(b);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(r);
        if constexpr (D == 30)
            d[3] = 255;
    }
}

inline uint8_t Mix(uint32_t d, uint32_t s, uint32_t a)
{
    return static_cast<uint8_t>((d * (255u - a) + s * a) >> 8);
}

// 16-bit blend: the channel's new 8-bit value is s x a / 256 + (d_n x (255 - a) >> n), the two terms
// truncated separately (d_n: the destination channel of n bits), then cut back to n bits. Never above
// 254, so the narrowing cannot carry into the next channel.
template <int D> inline void Blend16(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    const uint32_t w = Get16(d);
    const uint32_t ia = 255u - a;
    if constexpr (D == 15)
    {
        const uint32_t nr = ((r * a) >> 8) + ((((w >> 11) & 31u) * ia) >> 5);
        const uint32_t ng = ((g * a) >> 8) + ((((w >> 5) & 63u) * ia) >> 6);
        const uint32_t nb = ((b * a) >> 8) + (((w & 31u) * ia) >> 5);
        Put16(d, ((nr >> 3) << 11) | ((ng >> 2) << 5) | (nb >> 3));
    }
    else
    {
        const uint32_t nr = ((r * a) >> 8) + ((((w >> 10) & 31u) * ia) >> 5);
        const uint32_t ng = ((g * a) >> 8) + ((((w >> 5) & 31u) * ia) >> 5);
        const uint32_t nb = ((b * a) >> 8) + (((w & 31u) * ia) >> 5);
        Put16(d, ((nr >> 3) << 10) | ((ng >> 3) << 5) | (nb >> 3));
    }
}

// Whether the source pixel is the colour key: palette sources compare the index with the key's low
// byte, 24-bit sources their three bytes with bits 0-7, 8-15, 16-23, 32-bit sources the whole raw
// pixel value.
template <int S> inline bool IsKey(const uint8_t* s, const PixelParams& p)
{
    if constexpr (S == 5 || S == 10)
        return s[0] == p.byKey0;
    else if constexpr (S == 25)
        return s[0] == p.byKey0 && s[1] == p.byKey1 && s[2] == p.byKey2;
    else
        return (static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
                (static_cast<uint32_t>(s[2]) << 16) | (static_cast<uint32_t>(s[3]) << 24)) == p.dwKey;
}

inline uint8_t TableBlend(const PixelParams& p, uint8_t bySrc, uint8_t byDst, uint32_t a)
{
    return p.pTable[(static_cast<uint32_t>(bySrc) << 13) | (static_cast<uint32_t>(byDst) << 5) | (a >> 3)];
}

template <EOp O, int S, int D> inline void ApplyPixel(const uint8_t* s, uint8_t* d, const PixelParams& p)
{
    if constexpr (O == EOp::Copy || O == EOp::Key)
    {
        if constexpr (O == EOp::Key)
        {
            if (IsKey<S>(s, p))
                return;
        }
        if constexpr (D == 5)
            d[0] = s[0];
        else if constexpr (S == 30 && D == 30)
            std::memcpy(d, s, 4); // keeps the source's own alpha
        else
        {
            uint32_t r, g, b;
            FetchRGB<S>(s, p, r, g, b);
            StoreRGB<D>(d, r, g, b);
        }
    }
    else if constexpr (O == EOp::Alpha)
    {
        const uint32_t a = (S == 10) ? s[1] : s[3];
        if constexpr (D == 5)
            d[0] = TableBlend(p, s[0], d[0], a);
        else
        {
            uint32_t r, g, b;
            FetchRGB<S>(s, p, r, g, b);
            if constexpr (D == 15 || D == 20)
                Blend16<D>(d, r, g, b, a);
            else
            {
                d[0] = Mix(d[0], b, a);
                d[1] = Mix(d[1], g, a);
                d[2] = Mix(d[2], r, a);
                if constexpr (D == 30)
                    d[3] = 255;
            }
        }
    }
    else // EOp::Opacity
    {
        if (p.bKeyInForce && IsKey<S>(s, p))
            return;
        if constexpr (D == 5)
            d[0] = TableBlend(p, s[0], d[0], p.nOpacity);
        else if constexpr (S == 30)
        {
            // The source's alpha scales the opacity; the destination keeps its alpha.
            const uint32_t a = (static_cast<uint32_t>(s[3]) * p.nOpacity) >> 8;
            d[0] = Mix(d[0], s[0], a);
            d[1] = Mix(d[1], s[1], a);
            d[2] = Mix(d[2], s[2], a);
        }
        else
        {
            uint32_t r, g, b;
            FetchRGB<S>(s, p, r, g, b);
            d[0] = Mix(d[0], b, p.nOpacity);
            d[1] = Mix(d[1], g, p.nOpacity);
            d[2] = Mix(d[2], r, p.nOpacity);
            if constexpr (D == 30)
                d[3] = 255;
        }
    }
}

// ---- loops ---------------------------------------------------------------------------------------

struct DrawJob
{
    const uint8_t* pSrc = nullptr; // the source rectangle's top-left pixel
    intptr_t nSrcPitch = 0;
    uint8_t* pDst = nullptr; // the destination rectangle's top-left pixel
    intptr_t nDstPitch = 0;
    int32_t nWidth = 0; // destination size
    int32_t nHeight = 0;
    const int32_t* pColOffsets = nullptr; // scaled: byte offset in the source row per destination column
    const int32_t* pRows = nullptr;       // scaled: source row per destination row
    PixelParams params;
};

using DrawFn = void (*)(const DrawJob&);

// Same size: source column x (or width - 1 - x when mirrored) into destination column x.
template <EOp O, int S, int D, bool Mirror> void DrawSameSize(const DrawJob& job)
{
    constexpr intptr_t SB = BytesOf(S);
    constexpr intptr_t DB = BytesOf(D);
    const PixelParams p = job.params;
    const intptr_t w = job.nWidth;
    for (intptr_t y = 0; y < job.nHeight; ++y)
    {
        const uint8_t* s = job.pSrc + y * job.nSrcPitch;
        uint8_t* d = job.pDst + y * job.nDstPitch;
        if constexpr (O == EOp::Copy && S == D && !Mirror)
        {
            std::memmove(d, s, static_cast<size_t>(w * SB));
        }
        else if constexpr (O == EOp::Opacity && S == 25 && D == 25 && !Mirror)
        {
            // Without a key every byte is a channel with the same weights: one flat loop per row.
            if (!p.bKeyInForce)
            {
                for (intptr_t i = 0; i < w * 3; ++i)
                    d[i] = Mix(d[i], s[i], p.nOpacity);
            }
            else
            {
                for (intptr_t x = 0; x < w; ++x)
                    ApplyPixel<O, S, D>(s + x * SB, d + x * DB, p);
            }
        }
        else if constexpr (Mirror)
        {
            for (intptr_t x = 0; x < w; ++x)
                ApplyPixel<O, S, D>(s + (w - 1 - x) * SB, d + x * DB, p);
        }
        else
        {
            for (intptr_t x = 0; x < w; ++x)
                ApplyPixel<O, S, D>(s + x * SB, d + x * DB, p);
        }
    }
}

// Scaled: every destination pixel reads the source pixel its row and column tables name.
template <EOp O, int S, int D> void DrawMapped(const DrawJob& job)
{
    constexpr intptr_t DB = BytesOf(D);
    const PixelParams p = job.params;
    const int32_t* pCols = job.pColOffsets;
    for (intptr_t y = 0; y < job.nHeight; ++y)
    {
        const uint8_t* s = job.pSrc + job.pRows[y] * job.nSrcPitch;
        uint8_t* d = job.pDst + y * job.nDstPitch;
        for (intptr_t x = 0; x < job.nWidth; ++x)
            ApplyPixel<O, S, D>(s + pCols[x], d + x * DB, p);
    }
}

struct DrawFns
{
    DrawFn same = nullptr;
    DrawFn sameMirrored = nullptr;
    DrawFn mapped = nullptr;
};

template <EOp O, int S, int D> DrawFns MakeFns()
{
    if constexpr ((LoopDests(O, S) & DestBit(D)) != 0)
        return DrawFns{&DrawSameSize<O, S, D, false>, &DrawSameSize<O, S, D, true>, &DrawMapped<O, S, D>};
    else
        return DrawFns{};
}

template <EOp O, int S> DrawFns PickDest(int nDst)
{
    switch (nDst)
    {
    case 5:
        return MakeFns<O, S, 5>();
    case 15:
        return MakeFns<O, S, 15>();
    case 20:
        return MakeFns<O, S, 20>();
    case 25:
        return MakeFns<O, S, 25>();
    case 30:
        return MakeFns<O, S, 30>();
    default:
        return DrawFns{};
    }
}

template <EOp O> DrawFns PickSource(int nSrc, int nDst)
{
    switch (nSrc)
    {
    case 5:
        return PickDest<O, 5>(nDst);
    case 10:
        return PickDest<O, 10>(nDst);
    case 25:
        return PickDest<O, 25>(nDst);
    case 30:
        return PickDest<O, 30>(nDst);
    default:
        return DrawFns{};
    }
}

DrawFns PickFns(EOp op, int nSrc, int nDst)
{
    switch (op)
    {
    case EOp::Copy:
        return PickSource<EOp::Copy>(nSrc, nDst);
    case EOp::Key:
        return PickSource<EOp::Key>(nSrc, nDst);
    case EOp::Alpha:
        return PickSource<EOp::Alpha>(nSrc, nDst);
    case EOp::Opacity:
        return PickSource<EOp::Opacity>(nSrc, nDst);
    }
    return DrawFns{};
}

// ---- the palette blend table ---------------------------------------------------------------------

struct SPaletteBlendTable
{
    std::mutex mutex;
    std::unique_ptr<uint8_t[]> pTable; // MYIMAGE_BLEND_TABLE_SIZE bytes, allocated on first use
    uint32_t palette[MYIMAGE_PALETTE_ENTRIES] = {};
    bool bBuilt = false;
};

SPaletteBlendTable& BlendTable()
{
    static SPaletteBlendTable table;
    return table;
}

uint8_t* TableBytes(SPaletteBlendTable& t)
{
    if (!t.pTable)
        t.pTable.reset(new (std::nothrow) uint8_t[MYIMAGE_BLEND_TABLE_SIZE]());
    return t.pTable.get();
}

inline uint32_t Channel(uint32_t c, int nShift)
{
    return (c >> nShift) & 0xFFu;
}

// For every cell of a 32 x 32 x 32 cube of colours, the palette entries that can be the nearest one
// to some colour inside the cell (those not farther from the cell than the best entry's farthest
// corner). A search among them gives the exact nearest entry.
struct SNearestSearch
{
    std::vector<uint32_t> offsets; // 32768 + 1
    std::vector<uint8_t> candidates;
    const uint32_t* pPalette = nullptr;

    explicit SNearestSearch(const uint32_t* pPal) : pPalette(pPal)
    {
        offsets.resize(32768 + 1);
        uint32_t minDist[MYIMAGE_PALETTE_ENTRIES];
        for (uint32_t cell = 0; cell < 32768; ++cell)
        {
            const uint32_t lo[3] = {(cell >> 10) * 8, ((cell >> 5) & 31u) * 8, (cell & 31u) * 8};
            uint32_t bestMax = UINT32_MAX;
            for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
            {
                uint32_t dMin = 0;
                uint32_t dMax = 0;
                for (int c = 0; c < 3; ++c)
                {
                    const int v = static_cast<int>(Channel(pPalette[i], 8 * c));
                    const int l = static_cast<int>(lo[c]);
                    const int h = l + 7;
                    const int nNear = v < l ? l - v : v > h ? v - h : 0;
                    const int nFar = std::max(v > l ? v - l : l - v, v > h ? v - h : h - v);
                    dMin += static_cast<uint32_t>(nNear * nNear);
                    dMax += static_cast<uint32_t>(nFar * nFar);
                }
                minDist[i] = dMin;
                bestMax = std::min(bestMax, dMax);
            }
            offsets[cell] = static_cast<uint32_t>(candidates.size());
            for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
                if (minDist[i] <= bestMax)
                    candidates.push_back(static_cast<uint8_t>(i));
        }
        offsets[32768] = static_cast<uint32_t>(candidates.size());
    }

    // The entry nearest to (r, g, b); the lowest index among equals.
    uint8_t Nearest(uint32_t r, uint32_t g, uint32_t b) const
    {
        const uint32_t cell = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        uint32_t best = UINT32_MAX;
        uint8_t byBest = 0;
        for (uint32_t k = offsets[cell]; k < offsets[cell + 1]; ++k)
        {
            const uint32_t e = pPalette[candidates[k]];
            const int dr = static_cast<int>(Channel(e, 0)) - static_cast<int>(r);
            const int dg = static_cast<int>(Channel(e, 8)) - static_cast<int>(g);
            const int db = static_cast<int>(Channel(e, 16)) - static_cast<int>(b);
            const uint32_t dist = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
            if (dist < best)
            {
                best = dist;
                byBest = candidates[k];
            }
        }
        return byBest;
    }
};

// Weight step w (0 .. 31) stands for the weight bytes 8w .. 8w + 7: step 0 keeps the destination
// index, step 31 takes the source index, the steps between take the entry nearest to the mix.
void FillBlendTable(uint8_t* pTable, const uint32_t* pPalette)
{
    const SNearestSearch search(pPalette);
    for (uint32_t s = 0; s < 256; ++s)
    {
        const uint32_t se = pPalette[s];
        for (uint32_t d = 0; d < 256; ++d)
        {
            const uint32_t de = pPalette[d];
            uint8_t* pOut = pTable + ((s << 13) | (d << 5));
            pOut[0] = static_cast<uint8_t>(d);
            pOut[31] = static_cast<uint8_t>(s);
            for (uint32_t w = 1; w < 31; ++w)
            {
                const uint32_t a = (w * 255u + 15u) / 31u;
                const uint32_t r = (Channel(se, 0) * a + Channel(de, 0) * (255u - a) + 127u) / 255u;
                const uint32_t g = (Channel(se, 8) * a + Channel(de, 8) * (255u - a) + 127u) / 255u;
                const uint32_t b = (Channel(se, 16) * a + Channel(de, 16) * (255u - a) + 127u) / 255u;
                pOut[w] = search.Nearest(r, g, b);
            }
        }
    }
}

// Makes the table match the palette (a rebuild only when the palette changed). Caller holds the lock.
// A null palette leaves the table as it is. False when the table cannot be allocated.
bool EnsureBlendTable(SPaletteBlendTable& t, const uint32_t* pPalette)
{
    uint8_t* pTable = TableBytes(t);
    if (pTable == nullptr)
        return false;
    if (pPalette == nullptr)
        return true;
    if (t.bBuilt && std::memcmp(t.palette, pPalette, sizeof(t.palette)) == 0)
        return true;
    FillBlendTable(pTable, pPalette);
    std::memcpy(t.palette, pPalette, sizeof(t.palette));
    t.bBuilt = true;
    return true;
}

// ---- scaling tables ------------------------------------------------------------------------------

// Enlarging nSrc to nDst: boundary k = trunc(r x k) with r = nDst / nSrc in single precision; source
// pixel k - 1 covers destination pixels boundary k-1 .. boundary k - 1; the last one covers the rest.
void BuildRunMap(int32_t nSrc, int32_t nDst, int32_t* pMap)
{
    const float r = static_cast<float>(nDst) / static_cast<float>(nSrc);
    int32_t nPrev = 0;
    for (int32_t k = 1; k <= nSrc; ++k)
    {
        int32_t nBoundary = k < nSrc ? static_cast<int32_t>(r * static_cast<float>(k)) : nDst;
        nBoundary = std::clamp(nBoundary, nPrev, nDst);
        for (int32_t x = nPrev; x < nBoundary; ++x)
            pMap[x] = k - 1;
        nPrev = nBoundary;
    }
}

// Reducing nSrc to nDst: destination 0 takes source 0, destination j takes
// max(previous + 1, trunc(r x j) - 1) with r = nSrc / nDst in single precision.
void BuildSkipMap(int32_t nSrc, int32_t nDst, int32_t* pMap)
{
    const float r = static_cast<float>(nSrc) / static_cast<float>(nDst);
    pMap[0] = 0;
    for (int32_t j = 1; j < nDst; ++j)
    {
        const int32_t nPick = std::max(pMap[j - 1] + 1, static_cast<int32_t>(r * static_cast<float>(j)) - 1);
        pMap[j] = std::min(nPick, nSrc - 1);
    }
}

} // namespace

// ---- CMyImage ------------------------------------------------------------------------------------

namespace
{

// Checks this image can feed the loop and fills the per-call values. Logs what it refuses.
HRESULT PrepareParams(const CMyImage& image, EOp op, int32_t nDestFormat, const float* pOpacity,
                      const char* pszCaller, PixelParams& params)
{
    const int32_t nSrcBytes = BytesOf(image.m_nFormat);
    if (image.m_pPixels == nullptr ||
        static_cast<int64_t>(image.m_nPitch) < static_cast<int64_t>(image.m_nWidth) * nSrcBytes)
    {
        WLIB_Log(75, "%s - the source image has no pixels or a pitch narrower than its rows.\n", pszCaller);
        return E_FAIL;
    }
    const bool bPaletteSource =
        image.m_nFormat == MYIMAGE_FORMAT_PAL8 || image.m_nFormat == MYIMAGE_FORMAT_PAL8A;
    if (bPaletteSource && nDestFormat != MYIMAGE_FORMAT_PAL8 && image.m_pPalette == nullptr)
    {
        WLIB_Log(75, "%s - the palette source image has no palette to convert through.\n", pszCaller);
        return E_FAIL;
    }
    params.pPalette = image.m_pPalette;
    params.dwKey = image.m_dwColorKey;
    params.byKey0 = static_cast<uint8_t>(image.m_dwColorKey);
    params.byKey1 = static_cast<uint8_t>(image.m_dwColorKey >> 8);
    params.byKey2 = static_cast<uint8_t>(image.m_dwColorKey >> 16);
    params.bKeyInForce = image.m_bHasColorKey;
    if (op == EOp::Opacity)
    {
        if (pOpacity == nullptr)
        {
            WLIB_Log(75, "%s - no opacity given for an opacity draw style.\n", pszCaller);
            return E_POINTER;
        }
        params.nOpacity = WeightByte(*pOpacity);
    }
    return S_OK;
}

// Runs the loop; 8-bit blends hold the blend table's lock and bring the table up to date first.
HRESULT RunJob(DrawFn fn, const CMyImage& image, EOp op, int32_t nDestFormat, DrawJob& job)
{
    if (nDestFormat == MYIMAGE_FORMAT_PAL8 && (op == EOp::Alpha || op == EOp::Opacity))
    {
        SPaletteBlendTable& t = BlendTable();
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!EnsureBlendTable(t, image.m_pPalette))
            return E_OUTOFMEMORY;
        job.params.pTable = t.pTable.get();
        fn(job);
        return S_OK;
    }
    fn(job);
    return S_OK;
}

} // namespace

HRESULT CMyImage::Draw(uint8_t* pDest, int32_t nDestFormat, int32_t nDestPitch, int32_t nSrcX, int32_t nSrcY,
                       int32_t nWidth, int32_t nHeight, int32_t nDrawStyle, const float* pOpacity)
{
    WLIB_Log(25, "Entering CMyImage::Draw, nDestFormat:%u, nSrcFormat:%u, nDrawStyle:%d\n",
             static_cast<unsigned>(nDestFormat), static_cast<unsigned>(m_nFormat), nDrawStyle);

    if (nWidth < 0 || nHeight < 0 || m_nWidth < nWidth || m_nHeight < nHeight)
        return E_INVALIDARG;
    if (nSrcX < 0 || nSrcY < 0 || nSrcX > m_nWidth - nWidth || nSrcY > m_nHeight - nHeight)
    {
        WLIB_Log(75, "CMyImage::Draw - source rectangle (%d,%d) %dx%d lies outside the %dx%d image.\n", nSrcX,
                 nSrcY, nWidth, nHeight, m_nWidth, m_nHeight);
        return E_INVALIDARG;
    }

    int32_t nStyle = nDrawStyle;
    if (nStyle == 8 || nStyle == 9)
    {
        if (m_nFormat != MYIMAGE_FORMAT_PAL8 && m_nFormat != MYIMAGE_FORMAT_BGR &&
            m_nFormat != MYIMAGE_FORMAT_BGRA)
            return E_FAIL;
        // A destination the blend does not cover gets the plain copy in the same direction.
        if ((DrawDests(nStyle, m_nFormat) & DestBit(nDestFormat)) == 0)
            nStyle -= 8;
    }
    if ((DrawDests(nStyle, m_nFormat) & DestBit(nDestFormat)) == 0)
        return E_NOTIMPL;

    if (nWidth == 0 || nHeight == 0)
        return S_OK;
    if (pDest == nullptr)
        return E_POINTER;

    const EOp op = OpForStyle(nStyle);
    DrawJob job;
    HRESULT hr = PrepareParams(*this, op, nDestFormat, pOpacity, "CMyImage::Draw", job.params);
    if (FAILED(hr))
        return hr;

    const int32_t nSrcBytes = BytesOf(m_nFormat);
    const int32_t nDstBytes = BytesOf(nDestFormat);
    job.pSrc = m_pPixels + static_cast<intptr_t>(nSrcY) * m_nPitch + static_cast<intptr_t>(nSrcX) * nSrcBytes;
    job.nSrcPitch = m_nPitch;
    job.pDst = pDest;
    job.nDstPitch = nDestPitch;
    job.nWidth = nWidth;
    job.nHeight = nHeight;

    // Whole-block move when both buffers are rows of exactly this width.
    if (op == EOp::Copy && nStyle == 0 && m_nFormat == nDestFormat && m_nPitch == nWidth * nSrcBytes &&
        nDestPitch == nWidth * nDstBytes)
    {
        std::memmove(pDest, job.pSrc, static_cast<size_t>(m_nPitch) * static_cast<size_t>(nHeight));
        return S_OK;
    }

    const DrawFns fns = PickFns(op, m_nFormat, nDestFormat);
    const DrawFn fn = (nStyle & 1) ? fns.sameMirrored : fns.same;
    if (fn == nullptr)
        return E_NOTIMPL;
    return RunJob(fn, *this, op, nDestFormat, job);
}

HRESULT CMyImage::Draw2(uint8_t* pDestBuffer, int32_t nDestFormat, int32_t nDestPitch, const CRect& rcSrc,
                        const CRect& rcDest, int32_t nDrawStyle, const float* pOpacity)
{
    const int64_t sw = static_cast<int64_t>(rcSrc.right) - rcSrc.left;
    const int64_t sh = static_cast<int64_t>(rcSrc.bottom) - rcSrc.top;
    const int64_t dw = static_cast<int64_t>(rcDest.right) - rcDest.left;
    const int64_t dh = static_cast<int64_t>(rcDest.bottom) - rcDest.top;
    WLIB_Log(25, "Draw 2 called, prcDest=(%d,%d,%d,%d)W=%d,H=%d\n", rcDest.left, rcDest.top, rcDest.right,
             rcDest.bottom, static_cast<int>(dw), static_cast<int>(dh));
    WLIB_Log(25, "               prcSrc=(%d,%d,%d,%d)W=%d,H=%d\n", rcSrc.left, rcSrc.top, rcSrc.right,
             rcSrc.bottom, static_cast<int>(sw), static_cast<int>(sh));
    WLIB_Log(25, "               nDestFormat:%u, nSrcFormat:%u, nDrawStyle:%d\n",
             static_cast<unsigned>(nDestFormat), static_cast<unsigned>(m_nFormat), nDrawStyle);

    if (sw == 0 || sh == 0 || dw == 0 || dh == 0)
        return S_OK;
    if (sw < 0 || sh < 0 || dw < 0 || dh < 0 || rcSrc.left < 0 || rcSrc.top < 0 || rcSrc.right > m_nWidth ||
        rcSrc.bottom > m_nHeight || rcDest.left < 0 || rcDest.top < 0 || dw > MYIMAGE_MAX_DIMENSION ||
        dh > MYIMAGE_MAX_DIMENSION)
    {
        WLIB_Log(75,
                 "CMyImage::Draw2 - rectangles out of range: source (%d,%d,%d,%d) of a %dx%d image, "
                 "destination (%d,%d,%d,%d).\n",
                 rcSrc.left, rcSrc.top, rcSrc.right, rcSrc.bottom, m_nWidth, m_nHeight, rcDest.left,
                 rcDest.top, rcDest.right, rcDest.bottom);
        return E_INVALIDARG;
    }
    if (pDestBuffer == nullptr)
        return E_POINTER;

    const int32_t nDstBytes = BytesOf(nDestFormat);
    uint8_t* pDest = pDestBuffer + static_cast<intptr_t>(rcDest.top) * nDestPitch +
                     static_cast<intptr_t>(rcDest.left) * nDstBytes;
    if (sw == dw && sh == dh)
    {
        WLIB_Log(25, "Dispatching Draw2 call to Draw1\n");
        return Draw(pDest, nDestFormat, nDestPitch, rcSrc.left, rcSrc.top, static_cast<int32_t>(sw),
                    static_cast<int32_t>(sh), nDrawStyle, pOpacity);
    }

    const bool bEnlarge = dw >= sw && dh >= sh;
    const bool bReduce = dw <= sw && dh <= sh;
    if (!bEnlarge && !bReduce)
    {
        WLIB_Log(75,
                 "Error in CMyImage::Draw2:  Cannot shrink along one axis while stretching along another.\n");
        return E_NOTIMPL;
    }
    if ((Draw2Dests(nDrawStyle, m_nFormat, bEnlarge) & DestBit(nDestFormat)) == 0)
        return E_NOTIMPL;

    const EOp op = OpForStyle(nDrawStyle);
    const DrawFn fn = PickFns(op, m_nFormat, nDestFormat).mapped;
    if (fn == nullptr)
        return E_NOTIMPL;
    DrawJob job;
    HRESULT hr = PrepareParams(*this, op, nDestFormat, pOpacity, "CMyImage::Draw2", job.params);
    if (FAILED(hr))
        return hr;

    const int32_t nSrcW = static_cast<int32_t>(sw);
    const int32_t nSrcH = static_cast<int32_t>(sh);
    const int32_t nDstW = static_cast<int32_t>(dw);
    const int32_t nDstH = static_cast<int32_t>(dh);
    std::vector<int32_t> cols;
    std::vector<int32_t> rows;
    try
    {
        cols.resize(static_cast<size_t>(nDstW));
        rows.resize(static_cast<size_t>(nDstH));
    }
    catch (const std::bad_alloc&)
    {
        WLIB_Log(75, "CMyImage::Draw2 - out of memory for the scaling tables.\n");
        return E_OUTOFMEMORY;
    }
    if (bEnlarge)
    {
        BuildRunMap(nSrcW, nDstW, cols.data());
        BuildRunMap(nSrcH, nDstH, rows.data());
    }
    else
    {
        BuildSkipMap(nSrcW, nDstW, cols.data());
        BuildSkipMap(nSrcH, nDstH, rows.data());
    }
    const int32_t nSrcBytes = BytesOf(m_nFormat);
    const bool bMirror = (nDrawStyle & 1) != 0;
    for (int32_t& c : cols)
        c = (bMirror ? nSrcW - 1 - c : c) * nSrcBytes;

    job.pSrc = m_pPixels + static_cast<intptr_t>(rcSrc.top) * m_nPitch +
               static_cast<intptr_t>(rcSrc.left) * nSrcBytes;
    job.nSrcPitch = m_nPitch;
    job.pDst = pDest;
    job.nDstPitch = nDestPitch;
    job.nWidth = nDstW;
    job.nHeight = nDstH;
    job.pColOffsets = cols.data();
    job.pRows = rows.data();
    return RunJob(fn, *this, op, nDestFormat, job);
}

namespace
{

// The part of rc inside a width x height image; false when nothing is left.
bool ClipToImage(const CRect& rc, int32_t nWidth, int32_t nHeight, int32_t& l, int32_t& t, int32_t& r,
                 int32_t& b)
{
    l = std::max(rc.left, 0);
    t = std::max(rc.top, 0);
    r = std::min(rc.right, nWidth);
    b = std::min(rc.bottom, nHeight);
    return l < r && t < b;
}

// Every pixel of the (clipped) rectangle through fn(pixel address).
template <int D, class Fn>
void ForEachPixel(CMyImage& image, int32_t l, int32_t t, int32_t r, int32_t b, Fn fn)
{
    constexpr intptr_t DB = BytesOf(D);
    for (int32_t y = t; y < b; ++y)
    {
        uint8_t* p =
            image.m_pPixels + static_cast<intptr_t>(y) * image.m_nPitch + static_cast<intptr_t>(l) * DB;
        for (int32_t x = l; x < r; ++x, p += DB)
            fn(p);
    }
}

// Widens an n-bit channel to 8 bits, scales it by k / 256 and narrows it again.
inline uint32_t Darken(uint32_t c, int nBits, uint32_t k)
{
    return (((c << (8 - nBits)) * k) >> 8) >> (8 - nBits);
}

} // namespace

HRESULT CMyImage::Blend(uint32_t dwColor, float fAmount, const CRect& rc)
{
    WLIB_Log(25, "Entering CMyImage::Blend");
    if (static_cast<int64_t>(rc.right) - rc.left <= 0 || static_cast<int64_t>(rc.bottom) - rc.top <= 0)
        return E_INVALIDARG;
    int32_t l, t, r, b;
    if (m_pPixels == nullptr || !ClipToImage(rc, m_nWidth, m_nHeight, l, t, r, b))
        return S_OK;

    const uint32_t g = WeightByte(fAmount);
    const uint32_t ig = 255u - g;
    const uint32_t cr = dwColor & 0xFFu;
    const uint32_t cg = (dwColor >> 8) & 0xFFu;
    const uint32_t cb = (dwColor >> 16) & 0xFFu;
    const uint8_t tb = static_cast<uint8_t>((cb * g) >> 8);
    const uint8_t tg = static_cast<uint8_t>((cg * g) >> 8);
    const uint8_t tr = static_cast<uint8_t>((cr * g) >> 8);
    auto blend24 = [=](uint8_t* p)
    {
        p[0] = static_cast<uint8_t>(tb + ((p[0] * ig) >> 8));
        p[1] = static_cast<uint8_t>(tg + ((p[1] * ig) >> 8));
        p[2] = static_cast<uint8_t>(tr + ((p[2] * ig) >> 8));
    };
    switch (m_nFormat)
    {
    case MYIMAGE_FORMAT_BGR:
        ForEachPixel<25>(*this, l, t, r, b, blend24);
        break;
    case MYIMAGE_FORMAT_BGRA:
        ForEachPixel<30>(*this, l, t, r, b, blend24);
        break;
    case MYIMAGE_FORMAT_565:
        ForEachPixel<15>(*this, l, t, r, b, [=](uint8_t* p) { Blend16<15>(p, cr, cg, cb, g); });
        break;
    case MYIMAGE_FORMAT_555:
        ForEachPixel<20>(*this, l, t, r, b, [=](uint8_t* p) { Blend16<20>(p, cr, cg, cb, g); });
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CMyImage::BlendBlack(float fAmount, const CRect& rc)
{
    WLIB_Log(25, "Entering CMyImage::BlendBlack(%f, (%d,%d,%d,%d)\n", static_cast<double>(fAmount), rc.left,
             rc.top, rc.right, rc.bottom);
    if (static_cast<int64_t>(rc.right) - rc.left <= 0 || static_cast<int64_t>(rc.bottom) - rc.top <= 0)
        return E_INVALIDARG;
    int32_t l, t, r, b;
    if (m_pPixels == nullptr || !ClipToImage(rc, m_nWidth, m_nHeight, l, t, r, b))
        return S_OK;

    const uint32_t k = 255u - WeightByte(fAmount);
    auto darken24 = [=](uint8_t* p)
    {
        p[0] = static_cast<uint8_t>((p[0] * k) >> 8);
        p[1] = static_cast<uint8_t>((p[1] * k) >> 8);
        p[2] = static_cast<uint8_t>((p[2] * k) >> 8);
    };
    switch (m_nFormat)
    {
    case MYIMAGE_FORMAT_BGR:
        ForEachPixel<25>(*this, l, t, r, b, darken24);
        break;
    case MYIMAGE_FORMAT_BGRA:
        ForEachPixel<30>(*this, l, t, r, b, darken24);
        break;
    case MYIMAGE_FORMAT_565:
        ForEachPixel<15>(*this, l, t, r, b,
                         [=](uint8_t* p)
                         {
                             const uint32_t w = Get16(p);
                             Put16(p, (Darken((w >> 11) & 31u, 5, k) << 11) |
                                          (Darken((w >> 5) & 63u, 6, k) << 5) | Darken(w & 31u, 5, k));
                         });
        break;
    case MYIMAGE_FORMAT_555:
        ForEachPixel<20>(*this, l, t, r, b,
                         [=](uint8_t* p)
                         {
                             const uint32_t w = Get16(p);
                             Put16(p, (Darken((w >> 10) & 31u, 5, k) << 10) |
                                          (Darken((w >> 5) & 31u, 5, k) << 5) | Darken(w & 31u, 5, k));
                         });
        break;
    default:
        break;
    }
    return S_OK;
}

void CMyImage::BuildPaletteBlendTable(const uint32_t* pPalette)
{
    SPaletteBlendTable& t = BlendTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint8_t* pTable = TableBytes(t);
    if (pTable == nullptr)
        return;
    if (pPalette == nullptr)
    {
        std::memset(pTable, 0, MYIMAGE_BLEND_TABLE_SIZE);
        t.bBuilt = false;
        return;
    }
    EnsureBlendTable(t, pPalette);
}

const uint8_t* CMyImage::GetPaletteBlendTable()
{
    SPaletteBlendTable& t = BlendTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    return TableBytes(t);
}
