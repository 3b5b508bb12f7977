// CBattFormation: the place and facing of each of the up to 20 figures of a battalion, relative to the
// battalion's position and facing (for a battalion facing 0 degrees, toward smaller y). The default
// puts the leader 30 ahead of one rank of 19 figures 30 apart: depth 70, width 550.
//
// Record (version 5): the CFormation record, int32 5, per slot the position (int32 x, y) and the facing
// (COrientation record), then int32 width and int32 depth.
//
// CBattFormationList: the battalion formations of a formation set in list order (record version 2:
// int32 version, int32 count, the formations). The list points to its formations; the formation set
// deletes them (Clear(true)).
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/FormationRecords.h"

#include <cstdint>
#include <vector>

class CMyFile;

constexpr int BATT_FORMATION_SLOTS = 20;

class CBattFormation : public CFormation
{
public:
    static constexpr int32_t RECORD_VERSION = 5;
    static constexpr const char* RECORD_NAME = "CBattFormation";

    explicit CBattFormation(int32_t nId);

    bool Write(CMyFile& file) const override;
    // The base record, then version 5, the slots, width and depth. False when any part does not read
    // (another version included, or a slot beyond FORMATION_MAX_SLOT_OFFSET); the formation is then
    // unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE) override;

    static CBattFormation* NewForRead() { return new CBattFormation(0); }
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Record("formation", FORMATION_Base(self)...);
        v.Version(RECORD_VERSION, RECORD_VERSION);
        for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
        {
            v.Record("slot offset", self.m_aSlots[i]...);
            v.Record("slot facing", self.m_aSlotFacings[i]...);
            v.Check(FORMATION_SlotCheck("Battalion", FORMATION_FirstId(self...), i), self.m_aSlots[i]...);
        }
        v("width", self.m_nWidth...);
        v("depth", self.m_nDepth...);
    }

    // The slot's offset turned by the facing (CPt2i::Rotate, degrees x pi / 180, no flip) and scaled
    // (CPt2i * float: single precision, truncated). A slot outside 0..19 gives (0, 0).
    CPt2i GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const;
    // The cosine and sine of a facing's turn (GetSlotPosition's angle), taken once for the slots of a
    // whole battalion: GetSlotPosition(n, GetSlotTurn(facing), scale) gives GetSlotPosition(n, facing,
    // scale) bit for bit.
    struct STurn
    {
        double dCos;
        double dSin;
    };
    static STurn GetSlotTurn(const COrientation& facing);
    CPt2i GetSlotPosition(int nSlot, const STurn& turn, float fScale) const;
    // The facing plus the slot's own facing.
    COrientation GetSlotOrientation(int nSlot, const COrientation& facing) const;

    void SetSlot(int nSlot, const CPt2i& offset, const COrientation& facing);
    // Recomputes depth and width from the slots (maximum from -1, minimum from 1000000, + 10).
    void UpdateExtents();
    int32_t GetDepth() const { return m_nDepth; }
    int32_t GetWidth() const { return m_nWidth; }

    // Whether a battle added the formation to its set while it ran (a battalion's order named an id
    // the set did not hold: CFormationSet::FindOrAddBattFormation). No part of the record. The state
    // hash and the dump tell a reference to such a formation from none (battle/SimState.h), and a copy
    // of the battle adds it to the other battle's set alike.
    bool IsAddedInBattle() const { return m_bAddedInBattle; }
    void SetAddedInBattle() { m_bAddedInBattle = true; }

private:
    bool m_bAddedInBattle = false;
    int32_t m_nDepth = 0;
    int32_t m_nWidth = 0;
    CPt2i m_aSlots[BATT_FORMATION_SLOTS];
    COrientation m_aSlotFacings[BATT_FORMATION_SLOTS];
};

class CBattFormationList : public CFormationList
{
public:
    static constexpr int32_t RECORD_VERSION = FORMATION_LIST_VERSION;
    static constexpr const char* RECORD_NAME = "CBattFormationList";
    using List = std::vector<CBattFormation*>;

    CBattFormationList() = default;
    ~CBattFormationList() override = default;

    bool Write(CMyFile& file) const;
    // Appends the formations of a version-2 record. False for another version, a count the file
    // cannot hold, or a formation that does not read whole; the list is then unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE);

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION);
        v.List("formation", FORMATION_LIST_COUNT, self.m_List...);
    }

    void Add(CBattFormation* pFormation) { m_List.push_back(pFormation); }
    void Clear(bool bDelete);
    CBattFormation* FindById(int32_t nId) const { return FORMATION_FindById(m_List, nId); }
    int GetCount() const { return static_cast<int>(m_List.size()); }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
