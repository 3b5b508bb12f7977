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
#include <sanitizer/asan_interface.h>

#include <cstddef>

// The sanitizer runtime's allocator queries (every sanitizer runtime exports them; GCC ships no header
// that declares them).
extern "C" int __sanitizer_get_ownership(const volatile void* p);
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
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
// What lets the sanitizers report a leaked or freed person is that his block and his memory's are the
// sanitizer allocator's own, each of its class's size, and not a slot of the arena. That is read from
// the allocator's bookkeeping: a leak scan's finding would depend on what the stack and the registers
// happen to hold on the machine that runs it.
TEST(PersonArena, SanitizedBuildsTakePersonsFromTheSanitizersAllocator)
{
    auto pPerson = std::make_unique<CPerson>();
    auto pReading = std::unique_ptr<CPerson>(new CPerson(false));
    auto pMemory = std::make_unique<CPersonMemory>();
    const struct
    {
        const void* p;
        size_t nBytes;
    } blocks[] = {{pPerson.get(), sizeof(CPerson)},
                  {&pPerson->GetMemory(), sizeof(CPersonMemory)},
                  {pReading.get(), sizeof(CPerson)},
                  {pMemory.get(), sizeof(CPersonMemory)}};
    for (const auto& b : blocks)
    {
        EXPECT_FALSE(CObjectArena::Shared().Owns(b.p));
        ASSERT_NE(__sanitizer_get_ownership(b.p), 0);
        EXPECT_EQ(__sanitizer_get_allocated_size(b.p), b.nBytes);
    }
    // A deleted person's block goes back to the sanitizer, which poisons it at once.
    CPerson* p = new CPerson;
    const volatile int32_t* pLoyalty = &p->m_nLoyalty;
    delete p;
    EXPECT_NE(__asan_address_is_poisoned(pLoyalty), 0);
}

TEST(PersonArenaDeathTest, AddressSanitizerReportsAFreedPerson)
{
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
