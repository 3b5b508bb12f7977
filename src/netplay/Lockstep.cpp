/*
 * Keeps the battles of several machines in step by running the same orders after the same frames.
 * Local orders gather in m_pPending; a client sends them as a record for a boundary LEAD frames
 * ahead, the host merges the records of all peers into one and sends it back, and Feed queues it
 * on each machine. The network thread only sets flags, edits the player list and fills m_Queue;
 * Check, on the main thread, works that off. Start must succeed first; then each frame needs
 * Check, IsReady, Feed and AfterFrame in this order. Draw counts and state hashes travel in the
 * records to show where machines part.
 */
#include "netplay/Lockstep.h"

#include "netplay/NetMessages.h"

#include "army/Army.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"

#include <algorithm>
#include <cmath>

namespace
{

// Whether tick nNow is at least nMilliseconds after nStamp (the tick counter wraps).
bool IsOlderThan(uint32_t nStamp, uint32_t nNow, uint32_t nMilliseconds)
{
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. NO_STAMP is
    // never old, so callers that want a first send test for it themselves.
    return nStamp != CLockstep::NO_STAMP && nNow - nStamp >= nMilliseconds;
}

bool IsValidSlot(int32_t nSlot)
{
    // Guards the arrays indexed by slot, also against the -1 that SlotOfLocked gives for an
    // unknown player.
    return nSlot >= 0 && nSlot < CLockstep::SLOT_COUNT;
}

// The division order types the battle gives meaning to are single bits up to the battalions' attack.
bool IsKnownDivisionOrderType(int32_t nType)
{
    // Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, 6 & 5 is 4. Zero
    // would pass that test too, hence nType > 0.
    return nType > 0 && nType <= (1 << 17) && (nType & (nType - 1)) == 0;
}

// The army-order dispatcher's codes (CBattleSession::ExecuteArmyOrder): 0..10 and 12..18.
bool IsKnownArmyOrderType(int32_t nType)
{
    return nType >= 0 && nType <= 18 && nType != 11;
}

// Army orders that IsAcceptableEntry also lets through when they name the army of the sender's
// ally.
bool IsAllyOrderType(int32_t nType)
{
    return nType >= 13 && nType <= 17;
}

} // namespace

CLockstep::CLockstep(CBattleSession& session, IPeerPort& port) : m_Session(session), m_Port(port)
{
    // -1 marks a ring place as unused; with 0 there, CompareNow would take it for a noted frame 0.
    m_DrawFrames.fill(-1);
    for (auto& flag : m_bReady)
        flag = false;
    for (auto& flag : m_bEndAcknowledged)
        flag = false;
    for (auto& flag : m_bReadyAcknowledged)
        flag = false;
}

CLockstep::~CLockstep() = default;

bool CLockstep::AddPlayer(const SLockstepPlayer& player)
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    // Compared with m_AllPlayers, from which OnPlayerLeft removes nobody, so the id and slot of a
    // player who left cannot be taken again. Players without a valid slot are compared by id only.
    for (const SLockstepPlayer& other : m_AllPlayers)
        if (other.nId == player.nId || (IsValidSlot(player.nSlot) && other.nSlot == player.nSlot))
            return false;
    // m_Players shrinks when someone leaves and says who is waited for; m_AllPlayers stays whole
    // and says whose armies may get orders.
    m_AllPlayers.push_back(player);
    m_Players.push_back(player);
    if (player.bHost)
    {
        m_nHostId = player.nId;
        m_bHasHost = true;
    }
    if (player.bLocal)
    {
        m_Local = player;
        m_bIsHost = player.bHost;
    }
    return true;
}

bool CLockstep::IsHost() const
{
    return m_bIsHost;
}

// The caller holds m_PlayersLock and uses the pointer only while it does: a player leaving on the
// network thread erases from this vector.
const SLockstepPlayer* CLockstep::FindPlayerLocked(uint32_t nId) const
{
    for (const SLockstepPlayer& player : m_Players)
        if (player.nId == nId)
            return &player;
    return nullptr;
}

int32_t CLockstep::SlotOfLocked(uint32_t nId) const
{
    const SLockstepPlayer* pPlayer = FindPlayerLocked(nId);
    return pPlayer != nullptr ? pPlayer->nSlot : -1;
}

// A copy lets callers send to the players without holding the lock during the send.
std::vector<SLockstepPlayer> CLockstep::CopyPlayers() const
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    return m_Players;
}

void CLockstep::Acknowledge(uint32_t nPlayer, uint8_t nType)
{
    // The second byte names the message that is acknowledged; OnReceive reads it back as nValue.
    const uint8_t ack[2] = {NETMSG_ACK, nType};
    m_Port.SendTo(nPlayer, ack);
}

// Takes m_PlayersLock itself, so it must not be called with that lock held. The result leaves out
// the local player and is sorted, so the order of joining does not matter.
std::vector<int32_t> CLockstep::ActiveSlots() const
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    std::vector<int32_t> slots;
    for (const SLockstepPlayer& player : m_Players)
        if (!player.bLocal && IsValidSlot(player.nSlot))
            slots.push_back(player.nSlot);
    std::sort(slots.begin(), slots.end());
    return slots;
}

bool CLockstep::HasRemotePeers() const
{
    return !ActiveSlots().empty();
}

// Takes no lock: the caller must already hold m_PlayersLock, as TakeNoticeRecords empties the same
// list under it.
void CLockstep::AddNotice(SLockstepNotice notice)
{
    m_Notices.push_back(std::move(notice));
}

std::vector<SLockstepNotice> CLockstep::TakeNoticeRecords()
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    std::vector<SLockstepNotice> notices;
    // The swap hands each notice out once and keeps the lock short.
    notices.swap(m_Notices);
    return notices;
}

// Empties the same list as TakeNoticeRecords, so a notice taken here as text is gone for a caller
// of the other.
std::vector<std::string> CLockstep::TakeNotices()
{
    std::vector<std::string> texts;
    for (SLockstepNotice& notice : TakeNoticeRecords())
        texts.push_back(std::move(notice.strText));
    return texts;
}

std::u16string CLockstep::FormatNotice(const SLockstepNotice& notice,
                                       const std::function<std::u16string(int32_t)>& lookUp)
{
    switch (notice.eKind)
    {
    case SLockstepNotice::PLAYER_LEFT:
        return notice.name + u"\n" + lookUp(TEXT_PLAYER_LEFT) + u"\n" + lookUp(TEXT_ARMY_TO_COMPUTER) + u"\n";
    case SLockstepNotice::HOST_IS_LOCAL:
        return lookUp(TEXT_HOST_IS_LOCAL);
    case SLockstepNotice::HOST_CHANGED:
        return lookUp(TEXT_NEW_HOST) + u"\n" + notice.name;
    case SLockstepNotice::DESYNC:
        break;
    }
    // The English text is ASCII.
    return std::u16string(notice.strText.begin(), notice.strText.end());
}

