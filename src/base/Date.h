// CDate: the campaign calendar, a year and a month, advanced one month per campaign turn.
//
// There is no year 0: the year before 1 is -1, so years before year 1 are negative. Months run from 0
// (the first month of the year) to 11.
//
// Record (version 1): int32 version, int32 year, int32 month.
#pragma once

#include <cstdint>

class CMyFile;

class CDate
{
public:
    CDate(); // year 1, month 0
    // The given year and month; a year of 0 is stored as -1, as SetYear does.
    CDate(int32_t year, int32_t month);
    CDate(const CDate& other); // copies year and month; the version starts at -1
    // Copies year and month; the version field keeps its value.
    CDate& operator=(const CDate& other);

    int32_t GetYear() const { return m_nYear; }
    int32_t GetMonth() const { return m_nMonth; }
    // -1 until the date is written (1) or read (the version read).
    int32_t GetVersion() const { return m_nVersion; }

    void SetYear(int32_t year) { m_nYear = year == 0 ? -1 : year; } // there is no year 0
    void SetMonth(int32_t month) { m_nMonth = month; }              // unchecked

    // Advances by one month; after month 11 of year -1 comes month 0 of year 1.
    void NextMonth();
    // This date minus the other, in months (year 0 not counted). Saturates at the 32-bit range.
    int32_t MonthsSince(const CDate& other) const;

    // Dates compare by year, then month.
    bool operator==(const CDate& other) const { return m_nYear == other.m_nYear && m_nMonth == other.m_nMonth; }
    bool operator!=(const CDate& other) const { return !(*this == other); }
    bool operator<(const CDate& other) const
    {
        return m_nYear != other.m_nYear ? m_nYear < other.m_nYear : m_nMonth < other.m_nMonth;
    }
    bool operator>(const CDate& other) const { return other < *this; }
    bool operator<=(const CDate& other) const { return !(other < *this); }
    bool operator>=(const CDate& other) const { return !(*this < other); }

    // Writes the record (version 1). True when everything was written.
    bool Write(CMyFile& file);
    // Reads a version-1 record. Fails (year and month unchanged) on another version, a short record, a
    // year of 0 or a month outside 0 to 11.
    bool Read(CMyFile& file);

private:
    int32_t m_nVersion = -1;
    int32_t m_nYear = 1;
    int32_t m_nMonth = 0;
};
