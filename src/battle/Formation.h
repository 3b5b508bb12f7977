// CFormation: the common base of army, division and battalion formations: a name, an id, the category
// bits by which the computer player picks formations, the phase bookkeeping of multi-phase formations,
// the share of divisions that must be in place before a plan goes on, and a free list of values (a
// division formation's first value names the formation that follows it).
//
// Record (version 8): int32 version, int32 id, the name with its NUL, uint8 phase, float32 ready
// fraction, uint32 category mask, int32 reserved A, int32 reserved B, int32 base id, the value list
// (CIntList record), uint32 second category mask. Version 7 lacks the last field; a formation read
// from it keeps its second mask. A four-letter name with an empty value list makes 46 bytes.
//
// CFormationList: the common base of the three formation lists (they keep and own their formations).
#pragma once

#include "base/IntList.h"

#include <cstdint>
#include <type_traits>

class CMyFile;

// Capacity of a formation name, its NUL included: at most 127 characters.
constexpr int FORMATION_NAME_SIZE = 128;

// How a formation record's name is read. A file's name must end within FORMATION_NAME_SIZE bytes (a
// longer one refuses the record, as files always read). A peer's name may run to its terminator
// anywhere in the message's bytes: it is read bounded by the bytes left and cut to its first 127
// characters.
enum EFormationNames
{
    FORMATION_NAMES_WHOLE,
    FORMATION_NAMES_CUT,
};

class CFormation
{
public:
    static constexpr int32_t RECORD_VERSION = 8;
    static constexpr int32_t RECORD_VERSION_NO_SECOND_MASK = 7;

    explicit CFormation(int32_t nId);
    virtual ~CFormation() = default;
    CFormation(const CFormation&) = delete;
    CFormation& operator=(const CFormation&) = delete;

    static constexpr const char* RECORD_NAME = "CFormation";

    virtual bool Write(CMyFile& file) const;
    // Reads version 7 or 8. False for any other version (nothing further read), for a name that does
    // not end within FORMATION_NAME_SIZE bytes (FORMATION_NAMES_CUT: a name without terminator), or
    // for a short record; the formation is then unchanged.
    virtual bool Read(CMyFile& file, EFormationNames eNames = FORMATION_NAMES_WHOLE);

    // A formation for a read to fill (a formation takes its id).
    static CFormation* NewForRead() { return new CFormation(0); }

    // The record's fields (base/RecordFields.h). The name is read as the mode (EFormationNames) says:
    // within the name buffer, or to its terminator anywhere in the bytes left, cut to fit the buffer.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION_NO_SECOND_MASK);
        v("id", self.m_nId...);
        if (v.Mode() == FORMATION_NAMES_CUT)
            v.Text("name", UINT32_MAX, self.m_szName...);
        else
            v.Text("name", self.m_szName...);
        v("phase", self.m_nPhase...);
        v("ready fraction", self.m_fReadyFraction...);
        v("category mask", self.m_nCategoryMask...);
        v("reserved A", self.m_nReservedA...);
        v("reserved B", self.m_nReservedB...);
        v("base id", self.m_nBaseId...);
        v.Record("values", self.m_Values...);
        if (v.Since(RECORD_VERSION))
            v("second category mask", self.m_nSecondCategoryMask...);
    }

    // Copies the masks, the reserved values, the id, the ready fraction and the phase; the name becomes
    // the source's name with "-V2" appended, cut so that the whole fits the name buffer. Base id and
    // value list are not copied.
    void CopyFrom(const CFormation& source);

    // A root formation (base id -1); the player steps through root formations only.
    bool IsSelectable() const { return m_nBaseId == -1; }
    bool IsInCategory(uint32_t nMask) const { return (nMask & m_nCategoryMask) != 0; }

    const char* GetName() const { return m_szName; }
    // Stores the name, cut to 127 characters.
    void SetName(const char* pszName);
    int32_t GetId() const { return m_nId; }
    void SetId(int32_t nId) { m_nId = nId; }
    int32_t GetBaseId() const { return m_nBaseId; }
    void SetBaseId(int32_t nId) { m_nBaseId = nId; }
    uint32_t GetCategoryMask() const { return m_nCategoryMask; }
    void SetCategoryMask(uint32_t n) { m_nCategoryMask = n; }
    uint32_t GetSecondCategoryMask() const { return m_nSecondCategoryMask; }
    void SetSecondCategoryMask(uint32_t n) { m_nSecondCategoryMask = n; }
    int32_t GetReservedA() const { return m_nReservedA; }
    int32_t GetReservedB() const { return m_nReservedB; }
    void SetReserved(int32_t nA, int32_t nB)
    {
        m_nReservedA = nA;
        m_nReservedB = nB;
    }
    float GetReadyFraction() const { return m_fReadyFraction; }
    void SetReadyFraction(float f) { m_fReadyFraction = f; }
    uint8_t GetPhase() const { return m_nPhase; }
    void SetPhase(uint8_t n) { m_nPhase = n; }
    CIntList& GetValues() { return m_Values; }
    const CIntList& GetValues() const { return m_Values; }

private:
    char m_szName[FORMATION_NAME_SIZE] = {};
    uint32_t m_nCategoryMask = 0;
    uint32_t m_nSecondCategoryMask = 0;
    int32_t m_nReservedA = 0;
    int32_t m_nReservedB = 0;
    float m_fReadyFraction = 0.9f;
    uint8_t m_nPhase = 0;
    CIntList m_Values;
    int32_t m_nId = 0;
    int32_t m_nBaseId = -1;
};

// The formation part of a formation kind's record: the kinds declare it as their first field.
inline CFormation& FORMATION_Base(CFormation& formation)
{
    return formation;
}
inline const CFormation& FORMATION_Base(const CFormation& formation)
{
    return formation;
}

class CFormationList
{
public:
    CFormationList() = default;
    virtual ~CFormationList() = default;
    CFormationList(const CFormationList&) = delete;
    CFormationList& operator=(const CFormationList&) = delete;
};

// Shared by the three lists: the first formation in list order with the id, or null.
template <class TList>
auto FORMATION_FindById(const TList& list, int32_t nId) -> std::remove_cvref_t<decltype(*list.begin())>
{
    for (auto* pFormation : list)
        if (pFormation != nullptr && pFormation->GetId() == nId)
            return pFormation;
    return nullptr;
}
