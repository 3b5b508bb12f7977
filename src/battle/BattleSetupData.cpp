/*
 * Fills, copies, compares and validates the record that describes a battle before its armies are
 * deployed. A new record starts in the state Reset gives it, its public fields are then filled in,
 * and Check decides whether the result can be deployed. Check looks only at the sides that
 * IsSideInBattle accepts, while copying and comparing cover all four sides whatever they hold. The
 * campaign is handled as a bare pointer throughout: copied, compared and dropped here, but not
 * deleted.
 */
#include "battle/BattleSetupData.h"

#include <algorithm>

// A freshly reset record does not pass Check: its army count of 0 lies below the minimum of 2, and
// with all nation ids at -1 no side takes part.
void CBattleSetupData::Reset()
{
    m_nArmyCount = 0;
    m_nBattleOrigin = ORIGIN_SINGLE_BATTLE;
    m_nPersonFileId = -1;
    m_nWeather = -1;
    for (int s = 0; s < SIDE_COUNT; ++s)
    {
        m_anLordId[s] = -1;
        m_anPositionCode[s] = -1;
        m_aFacing[s].SetDegrees(0.0f);
        m_anNationId[s] = -1;
        m_anCivilization[s] = -1;
        m_anMorale[s] = DEFAULT_MORALE;
        m_anNationColor[s] = 0;
        m_anNationFlagId[s] = 0;
    }
    m_Players.Reset();
    m_strTerrainName.Assign("");
    m_nCastleBattle = 0;
    m_nEngagementPersonId = -1;
    m_nCastleId = -1;
    m_nEngagementValue4 = 0;
    m_StartStrengths.Clear();
    m_StartUnitCounts.Clear();
    // Whoever must still delete the campaign needs its own copy of the pointer before this call.
    m_pCampaign = nullptr;
    m_bHasRandomSet = false;
    m_RandomSet = CRandomStreams();
}

void CBattleSetupData::CopyDataFrom(const CBattleSetupData& other)
{
    // Without this test a record copied onto itself would lose its own trace pointer in the last
    // statement.
    if (&other == this)
        return;
    m_nArmyCount = other.m_nArmyCount;
    m_nBattleOrigin = other.m_nBattleOrigin;
    m_nPersonFileId = other.m_nPersonFileId;
    m_nWeather = other.m_nWeather;
    for (int s = 0; s < SIDE_COUNT; ++s)
    {
        m_anLordId[s] = other.m_anLordId[s];
        m_anPositionCode[s] = other.m_anPositionCode[s];
        m_aFacing[s].SetDegrees(other.m_aFacing[s].GetDegrees());
        m_anNationId[s] = other.m_anNationId[s];
        m_anCivilization[s] = other.m_anCivilization[s];
        m_anMorale[s] = other.m_anMorale[s];
        m_anNationColor[s] = other.m_anNationColor[s];
        m_anNationFlagId[s] = other.m_anNationFlagId[s];
    }
    m_Players.CopyFrom(other.m_Players);
    m_strTerrainName.Assign(other.m_strTerrainName.GetString());
    m_nCastleBattle = other.m_nCastleBattle;
    m_nEngagementPersonId = other.m_nEngagementPersonId;
    m_nCastleId = other.m_nCastleId;
    m_nEngagementValue4 = other.m_nEngagementValue4;
    m_StartStrengths = other.m_StartStrengths;
    m_StartUnitCounts = other.m_StartUnitCounts;
    m_pCampaign = other.m_pCampaign;
    m_bHasRandomSet = other.m_bHasRandomSet;
    m_RandomSet = other.m_RandomSet;
    m_RandomSet.pTrace = nullptr; // a trace stays with the set it was attached to
}

