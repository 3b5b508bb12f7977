// CMultiSession: one network game from the moment a player chooses to host or to join until the battle
// is over: the game settings, the names needed to host or join, whether this machine hosts, and the
// lobby's placement of players (computer entries, human entries, closed places).
//
// It is a mode-transfer payload: the connect and create-game modes build one for the lobby, the lobby
// hands a copy on inside the battle set-up record, and the battle description carries it into the
// battle (which keeps only the opaque pointer). Copies share the entry objects (shell/MultiPlayerInfo.h):
// a record never deletes entries itself; the mode that ends the network game deletes them under the
// record's lock (DeleteEntries).
//
// The lock guards the two entry lists and the closed places; texts, flags and settings are written by
// the main thread only. CopyFrom takes only this record's lock: the caller makes sure nobody changes the
// source's lists meanwhile.
#pragma once

#include "base/IntList.h"
#include "platform/win32.h"
#include "shell/ModeData.h"
#include "shell/MultiPlayerInfo.h"
#include "shell/MultiplayerGameInfo.h"

#include <array>
#include <cstdint>

class CMultiSession : public CModeData
{
public:
    static constexpr size_t SESSION_NAME_CHARS = 51;
    static constexpr size_t PLAYER_NAME_CHARS = 10;
    static constexpr size_t PORT_CHARS = 9;

    CMultiSession();
    ~CMultiSession() override; // lets go of the entries without deleting them

    CMultiSession(const CMultiSession&) = delete;
    CMultiSession& operator=(const CMultiSession&) = delete;

    // Empties the texts, both flags and the chosen host, and (under the lock) lets go of the entries and
    // the closed places; the game settings stay.
    void Reset();
    // Settings, texts (cut to their sizes), flags and chosen host of the other record; then, under this
    // record's lock, this record's lists take the other's entries (sorted by slot, each pinned while it
    // is inserted) and its closed places.
    void CopyFrom(const CMultiSession& other);
    // Deletes the shared entries under the lock (the mode that ends the network game), then empties the
    // closed places.
    void DeleteEntries();

    void Lock() { EnterCriticalSection(&m_csLists); }
    void Unlock() { LeaveCriticalSection(&m_csLists); }

    CMultiplayerGameInfo m_GameInfo;
    std::array<char16_t, SESSION_NAME_CHARS + 1> m_szSessionName{};
    std::array<char16_t, PLAYER_NAME_CHARS + 1> m_szPlayerName{};
    std::array<char16_t, PORT_CHARS + 1> m_szPort{};
    uint8_t m_bIsHost = 0;
    uint8_t m_bStarted = 0;
    // The local player's peer slot (the slot of his human entry), which the lobby's hand-over sets and the
    // battle's set-up reads (the local army); -1 until then.
    int32_t m_nLocalSlot = -1;
    // On a joining machine, the address ("host:port") of the host chosen in the search; empty elsewhere.
    std::string m_strChosenHost;
    CMultiPlayerInfoList m_ComputerEntries;
    CMultiPlayerInfoList m_HumanEntries;
    CIntList m_ClosedPlaces;

private:
    CRITICAL_SECTION m_csLists;
};
