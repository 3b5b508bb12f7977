/*
 * Reads a font's look-up file and picture, then answers measuring, wrapping and glyph queries from
 * the result. Load clears the font, parses the glyph records, loads the picture and last cuts the
 * glyph cells to it, which needs both earlier steps done. The queries all rest on GetCharInfo,
 * which finds a record through the index from character code to glyph number; advances, text
 * extents and word wrapping build on it, so they treat a missing character alike.
 */
#include "engine/GameFont.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr char16_t CH_CR = u'\r';
constexpr char16_t CH_LF = u'\n';
constexpr char16_t CH_SPACE = u' ';

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsWordEnd(char16_t ch)
{
    return ch == CH_CR || ch == CH_LF || ch == CH_SPACE;
}

// Reads the next unsigned decimal number of a glyph line; false when the next field is no number or
// does not fit in 32 bits.
bool ReadNumber(const uint8_t*& p, const uint8_t* end, uint32_t& value)
{
    // The pointer is moved on past the number, so repeated calls walk along the line. A sign is no
    // digit and fails the next test.
    while (p < end && IsBlank(*p))
        ++p;
    if (p == end || *p < '0' || *p > '9')
        return false;
    uint64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9')
    {
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so v stays below 2^32 before the next step and times ten plus
        // nine cannot overflow 64 bits. 4294967295 passes, 4294967296 is refused.
        if (v > 0xFFFFFFFFull)
            return false;
        ++p;
    }
    // A number ends at a blank or at the end of the line.
    if (p < end && !IsBlank(*p))
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}
} // namespace

CGameFont::CGameFont() = default;

CGameFont::~CGameFont()
{
    Unload();
}

// Brings the font back to its freshly constructed state, so it can be loaded again; Load relies on
// this to leave no glyph or picture of the previous font behind when a part fails.
void CGameFont::Unload()
{
    // The picture is freed whether or not glyphs were loaded, so a font whose look-up file failed
    // does not keep its picture after being unloaded.
    m_pImage.reset();
    m_GlyphIndex.Clear();
    m_Glyphs.clear();
    m_Glyphs.shrink_to_fit();
    m_nFontId = -1;
    m_nLineHeight = 0;
}

bool CGameFont::Load(int id, const char* picturePath, const char* lookupPath)
{
    Unload();
    m_nFontId = id;
    m_nLineHeight = 0;
    // Both results are stored first: calling the loaders inside one && would skip the picture
    // whenever the look-up file failed. With glyphs but no picture the cells stay uncut, and texts
    // can still be measured.
    bool bLookup = LoadLookup(lookupPath);
    bool bPicture = LoadPicture(picturePath);
    if (bPicture)
        ClipGlyphsToPicture(picturePath);
    return bLookup && bPicture;
}

bool CGameFont::LoadLookup(const char* lookupPath)
{
    CMyFile file;
    if (!lookupPath || !file.Open(lookupPath, "rb"))
    {
        WLIB_Log(100, "CGameFont::Load - Error opening look up file %s\n", lookupPath ? lookupPath : "(null)");
        return false;
    }
    const uint32_t size = file.GetSize();
    if (size > FONT_MAX_LOOKUP_FILE_BYTES)
    {
        WLIB_Log(100, "CGameFont::Load - look up file %s is too large (%u bytes)\n", lookupPath, size);
        file.Close();
        return false;
    }
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and goes on to the parser, which accepts it as a font with no
    // glyphs.
    bool bRead = size == 0 || file.Read(bytes.data(), size);
    file.Close();
    if (!bRead)
    {
        WLIB_Log(100, "CGameFont::Load - Error reading look up file %s\n", lookupPath);
        return false;
    }
    return ParseLookup(bytes, lookupPath);
}

