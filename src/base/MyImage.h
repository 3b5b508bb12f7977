// CMyImage: the engine's in-memory raster image.
//
// A pixel buffer in one of six pixel formats, an optional 256-entry palette and an optional colour
// key. Loaded from Windows bitmaps, JPEG files and the engine's own "bvi" files; saved as a bitmap
// or "bvi". The renderer's screen image, every sprite sheet, background and font image is one.
//
// Pixel formats (plain integers; the numbers are stored in "bvi" files and passed to the renderer):
//    5  8-bit palette index
//   10  palette index, then an alpha byte (0 transparent .. 255 opaque)
//   15  16-bit little-endian word, 5-6-5: red bits 11-15, green 5-10, blue 0-4
//   20  16-bit little-endian word, 5-5-5: red bits 10-14, green 5-9, blue 0-4 (bit 15 unused)
//   25  blue, green, red
//   30  blue, green, red, alpha
//
// Colours passed as 32-bit values are packed 0x00BBGGRR (red in the low byte); palette entries are
// stored the same way (byte 0 red, byte 1 green, byte 2 blue, byte 3 zero). The colour key, by
// contrast, is a raw pixel value: the pixel's bytes read as a little-endian integer.
//
// "bvi" record (little-endian, through CMyFile): int32 version 1, byte owns-palette, int32 width,
// int32 height, int32 format, int32 colour key, int32 pitch, byte has-colour-key, int32 palette entry
// count (256 or 0), the entries (uint32 each), int32 pixel byte count (pitch x height or 0), the
// pixel bytes (rows top to bottom).
//
// Every loader checks the file against what it holds (sizes, offsets, counts) before it allocates or
// copies anything: a damaged file fails with a log line and never reads out of bounds.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>

class CMyFile;
class CRect;
class CUIntMap;

// The pixel formats by name.
constexpr int32_t MYIMAGE_FORMAT_NONE = 0;
constexpr int32_t MYIMAGE_FORMAT_PAL8 = 5;   // palette index
constexpr int32_t MYIMAGE_FORMAT_PAL8A = 10; // palette index + alpha byte
constexpr int32_t MYIMAGE_FORMAT_565 = 15;
constexpr int32_t MYIMAGE_FORMAT_555 = 20;
constexpr int32_t MYIMAGE_FORMAT_BGR = 25;
constexpr int32_t MYIMAGE_FORMAT_BGRA = 30;

// Palette size of formats 5 and 10.
constexpr int32_t MYIMAGE_PALETTE_ENTRIES = 256;

// Draw styles of Draw and Draw2 (an odd style is the mirrored twin of the even one).
constexpr int32_t MYIMAGE_DRAW_COPY = 0;
constexpr int32_t MYIMAGE_DRAW_COPY_MIRRORED = 1;
constexpr int32_t MYIMAGE_DRAW_COLORKEY = 4;
constexpr int32_t MYIMAGE_DRAW_COLORKEY_MIRRORED = 5;
constexpr int32_t MYIMAGE_DRAW_ALPHA = 6;
constexpr int32_t MYIMAGE_DRAW_ALPHA_MIRRORED = 7;
constexpr int32_t MYIMAGE_DRAW_OPACITY = 8;
constexpr int32_t MYIMAGE_DRAW_OPACITY_MIRRORED = 9;

// Size of the palette blend table (256 x 256 x 32 entries).
constexpr uint32_t MYIMAGE_BLEND_TABLE_SIZE = 1u << 21;

// Upper bounds a loader accepts for an image read from a file (a bigger one is taken for damage).
constexpr int32_t MYIMAGE_MAX_DIMENSION = 16384;
constexpr uint32_t MYIMAGE_MAX_PIXEL_BYTES = 256u * 1024u * 1024u;

class CMyImage
{
public:
    CMyImage();
    virtual ~CMyImage();

    CMyImage(const CMyImage&) = delete;
    CMyImage& operator=(const CMyImage&) = delete;
    // Moving hands over the pixels, the palette (with its ownership) and the key; the source is left
    // empty.
    CMyImage(CMyImage&& other) noexcept;
    CMyImage& operator=(CMyImage&& other) noexcept;

