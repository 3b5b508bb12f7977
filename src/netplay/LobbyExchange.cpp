/*
 * Carries the lobby's messages to and from one other human player. OnReceive counts
 * acknowledgements at once and puts other messages in the mailbox; once a frame Tick empties it
 * through Process, which checks a message, acknowledges it and stores the result for the mode to
 * take. Outgoing messages pass through Send, which keeps the payload and marks the type as sent,
 * so that Tick can repeat what stays unacknowledged. The other player's id and place are atomics
 * because both threads read them. SetOtherHuman has to come first: with no other player Send
 * refuses.
 */
#include "netplay/LobbyExchange.h"

#include "base/RecordBuffer.h"
#include "base/wlib_sys.h"
#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>

namespace
{
// The types the lobby acknowledges and sends again.
constexpr uint8_t RESENT_TYPES[] = {NETMSG_COMPUTER_ENTRIES, NETMSG_HUMAN_ENTRIES, NETMSG_CLOSED_PLACES,
                                    NETMSG_GENERALS, NETMSG_START_GAME, NETMSG_CHAT};

bool IsResentType(uint8_t nType)
{
    return std::find(std::begin(RESENT_TYPES), std::end(RESENT_TYPES), nType) != std::end(RESENT_TYPES);
}
} // namespace

CLobbyExchange::CLobbyExchange(IPeerPort& port, SSettings settings) : m_Port(port), m_Settings(std::move(settings))
{
}

CLobbyExchange::~CLobbyExchange()
{
    for (auto& pList : m_apGenerals)
        if (pList)
            pList->Clear(true);
}

// An invalid place is stored as -1. Messages to that player still go out then, but they are not
// tracked or repeated, and IsStartComplete does not wait for him.
void CLobbyExchange::SetOtherHuman(uint32_t nPlayerId, int32_t nSlot)
{
    m_nOtherPlayer = nPlayerId;
    m_nOtherSlot = LOBBY_IsSlot(nSlot) ? nSlot : -1;
}

void CLobbyExchange::OnReceive(uint32_t nFrom, const uint8_t* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0)
        return;
    // m_nOtherPlayer is 0 while there is no other human, so a sender id of 0 must be ruled out or
    // it would match.
    const bool bOther = nFrom != 0 && nFrom == m_nOtherPlayer.load();
    const int32_t nSlot = bOther ? m_nOtherSlot.load() : -1;
    // Acknowledgements are counted here and kept out of the mailbox, where one could push out a
    // waiting message.
    if (pData[0] == NETMSG_ACK)
    {
        // Only the lobby's own types from the other human's place count.
        if (nSize == 2 && LOBBY_IsSlot(nSlot) && IsResentType(pData[1]))
            m_Acks.Acknowledge(pData[1], nSlot);
        return;
    }
    // A stranger's message is stored too, with place -1; Process drops it when it compares the
    // sender.
    m_Mailbox.Put(nFrom, nSlot, pData, nSize);
}

void CLobbyExchange::OnPlayerLeft(uint32_t nPlayer)
{
    WLIB_Log(100, "Lobby: player %u left\n", nPlayer);
    if (nPlayer == m_nOtherPlayer.load())
    {
        // With the place gone, Tick stops resending and a start already under way counts as
        // complete. The player id stays as it was.
        m_nOtherSlot = -1;
        m_bPlayerLeft = true;
    }
}

void CLobbyExchange::Acknowledge(uint32_t nPlayer, uint8_t nType)
{
    const uint8_t ack[2] = {NETMSG_ACK, nType};
    m_Port.SendTo(nPlayer, ack);
}

// Puts the type byte in front of the payload. nType also indexes m_LastPayload, so it must be
// below 14.
bool CLobbyExchange::Send(uint8_t nType, const std::vector<uint8_t>& payload, uint32_t nNow)
{
    const int32_t nSlot = m_nOtherSlot.load();
    const uint32_t nPlayer = m_nOtherPlayer.load();
    if (nPlayer == 0)
        return false;
    std::vector<uint8_t> message;
    message.reserve(payload.size() + 1);
    message.push_back(nType);
    message.insert(message.end(), payload.begin(), payload.end());
    // A resend from Tick passes the stored payload itself; the address comparison avoids assigning
    // the vector to itself.
    if (&payload != &m_LastPayload[nType])
        m_LastPayload[nType] = payload;
    // Marked as sent before it goes: the other side's acknowledgement arrives on the network thread and
    // may come before SendTo returns; marked afterwards, that acknowledgement would be wiped, and a peer
    // that has already moved on to the deployment never acknowledges a resend.
    if (LOBBY_IsSlot(nSlot))
        m_Acks.Sent(nType, nSlot, nNow);
    return m_Port.SendTo(nPlayer, message);
}