CLockstep::SCounters CLockstep::GetCounters() const
{
    // Drops seen by the network thread are counted apart, so that m_Counters is written by the
    // main thread alone; the two are joined only in this copy.
    SCounters counters = m_Counters;
    counters.nQueueDrops = m_nQueueDrops;
    counters.nMessagesDropped += m_nNetDropped;
    return counters;
}

// ---- the network thread ------------------------------------------------------------------------------

void CLockstep::OnReceive(uint32_t nSender, const uint8_t* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0)
        return;
    int32_t nSlot = -1;
    {
        std::lock_guard<std::mutex> lock(m_PlayersLock);
        nSlot = SlotOfLocked(nSender);
    }
    const uint8_t nType = pData[0];
    // Handled here instead of through the queue: StartState waits on these flags and never empties
    // the queue, and an acknowledgement must get through even when the queue is full.
    if (nType == NETMSG_READY || nType == NETMSG_ACK)
    {
        CNetMessage message;
        std::string strCheck;
        if (!NETMSG_Parse(pData, nSize, NETMODE_BATTLE, message, strCheck))
        {
            WLIB_Log(75, "Lockstep: message %u from player %u dropped: %s\n", nType, nSender, strCheck.c_str());
            ++m_nNetDropped;
            return;
        }
        if (!IsValidSlot(nSlot))
        {
            WLIB_Log(75, "Lockstep: message %u from player %u without a slot dropped\n", nType, nSender);
            ++m_nNetDropped;
            return;
        }
        if (nType == NETMSG_READY)
        {
            // Answered every time, also for a repeat, because the sender goes on sending until an
            // acknowledgement reaches him.
            Acknowledge(nSender, NETMSG_READY);
            m_bReady[nSlot] = true;
        }
        else if (message.nValue == NETMSG_BATTLE_OVER)
            m_bEndAcknowledged[nSlot] = true;
        else if (message.nValue == NETMSG_READY)
            m_bReadyAcknowledged[nSlot] = true;
        else if (message.nValue == NETMSG_CHAT)
            m_bChatAcknowledged[nSlot] = true;
        return;
    }
    if (nType == NETMSG_BATTLE_OVER && IsValidSlot(nSlot) && nSize == 1)
        m_bPeerEnded = true; // a player who leaves from now on goes home after the end, however full the queue
    std::lock_guard<std::mutex> lock(m_QueueLock);
    // The newest message is the one dropped. A lost frame record is not fatal: the machine that
    // misses it stalls at the boundary and SendRequests asks for it.
    if (static_cast<int>(m_Queue.size()) >= QUEUE_SIZE)
    {
        ++m_nQueueDrops;
        WLIB_Log(75, "Lockstep: receive queue full, message %u from player %u dropped\n", nType, nSender);
        return;
    }
    // The bytes are copied, so pData need not outlive the call.
    m_Queue.push_back(SQueued{nSender, std::vector<uint8_t>(pData, pData + nSize)});
}

void CLockstep::OnPlayerLeft(uint32_t nPlayer)
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    auto it = std::find_if(m_Players.begin(), m_Players.end(),
                           [nPlayer](const SLockstepPlayer& p) { return p.nId == nPlayer; });
    if (it == m_Players.end())
        return;
    // Copied before the erase, which makes the iterator invalid.
    const SLockstepPlayer player = *it;
    m_Players.erase(it);
    if (player.bLocal)
        return;
    if (IsValidSlot(player.nSlot))
    {
        // The main thread may still be working on a CopyPlayers list that has him in it; with
        // these flags set it does not wait for him or send to him again.
        m_bReady[player.nSlot] = true;
        m_bReadyAcknowledged[player.nSlot] = true;
        m_bEndAcknowledged[player.nSlot] = true;
    }
    const std::string strName = WLIB_WideToUtf8String(player.name);
    if (m_bBattleOver || m_bPeerEnded)
    {
        // The battle is over on this side: he goes home, as every peer does at the end. The battle
        // stays as it ended (no army changes hands).
        WLIB_Log(WLIB_LOG_TRACE, "Lockstep: player %s (slot %d, army %d) left after the end of the battle\n",
                 strName.c_str(), player.nSlot, player.nArmyId);
        return;
    }
    // A lost peer: the battle goes on without him.
    const int32_t nFrame = m_nFrameNoted;
    // Only noted here. The army itself belongs to the main thread, which hands it over between
    // frames in ApplyLeftPlayers.
    if (player.nArmyId >= 0)
        m_ArmiesToComputer.push_back(player.nArmyId);
    // With several losses the first frame and player are kept.
    if (m_nPeerLostFrame < 0)
    {
        m_nPeerLostFrame = nFrame;
        m_LostPeer = player;
    }
    WLIB_Log(WLIB_LOG_WARNING,
             "Lockstep: player %s (slot %d, army %d) left at frame %d: his army passes to the computer\n",
             strName.c_str(), player.nSlot, player.nArmyId, nFrame);
    SLockstepNotice notice;
    notice.eKind = SLockstepNotice::PLAYER_LEFT;
    notice.name = player.name;
    notice.nFrame = nFrame;
    notice.strText =
        "Player " + strName + " left at frame " + std::to_string(nFrame) + ": his army passes to the computer.";
    AddNotice(std::move(notice));
}

int32_t CLockstep::GetPeerLostFrame() const
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    return m_nPeerLostFrame;
}

SLockstepPlayer CLockstep::GetLostPeer() const
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    return m_LostPeer;
}

void CLockstep::OnHostMigrated(uint32_t nNewHost)
{
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    m_nHostId = nNewHost;
    m_bHasHost = true;
    for (SLockstepPlayer& player : m_Players)
        player.bHost = player.nId == nNewHost;
    // The record lists have no lock of their own, so Check clears them on the main thread when it
    // finds this flag.
    m_bHostMigrated = true;
    if (m_Local.nId == nNewHost)
    {
        m_Local.bHost = true;
        m_bIsHost = true;
    }
    // Comes after the host fields are updated: the change counts in any case, only the notice is
    // left out.
    if (m_bBattleOver || m_bPeerEnded)
    {
        // The host went home after the end: no news for the player.
        WLIB_Log(WLIB_LOG_TRACE, "Lockstep: host migrated to player %u after the end of the battle\n", nNewHost);
        return;
    }
    SLockstepNotice notice;
    if (m_Local.nId == nNewHost)
    {
        notice.eKind = SLockstepNotice::HOST_IS_LOCAL;
        notice.strText = "You are now the host of the game.";
    }
    else
    {
        notice.eKind = SLockstepNotice::HOST_CHANGED;
        // The new host may be missing from the list; the notice then goes out with an empty name.
        if (const SLockstepPlayer* pHost = FindPlayerLocked(nNewHost))
            notice.name = pHost->name;
        notice.strText = "The host of the game changed.";
    }
    AddNotice(std::move(notice));
    WLIB_Log(50, "Lockstep: host migrated to player %u\n", nNewHost);
}

// ---- the main thread ---------------------------------------------------------------------------------

