// The text-key map (GAME_ReadTextKeyMap): every key read is at most 255 bytes and looks up its index;
// a map that read is written back in the same form and reads to the same map.
#include "FuzzSupport.h"

#include "base/StrToIntMap.h"
#include "shell/gamedefs.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CStrToIntMap map;
    if (!GAME_ReadTextKeyMap(file, map))
        return 0;
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite());
    FUZZ_CHECK(out.Write(static_cast<int32_t>(map.GetCount())));
    for (const auto& [key, index] : map)
    {
        FUZZ_CHECK(std::strlen(key.c_str()) == key.size() && key.size() <= 255);
        int32_t found = -1;
        FUZZ_CHECK(map.Get(key.c_str(), found) && found == index);
        FUZZ_CHECK(out.WriteString(key) && out.Write(static_cast<int32_t>(index)));
    }
    fuzz::Bytes bytes = out.TakeBytes();
    CMyFile in;
    FUZZ_CHECK(in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    CStrToIntMap again;
    FUZZ_CHECK(GAME_ReadTextKeyMap(in, again));
    FUZZ_CHECK(again.GetCount() == map.GetCount());
    for (const auto& [key, index] : map)
    {
        int32_t found = -1;
        FUZZ_CHECK(again.Get(key.c_str(), found) && found == index);
    }
    return 0;
}
