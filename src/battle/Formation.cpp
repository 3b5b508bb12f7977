/*
 * Holds the name handling and the record entry points of the formation base. Write and Read both
 * leave the field order to VisitRecord, so the two directions cannot drift apart.
 */
#include "battle/Formation.h"

#include "base/MyFile.h"
#include "base/RecordFields.h"

#include <cstring>

CFormation::CFormation(int32_t nId) : m_nId(nId)
{
    SetName("Unnamed Formation");
}

// A null name leaves the name empty. The buffer is cleared first, so pszName must not point into
// it.
void CFormation::SetName(const char* pszName)
{
    std::memset(m_szName, 0, sizeof m_szName);
    if (pszName == nullptr)
        return;
    // At most FORMATION_NAME_SIZE - 1 characters: the last byte stays the terminator.
    std::memcpy(m_szName, pszName, strnlen(pszName, FORMATION_NAME_SIZE - 1));
}

bool CFormation::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CFormation::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

void CFormation::CopyFrom(const CFormation& source)
{
    m_nCategoryMask = source.m_nCategoryMask;
    m_nSecondCategoryMask = source.m_nSecondCategoryMask;
    m_nReservedA = source.m_nReservedA;
    m_nReservedB = source.m_nReservedB;
    // The copy shares its source's id, so a search by id in a list holding both returns whichever
    // comes first.
    m_nId = source.m_nId;
    m_fReadyFraction = source.m_fReadyFraction;
    m_nPhase = source.m_nPhase;
    // The suffix always fits: a long name gives up its tail to it.
    static constexpr char SUFFIX[] = "-V2";
    constexpr std::size_t nSuffix = sizeof SUFFIX - 1;
    char szName[FORMATION_NAME_SIZE] = {};
    std::size_t nLength = std::strlen(source.m_szName);
    // The limit is 128 - 1 - 3 = 124: a name of 126 characters loses its last two and ends up 127
    // long.
    if (nLength > FORMATION_NAME_SIZE - 1 - nSuffix)
        nLength = FORMATION_NAME_SIZE - 1 - nSuffix;
    std::memcpy(szName, source.m_szName, nLength);
    std::memcpy(szName + nLength, SUFFIX, nSuffix);
    SetName(szName);
}
