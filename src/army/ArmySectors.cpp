// The army's sector grid: 6 rows across its facing (0 on its left flank) by 12 columns along it (0 on
// its own edge of the field), the zones made of them, the sector tallies, the fronts and force ratios.
#include "army/Army.h"

#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// Round(degrees / k) modulo m, rounding half up.
int FacingStep(const COrientation& facing, float fStep, int nModulo)
{
    // 350 degrees in steps of 45 rounds to 8 and wraps to 0, the same step as 10 degrees.
    const int n = WLIB_RoundF(facing.GetDegrees() / fStep) % nModulo;
    return n < 0 ? n + nModulo : n;
}

// Tighter than FacingStep: a facing of 75 rounds to the quarter step of 90 but is 15 degrees off
// and fails here. The second test handles the wrap, so 355 is near 0 because the difference of 355
// is above 348.75.
bool IsNear(const COrientation& facing, float fDegrees)
{
    const float d = std::fabs(facing.GetDegrees() - fDegrees);
    return d <= 11.25f || d >= 348.75f;
}

// The single-precision 0.1 of the weighting, used in double precision.
constexpr double COLUMN_WEIGHT = static_cast<double>(0.1f);

} // namespace

// Decides from the facing alone: the grid belongs to the even octants, those along the x or y
// axis. It does not tell whether InitSectors has run.
bool CArmy::SectorsBuilt() const
{
    return FacingStep(m_Facing, 45.0f, 8) % 2 == 0;
}

// The sectors are stored row by row, so row 2, column 3 is index 2 * 12 + 3 = 27. A cell outside
// the grid gives a default rectangle.
CRect CArmy::GetSector(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= SECTOR_ROWS || nColumn < 0 || nColumn >= SECTOR_COLUMNS)
        return CRect();
    return m_aSectors[nRow * SECTOR_COLUMNS + nColumn];
}

// Lays the grid out as offsets across and along the facing, then turns these into field
// coordinates for each sector. It reads m_Facing and m_pField, so both must be set first, and the
// grid does not follow a later change of facing by itself.
void CArmy::InitSectors()
{
    const int o = FacingStep(m_Facing, 45.0f, 8);
    if (o % 2 == 0 && m_pField != nullptr)
    {
        const int W = m_pField->GetWidth();
        const int H = m_pField->GetHeight();
        const int A = (o == 0 || o == 4) ? W : H; // across the facing
        const int L = (o == 0 || o == 4) ? H : W; // along the facing
        int anRowWidth[SECTOR_ROWS];
        // Over 2999 wide, the two centre rows are fixed at 750 and the other four share the rest:
        // 4000 gives 625 each. At 2400 all six rows are 400.
        for (int r = 0; r < SECTOR_ROWS; ++r)
            anRowWidth[r] = A > 2999 ? (r == 2 || r == 3 ? 750 : ((A - 1500) / 2) / 2) : A / 6;
        // Offsets from the grid's own corner: [first, last] of every row and column, the last one
        // reaching the far edge.
        int anRowFirst[SECTOR_ROWS], anRowLast[SECTOR_ROWS];
        int nPos = 0;
        for (int r = 0; r < SECTOR_ROWS; ++r)
        {
            anRowFirst[r] = nPos;
            nPos += anRowWidth[r];
            // The last row takes up what integer division loses: at a width of 4003 the rows still
            // add up to 4000, and row 5 ends at 4002.
            anRowLast[r] = r == SECTOR_ROWS - 1 ? A - 1 : nPos - 1;
        }
        int anColFirst[SECTOR_COLUMNS], anColLast[SECTOR_COLUMNS];
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
        {
            anColFirst[c] = c * (L / 12);
            // With a length of 3010 a column is 250 deep, and column 11 runs from 2750 to 3009.
            anColLast[c] = c == SECTOR_COLUMNS - 1 ? L - 1 : (c + 1) * (L / 12) - 1;
        }
        for (int r = 0; r < SECTOR_ROWS; ++r)
            for (int c = 0; c < SECTOR_COLUMNS; ++c)
            {
                int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                // Where an axis is mirrored, first and last change places so that x0 <= x1 and y0
                // <= y1 still hold. Facing -y on a field 3000 high, column 0 with offsets 0 to 249
                // becomes y 2750 to 2999.
                switch (o)
                {
                case 0: // facing -y: rows along x from 0, columns along y from H - 1 upward
                    x0 = anRowFirst[r];
                    x1 = anRowLast[r];
                    y0 = H - 1 - anColLast[c];
                    y1 = H - 1 - anColFirst[c];
                    break;
                case 2: // facing +x: rows along y from 0, columns along x from 0
                    y0 = anRowFirst[r];
                    y1 = anRowLast[r];
                    x0 = anColFirst[c];
                    x1 = anColLast[c];
                    break;
                case 4: // facing +y: rows along x from W - 1 leftward, columns along y from 0
                    x0 = W - 1 - anRowLast[r];
                    x1 = W - 1 - anRowFirst[r];
                    y0 = anColFirst[c];
                    y1 = anColLast[c];
                    break;
                default: // facing -x: rows along y from H - 1 upward, columns along x from W - 1
                    y0 = H - 1 - anRowLast[r];
                    y1 = H - 1 - anRowFirst[r];
                    x0 = W - 1 - anColLast[c];
                    x1 = W - 1 - anColFirst[c];
                    break;
                }
                m_aSectors[r * SECTOR_COLUMNS + c] = CRect(x0, y0, x1, y1);
            }
    }
    struct SCorners
    {
        int r0, c0, r1, c1;
    };
    // Each entry gives two opposite corner sectors. Zones 0 to 4 are bands of columns over all
    // rows, 5 to 7 are the row pairs 4-5, 2-3 and 0-1 over all columns, and 8 is the whole grid.
    // The pickers rely on the numbers 5 to 7.
    const SCorners zones[9] = {{0, 0, 5, 1},  {0, 0, 5, 5},  {0, 4, 5, 7},  {0, 8, 5, 11}, {0, 10, 5, 11},
                               {4, 0, 5, 11}, {2, 0, 3, 11}, {0, 0, 1, 11}, {0, 0, 5, 11}};
    for (int z = 0; z < 9; ++z)
        m_aZones[z].Union(GetSector(zones[z].r0, zones[z].c0), GetSector(zones[z].r1, zones[z].c1));
    // Only a starting value, columns 0 to 5. UpdateFrontColumns later replaces it with the zone of
    // the front sectors.
    m_aZones[9] = m_aZones[1];
    m_aZones[10] = CRect(0, 0, 0, 0);
}

