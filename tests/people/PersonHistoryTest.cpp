// The memory's month tables against the literal histories: every history a plain list that appends,
// drops its oldest values until twelve remain (the month), grows its last entry (the by-cause changes),
// takes single values without a limit, is emptied, and is replaced by the lists of a record of any
// version. Random months of all of these, and after each step every reader's answer, the record's bytes
// and a write/read round trip are compared with what the literal lists give.
#include "campaign/CampaignRunner.h"
#include "people/PersonHistory.h"
#include "people/PersonMemory.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{

using V = std::vector<int32_t>;

// The month's histories in the order of the reference's array.
enum EHistory
{
    H_JOB,
    H_POPULARITY,
    H_BASE_CITY,
    H_RATIO,
    H_COMPLAINTS,
    H_STRENGTH,
    H_STAFF,
    H_SATISFACTION_0,
    // The two by-cause blocks lie next to each other at the end, so h minus the block's first
    // value is the cause, and one loop from H_SATISFACTION_0 to H_COUNT runs over both. A history
    // placed after H_SATISFACTION_0 that isn't by cause would get a zero each month and be looked
    // up as a cause.
    H_POPULARITY_0 = H_SATISFACTION_0 + CPersonMemory::SATISFACTION_CAUSES,
    H_COUNT = H_POPULARITY_0 + CPersonMemory::POPULARITY_CAUSES,
};

// The memory's view of history h (const or not, as the memory is).
template <class TMemory, class F>
auto WithView(TMemory& m, int h, F&& f)
{
    // The highest block has to be tested first: a popularity cause is also at or above
    // H_SATISFACTION_0 and would otherwise be asked for as a satisfaction cause past the last one.
    if (h >= H_POPULARITY_0)
        return f(m.GetPopularityByCause(h - H_POPULARITY_0));
    if (h >= H_SATISFACTION_0)
        return f(m.GetSatisfactionByCause(h - H_SATISFACTION_0));
    switch (h)
    {
    case H_JOB: return f(m.GetJobHistory());
    case H_POPULARITY: return f(m.GetPopularityHistory());
    case H_BASE_CITY: return f(m.GetBaseCityHistory());
    case H_RATIO: return f(m.GetPopularityRatioHistory());
    case H_COMPLAINTS: return f(m.GetComplaintHistory());
    case H_STRENGTH: return f(m.GetCityStrengthHistory());
    // H_STAFF is the one single history without a case of its own, so a new value in front of the
    // by-cause blocks needs a case here or it silently reads the staff history.
    default: return f(m.GetFriendlyStaffHistory());
    }
}

// The literal memory: each history a list.
struct SLiteral
{
    // Each list runs from the oldest value at the front to the newest at the back, the order in
    // which the views are indexed and the record is written.
    V h[H_COUNT];
    // Sums of all satisfaction changes by cause. They are no histories: a month's push doesn't
    // trim them and Reset leaves them, while a record of version 4 or later replaces them.
    int32_t totals[CPersonMemory::SATISFACTION_CAUSES] = {};

