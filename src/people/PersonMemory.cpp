/*
 * Keeps what a person remembers, month by month and in lists, and answers questions about it for
 * the newest n entries. Once a month the campaign form of RecordMonth gathers the figures and
 * hands them to the plain form, which appends a row to the month table. AddSatisfactionChange and
 * AddPopularityChange then add to the newest month, so the month must be opened before its changes
 * are booked. Friendliness is decided from the friend and grudge lists first and from the other
 * person's qualities last. Reading a record replaces the memory only as a whole.
 */
#include "people/PersonMemory.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

namespace
{

// The newest n values of a list, oldest first (all of them when the list is shorter): a view of the
// list's own block, nothing copied.
std::span<const int32_t> Newest(const CIntList& list, int n)
{
    // Must come before the cast to size_t below, which would turn a negative n into a huge count
    // and yield the whole list.
    if (n <= 0)
        return {};
    const std::span<const int32_t> all(list.GetData(), static_cast<size_t>(list.GetCount()));
    return static_cast<size_t>(n) < all.size() ? all.last(static_cast<size_t>(n)) : all;
}

// Sums in 64 bits, since a few large int32 values would overflow 32.
int64_t SumOf(std::span<const int32_t> values)
{
    int64_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return sum;
}

int32_t IntegerAverageOf(std::span<const int32_t> values)
{
    // The division truncates toward zero: -7 over 2 entries gives -3. An empty span gives 0
    // instead of dividing by zero.
    return values.empty() ? 0 : static_cast<int32_t>(SumOf(values) / static_cast<int64_t>(values.size()));
}

// The index of the first of a history's newest n values (the count when n <= 0: none of them).
template <class THistory>
int FirstOfNewest(const THistory& history, int n)
{
    const int count = history.GetCount();
    if (n <= 0)
        return count;
    // With 10 months, n = 3 starts at index 7 and n = 12 at index 0.
    return n < count ? count - n : 0;
}

template <class THistory>
int64_t SumFrom(const THistory& history, int first)
{
    int64_t sum = 0;
    for (int i = first; i < history.GetCount(); ++i)
        sum += history[i];
    return sum;
}

// Averages over a history's newest n values; 0 when there are none.
template <class THistory>
double AverageOfNewest(const THistory& history, int n)
{
    // An empty history and n <= 0 both leave nothing taken, which the test below turns into 0
    // before the division.
    const int first = FirstOfNewest(history, n);
    const int taken = history.GetCount() - first;
    return taken == 0 ? 0.0 : static_cast<double>(SumFrom(history, first)) / static_cast<double>(taken);
}

template <class THistory>
int32_t IntegerAverageOfNewest(const THistory& history, int n)
{
    const int first = FirstOfNewest(history, n);
    const int taken = history.GetCount() - first;
    return taken == 0 ? 0 : static_cast<int32_t>(SumFrom(history, first) / static_cast<int64_t>(taken));
}

} // namespace

// Friends, grudges and the running satisfaction totals are not touched here, so they outlast a
// reset.
void CPersonMemory::Reset()
{
    m_nComplaintFlags = 0;
    for (CIntList* list : {&m_voicedComplaints, &m_reservedList1, &m_reservedList2, &m_payHistory,
                           &m_reservedList3, &m_reservedList4, &m_reservedList5})
        list->Clear();
    for (int c : {MONTH_JOB, MONTH_POPULARITY, MONTH_BASE_CITY, MONTH_POPULARITY_RATIO, MONTH_CITY_STRENGTH,
                  MONTH_FRIENDLY_STAFF})
        m_months.Clear(c);
}

// Popularity up to 249 gives 100 whatever the achievement. Above that, 300 against an achievement
// of 599 gives 30000 / 600 = 50, and a negative achievement can make the ratio negative.
int32_t CPersonMemory::ComputePopularityRatio(int32_t nPopularity, int32_t nAchievement)
{
    if (nPopularity <= 249)
        return 100;
    // Widened first, so that adding 1 to the largest int32 cannot overflow. An achievement of -1
    // makes the divisor 0.
    const int64_t divisor = int64_t{nAchievement} + 1;
    if (divisor == 0)
        return 100; // a positive popularity over nothing: the ratio's upper bound
    const int64_t ratio = int64_t{nPopularity} * 100 / divisor; // C++ division truncates
    return static_cast<int32_t>(std::clamp<int64_t>(ratio, -100, 100));
}