void CLockstep::GiveLocalOrder(COrderInformation* pEntry)
{
    // From here on the entry belongs to this object: to m_LocalHeld or to the pending record.
    if (pEntry == nullptr)
        return;
    // With no peer there is nobody to agree with, so the order skips the turns and goes in at the
    // next Feed.
    if (!HasRemotePeers())
    {
        m_LocalHeld.emplace_back(pEntry);
        return;
    }
    // The record has no frame number yet; ClientSend sets one, while HostMerge moves the entries
    // into its own merged record.
    if (!m_pPending)
        m_pPending = std::make_unique<CMultiBttlFrameData>();
    m_pPending->m_Orders.InsertSorted(pEntry);
}

void CLockstep::ApplyLeftPlayers()
{
    std::vector<int32_t> armies;
    {
        std::lock_guard<std::mutex> lock(m_PlayersLock);
        armies.swap(m_ArmiesToComputer);
    }
    for (int32_t nArmy : armies)
    {
        CArmy* pArmy = m_Session.GetBattlefield().GetArmies().FindByID(nArmy);
        // Clears only the human mark and passes the army's present player slot back unchanged.
        if (pArmy != nullptr)
            pArmy->SetHuman(false, pArmy->GetPlayerSlot());
        WLIB_Log(50, "Lockstep: army %d passes to the computer at frame %d\n", nArmy, m_Session.GetBattleFrame());
    }
}

void CLockstep::TakeFrameState()
{
    // Before the hash, so that the boundary is hashed with the army already handed over.
    ApplyLeftPlayers();
    NoteFrameState();
    NoteBoundaryHash();
}

void CLockstep::NoteFrameState()
{
    const int32_t nFrame = m_Session.GetBattleFrame();
    // The ring holds the last DRAW_RING frames. The frame number is stored beside the count, so
    // CompareNow can tell whether the place still belongs to the frame it asks for.
    const int i = nFrame % DRAW_RING;
    m_DrawFrames[i] = nFrame;
    m_DrawCounts[i] = m_Session.GetDraws();
    m_nFrameNoted = nFrame;
}

void CLockstep::NoteBoundaryHash()
{
    const int32_t nFrame = m_Session.GetBattleFrame();
    // Check may run many times at one boundary and PaceAfterFrame comes here as well; only the
    // first visit hashes, and the list stays in ascending order.
    if (nFrame % TURN_LENGTH != 0 || (!m_TurnHashes.empty() && m_TurnHashes.back().nFrame >= nFrame))
        return;
    SLockstepTurnHash turn;
    turn.nFrame = nFrame;
    // Brought into the form the records carry, since CompareNow sets it against a hash that came
    // in a record.
    turn.nHash = static_cast<uint32_t>(CMultiBttlFrameData::CarriedHash(m_Session.Hash()));
    turn.nDraws = m_Session.GetDraws();
    WLIB_Log(50, "Lockstep turn: frame %d hash %08x draws %u\n", turn.nFrame, turn.nHash, turn.nDraws);
    m_TurnHashes.push_back(turn);
    while (static_cast<int>(m_TurnHashes.size()) > HASH_HISTORY)
        m_TurnHashes.pop_front();
}

// A record for boundary F carries the maker's state at boundary F - LEAD: a client makes it there, and
// the host merges it once it has passed that boundary (it merges F only from turn F - LEAD on), however
// late in its turn the clients' records arrive. So both peers compare the same boundaries, one per turn,
// in order, and the first one that differs is the one both report. A record made where that boundary is
// no longer kept (it cannot be, in a running battle) carries the frame it was made at and no hash.
void CLockstep::StampRecord(CMultiBttlFrameData& record) const
{
    const int32_t nBoundary = record.m_nFrame - LEAD;
    // Searched from the newest end, where the wanted boundary is likely to be.
    for (auto it = m_TurnHashes.rbegin(); it != m_TurnHashes.rend(); ++it)
        if (it->nFrame == nBoundary)
        {
            record.m_nCreationFrame = nBoundary;
            record.m_nDrawCount = static_cast<int32_t>(it->nDraws);
            record.m_nStateHash = static_cast<int32_t>(it->nHash);
            return;
        }
    // Fallback when the boundary is not in the list: the peer can then compare the draw count, and
    // CompareNow skips the hash.
    const int32_t nFrame = m_Session.GetBattleFrame();
    record.m_nCreationFrame = nFrame;
    record.m_nDrawCount = static_cast<int32_t>(m_Session.GetDraws());
    record.m_nStateHash = CMultiBttlFrameData::HASH_NOT_CARRIED;
    // If the present frame is itself the newest hashed boundary, its hash goes along after all.
    if (!m_TurnHashes.empty() && m_TurnHashes.back().nFrame == nFrame)
        record.m_nStateHash = static_cast<int32_t>(m_TurnHashes.back().nHash);
}

