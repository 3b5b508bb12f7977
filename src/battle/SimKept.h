// A declared field (battle/SimState.h) whose words the state hash folds into a digest of their own, kept
// with the field until the field is written again.
//
// Meant for the battle's tables of figure lists that most frames leave alone (a battalion's or a
// division's band figures, a cell's figure and terrain lists): the state hash then folds one word, the
// kept digest, instead of walking the lists and the figures they name. Reading goes through the const
// accessors; every write goes through Edit, which drops the kept digest, so the next hash takes it again
// from the lists. The compiler holds code to that: the field gives no writable access otherwise. A visit
// of the declared state with a writable object (the copy, the mutation test's perturbation) edits too.
//
// The digest is taken by the hash of a const battle (so it is mutable) on the thread that runs the
// battle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

template <class T> class CSimKept
{
public:
    const T& Get() const { return m_Value; }
    // The field to write: the kept digest is dropped.
    T& Edit()
    {
        m_bKept = false;
        return m_Value;
    }

    // Arrays of lists: an element to read, and the elements in order.
    decltype(auto) operator[](size_t i) const requires std::is_array_v<T> { return m_Value[i]; }
    auto begin() const { return std::begin(m_Value); }
    auto end() const { return std::end(m_Value); }

    // The state hash's digest of the field's words, while no write came since it was taken.
    bool IsKept() const { return m_bKept; }
    uint64_t GetDigest() const { return m_nDigest; }
    void Keep(uint64_t nDigest) const
    {
        m_nDigest = nDigest;
        m_bKept = true;
    }

private:
    T m_Value{};
    mutable uint64_t m_nDigest = 0;
    mutable bool m_bKept = false;
};

template <class T> struct SimKeptField : std::false_type
{
};
template <class T> struct SimKeptField<CSimKept<T>> : std::true_type
{
};
template <class T>
concept SimKeptClass = SimKeptField<std::remove_cv_t<T>>::value;
