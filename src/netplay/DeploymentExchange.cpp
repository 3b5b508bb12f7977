/*
 * Swaps battle descriptions and formation sets with the other players before a tactical battle,
 * until every side holds what it needs. OnReceive only records acknowledgements and queues the
 * rest; Tick does the work, processing queued messages and repeating unacknowledged records.
 * Commit sends the local records, IsReady tells when both directions are complete, and Finish then
 * merges the received armies into the caller's description. What arrives is kept per slot:
 * m_apReceived for accepted descriptions, m_apHeld for those waiting for a set, and m_apSets for
 * the sets.
 */
#include "netplay/DeploymentExchange.h"

#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/NetMessages.h"

#include <algorithm>

namespace
{
// Empties all armies of a description. The kept army's list is cleared with Clear(false), which
// leaves its persons to whoever took the army over; -1 matches no army, so none is kept.
void DeleteArmyPersons(CBattleInfo& info, int32_t nKeptArmy)
{
    for (int a = 0; a < CBattleInfo::ARMY_COUNT; ++a)
    {
        if (a == nKeptArmy)
            info.m_ArmyInfos[a].m_Persons.Clear(false);
        else
            info.m_ArmyInfos[a].ClearPersons();
    }
}
} // namespace

// Later code indexes the per-slot arrays and m_ArmyInfos with these players' values without
// testing them again, so this filter is what keeps those accesses in range.
CDeploymentExchange::CDeploymentExchange(IPeerPort& port, SSettings settings)
    : m_Port(port), m_Settings(std::move(settings))
{
    // Only the other players of real places take part; anything else is dropped here once.
    std::erase_if(m_Settings.others, [](const SDeploymentPlayer& p) {
        const bool bBad = !LOBBY_IsSlot(p.nSlot) || p.nArmyIndex < 0 || p.nArmyIndex >= CBattleInfo::ARMY_COUNT;
        if (bBad)
            WLIB_Log(100, "Deployment: player %u of place %d, army %d takes no part\n", p.nPlayerId, p.nSlot,
                     p.nArmyIndex);
        return bBad;
    });
}

CDeploymentExchange::~CDeploymentExchange()
{
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        if (m_apReceived[s])
        {
            const SDeploymentPlayer* pSender = FindBySlot(s);
            // After Finish the sender's army lives on in the caller's description, so its persons
            // must not be deleted here; the other armies of the received copy were not handed
            // over.
            DeleteArmyPersons(*m_apReceived[s], m_abHandedOver[s] && pSender ? pSender->nArmyIndex : -1);
        }
        // A held description has not been through Finish, so nothing in it is shared.
        if (m_apHeld[s])
            m_apHeld[s]->ClearArmyPersons();
    }
}

const SDeploymentPlayer* CDeploymentExchange::FindBySlot(int32_t nSlot) const
{
    for (const SDeploymentPlayer& p : m_Settings.others)
        if (p.nSlot == nSlot)
            return &p;
    return nullptr;
}

const SDeploymentPlayer* CDeploymentExchange::FindByPlayer(uint32_t nPlayer) const
{
    for (const SDeploymentPlayer& p : m_Settings.others)
        if (p.nPlayerId == nPlayer)
            return &p;
    return nullptr;
}

// Acknowledgements take effect at once, the rest waits in the mailbox for Tick. Messages from
// unknown players are queued too, with slot -1, and Process decides about them. Empty messages
// stop here, which lets Process read the first byte.
void CDeploymentExchange::OnReceive(uint32_t nFrom, const uint8_t* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0)
        return;
    const SDeploymentPlayer* pSender = FindByPlayer(nFrom);
    const int32_t nSlot = pSender ? pSender->nSlot : -1;
    if (pData[0] == NETMSG_ACK)
    {
        // Only the description's and the set's acknowledgements change anything.
        if (nSize == 2 && pSender && (pData[1] == NETMSG_BATTLE_INFO || pData[1] == NETMSG_FORMATION_SET))
            m_Acks.Acknowledge(pData[1], nSlot);
        return;
    }
    m_Mailbox.Put(nFrom, nSlot, pData, nSize);
}

void CDeploymentExchange::OnPlayerLeft(uint32_t nPlayer)
{
    WLIB_Log(100, "Deployment: player %u left the game\n", nPlayer);
    m_bAborted = true;
}

