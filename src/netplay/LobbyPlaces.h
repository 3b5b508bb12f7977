// The lobby's two places as every machine keeps them: the human entries (players of the session), the
// computer entries (set up by the host) and the closed places, with the colours in use. The lobby mode
// keeps its own entry records for the screen and the wire; this is the state its rules work on, and what
// the hand-over reads.
//
// The host gives a joining player the first free slot and the first free colour; it alone changes a
// place's kind (open, computer, closed) and its computer's side and colour. Each player changes his own
// side, colour and readiness. A slot indexes arrays of two only after LOBBY_IsSlot.
#pragma once

#include "netplay/LobbyRules.h"

#include <cstdint>
#include <string>
#include <vector>

class CLobbyPlaces
{
public:
    enum class EKind
    {
        Open,
        Computer,
        Closed,
        Human,
    };

    struct SEntry
    {
        uint32_t nPlayerId = 0; // 0 for a computer
        bool bHuman = false;
        SLobbyEntryValues values;
    };

    // A player of the session appeared. On the host (bHost: this machine hosts) the local player takes
    // slot 0 and colour 0 and another the first free slot and colour; on a client every entry waits
    // without slot and colour for the host's entries. False when he is known already or, on the host, no
    // slot is free (he gets no entry).
    bool AddHuman(uint32_t nPlayerId, bool bLocal, bool bHost);
    // A player left: his entry and its colour go.
    void RemoveHuman(uint32_t nPlayerId);
    // Whether a further player may join: fewer than two places used and no start under way.
    bool AcceptsNewPlayer(bool bStarting) const;

    EKind GetKind(int32_t nSlot) const;
    // The host's arrows of a place no human holds: left computer -> closed -> open -> computer, right the
    // other way round. False for a place a human holds or another index.
    bool CycleKind(int32_t nSlot, int nStep);
    // The side arrows of an entry (either arrow switches 0 and 1); the colour arrows (LOBBY_StepColour).
    bool SwitchSide(int32_t nSlot);
    bool StepColour(int32_t nSlot, int nStep);
    bool SetReady(int32_t nSlot, bool bReady);

    // The host takes a client's own entry from the client's human entries (LOBBY_TakeClientEntry against
    // the other place's colour); strNote names what it refused. False for a player without an entry.
    bool TakeClientEntry(uint32_t nPlayerId, const SLobbyEntryValues& sent, std::string& strNote);
    // A client takes the host's human entries: another player's values into the entry of the same player
    // id (entries of players unknown here are ignored); its own slot, and its colour while it has none.
    // Entries whose slot is not 0 or 1 are ignored. True when the local entry has a slot afterwards.
    bool TakeHostEntries(const std::vector<SEntry>& received, uint32_t nLocalPlayerId);
    // A client takes the host's computer entries (each with a slot 0 or 1 and a colour 0..17, at most
    // one a place; others are ignored) and its closed places (slots 0 and 1 only), in place of its own.
    void TakeHostComputers(const std::vector<SEntry>& received);
    void TakeHostClosedPlaces(const std::vector<int32_t>& closed);
    const std::vector<int32_t>& GetClosedPlaces() const { return m_Closed; }
    const std::vector<SEntry>& GetComputers() const { return m_Computers; }
    const std::vector<SEntry>& GetHumans() const { return m_Humans; }

    // The entry of a place (a computer's first, then a human's), or null.
    const SEntry* Find(int32_t nSlot) const;
    const SEntry* FindPlayer(uint32_t nPlayerId) const;
    const LobbyColours& GetColoursInUse() const { return m_ColoursInUse; }
    // The side of every entry (for LOBBY_CheckSides), and the places for the hand-over with the
    // commanders the caller gives per slot.
    std::vector<int32_t> GetSides() const;
    std::vector<SLobbyHandOverPlace> GetHandOverPlaces(const std::array<int32_t, LOBBY_SLOT_COUNT>& commanders) const;
    // Every human entry ready.
    bool AreHumansReady() const;

private:
    SEntry* FindMutable(int32_t nSlot);
    std::vector<int32_t> GetUsedSlots() const;
    void Recount();

    std::vector<SEntry> m_Humans;
    std::vector<SEntry> m_Computers;
    std::vector<int32_t> m_Closed;
    LobbyColours m_ColoursInUse{};
};
