#include "base/Hash.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// FNV-1a folds a byte b as h = (h ^ b) * P. For b = 0 that is h * P, so the hash after a byte b
// followed by z zero bytes is ((h ^ b) * P^(z + 1)). The walk keeps the hash as a pair (h, z) whose
// value is h * P^z: a zero byte only counts (z + 1), a non-zero byte settles the pending power and
// takes the byte (h = (h * P^z) ^ b, z = 1). The bytes are found 64 at a time from a mask of the
// non-zero ones, so a block of zeros costs a compare and a count, and only the non-zero bytes wait on
// the multiplication before them.

namespace
{

constexpr int KEPT_POWERS = 64;

struct SPrimePowers
{
    uint64_t a[KEPT_POWERS + 1];
    constexpr SPrimePowers() : a{}
    {
        a[0] = 1;
        for (int k = 1; k <= KEPT_POWERS; ++k)
            a[k] = a[k - 1] * HASH_FNV1A64_PRIME;
    }
};

constexpr SPrimePowers PRIME_POWERS;

// P^k modulo 2^64.
inline uint64_t PrimePower(uint64_t k)
{
    if (k <= KEPT_POWERS) [[likely]]
        return PRIME_POWERS.a[k];
    uint64_t result = 1;
    uint64_t base = HASH_FNV1A64_PRIME;
    for (; k != 0; k >>= 1)
    {
        if (k & 1)
            result *= base;
        base *= base;
    }
    return result;
}

// Bit k set when byte k of the 64 at p is not zero.
inline uint64_t NonZeroBytes64(const uint8_t* p)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    uint64_t nZeros = 0;
    for (int k = 0; k < 4; ++k)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        nZeros |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
    }
    return ~nZeros;
#else
    uint64_t nMask = 0;
    for (int k = 0; k < 64; ++k)
        nMask |= static_cast<uint64_t>(p[k] != 0) << k;
    return nMask;
#endif
}

} // namespace

uint64_t HASH_Fnv1a64Long(const void* pData, size_t nBytes, uint64_t nHash)
{
    const auto* p = static_cast<const uint8_t*>(pData);
    uint64_t nPending = 0; // the value is nHash * P^nPending
    size_t i = 0;
    for (; i + 64 <= nBytes; i += 64)
    {
        uint64_t nMask = NonZeroBytes64(p + i);
        unsigned nNext = 0; // the block's first byte not yet counted
        while (nMask != 0)
        {
            const unsigned k = static_cast<unsigned>(__builtin_ctzll(nMask));
            nPending += k - nNext;
            nHash = (nHash * PrimePower(nPending)) ^ p[i + k];
            nPending = 1;
            nNext = k + 1;
            nMask &= nMask - 1;
        }
        nPending += 64 - nNext;
    }
    for (; i < nBytes; ++i)
    {
        if (p[i] != 0)
        {
            nHash = (nHash * PrimePower(nPending)) ^ p[i];
            nPending = 1;
        }
        else
            ++nPending;
    }
    return nHash * PrimePower(nPending);
}
