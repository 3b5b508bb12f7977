// CMyImage::Draw, Draw2, Blend, BlendBlack and the palette blend table.
//
// The support matrix is checked over every draw style, source format and destination format against
// a plain per-pixel model of the documented arithmetic; the documented numeric cases are pinned with
// their literal values; clipped draws at every edge of exactly-sized buffers run under ASan.
#include "base/MyImage.h"
#include "base/Rect.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using rt::Bytes;

namespace
{

// Predicts each draw on its own and compares the prediction with what CMyImage really did.
// ExpectedDraw and the two matrices give the result code. ModelDraw gives the bytes: ColumnMap
// picks the source pixel for a destination pixel and ModelPixel does the arithmetic. Matrix tests
// start the real and the modelled buffer from the same random bytes, so a refused draw is checked
// by the same comparison as a successful one. Further tests pin worked numbers, argument errors
// and clipping. The blend table is reached through static methods and so is shared by the tests,
// whatever image is in use.
const int kFormats[] = {5, 10, 15, 20, 25, 30};

// Turns bits into bytes. The tests rely on 1 byte for format 5, 2 for formats 10, 15 and 20, 3 for
// format 25 and 4 for format 30, because they size their buffers exactly from this.
int BytesOf(int nFormat)
{
    return CMyImage::GetBPPForImageFormat(nFormat, false) / 8;
}

// ---------------------------------------------------------------------------------------------------
// The documented support matrices

struct MatrixRow
{
    // The lowest bit mirrors left to right and the rest picks the operation, so 4 and 5 are the
    // same colour-key draw in the two directions.
    int style;
    int src;
    // Destinations accepted for this style and source. A combination that appears in no row is
    // unsupported.
    std::vector<int> dsts;
};

// The rows sit in a function-local static, so they are built on first use and the returned
// reference stays valid for later callers.
const std::vector<MatrixRow>& DrawMatrix()
{
    // The table is not symmetrical between a style and its mirror: style 0 copies format 5 to 5,
    // while style 1 has no such entry. Styles 8 and 9 list just the destinations that really
    // blend; the fall-back to a copy is added by ExpectedDraw.
    static const std::vector<MatrixRow> rows = {
        {0, 5, {5, 15, 20, 25, 30}}, {0, 25, {15, 20, 25, 30}},
        {0, 30, {25, 30}},           {1, 5, {15, 20, 25, 30}},
        {1, 25, {15, 20, 25, 30}},   {4, 5, {5, 15, 20, 25, 30}},
        {4, 25, {15, 20, 25, 30}},   {5, 5, {5, 15, 20, 25, 30}},
        {5, 25, {15, 20, 25, 30}},   {6, 10, {5, 15, 20, 25, 30}},
        {6, 30, {15, 20, 25, 30}},   {7, 10, {5, 15, 20, 25, 30}},
        {7, 30, {15, 20, 25, 30}},   {8, 5, {5, 25, 30}},
        {8, 25, {25, 30}},           {8, 30, {25, 30}},
        {9, 5, {5, 25, 30}},         {9, 25, {25, 30}},
        {9, 30, {25, 30}},
    };
    return rows;
}

// Draw2's own combinations when it scales.
const std::vector<MatrixRow>& Draw2Matrix(bool bEnlarge)
{
    // This differs from DrawMatrix in three ways: style 1 may write format 5, a format 30 source
    // is copied to format 30 alone, and styles 8 and 9 have no format 30 source. There is no
    // opacity fall-back here either, so a missing row means refusal.
    static const std::vector<MatrixRow> enlarge = {
        {0, 5, {5, 15, 20, 25, 30}},
        {0, 25, {15, 20, 25, 30}},
        {0, 30, {30}},
        {1, 5, {5, 15, 20, 25, 30}},
        {1, 25, {15, 20, 25, 30}},
        {1, 30, {30}},
        {4, 5, {5, 15, 20, 25, 30}},
        {4, 25, {15, 20, 25, 30}},
        {5, 5, {5, 15, 20, 25, 30}},
        {5, 25, {15, 20, 25, 30}},
        {6, 10, {5, 15, 20, 25, 30}},
        {6, 30, {15, 20, 25, 30}},
        {7, 10, {5, 15, 20, 25, 30}},
        {7, 30, {15, 20, 25, 30}},
        {8, 5, {5, 25, 30}},
        {8, 25, {25, 30}},
        {9, 5, {5, 25, 30}},
        {9, 25, {25, 30}},
    };
    // Derived from the enlarging rows by dropping the plain copies of a format 30 source, styles 0
    // and 1. Its alpha rows, styles 6 and 7, stay. The lambda reads the static above, so that one
    // must be initialised first.
    static const std::vector<MatrixRow> reduce = []
    {
        std::vector<MatrixRow> rows;
        for (const MatrixRow& row : enlarge)
            if (row.src != 30 || row.style >= 4)
                rows.push_back(row);
        return rows;
    }();
    return bEnlarge ? enlarge : reduce;
}

// Styles outside the known range, such as -1 or 11, need no special case: they match no row and
// give false.
bool InMatrix(const std::vector<MatrixRow>& rows, int style, int src, int dst)
{
    for (const MatrixRow& row : rows)
        if (row.style == style && row.src == src && std::count(row.dsts.begin(), row.dsts.end(), dst) > 0)
            return true;
    return false;
}

// Draw's result and the style that really runs (opacity styles fall back to the copy).
HRESULT ExpectedDraw(int style, int src, int dst, int* pEffective)
{
    *pEffective = style;
    // The direct matrix is asked first, so an opacity style that can really blend keeps its own
    // number in *pEffective.
    if (InMatrix(DrawMatrix(), style, src, dst))
        return S_OK;
    if (style == 8 || style == 9)
    {
        // A source that opacity cannot read fails with its own code before the destination
        // matters: style 8 from format 10 gives E_FAIL, while style 6 from format 15 gives
        // E_NOTIMPL below.
        if (src != 5 && src != 25 && src != 30)
            return E_FAIL;
        *pEffective = style - 8;
        // Subtracting 8 keeps the mirror bit: 8 becomes 0 and 9 becomes 1. Style 9 from 25 to 15
        // thus runs as style 1 and succeeds, while style 8 from 30 to 15 is refused because style
        // 0 has no such copy.
        return InMatrix(DrawMatrix(), style - 8, src, dst) ? S_OK : E_NOTIMPL;
    }
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------------
// A per-pixel model of the documented arithmetic

struct Model
{
    // Entries hold red in the low byte, then green, then blue. They are read for source formats 5
    // and 10 alone, so the pointer is not used for the others.
    const uint32_t* palette = nullptr;
    // The key is a raw source pixel with its first byte lowest, not a red-green-blue colour.
    uint32_t key = 0;
    // Consulted by the opacity styles alone. The key styles compare against the key whatever this
    // says.
    bool hasKey = false;
    // Opacity as a weight from 0 to 255.
    uint32_t op = 0;
    // One byte per combination of 256 source indices, 256 destination indices and 32 weight steps,
    // 2097152 in all. Read when the destination is format 5.
    const uint8_t* table = nullptr;
};

// Joins n bytes with the first one lowest, so 56 34 12 in hex reads as 0x123456. n must not exceed
// 4, or the shift would leave the 32-bit value.
uint32_t Raw(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// Brings the source formats to one order, red, green, blue, so the blending code needs no cases of
// its own for the source.
void SourceRgb(int src, const uint8_t* s, const Model& m, uint32_t rgb[3])
{
    if (src == 5 || src == 10)
    {
        // Only the index byte selects the colour. The second byte of a format 10 pixel is alpha
        // and is left to the caller.
        const uint32_t e = m.palette[s[0]];
        rgb[0] = e & 0xFF;
        rgb[1] = (e >> 8) & 0xFF;
        rgb[2] = (e >> 16) & 0xFF;
    }
    else
    {
        // Direct-colour pixels are stored blue first, the reverse of the palette entries, hence
        // the swapped indices.
        rgb[0] = s[2];
        rgb[1] = s[1];
        rgb[2] = s[0];
    }
}

bool KeyMatches(int src, const uint8_t* s, uint32_t key)
{
    // Compares the index alone. For format 10 the key made by MakeSource also carries an alpha
    // byte in bits 8 to 15, which must not take part.
    if (src == 5 || src == 10)
        return s[0] == (key & 0xFF);
    // Bits 24 to 31 of the key are ignored, since the pixel has three bytes.
    if (src == 25)
        return s[0] == (key & 0xFF) && s[1] == ((key >> 8) & 0xFF) && s[2] == ((key >> 16) & 0xFF);
    // All four bytes count, so two format 30 pixels of equal colour but different alpha do not
    // both match the key.
    return Raw(s, 4) == key;
}

// Channel layout of a 16-bit format: shift and width of red, green, blue.
struct Layout16
{
    // Red, green, blue order matches the rgb arrays, so one index c serves for shift, width and
    // value alike.
    int shift[3];
    int bits[3];
};
// Anything other than 15 gets the 5-5-5 layout, so callers must have narrowed dst to 15 or 20
// already.
Layout16 LayoutOf(int dst)
{
    if (dst == 15)
        return {{11, 5, 0}, {5, 6, 5}};
    return {{10, 5, 0}, {5, 5, 5}};
}

// Narrows by dropping low bits without rounding. White becomes 0xFFFF in format 15 and 0x7FFF in
// format 20, where the top bit is left clear.
void Store16(int dst, uint8_t* d, const uint32_t rgb8[3])
{
    const Layout16 L = LayoutOf(dst);
    uint32_t w = 0;
    // Each value must be at most 255. A larger one would spill into the neighbouring channel
    // because nothing is masked here.
    for (int c = 0; c < 3; ++c)
        w |= (rgb8[c] >> (8 - L.bits[c])) << L.shift[c];
    d[0] = static_cast<uint8_t>(w);
    d[1] = static_cast<uint8_t>(w >> 8);
}

// new channel = s x a / 256 + (d_n x (255 - a) >> n), cut to n bits.
void Blend16Model(int dst, uint8_t* d, const uint32_t rgb[3], uint32_t a)
{
    const Layout16 L = LayoutOf(dst);
    // The destination is read completely before anything is stored, so all three channels blend
    // against the old pixel.
    const uint32_t w = Raw(d, 2);
    uint32_t out[3];
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t dn = (w >> L.shift[c]) & ((1u << L.bits[c]) - 1);
        // The destination channel is still n bits wide; shifting right by n after multiplying by a
        // weight of up to 255 lifts it to the 8-bit scale of the source term. Green 63 at a = 0
        // gives 63 x 255 >> 6 = 251, which Store16 cuts to 62. The two terms together stay below
        // 256, as Store16 needs.
        out[c] = rgb[c] * a / 256 + ((dn * (255 - a)) >> L.bits[c]);
    }
    Store16(dst, d, out);
}

// style: 0 copy, 4 key, 6 alpha, 8 opacity (mirroring is the caller's business)
void ModelPixel(int style, int src, int dst, const uint8_t* s, uint8_t* d, const Model& m)
{
    // Clears the mirror bit, so styles 0 and 1 share one path, as do 4 and 5, 6 and 7, 8 and 9.
    const int kind = style & ~1;
    uint32_t rgb[3];
    if (kind == 0 || kind == 4)
    {
        // A key pixel leaves the destination as it was, including any alpha byte.
        if (kind == 4 && KeyMatches(src, s, m.key))
            return;
        // The index is copied without looking at the palette. This fits because the matrices allow
        // a copy into format 5 from format 5 alone.
        if (dst == 5)
        {
            d[0] = s[0];
            return;
        }
        // The one copy that carries the source's alpha across. Every other copy into format 30
        // comes from a source without alpha and writes 255.
        if (src == 30 && dst == 30)
        {
            std::memcpy(d, s, 4);
            return;
        }
        SourceRgb(src, s, m, rgb);
        if (dst == 15 || dst == 20)
            Store16(dst, d, rgb);
        else
        {
            d[0] = static_cast<uint8_t>(rgb[2]);
            d[1] = static_cast<uint8_t>(rgb[1]);
            d[2] = static_cast<uint8_t>(rgb[0]);
            if (dst == 30)
                d[3] = 255;
        }
        return;
    }
    uint32_t a = 0;
    // Alpha is the last byte of the pixel: byte 1 after a format 10 index, byte 3 after blue,
    // green and red.
    if (kind == 6)
        a = src == 10 ? s[1] : s[3];
    else
    {
        // Unlike the key styles, opacity skips key pixels on condition that the key is in force.
        if (m.hasKey && KeyMatches(src, s, m.key))
            return;
        a = m.op;
        if (src == 30 && dst != 5)
        {
            // Both weights multiply and the product is truncated: an opaque pixel at op 153 blends
            // with 255 x 153 / 256 = 152, not 153.
            a = s[3] * m.op / 256;
            // Source and destination both store blue, green, red, so the bytes pair up directly
            // without SourceRgb.
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<uint8_t>((d[i] * (255 - a) + s[i] * a) / 256);
            return; // the destination keeps its alpha
        }
    }
    if (dst == 5)
    {
        // The index is built as source, destination, step: 8 + 8 + 5 bits. The weight loses its
        // low three bits, so alpha 128 to 135 all use step 16.
        d[0] = m.table[(static_cast<uint32_t>(s[0]) << 13) | (static_cast<uint32_t>(d[0]) << 5) | (a >> 3)];
        return;
    }
    SourceRgb(src, s, m, rgb);
    if (dst == 15 || dst == 20)
    {
        Blend16Model(dst, d, rgb, a);
        return;
    }
    // The weights add up to 255 but the sum is divided by 256, so a channel darkens slightly even
    // where nothing should change: 255 at weight 0 gives 65025 / 256 = 254. rgb is red first and
    // the destination blue first, hence the crossed indices.
    d[0] = static_cast<uint8_t>((d[0] * (255 - a) + rgb[2] * a) / 256);
    d[1] = static_cast<uint8_t>((d[1] * (255 - a) + rgb[1] * a) / 256);
    d[2] = static_cast<uint8_t>((d[2] * (255 - a) + rgb[0] * a) / 256);
    // Alpha draws, and opacity from sources without alpha, leave the destination opaque.
    if (dst == 30)
        d[3] = 255;
}

// Destination column -> source column (relative to the source rectangle), as documented.
std::vector<int> ColumnMap(int sw, int dw, bool mirror)
{
    // Indexed by destination position. Both sizes must be at least 1, because the reducing branch
    // divides by dw and writes map[0] unconditionally. ModelDraw uses it for rows as well.
    std::vector<int> map(static_cast<size_t>(dw));
    if (dw == sw)
    {
        for (int x = 0; x < dw; ++x)
            map[x] = mirror ? sw - 1 - x : x;
    }
    else if (dw > sw)
    {
        // runs: source pixel read i-th (right to left when mirrored) is written run[i] times
        const float r = static_cast<float>(dw) / static_cast<float>(sw);
        // boundary[k] is the first destination position that belongs to source position k. Entry 0
        // stays 0 from the vector's initialisation.
        std::vector<int> boundary(static_cast<size_t>(sw) + 1);
        // Truncation decides where the longer runs fall. For 3 to 8, r is 2.667 and the boundaries
        // are 0, 2, 5, 8, so the runs are 2, 3 and 3.
        for (int k = 1; k < sw; ++k)
            boundary[k] = static_cast<int>(r * static_cast<float>(k));
        // The end is set exactly rather than computed, so float rounding cannot leave the last
        // position unfilled or run past it.
        boundary[sw] = dw;
        int x = 0;
        // A run length belongs to the reading position, not to the source pixel. Mirroring
        // therefore changes which pixel fills a run but not the order of the lengths.
        for (int i = 0; i < sw; ++i)
            for (int n = boundary[i + 1] - boundary[i]; n > 0; --n)
                map[x++] = mirror ? sw - 1 - i : i;
    }
    else
    {
        const float r = static_cast<float>(sw) / static_cast<float>(dw);
        map[0] = 0;
        // Each step moves on by at least one, so no source position is used twice. For 7 to 3, r
        // is 2.333: j = 1 gives 1 and j = 2 gives max(2, 4 - 1) = 3, so the map is 0, 1, 3.
        for (int j = 1; j < dw; ++j)
            map[j] = std::max(map[j - 1] + 1, static_cast<int>(r * static_cast<float>(j)) - 1);
        // The finished map is reflected: 0, 1, 3 out of 7 becomes 6, 5, 3.
        if (mirror)
            for (int& c : map)
                c = sw - 1 - c;
    }
    return map;
}

// The whole draw of rcSrc into rcDest through the model.
void ModelDraw(const CMyImage& image, int style, int dst, Bytes& buffer, int pitch, const CRect& rcSrc,
               const CRect& rcDest, const Model& m)
{
    // Right and bottom edges are exclusive, so plain differences give the sizes.
    const int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    const int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    // The mirror bit affects columns alone; rows keep their order in every style.
    const std::vector<int> cols = ColumnMap(sw, dw, (style & 1) != 0);
    const std::vector<int> rows = ColumnMap(sh, dh, false);
    const int sb = BytesOf(image.GetFormat()), db = BytesOf(dst);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
        {
            // Source and destination each use their own pitch and pixel size. The source
            // rectangle's corner is added here because the maps count from zero within the
            // rectangle.
            const uint8_t* s =
                image.GetPixels() + (rcSrc.top + rows[y]) * image.GetPitch() + (rcSrc.left + cols[x]) * sb;
            uint8_t* d = buffer.data() + (rcDest.top + y) * pitch + (rcDest.left + x) * db;
            ModelPixel(style, image.GetFormat(), dst, s, d, m);
        }
}

// ---------------------------------------------------------------------------------------------------
// Test pictures

const uint32_t* TestPalette()
{
    // Filled once and then shared, so all test images get identical palette contents.
    static uint32_t palette[256];
    static bool made = false;
    if (!made)
    {
        // A fixed seed makes the palette the same on every run, so a failure can be repeated.
        std::mt19937 rng(99);
        // The mask clears the unused top byte of the entry.
        for (uint32_t& e : palette)
            e = rng() & 0x00FFFFFFu;
        // Black and white are set by hand, after the random fill so that it does not overwrite
        // them.
        palette[0] = 0x000000;
        palette[1] = 0xFFFFFF;
        made = true;
    }
    return palette;
}

// Equal size and seed give equal bytes, which is what lets tests rebuild or compare a known
// background.
Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& v : b)
        v = static_cast<uint8_t>(rng());
    return b;
}

