/*
 * Checks the person memory without a campaign, feeding it hand-built months and friendliness
 * checks and reading back its histories, averages, job queries and saved bytes. Recording a month
 * opens a new entry in the histories, and later changes by cause are added to that newest entry,
 * so the order of calls shapes the expected values. A seeded run compares the memory with a plain
 * model built on linked lists. The saving tests share one byte builder that can lay out versions 1
 * to 7, and they cover older layouts, damaged input and what survives a failed read.
 */
#include "people/PersonMemory.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <random>
#include <string>

using leaf::Values;
using V = std::vector<int32_t>;

namespace
{

// Job ranks as the person rules give them.
int Rank(int32_t job)
{
    // Rank does not follow the job's number: 16 gives 1000, while 0x4000 gives 700. Comparing job
    // numbers directly would therefore pick the wrong best job.
    switch (job)
    {
    case 1: return 300;
    case 8: return 400;
    case 16: return 1000;
    case 32: return 500;
    case 64: return 900;
    case 256: return 702;
    case 512: return 703;
    case 1024: return 701;
    case 0x4000: return 700;
    default: return 0;
    }
}

SPersonMemoryMonth Month(int32_t job, int32_t popularity, int32_t achievement, int32_t city)
{
    // The governor flag, city strength and friendly staff keep their defaults, so a test that
    // wants staff figures recorded must set them on the result.
    SPersonMemoryMonth m;
    m.bHasNation = true;
    m.nJob = job;
    m.nPopularity = popularity;
    m.nAchievement = achievement;
    m.nBaseCityId = city;
    return m;
}

// A memory record of any version, field by field; list k (in file order) holds the single value
// 100 + k, so each check can tell which lists were read.
rt::Bytes MemoryBytes(int32_t version)
{
    rt::ByteBuilder b;
    // The version and the first reserved value take four bytes each, so the first nested list
    // starts at byte 8; the damaged-list test relies on that offset.
    b.I32(version).I32(7001);
    for (int k = 0; k < 16; ++k)
        leaf::IntList(b, {100 + k});
    if (version >= 2)
        b.I32(0x55);
    if (version >= 3)
        b.I32(7002);
    if (version >= 3)
        leaf::IntList(b, {200});
    if (version >= 4)
    {
        // Each cause writes its list and then its total, interleaved. Cause 8 thus holds 308 in
        // its list and 408 as its total.
        for (int c = 0; c < 9; ++c)
        {
            leaf::IntList(b, {300 + c});
            b.I32(400 + c);
        }
        // Versions 4 to 6 carry these between the satisfaction causes and the popularity lists. A
        // reader must step over them, or versions 5 and 6 would read the popularity lists from the
        // wrong place.
        if (version <= 6)
        {
            leaf::IntList(b, {-1, -2, -3}); // the dropped list and value
            b.I32(-4);
        }
    }
    if (version >= 5)
        for (int c = 0; c < 8; ++c)
            leaf::IntList(b, {500 + c});
    return b.Get();
}

} // namespace

TEST(PersonMemory, ASixthGrudgeDropsTheOldestAndARepeatChangesNothing)
{
    CPersonMemory m;
    for (int32_t id : {1, 2, 3, 4, 5})
        m.AddGrudge(id);
    // The repeat does not move 3 to the newest end either: the order stays 1 to 5, and adding 6
    // then pushes out 1.
    m.AddGrudge(3);
    EXPECT_EQ(Values(m.m_grudges), (V{1, 2, 3, 4, 5}));
    m.AddGrudge(6);
    EXPECT_EQ(Values(m.m_grudges), (V{2, 3, 4, 5, 6}));
}

