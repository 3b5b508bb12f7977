// The catalogue of network-play messages and their parsers.
//
// A message is one buffer of the peer session whose byte 0 is its type (0..15); the payload follows at
// byte 1. There is no length field: the buffer's size is the message's size. Records travel as their
// writers' bytes (the buffer form, base/RecordBuffer.h).
//
// The catalogue (NETMSG_GetKind) gives each type its sender, receiver, size (exact, or bounded from
// below and above) and whether the receiver acknowledges it with {10, type}. Each type has one parser
// over exactly the received bytes that yields a checked value or fails with the check that failed:
// nothing a peer sends is trusted. The model parses types 2..15 here; the lobby's entry lists (0, 1) are
// parsed beside the lobby records in the shell (shell/LobbyMessages.h), which also drops a failing message with
// one log line naming the peer, the type and the check (GAME_ParseNetMessage).
#pragma once

#include "base/FileProblems.h"
#include "base/IntList.h"
#include "base/MyFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CBattleInfo;
class CFormationSet;
class CMultiBttlFrameData;
class CPersonList;

// The message types.
constexpr uint8_t NETMSG_COMPUTER_ENTRIES = 0; // CMultiPlayerInfoList: the lobby's computer entries
constexpr uint8_t NETMSG_HUMAN_ENTRIES = 1; // CMultiPlayerInfoList: the lobby's human entries
constexpr uint8_t NETMSG_CLOSED_PLACES = 2; // CIntList: the lobby's closed places
constexpr uint8_t NETMSG_GENERALS = 3; // CPersonList: the sender's generals
constexpr uint8_t NETMSG_BATTLE_INFO = 4; // CBattleInfo: the battle description
constexpr uint8_t NETMSG_FORMATION_SET = 5; // CFormationSet: a formation set
constexpr uint8_t NETMSG_READY = 6; // no payload: ready to start the battle
constexpr uint8_t NETMSG_BATTLE_OVER = 7; // no payload: the battle is over
constexpr uint8_t NETMSG_FRAME = 8; // CMultiBttlFrameData: a lockstep frame record
constexpr uint8_t NETMSG_FRAME_REQUEST = 9; // int32: the frame whose record is asked for
constexpr uint8_t NETMSG_ACK = 10; // uint8: the type acknowledged
constexpr uint8_t NETMSG_OPTIONS_DIALOG = 11; // uint8: 1 the sender opened its options dialog, 0 closed it
constexpr uint8_t NETMSG_START_GAME = 12; // no payload: the host starts the game
constexpr uint8_t NETMSG_CHAT = 13; // UTF-16 chat text
constexpr uint8_t NETMSG_UNUSED = 14; // never sent
constexpr uint8_t NETMSG_PING = 15; // no payload: ping
constexpr uint8_t NETMSG_TYPE_COUNT = 16;

// The modes that send and receive messages (bits).
constexpr uint32_t NETMODE_NONE = 0;
constexpr uint32_t NETMODE_LOBBY = 1;
constexpr uint32_t NETMODE_TACTICAL = 2;
constexpr uint32_t NETMODE_BATTLE = 4;

// The largest record message a peer may send: a battle description with four armies of full person
// records stays far below it, and the session layer refuses larger frames anyway.
constexpr uint32_t NETMSG_MAX_RECORD_MESSAGE = 1u << 20;

struct SNetMessageKind
{
    uint8_t nType;
    const char* pszName;
    uint32_t nSenders;   // NETMODE_* bits
    uint32_t nReceivers; // NETMODE_* bits
    uint32_t nMinSize;   // whole message, type byte included; equal to nMaxSize for an exact size
    uint32_t nMaxSize;   // 0: never valid
    bool bAcknowledged;  // answered with {10, type}
};

// The catalogue's row of a type; types above 15 get type 14's row (never valid).
const SNetMessageKind& NETMSG_GetKind(uint8_t nType);
const std::array<SNetMessageKind, NETMSG_TYPE_COUNT>& NETMSG_GetCatalogue();

