/*
 * Paints pictures in memory from rectangles, discs and colour blends, then writes them to disk as
 * JPEG or through CMyImage::Save. The builders get their pixels from ArtMakeImage and call the
 * fill, frame and bevel functions in back-to-front order, since later drawing covers earlier
 * drawing. Panels and buttons send their text through one painter shared by the whole program, so
 * it has to be set before a picture is built for its label to appear. A failed allocation travels
 * on as an empty picture: the fills ignore it and ArtSave turns it into an error.
 */
#include "ImageArt.h"

#include "base/MyFile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace
{

// Holds the painter in a function-local static, which is constructed on first use, so it is ready
// even for a caller that runs during static initialisation. Returning a reference lets
// ArtSetTextPainter replace it in place.
ArtTextPainter& TextPainter()
{
    static ArtTextPainter s_painter;
    return s_painter;
}

// The guard used by the fills and the JPEG path. An empty picture fails it too, so callers need no
// separate test for that.
bool IsTrueColour(const CMyImage& image)
{
    return !image.IsEmpty() &&
           (image.GetFormat() == MYIMAGE_FORMAT_BGR || image.GetFormat() == MYIMAGE_FORMAT_BGRA);
}

// Opaque colour for SetPixel: 32-bit pictures take bits 24-31 as alpha.
uint32_t Opaque(const CMyImage& image, uint32_t dwColor)
{
    // Without the forced alpha, a plain 0x00BBGGRR colour would be written to a 32-bit picture as
    // fully transparent.
    return image.GetFormat() == MYIMAGE_FORMAT_BGRA ? (dwColor & 0x00FFFFFFu) | 0xFF000000u : dwColor;
}

// The part of `rect` that lies inside the picture.
CRect Clip(const CMyImage& image, const CRect& rect)
{
    // Right and bottom are exclusive. A rectangle wholly outside comes back with left >= right or
    // top >= bottom, which the callers' loops treat as nothing to draw; x from -5 to 3 becomes 0
    // to 3.
    return CRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.GetWidth()),
                 std::min(rect.bottom, image.GetHeight()));
}

struct SJpegWriteError
{
    jpeg_error_mgr mgr; // first: libjpeg's pointer to it is a pointer to the whole struct
    std::jmp_buf jump;
    char szMessage[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. An error_exit handler must not
// return to the library, so this one saves the message and jumps back to the setjmp in EncodeJpeg.
void JpegWriteErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<SJpegWriteError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->szMessage);
    std::longjmp(err->jump, 1);
}

struct SJpegEncoder
{
    jpeg_compress_struct cinfo;
    SJpegWriteError err;
    std::vector<uint8_t> row;
    unsigned char* pOut;
    unsigned long nOutSize;
};