// A width x height image of random pixels, with the palette for formats 5 and 10 and a colour key
// equal to the bottom-right pixel, which also appears at (1, 1) and (width - 2, height - 1).
void MakeSource(CMyImage& image, int format, int width, int height, int pitchPad, bool keyInForce,
                uint32_t seed)
{
    // The pixels at (1, 1) and in column width - 2 must exist. A failing ASSERT in a helper
    // returns from the helper alone, so the calling test goes on.
    ASSERT_TRUE(width >= 2 && height >= 2);
    const int bpp = BytesOf(format);
    // Padding makes the pitch differ from width x bytes, which exposes code that steps through
    // rows by width.
    const int pitch = width * bpp + pitchPad;
    // Create takes the height before the width, the opposite of this function's own order.
    ASSERT_EQ(S_OK, image.Create(height, width, pitch, format));
    const Bytes fill = RandomBytes(static_cast<size_t>(pitch) * height, seed);
    std::memcpy(image.GetPixels(), fill.data(), fill.size());
    if (format == 5 || format == 10)
    {
        // The palette has to be created before GetPalette can be written through.
        ASSERT_EQ(S_OK, image.CreatePalette());
        std::memcpy(image.GetPalette(), TestPalette(), 256 * 4);
    }
    if (format == 10 || format == 30)
    {
        // a few fully transparent and fully opaque pixels
        image.GetPixelAddress(0, 0)[bpp - 1] = 0;
        // bpp - 1 is the alpha byte in both formats. These writes avoid the bottom-right pixel,
        // whose raw value becomes the key.
        image.GetPixelAddress(width - 1, 0)[bpp - 1] = 255;
        image.GetPixelAddress(width - 1, height - 2)[bpp - 1] = 255;
    }
    const uint8_t* keyPixel = image.GetPixelAddress(width - 1, height - 1);
    std::memcpy(image.GetPixelAddress(1, 1), keyPixel, static_cast<size_t>(bpp));
    std::memcpy(image.GetPixelAddress(width - 2, height - 1), keyPixel, static_cast<size_t>(bpp));
    // The key is taken from raw bytes, so for format 30 it includes that pixel's alpha.
    image.SetColorKey(Raw(keyPixel, bpp));
    // The key is set and then cleared rather than left unset: clearing takes it out of force but
    // keeps its value, which styles 4 and 5 still compare with.
    if (!keyInForce)
        image.ClearColorKey();
}

