// CPersonMemory: what a person remembers. Friends and grudges, the complaints he has voiced, and
// twelve-month histories of his job, popularity, base city, pay, the changes of his satisfaction and
// popularity by cause and, for a governor, the size and loyalty of his city's staff.
//
// Every history is a list of ints that receives its newest value at the end; a history kept at 12
// drops its oldest values from the front after an append until 12 remain. The histories the month
// fills together (job, popularity, base city, popularity ratio, complaints and the by-cause lists; the
// governor's two) lie month by month in a CMonthTable (people/PersonHistory.h), so that the month's
// push writes one row instead of twenty lists; they are read through list views (GetJobHistory ...).
//
// Record (version 7), little-endian:
//   int32 version 7, int32 reserved value 1,
//   CIntList job, popularity, friends, grudges, voiced complaints, base-city, friendly-staff,
//            reserved 1, city strength, reserved 2, pay, reserved 3, popularity-ratio,
//   CIntList reserved 4, 5, 6,
//   int32 complaint flags, int32 reserved value 2,
//   CIntList complaint history,
//   for each satisfaction cause 0..8: CIntList month list, int32 total,
//   CIntList popularity-by-cause 0..7.
// Older versions 1..6 are read as well: version 1 lacks the complaint flags, versions up to 2 the
// reserved value 2 and the complaint history, versions up to 3 everything from the satisfaction lists on,
// version 4 the popularity-by-cause lists; versions 4 to 6 hold a list and a value behind the satisfaction
// lists that nothing keeps. The fields are declared once (VisitRecord). An unknown version, a damaged list
// or a short record fails the read, and the memory then keeps the values it had.
#pragma once

#include "base/IntList.h"
#include "base/RecordFields.h"
#include "base/ObjectArena.h"
#include "people/PersonHistory.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

class CMyFile;
class CPerson;
class CCampaignData;

// Satisfaction causes (0..8) and popularity causes (0..7) of the by-cause histories.
enum ESatisfactionCause
{
    SATISFACTION_CAUSE_LOST_STRENGTH = 0,
    SATISFACTION_CAUSE_DEMOTION = 1,
    SATISFACTION_CAUSE_LOW_POPULARITY = 2,
    SATISFACTION_CAUSE_NOT_PAID = 3,
    SATISFACTION_CAUSE_DISMISSAL_OF_OTHERS = 4,
    SATISFACTION_CAUSE_PARTY = 5,
    SATISFACTION_CAUSE_UNLABELLED = 6,
    SATISFACTION_CAUSE_SELF_GOVERNMENT = 7,
    SATISFACTION_CAUSE_BOSS = 8,
};
enum EPopularityCause
{
    POPULARITY_CAUSE_DIPLOMACY = 0,
    POPULARITY_CAUSE_MILITARY = 1,
    POPULARITY_CAUSE_GOVERNING = 2,
    POPULARITY_CAUSE_EVENTS = 3,
    POPULARITY_CAUSE_SUBORDINATES = 4,
    POPULARITY_CAUSE_CIVIL_REWARDS = 5,
    POPULARITY_CAUSE_MILITARY_REWARDS = 6,
    POPULARITY_CAUSE_OTHER = 7,
};

// The person's figures that one monthly snapshot records (filled by the person, see RecordMonth).
struct SPersonMemoryMonth
{
    bool bHasNation = false;         // a person without a nation records nothing
    int32_t nJob = 0;
    int32_t nPopularity = 0;
    int32_t nAchievement = 0;
    int32_t nBaseCityId = -1;
    bool bGovernorOfBaseCity = false; // only then are the two staff figures recorded
    int32_t nCityStrength = 0;        // soldiers of the city's high-grade residents + reserve strength
    int32_t nFriendlyStaff = 0;       // officers of the city toward whom the person is friendly
};

// The figures the friendliness rule looks at, for person P (the memory's owner) toward person O.
struct SFriendlinessCheck
{
    int32_t nOtherId = -1;
    bool bRelatedOrFavoured = false; // O is P's relative, or P's favoured person
    int32_t nAmbition = 0;           // P's ambition
    bool bBaseCityHasHarbour = false; // P's base city exists and its harbour id is above 0
    int32_t nOtherLeadership = 0;
    int32_t nOtherPoliticalSkill = 0;
    int32_t nOtherNavalSkill = 0;
    int32_t nOtherHonour = 0;
};

