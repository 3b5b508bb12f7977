// Fuzz target: a battle's replay file (CReplayBttlData, the .rpd record, versions 2 and 1), from a file and
// from its buffer form; each input also read again with its last four bytes replaced by the checksum of
// the bytes before them, so that the fields behind a version 2 file's checksum are reached. A refused
// record is left at its defaults (version 0, seed 0, no local army, an empty journal, four empty
// formation sets, no description persons); a record that reads holds at most MAX_ORDER_COUNT journal
// entries that keep the journal's rules, writes back (as version 2) to bytes that read again to the same
// bytes (the writer's own bytes, as the seeds, come back exactly: tests/battle/ReplayBttlDataTest.cpp),
// and its journal, replayed as a playback replays it into a battle session on an open field (no army:
// each entry is taken off and dropped) for up to 64 frames, runs each entry in its recorded frame.
#include "FuzzSupport.h"

#include "base/Checksum.h"
#include "battle/BattleDriver.h"
#include "battle/BattleSession.h"
#include "battle/ReplayBttlData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int32_t PLAYED_FRAMES = 64;

bool IsAtDefaults(const CReplayBttlData& replay)
{
    bool bSetsEmpty = true;
    for (const CFormationSet& set : replay.m_aFormationSets)
        bSetsEmpty = bSetsEmpty && BATTLE_IsFormationSetEmpty(set);
    int nPersons = 0;
    for (const CArmyInfo& army : replay.GetDescription().m_ArmyInfos)
        nPersons += army.m_Persons.GetCount();
    return replay.m_nVersion == 0 && replay.m_nSeed == 0 && replay.m_nStartDraws == 0 &&
           replay.m_nStartStreamDraws == 0 && !replay.m_bDrumSwitch && replay.m_nLocalArmy == -1 &&
           replay.m_CampaignBytes.empty() && replay.m_Journal.IsEmpty() && bSetsEmpty && nPersons == 0;
}

void CheckReplay(const uint8_t* data, size_t size)
{
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CReplayBttlData replay;
    replay.m_nSeed = 5;
    if (!replay.Read(file))
    {
        FUZZ_CHECK(IsAtDefaults(replay));
        CReplayBttlData fromBuffer;
        FUZZ_CHECK(!fromBuffer.LoadFromBuffer(data, static_cast<int32_t>(size)));
        FUZZ_CHECK(IsAtDefaults(fromBuffer));
        return;
    }
    FUZZ_CHECK(replay.m_nVersion == CReplayBttlData::RECORD_VERSION ||
               replay.m_nVersion == CReplayBttlData::RECORD_VERSION_1);
    FUZZ_CHECK(replay.m_nLocalArmy >= -1 && replay.m_nLocalArmy < CReplayBttlData::ARMY_COUNT);
    FUZZ_CHECK(replay.m_Journal.GetCount() <= CReplayBttlData::MAX_ORDER_COUNT && replay.m_Journal.CheckEntries());
    const fuzz::Bytes written = fuzz::WriteRecord(replay);
    CReplayBttlData again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(again.m_nVersion == CReplayBttlData::RECORD_VERSION && again.m_Journal == replay.m_Journal);
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    CReplayBttlData fromBuffer;
    FUZZ_CHECK(fromBuffer.LoadFromBuffer(data, static_cast<int32_t>(size)));
    FUZZ_CHECK(fuzz::WriteRecord(fromBuffer) == written);

    // The journal as a playback replays it: every entry due by the last frame runs in its recorded frame.
    CBattleSession session;
    session.InitOpenField();
    CReplayOrderSource source(replay.m_Journal);
    CBattleDriver driver(session, source);
    driver.RunFrames(PLAYED_FRAMES);
    FUZZ_CHECK(session.GetBattleFrame() == PLAYED_FRAMES);
    FUZZ_CHECK(session.GetJournal().GetCount() + session.GetPendingOrders().GetCount() + source.GetLeftCount() ==
               replay.m_Journal.GetCount());
    int nRan = 0;
    for (const CBattleJournal::SEntry& e : replay.m_Journal)
        if (e.nRunFrame != CBattleJournal::NOT_RUN && e.nRunFrame <= PLAYED_FRAMES)
        {
            FUZZ_CHECK(nRan < session.GetJournal().GetCount());
            const CBattleJournal::SEntry& replayed = session.GetJournal().GetAt(nRan++);
            FUZZ_CHECK(replayed.nQueuedFrame == e.nQueuedFrame && replayed.nRunFrame == e.nRunFrame);
        }
    FUZZ_CHECK(session.GetJournal().GetCount() == nRan);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CheckReplay(data, size);
    if (size >= 8)
    {
        fuzz::Bytes sealed(data, data + size);
        const uint32_t nCrc = CHECKSUM_Crc32(sealed.data(), sealed.size() - 4);
        std::memcpy(sealed.data() + sealed.size() - 4, &nCrc, 4);
        CheckReplay(sealed.data(), sealed.size());
    }
    return 0;
}