    static void PushKept(V& l, int32_t v)
    {
        l.push_back(v);
        // A loop and not a single erase, since single pushes and records can leave a list far
        // beyond twelve. With 20 values the push makes 21 and nine of the oldest go.
        while (l.size() > 12)
            l.erase(l.begin());
    }
    static void AddToLast(V& l, int32_t amount)
    {
        // A change that arrives before the first month starts the list itself. Otherwise the sum
        // is taken unsigned, so INT32_MAX plus 1 becomes INT32_MIN instead of a signed overflow,
        // which the language leaves undefined.
        if (l.empty())
            l.push_back(amount);
        else
            l.back() = static_cast<int32_t>(static_cast<uint32_t>(l.back()) + static_cast<uint32_t>(amount));
    }
    // The flags come from the caller because SPersonMemoryMonth, as it is filled here, doesn't
    // carry them. A month without a nation leaves all lists as they were, with no zero opened for
    // the causes either.
    void RecordMonth(const SPersonMemoryMonth& month, int32_t flags)
    {
        if (!month.bHasNation)
            return;
        PushKept(h[H_JOB], month.nJob);
        PushKept(h[H_POPULARITY], month.nPopularity);
        PushKept(h[H_BASE_CITY], month.nBaseCityId);
        // The ratio comes from the memory's own function, so the comparison covers how the ratio
        // is kept and averaged, not the formula behind it.
        PushKept(h[H_RATIO], CPersonMemory::ComputePopularityRatio(month.nPopularity, month.nAchievement));
        // Strength and staff grow only in months as governor of the base city. Their lists can
        // thus be shorter than the job list, and their newest n values may reach back further than
        // n months.
        if (month.bGovernorOfBaseCity)
        {
            PushKept(h[H_STRENGTH], month.nCityStrength);
            PushKept(h[H_STAFF], month.nFriendlyStaff);
        }
        // The zero opens the new month's entry for each cause, and the changes that follow grow it
        // through AddToLast. Without it they would still be added to the month before.
        for (int c = H_SATISFACTION_0; c < H_COUNT; ++c)
            PushKept(h[c], 0);
        PushKept(h[H_COMPLAINTS], flags);
    }
    // Complaints, the by-cause histories and the totals stay as they are; the memory's Reset is
    // held to exactly this choice.
    void Reset()
    {
        for (int c : {H_JOB, H_POPULARITY, H_BASE_CITY, H_RATIO, H_STRENGTH, H_STAFF})
            h[c].clear();
    }
};

// The newest n values, still oldest first, or the whole list if it is shorter. Zero and negative n
// must leave before the cast: -1 as size_t is huge and would return the whole list instead of
// nothing.
V Newest(const V& l, int n)
{
    if (n <= 0)
        return {};
    return static_cast<size_t>(n) < l.size() ? V(l.end() - n, l.end()) : l;
}
// Divides by the number of values found, not by n: {4, 6} with n = 5 gives 5.0. The sum is 64 bits
// wide because the values drawn lie close to both int32 limits.
double Average(const V& l, int n)
{
    const V v = Newest(l, n);
    int64_t sum = 0;
    for (int32_t x : v)
        sum += x;
    return v.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(v.size());
}
// Integer division drops the fraction towards zero, so {-3, -4} gives -7 / 2 = -3 and not -4.
int32_t IntAverage(const V& l, int n)
{
    const V v = Newest(l, n);
    int64_t sum = 0;
    for (int32_t x : v)
        sum += x;
    return v.empty() ? 0 : static_cast<int32_t>(sum / static_cast<int64_t>(v.size()));
}

// Ranks with ties (8 and 9 share one) and a job the history never holds.
int Rank(int32_t job)
{
    // Jobs 64 and 77 both fall to rank 0 and so tie with each other, which makes a current job of
    // 77 pass over months spent in job 64.
    switch (job)
    {
    case 1: return 300;
    case 8: return 400;
    case 9: return 400;
    case 16: return 1000;
    case 32: return 500;
    default: return 0;
    }
}
// Walks from the newest month back and returns the job with its distance in months. Months whose
// rank equals the current one are passed over but still counted: for {16, 8, 1} and current job 1,
// job 8 is met at 2, then 16 outranks it and the answer is {16, 3}. If no month differs in rank,
// the answer is the current job and 0.
std::pair<int32_t, int32_t> BestJob(const V& jobs, int n, int32_t current)
{
    const V v = Newest(jobs, n);
    int32_t best = current, months = 0, position = 0;
    bool found = false;
    int bestRank = 0;
    for (auto it = v.rbegin(); it != v.rend(); ++it)
    {
        ++position;
        if (Rank(*it) == Rank(current))
            continue;
        // The first month of another rank is taken even if it ranks lower than the current job;
        // without the found flag a job of rank 0 could never be chosen. The strict comparison
        // keeps the newest of equally ranked jobs, so of 8 and 9 the later one held wins.
        if (!found || Rank(*it) > bestRank)
        {
            found = true;
            best = *it;
            bestRank = Rank(*it);
            months = position;
        }
    }
    return {best, months};
}

// Goes through a real CIntList, so the expected bytes follow that class's own record form. The
// function returns void because ASSERT_TRUE leaves with a plain return.
void WriteList(CMyFile& f, const V& l)
{
    CIntList list;
    for (int32_t v : l)
        list.PushBack(v);
    ASSERT_TRUE(list.Write(f));
}

