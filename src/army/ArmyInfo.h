// CArmyInfo: one army before a battle: its nation and lord, where it stands and which way it faces,
// the army formation it starts in, the persons who lead its divisions (general ids by division number
// 0..24, -1 for none), who controls it, its colour, flag picture and morale. The battle description
// holds four of them; CArmy builds one division per general id that is not -1.
//
// Record (little-endian), version 3: int32 version, nation id, lord id, civilisation, army formation
// id; the facing (COrientation record); the position (CPt2i record); the persons (CPersonList, full
// person records); the player (CPlayer record); int32 nation colour; 25 x int32 general ids; 1 byte
// "use the default formation lists"; int32 nation flag id; int32 morale. Version 2 lacks the morale,
// version 1 the flag id and the morale; members a version lacks keep their values.
//
// The record does not own its persons: a copy shares them, and Read creates the persons it reads,
// which the caller then owns (see ClearPersons).
//
// The persons' figures that the battle computes with are checked as they are read
// (the ARMY_INFO_ ranges below): a person outside them refuses the record, noted as a read failure
// (WLIB_NoteReadFailure) naming the person, the figure and its range, as the person readers note
// theirs.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/Player.h"
#include "people/PersonList.h"

#include <cstdint>

class CMyFile;

struct SFigureRange
{
    int32_t nMin;
    int32_t nMax;
};
// The ranges a person of an army record must hold: those the game's own
// makers and rules keep.
// - leadership 0..100 (a signed byte; persons are made with 1..80, derived sub-commanders with 25..100).
//   The set-up's leadership scale (leadership / 100 + 0.5) x (morale / 100 + 0.5) then stays within
//   0.25..2.25, so figures start with fatigue 5000 - trunc(5000 x scale), -6250..3750.
// - steadiness (resolve) and tenacity (honour) 0..100, as the behaviour types draw them.
// - the unit-profile tables' levels 0..1,000,000 (tables start at 70 or below and grow by at most 5 a
//   battle); a division's sub-commanders take the general's table B level times 0.85..1.05.
constexpr SFigureRange ARMY_INFO_LEADERSHIP{0, 100};
constexpr SFigureRange ARMY_INFO_TRAIT{0, 100};
constexpr SFigureRange ARMY_INFO_TABLE_LEVEL{0, 1000000};

class CArmyInfo
{
public:
    static constexpr int32_t RECORD_VERSION = 3;
    static constexpr int GENERAL_COUNT = 25;

    CArmyInfo();
    virtual ~CArmyInfo(); // empties the person list without deleting the persons
    CArmyInfo(const CArmyInfo& source) { *this = source; }
    // Copies every member but the version; the persons are shared, not copied.
    CArmyInfo& operator=(const CArmyInfo& source);

    // Stores the general id of division number nIndex (0..24); any other index stores nothing.
    void SetGeneralID(int nIndex, int32_t nPersonId);
    int32_t GetGeneralID(int nIndex) const
    {
        return nIndex >= 0 && nIndex < GENERAL_COUNT ? m_nGeneralIDs[nIndex] : -1;
    }

    // Writes version 3; false when a write failed.
    bool Write(CMyFile& file);
    // Versions 1..3. On any other version, or a record that ends early or holds a damaged person or
    // player record or a person with a figure outside the ARMY_INFO_ ranges, false with the version 0
    // and every other member unchanged (persons read before the fault are deleted). The facing is
    // normalised into [0, 360) (COrientation::Read). On success the persons read are appended to the person list; the caller
    // owns them.
    bool Read(CMyFile& file);

    // Deletes the persons of the list (for the owner of persons that Read created).
    void ClearPersons() { m_Persons.Clear(true); }

    int32_t m_nMorale = 50;
    int32_t m_nNationID = -1;
    int32_t mm_nNationFlagID = 0;
    int32_t m_nLordID = -1;
    int32_t m_eCivilization = 0;
    int32_t m_nArmyFormationID = -1;
    COrientation m_Facing;
    CPt2i m_Position = PT2I_NONE;
    CPersonList m_Persons;
    CPlayer m_Player;
    int32_t m_nNationColor = 0;
    bool m_bShouldUseDefaultArmyFormList = true;
    int32_t m_nGeneralIDs[GENERAL_COUNT];
    int32_t m_nVersion = 0;
};
