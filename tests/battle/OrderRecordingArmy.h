// An army for tests that notes every division order it gives; with m_bPassOn the order is then given
// as usual (so that its draws are counted), otherwise it goes no further.
#pragma once

#include "army/Army.h"
#include "base/Pt2i.h"
#include "command/Division.h"

#include <cstdint>
#include <vector>

struct SOrderCall
{
    int nDivision = -1;
    int nType = 0;
    CPt2i target;
    uint32_t nFlags = 0;
    int nFacing = 0;
    int nCountdown = 0;
    int nSpread = 0;
};

class COrderRecordingArmy : public CArmy
{
public:
    using CArmy::CArmy;
    void OrderDivision(CDivision* pDivision, int nOrderType, CPt2i target, uint32_t nTaskFlags, int nFacingSteps,
                       bool bFormationByType, int nTaskCountdown, int nSpread) override
    {
        m_Calls.push_back(
            {pDivision->GetNumber(), nOrderType, target, nTaskFlags, nFacingSteps, nTaskCountdown, nSpread});
        if (m_bPassOn)
            CArmy::OrderDivision(pDivision, nOrderType, target, nTaskFlags, nFacingSteps, bFormationByType,
                                 nTaskCountdown, nSpread);
    }
    std::vector<SOrderCall> m_Calls;
    bool m_bPassOn = false;
};
