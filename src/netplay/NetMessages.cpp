/*
 * Checks and reads the messages that peers exchange, each a type byte followed by a payload. A
 * constant table indexed by type gives each kind's size limits and modes and whether it is
 * acknowledged. NETMSG_CheckSize tests a message against that table first, and NETMSG_Parse then
 * reads the payload by type, with helpers for lists, frame records and chat. Parsing fills a local
 * message and hands it over only when all checks pass, so a refusal leaves the caller's message as
 * it was.
 */
#include "netplay/NetMessages.h"

#include "army/ArmyFormation.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/MultiBttlFrameData.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace netmessages
{

constexpr uint32_t ALL_MODES = NETMODE_LOBBY | NETMODE_TACTICAL | NETMODE_BATTLE;
// Chat texts in UTF-16 units, the terminator included.
constexpr uint32_t CHAT_UNITS_BATTLE = 256;
constexpr uint32_t CHAT_UNITS_LOBBY = 201;
constexpr uint32_t CHAT_UNITS_TACTICAL = 51;
// An empty list record: version and count.
constexpr uint32_t EMPTY_LIST = 8;
// The type byte, version and count, then at most 33 numbers of 4 bytes: 1 + 8 + 132 = 141 bytes.
constexpr uint32_t ENTRY_LIST_MAX = 1 + EMPTY_LIST + 4 * 33;

// A row's position is its type, since NETMSG_GetKind indexes the table with the type byte; a row
// out of place would give a message another kind's limits. Sizes count the type byte, so a frame
// request is 1 + 4 = 5. The chat row holds the battle's size, 1 + 2 * 256 = 513, which
// NETMSG_CheckSize narrows for the other modes.
constexpr std::array<SNetMessageKind, NETMSG_TYPE_COUNT> kCatalogue = {{
    {NETMSG_COMPUTER_ENTRIES, "computer entries", NETMODE_LOBBY, NETMODE_LOBBY, 1 + EMPTY_LIST, ENTRY_LIST_MAX, true},
    {NETMSG_HUMAN_ENTRIES, "human entries", NETMODE_LOBBY, NETMODE_LOBBY, 1 + EMPTY_LIST, ENTRY_LIST_MAX, true},
    {NETMSG_CLOSED_PLACES, "closed places", NETMODE_LOBBY, NETMODE_LOBBY, 1 + EMPTY_LIST,
     1 + EMPTY_LIST + 4 * NETMSG_MAX_CLOSED_PLACES, true},
    {NETMSG_GENERALS, "generals", NETMODE_LOBBY, NETMODE_LOBBY, 1 + EMPTY_LIST, NETMSG_MAX_RECORD_MESSAGE, true},
    {NETMSG_BATTLE_INFO, "battle description", NETMODE_TACTICAL, NETMODE_TACTICAL, 2, NETMSG_MAX_RECORD_MESSAGE, true},
    {NETMSG_FORMATION_SET, "formation set", NETMODE_TACTICAL, NETMODE_TACTICAL, 2, NETMSG_MAX_RECORD_MESSAGE, true},
    {NETMSG_READY, "ready", NETMODE_BATTLE, NETMODE_BATTLE, 1, 1, true},
    {NETMSG_BATTLE_OVER, "battle over", NETMODE_BATTLE, NETMODE_BATTLE, 1, 1, true},
    {NETMSG_FRAME, "frame record", NETMODE_BATTLE, NETMODE_BATTLE, 1 + CMultiBttlFrameData::EMPTY_RECORD_SIZE,
     1 + CMultiBttlFrameData::EMPTY_RECORD_SIZE +
         CMultiBttlFrameData::MAX_ORDER_ENTRIES * COrderInformation::RECORD_SIZE,
     false},
    {NETMSG_FRAME_REQUEST, "frame request", NETMODE_BATTLE, NETMODE_BATTLE, 5, 5, false},
    {NETMSG_ACK, "acknowledgement", ALL_MODES, ALL_MODES, 2, 2, false},
    {NETMSG_OPTIONS_DIALOG, "options dialog", NETMODE_BATTLE, NETMODE_BATTLE, 2, 2, false},
    {NETMSG_START_GAME, "start game", NETMODE_LOBBY, NETMODE_LOBBY, 1, 1, true},
    {NETMSG_CHAT, "chat", ALL_MODES, ALL_MODES, 3, 1 + 2 * CHAT_UNITS_BATTLE, true},
    {NETMSG_UNUSED, "not used", NETMODE_NONE, NETMODE_NONE, 0, 0, false},
    {NETMSG_PING, "ping", NETMODE_NONE, NETMODE_BATTLE, 1, 1, true},
}};

std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pszFormat, ...)
{
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    return sz;
}

