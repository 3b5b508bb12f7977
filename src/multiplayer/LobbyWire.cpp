/*
 * Turns the lobby's places into record bytes and back, by way of the shell's entry list and an
 * integer list that serve as the wire format. Each writer fills such a list and serialises it.
 * Each reader empties its output vector, parses into a list and copies the values over only while
 * they pass the checks, so after a false return the caller holds no half-read places.
 */
#include "multiplayer/LobbyWire.h"

#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/RecordBuffer.h"
#include "netplay/NetMessages.h"
#include "shell/LobbyMessages.h"
#include "shell/MultiPlayerInfo.h"

std::vector<uint8_t> LOBBYWIRE_WriteEntries(const std::vector<CLobbyPlaces::SEntry>& entries, bool bHuman)
{
    CMultiPlayerInfoList list;
    for (const CLobbyPlaces::SEntry& e : entries)
    {
        auto* pEntry = new CMultiPlayerInfo();
        // Computer entries go out as -1 whatever nPlayerId holds; the reader gives them 0 again.
        pEntry->m_nPlayerId = bHuman ? static_cast<int32_t>(e.nPlayerId) : -1;
        pEntry->m_nCivilization = e.values.nCivilisation;
        pEntry->m_nSide = e.values.nSide;
        pEntry->m_nColor = e.values.nColour;
        pEntry->m_bReady = e.values.bReady ? 1 : 0;
        pEntry->m_nSlot = e.values.nSlot;
        list.InsertSorted(pEntry);
    }
    std::vector<uint8_t> bytes;
    RecordToBytes(list, bytes);
    return bytes;
}

bool LOBBYWIRE_ReadEntries(const uint8_t* pPayload, size_t nSize, bool bHuman,
                           std::vector<CLobbyPlaces::SEntry>& entries, std::string& strCheck)
{
    entries.clear();
    CMultiPlayerInfoList list;
    if (!GAME_ReadEntryList(pPayload, nSize, list, strCheck))
        return false;
    for (const CMultiPlayerInfo* pEntry : list)
    {
        CLobbyPlaces::SEntry e;
        e.bHuman = bHuman;
        e.nPlayerId = bHuman ? static_cast<uint32_t>(pEntry->m_nPlayerId) : 0;
        e.values.nSlot = pEntry->m_nSlot;
        e.values.nCivilisation = pEntry->m_nCivilization;
        e.values.nSide = pEntry->m_nSide;
        e.values.nColour = pEntry->m_nColor;
        e.values.bReady = pEntry->m_bReady != 0;
        // A human entry may carry slot -1, a computer entry may not; any other slot must pass
        // LOBBY_IsSlot.
        if (!LOBBY_IsSlot(e.values.nSlot) && !(bHuman && e.values.nSlot == -1))
        {
            strCheck = "slot " + std::to_string(e.values.nSlot) + " out of range";
            entries.clear();
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

std::vector<uint8_t> LOBBYWIRE_WriteClosed(const std::vector<int32_t>& closed)
{
    CIntList list;
    for (int32_t nSlot : closed)
        list.PushBack(nSlot);
    std::vector<uint8_t> bytes;
    RecordToBytes(list, bytes);
    return bytes;
}

bool LOBBYWIRE_ReadClosed(const uint8_t* pPayload, size_t nSize, std::vector<int32_t>& closed, std::string& strCheck)
{
    closed.clear();
    CMyFile file;
    CIntList list;
    // The size is bounded before the cast to 32 bits, and the read must end exactly at nSize, so
    // leftover bytes fail just as missing ones do.
    if (nSize > NETMSG_MAX_RECORD_MESSAGE || !file.OpenMemoryRead(pPayload, static_cast<uint32_t>(nSize)) ||
        !list.Read(file) || file.GetPosition() != nSize)
    {
        strCheck = "the closed places do not read";
        return false;
    }
    if (list.GetCount() > NETMSG_MAX_CLOSED_PLACES)
    {
        strCheck = "bad count " + std::to_string(list.GetCount());
        return false;
    }
    for (int32_t nSlot : list)
    {
        if (!LOBBY_IsSlot(nSlot))
        {
            strCheck = "slot " + std::to_string(nSlot) + " out of range";
            // Slots before the bad one are already in the vector: with 0 followed by -1, the 0 is
            // taken out again here.
            closed.clear();
            return false;
        }
        closed.push_back(nSlot);
    }
    return true;
}
