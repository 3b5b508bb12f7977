// Fuzz target: one city record (versions 20 to 45, with its unit profile table and resource record).
// A failed read must leave a city that is still safe to use (repairs ran). On success the city is
// used as the game uses it — the rule tables, the philosophy drift — and written back: the written
// record must read again and write the same bytes.
#include "base/MyFile.h"
#include "campaign/Castle.h"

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
        std::fprintf(stderr, "castle_fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> WriteCity(CCastle& city)
{
    CMyFile out;
    Check(out.OpenMemoryWrite(), "open for writing");
    Check(city.Write(out), "write");
    return out.TakeBytes();
}

bool RepairsHold(const CCastle& city)
{
    for (double share : city.m_adBarracksShares)
        if (!(share >= 0.0 && share <= 1.0))
            return false;
    for (const CCastleBuilding& b : city.m_aBuildings)
        if (b.m_nBudget < 0 || b.m_nBudget > CCastleBuilding::MAX_BUDGET || b.m_nRequirement < 1 ||
            b.m_nRequirement > CCastleBuilding::MAX_BUDGET || b.m_nRequirement < b.m_nBudget)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data, static_cast<uint32_t>(size)))
        return 0;
    CCastle city;
    const bool ok = city.Read(file);
    Check(RepairsHold(city), "repairs after reading");
    if (!ok)
        return 0;

    // Use the city as the turn and the screens do.
    for (int type = -1; type <= 9; ++type)
    {
        (void)city.GetUnitSupplyCost(type);
        (void)city.CanRecruitUnitType(type);
    }
    for (int aspect = 0; aspect <= 8; ++aspect)
        (void)city.GetPhilosophyFactor(aspect);
    (void)city.GetResources().GetStrength(true, true, city.GetCivilization());

    const std::vector<uint8_t> first = WriteCity(city);
    CMyFile back;
    Check(back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())), "open the written bytes");
    CCastle copy;
    Check(copy.Read(back), "reading the written record");
    Check(back.GetPosition() == first.size(), "the written record read to its end");
    Check(WriteCity(copy) == first, "write -> read -> write changed the bytes");

    city.UpdatePhilosophyShares(0.02);
    city.PromotePhilosophy(0.1);
    return 0;
}
