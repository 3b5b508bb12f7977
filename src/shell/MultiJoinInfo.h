// The payload for the multiplayer connection mode: player name, host address and port texts.
#pragma once

#include "shell/ModeData.h"

#include <array>

class CMultiJoinInfo : public CModeData
{
public:
    std::array<char16_t, 11> m_szPlayerName{}; // at most 10 characters and a terminator
    std::array<char16_t, 21> m_szAddress{};    // at most 20 characters
    std::array<char16_t, 10> m_szPort{};       // at most 9 characters
};
