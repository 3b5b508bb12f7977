// Fuzz target: the battle's order journal (CBattleJournal::Read, record versions 2 and 1); each version 2
// input is also read again with the checksum after its entries made to match, so that the entries behind
// it are reached. A refused record leaves the journal as it was; what reads writes back (as version 2)
// to bytes that read again to the same bytes and is what a replay reproduces: fed by a replay source into
// a battle session frame by frame (up to its last run frame, at most 64 frames), the session journals
// exactly the entries that ran in those frames, each in its recorded frame and order, and keeps waiting
// exactly the entries queued by then that had not run.
#include "FuzzSupport.h"

#include "base/Checksum.h"
#include "battle/BattleDriver.h"
#include "battle/BattleJournal.h"
#include "battle/BattleSession.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr int32_t REPLAYED_FRAMES = 64;

void PrepareJournal(CBattleJournal& journal)
{
    COrderInformation entry;
    entry.m_nArmyId = 1;
    entry.m_nDivision = 2;
    entry.m_nStartFrame = 6;
    entry.m_nQueuedFrame = 4;
    entry.SetOrder(new COrder(16, CPt2i(4000, 4100), -1, COrientation::FromDegrees(90.0f)));
    journal.Append(entry, 6);
}

// An entry's own bytes (ids, start frame, order).
fuzz::Bytes EntryBytes(COrderInformation& entry)
{
    return fuzz::WriteRecord(entry);
}

void Replay(const CBattleJournal& journal)
{
    int32_t nLastRun = 0;
    for (const CBattleJournal::SEntry& e : journal)
        if (e.nRunFrame != CBattleJournal::NOT_RUN)
            nLastRun = e.nRunFrame;
    const int32_t nFrames = std::min(nLastRun, REPLAYED_FRAMES);

    CBattleSession session;
    session.InitOpenField();
    CReplayOrderSource source(journal);
    CBattleDriver driver(session, source);
    FUZZ_CHECK(driver.RunFrames(nFrames) == nFrames);

    int nRan = 0;
    int nWaiting = 0;
    for (const CBattleJournal::SEntry& e : journal)
    {
        const bool bRan = e.nRunFrame != CBattleJournal::NOT_RUN && e.nRunFrame <= nFrames;
        if (bRan)
        {
            FUZZ_CHECK(nRan < session.GetJournal().GetCount());
            const CBattleJournal::SEntry& replayed = session.GetJournal().GetAt(nRan);
            FUZZ_CHECK(replayed.nQueuedFrame == e.nQueuedFrame && replayed.nRunFrame == e.nRunFrame);
            FUZZ_CHECK(EntryBytes(*replayed.pEntry) == EntryBytes(*e.pEntry));
            ++nRan;
        }
        else if (e.nQueuedFrame < nFrames)
        {
            ++nWaiting;
        }
    }
    FUZZ_CHECK(session.GetJournal().GetCount() == nRan);
    FUZZ_CHECK(session.GetPendingOrders().GetCount() == nWaiting);
    FUZZ_CHECK(session.GetPendingOrders().IsSorted());
}

void CheckJournal(const uint8_t* data, size_t size)
{
    CBattleJournal journal;
    PrepareJournal(journal);
    const fuzz::Bytes before = fuzz::WriteRecord(journal);
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!journal.Read(file))
    {
        FUZZ_CHECK(fuzz::WriteRecord(journal) == before);
        return;
    }
    const fuzz::Bytes written = fuzz::WriteRecord(journal);
    CBattleJournal again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written && again == journal);
    FUZZ_CHECK(journal.CheckEntries());
    for (const CBattleJournal::SEntry& e : journal)
        FUZZ_CHECK(e.nRunFrame == CBattleJournal::NOT_RUN ||
                   e.nRunFrame == CBattleJournal::RunFrameOf(e.nQueuedFrame, e.pEntry->m_nStartFrame));
    Replay(journal);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CheckJournal(data, size);
    // A version 2 record with the checksum its count places made to match.
    int32_t nVersion = 0, nCount = 0;
    if (size < 12)
        return 0;
    std::memcpy(&nVersion, data, 4);
    std::memcpy(&nCount, data + 4, 4);
    const uint64_t nBody = 8 + uint64_t{CBattleJournal::ENTRY_RECORD_SIZE} * static_cast<uint32_t>(nCount);
    if (nVersion != CBattleJournal::RECORD_VERSION || nCount < 0 || nBody + 4 > size)
        return 0;
    fuzz::Bytes sealed(data, data + size);
    const uint32_t nCrc = CHECKSUM_Crc32(sealed.data(), static_cast<size_t>(nBody));
    std::memcpy(sealed.data() + nBody, &nCrc, 4);
    CheckJournal(sealed.data(), sealed.size());
    return 0;
}
