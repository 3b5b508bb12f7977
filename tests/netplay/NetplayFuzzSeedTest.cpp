// The seeds of fuzz/multi_bttl_frame_data_fuzz.cpp are the frame record's writer's output: an empty
// record and a merged record with orders and a hash. This test rebuilds them and compares them with the
// committed files (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a format change), then runs the target
// over the seeds and damaged copies of them.
#include "netplay/MultiBttlFrameData.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput MultiBttlFrameDataFuzzTarget
#include "../../fuzz/multi_bttl_frame_data_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#define LLVMFuzzerTestOneInput LockstepMessagesFuzzTarget
#include "../../fuzz/lockstep_messages_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "netplay/NetMessages.h"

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
// A lockstep input: the role byte, then each message as sender byte 0 (the other player), its 16-bit
// length and its bytes.
rt::Bytes LockstepInput(bool bHost, const std::vector<rt::Bytes>& messages)
{
    rt::Bytes input{static_cast<uint8_t>(bHost ? 1 : 0)};
    for (const rt::Bytes& message : messages)
    {
        input.push_back(0);
        input.push_back(static_cast<uint8_t>(message.size() & 0xFF));
        input.push_back(static_cast<uint8_t>(message.size() >> 8));
        input.insert(input.end(), message.begin(), message.end());
    }
    return input;
}

rt::Bytes FrameMessage(int32_t nFrame, int32_t nArmy)
{
    CMultiBttlFrameData record;
    record.m_nFrame = nFrame;
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = 0;
    pEntry->SetOrder(new COrder(7, CPt2i(-1, -1), -1, COrientation()));
    pEntry->GetOrder()->SetArmyOrder(true);
    record.m_Orders.InsertSorted(pEntry);
    rt::Bytes bytes = rt::WriteToBytes(record);
    bytes.insert(bytes.begin(), NETMSG_FRAME);
    return bytes;
}

std::vector<rt::FuzzSeed> LockstepSeeds()
{
    const rt::Bytes request{NETMSG_FRAME_REQUEST, 5, 0, 0, 0};
    return {{"client_merged_records.bin", LockstepInput(false, {FrameMessage(5, 0), FrameMessage(10, 1), request})},
            {"host_client_record.bin", LockstepInput(true, {FrameMessage(5, 1), {NETMSG_READY}})}};
}
} // namespace

TEST(NetplayFuzzSeeds, LockstepSeedsAreTheWritersOutputAndHold)
{
    const auto seeds = LockstepSeeds();
    rt::ExpectSeedsAreTheWritersOutput("lockstep_messages", seeds);
    std::mt19937 rng(102);
    for (const rt::FuzzSeed& seed : seeds)
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 40, {}, [](const rt::Bytes& b) {
            return LockstepMessagesFuzzTarget(b.data(), b.size());
        });
}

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
