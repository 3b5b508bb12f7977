// The shell's side of the message catalogue (netplay/NetMessages.h): the lobby's entry lists (types 0
// and 1) are read here beside their records, and GAME_ParseNetMessage parses any received message for
// the receiving mode, dropping one that fails with one log line naming the peer, the type and the check:
//   "Network message dropped: player <id>, type <n> (<name>): <check>" ("type none" for an empty one)
#pragma once

#include "netplay/NetMessages.h"
#include "shell/MultiPlayerInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A parsed message: the model's values, and for types 0 and 1 the entry list.
struct CGameNetMessage : CNetMessage
{
    std::unique_ptr<CMultiPlayerInfoList> pEntries; // 0, 1: the entries are the message's own
};

// Reads a lobby entry list from exactly the payload (bounded as CMultiPlayerInfoList::Read).
bool GAME_ReadEntryList(const uint8_t* pPayload, size_t nSize, CMultiPlayerInfoList& list, std::string& strCheck);

// Parses the whole message (type byte first) from player nPeer for the receiving mode (NETMODE_*).
// True with the checked value in `message`; false, logged and `message` untouched when any check fails.
bool GAME_ParseNetMessage(uint32_t nPeer, const uint8_t* pData, size_t nSize, uint32_t nMode, CGameNetMessage& message);
// The same without the log line: the failing check in strCheck (tests, the fuzz target).
bool GAME_ParseNetMessageChecked(const uint8_t* pData, size_t nSize, uint32_t nMode, CGameNetMessage& message,
                                 std::string& strCheck);
