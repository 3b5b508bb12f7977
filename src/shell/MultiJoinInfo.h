// The payload for the multiplayer connection mode: player name, host address and port texts.
#pragma once

#include "shell/ModeData.h"

#include <array>

class CMultiJoinInfo : public CModeData
{
public:
    // Name (at most 10), address (at most 20) and port (at most 9) of the other record.
    void CopyFrom(const CMultiJoinInfo& other)
    {
        GAME_CopyFixedText(m_szPlayerName, other.m_szPlayerName.data(), 10);
        GAME_CopyFixedText(m_szAddress, other.m_szAddress.data(), 20);
        GAME_CopyFixedText(m_szPort, other.m_szPort.data(), 9);
    }

    std::array<char16_t, 11> m_szPlayerName{}; // at most 10 characters and a terminator
    std::array<char16_t, 21> m_szAddress{};    // at most 20 characters
    std::array<char16_t, 10> m_szPort{};       // at most 9 characters
};
