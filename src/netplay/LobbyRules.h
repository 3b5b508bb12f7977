// The lobby's rules of a network game, apart from the screens and the session: which colour and slot a
// place gets, whether the sides allow a start, how the host takes a client's own entry, which generals
// and which battle description a peer may send, and where the armies of the two places stand.
//
// A network game has two places (slots 0 and 1). Every function here is plain: it works on the values
// it is given, so the lobby mode, the deployment mode and the tests share one set of rules. Nothing a
// peer sends is trusted: a slot indexes arrays of two only after LOBBY_IsSlot, and every peer record is
// checked by range before anything uses it (the checks name what failed, for the caller's log line).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CArmyInfo;
class CBattleSetupData;
class CFormationSet;
class CPersonList;

constexpr int LOBBY_SLOT_COUNT = 2;
// Colours a place may take in the lobby (its arrows run through 0..17).
constexpr int LOBBY_COLOUR_COUNT = 18;
// The persons of a place have ids from slot x LOBBY_ID_STEP to slot x LOBBY_ID_STEP + LOBBY_ID_STEP - 1.
constexpr int32_t LOBBY_ID_STEP = 50000;
constexpr int LOBBY_MAX_GENERALS = 12;
// The unit types a lobby general may lead.
constexpr int32_t LOBBY_LAST_UNIT_TYPE = 8;
// The texts of a refused start.
constexpr int LOBBY_TEXT_SIDE_FULL = 20899;
constexpr int LOBBY_TEXT_SIDE_EMPTY = 20901;

inline bool LOBBY_IsSlot(int32_t nSlot)
{
    return nSlot >= 0 && nSlot < LOBBY_SLOT_COUNT;
}

// The colours in use, one flag per lobby colour.
using LobbyColours = std::array<bool, LOBBY_COLOUR_COUNT>;

// The first colour not in use, searching upwards from 0; -1 (logged) when every colour is taken.
int LOBBY_FirstFreeColour(const LobbyColours& inUse);

// The colour an arrow reaches from nCurrent: upwards from nCurrent + 1 (17 wraps to 0) for nStep 1,
// downwards from nCurrent - 1 (0 wraps to 17) for nStep -1, the first colour not in use; after 18 steps
// the colour reached then. A current colour outside 0..17 starts from 0.
int LOBBY_StepColour(int nCurrent, int nStep, const LobbyColours& inUse);

// The lower of the slots 0 and 1 that no entry and no closed place uses; -1 when both are used.
int LOBBY_FirstFreeSlot(std::span<const int32_t> usedSlots);

// Whether the sides allow a start: 0, LOBBY_TEXT_SIDE_FULL when more than two entries stand on one
// side, LOBBY_TEXT_SIDE_EMPTY when a side has no entry. nSides holds the side of every entry.
int LOBBY_CheckSides(std::span<const int32_t> sides);

// One place's values as the lobby keeps them for a human or computer entry.
struct SLobbyEntryValues
{
    int32_t nSlot = -1;
    int32_t nCivilisation = 1;
    int32_t nSide = 0;
    int32_t nColour = -1;
    bool bReady = false;
};

// The host takes a client's own entry from the client's human entries: the slot stays the one the host
// gave (nAssigned), the colour is taken only when it is 0..17 and not the other place's (nOtherColour),
// side and civilisation only within their ranges (0..1, 1..8), readiness as sent. Returns the entry as
// the host keeps it; strNote names each value refused (empty when all were taken).
SLobbyEntryValues LOBBY_TakeClientEntry(const SLobbyEntryValues& current, const SLobbyEntryValues& sent,
                                       int32_t nOtherColour, std::string& strNote);

// What a lobby general's troops cost: the division size of a unit type and the gold per soldier of it.
struct SLobbyUnitCosts
{
    std::function<int32_t(int32_t nUnitType)> divisionSize;
    std::function<int32_t(int32_t nUnitType)> costPerSoldier;
};

// The generals a peer sent for its place (message 3): at most 12, each id within the slot's range and
// unique, a unit type 0..8, 0 up to the type's division size soldiers, and the whole cost within the
// game's budget. False with the failing check in strCheck.
bool LOBBY_CheckPeerGenerals(const CPersonList& generals, int32_t nSlot, int32_t nBudget, const SLobbyUnitCosts& costs,
                             std::string& strCheck);

// The commander of a place's generals as received or generated (not the local player's, whose commander
// the lobby keeps): the only general of a list of one, else the superior of the first general that has
// one (every other general points to the commander); -1 for none.
int32_t LOBBY_GetCommanderId(const CPersonList& generals);

// Where the armies of a network battle stand: the lobby's places become armies 0 and 1 (side 0) and 2
// and 3 (side 1); the deployment toggle (1 or else) chooses the position codes and facings.
struct SLobbyArmyPlacement
{
    int32_t nPositionCode = -1;
    float fFacing = 0.0f;
    std::array<int32_t, 4> anRelations{}; // to armies 0..3
};
std::array<SLobbyArmyPlacement, 4> LOBBY_PlaceArmies(const std::array<bool, 4>& exists, int32_t nToggle);

// What a peer's battle description (message 4) may bring: only the army set-up of the sender's army.
struct SPeerArmyRules
{
    int32_t nArmyIndex = -1;        // the sender's army (0..3)
    int32_t nSlot = -1;             // the sender's lobby place
    const CArmyInfo* pExpected = nullptr; // our own set-up of that army: its player's slot and relations
    const CFormationSet* pPeerSet = nullptr;    // the set that arrived from the sender (may be null)
    const CFormationSet* pDefaultSet = nullptr; // the default set (may be null)
};
// The sender's army set-up in the description: its army formation id names a formation of the peer's set
// or of the default set, every general id is -1 or names a person of the set-up within the sender's id
// range, civilisation 1..8, colour 0..18, a finite facing, and a player of the sender's slot whose
// relations are the expected ones. False with the failing check.
bool LOBBY_CheckPeerArmy(const CArmyInfo& army, const SPeerArmyRules& rules, std::string& strCheck);

// The hand-over from the lobby to the deployment: the places of the game (human and computer entries)
// become the set-up's armies. Walked in slot order, side-0 places become armies 0 and 1 and side-1 places
// armies 2 and 3 (a third place on a side gets none); an army is the computer's when no human holds its
// place.
struct SLobbyHandOverPlace
{
    int32_t nSlot = -1;
    bool bHuman = false;
    int32_t nCivilisation = 1;
    int32_t nSide = 0;
    int32_t nColour = 0;
    int32_t nCommanderId = -1;
    int32_t nArmyIndex = -1; // set by LOBBY_FillBattleSetup (-1: no army)
};
struct SLobbyGameSettings
{
    int32_t nDeploymentToggle = 1;
    int32_t nWeather = -1;
    std::string strTerrainName;
};
constexpr int32_t LOBBY_PERSON_FILE_ID = 3725;
// Fills the set-up (after its Reset): army count, network origin, person file 3725, weather, terrain,
// and per army its lord (the place's commander), nation and civilisation (the place's civilisation),
// colour, flag (0 for side 0, 1 for side 1), position code and facing (LOBBY_PlaceArmies) and player
// (side index, kind, slot, relations). Places get their army index. Returns the army count.
int LOBBY_FillBattleSetup(CBattleSetupData& setup, std::span<SLobbyHandOverPlace> places,
                          const SLobbyGameSettings& settings);
