// The lobby's place messages on the wire: the human and computer entries (messages 1 and 0, the
// shell's entry lists) and the closed places (message 2, an integer list), to and from the places the
// lobby keeps. The readers check every count, slot and colour (bad input: false with the failing check,
// never a crash); the values are then checked again by the places' own rules.
#pragma once

#include "netplay/LobbyPlaces.h"

#include <cstdint>
#include <string>
#include <vector>

// The entries' record bytes (without the type byte); computer entries carry no player id.
std::vector<uint8_t> LOBBYWIRE_WriteEntries(const std::vector<CLobbyPlaces::SEntry>& entries, bool bHuman);
// Reads an entry list from exactly the payload.
bool LOBBYWIRE_ReadEntries(const uint8_t* pPayload, size_t nSize, bool bHuman,
                           std::vector<CLobbyPlaces::SEntry>& entries, std::string& strCheck);
std::vector<uint8_t> LOBBYWIRE_WriteClosed(const std::vector<int32_t>& closed);
// Reads the closed places from exactly the payload: at most two, each a slot 0 or 1.
bool LOBBYWIRE_ReadClosed(const uint8_t* pPayload, size_t nSize, std::vector<int32_t>& closed, std::string& strCheck);
