// The battlefield description (".ted", CBattlefieldInfo, versions 4..14 with their embedded records).
// A description that fails is reset (version -1, no placement records, no path maps, no meshes); one
// that reads writes back as its own version to bytes that read again to the same bytes, and its path
// maps answer passability and line questions anywhere.
#include "FuzzSupport.h"

#include "battle/BattlefieldInfo.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    auto info = std::make_unique<CBattlefieldInfo>();
    info->m_nClimateType = 7;
    info->SetTerrainMeshName("before.bvm");
    info->m_TerrainObjRecords.Add(CTerrainObjRecord(1, 2, CPt2i(3, 4), COrientation()));
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!info->Read(file))
    {
        FUZZ_CHECK(info->GetVersion() == -1);
        FUZZ_CHECK(info->m_TerrainObjRecords.IsEmpty());
        FUZZ_CHECK(info->GetTerrainMeshName()[0] == 0);
        FUZZ_CHECK(!info->m_UnitPathMap.HasCells() && !info->m_DivisionPathMap.HasCells());
        FUZZ_CHECK(info->m_Meshes.GetCount() == 0 && info->m_WaterBoxes.GetCount() == 0);
        FUZZ_CHECK(info->m_nClimateType == 2);
        return 0;
    }
    const int32_t nVersion = info->GetVersion();
    FUZZ_CHECK(nVersion >= BATTLEFIELD_INFO_MIN_VERSION && nVersion <= BATTLEFIELD_INFO_VERSION);
    for (const CPathMapInformation* pMap : {&info->m_UnitPathMap, &info->m_DivisionPathMap})
    {
        const CPt2i probes[] = {CPt2i(0, 0), CPt2i(-5, 3), CPt2i(100000, -100000), CPt2i(12, 700)};
        for (const CPt2i& p : probes)
        {
            (void)pMap->IsPassable(p);
            (void)pMap->IsPassableFor(p, true);
            (void)pMap->IsLineBlocked(CPt2i(0, 0), p, false);
        }
    }
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite());
    FUZZ_CHECK(info->Write(out, nVersion));
    const fuzz::Bytes written = out.TakeBytes();
    auto again = std::make_unique<CBattlefieldInfo>();
    FUZZ_CHECK(fuzz::ReadRecord(*again, written));
    CMyFile out2;
    FUZZ_CHECK(out2.OpenMemoryWrite());
    FUZZ_CHECK(again->Write(out2, nVersion));
    FUZZ_CHECK(out2.TakeBytes() == written);
    return 0;
}