TEST(PersonMemory, HistoriesKeepTwelveMonths)
{
    CPersonMemory m;
    for (int month = 1; month <= 13; ++month)
    {
        SPersonMemoryMonth f = Month(1, month, 0, month * 10);
        // Without this flag the strength and staff histories would stay empty and fail the count
        // of twelve below.
        f.bGovernorOfBaseCity = true;
        f.nCityStrength = month;
        f.nFriendlyStaff = month;
        m.RecordMonth(f);
    }
    for (int count : {m.GetJobHistory().GetCount(), m.GetPopularityHistory().GetCount(),
                      m.GetBaseCityHistory().GetCount(), m.GetPopularityRatioHistory().GetCount(),
                      m.GetCityStrengthHistory().GetCount(), m.GetFriendlyStaffHistory().GetCount(),
                      m.GetComplaintHistory().GetCount(), m.GetSatisfactionByCause(8).GetCount(),
                      m.GetPopularityByCause(7).GetCount()})
        EXPECT_EQ(count, 12);
    EXPECT_EQ(m.GetPopularityHistory().GetFirst(), 2); // month 1 is gone
    EXPECT_EQ(m.GetBaseCityHistory().GetLast(), 130);

    // A history longer than twelve (as a record may hold) comes back to the newest twelve.
    CPersonMemory longer;
    // Fifteen values plus the new 99 make sixteen, so four must go in one call, leaving 5 to 15
    // and 99. Dropping a single entry per month would not be enough.
    for (int32_t v = 1; v <= 15; ++v)
        longer.GetJobHistory().PushBack(v);
    longer.RecordMonth(Month(99, 1, 0, 1));
    EXPECT_EQ(Values(longer.GetJobHistory()), (V{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99}));
}

TEST(PersonMemory, APersonWithoutNationRecordsNothingAndANonGovernorNoStaff)
{
    CPersonMemory m;
    SPersonMemoryMonth f = Month(1, 300, 0, 5);
    f.bHasNation = false;
    m.RecordMonth(f);
    EXPECT_TRUE(m.GetJobHistory().IsEmpty());
    m.RecordMonth(Month(1, 300, 0, 5));
    EXPECT_EQ(m.GetJobHistory().GetCount(), 1);
    EXPECT_TRUE(m.GetCityStrengthHistory().IsEmpty());
    EXPECT_TRUE(m.GetFriendlyStaffHistory().IsEmpty());
    // The month opens an entry of 0 for the cause even though nothing changed, which keeps the
    // cause histories in step with the months.
    EXPECT_EQ(Values(m.GetSatisfactionByCause(0)), V{0});
}