bool CGameFont::ParseLookup(const std::vector<uint8_t>& bytes, const char* lookupPath)
{
    // The results are gathered in locals and moved into the members only after the last line, so a
    // damaged line leaves nothing half loaded.
    std::vector<SGlyphRecord> glyphs;
    CUIntMap index;
    int32_t lineHeight = 0;

    const uint8_t* p = bytes.data();
    const uint8_t* const fileEnd = p + bytes.size();
    int lineNumber = 0;
    while (p < fileEnd)
    {
        const uint8_t* lineStart = p;
        while (p < fileEnd && *p != '\n')
            ++p;
        const uint8_t* lineEnd = p;
        if (p < fileEnd)
            ++p; // past the line feed
        if (lineEnd > lineStart && lineEnd[-1] == '\r')
            --lineEnd;
        // Every physical line counts, blank ones too, so the numbers in the log match those of a
        // text editor.
        ++lineNumber;
        if (lineNumber == 1)
            continue; // the header

        // The cut line still passes through the checks below, so a cut that leaves fewer than
        // seven numbers makes the whole file count as damaged.
        if (lineEnd - lineStart > FONT_MAX_LOOKUP_LINE)
        {
            WLIB_Log(100, "CGameFont::Load - line %d of look up file %s is longer than %d characters; cut\n",
                     lineNumber, lookupPath, FONT_MAX_LOOKUP_LINE);
            lineEnd = lineStart + FONT_MAX_LOOKUP_LINE;
        }

        const uint8_t* q = lineStart;
        while (q < lineEnd && IsBlank(*q))
            ++q;
        if (q == lineEnd)
            continue; // a blank line is no glyph line

        // All seven fields must be present, though only the first five are used. After the first
        // failure bOk stops further reads, and an eighth field fails the test for the line end
        // below.
        uint32_t values[7] = {};
        bool bOk = true;
        for (uint32_t& value : values)
            bOk = bOk && ReadNumber(q, lineEnd, value);
        while (bOk && q < lineEnd && IsBlank(*q))
            ++q;
        // code, x, y, width, height: the four cell values are 16-bit in the glyph record.
        if (!bOk || q != lineEnd || values[1] > 0xFFFF || values[2] > 0xFFFF || values[3] > 0xFFFF ||
            values[4] > 0xFFFF)
        {
            WLIB_Log(100, "CGameFont::Load - line %d of look up file %s is damaged\n", lineNumber, lookupPath);
            return false;
        }
        SGlyphRecord glyph;
        glyph.x = static_cast<uint16_t>(values[1]);
        glyph.y = static_cast<uint16_t>(values[2]);
        glyph.width = static_cast<uint16_t>(values[3]);
        glyph.height = static_cast<uint16_t>(values[4]);
        // The record of an earlier line with the same code stays in the vector, unreachable
        // through the index, but it still counts in the glyph count and the line height. Removing
        // it would shift the glyph numbers already stored in the index.
        index.Set(values[0], static_cast<int32_t>(glyphs.size())); // a later line wins
        glyphs.push_back(glyph);
        lineHeight = std::max<int32_t>(lineHeight, glyph.height);
    }

    m_Glyphs = std::move(glyphs);
    m_GlyphIndex = index;
    m_nLineHeight = lineHeight;
    return true;
}

bool CGameFont::LoadPicture(const char* picturePath)
{
    // The picture is built in a local, so a failure leaves m_pImage null, which is how GetImage
    // tells that there is none.
    auto image = std::make_unique<CMyImage>();
    if (!picturePath || FAILED(image->LoadBmp(picturePath)) || image->IsEmpty())
    {
        WLIB_Log(100, "CGameFont::Load - Error loading font picture %s\n", picturePath ? picturePath : "(null)");
        return false;
    }
    // The picture's background colour is transparent.
    image->SetColorKey(image->GetPixel(0, 0));
    m_pImage = std::move(image);
    return true;
}

void CGameFont::ClipGlyphsToPicture(const char* picturePath)
{
    const int32_t width = m_pImage->GetWidth();
    const int32_t height = m_pImage->GetHeight();
    int nCut = 0;
    for (SGlyphRecord& glyph : m_Glyphs)
    {
        // The pixels start one column right of x. In a picture 100 wide, a glyph with x 95 and
        // width 10 starts at 96, so its width becomes 4; one starting beyond the edge gets width
        // 0. A cut width also shortens the character's advance, while the line height keeps its
        // value from the file.
        const int32_t left = glyph.x + 1;
        const int32_t top = glyph.y;
        const int32_t w = std::clamp<int32_t>(width - left, 0, glyph.width);
        const int32_t h = std::clamp<int32_t>(height - top, 0, glyph.height);
        if (w != glyph.width || h != glyph.height)
        {
            glyph.width = static_cast<uint16_t>(w);
            glyph.height = static_cast<uint16_t>(h);
            ++nCut;
        }
    }
    if (nCut > 0)
        WLIB_Log(100, "CGameFont::Load - %d glyphs reach outside the font picture %s; cut to it\n", nCut,
                 picturePath);
}

