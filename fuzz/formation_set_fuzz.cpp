// Fuzz target: the formation readers (.fed files and the formation-set message). The first input byte
// chooses the reader: 0 the whole set, 1 the battalion list, 2 the division list, 3 the army list,
// 4 one battalion formation, 5 one division formation, 6 one army formation, 7 the formation base.
// What reads writes back to bytes that read again to the same bytes and the same fields (its declared
// size is the bytes written), and has its slots placed as a battle places them (on a position at the
// battlefield's far corner, turned and scaled once and five times: no sum may leave int) with their
// facings in [0, 360). A set that reads has every formation id its army and division slots name, and is
// searched as the computer player does.
#include "FuzzSupport.h"

#include "army/ArmyFormation.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/FormationRecords.h"
#include "battle/FormationSet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
template <class F> void PlaceSlots(const F& formation, int nSlots)
{
    for (int i = 0; i < nSlots; ++i)
        for (const float fDegrees : {0.0f, 45.0f, 90.0f, 137.5f, 180.0f, 270.0f, 359.9f})
        {
            const COrientation facing = COrientation::FromDegrees(fDegrees);
            const CPt2i corner(FORMATION_MAX_SLOT_OFFSET, FORMATION_MAX_SLOT_OFFSET);
            for (const float fScale : {1.0f, 5.0f})
            {
                const CPt2i place = corner + formation.GetSlotPosition(i, facing, fScale);
                (void)place; // the sanitizers report a sum that leaves int
            }
            const float fSlot = formation.GetSlotOrientation(i, facing).GetDegrees();
            FUZZ_CHECK(fSlot >= 0.0f && fSlot < 360.0f);
        }
}

void PlaceSlots(const CBattFormation& f)
{
    PlaceSlots(f, BATT_FORMATION_SLOTS);
}
void PlaceSlots(const CDivFormation& f)
{
    PlaceSlots(f, DIV_FORMATION_SLOTS);
}
void PlaceSlots(const CArmyFormation& f)
{
    PlaceSlots(f, ARMY_FORMATION_SLOTS);
}
void PlaceSlots(const CFormation&) {}

template <class R> void RoundTrip(R& rec)
{
    PlaceSlots(rec);
    const fuzz::Bytes written = fuzz::WriteRecord(rec);
    R again(0);
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    FUZZ_CHECK(RECORD_Size(rec) == written.size() && RECORD_Equal(again, rec));
    FUZZ_CHECK(std::strlen(rec.GetName()) < FORMATION_NAME_SIZE);
}

template <class L> void RoundTripList(L& list)
{
    for (const auto* pFormation : list)
        PlaceSlots(*pFormation);
    const fuzz::Bytes written = fuzz::WriteRecord(list);
    L again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    FUZZ_CHECK(RECORD_Size(list) == written.size() && RECORD_Equal(again, list));
    again.Clear(true);
}

void RoundTrip(CFormationSet& set)
{
    const fuzz::Bytes written = fuzz::WriteRecord(set);
    CFormationSet again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    FUZZ_CHECK(RECORD_Size(set) == written.size() && RECORD_Equal(again, set));
}

void UseSet(CFormationSet& set)
{
    for (const CBattFormation* p : set.GetBattFormations())
        PlaceSlots(*p);
    for (const CDivFormation* p : set.GetDivFormations())
        PlaceSlots(*p);
    for (const CArmyFormation* p : set.GetArmyFormations())
        PlaceSlots(*p);
    for (const CArmyFormation* pArmy : set.GetArmyFormations())
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            FUZZ_CHECK(set.GetDivFormations().FindById(pArmy->GetSlotDivFormationId(i)) != nullptr);
    for (const CDivFormation* pDiv : set.GetDivFormations())
        for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
            FUZZ_CHECK(set.GetBattFormations().FindById(pDiv->GetSlotFormationId(i)) != nullptr);
    const CArmyFormationList& armies = set.GetArmyFormations();
    for (CArmyFormation* p : armies)
    {
        (void)armies.GetType(p);
        (void)armies.GetNext(p->GetId(), 0);
        (void)armies.GetPrevious(p->GetId(), -1);
        (void)armies.GetNextID(p->GetId());
        (void)armies.GetNextPhaseFormation(p, p->GetCategoryMask());
        (void)armies.GetRandomOfCategory(p->GetCategoryMask());
    }
    (void)set.GetDivFormations().GetRandomInCategory(1);
    RoundTrip(set);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    CRandomStreams streams;
    CRandomScope scope(streams);
    WLIB_SeedRandom(0, 3);
    CMyFile file;
    fuzz::OpenInput(file, data + 1, size - 1);
    switch (data[0] % 8)
    {
    case 0:
    {
        CFormationSet set;
        if (set.Read(file))
            UseSet(set);
        break;
    }
    case 1:
    {
        CBattFormationList list;
        if (list.Read(file))
            RoundTripList(list);
        list.Clear(true);
        break;
    }
    case 2:
    {
        CDivFormationlist list;
        if (list.Read(file))
            RoundTripList(list);
        list.Clear(true);
        break;
    }
    case 3:
    {
        CArmyFormationList list;
        if (list.Read(file))
            RoundTripList(list);
        list.Clear(true);
        break;
    }
    case 4:
    {
        CBattFormation f(0);
        if (f.Read(file))
            RoundTrip(f);
        break;
    }
    case 5:
    {
        CDivFormation f(0);
        if (f.Read(file))
            RoundTrip(f);
        break;
    }
    case 6:
    {
        CArmyFormation f(0);
        if (f.Read(file))
            RoundTrip(f);
        break;
    }
    default:
    {
        CFormation f(0);
        if (f.Read(file))
            RoundTrip(f);
        break;
    }
    }
    return 0;
}
