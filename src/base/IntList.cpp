/*
 * Implements an ordered list of 32-bit integers held in one contiguous array, where a value may
 * occur more than once. Searches and removals scan from the front and act on the first match.
 * Write stores a version, a count and the values. Read adds the stored values behind those already
 * held, so a caller that wants only the record's values must empty the list first.
 */
#include "base/IntList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <set>
#include <vector>

int32_t CIntList::PopFront()
{
    if (m_list.empty())
        return EMPTY_POP_VALUE;
    const int32_t value = m_list.front();
    m_list.erase(m_list.begin());
    return value;
}

bool CIntList::Contains(int32_t value) const
{
    return std::find(m_list.begin(), m_list.end(), value) != m_list.end();
}

bool CIntList::Remove(int32_t value)
{
    auto it = std::find(m_list.begin(), m_list.end(), value);
    if (it == m_list.end())
        return false;
    m_list.erase(it);
    return true;
}

int32_t CIntList::GetMin() const
{
    // An empty list yields INT32_MAX, the same result as a list holding only that value.
    int32_t minimum = INT32_MAX;
    for (int32_t value : m_list)
        minimum = std::min(minimum, value);
    return minimum;
}

int32_t CIntList::FindFirstFree(int32_t start) const
{
    // The n candidates start .. start + n - 1; each list value inside that range takes its candidate.
    const size_t n = m_list.size();
    // The n values can take at most n candidates, so the answer is at most start + n. With start 5
    // and the list 7, 5, 6, all three are taken and the answer is 8.
    std::vector<bool> taken(n, false);
    for (int32_t value : m_list)
    {
        // The difference of two 32-bit values can exceed 32 bits, hence the 64-bit subtraction.
        int64_t offset = int64_t{value} - start;
        if (offset >= 0 && static_cast<uint64_t>(offset) < n)
            taken[static_cast<size_t>(offset)] = true;
    }
    size_t first = 0;
    while (first < n && taken[first])
        ++first;
    int64_t answer = int64_t{start} + static_cast<int64_t>(first);
    // When every value from start up to INT32_MAX is taken, no free one is left to return and
    // INT32_MIN says so.
    return answer > INT32_MAX ? INT32_MIN : static_cast<int32_t>(answer);
}

void CIntList::Append(const CIntList& other)
{
    if (&other == this)
    {
        // A vector may not insert a range of itself, so the values are copied by index. The count
        // is fixed beforehand, since the list grows inside the loop.
        const size_t n = m_list.size();
        m_list.reserve(2 * n);
        for (size_t i = 0; i < n; ++i)
            m_list.push_back(m_list[i]);
        return;
    }
    m_list.insert(m_list.end(), other.m_list.begin(), other.m_list.end());
}

void CIntList::Sort() { std::stable_sort(m_list.begin(), m_list.end()); }

bool CIntList::RemoveDuplicates()
{
    const size_t before = m_list.size();
    std::set<int32_t> seen;
    size_t kept = 0;
    // The first occurrence stays and the order is kept: 3, 1, 3, 2 becomes 3, 1, 2. Since kept
    // never passes i, no value is overwritten before it is looked at.
    for (size_t i = 0; i < before; ++i)
        if (seen.insert(m_list[i]).second)
            m_list[kept++] = m_list[i];
    m_list.resize(kept);
    return m_list.size() != before;
}

bool CIntList::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
    ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
    if constexpr (std::endian::native == std::endian::little)
    {
        // the block as it lies in memory is the values' file form
        if (!m_list.empty())
            ok = file.Write(m_list.data(), static_cast<uint32_t>(m_list.size() * sizeof(int32_t))) && ok;
    }
    else
    {
        for (int32_t value : m_list)
            ok = file.Write(value) && ok;
    }
    return ok;
}

bool CIntList::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || version != 1)
    {
        WLIB_Log(75, "CIntList::Read: unknown version %d\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count) || !WLIB_CountFits(file, count, 4))
    {
        WLIB_Log(75, "CIntList::Read: bad count %d\n", count);
        return false;
    }
    // Read in place after the values already held; a short record takes them off again.
    const size_t nHeld = m_list.size();
    m_list.resize(nHeld + static_cast<size_t>(count));
    // Taken after the resize, which may move the array.
    int32_t* pValues = m_list.data() + nHeld;
    bool bRead = true;
    if constexpr (std::endian::native == std::endian::little)
        bRead = count == 0 ||
                file.Read(pValues, static_cast<uint32_t>(static_cast<uint64_t>(count) * sizeof(int32_t)));
    else
        for (int32_t i = 0; bRead && i < count; ++i)
            bRead = file.Read(pValues[i]);
    if (!bRead)
    {
        m_list.resize(nHeld);
        WLIB_Log(75, "CIntList::Read: record ends early\n");
        return false;
    }
    return true;
}