// Collects what ModelPixel needs from the image. The palette and table are borrowed pointers, so
// the image must outlive the model, and a later table rebuild shows through.
Model ModelFor(const CMyImage& image, float opacity)
{
    Model m;
    m.palette = image.GetPalette();
    m.key = image.GetColorKey();
    m.hasKey = image.HasColorKey();
    // Truncates, so 0.5 gives 127. There is no clamping, so opacity must lie between 0 and 1.
    m.op = static_cast<uint32_t>(opacity * 255.0f);
    m.table = CMyImage::GetPaletteBlendTable();
    return m;
}

std::string Describe(int style, int src, int dst)
{
    return "style " + std::to_string(style) + ", source " + std::to_string(src) + ", destination " +
           std::to_string(dst);
}

// ---------------------------------------------------------------------------------------------------
// The full matrix

TEST(MyImageDrawTest, DrawMatrixOverStyleSourceAndDestination)
{
    const float opacity = 0.6f; // weight 153
    const int dw = 9, dh = 7;
    for (bool keyInForce : {false, true})
        for (int src : kFormats)
        {
            CMyImage image;
            // One byte of padding gives the source a pitch the drawing code cannot derive from its
            // width.
            MakeSource(image, src, 6, 5, 1, keyInForce, 17u + static_cast<uint32_t>(src));
            for (int dst : kFormats)
            {
                const int pitch = dw * BytesOf(dst);
                // One background per destination format, copied afresh for each style so that no
                // draw sees the result of an earlier one.
                const Bytes before =
                    RandomBytes(static_cast<size_t>(pitch) * dh, 5u + static_cast<uint32_t>(dst));
                // Runs past both ends of the known styles, and through 2 and 3, to cover numbers
                // that appear in no row.
                for (int style = -1; style <= 11; ++style)
                {
                    SCOPED_TRACE(Describe(style, src, dst) + (keyInForce ? ", key in force" : ""));
                    int effective = 0;
                    const HRESULT expected = ExpectedDraw(style, src, dst, &effective);
                    Bytes actual = before;
                    // a 4 x 4 block at the source's bottom-right into the destination's bottom-right
                    uint8_t* pDest = actual.data() + (dh - 4) * pitch + (dw - 4) * BytesOf(dst);
                    // The block starts at (2, 1) and takes in two key pixels, (4, 4) and (5, 4),
                    // so skipping is exercised. The requested style goes to Draw, while the model
                    // below gets the effective one.
                    ASSERT_EQ(expected, image.Draw(pDest, dst, pitch, 2, 1, 4, 4, style, &opacity));
                    Bytes model = before;
                    // For a refused draw the model stays equal to the background, so the
                    // comparison then proves that nothing was written.
                    if (expected == S_OK)
                        ModelDraw(image, effective, dst, model, pitch, CRect(2, 1, 6, 5),
                                  CRect(dw - 4, dh - 4, dw, dh), ModelFor(image, opacity));
                    // The whole buffer is compared, so a stray write outside the block is caught
                    // too.
                    EXPECT_EQ(model, actual);
                }
            }
        }
}

