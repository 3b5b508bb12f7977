#include "battle/Formation.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <cstring>
#include <string>

CFormation::CFormation(int32_t nId) : m_nId(nId)
{
    SetName("Unnamed Formation");
}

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
    file.Write(RECORD_VERSION);
    file.Write(m_nId);
    file.WriteString(m_szName);
    file.Write(m_nPhase);
    file.Write(m_fReadyFraction);
    file.Write(m_nCategoryMask);
    file.Write(m_nReservedA);
    file.Write(m_nReservedB);
    file.Write(m_nBaseId);
    m_Values.Write(file);
    file.Write(m_nSecondCategoryMask);
    return true;
}

bool CFormation::Read(CMyFile& file, EFormationNames eNames)
{
    WLIB_Log(25, "Entering CFormation::Read()\n");
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion != RECORD_VERSION && nVersion != RECORD_VERSION_NO_SECOND_MASK)
    {
        WLIB_Log(75, "CFormation::Read - invalid format (%d).\n", nVersion);
        return false;
    }
    int32_t nId = 0;
    if (!file.Read(nId))
        return false;
    if (eNames == FORMATION_NAMES_CUT)
    {
        // Up to its terminator within the bytes left, then cut to 127 characters by SetName.
        std::string strName;
        const uint32_t nPosition = file.GetPosition();
        const uint32_t nSize = file.GetSize();
        if (nPosition > nSize || !file.ReadString(strName, nSize - nPosition))
            return false;
        SetName(strName.c_str());
    }
    else
    {
        char szName[FORMATION_NAME_SIZE] = {};
        if (!file.ReadString(szName, FORMATION_NAME_SIZE))
            return false;
        SetName(szName);
    }
    m_nId = nId;
    bool ok = file.Read(m_nPhase) && file.Read(m_fReadyFraction) && file.Read(m_nCategoryMask) &&
              file.Read(m_nReservedA) && file.Read(m_nReservedB) && file.Read(m_nBaseId);
    if (!ok)
        return false;
    m_Values.Clear();
    if (!m_Values.Read(file))
        return false;
    if (nVersion == RECORD_VERSION && !file.Read(m_nSecondCategoryMask))
        return false;
    return true;
}

void CFormation::CopyFrom(const CFormation& source)
{
    m_nCategoryMask = source.m_nCategoryMask;
    m_nSecondCategoryMask = source.m_nSecondCategoryMask;
    m_nReservedA = source.m_nReservedA;
    m_nReservedB = source.m_nReservedB;
    m_nId = source.m_nId;
    m_fReadyFraction = source.m_fReadyFraction;
    m_nPhase = source.m_nPhase;
    // The suffix always fits: a long name gives up its tail to it.
    static constexpr char SUFFIX[] = "-V2";
    constexpr std::size_t nSuffix = sizeof SUFFIX - 1;
    char szName[FORMATION_NAME_SIZE] = {};
    std::size_t nLength = std::strlen(source.m_szName);
    if (nLength > FORMATION_NAME_SIZE - 1 - nSuffix)
        nLength = FORMATION_NAME_SIZE - 1 - nSuffix;
    std::memcpy(szName, source.m_szName, nLength);
    std::memcpy(szName + nLength, SUFFIX, nSuffix);
    SetName(szName);
}
