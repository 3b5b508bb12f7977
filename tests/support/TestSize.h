// The size of the long tests (whole sample campaigns over years, floods of large grids). They run a
// short version by default, which is what the sanitized build of ./test runs, and their full length
// when VELLGARD_LONG_TESTS is set to anything but 0: `./test --long` does that in a release build.
#pragma once

#include <cstdlib>
#include <string_view>

namespace testsize
{
inline bool Long()
{
    const char* value = std::getenv("VELLGARD_LONG_TESTS");
    return value && *value && std::string_view(value) != "0";
}

// The short size, or the full one in a long run.
template <class T>
T Pick(T shortSize, T fullSize)
{
    return Long() ? fullSize : shortSize;
}
} // namespace testsize
