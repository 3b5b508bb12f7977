/*
 * Copies, stores and reloads the settings of a hosted game, and builds the version text that peers
 * compare. Write and Read hand the object to the record functions, which work from the field list
 * in VisitRecord; CheckTerrainName is the extra test that list names. The version text is built
 * from the bottom up: the list of battle files feeds the data fingerprint, and
 * GAME_MakeVersionText joins that to the game version and the build fingerprint.
 */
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
    return RECORD_Write(*this, file);
}

bool CMultiplayerGameInfo::Read(CMyFile& file)
{
    const SRecordRead read = RECORD_Read(*this, file);
    if (!read && read.bVersionRefused)
        m_nStoredVersion = 0;
    return read;
}

void CMultiplayerGameInfo::CheckTerrainName(const std::string& strName, CRecordRefusal& refusal)
{
    // The empty name has to pass, because it is the default and a record without a terrain is
    // still valid.
    if (!strName.empty() && !NETMSG_IsPlainFileStem(strName))
        refusal.Refuse("terrain name \"%s\" is not a plain file name", strName.c_str());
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
            // Keeps a missing file apart from an empty one, which adds a size of 0.
            hash.Add(~uint64_t{0});
            continue;
        }
        const uint64_t nSize = file.GetSize();
        hash.Add(nSize);
        std::vector<uint8_t> chunk(64 * 1024);
        for (uint64_t nLeft = nSize; nLeft > 0;)
        {
            // The last chunk is the remainder: 150000 bytes are read as 65536, 65536 and 18928.
            const uint32_t nWant = static_cast<uint32_t>(std::min<uint64_t>(nLeft, chunk.size()));
            if (!file.Read(chunk.data(), nWant))
                break;
            hash.Add(chunk.data(), nWant);
            nLeft -= nWant;
        }
    }
    char sz[9];
    // Folds the upper 32 bits into the lower ones, so that both halves of the hash count in the
    // eight digits.
    std::snprintf(sz, sizeof(sz), "%08x", static_cast<unsigned>(hash.Get() ^ (hash.Get() >> 32)));
    return sz;
}

std::u16string GAME_ComposeVersionText(const char16_t* pszGameVersion, const std::string& strBuild,
                                       const std::string& strData)
{
    std::u16string strTail = u" ";
    // Without the step through unsigned char, a byte such as 0xE9 would become 0xFFE9 where char
    // is signed.
    for (char c : strBuild + " " + strData)
        strTail.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    const size_t nMax = CMultiplayerGameInfo::MAX_VERSION_CHARS;
    if (strTail.size() > nMax)
        strTail.resize(nMax);
    std::u16string strVersion = pszGameVersion ? pszGameVersion : u"";
    // The tail was cut to nMax above, so this subtraction cannot wrap. With build "0c7220e-g13"
    // and eight data digits the tail is 1 + 11 + 1 + 8 = 21 units, which leaves 10 for the game
    // version.
    strVersion.resize(std::min(strVersion.size(), nMax - strTail.size()));
    return strVersion + strTail;
}

std::u16string GAME_MakeVersionText(const char16_t* pszGameVersion)
{
    return GAME_ComposeVersionText(pszGameVersion, GAME_GetBuildFingerprint(), GAME_GetDataFingerprint());
}
