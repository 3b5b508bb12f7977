// CArmyFormation: where an army places its twelve division slots: per slot an offset from the army's
// position (for an army facing 0 degrees), a facing relative to the army's, the division formation the
// division takes and the division order type that sends it there (512 by default). The default
// offsets run 0, -100, 100, ..., -600 along x. Slot tags and values are carried for the plans.
//
// Record (version 11): the CFormation record, int32 11, per slot the offset (int32 x, y), the facing
// (COrientation record), int32 division formation id, int32 order type, uint8 tag, 4 x int32 values,
// then int32 extra value: base + 4 + 12 x 41 + 4 bytes.
//
// CArmyFormationList: the army formations of a formation set in list order (record version 2). A
// formation's type is the id of the root its base-id chain ends in; ids 133 and 134 are the opening
// plans' types and never drawn at random.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/FormationRecords.h"

#include <cstdint>
#include <vector>

class CMyFile;

constexpr int ARMY_FORMATION_SLOTS = 12;
constexpr int32_t ARMY_FORMATION_OPENING_A = 133;
constexpr int32_t ARMY_FORMATION_OPENING_B = 134;

class CArmyFormation : public CFormation
{
public:
    static constexpr int32_t RECORD_VERSION = 11;
    static constexpr const char* RECORD_NAME = "CArmyFormation";

    explicit CArmyFormation(int32_t nId);

    bool Write(CMyFile& file) const override;
    // The base record, then version 11 and the slots. False when any part does not read (another
    // version included, or a slot beyond FORMATION_MAX_SLOT_OFFSET); the formation is then unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE) override;

    static CArmyFormation* NewForRead() { return new CArmyFormation(0); }
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Record("formation", FORMATION_Base(self)...);
        v.Version(RECORD_VERSION, RECORD_VERSION);
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
        {
            v.Record("slot offset", self.m_aSlots[i]...);
            v.Record("slot facing", self.m_aSlotFacings[i]...);
            v.Check(FORMATION_SlotCheck("Army", FORMATION_FirstId(self...), i), self.m_aSlots[i]...);
            v("slot division formation id", self.m_anSlotDivFormationIds[i]...);
            v("slot order type", self.m_anSlotOrderTypes[i]...);
            v("slot tag", self.m_anSlotTags[i]...);
            v("slot values", self.m_anSlotValues[i]...);
        }
        v("extra value", self.m_nExtraValue...);
    }

    // As CBattFormation::GetSlotPosition; a slot outside 0..11 gives (0, 0).
    CPt2i GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const;
    COrientation GetSlotOrientation(int nSlot, const COrientation& facing) const;
    void SetSlotOffset(int nSlot, const CPt2i& offset);
    void SetSlotOrientation(int nSlot, const COrientation& facing);
    // The division formation id (1 outside 0..11) and the order type (512 outside) of the slot.
    int32_t GetSlotDivFormationId(int nSlot) const;
    void SetSlotDivFormationId(int nSlot, int32_t nId);
    int32_t GetSlotOrderType(int nSlot) const;
    // The first slot whose tag is the value, else -1.
    int FindSlotByTag(uint8_t nTag) const;
    void SetSlotTag(int nSlot, uint8_t nTag);
    // The slot's k-th preferred unit type (k 0..3, the slot's values); -1 outside 0..11 or 0..3.
    int32_t GetSlotPreferredUnitType(int nSlot, int k) const
    {
        return nSlot >= 0 && nSlot < ARMY_FORMATION_SLOTS && k >= 0 && k < 4 ? m_anSlotValues[nSlot][k] : -1;
    }
    void SetSlotPreferredUnitType(int nSlot, int k, int32_t nType)
    {
        if (nSlot >= 0 && nSlot < ARMY_FORMATION_SLOTS && k >= 0 && k < 4)
            m_anSlotValues[nSlot][k] = nType;
    }
    int32_t GetExtraValue() const { return m_nExtraValue; }
    // A player's own formation is offered right after the formation it was made from: that id is kept
    // in the record's last value (-1 for the formations of the default file).
    int32_t GetInsertAfterId() const { return m_nExtraValue; }
    void SetInsertAfterId(int32_t nId) { m_nExtraValue = nId; }
    // Every member copied (name, id, masks, base id, values and all slots), unlike CopyFrom.
    void CopyWholeFrom(const CArmyFormation& source);