    // ---- lifetime -----------------------------------------------------------------------------
    // Frees the pixels and, when owned, the palette; format, sizes, colour key and the has-colour-key
    // flag become 0.
    void Free();
    // Records the sizes and format and allocates pitch x height zeroed bytes. Expects an empty image.
    // E_INVALIDARG for an unknown format, a size below 1, a pitch narrower than a row or an image
    // above the loaders' limits (nothing changes then); E_OUTOFMEMORY when allocation fails.
    // The palette of formats 5 and 10 is not created here (see CreatePalette).
    HRESULT Create(int32_t nHeight, int32_t nWidth, int32_t nPitch, int32_t nFormat);
    // Gives the image an owned, zeroed 256-entry palette (replacing any earlier one).
    HRESULT CreatePalette();
    // Lends the image a palette of 256 entries that the caller keeps alive and frees (null: none).
    void SetBorrowedPalette(uint32_t* pPalette);
    // Zeroes pitch x height bytes (nothing when there are no pixels).
    void Clear();
    // Reverses the order of the rows. E_OUTOFMEMORY when the temporary row cannot be allocated.
    HRESULT FlipVertical();

    bool IsEmpty() const { return m_pPixels == nullptr; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetFormat() const { return m_nFormat; }
    int32_t GetPitch() const { return m_nPitch; }
    uint8_t* GetPixels() { return m_pPixels; }
    const uint8_t* GetPixels() const { return m_pPixels; }
    uint32_t* GetPalette() { return m_pPalette; }
    const uint32_t* GetPalette() const { return m_pPalette; }
    bool OwnsPalette() const { return m_bOwnsPalette; }
    uint32_t GetColorKey() const { return m_dwColorKey; }
    bool HasColorKey() const { return m_bHasColorKey; }
    // Sets the raw key value and turns the key on.
    void SetColorKey(uint32_t dwKey)
    {
        m_dwColorKey = dwKey;
        m_bHasColorKey = true;
    }
    void ClearColorKey() { m_bHasColorKey = false; }
    // Address of pixel (x, y); no bounds check.
    uint8_t* GetPixelAddress(int32_t x, int32_t y)
    {
        return m_pPixels + static_cast<intptr_t>(y) * m_nPitch +
               static_cast<intptr_t>(x) * GetBytesPerPixel();
    }
    int32_t GetBytesPerPixel() const { return GetBPPForImageFormat(m_nFormat, false) / 8; }

    // ---- formats ------------------------------------------------------------------------------
    // 5 -> 8; 10, 15, 20 -> 16; 25 -> 24; 30 -> 32; any other format logs
    // "CMyImage::GetBPPForImageFormat - Invalid format specified.\n" (level 100, unless bLog is false)
    // and gives 0.
    static int32_t GetBPPForImageFormat(int32_t nFormat, bool bLog = true);
    // 8 -> 5; 16 -> 20 when all three masks are 5 bits wide, otherwise 15; 24 -> 25; 32 -> 30;
    // anything else -> 0.
    static int32_t GetFormatForPixelMasks(int32_t nBPP, uint32_t dwRedMask, uint32_t dwGreenMask,
                                          uint32_t dwBlueMask);

    // ---- pixels -------------------------------------------------------------------------------
    // The raw pixel value (bits-per-pixel / 8 bytes, little-endian); 0 outside the image.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The pixel as a packed 0x00BBGGRR colour: formats 5 and 10 through the palette (low 24 bits),
    // 25 and 30 from their bytes; 0 for the 16-bit formats, outside the image and without a palette.
    uint32_t GetPixelRGB(int32_t x, int32_t y) const;
    // Stores a packed colour: 15 and 20 reduced to their own layout, 25 as blue, green, red, 30 also
    // bits 24-31 of the value as alpha. Outside the image: nothing, 0. Formats 5 and 10: E_FAIL.
    HRESULT SetPixel(int32_t x, int32_t y, uint32_t dwColor);
    // Stores a byte at (x, y) of an 8-bit image when (x, y) lies inside; always 0.
    HRESULT SetPixel8(int32_t x, int32_t y, uint8_t byValue);
    // One-pixel Bresenham line, both ends drawn; 8-bit images get the colour's low byte as index.
    HRESULT DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t dwColor);
    // Replaces one packed colour by another: palette entries of 8-bit images, pixels of 24- and
    // 32-bit images (alpha untouched); other formats are left alone.
    void ReplaceColor(uint32_t dwFrom, uint32_t dwTo);
    // ReplaceColor for every (from -> to) pair of the map, in ascending key order.
    void ReplaceColors(const CUIntMap& map);