bool CGameFont::GetCharInfo(char16_t ch, SGlyphRecord& glyph) const
{
    int32_t n = -1;
    if (m_GlyphIndex.Find(static_cast<uint32_t>(ch), n) && n >= 0 && n < GetGlyphCount())
    {
        glyph = m_Glyphs[static_cast<size_t>(n)];
        return true;
    }
    WLIB_Log(75, "Character looked up not found! (char == %c)\n",
             static_cast<unsigned char>(WLIB_WideCharToAnsi(ch)));
    // The space stands in for the missing character, so the text keeps a gap there and the caller
    // gets a true result. HasGlyph tells the two cases apart.
    if (m_GlyphIndex.Find(static_cast<uint32_t>(CH_SPACE), n) && n >= 0 && n < GetGlyphCount())
    {
        glyph = m_Glyphs[static_cast<size_t>(n)];
        return true;
    }
    WLIB_Log(75, "CGameFont::GetCharInfo - font %d has no space glyph; character skipped\n", m_nFontId);
    glyph = SGlyphRecord{};
    return false;
}

CRect CGameFont::GetGlyphRect(const SGlyphRecord& glyph)
{
    return CRect(glyph.x + 1, glyph.y, glyph.x + 1 + glyph.width, glyph.y + glyph.height);
}

CRect CGameFont::GetCharRect(char16_t ch) const
{
    SGlyphRecord glyph;
    if (!GetCharInfo(ch, glyph))
        return CRect(0, 0, 0, 0);
    return GetGlyphRect(glyph);
}

int CGameFont::GetCharAdvance(char16_t ch) const
{
    const CRect rc = GetCharRect(ch);
    return std::abs(rc.right - rc.left);
}

CSize2i CGameFont::GetTextExtent(const char16_t* text, int mode) const
{
    // running restarts at each line end, but last does not, so a trailing line feed keeps the
    // width of the text before it. With every advance 5, "aaa\naa\n" gives widest 15, last 10 and
    // a height of three lines.
    int running = 0;
    int widest = 0;
    int last = 0;
    int lineFeeds = 0;
    for (const char16_t* p = text; p && *p; ++p)
    {
        if (*p == CH_CR || *p == CH_LF)
        {
            running = 0;
            if (*p == CH_LF)
                ++lineFeeds;
            continue;
        }
        last = running + GetCharAdvance(*p);
        widest = std::max(widest, last);
        running = last;
    }
    int width = 0;
    if (mode == FONT_EXTENT_WIDEST)
        width = widest;
    else if (mode == FONT_EXTENT_LAST_LINE)
        width = last;
    return CSize2i(width, m_nLineHeight * (lineFeeds + 1));
}

void CGameFont::WordWrap(const char16_t* text, char16_t* buffer, int maxChars, int maxWidth) const
{
    if (!buffer)
        return;
    if (maxChars < 0)
        maxChars = 0;
    // Zeroing all maxChars + 1 places terminates the result wherever the writing stops, so no
    // later step has to add a terminator.
    std::fill(buffer, buffer + maxChars + 1, u'\0');
    if (!text)
        return;

    int written = 0;
    int lineWidth = 0;
    // Characters beyond maxChars are dropped without adding to lineWidth, which therefore follows
    // only what was written.
    auto write = [&](char16_t ch) {
        if (ch == CH_CR)
            return; // carriage returns are never written
        if (written < maxChars)
        {
            buffer[written++] = ch;
            if (ch == CH_LF)
                lineWidth = 0;
            else
                lineWidth += GetCharAdvance(ch);
        }
    };

    for (const char16_t* p = text; *p; ++p)
    {
        const char16_t ch = *p;
        if (!IsWordEnd(ch))
        {
            write(ch);
            continue;
        }
        // The next word starts a new line, so its measuring below must begin at 0.
        if (ch == CH_LF)
            lineWidth = 0;
        bool bBreak = false;
        if (maxWidth > 0)
        {
            // Looks ahead over the next word before the separator is written. With every advance
            // 10 and maxWidth 45, "abc def" stands at 30 at the space; d gives 40 and e gives 50,
            // so the space becomes a line feed. The first word has no separator before it and is
            // not measured.
            int sum = lineWidth;
            for (const char16_t* q = p + 1; *q && !IsWordEnd(*q); ++q)
            {
                sum += GetCharAdvance(*q);
                if (sum > maxWidth)
                {
                    bBreak = true;
                    break;
                }
            }
        }
        if (bBreak)
        {
            // The separator becomes a line break.
            if (written < maxChars)
                buffer[written++] = CH_LF;
            // The line feed went straight into the buffer, not through write, so the width has to
            // be reset here.
            lineWidth = 0;
            continue;
        }
        write(ch);
    }
}
