/*
 * Saves, loads and copies the description of a battle, and turns the battle's result records into
 * changes on the persons who commanded. Write and Read mirror each other field by field, so a
 * change to the layout must be made in both. Results are summed upward first: SumBattalions on
 * each division, then SumDivisions on the army, which reads the totals and commander the divisions
 * then hold. ApplyToAll comes after that and goes down again through the divisions to the
 * battalions, adding the rewards up on its way back. The sums and the rewards accumulate in the
 * records and persons, so each step is meant to run once per battle.
 */
#include "battle/BattleInfo.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "people/Person.h"
#include "people/Table.h"

#include <algorithm>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// CBattleInfo

CBattleInfo::CBattleInfo() = default;

// Null gives an empty name. The buffer is cleared before the copy, so psz must not point into it.
void CBattleInfo::SetReplayName(const char* psz)
{
    std::memset(m_szReplayName, 0, sizeof m_szReplayName);
    // At most 259 characters are copied, so the last byte stays the 0 set above and a longer name
    // is cut.
    if (psz != nullptr)
        std::memcpy(m_szReplayName, psz, ::strnlen(psz, REPLAY_NAME_SIZE - 1));
}

bool CBattleInfo::Write(CMyFile& file) const
{
    // Campaign id 0 is valid and selects version 6; a negative id selects version 5.
    const int32_t nVersion = m_nMenuCampaignId >= 0 ? CAMPAIGN_RECORD_VERSION : RECORD_VERSION;
    bool ok = file.Write(nVersion);
    ok = ok && m_strBattlefieldName.Write(file);
    ok = ok && file.Write(m_nSetting1) && file.Write(m_nWeatherKind) && file.Write(m_nSetting2) &&
         file.Write(m_nBattleKind) && file.Write(m_nSetting3);
    // The campaign values go out in the order 1, 3, 2, 4.
    ok = ok && file.Write(m_anCampaignValues[0]) && file.Write(m_anCampaignValues[2]) &&
         file.Write(m_anCampaignValues[1]) && file.Write(m_anCampaignValues[3]);
    // The loop has to stop on ok, because the assignment would otherwise let a later army hide an
    // earlier failure.
    for (int i = 0; i < ARMY_COUNT && ok; ++i)
        ok = const_cast<CArmyInfo&>(m_ArmyInfos[i]).Write(file);
    ok = ok && file.Write(m_nRandomSeed) && file.Write(m_nSecondSeed);
    ok = ok && m_FirstIdMap.Write(file) && m_SecondIdMap.Write(file);
    if (nVersion == CAMPAIGN_RECORD_VERSION)
        ok = ok && file.Write(m_nMenuCampaignId);
    // The version is noted only after a complete write; a failed one leaves the old number, though
    // some bytes may already be in the file.
    if (ok)
        const_cast<CBattleInfo*>(this)->m_nVersion = nVersion;
    return ok;
}

bool CBattleInfo::Read(CMyFile& file)
{
    m_FirstIdMap.Clear();
    m_SecondIdMap.Clear();
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion < 4 || nVersion > CAMPAIGN_RECORD_VERSION)
    {
        WLIB_NoteReadFailure("CBattleInfo::Read - unknown version %d", nVersion);
        m_nVersion = 0;
        return false;
    }
    // Everything is read into scratch members first: a damaged record changes nothing but the version
    // (and the maps, emptied above).
    CMyString name;
    int32_t anSettings[5] = {};
    int32_t anCampaign[4] = {};
    // The scratch array goes away when Read returns, but the persons its records point to do not:
    // they pass to the members on success and are deleted by hand on failure.
    auto armies = std::make_unique<CArmyInfo[]>(ARMY_COUNT);
    int32_t nSeed = 0, nSecondSeed = 0;
    // Versions 4 and 5 carry no campaign id, so reading one resets the member to -1.
    int32_t nMenuCampaignId = -1;
    CUIntMap first, second;
    int nArmiesRead = 0;
    bool ok = name.Read(file, MAX_NAME_LENGTH);
    for (int32_t& n : anSettings)
        ok = ok && file.Read(n);
    // The same 0, 2, 1, 3 index order as in Write.
    ok = ok && file.Read(anCampaign[0]) && file.Read(anCampaign[2]) && file.Read(anCampaign[1]) &&
         file.Read(anCampaign[3]);
    for (int i = 0; i < ARMY_COUNT && ok; ++i)
    {
        ok = armies[i].Read(file);
        if (ok)
            ++nArmiesRead;
    }
    ok = ok && file.Read(nSeed) && file.Read(nSecondSeed);
    // For version 4 both scratch maps stay empty and are assigned that way below.
    if (nVersion >= 5)
        ok = ok && first.Read(file) && second.Read(file);
    bool bBadCampaign = false;
    if (nVersion == CAMPAIGN_RECORD_VERSION && ok)
    {
        ok = file.Read(nMenuCampaignId);
        bBadCampaign = ok && nMenuCampaignId < 0;
        ok = ok && !bBadCampaign;
    }
    if (!ok)
    {
        if (bBadCampaign)
            WLIB_NoteReadFailure("CBattleInfo::Read - the menu campaign id %d is negative", nMenuCampaignId);
        // Only armies whose Read succeeded are counted, so an army that failed halfway is not
        // touched here.
        for (int i = 0; i < nArmiesRead; ++i)
            armies[i].ClearPersons();
        WLIB_NoteReadFailure("CBattleInfo::Read - the record (version %d) is damaged or ends early", nVersion);
        m_nVersion = 0;
        return false;
    }
    m_strBattlefieldName = name;
    m_nSetting1 = anSettings[0];
    m_nWeatherKind = anSettings[1];
    m_nSetting2 = anSettings[2];
    m_nBattleKind = anSettings[3];
    m_nSetting3 = anSettings[4];
    std::copy(anCampaign, anCampaign + 4, m_anCampaignValues);
    for (int i = 0; i < ARMY_COUNT; ++i)
    {
        m_ArmyInfos[i] = armies[i];
        // The army's version is set separately so that it does not depend on what the record's
        // assignment copies.
        m_ArmyInfos[i].m_nVersion = armies[i].m_nVersion;
    }
    m_nRandomSeed = nSeed;
    m_nSecondSeed = nSecondSeed;
    m_FirstIdMap = first;
    m_SecondIdMap = second;
    m_nMenuCampaignId = nMenuCampaignId;
    m_nVersion = nVersion;
    return true;
}

