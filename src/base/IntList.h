// CIntList: an ordered list of signed 32-bit integers (mostly object ids) with a record and a buffer
// form. The values lie in one contiguous block: the lists are short (ids, twelve-month histories), so
// taking the first value off moves a few bytes, and reading, summing and writing them stays cheap.
//
// Record (version 1): int32 version, int32 count, then each value (int32) in list order. The buffer
// form (GetSaveSize, SaveToBuffer, LoadFromBuffer, base/RecordBuffer.h) is the same bytes: an empty list
// is 1, 0, 0, 0, 0, 0, 0, 0.
#pragma once

#include "base/RecordBuffer.h"

#include <cstdint>
#include <vector>

class CMyFile;

class CIntList : public CBufferFormRecord<CIntList>
{
public:
    using List = std::vector<int32_t>;

    // What PopFront returns for an empty list (callers test the count first).
    static constexpr int32_t EMPTY_POP_VALUE = -1;

    CIntList() = default;
    CIntList(const CIntList&) = default;
    CIntList& operator=(const CIntList&) = default;
    CIntList(CIntList&&) noexcept = default;
    CIntList& operator=(CIntList&&) noexcept = default;
    virtual ~CIntList() = default;

    void PushBack(int32_t value) { m_list.push_back(value); }
    void PushFront(int32_t value) { m_list.insert(m_list.begin(), value); }
    // Removes and returns the first value; an empty list stays empty and gives EMPTY_POP_VALUE.
    int32_t PopFront();
    bool Contains(int32_t value) const;
    // Removes the first occurrence of the value; false when it is not in the list.
    bool Remove(int32_t value);
    void Clear() { m_list.clear(); }
    // Makes room for n values without changing the list (a list that will grow to a known size
    // allocates once).
    void Reserve(int n) { m_list.reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    // First and last values; EMPTY_POP_VALUE for an empty list.
    int32_t GetFirst() const { return m_list.empty() ? EMPTY_POP_VALUE : m_list.front(); }
    int32_t GetLast() const { return m_list.empty() ? EMPTY_POP_VALUE : m_list.back(); }

    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }
    List::iterator begin() { return m_list.begin(); }
    List::iterator end() { return m_list.end(); }
    List::iterator Erase(List::iterator it) { return m_list.erase(it); }

    // The smallest value; INT32_MAX for an empty list.
    int32_t GetMin() const;
    // The smallest value at or above `start` that is not in the list. With n values in the list the
    // answer is at most start + n; an empty list gives start. When that answer lies beyond INT32_MAX
    // there is no free value and the result is INT32_MIN.
    int32_t FindFirstFree(int32_t start) const;
    // Appends the other list's values in order (a list may append itself).
    void Append(const CIntList& other);
    // Keeps only the first occurrence of each value, in order; true when the count changed.
    bool RemoveDuplicates();
    // Ascending order; equal values keep their order.
    void Sort();

    // The values in list order, as one block.
    const int32_t* GetData() const { return m_list.data(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Appends the record's values. Fails on a version other than 1 or a count the file cannot hold;
    // then nothing is appended.
    bool Read(CMyFile& file);

private:
    List m_list;
};
