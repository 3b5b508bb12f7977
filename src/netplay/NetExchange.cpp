/*
 * Hands received messages from the session's thread to the main thread and keeps the resend times
 * of messages that need an acknowledgement. Put copies a message, files it by its first byte into
 * one of three stores behind one lock, and the Take methods empty them. Apart from that, Sent
 * stamps a send, Acknowledge settles it, and IsDue tells when to repeat it.
 */
#include "netplay/NetExchange.h"

#include "base/wlib_sys.h"
#include "netplay/NetMessages.h"

#include <utility>

CExchangeMailbox::CExchangeMailbox(std::initializer_list<uint8_t> keptApart)
{
    for (uint8_t nType : keptApart)
        m_abKeptApart[nType] = true;
}

void CExchangeMailbox::Put(uint32_t nSender, int32_t nSlot, const uint8_t* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0)
        return;
    SHeldMessage message{nSender, nSlot, std::vector<uint8_t>(pData, pData + nSize)};
    // The copy above is made before locking, so the lock does not cover the allocation of the
    // message's bytes.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (message.bytes[0] == NETMSG_CHAT)
    {
        if (m_Chat.size() >= MAX_CHAT_LINES)
        {
            // Logged before the pop, since the text names the sender at the front.
            WLIB_Log(100, "Network chat: a line from player %u dropped, %zu lines wait\n", m_Chat.front().nSender,
                     m_Chat.size());
            m_Chat.pop_front();
        }
        m_Chat.push_back(std::move(message));
        return;
    }
    if (m_abKeptApart[message.bytes[0]])
    {
        // A newer list of the same type replaces the one that waits, and goes behind the others.
        const uint8_t nType = message.bytes[0];
        // With types 2 and 3 waiting, a new 2 leaves the order 3, 2.
        if (std::erase_if(m_KeptApart, [nType](const SHeldMessage& h) { return h.bytes[0] == nType; }) > 0)
            ++m_nReplaced;
        m_KeptApart.push_back(std::move(message));
        return;
    }
    if (m_bHeld)
        ++m_nReplaced;
    m_Held = std::move(message);
    m_bHeld = true;
}

bool CExchangeMailbox::Take(SHeldMessage& out)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_bHeld)
        return false;
    out = std::move(m_Held);
    m_Held = SHeldMessage{};
    m_bHeld = false;
    return true;
}

std::vector<SHeldMessage> CExchangeMailbox::TakeChat()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<SHeldMessage> lines(std::make_move_iterator(m_Chat.begin()), std::make_move_iterator(m_Chat.end()));
    m_Chat.clear();
    return lines;
}

std::vector<SHeldMessage> CExchangeMailbox::TakeKeptApart()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::exchange(m_KeptApart, {});
}

void CAckedSends::Clear(uint8_t nType, int32_t nSlot)
{
    if (!Tracks(nType))
        return;
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
        if (nSlot == -1 || nSlot == s)
            m_Acknowledged[nType][s] = 0;
}

void CAckedSends::Sent(uint8_t nType, int32_t nSlot, uint32_t nNow)
{
    if (!Tracks(nType))
        return;
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
        if (nSlot == -1 || nSlot == s)
        {
            m_Acknowledged[nType][s] = 0;
            m_SentAt[nType][s] = nNow;
        }
}

void CAckedSends::Acknowledge(uint8_t nType, int32_t nSlot)
{
    if (Tracks(nType) && LOBBY_IsSlot(nSlot))
        m_Acknowledged[nType][nSlot] = 1;
}

bool CAckedSends::IsAcknowledged(uint8_t nType, int32_t nSlot) const
{
    return Tracks(nType) && LOBBY_IsSlot(nSlot) && m_Acknowledged[nType][nSlot] != 0;
}

bool CAckedSends::WasSent(uint8_t nType, int32_t nSlot) const
{
    return Tracks(nType) && LOBBY_IsSlot(nSlot) && m_SentAt[nType][nSlot] != -1;
}

bool CAckedSends::IsDue(uint8_t nType, int32_t nSlot, uint32_t nNow) const
{
    // WasSent goes first: it rules out the -1 of a message never sent, which the cast below would
    // turn into a tick.
    if (!WasSent(nType, nSlot) || IsAcknowledged(nType, nSlot))
        return false;
    // Unsigned subtraction carries over the tick counter's wrap: sent at 4294966296 and asked at
    // 4000 gives 5000, which is due.
    return nNow - static_cast<uint32_t>(m_SentAt[nType][nSlot]) >= RESEND_MS;
}