namespace
{
bool SetupSamePlayer(const CPlayer& a, const CPlayer& b)
{
    return a.m_nPlayerId == b.m_nPlayerId && a.m_nKind == b.m_nKind && a.m_nSlotIndex == b.m_nSlotIndex &&
           std::equal(a.m_anRelations, a.m_anRelations + PLAYER_ARMY_COUNT, b.m_anRelations) &&
           a.GetName() == b.GetName();
}

// The four-iterator form compares the lengths too, so a map that is merely the beginning of the
// other is unequal and nothing is read past the shorter one.
bool SetupSameMap(const CUIntMap& a, const CUIntMap& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The trace pointer is left out on purpose of equality: CopyDataFrom clears it in the copy, and a
// copy must still equal its source.
bool SetupSameStreams(const CRandomStreams& a, const CRandomStreams& b)
{
    return a.s0.GetState() == b.s0.GetState() && a.s1.GetState() == b.s1.GetState() && a.nCount == b.nCount;
}
} // namespace

bool CBattleSetupData::IsDataEqual(const CBattleSetupData& other) const
{
    // Absent sides are compared as well, so a lord id left on a side with nation id -1 makes two
    // otherwise equal records differ.
    for (int s = 0; s < SIDE_COUNT; ++s)
        if (m_anLordId[s] != other.m_anLordId[s] || m_anPositionCode[s] != other.m_anPositionCode[s] ||
            m_aFacing[s].GetDegrees() != other.m_aFacing[s].GetDegrees() ||
            m_anNationId[s] != other.m_anNationId[s] || m_anCivilization[s] != other.m_anCivilization[s] ||
            m_anMorale[s] != other.m_anMorale[s] || m_anNationColor[s] != other.m_anNationColor[s] ||
            m_anNationFlagId[s] != other.m_anNationFlagId[s] ||
            !SetupSamePlayer(*m_Players.GetPlayer(s), *other.m_Players.GetPlayer(s)))
            return false;
    // The flags are compared before the streams, so at the last term both records agree on having
    // a set; without one, whatever the streams hold is ignored.
    return m_nArmyCount == other.m_nArmyCount && m_nBattleOrigin == other.m_nBattleOrigin &&
           m_nPersonFileId == other.m_nPersonFileId && m_nWeather == other.m_nWeather &&
           m_strTerrainName == other.m_strTerrainName && m_nCastleBattle == other.m_nCastleBattle &&
           m_nEngagementPersonId == other.m_nEngagementPersonId && m_nCastleId == other.m_nCastleId &&
           m_nEngagementValue4 == other.m_nEngagementValue4 && SetupSameMap(m_StartStrengths, other.m_StartStrengths) &&
           SetupSameMap(m_StartUnitCounts, other.m_StartUnitCounts) && m_pCampaign == other.m_pCampaign &&
           m_bHasRandomSet == other.m_bHasRandomSet &&
           (!m_bHasRandomSet || SetupSameStreams(m_RandomSet, other.m_RandomSet));
}

// Participation is not tested here, so a side with nation id -1 can be returned. With local human
// players on sides 1 and 3 the answer is 3.
int CBattleSetupData::GetLocalSide(int32_t nLocalSlot) const
{
    int nLocal = -1;
    for (int s = 0; s < SIDE_COUNT; ++s)
    {
        const CPlayer* pPlayer = m_Players.GetPlayer(s);
        if (pPlayer->IsHuman() && pPlayer->IsLocalPlayer(nLocalSlot))
            nLocal = s;
    }
    return nLocal;
}

// The caller must pass strWhy empty: the loop takes any text in it as a failure of the current
// side. On success it is left untouched.
bool CBattleSetupData::Check(int32_t nLocalSlot, std::string& strWhy) const
{
    if (m_nArmyCount < MIN_ARMY_COUNT || m_nArmyCount > SIDE_COUNT)
    {
        strWhy = "the army count " + std::to_string(m_nArmyCount) + " is outside 2..4";
        return false;
    }
    int nInBattle = 0;
    int nLocal = 0;
    for (int s = 0; s < SIDE_COUNT; ++s)
    {
        if (!IsSideInBattle(s))
            continue;
        ++nInBattle;
        const std::string strSide = "side " + std::to_string(s);
        const CPlayer* pPlayer = m_Players.GetPlayer(s);
        // The chain stops at the first problem of a side and the loop at the first side with one,
        // so strWhy names a single cause.
        if (m_anLordId[s] < 0)
            strWhy = strSide + " has no lord";
        else if (m_anCivilization[s] < MIN_CIVILIZATION || m_anCivilization[s] > MAX_CIVILIZATION)
            strWhy = strSide + " has the civilisation " + std::to_string(m_anCivilization[s]) + " outside 1..8";
        else if (m_anNationColor[s] < 0 || m_anNationColor[s] > MAX_NATION_COLOUR)
            strWhy = strSide + " has the colour " + std::to_string(m_anNationColor[s]) + " outside 0..18";
        else if (pPlayer->m_nPlayerId != s)
            strWhy = strSide + "'s player names side " + std::to_string(pPlayer->m_nPlayerId);
        if (!strWhy.empty())
            return false;
        if (pPlayer->IsHuman() && pPlayer->IsLocalPlayer(nLocalSlot))
            ++nLocal;
    }
    // For example, an army count of 3 with nation ids on sides 0 and 1 only gives "2 sides take
    // part in a battle of 3 armies".
    if (nInBattle != m_nArmyCount)
    {
        strWhy = std::to_string(nInBattle) + " sides take part in a battle of " + std::to_string(m_nArmyCount) +
                 " armies";
        return false;
    }
    // No local side at all is accepted, as in a battle between computer players.
    if (nLocal > 1)
    {
        strWhy = std::to_string(nLocal) + " sides are played on this machine";
        return false;
    }
    return true;
}