bool CLobbyExchange::SendPlaces(uint8_t nType, const std::vector<uint8_t>& record, uint32_t nNow)
{
    if (nType != NETMSG_COMPUTER_ENTRIES && nType != NETMSG_HUMAN_ENTRIES && nType != NETMSG_CLOSED_PLACES)
        return false;
    return Send(nType, record, nNow);
}

bool CLobbyExchange::SendChat(const std::u16string& strLine, uint32_t nNow)
{
    const uint32_t nUnits = NETMSG_GetChatUnits(NETMODE_LOBBY);
    if (strLine.empty())
        return false;
    // The payload has a fixed size and starts as zeros, and one unit is held back so that the text
    // ends with a zero. With 4 units, "hello" goes as "hel" and a zero, 8 bytes in all.
    std::vector<uint8_t> payload(2 * nUnits, 0);
    const size_t nChars = std::min<size_t>(strLine.size(), nUnits - 1);
    for (size_t i = 0; i < nChars; ++i)
    {
        // Low byte first: 0x0041 becomes 41 00.
        payload[2 * i] = static_cast<uint8_t>(strLine[i] & 0xff);
        payload[2 * i + 1] = static_cast<uint8_t>(strLine[i] >> 8);
    }
    return Send(NETMSG_CHAT, payload, nNow);
}

bool CLobbyExchange::SendGenerals(const CPersonList& localGenerals, uint32_t nNow)
{
    if (localGenerals.GetCount() == 0)
    {
        // Nothing goes, and nothing is resent: the receiver would not acknowledge an empty list.
        m_Acks.Clear(NETMSG_GENERALS, -1);
        return false;
    }
    // The record is written anew on each call, so a resend carries the generals as they are now,
    // not the stored payload.
    std::vector<uint8_t> record;
    if (!RecordToBytes(localGenerals, record))
    {
        WLIB_Log(100, "Lobby: the local generals do not write\n");
        return false;
    }
    return Send(NETMSG_GENERALS, record, nNow);
}

void CLobbyExchange::BeginStart(const CPersonList& localGenerals, uint32_t nNow)
{
    // Set even when SendGenerals then sends nothing; Tick repeats the generals only while this
    // flag is set.
    m_bStarting = true;
    SendGenerals(localGenerals, nNow);
}

int CLobbyExchange::Start(std::span<const int32_t> sides, const CPersonList& localGenerals, uint32_t nNow)
{
    // A client gets 0 here too, with nothing sent; its start begins in Process when the host's
    // message arrives.
    if (!m_Settings.bHost)
        return 0;
    const int nRefusal = LOBBY_CheckSides(sides);
    if (nRefusal != 0)
    {
        m_bStarting = false;
        return nRefusal;
    }
    // Generals from an earlier start must not count for this one: IsStartComplete asks for a list
    // that is not empty.
    for (auto& pList : m_apGenerals)
        if (pList)
            pList->Clear(true);
    // The generals follow at once and may replace the start in the receiver's mailbox. The start
    // then stays unacknowledged and Tick sends it again.
    Send(NETMSG_START_GAME, {}, nNow);
    BeginStart(localGenerals, nNow);
    return 0;
}