TEST(MyImageDrawTest, Draw2MatrixOverStyleSourceDestinationAndScale)
{
    const float opacity = 0.3f; // weight 76
    const int dw = 9, dh = 7;
    struct Scale
    {
        const char* name;
        CRect src;
        CRect dest;
    };
    // The rectangles cover 4x4 to 4x4, 3x2 to 8x7, 6x5 to 4x3 and 4x2 to 4x6. None enlarges one
    // axis while reducing the other, a mix that is refused and tested separately.
    const Scale scales[] = {
        {"same size", CRect(2, 1, 6, 5), CRect(5, 3, 9, 7)},
        {"enlarged", CRect(3, 3, 6, 5), CRect(1, 0, 9, 7)},
        {"reduced", CRect(0, 0, 6, 5), CRect(5, 4, 9, 7)},
        {"one axis kept, one enlarged", CRect(2, 0, 6, 2), CRect(5, 1, 9, 7)},
    };
    for (bool keyInForce : {false, true})
        for (int src : kFormats)
        {
            CMyImage image;
            MakeSource(image, src, 6, 5, 3, keyInForce, 41u + static_cast<uint32_t>(src));
            for (int dst : kFormats)
            {
                const int pitch = dw * BytesOf(dst);
                const Bytes before =
                    RandomBytes(static_cast<size_t>(pitch) * dh, 7u + static_cast<uint32_t>(dst));
                for (const Scale& scale : scales)
                    for (int style = -1; style <= 11; ++style)
                    {
                        SCOPED_TRACE(Describe(style, src, dst) + ", " + scale.name +
                                     (keyInForce ? ", key in force" : ""));
                        // Equal sizes follow Draw's own table, including its opacity fall-back.
                        const bool same =
                            scale.src.right - scale.src.left == scale.dest.right - scale.dest.left &&
                            scale.src.bottom - scale.src.top == scale.dest.bottom - scale.dest.top;
                        // The width alone decides, which is enough for these rectangles. An equal
                        // width counts as enlarging, as in the last scale.
                        const bool enlarge =
                            scale.dest.right - scale.dest.left >= scale.src.right - scale.src.left;
                        // When scaling, the style that runs is the one requested, since Draw2 has
                        // no fall-back there.
                        int effective = style;
                        HRESULT expected = E_NOTIMPL;
                        if (same)
                            expected = ExpectedDraw(style, src, dst, &effective);
                        else if (InMatrix(Draw2Matrix(enlarge), style, src, dst))
                            expected = S_OK;
                        Bytes actual = before;
                        ASSERT_EQ(expected, image.Draw2(actual.data(), dst, pitch, scale.src, scale.dest,
                                                        style, &opacity));
                        Bytes model = before;
                        if (expected == S_OK)
                            ModelDraw(image, effective, dst, model, pitch, scale.src, scale.dest,
                                      ModelFor(image, opacity));
                        EXPECT_EQ(model, actual);
                    }
            }
        }
}

// ---------------------------------------------------------------------------------------------------
// The documented numeric cases

// A one-row 24-bit image of the given blue-green-red pixels.
void MakeRow(CMyImage& image, const std::vector<uint32_t>& rawPixels)
{
    // The pitch is exactly three bytes per pixel, so GetPixels can be indexed as one continuous
    // run.
    ASSERT_EQ(S_OK, image.Create(1, static_cast<int32_t>(rawPixels.size()),
                                 static_cast<int32_t>(rawPixels.size()) * 3, 25));
    // The lowest byte of each value is stored first: 0xFF0001 means blue 1, green 0, red 255.
    for (size_t i = 0; i < rawPixels.size(); ++i)
        for (int b = 0; b < 3; ++b)
            image.GetPixels()[i * 3 + b] = static_cast<uint8_t>(rawPixels[i] >> (8 * b));
}

// Reads a tightly packed buffer back into the notation MakeRow takes. Leftover bytes too few for a
// pixel are dropped.
std::vector<uint32_t> RawRow(const Bytes& buffer, int bytesPerPixel)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i + bytesPerPixel <= buffer.size(); i += bytesPerPixel)
        out.push_back(Raw(buffer.data() + i, bytesPerPixel));
    return out;
}

// Weight 255 still divides by 256: 255 x 255 / 256 = 254 and 128 x 255 / 256 = 127. The second
// destination pixel starts non-zero to show that nothing of it remains at full weight.
TEST(MyImageDrawTest, FullOpacityGives254)
{
    CMyImage image;
    MakeRow(image, {0xFFFFFF, 0x80FF00});
    Bytes dest = {0, 0, 0, 200, 100, 7};
    const float one = 1.0f;
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 25, 6, 0, 0, 2, 1, 8, &one));
    EXPECT_EQ((Bytes{254, 254, 254, 0, 254, 127}), dest);
}

TEST(MyImageDrawTest, OpacityOutsideTheRangeIsHeldToIt)
{
    CMyImage image;
    MakeRow(image, {0xFFFFFF});
    // Values above 1 act as weight 255, giving the same 254 as an opacity of exactly 1.
    for (float opacity : {1.5f, 100.0f})
    {
        Bytes dest = {10, 20, 30};
        ASSERT_EQ(S_OK, image.Draw(dest.data(), 25, 3, 0, 0, 1, 1, 8, &opacity));
        EXPECT_EQ((Bytes{254, 254, 254}), dest) << opacity;
    }
    // NaN is listed because it fails every ordering comparison, so a clamp made of plain range
    // tests can let it through. It has to act as weight 0, like a negative value.
    for (float opacity : {-0.5f, std::nanf("")})
    {
        Bytes dest = {10, 20, 255};
        ASSERT_EQ(S_OK, image.Draw(dest.data(), 25, 3, 0, 0, 1, 1, 8, &opacity));
        EXPECT_EQ((Bytes{9, 19, 254}), dest) << opacity; // weight 0: d x 255 / 256
    }
}

TEST(MyImageDrawTest, BlendTintsAndBlendBlackDarkens)
{
    CMyImage image;
    // The second pixel holds both 1 and 255, which shows the truncation at each end of the range.
    MakeRow(image, {0x000000, 0xFF0001, 0x808080});
    // white at 0.5 (g = 127) onto black: 255 x 127 / 256 = 126
    ASSERT_EQ(S_OK, image.Blend(0xFFFFFF, 0.5f, CRect(0, 0, 1, 1)));
    EXPECT_EQ((std::vector<uint32_t>{0x7E7E7E, 0xFF0001, 0x808080}),
              RawRow(Bytes(image.GetPixels(), image.GetPixels() + 9), 3));

    // amount 0 still scales by 255/256: 1 -> 0, 255 -> 254, 128 -> 127
    ASSERT_EQ(S_OK, image.BlendBlack(0.0f, CRect(1, 0, 3, 1)));
    EXPECT_EQ((std::vector<uint32_t>{0x7E7E7E, 0xFE0000, 0x7F7F7F}),
              RawRow(Bytes(image.GetPixels(), image.GetPixels() + 9), 3));

    // amount 1 paints the colour (up to the truncation) and blackens
    ASSERT_EQ(S_OK, image.Blend(0x0000FF, 1.0f, CRect(0, 0, 1, 1))); // red 255 -> byte 2
    // The tint colour has red in its low byte while the pixel has red in its third, so 0x0000FF
    // appears as 0xFE0000. The old 0x7E contributes nothing at weight 255.
    EXPECT_EQ(0xFE0000u, Raw(image.GetPixels(), 3));
    ASSERT_EQ(S_OK, image.BlendBlack(1.0f, CRect(0, 0, 3, 1)));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), RawRow(Bytes(image.GetPixels(), image.GetPixels() + 9), 3));
}