// Encodes a 24- or 32-bit picture as a baseline JPEG with fixed settings. The encoder's state lives on
// the heap, so the error jump skips no C++ object.
bool EncodeJpeg(const CMyImage& image, int nQuality, std::vector<uint8_t>& out, std::string& message)
{
    // The parentheses value-initialise the struct, so pOut starts null and nOutSize zero; a null
    // pointer tells jpeg_mem_dest to allocate the output buffer itself.
    std::unique_ptr<SJpegEncoder> enc(new SJpegEncoder());
    // jpeg_std_error fills in the whole manager, so our error_exit has to be set after it. Both
    // come before jpeg_create_compress, which can already report an error.
    enc->cinfo.err = jpeg_std_error(&enc->err.mgr);
    enc->err.mgr.error_exit = JpegWriteErrorExit;
    enc->err.szMessage[0] = '\0';
    // setjmp returns 0 on the direct call and 1 after an error jump. `enc` itself is not
    // reassigned after this point, so the pointer is still valid when control comes back here.
    if (setjmp(enc->err.jump) != 0)
    {
        jpeg_destroy_compress(&enc->cinfo);
        std::free(enc->pOut);
        message = enc->err.szMessage;
        return false;
    }
    jpeg_create_compress(&enc->cinfo);
    jpeg_mem_dest(&enc->cinfo, &enc->pOut, &enc->nOutSize);
    enc->cinfo.image_width = static_cast<JDIMENSION>(image.GetWidth());
    enc->cinfo.image_height = static_cast<JDIMENSION>(image.GetHeight());
    enc->cinfo.input_components = 3;
    enc->cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first; quality and DCT method
    // come afterwards because this call would overwrite them.
    jpeg_set_defaults(&enc->cinfo);
    // TRUE limits the quantisation values to 8 bits, which baseline JPEG requires even at low
    // quality.
    jpeg_set_quality(&enc->cinfo, std::clamp(nQuality, 1, 100), TRUE);
    enc->cinfo.dct_method = JDCT_ISLOW; // the exact integer transform: same bytes on every machine
    jpeg_start_compress(&enc->cinfo, TRUE);
    int bytesPerPixel = image.GetFormat() == MYIMAGE_FORMAT_BGRA ? 4 : 3;
    // The row holds three bytes per pixel whatever the source format, to match input_components.
    enc->row.resize(static_cast<size_t>(image.GetWidth()) * 3);
    while (enc->cinfo.next_scanline < enc->cinfo.image_height)
    {
        // Rows are found by pitch, not by width times pixel size, because each one may end in
        // padding bytes.
        const uint8_t* src = image.GetPixels() + static_cast<size_t>(enc->cinfo.next_scanline) *
                                                     static_cast<size_t>(image.GetPitch());
        for (int x = 0; x < image.GetWidth(); ++x, src += bytesPerPixel)
        {
            // CMyImage stores blue first while JCS_RGB wants red first, so bytes 0 and 2 change
            // places. In 32-bit pictures the step of 4 passes over alpha.
            enc->row[static_cast<size_t>(x) * 3] = src[2];
            enc->row[static_cast<size_t>(x) * 3 + 1] = src[1];
            enc->row[static_cast<size_t>(x) * 3 + 2] = src[0];
        }
        JSAMPROW rowPointer = enc->row.data();
        // Advances next_scanline, which is what moves the loop on and ends it.
        jpeg_write_scanlines(&enc->cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&enc->cinfo);
    // The final buffer pointer and size are set by jpeg_finish_compress, so the copy has to follow
    // it.
    out.assign(enc->pOut, enc->pOut + enc->nOutSize);
    jpeg_destroy_compress(&enc->cinfo);
    // libjpeg allocated this buffer with malloc and leaves it to the caller; jpeg_destroy_compress
    // does not release it.
    std::free(enc->pOut);
    return true;
}

// Returns the text after the last dot in lower case, or an empty string when there is none.
// "art\\Menu.JPG" gives "jpg".
std::string LowerExtension(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name: "set.v2/menu" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return ext;
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Colours

uint32_t ArtPlayerColor(int nIndex)
{
    // The position is the player colour index, so the order matters: index 4 is blue. An entry
    // missing from the end would still compile and read as black.
    static const uint32_t s_colors[ART_PLAYER_COLORS] = {
        ArtRgb(200, 32, 32),   // red
        ArtRgb(240, 140, 24),  // orange
        ArtRgb(240, 220, 40),  // yellow
        ArtRgb(40, 200, 150),  // green_cyan
        ArtRgb(40, 72, 210),   // blue
        ArtRgb(128, 0, 128),   // purple
        ArtRgb(240, 140, 190), // pink
        ArtRgb(120, 72, 32),   // brown
        ArtRgb(40, 220, 230),  // cyan
        ArtRgb(24, 24, 24),    // black
        ArtRgb(245, 245, 245), // white
        ArtRgb(40, 160, 40),   // green
        ArtRgb(90, 100, 50),   // army_green
        ArtRgb(48, 180, 170),  // turquoise
        ArtRgb(160, 70, 40),   // rusty_red
        ArtRgb(130, 160, 120), // faded_green
        ArtRgb(220, 200, 160), // beige
        ArtRgb(160, 190, 230), // pale_blue
    };
    if (nIndex < 0 || nIndex >= ART_PLAYER_COLORS)
        return ArtRgb(128, 128, 128);
    return s_colors[nIndex];
}

// Up to 1 the channel is multiplied; above 1 it moves that fraction of the way to 255, so f = 2
// gives white. A channel of 100 becomes 75 at 0.75 and 154 at 1.35 (100 + 155 * 0.35 = 154.25).
// Bits 24-31 of the result are zero.
uint32_t ArtShade(uint32_t dwColor, double f)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        double c = static_cast<double>((dwColor >> shift) & 0xFF);
        double v = f <= 1.0 ? c * f : c + (255.0 - c) * (f - 1.0);
        int n = std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, 255);
        result |= static_cast<uint32_t>(n) << shift;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Text hook

void ArtSetTextPainter(ArtTextPainter painter)
{
    TextPainter() = std::move(painter);
}

bool ArtHasTextPainter()
{
    return static_cast<bool>(TextPainter());
}

void ArtDrawLabel(CMyImage& image, const CRect& area, const std::string& text, uint32_t color)
{
    if (!text.empty() && TextPainter())
        TextPainter()(image, area, text, color);
}

// ---------------------------------------------------------------------------------------------------
// Drawing

CMyImage ArtMakeImage(int nWidth, int nHeight, int32_t nFormat)
{
    CMyImage image;
    int32_t bytes = CMyImage::GetBPPForImageFormat(nFormat) / 8;
    if (nWidth > 0 && nHeight > 0 && bytes > 0)
    {
        // Rounds the row up to a multiple of 4 bytes: 282 pixels of 3 bytes are 846, which becomes
        // 848.
        int32_t pitch = (nWidth * bytes + 3) & ~3;
        // Create takes the height before the width. Freeing after a failure leaves the picture
        // empty, which is how callers recognise it.
        if (FAILED(image.Create(nHeight, nWidth, pitch, nFormat)))
            image.Free();
    }
    return image;
}

void ArtFillRect(CMyImage& image, const CRect& rect, uint32_t dwColor)
{
    if (!IsTrueColour(image))
        return;
    CRect r = Clip(image, rect);
    uint32_t color = Opaque(image, dwColor);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            image.SetPixel(x, y, color);
}

// Draws one-pixel rings from the outside in and stops when opposite sides meet, so an oversized
// thickness just fills the rectangle. A thickness of zero or less draws nothing.
void ArtFrameRect(CMyImage& image, const CRect& rect, uint32_t dwColor, int nThickness)
{
    for (int i = 0; i < nThickness; ++i)
    {
        int l = rect.left + i;
        int t = rect.top + i;
        int r = rect.right - i;
        int b = rect.bottom - i;
        if (l >= r || t >= b)
            break;
        ArtFillRect(image, CRect(l, t, r, t + 1), dwColor);
        ArtFillRect(image, CRect(l, b - 1, r, b), dwColor);
        ArtFillRect(image, CRect(l, t, l + 1, b), dwColor);
        ArtFillRect(image, CRect(r - 1, t, r, b), dwColor);
    }
}

void ArtBevel(CMyImage& image, const CRect& rect, uint32_t dwLight, uint32_t dwDark, int nThickness,
              bool bSunken)
{
    uint32_t topLeft = bSunken ? dwDark : dwLight;
    uint32_t bottomRight = bSunken ? dwLight : dwDark;
    for (int i = 0; i < nThickness; ++i)
    {
        int l = rect.left + i;
        int t = rect.top + i;
        int r = rect.right - i;
        int b = rect.bottom - i;
        if (l >= r || t >= b)
            break;
        // The two corners where light meets dark, top right and bottom left, stay in the
        // bottom-right colour: the top and left lines stop one pixel short of them.
        ArtFillRect(image, CRect(l, b - 1, r, b), bottomRight);
        ArtFillRect(image, CRect(r - 1, t, r, b), bottomRight);
        ArtFillRect(image, CRect(l, t, r - 1, t + 1), topLeft);
        ArtFillRect(image, CRect(l, t, l + 1, b - 1), topLeft);
    }
}

void ArtFillGradient(CMyImage& image, const CRect& rect, uint32_t dwFrom, uint32_t dwTo, bool bVertical)
{
    if (!IsTrueColour(image))
        return;
    int span = bVertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (span <= 0)
        return;
    CRect r = Clip(image, rect);
    // The colour depends on the step along the gradient alone: worked out once per step (the whole
    // tree's gradients mixed a colour per pixel, a tenth of the generator's time under the sanitizers).
    const int first = bVertical ? r.top : r.left;
    const int last = bVertical ? r.bottom : r.right;
    // Nothing visible remains. This also keeps a negative length from turning into a huge vector
    // size below.
    if (first >= last)
        return;
    std::vector<uint32_t> colours(static_cast<size_t>(last - first));
    for (int i = first; i < last; ++i)
    {
        // Steps count from the unclipped edge, so a partly hidden gradient keeps its colours in
        // place. With top -10 and bottom 10, visible row 0 is step 10 of 0 to 19.
        int step = i - (bVertical ? rect.top : rect.left);
        // Dividing by span - 1 lets the last step reach dwTo exactly; a span of one pixel takes
        // dwFrom instead of dividing by zero.
        double t = span > 1 ? static_cast<double>(step) / (span - 1) : 0.0;
        colours[static_cast<size_t>(i - first)] = Opaque(image, LerpColor(dwFrom, dwTo, t));
    }
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            image.SetPixel(x, y, colours[static_cast<size_t>((bVertical ? y : x) - first)]);
}

// Tests each pixel of the bounding square against the squared radius, so no root is needed. The
// disc is 2 * nRadius + 1 pixels across, and radius 0 paints the centre pixel.
void ArtFillDisc(CMyImage& image, int cx, int cy, int nRadius, uint32_t dwColor)
{
    if (!IsTrueColour(image) || nRadius < 0)
        return;
    uint32_t color = Opaque(image, dwColor);
    for (int y = cy - nRadius; y <= cy + nRadius; ++y)
        for (int x = cx - nRadius; x <= cx + nRadius; ++x)
        {
            int dx = x - cx;
            int dy = y - cy;
            if (dx * dx + dy * dy <= nRadius * nRadius)
                image.SetPixel(x, y, color);
        }
}

// ---------------------------------------------------------------------------------------------------
// Colour operations over whole pictures

int ArtClamp255(double v)
{
    return std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, 255);
}

