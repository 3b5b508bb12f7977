/*
 * Loads a list of colour conversions from a file and finds them by full name or index. Load opens
 * the file and hands it to the database's Read, which calls ReadRecord for each conversion in
 * turn. Both readers empty their object first, fill local vectors and move them in only at the
 * end, so a failed read leaves the object empty, not half filled.
 */
#include "base/ColorConversionDB.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <cstdio>

namespace
{

// Compares two texts as the C library's case-insensitive compare does in the "C" locale: only the
// letters A-Z and a-z are folded.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    // Walks both texts in step. A shorter text differs at its terminator, so neither is read past
    // its end; "Purple to Blue" equals "purple TO blue".
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// CColorConversion

bool CColorConversion::Read(CMyFile& file)
{
    return ReadRecord(file) == EReadResult::Ok;
}

CColorConversion::EReadResult CColorConversion::ReadRecord(CMyFile& file)
{
    Clear();
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(100, "CColorConversion::Read: File ends before the conversion.\n");
        return EReadResult::Damaged;
    }
    // Only four bytes are consumed and nothing is logged; the separate result lets the database
    // reader tell this case from damage and go on.
    if (version != 1)
        return EReadResult::WrongVersion;
    int32_t pairCount = 0;
    CMyString source;
    CMyString target;
    if (!file.Read(pairCount) || !source.Read(file, MAX_NAME_LENGTH) || !target.Read(file, MAX_NAME_LENGTH))
    {
        WLIB_Log(100, "CColorConversion::Read: Conversion record is cut short.\n");
        return EReadResult::Damaged;
    }
    // A pair takes 8 bytes in the file, two uint32. The count is checked before it sizes the
    // vectors below.
    if (!WLIB_CountFits(file, pairCount, 8))
    {
        WLIB_Log(100, "CColorConversion::Read: Invalid pair count %d.\n", pairCount);
        return EReadResult::Damaged;
    }
    std::vector<uint32_t> sourceColors(static_cast<size_t>(pairCount));
    std::vector<uint32_t> targetColors(static_cast<size_t>(pairCount));
    for (int32_t i = 0; i < pairCount; ++i)
    {
        if (!file.Read(sourceColors[static_cast<size_t>(i)]) ||
            !file.Read(targetColors[static_cast<size_t>(i)]))
        {
            WLIB_Log(100, "CColorConversion::Read: Conversion record is cut short.\n");
            return EReadResult::Damaged;
        }
    }
    m_sourceColors = std::move(sourceColors);
    m_targetColors = std::move(targetColors);
    m_strSourceName = source;
    m_strTargetName = target;
    return EReadResult::Ok;
}

void CColorConversion::Clear()
{
    m_sourceColors.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    m_sourceColors.shrink_to_fit();
    m_targetColors.clear();
    m_targetColors.shrink_to_fit();
    m_strSourceName.Assign("");
    m_strTargetName.Assign("");
}

CMyString CColorConversion::GetName() const
{
    char buffer[NAME_BUFFER_SIZE];
    // snprintf cuts a long name and still ends it with a 0.
    std::snprintf(buffer, sizeof(buffer), "%s to %s", m_strSourceName.GetString(),
                  m_strTargetName.GetString());
    return CMyString(buffer);
}

uint32_t CColorConversion::GetSourceColor(int32_t i) const
{
    return i >= 0 && i < GetPairCount() ? m_sourceColors[static_cast<size_t>(i)] : 0;
}

uint32_t CColorConversion::GetTargetColor(int32_t i) const
{
    // The bound from the source list serves here too, since ReadRecord and Clear change both lists
    // together to the same length.
    return i >= 0 && i < GetPairCount() ? m_targetColors[static_cast<size_t>(i)] : 0;
}

// ---------------------------------------------------------------------------------------------------
// CColorConversionDB

bool CColorConversionDB::Read(CMyFile& file)
{
    m_conversions.clear();
    int32_t version = 0;
    if (!file.Read(version) || version != 1)
        return false;
    int32_t count = 0;
    // Every conversion holds at least its version number.
    if (!file.Read(count) || !WLIB_CountFits(file, count, 4))
    {
        WLIB_Log(100, "CColorConversionDB::Read: Invalid conversion count %d.\n", count);
        return false;
    }
    // Built aside, so one damaged conversion discards those read before it as well. One of another
    // version keeps its empty place and its index.
    std::vector<CColorConversion> conversions(static_cast<size_t>(count));
    for (CColorConversion& conversion : conversions)
    {
        // A conversion of another version stays empty and the next one is read from the following bytes.
        if (conversion.ReadRecord(file) == CColorConversion::EReadResult::Damaged)
            return false;
    }
    m_conversions = std::move(conversions);
    return true;
}

bool CColorConversionDB::Load(const char* pszPath)
{
    m_conversions.clear();
    CMyFile file;
    if (!pszPath || !file.Open(pszPath, "rb"))
    {
        WLIB_Log(100, "CColorConversionDB::Load(%s): Could not open file.\n", pszPath ? pszPath : "");
        return false;
    }
    return Read(file);
}

int CColorConversionDB::FindByName(const char* pszName) const
{
    if (!pszName)
        return -1;
    // Each full name is formatted anew for the compare, so a name that was cut matches only in its
    // cut form.
    for (size_t i = 0; i < m_conversions.size(); ++i)
    {
        CMyString name = m_conversions[i].GetName();
        if (EqualsIgnoringCase(name.GetString(), pszName))
            return static_cast<int>(i);
    }
    return -1;
}

const CColorConversion* CColorConversionDB::GetConversion(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_conversions.size())
        return nullptr;
    // The pointer leads into the vector and is good only until the next Read or Load.
    return &m_conversions[static_cast<size_t>(index)];
}
