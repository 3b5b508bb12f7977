/*
 * Holds a battle's orders as deep copies in run order and turns them into a checksummed record and
 * back. Entries that ran go in through Append, and AppendWaiting must come after them, since the
 * order check puts waiting entries last. Write streams both kinds out. Read parses into a
 * temporary journal, lets CheckEntries judge it, and only then replaces the entries.
 * FollowsInRunOrder and RunFrameOf hold the ordering and timing rules that CheckEntries applies.
 */
#include "battle/BattleJournal.h"

#include "base/Checksum.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace
{
std::unique_ptr<COrderInformation> DeepCopy(const COrderInformation& entry)
{
    auto pCopy = std::make_unique<COrderInformation>();
    pCopy->Copy(entry);
    return pCopy;
}

// Whether entry b may follow entry a in a journal: the due-order step takes the entries off frame by
// frame, each frame's in the pending list's order (by start frame, army and division; entries with equal
// keys in the order they went in), and the entries still waiting at the end follow, in the list's order.
bool FollowsInRunOrder(const CBattleJournal::SEntry& a, const CBattleJournal::SEntry& b)
{
    // A waiting entry takes a frame beyond any 32-bit one, so it sorts after every entry that ran:
    // run frames 7 and -1 compare as 7 and INT64_MAX. Two waiting entries tie here and fall
    // through to the list's order.
    const int64_t nFrameA = a.nRunFrame == CBattleJournal::NOT_RUN ? INT64_MAX : a.nRunFrame;
    const int64_t nFrameB = b.nRunFrame == CBattleJournal::NOT_RUN ? INT64_MAX : b.nRunFrame;
    if (nFrameA != nFrameB)
        return nFrameA < nFrameB;
    if (a.pEntry->ComesBefore(*b.pEntry))
        return true;
    // If neither comes before the other their keys are equal, and then the queued frame may stay
    // the same or rise, but not fall.
    return !b.pEntry->ComesBefore(*a.pEntry) && a.nQueuedFrame <= b.nQueuedFrame;
}

// The record's bytes (an entry without an order fails the write).
std::vector<uint8_t> RecordBytes(const CBattleJournal& journal)
{
    CMyFile file;
    if (!file.OpenMemoryWrite() || !journal.Write(file))
        return {};
    return file.TakeBytes();
}
} // namespace

// Queued at 10 with start frame 5 gives 11; with start frame 20 it gives 20. The queued frame must
// be below INT32_MAX or the addition overflows, which is why CheckEntries tests it before calling
// this.
int32_t CBattleJournal::RunFrameOf(int32_t nQueuedFrame, int32_t nStartFrame)
{
    return std::max(nQueuedFrame + 1, nStartFrame);
}

void CBattleJournal::Append(const COrderInformation& entry, int32_t nRunFrame)
{
    // The queued frame comes from the entry itself, so it must be set before the call.
    m_Entries.push_back(SEntry{entry.m_nQueuedFrame, nRunFrame, DeepCopy(entry)});
}

void CBattleJournal::AppendWaiting(const COrderInformationList& waiting)
{
    for (const COrderInformation* pEntry : waiting)
        Append(*pEntry, NOT_RUN);
}

void CBattleJournal::CopyFrom(const CBattleJournal& other)
{
    // Copying onto itself would clear the entries before they could be copied.
    if (&other == this)
        return;
    m_Entries.clear();
    m_Entries.reserve(other.m_Entries.size());
    for (const SEntry& e : other.m_Entries)
        m_Entries.push_back(SEntry{e.nQueuedFrame, e.nRunFrame, DeepCopy(*e.pEntry)});
}

bool CBattleJournal::Write(CMyFile& file, const COrderInformationList* pWaiting) const
{
    // The count is written ahead of the entries, so both lists are totalled first; a null list
    // adds nothing.
    const size_t nWaiting = pWaiting != nullptr ? static_cast<size_t>(pWaiting->GetCount()) : 0;
    const size_t nCount = m_Entries.size() + nWaiting;
    if (nCount > static_cast<size_t>(MAX_READ_COUNT))
        return false; // no reader would take it back
    // Each entry as the reader takes it: a record without its order would not read back.
    const auto writeEntry = [](CMyFile& body, int32_t nQueued, int32_t nRun, COrderInformation& entry)
    { return entry.GetOrder() != nullptr && body.Write(nQueued) && body.Write(nRun) && entry.Write(body); };
    return CHECKSUM_WriteWith(
        file,
        [&](CMyFile& body)
        {
            bool ok = body.Write(RECORD_VERSION) && body.Write(static_cast<int32_t>(nCount));
            // After the first failed write ok stays false, and the remaining entries are skipped
            // without touching the file.
            for (const SEntry& e : m_Entries)
                ok = ok && writeEntry(body, e.nQueuedFrame, e.nRunFrame, *e.pEntry);
            // The waiting entries go last, where CheckEntries expects them on reading.
            if (pWaiting != nullptr)
                for (COrderInformation* pEntry : *pWaiting)
                    ok = ok && writeEntry(body, pEntry->m_nQueuedFrame, NOT_RUN, *pEntry);
            return ok;
        });
}

