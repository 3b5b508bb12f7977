// CBattleJournal: the battle's order journal. The battle session appends every entry its due-order
// step takes off the pending orders, in that order, with the frame it was queued in and the frame it ran
// in. A battle is given whole by its description, its seed and its journal: a replay queues the entries
// again, each at the frame it was queued (CReplayOrderSource, battle/BattleDriver.h), so each runs in the
// frame it ran in before and the pending orders, and with them the state hash, are the same on every
// frame, whatever fed the orders live (the player, a lockstep's merged records, a script).
//
// An entry queued when the battle frame counter was Q with start frame S runs in frame max(Q + 1, S):
// the due-order step of every frame takes every entry whose start frame has come
// (CBattleJournal::RunFrameOf).
//
// The journal is not battle state: it is no part of the hash or of the state copy.
//
// Record, version 2, little-endian through CMyFile:
//   int32 version 2, int32 count, then count entries of
//     int32 queued frame (the battle frame counter when the entry went into the pending orders: 0 for
//       orders given before the first frame),
//     int32 run frame (the frame whose due-order step took it off; -1: still waiting when the journal was
//       written),
//     the COrderInformation record (45 bytes),
//   then uint32 checksum: the CRC-32 of every byte of the record before it (base/Checksum.h).
// Version 1, which the game wrote before, is the same without the checksum; it is still read, and
// never written.
// The reader refuses (logged through WLIB_NoteReadFailure, the journal unchanged): another version, a
// count that is negative, above MAX_READ_COUNT or more than the bytes left can hold, a checksum that
// does not match (checked before any entry is read), an entry that does not read, and entries that break
// the rules of CheckEntries: a queued frame outside 0..INT32_MAX - 1, a run frame other than the one its
// queued and start frames give, entries out of the order the due-order step takes them (run frames
// rising; the entries of one frame, and the waiting entries after them, in the pending list's order,
// equal keys by queued frame), a waiting entry that would have run by the last run frame. So whatever
// it accepts, a replay of it takes every entry off in its recorded frame and order.
#pragma once

#include "battle/Order.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

class CBattleJournal
{
public:
    static constexpr int32_t RECORD_VERSION = 2;
    // The version without a checksum, still read.
    static constexpr int32_t RECORD_VERSION_1 = 1;
    // The run frame of an entry still waiting when the journal was written.
    static constexpr int32_t NOT_RUN = -1;
    // Sane bound on the entries a record may hold (a whole battle's orders stay far below it).
    static constexpr int32_t MAX_READ_COUNT = 1 << 20;
    // Bytes of one entry in the record.
    static constexpr uint32_t ENTRY_RECORD_SIZE = 8 + COrderInformation::RECORD_SIZE;

    struct SEntry
    {
        int32_t nQueuedFrame = 0;
        int32_t nRunFrame = NOT_RUN;
        std::unique_ptr<COrderInformation> pEntry; // a deep copy, with its order
    };

    CBattleJournal() = default;
    CBattleJournal(const CBattleJournal&) = delete;
    CBattleJournal& operator=(const CBattleJournal&) = delete;
    CBattleJournal(CBattleJournal&&) = default;
    CBattleJournal& operator=(CBattleJournal&&) = default;

    // The frame an entry queued at battle frame nQueuedFrame with start frame nStartFrame runs in.
    static int32_t RunFrameOf(int32_t nQueuedFrame, int32_t nStartFrame);

    // Appends a deep copy of the entry (with its queued frame, COrderInformation::m_nQueuedFrame) as run
    // in frame nRunFrame.
    void Append(const COrderInformation& entry, int32_t nRunFrame);
    // Appends deep copies of the entries still waiting (a session's pending orders, in their order), as
    // not run.
    void AppendWaiting(const COrderInformationList& waiting);
    // Deep copies of another journal's entries in place of this one's.
    void CopyFrom(const CBattleJournal& other);
    void Clear() { m_Entries.clear(); }

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    bool IsEmpty() const { return m_Entries.empty(); }
    const SEntry& GetAt(int i) const { return m_Entries[static_cast<size_t>(i)]; }
    std::vector<SEntry>::const_iterator begin() const { return m_Entries.begin(); }
    std::vector<SEntry>::const_iterator end() const { return m_Entries.end(); }

    // The record above (version 2), entries in journal order, then (when given) the waiting entries as
    // not run, so a session's journal and its pending orders go out as one record without a copy. True
    // when every byte was written.
    bool Write(CMyFile& file, const COrderInformationList* pWaiting = nullptr) const;
    // Reads the record (version 2 or 1) in place of the journal's entries; false (journal unchanged)
    // when it is refused.
    bool Read(CMyFile& file);
    // Whether the entries keep the reader's rules (see the file comment), so that a replay takes each
    // off in its recorded frame and order; the first rule broken is noted through WLIB_NoteReadFailure,
    // the line starting with pszWho.
    bool CheckEntries(const char* pszWho = "CBattleJournal::Read") const;

    // The same entries (queued and run frames, ids, start frames, orders) in the same order.
    bool operator==(const CBattleJournal& other) const;

private:
    std::vector<SEntry> m_Entries;
};
