// What the lobby and the deployment share of their exchange with the other player: the mailbox that
// hands a received message from the session's thread to the main thread, the chat lines that arrived,
// and the bookkeeping of messages that must be acknowledged ({10, type}) and are sent again every
// 5000 ms until they are.
//
// The session's thread only stores: CExchangeMailbox::Put copies the message (so the session's buffer goes
// back at once, also for a message that a later one replaces) under the mailbox's lock. The mailbox holds
// one protocol message, the newest; chat lines (type 13) go to a list of their own instead, so that two
// lines arriving between two frames both show. Its owner may name types that wait apart, the newest of
// each type: the lobby's place lists, which the host sends one after the other and each of which is a
// whole list (a later one of the same type says all an earlier one said). The main thread takes what
// waits once a frame.
//
// CAckedSends keeps, per acknowledged type and lobby place (0, 1), whether the player of that place
// acknowledged the last message of that type, and when it was sent (-1 never). Acknowledgements are
// set from the session's thread as single bytes; a stale read on the main thread only delays or repeats
// a resend.
#pragma once

#include "netplay/LobbyRules.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <vector>

struct SHeldMessage
{
    uint32_t nSender = 0;
    int32_t nSlot = -1; // the sender's lobby place, -1 when it has none
    std::vector<uint8_t> bytes;
};

class CExchangeMailbox
{
public:
    // The longest chat backlog kept between two frames; older lines beyond it are dropped (logged).
    static constexpr size_t MAX_CHAT_LINES = 32;

    CExchangeMailbox() = default;
    // nKeptApart: the types whose newest message waits in a place of its own (at most one per type).
    explicit CExchangeMailbox(std::initializer_list<uint8_t> keptApart);

    // Session's thread. An empty message is ignored.
    void Put(uint32_t nSender, int32_t nSlot, const uint8_t* pData, size_t nSize);
    // Main thread: the waiting protocol message (false when none); the mailbox is empty afterwards.
    bool Take(SHeldMessage& out);
    // Main thread: the chat lines in the order they arrived; the list is empty afterwards.
    std::vector<SHeldMessage> TakeChat();
    // Main thread: the messages of the kept-apart types, the newest of each, in the order they arrived;
    // none wait afterwards.
    std::vector<SHeldMessage> TakeKeptApart();
    // How many protocol messages a newer one replaced before the main thread took them.
    uint32_t GetReplacedCount() const { return m_nReplaced.load(); }

private:
    std::mutex m_Lock;
    bool m_bHeld = false;
    SHeldMessage m_Held;
    std::deque<SHeldMessage> m_Chat;
    std::array<bool, 256> m_abKeptApart{};
    std::vector<SHeldMessage> m_KeptApart; // at most one per type, in arrival order
    std::atomic<uint32_t> m_nReplaced{0};
};

class CAckedSends
{
public:
    static constexpr uint32_t RESEND_MS = 5000;

    // Stamps a send of nType to place nSlot (-1: both places) at nNow: the place's acknowledgement is
    // cleared. Types of no acknowledgement are ignored.
    void Sent(uint8_t nType, int32_t nSlot, uint32_t nNow);
    // Clears the acknowledgements of nType (-1: both places) without stamping a send.
    void Clear(uint8_t nType, int32_t nSlot);
    // Session's thread: the player of place nSlot acknowledged nType. Other slots and types are ignored.
    void Acknowledge(uint8_t nType, int32_t nSlot);
    bool IsAcknowledged(uint8_t nType, int32_t nSlot) const;
    bool WasSent(uint8_t nType, int32_t nSlot) const;
    // Not acknowledged, sent, and at least RESEND_MS ago (wrapping ticks).
    bool IsDue(uint8_t nType, int32_t nSlot, uint32_t nNow) const;

private:
    static bool Tracks(uint8_t nType) { return nType < TYPES; }
    static constexpr int TYPES = 14; // 0..13: the lobby's and the deployment's acknowledged messages

    std::array<std::array<std::atomic<uint8_t>, LOBBY_SLOT_COUNT>, TYPES> m_Acknowledged{};
    std::array<std::array<int64_t, LOBBY_SLOT_COUNT>, TYPES> m_SentAt = MakeNeverSent();

    static std::array<std::array<int64_t, LOBBY_SLOT_COUNT>, TYPES> MakeNeverSent()
    {
        std::array<std::array<int64_t, LOBBY_SLOT_COUNT>, TYPES> a{};
        for (auto& row : a)
            row.fill(-1);
        return a;
    }
};
