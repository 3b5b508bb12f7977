/*
 * Stores 8-bit text in std::string members and moves it between memory, record files and UTF-16
 * buffers. Both holders write through CMyFile, and their reads gather into locals first, so the
 * member changes only once the whole record has been read. A failed read is logged at level 75 and
 * reported by the return value. Null text counts as empty when stored or searched for, while the
 * two converters return without touching the destination. Of the free functions only
 * WLIB_StaticCopy keeps state between calls.
 */
#include "base/wlib_string.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// CMyString

CMyString::CMyString() = default;

CMyString::CMyString(const char* psz) : m_strText(psz ? psz : "") {}

CMyString::CMyString(const CMyString& other) : m_strText(other.m_strText) {}

// The temporary copy stays as it was, so a pointer from an earlier GetCopy remains valid but still
// shows the old text.
CMyString& CMyString::operator=(const CMyString& other)
{
    if (this != &other)
        m_strText = other.m_strText;
    return *this;
}

CMyString::~CMyString() = default;

void CMyString::Assign(const char* psz)
{
    m_strText = psz ? psz : "";
}

char* CMyString::GetCopy(int n)
{
    // A negative n counts as 0 and yields "". With "abcdef" and n = 3, four bytes are allocated
    // and "abc" is returned.
    size_t capacity = n > 0 ? static_cast<size_t>(n) : 0;
    m_pTempCopy = std::make_unique<char[]>(capacity + 1);
    size_t len = std::min(capacity, m_strText.size());
    std::memcpy(m_pTempCopy.get(), m_strText.data(), len);
    m_pTempCopy[len] = 0;
    return m_pTempCopy.get();
}

bool CMyString::Write(CMyFile& file) const
{
    return file.WriteString(m_strText);
}

bool CMyString::Read(CMyFile& file, uint32_t nMaxLength)
{
    std::string text;
    if (!file.ReadString(text, nMaxLength))
    {
        WLIB_Log(75, "CMyString::Read: text unterminated or longer than %u bytes\n", nMaxLength);
        return false;
    }
    m_strText = std::move(text);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// CStringList

void CStringList::Add(const char* psz)
{
    m_list.emplace_back(psz ? psz : "");
}

bool CStringList::Contains(const char* psz) const
{
    std::string_view text = psz ? psz : "";
    return std::find(m_list.begin(), m_list.end(), text) != m_list.end();
}

// The pointer refers to the list's own storage, so adding, reading or clearing may invalidate it.
const char* CStringList::GetAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_list.size())
        return nullptr;
    return m_list[static_cast<size_t>(index)].c_str();
}

bool CStringList::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
    // The call stands left of && so that it still runs after an earlier failure. Text length is
    // not checked here, but Read accepts at most 515 bytes per text.
    ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
    for (const std::string& text : m_list)
        ok = file.WriteString(text) && ok;
    return ok;
}

bool CStringList::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || version != 1)
    {
        WLIB_Log(75, "CStringList::Read: unknown version %d\n", version);
        return false;
    }
    int32_t count = 0;
    // Every text takes at least its 0 byte.
    if (!file.Read(count) || !WLIB_CountFits(file, count, 1))
    {
        WLIB_Log(75, "CStringList::Read: bad count %d\n", count);
        return false;
    }
    // Texts collect here so that a failure halfway leaves m_list unchanged.
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    char buffer[READ_BUFFER_SIZE];
    for (int32_t i = 0; i < count; ++i)
    {
        if (!file.ReadString(buffer, sizeof buffer))
        {
            WLIB_Log(75, "CStringList::Read: text %d unterminated or longer than %u characters\n", i,
                     READ_BUFFER_SIZE - 1);
            return false;
        }
        texts.emplace_back(buffer);
    }
    m_list.insert(m_list.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Free functions

int WLIB_AnsiToWide(char16_t* pwszDest, const char* pszSrc, int n)
{
    if (!pwszDest || !pszSrc)
        return 0;
    size_t size;
    if (n == -1)
        size = std::strlen(pszSrc) + 1;
    else if (n <= 0)
        return 0;
    else
        size = static_cast<size_t>(n);
    size_t i = 0;
    for (; i + 1 < size && pszSrc[i]; ++i)
        pwszDest[i] = WLIB_AnsiCharToWide(static_cast<unsigned char>(pszSrc[i]));
    // The first 0 ends the text, the second fills the last unit. For "abc" and n = 10 they land at
    // 3 and 9, and units 4 to 8 keep their old contents.
    pwszDest[i] = 0;
    pwszDest[size - 1] = 0;
    return static_cast<int>(i);
}

void WLIB_WideToAnsi(char* pszDest, const char16_t* pwszSrc, int n)
{
    if (!pszDest || !pwszSrc)
        return;
    size_t size;
    if (n == -1)
        size = WLIB_WideLen(pwszSrc) + 1;
    else if (n <= 0)
        return;
    else
        size = static_cast<size_t>(n);
    size_t out = 0;
    size_t in = 0;
    while (out + 1 < size && pwszSrc[in])
    {
        // A high surrogate at the very end is followed by the terminator, which fails the
        // low-surrogate test, so the scan never steps past it. D83D DE00 combines to 0x1F600.
        char32_t cp = pwszSrc[in++];
        // A surrogate pair is one character (and one '?').
        if (cp >= 0xD800 && cp <= 0xDBFF && pwszSrc[in] >= 0xDC00 && pwszSrc[in] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(pwszSrc[in++]) - 0xDC00);
        pszDest[out++] = WLIB_WideCharToAnsi(cp);
    }
    pszDest[out] = 0;
    pszDest[size - 1] = 0;
}

int32_t WLIB_StringToInt(const char* psz)
{
    if (!psz)
        return 0;
    bool negative = false;
    bool anyDigit = false;
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1; // enough to saturate either sign
    for (const char* p = psz; *p; ++p)
    {
        char c = *p;
        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            // Capping at 2^31 on each digit keeps the next multiplication within 64 bits.
            // "2147483648" ends as INT32_MAX, "-2147483648" as exactly INT32_MIN.
            value = std::min(value * 10 + (c - '0'), kLimit);
        }
        else if (c == '-')
            negative = true;
        else if (anyDigit)
            break;
    }
    if (negative)
        return static_cast<int32_t>(std::max(-value, int64_t{INT32_MIN}));
    return static_cast<int32_t>(std::min(value, int64_t{INT32_MAX}));
}

char* WLIB_StaticCopy(const char* psz)
{
    static char s_szBuffer[256];
    std::memset(s_szBuffer, 0, sizeof s_szBuffer);
    // Copying at most 255 bytes leaves the last cleared byte as the terminator.
    if (psz)
        std::memcpy(s_szBuffer, psz, strnlen(psz, sizeof s_szBuffer - 1));
    return s_szBuffer;
}