void CPersonMemory::RecordMonth(const SPersonMemoryMonth& month)
{
    if (!month.bHasNation)
        return;
    // Every by-cause list opens the month with a 0 entry.
    int32_t row[MONTH_COLUMNS] = {};
    row[MONTH_JOB] = month.nJob;
    row[MONTH_POPULARITY] = month.nPopularity;
    row[MONTH_BASE_CITY] = month.nBaseCityId;
    row[MONTH_POPULARITY_RATIO] = ComputePopularityRatio(month.nPopularity, month.nAchievement);
    // A snapshot of the flags as they stand now; they are not cleared, so a standing complaint
    // appears again in the next month.
    row[MONTH_COMPLAINTS] = m_nComplaintFlags;
    m_months.PushMonth<0>(row);
    // These two columns grow only in months spent as governor of the base city, so their newest n
    // entries may reach further back than n months.
    if (month.bGovernorOfBaseCity)
        m_months.PushMonth<1>({month.nCityStrength, month.nFriendlyStaff});
}

namespace
{

// The person's nation: none without a campaign or base city; the base city's owner when it carries
// the person's nation id, else the campaign's nation with that id.
const CNation* NationOf(CCampaignData* pCampaign, const CPerson& person)
{
    const CCastle* pCity = person.GetBaseCityLink();
    if (!pCampaign || !pCity)
        return nullptr;
    const CNation* pOwner = pCity->GetOwnerNation();
    // The id must match because the base city may belong to a nation other than the person's.
    if (pOwner && pOwner->GetId() == person.GetNationId())
        return pOwner;
    return pCampaign->GetNations().FindById(person.GetNationId());
}

bool AreSiblings(const CPerson& a, const CPerson& b)
{
    // Ids of 0 or less never match, so two persons without known parents are not siblings. One
    // shared parent is enough.
    auto same = [](int32_t x, int32_t y) { return x > 0 && x == y; };
    return same(b.m_nFatherId, a.m_nFatherId) || same(b.m_nMotherId, a.m_nFatherId) ||
           same(b.m_nFatherId, a.m_nMotherId) || same(b.m_nMotherId, a.m_nMotherId);
}

// The other is the person's child, sibling, father or mother, or spouse.
bool IsRelative(const CPerson& person, const CPerson& other)
{
    const int32_t id = person.GetId();
    const int32_t otherId = other.GetId();
    return other.m_nFatherId == id || other.m_nMotherId == id || AreSiblings(person, other) ||
           person.m_nFatherId == otherId || person.m_nMotherId == otherId || person.m_nSpouseId == otherId;
}

} // namespace

// Not symmetric: the memory, ambition, favoured person and harbour are those of the first person,
// the skills and honour those of the other.
bool CPersonMemory::IsFriendly(const CPerson& person, const CPerson& other)
{
    SFriendlinessCheck check;
    check.nOtherId = other.GetId();
    check.bRelatedOrFavoured = IsRelative(person, other) || other.GetId() == person.m_nFavouredPersonId;
    check.nAmbition = person.m_nAmbition;
    const CCastle* pCity = person.GetBaseCityLink();
    check.bBaseCityHasHarbour = pCity && pCity->m_nHarbour > 0;
    check.nOtherLeadership = other.GetLeadership();
    check.nOtherPoliticalSkill = other.m_nPoliticalSkill;
    check.nOtherNavalSkill = other.GetNavalSkill();
    check.nOtherHonour = other.m_nHonour;
    return person.GetMemory().IsFriendlyTo(check);
}

