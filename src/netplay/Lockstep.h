// CLockstep: one peer's side of a network battle's lockstep.
//
// Every peer runs the whole battle itself from the host's seed; the peers exchange only the players'
// orders. The frames are grouped into turns of TURN_LENGTH frames. At each turn boundary (a battle frame
// counter that is a multiple of the turn) a client sends the host its orders for the boundary LEAD frames
// later (message 8, a CMultiBttlFrameData); the host merges them with its own into one merged record for
// that boundary (every entry's start frame := the boundary, target time := the largest frame time, lead
// := LEAD) and sends it to everybody. No peer runs past a boundary above frame 0 before it holds the
// merged record for it; at the boundary the record's entries go into the session's pending orders, where
// the order journal (and so a replay) sees them. The host keeps its last HOST_KEEP merged records, a
// client its last CLIENT_KEEP own ones, to answer a type 9 request for a lost record.
//
// The lockstep is the frame driver's order source (battle/BattleDriver.h): IsReady holds the driver at a
// boundary until Check has done that boundary's work and the merged record is there; Feed applies it.
// Check is the multiplayer checks: called once per pass of the battle's loop on the main thread, it
// empties the receive queue, merges (host) or sends the turn's record (client), notes the turn's state
// hash, and at a stall asks the peer again for the missing record every REQUEST_AFTER_MS.
//
// Threads: OnReceive, OnPlayerLeft and OnHostMigrated run on the network thread. The ready message
// (6) and the acknowledgements (10) are handled there at once; every other message is copied into the
// receive queue of QUEUE_SIZE (the session layer's buffer goes back when OnReceive returns), and when the
// queue is full it is dropped (the lockstep recovers a lost record by request). The queue and the
// player list each have their lock; no code path holds both.
//
// The state hash: a record for boundary F carries the maker's state at boundary F - LEAD (its creation
// frame): the stream-0 draw count and the low 32 bits of CBattleSession::Hash there. The client makes it
// there; the host, which merges F only once it has passed that boundary, takes the values it logged
// there. So both peers compare the same boundaries, and the first that differs is reported by both. (A
// record whose boundary is no longer kept carries the frame it was made at and -1, compared by draw
// count only.) At every boundary a peer logs "Lockstep turn: frame F hash H draws D" and keeps the
// last HASH_HISTORY boundaries. On receipt a record's values are compared with this peer's own at the
// same frame (once it has run that frame); a difference logs "Lockstep: desync at frame F" once and
// queues a notice.
//
// Nothing a peer sends is trusted: messages are parsed by the catalogue's parsers; types 6 and {10, 6}
// count only from a sender with slot 0 or 1; a frame record is taken only for frames in [frame counter,
// frame counter + 2 x TURN_LENGTH + LEAD]; its frame times are clamped to MAX_TARGET_TIME; each order
// entry is checked before the host merges it and again when a client applies a merged record
// (IsAcceptableEntry). Whatever is dropped is logged.
#pragma once

#include "netplay/MultiBttlFrameData.h"
#include "netplay/PeerPort.h"

#include "battle/BattleDriver.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBattleSession;

// A player of a network battle as the lockstep sees it: the session's id, the peer slot (0 or 1;
// the local player has a slot too), the battle army the player commands and the allied computer army
// the player may give the ally orders 13..17 (-1 none), the host and local flags.
struct SLockstepPlayer
{
    uint32_t nId = 0;
    int32_t nSlot = -1;
    int32_t nArmyId = -1;
    int32_t nAllyArmyId = -1;
    bool bHost = false;
    bool bLocal = false;
    std::u16string name; // the session's player name (the notices name him)
};

