// The lockstep frame record and the list of them.
//
// CMultiBttlFrameData carries one player's orders for one turn of a network battle (a client's record),
// or everybody's orders for that turn (the host's merged record), with the pacing values the host sets
// the battle's speed by and the low 32 bits of the maker's battle state hash. It travels as message
// type 8 (netplay/MessageCatalogue.h) in its buffer form, the bytes of its Write.
//
// Record (version 1), little-endian:
//   int32 version 1, int32 frame number, int32 draw count, the COrderInformationList record,
//   uint32 target time, uint32 own frame time, int32 lead, int32 creation frame, int32 state hash.
// A record without orders is 40 bytes (its order list is 8).
//
// The state hash field: the low 32 bits of the session's state hash when the record was made, so that
// peers compare their states every turn and report a desync with its frame; -1 when the maker carried
// none. A hash whose low 32 bits are all ones is carried as 0xFFFFFFFE (CarriedHash), so that -1 keeps
// meaning "not carried"; both sides compare through CarriedHash.
//
// Nothing a peer sends is trusted: Read refuses a version other than 1, a record that ends early, more
// order entries than the bytes hold or than MAX_ORDER_ENTRIES, and an order entry that does not read
// (COrderInformation's own checks). A refused record keeps every field but its version, which becomes 0;
// the reason is noted with WLIB_NoteReadFailure.
//
// CMultiBttlFrameDataList: records in ascending frame number, no two with the same frame; it owns them.
#pragma once

#include "base/RecordBuffer.h"
#include "battle/Order.h"

#include <cstdint>
#include <list>

class CMyFile;

class CMultiBttlFrameData : public CBufferFormRecord<CMultiBttlFrameData>
{
public:
    static constexpr const char* RECORD_NAME = "CMultiBttlFrameData";
    static constexpr int32_t RECORD_VERSION = 1;
    // The bytes of a record without orders.
    static constexpr uint32_t EMPTY_RECORD_SIZE = 40;
    // The most order entries one record may carry: one turn of a battle's orders from every player
    // stays far below it.
    static constexpr int32_t MAX_ORDER_ENTRIES = 1024;
    // The state hash field of a record that carries none.
    static constexpr int32_t HASH_NOT_CARRIED = -1;

    CMultiBttlFrameData() = default;
    ~CMultiBttlFrameData() = default; // destroys the order entries

    CMultiBttlFrameData(const CMultiBttlFrameData&) = delete;
    CMultiBttlFrameData& operator=(const CMultiBttlFrameData&) = delete;

    // The record above; sets the version to 1. True when every byte was written.
    bool Write(CMyFile& file);
    // Reads the record (see above). On success every field is replaced (the order entries read replace
    // those held, which are destroyed) and the version is 1.
    bool Read(CMyFile& file);

    // Empties the order entries, destroying them when bDelete (otherwise they were moved elsewhere).
    void EmptyOrders(bool bDelete) { m_Orders.Clear(bDelete); }

    // The field value that carries a state hash: its low 32 bits, all ones carried as 0xFFFFFFFE.
    static int32_t CarriedHash(uint64_t nStateHash);
    void SetStateHash(uint64_t nStateHash) { m_nStateHash = CarriedHash(nStateHash); }
    bool CarriesStateHash() const { return m_nStateHash != HASH_NOT_CARRIED; }
    // Whether the carried hash agrees with a state hash of the same frame (true when none is carried).
    bool AgreesWithStateHash(uint64_t nStateHash) const
    {
        return !CarriesStateHash() || m_nStateHash == CarriedHash(nStateHash);
    }

    int32_t GetVersion() const { return m_nVersion; }

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nVersion...);
        v.Ends("the record ends before its orders end");
        v("frame", self.m_nFrame...);
        v("draw count", self.m_nDrawCount...);
        v.Record("orders", self.m_Orders...);
        v.Check(CheckOrderCount, self.m_Orders...);
        v.Ends("the record ends after its orders");
        v("target time", self.m_dwTargetTime...);
        v("own frame time", self.m_dwOwnFrameTime...);
        v("lead", self.m_nLead...);
        v("creation frame", self.m_nCreationFrame...);
        v("state hash", self.m_nStateHash...);
    }
    // Refuses more than MAX_ORDER_ENTRIES order entries.
    static void CheckOrderCount(const COrderInformationList& orders, CRecordRefusal& refusal);

    int32_t m_nFrame = -1;         // the frame at whose turn boundary the orders are due; the list's key
    int32_t m_nDrawCount = 0;      // draws taken from random stream 0 at the creation frame
    int32_t m_nCreationFrame = 0;  // the frame whose state the record carries (the lockstep: the boundary
                                   // a lead before m_nFrame, where the maker stood or had passed)
    COrderInformationList m_Orders;
    uint32_t m_dwTargetTime = 0;   // merged records: the largest frame time among the peers (ms)
    uint32_t m_dwOwnFrameTime = 0; // the maker's last frame processing time (ms)
    int32_t m_nLead = 0;           // merged records: the lockstep lead in frames
    int32_t m_nStateHash = HASH_NOT_CARRIED;

private:
    int32_t m_nVersion = 0;
};

class CMultiBttlFrameDataList
{
public:
    using List = std::list<CMultiBttlFrameData*>;

    CMultiBttlFrameDataList() = default;
    ~CMultiBttlFrameDataList() { Clear(true); }

    CMultiBttlFrameDataList(const CMultiBttlFrameDataList&) = delete;
    CMultiBttlFrameDataList& operator=(const CMultiBttlFrameDataList&) = delete;

    // The record of that frame, or null.
    CMultiBttlFrameData* Find(int32_t nFrame) const;
    // Takes the record into its place by frame number. False, and the list unchanged (the caller still
    // owns the record), for a null record or a frame the list already holds.
    bool Insert(CMultiBttlFrameData* pRecord);
    // The record with the lowest frame number, taken off the list and handed to the caller; null when
    // empty.
    CMultiBttlFrameData* PopFront();
    // Takes that very record off the list (the caller owns it then); false when it is not in the list.
    bool Remove(const CMultiBttlFrameData* pRecord);
    // Empties the list, destroying the records when bDelete.
    void Clear(bool bDelete);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

private:
    List m_list;
};