uint32_t ArtMix(uint32_t a, uint32_t b, double t)
{
    auto channel = [&](int shift) {
        // Doubles let the difference go negative; with unsigned values it would wrap. From 200 to
        // 100 at t = 0.25 gives 175.
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        return static_cast<uint32_t>(ArtClamp255(ca + (cb - ca) * t)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void ArtTint(CMyImage& image, const CRect& rect, uint32_t dwColor, double amount)
{
    const int r = dwColor & 0xFF, g = (dwColor >> 8) & 0xFF, b = (dwColor >> 16) & 0xFF;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, image.GetHeight()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, image.GetWidth()); ++x)
        {
            // Works on the stored bytes, which run blue, green, red, the reverse of the packed
            // colour. A fourth alpha byte is left as it is.
            uint8_t* p = image.GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(ArtClamp255(p[0] + (b - p[0]) * amount));
            p[1] = static_cast<uint8_t>(ArtClamp255(p[1] + (g - p[1]) * amount));
            p[2] = static_cast<uint8_t>(ArtClamp255(p[2] + (r - p[2]) * amount));
        }
}

void ArtVignette(CMyImage& image, double strength)
{
    const double cx = image.GetWidth() / 2.0, cy = image.GetHeight() / 2.0;
    // Half the diagonal, so the distance d is 0 at the centre and 1 at the corner. In a 1024 x 768
    // picture this is 640; the middle of the left edge has d = 0.8, and strength 0.4 scales it by
    // 1 - 0.4 * 0.64 = 0.744.
    const double reach = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const double dx = x - cx, dy = y - cy;
            const double d = std::sqrt(dx * dx + dy * dy) / reach;
            const double f = 1.0 - strength * d * d;
            uint8_t* p = image.GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(ArtClamp255(p[c] * f));
        }
}

