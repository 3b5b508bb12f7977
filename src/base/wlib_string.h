// 8-bit text holders and text helpers: CMyString, CStringList and the free functions for code-page
// conversion and number parsing. Narrow text is Windows-1252 throughout (base/TextConv.h).
//
// Record forms (little-endian, see base/MyFile.h):
//   CMyString    the text's bytes and one 0 byte; no version, no length.
//   CStringList  int32 version 1, int32 count, then each text with its 0 byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

class CMyFile;

// ---------------------------------------------------------------------------------------------------
class CMyString
{
public:
    // Longest text Read accepts (bytes, the 0 byte not counted). Names in records are far shorter.
    static constexpr uint32_t MAX_READ_LENGTH = 65535;

    CMyString();
    CMyString(const char* psz); // null gives an empty text
    CMyString(const CMyString& other); // copies the text only
    CMyString& operator=(const CMyString& other);
    // Moves take the text only; the temporary copy stays with its owner.
    CMyString(CMyString&& other) noexcept : m_strText(std::move(other.m_strText)) {}
    CMyString& operator=(CMyString&& other) noexcept
    {
        if (this != &other)
            m_strText = std::move(other.m_strText);
        return *this;
    }
    virtual ~CMyString();

    void Assign(const char* psz); // null gives an empty text

    // Returns a copy of at most n bytes of the text, always terminated (n + 1 bytes are allocated).
    // The string owns the copy; it stays valid until the next GetCopy or the string's end.
    char* GetCopy(int n);

    const char* GetString() const { return m_strText.c_str(); }
    const std::string& GetStdString() const { return m_strText; }
    int GetLength() const { return static_cast<int>(m_strText.size()); }
    bool IsEmpty() const { return m_strText.empty(); }

    bool operator==(const CMyString& other) const { return m_strText == other.m_strText; }
    bool operator==(const char* psz) const { return m_strText == (psz ? psz : ""); }

    // Writes the text's bytes and one 0 byte, byte for byte (a '%' is an ordinary character).
    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads a text up to and including its 0 byte and makes it the text. Fails (false, text and
    // position unchanged) when the file ends first or the text is longer than nMaxLength.
    bool Read(CMyFile& file, uint32_t nMaxLength = MAX_READ_LENGTH);

private:
    std::unique_ptr<char[]> m_pTempCopy;
    std::string m_strText;
};

// ---------------------------------------------------------------------------------------------------
class CStringList
{
public:
    // Each text of the record is read into a buffer of this many bytes (0 byte included); a longer
    // text fails the read.
    static constexpr uint32_t READ_BUFFER_SIZE = 516;

    void Add(const char* psz); // appends a copy; null appends an empty text
    bool Contains(const char* psz) const;
    void Clear() { m_list.clear(); }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    // The text at an index, or null when the index is out of range.
    const char* GetAt(int index) const;

    std::vector<std::string>::const_iterator begin() const { return m_list.begin(); }
    std::vector<std::string>::const_iterator end() const { return m_list.end(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Appends the record's texts. Fails on a version other than 1, a count the file cannot hold, a
    // text that is too long or unterminated; then nothing is appended.
    bool Read(CMyFile& file);

private:
    std::vector<std::string> m_list;
};

// ---------------------------------------------------------------------------------------------------
// Code-page conversion with the fixed Windows-1252 table.
//
// n is the destination's size in units (bytes for WLIB_WideToAnsi); -1 means the source's length + 1.
// At most n - 1 characters are converted, the result is terminated, and a 0 is always stored at
// position n - 1. Nothing happens when either pointer is null or n is 0 (or below -1).
// WLIB_AnsiToWide returns the number of units stored before the terminator (callers may ignore it).
int WLIB_AnsiToWide(char16_t* pwszDest, const char* pszSrc, int n);
void WLIB_WideToAnsi(char* pszDest, const char16_t* pwszSrc, int n);

// The number written in a text: digits are collected in order; a '-' anywhere before the scan ends
// makes the number negative; other characters are skipped until the first digit and end the scan after
// it. "x-12y" and "1-2" both give -12; no digits (or a null text) give 0. A value beyond the 32-bit range
// gives INT32_MAX or INT32_MIN.
int32_t WLIB_StringToInt(const char* psz);

// Copies at most 255 characters of the text into one static buffer of 256 bytes (cleared first) and
// returns it. Every call overwrites the previous result; main thread only. A null text gives "".
char* WLIB_StaticCopy(const char* psz);
