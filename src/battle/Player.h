// CPlayer: who controls one army of a battle: a human or the computer, on this machine or on a
// network peer, under which name, and the relation to each of the four armies. Each army's set-up
// record holds one; the army keeps a copy. CPlayerList: the four players of a battle set-up.
//
// Record, version 2 (little-endian, through CMyFile):
//   int32 version 2, int32 player id, int32 kind, int32 slot index, int32 relations[4] (army 0
//   first), the name: its UTF-16 code units and a 16-bit 0 (40 bytes for a three-character name).
// Version 1 (32 bytes) is the same without the name; a player read from it keeps its name.
//
// The name lives in a fixed buffer of PLAYER_NAME_UNITS code units with its terminator, so at most
// 10 units: a longer name in a record or a copy is cut to its first 10 units. The reader takes the
// whole stored name off the file (the next record starts after its 0 unit) but keeps only what fits.
#pragma once

#include "base/RecordFields.h"

#include <cstdint>
#include <string>

class CMyFile;
class CFnv1a64;

// Relation codes toward an army.
constexpr int32_t PLAYER_RELATION_NONE = 0;
constexpr int32_t PLAYER_RELATION_ALLY = 1;
constexpr int32_t PLAYER_RELATION_ENEMY = 3;

// The name buffer, terminator included.
constexpr int PLAYER_NAME_UNITS = 11;
// The armies of a battle (and the players of a set-up).
constexpr int PLAYER_ARMY_COUNT = 4;
// This machine's network slot until a network lobby sets another; the battle session keeps the
// current value and hands it to IsLocalPlayer.
constexpr int32_t PLAYER_DEFAULT_LOCAL_SLOT = 1;

class CPlayer
{
public:
    static constexpr const char* RECORD_NAME = "CPlayer";
    static constexpr int32_t RECORD_VERSION = 2;
    // The longest stored name the reader takes off the file (it keeps only the first 10 units): anything
    // longer without its 0 unit is a damaged record, not a name.
    static constexpr uint32_t MAX_STORED_NAME_UNITS = 1024;
    static constexpr uint32_t RECORD_SIZE_VERSION_1 = 32;

    CPlayer() = default; // id -1, kind -1, slot -1, relations 0, empty name
    virtual ~CPlayer() = default;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Every field but the version back to its default.
    void Reset();
    // The name (cut to 10 units), slot index, player id, kind and relations; not the version.
    void CopyFrom(const CPlayer& source);

    // Kind 0 is a human player; any other kind is the computer.
    bool IsHuman() const { return m_nKind == 0; }
    // Whether the player's slot is this machine's (the session's local slot).
    bool IsLocalPlayer(int32_t nLocalPlayerSlot) const { return m_nSlotIndex == nLocalPlayerSlot; }

    // The relation to army nArmyId (0..3); PLAYER_RELATION_NONE for any other id.
    int32_t GetRelation(int nArmyId) const;
    void SetRelation(int nArmyId, int32_t nRelation); // ignored for an id outside 0..3

    // The name up to its terminator.
    std::u16string GetName() const { return std::u16string(m_szName); }
    // Stores the name, cut to its first 10 units (and at a 0 unit inside it).
    void SetName(const std::u16string& strName);
    const char16_t* GetNameBuffer() const { return m_szName; }

    // The version-2 record; sets the version to 2. True when every byte was written.
    bool Write(CMyFile& file);
    // Versions 1 and 2. On success the record's fields are taken (the name only from version 2) and
    // the version is the record's; on failure (another version, a record that ends early or a name
    // without its 0 unit) the fields are unchanged and the version is 0.
    bool Read(CMyFile& file);

    // Id, kind, slot, relations and name into a state hash.
    void AddToHash(CFnv1a64& hash) const;

    // The record's fields (base/RecordFields.h); the name is cut to the buffer.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, 1, self.m_nVersion...);
        v("player id", self.m_nPlayerId...);
        v("kind", self.m_nKind...);
        v("slot index", self.m_nSlotIndex...);
        v("relation", self.m_anRelations...);
        if (v.Since(2))
            v.Text("name", MAX_STORED_NAME_UNITS, self.m_szName...);
    }

    int32_t m_nPlayerId = -1;
    int32_t m_nKind = -1;
    int32_t m_nSlotIndex = -1;
    int32_t m_anRelations[PLAYER_ARMY_COUNT] = {0, 0, 0, 0};
    int32_t m_nVersion = 0; // 2 after a Write, the record's version after a Read, 0 after a failed Read

private:
    char16_t m_szName[PLAYER_NAME_UNITS] = {};
};

class CPlayerList
{
public:
    CPlayerList(); // four default players
    virtual ~CPlayerList() = default;

    CPlayerList(const CPlayerList&) = delete;
    CPlayerList& operator=(const CPlayerList&) = delete;

    // Reset of each player.
    void Reset();
    // CopyFrom for players 0..3.
    void CopyFrom(const CPlayerList& source);

    // Player n (0..3), or null for any other index.
    CPlayer* GetPlayer(int n);
    const CPlayer* GetPlayer(int n) const;

private:
    CPlayer m_aPlayers[PLAYER_ARMY_COUNT];
};