void ArtGlow(CMyImage& image, int cx, int cy, int nRadius, uint32_t dwOuter, uint32_t dwInner, int nSteps)
{
    for (int i = 0; i < nSteps; ++i)
    {
        const double t = static_cast<double>(i) / (nSteps - 1);
        // Discs shrink as they go, each covering the middle of the one before, so the order cannot
        // be reversed. Radius 40 in 4 steps gives radii 40, 30, 20 and 10, with the last one in
        // dwInner.
        ArtFillDisc(image, cx, cy, nRadius - (nRadius * i) / nSteps, ArtMix(dwOuter, dwInner, t));
    }
}

// ---------------------------------------------------------------------------------------------------
// Pictures

namespace
{

// One panel face into `cell` of a bigger picture.
void DrawPanelFace(CMyImage& image, const CRect& cell, const ArtPanelStyle& style, uint32_t fill,
                   bool bSunken, const std::string& label, int labelShift)
{
    ArtFillRect(image, cell, fill);
    ArtFrameRect(image, cell, style.border, style.borderWidth);
    // A negative border width draws no frame, and must not push the inner area out beyond the cell
    // either.
    int inset = std::max(style.borderWidth, 0);
    CRect inner(cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset);
    if (style.bevel)
        ArtBevel(image, inner, ArtShade(fill, 1.35), ArtShade(fill, 0.6), 1, bSunken);
    // The whole label area shifts rather than shrinks, so a centred text moves by exactly
    // labelShift pixels.
    CRect labelArea(inner.left + labelShift, inner.top + labelShift, inner.right + labelShift,
                    inner.bottom + labelShift);
    ArtDrawLabel(image, labelArea, label, style.textColor);
}

// Overwrites the four corner pixels of one cell, so it has to run after the face is drawn. Right
// and bottom are exclusive, hence the - 1.
void KeyCorners(CMyImage& image, const CRect& cell)
{
    uint32_t key = Opaque(image, ART_KEY_COLOR);
    image.SetPixel(cell.left, cell.top, key);
    image.SetPixel(cell.right - 1, cell.top, key);
    image.SetPixel(cell.left, cell.bottom - 1, key);
    image.SetPixel(cell.right - 1, cell.bottom - 1, key);
}

void DrawFlagFace(CMyImage& image, const CRect& cell, uint32_t color, uint32_t emblem, ArtFlagPattern pattern,
                  bool bPressed)
{
    uint32_t field = bPressed ? ArtShade(color, 0.75) : color;
    uint32_t mark = bPressed ? ArtShade(emblem, 0.75) : emblem;
    ArtFillRect(image, cell, field);
    int w = cell.right - cell.left;
    int h = cell.bottom - cell.top;
    switch (pattern)
    {
    case ArtFlagPattern::Plain:
        break;
    case ArtFlagPattern::Stripe:
        // Integer thirds: a cell 20 high gets its band on rows 6 to 12.
        ArtFillRect(image, CRect(cell.left, cell.top + h / 3, cell.right, cell.top + 2 * h / 3), mark);
        break;
    case ArtFlagPattern::Cross:
    {
        // This is half the arm's width: a 30 x 20 cell gives 3, so arms 6 pixels wide. The minimum
        // of 1 keeps the cross visible on tiny flags.
        int bar = std::max(1, std::min(w, h) / 6);
        int cx = cell.left + w / 2;
        int cy = cell.top + h / 2;
        ArtFillRect(image, CRect(cx - bar, cell.top, cx + bar, cell.bottom), mark);
        ArtFillRect(image, CRect(cell.left, cy - bar, cell.right, cy + bar), mark);
        break;
    }
    case ArtFlagPattern::Disc:
        ArtFillDisc(image, cell.left + w / 2, cell.top + h / 2, std::min(w, h) / 4, mark);
        break;
    }
    // Drawn after the emblem, because stripes and cross arms run to the cell's edge and would
    // cover it. Its shade comes from `field`, so a pressed flag has a darker border too.
    ArtFrameRect(image, cell, ArtShade(field, 0.4), 1);
    if (bPressed)
        ArtBevel(image, CRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1),
                 ArtShade(field, 1.3), ArtShade(field, 0.5), 1, true);
}

} // namespace

