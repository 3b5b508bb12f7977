// Lobby entries and their lists: who holds each of a network battle's two places.
//
// CMultiPlayerInfo: one place's holder (a human player of the session or a computer opponent set up by
// the host): civilisation, side, colour, ready flag, lobby slot and the army it becomes.
// Record (version 1, 33 bytes, little-endian): int32 version, int32 player id, int32 civilisation,
// int32 side, int32 colour, uint8 ready, int32 slot, int32 army index, int32 reference count.
//
// CMultiPlayerInfoList: entry pointers in order. Record (version 1): int32 version, int32 count, the
// entries. An empty list is 8 bytes. Travels as messages 0 and 1 (shell/LobbyMessages.h) in its buffer
// form (base/RecordBuffer.h, no temporary files).
//
// Nothing a peer sends is trusted. An entry reads only with every field in its range: slot -1, 0 or 1;
// colour -1..17; side 0 or 1; civilisation 1..8; army index -1..3; ready 0 or 1; reference count
// 0..MAX_REFERENCES. A list reads only version 1 with at most MAX_ENTRIES entries that the bytes hold,
// every entry reading; a list that does not read appends nothing. The reasons go to
// WLIB_NoteReadFailure.
//
// Ownership: an entry of a human player is created when the session reports the player and held by
// that attachment (the reference count of 1 given at construction). Whoever works on an entry outside
// the lock that guards its list pins it (Pin) and lets go afterwards (Unpin); the holder deletes the
// entry when Unpin says the count fell below 1. Lists hold plain pointers and add no count; a list
// deletes the entries it still holds when destroyed, and Clear deletes them only when asked (copies of
// a session share their entries).
#pragma once

#include "base/RecordBuffer.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CMyFile;

// The session's description of a human player, kept with its entry (never written to a record).
struct SMultiPlayerDescription
{
    std::u16string strName;     // the player's display name
    std::vector<uint8_t> data;  // the player data the session announced
    uint32_t dwPlayerFlags = 0; // local, host
};

class CMultiPlayerInfo
{
public:
    static constexpr const char* RECORD_NAME = "CMultiPlayerInfo";
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t RECORD_SIZE = 33;
    static constexpr int32_t MAX_REFERENCES = 64;

    CMultiPlayerInfo() = default;
    ~CMultiPlayerInfo() = default; // frees the description

    CMultiPlayerInfo(const CMultiPlayerInfo&) = delete;
    CMultiPlayerInfo& operator=(const CMultiPlayerInfo&) = delete;

    // The record; sets the version to 1. True when every byte was written.
    bool Write(CMyFile& file);
    // Reads a version-1 record with every field in range. On failure the version becomes 0 and the
    // other fields stay as they were.
    bool Read(CMyFile& file);
    // Player id, civilisation, side, colour, ready and slot of the other entry (not the description,
    // the army index or the reference count).
    void CopyValues(const CMultiPlayerInfo& other);
    void FreeDescription() { m_pDescription.reset(); }

    // Raises the reference count while the entry is used outside its list's lock.
    void Pin() { ++m_nRefCount; }
    // Lowers it; true when it fell below 1 (the holder deletes the entry then).
    bool Unpin() { return --m_nRefCount < 1; }

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nVersion...);
        v("player id", self.m_nPlayerId...);
        v.Range("civilisation", 1, 8, self.m_nCivilization...);
        v.Range("side", 0, 1, self.m_nSide...);
        v.Range("colour", -1, 17, self.m_nColor...);
        v.Range("ready flag", 0, 1, self.m_bReady...);
        v.Range("slot", -1, 1, self.m_nSlot...);
        v.Range("army index", -1, 3, self.m_nArmyIndex...);
        v.Range("reference count", 0, MAX_REFERENCES, self.m_nRefCount...);
    }

    int32_t m_nVersion = 0;
    std::unique_ptr<SMultiPlayerDescription> m_pDescription;
    int32_t m_nPlayerId = -1;
    int32_t m_nCivilization = 1;
    int32_t m_nSide = 0;
    int32_t m_nColor = -1;
    uint8_t m_bReady = 0;
    int32_t m_nSlot = -1;
    int32_t m_nArmyIndex = -1;
    int32_t m_nRefCount = 1;
};

class CMultiPlayerInfoList : public CBufferFormRecord<CMultiPlayerInfoList>
{
public:
    static constexpr const char* RECORD_NAME = "CMultiPlayerInfoList";
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t EMPTY_RECORD_SIZE = 8;
    // A battle has two places; a list never holds more than the four armies of a battle.
    static constexpr int32_t MAX_ENTRIES = 4;

    using List = std::list<CMultiPlayerInfo*>;

    CMultiPlayerInfoList() = default;
    virtual ~CMultiPlayerInfoList() { Clear(true); }

    CMultiPlayerInfoList(const CMultiPlayerInfoList&) = delete;
    CMultiPlayerInfoList& operator=(const CMultiPlayerInfoList&) = delete;

    // Version, count and every entry front to back; sets the version to 1.
    bool Write(CMyFile& file);
    // Appends the record's entries (see above); callers clear the list first.
    bool Read(CMyFile& file);
    // Empties the list, freeing and deleting the entries when bDelete.
    void Clear(bool bDelete);
    // Before the first entry whose slot is greater (stable among equal slots; slot -1 goes first).
    void InsertSorted(CMultiPlayerInfo* pEntry);
    // Appends the other list's pointers, front to back (the entries are shared).
    void AppendFrom(const CMultiPlayerInfoList& other);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    int32_t GetVersion() const { return m_nVersion; }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // The record's fields (base/RecordFields.h): the entries read are appended.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nVersion...);
        v.List("entry", RecordCount{MAX_ENTRIES, CMultiPlayerInfo::RECORD_SIZE, ERecordListCommit::Append},
               self.m_list...);
    }

private:
    List m_list;
    int32_t m_nVersion = 0;
};