// The type byte goes in front of the record. Commit and Tick ignore the result, since a record
// that gets no acknowledgement is sent again when due.
bool CDeploymentExchange::SendRecord(uint8_t nType, const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> message;
    message.reserve(record.size() + 1);
    message.push_back(nType);
    message.insert(message.end(), record.begin(), record.end());
    return m_Port.SendToOthers(message);
}

void CDeploymentExchange::Acknowledge(uint32_t nPlayer, uint8_t nType)
{
    const uint8_t ack[2] = {NETMSG_ACK, nType};
    m_Port.SendTo(nPlayer, ack);
}

// Works once: after a success further calls return false. A failed write leaves m_bCommitted
// unset, so the call can be repeated. The flag and the seed are set before GetBytes because the
// peers see only the bytes written there; Tick repeats those same bytes, so later changes to own
// are not sent.
bool CDeploymentExchange::Commit(CBattleInfo& own, const CFormationSet& ownSet, uint32_t nNow, uint32_t nTimeSeconds)
{
    if (m_bCommitted)
        return false;
    const int32_t nArmy = m_Settings.nLocalArmy;
    // With the flag off, a receiver waits for this army's formation set instead of using the
    // default list; m_bOwnUsesDefault matches it, so the set must be acknowledged too.
    if (nArmy >= 0 && nArmy < CBattleInfo::ARMY_COUNT)
        own.m_ArmyInfos[nArmy].m_bShouldUseDefaultArmyFormList = false;
    m_bOwnUsesDefault = false;
    if (m_Settings.bHost)
    {
        own.m_nRandomSeed = static_cast<int32_t>(nTimeSeconds);
        WLIB_Log(100, "Host: created RSTREAM1 seed %u\n", nTimeSeconds);
    }
    if (!ownSet.GetBytes(m_OwnSet) || !own.GetBytes(m_OwnDescription))
    {
        WLIB_Log(100, "Deployment: the own description or formation set does not write\n");
        return false;
    }
    if (!m_Settings.others.empty())
    {
        // The set goes first, so a peer that gets both in order can check the description against
        // it straight away.
        m_Acks.Sent(NETMSG_FORMATION_SET, -1, nNow); // before the send: an acknowledgement may overtake it
        SendRecord(NETMSG_FORMATION_SET, m_OwnSet);
        m_Acks.Sent(NETMSG_BATTLE_INFO, -1, nNow); // before the send: an acknowledgement may overtake it
        SendRecord(NETMSG_BATTLE_INFO, m_OwnDescription);
    }
    m_bCommitted = true;
    return true;
}

// Ends in one of three ways: the description is accepted into m_apReceived, held until the
// sender's set arrives, or dropped. Example: a description that needs its set comes first, fails
// the check, is acknowledged and held; when the set comes, Process calls again with bAcknowledged
// true, and the second check accepts or drops it. That flag also prevents a second acknowledgement
// and a second hold.
void CDeploymentExchange::TakeDescription(const SDeploymentPlayer& sender, std::unique_ptr<CBattleInfo> pInfo,
                                          bool bAcknowledged)
{
    const int32_t s = sender.nSlot;
    SPeerArmyRules rules;
    rules.nArmyIndex = sender.nArmyIndex;
    rules.nSlot = s;
    // Without an expected description the rules get null here.
    rules.pExpected = m_Settings.pExpected ? &m_Settings.pExpected->m_ArmyInfos[sender.nArmyIndex] : nullptr;
    rules.pPeerSet = m_apSets[s].get();
    rules.pDefaultSet = m_Settings.pDefaultSet;
    const CArmyInfo& army = pInfo->m_ArmyInfos[sender.nArmyIndex];
    std::string strCheck;
    if (LOBBY_CheckPeerArmy(army, rules, strCheck))
    {
        if (!bAcknowledged)
            Acknowledge(sender.nPlayerId, NETMSG_BATTLE_INFO);
        m_apReceived[s] = std::move(pInfo);
        return;
    }
    if (!m_apSets[s] && !army.m_bShouldUseDefaultArmyFormList && !bAcknowledged)
    {
        // Its formation may come with the set, which the sender sends again only once this description is
        // acknowledged: acknowledged now and checked again when the set arrives.
        WLIB_Log(100, "Deployment: the description of player %u waits for his formation set (%s)\n", sender.nPlayerId,
                 strCheck.c_str());
        Acknowledge(sender.nPlayerId, NETMSG_BATTLE_INFO);
        if (m_apHeld[s])
            m_apHeld[s]->ClearArmyPersons();
        m_apHeld[s] = std::move(pInfo);
        return;
    }
    WLIB_Log(100, "Network message dropped: player %u, type 4 (battle description): %s\n", sender.nPlayerId,
             strCheck.c_str());
    pInfo->ClearArmyPersons();
}

