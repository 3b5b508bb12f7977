// CReward: the battle record of a person (or battle participant): fourteen award counters filled from
// battle results, merit tallies by unit type, three extra counters and the military rank. Two
// weighted sums of the award counters give the merit points and the merit score.
//
// Record (version 6), all int32, little-endian:
//   version, A1..A6, A10..A13, merit total, A14, merit of type 2, of types 0 and 1, of type 3, of
//   type 4, of type 7, seventh tally, A7, A8, A9, military rank, E3, E1, E2.
// Versions 1 to 5 are read as well (see VisitRecord).
#pragma once

#include "base/RecordFields.h"

#include <cstdint>

class CMyFile;

class CReward
{
public:
    static constexpr int AWARD_COUNT = 14;
    static constexpr int EXTRA_COUNT = 3;
    static constexpr int32_t CURRENT_VERSION = 6;
    static constexpr const char* RECORD_NAME = "CReward";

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
    // Reads versions 1 to 6. An unknown version or a short record fails; the record is then unchanged.
    virtual bool Read(CMyFile& file);

    // Versions 1 and 2 hold one more tally where the merits of types 4 and 7 stand; nothing keeps it.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 1, self.m_nVersion...);
        for (int n : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13})
            v("award", self.m_anAwards[n - 1]...);
        v("merit total", self.m_nMeritTotal...);
        v("award 14", self.m_anAwards[13]...);
        v("merit of type 2", self.m_nMeritType2...);
        v("merit of types 0 and 1", self.m_nMeritType01...);
        v("merit of type 3", self.m_nMeritType3...);
        if (v.Since(3))
        {
            v("merit of type 4", self.m_nMeritType4...);
            v("merit of type 7", self.m_nMeritType7...);
        }
        else
            v.Skip("old tally", 4);
        v("seventh tally", self.m_nSeventhTally...);
        for (int n : {7, 8, 9})
            v("award", self.m_anAwards[n - 1]...);
        if (v.Since(4))
            v("military rank", self.m_nMilitaryRank...);
        if (v.Since(5))
            v("extra 3", self.m_anExtra[2]...);
        if (v.Since(6))
        {
            v("extra 1", self.m_anExtra[0]...);
            v("extra 2", self.m_anExtra[1]...);
        }
    }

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
