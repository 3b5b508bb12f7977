// The formation plans' band targets: for one band of the sector grid (rows 0-1 on the army's left,
// 2-3 the centre, 4-5 its right) the strongest enemy division, searched first in the band's far (or
// near) sectors, then in the whole band, the own half of the field and the whole field. One operation
// with a row of constants per band; read-only, no random draws.
#include "army/Army.h"
#include "base/wlib_sys.h"

namespace
{
struct SBand
{
    int nFirstRow;
    int nLastRow;
    int nZone; // the band's zone rectangle
};

// Rows 0-1, 2-3 and 4-5 with their zones (7 left band, 6 centre band, 5 right band).
constexpr SBand BANDS[3] = {{0, 1, 7}, {2, 3, 6}, {4, 5, 5}};
// The fall-backs after the band: the own half, then the whole grid.
constexpr int ZONE_OWN_HALF = 1;
constexpr int ZONE_WHOLE_GRID = 8;
} // namespace

CDivision* CArmy::PickEnemyDivisionInBand(int nBand, bool bKind2Only, bool bFarColumns) const
{
    const SBand& band = BANDS[nBand];
    const CRect areas[4] = {bFarColumns ? GetSectorRect(band.nFirstRow, band.nLastRow, 5, 11)
                                        : GetSectorRect(band.nFirstRow, band.nLastRow, 0, 4),
                            GetZone(band.nZone), GetZone(ZONE_OWN_HALF), GetZone(ZONE_WHOLE_GRID)};
    for (const CRect& area : areas)
        if (CDivision* pDivision = FindStrongestEnemyDivisionInRect(area, bKind2Only, true))
            return pDivision;
    WLIB_Log(25, "CArmy::PickEnemyDivisionInBand - army %d finds no enemy division for rows %d-%d\n", m_nArmyId,
             band.nFirstRow, band.nLastRow);
    return nullptr;
}

CDivision* CArmy::PickEnemyDivisionRows01(bool bKind2Only, bool bFarColumns) const
{
    return PickEnemyDivisionInBand(0, bKind2Only, bFarColumns);
}

CDivision* CArmy::PickEnemyDivisionRows23(bool bKind2Only, bool bFarColumns) const
{
    return PickEnemyDivisionInBand(1, bKind2Only, bFarColumns);
}

CDivision* CArmy::PickEnemyDivisionRows45(bool bKind2Only, bool bFarColumns) const
{
    return PickEnemyDivisionInBand(2, bKind2Only, bFarColumns);
}
