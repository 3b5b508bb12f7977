// The seeds of the fuzz targets fuzz/battle_orders_fuzz.cpp, fuzz/battle_player_fuzz.cpp and
// fuzz/battle_journal_fuzz.cpp are written by the records' own writers (a journal's version 1 as the
// version 2 record less its checksum). This test rebuilds every seed
// and compares it with the committed file (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after
// a format change), then runs the targets over the seeds and over damaged copies of them (flipped bytes,
// cuts).
#include "battle/BattleJournal.h"
#include "battle/BattleSession.h"
#include "battle/Order.h"
#include "battle/Player.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput BattleOrdersFuzzTarget
#include "../../fuzz/battle_orders_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput BattlePlayerFuzzTarget
#include "../../fuzz/battle_player_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput BattleJournalFuzzTarget
#include "../../fuzz/battle_journal_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

COrderInformation* SeedEntry(int32_t nFrame, int32_t nArmy, int32_t nDivision, int32_t nType, bool bArmyOrder)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    auto* pOrder = new COrder(nType, CPt2i(2400 + 100 * nDivision, 6100), -1, COrientation(16, 8));
    pOrder->SetArmyOrder(bArmyOrder);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

// A battle's journal as a session writes it: orders queued before the first frame and later (one with
// its start frame past, two with equal keys), taken off in their frames, and one still waiting.
rt::Bytes JournalSeed()
{
    CBattleSession session;
    session.InitOpenField();
    session.QueueOrder(SeedEntry(2, 1, 0, 16, false));
    session.QueueOrder(SeedEntry(2, 0, 0, 7, true));
    session.QueueOrder(SeedEntry(6, 1, 3, 64, false));
    for (int i = 0; i < 3; ++i)
        session.RunFrame();
    session.QueueOrder(SeedEntry(1, 0, 4, 1, false));
    session.QueueOrder(SeedEntry(6, 1, 3, 2, false));
    session.QueueOrder(SeedEntry(40, 1, 0, 9, true));
    for (int i = 0; i < 4; ++i)
        session.RunFrame();
    return rt::WriteWith([&session](CMyFile& file)
                         { return session.GetJournal().Write(file, &session.GetPendingOrders()); });
}

// The same journal in the record's version 1, as the game wrote it before: no checksum.
rt::Bytes JournalVersion1Seed()
{
    rt::Bytes bytes = JournalSeed();
    bytes.resize(bytes.size() - 4);
    bytes[0] = 1;
    return bytes;
}

std::vector<rt::FuzzSeed> Seeds()
{
    COrder order(3, CPt2i(4480, 1200), 2, COrientation(8, 3));
    std::unique_ptr<COrderInformation> pEntry(SeedEntry(48, 1, 5, 16, false));
    COrderInformationList list;
    list.InsertSorted(SeedEntry(96, 1, 3, 64, false));
    list.InsertSorted(SeedEntry(32, 0, 0, 9, true));
    list.InsertSorted(SeedEntry(96, 0, 11, 1, false));

    CPlayer human;
    human.m_nPlayerId = 1;
    human.m_nKind = 0;
    human.m_nSlotIndex = 1;
    human.SetRelation(0, PLAYER_RELATION_ALLY);
    human.SetRelation(1, PLAYER_RELATION_ENEMY);
    human.SetName(u"Ada");
    CPlayer computer;
    computer.m_nPlayerId = 2;
    computer.m_nKind = 1;
    computer.m_nSlotIndex = 0;
    computer.SetRelation(0, PLAYER_RELATION_ENEMY);
    computer.SetRelation(1, PLAYER_RELATION_ALLY);
    computer.SetName(u"Commander1");
    return {
        {"battle_orders/order", rt::WithSelector(0, rt::WriteToBytes(order))},
        {"battle_orders/entry", rt::WithSelector(1, rt::WriteToBytes(*pEntry))},
        {"battle_orders/pending_list", rt::WithSelector(2, rt::WriteToBytes(list))},
        {"battle_player/human", rt::WriteToBytes(human)},
        {"battle_player/computer", rt::WriteToBytes(computer)},
        {"battle_journal/orders", JournalSeed()},
        {"battle_journal/version1", JournalVersion1Seed()},
        {"battle_journal/empty", rt::WriteToBytes(*std::make_unique<CBattleJournal>())},
    };
}

} // namespace

TEST(BattleRecordFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedFilesAreTheWritersOutput(rt::FuzzCorpusRoot(), Seeds());
}

// The targets abort on a broken promise; here they run over the seeds and damaged copies.
TEST(BattleRecordFuzzSeeds, TargetsHoldOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(7u);
    for (const auto& [name, bytes] : Seeds())
    {
        SCOPED_TRACE(name);
        const bool bOrders = name.rfind("battle_orders", 0) == 0;
        const bool bJournal = name.rfind("battle_journal", 0) == 0;
        auto run = [&](const rt::Bytes& b) {
            return bOrders    ? BattleOrdersFuzzTarget(b.data(), b.size())
                   : bJournal ? BattleJournalFuzzTarget(b.data(), b.size())
                              : BattlePlayerFuzzTarget(b.data(), b.size());
        };
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, 150, {bJournal ? 0u : 1u, 0}, run);
    }
}