CMyImage ArtMakePanel(int nWidth, int nHeight, const ArtPanelStyle& style, const std::string& label)
{
    CMyImage image = ArtMakeImage(nWidth, nHeight);
    if (!image.IsEmpty())
        DrawPanelFace(image, CRect(0, 0, nWidth, nHeight), style, style.fill, false, label, 0);
    return image;
}

CMyImage ArtMakeButton(int nCellWidth, int nCellHeight, const ArtPanelStyle& style, const std::string& label,
                       bool bKeyedCorners)
{
    CMyImage image = ArtMakeImage(2 * nCellWidth, nCellHeight);
    if (image.IsEmpty())
        return image;
    CRect released(0, 0, nCellWidth, nCellHeight);
    CRect pressed(nCellWidth, 0, 2 * nCellWidth, nCellHeight);
    DrawPanelFace(image, released, style, style.fill, false, label, 0);
    // Both cells share one bitmap, so the pressed face starts at x = nCellWidth; 52 x 34 cells
    // make a 104 x 34 sheet.
    DrawPanelFace(image, pressed, style, ArtShade(style.fill, 0.8), true, label, 1);
    if (bKeyedCorners)
    {
        KeyCorners(image, released);
        KeyCorners(image, pressed);
    }
    return image;
}

CMyImage ArtMakeGradient(int nWidth, int nHeight, uint32_t dwFrom, uint32_t dwTo, bool bVertical)
{
    CMyImage image = ArtMakeImage(nWidth, nHeight);
    // Needs no check for an empty picture, since the fill returns at once on one.
    ArtFillGradient(image, CRect(0, 0, nWidth, nHeight), dwFrom, dwTo, bVertical);
    return image;
}

