// CBallisticTable: the launch angle an archer needs, by launch speed (70..154), terrain slope angle
// toward the target (-45..44 degrees) and horizontal distance (10..999): a whole-degree angle
// -45..44, or BALLISTIC_NO_SHOT (166) when no angle reaches. Only the speeds of the battle's launch-speed
// set have entries; every lookup outside those speeds or ranges gives 166.
//
// An entry is the lowest angle whose reach R (CProjectile::ComputeRange) is the smallest that still
// carries 3 beyond the distance, provided it overshoots by at most 150.
//
// A table is immutable once built, so battles with the same launch-speed set share one (Get keeps a
// process-wide cache of the tables still in use; the results do not depend on it).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

constexpr int BALLISTIC_NO_SHOT = 166;
constexpr int BALLISTIC_MIN_SPEED = 70;
constexpr int BALLISTIC_MAX_SPEED = 154;
constexpr int BALLISTIC_MIN_ANGLE = -45;
constexpr int BALLISTIC_MAX_ANGLE = 44;
constexpr int BALLISTIC_MIN_DISTANCE = 10;
constexpr int BALLISTIC_MAX_DISTANCE = 999;

class CBallisticTable
{
public:
    // Builds the table for the speeds (speeds outside 70..154 are ignored).
    explicit CBallisticTable(const std::set<int>& speeds);

    // The shared table for the set: an existing one still in use, else a new one.
    static std::shared_ptr<const CBallisticTable> Get(const std::set<int>& speeds);

    // The launch angle, or 166 for a speed without entries or a slope or distance out of range.
    int GetAngle(int nSpeed, int nSlope, int nDistance) const;
    const std::set<int>& GetSpeeds() const { return m_Speeds; }

private:
    static constexpr int SLOPES = BALLISTIC_MAX_ANGLE - BALLISTIC_MIN_ANGLE + 1;
    static constexpr int DISTANCES = BALLISTIC_MAX_DISTANCE - BALLISTIC_MIN_DISTANCE + 1;
    static constexpr int SPEEDS = BALLISTIC_MAX_SPEED - BALLISTIC_MIN_SPEED + 1;
    // One block of slopes x distances per speed of the set (empty for other speeds).
    std::array<std::vector<int8_t>, SPEEDS> m_Rows;
    std::set<int> m_Speeds;
};
