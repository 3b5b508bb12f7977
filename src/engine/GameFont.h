// CGameFont: one bitmap font. A font is a picture that holds every glyph and a look-up file (".luf")
// that says where each character's glyph lies in the picture; the font measures and word-wraps texts,
// and the renderer blits its glyphs one by one.
//
// Look-up file: plain text. The first line is a header and is ignored; every further line describes
// one glyph with seven unsigned decimal numbers separated by blanks: character code, x, y, width,
// height and two values the game does not use. The n-th glyph line is glyph n - 1; blank lines are no
// glyph lines. A code listed twice refers to its later line. The glyph's pixels lie at
// (x + 1, y) .. (x + 1 + width, y + height) in the picture.
//
// The advance of a character is its glyph's width: there is no spacing between glyphs.
#pragma once

#include "base/Rect.h"
#include "base/Size2i.h"
#include "base/UIntMap.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyImage;

// One glyph record, in the order of the look-up file's fields as the font keeps them.
struct SGlyphRecord
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

// Modes of CGameFont::GetTextExtent.
constexpr int FONT_EXTENT_LAST_LINE = 0; // width of the last line that has characters
constexpr int FONT_EXTENT_WIDEST = 1;    // width of the widest line

// Longest look-up line the reader takes (characters, the line end not counted); longer lines are cut.
constexpr int FONT_MAX_LOOKUP_LINE = 1023;
// Largest look-up file the reader accepts (a font of every 16-bit character fits many times over).
constexpr uint32_t FONT_MAX_LOOKUP_FILE_BYTES = 8u * 1024u * 1024u;

class CGameFont
{
public:
    CGameFont();
    virtual ~CGameFont(); // Unload

    CGameFont(const CGameFont&) = delete;
    CGameFont& operator=(const CGameFont&) = delete;

    // Loads the glyph records from the look-up file and the picture (a bitmap; its key colour is its
    // pixel at (0, 0)). Anything loaded before is unloaded first. Either part may fail on its own: a
    // look-up file that cannot be opened or is damaged leaves the font without glyphs (logged), a
    // picture that cannot be loaded leaves it without image (logged). Glyphs that reach outside the
    // picture are cut to the part inside it. True when both parts loaded.
    bool Load(int id, const char* picturePath, const char* lookupPath);
    // Frees the picture and the glyphs and sets the id to -1.
    void Unload();

    int GetFontId() const { return m_nFontId; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetGlyphCount() const { return static_cast<int>(m_Glyphs.size()); }
    // The picture, or null when none is loaded.
    CMyImage* GetImage() const { return m_pImage.get(); }

    // Whether the font has a glyph of its own for the character.
    bool HasGlyph(char16_t ch) const { return m_GlyphIndex.Contains(static_cast<uint32_t>(ch)); }
    // The glyph of the character. A character without glyph logs "Character looked up not found!"
    // and gives the glyph of the space. When the font has no space glyph either (or no glyphs at all),
    // the glyph is all zero and the result false: callers skip the character.
    bool GetCharInfo(char16_t ch, SGlyphRecord& glyph) const;
    // (x + 1, y, x + 1 + width, y + height).
    static CRect GetGlyphRect(const SGlyphRecord& glyph);
    // GetGlyphRect of GetCharInfo; an empty rectangle (0, 0, 0, 0) for a character the font cannot
    // show at all.
    CRect GetCharRect(char16_t ch) const;
    // The advance of the character (its glyph width; 0 when the font cannot show it).
    int GetCharAdvance(char16_t ch) const;

    // Width and height of a text (null counts as empty). Carriage returns and line feeds start a new
    // line, only line feeds count lines: height = line height x (line feeds + 1). Mode 1: the widest
    // line; mode 0: the width of the last line that has characters; any other mode: width 0.
    CSize2i GetTextExtent(const char16_t* text, int mode) const;

    // Word-wraps the text into buffer, which must hold maxChars + 1 characters; the result is always
    // terminated. Spaces, carriage returns and line feeds end words; when the next word would make the
    // line wider than maxWidth, the separator before it becomes a line feed. A word wider than
    // maxWidth stays on its line, a text without separators is never broken, carriage returns are
    // dropped, and at most maxChars characters are written. maxWidth 0 means no limit.
    void WordWrap(const char16_t* text, char16_t* buffer, int maxChars, int maxWidth) const;

private:
    // Parses the look-up file's bytes into the glyph records; false (nothing kept) on damage.
    bool ParseLookup(const std::vector<uint8_t>& bytes, const char* lookupPath);
    bool LoadLookup(const char* lookupPath);
    bool LoadPicture(const char* picturePath);
    // Cuts glyph cells to the picture so that no blit reads outside it.
    void ClipGlyphsToPicture(const char* picturePath);

    std::unique_ptr<CMyImage> m_pImage;
    int32_t m_nFontId = -1;
    CUIntMap m_GlyphIndex; // character code -> glyph number
    std::vector<SGlyphRecord> m_Glyphs;
    int32_t m_nLineHeight = 0;
};
