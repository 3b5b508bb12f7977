#include "shell/InputParams.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "shell/filedefs.h"

#include <string>
#include <vector>

namespace
{
// A character stream over the file's text, with Windows' text-mode line ends (CR LF reads as LF).
class CTextStream
{
public:
    explicit CTextStream(std::string text)
    {
        m_text.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            m_text.push_back(text[i]);
        }
    }

    // The next character without taking it, or -1 at the end.
    int Peek() const { return m_nPos < m_text.size() ? static_cast<unsigned char>(m_text[m_nPos]) : -1; }

    // Discards the rest of a line as a line read into a buffer of `capacity` bytes would: at most
    // capacity - 1 characters, the line feed included.
    void SkipLine(size_t capacity)
    {
        for (size_t n = 0; n + 1 < capacity && m_nPos < m_text.size(); ++n)
        {
            if (m_text[m_nPos++] == '\n')
                break;
        }
    }

    // Reads a decimal integer as "%d" does: leading white space, an optional sign, digits. On a
    // mismatch nothing but the white space is taken and false is returned. Values beyond 32 bits are
    // taken as the nearest end of the range.
    bool ReadInt(int32_t& value)
    {
        while (m_nPos < m_text.size() && IsSpace(m_text[m_nPos]))
            ++m_nPos;
        size_t pos = m_nPos;
        bool negative = false;
        if (pos < m_text.size() && (m_text[pos] == '+' || m_text[pos] == '-'))
            negative = m_text[pos++] == '-';
        if (pos >= m_text.size() || m_text[pos] < '0' || m_text[pos] > '9')
            return false;
        int64_t magnitude = 0;
        while (pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9')
        {
            if (magnitude <= INT64_C(0x100000000))
                magnitude = magnitude * 10 + (m_text[pos] - '0');
            ++pos;
        }
        int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue > INT32_MAX)
            signedValue = INT32_MAX;
        if (signedValue < INT32_MIN)
            signedValue = INT32_MIN;
        value = static_cast<int32_t>(signedValue);
        m_nPos = pos;
        return true;
    }

private:
    static bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    std::string m_text;
    size_t m_nPos = 0;
};

// The file's values in reading order go to these parameters (0-based): the fourth and fifth swap.
constexpr int READ_ORDER[CInputParams::NUM_PARAMS] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9};
constexpr size_t LINE_CAPACITY = 1024;
} // namespace

bool CInputParams::Read(int nFileId)
{
    WLIB_Log(25, "Entering CInputParams::Read(%d)\n", nFileId);
    CMyFile file;
    if (!FILE_OpenById(file, nFileId, "rb"))
        return false;
    uint32_t size = file.GetSize();
    if (size > MAX_FILE_SIZE)
    {
        WLIB_Log(75, "CInputParams::Read - the file of id %d is too long (%u bytes); not read\n", nFileId,
                 size);
        file.Close();
        return false;
    }
    std::string text(size, '\0');
    if (size > 0 && !file.Read(text.data(), size))
    {
        WLIB_Log(75, "CInputParams::Read - the file of id %d could not be read\n", nFileId);
        file.Close();
        return false;
    }
    file.Close();

    CTextStream stream(std::move(text));
    bool all = true;
    for (int i = 0; i < NUM_PARAMS; ++i)
    {
        for (int c = stream.Peek(); c == '\n' || c == ' ' || c == '%'; c = stream.Peek())
            stream.SkipLine(LINE_CAPACITY);
        if (!stream.ReadInt(m_nParams[READ_ORDER[i]]))
            all = false;
    }
    if (!all)
        WLIB_Log(75, "CInputParams::Read - the file of id %d lacks some values\n", nFileId);
    return all;
}

int32_t CInputParams::GetParam(int nNumber) const
{
    if (nNumber < 1 || nNumber > NUM_PARAMS)
        return 0;
    return m_nParams[nNumber - 1];
}
