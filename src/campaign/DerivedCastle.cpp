#include "campaign/DerivedCastle.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "campaign/CastleRecordReader.h"

#include <algorithm>
#include <iterator>

namespace
{
// Extension words in file order: word 2, 1, 5, 6, 3, 4, 7, 8 (indices from 0).
constexpr int kWordFileOrder[CDerivedCastle::EXTENSION_WORD_COUNT] = {1, 0, 4, 5, 2, 3, 6, 7};
} // namespace

bool CDerivedCastle::Write(CMyFile& file)
{
    bool ok = CCastle::Write(file);
    m_nExtensionVersion = EXTENSION_VERSION;
    ok = file.Write(m_nExtensionVersion) && ok;
    for (int index : kWordFileOrder)
        ok = file.Write(m_anExtensionWords[index]) && ok;
    ok = m_strTextC.Write(file) && ok;
    ok = m_strTextA.Write(file) && ok;
    return ok;
}

bool CDerivedCastle::Read(CMyFile& file)
{
    if (!CCastle::Read(file))
        return false;
    int32_t version = 0;
    if (!file.Read(version))
        return false;
    m_nExtensionVersion = version;
    if (version != EXTENSION_VERSION)
    {
        WLIB_Log(100, "CDerivedCastle::Read() - unknown extension version %d\n", version);
        return false;
    }

    CCastleRecordReader in(file);
    int32_t words[EXTENSION_WORD_COUNT] = {};
    for (int index : kWordFileOrder)
        in.Get(words[index]);
    CMyString textC;
    CMyString textA;
    if (in.Ok())
        in.Check(textC.Read(file));
    if (in.Ok())
        in.Check(textA.Read(file));
    if (!in.Ok())
        return false;
    std::copy(std::begin(words), std::end(words), m_anExtensionWords);
    m_strTextC = textC;
    m_strTextA = textA;
    return true;
}

// ---------------------------------------------------------------------------------------------------
CDerivedCastleList::~CDerivedCastleList()
{
    Clear();
}

void CDerivedCastleList::Clear()
{
    for (CDerivedCastle* p : m_list)
        delete p;
    m_list.clear();
}

CDerivedCastle* CDerivedCastleList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_list[static_cast<size_t>(nIndex)];
}

bool CDerivedCastleList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CDerivedCastleList::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}
