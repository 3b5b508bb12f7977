// The placement records of a battlefield description: one CTerrainObjRecord per terrain object (its
// object id on the field, its type id in the terrain object database, its position and its facing),
// and CTerrainObjRecordList, the description's records in file order (owned).
//
// Records (little-endian):
//   record, version 1: int32 version; int32 object id; int32 type id; int32 x, y; facing as an
//     orientation record (base/Orientation.h).
//   list, version 1: int32 version; int32 count; count records.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

constexpr int32_t TERRAIN_OBJ_RECORD_VERSION = 1;
constexpr int32_t TERRAIN_OBJ_LIST_VERSION = 1;
// The most placement records a description may hold (a battlefield has a few hundred objects).
constexpr int32_t TERRAIN_OBJ_LIST_MAX = 65536;

class CTerrainObjRecord
{
public:
    // Ids 0, position (0, 0), facing 0 degrees.
    CTerrainObjRecord() = default;
    CTerrainObjRecord(int32_t nObjectId, int32_t nTypeId, const CPt2i& position, const COrientation& facing)
        : m_nObjectId(nObjectId), m_nTypeId(nTypeId), m_Position(position), m_Facing(facing)
    {
    }
    virtual ~CTerrainObjRecord() = default;

    // False on another version or a short record; the record is then unchanged.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    static constexpr const char* RECORD_NAME = "CTerrainObjRecord";
    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(TERRAIN_OBJ_RECORD_VERSION, TERRAIN_OBJ_RECORD_VERSION);
        v("object id", self.m_nObjectId...);
        v("type id", self.m_nTypeId...);
        v.Record("position", self.m_Position...);
        v.Record("facing", self.m_Facing...);
    }

    int32_t m_nObjectId = 0;
    int32_t m_nTypeId = 0;
    CPt2i m_Position;
    COrientation m_Facing;
};

class CTerrainObjRecordList
{
public:
    CTerrainObjRecordList() = default;
    virtual ~CTerrainObjRecordList() { Clear(true); }
    CTerrainObjRecordList(const CTerrainObjRecordList&) = delete;
    CTerrainObjRecordList& operator=(const CTerrainObjRecordList&) = delete;

    // Empties the list (the records are owned, so they are always destroyed).
    void Clear(bool bDeleteRecords);
    void Add(const CTerrainObjRecord& record) { m_List.push_back(std::make_unique<CTerrainObjRecord>(record)); }

    // Empties the list, then reads it. False (logged) on another version, a negative count or one above
    // TERRAIN_OBJ_LIST_MAX, or a record that fails; the list is then empty.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    int GetCount() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    const CTerrainObjRecord& GetAt(int i) const { return *m_List[static_cast<size_t>(i)]; }

    static constexpr const char* RECORD_NAME = "CTerrainObjRecordList";
    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(TERRAIN_OBJ_LIST_VERSION, TERRAIN_OBJ_LIST_VERSION);
        v.List("record", RecordCount{TERRAIN_OBJ_LIST_MAX}, self.m_List...);
    }

private:
    std::vector<std::unique_ptr<CTerrainObjRecord>> m_List;
};
