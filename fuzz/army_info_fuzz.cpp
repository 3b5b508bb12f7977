// Fuzz target: the army's set-up record (CArmyInfo, versions 1..3, with whole person records), read up
// to four times in a row from the input, as a battle's description holds four. A failed read must leave
// the record as it was but for its version (0) and create no person; a record that reads has its facing
// in [0, 360) and its persons' figures within the record's ranges, writes back to bytes that read again
// to the same bytes, and its persons are found by the ids.
#include "FuzzSupport.h"

#include "army/ArmyInfo.h"
#include "base/RecordLimits.h"
#include "people/Person.h"
#include "people/Table.h"

#include <cstddef>
#include <cstdint>

namespace
{
void CheckFigure(int64_t nValue, const SFigureRange& range)
{
    FUZZ_CHECK(nValue >= range.nMin && nValue <= range.nMax);
}

// Reads one record; false when it does not read.
bool ReadOne(CMyFile& file)
{
    CArmyInfo info;
    info.m_nMorale = 777;
    info.m_nNationID = 3;
    info.SetGeneralID(4, 99);
    info.m_Position = CPt2i(12, 34);
    const fuzz::Bytes before = fuzz::WriteRecord(info);
    if (!info.Read(file))
    {
        FUZZ_CHECK(info.m_nVersion == 0);
        FUZZ_CHECK(info.m_Persons.GetCount() == 0);
        FUZZ_CHECK(fuzz::WriteRecord(info) == before);
        return false;
    }
    FUZZ_CHECK(info.m_nVersion >= 1 && info.m_nVersion <= CArmyInfo::RECORD_VERSION);
    FUZZ_CHECK(info.m_Facing.GetDegrees() >= 0.0f && info.m_Facing.GetDegrees() < 360.0f);
    for (int i = -1; i <= CArmyInfo::GENERAL_COUNT; ++i)
        (void)info.m_Persons.FindById(info.GetGeneralID(i));
    for (const CPerson* pPerson : info.m_Persons)
    {
        if (pPerson == nullptr)
            continue;
        FUZZ_CHECK(info.m_Persons.FindById(pPerson->GetId()) != nullptr);
        CheckFigure(pPerson->GetLeadership(), ARMY_INFO_LEADERSHIP);
        CheckFigure(pPerson->m_nResolve, ARMY_INFO_TRAIT);
        CheckFigure(pPerson->m_nHonour, ARMY_INFO_TRAIT);
        CheckFigure(pPerson->GetTableA().m_nLevel, ARMY_INFO_TABLE_LEVEL);
        CheckFigure(pPerson->GetTableB().m_nLevel, ARMY_INFO_TABLE_LEVEL);
    }

    CArmyInfo copy;
    copy = info;
    const fuzz::Bytes written = fuzz::WriteRecord(info);
    FUZZ_CHECK(fuzz::WriteRecord(copy) == written);
    CArmyInfo again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    again.ClearPersons();
    info.ClearPersons();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    for (int i = 0; i < 4 && (i == 0 || WLIB_BytesLeft(file) > 0); ++i)
        if (!ReadOne(file))
            break;
    return 0;
}
