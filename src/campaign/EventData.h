// CEventData: one pending occurrence of a world event, queued by the world map mode (CEventDataList)
// and shown one at a time. Not stored in files. The numbered fields are filled and read by the world
// map mode; a trigger hands its own on through InitFromTrigger.
#pragma once

#include "base/MyWideString.h"

#include <array>
#include <cstdint>

class CWrldEventTrigger;

class CEventData
{
public:
    static constexpr int ID_COUNT = 10;

    CEventData();

    // From a trigger: its parameter ids 1-8 into group 1 ids 1-8, its ints E and F into group 1 ids 9
    // and 10, its values 2 and 3 into the group 1 values, its ints B and C into the group 1 ints.
    // Nothing else changes.
    void InitFromTrigger(const CWrldEventTrigger& trigger);

    int32_t m_nSubjectId = -1;
    int32_t m_nEventId = -1;
    int32_t m_nSubjectKind = -1; // 0 world army, 1 person, 2 city
    std::array<int32_t, ID_COUNT> m_anGroup1Ids;
    std::array<double, 2> m_adGroup1Values{};
    std::array<int32_t, 2> m_anGroup1Ints;
    std::array<int32_t, ID_COUNT> m_anGroup2Ids;
    std::array<double, 2> m_adGroup2Values{};
    std::array<int32_t, 2> m_anGroup2Ints;
    CMyWideString m_strText1;
    CMyWideString m_strText2;
    int32_t m_nInt = 0;
    // The person the actions concern (the partner offered, the child born), or -1.
    int32_t m_nPersonId = -1;

    // The fields the world events read by meaning: the event's city (the first city of group 1) and
    // its amount (the first value of group 1, the trigger's value 2).
    int32_t GetCastleId() const { return m_anGroup1Ids[0]; }
    void SetCastleId(int32_t n) { m_anGroup1Ids[0] = n; }
    double GetAmount() const { return m_adGroup1Values[0]; }
};
