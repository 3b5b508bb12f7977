/*
 * Keeps UTF-16 text in std::u16string and passes it on as raw buffers, file records or queue
 * items. A null source pointer becomes an empty text first, because the string type cannot be
 * built from null.
 */
#include "base/MyWideString.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// CMyWideString

CMyWideString::CMyWideString() = default;

CMyWideString::CMyWideString(const char16_t* psz) : m_strText(psz ? psz : u"") {}

// Written out because the unique_ptr member rules out a defaulted copy; the new object starts
// without a temporary copy.
CMyWideString::CMyWideString(const CMyWideString& other) : m_strText(other.m_strText) {}

CMyWideString& CMyWideString::operator=(const CMyWideString& other)
{
    if (this != &other)
        m_strText = other.m_strText;
    return *this;
}

CMyWideString::~CMyWideString() = default;

void CMyWideString::Assign(const char16_t* psz)
{
    m_strText = psz ? psz : u"";
}

char16_t* CMyWideString::GetCopy(int n)
{
    size_t capacity = n > 0 ? static_cast<size_t>(n) : 0;
    m_pTempCopy = std::make_unique<char16_t[]>(capacity + 1); // zero-filled
    // With n = 3, "ab" fills two of the four units and "abcde" fills three; the last unit stays 0
    // either way.
    std::copy_n(m_strText.begin(), std::min(capacity, m_strText.size()), m_pTempCopy.get());
    return m_pTempCopy.get();
}

bool CMyWideString::Write(CMyFile& file) const
{
    return file.WriteWideString(m_strText);
}

bool CMyWideString::Read(CMyFile& file, uint32_t nMaxLength)
{
    // Reading into a local keeps the old text intact if the read fails.
    std::u16string text;
    if (!file.ReadWideString(text, nMaxLength))
    {
        WLIB_Log(75, "CMyWideString::Read: text unterminated or longer than %u units\n", nMaxLength);
        return false;
    }
    m_strText = std::move(text);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// CWideStringList

void CWideStringList::AddString(const char16_t* psz)
{
    m_list.emplace_back(psz ? psz : u"");
}

bool CWideStringList::PopFront(char16_t* pwszDest, int nSize)
{
    if (m_list.empty() || !pwszDest || nSize <= 0)
        return false;
    const std::u16string& text = m_list.front();
    size_t size = static_cast<size_t>(nSize);
    // nSize is at least 1 here, so the subtraction cannot wrap; nSize = 1 copies nothing and
    // leaves only the terminator.
    size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), n, pwszDest);
    std::fill(pwszDest + n, pwszDest + size, u'\0');
    // text refers to the front element, so the removal has to follow the copy.
    m_list.pop_front();
    return true;
}

bool CWideStringList::PopFront(std::u16string& strDest)
{
    if (m_list.empty())
        return false;
    strDest = std::move(m_list.front());
    m_list.pop_front();
    return true;
}
