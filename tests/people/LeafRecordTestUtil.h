// Small helpers shared by the leaf-record tests of persons and nations.
#pragma once

#include "support/RecordTest.h"

#include <initializer_list>
#include <vector>

namespace leaf
{

// A CIntList record: version 1, count, values.
inline rt::ByteBuilder& IntList(rt::ByteBuilder& b, std::initializer_list<int32_t> values)
{
    b.I32(1).I32(static_cast<int32_t>(values.size()));
    for (int32_t v : values)
        b.I32(v);
    return b;
}

// A CDate record: version 1, year, month.
inline rt::ByteBuilder& Date(rt::ByteBuilder& b, int32_t year, int32_t month)
{
    return b.I32(1).I32(year).I32(month);
}

template <class L> std::vector<int32_t> Values(const L& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

} // namespace leaf