// Limits are inclusive and clamped to the grid, so a range reaching past an edge is shortened; one
// that is reversed or wholly outside gives the zero rectangle.
CRect CArmy::GetSectorRect(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const
{
    nRowFrom = std::max(nRowFrom, 0);
    nColFrom = std::max(nColFrom, 0);
    nRowTo = std::min(nRowTo, SECTOR_ROWS - 1);
    nColTo = std::min(nColTo, SECTOR_COLUMNS - 1);
    // The union starts from the zero rectangle and so relies on Union treating that as empty;
    // otherwise each result would stretch to the field's origin.
    CRect result(0, 0, 0, 0);
    if (nRowFrom > nRowTo || nColFrom > nColTo)
        return result;
    for (int r = nRowFrom; r <= nRowTo; ++r)
        for (int c = nColFrom; c <= nColTo; ++c)
            result.Union(result, GetSector(r, c));
    return result;
}

// Stores the four figures of one sector and ignores a cell outside the grid. The army totals and
// the friendly share are separate and do not follow a change made here.
void CArmy::SetSectorTallies(int nRow, int nColumn, int nFriendlyAttack, int nFriendlyDefence,
                             int nEnemyAttack, int nEnemyDefence)
{
    if (nRow < 0 || nRow >= SECTOR_ROWS || nColumn < 0 || nColumn >= SECTOR_COLUMNS)
        return;
    m_anFriendlyAttack[nRow][nColumn] = nFriendlyAttack;
    m_anFriendlyDefence[nRow][nColumn] = nFriendlyDefence;
    m_anEnemyAttack[nRow][nColumn] = nEnemyAttack;
    m_anEnemyDefence[nRow][nColumn] = nEnemyDefence;
}

// Fills only the given structure and leaves the army untouched, which lets CheckSetUpInvariants
// use it as well as TallySectors.
void CArmy::ComputeSectorTallies(SSectorTallies& out) const
{
    // The totals are accumulated below, so leftovers from an earlier use of the structure would be
    // counted in.
    out = SSectorTallies{};
    for (int r = 0; r < SECTOR_ROWS; ++r)
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
        {
            int fa = 0, fd = 0, ea = 0, ed = 0;
            out.afShare[r][c] =
                m_pField != nullptr
                    ? m_pField->GetForceShareInRect(m_nArmyId, GetSector(r, c), &fa, &fd, &ea, &ed)
                    : 0.5f;
            out.anFriendlyAttack[r][c] = fa;
            out.anFriendlyDefence[r][c] = fd;
            out.anEnemyAttack[r][c] = ea;
            out.anEnemyDefence[r][c] = ed;
            out.nTotalFriendlyAttack += fa;
            out.nTotalFriendlyDefence += fd;
            out.nTotalEnemyAttack += ea;
            out.nTotalEnemyDefence += ed;
        }
}

// Refreshes the stored tallies, shares and totals, then ranks the rows. The front lines, force
// ratios, situation word and front columns all read these members, so they are only as fresh as
// the last call.
void CArmy::TallySectors()
{
    SSectorTallies tallies;
    ComputeSectorTallies(tallies);
    for (int r = 0; r < SECTOR_ROWS; ++r)
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
        {
            SetSectorTallies(r, c, tallies.anFriendlyAttack[r][c], tallies.anFriendlyDefence[r][c],
                             tallies.anEnemyAttack[r][c], tallies.anEnemyDefence[r][c]);
            m_afFriendlyShare[r][c] = tallies.afShare[r][c];
        }
    m_nTotalFriendlyAttack = tallies.nTotalFriendlyAttack;
    m_nTotalFriendlyDefence = tallies.nTotalFriendlyDefence;
    m_nTotalEnemyAttack = tallies.nTotalEnemyAttack;
    m_nTotalEnemyDefence = tallies.nTotalEnemyDefence;
    // The start values also act as limits: a row is chosen only with a push above -10000 or a hold
    // below 10000, and if no row passes, the answer stays row 0.
    int64_t nStrongest = -10000, nWeakest = 10000;
    m_nStrongestRow = 0;
    m_nWeakestRow = 0;
    for (int r = 0; r < SECTOR_ROWS; ++r)
    {
        int64_t nPush = 0, nHold = 0;
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
        {
            // Attack is set against the other side's defence, and own defence against enemy
            // attack. Own attack 3000 against enemy defence 1200 adds 1800 to the push. The cast
            // comes first so that the subtraction is done in 64 bits.
            nPush += static_cast<int64_t>(m_anFriendlyAttack[r][c]) - m_anEnemyDefence[r][c];
            nHold += static_cast<int64_t>(m_anFriendlyDefence[r][c]) - m_anEnemyAttack[r][c];
        }
        // The strict comparison gives a tie to the lower row, here and for the weakest row.
        if (nPush > nStrongest)
        {
            nStrongest = nPush;
            m_nStrongestRow = r;
        }
        if (nHold < nWeakest)
        {
            nWeakest = nHold;
            m_nWeakestRow = r;
        }
    }
}

// Walks away from the own edge and stops at the first sector with more than 200 enemy attack, so
// smaller groups do not shape the front. An empty row answers with column 10, near the far edge.
CPt2i CArmy::GetEnemyFrontCell(int nRow) const
{
    if (nRow < 0 || nRow >= SECTOR_ROWS)
        return PT2I_NONE;
    for (int c = 0; c < SECTOR_COLUMNS; ++c)
        if (m_anEnemyAttack[nRow][c] > 200)
            return GetSector(nRow, c).GetCenter();
    return GetSector(nRow, 10).GetCenter();
}

// Scans the other way, from the far edge back, so the most advanced own sector wins. An empty row
// answers with column 1.
CPt2i CArmy::GetOwnFrontCell(int nRow) const
{
    if (nRow < 0 || nRow >= SECTOR_ROWS)
        return PT2I_NONE;
    for (int c = SECTOR_COLUMNS - 1; c >= 0; --c)
        if (m_anFriendlyAttack[nRow][c] > 200)
            return GetSector(nRow, c).GetCenter();
    return GetSector(nRow, 1).GetCenter();
}

int CArmy::GetEnemyFrontLine() const
{
    CPt2i cells[SECTOR_ROWS];
    for (int r = 0; r < SECTOR_ROWS; ++r)
        cells[r] = GetEnemyFrontCell(r);
    return GetEnemyFrontLine(m_Facing, cells, m_pField != nullptr ? m_pField->GetWidth() : 0,
                             m_pField != nullptr ? m_pField->GetHeight() : 0);
}

// Reduces the row cells to one coordinate, the one closest to this army's own edge: the smallest x
// when facing +x, the largest when facing -x, and likewise for y. If no cell qualifies, the result
// is the far edge.
int CArmy::GetEnemyFrontLine(const COrientation& facing, const CPt2i (&cells)[SECTOR_ROWS], int W, int H)
{
    const int q = FacingStep(facing, 90.0f, 4);
    int nResult = -1;
    // The x cases need a facing within 11.25 degrees, while the y case takes the whole rounded
    // quarter. A facing of 75 is in quarter 1 but matches neither, so the result stays -1.
    if (IsNear(facing, 90.0f))
    {
        nResult = W;
        for (const CPt2i& cell : cells)
            if (cell.x != W && cell.x < nResult)
                nResult = cell.x;
    }
    else if (IsNear(facing, 270.0f))
    {
        nResult = 0;
        for (const CPt2i& cell : cells)
            if (cell.x != 0 && cell.x > nResult)
                nResult = cell.x;
    }
    else if (q == 2 || q == 0)
    {
        nResult = q == 2 ? H : 0;
        for (const CPt2i& cell : cells)
            if (cell.y > 0 && cell.y < H && (q == 2 ? cell.y < nResult : cell.y > nResult))
                nResult = cell.y;
    }
    return nResult;
}

// The counterpart for the own side: the coordinate farthest forward among the rows. It goes by the
// rounded quarter alone, so every facing gets an answer.
int CArmy::GetOwnFrontLine() const
{
    const int W = m_pField != nullptr ? m_pField->GetWidth() : 0;
    const int H = m_pField != nullptr ? m_pField->GetHeight() : 0;
    const int q = FacingStep(m_Facing, 90.0f, 4);
    const bool bX = q == 1 || q == 3;
    const int nExtent = bX ? W : H;
    // Quarters 1 and 2 advance towards larger coordinates, 0 and 3 towards smaller ones.
    const bool bLargest = q == 1 || q == 2;
    // Starts at the army's own edge, which is also the answer when no cell lies strictly inside
    // the field.
    int nResult = bLargest ? 0 : nExtent;
    for (int r = 0; r < SECTOR_ROWS; ++r)
    {
        const CPt2i cell = GetOwnFrontCell(r);
        const int v = bX ? cell.x : cell.y;
        if (v <= 0 || v >= nExtent)
            continue;
        if (bLargest ? v > nResult : v < nResult)
            nResult = v;
    }
    return nResult;
}

// Each case subtracts in the direction of advance, so a positive result is open ground between the
// fronts. Facing 90 with own front 1000 and enemy front 2300 leaves 1300 and gives true; exactly
// 1200 gives false.
bool CArmy::AreFrontsApart() const
{
    const int nOwn = GetOwnFrontLine();
    const int nEnemy = GetEnemyFrontLine();
    const int q = FacingStep(m_Facing, 90.0f, 4);
    if (IsNear(m_Facing, 90.0f))
        return nEnemy - nOwn > 1200;
    if (IsNear(m_Facing, 270.0f))
        return nOwn - nEnemy > 1200;
    if (q == 2)
        return nEnemy - nOwn > 1200;
    if (q == 0)
        return nOwn - nEnemy > 1200;
    return false;
}

// Turns a sideways and a forward distance into a field offset for armies facing along x. A
// positive nLateral points towards the higher rows in both cases: (100, 300) gives (300, 100) at
// 90 degrees and (-300, -100) at 270. Other facings get no offset.
CPt2i CArmy::GetFacingOffset(int nLateral, int nForward) const
{
    if (IsNear(m_Facing, 90.0f))
        return CPt2i(nForward, nLateral);
    if (IsNear(m_Facing, 270.0f))
        return CPt2i(-nForward, -nLateral);
    return CPt2i(0, 0);
}

// Friendly attack weighs more the farther forward it stands: factor 1.2 in column 2, 1.9 in column
// 9. Each product is cut to a whole number before it is added. The limits are inclusive and
// unchecked, so callers must stay inside the grid.
int64_t CArmy::SumWeightedFriendlyAttack(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const
{
    int64_t nSum = 0;
    for (int r = nRowFrom; r <= nRowTo; ++r)
        for (int c = nColFrom; c <= nColTo; ++c)
            nSum += static_cast<int64_t>((1.0 + COLUMN_WEIGHT * c) * m_anFriendlyAttack[r][c]);
    return nSum;
}

// Unweighted, unlike the friendly sum it is compared with, so an advance raises the ratio even
// when strengths do not change.
int64_t CArmy::SumEnemyDefence(int nRowFrom, int nRowTo, int nColFrom, int nColTo) const
{
    int64_t nSum = 0;
    for (int r = nRowFrom; r <= nRowTo; ++r)
        for (int c = nColFrom; c <= nColTo; ++c)
            nSum += m_anEnemyDefence[r][c];
    return nSum;
}

// Compares columns 2 to 9 of the two rows, leaving out both ends of the field. The added 1 keeps
// an empty enemy side from dividing by zero: a weighted 1200 against nothing gives a ratio of
// 1200.
bool CArmy::ForceRatioRows45(double dRatio) const
{
    return static_cast<double>(SumWeightedFriendlyAttack(4, 5, 2, 9)) /
               static_cast<double>(SumEnemyDefence(4, 5, 2, 9) + 1) >
           dRatio;
}

bool CArmy::ForceRatioRows01(double dRatio) const
{
    return static_cast<double>(SumWeightedFriendlyAttack(0, 1, 2, 9)) /
               static_cast<double>(SumEnemyDefence(0, 1, 2, 9) + 1) >
           dRatio;
}

bool CArmy::ForceRatioRows23(double dRatio) const
{
    return static_cast<double>(SumWeightedFriendlyAttack(2, 3, 2, 9)) /
               static_cast<double>(SumEnemyDefence(2, 3, 2, 9) + 1) >
           dRatio;
}

// Looks at all rows of the last three columns. nBonus is added after the weighting, so it counts
// at face value.
bool CArmy::ForceRatioDeep(double dRatio, int nBonus) const
{
    return static_cast<double>(SumWeightedFriendlyAttack(0, 5, 9, 11) + nBonus) /
               static_cast<double>(SumEnemyDefence(0, 5, 9, 11) + 1) >
           dRatio;
}

// Has no added 1, so an absent enemy is answered with 99.0 instead, even when no friendly strength
// stands there either.
double CArmy::GetDeepForceRatio() const
{
    const int64_t nEnemy = SumEnemyDefence(0, 5, 9, 11);
    if (nEnemy <= 0)
        return 99.0;
    return static_cast<double>(SumWeightedFriendlyAttack(0, 5, 9, 11)) / static_cast<double>(nEnemy);
}

void CArmy::UpdateSituationWord()
{
    // Strength is the mean of the attack and defence totals, so TallySectors has to run before
    // this.
    float F = static_cast<float>(m_nTotalFriendlyAttack + m_nTotalFriendlyDefence) * 0.5f;
    const float E = static_cast<float>(m_nTotalEnemyAttack + m_nTotalEnemyDefence) * 0.5f;
    if (m_nAggressiveness > 2)
    {
        // Late divisions that have arrived but stand outside the field count twice.
        m_nArrivingStrength = 0;
        const CRect field = m_pField != nullptr ? m_pField->GetRect() : CRect();
        for (const CDivision* pDivision : m_Divisions)
            if (pDivision != nullptr && pDivision->GetNumber() > 11 && pDivision->HasArrived() &&
                !field.Contains(pDivision->GetPosition()))
                m_nArrivingStrength += pDivision->GetCombatStrength(true, false);
        F += 2.0f * static_cast<float>(m_nArrivingStrength);
    }
    // The zero cases come first because 0 / 0 has no usable value; two empty sides count as even
    // at 0.5. Otherwise F 3000 against E 1000 gives 0.75, and 500 of arriving strength lifts F to
    // 4000 and the share to 0.8.
    if (E == 0.0f)
        m_fForceShare = F == 0.0f ? 0.5f : 1.0f;
    else if (F == 0.0f)
        m_fForceShare = 0.0f;
    else
        m_fForceShare = F / (F + E);
}

// Finds for each row the column where the front runs, smoothed by the neighbouring rows, and joins
// those sectors into zone 9. It reads the stored tallies and m_nSituationCode.
void CArmy::UpdateFrontColumns()
{
    int P[SECTOR_ROWS], S[SECTOR_ROWS], F[SECTOR_ROWS];
    for (int r = 0; r < SECTOR_ROWS; ++r)
    {
        // P is the first column with enemy attack over 300, S the first with over 5000, so P is
        // never beyond S. Column 11 stands for a row without such an enemy.
        P[r] = S[r] = 11;
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
            if (m_anEnemyAttack[r][c] > 300)
            {
                P[r] = c;
                break;
            }
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
            if (m_anEnemyAttack[r][c] > 5000)
            {
                S[r] = c;
                break;
            }
        F[r] = 0;
        // Searches back from S, so own troops beyond a strong enemy group do not count as the
        // front. F stays 0 when none are found, which below cannot be told from a front in column
        // 0.
        for (int c = S[r]; c >= 0; --c)
            if (m_anFriendlyAttack[r][c] > 300)
            {
                F[r] = c;
                break;
            }
    }
    const bool bWing = m_nSituationCode == 64 || m_nSituationCode == 128;
    for (int r = 0; r < SECTOR_ROWS; ++r)
    {
        // An edge row has only one neighbour, which is used for both sides so that the average
        // still works.
        const int nBelow = r == 0 ? F[1] : F[r - 1];
        const int nAbove = r == SECTOR_ROWS - 1 ? F[4] : F[r + 1];
        // The neighbours' average may not pass the first enemy: fronts 4 and 7 average to 5, and
        // an enemy in column 4 pulls that back to 4.
        const int v = std::min((nBelow + nAbove) / 2, P[r]);
        // With codes 64 and 128 a row keeps its own front and uses the average only if it has
        // none. With the others the more forward of the two counts: own front 3 and average 4 give
        // 3 in the first case and 4 in the second.
        int nColumn = bWing ? (F[r] != 0 ? F[r] : std::max(v, 0)) : std::max(v, F[r]);
        // The front is kept at column 2 or beyond unless an enemy stands nearer; an enemy in
        // column 1 makes it 1.
        if (nColumn < 2)
            nColumn = std::min(2, P[r]);
        m_anFrontColumns[r] = nColumn;
    }
    CRect zone = GetSector(0, m_anFrontColumns[0]);
    for (int r = 0; r < SECTOR_ROWS; ++r)
        zone.Union(zone, GetSector(r, m_anFrontColumns[r]));
    m_aZones[9] = zone;
}

// Returns an empty string when all is in order, otherwise the text for the first rule broken. It
// is const and reads the grid, so InitSectors must have run before it.
std::string CArmy::CheckSetUpInvariants() const
{
    int nOnField = 0;
    bool abSeen[25] = {};
    for (const CDivision* pDivision : m_Divisions)
    {
        const int n = pDivision->GetNumber();
        // The range test has to come first, because the number is used as an index into abSeen.
        if (n < 0 || n >= 25 || abSeen[n])
            return "army " + std::to_string(m_nArmyId) + ": division numbers 0..24, each once";
        abSeen[n] = true;
        if (n < 12)
            ++nOnField;
    }
    if (nOnField > 12 || m_Divisions.GetSize() > 12)
        return "army " + std::to_string(m_nArmyId) + ": at most 12 divisions";
    const float fDegrees = m_Facing.GetDegrees();
    const int nOctant = ((static_cast<int>(fDegrees / 45.0f + 0.5f)) % 8 + 8) % 8;
    bool bAnySector = false;
    for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
        for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
            bAnySector = bAnySector || !(GetSector(r, c) == CRect(0, 0, 0, 0));
    // Fails both ways: an empty grid at an even octant and a filled one at an odd octant.
    if (bAnySector != (nOctant % 2 == 0))
        return "army " + std::to_string(m_nArmyId) + ": a sector grid only for octants 0, 2, 4 and 6";
    // Without a grid or a field there is nothing to tally, so the check ends here as passed.
    if (!bAnySector || m_pField == nullptr)
        return {};
    // Tallied into a copy: a check must not change the battle it checks.
    SSectorTallies tallies;
    ComputeSectorTallies(tallies);
    // Summed in 64 bits and compared for the attack figures of both sides; the defence totals are
    // not compared.
    int64_t nSectors[2] = {0, 0};
    for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
        for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
        {
            nSectors[0] += tallies.anFriendlyAttack[r][c];
            nSectors[1] += tallies.anEnemyAttack[r][c];
        }
    // A figure whose footprint straddles a seam counts in both sectors, so the sums may exceed the
    // whole field's; they must be the army's totals.
    if (nSectors[0] != tallies.nTotalFriendlyAttack || nSectors[1] != tallies.nTotalEnemyAttack)
        return "army " + std::to_string(m_nArmyId) + ": the sector tallies add up to the totals";
    return {};
}