// A notice for the player, kept as the texts it is made of: the battle mode looks the game's texts up
// (CLockstep::FormatNotice), the runner prints the English strText.
struct SLockstepNotice
{
    enum EKind : int32_t
    {
        PLAYER_LEFT = 0,   // the player's name, text 20209, text 20902 (his army passes to the computer);
                           // nFrame the battle frame he left at
        HOST_IS_LOCAL = 1, // text 20771
        HOST_CHANGED = 2,  // text 20770, the new host's name
        DESYNC = 3,        // no text of the game's: strText, with the frame
    };
    EKind eKind = PLAYER_LEFT;
    std::u16string name;
    int32_t nFrame = -1;
    std::string strText;
};

// One turn boundary's state as logged.
struct SLockstepTurnHash
{
    int32_t nFrame = 0;
    uint32_t nHash = 0; // the low 32 bits of CBattleSession::Hash
    uint32_t nDraws = 0;
};

class CLockstep final : public IBattleOrderSource
{
public:
    static constexpr int32_t TURN_LENGTH = 5;
    static constexpr int32_t LEAD = 5;
    static constexpr int32_t SLOT_COUNT = 2;
    static constexpr int QUEUE_SIZE = 10;
    static constexpr int HOST_KEEP = 5;
    static constexpr int CLIENT_KEEP = 2;
    static constexpr uint32_t REQUEST_AFTER_MS = 5000;
    static constexpr uint32_t END_RESEND_MS = 5000;
    static constexpr uint32_t MAX_TARGET_TIME = 1000;
    static constexpr uint32_t INITIAL_FRAME_TIME = 100;
    static constexpr int HASH_HISTORY = 16;
    // A frame record further ahead than this is refused.
    static constexpr int32_t MAX_RECORD_AHEAD = 2 * TURN_LENGTH + LEAD;
    static constexpr uint32_t NO_STAMP = 0xFFFFFFFFu;

    // The lockstep of the session's battle, talking through the port (neither owned).
    CLockstep(CBattleSession& session, IPeerPort& port);
    ~CLockstep() override;
    CLockstep(const CLockstep&) = delete;
    CLockstep& operator=(const CLockstep&) = delete;

    // ---- set-up (main thread, before the network thread delivers anything) --------------------------
    // A player of the battle. The local player is the one with the local flag; every other player with a
    // slot 0..1 is an active remote peer. False (nothing added) for a second player of one slot or id.
    bool AddPlayer(const SLockstepPlayer& player);
    bool IsHost() const;
    int32_t GetLocalSlot() const { return m_Local.nSlot; }

    // ---- the network thread ---------------------------------------------------------------------------
    // A message from a player of the session (the whole message, type byte included).
    void OnReceive(uint32_t nSender, const uint8_t* pData, size_t nSize);
    // The player left: the waits on him end and his slot is no longer waited for. Before the end of the
    // battle (the local side announced none and no peer's end message arrived) he is a lost peer: the
    // loss is kept (GetPeerLostFrame, GetLostPeer) and logged as a warning, a notice is queued and his
    // army passes to the computer at the next Check (on the main thread, before the next frame). Once the
    // battle is over he only goes home: a trace line, nothing else.
    void OnPlayerLeft(uint32_t nPlayer);
    // The session's host is now nNewHost: the next Check clears every record list and the request stamps,
    // and a client sends its record for the current turn's start again. A notice is queued unless the
    // battle is over (the old host leaving after the end is no news).
    void OnHostMigrated(uint32_t nNewHost);

    // ---- the main thread ------------------------------------------------------------------------------
    // The local player's order (the lockstep takes the entry): with remote peers it goes into the
    // pending record, which travels with the next turn's record; without, straight into the session's
    // pending orders before the next frame.
    void GiveLocalOrder(COrderInformation* pEntry);
    // The multiplayer checks at tick nNow. True when the next frame may run (the can-process flag).
    bool Check(uint32_t nNow);

