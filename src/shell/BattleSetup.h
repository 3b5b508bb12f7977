// CBattleSetup: the payload with which a mode that starts a battle hands it to the tactical deployment
// mode. Its data is the battle model's set-up record (CBattleSetupData, battle/BattleSetupData.h: the
// sides, their lords, players, positions and facings, the terrain and weather, the engagement values,
// the campaign and its random set); the payload adds the network session of lobby battles. It lives
// only in memory (no file form): built by the producer (the single-battle menu, the world map's battle
// launcher, the network lobby), carried in the transfer record, and copied by the tactical mode.
//
// Ownership: the record owns its members but not the campaign. Whoever holds the campaign pointer last
// deletes the campaign; the record's destructor never does.
#pragma once

#include "battle/BattleSetupData.h"
#include "shell/ModeData.h"
#include "shell/MultiSession.h"

class CBattleSetup : public CModeData, public CBattleSetupData
{
public:
    CBattleSetup() { Reset(); }
    ~CBattleSetup() override = default; // the campaign is not deleted

    CBattleSetup(const CBattleSetup&) = delete;
    CBattleSetup& operator=(const CBattleSetup&) = delete;

    // Every field back to its first value (CBattleSetupData::Reset) and the session reset (its lists
    // emptied under the session's lock).
    void Reset();
    // Every field of the other record (CBattleSetupData::CopyDataFrom: the campaign pointer is shared,
    // not copied) and its session, copied while this record's session lock is held, so a reader of this
    // session never sees it half changed.
    void SetEqualTo(const CBattleSetup& other);

    CMultiSession m_Session;
};

class CPersonList;

// The persons of a single battle read from its person file: the battle description, the battle and the
// after-battle record only point at them, so the deployment hands them here when the battle starts.
// They live until the next single battle hands its own (the earlier ones are deleted then) or the shell
// is reset (GAME_ResetShellState). Takes every person of the list (the list is left empty).
void GAME_HoldSingleBattlePersons(CPersonList& persons);
// Deletes the held persons.
void GAME_FreeSingleBattlePersons();
// How many persons are held.
int GAME_GetHeldSingleBattlePersonCount();

// The session of a network battle, held from the deployment's hand-over for as long as the battle and the
// after-battle screen point at it: a copy of the given record sharing its entries. The next network
// battle's replaces it, and the shell's reset frees it; either deletes the shared entries (the network
// game is over then). Returns the held copy.
CMultiSession* GAME_HoldNetworkSession(const CMultiSession& session);
void GAME_FreeNetworkSession();