// A list record's count, looked at before its reader runs.
bool PeekListCount(const uint8_t* pPayload, size_t nSize, int32_t& nCount)
{
    if (nSize < EMPTY_LIST)
        return false;
    // Little-endian from bytes 4 to 7: 21 00 00 00 in hexadecimal gives 33. The casts to unsigned
    // keep the shift by 24 out of the sign bit.
    nCount = static_cast<int32_t>(static_cast<uint32_t>(pPayload[4]) | static_cast<uint32_t>(pPayload[5]) << 8 |
                                  static_cast<uint32_t>(pPayload[6]) << 16 | static_cast<uint32_t>(pPayload[7]) << 24);
    return true;
}

bool ReadClosedPlaces(const uint8_t* pPayload, size_t nSize, CIntList& places, std::string& strCheck)
{
    CIntList read;
    if (!NETMSG_ReadWhole(read, pPayload, nSize, strCheck))
        return false;
    if (read.GetCount() > NETMSG_MAX_CLOSED_PLACES)
    {
        strCheck = Format("%d closed places (at most %d)", read.GetCount(), NETMSG_MAX_CLOSED_PLACES);
        return false;
    }
    for (int32_t nSlot : read)
        if (nSlot != 0 && nSlot != 1)
        {
            strCheck = Format("closed place %d is neither 0 nor 1", nSlot);
            return false;
        }
    places = std::move(read);
    return true;
}

bool ReadGenerals(const uint8_t* pPayload, size_t nSize, CPersonList& generals, std::string& strCheck)
{
    int32_t nCount = -1;
    // The count is looked at first so that an oversized list is refused before any person is
    // built. A payload too short for a count leaves -1, and this or any other negative count goes
    // on to NETMSG_ReadWhole.
    if (PeekListCount(pPayload, nSize, nCount) && nCount > NETMSG_MAX_GENERALS)
    {
        strCheck = Format("%d generals (at most %d)", nCount, NETMSG_MAX_GENERALS);
        return false;
    }
    if (!NETMSG_ReadWhole(generals, pPayload, nSize, strCheck))
    {
        generals.Clear(true); // the persons read before the failure are the message's
        return false;
    }
    return true;
}

// A formation set as a peer sends it: a name past 127 characters is cut, not refused (files read
// their names whole).
struct SPeerFormationSet
{
    CFormationSet& set;
    bool Read(CMyFile& file) { return set.Read(file, FORMATION_NAMES_CUT); }
};