    // ---- the order source of the frame driver (battle/BattleDriver.h) ------------------------------------
    // The orders: a boundary waits for its checks and, with remote peers, for its merged record.
    bool IsReady(int32_t nFrame) const override;
    void Feed(int32_t nFrame, CBattleSession& session) override;
    // The start handshake (BeginStart at the first call, then StartState).
    bool HasStartHandshake() const override { return true; }
    EBattleSourceStart Start(uint32_t nNow) override;
    // Every pass: the multiplayer checks (Check).
    void Pass(uint32_t nNow) override;
    // The frames are paced by the host's target time (PaceAfterFrame after each frame), unless the
    // pacing is off (SetPaced: a headless run as fast as the records allow; the state hash and the
    // jitter's draw are taken all the same).
    bool PacesFrames() const override { return true; }
    uint32_t AfterFrame(uint32_t nFrameStart, uint32_t nFrameEnd) override;
    void SetPaced(bool bPaced) { m_bPaced = bPaced; }
    // What AfterFrame hands the pacing (PaceAfterFrame): the frame interval, the battle speed option's
    // delay / 2 ms (0..75), and the time the last frame took to draw; both 0 at first (the runner draws
    // nothing and has no speed option). The battle mode sets them each pass.
    void SetFrameInterval(uint32_t nMilliseconds) { m_nFrameInterval = nMilliseconds; }
    void SetRenderTime(uint32_t nMilliseconds) { m_nRenderTime = nMilliseconds; }
    // The end: a peer's end message ends the battle here once this side has run the frames whose orders
    // it holds (its checks found a turn boundary without a record to apply; a peer that ended makes no
    // more), so that a battle that ends by itself (a side gone, the frame cap) ends on the same frame on
    // every peer; the local end is announced (AnnounceEnd) and the battle may be left once every remote
    // peer acknowledged it, or after the end wait.
    bool IsEndedElsewhere() const override { return m_bPeerEndReached; }
    bool MayLeave(uint32_t nNow) override;
    // How long a side that announced the end waits for the peers' acknowledgement before it leaves.
    static constexpr uint32_t END_WAIT_MS = 10000;
    void SetEndWait(uint32_t nMilliseconds) { m_nEndWaitMs = nMilliseconds; }

    // Whether any remote peer still takes part.
    bool HasRemotePeers() const;
    // Whether the last Check found the peer stalled at a boundary.
    bool IsStalled() const { return m_bStalled; }
    // The target time between frames from the last merged record applied (0 before), at most 1000.
    uint32_t GetTargetTime() const { return m_nTargetTime; }
    // This peer's measured frame time (ms), carried in its records.
    void SetLastFrameTime(uint32_t nMilliseconds) { m_nLastFrameTime = nMilliseconds; }

    // ---- the start handshake -----------------------------------------------------------------------------
    // Message 6 goes to every remote peer; StartState then resends it every READY_RESEND_MS to a peer that
    // has not acknowledged it, and answers STARTED once every active peer acknowledged it and sent its own
    // 6 (a peer that leaves counts as done), or START_FAILED after START_LIMIT_MS. Nothing blocks.
    enum EStartState : int32_t
    {
        START_WAITING = 0,
        STARTED = 1,
        START_FAILED = 2,
    };
    static constexpr uint32_t READY_RESEND_MS = 10000;
    static constexpr uint32_t START_LIMIT_MS = 60000;
    // Another limit, for a clock that runs faster than time (the runner's tests): the peers' set-up is
    // not faster for it.
    void SetStartLimit(uint32_t nMilliseconds) { m_nStartLimitMs = nMilliseconds; }
    void BeginStart(uint32_t nNow);
    EStartState StartState(uint32_t nNow);

    // ---- pacing -------------------------------------------------------------------------------------------
    // A network battle runs a frame every MIN_FRAME_TIME ms or more. After a frame that started at
    // nFrameStart and ended at nNow (plus nRenderTime drawing it): this peer's frame time := max(the
    // estimate, at least MIN_FRAME_TIME, nFrameInterval), and the answer is the earliest tick for the next
    // frame: nLastFrameTick + the target time from the host's last record (at least MIN_FRAME_TIME) + a draw
    // in [-50, 50] from the battle's stream 1 (local: it never changes the simulation). At a turn boundary
    // it also takes the boundary's state hash that the next check would take (the same state: the players
    // who left are handed to the computer first, as the check does), while the frame's reads are still
    // in the caches.
    static constexpr uint32_t MIN_FRAME_TIME = 100;
    uint32_t PaceAfterFrame(uint32_t nFrameStart, uint32_t nNow, uint32_t nRenderTime, uint32_t nFrameInterval,
                            uint32_t nLastFrameTick);