void CLobbyExchange::Process(const SHeldMessage& held, const CPersonList& localGenerals, std::span<const int32_t> sides,
                             uint32_t nNow)
{
    const uint8_t nType = held.bytes[0];
    std::string strCheck;
    // Compared again here, because the other player may have changed between the message's arrival
    // and this frame.
    if (held.nSender == 0 || held.nSender != m_nOtherPlayer.load())
    {
        WLIB_Log(100, "Network message dropped: player %u, type %d: not the other player of the lobby\n",
                 held.nSender, nType);
        return;
    }
    if (nType == NETMSG_COMPUTER_ENTRIES || nType == NETMSG_HUMAN_ENTRIES)
    {
        // The records are the shell's: the mode reads them; the size is checked here.
        if (!NETMSG_CheckSize(held.bytes.data(), held.bytes.size(), NETMODE_LOBBY, strCheck))
        {
            WLIB_Log(100, "Network message dropped: player %u, type %d: %s\n", held.nSender, nType, strCheck.c_str());
            return;
        }
        Acknowledge(held.nSender, nType);
        m_PlaceMessages.push_back(held);
        return;
    }
    CNetMessage message;
    // Dropped without an acknowledgement, so the sender keeps repeating it.
    if (!NETMSG_Parse(held.bytes.data(), held.bytes.size(), NETMODE_LOBBY, message, strCheck))
    {
        WLIB_Log(100, "Network message dropped: player %u, type %d: %s\n", held.nSender, nType, strCheck.c_str());
        return;
    }
    switch (nType)
    {
    case NETMSG_CLOSED_PLACES:
        Acknowledge(held.nSender, nType);
        m_PlaceMessages.push_back(held);
        return;
    case NETMSG_GENERALS:
    {
        if (!LOBBY_IsSlot(held.nSlot))
            return;
        if (!LOBBY_CheckPeerGenerals(*message.pGenerals, held.nSlot, m_Settings.nBudget, m_Settings.costs, strCheck))
        {
            WLIB_Log(100, "Network message dropped: player %u, type 3 (generals): %s\n", held.nSender,
                     strCheck.c_str());
            return;
        }
        // A repeated copy simply replaces the former list, whose persons are cleared before the
        // list itself goes.
        auto& pList = m_apGenerals[held.nSlot];
        if (pList)
            pList->Clear(true);
        pList = std::move(message.pGenerals);
        if (pList->GetCount() > 0)
            Acknowledge(held.nSender, nType);
        return;
    }
    case NETMSG_START_GAME:
        // A client that has no place yet stays silent, so the host's resend reaches it again
        // later.
        if (m_Settings.bHost || !LOBBY_IsSlot(m_nLocalSlot))
            return;
        // Acknowledged before the sides are checked: a refused start is not repeated by the host,
        // and the refusal waits in m_nStartRefusal. Generals already received are kept, since they
        // may have arrived before the start.
        Acknowledge(held.nSender, nType);
        m_nStartRefusal = LOBBY_CheckSides(sides);
        if (m_nStartRefusal != 0)
        {
            m_bStarting = false;
            return;
        }
        // A second copy of the start is acknowledged again but does not send the generals again;
        // their resend is Tick's work.
        if (!m_bStarting)
            BeginStart(localGenerals, nNow);
        return;
    case NETMSG_CHAT:
        // Acknowledged even when the sender has no place and the line is discarded, otherwise he
        // would go on sending it.
        Acknowledge(held.nSender, nType);
        if (LOBBY_IsSlot(held.nSlot))
            m_ChatLines.push_back({held.nSender, held.nSlot, message.strChat});
        return;
    default:
        return;
    }
}

void CLobbyExchange::Tick(uint32_t nNow, const CPersonList& localGenerals, std::span<const int32_t> sides)
{
    for (const SHeldMessage& places : m_Mailbox.TakeKeptApart())
        Process(places, localGenerals, sides, nNow);
    SHeldMessage held;
    if (m_Mailbox.Take(held))
        Process(held, localGenerals, sides, nNow);
    for (const SHeldMessage& line : m_Mailbox.TakeChat())
        Process(line, localGenerals, sides, nNow);
    // Sends are tracked by place, so without one there is nothing to repeat; the messages above
    // have been processed all the same.
    const int32_t nSlot = m_nOtherSlot.load();
    if (!LOBBY_IsSlot(nSlot))
        return;
    for (uint8_t nType : RESENT_TYPES)
    {
        if (!m_Acks.IsDue(nType, nSlot, nNow))
            continue;
        if (nType == NETMSG_GENERALS)
        {
            // Generals still due after a refused start are left alone, because the refusal cleared
            // m_bStarting.
            if (m_bStarting)
                SendGenerals(localGenerals, nNow);
            continue;
        }
        // Send marks the type as sent at nNow, so the next repeat waits a full interval again.
        Send(nType, m_LastPayload[nType], nNow);
    }
}

bool CLobbyExchange::IsStartComplete() const
{
    if (!m_bStarting)
        return false;
    const int32_t nSlot = m_nOtherSlot.load();
    if (!LOBBY_IsSlot(nSlot))
        return true; // no other human: a computer place is never waited for
    // Both directions must be finished: the acknowledgement shows that he has our generals, the
    // list that we have his.
    return m_Acks.IsAcknowledged(NETMSG_GENERALS, nSlot) && m_apGenerals[nSlot] && m_apGenerals[nSlot]->GetCount() > 0;
}

const CPersonList* CLobbyExchange::GetGenerals(int32_t nSlot) const
{
    return LOBBY_IsSlot(nSlot) ? m_apGenerals[nSlot].get() : nullptr;
}
