// The profile list (CGameProfileList): a refused list leaves the list as it was; a list that read holds
// at most ten profiles with distinct ids 1..10, finds each by its id, writes back to bytes that read
// to the same list, and takes a new profile as the game does.
#include "FuzzSupport.h"

#include "shell/GameProfileList.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto prepare = [](CGameProfileList& list) {
        FUZZ_CHECK(list.Add(CMyString("Marcus")));
        FUZZ_CHECK(list.Add(CMyString("Livia")));
    };
    if (!fuzz::CheckRecord<CGameProfileList>(data, size, fuzz::EOnFailure::Unchanged, prepare))
        return 0;
    CGameProfileList list;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    FUZZ_CHECK(list.Read(file));
    FUZZ_CHECK(list.GetCount() >= 0 && list.GetCount() <= 10);
    FUZZ_CHECK(list.GetCurrentProfile() == -1 || CGameProfileList::IsValidProfileId(list.GetCurrentProfile()));
    std::set<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CGameProfile* profile = list.GetProfile(i);
        FUZZ_CHECK(profile != nullptr && CGameProfileList::IsValidProfileId(profile->m_nProfileId));
        FUZZ_CHECK(ids.insert(profile->m_nProfileId).second);
        FUZZ_CHECK(list.FindProfile(profile->m_nProfileId) == profile);
    }
    const bool added = list.Add(CMyString("Newcomer"));
    FUZZ_CHECK(added == (ids.size() < 10));
    return 0;
}
