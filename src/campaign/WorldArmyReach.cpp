// CWorldArmy: the reach test of an army's threat zone: the army's reach map holds, per cell of its
// path map, the cost of getting there; a cell is within reach below 3.8 (6.2 while encamped).
#include "campaign/WorldArmy.h"

#include "base/PathMapInformation.h"

namespace
{
constexpr double ARMYREACH_LIMIT = 3.8;
constexpr double ARMYREACH_LIMIT_ENCAMPED = 6.2;
constexpr uint32_t ARMYREACH_COST_MASK = 0xFFF;
} // namespace

bool CWorldArmy::IsInReach(const CPt2i& pt) const
{
    if (!m_pPathMap)
        return false;
    const CPt2i cell = m_pPathMap->WorldToCell(pt);
    // A point off the grid would give the key of some other cell.
    if (!m_pPathMap->IsOnGrid(cell))
        return false;
    uint32_t nValue = 0;
    if (!m_ReachMap.Find(static_cast<uint32_t>(m_pPathMap->CellToIndex(cell)), nValue))
        return false;
    const double dLimit = m_bEncamped ? ARMYREACH_LIMIT_ENCAMPED : ARMYREACH_LIMIT;
    return static_cast<double>(nValue & ARMYREACH_COST_MASK) < dLimit;
}
