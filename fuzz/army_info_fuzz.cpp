// Fuzz target: the army's set-up record (CArmyInfo, versions 1..3, with whole person records). A failed
// read must leave the record as it was but for its version (0) and create no person; a record that
// reads writes back to bytes that read again to the same bytes, and its persons are found by the ids.
#include "FuzzSupport.h"

#include "army/ArmyInfo.h"
#include "people/Person.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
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
        return 0;
    }
    FUZZ_CHECK(info.m_nVersion >= 1 && info.m_nVersion <= CArmyInfo::RECORD_VERSION);
    for (int i = -1; i <= CArmyInfo::GENERAL_COUNT; ++i)
        (void)info.m_Persons.FindById(info.GetGeneralID(i));
    for (const CPerson* pPerson : info.m_Persons)
        FUZZ_CHECK(pPerson == nullptr || info.m_Persons.FindById(pPerson->GetId()) != nullptr);

    CArmyInfo copy;
    copy = info;
    const fuzz::Bytes written = fuzz::WriteRecord(info);
    FUZZ_CHECK(fuzz::WriteRecord(copy) == written);
    CArmyInfo again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    again.ClearPersons();
    info.ClearPersons();
    return 0;
}
