// The payload for the create-game mode: the player's name and the port to host on, as typed on the
// command line or in the connection screen.
#pragma once

#include "shell/ModeData.h"

#include <array>

class CMultiHostInfo : public CModeData
{
public:
    std::array<char16_t, 11> m_szPlayerName{}; // at most 10 characters and a terminator
    std::array<char16_t, 10> m_szPort{};       // at most 9 characters
};
