// CDatedRecord: a date with two ids; the nation's joint-attack agreement (date of the agreement, the
// proposing nation, the nation to be attacked). A first id of -1 means no agreement.
#pragma once

#include "base/Date.h"

#include <cstdint>

class CDatedRecord
{
public:
    CDatedRecord() = default; // reset values
    // Year 1 month 0, both ids -1.
    void Reset();

    CDate m_date;
    int32_t m_nFirstId = -1;
    int32_t m_nSecondId = -1;
};
