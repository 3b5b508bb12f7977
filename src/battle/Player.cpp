/*
 * Keeps one battle player's identity, name and relations, and a fixed set of four such players.
 * Reset, CopyFrom and SetName store the name through one helper, so after them the buffer is cut
 * to size, terminated and zero-filled, and AddToHash counts on that when it hashes the buffer
 * whole. Reading and writing go through the shared record functions. The list adds only
 * bounds-checked access and passes Reset and CopyFrom on to each player.
 */
#include "battle/Player.h"

#include "base/FileProblems.h"
#include "base/Hash.h"
#include "base/MyFile.h"

namespace
{
// Copies at most PLAYER_NAME_UNITS - 1 units of the text (stopping at a 0 unit) and terminates.
void CopyName(char16_t (&dest)[PLAYER_NAME_UNITS], const char16_t* pszSource, size_t nLength)
{
    size_t n = 0;
    while (n < nLength && n < PLAYER_NAME_UNITS - 1 && pszSource[n] != 0)
    {
        dest[n] = pszSource[n];
        ++n;
    }
    // Fills the whole rest of the buffer, not just one terminator. AddToHash takes in every unit,
    // so leftovers of a longer earlier name would give two equal names different hashes.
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
    // The buffer size serves as the length here; the copy still ends at the source's 0 unit or
    // after 10 units.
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
    return RECORD_Write(*this, file);
}

bool CPlayer::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_nVersion = 0;
    return false;
}

void CPlayer::AddToHash(CFnv1a64& hash) const
{
    hash.Add(m_nPlayerId).Add(m_nKind).Add(m_nSlotIndex);
    for (int32_t nRelation : m_anRelations)
        hash.Add(nRelation);
    // Hashes all 11 units, 22 bytes, whatever the length of the name.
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