void CBattleInfo::SetEqualTo(const CBattleInfo& source)
{
    WLIB_Log(25, "Entering CBattleInfo::SetEqualTo\n");
    // Copying onto itself must stop here: SetReplayName would clear the name before reading it.
    if (&source == this)
        return;
    m_nSetting1 = source.m_nSetting1;
    m_nWeatherKind = source.m_nWeatherKind;
    m_nSetting2 = source.m_nSetting2;
    m_nBattleKind = source.m_nBattleKind;
    m_nSetting3 = source.m_nSetting3;
    m_FirstIdMap = source.m_FirstIdMap;
    m_SecondIdMap = source.m_SecondIdMap;
    // Both descriptions then refer to the same persons, so ClearArmyPersons may be called on only
    // one of them.
    for (int i = 0; i < ARMY_COUNT; ++i)
        m_ArmyInfos[i] = source.m_ArmyInfos[i];
    m_nRandomSeed = source.m_nRandomSeed;
    m_nSecondSeed = source.m_nSecondSeed;
    SetReplayName(source.m_szReplayName);
    m_bRecord = source.m_bRecord;
    m_bPlayback = source.m_bPlayback;
    m_strBattlefieldName = source.m_strBattlefieldName;
    std::copy(source.m_anCampaignValues, source.m_anCampaignValues + 4, m_anCampaignValues);
    m_nMenuCampaignId = source.m_nMenuCampaignId;
    m_pCampaign = source.m_pCampaign;
    m_bHasRandomSet = source.m_bHasRandomSet;
    m_RandomSet = source.m_RandomSet;
    m_bDrumSwitch = source.m_bDrumSwitch;
    // The session record is copied under its lock once network battles carry one; until then both
    // hold null.
    m_pSession = source.m_pSession;
}

void CBattleInfo::ClearArmyPersons()
{
    for (CArmyInfo& info : m_ArmyInfos)
        info.ClearPersons();
}

// ---------------------------------------------------------------------------------------------------
// Results

void CBattleResults::MarkDead(CPerson& person, int32_t nDate)
{
    person.SetAliveFlag(0);
    person.m_nDeathYear = nDate;
    person.m_nStatus = -1;
}

void CBattleResults::ApplyToPerson(int32_t nDate)
{
    CPerson* pPerson = m_pCommander;
    if (pPerson == nullptr)
        return; // a record without a commander changes nobody
    if (m_bCommanderKilled)
        MarkDead(*pPerson, nDate);
    // The count goes in before the reward is passed on, so the person and the division's total
    // both include it.
    m_Reward.AddCount(m_nUnitType, m_Reward.GetMeritScore());
    pPerson->GetReward().Add(m_Reward);
    CTable& first = pPerson->GetTableA();
    // Whole hundreds count: level 40 with 250 merit points becomes 42. A level below 25 is lifted
    // to 25 even without merit.
    first.m_nLevel = std::clamp(first.m_nLevel + m_Reward.GetMeritPoints() / 100, 25, 99);
    // Read after the first table's level was raised. The 64-bit product cannot overflow; strength
    // 60 with 50 merit gives 3000 / 1000 = 3, and 200 merit would give 12, cut to 5.
    const int64_t r = first.GetStrength(pPerson->GetUnitType(), false);
    const int64_t nGrowth = r * static_cast<int64_t>(m_nMeritPoints) / 1000;
    pPerson->GetTableB().m_nLevel += static_cast<int32_t>(std::min<int64_t>(5, nGrowth));
}