// Parses one queued message and acts on its type. Descriptions and sets count only from players in
// the settings, and the first copy of each stays.
void CDeploymentExchange::Process(const SHeldMessage& held)
{
    CNetMessage message;
    std::string strCheck;
    if (!NETMSG_Parse(held.bytes.data(), held.bytes.size(), NETMODE_TACTICAL, message, strCheck))
    {
        WLIB_Log(100, "Network message dropped: player %u, type %d: %s\n", held.nSender, held.bytes[0],
                 strCheck.c_str());
        return;
    }
    const SDeploymentPlayer* pSender = FindByPlayer(held.nSender);
    switch (message.nType)
    {
    case NETMSG_BATTLE_INFO:
        if (pSender == nullptr)
            return;
        if (m_apReceived[pSender->nSlot] || m_apHeld[pSender->nSlot])
        {
            // A second copy (the sender did not hear the acknowledgement, or sends it twice): the first
            // one stays.
            WLIB_Log(50, "Deployment: a second description from player %u acknowledged and dropped\n",
                     pSender->nPlayerId);
            Acknowledge(pSender->nPlayerId, NETMSG_BATTLE_INFO);
            return;
        }
        TakeDescription(*pSender, std::move(message.pBattleInfo), false);
        return;
    case NETMSG_FORMATION_SET:
    {
        if (pSender == nullptr)
            return;
        const int32_t s = pSender->nSlot;
        // Sent before the duplicate test, because a second copy may mean the first acknowledgement
        // was lost.
        Acknowledge(pSender->nPlayerId, NETMSG_FORMATION_SET);
        if (m_apSets[s])
            return;
        m_apSets[s] = std::move(message.pFormations);
        // The move empties m_apHeld[s], so the description has a single owner while it is checked
        // again.
        if (m_apHeld[s] && !m_apReceived[s])
            TakeDescription(*pSender, std::move(m_apHeld[s]), true);
        return;
    }
    case NETMSG_CHAT:
        // Chat is acknowledged even for a sender who takes no part, but only a participant's line
        // is kept.
        Acknowledge(held.nSender, NETMSG_CHAT);
        if (pSender != nullptr)
            m_ChatLines.push_back({held.nSender, pSender->nSlot, message.strChat});
        return;
    default:
        return;
    }
}

// Takes at most one message from the queue per call, plus all waiting chat lines. This runs before
// the commit test, so records from peers who commit earlier are already stored.
void CDeploymentExchange::Tick(uint32_t nNow)
{
    SHeldMessage held;
    if (m_Mailbox.Take(held))
        Process(held);
    for (const SHeldMessage& line : m_Mailbox.TakeChat())
        Process(line);
    if (!m_bCommitted)
        return;
    // The set is repeated only to a player who has acknowledged the description. If place 0 has
    // acknowledged nothing and place 1 only the description, place 0 causes a repeat of the
    // description and place 1 one of the set, each when due.
    for (const SDeploymentPlayer& p : m_Settings.others)
    {
        if (!m_Acks.IsAcknowledged(NETMSG_BATTLE_INFO, p.nSlot))
        {
            if (m_Acks.IsDue(NETMSG_BATTLE_INFO, p.nSlot, nNow))
            {
                m_Acks.Sent(NETMSG_BATTLE_INFO, -1, nNow); // before the send: an acknowledgement may overtake it
                SendRecord(NETMSG_BATTLE_INFO, m_OwnDescription);
            }
        }
        else if (!m_bOwnUsesDefault && !m_Acks.IsAcknowledged(NETMSG_FORMATION_SET, p.nSlot) &&
                 m_Acks.IsDue(NETMSG_FORMATION_SET, p.nSlot, nNow))
        {
            m_Acks.Sent(NETMSG_FORMATION_SET, -1, nNow); // before the send: an acknowledgement may overtake it
            SendRecord(NETMSG_FORMATION_SET, m_OwnSet);
        }
    }
}

