/*
 * Turns DejaVu outlines into the game's bitmap fonts, and draws text labels into other pictures.
 * WriteFontSampleData gathers the character codes once, checks each style against the shell's name
 * table and hands it to WriteFont, which lays out cells, composes glyph over shadow and saves the
 * picture, then its look-up text. InstallArtTextPainter keeps a CLabelPainter alive inside a
 * callback for ImageArt. Both routes use CFreeType in the order Open, SetSize, Render. FreeType
 * keeps one rendered glyph per face, so Advance and Coverage describe the last Render and must be
 * read before the next.
 */
#include "FontData.h"

#include "ImageArt.h"
#include "TextCatalogue.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/TextConv.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace
{
const char* const DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu/";

enum class EFace
{
    Sans,
    SansBold,
    Serif,
    SerifBold,
};

const char* FaceFile(EFace face)
{
    switch (face)
    {
    case EFace::Sans:
        return "DejaVuSans.ttf";
    case EFace::SansBold:
        return "DejaVuSans-Bold.ttf";
    case EFace::Serif:
        return "DejaVuSerif.ttf";
    case EFace::SerifBold:
        return "DejaVuSerif-Bold.ttf";
    }
    // Reached just for a value outside the four enumerators; the plain sans face stands in.
    return "DejaVuSans.ttf";
}

struct SFontStyle
{
    const char* name; // the game's font name (for checking against the shell's table)
    EFace face;
    int pixels;      // em size in pixels
    uint32_t colour; // 0x00BBGGRR
    bool shadow;     // a dark shadow one pixel down and right, for light text on any background
    bool italic;     // slanted outlines (the core DejaVu set has no italic serif)
};

constexpr uint32_t PARCHMENT = ArtRgb(236, 226, 200);
constexpr uint32_t GOLD = ArtRgb(214, 186, 120);
constexpr uint32_t BRIGHT_GOLD = ArtRgb(255, 240, 190);
constexpr uint32_t TITLE_GOLD = ArtRgb(240, 212, 140);
constexpr uint32_t SLOT_IDLE = ArtRgb(226, 216, 190);
constexpr uint32_t SLOT_SELECTED = ArtRgb(255, 236, 170);
constexpr uint32_t GREYED = ArtRgb(140, 136, 128);

// Font id i is entry i; the names are those of the shell's table.
const SFontStyle FONT_STYLES[30] = {
    {"Default", EFace::Sans, 13, PARCHMENT, true, false},
    {"MenuUp", EFace::SerifBold, 22, GOLD, true, false},
    {"MenuDown", EFace::SerifBold, 22, BRIGHT_GOLD, true, false},
    {"ExitUp", EFace::SerifBold, 20, GOLD, true, false},
    {"ExitDn", EFace::SerifBold, 20, BRIGHT_GOLD, true, false},
    {"ExitTitle", EFace::SerifBold, 26, TITLE_GOLD, true, false},
    {"CMenuDesc", EFace::Serif, 14, PARCHMENT, true, false},
    {"CMenuTitle", EFace::SerifBold, 24, TITLE_GOLD, true, false},
    {"CMenuDescSubtitle", EFace::SerifBold, 16, TITLE_GOLD, true, false},
    {"CMenuOKCancel", EFace::SansBold, 14, ArtRgb(240, 230, 200), true, false},
    {"TctcOKCancel", EFace::SansBold, 13, ArtRgb(240, 230, 200), true, false},
    {"WrldDefaultTitle", EFace::SerifBold, 18, TITLE_GOLD, true, false},
    {"BttlPanelTabLabelUp", EFace::SansBold, 11, ArtRgb(200, 188, 160), true, false},
    {"BttlPanelTabLabelDn", EFace::SansBold, 11, ArtRgb(255, 244, 210), true, false},
    {"CLoadSlotNameDn", EFace::SansBold, 14, SLOT_SELECTED, true, false},
    {"CLoadSlotNameUp", EFace::Sans, 14, SLOT_IDLE, true, false},
    {"CLoadSlotNameGreyedOut", EFace::Sans, 14, GREYED, true, false},
    {"OptionsSlotNameDn", EFace::SansBold, 13, SLOT_SELECTED, true, false},
    {"OptionsSlotNameUp", EFace::Sans, 13, SLOT_IDLE, true, false},
    {"OptionsSlotNameGreyedOut", EFace::Sans, 13, GREYED, true, false},
    {"Tooltip", EFace::Sans, 11, ArtRgb(16, 16, 16), false, false},
    {"PalaceDefault", EFace::Serif, 13, PARCHMENT, true, false},
    {"New_FontDef", EFace::Sans, 12, PARCHMENT, true, false},
    {"Talk_Dialog", EFace::Serif, 14, PARCHMENT, true, false},
    {"MultiplayChatYellow", EFace::SansBold, 12, ArtRgb(255, 226, 64), true, false},
    {"MultiplayChatRed", EFace::SansBold, 12, ArtRgb(244, 80, 64), true, false},
    {"MultiplayChatWhite", EFace::SansBold, 12, ArtRgb(255, 255, 255), true, false},
    {"DialogText11", EFace::Sans, 15, ArtRgb(240, 232, 210), true, false},
    {"BookAntiqua_italic", EFace::Serif, 16, PARCHMENT, true, true},
    {"CmpgnEnd", EFace::SerifBold, 20, ArtRgb(250, 230, 170), true, false},
};

constexpr int PICTURE_WIDTH = 512;
constexpr uint32_t SHADOW_COLOUR = ArtRgb(0, 0, 0);

// FreeType's library and one face, freed together.
class CFreeType
{
public:
    CFreeType() = default;
    // The face goes first: it belongs to the library, and FT_Done_FreeType would free it too,
    // leaving m_face dangling.
    ~CFreeType()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    // A copy would free the same two handles a second time.
    CFreeType(const CFreeType&) = delete;
    CFreeType& operator=(const CFreeType&) = delete;

    // May be called again: the library is started once and the earlier face is replaced. After a
    // failure m_face is null, so the destructor has nothing stale to free.
    bool Open(EFace face, std::string& error)
    {
        if (!m_library && FT_Init_FreeType(&m_library) != 0)
        {
            m_library = nullptr;
            error = "FreeType cannot start";
            return false;
        }
        if (m_face)
        {
            FT_Done_Face(m_face);
            m_face = nullptr;
        }
        const std::string path = std::string(DEJAVU_FOLDER) + FaceFile(face);
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0)
        {
            m_face = nullptr;
            error = "cannot open the font " + path + " (Debian package fonts-dejavu-core)";
            return false;
        }
        return true;
    }
    // Sets the em size and the slant.
    bool SetSize(int pixels, bool italic)
    {
        // A width of 0 tells FreeType to use the height for both directions.
        if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels)) != 0)
            return false;
        // The numbers are 16.16 fixed point: 0x10000 is 1.0 and 0x2666 about 0.15, so a point 20
        // pixels above the baseline moves 3 to the right. Upright text sets the identity matrix,
        // which clears a slant left by an earlier call.
        FT_Matrix shear = {0x10000, italic ? 0x2666 : 0, 0, 0x10000}; // a slant of about 8.5 degrees
        FT_Set_Transform(m_face, &shear, nullptr);
        return true;
    }
    FT_Face Face() const { return m_face; }
    // FreeType gives 1/64 pixels; adding 63 rounds up, so that no row is cut off: 784 (12.25
    // pixels) becomes 13.
    int Ascender() const { return static_cast<int>((m_face->size->metrics.ascender + 63) >> 6); }
    // FreeType's descender is negative below the baseline, hence the sign change; the result is a
    // count of rows.
    int Descender() const { return static_cast<int>((-m_face->size->metrics.descender + 63) >> 6); }
    // Index 0 is the face's missing-glyph shape. Render succeeds with that shape too, so WriteFont
    // has to ask here first.
    bool HasChar(uint32_t code) const { return FT_Get_Char_Index(m_face, code) != 0; }
    // Renders the character as 8-bit coverage; false when FreeType cannot.
    bool Render(uint32_t code) const
    {
        return FT_Load_Char(m_face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0 &&
               m_face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    }
    // Rounds to the nearest pixel: 544 (8.5 pixels) becomes 9.
    int Advance() const { return static_cast<int>((m_face->glyph->advance.x + 32) >> 6); }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Coverage of the glyph FreeType just rendered at (x, y) of a cell whose baseline is at `baseline`;
// 0 outside the bitmap.
int Coverage(FT_Face face, int x, int y, int baseline)
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int bx = x - face->glyph->bitmap_left;
    // bitmap_top is the height of the bitmap's top row above the baseline: with baseline 12 and
    // bitmap_top 9, cell row 3 is bitmap row 0.
    const int by = y - (baseline - face->glyph->bitmap_top);
    if (bx < 0 || by < 0 || bx >= static_cast<int>(bitmap.width) || by >= static_cast<int>(bitmap.rows))
        return 0;
    // Rows are pitch bytes apart, which may be more than the width.
    return bitmap.buffer[by * bitmap.pitch + bx];
}

