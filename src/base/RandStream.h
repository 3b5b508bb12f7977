// CRandStream: the small multiplicative generator behind the game's two random streams
// (base/wlib_math.h has the free functions that draw from them).
//
// state := (state * 48271 modulo 2^32) modulo (2^31 - 1); result := state modulo 32767, 0 .. 32766.
// The product is deliberately taken in 32-bit arithmetic: every peer of a network battle must draw
// exactly this sequence. Seeded with 1 the first five results are 15504, 28070, 10545, 22598, 2993.
//
// Zero state: because of the 32-bit product the update can lead into 0 (1,622,613,393 is sent
// there, and so is the seed 3,245,226,786), and 0 would be a fixed point giving 0 forever. A state
// that comes out as 0 is replaced by ZERO_STATE_REPLACEMENT (1, the default seed) before the
// result is taken, so the stream continues as if reseeded with 1. Every peer does the same.
#pragma once

#include <cstdint>

class CRandStream
{
public:
    static constexpr uint32_t MULTIPLIER = 48271u;
    static constexpr uint32_t MODULUS = 2147483647u; // 2^31 - 1
    static constexpr uint32_t RESULT_MODULUS = 32767u;
    // The state that replaces a state of 0, both when seeding and after a draw.
    static constexpr uint32_t ZERO_STATE_REPLACEMENT = 1u;

    constexpr explicit CRandStream(uint32_t nSeed = 1u)
        : m_nState(nSeed == 0 ? ZERO_STATE_REPLACEMENT : nSeed)
    {
    }

    // state := seed (1 when the seed is 0); draws := 0.
    void Seed(uint32_t nSeed)
    {
        m_nState = nSeed == 0 ? ZERO_STATE_REPLACEMENT : nSeed;
        m_nDraws = 0;
    }

    // state := a state a stream of this kind was in after nDraws draws (a stream carried on elsewhere:
    // a replay of a battle that started from a campaign's stream).
    void Restore(uint32_t nState, uint32_t nDraws)
    {
        m_nState = nState == 0 ? ZERO_STATE_REPLACEMENT : nState;
        m_nDraws = nDraws;
    }

    // The next value, 0 .. 32766; draws += 1.
    int Next()
    {
        const uint32_t nProduct = m_nState * MULTIPLIER; // modulo 2^32 on purpose
        m_nState = nProduct % MODULUS;
        if (m_nState == 0)
            m_nState = ZERO_STATE_REPLACEMENT;
        ++m_nDraws;
        return static_cast<int>(m_nState % RESULT_MODULUS);
    }

    uint32_t GetState() const { return m_nState; }
    // Draws since construction or the last seeding (wraps after 2^32 draws).
    int32_t GetDraws() const { return static_cast<int32_t>(m_nDraws); }

private:
    uint32_t m_nState;
    uint32_t m_nDraws = 0; // unsigned so that a very long run wraps instead of overflowing
};
