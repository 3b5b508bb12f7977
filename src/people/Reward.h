// CReward: the battle record of a person (or battle participant): fourteen award counters filled from
// battle results, merit tallies by unit type, three extra counters and the military rank. Two
// weighted sums of the award counters give the merit points and the merit score.
//
// Record (version 6), all int32, little-endian:
//   version, A1..A6, A10..A13, merit total, A14, merit of type 2, of types 0 and 1, of type 3, of
//   type 4, of type 7, seventh tally, A7, A8, A9, military rank, E3, E1, E2.
// Versions 1 to 5 are read as well (see Read).
#pragma once

#include <cstdint>

class CMyFile;

class CReward
{
public:
    static constexpr int AWARD_COUNT = 14;
    static constexpr int EXTRA_COUNT = 3;
    static constexpr int32_t CURRENT_VERSION = 6;

    CReward() = default; // everything 0
    CReward(const CReward&) = default;
    CReward& operator=(const CReward&) = default;
    virtual ~CReward() = default;

    // Every counter, tally and the military rank := 0.
    void Reset();
    // A1..A14 and the military rank := the other's; tallies and extra counters unchanged.
    void CopyAwards(const CReward& other);
    // A1..A14, the merit total, the merits of type 2, of types 0 and 1 and of type 3, the seventh
    // tally and the military rank += the other's (the merits of types 4 and 7 and the extra counters
    // are not added).
    void Add(const CReward& other);
    // The merit total += n, and the merit of the unit type (0 or 1, 2, 3, 4 or 7) += n.
    void AddCount(int nUnitType, int32_t n);

    // ((A10 x 6 + (A3 + Y) x 10) - A8) x 5 - A7 x 2 + A6 x 3, with X = (A13 x 5 + A4 + A2 + A1) x 2
    // and Y = (A9 x 3 + X + A12) x 2. Computed with 32-bit wrap-around, never undefined.
    int32_t GetMeritPoints() const;
    // (A3 + Y) x 50 + (A6 + A10 x 10) x 3, Y as above.
    int32_t GetMeritScore() const;

    // Award counter A1..A14 by its number (1..14); 0 for another number.
    int32_t GetAward(int nNumber) const { return nNumber >= 1 && nNumber <= AWARD_COUNT ? m_anAwards[nNumber - 1] : 0; }
    void SetAward(int nNumber, int32_t value)
    {
        if (nNumber >= 1 && nNumber <= AWARD_COUNT)
            m_anAwards[nNumber - 1] = value;
    }

    // Writes version 6; true when everything was written.
    virtual bool Write(CMyFile& file);
    // Reads versions 1 to 6. An unknown version logs "CReward::Read - Error:  Invalid version of
    // reward file used.\n" and fails; a short record fails too. On failure the record is unchanged.
    virtual bool Read(CMyFile& file);

    int32_t m_nMeritTotal = 0;
    int32_t m_nMeritType2 = 0;
    int32_t m_nMeritType01 = 0;
    int32_t m_nMeritType3 = 0;
    int32_t m_nMeritType4 = 0;
    int32_t m_nMeritType7 = 0;
    int32_t m_nSeventhTally = 0;
    int32_t m_anAwards[AWARD_COUNT] = {}; // A1..A14 at 0..13; A6 also counts losses inflicted by led armies
    int32_t m_anExtra[EXTRA_COUNT] = {};  // E1, E2, E3
    int32_t m_nVersion = 0;               // the version last written or read
    int32_t m_nMilitaryRank = 0;          // 0..5
};