// The glyph over its shadow: "over" compositing in integers, so the bytes are the same everywhere.
void Compose(int fill, int shadow, uint32_t colour, uint8_t* pixel)
{
    // The shadow shows just through what the glyph leaves open, so alpha cannot pass 255: fill 128
    // over shadow 255 gives shadowPart 127 and alpha 255.
    const int shadowPart = shadow * (255 - fill) / 255;
    const int alpha = fill + shadowPart;
    pixel[0] = pixel[1] = pixel[2] = 0;
    pixel[3] = static_cast<uint8_t>(alpha);
    // Besides saving work, this keeps the division by alpha below from dividing by zero.
    if (alpha == 0)
        return;
    for (int channel = 0; channel < 3; ++channel)
    {
        const int c = static_cast<int>((colour >> (8 * (2 - channel))) & 0xFF);   // blue, green, red
        const int s = static_cast<int>((SHADOW_COLOUR >> (8 * (2 - channel))) & 0xFF);
        // The colour is stored unmultiplied, so it is divided by alpha again, with alpha / 2 for
        // rounding. For fill 128, shadowPart 127 and a channel of 200: (25600 + 0 + 127) / 255 =
        // 100.
        pixel[channel] = static_cast<uint8_t>((c * fill + s * shadowPart + alpha / 2) / alpha);
    }
}

