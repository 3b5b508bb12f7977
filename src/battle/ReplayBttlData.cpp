#include "battle/ReplayBttlData.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "battle/BattleDriver.h"
#include "battle/BattleJournal.h"

#include <cstring>
#include <memory>

CReplayBttlData::~CReplayBttlData()
{
    if (m_bOwnsPersons)
        m_Description.ClearArmyPersons();
}

void CReplayBttlData::Reset()
{
    m_nVersion = 0;
    m_nSeed = 0;
    m_nLocalArmy = -1;
    m_Orders.Clear(true);
    for (CFormationSet& set : m_aFormationSets)
        set.Clear();
    m_DescriptionBytes.clear();
    if (m_bOwnsPersons)
        m_Description.ClearArmyPersons();
    m_bOwnsPersons = false;
    CBattleInfo empty;
    m_Description.SetEqualTo(empty);
    m_Description.m_nVersion = 0;
}

bool CReplayBttlData::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION) && file.Write(m_nSeed) && file.Write(m_nLocalArmy) && m_Orders.Write(file);
    if (ok && !m_DescriptionBytes.empty())
        ok = file.Write(m_DescriptionBytes.data(), static_cast<uint32_t>(m_DescriptionBytes.size()));
    else if (ok)
        ok = m_Description.Write(file);
    for (const CFormationSet& set : m_aFormationSets)
        ok = ok && set.Write(file);
    return ok;
}

bool CReplayBttlData::Read(CMyFile& file)
{
    Reset();
    const auto refuse = [this]()
    {
        Reset();
        return false;
    };
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: unknown version %d\n", nVersion);
        return refuse();
    }
    int32_t nSeed = 0, nLocalArmy = -1;
    if (!file.Read(nSeed) || !file.Read(nLocalArmy))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the record ends before its orders\n");
        return refuse();
    }
    if (nLocalArmy < -1 || nLocalArmy >= ARMY_COUNT)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad local army %d\n", nLocalArmy);
        return refuse();
    }
    // The order list's own reader bounds its count by the bytes left; a replay holds fewer still.
    const DWORD nOrdersAt = file.GetPosition();
    int32_t nOrderVersion = 0, nOrderCount = -1;
    if (!file.Read(nOrderVersion) || !file.Read(nOrderCount) || nOrderCount > MAX_ORDER_COUNT ||
        file.Seek(nOrdersAt) != nOrdersAt)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad order count %d\n", nOrderCount);
        return refuse();
    }
    if (!m_Orders.Read(file))
        return refuse(); // the list's reader said why
    const DWORD nDescriptionAt = file.GetPosition();
    if (!m_Description.Read(file))
        return refuse();
    m_bOwnsPersons = true;
    const DWORD nDescriptionEnd = file.GetPosition();
    m_DescriptionBytes.resize(nDescriptionEnd - nDescriptionAt);
    if (file.Seek(nDescriptionAt) != nDescriptionAt ||
        !file.Read(m_DescriptionBytes.data(), static_cast<uint32_t>(m_DescriptionBytes.size())))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the description cannot be read again\n");
        return refuse();
    }
    for (int nArmy = 0; nArmy < ARMY_COUNT; ++nArmy)
        if (!m_aFormationSets[nArmy].Read(file))
        {
            WLIB_NoteReadFailure("CReplayBttlData::Read: the formation set of army %d does not read\n", nArmy);
            return refuse();
        }
    if (file.GetPosition() != file.GetSize())
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: %u bytes after the record\n",
                             static_cast<unsigned>(file.GetSize() - file.GetPosition()));
        return refuse();
    }
    m_nVersion = nVersion;
    m_nSeed = nSeed;
    m_nLocalArmy = nLocalArmy;
    return true;
}

// ---- files --------------------------------------------------------------------------------------------