void CPersonMemory::RecordMonth(CCampaignData* pCampaign, const CPerson& person)
{
    SPersonMemoryMonth month;
    month.bHasNation = NationOf(pCampaign, person) != nullptr;
    month.nJob = person.GetJob();
    month.nPopularity = person.m_nPopularity;
    month.nAchievement = person.m_nAchievement;
    month.nBaseCityId = person.GetBaseCityId();
    const CCastle* pCity = person.GetBaseCityLink();
    // The city's own governor link decides, not the person's job. Otherwise both governor figures
    // stay unset and the plain form does not push them.
    if (month.bHasNation && pCity && pCity->GetGovernor() == &person)
    {
        month.bGovernorOfBaseCity = true;
        // Added in 64 bits and clamped, so that a huge garrison cannot wrap to a negative
        // strength.
        const int64_t strength = int64_t{pCity->GetResidentList().GetHighGradeSoldierCount()} +
                                 pCity->GetResources().GetStrength(false, true, 0);
        month.nCityStrength = static_cast<int32_t>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
        // The list yields null for an entry not yet bound, hence the test before the job is read.
        for (const CPerson* pOther : pCity->GetResidentList())
            if (pOther && pOther->GetJob() == 1 && IsFriendly(person, *pOther))
                ++month.nFriendlyStaff;
    }
    RecordMonth(month);
}

// The newest grudge stands at the back and the oldest is dropped first. A repeated grudge keeps
// its old place, so it does not last longer for being renewed.
void CPersonMemory::AddGrudge(int32_t nPersonId)
{
    if (m_grudges.Contains(nPersonId))
        return;
    m_grudges.PushBack(nPersonId);
    while (m_grudges.GetCount() > MAX_GRUDGES)
        m_grudges.PopFront();
}

int32_t CPersonMemory::GetUnvoicedComplaints(int n) const
{
    int32_t flags = m_nComplaintFlags;
    // Each voiced entry is a mask of bits to take out: flags 7 with 2 and 4 among the newest n
    // leave 1. A complaint voiced earlier than those counts as unvoiced again.
    for (int32_t bit : Newest(m_voicedComplaints, n))
        flags &= ~bit;
    return flags;
}

void CPersonMemory::AddSatisfactionChange(int nCause, int32_t nAmount)
{
    if (nCause < 0 || nCause >= SATISFACTION_CAUSES)
        return;
    // Added as unsigned, because signed overflow is undefined in C++ while this wraps.
    m_anSatisfactionTotals[nCause] =
        static_cast<int32_t>(static_cast<uint32_t>(m_anSatisfactionTotals[nCause]) + static_cast<uint32_t>(nAmount));
    // The column is found by offset, so the satisfaction causes must stay consecutive in the table
    // and the range test above keeps the sum among them.
    m_months.AddToLast(MONTH_SATISFACTION_CAUSE_0 + nCause, nAmount);
}

// Unlike satisfaction, popularity has no running total here; the change goes to the newest month
// alone.
void CPersonMemory::AddPopularityChange(int nCause, int32_t nAmount)
{
    if (nCause < 0 || nCause >= POPULARITY_CAUSES)
        return;
    m_months.AddToLast(MONTH_POPULARITY_CAUSE_0 + nCause, nAmount);
}

double CPersonMemory::GetAveragePopularityRatio(int n) const
{
    // RecordMonth stores ratios already within these bounds, so the clamp matters only for values
    // that came in another way.
    return std::clamp(AverageOfNewest(GetPopularityRatioHistory(), n), -100.0, 100.0);
}

int32_t CPersonMemory::GetAveragePay(int n) const
{
    return IntegerAverageOf(Newest(m_payHistory, n));
}

// Averages over months as governor, the only ones that have a strength; 0 when there are none.
int32_t CPersonMemory::GetAverageCityStrength(int n) const
{
    return IntegerAverageOfNewest(GetCityStrengthHistory(), n);
}

double CPersonMemory::GetAverageFriendlyStaff(int n) const
{
    return AverageOfNewest(GetFriendlyStaffHistory(), n);
}