class CPersonMemory
{
public:
    static constexpr int SATISFACTION_CAUSES = 9;
    static constexpr int POPULARITY_CAUSES = 8;
    // The month's histories (see the views below).
    enum EMonthColumn : int
    {
        MONTH_JOB = 0,
        MONTH_POPULARITY = 1,
        MONTH_BASE_CITY = 2,
        MONTH_POPULARITY_RATIO = 3,
        MONTH_COMPLAINTS = 4,
        MONTH_SATISFACTION_CAUSE_0 = 5,
        MONTH_POPULARITY_CAUSE_0 = MONTH_SATISFACTION_CAUSE_0 + SATISFACTION_CAUSES,
        MONTH_COLUMNS = MONTH_POPULARITY_CAUSE_0 + POPULARITY_CAUSES,
        // The governor's two histories: a month of their own (only when he governs his base city).
        MONTH_CITY_STRENGTH = MONTH_COLUMNS,
        MONTH_FRIENDLY_STAFF = MONTH_COLUMNS + 1,
        ALL_COLUMNS = MONTH_COLUMNS + 2,
    };
    // Rows of 24 ints (96 bytes): the table's head takes 32 bytes, so with the table at the start of the
    // memory (an arena slot begins on a cache line) every row spans two cache lines, and the heads and
    // counts lie in the first.
    using CMonthHistories = CMonthTable<ALL_COLUMNS, ALL_COLUMNS, MONTH_COLUMNS>;

private:
    // First in the object.
    CMonthHistories m_months;

public:
    static constexpr int HISTORY_MONTHS = 12;
    static constexpr int MAX_GRUDGES = 5;
    static constexpr int32_t CURRENT_VERSION = 7;
    static_assert(HISTORY_MONTHS == CMonthTable<1>::MONTHS);

    using JobRankFn = std::function<int(int32_t job)>;

    CPersonMemory() = default; // every list empty, every int 0, no owner

    // A person's memory is made with him and lies next to him in the shared object arena
    // (base/ObjectArena.h; the global allocator in sanitized builds).
    static void* operator new(std::size_t nBytes) { return CObjectArena::NewObject(nBytes); }
    static void operator delete(void* p, std::size_t nBytes) noexcept { CObjectArena::DeleteObject(p, nBytes); }

    // The person that holds this memory (not saved).
    void SetOwner(CPerson* pOwner) { m_pOwner = pOwner; }
    CPerson* GetOwner() const { return m_pOwner; }

    // On a change of nation: the complaint flags and the job, popularity, voiced-complaints,
    // base-city, friendly-staff, reserved 1, city strength, reserved 2, pay, reserved 3,
    // popularity-ratio, reserved 4 and reserved 5 lists are emptied; friends, grudges, complaint
    // history, the by-cause lists and totals and reserved list 6 are kept.
    void Reset();

    // The monthly snapshot of the owner's figures: job, popularity and base city; the popularity ratio
    // (popularity x 100 / (achievement + 1), within -100..100, when popularity > 249, else 100); for a
    // governor the city strength and the friendly staff; a 0 entry opening the month in each by-cause
    // list; the complaint flags into the complaint history. Each history kept at 12.
    void RecordMonth(const SPersonMemoryMonth& month);
    // The same for a person of the campaign: his nation (the base city owner's when it has his nation
    // id, else the campaign's nation with that id; none without a campaign or base city), job,
    // popularity, achievement and base city; when he governs his base city, the soldiers of its
    // high-grade residents plus its unweighted reserves with ships, and the number of its officers
    // (job 1) toward whom he is friendly (IsFriendly).
    void RecordMonth(CCampaignData* pCampaign, const CPerson& person);
    // The friendliness rule of a person toward another, from their records: the person's own memory
    // holds the friends and grudges; relatives are children, siblings, parents and the spouse.
    static bool IsFriendly(const CPerson& person, const CPerson& other);
    // The popularity ratio the snapshot records (see RecordMonth). An achievement of -1 (a division by
    // zero) gives the ratio's upper bound 100.
    static int32_t ComputePopularityRatio(int32_t nPopularity, int32_t nAchievement);

    // Appends the id unless it is held; while more than 5 ids are held the oldest is dropped.
    void AddGrudge(int32_t nPersonId);
    void RecordVoicedComplaint(int32_t nComplaintBit) { m_voicedComplaints.PushBack(nComplaintBit); }
    // The complaint flags without every bit found in the newest n voiced complaints.
    int32_t GetUnvoicedComplaints(int n) const;
    // Appends a pay entry (percent of the pay due), not limited.
    void RecordPay(int32_t nPercent) { m_payHistory.PushBack(nPercent); }

