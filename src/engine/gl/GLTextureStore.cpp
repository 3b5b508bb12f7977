// The texture store of the OpenGL renderer: textures by texture id, and the textures of the image sets
// and dialog backgrounds that the 2-D overlay draws (see GLTextureStore.h).
#include "engine/gl/GLTextureStore.h"

#include "base/MyImage.h"
#include "base/Rect.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/3d/Billboard.h"
#include "engine/gl/GLRenderer.h"
#include "engine/gl/GLUtil.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
// Some gl.h headers stop before compressed textures, so the three enums are supplied here; the
// guards let a header that does define them win.
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_TEXTURE_COMPRESSED
#define GL_TEXTURE_COMPRESSED 0x86A1
#endif

// Smallest power of two that is at least both `side` and `minimum`, or 0 when that would pass
// GLTEX_MAX_SIDE; callers treat 0 as failure. Where the limit allows it, side 100 with minimum 2
// gives 128, side 64 stays 64, and side 1 with minimum 2 gives 2.
int32_t GLTEX_PowerOfTwo(int32_t side, int32_t minimum)
{
    if (side > GLTEX_MAX_SIDE)
        return 0;
    int32_t result = 1;
    while (result < side || result < minimum)
    {
        // `side` was tested above, so only a `minimum` beyond the limit gets here; the test also
        // stops the shift from running on.
        if (result >= GLTEX_MAX_SIDE)
            return 0;
        result <<= 1;
    }
    return result;
}

namespace
{
// Whether the driver takes S3TC internal formats (asking for them otherwise only raises GL errors).
bool DriverHasS3TC()
{
    // Reads the extension string of the current context, so a context must be current on this
    // thread.
    return GL_HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                        "GL_EXT_texture_compression_s3tc");
}

void DiscardGLErrors()
{
    // GL can hold more than one error flag, hence the loop. The cap of 8 ends it even when
    // glGetError keeps returning an error, as it may with no current context.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// Uploads tightly packed rows (blue-green-red, with alpha when `alpha`) as the bound texture with all
// its mipmap levels: compressed first when allowed, plain when level 0 did not come out compressed.
void UploadMipmapped(const uint8_t* pixels, int32_t width, int32_t height, bool alpha, bool allowCompression)
{
    // The rows have no padding, so GL must not assume any: a 24-bit row of 2 pixels is 6 bytes,
    // and the default alignment of 4 would step 8. The other three settings clear any
    // sub-rectangle left set by earlier uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLenum format = alpha ? GL_BGRA : GL_BGR;
    bool done = false;
    if (allowCompression && DriverHasS3TC())
    {
        const GLint compressedFormat =
            alpha ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        // The GLU result is not looked at here; whether level 0 really is compressed decides below
        // if the plain upload has to follow.
        gluBuild2DMipmaps(GL_TEXTURE_2D, compressedFormat, width, height, format, GL_UNSIGNED_BYTE, pixels);
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        // A refused compressed upload leaves errors behind; they are dropped so that a later
        // glGetError does not blame an unrelated call.
        DiscardGLErrors();
        done = compressed != 0;
    }
    if (!done)
    {
        const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, alpha ? GL_RGBA : GL_RGB, width, height, format,
                                               GL_UNSIGNED_BYTE, pixels);
        if (result != 0)
            WLIB_Log(75, "CGLRenderer - a texture of %d by %d could not be built (GLU error %d)\n", width,
                     height, static_cast<int>(result));
    }
    // Back to GL's default, which code that uploads padded rows may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// A 32-bit copy of a picture whose format the image drawing cannot turn into 32 bits directly
// (palette index plus alpha): each pixel's palette colour with its own alpha byte.
bool ConvertPaletteAlpha(const CMyImage& source, CMyImage& copy)
{
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    // Create takes the height before the width, then the pitch in bytes.
    if (FAILED(copy.Create(height, width, width * 4, MYIMAGE_FORMAT_BGRA)))
        return false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // The alpha sits in bits 8 to 15 of the raw pixel. A raw value of 0x8005 whose palette
            // colour is 0x102030 becomes 0x80102030.
            const uint32_t alpha = (source.GetPixel(x, y) >> 8) & 0xFFu;
            copy.SetPixel(x, y, (source.GetPixelRGB(x, y) & 0xFFFFFFu) | (alpha << 24));
        }
    return true;
}

