// The lobby's exchange with the other player of a network game: the place messages (0 computer entries,
// 1 human entries, 2 closed places: their bytes are the shell's records, which the lobby mode builds and
// reads), the generals (3), the start (12) and chat lines (13). Every one of them is acknowledged by the
// receiver ({10, type}) and sent again every 5000 ms to the place that has not acknowledged it; the
// generals only while the start is under way, and never when the local list is empty (an empty list is
// not acknowledged by the receiver either).
//
// The host starts (LOBBY_CheckSides first): it sends the start, then its generals; a client that receives
// the start checks the sides itself and sends its generals. The start is complete when every other human
// place has acknowledged the local generals and its own generals have arrived. A computer place is never
// waited for.
//
// Nothing a peer sends is trusted: the generals of a place are checked by LOBBY_CheckPeerGenerals (count,
// id range of the sender's place, unit types, soldiers, the game's budget); a list that fails is dropped
// with a log line and not acknowledged. A start from a client, generals from a sender without a place, and
// anything from a player other than the lobby's other human are ignored.
//
// Threads: OnReceive and OnPlayerLeft run on the session's thread and only store (acknowledgements, the
// mailbox, the flags); everything else runs on the main thread.
#pragma once

#include "netplay/LobbyRules.h"
#include "netplay/NetExchange.h"
#include "netplay/NetMessages.h"
#include "netplay/PeerPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CPersonList;

struct SLobbyChatLine
{
    uint32_t nSender = 0;
    int32_t nSlot = -1;
    std::u16string strText;
};

class CLobbyExchange
{
public:
    struct SSettings
    {
        bool bHost = false;
        int32_t nBudget = 5000;
        SLobbyUnitCosts costs;
    };

    CLobbyExchange(IPeerPort& port, SSettings settings);
    ~CLobbyExchange(); // deletes the generals received
    CLobbyExchange(const CLobbyExchange&) = delete;
    CLobbyExchange& operator=(const CLobbyExchange&) = delete;

    // --- session's thread
    void OnReceive(uint32_t nFrom, const uint8_t* pData, size_t nSize);
    void OnPlayerLeft(uint32_t nPlayer);

    // --- main thread
    // The places: the local player's and the other human's (player id, place; -1 when none).
    void SetLocalSlot(int32_t nSlot) { m_nLocalSlot = nSlot; }
    void SetOtherHuman(uint32_t nPlayerId, int32_t nSlot);
    int32_t GetLocalSlot() const { return m_nLocalSlot; }

    // A place message (0, 1 or 2) with the record's bytes, to the other human; kept for the resends.
    bool SendPlaces(uint8_t nType, const std::vector<uint8_t>& record, uint32_t nNow);
    // A chat line (at most 200 characters) to the other human; resent until acknowledged.
    bool SendChat(const std::u16string& strLine, uint32_t nNow);
    // The host's start: 0 and the start and the local generals sent, or the text of the refusal
    // (LOBBY_CheckSides). nSides holds the side of every entry.
    int Start(std::span<const int32_t> sides, const CPersonList& localGenerals, uint32_t nNow);

    // Once a frame: the waiting message, the chat lines, the resends. The local generals are the ones a
    // client's start sends and the resends repeat (the caller holds its generals' lock).
    void Tick(uint32_t nNow, const CPersonList& localGenerals, std::span<const int32_t> sides);

    bool IsStarting() const { return m_bStarting; }
    // The start is under way, the other human acknowledged the local generals and sent his.
    bool IsStartComplete() const;
    // The refusal a client's start check gave (0 none); read once.
    int TakeStartRefusal() { return std::exchange(m_nStartRefusal, 0); }
    bool HasPlayerLeft() const { return m_bPlayerLeft.load(); }
    // The place messages that arrived (acknowledged here; the mode reads their records), and the chat lines.
    std::vector<SHeldMessage> TakePlaceMessages() { return std::exchange(m_PlaceMessages, {}); }
    std::vector<SLobbyChatLine> TakeChatLines() { return std::exchange(m_ChatLines, {}); }
    // The generals of a place as received (null for another index).
    const CPersonList* GetGenerals(int32_t nSlot) const;
    const CAckedSends& GetAcks() const { return m_Acks; }

private:
    void Process(const SHeldMessage& held, const CPersonList& localGenerals, std::span<const int32_t> sides,
                 uint32_t nNow);
    void Acknowledge(uint32_t nPlayer, uint8_t nType);
    bool Send(uint8_t nType, const std::vector<uint8_t>& payload, uint32_t nNow);
    bool SendGenerals(const CPersonList& localGenerals, uint32_t nNow);
    void BeginStart(const CPersonList& localGenerals, uint32_t nNow);

    IPeerPort& m_Port;
    SSettings m_Settings;
    // The place lists wait apart, the newest of each: the host sends all three when a player joins, and
    // the joiner shows the places as soon as they are here.
    CExchangeMailbox m_Mailbox{NETMSG_COMPUTER_ENTRIES, NETMSG_HUMAN_ENTRIES, NETMSG_CLOSED_PLACES};
    CAckedSends m_Acks;
    std::atomic<uint32_t> m_nOtherPlayer{0};
    std::atomic<int32_t> m_nOtherSlot{-1};
    std::atomic<bool> m_bPlayerLeft{false};
    int32_t m_nLocalSlot = -1;
    bool m_bStarting = false;
    int m_nStartRefusal = 0;
    std::vector<uint8_t> m_LastPayload[14]; // by type: what a resend sends again
    std::unique_ptr<CPersonList> m_apGenerals[LOBBY_SLOT_COUNT];
    std::vector<SHeldMessage> m_PlaceMessages;
    std::vector<SLobbyChatLine> m_ChatLines;
};
