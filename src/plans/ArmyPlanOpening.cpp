// The plan of the opening formations (types 133 and 134): nothing before contact, so the army keeps
// its formation; once engaged two reserves each watch two divisions and are sent at an enemy pressing
// the first of them that still stands, or to their own slot when neither stands; division 5's last
// order in every engaged step is its bold move to 300 behind its slot (kept as the formation plays it:
// it overrides whatever the reserve rule gave division 5 in the same step). No draws.
#include "army/Army.h"
#include "command/Division.h"

namespace
{
struct SReserve
{
    int nReserve;
    int anWatched[2]; // in this order
    int nSlot;
    int nTimidBack; // the slot target's distance behind the slot
    int nBoldBack;
};

constexpr SReserve RESERVES[2] = {{10, {3, 6}, 10, 0, 0}, {5, {4, 2}, 5, 200, 300}};
// A watched division's enemy counts within this radius (squared distance below its square).
constexpr int PRESS_RADIUS = 300;
constexpr int ORDER_TYPE = 512;
} // namespace

void CArmy::RunPlanForType133()
{
    if (!m_bEngaged)
        return;
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    const bool bBold = m_nTemperament > 2;
    for (const SReserve& r : RESERVES)
    {
        CDivision* apWatched[2] = {m_Divisions.FindByNumber(r.anWatched[0], true, false),
                                   m_Divisions.FindByNumber(r.anWatched[1], true, false)};
        CDivision* pReserve = m_Divisions.FindByNumber(r.nReserve, true, false);
        if (pReserve == nullptr)
            continue;
        CDivision* pWatched = apWatched[0] != nullptr ? apWatched[0] : apWatched[1];
        if (pWatched != nullptr)
        {
            if (!pWatched->IsEnemyPressing())
                continue;
            if (CDivision* pEnemy = enemies.FindNearest(pWatched->GetPosition(), true, true, PRESS_RADIUS))
                OrderDivisionToDivision(pReserve, pEnemy, ORDER_TYPE);
            continue;
        }
        if (bBold)
            AdvanceDivisionTo(pReserve, 3, GetPlanSlotTarget(r.nSlot, 0, -r.nBoldBack), 300, 1000, 1000, 0,
                              ORDER_TYPE, false);
        else
            AdvanceDivisionTo(pReserve, 1, GetPlanSlotTarget(r.nSlot, 0, -r.nTimidBack), 200, 400, 400, 0,
                              ORDER_TYPE, false);
    }
    // Division 5's closing move, bold whatever the temperament.
    if (CDivision* pFive = m_Divisions.FindByNumber(5, true, false))
        AdvanceDivisionTo(pFive, 3, GetPlanSlotTarget(5, 0, -300), 300, 1000, 1000, 0, ORDER_TYPE, false);
}