// The chat text units (terminator included) of a mode: battle 256, lobby 201, tactical 51; 0 for a
// mode that takes no chat.
uint32_t NETMSG_GetChatUnits(uint32_t nMode);

// What a parser failing names: the check that failed ("exact size 5, got 7").
struct SNetParseFailure
{
    std::string strCheck;
};

// The values of the parsed message types (one of them is set, by type).
struct CNetMessage
{
    CNetMessage();
    ~CNetMessage();
    CNetMessage(CNetMessage&&) noexcept;
    CNetMessage& operator=(CNetMessage&&) noexcept;

    uint8_t nType = NETMSG_UNUSED;
    int32_t nValue = 0;         // 9: the frame; 10: the type acknowledged; 11: 0 or 1
    std::u16string strChat;     // 13: the text, without control characters, within the mode's units
    std::unique_ptr<CMultiBttlFrameData> pFrame;  // 8
    std::unique_ptr<CBattleInfo> pBattleInfo;     // 4 (its persons are the message's: ClearArmyPersons)
    std::unique_ptr<CFormationSet> pFormations;   // 5
    std::unique_ptr<CPersonList> pGenerals;       // 3 (owns its persons)
    CIntList closedPlaces;                        // 2
};

// The size check of the catalogue for a whole message (type byte included) and the receiving mode:
// true, or false with the check in strCheck.
bool NETMSG_CheckSize(const uint8_t* pData, size_t nSize, uint32_t nMode, std::string& strCheck);

// Parses a message of types 2..15 (the whole message, type byte included) for the receiving mode.
// False with the failing check for a message of another type, of a wrong size, one that the mode does
// not receive, or one whose payload does not read whole and within its bounds: the closed places at
// most two slots, each 0 or 1; the generals at most NETMSG_MAX_GENERALS full person records; the
// formation set with its army formations' base ids checked (NETMSG_CheckFormationBaseIds); the
// battle description with a battlefield name that is empty or a plain file stem (NETMSG_IsPlainFileStem).
constexpr int32_t NETMSG_MAX_GENERALS = 12;
constexpr int32_t NETMSG_MAX_CLOSED_PLACES = 2;
bool NETMSG_Parse(const uint8_t* pData, size_t nSize, uint32_t nMode, CNetMessage& message, std::string& strCheck);

// The army formations' base ids of a set read from a peer: each -1 (a root), -2 (a random root) or the
// id of a formation in the list, and no chain of base ids comes back to a formation. False with the
// check otherwise.
bool NETMSG_CheckFormationBaseIds(const CFormationSet& set, std::string& strCheck);

// Whether the text names a file in a known folder and nothing else: 1..NETMSG_MAX_FILE_STEM characters
// of letters, digits, '_', '.' and '-', without a folder separator and without "..". Names a peer sends
// (a terrain, a battlefield) are checked with it before anything opens a file by them.
constexpr size_t NETMSG_MAX_FILE_STEM = 255;
bool NETMSG_IsPlainFileStem(const std::string& strName);

// Reads a record from exactly the payload: its Read must succeed and use every byte. False with the
// check (the record reader's own reason when it refused) otherwise.
template <class R> bool NETMSG_ReadWhole(R& record, const uint8_t* pPayload, size_t nSize, std::string& strCheck)
{
    CMyFile file;
    WLIB_TakeReadFailure();
    if (nSize > NETMSG_MAX_RECORD_MESSAGE || !file.OpenMemoryRead(pPayload, static_cast<uint32_t>(nSize)))
    {
        strCheck = "the payload cannot be opened";
        return false;
    }
    if (!record.Read(file))
    {
        const std::string strReason = WLIB_TakeReadFailure();
        strCheck = strReason.empty() ? "the record does not read" : "the record does not read: " + strReason;
        return false;
    }
    const size_t nUsed = file.GetPosition();
    if (nUsed != nSize)
    {
        strCheck = std::to_string(nSize - nUsed) + " bytes after the record";
        return false;
    }
    return true;
}
