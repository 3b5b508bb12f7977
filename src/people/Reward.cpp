/*
 * Adds up award counts and merit tallies, and turns the awards into two weighted scores. Sums are
 * formed in 64 bits and cut to the low 32, so they wrap instead of overflowing. The scores are
 * computed from m_anAwards at each call, so nothing needs refreshing after Add or CopyAwards.
 */
#include "people/Reward.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

namespace
{

// 32-bit wrap-around arithmetic: battle counters from a file may be anything.
int32_t Wrap(int64_t v)
{
    // 2147483647 + 1 comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
int32_t AddW(int32_t a, int32_t b)
{
    return Wrap(int64_t{a} + b);
}

} // namespace

void CReward::Reset()
{
    // The assignment from a fresh CReward would overwrite the version, so it is saved first and
    // put back.
    const int32_t version = m_nVersion;
    *this = CReward();
    m_nVersion = version;
}

void CReward::CopyAwards(const CReward& other)
{
    for (int i = 0; i < AWARD_COUNT; ++i)
        m_anAwards[i] = other.m_anAwards[i];
    m_nMilitaryRank = other.m_nMilitaryRank;
}

void CReward::Add(const CReward& other)
{
    for (int i = 0; i < AWARD_COUNT; ++i)
        m_anAwards[i] = AddW(m_anAwards[i], other.m_anAwards[i]);
    m_nMeritTotal = AddW(m_nMeritTotal, other.m_nMeritTotal);
    m_nMeritType2 = AddW(m_nMeritType2, other.m_nMeritType2);
    m_nMeritType01 = AddW(m_nMeritType01, other.m_nMeritType01);
    m_nMeritType3 = AddW(m_nMeritType3, other.m_nMeritType3);
    m_nSeventhTally = AddW(m_nSeventhTally, other.m_nSeventhTally);
    m_nMilitaryRank = AddW(m_nMilitaryRank, other.m_nMilitaryRank);
}

void CReward::AddCount(int nUnitType, int32_t n)
{
    // Each count enters the total, even for types such as 5 or 6 that have no tally of their own;
    // types 0 and 1 share one.
    m_nMeritTotal = AddW(m_nMeritTotal, n);
    switch (nUnitType)
    {
    case 0:
    case 1:
        m_nMeritType01 = AddW(m_nMeritType01, n);
        break;
    case 2:
        m_nMeritType2 = AddW(m_nMeritType2, n);
        break;
    case 3:
        m_nMeritType3 = AddW(m_nMeritType3, n);
        break;
    case 4:
        m_nMeritType4 = AddW(m_nMeritType4, n);
        break;
    case 7:
        m_nMeritType7 = AddW(m_nMeritType7, n);
        break;
    default:
        break;
    }
}

namespace
{
// The part both scores share. Multiplied out, a[12] weighs 20, a[8] 6, a[0], a[1] and a[3] 4 each,
// and a[11] 2.
int64_t MeritY(const int32_t* a)
{
    // a[k] is A(k+1).
    const int64_t x = (int64_t{a[12]} * 5 + a[3] + a[1] + a[0]) * 2;
    return (int64_t{a[8]} * 3 + x + a[11]) * 2;
}
} // namespace

int32_t CReward::GetMeritPoints() const
{
    const int32_t* a = m_anAwards;
    const int64_t y = MeritY(a);
    // Multiplied out, y and a[2] weigh 50, a[9] 30 and a[5] 3, while a[7] costs 5 and a[6] costs
    // 2. One a[0] award is thus worth 4 * 50 = 200 points.
    return Wrap(((int64_t{a[9]} * 6 + (a[2] + y) * 10) - a[7]) * 5 - int64_t{a[6]} * 2 + int64_t{a[5]} * 3);
}

int32_t CReward::GetMeritScore() const
{
    const int32_t* a = m_anAwards;
    const int64_t y = MeritY(a);
    // Same weights as GetMeritPoints, but without the deductions for a[6] and a[7].
    return Wrap((a[2] + y) * 50 + (a[5] + int64_t{a[9]} * 10) * 3);
}

bool CReward::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CReward::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}
