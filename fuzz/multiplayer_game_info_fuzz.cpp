// Fuzz target: CMultiplayerGameInfo as a host's answer to a search carries it, read through its buffer
// form. A refused record keeps every field (a wrong version sets only the stored version to 0); one that
// reads has a plain terrain file name, its figures in range and a version text of at most 31 units, and
// writes back to the bytes it read.
#include "FuzzSupport.h"

#include "netplay/NetMessages.h"
#include "shell/MultiplayerGameInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CMultiplayerGameInfo info;
    info.m_strTerrainName = "kept";
    info.m_nArmyBudget = 1234;
    if (!info.ReadFromBuffer(data, static_cast<int32_t>(size)))
    {
        FUZZ_CHECK(info.m_strTerrainName == "kept" && info.m_nArmyBudget == 1234 && info.m_strVersion == u"0.0");
        FUZZ_CHECK(info.m_nStoredVersion == -1 || info.m_nStoredVersion == 0);
        return 0;
    }
    FUZZ_CHECK(info.m_strTerrainName.empty() || NETMSG_IsPlainFileStem(info.m_strTerrainName));
    FUZZ_CHECK(info.m_nArmyBudget >= 0 && info.m_nArmyBudget <= CMultiplayerGameInfo::MAX_ARMY_BUDGET);
    FUZZ_CHECK(info.m_nGameSetting >= 0 && info.m_nGameSetting <= 4);
    FUZZ_CHECK(info.m_nDeploymentToggle == 0 || info.m_nDeploymentToggle == 1);
    FUZZ_CHECK(info.m_strVersion.size() <= CMultiplayerGameInfo::MAX_VERSION_CHARS);
    const fuzz::Bytes written = fuzz::WriteRecord(info);
    FUZZ_CHECK(written.size() <= size && std::equal(written.begin(), written.end(), data));
    fuzz::ExpectDeclaredRoundTrip(info, written);
    return 0;
}
