// A hosted game as described in a host's answer to an enumeration.
#pragma once

#include <cstdint>
#include <vector>

class CMultiplayerGameInfo
{
public:
    CMultiplayerGameInfo(const uint8_t* data, size_t size) : m_Data(data, data + size) {}
    const std::vector<uint8_t>& GetData() const { return m_Data; }

private:
    std::vector<uint8_t> m_Data;
};
