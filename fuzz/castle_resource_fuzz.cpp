// Fuzz target: the city resource record (versions 1 to 12). A failed read must leave every member but
// the version as it was. On success the record is used as the turn uses it (strength, limits, a
// revolt's losses) after being written back; the written record must read and write the same bytes.
#include "base/MyFile.h"
#include "campaign/CastleResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "castle_resource_fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> WriteResource(CCastleResource& r)
{
    CMyFile out;
    Check(out.OpenMemoryWrite(), "open for writing");
    Check(r.Write(out), "write");
    return out.TakeBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data, static_cast<uint32_t>(size)))
        return 0;
    CCastleResource r;
    CCastleResource before;
    if (!r.Read(file))
    {
        // Everything but the version is as constructed.
        r.m_nVersion = before.m_nVersion;
        Check(WriteResource(r) == WriteResource(before), "a failed read changed members");
        return 0;
    }

    const std::vector<uint8_t> first = WriteResource(r);
    CMyFile back;
    Check(back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())), "open the written bytes");
    CCastleResource copy;
    Check(copy.Read(back), "reading the written record");
    Check(WriteResource(copy) == first, "write -> read -> write changed the bytes");

    for (int civ = 0; civ <= 9; ++civ)
    {
        (void)r.GetStrength(true, true, civ);
        (void)r.GetStrength(false, false, civ);
    }
    r.InitFromTotal(r.m_nPopulation);
    r.Reduce(0.25);
    Check(r.m_nPopulation >= CCastleResource::MIN_POPULATION_AFTER_REDUCE, "population after a revolt's losses");
    return 0;
}
