// CDivFormation: the place and facing of each of the four battalions of a division relative to the
// division's position and facing, and the battalion formation each takes. The default puts the four
// side by side 100 apart (x 0, -100, 100, -200), each in battalion formation 1.
//
// Record (version 3): the CFormation record, int32 3, per slot the position (int32 x, y), the facing
// (COrientation record) and the battalion formation id (int32).
//
// CDivFormationlist: the division formations of a formation set in list order (record version 2). The
// formation set deletes the formations (Clear(true)).
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/FormationRecords.h"

#include <cstdint>
#include <vector>

class CMyFile;

constexpr int DIV_FORMATION_SLOTS = 4;

class CDivFormation : public CFormation
{
public:
    static constexpr int32_t RECORD_VERSION = 3;
    static constexpr const char* RECORD_NAME = "CDivFormation";

    explicit CDivFormation(int32_t nId);

    bool Write(CMyFile& file) const override;
    // The base record, then version 3 and the slots. False when any part does not read (another version
    // included, or a slot beyond FORMATION_MAX_SLOT_OFFSET); the formation is then unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE) override;

    static CDivFormation* NewForRead() { return new CDivFormation(0); }
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Record("formation", FORMATION_Base(self)...);
        v.Version(RECORD_VERSION, RECORD_VERSION);
        for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
        {
            v.Record("slot offset", self.m_aSlots[i]...);
            v.Record("slot facing", self.m_aSlotFacings[i]...);
            v.Check(FORMATION_SlotCheck("Division", FORMATION_FirstId(self...), i), self.m_aSlots[i]...);
            v("slot formation id", self.m_anSlotFormationIds[i]...);
        }
    }

    // As CBattFormation::GetSlotPosition; a slot outside 0..3 gives (0, 0).
    CPt2i GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const;
    COrientation GetSlotOrientation(int nSlot, const COrientation& facing) const;
    // The battalion formation id of the slot (1 for a slot outside 0..3).
    int32_t GetSlotFormationId(int nSlot) const;
    void SetSlot(int nSlot, const CPt2i& offset, const COrientation& facing, int32_t nFormationId);
    // The first value of the value list (the follow-up formation's id), 0 for an empty list.
    int32_t GetFirstValue() const { return GetValues().IsEmpty() ? 0 : GetValues().GetFirst(); }

private:
    CPt2i m_aSlots[DIV_FORMATION_SLOTS];
    COrientation m_aSlotFacings[DIV_FORMATION_SLOTS];
    int32_t m_anSlotFormationIds[DIV_FORMATION_SLOTS] = {1, 1, 1, 1};
};

class CDivFormationlist : public CFormationList
{
public:
    using List = std::vector<CDivFormation*>;

    CDivFormationlist() = default;
    ~CDivFormationlist() override = default;

    static constexpr int32_t RECORD_VERSION = FORMATION_LIST_VERSION;
    static constexpr const char* RECORD_NAME = "CDivFormationlist";

    // Appends the formations of a version-2 record. False for another version, a count the file
    // cannot hold, or a formation that does not read whole; the list is then unchanged.
    bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE);
    bool Write(CMyFile& file) const;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION);
        v.List("formation", FORMATION_LIST_COUNT, self.m_List...);
    }

    void Add(CDivFormation* pFormation) { m_List.push_back(pFormation); }
    void Clear(bool bDelete);
    CDivFormation* FindById(int32_t nId) const { return FORMATION_FindById(m_List, nId); }
    // The k-th formation with k drawn from 0..count - 1 (one counted draw); null when empty (no draw).
    CDivFormation* GetRandom() const;
    // A random formation among those in the category (one draw); without any, the first formation
    // (no draw); null for an empty list.
    CDivFormation* GetRandomInCategory(uint32_t nMask) const;
    // The id after / before the one with the id, wrapping round; 0 for an empty list.
    int32_t GetNextId(int32_t nId) const;
    int32_t GetPreviousId(int32_t nId) const;
    int GetCount() const { return static_cast<int>(m_List.size()); }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
