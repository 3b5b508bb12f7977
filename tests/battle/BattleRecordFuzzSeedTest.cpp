// The seeds of the fuzz targets fuzz/battle_orders_fuzz.cpp and fuzz/battle_player_fuzz.cpp are written
// by the records' own writers. This test rebuilds every seed and compares it with the committed file
// (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after a format change), then runs both
// targets over the seeds and over damaged copies of them (flipped bytes, cuts).
#include "battle/Order.h"
#include "battle/Player.h"
#include "support/RecordTest.h"

#define LLVMFuzzerTestOneInput BattleOrdersFuzzTarget
#include "../../fuzz/battle_orders_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput BattlePlayerFuzzTarget
#include "../../fuzz/battle_player_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace
{

const std::string kCorpus = std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/";

rt::Bytes Selected(uint8_t nSelector, const rt::Bytes& record)
{
    rt::Bytes bytes{nSelector};
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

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

std::vector<std::pair<std::string, rt::Bytes>> Seeds()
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
        {"battle_orders/order", Selected(0, rt::WriteToBytes(order))},
        {"battle_orders/entry", Selected(1, rt::WriteToBytes(*pEntry))},
        {"battle_orders/pending_list", Selected(2, rt::WriteToBytes(list))},
        {"battle_player/human", rt::WriteToBytes(human)},
        {"battle_player/computer", rt::WriteToBytes(computer)},
    };
}

} // namespace

TEST(BattleRecordFuzzSeeds, AreTheWritersOutput)
{
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : Seeds())
    {
        const std::string path = kCorpus + name;
        if (bWrite)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const rt::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << name;
    }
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
        EXPECT_EQ(run(bytes), 0);
        for (int k = 0; k < 150; ++k)
        {
            rt::Bytes damaged = bytes;
            if (k % 3 == 0)
                damaged.resize(rng() % damaged.size());
            else
                for (int f = 0; f < 1 + k % 4; ++f)
                    damaged[1 + rng() % (damaged.size() - 1)] ^= static_cast<uint8_t>(1u << (rng() % 8));
            EXPECT_EQ(run(damaged), 0);
        }
    }
}