// The version-7 record as the literal lists write it (the memory's other fields as they are).
rt::Bytes LiteralRecord(const CPersonMemory& m, const SLiteral& r)
{
    // The order of the writes below is the record's layout and has to change together with the
    // memory's Write. Fields outside the histories are taken from the memory itself, so a wrong
    // value in one of them doesn't show in this comparison.
    CMyFile f;
    EXPECT_TRUE(f.OpenMemoryWrite());
    f.Write(int32_t{7});
    f.Write(m.m_nReserved1);
    WriteList(f, r.h[H_JOB]);
    WriteList(f, r.h[H_POPULARITY]);
    m.m_friends.Write(f);
    m.m_grudges.Write(f);
    m.m_voicedComplaints.Write(f);
    WriteList(f, r.h[H_BASE_CITY]);
    WriteList(f, r.h[H_STAFF]);
    m.m_reservedList1.Write(f);
    WriteList(f, r.h[H_STRENGTH]);
    m.m_reservedList2.Write(f);
    m.m_payHistory.Write(f);
    m.m_reservedList3.Write(f);
    WriteList(f, r.h[H_RATIO]);
    m.m_reservedList4.Write(f);
    m.m_reservedList5.Write(f);
    m.m_reservedList6.Write(f);
    f.Write(m.m_nComplaintFlags);
    f.Write(m.m_nReserved2);
    WriteList(f, r.h[H_COMPLAINTS]);
    // Each satisfaction list is followed at once by its total, whereas the popularity lists after
    // them carry none.
    for (int c = 0; c < CPersonMemory::SATISFACTION_CAUSES; ++c)
    {
        WriteList(f, r.h[H_SATISFACTION_0 + c]);
        f.Write(r.totals[c]);
    }
    for (int c = 0; c < CPersonMemory::POPULARITY_CAUSES; ++c)
        WriteList(f, r.h[H_POPULARITY_0 + c]);
    return f.TakeBytes();
}

// Every reader of the memory against the literal lists.
void ExpectSame(const CPersonMemory& m, const SLiteral& r, const std::string& where)
{
    SCOPED_TRACE(where);
    size_t longest = 0;
    for (int h = 0; h < H_COUNT; ++h)
    {
        const V& l = r.h[h];
        longest = std::max(longest, l.size());
        WithView(m, h, [&](auto view) {
            SCOPED_TRACE("history " + std::to_string(h));
            EXPECT_EQ(view.GetCount(), static_cast<int>(l.size()));
            EXPECT_EQ(view.IsEmpty(), l.empty());
            EXPECT_EQ(leaf::Values(view), l);
            for (int i = 0; i < view.GetCount(); ++i)
                EXPECT_EQ(view[i], l[static_cast<size_t>(i)]);
            // An empty history answers with the list class's own marker for an empty pop, so
            // callers see the same value as they would from a CIntList.
            EXPECT_EQ(view.GetFirst(), l.empty() ? CIntList::EMPTY_POP_VALUE : l.front());
            EXPECT_EQ(view.GetLast(), l.empty() ? CIntList::EMPTY_POP_VALUE : l.back());
            return 0;
        });
    }
    // The longest history decides the runner's check: twelve values in each history still pass,
    // and a thirteenth in a single one makes MemoryWithinMonths false.
    EXPECT_EQ(m.GetLongestMonthHistory(), static_cast<int>(longest));
    EXPECT_EQ(CCampaignRunner::MemoryWithinMonths(m), longest <= 12);
    for (int c = 0; c < CPersonMemory::SATISFACTION_CAUSES; ++c)
        EXPECT_EQ(m.m_anSatisfactionTotals[c], r.totals[c]);
    // The window sizes cover nothing asked (negative and zero), both sides of the month limit of
    // twelve, and more than the lists hold. INT_MAX would expose arithmetic on n that overflows.
    for (int n : {INT_MIN, -1, 0, 1, 2, 3, 5, 11, 12, 13, 25, INT_MAX})
    {
        SCOPED_TRACE("n " + std::to_string(n));
        // Single pushes and records put arbitrary values into the ratio history, so its average
        // can lie far outside the range; the reader has to bring it back to between -100 and 100.
        EXPECT_EQ(m.GetAveragePopularityRatio(n), std::clamp(Average(r.h[H_RATIO], n), -100.0, 100.0));
        EXPECT_EQ(m.GetAverageCityStrength(n), IntAverage(r.h[H_STRENGTH], n));
        EXPECT_EQ(m.GetAverageFriendlyStaff(n), Average(r.h[H_STAFF], n));
        // Causes out of range (-1 and one past the last) average to 0.
        for (int c = -1; c <= CPersonMemory::SATISFACTION_CAUSES; ++c)
        {
            const bool bIn = c >= 0 && c < CPersonMemory::SATISFACTION_CAUSES;
            const double expected = bIn ? Average(r.h[H_SATISFACTION_0 + c], n) : 0.0;
            EXPECT_EQ(m.GetAverageSatisfactionChange(c, n), expected);
        }
        for (int c = -1; c <= CPersonMemory::POPULARITY_CAUSES; ++c)
        {
            const bool bIn = c >= 0 && c < CPersonMemory::POPULARITY_CAUSES;
            EXPECT_EQ(m.GetAveragePopularityChange(c, n), bIn ? Average(r.h[H_POPULARITY_0 + c], n) : 0.0);
        }
        for (int32_t current : {1, 8, 9, 16, 32, 77})
            EXPECT_EQ(m.GetBestRecentJob(n, current, Rank), BestJob(r.h[H_JOB], n, current).first);
    }
    // The second half of BestJob's answer, over the whole history: how many months back the chosen
    // job lies, or 0 if no month differs in rank.
    for (int32_t current : {1, 8, 9, 16, 32, 77})
        EXPECT_EQ(m.GetMonthsSinceBetterJob(current, Rank), BestJob(r.h[H_JOB], INT_MAX, current).second);
}

} // namespace