TEST(MyImageDrawTest, BlendKeepsAlphaAndHandlesEachFormat)
{
    struct Case
    {
        int format;
        // Both pixels of the image start from this raw value, so each of the two operations begins
        // from the same state.
        uint32_t before;
        // First pixel after half white. On 16-bit white the result is unchanged: 255 x 127 / 256 =
        // 126 plus 31 x 128 >> 5 = 124 gives 250, cut to 31.
        uint32_t blendWhiteHalf;
        // Second pixel after darkening by nothing. White still loses a step: 31 widens to 248, 248
        // x 255 / 256 = 247, and that narrows to 30. Green goes from 63 to 62 in the same way.
        uint32_t blendBlackZero;
    };
    // 16-bit: channel = c x g / 256 + (d_n x (255 - g) >> n), cut to n bits; BlendBlack widens,
    // scales and narrows.
    const Case cases[] = {
        {30, 0x40000000, 0x407E7E7E, 0x40000000},
        {15, 0x0000, (15u << 11) | (31u << 5) | 15u, 0x0000},
        {15, 0xFFFF, 0xFFFF, (30u << 11) | (62u << 5) | 30u},
        {20, 0x7FFF, 0x7FFF, (30u << 10) | (30u << 5) | 30u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        CMyImage image;
        const int bpp = BytesOf(c.format);
        ASSERT_EQ(S_OK, image.Create(1, 2, 2 * bpp, c.format));
        for (int x = 0; x < 2; ++x)
            for (int b = 0; b < bpp; ++b)
                image.GetPixelAddress(x, 0)[b] = static_cast<uint8_t>(c.before >> (8 * b));
        // The rectangles cover one pixel each, so the two results can be read separately from a
        // single image.
        ASSERT_EQ(S_OK, image.Blend(0xFFFFFF, 0.5f, CRect(0, 0, 1, 1)));
        ASSERT_EQ(S_OK, image.BlendBlack(0.0f, CRect(1, 0, 2, 1)));
        EXPECT_EQ(c.blendWhiteHalf, Raw(image.GetPixelAddress(0, 0), bpp));
        EXPECT_EQ(c.blendBlackZero, Raw(image.GetPixelAddress(1, 0), bpp));
    }
    // palette formats are left alone
    CMyImage pal;
    // No palette is created here, yet both calls below succeed and change nothing, even at full
    // amount.
    ASSERT_EQ(S_OK, pal.Create(1, 1, 1, 5));
    pal.GetPixels()[0] = 9;
    EXPECT_EQ(S_OK, pal.Blend(0xFFFFFF, 1.0f, CRect(0, 0, 1, 1)));
    EXPECT_EQ(S_OK, pal.BlendBlack(1.0f, CRect(0, 0, 1, 1)));
    EXPECT_EQ(9, pal.GetPixels()[0]);
}

// The ratio is 2.5, so the first run ends at column 2 and the second takes the remaining three. A
// null opacity is accepted because copy styles do not need one.
TEST(MyImageDrawTest, EnlargingTwoToFiveRunsTwoThenThree)
{
    CMyImage image;
    MakeRow(image, {0x0000AA, 0x0000BB});
    Bytes dest(5 * 3, 0);
    ASSERT_EQ(S_OK, image.Draw2(dest.data(), 25, 15, CRect(0, 0, 2, 1), CRect(0, 0, 5, 1), 0, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{0xAA, 0xAA, 0xBB, 0xBB, 0xBB}), RawRow(dest, 3));
    // mirrored: the row is read right to left and the runs are taken in that order
    ASSERT_EQ(S_OK, image.Draw2(dest.data(), 25, 15, CRect(0, 0, 2, 1), CRect(0, 0, 5, 1), 1, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{0xBB, 0xBB, 0xAA, 0xAA, 0xAA}), RawRow(dest, 3));
}

// The ratio is 2, but one is taken off the scaled position: column 1 reads 2 - 1 = 1, not 2.
// Mirrored, columns 0 and 1 become 3 and 2.
TEST(MyImageDrawTest, ReducingFourToTwoUsesColumnsZeroAndOne)
{
    CMyImage image;
    MakeRow(image, {0x01, 0x02, 0x03, 0x04});
    Bytes dest(2 * 3, 0);
    ASSERT_EQ(S_OK, image.Draw2(dest.data(), 25, 6, CRect(0, 0, 4, 1), CRect(0, 0, 2, 1), 0, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{0x01, 0x02}), RawRow(dest, 3));
    ASSERT_EQ(S_OK, image.Draw2(dest.data(), 25, 6, CRect(0, 0, 4, 1), CRect(0, 0, 2, 1), 1, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{0x04, 0x03}), RawRow(dest, 3));
}

TEST(MyImageDrawTest, RefusedDrawsLeaveTheDestinationAlone)
{
    CMyImage image;
    MakeSource(image, 25, 4, 4, 0, false, 3);
    CMyImage pal10;
    MakeSource(pal10, 10, 4, 4, 0, false, 4);
    const float half = 0.5f;
    const Bytes before = RandomBytes(8 * 8 * 3, 11);
    struct Case
    {
        const char* name;
        HRESULT expected;
        // Takes the buffer as an argument so that each case runs on a fresh copy. The lambdas hold
        // the images by reference, so the images must outlive the list.
        std::function<HRESULT(uint8_t*)> call;
    };
    // Some entries expect S_OK: an empty rectangle counts as a successful draw of nothing, so the
    // untouched buffer is the real check there. The zero-size Draw even starts at (4, 4), just
    // past the last pixel.
    const std::vector<Case> cases = {
        {"style 2", E_NOTIMPL, [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, 4, 4, 2, &half); }},
        {"style 3", E_NOTIMPL, [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, 4, 4, 3, &half); }},
        {"source narrower than the width", E_INVALIDARG,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, 5, 4, 0, &half); }},
        {"source lower than the height", E_INVALIDARG,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, 4, 5, 0, &half); }},
        {"opacity on a format-10 source", E_FAIL,
         [&](uint8_t* d) { return pal10.Draw(d, 25, 24, 0, 0, 4, 4, 8, &half); }},
        {"mixed scaling 4x4 -> 8x2", E_NOTIMPL,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(0, 0, 4, 4), CRect(0, 0, 8, 2), 0, nullptr); }},
        {"mixed scaling 4x4 -> 2x8", E_NOTIMPL,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(0, 0, 4, 4), CRect(0, 0, 2, 8), 0, nullptr); }},
        {"zero-width source rectangle", S_OK,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(1, 0, 1, 4), CRect(0, 0, 8, 8), 0, nullptr); }},
        {"zero-height destination rectangle", S_OK,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(0, 0, 4, 4), CRect(0, 3, 8, 3), 0, nullptr); }},
        {"zero-size Draw", S_OK, [&](uint8_t* d) { return image.Draw(d, 25, 24, 4, 4, 0, 0, 0, nullptr); }},
        {"opacity into 15 without copy fall-back", E_NOTIMPL,
         [&](uint8_t* d) { return image.Draw2(d, 15, 16, CRect(0, 0, 2, 2), CRect(0, 0, 4, 4), 8, &half); }},
        {"Draw2 reduces no 30 -> 30 copy", E_NOTIMPL,
         [&](uint8_t* d)
         {
             // Built inside the lambda because this case alone needs a format 30 source.
             CMyImage bgra;
             MakeSource(bgra, 30, 4, 4, 0, false, 5);
             return bgra.Draw2(d, 30, 32, CRect(0, 0, 4, 4), CRect(0, 0, 2, 2), 0, nullptr);
         }},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails, and the name tells
    // which it was.
    for (const Case& c : cases)
    {
        Bytes dest = before;
        EXPECT_EQ(c.expected, c.call(dest.data())) << c.name;
        EXPECT_EQ(before, dest) << c.name;
    }
}