bool CLockstep::Check(uint32_t nNow)
{
    // First, because the records made and the compares run below need this frame's count and hash.
    TakeFrameState();
    const int32_t nCounter = m_Session.GetBattleFrame();
    const bool bBoundary = nCounter % TURN_LENGTH == 0;
    const std::vector<int32_t> slots = ActiveSlots();

    // The end: resend message 7 to every peer that has not acknowledged it.
    if (m_bEndAnnounced)
    {
        const std::vector<SLockstepPlayer> players = CopyPlayers();
        // The stamp test keeps the message from going out on every pass; NO_STAMP is asked for
        // separately, as IsOlderThan says false for it.
        for (const SLockstepPlayer& player : players)
            if (!player.bLocal && IsValidSlot(player.nSlot) && !m_bEndAcknowledged[player.nSlot] &&
                (m_EndStamp[player.nSlot] == NO_STAMP || IsOlderThan(m_EndStamp[player.nSlot], nNow, END_RESEND_MS)))
                SendEnd(player.nId, player.nSlot, nNow);
    }

    ResendChat(nNow);

    if (slots.empty())
    {
        // Nobody left to wait for: the queue is only emptied (an acknowledgement may still come).
        ProcessQueue();
        m_nCheckedBoundary = bBoundary ? nCounter : m_nCheckedBoundary;
        m_bStalled = false;
        NotePeerEnd(nCounter);
        // Normally true with no peer left; false at a boundary for which a peer that ended the
        // battle made no record.
        return IsReady(nCounter + 1);
    }

    // Before merging and the stall test, so that records which have just arrived count in this
    // pass.
    ProcessQueue();

    int32_t nHostSlot = -1;
    uint32_t nHostId = 0;
    {
        std::lock_guard<std::mutex> lock(m_PlayersLock);
        if (m_bHasHost)
        {
            const SLockstepPlayer* pHost = FindPlayerLocked(m_nHostId);
            // The old host may have left before a new one is named. nHostSlot then stays -1 and a
            // client sends nothing in this pass.
            if (pHost != nullptr)
            {
                nHostSlot = pHost->nSlot;
                nHostId = pHost->nId;
            }
        }
    }
    // Rounds down to the turn's first frame: with a turn length of, say, 4, frame 10 gives 8.
    const int32_t nTurnStart = nCounter - nCounter % TURN_LENGTH;
    if (m_bHostMigrated.exchange(false))
    {
        // m_Sent holds a client's own records but a host's merged ones. Without clearing it, a
        // client that became host would apply its own old records as if they were merged.
        m_Sent.Clear(true);
        m_Merged.Clear(true);
        for (auto& list : m_Received)
            list.Clear(true);
        m_RequestStamp.fill(NO_STAMP);
        WLIB_Log(50, "Lockstep: host migrated, record lists cleared at frame %d\n", nCounter);
        // Makes the record for the present turn again for the new host; ClientSend does not turn
        // it down, as m_Sent was just emptied.
        if (!IsHost() && IsValidSlot(nHostSlot))
            ClientSend(nHostSlot, nHostId, nTurnStart + LEAD, nNow);
    }

    if (IsHost())
    {
        // The frame numbers are collected first because HostMerge removes records from the very
        // lists walked here.
        std::vector<int32_t> frames;
        for (int32_t nSlot : slots)
            for (const CMultiBttlFrameData* pRecord : m_Received[nSlot])
                if (std::find(frames.begin(), frames.end(), pRecord->m_nFrame) == frames.end())
                    frames.push_back(pRecord->m_nFrame);
        // Later frames wait: the host has not yet passed the boundary whose state StampRecord must
        // put into them.
        for (int32_t nFrame : frames)
            if (nFrame <= nTurnStart + LEAD)
                HostMerge(nFrame, nNow);
    }
    else if (bBoundary && IsValidSlot(nHostSlot))
        ClientSend(nHostSlot, nHostId, nCounter + LEAD, nNow);

    // Compares put off earlier may now be possible, as this pass has noted the present frame.
    RunCompares();

    // Set after the sending above; until then IsReady holds back the frame that follows this
    // boundary.
    if (bBoundary)
        m_nCheckedBoundary = nCounter;
    // The battle waits at a boundary while its merged record is missing. Boundary 0 needs none.
    m_bStalled = bBoundary && nCounter > 0 && RecordToApply() == nullptr;
    if (m_bStalled)
    {
        ++m_Counters.nStalledChecks;
        if (IsHost())
        {
            // Without a stamp IsOlderThan would stay false and no request would ever go out. The
            // host starts the clock for the slots whose record is missing, a client for the host.
            for (int32_t nSlot : slots)
                if (m_Received[nSlot].Find(nCounter) == nullptr && m_RequestStamp[nSlot] == NO_STAMP)
                    m_RequestStamp[nSlot] = nNow; // the stall's start counts as the last send
        }
        else if (IsValidSlot(nHostSlot) && m_RequestStamp[nHostSlot] == NO_STAMP)
            m_RequestStamp[nHostSlot] = nNow;
        if (!IsEndedByPeer())
            SendRequests(nNow); // a peer that ended makes no more records
    }
    NotePeerEnd(nCounter);
    return !m_bStalled;
}

void CLockstep::NotePeerEnd(int32_t nCounter)
{
    // The end is reached at the first boundary after 0 for which no record came. Records already
    // here are still played, so the machines stop after the same orders.
    if (!IsEndedByPeer() || m_bPeerEndReached || nCounter % TURN_LENGTH != 0 || nCounter == 0 ||
        RecordToApply() != nullptr)
        return;
    m_bPeerEndReached = true;
    WLIB_Log(50, "Lockstep: the battle ends at frame %d, the last frame whose orders the peers made\n", nCounter);
}

// On the host the merged records lie in m_Sent, on a client in m_Merged. The list goes on owning
// the record returned.
CMultiBttlFrameData* CLockstep::RecordToApply() const
{
    const int32_t nCounter = m_Session.GetBattleFrame();
    return IsHost() ? m_Sent.Find(nCounter) : m_Merged.Find(nCounter);
}

bool CLockstep::IsReady(int32_t nFrame) const
{
    // nFrame is the frame to run next; the orders for it belong to the boundary just before it.
    // Frames inside a turn need no record.
    const int32_t nCounter = nFrame - 1;
    if (nCounter % TURN_LENGTH != 0)
        return true;
    if (m_nCheckedBoundary != nCounter)
        return false; // the boundary's work (the client's record, the hash) is not done yet
    if (nCounter == 0 || (!HasRemotePeers() && !IsEndedByPeer()))
        return true;
    // A battle that a peer ended runs no further than the records it made, even once he has gone.
    return RecordToApply() != nullptr;
}

void CLockstep::Feed(int32_t nFrame, CBattleSession& session)
{
    const int32_t nCounter = nFrame - 1;
    // Notes the draw count before the frame runs, the same moment at which the peers note theirs.
    NoteFrameState();
    // release passes the ownership to the session; the clear below only removes the emptied
    // pointers.
    for (auto& pEntry : m_LocalHeld)
        session.QueueOrder(pEntry.release());
    m_LocalHeld.clear();
    if (nCounter % TURN_LENGTH != 0 || nCounter == 0)
        return;
    CMultiBttlFrameData* pRecord = RecordToApply();
    if (pRecord == nullptr)
        return;
    // Capped again, so that no record can slow the pacing beyond MAX_TARGET_TIME.
    m_nTargetTime = std::min(pRecord->m_dwTargetTime, MAX_TARGET_TIME);
    WLIB_Log(25, "Setting target multiplayer ticks between frames to %u\n", m_nTargetTime);
    // With army -1 an entry may be for the army of any player, as a merged record mixes them all.
    // The host has checked its entries by sender before merging.
    if (!IsHost())
        DropEntries(pRecord->m_Orders, -1, -1);
    for (const COrderInformation* pEntry : pRecord->m_Orders)
    {
        // The session gets copies because the host keeps the record in m_Sent to answer requests
        // for it.
        auto* pCopy = new COrderInformation;
        pCopy->Copy(*pEntry);
        session.QueueOrder(pCopy);
    }
    ++m_Counters.nMergedApplied;
    if (!IsHost())
    {
        // Remove only takes the record off the list, so it has to be deleted as well.
        m_Merged.Remove(pRecord);
        delete pRecord;
    }
}

// ---- the receive queue -------------------------------------------------------------------------------

