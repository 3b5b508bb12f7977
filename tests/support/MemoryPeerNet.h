// Two or more lockstep peers in one process: an in-memory transport between them (per-message delays,
// chosen drops, ordered per sender and receiver, delivered at due ticks of the platform clock) and the
// peer port each lockstep sends through. The lockstep tests and the 3-D battle mode's network test use it.
#pragma once

#include "netplay/Lockstep.h"
#include "netplay/PeerPort.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace memnet
{

struct SWireMessage
{
    uint32_t nFrom = 0;
    uint32_t nTo = 0;
    uint32_t nDue = 0;
    std::vector<uint8_t> bytes;
};

// Messages between the peers, each delivered at its due tick in the order sent (the session layer's
// delivery is ordered per sender), unless the drop rule takes it.
class CMemoryNet
{
public:
    std::function<uint32_t(const SWireMessage&)> delay = [](const SWireMessage&) { return 20u; };
    std::function<bool(const SWireMessage&)> drop = [](const SWireMessage&) { return false; };
    // Called just before a message is handed to its receiver.
    std::function<void(const SWireMessage&)> onDeliver = [](const SWireMessage&) {};
    std::map<uint32_t, CLockstep*> peers;
    std::vector<SWireMessage> sent; // everything sent, for the tests to look at

    void Post(uint32_t nFrom, uint32_t nTo, std::span<const uint8_t> bytes)
    {
        SWireMessage message{nFrom, nTo, 0, std::vector<uint8_t>(bytes.begin(), bytes.end())};
        sent.push_back(message);
        if (drop(message))
            return;
        uint32_t nDue = plat::GetClock()->Ticks() + delay(message);
        // Ordered per sender and receiver: never before an earlier message of the same pair.
        for (const SWireMessage& queued : m_InFlight)
            if (queued.nFrom == nFrom && queued.nTo == nTo && queued.nDue > nDue)
                nDue = queued.nDue;
        message.nDue = nDue;
        m_InFlight.push_back(std::move(message));
    }
    void Deliver(uint32_t nNow)
    {
        std::vector<SWireMessage> due;
        std::erase_if(m_InFlight, [&](SWireMessage& m) {
            if (m.nDue > nNow)
                return false;
            due.push_back(std::move(m));
            return true;
        });
        for (const SWireMessage& m : due)
            if (auto it = peers.find(m.nTo); it != peers.end() && it->second != nullptr)
            {
                onDeliver(m);
                it->second->OnReceive(m.nFrom, m.bytes.data(), m.bytes.size());
            }
    }
    // Sent messages of a type from a sender.
    int CountSent(uint32_t nFrom, uint8_t nType) const
    {
        int n = 0;
        for (const SWireMessage& m : sent)
            n += m.nFrom == nFrom && !m.bytes.empty() && m.bytes[0] == nType;
        return n;
    }

private:
    std::vector<SWireMessage> m_InFlight;
};

class CMemoryPort final : public IPeerPort
{
public:
    CMemoryPort(CMemoryNet& net, uint32_t nSelf, uint32_t nOther) : m_Net(net), m_nSelf(nSelf), m_nOther(nOther) {}
    PlayerId GetLocalPlayerId() const override { return m_nSelf; }
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override
    {
        if (player != m_nOther || !m_bConnected)
            return false;
        m_Net.Post(m_nSelf, player, record);
        return true;
    }
    bool SendToOthers(std::span<const uint8_t> record) override
    {
        if (m_bConnected)
            m_Net.Post(m_nSelf, m_nOther, record);
        return true;
    }
    bool m_bConnected = true;

private:
    CMemoryNet& m_Net;
    uint32_t m_nSelf;
    uint32_t m_nOther;
};

} // namespace memnet