CMyImage ArtMakeFlag(int nWidth, int nHeight, uint32_t dwColor, uint32_t dwEmblem, ArtFlagPattern pattern,
                     bool bTwoCells)
{
    CMyImage image = ArtMakeImage(bTwoCells ? 2 * nWidth : nWidth, nHeight);
    if (image.IsEmpty())
        return image;
    DrawFlagFace(image, CRect(0, 0, nWidth, nHeight), dwColor, dwEmblem, pattern, false);
    if (bTwoCells)
        DrawFlagFace(image, CRect(nWidth, 0, 2 * nWidth, nHeight), dwColor, dwEmblem, pattern, true);
    return image;
}

// ---------------------------------------------------------------------------------------------------
// Saving

bool ArtSave(const CMyImage& image, const std::string& path, std::string* error, int nJpegQuality)
{
    if (image.IsEmpty())
    {
        SetError(error, "empty picture for " + path);
        return false;
    }
    // Only "jpg" selects the encoder; a path ending in "jpeg" goes to CMyImage::Save like the
    // rest.
    if (LowerExtension(path) != "jpg")
    {
        HRESULT hr = image.Save(path.c_str());
        if (FAILED(hr))
        {
            char code[16];
            std::snprintf(code, sizeof(code), "%08X", static_cast<unsigned>(hr));
            SetError(error, "cannot save " + path + " (" + code + ")");
            return false;
        }
        return true;
    }
    // EncodeJpeg assumes 3 or 4 bytes per pixel and does not check, so other formats must be
    // stopped here.
    if (!IsTrueColour(image))
    {
        SetError(error, "only 24- and 32-bit pictures can be saved as JPEG: " + path);
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string message;
    // The picture is encoded completely in memory before the file is opened, so an encoding error
    // leaves the target path untouched.
    if (!EncodeJpeg(image, nJpegQuality, bytes, message))
    {
        SetError(error, "cannot encode " + path + ": " + message);
        return false;
    }
    CMyFile file;
    if (!file.Open(path.c_str(), "swb"))
    {
        SetError(error, "cannot create " + path);
        return false;
    }
    if (!file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())))
    {
        file.Discard();
        SetError(error, "cannot write " + path);
        return false;
    }
    // A failed close is reported as a failed write, so success is returned only once Close has
    // succeeded.
    if (!file.Close())
    {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

std::vector<std::string> ArtPicturePaths(const std::vector<SArtPicture>& pictures)
{
    std::vector<std::string> paths;
    for (const SArtPicture& p : pictures)
        paths.push_back(p.path);
    return paths;
}

// Saves in order at ArtSave's default quality. Pictures written before a failure stay on disk, and
// `error` is left alone when all succeed.
bool ArtSaveAll(const std::vector<SArtPicture>& pictures, std::string& error)
{
    for (const SArtPicture& p : pictures)
        if (!ArtSave(p.image, p.path, &error))
            return false;
    return true;
}