// A frame record is taken only in the form a peer's writer gives it: it must write back to exactly the
// bytes received. Some records read but would come out otherwise (an order facing in the old form,
// version 1 with a count of sixteenths; an angle not in [0, 360); entries out of their sorted order): the
// peer's record, what this side applies and what either side records would then disagree, so such a
// record is refused with the reason.
bool CheckFrameWritesBack(const CMultiBttlFrameData& frame, const uint8_t* pPayload, size_t nSize,
                          std::string& strCheck)
{
    std::vector<uint8_t> written;
    if (!frame.GetBytes(written))
    {
        strCheck = "the frame record cannot be written back";
        return false;
    }
    // Sizes are compared first, since std::equal would otherwise read past a shorter payload.
    if (written.size() == nSize && std::equal(written.begin(), written.end(), pPayload))
        return true;
    // The record is refused on every path from here on; the rest only finds the most telling
    // reason. This is the first differing byte within the common length, or that length itself
    // when one form merely continues the other.
    const size_t nAt = static_cast<size_t>(
        std::mismatch(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(std::min(written.size(), nSize)),
                      pPayload)
            .first -
        written.begin());
    // Before the first entry: version, frame, draw count, the list's version and count. In an entry: its
    // version, army, division and start frame, then the order's version and its facing (8 bytes).
    constexpr size_t ENTRIES_AT = 20;
    // Five numbers of 4 bytes come before the entries and five more before the facing in each
    // entry, so entry 0's facing starts at byte 40 of the payload.
    constexpr size_t FACING_IN_ENTRY = 20;
    const auto i32 = [&](size_t n)
    {
        uint32_t v = 0;
        std::memcpy(&v, pPayload + n, sizeof v);
        return static_cast<int32_t>(v); // little-endian hosts only, as every record reader
    };
    if (nAt >= ENTRIES_AT && nAt < ENTRIES_AT + static_cast<size_t>(frame.m_Orders.GetCount()) * COrderInformation::RECORD_SIZE)
    {
        const size_t nEntry = (nAt - ENTRIES_AT) / COrderInformation::RECORD_SIZE;
        const size_t nFacing = ENTRIES_AT + nEntry * COrderInformation::RECORD_SIZE + FACING_IN_ENTRY;
        // Tested ahead of the degrees, because in version 1 the four bytes after the version are a
        // whole number of sixteenths and would mean nothing as a float.
        if (i32(nFacing) == 1)
        {
            strCheck = Format("order entry %zu has its facing in the old form (version 1, %d sixteenths); a frame "
                              "record carries version 2 degrees",
                              nEntry, i32(nFacing + 4));
            return false;
        }
        float fDegrees = 0.0f;
        std::memcpy(&fDegrees, pPayload + nFacing + 4, sizeof fDegrees);
        // -0.0 equals 0.0 in the comparison, so signbit is needed to catch it. A NaN is caught by
        // the comparison, being unequal to every value.
        if (COrientation::NormalizeDegrees(fDegrees) != fDegrees || std::signbit(fDegrees))
        {
            strCheck = Format("order entry %zu's facing is not an angle in [0, 360)", nEntry);
            return false;
        }
        strCheck = Format("order entry %zu is out of the entries' sorted order", nEntry);
        return false;
    }
    strCheck = Format("the frame record does not write back to its bytes (byte %zu differs)", nAt);
    return false;
}

// nUnits must be at least 1, or nUnits - 1 wraps to a huge limit; NETMSG_Parse meets this because
// NETMSG_CheckSize refuses chat outside the three modes. The text may come out empty, and the
// result is true in any case.
bool ReadChat(const uint8_t* pPayload, size_t nSize, uint32_t nUnits, std::u16string& strText)
{
    // Cut to the mode's units with the last one the terminator; control characters dropped.
    const size_t nAvailable = nSize / 2;
    // The limit counts the units looked at, dropped ones too: with 51 units at most 50 are read,
    // and 3 control characters among them leave 47.
    const size_t nMaxChars = nUnits - 1;
    strText.clear();
    for (size_t i = 0; i < nAvailable && i < nMaxChars; ++i)
    {
        const char16_t c = static_cast<char16_t>(pPayload[2 * i] | pPayload[2 * i + 1] << 8);
        if (c == 0)
            break;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            continue;
        strText.push_back(c);
    }
    return true;
}

} // namespace netmessages

using namespace netmessages;

CNetMessage::CNetMessage() = default;
CNetMessage::CNetMessage(CNetMessage&&) noexcept = default;
CNetMessage& CNetMessage::operator=(CNetMessage&&) noexcept = default;
// A moved-from message holds null pointers, so its persons are cleared once, by the message that
// took them over.
CNetMessage::~CNetMessage()
{
    // The persons a description or a general list read are the message's own.
    if (pBattleInfo)
        pBattleInfo->ClearArmyPersons();
    if (pGenerals)
        pGenerals->Clear(true);
}

const SNetMessageKind& NETMSG_GetKind(uint8_t nType)
{
    // A type past the table gets the unused row, whose maximum size is 0 and which is not
    // acknowledged, so the index stays in range for any byte.
    return kCatalogue[nType < NETMSG_TYPE_COUNT ? nType : NETMSG_UNUSED];
}

const std::array<SNetMessageKind, NETMSG_TYPE_COUNT>& NETMSG_GetCatalogue()
{
    return kCatalogue;
}

uint32_t NETMSG_GetChatUnits(uint32_t nMode)
{
    switch (nMode)
    {
    case NETMODE_BATTLE:
        return CHAT_UNITS_BATTLE;
    case NETMODE_LOBBY:
        return CHAT_UNITS_LOBBY;
    case NETMODE_TACTICAL:
        return CHAT_UNITS_TACTICAL;
    default:
        return 0;
    }
}

