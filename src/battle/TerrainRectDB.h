// The terrain object database: the shapes and behaviour of every terrain object type.
//
// CTerrainRectDB holds 1,000 type records (CTerrainRectRecord), indexed by type id. Each carries the
// type's kind, strength and flags and five state records (CTerrainStateRecord), each with an animation
// frame range and up to ten ground rectangles in the type's own coordinates. CTerrainState is one
// state made for one placed object: its rectangles moved to the object's position (and, for blocking
// types, aligned to 16-unit cells).
//
// Records (little-endian):
//   database: int32 version (3 or 4; written as 4); int32 count; count type records (records 0, 1, ...).
//   type record, version 10: int32 version; uint8 flag J, attackable, blocking; int32 hit points,
//     value G, morale value; origin (int32 x, y); point A (int32 x, y); int32 value H, value I, kind;
//     256 text bytes; five state records (state 0 first); int32 value E, value F; three point-list
//     records (base/Pt2iList.h).
//   state record, version 3 (191 bytes): int32 version; uint8 animated, loop, present; int32 value C,
//     end frame, value B, start frame, value A, value D; ten rectangles of int32 left, top, right,
//     bottom.
#pragma once

#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/RectList.h"
#include "base/RecordFields.h"

#include <array>
#include <cstdint>
#include <memory>

class CMyFile;

constexpr int32_t TERRAIN_DB_RECORDS = 1000;
constexpr int32_t TERRAIN_STATES = 5;
constexpr int32_t TERRAIN_STATE_RECTS = 10;
constexpr int32_t TERRAIN_TEXT_BYTES = 256;
// The newest versions (the database file also reads version 3).
constexpr int32_t TERRAIN_DB_VERSION = 4;
constexpr int32_t TERRAIN_RECT_RECORD_VERSION = 10;
constexpr int32_t TERRAIN_STATE_RECORD_VERSION = 3;

// Kinds of a type record (the object's kind bit, CTerrain).
enum ETerrainKind : int32_t
{
    TERRAIN_KIND_NONE = 0,
    TERRAIN_KIND_1 = 1,
    TERRAIN_KIND_GATE = 2, // opens (state 1) and closes (state 0); watches the units around it
    TERRAIN_KIND_3 = 3,
    TERRAIN_KIND_4 = 4,
    TERRAIN_KIND_5 = 5,
};

class CTerrainStateRecord
{
public:
    CTerrainStateRecord() = default;
    virtual ~CTerrainStateRecord() = default;
    CTerrainStateRecord(const CTerrainStateRecord&) = default;
    CTerrainStateRecord& operator=(const CTerrainStateRecord&) = default;

    static constexpr const char* RECORD_NAME = "CTerrainStateRecord";

    // False (noted) on another version or a short record; the record is then unchanged.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    // The flags read any byte but 0 as set.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(TERRAIN_STATE_RECORD_VERSION, TERRAIN_STATE_RECORD_VERSION);
        v.LooseFlag("animated", self.m_bAnimated...);
        v.LooseFlag("loop", self.m_bLoop...);
        v.LooseFlag("present", self.m_bPresent...);
        v("value C", self.m_nValueC...);
        v("end frame", self.m_nEndFrame...);
        v("value B", self.m_nValueB...);
        v("start frame", self.m_nStartFrame...);
        v("value A", self.m_nValueA...);
        v("value D", self.m_nValueD...);
        for (int i = 0; i < TERRAIN_STATE_RECTS; ++i)
        {
            v("left", self.m_Rects[i].left...);
            v("top", self.m_Rects[i].top...);
            v("right", self.m_Rects[i].right...);
            v("bottom", self.m_Rects[i].bottom...);
        }
    }

    int32_t m_nValueD = 100; // the state's block chance against shots, out of 1500
    bool m_bAnimated = false;
    bool m_bLoop = false;
    bool m_bPresent = false;
    int32_t m_nStartFrame = 0;
    int32_t m_nEndFrame = 0;
    int32_t m_nValueC = 1;
    int32_t m_nValueB = 15;
    int32_t m_nValueA = 0;
    // Ground rectangles in the type's coordinates; (0, 0, 0, 0) is an unused entry.
    std::array<CRect, TERRAIN_STATE_RECTS> m_Rects{};
};

class CTerrainRectRecord
{
public:
    explicit CTerrainRectRecord(int32_t nIndex = 0);
    virtual ~CTerrainRectRecord() = default;
    CTerrainRectRecord(const CTerrainRectRecord&) = default;
    CTerrainRectRecord& operator=(const CTerrainRectRecord&) = default;

