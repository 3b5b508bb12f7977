// Fuzz target: the battle description (CBattleInfo, versions 4, 5 and 6, with four army set-up records
// and their persons, two id maps and, in version 6, the menu battle's campaign id), read from a file and
// from its buffer form. A failed read leaves the
// description as it was but for its version (0) and its emptied id maps, and creates no person; a
// description that reads writes back to bytes that read again to the same bytes.
#include "FuzzSupport.h"

#include "battle/BattleInfo.h"
#include "people/Person.h"

#include <cstddef>
#include <cstdint>

namespace
{
int CountPersons(const CBattleInfo& info)
{
    int n = 0;
    for (const CArmyInfo& army : info.m_ArmyInfos)
        n += army.m_Persons.GetCount();
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CBattleInfo info;
    info.m_strBattlefieldName.Assign("before");
    info.m_nWeatherKind = 3;
    info.m_anCampaignValues[2] = 7;
    const fuzz::Bytes before = fuzz::WriteRecord(info);
    if (!info.Read(file))
    {
        FUZZ_CHECK(info.m_nVersion == 0);
        FUZZ_CHECK(info.m_FirstIdMap.IsEmpty() && info.m_SecondIdMap.IsEmpty());
        FUZZ_CHECK(CountPersons(info) == 0);
        FUZZ_CHECK(info.m_nMenuCampaignId == -1);
        FUZZ_CHECK(fuzz::WriteRecord(info) == before);
        CBattleInfo fromBuffer;
        FUZZ_CHECK(!fromBuffer.LoadFromBuffer(data, static_cast<int32_t>(size)));
        return 0;
    }
    FUZZ_CHECK(info.m_nVersion >= 4 && info.m_nVersion <= 6);
    // Only version 6 names a campaign, and never a negative id.
    FUZZ_CHECK(info.m_nVersion == 6 ? info.m_nMenuCampaignId >= 0 : info.m_nMenuCampaignId == -1);
    const fuzz::Bytes written = fuzz::WriteRecord(info);
    CBattleInfo again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    CBattleInfo copy;
    copy.SetEqualTo(info);
    FUZZ_CHECK(fuzz::WriteRecord(copy) == written);
    CBattleInfo fromBuffer;
    FUZZ_CHECK(fromBuffer.LoadFromBuffer(data, static_cast<int32_t>(size)));
    FUZZ_CHECK(fuzz::WriteRecord(fromBuffer) == written);
    fromBuffer.ClearArmyPersons();
    again.ClearArmyPersons();
    info.ClearArmyPersons();
    return 0;
}