double CPersonMemory::GetAveragePopularityChange(int nCause, int n) const
{
    // An unknown cause reads as 0.0, the same answer as a cause without months.
    if (nCause < 0 || nCause >= POPULARITY_CAUSES)
        return 0.0;
    return AverageOfNewest(GetPopularityByCause(nCause), n);
}

double CPersonMemory::GetAverageSatisfactionChange(int nCause, int n) const
{
    if (nCause < 0 || nCause >= SATISFACTION_CAUSES)
        return 0.0;
    return AverageOfNewest(GetSatisfactionByCause(nCause), n);
}

// Finds the highest ranked job among the newest n whose rank differs from the current one. That
// job may rank below the current: with current rank 300 and past ranks 200 and 100, the job of
// rank 200 is returned. Without such a job the current one comes back.
int32_t CPersonMemory::GetBestRecentJob(int n, int32_t nCurrentJob, const JobRankFn& rank) const
{
    const int currentRank = rank(nCurrentJob);
    int32_t best = nCurrentJob;
    bool found = false;
    int bestRank = 0;
    // Newest first, so that a tie keeps the newer entry.
    const ConstMonthView jobs = GetJobHistory();
    const int first = FirstOfNewest(jobs, n);
    for (int i = jobs.GetCount() - 1; i >= first; --i)
    {
        const int32_t job = jobs[i];
        const int r = rank(job);
        if (r == currentRank)
            continue;
        if (!found || r > bestRank)
        {
            found = true;
            best = job;
            bestRank = r;
        }
    }
    return best;
}

// Counts back from the newest month, which is 1, to the latest month with the highest rank other
// than the current. Ranks 300, 300, 500, 400, newest first, with current rank 300 give 3. The
// result is 0 when no rank differs.
int32_t CPersonMemory::GetMonthsSinceBetterJob(int32_t nCurrentJob, const JobRankFn& rank) const
{
    const int currentRank = rank(nCurrentJob);
    const ConstMonthView jobs = GetJobHistory();
    int32_t months = 0;
    bool found = false;
    int bestRank = 0;
    int32_t position = 0;
    for (int i = jobs.GetCount() - 1; i >= 0; --i)
    {
        ++position;
        const int r = rank(jobs[i]);
        if (r == currentRank)
            continue;
        if (!found || r > bestRank)
        {
            found = true;
            bestRank = r;
            months = position;
        }
    }
    return months;
}

// The order of the tests is the rule: a listed friend stays one despite a grudge, and a grudge
// outweighs kinship and favour.
bool CPersonMemory::IsFriendlyTo(const SFriendlinessCheck& check) const
{
    if (m_friends.Contains(check.nOtherId))
        return true;
    if (m_grudges.Contains(check.nOtherId))
        return false;
    if (check.bRelatedOrFavoured)
        return true;
    // An ambitious person is drawn to the able: from ambition 76 on, leadership or political skill
    // of 66 is enough, but naval skill counts only where his base city has a harbour.
    if (check.nAmbition >= 76 &&
        (check.nOtherLeadership > 65 || check.nOtherPoliticalSkill > 65 ||
         (check.nOtherNavalSkill >= 66 && check.bBaseCityHasHarbour)))
        return true;
    return check.nOtherHonour > 70;
}

bool CPersonMemory::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CPersonMemory::Read(CMyFile& file)
{
    // Read in place into a copy (the month histories are columns of one table, assigned as they are
    // read), which replaces the memory only when the whole record read; the record's lists replace the
    // copy's.
    CPersonMemory read(*this);
    for (CIntList* list : {&read.m_friends, &read.m_grudges, &read.m_voicedComplaints, &read.m_reservedList1,
                           &read.m_reservedList2, &read.m_payHistory, &read.m_reservedList3, &read.m_reservedList4,
                           &read.m_reservedList5, &read.m_reservedList6})
        list->Clear();
    // A failure returns here with only the copy changed.
    if (!RECORD_ReadInPlace(read, file))
        return false;
    // Set before the assignment, so that this memory keeps the owner it had, whatever the copy
    // holds.
    read.m_pOwner = m_pOwner;
    *this = std::move(read);
    return true;
}
