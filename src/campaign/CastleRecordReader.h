// A small helper of the city readers: reads fields in order and remembers whether any read fell short,
// so that a reader lists its fields plainly and tests once at the end (or where a count matters).
#pragma once

#include "base/MyFile.h"

#include <cstdint>

class CCastleRecordReader
{
public:
    explicit CCastleRecordReader(CMyFile& file) : m_file(file) {}

    CMyFile& File() { return m_file; }
    bool Ok() const { return m_bOk; }
    // Marks the record as failed (a nested record that failed, a count that cannot be genuine).
    void Fail() { m_bOk = false; }
    // Records the result of a nested read.
    void Check(bool bResult)
    {
        if (!bResult)
            m_bOk = false;
    }

    template <MyFileField T> void Get(T& value)
    {
        if (m_bOk && !m_file.Read(value))
            m_bOk = false;
    }
    template <MyFileField T, size_t N> void Get(T (&values)[N])
    {
        for (size_t i = 0; i < N; ++i)
            Get(values[i]);
    }
    // Reads and discards one field.
    template <MyFileField T> void Drop(int nCount = 1)
    {
        for (int i = 0; i < nCount; ++i)
        {
            T dropped{};
            Get(dropped);
        }
    }

private:
    CMyFile& m_file;
    bool m_bOk = true;
};
