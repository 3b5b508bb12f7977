/*
 * Drives CObjectArena through its public calls and checks its promises by address arithmetic and
 * by the counters in GetStats. Small requests are rounded up to a size class and served first from
 * that class's list of freed slots, otherwise carved from the current block; requests above the
 * largest class bypass the blocks. Free takes the size again, and that size must fall in the class
 * the slot was allocated from. Most tests build their own arena so that block counts and adjacent
 * addresses are predictable, while the shared one is reached only through its static functions.
 */
#include "base/ObjectArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
#include <sanitizer/asan_interface.h>
#endif

namespace
{

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

uintptr_t BlockOf(const void* p)
{
    // Clears the low bits to get the start of the enclosing block, which works only while
    // BLOCK_SIZE is a power of two and blocks are aligned to it. Widening to uintptr_t before the
    // complement keeps the high address bits set in the mask.
    return Address(p) & ~(uintptr_t{CObjectArena::BLOCK_SIZE} - 1);
}

} // namespace

TEST(ObjectArena, RequestsRoundUpToTheirSizeClass)
{
    // Classes are multiples of 64: 65 becomes 128 and 1200 becomes 19 * 64 = 1216. Zero bytes
    // still take the smallest slot, and a result of 0 means that no class is large enough.
    const std::pair<size_t, size_t> cases[] = {
        {0, 64},        {1, 64},         {63, 64},        {64, 64},      {65, 128},
        {1200, 1216},   {3968, 3968},    {3969, 4032},    {16320, 16320}, {16321, 16384},
        {16384, 16384}, {16385, 0},      {1 << 20, 0},
    };
    for (const auto& [nBytes, nSlot] : cases)
        EXPECT_EQ(CObjectArena::SlotSizeFor(nBytes), nSlot) << nBytes;
}

TEST(ObjectArena, AFreedSlotIsTheNextOfItsClassGivenOut)
{
    CObjectArena arena;
    void* a = arena.Allocate(100);
    void* b = arena.Allocate(100);
    void* c = arena.Allocate(100);
    arena.Free(a, 100);
    arena.Free(c, 100);
    // Another class does not take them; the same class takes the last freed first, from any size of
    // the class (100 and 128 are one class).
    void* other = arena.Allocate(200);
    EXPECT_NE(other, a);
    EXPECT_NE(other, c);
    EXPECT_EQ(arena.Allocate(128), c);
    EXPECT_EQ(arena.Allocate(65), a);
    // With the list empty, a new slot is carved after the last one.
    void* d = arena.Allocate(100);
    // Counted from the block's start, a, b and c lie at 0, 128 and 256, and the 256-byte slot at
    // 384, so d lands at 640. The two reused slots moved nothing, which is why the carved total
    // below is 768 bytes.
    EXPECT_EQ(Address(d), Address(other) + 256);
    const CObjectArena::SStats stats = arena.GetStats();
    EXPECT_EQ(stats.nSlotsInUse, 5u);
    EXPECT_EQ(stats.nFreeSlots, 0u);
    EXPECT_EQ(stats.nBytesCarved, 4 * 128u + 256u);
    // These slots were last requested with 100, 128 and 65 bytes, but 100 selects the same class
    // for all of them.
    for (void* p : {a, b, c, d})
        arena.Free(p, 100);
    arena.Free(other, 200);
    EXPECT_EQ(arena.GetStats().nSlotsInUse, 0u);
    EXPECT_EQ(arena.GetStats().nFreeSlots, 5u);
    arena.Free(nullptr, 100); // ignored
}

