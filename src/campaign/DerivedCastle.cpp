/*
 * Saves, restores and owns derived cities: a record is the base city followed by the extension
 * that VisitExtension walks in both directions, while the list passes its own VisitRecord to
 * RECORD_Write and RECORD_Read.
 */
#include "campaign/DerivedCastle.h"

#include "base/MyFile.h"

bool CDerivedCastle::Write(CMyFile& file)
{
    bool ok = CCastle::Write(file);
    // The earlier result stands last in the condition, so the extension is written even when the
    // city record failed.
    ok = RECORD_WriteRun(file, EXTENSION_VERSION, [&](auto& w) { VisitExtension(w, *this); }) && ok;
    return ok;
}

bool CDerivedCastle::Read(CMyFile& file)
{
    if (!CCastle::Read(file))
        return false;
    return RECORD_ReadRun(file, "CDerivedCastle", EXTENSION_VERSION,
                          [&](auto& r) { VisitExtension(r, *this); });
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