void CLockstep::ProcessQueue()
{
    std::vector<SQueued> queue;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        // Swapped out, so the network thread can go on queueing while the messages are worked
        // through.
        queue.swap(m_Queue);
    }
    for (SQueued& queued : queue)
    {
        int32_t nSlot = -1;
        {
            std::lock_guard<std::mutex> lock(m_PlayersLock);
            // Looked up now and not on arrival: a sender who has left since has no slot any more,
            // and his records and chat lines are dropped.
            nSlot = SlotOfLocked(queued.nSender);
        }
        CNetMessage message;
        std::string strCheck;
        if (!NETMSG_Parse(queued.bytes.data(), queued.bytes.size(), NETMODE_BATTLE, message, strCheck))
        {
            WLIB_Log(75, "Lockstep: message %u from player %u dropped: %s\n", queued.bytes[0], queued.nSender,
                     strCheck.c_str());
            ++m_Counters.nMessagesDropped;
            continue;
        }
        switch (message.nType)
        {
        case NETMSG_BATTLE_OVER:
        {
            // Over before the acknowledgement goes: the peer leaves once it has it, and his leave must
            // find the battle over.
            m_bBattleOver = true;
            Acknowledge(queued.nSender, NETMSG_BATTLE_OVER);
            WLIB_Log(50, "Lockstep: the battle is over (player %u ended it)\n", queued.nSender);
            break;
        }
        case NETMSG_FRAME:
            HandleFrameRecord(nSlot, queued.nSender, std::move(message.pFrame));
            break;
        case NETMSG_FRAME_REQUEST:
            HandleRequest(nSlot, queued.nSender, message.nValue);
            break;
        case NETMSG_CHAT:
            if (!IsValidSlot(nSlot))
            {
                WLIB_Log(75, "Lockstep: chat line from player %u without a slot dropped\n", queued.nSender);
                ++m_Counters.nMessagesDropped;
                break;
            }
            Acknowledge(queued.nSender, NETMSG_CHAT);
            // An empty line is acknowledged, so that it is not sent again, but not kept.
            if (!message.strChat.empty())
            {
                // Lines wait until the battle takes them; a battle that never does keeps only the newest.
                if (m_ChatLines.size() >= CHAT_KEEP)
                    m_ChatLines.erase(m_ChatLines.begin());
                m_ChatLines.push_back(std::move(message.strChat));
            }
            break;
        case NETMSG_OPTIONS_DIALOG:
            if (!IsValidSlot(nSlot))
            {
                WLIB_Log(75, "Lockstep: options flag from player %u without a slot dropped\n", queued.nSender);
                ++m_Counters.nMessagesDropped;
                break;
            }
            WLIB_Log(25, "OPTS rece %d\n", message.nValue);
            m_bPeerInOptions = message.nValue != 0;
            break;
        case NETMSG_PING:
            Acknowledge(queued.nSender, NETMSG_PING);
            break;
        default:
            break;
        }
    }
}

void CLockstep::HandleFrameRecord(int32_t nSlot, uint32_t nSender, std::unique_ptr<CMultiBttlFrameData> pRecord)
{
    const int32_t nCounter = m_Session.GetBattleFrame();
    WLIB_Log(25, "Received ready for frame %d message from player with index %d. GetTickCount == %u.\n",
             pRecord->m_nFrame, nSlot, GetTickCount());
    if (!IsValidSlot(nSlot))
    {
        WLIB_Log(75, "Lockstep: frame record %d from player %u without a slot dropped\n", pRecord->m_nFrame, nSender);
        ++m_Counters.nMessagesDropped;
        return;
    }
    // A record for a past frame can no longer be applied, and the upper bound keeps a peer from
    // filling the lists with far frames. The present frame itself is still accepted.
    if (pRecord->m_nFrame < nCounter || pRecord->m_nFrame > nCounter + MAX_RECORD_AHEAD)
    {
        WLIB_Log(75, "%s: frame record %d outside [%d, %d] dropped\n", IsHost() ? "HOST" : "CLIENT",
                 pRecord->m_nFrame, nCounter, nCounter + MAX_RECORD_AHEAD);
        ++m_Counters.nMessagesDropped;
        return;
    }
    // Limited on arrival, before HostMerge takes the largest of these times as everyone's target.
    pRecord->m_dwTargetTime = std::min(pRecord->m_dwTargetTime, MAX_TARGET_TIME);
    pRecord->m_dwOwnFrameTime = std::min(pRecord->m_dwOwnFrameTime, MAX_TARGET_TIME);
    // Before the record is stored, as it may be merged and deleted later; this also compares a
    // record that turns out to be a repeat.
    CompareRecord(*pRecord, nSlot);
    if (IsHost())
    {
        int32_t nArmy = -1;
        {
            std::lock_guard<std::mutex> lock(m_PlayersLock);
            const SLockstepPlayer* pPlayer = FindPlayerLocked(nSender);
            nArmy = pPlayer != nullptr ? pPlayer->nArmyId : -1;
        }
        DropEntries(pRecord->m_Orders, nArmy, nSlot);
        WLIB_Log(25, "HOST: Adding frame %d to list.\n", pRecord->m_nFrame);
        // Insert says whether the list took the record. Only then is it released; otherwise the
        // unique_ptr frees it at the end.
        if (m_Received[nSlot].Insert(pRecord.get()))
            pRecord.release();
    }
    else
    {
        WLIB_Log(25, "CLIENT: Received merged frame %d from host\n", pRecord->m_nFrame);
        if (m_Merged.Insert(pRecord.get()))
            pRecord.release();
    }
    // A record for a frame already held (a reply that crossed the original, or a peer sending one twice):
    // the first one stays.
    if (pRecord)
        WLIB_Log(50, "%s: a second frame record %d from player %u dropped\n", IsHost() ? "HOST" : "CLIENT",
                 pRecord->m_nFrame, nSender);
}

void CLockstep::HandleRequest(int32_t nSlot, uint32_t nSender, int32_t nFrame)
{
    WLIB_Log(50, "Received request for sending frame %d message\n", nFrame);
    // The same search serves both roles: the host finds its merged record here, a client the one
    // it made itself.
    CMultiBttlFrameData* pRecord = m_Sent.Find(nFrame);
    if (pRecord == nullptr)
    {
        WLIB_Log(50, "We do not have this frame in our sent list\n");
        return;
    }
    SendRecord(*pRecord, true, nSender, nSlot, GetTickCount());
}

// Pops every entry, deletes those refused and sorts the others back in by way of a second list.
// nSenderArmy -1 allows the armies of all players; nSlot is only for the log.
void CLockstep::DropEntries(COrderInformationList& list, int32_t nSenderArmy, int32_t nSlot)
{
    COrderInformationList kept;
    while (COrderInformation* pEntry = list.PopFront())
    {
        std::string strReason;
        if (IsAcceptableEntry(*pEntry, nSenderArmy, strReason))
        {
            kept.InsertSorted(pEntry);
            continue;
        }
        WLIB_Log(75, "Lockstep: order entry (army %d, division %d) from slot %d dropped: %s\n", pEntry->m_nArmyId,
                 pEntry->m_nDivision, nSlot, strReason.c_str());
        ++m_Counters.nEntriesDropped;
        delete pEntry;
    }
    while (COrderInformation* pEntry = kept.PopFront())
        list.InsertSorted(pEntry);
}