TEST(ObjectArena, SlotsFollowEachOtherAlignedInAlignedBlocks)
{
    CObjectArena arena;
    void* pFirst = nullptr;
    void* pPrevious = nullptr;
    size_t nPreviousSlot = 0;
    // Nothing is freed in this loop, so each slot must be carved directly behind the one before,
    // whatever its class. For example, the 1000-byte request starts at offset 384 and takes 1024
    // bytes, which puts the 1200-byte one at 1408.
    for (size_t nBytes : {1u, 8u, 24u, 64u, 100u, 1000u, 1200u, 3968u, 4000u, 16384u, 0u, 17u})
    {
        void* p = arena.Allocate(nBytes);
        EXPECT_EQ(Address(p) % CObjectArena::SLOT_ALIGNMENT, 0u) << nBytes;
        EXPECT_TRUE(arena.Owns(p));
        if (pPrevious)
        {
            EXPECT_EQ(Address(p), Address(pPrevious) + nPreviousSlot) << nBytes;
        }
        // At least one byte is written, since a request for 0 bytes also yields a usable slot.
        std::memset(p, 0xab, std::max<size_t>(nBytes, 1));
        if (!pFirst)
            pFirst = p;
        pPrevious = p;
        nPreviousSlot = CObjectArena::SlotSizeFor(nBytes);
    }
    EXPECT_EQ(arena.GetStats().nBlocks, 1u);
    // The first slot is the block's first byte, and the block is aligned to its size.
    EXPECT_EQ(Address(pFirst), BlockOf(pFirst));
    int nLocal = 0;
    EXPECT_FALSE(arena.Owns(&nLocal));
}

TEST(ObjectArena, ASlotNeverCrossesTheEndOfABlock)
{
    CObjectArena arena;
    constexpr size_t nBytes = 4000; // slot 4032: 520 per block, 2112 bytes left over
    constexpr size_t nPerBlock = CObjectArena::BLOCK_SIZE / 4032;
    std::vector<void*> slots;
    // Three slots more than one block can hold force a second block.
    for (size_t i = 0; i < nPerBlock + 3; ++i)
        slots.push_back(arena.Allocate(nBytes));
    const uintptr_t first = BlockOf(slots.front());
    EXPECT_EQ(Address(slots.front()), first);
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Byte 4031 is the slot's last, so equal block starts for both ends prove that the slot
        // does not straddle two blocks.
        EXPECT_EQ(BlockOf(slots[i]), BlockOf(static_cast<char*>(slots[i]) + 4031)) << i;
        EXPECT_EQ(BlockOf(slots[i]) == first, i < nPerBlock) << i;
    }
    // The next block starts with the slot that did not fit; the rest of the first stays unused.
    EXPECT_EQ(Address(slots[nPerBlock]), BlockOf(slots[nPerBlock]));
    CObjectArena::SStats stats = arena.GetStats();
    EXPECT_EQ(stats.nBlocks, 2u);
    // The unused rest of the first block does not count as carved.
    EXPECT_EQ(stats.nBytesCarved, (nPerBlock + 3) * 4032);
    // A smaller slot is carved from the new block, not from the first block's rest.
    void* small = arena.Allocate(64);
    EXPECT_EQ(Address(small), Address(slots.back()) + 4032);
    // Blocks are returned to the OS only by an explicit arena's destructor: freeing every slot keeps them.
    arena.Free(small, 64);
    for (void* p : slots)
        arena.Free(p, nBytes);
    stats = arena.GetStats();
    EXPECT_EQ(stats.nBlocks, 2u);
    EXPECT_EQ(stats.nSlotsInUse, 0u);
}

TEST(ObjectArena, LargerRequestsGoToTheGlobalAllocator)
{
    CObjectArena arena;
    // The first size, 16385, is the smallest without a class. The caller sees the same alignment
    // as for slots, and the final check shows that such requests never cause a block to be
    // reserved.
    for (size_t nBytes : {CObjectArena::MAX_SLOT_SIZE + 1, size_t{100000}, CObjectArena::BLOCK_SIZE * 2})
    {
        void* p = arena.Allocate(nBytes);
        EXPECT_FALSE(arena.Owns(p)) << nBytes;
        EXPECT_EQ(Address(p) % CObjectArena::SLOT_ALIGNMENT, 0u) << nBytes;
        std::memset(p, 0x5a, nBytes);
        EXPECT_EQ(arena.GetStats().nLargeInUse, 1u);
        arena.Free(p, nBytes);
        EXPECT_EQ(arena.GetStats().nLargeInUse, 0u);
    }
    EXPECT_EQ(arena.GetStats().nBlocks, 0u);
}

