#include "battle/Player.h"

#include "base/FileProblems.h"
#include "base/Hash.h"
#include "base/MyFile.h"

namespace
{
// The longest stored name the reader takes off the file (it keeps only the first 10 units): anything
// longer without its 0 unit is a damaged record, not a name.
constexpr uint32_t MAX_STORED_NAME_UNITS = 1024;

// Copies at most PLAYER_NAME_UNITS - 1 units of the text (stopping at a 0 unit) and terminates.
void CopyName(char16_t (&dest)[PLAYER_NAME_UNITS], const char16_t* pszSource, size_t nLength)
{
    size_t n = 0;
    while (n < nLength && n < PLAYER_NAME_UNITS - 1 && pszSource[n] != 0)
    {
        dest[n] = pszSource[n];
        ++n;
    }
    for (; n < PLAYER_NAME_UNITS; ++n)
        dest[n] = 0;
}
} // namespace

// ---- CPlayer ---------------------------------------------------------------------------------------

void CPlayer::Reset()
{
    m_nPlayerId = -1;
    m_nKind = -1;
    m_nSlotIndex = -1;
    for (int32_t& nRelation : m_anRelations)
        nRelation = PLAYER_RELATION_NONE;
    CopyName(m_szName, u"", 0);
}

void CPlayer::CopyFrom(const CPlayer& source)
{
    if (&source == this)
        return;
    CopyName(m_szName, source.m_szName, PLAYER_NAME_UNITS);
    m_nSlotIndex = source.m_nSlotIndex;
    m_nPlayerId = source.m_nPlayerId;
    m_nKind = source.m_nKind;
    for (int i = 0; i < PLAYER_ARMY_COUNT; ++i)
        m_anRelations[i] = source.m_anRelations[i];
}

int32_t CPlayer::GetRelation(int nArmyId) const
{
    if (nArmyId < 0 || nArmyId >= PLAYER_ARMY_COUNT)
        return PLAYER_RELATION_NONE;
    return m_anRelations[nArmyId];
}

void CPlayer::SetRelation(int nArmyId, int32_t nRelation)
{
    if (nArmyId >= 0 && nArmyId < PLAYER_ARMY_COUNT)
        m_anRelations[nArmyId] = nRelation;
}

void CPlayer::SetName(const std::u16string& strName)
{
    CopyName(m_szName, strName.c_str(), strName.size());
}

bool CPlayer::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = ok && file.Write(m_nPlayerId);
    ok = ok && file.Write(m_nKind);
    ok = ok && file.Write(m_nSlotIndex);
    for (int32_t nRelation : m_anRelations)
        ok = ok && file.Write(nRelation);
    ok = ok && file.WriteWideString(m_szName);
    return ok;
}

bool CPlayer::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || (nVersion != 1 && nVersion != 2))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CPlayer::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nPlayerId = 0;
    int32_t nKind = 0;
    int32_t nSlotIndex = 0;
    int32_t anRelations[PLAYER_ARMY_COUNT] = {};
    bool ok = file.Read(nPlayerId) && file.Read(nKind) && file.Read(nSlotIndex);
    for (int32_t& nRelation : anRelations)
        ok = ok && file.Read(nRelation);
    if (!ok)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CPlayer::Read: the record ends early\n");
        return false;
    }
    std::u16string strName;
    if (nVersion == 2 && !file.ReadWideString(strName, MAX_STORED_NAME_UNITS))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CPlayer::Read: the name has no end within %u units\n", MAX_STORED_NAME_UNITS);
        return false;
    }
    m_nPlayerId = nPlayerId;
    m_nKind = nKind;
    m_nSlotIndex = nSlotIndex;
    for (int i = 0; i < PLAYER_ARMY_COUNT; ++i)
        m_anRelations[i] = anRelations[i];
    if (nVersion == 2)
        SetName(strName);
    m_nVersion = nVersion;
    return true;
}

void CPlayer::AddToHash(CFnv1a64& hash) const
{
    hash.Add(m_nPlayerId).Add(m_nKind).Add(m_nSlotIndex);
    for (int32_t nRelation : m_anRelations)
        hash.Add(nRelation);
    hash.Add(m_szName, sizeof m_szName);
}

// ---- CPlayerList -----------------------------------------------------------------------------------

CPlayerList::CPlayerList()
{
    Reset();
}

void CPlayerList::Reset()
{
    for (CPlayer& player : m_aPlayers)
        player.Reset();
}

void CPlayerList::CopyFrom(const CPlayerList& source)
{
    for (int i = 0; i < PLAYER_ARMY_COUNT; ++i)
        m_aPlayers[i].CopyFrom(source.m_aPlayers[i]);
}

CPlayer* CPlayerList::GetPlayer(int n)
{
    return n >= 0 && n < PLAYER_ARMY_COUNT ? &m_aPlayers[n] : nullptr;
}

const CPlayer* CPlayerList::GetPlayer(int n) const
{
    return n >= 0 && n < PLAYER_ARMY_COUNT ? &m_aPlayers[n] : nullptr;
}