    // ---- the end handshake ------------------------------------------------------------------------------
    // The local side ends the battle: message 7 goes to every remote peer and again every END_RESEND_MS
    // (from Check) until acknowledged.
    void AnnounceEnd(uint32_t nNow) override;
    // The battle is over: the local side announced it, or a peer's message 7 arrived.
    bool IsBattleOver() const { return m_bBattleOver; }
    // The battle frame at which the first remote player was lost (left before the end), -1 while none;
    // that player (his name and slot; a default entry while none).
    int32_t GetPeerLostFrame() const;
    SLockstepPlayer GetLostPeer() const;
    // Whether the battle may be left: over, and every remote peer acknowledged the local end message
    // (a side that received the end leaves at once).
    bool CanLeave() const;

    // ---- the options indicator and the chat ----------------------------------------------------------------
    // The local player opened (true) or closed his options dialog: {11, 1 or 0} to every remote peer
    // (nothing without one). A peer's type 11 sets what IsPeerInOptions answers.
    void SendOptionsOpen(bool bOpen);
    bool IsPeerInOptions() const { return m_bPeerInOptions; }
    // A chat line to every remote peer: type 13 with the text (cut to CHAT_MAX_CHARS, zero-padded to
    // CHAT_MAX_CHARS + 1 units); Check sends it again every CHAT_RESEND_MS to a peer that has not
    // acknowledged it. False (nothing sent) for an empty line or without a remote peer.
    static constexpr size_t CHAT_MAX_CHARS = 255;
    static constexpr size_t CHAT_KEEP = 25; // received lines kept until taken
    static constexpr uint32_t CHAT_RESEND_MS = 5000;
    bool SendChat(const std::u16string& text, uint32_t nNow);
    // The chat lines received from the peers since the last call, oldest first (every line a check took
    // off the queue, however many arrived in one frame).
    std::vector<std::u16string> TakeChatLines();
    // The local player's session name (the chat prompt names him).
    const std::u16string& GetLocalName() const { return m_Local.name; }

    // ---- the state hash and desyncs -----------------------------------------------------------------------
    // The last HASH_HISTORY boundaries, oldest first.
    const std::deque<SLockstepTurnHash>& GetTurnHashes() const { return m_TurnHashes; }
    // The frame of the first desync found, -1 while none.
    int32_t GetDesyncFrame() const { return m_nDesyncFrame; }
    // Texts for the player (a peer left, the host changed, a desync), taken off: the English texts
    // (TakeNotices) or the notices by their texts (TakeNoticeRecords).
    std::vector<std::string> TakeNotices();
    std::vector<SLockstepNotice> TakeNoticeRecords();
    // The game's text ids of the notices.
    static constexpr int32_t TEXT_PLAYER_LEFT = 20209;
    static constexpr int32_t TEXT_ARMY_TO_COMPUTER = 20902;
    static constexpr int32_t TEXT_NEW_HOST = 20770;
    static constexpr int32_t TEXT_HOST_IS_LOCAL = 20771;
    // The notice's text for the player from the game's texts (lookUp: a text id's text, empty when the
    // game has none): a player who left "name\n20209\n20902\n"; the host here "20771"; another host
    // "20770\nname"; a desync its English text.
    static std::u16string FormatNotice(const SLockstepNotice& notice,
                                       const std::function<std::u16string(int32_t)>& lookUp);

