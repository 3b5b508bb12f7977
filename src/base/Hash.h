#pragma once
// 64-bit FNV-1a: the one cheap hash of bytes for state checks (campaign and battle state hashes, the
// sample data's stamp). Not for security; the same bytes give the same value on every machine.

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr uint64_t HASH_FNV1A64_OFFSET = 0xcbf29ce484222325ull; // 14695981039346656037
constexpr uint64_t HASH_FNV1A64_PRIME = 0x100000001b3ull;         // 1099511628211

// The same result for a long run of bytes, without one multiplication per byte: a zero byte only
// multiplies the hash by the prime, so each run of zero bytes (most of a written campaign) folds into one
// multiplication by a power of the prime (see Hash.cpp).
uint64_t HASH_Fnv1a64Long(const void* pData, size_t nBytes, uint64_t nHash);

// Folds nBytes bytes into nHash (start from HASH_FNV1A64_OFFSET, or go on from an earlier result).
inline uint64_t HASH_Fnv1a64(const void* pData, size_t nBytes, uint64_t nHash = HASH_FNV1A64_OFFSET)
{
    if (nBytes >= 256)
        return HASH_Fnv1a64Long(pData, nBytes, nHash);
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    for (size_t i = 0; i < nBytes; ++i)
    {
        nHash ^= pBytes[i];
        nHash *= HASH_FNV1A64_PRIME;
    }
    return nHash;
}

// The same, fed piece by piece. Add(value) hashes the value's bytes as they lie in memory (little-endian
// on every machine the game runs on): numbers and plain records without padding, never pointers (an
// address differs from run to run).
class CFnv1a64
{
public:
    CFnv1a64& Add(const void* pData, size_t nBytes)
    {
        m_nHash = HASH_Fnv1a64(pData, nBytes, m_nHash);
        return *this;
    }

    template <typename T> CFnv1a64& Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> &&
                          (std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>),
                      "hash numbers or plain records without padding");
        return Add(&value, sizeof value);
    }

    uint64_t Get() const { return m_nHash; }

private:
    uint64_t m_nHash = HASH_FNV1A64_OFFSET;
};
