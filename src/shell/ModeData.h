// The transfer record handed from one mode to the next, and the base of its payloads. Payload headers
// (the multiplayer host and join records, the campaign payloads) include only this, not the mode
// framework.
#pragma once

#include <array>
#include <cstddef>

// Copies at most nMaxChars characters of a wide text (null: none) into a fixed array and zero-fills the
// rest: the last unit always stays 0.
template <size_t N> void GAME_CopyFixedText(std::array<char16_t, N>& dest, const char16_t* pszSrc, size_t nMaxChars)
{
    dest.fill(0);
    for (size_t i = 0; pszSrc != nullptr && i < nMaxChars && i + 1 < N && pszSrc[i] != 0; ++i)
        dest[i] = pszSrc[i];
}

// Base of every payload handed from one mode to the next.
class CModeData
{
public:
    virtual ~CModeData() = default;
};

// The transfer record: which mode owns it, which mode it asked for, and the payload for that mode.
class CPrevModeData
{
public:
    CPrevModeData() = default;
    CPrevModeData(const CPrevModeData&) = delete;
    CPrevModeData& operator=(const CPrevModeData&) = delete;
    virtual ~CPrevModeData() { delete m_pModeData; }

    int m_nOwnerModeId = 0;
    int m_nNextModeId = 0;
    CModeData* m_pModeData = nullptr; // owned
};