CDivResults::~CDivResults()
{
    for (CBattleResults*& p : m_apBattalions)
    {
        delete p;
        p = nullptr;
    }
}

void CDivResults::SumBattalions()
{
    // Without a battalion 0 the commander and the killed flag stay as they were.
    if (m_apBattalions[0] != nullptr)
    {
        m_pCommander = m_apBattalions[0]->m_pCommander;
        if (m_apBattalions[0]->m_bCommanderKilled)
            m_bCommanderKilled = true;
    }
    for (const CBattleResults* p : m_apBattalions)
    {
        if (p == nullptr)
            continue;
        m_nMeritPoints += p->m_nMeritPoints;
        m_nLost += p->m_nLost;
        m_nDead += p->m_nDead;
        m_nSurvivors += p->m_nSurvivors;
    }
}

void CDivResults::ApplyToPerson(int32_t nDate)
{
    for (CBattleResults* p : m_apBattalions)
    {
        if (p == nullptr)
            continue;
        // Must precede the Add below, since it still changes the battalion's reward.
        p->ApplyToPerson(nDate);
        m_Reward.Add(p->m_Reward);
    }
    CPerson* pPerson = m_pCommander;
    if (pPerson == nullptr)
        return;
    if (m_bCommanderKilled)
        MarkDead(*pPerson, nDate);
    // Only the troop counts change here; with the commander taken from battalion 0, that record
    // has already given him his reward and levels.
    pPerson->SetSoldierCount(SoldiersAfter(pPerson->GetSoldierCount()));
    if (pPerson->GetUnitType() == 2)
        pPerson->m_nSecondaryTroopCount = SoldiersAfter(pPerson->m_nSecondaryTroopCount);
}

int32_t CDivResults::SoldiersAfter(int32_t nSoldiers) const
{
    // With 100 soldiers, 10 lost and 5 dead, 85 remain, or 86 if the commander was killed. With 10
    // soldiers the result would be negative and becomes 1, or 0 if he was killed.
    const int32_t nChange = (m_bCommanderKilled ? 1 : 0) - m_nLost - m_nDead;
    const int32_t nFloor = m_bCommanderKilled ? 0 : 1;
    return std::max(nSoldiers + nChange, nFloor);
}

void CArmyResults::SumDivisions(double dFactor, int32_t nBonus)
{
    m_nBonus = nBonus;
    for (int i = 0; i < DIVISION_COUNT; ++i)
    {
        const CDivResults* p = m_apDivisions[i];
        if (p == nullptr)
            continue;
        if (i == 0)
        {
            m_pCommander = p->m_pCommander;
            if (p->m_bCommanderKilled)
                m_bCommanderKilled = true;
        }
        m_nMeritPoints += p->m_nMeritPoints;
        m_nLost += p->m_nLost;
        m_nDead += p->m_nDead;
        m_nSurvivors += p->m_nSurvivors;
    }
    // Replaces the plain sum with the scaled one, so a second call would scale it again. A sum of
    // 1900 with bonus 200 and factor 1.0 gives 2100.
    m_nMeritPoints = static_cast<int32_t>((static_cast<double>(m_nMeritPoints) + nBonus) * dFactor);
    if (m_pCommander == nullptr)
        return;
    // Only full thousands count: 2100 merit adds 10, 999 adds nothing. The clamp also keeps the
    // value within int8_t.
    const int nLeadership = m_pCommander->GetLeadership() + (m_nMeritPoints / 1000) * 5;
    m_pCommander->SetLeadership(static_cast<int8_t>(std::clamp(nLeadership, 1, 99)));
}

void CArmyResults::Reset()
{
    m_nDead = m_nLost = m_nSurvivors = m_nMeritPoints = 0;
    m_bFlag = false;
    m_bArmyFlag = false;
    m_bCommanderKilled = false;
    m_pCommander = nullptr;
    m_nBattalionValue = 0;
    m_nUnitType = 0;
    m_nBonus = 0;
    m_nRecordCount = 0;
    // Zeros, not the 20, 20, 20, 0 that a new record starts with.
    std::fill(m_anExtra, m_anExtra + 4, 0);
    m_Reward.Reset();
    for (CDivResults*& p : m_apDivisions)
    {
        // Deleting a division also deletes its battalion records. The null afterwards lets Reset
        // run again, as the destructor does.
        delete p;
        p = nullptr;
    }
}

void CArmyResults::ApplyToAll(int32_t nDate)
{
    for (CDivResults* p : m_apDivisions)
    {
        if (p == nullptr)
            continue;
        p->ApplyToPerson(nDate);
        m_Reward.Add(p->m_Reward);
    }
    // The commander is known here only once SumDivisions has run. Marking him again after his
    // division did so with the same date changes nothing.
    if (m_bCommanderKilled && m_pCommander != nullptr)
        MarkDead(*m_pCommander, nDate);
}
