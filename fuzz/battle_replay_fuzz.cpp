// Fuzz target: a battle's replay file (CReplayBttlData, the .rpd record), from a file and from its buffer
// form. A refused record is left at its defaults (version 0, seed 0, no local army, no orders, four empty
// formation sets, no description persons); a record that reads holds at most MAX_ORDER_COUNT orders in
// sorted order, writes back to bytes that read again to the same bytes (the writer's own bytes, as the
// seeds, come back exactly: tests/battle/ReplayBttlDataTest.cpp), and its orders are given as a
// playback gives them to a battle session on an open field (no army: each is taken off and dropped)
// for up to 64 frames.
#include "FuzzSupport.h"

#include "battle/BattleDriver.h"
#include "battle/BattleSession.h"
#include "battle/ReplayBttlData.h"

#include <cstddef>
#include <cstdint>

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
    return replay.m_nVersion == 0 && replay.m_nSeed == 0 && replay.m_nLocalArmy == -1 && replay.m_Orders.IsEmpty() &&
           bSetsEmpty && nPersons == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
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
        return 0;
    }
    FUZZ_CHECK(replay.m_nVersion == CReplayBttlData::RECORD_VERSION);
    FUZZ_CHECK(replay.m_nLocalArmy >= -1 && replay.m_nLocalArmy < CReplayBttlData::ARMY_COUNT);
    FUZZ_CHECK(replay.m_Orders.GetCount() <= CReplayBttlData::MAX_ORDER_COUNT && replay.m_Orders.IsSorted());
    const fuzz::Bytes written = fuzz::WriteRecord(replay);
    CReplayBttlData again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    CReplayBttlData fromBuffer;
    FUZZ_CHECK(fromBuffer.LoadFromBuffer(data, static_cast<int32_t>(size)));
    FUZZ_CHECK(fuzz::WriteRecord(fromBuffer) == written);

    // The orders as a playback gives them.
    CBattleSession session;
    session.InitOpenField();
    CLocalOrderSource source;
    source.SetScript(replay.m_Orders);
    CBattleDriver driver(session, source);
    driver.RunFrames(PLAYED_FRAMES);
    FUZZ_CHECK(session.GetBattleFrame() == PLAYED_FRAMES);
    FUZZ_CHECK(session.GetJournal().GetCount() + session.GetPendingOrders().GetCount() + source.GetScriptLeftCount() ==
               replay.m_Orders.GetCount());
    return 0;
}
