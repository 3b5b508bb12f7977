/*
 * Loads the localised text file into a fixed array of text blocks and finds blocks by index or
 * key. Read loads the bytes, joins them into 16-bit units and passes them to ReadUnits, which cuts
 * them at each entry prefix, parses the head and fills the block with the entry's number. Fonts
 * have to be registered before reading, because names are turned into ids while an entry is
 * parsed. Key lookups use the tag map handed in from outside, not the tags read from the file, so
 * the map's indices must follow the order of the file's entries.
 */
#include "engine/LocalTextManager.h"

#include "base/MyFile.h"
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/TextBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr char16_t CH_CR = u'\r';
constexpr char16_t CH_LF = u'\n';
constexpr char16_t CH_BOM = u'\xFEFF';
constexpr std::u16string_view ENTRY_PREFIX = u"LUID_";
// It begins with ENTRY_PREFIX itself, so the search in ReadUnits finds the closing entry like any
// other and the test of its head then ends the loop.
constexpr std::u16string_view STOP_HEAD = u"LUID_SPECIAL_BITMAP_FONT_DEF";

bool IsLineUnit(char16_t c)
{
    return c == CH_CR || c == CH_LF || c == CH_BOM;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// A decimal integer after optional blanks and a sign; anything unreadable gives 0, values beyond the
// 32-bit range are clamped.
int32_t ParseInt(std::u16string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        bNegative = s[i++] == u'-';
    int64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
    {
        value = value * 10 + (s[i] - u'0');
        // The bound is one above INT32_MAX so that "-2147483648" survives: it is held as
        // 2147483648 and negated to INT32_MIN, while the same digits without a sign drop to
        // 2147483647 below. Clamping after each digit also keeps the 64-bit product from
        // overflowing on long digit runs.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (bNegative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// The head's fields: split at ";", empty fields skipped.
std::vector<std::u16string_view> SplitHead(std::u16string_view head)
{
    std::vector<std::u16string_view> fields;
    size_t pos = 0;
    while (pos < head.size())
    {
        size_t sep = head.find(u';', pos);
        if (sep == std::u16string_view::npos)
            sep = head.size();
        // An empty field does not hold its place: "LUID_A;;20" gives the two fields "LUID_A" and
        // "20", so 20 is then read as the width. The views point into the caller's units and are
        // valid only as long as those are.
        if (sep > pos)
            fields.push_back(head.substr(pos, sep - pos));
        pos = sep + 1;
    }
    return fields;
}

std::string Narrow(std::u16string_view text)
{
    return WLIB_WideToAnsiString(text);
}
} // namespace

// A capacity of zero or less makes no array; GetTextBlock then rejects every index and ReadUnits
// stops before storing anything.
CLocalTextManager::CLocalTextManager(int capacity) : m_nCapacity(capacity > 0 ? capacity : 0)
{
    if (m_nCapacity > 0)
        m_pBlocks = std::make_unique<CTextBlock[]>(static_cast<size_t>(m_nCapacity));
}

// Defined here because the header only forward-declares CTextBlock, and destroying the unique_ptr
// array needs the complete type.
CLocalTextManager::~CLocalTextManager() = default;

void CLocalTextManager::RegisterFontName(const char* name, int fontId)
{
    // The narrow name is widened first, so both overloads fill the same table that ReadUnits
    // searches.
    if (name)
        m_FontNames.Set(WLIB_AnsiToWideString(name).c_str(), fontId);
}

void CLocalTextManager::RegisterFontName(const char16_t* name, int fontId)
{
    m_FontNames.Set(name, fontId);
}

int CLocalTextManager::GetFontIndex(const char16_t* name) const
{
    int32_t id = -1;
    return m_FontNames.Get(name, id) ? id : -1;
}

bool CLocalTextManager::Read(const char* path, int startIndex)
{
    CMyFile file;
    if (!path || !file.Open(path, "rb"))
    {
        WLIB_Log(100, "CLocalTextManager::Read - Error opening LocalTextFile\n");
        return false;
    }
    const uint32_t size = file.GetSize();
    if (size > TEXTFILE_MAX_BYTES)
    {
        WLIB_Log(100, "CLocalTextManager::Read - Error loading LocalTextFile\n");
        WLIB_Log(100, "CLocalTextManager::Read - %s holds %u bytes, more than a text file may\n", path, size);
        file.Close();
        return false;
    }
    // The whole file is in memory before any block is touched, which is what leaves the blocks
    // unchanged when reading fails.
    std::vector<uint8_t> bytes(size);
    const bool bRead = size == 0 || file.Read(bytes.data(), size);
    file.Close();
    if (!bRead)
    {
        WLIB_Log(100, "CLocalTextManager::Read - Error loading LocalTextFile\n");
        return false;
    }
    // Little-endian 16-bit units; an odd last byte is a unit of its own.
    std::u16string units((size + 1) / 2, u'\0');
    // The even byte is the low half and the odd byte the high half: 4C 00 becomes 0x004C, "L".
    // Five bytes make three units, the last with a high half of 0.
    for (uint32_t i = 0; i < size; ++i)
        units[i / 2] = static_cast<char16_t>(units[i / 2] | (static_cast<uint32_t>(bytes[i]) << (8 * (i % 2))));
    ReadUnits(units, startIndex);
    // This has to follow ReadUnits, which clears the noted problem at its start. Only the first
    // note is kept, so damage found among the units takes precedence over the odd byte.
    if (size % 2 != 0)
        NoteReadProblem("it has an odd number of bytes");
    return true;
}

int CLocalTextManager::ReadUnits(std::u16string_view units, int startIndex)
{
    m_strReadProblem.clear();
    const size_t nul = units.find(u'\0');
    if (nul != std::u16string_view::npos)
    {
        // A 0 as the very last unit is an ordinary terminator and is not reported; only units
        // standing after it count as damage.
        if (nul + 1 < units.size())
        {
            WLIB_Log(100, "CLocalTextManager::Read - a 0 unit at unit %zu ends the text file early\n", nul);
            NoteReadProblem("a 0 unit at unit " + std::to_string(nul) + " ends it early");
        }
        units = units.substr(0, nul);
    }
    size_t pos = 0;
    while (pos < units.size() && IsLineUnit(units[pos]))
        ++pos;

    int entry = 0;
    bool bStopped = false;
    size_t start = units.find(ENTRY_PREFIX, pos);
    while (start != std::u16string_view::npos)
    {
        // The search starts behind the current prefix, as it would otherwise find the same entry
        // again.
        const size_t next = units.find(ENTRY_PREFIX, start + ENTRY_PREFIX.size());
        const std::u16string_view body =
            units.substr(start, (next == std::u16string_view::npos ? units.size() : next) - start);
        start = next;

        size_t headEnd = 0;
        while (headEnd < body.size() && !IsLineUnit(body[headEnd]))
            ++headEnd;
        std::u16string_view head = body.substr(0, headEnd);
        if (head.starts_with(STOP_HEAD))
        {
            bStopped = true;
            break;
        }
        // The entry count is also the block index, so this test keeps the store below inside the
        // array. It comes after the test for the closing entry, so a file with exactly as many
        // entries as there are blocks still ends normally.
        if (entry >= TEXTFILE_MAX_ENTRIES || entry >= m_nCapacity)
        {
            bStopped = true;
            WLIB_Log(100, "CLocalTextManager::Read - more than %d entries; the rest of the text file is ignored\n",
                     entry);
            break;
        }

        size_t textStart = headEnd;
        while (textStart < body.size() && IsLineUnit(body[textStart]))
            ++textStart;
        std::u16string_view text = body.substr(textStart);

        if (head.size() > static_cast<size_t>(TEXTFILE_MAX_HEAD_CHARS))
        {
            head = head.substr(0, TEXTFILE_MAX_HEAD_CHARS);
            NoteReadProblem("the head of entry " + std::to_string(entry) + " is too long");
            WLIB_Log(100, "CLocalTextManager::Read - the head of entry %d is longer than %d characters; cut\n", entry,
                     TEXTFILE_MAX_HEAD_CHARS);
        }
        // The limit is applied before trailing line ends are removed, so they count towards it:
        // 4,090 characters followed by ten line feeds are cut to 4,095 and noted as too long,
        // although only line feeds are lost.
        if (text.size() > static_cast<size_t>(TEXTFILE_MAX_TEXT_CHARS))
        {
            text = text.substr(0, TEXTFILE_MAX_TEXT_CHARS);
            NoteReadProblem("the text of entry " + std::to_string(entry) + " is too long");
            WLIB_Log(100, "CLocalTextManager::Read - the text of entry %d (%s) is longer than %d characters; cut\n",
                     entry, Narrow(head.substr(0, 64)).c_str(), TEXTFILE_MAX_TEXT_CHARS);
        }
        while (!text.empty() && (text.back() == CH_CR || text.back() == CH_LF))
            text.remove_suffix(1);

        // Entries below startIndex are still parsed, checked and counted; they are just not
        // stored.
        if (entry >= startIndex)
        {
            CTextBlock& block = m_pBlocks[static_cast<size_t>(entry)];
            // Fields absent from the head are not assigned below, so the block must be reset first
            // or values of an earlier read could remain.
            block.Reset();
            const std::vector<std::u16string_view> fields = SplitHead(head);
            std::u16string_view tag = fields.empty() ? std::u16string_view() : fields[0];
            tag = tag.size() >= ENTRY_PREFIX.size() ? tag.substr(ENTRY_PREFIX.size()) : std::u16string_view();
            if (fields.size() > 1)
                block.m_nWidth = ParseInt(fields[1]);
            if (fields.size() > 2)
                block.m_nHeight = ParseInt(fields[2]);
            if (fields.size() > 3)
            {
                // The view is not zero-terminated, so the name is copied before its pointer goes
                // to the lookup.
                const std::u16string name(fields[3]);
                int32_t fontId = -1;
                const bool bKnown = m_FontNames.Get(name.c_str(), fontId);
                WLIB_ASSERT(bKnown);
                if (!bKnown)
                {
                    WLIB_Log(100, "CLocalTextManager::Read - entry %d names the unknown font %s\n", entry,
                             Narrow(name).c_str());
                    // An unknown font does not reject the entry; it is stored with -1, the value
                    // GetFontIndex gives for an unknown name.
                    fontId = -1;
                }
                block.m_nFont = fontId;
            }
            if (fields.size() > 4)
            {
                // The comparison is exact: "centre" or "CENTRE " with a trailing blank leaves the
                // alignment as it was after the reset.
                if (fields[4] == u"CENTRE")
                    block.m_nAlignment = 1;
                else if (fields[4] == u"RIGHT")
                    block.m_nAlignment = 2;
            }
            block.SetTag(std::u16string(tag).c_str());
            block.SetText(std::u16string(text));
        }
        ++entry;
    }
    if (!bStopped)
        NoteReadProblem(entry == 0 ? "it holds no text entry"
                                   : "it ends without its closing LUID_SPECIAL_BITMAP_FONT_DEF entry");
    return entry;
}

CTextBlock* CLocalTextManager::GetTextBlock(int index)
{
    // The bound is the capacity, not the number of entries read, so an index past the last entry
    // still gives a block, with whatever it held before the read.
    if (index < 0 || index >= m_nCapacity)
    {
        WLIB_Log(75, "CLocalTextManager::GetTextBlock - index %d outside the %d text blocks\n", index, m_nCapacity);
        return nullptr;
    }
    return &m_pBlocks[static_cast<size_t>(index)];
}

int CLocalTextManager::GetTextBlockIndex(const char* key) const
{
    WLIB_ASSERT(m_pTagMap != nullptr);
    if (!m_pTagMap)
        return -1;
    int32_t index = -1;
    // A negative index stored in the map is treated like a missing key.
    if (key && m_pTagMap->Get(key, index) && index >= 0)
        return index;
    // Each missing key is written once: a screen redrawn every frame would otherwise fill the log.
    const std::string name = key ? key : "(null)";
    if (m_MissingKeys.insert(name).second)
        WLIB_Log(100, "Warning: Text Block with tag %s not found!\n", name.c_str());
    return -1;
}

CTextBlock* CLocalTextManager::GetTextBlockByTag(const char* key)
{
    const int index = GetTextBlockIndex(key);
    // The map's index is not checked against the capacity until GetTextBlock, which logs and
    // returns null if it is too large.
    return index >= 0 ? GetTextBlock(index) : nullptr;
}
