// CFlatKeyTable: a table from keys of two 64-bit words (a pointer and a pointer, a pointer and an id,
// an id alone) to a value, held in one open-addressed array. It serves look-ups made many times within
// one pass over the campaign (which residents a city lists, which person holds an id), where a
// node-based map would allocate once per entry. It offers no walk over its entries, so nothing can
// come to depend on the order of its keys (often addresses). Insert keeps the first value given for a
// key. CFlatKeySet: the same without values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value> class CFlatKeyTable
{
public:
    explicit CFlatKeyTable(size_t nExpected = 0) { Reserve(nExpected); }

    // The word of a pointer (compared, never read).
    static uint64_t Word(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

    // Room for n keys without growing.
    void Reserve(size_t n)
    {
        size_t nSlots = 16;
        while (nSlots < n * 2)
            nSlots *= 2;
        if (nSlots > m_slots.size())
            Rehash(nSlots);
    }
    // Adds the key with the value unless the table holds the key; true when added.
    bool Insert(uint64_t a, uint64_t b, const Value& value)
    {
        if ((m_nCount + 1) * 2 > m_slots.size())
            Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        SSlot& slot = m_slots[FindSlot(a, b)];
        if (slot.bUsed)
            return false;
        slot.a = a;
        slot.b = b;
        slot.value = value;
        slot.bUsed = true;
        ++m_nCount;
        return true;
    }
    // The value held for the key; null when the key is not held.
    const Value* Find(uint64_t a, uint64_t b) const
    {
        if (m_slots.empty())
            return nullptr;
        const SSlot& slot = m_slots[FindSlot(a, b)];
        return slot.bUsed ? &slot.value : nullptr;
    }
    bool Contains(uint64_t a, uint64_t b) const { return Find(a, b) != nullptr; }
    size_t GetCount() const { return m_nCount; }

private:
    struct SSlot
    {
        uint64_t a = 0;
        uint64_t b = 0;
        Value value{};
        bool bUsed = false;
    };
    static uint64_t Mix(uint64_t a, uint64_t b)
    {
        uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // The key's slot, or the free slot where it would go (the table is never full).
    size_t FindSlot(uint64_t a, uint64_t b) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = static_cast<size_t>(Mix(a, b)) & mask;
        while (m_slots[i].bUsed && (m_slots[i].a != a || m_slots[i].b != b))
            i = (i + 1) & mask;
        return i;
    }
    void Rehash(size_t nSlots)
    {
        std::vector<SSlot> old(nSlots);
        old.swap(m_slots);
        for (const SSlot& slot : old)
            if (slot.bUsed)
                m_slots[FindSlot(slot.a, slot.b)] = slot;
    }

    std::vector<SSlot> m_slots; // a power of two in size, at most half used
    size_t m_nCount = 0;
};

class CFlatKeySet
{
public:
    explicit CFlatKeySet(size_t nExpected = 0) : m_table(nExpected) {}
    static uint64_t Word(const void* p) { return CFlatKeyTable<bool>::Word(p); }
    void Reserve(size_t n) { m_table.Reserve(n); }
    // True when the key was not held before.
    bool Insert(uint64_t a, uint64_t b) { return m_table.Insert(a, b, true); }
    bool Contains(uint64_t a, uint64_t b) const { return m_table.Contains(a, b); }
    size_t GetCount() const { return m_table.GetCount(); }

private:
    CFlatKeyTable<bool> m_table;
};
