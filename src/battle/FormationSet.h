// CFormationSet: one list of each formation kind: the content of a formation file (.fed), of the
// formation-set network message and of a replay's armies. The set owns the three lists' formations.
//
// Record (version 1): int32 1, then the battalion list, the division list and the army list records.
// The buffer form ("FS") is the same bytes (base/RecordBuffer.h).
//
// References are checked when a set is loaded: a division formation id named by an army slot, or a
// battalion formation id named by a division slot, that no formation of the set has gets a default
// formation of that kind with that id (logged), so every lookup a battle makes finds a formation. An
// id no slot names (a battalion's order without a formation names -1) gets its default formation when
// the battle first looks it up; that one is marked as added in the battle.
#pragma once

#include "army/ArmyFormation.h"
#include "base/RecordBuffer.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"

#include <cstdint>

class CMyFile;

// Formation files by their file ids: the default and the current formation sets.
constexpr int FILEID_DEFAULT_FORMATION_LISTS = 3721;
constexpr int FILEID_CURRENT_FORMATION_LISTS = 3722;

class CFormationSet : public CBufferFormRecord<CFormationSet>
{
public:
    static constexpr int32_t RECORD_VERSION = 1;

    CFormationSet() = default;
    virtual ~CFormationSet();
    CFormationSet(const CFormationSet&) = delete;
    CFormationSet& operator=(const CFormationSet&) = delete;

    static constexpr const char* RECORD_NAME = "CFormationSet";

    bool Write(CMyFile& file) const;
    // Empties the three lists (deleting their formations), then reads a version-1 record. False for
    // another version or a list that does not read whole: the lists then stay empty. On success the
    // references are checked (CheckReferences). The names are read as eNames says: whole for files,
    // cut for a peer's message.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE);

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION);
        v.Record("battalion formations", self.m_BattList...);
        v.Record("division formations", self.m_DivList...);
        v.Record("army formations", self.m_ArmyList...);
    }
    // Reads the set from a file; false when it cannot be opened or read.
    bool Load(const char* pszPath);
    // The multiplayer file name of an army's set ("data\cmn\cmn_data_Multiplay_OpponentWithArmyID%d
    // FormationLists.fed"), with the army id.
    static void GetMultiplayFileName(int nArmyId, char* pszOut, int nSize);

    // Adds a default formation for every id referred to and missing; returns how many were added.
    int CheckReferences();
    // How a formation the set lacks is added: while the set is checked or a battle is built (logged);
    // while a battle runs (logged, and marked as added in the battle: CBattFormation::IsAddedInBattle);
    // or by a copy of a battle that added it while it ran (marked, not logged again).
    enum EAddition
    {
        ADDED_AT_SET_UP,
        ADDED_IN_BATTLE,
        ADDED_BY_COPY,
    };
    // The battalion / division formation with the id; an unknown id gets a default formation of its
    // kind with that id, added to the list as eAddition says. A formation the set holds is returned as
    // it is (marked or not).
    CBattFormation* FindOrAddBattFormation(int32_t nId, EAddition eAddition = ADDED_AT_SET_UP);
    CDivFormation* FindOrAddDivFormation(int32_t nId);

    void Clear();

    CArmyFormationList& GetArmyFormations() { return m_ArmyList; }
    const CArmyFormationList& GetArmyFormations() const { return m_ArmyList; }
    CDivFormationlist& GetDivFormations() { return m_DivList; }
    const CDivFormationlist& GetDivFormations() const { return m_DivList; }
    CBattFormationList& GetBattFormations() { return m_BattList; }
    const CBattFormationList& GetBattFormations() const { return m_BattList; }

private:
    CArmyFormationList m_ArmyList;
    CDivFormationlist m_DivList;
    CBattFormationList m_BattList;
};