bool NETMSG_CheckSize(const uint8_t* pData, size_t nSize, uint32_t nMode, std::string& strCheck)
{
    if (pData == nullptr || nSize == 0)
    {
        strCheck = "an empty message";
        return false;
    }
    const uint8_t nType = pData[0];
    const SNetMessageKind& kind = NETMSG_GetKind(nType);
    if (nType >= NETMSG_TYPE_COUNT || kind.nMaxSize == 0)
    {
        strCheck = Format("type %u is never sent", static_cast<unsigned>(nType));
        return false;
    }
    // nMode must be a single mode: nMode & (nMode - 1) clears the lowest set bit, so anything left
    // means that two or more modes were given. A mode of 0 fails the first test.
    if ((kind.nReceivers & nMode) == 0 || (nMode & (nMode - 1)) != 0)
    {
        strCheck = Format("the %s message is not for this mode", kind.pszName);
        return false;
    }
    uint32_t nMax = kind.nMaxSize;
    if (nType == NETMSG_CHAT)
    {
        nMax = 1 + 2 * NETMSG_GetChatUnits(nMode);
        if (nSize % 2 == 0)
        {
            strCheck = Format("chat size %zu is not odd", nSize);
            return false;
        }
    }
    if (kind.nMinSize == nMax && nSize != nMax)
    {
        strCheck = Format("exact size %u, got %zu", nMax, nSize);
        return false;
    }
    if (nSize < kind.nMinSize || nSize > nMax)
    {
        strCheck = Format("size %zu outside %u..%u", nSize, kind.nMinSize, nMax);
        return false;
    }
    return true;
}

bool NETMSG_Parse(const uint8_t* pData, size_t nSize, uint32_t nMode, CNetMessage& message, std::string& strCheck)
{
    if (!NETMSG_CheckSize(pData, nSize, nMode, strCheck))
        return false;
    const uint8_t nType = pData[0];
    const uint8_t* pPayload = pData + 1;
    const size_t nPayload = nSize - 1;
    // When a case returns early, this local's destructor clears the persons read so far.
    CNetMessage parsed;
    parsed.nType = nType;
    switch (nType)
    {
    case NETMSG_CLOSED_PLACES:
        if (!ReadClosedPlaces(pPayload, nPayload, parsed.closedPlaces, strCheck))
            return false;
        break;
    case NETMSG_GENERALS:
        parsed.pGenerals = std::make_unique<CPersonList>();
        if (!ReadGenerals(pPayload, nPayload, *parsed.pGenerals, strCheck))
            return false;
        break;
    case NETMSG_BATTLE_INFO:
        parsed.pBattleInfo = std::make_unique<CBattleInfo>();
        if (!NETMSG_ReadWhole(*parsed.pBattleInfo, pPayload, nPayload, strCheck))
            return false;
        if (parsed.pBattleInfo->m_strBattlefieldName.GetLength() > 0 &&
            !NETMSG_IsPlainFileStem(parsed.pBattleInfo->m_strBattlefieldName.GetString()))
        {
            strCheck = "battlefield name \"" + std::string(parsed.pBattleInfo->m_strBattlefieldName.GetString()) +
                       "\" is not a plain file name";
            return false;
        }
        break;
    case NETMSG_FORMATION_SET:
    {
        parsed.pFormations = std::make_unique<CFormationSet>();
        SPeerFormationSet peerSet{*parsed.pFormations};
        // The base ids are checked only after the whole set is read, as a base may stand later in
        // the set than the formation naming it.
        if (!NETMSG_ReadWhole(peerSet, pPayload, nPayload, strCheck) ||
            !NETMSG_CheckFormationBaseIds(*parsed.pFormations, strCheck))
            return false;
        break;
    }
    case NETMSG_READY:
    case NETMSG_BATTLE_OVER:
    case NETMSG_START_GAME:
    case NETMSG_PING:
        break;
    case NETMSG_FRAME:
        parsed.pFrame = std::make_unique<CMultiBttlFrameData>();
        if (!NETMSG_ReadWhole(*parsed.pFrame, pPayload, nPayload, strCheck) ||
            !CheckFrameWritesBack(*parsed.pFrame, pPayload, nPayload, strCheck))
            return false;
        break;
    case NETMSG_FRAME_REQUEST:
        parsed.nValue = static_cast<int32_t>(static_cast<uint32_t>(pPayload[0]) | static_cast<uint32_t>(pPayload[1]) << 8 |
                                             static_cast<uint32_t>(pPayload[2]) << 16 |
                                             static_cast<uint32_t>(pPayload[3]) << 24);
        if (parsed.nValue < 0)
        {
            strCheck = Format("frame %d is negative", parsed.nValue);
            return false;
        }
        break;
    case NETMSG_ACK:
        parsed.nValue = pPayload[0];
        // An acknowledgement of an acknowledgement, a frame record or a frame request is refused,
        // since those rows are marked as not acknowledged.
        if (!NETMSG_GetKind(pPayload[0]).bAcknowledged || pPayload[0] >= NETMSG_TYPE_COUNT)
        {
            strCheck = Format("type %d is never acknowledged", parsed.nValue);
            return false;
        }
        break;
    case NETMSG_OPTIONS_DIALOG:
        parsed.nValue = pPayload[0];
        if (parsed.nValue > 1)
        {
            strCheck = Format("options flag %d is neither 0 nor 1", parsed.nValue);
            return false;
        }
        break;
    case NETMSG_CHAT:
        ReadChat(pPayload, nPayload, NETMSG_GetChatUnits(nMode), parsed.strChat);
        break;
    default:
        strCheck = Format("the %s message is parsed by the lobby", NETMSG_GetKind(nType).pszName);
        return false;
    }
    message = std::move(parsed);
    return true;
}