    // ---- files --------------------------------------------------------------------------------
    // Loads by the extension (the last three characters, any case): "bmp" reads the bitmap or, when
    // it is missing, the same name as "bvi", then as "jpg"; "jpg" decodes a JPEG; "bvi" reads the
    // engine's own file; anything else is read as a bitmap.
    // Bitmaps: uncompressed or bit-field, with a 40-byte or newer information header, bottom-up rows.
    // 1-, 4- and 8-bit pictures give format 5 (8-bit ones always read 256 colour-table entries, the
    // others 2 or 16), 16-bit ones 15 or, with 5-5-5 bit-field masks, 20; 24-bit 25; 32-bit 30.
    // Results: 0; E_INVALIDARG when the file cannot be opened; E_NOTIMPL for a file that is no bitmap,
    // compressed, of another depth or other masks; E_FAIL for damaged headers, a size below 1 or above
    // the limits, or a pixel block that lies outside the file; E_OUTOFMEMORY. A failure leaves the
    // image as it was.
    HRESULT LoadBmp(const char* pszPath);
    // What went wrong with a picture whose LoadBmp(pszPath) gave hr, as a text to follow the path in a
    // message: "is missing" when no file of the name (nor, for ".bmp", its ".bvi" or ".jpg" form) opens,
    // otherwise "is damaged (...)" or "is not a picture the game reads (...)".
    static std::string DescribeLoadFailure(const char* pszPath, HRESULT hr);
    // For test programs that load the same pictures again and again (a screen started per test): while
    // on, LoadBmp keeps a copy of every picture it loads by its path and the file's size, and a later
    // load of the same path and size copies it instead of reading and decoding the file again. Off by
    // default (the game never turns it on); turning it off forgets every kept picture. Only for pictures
    // that the program does not rewrite at the same size while it is on.
    static void KeepLoadedPictures(bool bKeep);
    // Combines a colour bitmap (8 or 24 bits) and an 8-bit greyscale bitmap of the same size, whose
    // pixel values are the alpha, into format 10 or 30 (pitch = width x bytes per pixel). E_INVALIDARG
    // when a file cannot be opened, E_NOTIMPL for other depths, E_FAIL for damaged files or sizes that
    // differ.
    HRESULT LoadBmp(const char* pszColorPath, const char* pszAlphaPath);
    // Decodes a JPEG file into format 25 (pitch = width x 3; greyscale pictures are widened). Releases
    // earlier contents first. E_FAIL, with a log line, for a missing file, a file the decoder rejects
    // and a file cut off before its last row; damage the decoder can work around is logged only.
    HRESULT LoadJpg(const char* pszPath);
    // Reads the "bvi" record. A version other than 1 leaves the image untouched and returns E_FAIL
    // without a log line; a damaged record returns E_FAIL with a log line, the image untouched.
    HRESULT ReadBvi(CMyFile& file);
    // Writes the "bvi" record; E_FAIL when a write failed.
    HRESULT WriteBvi(CMyFile& file) const;
    // Writes "bvi" when the extension is "bvi" (any case), a bitmap otherwise: rows bottom-up and padded
    // to 4 bytes, 8-bit images with their palette (a grey ramp without one), 16-bit images with the
    // bit-field masks of their layout. Format 10 has no bitmap form (E_NOTIMPL). The old file is
    // replaced only when the whole write succeeded; a failure returns E_FAIL (E_INVALIDARG when the
    // file cannot be created).
    HRESULT Save(const char* pszPath) const;

    // The software drawing and blending operations (Draw, Draw2, Blend, BlendBlack) join this class
    // in their own source file and work on the fields below.