    // A satisfaction (popularity) change of one cause: the cause's total (satisfaction only) and the
    // last entry of the cause's month list grow by the amount; an empty list receives the amount as
    // its first entry. A cause out of range changes nothing.
    void AddSatisfactionChange(int nCause, int32_t nAmount);
    void AddPopularityChange(int nCause, int32_t nAmount);

    // Averages over the newest n entries (fewer when the list is shorter); 0 for an empty list or
    // n <= 0.
    double GetAveragePopularityRatio(int n) const; // kept within -100..100
    int32_t GetAveragePay(int n) const;             // integer division
    int32_t GetAverageCityStrength(int n) const;    // integer division
    double GetAverageFriendlyStaff(int n) const;
    double GetAveragePopularityChange(int nCause, int n) const;
    double GetAverageSatisfactionChange(int nCause, int n) const;

    // Among the newest n jobs of the history, the job of highest rank whose rank differs from the rank
    // of the current job (ties keep the newer entry); the current job when there is none.
    int32_t GetBestRecentJob(int n, int32_t nCurrentJob, const JobRankFn& rank) const;
    // The job of highest rank in the whole history whose rank differs from the current job's: 0 when
    // there is none, else its position counted from the newest entry (1 = last month).
    int32_t GetMonthsSinceBetterJob(int32_t nCurrentJob, const JobRankFn& rank) const;

    // The friendliness rule of the owner toward another person: a friend yes, a grudge no; a relative
    // or the favoured person yes; an ambitious owner (76+) likes able persons (leadership or political
    // skill above 65, or naval skill 66+ when his base city has a harbour); otherwise honour above 70.
    bool IsFriendlyTo(const SFriendlinessCheck& check) const;

    // Writes version 7; true when everything was written.
    bool Write(CMyFile& file) const;
    // Reads versions 1 to 7. False (and the memory unchanged) on an unknown version, a damaged nested
    // list or a short record. Lists in the record replace the memory's lists; fields an older version
    // lacks keep their values.
    bool Read(CMyFile& file);