TEST(PersonHistory, RandomMonthsWritersAndRecordsMatchTheLiteralLists)
{
    // The fixed seed together with the plain modulo below gives the same months on each run and
    // with each standard library, so a failing run and step can be repeated from the trace alone.
    std::mt19937 rng(20261215);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        // The span is worked out in unsigned 64 bits, where a negative lo wraps to the right
        // result: for -1000 to 1000 it is 2001, the remainder runs from 0 to 2000, and adding lo
        // gives the range with both ends included.
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % (static_cast<uint64_t>(hi) - lo + 1)));
    };
    auto value = [&]() {
        // Two of the six draws land within two of an int32 limit, so the totals and last entries
        // wrap often and the averages need their wide sums.
        switch (pick(0, 5))
        {
        case 0: return INT32_MIN + pick(0, 2);
        case 1: return INT32_MAX - pick(0, 2);
        default: return pick(-1000, 1000);
        }
    };
    const int32_t jobs[] = {1, 8, 9, 16, 32, 64};

    for (int nRun = 0; nRun < 12; ++nRun)
    {
        CPersonMemory m;
        SLiteral r;
        for (int nStep = 0; nStep < 400; ++nStep)
        {
            const std::string where = "run " + std::to_string(nRun) + " step " + std::to_string(nStep);
            const int op = pick(0, 99);
            // Of 100 draws 40 are months, 25 satisfaction and 20 popularity changes, 4 single
            // values, 2 clears, 2 resets, 3 new flags and 4 records. Months and changes dominate,
            // so the histories fill and wrap between the rarer events.
            if (op < 40)
            {
                SPersonMemoryMonth month;
                month.bHasNation = pick(0, 9) != 0;
                month.nJob = jobs[pick(0, 5)];
                month.nPopularity = pick(0, 3) == 0 ? value() : pick(0, 900);
                month.nAchievement = pick(0, 5) == 0 ? -1 : pick(-5, 600);
                month.nBaseCityId = pick(-1, 300);
                month.bGovernorOfBaseCity = pick(0, 2) == 0;
                month.nCityStrength = value();
                month.nFriendlyStaff = pick(0, 8);
                // The memory goes first, because the literal lists take the complaint flags as
                // they stand after its month.
                m.RecordMonth(month);
                r.RecordMonth(month, m.m_nComplaintFlags);
            }
            else if (op < 65)
            {
                // The draw reaches one below and one past the causes. Such a change must touch
                // neither a list nor a total, which the check after the step confirms.
                const int c = pick(-1, CPersonMemory::SATISFACTION_CAUSES);
                const int32_t amount = value();
                m.AddSatisfactionChange(c, amount);
                if (c >= 0 && c < CPersonMemory::SATISFACTION_CAUSES)
                {
                    const uint32_t total = static_cast<uint32_t>(r.totals[c]) + static_cast<uint32_t>(amount);
                    r.totals[c] = static_cast<int32_t>(total);
                    SLiteral::AddToLast(r.h[H_SATISFACTION_0 + c], amount);
                }
            }
            else if (op < 85)
            {
                const int c = pick(-1, CPersonMemory::POPULARITY_CAUSES);
                const int32_t amount = value();
                m.AddPopularityChange(c, amount);
                if (c >= 0 && c < CPersonMemory::POPULARITY_CAUSES)
                    SLiteral::AddToLast(r.h[H_POPULARITY_0 + c], amount);
            }
            else if (op < 89)
            {
                // A single value, without the month's limit.
                const int h = pick(0, H_COUNT - 1);
                const int32_t v = value();
                // The view is taken by value, yet the push has to arrive in the memory: a view is
                // a handle to the history and not a copy of it.
                WithView(m, h, [v](auto view) {
                    view.PushBack(v);
                    return 0;
                });
                r.h[h].push_back(v);
            }
            else if (op < 91)
            {
                const int h = pick(0, H_COUNT - 1);
                WithView(m, h, [](auto view) {
                    view.Clear();
                    return 0;
                });
                r.h[h].clear();
            }
            else if (op < 93)
            {
                m.Reset();
                r.Reset();
            }
            else if (op < 96)
                m.m_nComplaintFlags = value();
            else
            {
                // A record of any version replaces the lists it holds; some are longer than twelve, some
                // records end early (and change nothing).
                const int32_t version = pick(1, 7);
                // Starts from the present lists, because an older record replaces only what it
                // holds: after one of version 1 the complaint and by-cause histories and the
                // totals are still the old ones.
                SLiteral read = r;
                V lists[16];
                for (V& l : lists)
                    for (int k = pick(0, 3) == 0 ? pick(13, 20) : pick(0, 12); k > 0; --k)
                        l.push_back(value());
                rt::ByteBuilder b;
                b.I32(version).I32(pick(0, 9));
                for (const V& l : lists)
                {
                    b.I32(1).I32(static_cast<int32_t>(l.size()));
                    for (int32_t v : l)
                        b.I32(v);
                }
                // Tells for each of the sixteen lists, in record order, which history it becomes.
                // The -1 places are lists the literal memory doesn't follow, such as friends and
                // grudges; they are filled with random values all the same, and LiteralRecord
                // writes them from the memory.
                const int32_t at[16] = {H_JOB, H_POPULARITY, -1, -1, -1, H_BASE_CITY, H_STAFF, -1,
                                        H_STRENGTH, -1, -1, -1, H_RATIO, -1, -1, -1};
                for (int i = 0; i < 16; ++i)
                    if (at[i] >= 0)
                        read.h[at[i]] = lists[i];
                int32_t flags = m.m_nComplaintFlags;
                auto list = [&](int h) {
                    V l;
                    for (int k = pick(0, 4) == 0 ? pick(13, 16) : pick(0, 12); k > 0; --k)
                        l.push_back(value());
                    b.I32(1).I32(static_cast<int32_t>(l.size()));
                    for (int32_t v : l)
                        b.I32(v);
                    read.h[h] = l;
                };
                // The versions build on each other: 2 adds the flags, 3 a number and the
                // complaints, 4 the satisfaction lists with totals, 5 the popularity lists.
                if (version >= 2)
                {
                    flags = value();
                    b.I32(flags);
                }
                if (version >= 3)
                {
                    b.I32(pick(0, 9));
                    list(H_COMPLAINTS);
                }
                if (version >= 4)
                {
                    for (int c = 0; c < CPersonMemory::SATISFACTION_CAUSES; ++c)
                    {
                        list(H_SATISFACTION_0 + c);
                        read.totals[c] = value();
                        b.I32(read.totals[c]);
                    }
                    // Versions 4 to 6 carry five more integers between the satisfaction and the
                    // popularity lists and version 7 has none. A reader that missed this would
                    // take the rest of the record from the wrong place.
                    if (version <= 6)
                        b.I32(1).I32(2).I32(5).I32(6).I32(7);
                    if (version >= 5)
                        for (int c = 0; c < CPersonMemory::POPULARITY_CAUSES; ++c)
                            list(H_POPULARITY_0 + c);
                }
                rt::Bytes bytes = b.Get();
                // One record in four loses at least its last byte and may lose all of them. Read
                // must then fail, and as r isn't replaced, the check below demands that the memory
                // is just as it was before.
                const bool bShort = pick(0, 3) == 0;
                if (bShort)
                    bytes.resize(static_cast<size_t>(pick(0, static_cast<int32_t>(bytes.size()) - 1)));
                CMyFile f;
                ASSERT_TRUE(f.OpenMemoryRead(std::move(bytes)));
                EXPECT_EQ(m.Read(f), !bShort) << where;
                if (!bShort)
                {
                    r = read;
                    EXPECT_EQ(m.m_nComplaintFlags, flags);
                }
            }
            ExpectSame(m, r, where);
            // Stops at the first step that differs; the two memories would stay apart and each
            // later step would report the same fault again.
            if (::testing::Test::HasFailure())
                return;

            // The record holds the literal lists, and reads back into the same memory.
            if (nStep % 8 == 0)
            {
                CMyFile out;
                ASSERT_TRUE(out.OpenMemoryWrite());
                ASSERT_TRUE(m.Write(out));
                rt::Bytes bytes = out.TakeBytes();
                EXPECT_EQ(bytes, LiteralRecord(m, r)) << where;
                CPersonMemory back;
                // The target already holds a grudge and a month, so a Read that added to the old
                // contents instead of replacing them would show up.
                back.AddGrudge(5);
                back.RecordMonth(SPersonMemoryMonth{true, 1, 2, 3, 4, true, 5, 6});
                CMyFile in;
                ASSERT_TRUE(in.OpenMemoryRead(std::move(bytes)));
                ASSERT_TRUE(back.Read(in));
                ExpectSame(back, r, where + " read back");
                // A copy reads the same.
                const CPersonMemory copy(back);
                ExpectSame(copy, r, where + " copied");
            }
        }
    }
}