    // ---- drawing and blending (MyImageDraw.cpp) -------------------------------------------------
    // Draw styles: MYIMAGE_DRAW_* (above); an odd style is the mirrored twin of the even one below it
    // (each source row read right to left, the destination written left to right). The opacity is a
    // float in [0, 1] passed by address (values outside are held to the range); the byte weight is
    // trunc(opacity x 255). Blends divide by 256, not 255: opacity 1.0 turns a channel of 255 into 254.
    // The colour-key styles skip source pixels equal to the key whether or not it is in force; the
    // opacity styles skip them only while it is in force. A palette pixel matches the key's low byte,
    // a 24-bit pixel bits 0-23, a 32-bit pixel the whole raw value.
    //
    // Copies nWidth x nHeight pixels from (nSrcX, nSrcY) of this image to pDest, the address of the
    // destination's top-left pixel, in nDestFormat with nDestPitch bytes per row. The destination is
    // not clipped: the caller makes sure the rectangle fits. Supported (source format: destination
    // formats):
    //   style 0    5: 5 15 20 25 30   25: 15 20 25 30   30: 25 30
    //   style 1    5: 15 20 25 30     25: 15 20 25 30
    //   style 4,5  5: 5 15 20 25 30   25: 15 20 25 30
    //   style 6,7  10: 5 15 20 25 30  30: 15 20 25 30
    //   style 8,9  5: 5 25 30         25: 25 30         30: 25 30
    // The opacity styles fall back to the copy in the same direction (8 -> 0, 9 -> 1) for other
    // destinations of a supported source. Results: 0; E_INVALIDARG for a negative size or a source
    // rectangle that does not lie inside this image; E_NOTIMPL for any other combination (styles 2
    // and 3 included); E_FAIL for an opacity style on a source of another format, or a palette source
    // that has to be converted but has no palette; E_POINTER for a null destination, or a null opacity
    // when one is needed. A zero width or height draws nothing and returns 0 (after the checks above).
    HRESULT Draw(uint8_t* pDest, int32_t nDestFormat, int32_t nDestPitch, int32_t nSrcX, int32_t nSrcY,
                 int32_t nWidth, int32_t nHeight, int32_t nDrawStyle, const float* pOpacity);
    // Draws rcSrc of this image into rcDest of the buffer whose pixel (0, 0) is at pDestBuffer,
    // enlarging (run lengths) or reducing (skipping source rows and columns). Either rectangle with
    // zero width or height: nothing drawn, 0. Equal sizes go to Draw. One axis enlarged and the other
    // reduced: E_NOTIMPL (logged). Supported combinations are those of Draw except: the mirrored
    // palette copy into 5 exists; a format-30 source is copied into 30 only, and only when enlarging;
    // the opacity styles take sources 5 (into 5, 25, 30) and 25 (into 25, 30) only, without the copy
    // fall-back; anything else is E_NOTIMPL. E_INVALIDARG for reversed rectangles, a source rectangle
    // outside this image, a destination rectangle above or left of the buffer or larger than
    // MYIMAGE_MAX_DIMENSION; E_OUTOFMEMORY when the scaling tables cannot be allocated.
    HRESULT Draw2(uint8_t* pDestBuffer, int32_t nDestFormat, int32_t nDestPitch, const CRect& rcSrc,
                  const CRect& rcDest, int32_t nDrawStyle, const float* pOpacity);
    // Tints the rectangle of this image toward dwColor (packed 0x00BBGGRR) by fAmount in [0, 1]:
    // formats 15, 20, 25 and 30 (alpha untouched); other formats are left alone. E_INVALIDARG for a
    // rectangle with width or height <= 0; the rectangle is clipped to the image.
    HRESULT Blend(uint32_t dwColor, float fAmount, const CRect& rc);
    // Darkens the rectangle: every colour channel c becomes (c x (255 - trunc(fAmount x 255))) >> 8.
    // Same formats, result codes and clipping as Blend.
    HRESULT BlendBlack(float fAmount, const CRect& rc);

    // The palette blend table through which an 8-bit destination receives blended pixels (styles 6 to
    // 9): MYIMAGE_BLEND_TABLE_SIZE bytes, index (source index << 13) | (destination index << 5) |
    // (weight byte >> 3), each entry the palette index of the blend. It starts all zero. A blended
    // draw from a source with a palette fills it for that palette first (once per palette: weight
    // step 0 keeps the destination index, step 31 the source index, the steps between take the
    // palette entry nearest to the mixed colour). Building and drawing through it hold one lock; the
    // table's address never changes.
    static void BuildPaletteBlendTable(const uint32_t* pPalette);
    static const uint8_t* GetPaletteBlendTable();

public:
    bool m_bOwnsPalette;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nFormat;
    uint32_t m_dwColorKey;
    int32_t m_nPitch;
    uint32_t* m_pPalette;
    uint8_t* m_pPixels;
    bool m_bHasColorKey;

private:
    void MoveFrom(CMyImage& other) noexcept;
    HRESULT LoadBitmapFile(const char* pszPath);
    HRESULT LoadByExtension(const char* pszPath);
    HRESULT CopyFrom(const CMyImage& other);
    HRESULT LoadBviFile(const char* pszPath);
    HRESULT SaveBitmapFile(const char* pszPath) const;
};

// Sum of the squared differences of the three colour bytes (bits 0-7, 8-15, 16-23).
int ColorDistanceSq(uint32_t dwColorA, uint32_t dwColorB);
// Each byte = round((1 - t) x a + t x b), kept within 0 .. 255.
uint32_t LerpColor(uint32_t dwColorA, uint32_t dwColorB, double t);
