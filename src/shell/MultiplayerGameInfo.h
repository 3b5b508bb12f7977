// CMultiplayerGameInfo: the settings of one hosted game (terrain, army budget, weather, deployment
// toggle and the version text of the hosting program). The host fills it in the create-game mode; it
// travels inside the session record (shell/MultiSession.h) and, in its buffer form, in every answer to a
// host search, so that the connect mode can list and describe the games it finds.
//
// Record (version 1), little-endian; n = terrain name bytes, m = version text units:
//   int32 version 1, the terrain name (n bytes and a 0 byte), int32 army budget, int32 game setting,
//   int32 deployment toggle, the version text (m UTF-16 units and a 0 unit).
// The record is 19 + n + 2m bytes; the default record is 25. The buffer form is the same bytes
// (base/RecordBuffer.h, no temporary files).
//
// A host's answer is not trusted: Read takes only version 1, a terrain name of at most
// MAX_TERRAIN_NAME characters that is a plain file stem (NETMSG_IsPlainFileStem, netplay/NetMessages.h), a budget within
// 0..MAX_ARMY_BUDGET, a setting within 0..4, a toggle of 0 or 1 and a version text of at most
// MAX_VERSION_CHARS characters. A refused record keeps every field; a wrong version sets the stored
// version to 0. The reason goes to WLIB_NoteReadFailure.
#pragma once

#include "base/RecordBuffer.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <string>
#include <vector>

class CMyFile;

class CMultiplayerGameInfo : public CBufferFormRecord<CMultiplayerGameInfo>
{
public:
    static constexpr const char* RECORD_NAME = "CMultiplayerGameInfo";
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t DEFAULT_RECORD_SIZE = 25;
    static constexpr uint32_t MAX_TERRAIN_NAME = 255;
    // The version text lives in 32 units, its terminator included.
    static constexpr uint32_t MAX_VERSION_CHARS = 31;
    static constexpr int32_t MAX_ARMY_BUDGET = 999999;
    static constexpr int32_t MAX_GAME_SETTING = 4;

    CMultiplayerGameInfo() = default;

    // Terrain name, army budget, game setting, deployment toggle and version text (not the stored
    // version).
    void CopyFrom(const CMultiplayerGameInfo& other);

    // Sets the stored version to 1 and writes the record; true when every byte was written.
    bool Write(CMyFile& file);
    bool Read(CMyFile& file);

    // The buffer form under the record's own names.
    int32_t GetBufferSize() const { return GetSaveSize(); }
    bool WriteToBuffer(void* pDest, int32_t nSize) const { return SaveToBuffer(pDest, nSize); }
    bool ReadFromBuffer(const void* pSource, int32_t nSize) { return LoadFromBuffer(pSource, nSize); }

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(RECORD_VERSION, RECORD_VERSION, self.m_nStoredVersion...);
        v.Text("terrain name", MAX_TERRAIN_NAME, self.m_strTerrainName...);
        v.Check(CheckTerrainName, self.m_strTerrainName...);
        v.Range("budget", 0, MAX_ARMY_BUDGET, self.m_nArmyBudget...);
        v.Range("setting", 0, MAX_GAME_SETTING, self.m_nGameSetting...);
        v.Range("toggle", 0, 1, self.m_nDeploymentToggle...);
        v.Text("version text", MAX_VERSION_CHARS, self.m_strVersion...);
    }
    // Refuses a terrain name that is not empty and not a plain file stem.
    static void CheckTerrainName(const std::string& strName, CRecordRefusal& refusal);

    std::u16string m_strVersion = u"0.0";
    int32_t m_nStoredVersion = -1;
    std::string m_strTerrainName;
    int32_t m_nArmyBudget = 5000;
    int32_t m_nGameSetting = 2;
    int32_t m_nDeploymentToggle = 0;
};

// ---- the version text ------------------------------------------------------------------------------
// Peers play together only when their version texts are equal, so the text names everything that must
// agree for a battle to run alike on both: "<game version> <build> <data>" within
// CMultiplayerGameInfo::MAX_VERSION_CHARS characters, where <build> is the source revision and the
// compiler fixed when the build was configured ("0c7220e-g13") and <data> eight hex digits of a hash of
// the files a battle reads (GAME_GetBattleDataFiles) in the game folder. A game version too long for the
// rest is cut.
std::u16string GAME_MakeVersionText(const char16_t* pszGameVersion);
// The parts, and their composition (tests).
const char* GAME_GetBuildFingerprint();
std::string GAME_GetDataFingerprint();
std::u16string GAME_ComposeVersionText(const char16_t* pszGameVersion, const std::string& strBuild,
                                       const std::string& strData);
// The game paths of the files a battle reads by id and the default formation lists.
std::vector<std::string> GAME_GetBattleDataFiles();