// The table's rings at their bounds: a column filled value by value past twelve, a month's push onto a
// long column, the heads going round more than once, and a second ring (column 2) taking its months
// apart from the first (columns 0 and 1), against the literal lists.
TEST(PersonHistory, TableColumnsAtTheRingsBounds)
{
    struct SCase
    {
        const char* name;
        int nSingle;      // values pushed to column 0 alone first
        int nMonths;      // then months of the first ring (columns 0 and 1)
        int nEvery;       // the second ring's month after every nEvery-th of them (0: never)
        int nSingle2;     // then values pushed to column 1 alone
        int nSingleRing2; // and to column 2 alone
    };
    // In "long then a month" column 0 gets 1 to 20 and the month brings 21 and 22: column 0 is cut
    // to 10 to 21, while column 1 holds 22 alone. In "alone past full" column 1 ends with 12 + 13
    // = 25 values and is the longest.
    const SCase cases[] = {
        {"empty", 0, 0, 0, 0, 0},
        {"eleven alone", 11, 0, 0, 0, 0},
        {"twelve alone", 12, 0, 0, 0, 0},
        {"thirteen alone", 13, 0, 0, 0, 0},
        {"long then a month", 20, 1, 0, 0, 0},
        {"one month", 0, 1, 1, 0, 0},
        {"twelve months", 0, 12, 1, 0, 0},
        {"round twice", 3, 29, 3, 0, 0},
        {"months then alone", 5, 7, 2, 6, 4},
        {"full then alone", 0, 12, 1, 1, 1},
        {"alone past full", 4, 12, 5, 13, 14},
        {"second ring alone then months", 0, 30, 7, 0, 12},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMonthTable<3, 4, 2> table;
        V lists[3];
        // Each value pushed is new, and those of the second ring's months are negative, so a value
        // in the wrong column, place or order can't pass for the right one.
        int32_t next = 1;
        for (int i = 0; i < c.nSingle; ++i, ++next)
        {
            table.PushBack(0, next);
            lists[0].push_back(next);
        }
        for (int i = 0; i < c.nMonths; ++i, next += 2)
        {
            table.PushMonth<0>({next, next + 1});
            SLiteral::PushKept(lists[0], next);
            SLiteral::PushKept(lists[1], next + 1);
            // Counts from the first month: with 5 and twelve months the second ring moves at i =
            // 0, 5 and 10 and ends with three values while the first ring has twelve. The test for
            // zero also keeps the remainder from dividing by zero.
            if (c.nEvery > 0 && i % c.nEvery == 0)
            {
                table.PushMonth<1>({-next});
                SLiteral::PushKept(lists[2], -next);
            }
        }
        for (int i = 0; i < c.nSingle2; ++i, ++next)
        {
            table.PushBack(1, next);
            lists[1].push_back(next);
        }
        for (int i = 0; i < c.nSingleRing2; ++i, ++next)
        {
            table.PushBack(2, next);
            lists[2].push_back(next);
        }
        size_t longest = 0;
        for (int col = 0; col < 3; ++col)
        {
            EXPECT_EQ(table.GetCount(col), static_cast<int>(lists[col].size()));
            EXPECT_EQ(table.Values(col), lists[col]);
            longest = std::max(longest, lists[col].size());
        }
        EXPECT_EQ(table.GetLongest(), static_cast<int>(longest));
    }
}

