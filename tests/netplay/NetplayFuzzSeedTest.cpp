// The seeds of fuzz/multi_bttl_frame_data_fuzz.cpp are the frame record's writer's output: an empty
// record and a merged record with orders and a hash. This test rebuilds them and compares them with the
// committed files (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a format change), then runs the target
// over the seeds and damaged copies of them.
#include "netplay/MultiBttlFrameData.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput MultiBttlFrameDataFuzzTarget
#include "../../fuzz/multi_bttl_frame_data_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
std::vector<rt::FuzzSeed> FrameSeeds()
{
    CMultiBttlFrameData empty;
    CMultiBttlFrameData merged;
    merged.m_nFrame = 35;
    merged.m_nDrawCount = 812;
    merged.m_nCreationFrame = 30;
    for (int i = 0; i < 3; ++i)
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nStartFrame = 36 + i;
        pEntry->m_nArmyId = i;
        pEntry->m_nDivision = 2 * i;
        pEntry->SetOrder(new COrder(3 + i, CPt2i(1000 * i, 2000), i - 1, COrientation(16, i)));
        merged.m_Orders.InsertSorted(pEntry);
    }
    merged.m_dwTargetTime = 40;
    merged.m_dwOwnFrameTime = 16;
    merged.m_nLead = 5;
    merged.SetStateHash(0x0123456789ABCDEFull);
    return {{"empty.fd", rt::WriteToBytes(empty)}, {"merged_three_orders.fd", rt::WriteToBytes(merged)}};
}
} // namespace

TEST(NetplayFuzzSeeds, FrameRecordSeedsAreTheWritersOutputAndHold)
{
    const auto seeds = FrameSeeds();
    rt::ExpectSeedsAreTheWritersOutput("multi_bttl_frame_data", seeds);
    std::mt19937 rng(87);
    for (const rt::FuzzSeed& seed : seeds)
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 60, {}, [](const rt::Bytes& b) {
            return MultiBttlFrameDataFuzzTarget(b.data(), b.size());
        });
}
