// Persons and their memories take their memory from the shared object arena (base/ObjectArena.h)
// through class-level operator new/delete; sanitized builds use the global allocator so that a leaked
// or freed person is still reported.
#include "base/ObjectArena.h"
#include "people/Person.h"
#include "people/PersonMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

TEST(PersonArena, PersonsAndMemoriesComeFromTheSharedArenaOutsideSanitizedBuilds)
{
    const bool bArena = CObjectArena::UsesSharedArena();
    CObjectArena& arena = CObjectArena::Shared();
    auto pPerson = std::make_unique<CPerson>();
    auto pReading = std::unique_ptr<CPerson>(new CPerson(false));
    auto pMemory = std::make_unique<CPersonMemory>();
    for (const void* p : {static_cast<const void*>(pPerson.get()), static_cast<const void*>(&pPerson->GetMemory()),
                          static_cast<const void*>(pReading.get()), static_cast<const void*>(pMemory.get())})
    {
        EXPECT_EQ(arena.Owns(p), bArena);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    }
    // The person works as any other: his memory records, his fields hold their defaults.
    pPerson->GetMemory().RecordPay(80);
    EXPECT_EQ(pPerson->GetMemory().GetAveragePay(1), 80);
    EXPECT_EQ(pReading->m_nLoyalty, pPerson->m_nLoyalty);
    if (bArena)
    {
        // A dead person's slot is the next person's, and his memory's the next memory's.
        const void* pOldPerson = pPerson.get();
        const void* pOldMemory = &pPerson->GetMemory();
        pPerson.reset();
        pPerson = std::make_unique<CPerson>();
        EXPECT_EQ(static_cast<const void*>(pPerson.get()), pOldPerson);
        EXPECT_EQ(static_cast<const void*>(&pPerson->GetMemory()), pOldMemory);
    }
}

#ifdef VELLGARD_OBJECT_ARENA_SANITIZED
namespace
{
// Made in a frame of its own and kept only as a disguised address, so nothing LeakSanitizer scans
// points to the person.
uintptr_t g_leakedPerson = 0;
[[gnu::noinline]] void LeakAPerson()
{
    g_leakedPerson = reinterpret_cast<uintptr_t>(new CPerson) ^ 0x5a5a5a5a5a5a5a5au;
}
[[gnu::noinline]] void OverwriteStack()
{
    volatile char scratch[8192];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}
} // namespace

TEST(PersonArenaDeathTest, SanitizersStillSeeALeakedOrFreedPerson)
{
    EXPECT_DEATH(
        {
            LeakAPerson();
            OverwriteStack();
            __lsan_do_leak_check();
        },
        "detected memory leaks");
    EXPECT_DEATH(
        {
            CPerson* p = new CPerson;
            volatile int32_t* pLoyalty = &p->m_nLoyalty;
            delete p;
            *pLoyalty = 1;
        },
        "heap-use-after-free");
}
#endif