bool CLockstep::IsAcceptableEntry(const COrderInformation& entry, int32_t nSenderArmy, std::string& strReason) const
{
    const COrder* pOrder = entry.GetOrder();
    if (pOrder == nullptr)
    {
        strReason = "no order";
        return false;
    }
    const bool bArmyOrder = pOrder->IsArmyOrder();
    const int32_t nType = pOrder->GetType();
    // Army and division orders number their types differently: 3 is a known army order, but as a
    // division order it has two bits set and is refused.
    if (bArmyOrder ? !IsKnownArmyOrderType(nType) : !IsKnownDivisionOrderType(nType))
    {
        strReason = "unknown order type " + std::to_string(nType);
        return false;
    }
    if (entry.m_nDivision < 0 || entry.m_nDivision >= COrderInformationList::DIVISION_COUNT)
    {
        // Only an army order may do without a division, and then it must say -1.
        if (!bArmyOrder || entry.m_nDivision != -1)
        {
            strReason = "division " + std::to_string(entry.m_nDivision);
            return false;
        }
    }
    const CPt2i target = pOrder->GetTargetPt();
    // Widened first, because the absolute value of the smallest 32-bit number does not fit into 32
    // bits.
    if (std::abs(static_cast<int64_t>(target.x)) > ORDER_MAX_COORDINATE ||
        std::abs(static_cast<int64_t>(target.y)) > ORDER_MAX_COORDINATE)
    {
        strReason = "target out of range";
        return false;
    }
    if (!std::isfinite(pOrder->GetFacing().GetDegrees()))
    {
        strReason = "facing not finite";
        return false;
    }
    const bool bAllyOrder = bArmyOrder && IsAllyOrderType(nType);
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    // Uses the full list, so that orders a player gave before he left still pass while his records
    // are on their way.
    for (const SLockstepPlayer& player : m_AllPlayers)
    {
        if (nSenderArmy != -1 && player.nArmyId != nSenderArmy)
            continue;
        if (player.nArmyId == entry.m_nArmyId)
            return true;
        // The ally's army counts only for the ally order types, and a negative ally id means there
        // is none.
        if (bAllyOrder && player.nAllyArmyId >= 0 && player.nAllyArmyId == entry.m_nArmyId)
            return true;
    }
    strReason = "army " + std::to_string(entry.m_nArmyId) + " is not the sender's";
    return false;
}

// ---- merging and sending -----------------------------------------------------------------------------

void CLockstep::HostMerge(int32_t nFrame, uint32_t nNow)
{
    // A frame is merged once. A second merge would lack the entries already moved and give the
    // peers another record for the same frame.
    if (m_Sent.Find(nFrame) != nullptr)
    {
        WLIB_Log(25,
                 "MP_HostMergingFrameData(): found frame %d in our list of recently sent frames so we just exited "
                 "this fcn without doing anything!\n",
                 nFrame);
        return;
    }
    const std::vector<int32_t> slots = ActiveSlots();
    // Every active slot must have delivered. A player who left is no longer among the slots and
    // holds nothing up.
    for (int32_t nSlot : slots)
        if (m_Received[nSlot].Find(nFrame) == nullptr)
            return; // tried again on the next check
    auto pMerged = std::make_unique<CMultiBttlFrameData>();
    pMerged->m_nFrame = nFrame;
    StampRecord(*pMerged);
    uint32_t nTarget = m_nLastFrameTime;
    if (m_pPending)
    {
        // The host's own entries pass the same checks as every client applies to the merged record.
        DropEntries(m_pPending->m_Orders, m_Local.nArmyId, m_Local.nSlot);
        while (COrderInformation* pEntry = m_pPending->m_Orders.PopFront())
            pMerged->m_Orders.InsertSorted(pEntry);
        // Emptied, so that the host's orders go into this one record and no later one.
        m_pPending.reset();
    }
    for (int32_t nSlot : slots)
    {
        CMultiBttlFrameData* pRecord = m_Received[nSlot].Find(nFrame);
        while (COrderInformation* pEntry = pRecord->m_Orders.PopFront())
            pMerged->m_Orders.InsertSorted(pEntry);
        // The slowest machine sets the pace: with frame times of 40, 55 and 48 the target becomes
        // 55, within MAX_TARGET_TIME.
        nTarget = std::max(nTarget, pRecord->m_dwOwnFrameTime);
        m_Received[nSlot].Remove(pRecord);
        delete pRecord;
    }
    // Every entry takes the boundary's frame: it runs in the frame after it on every peer.
    COrderInformationList sorted;
    // Taken out and sorted in again instead of changed in place, so that the order of the list is
    // made with the new start frame.
    while (COrderInformation* pEntry = pMerged->m_Orders.PopFront())
    {
        pEntry->m_nStartFrame = nFrame;
        sorted.InsertSorted(pEntry);
    }
    while (COrderInformation* pEntry = sorted.PopFront())
        pMerged->m_Orders.InsertSorted(pEntry);
    pMerged->m_dwTargetTime = std::min(nTarget, MAX_TARGET_TIME);
    pMerged->m_dwOwnFrameTime = m_nLastFrameTime;
    pMerged->m_nLead = LEAD;
    SendRecord(*pMerged, false, 0, -1, nNow);
    // m_Sent owns the record from here on; the host applies it from there in Feed when the battle
    // reaches nFrame.
    m_Sent.Insert(pMerged.release());
    // HOST_KEEP must cover the records not yet applied as well as those a slow peer may still
    // request.
    while (m_Sent.GetCount() > HOST_KEEP)
        delete m_Sent.PopFront();
}

void CLockstep::ClientSend(int32_t nHostSlot, uint32_t nHostId, int32_t nFrame, uint32_t nNow)
{
    // Check calls this on each pass at a boundary; the record goes out only the first time.
    if (m_Sent.Find(nFrame) != nullptr)
        return;
    // The move leaves m_pPending empty, so the next local order starts the record of the following
    // turn.
    std::unique_ptr<CMultiBttlFrameData> pRecord = std::move(m_pPending);
    // Sent even without orders, because the host does not merge until it has a record from each
    // active slot.
    if (!pRecord)
        pRecord = std::make_unique<CMultiBttlFrameData>();
    pRecord->m_nFrame = nFrame;
    StampRecord(*pRecord);
    pRecord->m_dwOwnFrameTime = m_nLastFrameTime;
    SendRecord(*pRecord, false, nHostId, nHostSlot, nNow);
    m_Sent.Insert(pRecord.release());
    while (m_Sent.GetCount() > CLIENT_KEEP)
        delete m_Sent.PopFront();
}

void CLockstep::SendRecord(CMultiBttlFrameData& record, bool bReply, uint32_t nPlayer, int32_t nSlot, uint32_t nNow)
{
    std::vector<uint8_t> bytes;
    if (!record.GetBytes(bytes))
    {
        WLIB_Log(75, "Lockstep: the record for frame %d cannot be written\n", record.m_nFrame);
        return;
    }
    // GetBytes writes the record alone; the message type has to stand in front of it.
    bytes.insert(bytes.begin(), NETMSG_FRAME);
    if (nSlot == -1)
        m_Port.SendToOthers(bytes);
    else
        m_Port.SendTo(nPlayer, bytes);
    // A reply leaves the request stamps alone, so answering a peer does not put off our own
    // request to him.
    if (bReply)
    {
        ++m_Counters.nRepliesSent;
        WLIB_Log(50, "Sent our reply to a request: ready for frame %d message sent. GetTick == %u.\n", record.m_nFrame,
                 nNow);
        return;
    }
    ++m_Counters.nRecordsSent;
    WLIB_Log(25, "Sent ready for frame %d message. GetTick == %u.\n", record.m_nFrame, nNow);
    // The wait before a request runs from the last record sent: for all slots after a broadcast,
    // otherwise for the one addressed.
    if (nSlot == -1)
        m_RequestStamp.fill(nNow);
    else if (IsValidSlot(nSlot))
        m_RequestStamp[nSlot] = nNow;
}