// Draws the whole picture stretched into `copy`, a new image of power-of-two sides (at least
// `minimum`) in 24 bits (`alpha` false) or 32 bits cleared to transparent. The style is the draw style
// of the picture's own format; a palette picture with alpha is converted first. False (logged) when
// the copy cannot be made.
bool MakePowerOfTwoCopy(CMyImage& picture, bool alpha, int32_t style, int32_t minimum, CMyImage& copy)
{
    // Each side is rounded up by itself, so the proportions may change: 100 by 60 becomes 128 by
    // 64. Texture coordinates from 0 to 1 still cover the whole picture.
    const int32_t width = GLTEX_PowerOfTwo(picture.GetWidth(), minimum);
    const int32_t height = GLTEX_PowerOfTwo(picture.GetHeight(), minimum);
    const int32_t format = alpha ? MYIMAGE_FORMAT_BGRA : MYIMAGE_FORMAT_BGR;
    const int32_t bytes = alpha ? 4 : 3;
    // The pitch is exactly width times bytes per pixel. Callers rely on this when they hand the
    // copy's buffer to GL as tight rows.
    if (width == 0 || height == 0 || FAILED(copy.Create(height, width, width * bytes, format)))
    {
        WLIB_Log(75, "CGLRenderer - no texture copy of a picture of %d by %d\n", picture.GetWidth(),
                 picture.GetHeight());
        return false;
    }
    // Declared at function level because `source` may point to it until the drawing is done.
    CMyImage converted;
    CMyImage* source = &picture;
    if (picture.GetFormat() == MYIMAGE_FORMAT_PAL8A)
    {
        if (!ConvertPaletteAlpha(picture, converted))
            return false;
        source = &converted;
        // The converted pixels carry their own alpha, so they are copied as they are, whatever
        // style the caller chose for the palette format.
        style = MYIMAGE_DRAW_COPY;
    }
    const CRect from(0, 0, source->GetWidth(), source->GetHeight());
    const CRect to(0, 0, width, height);
    const float opacity = 1.0f;
    const HRESULT hr = source->Draw2(copy.GetPixels(), format, copy.GetPitch(), from, to, style, &opacity);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CGLRenderer - a picture of format %d could not be copied into a texture (0x%08X)\n",
                 picture.GetFormat(), static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

// The pixels of a 32-bit picture as tight rows (its own buffer when the pitch has no padding).
const uint8_t* TightRows(CMyImage& picture, std::vector<uint8_t>& scratch)
{
    // Four bytes per pixel are assumed, so only 32-bit pictures may come here. A width of 3 needs
    // 12 bytes; with a pitch of 16 the rows are packed into `scratch`. The result points into the
    // picture or into `scratch`, so both must outlive its use.
    const size_t row = static_cast<size_t>(picture.GetWidth()) * 4;
    if (static_cast<size_t>(picture.GetPitch()) == row)
        return picture.GetPixels();
    scratch.resize(row * static_cast<size_t>(picture.GetHeight()));
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
        std::memcpy(scratch.data() + row * static_cast<size_t>(y), picture.GetPixelAddress(0, y), row);
    return scratch.data();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Textures by texture id

void CGLRenderer::CreateTextureFromImage(CMyImage* image, int textureId)
{
    // Without a picture the id is not entered, and a texture already under it stays.
    if (!image || image->IsEmpty())
    {
        WLIB_Log(75, "CGLRenderer::CreateTextureFromImage - no picture for texture %d\n", textureId);
        return;
    }
    // Comes before the upload because it also binds the texture, and the upload functions fill
    // whatever texture is bound.
    EnterTexture(textureId, 0);

    // Only pictures that can have transparent pixels get a 32-bit texture; the others take 24
    // bits. A colour-keyed picture is drawn with the key style onto the cleared copy. For a
    // palette picture with alpha the style chosen here is replaced in MakePowerOfTwoCopy.
    const int32_t format = image->GetFormat();
    const bool alpha =
        format == MYIMAGE_FORMAT_BGRA || format == MYIMAGE_FORMAT_PAL8A || image->HasColorKey();
    const int32_t style =
        (!alpha || format == MYIMAGE_FORMAT_BGRA) ? MYIMAGE_DRAW_COPY : MYIMAGE_DRAW_COLORKEY;
    CMyImage copy;
    if (!MakePowerOfTwoCopy(*image, alpha, style, 2, copy))
        return;

    UploadCopy(copy.GetPixels(), copy.GetWidth(), copy.GetHeight(), alpha);
}

// Puts `name` under the texture id and leaves it bound, ready for an upload. A name of 0 asks for
// a new one; the billboard code passes names it has generated in a batch.
void CGLRenderer::EnterTexture(int textureId, uint32_t name)
{
    uint32_t oldName = 0;
    if (m_TextureMap.Find(static_cast<uint32_t>(textureId), oldName))
    {
        // The id names the new texture; the old one would otherwise stay allocated for good.
        WLIB_ASSERT(false);
        WLIB_Log(75, "CGLRenderer - texture id %d made again\n", textureId);
        // Frees only the GL texture; the map entry is overwritten by the Set below.
        DeleteTextureName(oldName);
    }
    if (name == 0)
    {
        GLuint generated = 0;
        glGenTextures(1, &generated);
        name = generated;
    }
    m_TextureMap.Set(static_cast<uint32_t>(textureId), static_cast<int32_t>(name));
    glBindTexture(GL_TEXTURE_2D, name);
    // Has to follow every direct glBindTexture, since BindTexture skips the GL call when this
    // member already holds the name.
    m_nBoundTexture = name;
}

// Fills the bound texture from tight rows, at full or half size according to m_bFullSizeTextures.
// Halving does not disturb texture coordinates, as they are fractions of the sides.
void CGLRenderer::UploadCopy(const uint8_t* pixels, int32_t width, int32_t height, bool alpha)
{
    const bool allowCompression = !m_bNoTextureCompression;
    if (m_bFullSizeTextures)
    {
        UploadMipmapped(pixels, width, height, alpha, allowCompression);
        return;
    }
    // Half size: the copy scaled to half its sides (each at least 1), the mipmaps built from that.
    const int32_t halfWidth = std::max(1, width / 2);
    // A copy of 256 by 64 is stored as 128 by 32, and a side of 1 stays 1. Power-of-two sides
    // remain powers of two.
    const int32_t halfHeight = std::max(1, height / 2);
    const size_t bytes = alpha ? 4 : 3;
    std::vector<uint8_t> half(static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight) * bytes, 0);
    const GLenum glFormat = alpha ? GL_BGRA : GL_BGR;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The pack setting governs the rows GLU writes, the unpack setting those it reads. With a pack
    // alignment of 4, a 24-bit row of 2 pixels would take 8 bytes instead of 6 and the output
    // would run past the end of `half`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gluScaleImage(glFormat, width, height, GL_UNSIGNED_BYTE, pixels, halfWidth, halfHeight, GL_UNSIGNED_BYTE,
                  half.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    UploadMipmapped(half.data(), halfWidth, halfHeight, alpha, allowCompression);
}

namespace
{
// The stand-in for a texture file that cannot be loaded: 32 x 32 black pixels.
bool MakeBlackStandIn(CMyImage& image)
{
    // Drops whatever a failed load may have left. The pitch of 96 is 32 pixels of 3 bytes.
    image.Free();
    return SUCCEEDED(image.Create(32, 32, 96, MYIMAGE_FORMAT_BGR));
}

// Uploads one level (tight BGRA rows) as the bound texture: compressed first when allowed, plain when
// level 0 did not come out compressed.
void UploadLevel(int32_t level, const uint8_t* pixels, int32_t width, int32_t height, bool allowCompression)
{
    bool done = false;
    if (allowCompression && DriverHasS3TC())
    {
        glTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, width, height, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels);
        GLint compressed = 0;
        // Level 0 is asked whichever level is being uploaded, so all levels follow the format of
        // the first: once level 0 has fallen back to plain, each later level is also uploaded
        // again as plain. A texture with mixed formats would be incomplete in GL.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        DiscardGLErrors();
        done = compressed != 0;
    }
    if (!done)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}
} // namespace

