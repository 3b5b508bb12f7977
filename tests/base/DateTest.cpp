/*
 * Checks the month arithmetic of CDate, its ordering and its byte record. Months run from 0 to 11
 * and year -1 is followed by year 1, so the table cases step and subtract across that gap. The
 * record tests write a date to bytes and read it back, then feed damaged bytes to the reader and
 * require the target date to stay as it was.
 */
#include "base/Date.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <climits>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;
using rt::WriteToBytes;

namespace
{

TEST(DateTest, NextMonth)
{
    struct Case
    {
        int32_t year, month, steps;
        int32_t expectedYear, expectedMonth;
    };
    const Case cases[] = {
        {1, 0, 12, 2, 0},    // a default date advanced twelve times
        {1, 0, 1, 1, 1},
        {5, 10, 1, 5, 11},
        {5, 11, 1, 6, 0},
        {-1, 11, 1, 1, 0},   // there is no year 0
        {-2, 11, 1, -1, 0},
        {-1, 0, 12, 1, 0},
    };
    for (const Case& c : cases)
    {
        CDate date(c.year, c.month);
        // Single steps, so {-1, 0, 12} walks through month 11 of year -1 and reaches 1/0 by
        // rolling over the missing year.
        for (int i = 0; i < c.steps; ++i)
            date.NextMonth();
        EXPECT_EQ(date.GetYear(), c.expectedYear) << c.year << "/" << c.month << " +" << c.steps;
        EXPECT_EQ(date.GetMonth(), c.expectedMonth) << c.year << "/" << c.month << " +" << c.steps;
    }
    CDate defaulted;
    EXPECT_EQ(defaulted, CDate(1, 0));
}

TEST(DateTest, MonthsSince)
{
    struct Case
    {
        int32_t year, month, otherYear, otherMonth;
        int32_t months;
    };
    // {5, 3} minus {2, 7} is 3 * 12 - 4 = 32. From -10 to 10 there are 19 years, not 20, because
    // no year 0 lies between them.
    const Case cases[] = {
        {1, 0, -1, 0, 12},
        {-1, 0, 1, 0, -12},
        {5, 3, 2, 7, 32},
        {5, 3, 5, 7, -4},
        {1, 0, -1, 11, 1},
        {-3, 6, -5, 6, 24},
        {10, 0, -10, 0, 19 * 12},
        {INT32_MAX, 11, INT32_MIN, 0, INT32_MAX}, // saturates instead of overflowing
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CDate(c.year, c.month).MonthsSince(CDate(c.otherYear, c.otherMonth)), c.months)
            << c.year << "/" << c.month << " - " << c.otherYear << "/" << c.otherMonth;
    }
}

TEST(DateTest, YearZeroIsStoredAsMinusOne)
{
    CDate date;
    date.SetYear(0);
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(CDate(0, 4).GetYear(), -1);
    date.SetMonth(7);
    EXPECT_EQ(date.GetMonth(), 7);
}

TEST(DateTest, ComparisonsAndAssignment)
{
    EXPECT_LT(CDate(-1, 11), CDate(1, 0));
    EXPECT_LT(CDate(3, 2), CDate(3, 5));
    EXPECT_GT(CDate(4, 0), CDate(3, 11));
    EXPECT_NE(CDate(3, 2), CDate(3, 3));
    EXPECT_LE(CDate(3, 2), CDate(3, 2));

    CDate written(12, 4);
    // Writing comes first so that the source carries version 1 while `fresh` still has -1; with
    // equal versions the assignment could not show that the version stays behind.
    Bytes bytes = WriteToBytes(written);
    CDate fresh;
    ASSERT_EQ(fresh.GetVersion(), -1);
    fresh = written; // copies year and month, not the version
    EXPECT_EQ(fresh, written);
    EXPECT_EQ(fresh.GetVersion(), -1);
    EXPECT_EQ(written.GetVersion(), 1);
}

TEST(DateTest, Record)
{
    CDate date(-250, 9);
    bool ok = false;
    Bytes bytes = WriteToBytes(date, &ok);
    EXPECT_TRUE(ok);
    // Three 32-bit integers in this order: version, year, month.
    EXPECT_EQ(bytes, ByteBuilder().I32s({1, -250, 9}).Get());

    CDate back;
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_EQ(back, date);
    EXPECT_EQ(back.GetVersion(), 1);
}

TEST(DateTest, BadRecordsFailAndKeepTheDate)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Bytes good = ByteBuilder().I32s({1, 1200, 3}).Get();
    std::vector<Case> cases = {
        {"version 2", ByteBuilder().I32s({2, 1200, 3}).Get()},
        {"year 0", ByteBuilder().I32s({1, 0, 3}).Get()},
        {"month 12", ByteBuilder().I32s({1, 1200, 12}).Get()},
        {"month -1", ByteBuilder().I32s({1, 1200, -1}).Get()},
    };
    for (const auto& [name, cut] : rt::Truncations(good))
        cases.push_back({name.c_str(), cut});
    for (const Case& c : cases)
    {
        // 7/7 shares no value with the bad records, so a reader that stored the year before
        // rejecting the month would be caught.
        CDate date(7, 7);
        EXPECT_FALSE(ReadFromBytes(date, c.bytes)) << c.what << " " << c.bytes.size();
        EXPECT_EQ(date, CDate(7, 7)) << c.what << " " << c.bytes.size();
    }
}

} // namespace