TEST(ObjectArena, ManyThreadsAllocatingAndFreeing)
{
    CObjectArena arena;
    constexpr int nThreads = 8;
    constexpr int nRounds = 4000;
    std::vector<std::thread> threads;
    // Sized before the threads start, so the elements never move, and each thread writes only its
    // own. They are read after the joins.
    std::vector<int> failures(nThreads, 0);
    for (int t = 0; t < nThreads; ++t)
        threads.emplace_back([&arena, &failures, t] {
            std::mt19937 random(static_cast<uint32_t>(t) * 7919u + 1u);
            std::vector<std::pair<unsigned char*, size_t>> held;
            const auto release = [&](size_t i) {
                // This copies the pair, so p and nBytes stay valid when held[i] is overwritten by
                // the last entry below.
                auto [p, nBytes] = held[i];
                // Every byte still carries this thread's mark: no slot was given out twice.
                for (size_t k = 0; k < nBytes; ++k)
                    if (p[k] != static_cast<unsigned char>(t + 1))
                    {
                        ++failures[t];
                        break;
                    }
                arena.Free(p, nBytes);
                held[i] = held.back();
                held.pop_back();
            };
            for (int round = 0; round < nRounds; ++round)
            {
                if (!held.empty() && random() % 3 == 0)
                    release(random() % held.size());
                // About one request in eight draws from up to 20000 bytes, so some exceed 16384
                // and mix large allocations with slots.
                const size_t nBytes = 1 + random() % (random() % 8 == 0 ? 20000 : 1500);
                auto* p = static_cast<unsigned char*>(arena.Allocate(nBytes));
                // Marks run from 1 to 8, so zeroed memory cannot pass for a thread's own.
                std::memset(p, t + 1, nBytes);
                held.emplace_back(p, nBytes);
            }
            while (!held.empty())
                release(held.size() - 1);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < nThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    const CObjectArena::SStats stats = arena.GetStats();
    EXPECT_EQ(stats.nSlotsInUse, 0u);
    EXPECT_EQ(stats.nLargeInUse, 0u);
    EXPECT_GT(stats.nFreeSlots, 0u);
}

TEST(ObjectArena, SharedArenaIsOneObjectAndServesTheClassesOutsideSanitizedBuilds)
{
    EXPECT_EQ(&CObjectArena::Shared(), &CObjectArena::Shared());
    void* p = CObjectArena::NewObject(3000);
    EXPECT_EQ(CObjectArena::Shared().Owns(p), CObjectArena::UsesSharedArena());
    std::memset(p, 1, 3000);
    CObjectArena::DeleteObject(p, 3000);
    if constexpr (CObjectArena::UsesSharedArena())
    {
        void* again = CObjectArena::NewObject(3000);
        // Holds because the slot just freed heads its class's list and nothing else allocates in
        // between.
        EXPECT_EQ(again, p);
        CObjectArena::DeleteObject(again, 3000);
    }
}

#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
TEST(ObjectArena, FreeSlotsAndPaddingArePoisonedUnderAddressSanitizer)
{
    CObjectArena arena;
    auto* p = static_cast<char*>(arena.Allocate(100));
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
    // Offset 104 begins the first granule that lies wholly behind the 100 requested bytes; 100 to
    // 103 share a granule with requested ones.
    EXPECT_TRUE(__asan_address_is_poisoned(p + 104)); // the slot's padding (ASan's granule is 8 bytes)
    EXPECT_TRUE(__asan_address_is_poisoned(p + 128)); // not carved yet
    arena.Free(p, 100);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    // The write runs in a child process, so its abort does not end the test run. The volatile
    // pointer keeps the compiler from dropping the store.
    EXPECT_DEATH(
        {
            volatile char* q = p;
            q[0] = 1;
        },
        "use-after-poison");
}
#endif