// The process's count of tables holding a column beyond twelve (what lets the runner's check skip the
// memories) follows every way a table gets, copies, loses and drops a long column.
TEST(PersonHistory, TheProcessCountsTablesWithLongColumns)
{
    using T = CMonthTable<3, 4, 2>;
    // The count belongs to the whole process, so tables alive elsewhere may already be in it; all
    // the expectations below are differences from this start.
    const int base = T::GetTablesWithLongColumns();
    auto held = [base]() { return T::GetTablesWithLongColumns() - base; };
    const V thirteen(13, 7), fourteen(14, 8);

    T a, b;
    EXPECT_EQ(held(), 0);
    a.Assign(0, thirteen);
    EXPECT_EQ(held(), 1);
    a.Assign(1, fourteen); // a second long column of the same table
    EXPECT_EQ(held(), 1);
    {
        const T c(a);
        EXPECT_EQ(held(), 2);
        b = a;
        EXPECT_EQ(held(), 3);
        b = a; // again: no change
        EXPECT_EQ(held(), 3);
        // Assigning an empty table takes b out of the count again. The move that follows therefore
        // carries no long column and changes nothing.
        b = T{};
        EXPECT_EQ(held(), 2);
        T d(std::move(b));
        EXPECT_EQ(held(), 2);
        d = c;
        EXPECT_EQ(held(), 3);
    }
    // c and d went out of scope with their long columns, which leaves a as the one table counted.
    EXPECT_EQ(held(), 1);
    // The push trims both columns of its ring, from 13 and 14 values to twelve each. The count may
    // fall only when the last long column of the table is gone.
    a.PushMonth<0>({1, 2}); // both long columns back to twelve
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(a.GetLongest(), 12);
    for (int i = 0; i < 13; ++i)
        a.PushBack(2, i);
    EXPECT_EQ(held(), 1);
    a.PushMonth<0>({3, 4}); // the other ring's month leaves the long column
    EXPECT_EQ(held(), 1);
    a.Clear(2);
    EXPECT_EQ(held(), 0);
    a = a;
    EXPECT_EQ(held(), 0);
    {
        CPersonMemory m;
        EXPECT_FALSE(CPersonMemory::AnyMonthHistoryBeyondTwelve() && base == 0);
        // Thirteen single values in one by-cause history are enough: the view's push has to raise
        // the process's count as a direct push on a table does, or the runner would skip this
        // memory.
        for (int i = 0; i < 13; ++i)
            m.GetSatisfactionByCause(4).PushBack(i);
        EXPECT_TRUE(CPersonMemory::AnyMonthHistoryBeyondTwelve());
        EXPECT_FALSE(CCampaignRunner::MemoryWithinMonths(m));
    }
    // The memory was destroyed at the end of the block, and its long column must have left the
    // count with it.
    EXPECT_EQ(CPersonMemory::AnyMonthHistoryBeyondTwelve(), base != 0);
}