    // ---- counters (diagnostics and tests) -----------------------------------------------------------
    struct SCounters
    {
        int nRecordsSent = 0;
        int nMergedApplied = 0;
        int nRequestsSent = 0;
        int nRepliesSent = 0;
        int nQueueDrops = 0;
        int nMessagesDropped = 0; // refused by a check (parser, slot, frame window)
        int nEntriesDropped = 0;  // order entries refused before merging or applying
        int nStalledChecks = 0;
    };
    SCounters GetCounters() const;

    // Whether a peer's order entry may enter the battle (checks that depend only on the entry and the
    // battle's players, so every peer decides alike): army order or division order for the sender's army,
    // or an ally order 13..17 for the sender's allied computer army; division 0..24; a known order type;
    // a target within +-ORDER_MAX_COORDINATE; a finite facing. nSenderArmy -1: any player's army (a
    // client checks the host's merged record). False with the reason.
    bool IsAcceptableEntry(const COrderInformation& entry, int32_t nSenderArmy, std::string& strReason) const;

private:
    struct SQueued
    {
        uint32_t nSender = 0;
        std::vector<uint8_t> bytes;
    };
    struct SPendingCompare
    {
        int32_t nCreationFrame = 0;
        uint32_t nDraws = 0;
        int32_t nHash = CMultiBttlFrameData::HASH_NOT_CARRIED;
        int32_t nSlot = -1;
    };

    // Under m_PlayersLock.
    const SLockstepPlayer* FindPlayerLocked(uint32_t nId) const;
    int32_t SlotOfLocked(uint32_t nId) const;

    void ProcessQueue();
    void HandleFrameRecord(int32_t nSlot, uint32_t nSender, std::unique_ptr<CMultiBttlFrameData> pRecord);
    void HandleRequest(int32_t nSlot, uint32_t nSender, int32_t nFrame);
    void HostMerge(int32_t nFrame, uint32_t nNow);
    void ClientSend(int32_t nHostSlot, uint32_t nHostId, int32_t nFrame, uint32_t nNow);
    void SendRecord(CMultiBttlFrameData& record, bool bReply, uint32_t nPlayer, int32_t nSlot, uint32_t nNow);
    void SendRequests(uint32_t nNow);
    void SendEnd(uint32_t nPlayer, int32_t nSlot, uint32_t nNow);
    void ApplyLeftPlayers();
    void NoteFrameState();
    // A peer ended the battle: whether this side has run out of frames to run (a turn boundary without
    // a record to apply), noted once.
    void NotePeerEnd(int32_t nCounter);
    bool IsEndedByPeer() const { return m_bBattleOver && !m_bEndAnnounced; }
    void NoteBoundaryHash();
    // What a check takes of the battle before anything else: the armies of players who left handed to
    // the computer, this frame's draw count and, at a boundary, its hash (also taken in the pacing after
    // the frame that made the boundary, so that the check finds it done).
    void TakeFrameState();
    void CompareRecord(const CMultiBttlFrameData& record, int32_t nSlot);
    void RunCompares();
    bool CompareNow(const SPendingCompare& compare);
    void ReportDesync(int32_t nFrame, const char* pszWhat);
    void DropEntries(COrderInformationList& list, int32_t nSenderArmy, int32_t nSlot);
    CMultiBttlFrameData* RecordToApply() const;
    void StampRecord(CMultiBttlFrameData& record) const;
    void AddNotice(SLockstepNotice notice);
    std::vector<int32_t> ActiveSlots() const;
    std::vector<SLockstepPlayer> CopyPlayers() const;
    void Acknowledge(uint32_t nPlayer, uint8_t nType);
    void SendChatTo(uint32_t nPlayer, int32_t nSlot, uint32_t nNow);
    void ResendChat(uint32_t nNow);

    CBattleSession& m_Session;
    IPeerPort& m_Port;

