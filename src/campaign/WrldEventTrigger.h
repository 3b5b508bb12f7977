// CWrldEventTrigger: what raises an event of the world event database: the event it raises, the chance
// per eligible subject and turn, and how many turns it may be evaluated. The numbered fields without a
// stated meaning are filled and read by the world map mode; pending occurrences copy them
// (CEventData::InitFromTrigger).
//
// Record, version 2 (written): int32 version, int32 id, int32 event id, name, float64 chance,
// 10 int32 parameter ids, text, int32 use limit, float64 value 2, float64 value 3, int32 B, int32 C,
// int32 use count, int32 E, int32 F. Texts are NUL-terminated; version 1 stores every text in a fixed
// field of 257 bytes.
#pragma once

#include "base/wlib_string.h"

#include <array>
#include <cstdint>

class CMyFile;

class CWrldEventTrigger
{
public:
    static constexpr int32_t CURRENT_VERSION = 2;
    static constexpr uint32_t OLD_TEXT_SIZE = 257;
    static constexpr uint32_t MAX_TEXT_LENGTH = 4096;
    static constexpr int PARAMETER_COUNT = 10;

    CWrldEventTrigger() { m_anParameterIds.fill(-1); }

    // True while the trigger may still be evaluated: its use count is below its limit, or it has none.
    bool MayBeUsed() const { return m_nUseLimit == -1 || m_nUseCount < m_nUseLimit; }

    bool operator==(const CWrldEventTrigger& other) const;

    // Writes version 2. True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads versions 1 and 2. False on any other version, having read only the version, and on a
    // record that ends early.
    bool Read(CMyFile& file);
    // As Read: 1 read, 0 unknown version (only the version read), -1 the record ends early or holds an
    // overlong text.
    int ReadRecord(CMyFile& file);

    int32_t m_nVersion = 1;
    int32_t m_nId = -1;
    int32_t m_nEventId = -1;
    CMyString m_strName;
    double m_dChance = 0.0; // 0.0 to 1.0 per eligible subject and turn
    std::array<int32_t, PARAMETER_COUNT> m_anParameterIds;
    CMyString m_strText;
    int32_t m_nUseLimit = -1; // -1: no limit
    double m_dValue2 = 0.0;
    double m_dValue3 = 0.0;
    int32_t m_nIntB = -1;
    int32_t m_nIntC = -1;
    int32_t m_nUseCount = 0;
    int32_t m_nIntE = -1;
    int32_t m_nIntF = -1;
};
