/*
 * Precomputes launch angles so that finding one later is a single array read. The constructor
 * fills a slope-by-distance block for each accepted speed from CProjectile::ComputeRange, and
 * GetAngle reads it with the same index arithmetic, so the two must change together. Get shares
 * one const table among callers with equal speed sets.
 */
#include "battle/BallisticTable.h"

#include "battle/Projectile.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

CBallisticTable::CBallisticTable(const std::set<int>& speeds)
{
    constexpr int ANGLES = SLOPES;
    for (int s : speeds)
    {
        if (s < BALLISTIC_MIN_SPEED || s > BALLISTIC_MAX_SPEED)
            continue;
        m_Speeds.insert(s);
        std::vector<int8_t>& row = m_Rows[static_cast<size_t>(s - BALLISTIC_MIN_SPEED)];
        row.assign(static_cast<size_t>(SLOPES) * DISTANCES, static_cast<int8_t>(BALLISTIC_NO_SHOT));
        for (int k = 0; k < SLOPES; ++k)
        {
            // The reaches of every angle, ordered by reach and then by angle: for each distance the
            // first with a reach of at least distance + 3 has the smallest overshoot, the lowest angle
            // winning a tie.
            std::array<std::pair<int, int>, ANGLES> reach;
            for (int a = 0; a < ANGLES; ++a)
                reach[static_cast<size_t>(a)] = {
                    CProjectile::ComputeRange(a + BALLISTIC_MIN_ANGLE, s, k + BALLISTIC_MIN_ANGLE),
                    a + BALLISTIC_MIN_ANGLE};
            std::sort(reach.begin(), reach.end());
            // Not reset per distance: the needed reach grows with d, so an angle too short once
            // stays too short.
            size_t i = 0;
            for (int d = BALLISTIC_MIN_DISTANCE; d <= BALLISTIC_MAX_DISTANCE; ++d)
            {
                while (i < reach.size() && reach[i].first - d - 3 < 0)
                    ++i;
                // Even the longest reach falls short, so this and all greater distances keep the
                // no-shot fill.
                if (i == reach.size())
                    break;
                // For distance 100 the chosen reach must lie in 103..253.
                if (reach[i].first - d - 3 <= 150)
                    row[static_cast<size_t>(k) * DISTANCES +
                        static_cast<size_t>(d - BALLISTIC_MIN_DISTANCE)] =
                        static_cast<int8_t>(reach[i].second);
            }
        }
    }
}

std::shared_ptr<const CBallisticTable> CBallisticTable::Get(const std::set<int>& speeds)
{
    static std::mutex s_Mutex;
    // Weak pointers let a table die with its last user; its key stays and is refilled on the next
    // request.
    static std::map<std::set<int>, std::weak_ptr<const CBallisticTable>> s_Cache;
    // Held during the build too, so simultaneous callers with equal sets get one table.
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::weak_ptr<const CBallisticTable>& entry = s_Cache[speeds];
    std::shared_ptr<const CBallisticTable> table = entry.lock();
    if (table == nullptr)
    {
        table = std::make_shared<const CBallisticTable>(speeds);
        entry = table;
    }
    return table;
}

int CBallisticTable::GetAngle(int nSpeed, int nSlope, int nDistance) const
{
    if (nSpeed < BALLISTIC_MIN_SPEED || nSpeed > BALLISTIC_MAX_SPEED || nSlope < BALLISTIC_MIN_ANGLE ||
        nSlope > BALLISTIC_MAX_ANGLE || nDistance < BALLISTIC_MIN_DISTANCE ||
        nDistance > BALLISTIC_MAX_DISTANCE)
        return BALLISTIC_NO_SHOT;
    const std::vector<int8_t>& row = m_Rows[static_cast<size_t>(nSpeed - BALLISTIC_MIN_SPEED)];
    // A speed outside the set never had its block assigned.
    if (row.empty())
        return BALLISTIC_NO_SHOT;
    // Slope 0 at distance 100 reads index 45 * 990 + 90 = 44640.
    const int8_t n = row[static_cast<size_t>(nSlope - BALLISTIC_MIN_ANGLE) * DISTANCES +
                         static_cast<size_t>(nDistance - BALLISTIC_MIN_DISTANCE)];
    // 166 does not fit a signed byte: stored, it reads -90, which no angle of the table takes.
    return n == static_cast<int8_t>(BALLISTIC_NO_SHOT) ? BALLISTIC_NO_SHOT : n;
}
