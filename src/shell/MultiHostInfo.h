// The payload for the create-game mode: the player's name and the port to host on, as typed on the
// command line or in the connection screen.
#pragma once

#include "shell/ModeData.h"

#include <array>

class CMultiHostInfo : public CModeData
{
public:
    // Name (at most 10) and port (at most 9) of the other record.
    void CopyFrom(const CMultiHostInfo& other)
    {
        GAME_CopyFixedText(m_szPlayerName, other.m_szPlayerName.data(), 10);
        GAME_CopyFixedText(m_szPort, other.m_szPort.data(), 9);
    }

    std::array<char16_t, 11> m_szPlayerName{}; // at most 10 characters and a terminator
    std::array<char16_t, 10> m_szPort{};       // at most 9 characters
};
