// The battlefield description (".ted", CBattlefieldInfo, versions 4..14 with their embedded records).
// A description that fails is reset (version -1, no placement records, path maps as newly made, no
// meshes); one that reads writes back as its own version to bytes that read again to the same bytes,
// and its path maps answer passability and line questions anywhere; its altitude map's path stays
// inside the battlefields' folder.
#include "FuzzSupport.h"

#include "battle/BattlefieldInfo.h"

#include <algorithm>
#include <memory>
#include <string>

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
        for (const CPathMapInformation* pMap : {&info->m_UnitPathMap, &info->m_DivisionPathMap})
            FUZZ_CHECK(!pMap->HasCells() && pMap->GetCellSize() == CSize2i(1, 1) && pMap->GetCostMode() == 0 &&
                       !pMap->IsStrict() && pMap->GetParam() == 0);
        FUZZ_CHECK(info->m_Meshes.GetCount() == 0 && info->m_WaterBoxes.GetCount() == 0);
        FUZZ_CHECK(info->m_nClimateType == 2);
        return 0;
    }
    const int32_t nVersion = info->GetVersion();
    // The altitude map's path stays inside the battlefields' folder whatever name the file holds.
    std::string strPath;
    if (info->GetAltitudeMapPath(strPath))
    {
        const std::string strFolder = "data\\bttl3d\\terrain\\";
        FUZZ_CHECK(strPath.compare(0, strFolder.size(), strFolder) == 0 && strPath.find(':') == std::string::npos);
        const std::string strName = strPath.substr(strFolder.size());
        FUZZ_CHECK(!strName.empty() && strName[0] != '\\' && strName[0] != '/');
        for (size_t nStart = 0; nStart <= strName.size();)
        {
            const size_t nEnd = std::min(strName.find_first_of("\\/", nStart), strName.size());
            FUZZ_CHECK(strName.compare(nStart, nEnd - nStart, "..") != 0);
            nStart = nEnd + 1;
        }
    }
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
