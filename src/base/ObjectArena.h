// CObjectArena: a small general object arena. Objects of one class that are made by the thousand and
// walked together (the campaign's persons and their memories) take their memory from it, so that they
// lie side by side in a few large blocks instead of one heap block each, and a walk over them touches
// few pages.
//
// - Memory is taken from the OS in blocks of 2 MB, aligned to 2 MB. They are not advised for huge pages:
//   where the kernel compacts memory for such advice at the fault (the usual "madvise" defrag setting),
//   each fresh block's first touch stalled for milliseconds, far more than huge pages saved.
// - A block is carved, front to back, into slots of fixed size classes: the request is rounded up to a
//   multiple of 64 bytes (the slot alignment, a cache line), up to 16 KB. Slots of different classes
//   follow each other in the order they are first taken, so a person and the memory made in his
//   constructor lie next to each other. A slot never crosses a block's end: when the rest of the block
//   is too small for the slot asked for, that rest stays unused and the next block is taken.
// - A freed slot goes to its class's free list and is the next one of that class given out (last freed,
//   first taken): a dead person's slot is taken by the next person.
// - A request larger than the largest class goes to the global allocator (64-byte aligned), and its
//   Free to the global deallocator: callers need not know the limit.
// - Thread-safe: one mutex per arena (objects are made a few thousand times a game, not per frame).
// - The process-wide arena (Shared) never returns its blocks to the OS while the process runs, and is
//   never destroyed, so objects deleted during static destruction still find it. An arena made
//   explicitly (tests) returns its blocks when it is destroyed; its objects must be gone by then.
// - Under AddressSanitizer every free slot and the uncarved rest of a block are poisoned, and a slot in
//   use is open only for the bytes asked for, so a use after free or an overrun into the slot's padding
//   is caught in an explicit arena. The classes that live in the shared arena use the global allocator
//   instead in sanitized builds (see UsesSharedArena) so that LeakSanitizer still reports a leaked
//   object and ASan names its allocation stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CObjectArena
{
public:
    static constexpr size_t BLOCK_SIZE = size_t{2} << 20;
    static constexpr size_t SLOT_ALIGNMENT = 64;
    static constexpr size_t MAX_SLOT_SIZE = 16384;
    static constexpr size_t SIZE_CLASSES = MAX_SLOT_SIZE / SLOT_ALIGNMENT;

    struct SStats
    {
        size_t nBlocks = 0;         // blocks taken from the OS
        size_t nSlotsInUse = 0;     // slots given out and not freed
        size_t nFreeSlots = 0;      // slots on the free lists
        size_t nLargeInUse = 0;     // requests above MAX_SLOT_SIZE given out by the global allocator
        size_t nBytesCarved = 0;    // bytes of the blocks carved into slots so far
    };

    CObjectArena() = default; // takes its first block at the first request
    ~CObjectArena();          // returns the blocks to the OS (explicit arenas only; see above)
    CObjectArena(const CObjectArena&) = delete;
    CObjectArena& operator=(const CObjectArena&) = delete;

    // A slot of at least nBytes (0 counts as 1), aligned to SLOT_ALIGNMENT. Throws std::bad_alloc when
    // the OS gives no block.
    void* Allocate(size_t nBytes);
    // Frees what Allocate(nBytes) gave, with the same nBytes (a sized delete passes it). Null is ignored.
    void Free(void* p, size_t nBytes) noexcept;

    // The slot size a request of nBytes takes (nBytes rounded up to SLOT_ALIGNMENT, at least one
    // alignment); 0 for a request above MAX_SLOT_SIZE (the global allocator's).
    static size_t SlotSizeFor(size_t nBytes);
    // True when p lies in one of this arena's blocks.
    bool Owns(const void* p) const;
    SStats GetStats() const;

    // The process-wide arena.
    static CObjectArena& Shared();
    // Whether the classes that can live in the shared arena do (false in sanitized builds, where they
    // use the global allocator so that the sanitizers see each object).
    static constexpr bool UsesSharedArena();
    // What a class-level operator new / operator delete of such a class calls.
    static void* NewObject(size_t nBytes);
    static void DeleteObject(void* p, size_t nBytes) noexcept;

private:
    struct SBlock
    {
        std::byte* pBase = nullptr;
    };

    static SBlock TakeBlock(); // from the OS; throws std::bad_alloc
    static void ReturnBlock(const SBlock& block) noexcept;

    mutable std::mutex m_mutex;
    std::vector<SBlock> m_blocks;
    std::byte* m_pNext = nullptr; // the next uncarved byte of the newest block
    std::byte* m_pEnd = nullptr;  // the end of the newest block
    std::vector<void*> m_freeSlots[SIZE_CLASSES];
    size_t m_nSlotsInUse = 0;
    size_t m_nLargeInUse = 0;
    size_t m_nBytesCarved = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define VELLGARD_OBJECT_ARENA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLGARD_OBJECT_ARENA_SANITIZED 1
#endif
#endif

constexpr bool CObjectArena::UsesSharedArena()
{
#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
    return false;
#else
    return true;
#endif
}
