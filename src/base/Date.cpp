/*
 * Steps a calendar of years and months, measures the gap between two dates and reads and writes
 * them as records. The constructor, NextMonth and Read each keep year 0 out, which MonthsSince
 * relies on when it corrects for the missing year.
 */
#include "base/Date.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <climits>

CDate::CDate() = default;

CDate::CDate(int32_t year, int32_t month) : m_nYear(year == 0 ? -1 : year), m_nMonth(month) {}

CDate::CDate(const CDate& other) : m_nYear(other.m_nYear), m_nMonth(other.m_nMonth) {}

CDate& CDate::operator=(const CDate& other)
{
    m_nYear = other.m_nYear;
    m_nMonth = other.m_nMonth;
    return *this;
}

void CDate::NextMonth()
{
    if (m_nMonth <= 10)
    {
        ++m_nMonth;
        return;
    }
    // At the largest year the year stays and only the month returns to 0, which avoids signed
    // overflow.
    if (m_nYear < INT32_MAX)
        ++m_nYear;
    m_nMonth = 0;
    if (m_nYear == 0)
        m_nYear = 1;
}

int32_t CDate::MonthsSince(const CDate& other) const
{
    int64_t months;
    if (m_nYear == other.m_nYear)
    {
        months = int64_t{m_nMonth} - other.m_nMonth;
    }
    else
    {
        int64_t years = int64_t{m_nYear} - other.m_nYear;
        // Between a year before 1 and a year after it, the missing year 0 is not counted.
        if (m_nYear > 0 && other.m_nYear < 0)
            --years;
        else if (m_nYear < 0 && other.m_nYear > 0)
            ++years;
        // Month 0 of year 1 since month 11 of year -1: years is 2, corrected to 1, so 12 + 0 - 11
        // = 1.
        months = years * 12 + m_nMonth - other.m_nMonth;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(months, INT32_MIN, INT32_MAX));
}

bool CDate::Write(CMyFile& file)
{
    m_nVersion = 1;
    bool ok = file.Write(m_nVersion);
    // The write stands before ok, so later fields are still attempted after a failure.
    ok = file.Write(m_nYear) && ok;
    ok = file.Write(m_nMonth) && ok;
    return ok;
}

bool CDate::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CDate::Read: record ends early\n");
        return false;
    }
    // Kept even when the record is then refused; year and month change only after every check.
    m_nVersion = version;
    if (version != 1)
    {
        WLIB_Log(75, "CDate::Read: unknown version %d\n", version);
        return false;
    }
    int32_t year = 0;
    int32_t month = 0;
    if (!file.Read(year) || !file.Read(month))
    {
        WLIB_Log(75, "CDate::Read: record ends early\n");
        return false;
    }
    if (year == 0 || month < 0 || month > 11)
    {
        WLIB_Log(75, "CDate::Read: invalid date (year %d, month %d)\n", year, month);
        return false;
    }
    m_nYear = year;
    m_nMonth = month;
    return true;
}
