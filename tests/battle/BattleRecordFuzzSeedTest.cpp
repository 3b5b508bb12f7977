// The seeds of the fuzz targets fuzz/battle_orders_fuzz.cpp and fuzz/battle_player_fuzz.cpp are written
// by the records' own writers. This test rebuilds every seed and compares it with the committed file
// (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after a format change), then runs both
// targets over the seeds and over damaged copies of them (flipped bytes, cuts).
#include "battle/Order.h"
#include "battle/Player.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput BattleOrdersFuzzTarget
#include "../../fuzz/battle_orders_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput BattlePlayerFuzzTarget
#include "../../fuzz/battle_player_fuzz.cpp"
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
        auto run = [&](const rt::Bytes& b) {
            return bOrders ? BattleOrdersFuzzTarget(b.data(), b.size())
                           : BattlePlayerFuzzTarget(b.data(), b.size());
        };
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, 150, {1, 0}, run);
    }
}
