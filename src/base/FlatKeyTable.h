// CFlatKeyTable: a table from 64-bit keys (an address, an id) to a value, held in one open-addressed
// array. It serves look-ups made many times within one pass over the campaign (which person holds an
// id, which persons the campaign has), where a node-based map would allocate once per entry and
// scatter its entries over memory. It offers no walk over its entries, so nothing can come to depend
// on the order of its keys (often addresses). Insert keeps the first value given for a key.
// CFlatKeySet: the same without values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value> class CFlatKeyTable
{
public:
    explicit CFlatKeyTable(size_t nExpected = 0) { Reserve(nExpected); }

    // The key of an address (compared, never read).
    static uint64_t Word(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

    // Room for n keys without growing.
    void Reserve(size_t n)
    {
        size_t nSlots = 16;
        while (nSlots < n + n / 2)
            nSlots *= 2;
        if (nSlots > m_slots.size())
            Rehash(nSlots);
    }
    // Adds the key with the value unless the table holds the key; true when added.
    bool Insert(uint64_t nKey, const Value& value)
    {
        if (nKey == FREE)
        {
            if (m_bFreeKeyHeld)
                return false;
            m_bFreeKeyHeld = true;
            m_freeKeyValue = value;
            return true;
        }
        if ((m_nCount + 1) * 3 > m_slots.size() * 2)
            Rehash(m_slots.size() * 2);
        SSlot& slot = m_slots[FindSlot(nKey)];
        if (slot.nKey == nKey)
            return false;
        slot.nKey = nKey;
        slot.value = value;
        ++m_nCount;
        return true;
    }
    // The value held for the key; null when the key is not held.
    const Value* Find(uint64_t nKey) const
    {
        if (nKey == FREE)
            return m_bFreeKeyHeld ? &m_freeKeyValue : nullptr;
        const SSlot& slot = m_slots[FindSlot(nKey)];
        return slot.nKey == nKey ? &slot.value : nullptr;
    }
    bool Contains(uint64_t nKey) const { return Find(nKey) != nullptr; }
    size_t GetCount() const { return m_nCount + (m_bFreeKeyHeld ? 1 : 0); }

private:
    // The mark of a free slot; a key of this value is held beside the slots.
    static constexpr uint64_t FREE = ~uint64_t{0};
    struct SSlot
    {
        uint64_t nKey = FREE;
        [[no_unique_address]] Value value{};
    };
    static uint64_t Mix(uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // The key's slot, or the free slot where it would go (the table is never full).
    size_t FindSlot(uint64_t nKey) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = static_cast<size_t>(Mix(nKey)) & mask;
        while (m_slots[i].nKey != FREE && m_slots[i].nKey != nKey)
            i = (i + 1) & mask;
        return i;
    }
    void Rehash(size_t nSlots)
    {
        std::vector<SSlot> old(nSlots);
        old.swap(m_slots);
        for (const SSlot& slot : old)
            if (slot.nKey != FREE)
                m_slots[FindSlot(slot.nKey)] = slot;
    }

    std::vector<SSlot> m_slots; // a power of two in size (at least 16), at most two thirds used
    size_t m_nCount = 0;        // the keys in the slots
    bool m_bFreeKeyHeld = false;
    Value m_freeKeyValue{};
};

class CFlatKeySet
{
public:
    explicit CFlatKeySet(size_t nExpected = 0) : m_table(nExpected) {}
    static uint64_t Word(const void* p) { return CFlatKeyTable<SNone>::Word(p); }
    void Reserve(size_t n) { m_table.Reserve(n); }
    // True when the key was not held before.
    bool Insert(uint64_t nKey) { return m_table.Insert(nKey, SNone{}); }
    bool Contains(uint64_t nKey) const { return m_table.Contains(nKey); }
    size_t GetCount() const { return m_table.GetCount(); }

private:
    struct SNone
    {
    };
    CFlatKeyTable<SNone> m_table; // eight bytes a slot
};