    // The players (under m_PlayersLock once the network thread runs).
    mutable std::mutex m_PlayersLock;
    std::vector<SLockstepPlayer> m_Players;     // the session's players still taking part
    std::vector<SLockstepPlayer> m_AllPlayers;  // every player of the battle's start (entry checks)
    std::vector<int32_t> m_ArmiesToComputer;    // armies of players who left, not yet handed over
    std::vector<SLockstepNotice> m_Notices;
    int32_t m_nPeerLostFrame = -1; // the first loss: its frame and the player
    SLockstepPlayer m_LostPeer;
    uint32_t m_nHostId = 0;
    bool m_bHasHost = false;
    SLockstepPlayer m_Local;
    std::atomic<bool> m_bHostMigrated{false};
    std::atomic<bool> m_bIsHost{false};

    // The receive queue (under m_QueueLock).
    mutable std::mutex m_QueueLock;
    std::vector<SQueued> m_Queue;

    // Flags the network thread sets.
    std::array<std::atomic<bool>, SLOT_COUNT> m_bReady{};
    std::array<std::atomic<bool>, SLOT_COUNT> m_bEndAcknowledged{};
    std::array<std::atomic<bool>, SLOT_COUNT> m_bReadyAcknowledged{};
    std::array<std::atomic<bool>, SLOT_COUNT> m_bChatAcknowledged{};
    std::atomic<bool> m_bBattleOver{false};
    // A peer's end message arrived (set on the network thread at once, before the queue hands it to the
    // main thread): a player who leaves after it is no loss.
    std::atomic<bool> m_bPeerEnded{false};
    // The battle frame the main thread last noted, for the network thread (a loss's frame).
    std::atomic<int32_t> m_nFrameNoted{0};
    std::atomic<int> m_nQueueDrops{0};
    std::atomic<int> m_nNetDropped{0};

    // Main-thread state.
    std::unique_ptr<CMultiBttlFrameData> m_pPending; // the local orders for the next record
    std::vector<std::unique_ptr<COrderInformation>> m_LocalHeld; // without remote peers
    CMultiBttlFrameDataList m_Sent;
    CMultiBttlFrameDataList m_Merged;
    std::array<CMultiBttlFrameDataList, SLOT_COUNT> m_Received;
    std::array<uint32_t, SLOT_COUNT> m_RequestStamp{NO_STAMP, NO_STAMP};
    std::array<uint32_t, SLOT_COUNT> m_EndStamp{NO_STAMP, NO_STAMP};
    bool m_bEndAnnounced = false;
    bool m_bPeerEndReached = false; // a peer ended the battle and its last record has been applied
    uint32_t m_nEndAnnouncedAt = 0;
    uint32_t m_nEndWaitMs = END_WAIT_MS;
    uint32_t m_nStartLimitMs = START_LIMIT_MS;
    bool m_bEndWaitLogged = false;
    bool m_bPaced = true;
    // The chat: the last line sent (its message bytes), its send stamps, the lines received; the
    // other player's options flag.
    std::vector<uint8_t> m_ChatMessage;
    std::array<uint32_t, SLOT_COUNT> m_ChatStamp{NO_STAMP, NO_STAMP};
    std::vector<std::u16string> m_ChatLines;
    bool m_bPeerInOptions = false;
    uint32_t m_nStartBegun = NO_STAMP;
    std::array<uint32_t, SLOT_COUNT> m_ReadyStamp{NO_STAMP, NO_STAMP};
    int32_t m_nCheckedBoundary = -1;
    bool m_bStalled = false;
    uint32_t m_nTargetTime = 0;
    uint32_t m_nLastFrameTime = INITIAL_FRAME_TIME;
    uint32_t m_nFrameInterval = 0;
    uint32_t m_nRenderTime = 0;
    SCounters m_Counters;

    // The state hash.
    std::deque<SLockstepTurnHash> m_TurnHashes;
    static constexpr int DRAW_RING = 128;
    std::array<int32_t, DRAW_RING> m_DrawFrames{};
    std::array<uint32_t, DRAW_RING> m_DrawCounts{};
    std::vector<SPendingCompare> m_Compares;
    int32_t m_nDesyncFrame = -1;
};