TEST(MyImageDrawTest, ColourKeyOntoFormat30SkipsKeyAndMakesTheRestOpaque)
{
    CMyImage image;
    MakeRow(image, {0xFF00FF, 0x123456, 0xFF00FF});
    // Setting and then clearing leaves the key value in place but out of force, the state that
    // separates style 4 from style 8.
    image.SetColorKey(0xFF00FF);
    image.ClearColorKey(); // style 4 applies the key whatever the flag says
    Bytes dest = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 30, 12, 0, 0, 3, 1, 4, nullptr));
    // Skipped pixels keep their alpha of 4 and 12, while the drawn one gets 255.
    EXPECT_EQ((Bytes{1, 2, 3, 4, 0x56, 0x34, 0x12, 255, 9, 10, 11, 12}), dest);
}

TEST(MyImageDrawTest, OpacitySkipsKeyPixelsOnlyWhenTheKeyIsInForce)
{
    CMyImage image;
    MakeRow(image, {0xFF00FF, 0x000000});
    image.SetColorKey(0xFF00FF);
    const float one = 1.0f;
    Bytes dest(6, 100);
    // The key pixel stays at 100, while the black pixel at full weight goes to 0.
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 25, 6, 0, 0, 2, 1, 8, &one));
    EXPECT_EQ((Bytes{100, 100, 100, 0, 0, 0}), dest);
    image.ClearColorKey();
    // Draws over the previous result. With the key cleared the same pixel is blended, and its 255s
    // come out as 254.
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 25, 6, 0, 0, 2, 1, 8, &one));
    EXPECT_EQ((Bytes{254, 0, 254, 0, 0, 0}), dest);
}

TEST(MyImageDrawTest, OpacityFallsBackToTheCopyForOtherDestinations)
{
    CMyImage image;
    MakeRow(image, {0x0000F8, 0x00FC00}); // raw pixels: blue 248, then green 252
    const float half = 0.5f;
    Bytes dest(4, 0);
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 15, 4, 0, 0, 2, 1, 8, &half));
    // Blue 248 >> 3 = 31 and green 252 >> 2 = 63 arrive at full strength; half opacity would have
    // given about half of that.
    EXPECT_EQ((std::vector<uint32_t>{0x1F, 63u << 5}), RawRow(dest, 2)); // a plain copy, no blend
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 20, 4, 0, 0, 2, 1, 9, &half));
    // Style 9 falls back to style 1, so the pixels swap places. Green has five bits in format 20,
    // so 252 >> 3 = 31.
    EXPECT_EQ((std::vector<uint32_t>{31u << 5, 0x1F}), RawRow(dest, 2)); // mirrored copy
    CMyImage bgra;
    MakeSource(bgra, 30, 2, 2, 0, false, 8);
    EXPECT_EQ(E_NOTIMPL, bgra.Draw(dest.data(), 15, 4, 0, 0, 2, 1, 8, &half)); // no 30 -> 15 copy
}

TEST(MyImageDrawTest, SixteenBitAlphaKeepsTheDocumentedTruncation)
{
    // alpha 0 over white still loses one step per channel: 31 x 255 >> 5 = 247 -> 30
    CMyImage image;
    // Two pixels in one row, so the pitch is 8 bytes.
    ASSERT_EQ(S_OK, image.Create(1, 2, 8, 30));
    const uint8_t pixels[] = {0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 128};
    std::memcpy(image.GetPixels(), pixels, 8);
    // The first destination pixel is white and the second black. At alpha 0 the first source
    // colour drops out, so any loss comes from the destination term alone.
    Bytes dest = {0xFF, 0xFF, 0x00, 0x00};
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 15, 4, 0, 0, 2, 1, 6, nullptr));
    // white at alpha 128 over black: 255 x 128 / 256 = 127 -> red 15, green 31, blue 15
    EXPECT_EQ((std::vector<uint32_t>{(30u << 11) | (62u << 5) | 30u, (15u << 11) | (31u << 5) | 15u}),
              RawRow(dest, 2));
}

TEST(MyImageDrawTest, ThirtyTwoBitOpacityScalesByTheSourceAlpha)
{
    CMyImage image;
    ASSERT_EQ(S_OK, image.Create(1, 1, 4, 30));
    const uint8_t pixel[] = {200, 100, 0, 128};
    std::memcpy(image.GetPixels(), pixel, 4);
    const float one = 1.0f;
    // With a = 127, blue is 200 x 127 / 256 = 99 and green 100 x 127 / 256 = 49. Red comes from
    // the destination alone: 100 x 128 / 256 = 50.
    Bytes dest = {0, 0, 100, 77};
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 30, 4, 0, 0, 1, 1, 8, &one));
    // a = 128 x 255 >> 8 = 127; the destination keeps its alpha
    EXPECT_EQ((Bytes{99, 49, 50, 77}), dest);
}

TEST(MyImageDrawTest, WholeBlockCopyMatchesRowByRow)
{
    CMyImage image;
    // No padding, so the source pitch of 20 equals the first destination's pitch and the picture
    // is one unbroken block of 60 bytes.
    MakeSource(image, 30, 5, 3, 0, false, 21);
    Bytes block(5 * 4 * 3, 0);
    ASSERT_EQ(S_OK, image.Draw(block.data(), 30, 20, 0, 0, 5, 3, 0, nullptr));
    // Equality includes the alpha bytes, because a copy from format 30 to 30 carries them over.
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 60), block);
    Bytes rows(6 * 4 * 3, 0); // a wider destination goes row by row
    ASSERT_EQ(S_OK, image.Draw(rows.data(), 30, 24, 0, 0, 5, 3, 0, nullptr));
    // Compares the 20 drawn bytes of each row; the four spare bytes at the end are not looked at.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(rows.data() + y * 24, image.GetPixels() + y * 20, 20)) << y;
}

// ---------------------------------------------------------------------------------------------------
// Arguments the callers could get wrong

TEST(MyImageDrawTest, BadArgumentsAreRefusedBeforeAnythingIsTouched)
{
    CMyImage image;
    MakeSource(image, 25, 4, 4, 0, false, 31);
    CMyImage noPalette;
    // A palette format without CreatePalette, so a draw that needs colours has nothing to look
    // them up in.
    ASSERT_EQ(S_OK, noPalette.Create(2, 2, 2, 5));
    const Bytes before = RandomBytes(8 * 8 * 3, 12);
    struct Case
    {
        const char* name;
        HRESULT expected;
        // The null-destination cases ignore this argument, and the loop still checks that the
        // spare buffer is unchanged.
        std::function<HRESULT(uint8_t*)> call;
    };
    // The first entry has a valid width, but 1 + 4 passes the image's 4 columns, so the sum has to
    // be checked and not the width alone.
    const std::vector<Case> cases = {
        {"source x beyond the image", E_INVALIDARG,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 1, 0, 4, 4, 0, nullptr); }},
        {"negative source y", E_INVALIDARG,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, -1, 2, 2, 0, nullptr); }},
        {"negative width", E_INVALIDARG,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, -1, 2, 0, nullptr); }},
        {"null destination", E_POINTER,
         [&](uint8_t*) { return image.Draw(nullptr, 25, 24, 0, 0, 2, 2, 0, nullptr); }},
        {"null opacity", E_POINTER,
         [&](uint8_t* d) { return image.Draw(d, 25, 24, 0, 0, 2, 2, 8, nullptr); }},
        {"palette source without a palette", E_FAIL,
         [&](uint8_t* d) { return noPalette.Draw(d, 25, 24, 0, 0, 2, 2, 0, nullptr); }},
        {"Draw2 source rectangle beyond the image", E_INVALIDARG,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(2, 0, 5, 4), CRect(0, 0, 6, 8), 0, nullptr); }},
        {"Draw2 reversed source rectangle", E_INVALIDARG,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(3, 0, 1, 4), CRect(0, 0, 6, 8), 0, nullptr); }},
        {"Draw2 destination left of the buffer", E_INVALIDARG,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(0, 0, 2, 2), CRect(-1, 0, 3, 4), 0, nullptr); }},
        {"Draw2 destination too large", E_INVALIDARG,
         [&](uint8_t* d) {
             // One more than the limit is far taller than the buffer, so the size must be rejected
             // before any row is written.
             return image.Draw2(d, 25, 24, CRect(0, 0, 2, 2), CRect(0, 0, 2, MYIMAGE_MAX_DIMENSION + 1), 0,
                                nullptr);
         }},
        {"Draw2 null buffer", E_POINTER,
         [&](uint8_t*)
         { return image.Draw2(nullptr, 25, 24, CRect(0, 0, 2, 2), CRect(0, 0, 4, 4), 0, nullptr); }},
        {"Draw2 null opacity", E_POINTER,
         [&](uint8_t* d)
         { return image.Draw2(d, 25, 24, CRect(0, 0, 2, 2), CRect(0, 0, 4, 4), 8, nullptr); }},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps a wrong write in one from showing up in the next.
        Bytes dest = before;
        EXPECT_EQ(c.expected, c.call(dest.data())) << c.name;
        EXPECT_EQ(before, dest) << c.name;
    }
}