// Loads a bitmap, with its alpha from a second file when `alphaPath` is neither null nor empty,
// and passes it to CreateTextureFromImage. A failed load goes on with the black picture, so the id
// still gets a texture that can be drawn.
void CGLRenderer::LoadTexture(const char* path, int textureId, int unused, const char* alphaPath)
{
    (void)unused;
    CMyImage image;
    const bool withAlpha = alphaPath && alphaPath[0] != '\0';
    const HRESULT hr = withAlpha ? image.LoadBmp(path, alphaPath) : image.LoadBmp(path);
    if (FAILED(hr))
    {
        if (withAlpha)
            WLIB_Log(75, "Unable to load specified texture: (%s,%s)\n", path ? path : "", alphaPath);
        else
            WLIB_Log(75, "Unable to load specified texture: (%s)\n", path ? path : "");
        if (!MakeBlackStandIn(image))
            return;
    }
    CreateTextureFromImage(&image, textureId);
}

// Makes a 32-bit texture whose outermost pixels are transparent at every mipmap level. The levels
// are built one by one because each needs its own border cleared at its own size, which
// gluBuild2DMipmaps cannot do.
void CGLRenderer::CreateTextureFromFile(const char* path, int textureId)
{
    EnterTexture(textureId, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    CMyImage image;
    if (!path || FAILED(image.LoadBmp(path)))
    {
        WLIB_Log(75, "Unable to load specified texture: (%s)\n", path ? path : "");
        if (!MakeBlackStandIn(image))
            return;
    }
    // A 32-bit picture keeps its own alpha and is copied plainly; the key style is for other
    // formats that have a colour key.
    const int32_t style = image.GetFormat() == MYIMAGE_FORMAT_BGRA || !image.HasColorKey()
                              ? MYIMAGE_DRAW_COPY
                              : MYIMAGE_DRAW_COLORKEY;
    CMyImage p;
    if (!MakePowerOfTwoCopy(image, true, style, 2, p))
        return;
    std::vector<uint8_t> scratch;
    const uint8_t* source = TightRows(p, scratch);
    const int32_t w = p.GetWidth();
    const int32_t h = p.GetHeight();
    // Sized for the largest level and used again for the smaller ones, which fill only its
    // beginning.
    std::vector<uint8_t> level(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const bool allowCompression = !m_bNoTextureCompression;
    // At half size the largest level is scaled but not uploaded, and the next becomes level 0. A
    // copy of 8 by 2 gives 8x2, 4x1, 2x1 and 1x1 as levels 0 to 3 at full size, or 4x1, 2x1 and
    // 1x1 as levels 0 to 2 at half size.
    int32_t skip = m_bFullSizeTextures ? 0 : 1;
    int32_t levelNumber = 0;
    int32_t cw = w;
    int32_t ch = h;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (;;)
    {
        // Every level is scaled from the power-of-two copy, then its outermost pixels made transparent.
        std::fill(level.begin(), level.end(), 0);
        gluScaleImage(GL_BGRA, w, h, GL_UNSIGNED_BYTE, source, cw, ch, GL_UNSIGNED_BYTE, level.data());
        const size_t row = static_cast<size_t>(cw) * 4;
        // Byte 3 of a BGRA pixel is its alpha. This loop clears the top and bottom rows, the next
        // one the left and right columns: with cw = 4, row 1 has its alpha cleared at bytes 19 and
        // 31. A level with a side of 1 or 2 has no inner pixels and becomes wholly transparent.
        for (int32_t x = 0; x < cw; ++x)
        {
            level[static_cast<size_t>(x) * 4 + 3] = 0;
            level[static_cast<size_t>(ch - 1) * row + static_cast<size_t>(x) * 4 + 3] = 0;
        }
        for (int32_t y = 0; y < ch; ++y)
        {
            level[static_cast<size_t>(y) * row + 3] = 0;
            level[static_cast<size_t>(y) * row + static_cast<size_t>(cw - 1) * 4 + 3] = 0;
        }
        // The chain must go down to 1 by 1, or GL treats a mipmapped texture as incomplete. The
        // last level is therefore uploaded even if a skip is still due.
        const bool last = cw == 1 && ch == 1;
        if (skip > 0 && !last)
            --skip;
        else
        {
            UploadLevel(levelNumber, level.data(), cw, ch, allowCompression);
            // Counts uploaded levels only, so that the numbers have no gap after a skipped one.
            ++levelNumber;
        }
        if (last)
            break;
        // A side that has reached 1 stays there while the other goes on halving.
        cw = std::max(1, cw / 2);
        ch = std::max(1, ch / 2);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Cuts a sheet into one texture per cell, or keeps it whole in mode 1. In the per-cell case the
// cell coordinates go in as fractions of the sheet and come out as fractions of each cell's own
// texture, so they must be set anew before the same billboard is cut again.
void CGLRenderer::CreateBillboardTextures(CBillboard* billboard, CMyImage* sheet)
{
    if (!billboard || !sheet || sheet->IsEmpty() || billboard->GetCellCount() == 0)
    {
        WLIB_Log(75, "CGLRenderer::CreateBillboardTextures - no billboard or sheet\n");
        return;
    }
    const int32_t sheetW = sheet->GetWidth();
    const int32_t sheetH = sheet->GetHeight();
    const int32_t rows = billboard->m_nRows;
    const int32_t columns = billboard->m_nColumns;
    const bool single = billboard->m_nTextureMode == 1;
    const int32_t count = single ? 1 : rows * columns;
    // One name per texture, generated together. A cell finds its name by its id's distance from
    // m_nFirstTextureId, so the ids must run without gaps from there and stay below `count`.
    std::vector<GLuint> names(static_cast<size_t>(count), 0);
    glGenTextures(count, names.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t sourceStyle = sheet->GetFormat() == MYIMAGE_FORMAT_BGRA || !sheet->HasColorKey()
                                    ? MYIMAGE_DRAW_COPY
                                    : MYIMAGE_DRAW_COLORKEY;

    auto upload = [&](CMyImage& image)
    {
        // `scratch` has to live until UploadCopy returns, as the rows may lie in it.
        std::vector<uint8_t> scratch;
        UploadCopy(TightRows(image, scratch), image.GetWidth(), image.GetHeight(), true);
    };

    if (single)
    {
        // One texture of the whole sheet: the cells keep their fractions of it.
        EnterTexture(billboard->m_nFirstTextureId, names[0]);
        CMyImage copy;
        if (MakePowerOfTwoCopy(*sheet, true, sourceStyle, 2, copy))
            upload(copy);
        return;
    }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            const int32_t textureId = billboard->GetTextureId(r, c);
            EnterTexture(textureId, names[static_cast<size_t>(textureId - billboard->m_nFirstTextureId)]);
            // A reference, because the coordinates are rewritten at the end of the loop body.
            CBillboardTexCoords& tc = billboard->m_CellTexCoords[static_cast<size_t>(billboard->GetCellIndex(r, c))];
            // Neighbours that share a fraction round to the same pixel, so they neither overlap
            // nor leave a gap. On a sheet 100 wide, fractions of about 0.333 and 0.667 give the
            // cell from 33 to 66.
            CRect cell(static_cast<int>(std::floor(static_cast<float>(sheetW) * tc.fLeft)),
                       static_cast<int>(std::floor(static_cast<float>(sheetH) * tc.fTop)),
                       static_cast<int>(std::floor(static_cast<float>(sheetW) * tc.fRight)),
                       static_cast<int>(std::floor(static_cast<float>(sheetH) * tc.fBottom)));
            // Left before right and top before bottom: each far edge is clamped against the near
            // edge already corrected, so a cell can become empty but never inverted.
            cell.left = std::clamp(cell.left, 0, sheetW);
            cell.right = std::clamp(cell.right, cell.left, sheetW);
            cell.top = std::clamp(cell.top, 0, sheetH);
            cell.bottom = std::clamp(cell.bottom, cell.top, sheetH);
            // An empty cell still gets a texture of 1 by 1, to which nothing is drawn.
            const int32_t cw = std::max(1, cell.right - cell.left);
            const int32_t ch = std::max(1, cell.bottom - cell.top);
            const int32_t pw = GLTEX_PowerOfTwo(cw, 1);
            const int32_t ph = GLTEX_PowerOfTwo(ch, 1);
            CMyImage image;
            if (pw == 0 || ph == 0 || FAILED(image.Create(ph, pw, pw * 4, MYIMAGE_FORMAT_BGRA)))
                continue;
            if (cell.right > cell.left && cell.bottom > cell.top)
            {
                const float opacity = 1.0f;
                // The target has the size of the cell, so the pixels land unscaled in the top left
                // corner of the power-of-two picture.
                const CRect to(0, 0, cell.right - cell.left, cell.bottom - cell.top);
                sheet->Draw2(image.GetPixels(), MYIMAGE_FORMAT_BGRA, image.GetPitch(), cell, to, sourceStyle, &opacity);
            }
            tc.fLeft = 0.0f;
            // Leaves out the unused part to the right and below: a cell 33 wide in a picture 64
            // wide ends at 33/64, about 0.516.
            tc.fRight = static_cast<float>(cw) / static_cast<float>(pw);
            tc.fTop = 0.0f;
            tc.fBottom = static_cast<float>(ch) / static_cast<float>(ph);
            upload(image);
        }
}

bool CGLRenderer::FindTexture(int textureId, uint32_t& name) const
{
    return m_TextureMap.Find(static_cast<uint32_t>(textureId), name);
}

// Binds through the cached name, so drawing many things with one texture costs a single GL call.
void CGLRenderer::BindTexture(uint32_t name)
{
    if (name == m_nBoundTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    m_nBoundTexture = name;
}

// ---------------------------------------------------------------------------------------------------
// Image-set and background textures of the overlay

void CGLRenderer::UploadImageSet(CDDImageSet* imageSet)
{
    // Fills the bound texture; the caller has already checked that the set has a picture. Overlay
    // pictures do not pass through UploadCopy, so m_bFullSizeTextures does not shrink them.
    CMyImage* image = imageSet->GetImage();
    const bool allowCompression = !m_bNoTextureCompression;
    if (image->GetFormat() == MYIMAGE_FORMAT_BGRA)
    {
        // GLU scales a 32-bit picture to power-of-two sides itself.
        std::vector<uint8_t> scratch;
        const uint8_t* rows = TightRows(*image, scratch);
        UploadMipmapped(rows, image->GetWidth(), image->GetHeight(), true, allowCompression);
        return;
    }
    CMyImage copy;
    // Overlay textures are always made with alpha, so that colour-keyed pictures can keep
    // transparent parts.
    const int32_t style = image->HasColorKey() ? MYIMAGE_DRAW_COLORKEY : MYIMAGE_DRAW_COPY;
    if (!MakePowerOfTwoCopy(*image, true, style, 2, copy))
        return;
    UploadMipmapped(copy.GetPixels(), copy.GetWidth(), copy.GetHeight(), true, allowCompression);
}

// Makes a texture and records it either as the dialog's background or under the image set's id in
// the map of that dialog. Returns 0 when there is no picture or no name could be generated.
uint32_t CGLRenderer::CreateImageSetTexture(CDDImageSet* imageSet, CDDDialog* dialog, bool background)
{
    if (!imageSet || !imageSet->GetImage() || imageSet->GetImage()->IsEmpty())
    {
        WLIB_Log(75, "CGLRenderer::CreateImageSetTexture - image set %d has no picture\n",
                 imageSet ? imageSet->GetID() : -1);
        return 0;
    }
    // Generated while the old texture still exists, so the two names differ and deleting the old
    // one cannot take the new one with it.
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    m_nBoundTexture = name;
    if (background)
    {
        auto it = m_DialogBkgndTextures.find(dialog);
        if (it != m_DialogBkgndTextures.end())
            DeleteTextureName(it->second);
        m_DialogBkgndTextures[dialog] = name;
    }
    else
    {
        CUIntMap* map = GetDialogTextureMap(dialog, true);
        uint32_t oldName = 0;
        if (map->Find(static_cast<uint32_t>(imageSet->GetID()), oldName))
            DeleteTextureName(oldName);
        map->Set(static_cast<uint32_t>(imageSet->GetID()), static_cast<int32_t>(name));
    }
    // Deleting an old texture may have unbound the new one.
    glBindTexture(GL_TEXTURE_2D, name);
    m_nBoundTexture = name;
    UploadImageSet(imageSet);
    // Remembered so that GetImageSetTexture can tell when the id has come to stand for another
    // picture.
    m_ImageSetTextureSources[name] = imageSet->GetImage();
    return name;
}

// The cached way to an overlay texture: made on first use, uploaded again when the picture has
// changed, otherwise just looked up. A plain lookup does not bind, so the caller still has to bind
// the name it gets.
uint32_t CGLRenderer::GetImageSetTexture(CDDImageSet* imageSet, CDDDialog* dialog)
{
    if (!imageSet || !imageSet->GetImage() || imageSet->GetImage()->IsEmpty())
        return 0;
    CUIntMap* map = GetDialogTextureMap(dialog, true);
    uint32_t name = 0;
    if (!map->Find(static_cast<uint32_t>(imageSet->GetID()), name))
        return CreateImageSetTexture(imageSet, dialog, false);
    auto source = m_ImageSetTextureSources.find(name);
    if (source == m_ImageSetTextureSources.end() || source->second != imageSet->GetImage())
    {
        // Another picture under the same id (tooltip boxes all have id -1, and an owner may make a
        // new set under an old id): the texture is made again from it.
        glBindTexture(GL_TEXTURE_2D, name);
        m_nBoundTexture = name;
        // The upload replaces the contents under the same name, so the map entry stays as it is.
        UploadImageSet(imageSet);
        m_ImageSetTextureSources[name] = imageSet->GetImage();
    }
    return name;
}

// A null dialog stands for the scene's own map and never gives a null result. For an unknown
// dialog the result is null unless `create` is set.
CUIntMap* CGLRenderer::GetDialogTextureMap(CDDDialog* dialog, bool create)
{
    if (!dialog)
        return &m_SceneTextureMap;
    auto it = m_DialogTextureMaps.find(dialog);
    if (it != m_DialogTextureMaps.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto inserted = m_DialogTextureMaps.emplace(dialog, std::make_unique<CUIntMap>());
    // The map is held by unique_ptr, so the pointer stays good while other dialogs are added,
    // until this dialog's entry is erased.
    return inserted.first->second.get();
}

// Returns 0 when the dialog has no background texture; GL never generates that name.
uint32_t CGLRenderer::GetDialogBkgndTexture(const CDDDialog* dialog) const
{
    auto it = m_DialogBkgndTextures.find(dialog);
    return it == m_DialogBkgndTextures.end() ? 0u : it->second;
}

// ---------------------------------------------------------------------------------------------------
// Release

void CGLRenderer::DeleteTextureName(uint32_t name)
{
    if (name == 0)
        return;
    const GLuint glName = name;
    glDeleteTextures(1, &glName);
    // GL may hand the same name out again; a leftover entry could then make GetImageSetTexture
    // take the new texture for an upload of the old picture.
    m_ImageSetTextureSources.erase(name);
    // A deleted texture is no longer bound; a new texture may get the same name.
    if (m_nBoundTexture == name)
        m_nBoundTexture = 0;
}

// Releases the overlay textures of one dialog, or those of all dialogs when it is null. The names
// are deleted before the maps that hold them are cleared.
void CGLRenderer::ReleaseTextures(CDDDialog* dialog)
{
    if (dialog)
    {
        auto maps = m_DialogTextureMaps.find(dialog);
        if (maps != m_DialogTextureMaps.end())
        {
            for (const auto& entry : *maps->second)
                DeleteTextureName(static_cast<uint32_t>(entry.second));
            m_DialogTextureMaps.erase(maps);
        }
        auto background = m_DialogBkgndTextures.find(dialog);
        if (background != m_DialogBkgndTextures.end())
        {
            DeleteTextureName(background->second);
            m_DialogBkgndTextures.erase(background);
        }
        return;
    }
    for (const auto& maps : m_DialogTextureMaps)
        for (const auto& entry : *maps.second)
            DeleteTextureName(static_cast<uint32_t>(entry.second));
    m_DialogTextureMaps.clear();
    for (const auto& background : m_DialogBkgndTextures)
        DeleteTextureName(background.second);
    m_DialogBkgndTextures.clear();
}

void CGLRenderer::ReleaseSceneTextures(bool alsoDialogs)
{
    // The ids are collected first because entries are removed from the map in the loop that
    // follows, which must not happen while iterating over it.
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(m_TextureMap.GetCount()));
    for (const auto& entry : m_TextureMap)
        ids.push_back(entry.first);
    for (uint32_t id : ids)
    {
        uint32_t name = 0;
        if (m_TextureMap.Find(id, name))
            DeleteTextureName(name);
        m_TextureMap.Remove(id);
    }
    if (alsoDialogs)
        ReleaseTextures(nullptr);
    if (!m_DisplayListMap.IsEmpty())
    {
        // Display lists are made one at a time in a row; every name from the smallest to the largest
        // goes.
        int32_t first = 0;
        int32_t last = 0;
        bool any = false;
        for (const auto& entry : m_DisplayListMap)
        {
            // Values of 0 or below are no list names and would stretch the range downwards.
            if (entry.second <= 0)
                continue;
            first = any ? std::min(first, entry.second) : entry.second;
            last = any ? std::max(last, entry.second) : entry.second;
            any = true;
        }
        // Entries 5, 0 and 7 give first 5 and last 7, so three lists go, 6 among them; GL ignores
        // names in the range that have no list. If no entry is positive, there is nothing to
        // delete and only the map is cleared.
        if (any)
            glDeleteLists(static_cast<GLuint>(first), static_cast<GLsizei>(last - first + 1));
        m_DisplayListMap.Clear();
    }
}

// Empties the records without a single GL call. That suits only names that are already gone, as
// after the loss of their context; in a living context the textures and lists would stay allocated
// with nothing left to find them by.
void CGLRenderer::ForgetTextureNames()
{
    m_DialogTextureMaps.clear();
    m_DialogBkgndTextures.clear();
    m_SceneTextureMap.Clear();
    m_DisplayListMap.Clear();
    m_TextureMap.Clear();
    m_ImageSetTextureSources.clear();
    // Otherwise BindTexture could skip the first bind of a new texture that happens to get the old
    // name.
    m_nBoundTexture = 0;
}