// Needs, for each other player, both own records acknowledged, his description accepted, and his
// set present unless he uses the default list. Finish relies on this when it dereferences
// m_apReceived. With no other players, Commit alone is enough.
bool CDeploymentExchange::IsReady() const
{
    if (!m_bCommitted)
        return false;
    for (const SDeploymentPlayer& p : m_Settings.others)
    {
        if (!m_Acks.IsAcknowledged(NETMSG_BATTLE_INFO, p.nSlot))
            return false;
        if (!m_bOwnUsesDefault && !m_Acks.IsAcknowledged(NETMSG_FORMATION_SET, p.nSlot))
            return false;
        const CBattleInfo* pInfo = m_apReceived[p.nSlot].get();
        if (pInfo == nullptr)
            return false;
        if (!pInfo->m_ArmyInfos[p.nArmyIndex].m_bShouldUseDefaultArmyFormList && !m_apSets[p.nSlot])
            return false;
    }
    return true;
}

// Before IsReady it returns false and leaves both outputs untouched. Only the other players'
// armies are replaced; the local one stays as the caller has it. The set pointers still belong to
// this object, so it must outlive their use.
bool CDeploymentExchange::Finish(CBattleInfo& description,
                                 std::vector<std::pair<int32_t, const CFormationSet*>>& opponentSets)
{
    if (!IsReady())
        return false;
    opponentSets.clear();
    const SDeploymentPlayer* pHost = nullptr;
    for (const SDeploymentPlayer& p : m_Settings.others)
    {
        const CBattleInfo& received = *m_apReceived[p.nSlot];
        description.m_ArmyInfos[p.nArmyIndex] = received.m_ArmyInfos[p.nArmyIndex];
        // Tells the destructor to spare this army's persons.
        m_abHandedOver[p.nSlot] = true;
        if (!received.m_ArmyInfos[p.nArmyIndex].m_bShouldUseDefaultArmyFormList && m_apSets[p.nSlot])
            opponentSets.emplace_back(p.nArmyIndex, m_apSets[p.nSlot].get());
        if (p.bHost)
            pHost = &p;
    }
    // A client takes both seeds from the host's description, so its random streams start from the
    // same values; the host keeps its own.
    if (!m_Settings.bHost && pHost != nullptr)
    {
        const CBattleInfo& host = *m_apReceived[pHost->nSlot];
        description.m_nRandomSeed = host.m_nRandomSeed;
        description.m_nSecondSeed = host.m_nSecondSeed;
        WLIB_Log(100, "Client: RSTREAM%d seed received %u\n", 1, static_cast<uint32_t>(host.m_nRandomSeed));
        WLIB_Log(100, "Client: RSTREAM%d seed received %u\n", 2, static_cast<uint32_t>(host.m_nSecondSeed));
    }
    description.m_bDrumSwitch = false;
    return true;
}

bool CDeploymentExchange::SendChat(const std::u16string& strLine)
{
    const uint32_t nUnits = NETMSG_GetChatUnits(NETMODE_TACTICAL);
    if (strLine.empty())
        return false;
    // The message has a fixed size and starts zeroed; at most nUnits - 1 characters are copied, so
    // a terminator always remains. With 4 units it would be 9 bytes, with room for 3 characters.
    std::vector<uint8_t> message(1 + 2 * nUnits, 0);
    message[0] = NETMSG_CHAT;
    const size_t nChars = std::min<size_t>(strLine.size(), nUnits - 1);
    for (size_t i = 0; i < nChars; ++i)
    {
        // Low byte first: 0x20AC goes out as AC 20.
        message[1 + 2 * i] = static_cast<uint8_t>(strLine[i] & 0xff);
        message[2 + 2 * i] = static_cast<uint8_t>(strLine[i] >> 8);
    }
    return m_Port.SendToOthers(message);
}

std::vector<SDeploymentChatLine> CDeploymentExchange::TakeChatLines()
{
    // Hands the lines over and leaves the list empty, so each line is returned once.
    return std::exchange(m_ChatLines, {});
}

// Null for a bad slot and until a description is accepted; one that is merely held does not show
// up here. The object keeps ownership.
const CBattleInfo* CDeploymentExchange::GetReceivedDescription(int32_t nSlot) const
{
    return LOBBY_IsSlot(nSlot) ? m_apReceived[nSlot].get() : nullptr;
}