void CLockstep::SendRequests(uint32_t nNow)
{
    const int32_t nCounter = m_Session.GetBattleFrame();
    const std::vector<SLockstepPlayer> players = CopyPlayers();
    for (const SLockstepPlayer& player : players)
    {
        if (player.bLocal || !IsValidSlot(player.nSlot))
            continue;
        // A client gets merged records from the host alone, so it asks nobody else.
        if (!IsHost() && !player.bHost)
            continue;
        if (!IsOlderThan(m_RequestStamp[player.nSlot], nNow, REQUEST_AFTER_MS))
            continue;
        // The frame number goes lowest byte first: 300 becomes 44, 1, 0, 0.
        uint8_t request[5] = {NETMSG_FRAME_REQUEST, static_cast<uint8_t>(nCounter & 0xFF),
                              static_cast<uint8_t>((nCounter >> 8) & 0xFF), static_cast<uint8_t>((nCounter >> 16) & 0xFF),
                              static_cast<uint8_t>((static_cast<uint32_t>(nCounter) >> 24) & 0xFF)};
        m_Port.SendTo(player.nId, request);
        // Stamped anew, so the request is repeated only after another REQUEST_AFTER_MS.
        m_RequestStamp[player.nSlot] = nNow;
        ++m_Counters.nRequestsSent;
        WLIB_Log(50, "Sent our REQUEST for opponent's (slot %d) ready for frame %d message\n", player.nSlot, nCounter);
    }
}

// ---- the start and pacing ---------------------------------------------------------------------------

void CLockstep::BeginStart(uint32_t nNow)
{
    m_nStartBegun = nNow;
    StartState(nNow);
}

CLockstep::EStartState CLockstep::StartState(uint32_t nNow)
{
    const std::vector<SLockstepPlayer> players = CopyPlayers();
    bool bAllDone = true;
    const uint8_t ready[1] = {NETMSG_READY};
    for (const SLockstepPlayer& player : players)
    {
        if (player.bLocal || !IsValidSlot(player.nSlot))
            continue;
        const int32_t nSlot = player.nSlot;
        if (!m_bReadyAcknowledged[nSlot] &&
            (m_ReadyStamp[nSlot] == NO_STAMP || IsOlderThan(m_ReadyStamp[nSlot], nNow, READY_RESEND_MS)))
        {
            m_Port.SendTo(player.nId, ready);
            m_ReadyStamp[nSlot] = nNow;
            WLIB_Log(50, "Lockstep: sent ready to player %u (slot %d)\n", player.nId, nSlot);
        }
        // Both directions must be settled: he has acknowledged our ready, and his own has come in.
        bAllDone = bAllDone && m_bReadyAcknowledged[nSlot] && m_bReady[nSlot];
    }
    // Tested before the time limit, so a handshake that completes late still starts the battle.
    // With no remote player it succeeds at once.
    if (bAllDone)
        return STARTED;
    if (IsOlderThan(m_nStartBegun, nNow, m_nStartLimitMs))
    {
        WLIB_Log(75, "Lockstep: the start handshake did not complete within %u ms\n", m_nStartLimitMs);
        return START_FAILED;
    }
    return START_WAITING;
}

uint32_t CLockstep::PaceAfterFrame(uint32_t nFrameStart, uint32_t nNow, uint32_t nRenderTime, uint32_t nFrameInterval,
                                   uint32_t nLastFrameTick)
{
    const uint32_t nEstimate = std::max(nNow - nFrameStart + nRenderTime, MIN_FRAME_TIME);
    // Goes into the next record as this machine's frame time, from which the host works out the
    // common target.
    m_nLastFrameTime = std::max(nEstimate, nFrameInterval);
    int nJitter = 0;
    m_Session.SetUp([&nJitter](CBattleSession&) { nJitter = WLIB_RandomInt(-50, 50, 1, __FILE__, __LINE__); });
    const uint32_t nTarget = std::max(m_nTargetTime, MIN_FRAME_TIME);
    // With a last tick of 1000, a target of 100 and a jitter of -20 the next frame is due at 1080.
    // The sum is signed and 64 bits wide, so a negative jitter near tick 0 ends at 0 below instead
    // of wrapping.
    const int64_t nNext = static_cast<int64_t>(nLastFrameTick) + nTarget + nJitter;
    // The state the next check would hash, taken now while the frame that made it has just read every
    // figure (the next check finds the boundary hashed and takes it as it is).
    TakeFrameState();
    return static_cast<uint32_t>(std::max<int64_t>(0, nNext));
}

// ---- the order source's start, passes and pacing --------------------------------------------------------

EBattleSourceStart CLockstep::Start(uint32_t nNow)
{
    // Start is called again until it succeeds or fails; only the first call sets the time from
    // which the limit counts.
    if (m_nStartBegun == NO_STAMP)
        BeginStart(nNow);
    switch (StartState(nNow))
    {
    case STARTED:
        WLIB_Log(50, "Lockstep: the network battle starts at tick %u\n", nNow);
        return BATTLE_SOURCE_STARTED;
    case START_FAILED:
        return BATTLE_SOURCE_START_FAILED;
    default:
        return BATTLE_SOURCE_STARTING;
    }
}

void CLockstep::Pass(uint32_t nNow)
{
    // The result is not needed here: a caller learns from IsReady whether the next frame may run.
    Check(nNow);
}

uint32_t CLockstep::AfterFrame(uint32_t nFrameStart, uint32_t nFrameEnd)
{
    // Called even when pacing is off, since it also notes the frame time and takes the state for
    // the boundary's hash.
    const uint32_t nNext =
        PaceAfterFrame(nFrameStart, nFrameEnd, m_nRenderTime, m_nFrameInterval, nFrameStart);
    return m_bPaced ? nNext : nFrameEnd;
}

bool CLockstep::MayLeave(uint32_t nNow)
{
    if (CanLeave())
        return true;
    // Only the side that announced the end waits for acknowledgements, and for no longer than
    // m_nEndWaitMs.
    if (!m_bEndAnnounced || !IsOlderThan(m_nEndAnnouncedAt, nNow, m_nEndWaitMs))
        return false;
    if (!m_bEndWaitLogged)
    {
        m_bEndWaitLogged = true;
        WLIB_Log(75, "Lockstep: the other player did not acknowledge the end of the battle within %u ms\n",
                 m_nEndWaitMs);
    }
    return true;
}

// ---- the end -----------------------------------------------------------------------------------------