// A glyph's place in the picture, in pixels. The height is not kept, as all cells of a font share
// the line height.
struct SGlyphCell
{
    uint32_t code;
    int left;
    int top;
    int width;
};

bool WriteLookupFile(const char* path, const std::string& header, const std::vector<SGlyphCell>& cells,
                     int height, std::string& error)
{
    std::string text = header + "\r\n";
    for (const SGlyphCell& cell : cells)
    {
        char line[96];
        // code, x, y, width, height and two values the game does not read; the glyph's pixels start
        // one column right of x.
        std::snprintf(line, sizeof(line), "%u %d %d %d %d 0 0\r\n", cell.code, cell.left - 1, cell.top, cell.width,
                      height);
        text += line;
    }
    CMyFile file;
    if (!file.Open(path, "wb"))
    {
        error = std::string("cannot create ") + path;
        return false;
    }
    bool ok = file.Write(text.data(), static_cast<uint32_t>(text.size()));
    // Close comes first in the test so that the file is closed even when the write has failed.
    if (!file.Close() || !ok)
    {
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

// Works in two passes, because the picture's height is known only after all cells are laid out:
// the first renders each glyph for its advance, the second renders it again for its pixels.
bool WriteFont(int id, const SFontStyle& style, const std::vector<uint32_t>& codes, std::string& error)
{
    CFreeType ft;
    if (!ft.Open(style.face, error))
        return false;
    if (!ft.SetSize(style.pixels, style.italic))
    {
        error = std::string("cannot size the font ") + style.name;
        return false;
    }
    const int shadow = style.shadow ? 1 : 0;
    const int ascender = ft.Ascender();
    const int lineHeight = ascender + ft.Descender() + shadow;
    const int slantRoom = style.italic ? 1 : 0; // part of the overhang of slanted glyphs

    // Lay the cells out in rows; pixel (0, 0) stays background, the picture's colour key.
    std::vector<SGlyphCell> cells;
    // Starting at 2 leaves room for the look-up file's x, which is one less than the cell's left
    // edge, to stay off column 0.
    int x = 2;
    int y = 1;
    for (uint32_t code : codes)
    {
        // Characters the face lacks get no cell and no look-up line, so fonts of different faces
        // may hold different counts.
        if (code != 0x20 && !ft.HasChar(code))
            continue;
        if (!ft.Render(code))
            continue;
        // An advance of 8 gives 9 with a shadow and 10 when slanted as well. The minimum of 1
        // keeps a cell for glyphs that do not advance.
        const int width = std::max(1, ft.Advance() + shadow + (code == 0x20 ? 0 : slantRoom));
        // One free column must remain after the cell: a cell 9 wide still fits at x 502 (502 + 9 +
        // 1 = 512) but wraps from 503.
        if (x + width + 1 > PICTURE_WIDTH)
        {
            x = 2;
            y += lineHeight + 1;
        }
        cells.push_back({code, x, y, width});
        x += width + 1;
    }
    const int pictureHeight = y + lineHeight + 1;

    CMyImage picture = ArtMakeImage(PICTURE_WIDTH, pictureHeight, MYIMAGE_FORMAT_BGRA);
    if (picture.IsEmpty())
    {
        error = std::string("cannot make the picture of font ") + style.name;
        return false;
    }
    for (const SGlyphCell& cell : cells)
    {
        if (!ft.Render(cell.code))
            continue;
        for (int cy = 0; cy < lineHeight; ++cy)
            for (int cx = 0; cx < cell.width; ++cx)
            {
                const int fill = Coverage(ft.Face(), cx, cy, ascender);
                // Sampling one pixel up and left moves the same glyph one pixel down and right;
                // the extra row and column in the cell size hold it.
                const int dark = shadow ? Coverage(ft.Face(), cx - 1, cy - 1, ascender) : 0;
                Compose(fill, dark, style.colour, picture.GetPixelAddress(cell.left + cx, cell.top + cy));
            }
    }

    char header[160];
    std::snprintf(header, sizeof(header), "EnglishFont%s: DejaVu %s %d px, %d glyphs, line height %d", style.name,
                  FaceFile(style.face), style.pixels, static_cast<int>(cells.size()), lineHeight);
    // The look-up file is written only once the picture is saved; both take their names from the
    // font's id.
    if (!ArtSave(picture, FILE_GetFileName(FILEID_FONT_IMAGE_FIRST + id), &error))
        return false;
    return WriteLookupFile(FILE_GetFileName(FILEID_FONT_LOOKUP_FIRST + id), header, cells, lineHeight, error);
}

// The label painter: the glyphs of one face, measured and drawn into 24- and 32-bit pictures.
class CLabelPainter
{
public:
    bool Open(std::string& error) { return m_ft.Open(EFace::SansBold, error); }

    // Finds the largest size that fits, then blends the glyphs onto what the picture already
    // holds. Open must have succeeded before, since SetSize needs a face.
    void Paint(CMyImage& image, const CRect& area, const std::string& text, uint32_t colour)
    {
        const int32_t format = image.GetFormat();
        if (image.IsEmpty() || (format != MYIMAGE_FORMAT_BGR && format != MYIMAGE_FORMAT_BGRA))
            return;
        const std::u16string wide = WLIB_Utf8ToWideString(text);
        const int areaWidth = area.right - area.left;
        const int areaHeight = area.bottom - area.top;
        // Starts at 55% of the area's height, within 8 to 28: an area 34 high starts at 18 pixels.
        int pixels = std::clamp(areaHeight * 11 / 20, 8, 28);
        int width = 0;
        for (; pixels >= 8; --pixels)
        {
            if (!m_ft.SetSize(pixels, false))
                return;
            width = Measure(wide);
            // Leaves 3 pixels free on either side. Size 8 is taken even when the text is still too
            // wide; it then runs past the area on both sides and is cut only at the picture's
            // edges.
            if (width <= areaWidth - 6 || pixels == 8)
                break;
        }
        const int ascender = m_ft.Ascender();
        const int height = ascender + m_ft.Descender();
        int penX = area.left + (areaWidth - width) / 2;
        const int top = area.top + (areaHeight - height) / 2;
        // Light labels get a dark shadow so that they read on any button.
        const int luminance = static_cast<int>((colour & 0xFF) * 3 + ((colour >> 8) & 0xFF) * 6 + ((colour >> 16) & 0xFF)) / 10;
        const bool bShadow = luminance > 128;
        for (char16_t ch : wide)
        {
            // A glyph that fails moves the pen by nothing, just as Measure adds nothing for it, so
            // the text stays centred.
            if (!m_ft.Render(ch))
                continue;
            const int advance = m_ft.Advance();
            // Reaches past the advance on both sides for overhanging strokes, and a row lower for
            // the shadow. Neighbours overlap there, which works because Blend mixes instead of
            // overwriting.
            for (int cy = -1; cy < height + 1; ++cy)
                for (int cx = -2; cx < advance + 2; ++cx)
                {
                    const int fill = Coverage(m_ft.Face(), cx, cy, ascender);
                    const int dark = bShadow ? Coverage(m_ft.Face(), cx - 1, cy - 1, ascender) / 2 : 0;
                    Blend(image, penX + cx, top + cy, fill, dark, colour);
                }
            penX += advance;
        }
    }

private:
    // Sums the same rounded advances that Paint moves its pen by, at the size set last; it
    // replaces the rendered glyph.
    int Measure(const std::u16string& text)
    {
        int width = 0;
        for (char16_t ch : text)
            if (m_ft.Render(ch))
                width += m_ft.Advance();
        return width;
    }

    static void Blend(CMyImage& image, int x, int y, int fill, int dark, uint32_t colour)
    {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight() || (fill == 0 && dark == 0))
            return;
        uint8_t* pixel = image.GetPixelAddress(x, y);
        for (int channel = 0; channel < 3; ++channel)
        {
            int d = pixel[channel];
            // The shadow darkens the background first and the glyph is mixed over the result: 200
            // under dark 100 becomes 122, then fill 128 of colour 240 makes it 181.
            d = (d * (255 - dark) + 127) / 255; // the shadow is black
            const int c = static_cast<int>((colour >> (8 * (2 - channel))) & 0xFF);
            d = (d * (255 - fill) + c * fill + 127) / 255;
            pixel[channel] = static_cast<uint8_t>(d);
        }
        // Alpha is raised but not lowered, so text shows on transparent ground and opaque ground
        // stays opaque.
        if (image.GetFormat() == MYIMAGE_FORMAT_BGRA)
            pixel[3] = static_cast<uint8_t>(std::max<int>(pixel[3], std::max(fill, dark)));
    }

    CFreeType m_ft;
};
} // namespace

