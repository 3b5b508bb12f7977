#include "shell/MultiplayerGameInfo.h"

#include "base/FileProblems.h"
#include "base/Hash.h"
#include "base/MyFile.h"
#include "battle/BattleServices.h"
#include "netplay/NetMessages.h"

#include <algorithm>
#include <cstdio>

void CMultiplayerGameInfo::CopyFrom(const CMultiplayerGameInfo& other)
{
    m_strTerrainName = other.m_strTerrainName;
    m_nArmyBudget = other.m_nArmyBudget;
    m_nGameSetting = other.m_nGameSetting;
    m_nDeploymentToggle = other.m_nDeploymentToggle;
    m_strVersion = other.m_strVersion;
}

bool CMultiplayerGameInfo::Write(CMyFile& file)
{
    m_nStoredVersion = RECORD_VERSION;
    bool ok = file.Write(m_nStoredVersion);
    ok = file.WriteString(m_strTerrainName) && ok;
    ok = file.Write(m_nArmyBudget) && ok;
    ok = file.Write(m_nGameSetting) && ok;
    ok = file.Write(m_nDeploymentToggle) && ok;
    ok = file.WriteWideString(m_strVersion) && ok;
    return ok;
}

bool CMultiplayerGameInfo::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nStoredVersion = 0;
        WLIB_NoteReadFailure("CMultiplayerGameInfo::Read: unknown version %d\n", nVersion);
        return false;
    }
    std::string strTerrain;
    int32_t nBudget = 0, nSetting = 0, nToggle = 0;
    std::u16string strVersion;
    if (!file.ReadString(strTerrain, MAX_TERRAIN_NAME))
    {
        WLIB_NoteReadFailure("CMultiplayerGameInfo::Read: the terrain name is longer than %u or ends early\n",
                             MAX_TERRAIN_NAME);
        return false;
    }
    if (!strTerrain.empty() && !NETMSG_IsPlainFileStem(strTerrain))
    {
        WLIB_NoteReadFailure("CMultiplayerGameInfo::Read: terrain name \"%s\" is not a plain file name\n",
                             strTerrain.c_str());
        return false;
    }
    if (!file.Read(nBudget) || !file.Read(nSetting) || !file.Read(nToggle) ||
        !file.ReadWideString(strVersion, MAX_VERSION_CHARS))
    {
        WLIB_NoteReadFailure("CMultiplayerGameInfo::Read: the record ends early or its version text is longer "
                             "than %u\n",
                             MAX_VERSION_CHARS);
        return false;
    }
    if (nBudget < 0 || nBudget > MAX_ARMY_BUDGET || nSetting < 0 || nSetting > MAX_GAME_SETTING || nToggle < 0 ||
        nToggle > 1)
    {
        WLIB_NoteReadFailure("CMultiplayerGameInfo::Read: budget %d, setting %d or toggle %d out of range\n", nBudget,
                             nSetting, nToggle);
        return false;
    }
    m_nStoredVersion = RECORD_VERSION;
    m_strTerrainName = std::move(strTerrain);
    m_nArmyBudget = nBudget;
    m_nGameSetting = nSetting;
    m_nDeploymentToggle = nToggle;
    m_strVersion = std::move(strVersion);
    return true;
}

// ---- the version text ------------------------------------------------------------------------------

std::vector<std::string> GAME_GetBattleDataFiles()
{
    std::vector<std::string> files;
    for (const SBattleFile& file : BATTLE_FILES)
        files.emplace_back(file.pszPath);
    files.emplace_back("data\\cmn\\cmn_data_DefaultFormationLists.fed");
    return files;
}

std::string GAME_GetDataFingerprint()
{
    // Each file's name, size and bytes; a missing file adds its name and a size of ~0.
    CFnv1a64 hash;
    for (const std::string& strPath : GAME_GetBattleDataFiles())
    {
        hash.Add(strPath.data(), strPath.size());
        CMyFile file;
        if (!file.Open(strPath.c_str(), "rb"))
        {
            hash.Add(~uint64_t{0});
            continue;
        }
        const uint64_t nSize = file.GetSize();
        hash.Add(nSize);
        std::vector<uint8_t> chunk(64 * 1024);
        for (uint64_t nLeft = nSize; nLeft > 0;)
        {
            const uint32_t nWant = static_cast<uint32_t>(std::min<uint64_t>(nLeft, chunk.size()));
            if (!file.Read(chunk.data(), nWant))
                break;
            hash.Add(chunk.data(), nWant);
            nLeft -= nWant;
        }
    }
    char sz[9];
    std::snprintf(sz, sizeof(sz), "%08x", static_cast<unsigned>(hash.Get() ^ (hash.Get() >> 32)));
    return sz;
}

std::u16string GAME_ComposeVersionText(const char16_t* pszGameVersion, const std::string& strBuild,
                                       const std::string& strData)
{
    std::u16string strTail = u" ";
    for (char c : strBuild + " " + strData)
        strTail.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    const size_t nMax = CMultiplayerGameInfo::MAX_VERSION_CHARS;
    if (strTail.size() > nMax)
        strTail.resize(nMax);
    std::u16string strVersion = pszGameVersion ? pszGameVersion : u"";
    strVersion.resize(std::min(strVersion.size(), nMax - strTail.size()));
    return strVersion + strTail;
}

std::u16string GAME_MakeVersionText(const char16_t* pszGameVersion)
{
    return GAME_ComposeVersionText(pszGameVersion, GAME_GetBuildFingerprint(), GAME_GetDataFingerprint());
}
