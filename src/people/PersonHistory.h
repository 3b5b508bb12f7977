// CMonthTable: a person's twelve-month histories that take their month together, stored month by month.
//
// Each column is one history: an ordered list of int32 values, oldest first, that receives its newest
// value at the end. The month's push (PushMonth) appends one value to every column and keeps each at
// most twelve, as a list that appends and then drops its oldest values until twelve remain would.
// The values lie in a ring of twelve rows, one row a month with one value of each column: the month's
// push writes one row (two cache lines for the memory's 24 histories) and the column counts beside the
// ring's head, where separate lists would each take a line of their own, and shifts nothing. A table
// may hold a second group of columns that take their months at other times (a governor's): they share
// the rows' spare ints and the counts' line, with a head of their own.
//
// A column holding n values has them in the n newest rows (the row of the head and the n - 1 before
// it), so columns of different lengths share the ring: a column that receives a value alone (PushBack,
// or the first entry of an empty by-cause list) moves its own values one row back. A column longer than
// twelve (only a record read from a file can give one, or a PushBack onto twelve values) is held in a
// list of its own, beside the ring, until a month's push brings it back to twelve.
//
// CHistoryView: one column as the readers see a list (GetCount, GetFirst, GetLast, indexing, iteration
// oldest first, the CIntList record form), and the writers (PushBack, Clear, Assign, AddToLast) for a
// view of a table that is not const.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <vector>

class CMyFile;

// Writes the CIntList record of the values: int32 version 1, int32 count, each value (little-endian).
bool WriteHistoryRecord(CMyFile& file, std::span<const int32_t> values);

