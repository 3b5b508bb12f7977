// CLinkList<T>: an ordered list of links to campaign objects that someone else owns (world armies,
// cities), each link kept together with the object's id.
//
// Why the id travels with the pointer: a nation and its military plan store their lists of world
// armies as ids in the campaign file and bind them after the whole campaign has been read. A link
// read from a file is "pending" (an id, no object) until ConvertLinkIDsToRealPointers binds it through
// the campaign's id map; an id the map does not hold is dropped, so no entry is ever left pointing at
// nothing. Ids never go into pointer members. Because every entry knows its id, the list writes its
// ids-only record and answers id look-ups without needing the object's class, which keeps the nation
// headers free of the city and world-army headers.
//
// Ids-only record (the form of the world-army list's ids-only record): int32 version 1, int32 count,
// count x int32 id, in list order.
//
// The list never deletes an object.
#pragma once

#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

template <class T> class CLinkList
{
public:
    struct Entry
    {
        static constexpr const char* RECORD_NAME = "CLinkList::Entry";
        // The id alone: an entry read is pending.
        template <class V, class... Self> static void VisitRecord(V& v, Self&... self) { v("id", self.id...); }

        int32_t id = -1;
        T* pObject = nullptr; // null while the entry is pending
    };
    using Entries = std::vector<Entry>;

    // Largest count an ids-only record may announce (far above any campaign).
    static constexpr int32_t MAX_READ_COUNT = 100000;

    static constexpr const char* RECORD_NAME = "CLinkList";
    // The ids-only record; the ids read are appended as pending entries.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(1, 1);
        v.List("id", RecordCount{MAX_READ_COUNT, 4, ERecordListCommit::Append}, self.m_entries...);
    }

    // Appends a bound link. The id is the object's own id; callers that have the object's class
    // use Add(p), which asks the object.
    void Add(T* pObject, int32_t id)
    {
        if (pObject)
            m_entries.push_back(Entry{id, pObject});
    }
    template <class U = T> void Add(U* pObject)
    {
        if (pObject)
            Add(pObject, pObject->GetId());
    }
    // Appends a pending link (an id read from a file).
    void AddPending(int32_t id) { m_entries.push_back(Entry{id, nullptr}); }

    // Removes every entry that links the object; true when one was removed.
    bool Remove(const T* pObject)
    {
        if (!pObject)
            return false;
        const auto before = m_entries.size();
        std::erase_if(m_entries, [pObject](const Entry& e) { return e.pObject == pObject; });
        return m_entries.size() != before;
    }
    // Empties the list; the objects stay alive.
    void Clear() { m_entries.clear(); }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    bool Contains(const T* pObject) const
    {
        return pObject && std::any_of(m_entries.begin(), m_entries.end(),
                                      [pObject](const Entry& e) { return e.pObject == pObject; });
    }
    bool ContainsId(int32_t id) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    }
    // The bound object with that id (first in list order), or null.
    T* FindById(int32_t id) const
    {
        for (const Entry& e : m_entries)
            if (e.id == id && e.pObject)
                return e.pObject;
        return nullptr;
    }
    // Number of entries still waiting for their object.
    int GetPendingCount() const
    {
        return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                              [](const Entry& e) { return e.pObject == nullptr; }));
    }

    typename Entries::const_iterator begin() const { return m_entries.begin(); }
    typename Entries::const_iterator end() const { return m_entries.end(); }
    const Entries& GetEntries() const { return m_entries; }

    // Writes the ids-only record. True when everything was written.
    bool WriteIds(CMyFile& file) const { return RECORD_Write(*this, file); }
    // Reads an ids-only record and appends its ids as pending entries. Fails (nothing appended, a log
    // line) on a version other than 1, a count the file cannot hold or a short record.
    bool ReadIds(CMyFile& file, const char* pszWhat)
    {
        if (RECORD_Read(*this, file))
            return true;
        WLIB_Log(75, "%s: the id list does not read\n", pszWhat);
        return false;
    }

    // Binds every pending entry through the id map, in order; an id the map does not hold (or holds
    // as null) is dropped. Bound entries stay as they are.
    void ConvertLinkIDsToRealPointers(const std::map<int32_t, T*>& idMap)
    {
        Entries bound;
        bound.reserve(m_entries.size());
        for (const Entry& e : m_entries)
        {
            if (e.pObject)
            {
                bound.push_back(e);
                continue;
            }
            auto it = idMap.find(e.id);
            if (it != idMap.end() && it->second)
                bound.push_back(Entry{e.id, it->second});
        }
        m_entries.swap(bound);
    }

private:
    Entries m_entries;
};
