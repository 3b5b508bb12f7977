// The terrain object database (first byte 0: CTerrainRectDB; 1: one type record, CTerrainRectRecord;
// 2: one state record, CTerrainStateRecord). A type or state record that fails is unchanged; one that
// reads writes back to bytes that read to the same bytes. A database keeps at most 1,000 records, has
// state 0 of every record it announced, and writes back to bytes that read again to the same bytes;
// objects made from its first records go through their states and fall without leaving states 0..4.
#include "FuzzSupport.h"

#include "battle/Terrain.h"
#include "battle/TerrainRectDB.h"

#include <algorithm>
#include <memory>

namespace
{
void PrepareRect(CTerrainRectRecord& r)
{
    r.m_nKind = 2;
    r.m_nHitPoints = 77;
    r.m_Origin = CPt2i(3, 4);
    r.m_States[1].m_bPresent = true;
    r.m_States[1].m_Rects[0] = CRect(1, 2, 3, 4);
    r.m_PointLists[2].PushBack(CPt2i(9, 9));
}

void PrepareState(CTerrainStateRecord& s)
{
    s.m_bPresent = true;
    s.m_nStartFrame = 2;
    s.m_nEndFrame = 5;
    s.m_Rects[9] = CRect(-1, -2, 3, 4);
}

// An object of the record placed at a point, driven through a few frames, opened and destroyed.
void Exercise(const CTerrainRectRecord& record, int nType)
{
    CTerrain object(nType, 1, COrientation(8, nType % 8), CPt2i(4480, 4480), CPt2i(-1000, -1000));
    object.Init(record, nullptr);
    for (int frame = 0; frame < 24; ++frame)
    {
        if (frame == 3)
            object.SetState(1);
        if (frame == 9)
            object.TakeDamage(record.m_nHitPoints > 0 ? record.m_nHitPoints : 1, nullptr);
        object.Action();
        FUZZ_CHECK(object.GetState() >= 0 && object.GetState() < CTerrain::STATE_COUNT);
        FUZZ_CHECK(object.GetTargetState() >= 0 && object.GetTargetState() < CTerrain::STATE_COUNT);
        (void)object.GetBoundingRect(true);
        (void)object.GetBlockChance();
        (void)object.GetApproachPoint();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 21))
        return 0;
    const uint8_t selector = data[0] % 3;
    ++data;
    --size;
    if (selector == 1)
    {
        fuzz::CheckRecord<CTerrainRectRecord>(data, size, fuzz::EOnFailure::Unchanged, PrepareRect);
        return 0;
    }
    if (selector == 2)
    {
        fuzz::CheckRecord<CTerrainStateRecord>(data, size, fuzz::EOnFailure::Unchanged, PrepareState);
        return 0;
    }
    auto db = std::make_unique<CTerrainRectDB>();
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    const bool bRead = db->Read(file);
    FUZZ_CHECK(db->GetCount() >= 0 && db->GetCount() <= TERRAIN_DB_RECORDS);
    FUZZ_CHECK(db->GetRecord(-1) == nullptr && db->GetRecord(TERRAIN_DB_RECORDS) == nullptr);
    for (int t = 0; t < db->GetCount(); ++t)
        FUZZ_CHECK(db->GetRecord(t)->m_States[0].m_bPresent);
    for (int t = 0; t < std::min(db->GetCount(), 3); ++t)
        Exercise(*db->GetRecord(t), t);
    if (!bRead)
        return 0;
    const fuzz::Bytes written = fuzz::WriteRecord(*db);
    auto again = std::make_unique<CTerrainRectDB>();
    FUZZ_CHECK(fuzz::ReadRecord(*again, written));
    FUZZ_CHECK(fuzz::WriteRecord(*again) == written);
    return 0;
}