template <int COLUMNS, int STRIDE = COLUMNS, int SECOND_RING = COLUMNS> class CMonthTable
{
    static_assert(COLUMNS > 0 && COLUMNS <= 32 && STRIDE >= COLUMNS && SECOND_RING > 0 &&
                  SECOND_RING <= COLUMNS);

public:
    static constexpr int MONTHS = 12;
    static constexpr int COLUMN_COUNT = COLUMNS;
    // Columns 0 .. SECOND_RING - 1 take their months together (ring 0); the columns from SECOND_RING on,
    // if any, take theirs together at other times (ring 1): each ring has its own head in the rows.
    static constexpr int RINGS = SECOND_RING < COLUMNS ? 2 : 1;
    static constexpr int FirstColumn(int ring) { return ring == 0 ? 0 : SECOND_RING; }
    static constexpr int EndColumn(int ring) { return ring == 0 ? SECOND_RING : COLUMNS; }
    static constexpr int RingOf(int c) { return c < SECOND_RING ? 0 : 1; }
    // What GetFirst / GetLast give for an empty column (CIntList::EMPTY_POP_VALUE).
    static constexpr int32_t EMPTY_VALUE = -1;

    CMonthTable() = default;
    CMonthTable(const CMonthTable& other) : m_nLongMask(other.m_nLongMask), m_long(other.m_long)
    {
        std::copy(std::begin(other.m_anHead), std::end(other.m_anHead), m_anHead);
        std::copy(std::begin(other.m_anCount), std::end(other.m_anCount), m_anCount);
        std::copy(&other.m_anValues[0][0], &other.m_anValues[0][0] + MONTHS * STRIDE, &m_anValues[0][0]);
        if (m_nLongMask != 0)
            s_nTablesWithLongColumns.fetch_add(1, std::memory_order_relaxed);
    }
    CMonthTable& operator=(const CMonthTable& other)
    {
        if (this == &other)
            return *this;
        std::copy(std::begin(other.m_anHead), std::end(other.m_anHead), m_anHead);
        std::copy(std::begin(other.m_anCount), std::end(other.m_anCount), m_anCount);
        std::copy(&other.m_anValues[0][0], &other.m_anValues[0][0] + MONTHS * STRIDE, &m_anValues[0][0]);
        m_long = other.m_long;
        SetLongMask(other.m_nLongMask);
        return *this;
    }
    // (A move copies: the long lists are rare and the rest is the table itself.)
    ~CMonthTable()
    {
        if (m_nLongMask != 0)
            s_nTablesWithLongColumns.fetch_sub(1, std::memory_order_relaxed);
    }

    // The number of tables of this kind in the process that hold a column longer than twelve. While it
    // is 0 every column of every such table holds twelve values or fewer, without reading any table.
    static int GetTablesWithLongColumns() { return s_nTablesWithLongColumns.load(std::memory_order_relaxed); }

    int GetCount(int c) const
    {
        return IsLong(c) ? static_cast<int>(m_long[static_cast<size_t>(c)].size()) : m_anCount[c];
    }
    // The value i of column c, oldest first (0 <= i < GetCount(c)).
    int32_t At(int c, int i) const
    {
        if (IsLong(c))
            return m_long[static_cast<size_t>(c)][static_cast<size_t>(i)];
        return m_anValues[RowBack(c, m_anCount[c] - 1 - i)][c];
    }
    // The longest column's count.
    int GetLongest() const
    {
        int longest = 0;
        if (m_nLongMask != 0)
            for (int c = 0; c < COLUMNS; ++c)
                if (IsLong(c))
                    longest = std::max(longest, GetCount(c));
        for (int c = 0; c < COLUMNS; ++c)
            longest = std::max(longest, static_cast<int>(m_anCount[c]));
        return longest;
    }

    // The month of a ring: appends values[k] to its k-th column and keeps each at most twelve.
    template <int RING> void PushMonth(const int32_t (&values)[EndColumn(RING) - FirstColumn(RING)])
    {
        static_assert(RING >= 0 && RING < RINGS);
        constexpr int FIRST = FirstColumn(RING);
        constexpr int END = EndColumn(RING);
        uint8_t& head = m_anHead[RING];
        head = static_cast<uint8_t>(head + 1 == MONTHS ? 0 : head + 1);
        int32_t* const row = m_anValues[head];
        for (int c = FIRST; c < END; ++c)
        {
            row[c] = values[c - FIRST];
            m_anCount[c] = static_cast<uint8_t>(m_anCount[c] < MONTHS ? m_anCount[c] + 1 : MONTHS);
        }
        if (m_nLongMask != 0)
            for (int c = FIRST; c < END; ++c)
                if (IsLong(c))
                {
                    // The long list takes the value and keeps its newest twelve: back into the ring.
                    std::vector<int32_t> list = std::move(m_long[static_cast<size_t>(c)]);
                    list.push_back(values[c - FIRST]);
                    Assign(c, std::span<const int32_t>(list).last(MONTHS));
                }
    }
    // Appends a value to column c alone.
    void PushBack(int c, int32_t value)
    {
        const int n = GetCount(c);
        if (IsLong(c) || n == MONTHS)
        {
            std::vector<int32_t> list = Values(c);
            list.push_back(value);
            Assign(c, list);
            return;
        }
        // The column's values move one row back; the head's row takes the new one.
        for (int k = n; k > 0; --k)
            m_anValues[RowBack(c, k)][c] = m_anValues[RowBack(c, k - 1)][c];
        m_anValues[RowBack(c, 0)][c] = value;
        m_anCount[c] = static_cast<uint8_t>(n + 1);
    }
    // The newest value of column c grows by the amount (wrapping as unsigned); an empty column receives
    // the amount as its first value.
    void AddToLast(int c, int32_t amount)
    {
        if (GetCount(c) == 0)
        {
            PushBack(c, amount);
            return;
        }
        int32_t& last = IsLong(c) ? m_long[static_cast<size_t>(c)].back() : m_anValues[RowBack(c, 0)][c];
        last = static_cast<int32_t>(static_cast<uint32_t>(last) + static_cast<uint32_t>(amount));
    }
    void Clear(int c) { Assign(c, {}); }
    // Column c holds exactly these values afterwards.
    void Assign(int c, std::span<const int32_t> values)
    {
        const int n = static_cast<int>(values.size());
        if (n > MONTHS)
        {
            if (m_long.empty())
                m_long.resize(COLUMNS);
            m_long[static_cast<size_t>(c)].assign(values.begin(), values.end());
            SetLongMask(m_nLongMask | Bit(c));
            m_anCount[c] = 0;
            return;
        }
        if (IsLong(c))
        {
            m_long[static_cast<size_t>(c)] = {};
            SetLongMask(m_nLongMask & ~Bit(c));
            if (m_nLongMask == 0)
                m_long.clear();
        }
        for (int i = 0; i < n; ++i)
            m_anValues[RowBack(c, n - 1 - i)][c] = values[static_cast<size_t>(i)];
        m_anCount[c] = static_cast<uint8_t>(n);
    }
    std::vector<int32_t> Values(int c) const
    {
        std::vector<int32_t> values(static_cast<size_t>(GetCount(c)));
        for (int i = 0; i < GetCount(c); ++i)
            values[static_cast<size_t>(i)] = At(c, i);
        return values;
    }
    // Column c in the CIntList record form.
    bool Write(CMyFile& file, int c) const
    {
        if (IsLong(c))
            return WriteHistoryRecord(file, m_long[static_cast<size_t>(c)]);
        int32_t values[MONTHS];
        const int n = m_anCount[c];
        for (int i = 0; i < n; ++i)
            values[i] = At(c, i);
        return WriteHistoryRecord(file, std::span<const int32_t>(values, static_cast<size_t>(n)));
    }

private:
    static constexpr uint32_t Bit(int c) { return uint32_t{1} << c; }
    bool IsLong(int c) const { return (m_nLongMask & Bit(c)) != 0; }
    // The long columns change; the process's count of tables with any follows.
    void SetLongMask(uint32_t mask)
    {
        if ((m_nLongMask == 0) != (mask == 0))
            s_nTablesWithLongColumns.fetch_add(mask != 0 ? 1 : -1, std::memory_order_relaxed);
        m_nLongMask = mask;
    }

    static inline std::atomic<int> s_nTablesWithLongColumns{0};
    // The row k months before the head's of column c's ring.
    int RowBack(int c, int k) const
    {
        const int head = m_anHead[RingOf(c)];
        return head >= k ? head - k : head + MONTHS - k;
    }

    // The heads, the long columns and the counts lie together ahead of the rows (in one cache line for
    // up to 24 columns).
    uint8_t m_anHead[2] = {};
    uint32_t m_nLongMask = 0;
    uint8_t m_anCount[COLUMNS] = {};
    int32_t m_anValues[MONTHS][STRIDE] = {};
    std::vector<std::vector<int32_t>> m_long; // a list per column while any column is long, else empty
};

