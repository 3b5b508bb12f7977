// 16-bit (UTF-16) text holders: CMyWideString and the first-in first-out CWideStringList.
//
// Record form of CMyWideString: the text's 16-bit units, little-endian, and one 0 unit; no version, no
// length.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

class CMyFile;

// ---------------------------------------------------------------------------------------------------
class CMyWideString
{
public:
    // Longest text Read accepts (units, the 0 unit not counted).
    static constexpr uint32_t MAX_READ_LENGTH = 65535;

    CMyWideString();
    CMyWideString(const char16_t* psz); // null gives an empty text
    CMyWideString(const CMyWideString& other); // copies the text only
    CMyWideString& operator=(const CMyWideString& other);
    // Moves take the text only; the temporary copy stays with its owner.
    CMyWideString(CMyWideString&& other) noexcept : m_strText(std::move(other.m_strText)) {}
    CMyWideString& operator=(CMyWideString&& other) noexcept
    {
        if (this != &other)
            m_strText = std::move(other.m_strText);
        return *this;
    }
    virtual ~CMyWideString();

    void Assign(const char16_t* psz); // null gives an empty text

    // Returns a copy of at most n units of the text in n + 1 units, zero-filled and always terminated.
    // The string owns the copy; it stays valid until the next GetCopy or the string's end.
    char16_t* GetCopy(int n);

    const char16_t* GetString() const { return m_strText.c_str(); }
    const std::u16string& GetStdString() const { return m_strText; }
    int GetLength() const { return static_cast<int>(m_strText.size()); }
    bool IsEmpty() const { return m_strText.empty(); }

    bool operator==(const CMyWideString& other) const { return m_strText == other.m_strText; }

    // Writes the units and one 0 unit (2 bytes each). True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads units up to and including a 0 unit and makes them the text. Fails (false, text and
    // position unchanged) when the file ends first or the text is longer than nMaxLength units.
    bool Read(CMyFile& file, uint32_t nMaxLength = MAX_READ_LENGTH);

private:
    std::unique_ptr<char16_t[]> m_pTempCopy;
    std::u16string m_strText;
};

// ---------------------------------------------------------------------------------------------------
// A queue of wide texts: added at the back, taken from the front.
class CWideStringList
{
public:
    void AddString(const char16_t* psz); // appends a copy; null appends an empty text

    // False (destination untouched, list unchanged) when the list is empty, the destination is null or
    // nSize is not positive. Otherwise copies the first text into the destination, filling the rest of
    // it with 0 units, and removes the text. The copy is always terminated: a text of nSize units or
    // more is cut to nSize - 1 units.
    bool PopFront(char16_t* pwszDest, int nSize);
    // Takes the first text whole; false when the list is empty.
    bool PopFront(std::u16string& strDest);

    void Clear() { m_list.clear(); }
    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }

private:
    std::deque<std::u16string> m_list;
};
