/*
 * Writes a list of int32 values as a version, a count and the values, and reports whether every
 * write succeeded.
 */
#include "people/PersonHistory.h"

#include "base/MyFile.h"

#include <bit>

bool WriteHistoryRecord(CMyFile& file, std::span<const int32_t> values)
{
    bool ok = file.Write(int32_t{1});
    // The write stands before ok, so it runs even after a failure.
    ok = file.Write(static_cast<int32_t>(values.size())) && ok;
    if constexpr (std::endian::native == std::endian::little)
    {
        // the values as they lie in memory are their file form
        if (!values.empty())
            ok = file.Write(values.data(), static_cast<uint32_t>(values.size() * sizeof(int32_t))) && ok;
    }
    else
    {
        for (int32_t value : values)
            ok = file.Write(value) && ok;
    }
    return ok;
}