bool CReplayBttlData::IsValidName(const char* pszName)
{
    if (pszName == nullptr || *pszName == '\0' || std::strlen(pszName) > MAX_NAME_LENGTH ||
        std::strstr(pszName, "..") != nullptr)
        return false;
    for (const char* p = pszName; *p != '\0'; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool CReplayBttlData::MakePath(const char* pszName, std::string& strPath)
{
    strPath.clear();
    if (!IsValidName(pszName))
    {
        WLIB_Log(75, "CReplayBttlData - the replay name \"%.64s\" is refused (empty, longer than %u characters, "
                     "or holding a separator, \"..\" or a control character)\n",
                 pszName != nullptr ? pszName : "", static_cast<unsigned>(MAX_NAME_LENGTH));
        return false;
    }
    strPath = std::string(FOLDER) + pszName + EXTENSION;
    return true;
}

bool CReplayBttlData::Save(const char* pszPath) const
{
    return SAFESAVE_SaveRecord(*this, pszPath, "CReplayBttlData::Save");
}

bool CReplayBttlData::Load(const char* pszPath, std::string* pstrError)
{
    Reset();
    CMyFile file;
    std::string strWhy;
    if (!file.Open(pszPath, "rb"))
        strWhy = "it cannot be opened";
    else
    {
        WLIB_TakeReadFailure();
        if (!Read(file))
        {
            strWhy = WLIB_TakeReadFailure();
            if (strWhy.empty())
                strWhy = "it is damaged";
        }
        file.Close();
    }
    if (strWhy.empty())
        return true;
    WLIB_Log(75, "CReplayBttlData::Load - the replay %s is not played: %s\n", pszPath, strWhy.c_str());
    if (pstrError != nullptr)
        *pstrError = "the replay " + std::string(pszPath) + " cannot be read: " + strWhy;
    return false;
}

// ---- recording ----------------------------------------------------------------------------------------

bool CReplayBttlData::TakeDescription(const CBattleInfo& info)
{
    std::vector<uint8_t> bytes;
    if (!RecordToBytes(info, bytes))
        return false;
    // The record's own copy, read from the very bytes that will be written.
    CBattleInfo description;
    if (!description.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())))
    {
        description.ClearArmyPersons();
        return false;
    }
    if (m_bOwnsPersons)
        m_Description.ClearArmyPersons();
    m_Description.SetEqualTo(description);
    m_Description.m_nVersion = description.m_nVersion;
    m_bOwnsPersons = true; // the persons description read now belong to m_Description
    m_DescriptionBytes = std::move(bytes);
    return true;
}

bool CReplayBttlData::BeginRecording(const CBattleInfo& info, uint32_t nSeed)
{
    Reset();
    const uint32_t nStart = info.m_bHasRandomSet ? info.m_RandomSet.s0.GetState() : nSeed;
    m_nSeed = static_cast<int32_t>(nStart);
    return TakeDescription(info);
}

int32_t CReplayBttlData::GetPlaybackLead() const
{
    return m_Description.m_nBattleKind == NETWORK_BATTLE_KIND ? BATTLE_NETWORK_ORDER_LEAD : BATTLE_PLAYER_ORDER_LEAD;
}

bool CReplayBttlData::CopyFormationSet(int nArmyId, const CFormationSet& set)
{
    if (nArmyId < 0 || nArmyId >= ARMY_COUNT)
        return false;
    CFormationSet& copy = m_aFormationSets[nArmyId];
    std::vector<uint8_t> bytes;
    if (set.GetBytes(bytes) && copy.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())))
        return true;
    copy.Clear();
    return false;
}

void CReplayBttlData::TakeOrders(const CBattleJournal& journal, const COrderInformationList* pWaiting)
{
    m_Orders.Clear(true);
    for (const CBattleJournal::SEntry& entry : journal)
    {
        auto pCopy = std::make_unique<COrderInformation>();
        pCopy->Copy(*entry.pEntry);
        if (entry.nRunFrame != CBattleJournal::NOT_RUN)
            pCopy->m_nStartFrame = entry.nRunFrame;
        m_Orders.InsertSorted(pCopy.release());
    }
    if (pWaiting != nullptr)
        for (const COrderInformation* pEntry : *pWaiting)
        {
            auto pCopy = std::make_unique<COrderInformation>();
            pCopy->Copy(*pEntry);
            m_Orders.InsertSorted(pCopy.release());
        }
}

// ---- playback -------------------------------------------------------------------------------------------

CFormationSet* CReplayBttlData::GetPlaybackSet(int nArmyId)
{
    if (nArmyId < 0 || nArmyId >= ARMY_COUNT || BATTLE_IsFormationSetEmpty(m_aFormationSets[nArmyId]))
        return nullptr;
    return &m_aFormationSets[nArmyId];
}

bool BATTLE_IsFormationSetEmpty(const CFormationSet& set)
{
    return set.GetArmyFormations().GetCount() == 0 && set.GetDivFormations().GetCount() == 0 &&
           set.GetBattFormations().GetCount() == 0;
}
