/*
 * Turns each drum beat into one morale change for the attached army and keeps the use count and
 * last-use frame that shape the next beat. Attach comes first; without an army Use returns 0 and
 * spends nothing.
 */
#include "army/MoraleDrum.h"

#include "army/Army.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <algorithm>

void CMoraleDrum::Attach(CArmy* pArmy)
{
    m_pArmy = pArmy;
    m_nUses = 0;
    m_nLastUseFrame = NO_USE_FRAME;
}

int CMoraleDrum::Use()
{
    if (m_nUses >= MAX_USES)
        return USES_SPENT;
    if (m_pArmy == nullptr)
        return 0;
    const CBattlefield* pField = m_pArmy->GetBattlefield();
    const int32_t nFrame = pField != nullptr ? pField->GetBattleFrame() : 0;
    int nChange = 0;
    if (m_pArmy->AreFlagsIntact())
    {
        const int32_t a = std::max(15 - 5 * m_nUses, -10);
        // The first beat gets the full 15: at frame 0, (0 + 10000) / 16 - 10 = 615, cut to 15. A
        // second beat in the same frame gets -10.
        const int32_t b = std::min((nFrame - m_nLastUseFrame) / 16 - 10, 15);
        m_nLastA = a;
        m_nLastB = b;
        const int m = m_pArmy->GetAverageMorale();
        const int x = static_cast<int>((a + b) * 0.01 * m);
        // The general's figure lends its leadership factor (0.7 x the general's + 0.3 x its division
        // commander's leadership, both the general's for his own figure); without it only 0.25.
        double k = 0.25;
        if (const CUnit* pGeneral = m_pArmy->GetGeneralUnit(false))
            k += pGeneral->GetLeadershipFactor();
        nChange = static_cast<int>(k * x);
        // A dropped loss still spends the use below.
        if (m < 1000 && nChange < 0)
            nChange = 0;
        else
            m_pArmy->ChangeMorale(nChange, false);
    }
    else if (m_pArmy->IsHuman() && (pField == nullptr || !pField->GetContext().bDrumAfterFlagsLost))
    {
        return USE_REFUSED;
    }
    m_nLastUseFrame = nFrame;
    ++m_nUses;
    return nChange;
}
