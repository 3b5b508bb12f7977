// TWrldRecordList: the shape shared by the world event database's two lists (CWrldEventList,
// CWrldEventTriggerList): an int32 version (1), an int32 list number (-1 after clearing; kept, not
// interpreted) and an ordered list of owned record pointers.
//
// Record, version 1: int32 version, int32 list number, int32 count, then each record. A record whose
// version is unknown is still appended (as constructed) and reading goes on with the next bytes, as
// older files expect; a record that ends early fails the whole read.
#pragma once

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <cstdint>
#include <vector>

template <class TRecord> class TWrldRecordList
{
public:
    // Records a list may hold; event databases hold a few hundred.
    static constexpr int32_t MAX_RECORD_COUNT = 100000;

    TWrldRecordList() = default;
    TWrldRecordList(const TWrldRecordList&) = delete;
    TWrldRecordList& operator=(const TWrldRecordList&) = delete;
    virtual ~TWrldRecordList() { Clear(true); }

    // Takes ownership of the record and appends it (null is ignored).
    void AddTail(TRecord* pRecord)
    {
        if (pRecord)
            m_list.push_back(pRecord);
    }
    // Empties the list and sets the list number to -1; the records are freed when bDelete is true
    // (otherwise their owner is whoever holds them elsewhere).
    void Clear(bool bDelete)
    {
        if (bDelete)
            for (TRecord* pRecord : m_list)
                delete pRecord;
        m_list.clear();
        m_nListNumber = -1;
    }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    // The record at a 0-based index, or null.
    TRecord* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_list[static_cast<size_t>(index)] : nullptr;
    }
    // The first record with that id, or null.
    TRecord* FindById(int32_t id) const
    {
        for (TRecord* pRecord : m_list)
            if (pRecord->m_nId == id)
                return pRecord;
        return nullptr;
    }
    typename std::vector<TRecord*>::const_iterator begin() const { return m_list.begin(); }
    typename std::vector<TRecord*>::const_iterator end() const { return m_list.end(); }

    bool operator==(const TWrldRecordList& other) const
    {
        if (m_nListNumber != other.m_nListNumber || m_list.size() != other.m_list.size())
            return false;
        for (size_t i = 0; i < m_list.size(); ++i)
            if (!(*m_list[i] == *other.m_list[i]))
                return false;
        return true;
    }

    // True when everything was written.
    bool Write(CMyFile& file) const
    {
        bool ok = file.Write(int32_t{1});
        ok = file.Write(m_nListNumber) && ok;
        ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
        for (const TRecord* pRecord : m_list)
            ok = pRecord->Write(file) && ok;
        return ok;
    }

    // Appends the record's records. False (with a log line) when the version or count cannot be read,
    // on a version other than 1 (nothing more is read), a count the file cannot hold, or a record that
    // ends early; records read before the failure stay in the list.
    bool Read(CMyFile& file)
    {
        int32_t nVersion = -1;
        if (!file.Read(nVersion) || !file.Read(m_nListNumber))
        {
            WLIB_Log(75, "%s::Read: record ends early\n", LogName());
            return false;
        }
        if (nVersion != 1)
        {
            WLIB_Log(75, "%s::Read: unknown version %d\n", LogName(), nVersion);
            return false;
        }
        int32_t nCount = -1;
        if (!file.Read(nCount) || nCount > MAX_RECORD_COUNT || !WLIB_CountFits(file, nCount, 4))
        {
            WLIB_Log(75, "%s::Read: bad count %d\n", LogName(), nCount);
            return false;
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            auto* pRecord = new TRecord;
            const int result = pRecord->ReadRecord(file);
            if (result < 0)
            {
                delete pRecord;
                WLIB_Log(75, "%s::Read: record %d of %d ends early\n", LogName(), i, nCount);
                return false;
            }
            m_list.push_back(pRecord); // a record of unknown version is kept as constructed
        }
        return true;
    }

    int32_t m_nVersion = 1;
    int32_t m_nListNumber = -1;

protected:
    virtual const char* LogName() const { return "TWrldRecordList"; }

private:
    std::vector<TRecord*> m_list;
};