bool CBattleJournal::Read(CMyFile& file)
{
    // The checksum also covers the version and the count, so the record's first byte is
    // remembered; the record need not start at the beginning of the file.
    const DWORD nStart = file.GetPosition();
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || (nVersion != RECORD_VERSION && nVersion != RECORD_VERSION_1))
    {
        WLIB_NoteReadFailure("CBattleJournal::Read: unknown version %d\n", nVersion);
        return false;
    }
    const uint32_t nChecksumSize = nVersion == RECORD_VERSION ? 4 : 0;
    int32_t nCount = -1;
    // The count is tested before any memory is reserved for it, with the product taken in 64 bits.
    // Two entries of 53 bytes and a 4-byte checksum need 110 bytes left.
    if (!file.Read(nCount) || nCount > MAX_READ_COUNT || !WLIB_CountFits(file, nCount, ENTRY_RECORD_SIZE) ||
        static_cast<uint64_t>(nCount) * ENTRY_RECORD_SIZE + nChecksumSize > WLIB_BytesLeft(file))
    {
        WLIB_NoteReadFailure("CBattleJournal::Read: bad count %d\n", nCount);
        return false;
    }
    const uint32_t nEntriesAt = file.GetPosition();
    const uint32_t nEntryBytes = static_cast<uint32_t>(nCount) * ENTRY_RECORD_SIZE;
    if (nVersion == RECORD_VERSION)
    {
        // The span is the 8 bytes of version and count plus the entries: 114 bytes for two.
        if (!CHECKSUM_Matches(file, nStart, nEntriesAt - nStart + nEntryBytes))
        {
            WLIB_NoteReadFailure(
                "CBattleJournal::Read: its checksum does not match (the record is damaged)\n");
            return false;
        }
        // Reading must resume at the first entry, wherever the checksum test left the position.
        if (file.Seek(nEntriesAt) != nEntriesAt)
        {
            WLIB_NoteReadFailure("CBattleJournal::Read: the entries cannot be read\n");
            return false;
        }
    }
    // Entries gather in a temporary, so a failure further down leaves this journal as it was.
    CBattleJournal read;
    read.m_Entries.reserve(static_cast<size_t>(nCount));
    for (int32_t i = 0; i < nCount; ++i)
    {
        SEntry e;
        e.pEntry = std::make_unique<COrderInformation>();
        if (!file.Read(e.nQueuedFrame) || !file.Read(e.nRunFrame) || !e.pEntry->Read(file))
        {
            WLIB_NoteReadFailure("CBattleJournal::Read: entry %d of %d does not read\n", i, nCount);
            return false;
        }
        // Keeps the entry's own queued frame equal to the one beside it; Append takes the frame
        // from there.
        e.pEntry->m_nQueuedFrame = e.nQueuedFrame;
        read.m_Entries.push_back(std::move(e));
    }
    if (!read.CheckEntries())
        return false;
    // The checksum checked above follows the entries (each entry's record is ENTRY_RECORD_SIZE bytes).
    uint32_t nChecksum = 0;
    // The value was compared before, so reading it here only moves the position past the record.
    if (nVersion == RECORD_VERSION &&
        (file.GetPosition() != nEntriesAt + nEntryBytes || !file.Read(nChecksum)))
    {
        WLIB_NoteReadFailure("CBattleJournal::Read: the entries do not end at the checksum\n");
        return false;
    }
    m_Entries = std::move(read.m_Entries);
    return true;
}

// Goes through the entries once, stopping at the first broken rule; an empty journal passes.
bool CBattleJournal::CheckEntries(const char* pszWho) const
{
    // Run frames may not fall, so the last one seen is the greatest. An accepted run frame is at
    // least 1, so 0 means none has run.
    int32_t nLastRunFrame = 0;
    for (size_t n = 0; n < m_Entries.size(); ++n)
    {
        const SEntry& e = m_Entries[n];
        const int i = static_cast<int>(n);
        // This test comes first because the later ones dereference pEntry, also that of the
        // previous entry.
        if (e.pEntry == nullptr || e.pEntry->GetOrder() == nullptr)
        {
            WLIB_NoteReadFailure("%s: entry %d has no order\n", pszWho, i);
            return false;
        }
        if (e.nQueuedFrame < 0 || e.nQueuedFrame == INT32_MAX)
        {
            WLIB_NoteReadFailure("%s: entry %d was queued at frame %d\n", pszWho, i, e.nQueuedFrame);
            return false;
        }
        const int32_t nStart = e.pEntry->m_nStartFrame;
        if (e.nRunFrame != NOT_RUN && e.nRunFrame != RunFrameOf(e.nQueuedFrame, nStart))
        {
            WLIB_NoteReadFailure(
                "%s: entry %d queued at frame %d to start at %d cannot have run in frame %d\n", pszWho, i,
                e.nQueuedFrame, nStart, e.nRunFrame);
            return false;
        }
        if (n > 0 && !FollowsInRunOrder(m_Entries[n - 1], e))
        {
            WLIB_NoteReadFailure(
                "%s: entry %d (run frame %d) is out of the order the battle runs its orders in\n", pszWho, i,
                e.nRunFrame);
            return false;
        }
        // With the last run frame at 30, a waiting entry queued at 12 to start at 25 is refused,
        // as it would have run in 25; one starting at 31 may still wait.
        if (e.nRunFrame != NOT_RUN)
            nLastRunFrame = e.nRunFrame;
        else if (RunFrameOf(e.nQueuedFrame, nStart) <= nLastRunFrame)
        {
            WLIB_NoteReadFailure("%s: entry %d waits, but would have run in frame %d, before frame %d\n",
                                 pszWho, i, RunFrameOf(e.nQueuedFrame, nStart), nLastRunFrame);
            return false;
        }
    }
    return true;
}

bool CBattleJournal::operator==(const CBattleJournal& other) const
{
    // Differing counts settle it without writing either record.
    return m_Entries.size() == other.m_Entries.size() && RecordBytes(*this) == RecordBytes(other);
}