private:
    int32_t m_anSlotValues[ARMY_FORMATION_SLOTS][4] = {};
    uint8_t m_anSlotTags[ARMY_FORMATION_SLOTS] = {};
    int32_t m_nExtraValue = -1;
    CPt2i m_aSlots[ARMY_FORMATION_SLOTS];
    COrientation m_aSlotFacings[ARMY_FORMATION_SLOTS];
    int32_t m_anSlotDivFormationIds[ARMY_FORMATION_SLOTS];
    int32_t m_anSlotOrderTypes[ARMY_FORMATION_SLOTS];
};

class CArmyFormationList : public CFormationList
{
public:
    using List = std::vector<CArmyFormation*>;

    CArmyFormationList() = default;
    ~CArmyFormationList() override = default;

    static constexpr int32_t RECORD_VERSION = FORMATION_LIST_VERSION;
    static constexpr const char* RECORD_NAME = "CArmyFormationList";

    // Appends the formations of a version-2 record. False for another version, a count the file
    // cannot hold, or a formation that does not read whole; the list is then unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE);
    bool Write(CMyFile& file) const;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION);
        v.List("formation", FORMATION_LIST_COUNT, self.m_List...);
    }

    void Add(CArmyFormation* pFormation) { m_List.push_back(pFormation); }
    void Clear(bool bDelete);
    // Unlinks every occurrence (the formation is not destroyed).
    void Remove(const CArmyFormation* pFormation);
    CArmyFormation* GetFirst() const { return m_List.empty() ? nullptr : m_List.front(); }
    CArmyFormation* GetLast() const { return m_List.empty() ? nullptr : m_List.back(); }
    // The largest id (signed), 0 when the list is empty or no id is positive.
    int32_t GetMaxID() const;
    // Id -2 draws a random formation; otherwise the first with the id, or null.
    CArmyFormation* FindByID(int32_t nId) const;
    // Draws k from 0..count - 1 until the k-th formation is not an opening plan, one counted draw per
    // try. Null for an empty list, and without a draw for a list of opening plans only; after
    // count tries that met only opening plans the first formation that is not one is taken.
    CArmyFormation* GetRandom() const;
    // A random root formation of the category that is not an opening plan; without any, GetRandom.
    CArmyFormation* GetRandomOfCategory(uint32_t nMask) const;
    // Steps through the root formations (with nMode != -1 skipping the opening plans): see the .cpp.
    CArmyFormation* GetNext(int32_t nId, int nMode) const;
    CArmyFormation* GetPrevious(int32_t nId, int nMode) const;
    // The id after the one with the id, the first id when it is the last or absent; -1 when empty.
    int32_t GetNextID(int32_t nId) const;
    // The root id the base-id chain ends in; -1 for null, for a chain leaving the list, and for a chain
    // that comes back to a formation it passed (at most count steps are walked).
    int32_t GetType(const CArmyFormation* pFormation) const;
    int32_t GetTypeByID(int32_t nId) const { return GetType(FindByID(nId)); }
    CArmyFormation* GetTypeFormation(CArmyFormation* pFormation) const;
    CArmyFormation* GetNextPhaseFormation(const CArmyFormation* pCurrent, uint32_t nMask) const;
    CArmyFormation* FindByPhase() const { return nullptr; }
    // Appends to `out` every formation whose second category mask holds all bits of the mask.
    void CopyMatching(uint32_t nMask, CArmyFormationList& out) const;
    // Before the first formation whose id is not smaller (ids compared unsigned).
    void InsertSorted(CArmyFormation* pFormation);
    bool InsertAfterID(int32_t nId, CArmyFormation* pFormation);

    int GetCount() const { return static_cast<int>(m_List.size()); }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    static CArmyFormation* DrawNonOpening(const List& list);
    List m_List;
};