    static constexpr const char* RECORD_NAME = "CTerrainRectRecord";

    // Reads a version-10 record. False (noted) on another version, a failed state record, a short
    // record or a bad point list; the record is then unchanged (its index is never read).
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    // The flags read any byte but 0 as set; the text is its 256 bytes as they stand.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(TERRAIN_RECT_RECORD_VERSION, TERRAIN_RECT_RECORD_VERSION);
        v.LooseFlag("flag J", self.m_bFlagJ...);
        v.LooseFlag("attackable", self.m_bAttackable...);
        v.LooseFlag("blocking", self.m_bBlocking...);
        v("hit points", self.m_nHitPoints...);
        v("value G", self.m_nValueG...);
        v("morale value", self.m_nMoraleValue...);
        v.Record("origin", self.m_Origin...);
        v.Record("point A", self.m_PointA...);
        v("value H", self.m_nValueH...);
        v("value I", self.m_nValueI...);
        v("kind", self.m_nKind...);
        v("text", self.m_Text...);
        for (int i = 0; i < TERRAIN_STATES; ++i)
            v.Record("state", self.m_States[i]...);
        v("value E", self.m_nValueE...);
        v("value F", self.m_nValueF...);
        for (int i = 0; i < 3; ++i)
            v.Record("point list", self.m_PointLists[i]...);
    }

    int32_t m_nKind = TERRAIN_KIND_NONE;
    std::array<char, TERRAIN_TEXT_BYTES> m_Text{};
    CPt2i m_PointA{-1000, -1000};
    // The point of the type's coordinates that lands on the object's position.
    CPt2i m_Origin{0, 0};
    CPt2iList m_PointLists[3];
    int32_t m_nValueE = -1;
    int32_t m_nValueF = -1;
    int32_t m_nValueG = 1;
    int32_t m_nMoraleValue = 0;
    int32_t m_nHitPoints = 50;
    int32_t m_nValueH = -1;
    int32_t m_nValueI = -1;
    int32_t m_nIndex = 0;
    bool m_bAttackable = false;
    bool m_bBlocking = false;
    bool m_bFlagJ = false;
    CTerrainStateRecord m_States[TERRAIN_STATES];
};

class CTerrainRectDB
{
public:
    // The 1,000 records, record i with index i and its state 0 present; count 0.
    CTerrainRectDB();
    virtual ~CTerrainRectDB();
    CTerrainRectDB(const CTerrainRectDB&) = delete;
    CTerrainRectDB& operator=(const CTerrainRectDB&) = delete;

    // Reads a database file of version 3 or 4 into records 0, 1, ... True when every record the file
    // announces (at most 1,000: a larger count reads the first 1,000, logged) was read. A failing
    // record stops the read: the records before it keep what they read, it and the later ones their
    // defaults. A negative count fails. Every record announced has its state 0 present afterwards.
    bool Read(CMyFile& file);
    // Writes version 4 with the records 0 .. count - 1.
    bool Write(CMyFile& file) const;

    // The records read (or to write).
    int32_t GetCount() const { return m_nCount; }
    void SetCount(int32_t nCount);
    // The record of a type id, or null outside 0..999.
    CTerrainRectRecord* GetRecord(int32_t nType);
    const CTerrainRectRecord* GetRecord(int32_t nType) const;

private:
    int32_t m_nCount = 0;
    std::unique_ptr<CTerrainRectRecord> m_Records[TERRAIN_DB_RECORDS];
};

class CTerrainState
{
public:
    // State nIndex (0..4) of the record for an object at the position: the record's values and frame
    // range; its rectangles that are not (0, 0, 0, 0) moved by position - origin and, for a blocking
    // type, widened outwards to 16-unit cells (left and top down to a multiple of 16, right and
    // bottom up to one, less 1).
    CTerrainState(int nIndex, const CPt2i& position, const CTerrainRectRecord& record);
    virtual ~CTerrainState() = default;

    int32_t m_nValueA = 0;
    int32_t m_nExtra = -1;
    int32_t m_nValueB = 15;
    bool m_bAnimated = false;
    int32_t m_nValueC = 1;
    int32_t m_nIndex = 0;
    bool m_bLoop = false;
    int32_t m_nStartFrame = 0;
    int32_t m_nEndFrame = 0;
    int32_t m_nValueD = 100;
    CRectList m_Rects;
};