TEST(MyImageDrawTest, BlendRectanglesAreCheckedAndClippedToTheImage)
{
    CMyImage image;
    ASSERT_EQ(S_OK, image.Create(2, 3, 9, 25));
    std::memset(image.GetPixels(), 0xFF, 18);
    // A zero width and a reversed edge in each direction. Here an empty rectangle is an error,
    // unlike in Draw2, where a zero-width or zero-height one succeeds.
    for (const CRect& empty : {CRect(1, 0, 1, 2), CRect(0, 1, 3, 0), CRect(2, 0, 1, 2)})
    {
        EXPECT_EQ(E_INVALIDARG, image.Blend(0, 1.0f, empty));
        EXPECT_EQ(E_INVALIDARG, image.BlendBlack(1.0f, empty));
    }
    EXPECT_EQ(Bytes(18, 0xFF), Bytes(image.GetPixels(), image.GetPixels() + 18));

    // partly outside: only the part inside changes; wholly outside: nothing
    EXPECT_EQ(S_OK, image.BlendBlack(1.0f, CRect(2, -5, 100, 1)));
    // The darkening above clips to column 2 of row 0, bytes 6 to 8. This one clips to column 0 of
    // row 1, bytes 9 to 11. At weight 255 both leave zeros.
    EXPECT_EQ(S_OK, image.Blend(0, 1.0f, CRect(-10, 1, 1, 50)));
    EXPECT_EQ(S_OK, image.Blend(0, 1.0f, CRect(5, 5, 9, 9)));
    const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,
                            0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, Bytes(image.GetPixels(), image.GetPixels() + 18));

    // An image on which Create was not called: the call succeeds with nothing to darken.
    CMyImage empty;
    EXPECT_EQ(S_OK, empty.BlendBlack(0.5f, CRect(0, 0, 4, 4)));
}

// ---------------------------------------------------------------------------------------------------
// Clipping at every edge of exactly-sized buffers (ASan reports any stray access)

// The renderer's unscaled clip: cuts the source so the destination stays inside W x H.
bool ClipPoint(int& x, int& y, CRect& src, bool mirror, int W, int H)
{
    // One edge per axis is cut, which is enough as long as the source is no larger than W x H. A
    // wider picture could stick out on both sides at once.
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    if (x < 0)
    {
        // At x == -sw the function goes on and leaves a source of zero width, so callers must
        // check for an empty rectangle even when it returns true.
        if (x < -sw)
            return false;
        // In a mirrored draw the destination's left part shows the source's right part, so that
        // side is cut. With x = -2 and width 5, the source becomes 0..3 mirrored and 2..5
        // otherwise.
        if (mirror)
            src.right -= -x;
        else
            src.left += -x;
        x = 0;
    }
    else if (x + sw > W)
    {
        // x == W passes and gives an empty source, like its counterpart on the left.
        if (x > W)
            return false;
        // With x = 6, W = 8 and width 5, three columns stick out: the source becomes 3..5 mirrored
        // and 0..2 otherwise.
        if (mirror)
            src.left += x + sw - W;
        else
            src.right -= x + sw - W;
    }
    // Rows are not mirrored by any style, so the top cut moves top and the bottom cut moves
    // bottom.
    if (y < 0)
    {
        if (y < -sh)
            return false;
        src.top += -y;
        y = 0;
    }
    else if (y + sh > H)
    {
        if (y > H)
            return false;
        src.bottom -= y + sh - H;
    }
    return true;
}

TEST(MyImageDrawTest, ClippedDrawsAtEveryEdgeMatchTheUnclippedPicture)
{
    // The margin must hold the farthest positions used below: a 5-wide picture at x = 9 ends at
    // 14, exactly W + M, and x = -6 starts at the canvas edge.
    const int W = 8, H = 6, M = 6; // screen, and the margin of the unclipped canvas
    const float opacity = 0.75f;
    for (const MatrixRow& row : DrawMatrix())
    {
        CMyImage image;
        MakeSource(image, row.src, 5, 4, 0, true, 61u + static_cast<uint32_t>(row.src));
        for (int dst : row.dsts)
        {
            const int db = BytesOf(dst);
            const int pitch = W * db, canvasPitch = (W + 2 * M) * db;
            const Bytes screenBefore =
                RandomBytes(static_cast<size_t>(pitch) * H, 71u + static_cast<uint32_t>(dst));
            // The middle of the canvas is then overwritten with the screen's own bytes, so blends
            // on both read the same background.
            Bytes canvasBefore = RandomBytes(static_cast<size_t>(canvasPitch) * (H + 2 * M), 3);
            for (int y = 0; y < H; ++y)
                std::memcpy(canvasBefore.data() + (y + M) * canvasPitch + M * db,
                            screenBefore.data() + y * pitch, static_cast<size_t>(pitch));
            // Chosen around the limits for a height of 4: -5 and 7 are rejected, -4 and 6 leave an
            // empty source, 2 fits exactly and 3 is one row over.
            for (int py : {-5, -4, -3, -1, 0, 2, 3, 5, 6, 7})
                for (int px : {-6, -5, -4, -1, 0, 3, 4, 7, 8, 9})
                {
                    SCOPED_TRACE(Describe(row.style, row.src, dst) + " at " + std::to_string(px) + "," +
                                 std::to_string(py));
                    int x = px, y = py;
                    CRect src(0, 0, 5, 4);
                    Bytes screen = screenBefore;
                    // A rejected or empty draw leaves the screen as it was. That must still match
                    // the canvas, where such a picture falls wholly into the margin.
                    if (ClipPoint(x, y, src, (row.style & 1) != 0, W, H) && src.right > src.left &&
                        src.bottom > src.top)
                    {
                        ASSERT_EQ(S_OK, image.Draw(screen.data() + y * pitch + x * db, dst, pitch, src.left,
                                                   src.top, src.right - src.left, src.bottom - src.top,
                                                   row.style, &opacity));
                    }
                    Bytes canvas = canvasBefore;
                    // The reference draw has room on every side, so it goes out whole, without any
                    // clipping.
                    ASSERT_EQ(S_OK, image.Draw(canvas.data() + (py + M) * canvasPitch + (px + M) * db, dst,
                                               canvasPitch, 0, 0, 5, 4, row.style, &opacity));
                    // Compares the canvas window row by row, since the two buffers have different
                    // pitches.
                    for (int yy = 0; yy < H; ++yy)
                        ASSERT_EQ(0, std::memcmp(screen.data() + yy * pitch,
                                                 canvas.data() + (yy + M) * canvasPitch + M * db,
                                                 static_cast<size_t>(pitch)))
                            << "row " << yy;
                }
        }
    }
}