// The set removes duplicates and sorts. An empty result means failure, since a successful one
// holds at least the ASCII characters.
std::vector<uint32_t> FontSampleCharacters(std::string& error)
{
    std::set<uint32_t> codes;
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        codes.insert(c);
    for (unsigned b = 0x80; b <= 0xFF; ++b)
    {
        const char16_t wide = WLIB_AnsiCharToWide(static_cast<unsigned char>(b));
        // Drops bytes that convert to control codes; those that convert to higher codes, such as
        // the euro sign's 0x20AC, stay.
        if (wide >= 0xA0)
            codes.insert(wide);
    }
    std::vector<CatalogueText> texts;
    if (!ReadTextCatalogue(std::string(VELLGARD_SAMPLEDATA_SOURCE) + "/texts.txt", texts, error))
        return {};
    // Control characters such as line breaks need no glyph, and surrogates are skipped because
    // half a pair is not a character.
    for (const CatalogueText& t : texts)
        for (char16_t u : WLIB_Utf8ToWideString(t.text))
            if (u >= 0x20 && (u < 0xD800 || u > 0xDFFF))
                codes.insert(u);
    return std::vector<uint32_t>(codes.begin(), codes.end());
}

bool WriteFontSampleData(std::string& error)
{
    const std::vector<uint32_t> codes = FontSampleCharacters(error);
    if (codes.empty())
        return false;
    for (int id = 0; id < 30; ++id)
    {
        const SFontStyle& style = FONT_STYLES[id];
        // The id is both the table index and the file offset, so an entry out of place would write
        // one font's look under another's files.
        if (std::string(style.name) != g_FontNames[id])
        {
            error = std::string("font ") + std::to_string(id) + " is " + g_FontNames[id] + ", not " + style.name;
            return false;
        }
        if (!WriteFont(id, style, codes, error))
            return false;
    }
    return true;
}

bool InstallArtTextPainter(std::string& error)
{
    // The callback shares the painter by pointer, because CFreeType cannot be copied; the face
    // lives as long as some copy of the callback does.
    auto painter = std::make_shared<CLabelPainter>();
    if (!painter->Open(error))
        return false;
    ArtSetTextPainter([painter](CMyImage& image, const CRect& area, const std::string& text, uint32_t colour) {
        painter->Paint(image, area, text, colour);
    });
    return true;
}

// Builds the same paths as CFreeType::Open. A new EFace value has to be added to this list by
// hand.
std::vector<std::string> FontSourceFiles()
{
    std::vector<std::string> files;
    for (EFace face : {EFace::Sans, EFace::SansBold, EFace::Serif, EFace::SerifBold})
        files.push_back(std::string(DEJAVU_FOLDER) + FaceFile(face));
    return files;
}