// One column of a table, read (and, for a table that is not const, written) as a list.
template <class TTable> class CHistoryView
{
    static constexpr bool WRITABLE = !std::is_const_v<TTable>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const int32_t*;
        using reference = int32_t;

        const_iterator() = default;
        const_iterator(const TTable* pTable, int c, int i) : m_pTable(pTable), m_nColumn(c), m_nIndex(i) {}
        int32_t operator*() const { return m_pTable->At(m_nColumn, m_nIndex); }
        const_iterator& operator++()
        {
            ++m_nIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_nIndex;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_nIndex == other.m_nIndex; }

    private:
        const TTable* m_pTable = nullptr;
        int m_nColumn = 0;
        int m_nIndex = 0;
    };

    CHistoryView(TTable* pTable, int c) : m_pTable(pTable), m_nColumn(c) {}

    int GetCount() const { return m_pTable->GetCount(m_nColumn); }
    bool IsEmpty() const { return GetCount() == 0; }
    int32_t operator[](int i) const { return m_pTable->At(m_nColumn, i); }
    int32_t GetFirst() const { return IsEmpty() ? TTable::EMPTY_VALUE : (*this)[0]; }
    int32_t GetLast() const { return IsEmpty() ? TTable::EMPTY_VALUE : (*this)[GetCount() - 1]; }
    const_iterator begin() const { return const_iterator(m_pTable, m_nColumn, 0); }
    const_iterator end() const { return const_iterator(m_pTable, m_nColumn, GetCount()); }
    std::vector<int32_t> Values() const { return m_pTable->Values(m_nColumn); }
    bool Write(CMyFile& file) const { return m_pTable->Write(file, m_nColumn); }

    void PushBack(int32_t value) const requires WRITABLE { m_pTable->PushBack(m_nColumn, value); }
    void AddToLast(int32_t amount) const requires WRITABLE { m_pTable->AddToLast(m_nColumn, amount); }
    void Clear() const requires WRITABLE { m_pTable->Clear(m_nColumn); }
    void Assign(std::span<const int32_t> values) const requires WRITABLE
    {
        m_pTable->Assign(m_nColumn, values);
    }

private:
    TTable* m_pTable;
    int m_nColumn;
};