TEST(MyImageDrawTest, ScaledDrawsTouchingEveryEdgeStayInside)
{
    const int W = 8, H = 6;
    const float opacity = 0.5f;
    struct Size
    {
        int w, h;
    };
    for (bool enlarge : {true, false})
        for (const MatrixRow& row : Draw2Matrix(enlarge))
        {
            CMyImage image;
            MakeSource(image, row.src, 7, 5, 0, false, 81u + static_cast<uint32_t>(row.src));
            // the whole source, or the part that touches its right and bottom edges
            const CRect sources[] = {CRect(0, 0, 7, 5), CRect(3, 2, 7, 5)};
            for (int dst : row.dsts)
                for (const CRect& rcSrc : sources)
                {
                    const int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
                    // Enlarging fills the whole 8 x 6 buffer. Reducing takes one off each axis,
                    // 7x5 to 6x4 or 4x3 to 3x2, the smallest step down.
                    const Size size = enlarge ? Size{W, H} : Size{sw - 1, sh - 1};
                    const int db = BytesOf(dst);
                    const int pitch = W * db;
                    // the destination rectangle in each corner of the exactly-sized buffer
                    for (int corner = 0; corner < 4; ++corner)
                    {
                        SCOPED_TRACE(Describe(row.style, row.src, dst) + " corner " + std::to_string(corner));
                        // Bit 0 of corner selects the right side and bit 1 the bottom. For an
                        // enlarged draw all four corners give the same rectangle.
                        const int left = (corner & 1) ? W - size.w : 0;
                        const int top = (corner & 2) ? H - size.h : 0;
                        const CRect rcDest(left, top, left + size.w, top + size.h);
                        // a sentinel the opaque copy overwrites everywhere inside the rectangle
                        Bytes dest(static_cast<size_t>(pitch) * H, 0xA5);
                        ASSERT_EQ(S_OK,
                                  image.Draw2(dest.data(), dst, pitch, rcSrc, rcDest, row.style, &opacity));
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x)
                            {
                                // Right and bottom are exclusive, so the pixel at rcDest.right
                                // already counts as outside.
                                const bool inside = x >= rcDest.left && x < rcDest.right && y >= rcDest.top &&
                                                    y < rcDest.bottom;
                                const uint8_t* p = dest.data() + y * pitch + x * db;
                                if (!inside)
                                {
                                    // Every pixel outside the rectangle must still hold the fill
                                    // value, which catches writes that stay within the buffer and
                                    // that ASan would not report.
                                    ASSERT_EQ(Bytes(static_cast<size_t>(db), 0xA5), Bytes(p, p + db))
                                        << x << "," << y;
                                }
                                else if (row.style <= 1 && dst == 25)
                                {
                                    // Limited to plain copies, since a blend may leave or produce
                                    // any value. The source comes from a fixed seed, so the
                                    // outcome is the same on every run.
                                    ASSERT_NE(Bytes(3, 0xA5), Bytes(p, p + 3)) << x << "," << y;
                                }
                            }
                    }
                }
        }
}

// ---------------------------------------------------------------------------------------------------
// The palette blend table

TEST(MyImageDrawTest, EightBitBlendsGoThroughATableBuiltForThePalette)
{
    CMyImage image;
    ASSERT_EQ(S_OK, image.Create(1, 3, 6, 10));
    ASSERT_EQ(S_OK, image.CreatePalette());
    std::memcpy(image.GetPalette(), TestPalette(), 256 * 4);
    // The entries are changed after CreatePalette, so a table built at that moment would be out of
    // date by the time of the draw.
    uint32_t* pal = image.GetPalette();
    pal[10] = 0x0000C8; // red 200
    pal[11] = 0x000064; // red 100
    pal[12] = 0x000096; // red 150, the mix of the two
    pal[13] = 0x000095; // one step away: must not win
    // Pairs of index and alpha: the same source entry at full, half and zero weight.
    const uint8_t pixels[] = {10, 255, 10, 128, 10, 0};
    std::memcpy(image.GetPixels(), pixels, 6);
    Bytes dest = {11, 11, 11};
    // No explicit build comes first, so this draw itself must bring the shared table in line with
    // the edited palette. Alpha 128 is step 16, or weight 132, and mixes 200 and 100 to red 152.
    // Entry 12 at 150 is nearer than entry 13 at 149.
    ASSERT_EQ(S_OK, image.Draw(dest.data(), 5, 3, 0, 0, 3, 1, 6, nullptr));
    EXPECT_EQ((Bytes{10, 12, 11}), dest); // opaque keeps the source, half gives the mix, clear keeps
                                          // the destination

    // every step between the ends names the exact nearest entry to its mix
    const uint8_t* table = CMyImage::GetPaletteBlendTable();
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i)
    {
        // w runs from 1 to 30. Steps 0 and 31 are left out because they return an index directly
        // instead of searching.
        const uint32_t s = rng() & 255, d = rng() & 255, w = 1 + rng() % 30;
        // Spreads the 31 intervals over 0 to 255 with rounding: step 1 is weight 8 and step 30 is
        // weight 247.
        const uint32_t a = (w * 255 + 15) / 31;
        int mix[3];
        // The mix is rounded and divided by 255, unlike the draws into direct colour, which
        // truncate after dividing by 256.
        for (int c = 0; c < 3; ++c)
            mix[c] = static_cast<int>(
                (((pal[s] >> (8 * c)) & 255) * a + ((pal[d] >> (8 * c)) & 255) * (255 - a) + 127) / 255);
        // The starting distance exceeds the largest possible one, 3 x 255 x 255 = 195075, so entry
        // 0 is accepted at once.
        int best = 0, bestDist = 1 << 30;
        for (int e = 0; e < 256; ++e)
        {
            int dist = 0;
            for (int c = 0; c < 3; ++c)
            {
                const int diff = static_cast<int>((pal[e] >> (8 * c)) & 255) - mix[c];
                dist += diff * diff;
            }
            // Strictly less keeps the lowest index when two entries are equally near; the table
            // must break ties the same way.
            if (dist < bestDist)
            {
                bestDist = dist;
                best = e;
            }
        }
        ASSERT_EQ(best, table[(s << 13) | (d << 5) | w]) << s << " " << d << " " << w;
        // The ends must give the very index and not merely an equal colour, which would matter if
        // the palette held duplicates.
        ASSERT_EQ(s, table[(s << 13) | (d << 5) | 31]);
        ASSERT_EQ(d, table[(s << 13) | (d << 5) | 0]);
    }

    // opacity from a format-5 source uses the same table with the opacity weight
    CMyImage pal8;
    ASSERT_EQ(S_OK, pal8.Create(1, 1, 1, 5));
    ASSERT_EQ(S_OK, pal8.CreatePalette());
    // The same colours as before, so the table read earlier still describes this palette.
    std::memcpy(pal8.GetPalette(), pal, 256 * 4);
    pal8.GetPixels()[0] = 10;
    const float half = 0.5f; // weight 127 -> step 15
    dest = {11};
    ASSERT_EQ(S_OK, pal8.Draw(dest.data(), 5, 1, 0, 0, 1, 1, 8, &half));
    // The table pointer was fetched before this draw, so the check also relies on the storage
    // keeping its address.
    EXPECT_EQ(table[(10u << 13) | (11u << 5) | 15u], dest[0]);
}

TEST(MyImageDrawTest, PaletteBlendTableCanBeResetAndRebuilt)
{
    // A null palette resets the table to zeros, so the lookup below gives 0 where a built table
    // would give the source index 7.
    CMyImage::BuildPaletteBlendTable(nullptr);
    const uint8_t* table = CMyImage::GetPaletteBlendTable();
    EXPECT_EQ(0, table[(7u << 13) | (9u << 5) | 31u]);
    // The pointer is not fetched again, so the rebuild has to fill the same storage in place.
    CMyImage::BuildPaletteBlendTable(TestPalette());
    // Step 31 returns the source index and step 0 the destination index, so these two checks hold
    // for any palette.
    EXPECT_EQ(7, table[(7u << 13) | (9u << 5) | 31u]);
    EXPECT_EQ(9, table[(7u << 13) | (9u << 5) | 0u]);
}

} // namespace