TEST(PersonMemory, PopularityRatioCases)
{
    struct Case
    {
        int32_t popularity, achievement, ratio;
    };
    // The ratio is popularity times 100 divided by achievement plus one, held between -100 and
    // 100. Popularity 250 is the lowest value that gets divided: 25000 / 1000 gives 25. With
    // achievement -2 the divisor is -1, so -30000 is raised to -100. The product for 2000000000
    // does not fit in 32 bits and needs a wider type.
    const Case cases[] = {
        {200, 0, 100},      // popularity 249 or less: always 100
        {200, 100000, 100}, //
        {300, 599, 50},     // 30000 / 600
        {300, 0, 100},      // kept at 100
        {300, -1, 100},     // division by zero: the upper bound
        {300, -2, -100},    // a negative divisor: the lower bound
        {2000000000, 0, 100}, // no overflow
        {250, 999, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPersonMemory::ComputePopularityRatio(c.popularity, c.achievement), c.ratio)
            << c.popularity << "/" << c.achievement;
}

TEST(PersonMemory, AveragesOverTheNewestEntries)
{
    CPersonMemory m;
    for (int32_t v : {10, 20, 30, 41})
        m.RecordPay(v);
    // The newest two are 30 and 41, and 71 / 2 is cut to 35. Asking for ten divides by the four
    // entries present: 101 / 4 is cut to 25.
    EXPECT_EQ(m.GetAveragePay(2), 35);
    EXPECT_EQ(m.GetAveragePay(10), 25);
    EXPECT_EQ(m.GetAveragePay(0), 0);
    EXPECT_EQ(m.GetAverageCityStrength(3), 0); // empty
    m.GetPopularityRatioHistory().PushBack(100);
    m.GetPopularityRatioHistory().PushBack(50);
    EXPECT_DOUBLE_EQ(m.GetAveragePopularityRatio(2), 75.0);
    // No month has been recorded, so the first change has to open the entry itself; the second
    // adds to it, giving one entry of -6 instead of two.
    m.AddSatisfactionChange(3, -4);
    m.AddSatisfactionChange(3, -2);
    m.AddSatisfactionChange(9, 100); // out of range: nothing
    EXPECT_EQ(Values(m.GetSatisfactionByCause(3)), V{-6});
    EXPECT_EQ(m.m_anSatisfactionTotals[3], -6);
    EXPECT_DOUBLE_EQ(m.GetAverageSatisfactionChange(3, 12), -6.0);
    m.AddPopularityChange(1, 7);
    EXPECT_DOUBLE_EQ(m.GetAveragePopularityChange(1, 1), 7.0);
}

// Three years of seeded months against the literal histories: linked lists that receive each value at
// the end and drop from the front beyond twelve, averaged over a copy of their newest n values, the
// best job searched newest first. Every average, both job queries and the memory's bytes agree.
TEST(PersonMemory, SeededMonthsMatchTheLiteralHistories)
{
    using L = std::list<int32_t>;
    auto pushKept = [](L& l, int32_t v) {
        l.push_back(v);
        while (l.size() > 12)
            l.pop_front();
    };
    auto newest = [](const L& l, int n) {
        V all(l.begin(), l.end());
        // Zero or a negative count selects nothing, and the averages below then give 0 without
        // dividing.
        if (n <= 0)
            return V{};
        if (static_cast<size_t>(n) < all.size())
            all.erase(all.begin(), all.end() - n);
        return all;
    };
    auto average = [&](const L& l, int n) {
        const V v = newest(l, n);
        int64_t sum = 0;
        for (int32_t x : v)
            sum += x;
        return v.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(v.size());
    };
    auto intAverage = [&](const L& l, int n) {
        const V v = newest(l, n);
        int64_t sum = 0;
        for (int32_t x : v)
            sum += x;
        return v.empty() ? 0 : static_cast<int32_t>(sum / static_cast<int64_t>(v.size()));
    };
    // Walks from the newest month back and returns the best job together with how many months ago
    // it was held. The current job is the answer, with 0 months, when no month has a different
    // rank.
    auto bestJob = [&](const L& l, int n, int32_t current) {
        const V v = newest(l, n);
        int32_t best = current;
        bool found = false;
        int bestRank = 0;
        int32_t months = 0, position = 0;
        for (auto it = v.rbegin(); it != v.rend(); ++it)
        {
            // The position advances before the skip, so months in a job of equal rank still count
            // towards the distance.
            ++position;
            if (Rank(*it) == Rank(current))
                continue;
            // The first job of a different rank is taken even if it ranks below the current one.
            // After that a strictly higher rank is needed, so among equals the most recent month
            // wins.
            if (!found || Rank(*it) > bestRank)
            {
                found = true;
                best = *it;
                bestRank = Rank(*it);
                months = position;
            }
        }
        return std::make_pair(best, months);
    };

    // A fixed seed repeats the same draws on each run, so a failing month can be reproduced.
    std::mt19937 rng(43);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    const int32_t jobs[] = {1, 8, 16, 32, 64, 256, 512, 1024, 0x4000, 128};
    CPersonMemory m;
    L job, ratio, pay, strength, staff, satisfaction[CPersonMemory::SATISFACTION_CAUSES],
        popularity[CPersonMemory::POPULARITY_CAUSES];
    for (int nMonth = 0; nMonth < 36; ++nMonth)
    {
        SPersonMemoryMonth month = Month(jobs[pick(0, 9)], pick(0, 900), pick(-1, 600), pick(1, 16));
        month.bGovernorOfBaseCity = pick(0, 2) == 0;
        month.nCityStrength = pick(0, 50000);
        month.nFriendlyStaff = pick(0, 6);
        m.RecordMonth(month);
        pushKept(job, month.nJob);
        pushKept(ratio, CPersonMemory::ComputePopularityRatio(month.nPopularity, month.nAchievement));
        // Months without the governorship add no entry, so for strength and staff the newest n
        // means the last n governed months, not calendar months.
        if (month.bGovernorOfBaseCity)
        {
            pushKept(strength, month.nCityStrength);
            pushKept(staff, month.nFriendlyStaff);
        }
        // The zero entries must be pushed before the changes below, which add to back(); otherwise
        // they would land in the previous month or hit an empty list.
        for (L& l : satisfaction)
            pushKept(l, 0);
        for (L& l : popularity)
            pushKept(l, 0);
        for (int k = pick(0, 4); k > 0; --k)
        {
            const int nCause = pick(0, 8);
            const int32_t nAmount = pick(-30, 30);
            m.AddSatisfactionChange(nCause, nAmount);
            satisfaction[nCause].back() += nAmount;
            const int nPopCause = pick(0, 7);
            m.AddPopularityChange(nPopCause, -nAmount);
            popularity[nPopCause].back() -= nAmount;
        }
        const int32_t nPay = pick(0, 120);
        m.RecordPay(nPay);
        // Pay goes in without the limit of twelve: after 36 months the model holds 36 values, and
        // the final comparison expects the same of the memory.
        pay.push_back(nPay);

        // The counts cover nothing (-1 and 0), part of a history, exactly twelve and more than any
        // history holds.
        for (int n : {-1, 0, 1, 3, 5, 12, 40})
        {
            SCOPED_TRACE("month " + std::to_string(nMonth) + " n " + std::to_string(n));
            EXPECT_EQ(m.GetAveragePopularityRatio(n), std::clamp(average(ratio, n), -100.0, 100.0));
            EXPECT_EQ(m.GetAveragePay(n), intAverage(pay, n));
            EXPECT_EQ(m.GetAverageCityStrength(n), intAverage(strength, n));
            EXPECT_EQ(m.GetAverageFriendlyStaff(n), average(staff, n));
            for (int c = 0; c < CPersonMemory::SATISFACTION_CAUSES; ++c)
                EXPECT_EQ(m.GetAverageSatisfactionChange(c, n), average(satisfaction[c], n));
            for (int c = 0; c < CPersonMemory::POPULARITY_CAUSES; ++c)
                EXPECT_EQ(m.GetAveragePopularityChange(c, n), average(popularity[c], n));
            const int32_t nCurrent = jobs[pick(0, 9)];
            EXPECT_EQ(m.GetBestRecentJob(n, nCurrent, Rank), bestJob(job, n, nCurrent).first);
            // This query takes no count, so the model uses 12, the full length of the job history.
            EXPECT_EQ(m.GetMonthsSinceBetterJob(nCurrent, Rank), bestJob(job, 12, nCurrent).second);
        }
    }
    // The record holds the literal lists: version 1, the count, the values in order.
    CMyFile out;
    ASSERT_TRUE(out.OpenMemoryWrite());
    ASSERT_TRUE(m.GetJobHistory().Write(out));
    rt::ByteBuilder b;
    b.I32(1).I32(static_cast<int32_t>(job.size()));
    for (int32_t v : job)
        b.I32(v);
    EXPECT_EQ(out.TakeBytes(), b.Get());
    EXPECT_EQ(Values(m.m_payHistory), V(pay.begin(), pay.end()));
}

TEST(PersonMemory, UnvoicedComplaintsDropTheNewestVoicedBits)
{
    CPersonMemory m;
    m.m_nComplaintFlags = 0x8 | 0x10 | 0x80;
    m.RecordVoicedComplaint(0x80);
    m.RecordVoicedComplaint(0x10);
    // A window of 1 removes the last voiced bit, 0x10, and leaves 0x80 although it was voiced
    // earlier. A window of 6 reaches both. The flags themselves are not cleared by voicing, or
    // 0x80 would be missing here.
    EXPECT_EQ(m.GetUnvoicedComplaints(1), 0x8 | 0x80);
    EXPECT_EQ(m.GetUnvoicedComplaints(6), 0x8);
}

TEST(PersonMemory, BestRecentJobAndMonthsSinceBetterJob)
{
    CPersonMemory m;
    EXPECT_EQ(m.GetBestRecentJob(3, 1, Rank), 1); // empty history
    for (int i = 0; i < 5; ++i)
        m.RecordMonth(Month(1, 0, 0, 1));
    EXPECT_EQ(m.GetBestRecentJob(3, 1, Rank), 1); // always the same job
    EXPECT_EQ(m.GetMonthsSinceBetterJob(1, Rank), 0);

    CPersonMemory g;
    for (int32_t job : {64, 32, 1, 1}) // prime minister, governor, then officer
        g.RecordMonth(Month(job, 0, 0, 1));
    // The newest three months are 32, 1 and 1, so 32 wins; a fourth month brings in 64, which
    // ranks 900 against 500.
    EXPECT_EQ(g.GetBestRecentJob(3, 1, Rank), 32);
    EXPECT_EQ(g.GetBestRecentJob(4, 1, Rank), 64);
    // The distance is to the best job, 64, four months back, not to the nearer 32 at three months.
    EXPECT_EQ(g.GetMonthsSinceBetterJob(1, Rank), 4);
}

TEST(PersonMemory, FriendlinessRule)
{
    CPersonMemory m;
    SFriendlinessCheck c;
    c.nOtherId = 9;
    c.nAmbition = 80;
    c.nOtherPoliticalSkill = 70;
    c.nOtherHonour = 0;
    EXPECT_TRUE(m.IsFriendlyTo(c)); // ambitious and able
    // Ambition must be above 75: exactly 75 fails here, while 76 is enough in the naval check
    // below.
    c.nAmbition = 75;
    EXPECT_FALSE(m.IsFriendlyTo(c));
    c.nOtherHonour = 71;
    EXPECT_TRUE(m.IsFriendlyTo(c));
    m.AddGrudge(9);
    EXPECT_FALSE(m.IsFriendlyTo(c));
    // Being on the friends list overrides the grudge, which itself overrode the honour of 71.
    m.m_friends.PushBack(9);
    EXPECT_TRUE(m.IsFriendlyTo(c));
    CPersonMemory n;
    SFriendlinessCheck naval;
    naval.nAmbition = 76;
    naval.nOtherNavalSkill = 66;
    EXPECT_FALSE(n.IsFriendlyTo(naval));
    naval.bBaseCityHasHarbour = true;
    EXPECT_TRUE(n.IsFriendlyTo(naval));
}

TEST(PersonMemory, ResetKeepsFriendsGrudgesCausesAndReservedSix)
{
    CPersonMemory m;
    m.RecordMonth(Month(1, 300, 0, 4));
    m.AddGrudge(3);
    m.m_friends.PushBack(4);
    m.m_reservedList6.PushBack(6);
    m.m_reservedList5.PushBack(5);
    m.m_nComplaintFlags = 8;
    // The 5 goes into both the month's entry and the running total; the total is expected to
    // survive the reset.
    m.AddSatisfactionChange(0, 5);
    m.Reset();
    EXPECT_EQ(m.m_nComplaintFlags, 0);
    EXPECT_TRUE(m.GetJobHistory().IsEmpty());
    EXPECT_TRUE(m.m_reservedList5.IsEmpty());
    EXPECT_EQ(m.m_grudges.GetCount(), 1);
    EXPECT_EQ(m.m_friends.GetCount(), 1);
    EXPECT_EQ(m.m_reservedList6.GetCount(), 1);
    // This single entry was opened by RecordMonth, so the complaint history survives although the
    // job history is cleared.
    EXPECT_EQ(m.GetComplaintHistory().GetCount(), 1);
    EXPECT_EQ(m.m_anSatisfactionTotals[0], 5);
}

TEST(PersonMemory, NewestVersionRoundTripsByteForByte)
{
    CPersonMemory m;
    m.m_nReserved1 = 11;
    m.m_nReserved2 = 22;
    for (int i = 0; i < 3; ++i)
        m.RecordMonth(Month(32, 260 + i, 1, 7));
    m.AddGrudge(5);
    m.RecordPay(90);
    m.AddSatisfactionChange(4, -3);
    m.AddPopularityChange(6, 2);
    m.m_reservedList4.PushBack(44);
    const rt::Bytes bytes = rt::ExpectRoundTrip(m);
    EXPECT_EQ(bytes, rt::WriteToBytes(m));
    // A record with one value in every list is the version-7 fixture byte for byte.
    CPersonMemory one;
    // Each list holds a different value, so two lists swapped in both reading and writing order
    // would still pass here; the checks by field in the next test pin down which list is which.
    ASSERT_TRUE(rt::ReadFromBytes(one, MemoryBytes(7)));
    EXPECT_EQ(rt::WriteToBytes(one), MemoryBytes(7));
    rt::ExpectEveryTruncationFails<CPersonMemory>(bytes);
}

TEST(PersonMemory, ReadsEveryOlderVersion)
{
    auto common = [](const CPersonMemory& m) {
        EXPECT_EQ(m.m_nReserved1, 7001);
        EXPECT_EQ(Values(m.GetJobHistory()), V{100});
        // 112 is the thirteenth of the sixteen common lists and 115 the last, so together with the
        // job history the checks span the whole block.
        EXPECT_EQ(Values(m.GetPopularityRatioHistory()), V{112});
        EXPECT_EQ(Values(m.m_reservedList6), V{115});
    };
    std::vector<rt::VersionCase<CPersonMemory>> cases;
    // The check captures by value because it runs after the loop, when a reference to version
    // would no longer be valid.
    for (int32_t version = 1; version <= 7; ++version)
        cases.push_back({"Version" + std::to_string(version), MemoryBytes(version), [=](const CPersonMemory& m) {
                             common(m);
                             EXPECT_EQ(m.m_nComplaintFlags, version >= 2 ? 0x55 : 0);
                             EXPECT_EQ(m.m_nReserved2, version >= 3 ? 7002 : 0);
                             EXPECT_EQ(m.GetComplaintHistory().GetCount(), version >= 3 ? 1 : 0);
                             EXPECT_EQ(Values(m.GetSatisfactionByCause(8)), version >= 4 ? V{308} : V{});
                             EXPECT_EQ(m.m_anSatisfactionTotals[8], version >= 4 ? 408 : 0);
                             // Finding 507 in versions 5 and 6 shows that the dropped list and
                             // value were stepped over; in version 7 it shows that nothing was
                             // skipped.
                             EXPECT_EQ(Values(m.GetPopularityByCause(7)), version >= 5 ? V{507} : V{});
                         }});
    rt::ExpectVersionCases(cases);
}

TEST(PersonMemory, UnknownVersionFailsAndKeepsTheMemory)
{
    for (int32_t version : {0, 8, -1})
    {
        rt::Bytes bytes = MemoryBytes(7);
        bytes[0] = static_cast<uint8_t>(version);
        // The version is stored lowest byte first, so -1 needs 0xFF in all four bytes, while 0 and
        // 8 need zeros in the upper three.
        bytes[1] = bytes[2] = bytes[3] = version < 0 ? 0xFF : 0;
        CPersonMemory m;
        m.AddGrudge(42);
        EXPECT_FALSE(rt::ReadFromBytes(m, bytes)) << version;
        EXPECT_EQ(Values(m.m_grudges), V{42});
    }
}

TEST(PersonMemory, ADamagedNestedListFailsTheRead)
{
    rt::Bytes bytes = MemoryBytes(7);
    bytes[8] = 2; // the job history's own version
    CPersonMemory m;
    EXPECT_FALSE(rt::ReadFromBytes(m, bytes));
    EXPECT_TRUE(m.GetJobHistory().IsEmpty());
}

TEST(PersonMemory, ReadReplacesListsAndKeepsTheOwner)
{
    CPersonMemory m;
    m.SetOwner(reinterpret_cast<CPerson*>(&m)); // any address: the owner is not saved
    m.GetJobHistory().PushBack(999);
    ASSERT_TRUE(rt::ReadFromBytes(m, MemoryBytes(7)));
    // The 999 is gone: reading replaces the contents and does not append to them.
    EXPECT_EQ(Values(m.GetJobHistory()), V{100});
    EXPECT_EQ(m.GetOwner(), reinterpret_cast<CPerson*>(&m));
}
