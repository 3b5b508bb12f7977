// TWrldEventFnSet: a catalogue of the world event database (CWrldEventActionSet,
// CWrldEventPrecondSet): entry names and numbers both ways, the list of names, and one information
// record per number. No rule consults it; it travels with the database unchanged.
//
// Record, version 1: int32 version, int32 number, the ids-by-name map (CStrToLongMap), the
// names-by-id map (CLongToStrMap), the name list (CStringList), the information map.
#pragma once

#include "base/LongToStrMap.h"
#include "base/MyFile.h"
#include "base/StrToLongMap.h"
#include "base/wlib_string.h"
#include "base/wlib_sys.h"

#include <cstdint>
#include <string>

template <class TMap> class TWrldEventFnSet
{
public:
    TWrldEventFnSet() = default;
    TWrldEventFnSet(const TWrldEventFnSet&) = delete;
    TWrldEventFnSet& operator=(const TWrldEventFnSet&) = delete;
    virtual ~TWrldEventFnSet() { Clear(true); }

    // Empties the two name/id maps and the name list and sets the number to -1; the information map
    // is emptied (its records freed) only when bDeleteRecords is true.
    void Clear(bool bDeleteRecords)
    {
        m_mapIdsByName.Clear();
        m_mapNamesById.Clear();
        m_listNames.Clear();
        m_nNumber = -1;
        if (bDeleteRecords)
            m_mapInfo.Clear();
    }

    // Adds one entry: its name under its number both ways, the name to the list, and the record.
    template <class TInfo> void AddEntry(int32_t nId, const char* pszName, const TInfo& info)
    {
        m_mapIdsByName.Set(pszName, nId);
        m_mapNamesById.Set(nId, pszName);
        m_listNames.Add(pszName);
        m_mapInfo.SetAt(nId, info);
    }

    bool operator==(const TWrldEventFnSet& other) const
    {
        return m_nNumber == other.m_nNumber && SameTextToInt(m_mapIdsByName, other.m_mapIdsByName) &&
               SameIntToText(m_mapNamesById, other.m_mapNamesById) && SameNames(other) &&
               m_mapInfo == other.m_mapInfo;
    }

    // True when everything was written.
    bool Write(CMyFile& file) const
    {
        bool ok = file.Write(int32_t{1});
        ok = file.Write(m_nNumber) && ok;
        ok = m_mapIdsByName.Write(file) && ok;
        ok = m_mapNamesById.Write(file) && ok;
        ok = m_listNames.Write(file) && ok;
        ok = m_mapInfo.Write(file) && ok;
        return ok;
    }

    // Reads the fields into the members (the database clears the set first). False (with a log line)
    // on a version other than 1, after reading the version only, or when a part does not read.
    bool Read(CMyFile& file)
    {
        int32_t nVersion = -1;
        if (!file.Read(nVersion) || nVersion != 1)
        {
            WLIB_Log(75, "%s::Read: unknown version %d\n", LogName(), nVersion);
            return false;
        }
        const bool ok = file.Read(m_nNumber) && m_mapIdsByName.Read(file) && m_mapNamesById.Read(file) &&
                        m_listNames.Read(file) && m_mapInfo.Read(file);
        if (!ok)
            WLIB_Log(75, "%s::Read: record ends early or is damaged\n", LogName());
        return ok;
    }

    int32_t m_nVersion = 1;
    int32_t m_nNumber = -1;
    CStrToLongMap m_mapIdsByName;
    CLongToStrMap m_mapNamesById;
    CStringList m_listNames;
    TMap m_mapInfo;

protected:
    virtual const char* LogName() const { return "TWrldEventFnSet"; }

private:
    template <class M> static bool SameTextToInt(const M& a, const M& b)
    {
        if (a.GetCount() != b.GetCount())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!(i->first == j->first) || i->second != j->second)
                return false;
        return true;
    }
    template <class M> static bool SameIntToText(const M& a, const M& b) { return SameTextToInt(a, b); }
    bool SameNames(const TWrldEventFnSet& other) const
    {
        if (m_listNames.GetCount() != other.m_listNames.GetCount())
            return false;
        for (int i = 0; i < m_listNames.GetCount(); ++i)
            if (std::string(m_listNames.GetAt(i)) != other.m_listNames.GetAt(i))
                return false;
        return true;
    }
};
