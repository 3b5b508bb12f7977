// An in-memory transport between peers of one process for the lobby's and the deployment's exchanges:
// messages are posted with a delay on the fake clock, a drop rule takes chosen ones for good, and each
// delivery hands the due ones over in order per sender (optionally one per receiver, a frame each).
#pragma once

#include "netplay/NetMessages.h"
#include "netplay/PeerPort.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

struct SWire
{
    uint32_t nFrom = 0;
    uint32_t nTo = 0;
    uint32_t nDue = 0;
    std::vector<uint8_t> bytes;
};

template <class Peer>
struct CExchangeNet
{
    std::function<bool(const SWire&)> drop = [](const SWire&) { return false; };
    uint32_t nDelay = 20;
    // At most one message to each receiver per delivery (a frame of its own for each).
    bool bOnePerFrame = false;
    std::map<uint32_t, Peer*> peers;
    std::vector<SWire> sent;
    std::vector<SWire> inFlight;

    void Post(uint32_t nFrom, uint32_t nTo, std::span<const uint8_t> bytes)
    {
        SWire wire{nFrom, nTo, plat::GetClock()->Ticks() + nDelay, std::vector<uint8_t>(bytes.begin(), bytes.end())};
        sent.push_back(wire);
        if (!drop(wire))
            inFlight.push_back(std::move(wire));
    }
    void Deliver(uint32_t nNow)
    {
        std::vector<SWire> due;
        std::map<uint32_t, int> taken;
        std::erase_if(inFlight, [&](SWire& w) {
            if (w.nDue > nNow || (bOnePerFrame && taken[w.nTo]++ > 0))
                return false;
            due.push_back(std::move(w));
            return true;
        });
        for (const SWire& w : due)
            if (auto it = peers.find(w.nTo); it != peers.end())
                it->second->OnReceive(w.nFrom, w.bytes.data(), w.bytes.size());
    }
    int CountSent(uint32_t nFrom, uint8_t nType) const
    {
        int n = 0;
        for (const SWire& w : sent)
            n += w.nFrom == nFrom && w.bytes[0] == nType;
        return n;
    }
    bool Acknowledged(uint32_t nFrom, uint8_t nType) const
    {
        for (const SWire& w : sent)
            if (w.nFrom == nFrom && w.bytes.size() == 2 && w.bytes[0] == NETMSG_ACK && w.bytes[1] == nType)
                return true;
        return false;
    }
};

// One peer's port onto the transport, talking to one other peer.
template <class Net>
class CExchangePort final : public IPeerPort
{
public:
    CExchangePort(Net& net, uint32_t nSelf, uint32_t nOther) : m_Net(net), m_nSelf(nSelf), m_nOther(nOther) {}
    PlayerId GetLocalPlayerId() const override { return m_nSelf; }
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override
    {
        if (player != m_nOther)
            return false;
        m_Net.Post(m_nSelf, player, record);
        return true;
    }
    bool SendToOthers(std::span<const uint8_t> record) override
    {
        m_Net.Post(m_nSelf, m_nOther, record);
        return true;
    }

private:
    Net& m_Net;
    uint32_t m_nSelf;
    uint32_t m_nOther;
};
