#include "base/ObjectArena.h"

#include "base/Prefault.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
constexpr std::align_val_t LARGE_ALIGNMENT{CObjectArena::SLOT_ALIGNMENT};
}

CObjectArena::~CObjectArena()
{
    for (const SBlock& block : m_blocks)
        ReturnBlock(block);
}

size_t CObjectArena::SlotSizeFor(size_t nBytes)
{
    if (nBytes > MAX_SLOT_SIZE)
        return 0;
    return std::max<size_t>(SLOT_ALIGNMENT, (nBytes + SLOT_ALIGNMENT - 1) / SLOT_ALIGNMENT * SLOT_ALIGNMENT);
}

CObjectArena::SBlock CObjectArena::TakeBlock()
{
    // Twice the block size, then the unaligned head and tail are given back: the block itself is
    // 2 MB-aligned (a kernel that backs all memory with huge pages can back it with one).
    const size_t nMapped = 2 * BLOCK_SIZE;
    void* pMapped = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(pMapped);
    const uintptr_t nAligned = (nStart + BLOCK_SIZE - 1) & ~(uintptr_t{BLOCK_SIZE} - 1);
    const size_t nHead = nAligned - nStart;
    const size_t nTail = nMapped - nHead - BLOCK_SIZE;
    if (nHead > 0)
        munmap(pMapped, nHead);
    if (nTail > 0)
        munmap(reinterpret_cast<void*>(nAligned + BLOCK_SIZE), nTail);
    SBlock block;
    block.pBase = reinterpret_cast<std::byte*>(nAligned);
    // Present at once: the block is carved front to back, and its pages would each fault on first use.
    WLIB_PrefaultPages(block.pBase, BLOCK_SIZE);
    return block;
}

void CObjectArena::ReturnBlock(const SBlock& block) noexcept
{
    ARENA_UNPOISON(block.pBase, BLOCK_SIZE);
    munmap(block.pBase, BLOCK_SIZE);
}

void* CObjectArena::Allocate(size_t nBytes)
{
    if (nBytes == 0)
        nBytes = 1;
    const size_t nSlot = SlotSizeFor(nBytes);
    if (nSlot == 0)
    {
        void* p = ::operator new(nBytes, LARGE_ALIGNMENT);
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nLargeInUse;
        return p;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<void*>& freeSlots = m_freeSlots[nSlot / SLOT_ALIGNMENT - 1];
    void* p = nullptr;
    if (!freeSlots.empty())
    {
        p = freeSlots.back();
        freeSlots.pop_back();
    }
    else
    {
        if (m_pNext == nullptr || static_cast<size_t>(m_pEnd - m_pNext) < nSlot)
        {
            // Reserve the list's room first, so a failure leaves the arena as it was.
            m_blocks.reserve(m_blocks.size() + 1);
            const SBlock block = TakeBlock();
            m_blocks.push_back(block);
            ARENA_POISON(block.pBase, BLOCK_SIZE);
            m_pNext = block.pBase;
            m_pEnd = block.pBase + BLOCK_SIZE;
        }
        p = m_pNext;
        m_pNext += nSlot;
        m_nBytesCarved += nSlot;
    }
    ++m_nSlotsInUse;
    ARENA_UNPOISON(p, nBytes);
    return p;
}

void CObjectArena::Free(void* p, size_t nBytes) noexcept
{
    if (p == nullptr)
        return;
    if (nBytes == 0)
        nBytes = 1;
    const size_t nSlot = SlotSizeFor(nBytes);
    if (nSlot == 0)
    {
        ::operator delete(p, nBytes, LARGE_ALIGNMENT);
        const std::lock_guard<std::mutex> lock(m_mutex);
        --m_nLargeInUse;
        return;
    }
    ARENA_POISON(p, nSlot);
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<void*>& freeSlots = m_freeSlots[nSlot / SLOT_ALIGNMENT - 1];
    try
    {
        freeSlots.push_back(p);
    }
    catch (...)
    {
        // No room to list it: the slot stays unused (it is never handed out twice).
    }
    --m_nSlotsInUse;
}

bool CObjectArena::Owns(const void* p) const
{
    const std::byte* pByte = static_cast<const std::byte*>(p);
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_blocks.begin(), m_blocks.end(), [pByte](const SBlock& block) {
        return pByte >= block.pBase && pByte < block.pBase + BLOCK_SIZE;
    });
}

CObjectArena::SStats CObjectArena::GetStats() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    SStats stats;
    stats.nBlocks = m_blocks.size();
    stats.nSlotsInUse = m_nSlotsInUse;
    for (const std::vector<void*>& freeSlots : m_freeSlots)
        stats.nFreeSlots += freeSlots.size();
    stats.nLargeInUse = m_nLargeInUse;
    stats.nBytesCarved = m_nBytesCarved;
    return stats;
}

CObjectArena& CObjectArena::Shared()
{
    // Made once and never destroyed: its blocks stay with the process until it ends.
    static CObjectArena* const s_pShared = new CObjectArena;
    return *s_pShared;
}

void* CObjectArena::NewObject(size_t nBytes)
{
    if constexpr (UsesSharedArena())
        return Shared().Allocate(nBytes);
    else
        return ::operator new(nBytes);
}

void CObjectArena::DeleteObject(void* p, size_t nBytes) noexcept
{
    if constexpr (UsesSharedArena())
        Shared().Free(p, nBytes);
    else
        ::operator delete(p, nBytes);
}
