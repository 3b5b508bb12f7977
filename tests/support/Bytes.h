// The tests' byte buffer. Defined here once for the test kit's headers that use it (records, temporary
// files, pictures): the unity batches' name scan (cmake/BuildSpeed.cmake) takes a name defined in two
// headers for two entities, and would keep every file that uses one apart from files that see the other.
#pragma once

#include <cstdint>
#include <vector>

namespace rt
{

using Bytes = std::vector<uint8_t>;

} // namespace rt
