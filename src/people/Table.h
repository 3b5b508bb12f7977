// CTable: a unit profile table, byte-sized qualities and per-unit-type proficiencies of the troops a
// person (or city) commands. A person holds four (tables A and B and a saved copy of each), a city one.
//
// Record (version 6), little-endian, 30 bytes:
//   int32 version 6; bytes setting 1, quality 1, quality 2, setting 2, quality 3; int32 setting 3;
//   bytes quality 4, setting 4; int32 level; bytes setting 5, proficiency 3, 2, 0, 1, setting 6,
//   proficiency 4, 7, 6, setting 7, proficiency 5.
// Versions 2 to 5 are read as well (see VisitRecord).
#pragma once

#include "base/RecordFields.h"

#include <cstdint>

class CMyFile;

class CTable
{
public:
    static constexpr int32_t CURRENT_VERSION = 6;
    static constexpr const char* RECORD_NAME = "CTable";
    static constexpr int UNIT_TYPES = 8; // proficiencies for unit types 0..7

    CTable(); // construction defaults
    CTable(const CTable&) = default;
    CTable& operator=(const CTable&) = default;
    virtual ~CTable() = default;

    // Random values when bRandom is set (eleven clamped normal draws from the counted stream 0, in
    // the documented order), the construction defaults otherwise.
    void InitRandom(bool bRandom);
    // The battalion defaults; proficiency 6, setting 7 and proficiency 5 keep their values.
    void SetBattalionDefaults();
    // Copies every member except proficiency 6, setting 7 and proficiency 5.
    void CopyFrom(const CTable& other);

    // The proficiency of a unit type x 0.02; 1.0 for a type outside 0..7.
    double GetTypeFactor(int nUnitType) const;
    // The troop skill of a battalion type: GetTypeFactor(type) x quality 2 x 0.005.
    double GetTroopSkillFactor(int nBattalionType) const;
    // The strength of one soldier of the unit type (at least 1). With bReset the battalion defaults
    // are applied first. A level of -1 or below, or a quality 3 of -1 or below (possible only in a
    // damaged file), leaves its logarithm undefined: the term then takes its floor 0.01, as a very
    // small level or quality does.
    int32_t GetStrength(int nUnitType, bool bReset);

    virtual bool Write(CMyFile& file);
    // Reads versions 2 to 6. An unknown version or a short record fails; the table is then unchanged.
    virtual bool Read(CMyFile& file);

    // Versions 2 and 3 hold one proficiency for unit types 0 and 1 (Read copies it to type 1 and sets
    // types 4 and 7 to 0), the legacy byte and a byte nothing keeps; types 6, 5 and setting 7 come
    // with versions 5 and 6.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 2, self.m_nVersion...);
        v("setting 1", self.m_nSetting1...);
        v("quality 1", self.m_nQuality1...);
        v("quality 2", self.m_nQuality2...);
        v("setting 2", self.m_nSetting2...);
        v("quality 3", self.m_nQuality3...);
        v("setting 3", self.m_nSetting3...);
        v("quality 4", self.m_nQuality4...);
        v("setting 4", self.m_nSetting4...);
        v("level", self.m_nLevel...);
        v("setting 5", self.m_nSetting5...);
        v("proficiency 3", self.m_anProficiency[3]...);
        v("proficiency 2", self.m_anProficiency[2]...);
        if (!v.Since(4))
        {
            v("proficiency 0 and 1", self.m_anProficiency[0]...);
            v("legacy byte", self.m_nLegacyByte...);
            v.Skip("old byte", 1);
            v("setting 6", self.m_nSetting6...);
            return;
        }
        v("proficiency 0", self.m_anProficiency[0]...);
        v("proficiency 1", self.m_anProficiency[1]...);
        v("setting 6", self.m_nSetting6...);
        v("proficiency 4", self.m_anProficiency[4]...);
        v("proficiency 7", self.m_anProficiency[7]...);
        if (v.Since(5))
        {
            v("proficiency 6", self.m_anProficiency[6]...);
            v("setting 7", self.m_nSetting7...);
        }
        if (v.Since(6))
            v("proficiency 5", self.m_anProficiency[5]...);
    }

    bool SameValues(const CTable& other) const; // every member but the version

    int8_t m_nSetting1 = 10;
    int8_t m_nQuality1 = 65;
    int8_t m_nQuality2 = 35;
    int8_t m_nSetting2 = 10;
    int8_t m_nQuality3 = 65;
    int32_t m_nSetting3 = 10;
    int8_t m_nQuality4 = 40;
    int8_t m_nSetting4 = 100;
    int32_t m_nLevel = 70;
    int8_t m_nSetting5 = 60;
    int8_t m_anProficiency[UNIT_TYPES] = {65, 65, 65, 65, 65, 65, 65, 65}; // by unit type
    int8_t m_nSetting6 = 40;
    int8_t m_nLegacyByte = 0;
    int8_t m_nSetting7 = 65;
    int32_t m_nVersion = 0; // the version last written or read
};
