// Altitude maps (CAltitudeMap3D record): a refused record leaves the map cleared (no picture, not
// loaded); a map that reads answers heights anywhere in the world within 0 .. 3,000 and writes back to
// bytes that read to the same bytes again.
#include "FuzzSupport.h"

#include "engine/3d/AltitudeMap.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAltitudeMap3D map(100);
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!map.Read(file))
    {
        FUZZ_CHECK(map.m_Image.IsEmpty());
        FUZZ_CHECK(!map.IsLoaded());
        return 0;
    }
    const int32_t probes[][2] = {{0, 0}, {-map.m_nWidth, 7}, {map.m_nWidth, -map.m_nDepth}, {2000000000, -2000000000},
                                 {13, 29}};
    for (const auto& p : probes)
        for (bool world : {true, false})
        {
            const float h = map.GetAltitude(CPt2i(p[0], p[1]), world);
            FUZZ_CHECK(std::isfinite(h));
            FUZZ_CHECK(h >= 0.0f && h <= 3000.0f * 1.001f);
        }
    const fuzz::Bytes first = fuzz::WriteRecord(map);
    CAltitudeMap3D copy;
    FUZZ_CHECK(fuzz::ReadRecord(copy, first));
    FUZZ_CHECK(fuzz::WriteRecord(copy) == first);
    return 0;
}
