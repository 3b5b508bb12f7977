// CLocalTextManager: the localised texts of the whole game.
//
// At start-up the shell makes the manager with room for a fixed number of text blocks, hands it the
// text-key map (key -> text index) and the font names, and reads the localised text file into it. Game
// code then asks for a text by its index (a numeric text id) or by its key, and copies the ready-made
// block (size, font, alignment, text) into its scene or dialog.
//
// The localised text file is UTF-16 little-endian, one sequence of 16-bit units:
//   - carriage returns, line feeds and byte-order marks at its start are skipped; a 0 unit ends it;
//   - it is a sequence of entries; an entry begins with "LUID_" and runs to the next "LUID_"
//     (wherever it stands, also inside a line) or to the end, so texts cannot contain "LUID_";
//   - the head of an entry is its first line (a carriage return or a byte-order mark ends it early):
//     up to five fields separated by ";" - key, width, height, font name, alignment; consecutive
//     separators count as one, missing trailing fields keep their defaults;
//   - after the head, the carriage returns, line feeds and byte-order marks that follow are skipped;
//     the rest of the entry is its text, without its trailing carriage returns and line feeds;
//   - reading stops at the entry whose head starts with "LUID_SPECIAL_BITMAP_FONT_DEF";
//   - width and height are decimal integers (leading blanks and a sign allowed, anything unreadable
//     gives 0); the font name is looked up in the font-name table; alignment "CENTRE" gives 1,
//     "RIGHT" gives 2, anything else 0;
//   - a head keeps at most 1,023 characters and a text at most 4,095 (longer ones are cut, logged);
//     at most 100,000 entries are read, and never more than the manager has blocks.
// Entry i of the file becomes block i; the block's tag is the key without its "LUID_" prefix.
#pragma once

#include "base/WideStrToIntMap.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class CStrToIntMap;
class CTextBlock;

// Limits of the localised text file.
constexpr int TEXTFILE_MAX_HEAD_CHARS = 1023;
constexpr int TEXTFILE_MAX_TEXT_CHARS = 4095;
constexpr int TEXTFILE_MAX_ENTRIES = 100000;
// Largest text file the reader accepts.
constexpr uint32_t TEXTFILE_MAX_BYTES = 64u * 1024u * 1024u;

class CLocalTextManager
{
public:
    // Room for `capacity` text blocks, every one in its initial state; an empty font-name table; no
    // tag map.
    explicit CLocalTextManager(int capacity);
    virtual ~CLocalTextManager();

    CLocalTextManager(const CLocalTextManager&) = delete;
    CLocalTextManager& operator=(const CLocalTextManager&) = delete;

    // Remembers the shell's text-key map (not owned).
    void SetTagMap(CStrToIntMap* map) { m_pTagMap = map; }
    CStrToIntMap* GetTagMap() const { return m_pTagMap; }

    // Font name -> font id, used by Read for the head's font field. The narrow form takes a
    // Windows-1252 name.
    void RegisterFontName(const char* name, int fontId);
    void RegisterFontName(const char16_t* name, int fontId);
    // The font id of the name, or -1.
    int GetFontIndex(const char16_t* name) const;
    const CWideStrToIntMap& GetFontNames() const { return m_FontNames; }

    int GetCapacity() const { return m_nCapacity; }

    // Reads the localised text file: entry i becomes block i for every i from startIndex on; blocks
    // below startIndex and after the last entry read keep their contents. False, with a log line and
    // every block unchanged, when the file cannot be opened or read.
    bool Read(const char* path, int startIndex);
    // The same for the file's units already in memory (a 0 unit ends them). Returns the number of
    // entries read: those before the stop entry, at most the number of blocks.
    int ReadUnits(std::u16string_view units, int startIndex);
    // After Read or ReadUnits: the first sign of damage the reader passed over (a 0 unit before the end,
    // an odd byte count, a cut head or text, no closing LUID_SPECIAL_BITMAP_FONT_DEF entry), as a
    // short text; empty when the file was whole.
    const std::string& GetReadProblem() const { return m_strReadProblem; }

    // The block at the index; null (logged) for an index outside 0 .. capacity - 1. A missing text never
    // stands in for another: the caller shows its own fallback or nothing.
    CTextBlock* GetTextBlock(int index);
    // The index the tag map gives for the key; -1 for a key the map lacks (or without a tag map, when an
    // assertion fails too). A missing key logs "Warning: Text Block with tag %s not found!" once per key.
    int GetTextBlockIndex(const char* key) const;
    // The block of the key; null when the key has no text.
    CTextBlock* GetTextBlockByTag(const char* key);

private:
    std::unique_ptr<CTextBlock[]> m_pBlocks;
    int m_nCapacity = 0;
    CWideStrToIntMap m_FontNames;
    CStrToIntMap* m_pTagMap = nullptr;
    std::string m_strReadProblem;
    mutable std::set<std::string> m_MissingKeys; // keys already logged as missing
    void NoteReadProblem(const std::string& text)
    {
        if (m_strReadProblem.empty())
            m_strReadProblem = text;
    }
};
