// A peer port that takes every message and sends nothing anywhere: the network exchanges' fuzz targets
// feed one peer's receiver and need its sends only to succeed.
#pragma once

#include "netplay/PeerPort.h"

#include <cstdint>
#include <span>

class CQuietPeerPort final : public IPeerPort
{
public:
    explicit CQuietPeerPort(PlayerId nSelf) : m_nSelf(nSelf) {}
    PlayerId GetLocalPlayerId() const override { return m_nSelf; }
    bool SendTo(PlayerId, std::span<const uint8_t>) override { return true; }
    bool SendToOthers(std::span<const uint8_t>) override { return true; }

private:
    PlayerId m_nSelf;
};