void CLockstep::AnnounceEnd(uint32_t nNow)
{
    m_bEndAnnounced = true;
    m_nEndAnnouncedAt = nNow;
    // Set before anything is sent, so that a peer who leaves as soon as he has the message finds
    // the battle over here.
    m_bBattleOver = true;
    const std::vector<SLockstepPlayer> players = CopyPlayers();
    for (const SLockstepPlayer& player : players)
        if (!player.bLocal && IsValidSlot(player.nSlot))
            SendEnd(player.nId, player.nSlot, nNow);
}

void CLockstep::SendEnd(uint32_t nPlayer, int32_t nSlot, uint32_t nNow)
{
    const uint8_t end[1] = {NETMSG_BATTLE_OVER};
    // Cleared before the send: the acknowledgement comes in on the network thread and could
    // otherwise be wiped out.
    m_bEndAcknowledged[nSlot] = false;
    m_EndStamp[nSlot] = nNow;
    m_Port.SendTo(nPlayer, end);
    WLIB_Log(50, "Lockstep: sent the end of the battle to player %u\n", nPlayer);
}

bool CLockstep::CanLeave() const
{
    if (!m_bBattleOver)
        return false;
    // The peer ended the battle, and ProcessQueue has already acknowledged it, so there is nothing
    // to wait for.
    if (!m_bEndAnnounced)
        return true;
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    for (const SLockstepPlayer& player : m_Players)
        if (!player.bLocal && IsValidSlot(player.nSlot) && !m_bEndAcknowledged[player.nSlot])
            return false;
    return true;
}

// ---- the options indicator and the chat -------------------------------------------------------------

void CLockstep::SendOptionsOpen(bool bOpen)
{
    if (!HasRemotePeers())
        return;
    const uint8_t options[2] = {NETMSG_OPTIONS_DIALOG, static_cast<uint8_t>(bOpen ? 1 : 0)};
    // Sent once; unlike the chat and the end of the battle it is not repeated.
    m_Port.SendToOthers(options);
}

bool CLockstep::SendChat(const std::u16string& text, uint32_t nNow)
{
    if (text.empty() || !HasRemotePeers())
        return false;
    const size_t nChars = std::min(text.size(), CHAT_MAX_CHARS);
    // The message has a fixed length filled with zeros. The one character of room beyond
    // CHAT_MAX_CHARS keeps a 16-bit zero after the longest text.
    m_ChatMessage.assign(1 + 2 * (CHAT_MAX_CHARS + 1), 0);
    m_ChatMessage[0] = NETMSG_CHAT;
    for (size_t i = 0; i < nChars; ++i)
    {
        // Low byte first: after the type byte "Hi" becomes 0x48, 0, 0x69, 0.
        m_ChatMessage[1 + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        m_ChatMessage[2 + 2 * i] = static_cast<uint8_t>(text[i] >> 8);
    }
    for (const SLockstepPlayer& player : CopyPlayers())
        if (!player.bLocal && IsValidSlot(player.nSlot))
            SendChatTo(player.nId, player.nSlot, nNow);
    return true;
}

void CLockstep::SendChatTo(uint32_t nPlayer, int32_t nSlot, uint32_t nNow)
{
    // Cleared before the send, as in SendEnd, so that a quick acknowledgement is not lost.
    m_bChatAcknowledged[nSlot] = false;
    m_ChatStamp[nSlot] = nNow;
    m_Port.SendTo(nPlayer, m_ChatMessage);
}

void CLockstep::ResendChat(uint32_t nNow)
{
    if (m_ChatMessage.empty())
        return;
    // A slot that still has NO_STAMP was never sent a line, so there is nothing to repeat to it.
    for (const SLockstepPlayer& player : CopyPlayers())
        if (!player.bLocal && IsValidSlot(player.nSlot) && !m_bChatAcknowledged[player.nSlot] &&
            m_ChatStamp[player.nSlot] != NO_STAMP && IsOlderThan(m_ChatStamp[player.nSlot], nNow, CHAT_RESEND_MS))
        {
            WLIB_Log(50, "Lockstep: chat line sent again to player %u\n", player.nId);
            SendChatTo(player.nId, player.nSlot, nNow);
        }
}

std::vector<std::u16string> CLockstep::TakeChatLines()
{
    std::vector<std::u16string> lines;
    lines.swap(m_ChatLines);
    return lines;
}

// ---- the state hash ----------------------------------------------------------------------------------

void CLockstep::CompareRecord(const CMultiBttlFrameData& record, int32_t nSlot)
{
    // Only the figures are kept, because the record may be gone by the time a deferred compare
    // runs.
    SPendingCompare compare;
    compare.nCreationFrame = record.m_nCreationFrame;
    compare.nDraws = static_cast<uint32_t>(record.m_nDrawCount);
    compare.nHash = record.m_nStateHash;
    compare.nSlot = nSlot;
    if (!CompareNow(compare))
        m_Compares.push_back(compare);
}

void CLockstep::RunCompares()
{
    std::erase_if(m_Compares, [this](const SPendingCompare& compare) { return CompareNow(compare); });
}

// True once the compare is done (or can never be done).
bool CLockstep::CompareNow(const SPendingCompare& compare)
{
    const int32_t nCounter = m_Session.GetBattleFrame();
    const int32_t nFrame = compare.nCreationFrame;
    if (nFrame > nCounter)
        return false; // deferred until this peer has run that frame
    // Frames this old have been overwritten in the ring, so the compare is given up and not kept
    // waiting.
    if (nFrame < 0 || nCounter - nFrame >= DRAW_RING)
        return true;
    const int i = nFrame % DRAW_RING;
    if (m_DrawFrames[i] != nFrame)
        return true; // this peer never stood at that frame between two frames
    // The draw count is noted for every frame and is compared first; the hash exists for
    // boundaries only.
    if (m_DrawCounts[i] != compare.nDraws)
    {
        ReportDesync(nFrame, "draw count");
        return true;
    }
    if (compare.nHash == CMultiBttlFrameData::HASH_NOT_CARRIED)
        return true;
    // If the boundary has already dropped out of the history nothing matches, and the compare ends
    // without a report.
    for (const SLockstepTurnHash& turn : m_TurnHashes)
        if (turn.nFrame == nFrame && static_cast<int32_t>(turn.nHash) != compare.nHash)
            ReportDesync(nFrame, "state hash");
    return true;
}

void CLockstep::ReportDesync(int32_t nFrame, const char* pszWhat)
{
    // Only the first difference is reported; once the battles differ, later frames would differ as
    // a result.
    if (m_nDesyncFrame != -1)
        return;
    m_nDesyncFrame = nFrame;
    WLIB_Log(100, "Lockstep: desync at frame %d (%s)\n", nFrame, pszWhat);
    // Taken here for AddNotice, so whoever starts a compare must not hold m_PlayersLock.
    std::lock_guard<std::mutex> lock(m_PlayersLock);
    SLockstepNotice notice;
    notice.eKind = SLockstepNotice::DESYNC;
    notice.nFrame = nFrame;
    notice.strText = "The battle went out of step with the other player at frame " + std::to_string(nFrame) + ".";
    AddNotice(std::move(notice));
}
