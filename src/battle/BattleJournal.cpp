#include "battle/BattleJournal.h"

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
    const int64_t nFrameA = a.nRunFrame == CBattleJournal::NOT_RUN ? INT64_MAX : a.nRunFrame;
    const int64_t nFrameB = b.nRunFrame == CBattleJournal::NOT_RUN ? INT64_MAX : b.nRunFrame;
    if (nFrameA != nFrameB)
        return nFrameA < nFrameB;
    if (a.pEntry->ComesBefore(*b.pEntry))
        return true;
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

int32_t CBattleJournal::RunFrameOf(int32_t nQueuedFrame, int32_t nStartFrame)
{
    return std::max(nQueuedFrame + 1, nStartFrame);
}

void CBattleJournal::Append(const COrderInformation& entry, int32_t nRunFrame)
{
    m_Entries.push_back(SEntry{entry.m_nQueuedFrame, nRunFrame, DeepCopy(entry)});
}

void CBattleJournal::AppendWaiting(const COrderInformationList& waiting)
{
    for (const COrderInformation* pEntry : waiting)
        Append(*pEntry, NOT_RUN);
}

void CBattleJournal::CopyFrom(const CBattleJournal& other)
{
    if (&other == this)
        return;
    m_Entries.clear();
    m_Entries.reserve(other.m_Entries.size());
    for (const SEntry& e : other.m_Entries)
        m_Entries.push_back(SEntry{e.nQueuedFrame, e.nRunFrame, DeepCopy(*e.pEntry)});
}

bool CBattleJournal::Write(CMyFile& file, const COrderInformationList* pWaiting) const
{
    const size_t nWaiting = pWaiting != nullptr ? static_cast<size_t>(pWaiting->GetCount()) : 0;
    const size_t nCount = m_Entries.size() + nWaiting;
    if (nCount > static_cast<size_t>(MAX_READ_COUNT))
        return false; // no reader would take it back
    bool ok = file.Write(RECORD_VERSION);
    ok = ok && file.Write(static_cast<int32_t>(nCount));
    // Each entry as the reader takes it: a record without its order would not read back.
    const auto writeEntry = [&file](int32_t nQueued, int32_t nRun, COrderInformation& entry)
    { return entry.GetOrder() != nullptr && file.Write(nQueued) && file.Write(nRun) && entry.Write(file); };
    for (const SEntry& e : m_Entries)
        ok = ok && writeEntry(e.nQueuedFrame, e.nRunFrame, *e.pEntry);
    if (pWaiting != nullptr)
        for (COrderInformation* pEntry : *pWaiting)
            ok = ok && writeEntry(pEntry->m_nQueuedFrame, NOT_RUN, *pEntry);
    return ok;
}

bool CBattleJournal::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        WLIB_NoteReadFailure("CBattleJournal::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = -1;
    if (!file.Read(nCount) || nCount > MAX_READ_COUNT || !WLIB_CountFits(file, nCount, ENTRY_RECORD_SIZE))
    {
        WLIB_NoteReadFailure("CBattleJournal::Read: bad count %d\n", nCount);
        return false;
    }
    std::vector<SEntry> entries;
    entries.reserve(static_cast<size_t>(nCount));
    int32_t nLastRunFrame = 0;
    for (int32_t i = 0; i < nCount; ++i)
    {
        SEntry e;
        e.pEntry = std::make_unique<COrderInformation>();
        if (!file.Read(e.nQueuedFrame) || !file.Read(e.nRunFrame) || !e.pEntry->Read(file))
        {
            WLIB_NoteReadFailure("CBattleJournal::Read: entry %d of %d does not read\n", i, nCount);
            return false;
        }
        if (e.nQueuedFrame < 0 || e.nQueuedFrame == INT32_MAX)
        {
            WLIB_NoteReadFailure("CBattleJournal::Read: entry %d was queued at frame %d\n", i,
                                 e.nQueuedFrame);
            return false;
        }
        const int32_t nStart = e.pEntry->m_nStartFrame;
        if (e.nRunFrame != NOT_RUN && e.nRunFrame != RunFrameOf(e.nQueuedFrame, nStart))
        {
            WLIB_NoteReadFailure(
                "CBattleJournal::Read: entry %d queued at frame %d to start at %d cannot have "
                "run in frame %d\n",
                i, e.nQueuedFrame, nStart, e.nRunFrame);
            return false;
        }
        if (!entries.empty() && !FollowsInRunOrder(entries.back(), e))
        {
            WLIB_NoteReadFailure(
                "CBattleJournal::Read: entry %d (run frame %d) is out of the order the battle "
                "runs its orders in\n",
                i, e.nRunFrame);
            return false;
        }
        if (e.nRunFrame != NOT_RUN)
            nLastRunFrame = e.nRunFrame;
        else if (RunFrameOf(e.nQueuedFrame, nStart) <= nLastRunFrame)
        {
            WLIB_NoteReadFailure(
                "CBattleJournal::Read: entry %d waits, but would have run in frame %d, before "
                "frame %d\n",
                i, RunFrameOf(e.nQueuedFrame, nStart), nLastRunFrame);
            return false;
        }
        e.pEntry->m_nQueuedFrame = e.nQueuedFrame;
        entries.push_back(std::move(e));
    }
    m_Entries = std::move(entries);
    return true;
}

bool CBattleJournal::operator==(const CBattleJournal& other) const
{
    return m_Entries.size() == other.m_Entries.size() && RecordBytes(*this) == RecordBytes(other);
}
