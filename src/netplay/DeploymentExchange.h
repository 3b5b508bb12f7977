// The deployment's exchange in a network battle: each player deploys his own army; on OK his machine
// commits (its formation set, then its battle description, to every other player, each sent again every
// 5000 ms until acknowledged) and waits until every other human player's description (and the formation
// set it needs) has arrived and its own have been acknowledged. The hand-over then takes the other
// players' army set-ups into the own description, hands their formation sets on for the battle's files,
// and takes the random seeds from the host's description. Computer places are never waited for.
//
// Nothing a peer sends is trusted. A description may bring only the sender's own army set-up, checked by
// LOBBY_CheckPeerArmy against the description this machine built from the same battle set-up (players,
// relations); a failing one is dropped with a log line and not acknowledged. The set and the description
// are sent back to back and the mailbox keeps only the newest message, so the description often arrives
// alone; the sender sends the set again only once the description is acknowledged. A description whose
// army formation is to come with that set is therefore acknowledged and held, and checked when the set
// arrives: one that fails then is dropped with a log line, and this machine goes on waiting (its player
// may leave). Seeds are taken from the host's description only. A second copy of a
// description or a set is acknowledged and ignored.
//
// Threads: OnReceive and OnPlayerLeft run on the session's thread and only store (the acknowledgements,
// the aborted flag, the mailbox); everything else runs on the main thread.
#pragma once

#include "netplay/NetExchange.h"
#include "netplay/PeerPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBattleInfo;
class CFormationSet;

// Another human player of the battle.
struct SDeploymentPlayer
{
    uint32_t nPlayerId = 0;
    int32_t nSlot = -1;      // his lobby place (0 or 1)
    int32_t nArmyIndex = -1; // his army (0..3)
    bool bHost = false;
};

struct SDeploymentChatLine
{
    uint32_t nSender = 0;
    int32_t nSlot = -1;
    std::u16string strText;
};

class CDeploymentExchange
{
public:
    struct SSettings
    {
        int32_t nLocalSlot = -1;
        int32_t nLocalArmy = -1;
        bool bHost = false;
        std::vector<SDeploymentPlayer> others;     // the other human players
        const CBattleInfo* pExpected = nullptr;    // the description built from the battle set-up
        const CFormationSet* pDefaultSet = nullptr; // the default formation lists (may be null)
    };

    CDeploymentExchange(IPeerPort& port, SSettings settings);
    ~CDeploymentExchange(); // deletes the persons of the received descriptions not handed over
    CDeploymentExchange(const CDeploymentExchange&) = delete;
    CDeploymentExchange& operator=(const CDeploymentExchange&) = delete;

    // --- session's thread
    void OnReceive(uint32_t nFrom, const uint8_t* pData, size_t nSize);
    void OnPlayerLeft(uint32_t nPlayer);

    // --- main thread
    // The OK: the local army then uses its own formation list; the host's seed 1 becomes nTimeSeconds
    // (logged); the set and the description are sent to every other player. False when already committed.
    bool Commit(CBattleInfo& own, const CFormationSet& ownSet, uint32_t nNow, uint32_t nTimeSeconds);
    // Once a frame: the waiting message, the chat lines, the resends.
    void Tick(uint32_t nNow);
    // Committed, and every other human player's description (and needed set) is here and ours and our set
    // are acknowledged by him.
    bool IsReady() const;
    bool IsCommitted() const { return m_bCommitted; }
    bool IsAborted() const { return m_bAborted.load(); }
    // The hand-over (once ready): every other player's army set-up into the description (its persons then
    // belong to the description's caller: ClearPersons of those armies), the sets of armies that do not use
    // the default lists in opponentSets (army index, set; the sets stay this exchange's), on a client the
    // host's seeds, the drum switch off. False when not ready.
    bool Finish(CBattleInfo& description, std::vector<std::pair<int32_t, const CFormationSet*>>& opponentSets);
    // A chat line to every other player (at most 50 characters, not resent).
    bool SendChat(const std::u16string& strLine);
    // The chat lines taken by Tick since the last call, in arrival order.
    std::vector<SDeploymentChatLine> TakeChatLines();

    const CBattleInfo* GetReceivedDescription(int32_t nSlot) const;
    const CAckedSends& GetAcks() const { return m_Acks; }

private:
    const SDeploymentPlayer* FindBySlot(int32_t nSlot) const;
    const SDeploymentPlayer* FindByPlayer(uint32_t nPlayer) const;
    void Process(const SHeldMessage& held);
    void TakeDescription(const SDeploymentPlayer& sender, std::unique_ptr<CBattleInfo> pInfo, bool bAcknowledged);
    void Acknowledge(uint32_t nPlayer, uint8_t nType);
    bool SendRecord(uint8_t nType, const std::vector<uint8_t>& record);

    IPeerPort& m_Port;
    SSettings m_Settings;
    CExchangeMailbox m_Mailbox;
    CAckedSends m_Acks;
    std::atomic<bool> m_bAborted{false};
    bool m_bCommitted = false;
    bool m_bOwnUsesDefault = true;
    std::vector<uint8_t> m_OwnDescription; // the record bytes, for the resends
    std::vector<uint8_t> m_OwnSet;
    std::unique_ptr<CBattleInfo> m_apReceived[LOBBY_SLOT_COUNT];
    std::unique_ptr<CBattleInfo> m_apHeld[LOBBY_SLOT_COUNT]; // waiting for the sender's set
    std::unique_ptr<CFormationSet> m_apSets[LOBBY_SLOT_COUNT];
    bool m_abHandedOver[LOBBY_SLOT_COUNT] = {false, false};
    std::vector<SDeploymentChatLine> m_ChatLines;
};
