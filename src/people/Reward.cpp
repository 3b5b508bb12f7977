#include "people/Reward.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

namespace
{

// 32-bit wrap-around arithmetic: battle counters from a file may be anything.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
int32_t AddW(int32_t a, int32_t b)
{
    return Wrap(int64_t{a} + b);
}

} // namespace

void CReward::Reset()
{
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
    return Wrap(((int64_t{a[9]} * 6 + (a[2] + y) * 10) - a[7]) * 5 - int64_t{a[6]} * 2 + int64_t{a[5]} * 3);
}

int32_t CReward::GetMeritScore() const
{
    const int32_t* a = m_anAwards;
    const int64_t y = MeritY(a);
    return Wrap((a[2] + y) * 50 + (a[5] + int64_t{a[9]} * 10) * 3);
}

bool CReward::Write(CMyFile& file)
{
    m_nVersion = CURRENT_VERSION;
    const int32_t* a = m_anAwards;
    const int32_t fields[] = {CURRENT_VERSION, a[0], a[1], a[2], a[3], a[4], a[5], a[9], a[10], a[11], a[12],
                              m_nMeritTotal, a[13], m_nMeritType2, m_nMeritType01, m_nMeritType3, m_nMeritType4,
                              m_nMeritType7, m_nSeventhTally, a[6], a[7], a[8], m_nMilitaryRank, m_anExtra[2],
                              m_anExtra[0], m_anExtra[1]};
    bool ok = true;
    for (int32_t v : fields)
        ok = file.Write(v) && ok;
    return ok;
}

bool CReward::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CReward::Read: record ends early\n");
        return false;
    }
    if (version < 1 || version > CURRENT_VERSION)
    {
        WLIB_Log(75, "CReward::Read - Error:  Invalid version of reward file used.\n");
        return false;
    }
    CReward r(*this);
    int32_t* a = r.m_anAwards;
    int32_t dropped = 0;
    bool ok = true;
    auto read = [&](std::initializer_list<int32_t*> fields) {
        for (int32_t* p : fields)
            ok = ok && file.Read(*p);
    };
    read({&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[9], &a[10], &a[11], &a[12], &r.m_nMeritTotal, &a[13],
          &r.m_nMeritType2, &r.m_nMeritType01, &r.m_nMeritType3});
    if (version <= 2)
        read({&dropped}); // the old layout held one more tally here
    else
        read({&r.m_nMeritType4, &r.m_nMeritType7});
    read({&r.m_nSeventhTally, &a[6], &a[7], &a[8]});
    if (version >= 4)
        read({&r.m_nMilitaryRank});
    if (version >= 5)
        read({&r.m_anExtra[2]});
    if (version >= 6)
        read({&r.m_anExtra[0], &r.m_anExtra[1]});
    if (!ok)
    {
        WLIB_Log(75, "CReward::Read: record ends early (version %d)\n", version);
        return false;
    }
    r.m_nVersion = version;
    *this = r;
    return true;
}