bool NETMSG_CheckFormationBaseIds(const CFormationSet& set, std::string& strCheck)
{
    // Id -> base id of the first formation with the id (the one a look-up by id finds).
    std::map<int32_t, int32_t> baseOf;
    // emplace leaves an id that is already present alone, which keeps the first formation's base
    // for a repeated id.
    for (const CArmyFormation* p : set.GetArmyFormations())
        if (p != nullptr)
            baseOf.emplace(p->GetId(), p->GetBaseId());
    // -1 and -2 end a chain and need no formation. This loop must finish before the chains are
    // walked, because baseOf.at(nId) below relies on every other base being a key.
    for (const auto& [nId, nBase] : baseOf)
        if (nBase != -1 && nBase != -2 && baseOf.find(nBase) == baseOf.end())
        {
            strCheck = Format("army formation %d names base %d, which the set lacks", nId, nBase);
            return false;
        }
    // Each chain is walked once: 1 marks the chain being walked, 2 a formation whose chain ends at a
    // root, so a walk that meets a 1 has come round.
    std::map<int32_t, int> state;
    for (const auto& entry : baseOf)
    {
        std::vector<int32_t> chain;
        int32_t nId = entry.first;
        // With bases 1 to 2, 2 to 3 and 3 to 1, the walk from 1 marks all three and meets 1 again:
        // a cycle. With 3 to -1 and 5 to 3, formation 3 is settled first and the walk from 5 stops
        // there.
        while (nId != -1 && nId != -2 && state[nId] != 2)
        {
            if (state[nId] == 1)
            {
                strCheck = Format("army formation %d's base ids form a cycle", nId);
                return false;
            }
            state[nId] = 1;
            chain.push_back(nId);
            nId = baseOf.at(nId);
        }
        // Marked 2 only now, when the walk has reached a root or a settled formation; doing so
        // during the walk would hide a cycle.
        for (int32_t n : chain)
            state[n] = 2;
    }
    return true;
}

// A slash, backslash, colon or space is refused, so the name adds no directory or drive to a path.
// Two dots in a row need a test of their own because single dots are allowed: map.v2 passes and
// map..v2 does not.
bool NETMSG_IsPlainFileStem(const std::string& strName)
{
    if (strName.empty() || strName.size() > NETMSG_MAX_FILE_STEM || strName.find("..") != std::string::npos)
        return false;
    for (char c : strName)
    {
        const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool bDigit = c >= '0' && c <= '9';
        if (!bLetter && !bDigit && c != '_' && c != '.' && c != '-')
            return false;
    }
    return true;
}
