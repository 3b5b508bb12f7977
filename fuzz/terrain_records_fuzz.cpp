// The terrain records of a battle (first byte 0: a placement record, CTerrainObjRecord; 1: the
// description's placement list, CTerrainObjRecordList; 2: a terrain object, CTerrain; 3: a list of
// terrain objects, CTerrainList). A placement record or terrain object that fails is unchanged, a
// placement list that fails is empty; what reads writes back to bytes that read to the same bytes.
// The objects a terrain list reads belong to the caller and are freed here.
#include "FuzzSupport.h"

#include "battle/Terrain.h"
#include "battle/TerrainObjRecord.h"

namespace
{
struct SObject : CTerrain
{
    SObject() : CTerrain(7, 9, COrientation(8, 3), CPt2i(10, 20), CPt2i(-1000, -1000)) {}
};

void CheckTerrainList(const uint8_t* data, size_t size)
{
    CTerrainList list;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    const bool bRead = list.Read(file);
    FUZZ_CHECK(list.GetSize() <= CTerrain::MAX_LIST_COUNT);
    if (bRead)
    {
        const fuzz::Bytes written = fuzz::WriteRecord(list);
        CTerrainList again;
        FUZZ_CHECK(fuzz::ReadRecord(again, written));
        FUZZ_CHECK(fuzz::WriteRecord(again) == written);
        again.Clear(true);
    }
    list.Clear(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 21))
        return 0;
    const uint8_t selector = data[0] % 4;
    ++data;
    --size;
    switch (selector)
    {
    case 0:
        fuzz::CheckRecord<CTerrainObjRecord>(data, size, fuzz::EOnFailure::Unchanged,
                                             [](CTerrainObjRecord& r) { r = CTerrainObjRecord(5, 6, CPt2i(7, 8), COrientation(16, 3)); });
        break;
    case 1:
        fuzz::CheckRecord<CTerrainObjRecordList>(data, size, fuzz::EOnFailure::Cleared);
        break;
    case 2:
        fuzz::CheckRecord<SObject>(data, size, fuzz::EOnFailure::Unchanged);
        break;
    default:
        CheckTerrainList(data, size);
        break;
    }
    return 0;
}
