// CColorConversionDB: a read-only list of named colour conversions.
//
// Each CColorConversion pairs a list of source colours with a list of target colours (pair i turns
// source colour i into target colour i) and carries a source name and a target name; its full name is
// "<source> to <target>", by which code asks for it (e.g. "Purple to Blue") to recolour images. What
// the 32-bit colour values pack is the users' business.
//
// File record (".cdb", little-endian, through CMyFile):
//   int32 version 1, int32 count n, then n conversions, each:
//     int32 version 1, int32 pair count m, source name (8-bit text, 0-terminated), target name (the
//     same), then m pairs of uint32 source colour, uint32 target colour.
// A conversion of another version is left empty and the reader goes on with the bytes after that
// version number.
#pragma once

#include "base/wlib_string.h"

#include <cstdint>
#include <vector>

class CMyFile;

class CColorConversion
{
public:
    // The full name is formatted into a buffer of this many bytes: a longer name is cut to fit.
    static constexpr int NAME_BUFFER_SIZE = 512;
    // Longest source or target name a file may hold.
    static constexpr uint32_t MAX_NAME_LENGTH = 1024;

    // How a record read ended.
    enum class EReadResult
    {
        Ok,
        WrongVersion, // the conversion stays empty; only the version was consumed
        Damaged,      // the file ended early or holds an impossible count (logged)
    };

    // Empties the conversion, then reads its record. True only for a complete record of version 1.
    bool Read(CMyFile& file);
    // The same with the reason of a failure.
    EReadResult ReadRecord(CMyFile& file);
    // Frees both colour lists, sets the pair count to 0 and empties both names.
    void Clear();
    // "<source name> to <target name>" (cut to NAME_BUFFER_SIZE - 1 characters).
    CMyString GetName() const;

    int32_t GetPairCount() const { return static_cast<int32_t>(m_sourceColors.size()); }
    // The colours of pair i (0 for an index outside 0 .. pair count - 1).
    uint32_t GetSourceColor(int32_t i) const;
    uint32_t GetTargetColor(int32_t i) const;
    const CMyString& GetSourceName() const { return m_strSourceName; }
    const CMyString& GetTargetName() const { return m_strTargetName; }

private:
    std::vector<uint32_t> m_sourceColors;
    std::vector<uint32_t> m_targetColors;
    CMyString m_strSourceName;
    CMyString m_strTargetName;
};

class CColorConversionDB
{
public:
    CColorConversionDB() = default;
    CColorConversionDB(const CColorConversionDB&) = delete;
    CColorConversionDB& operator=(const CColorConversionDB&) = delete;

    // Deletes the current conversions, then reads the record. False, with the database left empty, on
    // a version other than 1 (silently) or a damaged file (with a log line).
    bool Read(CMyFile& file);
    // Opens a file by its game path (backslashes, any letter case) and reads it.
    bool Load(const char* pszPath);

    // Index of the first conversion whose full name equals `pszName` without regard to letter case;
    // -1 when none does.
    int FindByName(const char* pszName) const;

    int32_t GetCount() const { return static_cast<int32_t>(m_conversions.size()); }
    // The conversion at an index, or null outside 0 .. count - 1.
    const CColorConversion* GetConversion(int32_t index) const;

private:
    std::vector<CColorConversion> m_conversions;
};