    // The record's fields, declared once (base/RecordFields.h).
    static constexpr const char* RECORD_NAME = "CPersonMemory";
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 1);
        v("reserved value 1", self.m_nReserved1...);
        History(v, "job history", MONTH_JOB, self...);
        History(v, "popularity history", MONTH_POPULARITY, self...);
        v.Record("friends", self.m_friends...);
        v.Record("grudges", self.m_grudges...);
        v.Record("voiced complaints", self.m_voicedComplaints...);
        History(v, "base-city history", MONTH_BASE_CITY, self...);
        History(v, "friendly-staff history", MONTH_FRIENDLY_STAFF, self...);
        v.Record("reserved list 1", self.m_reservedList1...);
        History(v, "city-strength history", MONTH_CITY_STRENGTH, self...);
        v.Record("reserved list 2", self.m_reservedList2...);
        v.Record("pay history", self.m_payHistory...);
        v.Record("reserved list 3", self.m_reservedList3...);
        History(v, "popularity-ratio history", MONTH_POPULARITY_RATIO, self...);
        v.Record("reserved list 4", self.m_reservedList4...);
        v.Record("reserved list 5", self.m_reservedList5...);
        v.Record("reserved list 6", self.m_reservedList6...);
        if (v.Since(2))
            v("complaint flags", self.m_nComplaintFlags...);
        if (v.Since(3))
        {
            v("reserved value 2", self.m_nReserved2...);
            History(v, "complaint history", MONTH_COMPLAINTS, self...);
        }
        if (!v.Since(4))
            return;
        for (int c = 0; c < SATISFACTION_CAUSES; ++c)
        {
            History(v, "satisfaction by cause", MONTH_SATISFACTION_CAUSE_0 + c, self...);
            v("satisfaction total", self.m_anSatisfactionTotals[c]...);
        }
        if (!v.Since(7))
        {
            v.Skip("old list", RecordKind<CIntList>{});
            v.Skip("old value", 4);
        }
        if (v.Since(5))
            for (int c = 0; c < POPULARITY_CAUSES; ++c)
                History(v, "popularity by cause", MONTH_POPULARITY_CAUSE_0 + c, self...);
    }

    // ---- the remembered values (public: the person rules read and fill them) ------------------------
    // The month's histories, each read as a list oldest first (a view of its column; the non-const
    // views write). The by-cause accessors take a cause in range.
    using MonthView = CHistoryView<CMonthHistories>;
    using ConstMonthView = CHistoryView<const CMonthHistories>;

    ConstMonthView GetJobHistory() const { return {&m_months, MONTH_JOB}; }
    MonthView GetJobHistory() { return {&m_months, MONTH_JOB}; }
    ConstMonthView GetPopularityHistory() const { return {&m_months, MONTH_POPULARITY}; }
    MonthView GetPopularityHistory() { return {&m_months, MONTH_POPULARITY}; }
    ConstMonthView GetBaseCityHistory() const { return {&m_months, MONTH_BASE_CITY}; }
    MonthView GetBaseCityHistory() { return {&m_months, MONTH_BASE_CITY}; }
    ConstMonthView GetPopularityRatioHistory() const { return {&m_months, MONTH_POPULARITY_RATIO}; }
    MonthView GetPopularityRatioHistory() { return {&m_months, MONTH_POPULARITY_RATIO}; }
    ConstMonthView GetComplaintHistory() const { return {&m_months, MONTH_COMPLAINTS}; }
    MonthView GetComplaintHistory() { return {&m_months, MONTH_COMPLAINTS}; }
    ConstMonthView GetSatisfactionByCause(int nCause) const
    {
        return {&m_months, MONTH_SATISFACTION_CAUSE_0 + nCause};
    }
    MonthView GetSatisfactionByCause(int nCause) { return {&m_months, MONTH_SATISFACTION_CAUSE_0 + nCause}; }
    ConstMonthView GetPopularityByCause(int nCause) const
    {
        return {&m_months, MONTH_POPULARITY_CAUSE_0 + nCause};
    }
    MonthView GetPopularityByCause(int nCause) { return {&m_months, MONTH_POPULARITY_CAUSE_0 + nCause}; }
    ConstMonthView GetCityStrengthHistory() const { return {&m_months, MONTH_CITY_STRENGTH}; }
    MonthView GetCityStrengthHistory() { return {&m_months, MONTH_CITY_STRENGTH}; }
    ConstMonthView GetFriendlyStaffHistory() const { return {&m_months, MONTH_FRIENDLY_STAFF}; }
    MonthView GetFriendlyStaffHistory() { return {&m_months, MONTH_FRIENDLY_STAFF}; }
    // The longest of the month's histories: at most 12 unless a record read from a file held a longer
    // list that no month has shortened yet. Reads the table's first cache line only while none is longer.
    int GetLongestMonthHistory() const { return m_months.GetLongest(); }
    // Whether any memory of the process holds a month's history longer than twelve (a record's; kept
    // by the tables, see CMonthTable::GetTablesWithLongColumns). While none does, every memory's
    // histories are within twelve months.
    static bool AnyMonthHistoryBeyondTwelve() { return CMonthHistories::GetTablesWithLongColumns() != 0; }

    int32_t m_nReserved1 = 0;
    CIntList m_friends;
    CIntList m_grudges;
    CIntList m_voicedComplaints;
    CIntList m_reservedList1;
    CIntList m_reservedList2;
    CIntList m_payHistory;
    CIntList m_reservedList3;
    int32_t m_anSatisfactionTotals[SATISFACTION_CAUSES] = {};
    CIntList m_reservedList4;
    CIntList m_reservedList5;
    CIntList m_reservedList6;
    int32_t m_nComplaintFlags = 0;
    int32_t m_nReserved2 = 0;

private:
    // One month history as the record walks it: the CIntList record it is written as; a read assigns the
    // list's values to the column.
    template <class TTable> struct SHistoryRecord
    {
        static constexpr uint32_t RECORD_MIN_SIZE = 8; // version and a count of 0
        CHistoryView<TTable> view;
        bool Write(CMyFile& file) const { return view.Write(file); }
        bool Read(CMyFile& file)
        {
            CIntList list;
            if (!list.Read(file))
                return false;
            view.Assign(std::span<const int32_t>(list.GetData(), static_cast<size_t>(list.GetCount())));
            return true;
        }
    };
    template <class TTable> static SHistoryRecord<TTable> HistoryRecord(TTable& months, int nColumn)
    {
        return {CHistoryView<TTable>(&months, nColumn)};
    }
    template <class V, class... Self> static void History(V& v, const char* pszName, int nColumn, Self&... self)
    {
        [&](auto... column) { v.OwnRecord(pszName, column...); }(HistoryRecord(self.m_months, nColumn)...);
    }

    CPerson* m_pOwner = nullptr;
};
