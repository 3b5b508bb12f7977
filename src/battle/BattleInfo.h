// The battle description and the battle's results.
//
// CBattleInfo describes one battle before it is fought: the battlefield's name, the battle's kind and
// settings, the four armies' set-up records, the seeds, the replay name, and the campaign context that
// the battle hands on to the after-battle mode. It is a plain record of the battle model: the battle
// modes wrap it as their transfer payload. Its campaign pointer is the campaign the battle belongs to
// (null outside a campaign; never owned here); its network session record is a pointer that stays null
// until network battles exist.
//
// Record, version 5 (little-endian, through CMyFile): int32 version 5; the battlefield name (CMyString
// record: its bytes and a 0 byte); int32 setting 1, weather kind, setting 2, battle kind, setting 3;
// int32 campaign values 1, 3, 2, 4 (in that order); four CArmyInfo records, army 0 first; int32 random
// seed, second seed value; the first and the second id map (CUIntMap records). Version 4 is the same
// without the two maps. The replay name, the record and playback flags, the session record and the
// campaign are not part of the record. The buffer form ("BI") is the record's bytes through a memory
// file (CBufferFormRecord).
//
// A single-battle menu battle fights with the persons of a campaign that the game folder holds (the
// preset's campaign of the master list): the generals' base cities, which name and shape the
// sub-commanders the battle makes, are that campaign's. Such a description names the campaign: it is
// written as version 6, version 5 followed by int32 the campaign's id in the master list. Every other
// description (no campaign, or a campaign battle's, whose campaign no file holds as it stands) is
// written as version 5, so that its bytes stay as they were. The battle's own code never loads the
// campaign; whoever replays a written menu battle does (CAMPAIGN_BindDescriptionCampaign).
//
// The reader refuses another version, a record that ends early or holds a damaged army or map record,
// and a version 6 whose campaign id is negative: false, the version 0, both id maps empty and every
// other member as it was. The persons of the army records read belong to the caller
// (ClearArmyPersons deletes them).
//
// Results: one CBattleResults per battalion, one CDivResults per division (holding its battalions'
// records) and one CArmyResults per army (holding its divisions' records). The battalion, division and
// army fill them at the end of the battle; ApplyToAll then changes the commanding persons.
#pragma once

#include "army/ArmyInfo.h"
#include "base/RandomStreams.h"
#include "base/RecordBuffer.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "people/Reward.h"

#include <cstdint>

class CCampaignData;
class CMultiSession;
class CMyFile;
class CPerson;

class CBattleInfo : public CBufferFormRecord<CBattleInfo>
{
public:
    static constexpr int32_t RECORD_VERSION = 5;
    // The version of a record that names its menu battle's campaign.
    static constexpr int32_t CAMPAIGN_RECORD_VERSION = 6;
    static constexpr int ARMY_COUNT = 4;
    static constexpr int REPLAY_NAME_SIZE = 260;
    // The longest battlefield name the reader accepts (a file stem).
    static constexpr uint32_t MAX_NAME_LENGTH = 259;

    CBattleInfo();
    virtual ~CBattleInfo() = default;
    CBattleInfo(const CBattleInfo&) = delete;
    CBattleInfo& operator=(const CBattleInfo&) = delete;

    // The record above (version 5, or 6 with a menu campaign id); true when every byte was written.
    bool Write(CMyFile& file) const;
    // Versions 4, 5 and 6 (see the file comment).
    bool Read(CMyFile& file);
    // Copies every member except the version: settings, maps, armies (CArmyInfo's copy: persons
    // shared), seeds, replay name (at most 259 characters), flags, battlefield name, campaign values,
    // the menu campaign id, the campaign pointer, the random set it carries, the drum switch and the session pointer.
    void SetEqualTo(const CBattleInfo& source);
    // Deletes the persons the army records hold (for the owner of persons that Read created).
    void ClearArmyPersons();

    void SetReplayName(const char* psz);
    const char* GetReplayName() const { return m_szReplayName; }

    CMyString m_strBattlefieldName;
    char m_szReplayName[REPLAY_NAME_SIZE] = {};
    bool m_bRecord = false;
    bool m_bPlayback = false;
    int32_t m_nSetting1 = -1;
    int32_t m_nWeatherKind = -1;
    int32_t m_nSetting2 = -1;
    int32_t m_nBattleKind = -1;
    int32_t m_nSetting3 = 0;
    CArmyInfo m_ArmyInfos[ARMY_COUNT];
    int32_t m_nRandomSeed = 1;
    int32_t m_nSecondSeed = 1;
    CUIntMap m_FirstIdMap;
    CUIntMap m_SecondIdMap;
    int32_t m_anCampaignValues[4] = {0, -1, -1, 0};
    // The id in the game folder's campaign master list of the campaign whose persons fight a menu
    // battle; -1 for none (no campaign, or a campaign battle). Written as version 6 when not -1.
    int32_t m_nMenuCampaignId = -1;
    CMultiSession* m_pSession = nullptr; // null until network battles exist
    CCampaignData* m_pCampaign = nullptr; // not owned
    // In memory only (no part of the record), beside the campaign pointer: a campaign battle carries the
    // campaign's random set, from which the battle starts instead of seeding (CBattleSession::
    // CopyStreamsIn) and into which it hands its set back at the end, so the campaign draws on as from
    // one stream; and the battle-wide drum switch (CBattleSession::SetDrumSwitch), off unless set.
    bool m_bHasRandomSet = false;
    CRandomStreams m_RandomSet;
    bool m_bDrumSwitch = false;
    int32_t m_nVersion = 0;
};

// The record of one battalion, and the base of the division's and the army's.
class CBattleResults
{
public:
    CBattleResults() = default;
    virtual ~CBattleResults() = default;
    CBattleResults(const CBattleResults&) = delete;
    CBattleResults& operator=(const CBattleResults&) = delete;

    // The commander: with the commander killed, marked dead (see MarkDead); the reward takes its merit
    // score under the unit type and is added to the person's; the level of the person's first rating
    // table grows by merit / 100 (kept within 25..99), the second's by min(5, rating x merit / 1000).
    void ApplyToPerson(int32_t nDate);
    // A death of the battle: the alive flag cleared, the status -1, the date kept as the year of death.
    static void MarkDead(CPerson& person, int32_t nDate);

    CReward m_Reward;
    int32_t m_nBattalionValue = 0;
    int32_t m_nUnitType = 0;
    CPerson* m_pCommander = nullptr; // not owned
    bool m_bCommanderKilled = false;
    int32_t m_nDead = 0;
    int32_t m_nLost = 0;
    int32_t m_nSurvivors = 0;
    int32_t m_nMeritPoints = 0;
    bool m_bFlag = false;
};

class CDivResults : public CBattleResults
{
public:
    static constexpr int BATTALION_COUNT = 4;
    static constexpr int COUNTER_COUNT = 14;

    CDivResults() = default;
    ~CDivResults() override;

    // The division's commander and his death from battalion record 0; merit, lost, dead and survivors
    // summed over the battalion records in index order.
    void SumBattalions();
    // Each battalion record's ApplyToPerson (its reward then added to the division's); with the
    // commander killed he is marked dead; the commander's soldiers (and the second troop counter of unit
    // type 2) lose the dead and lost (+1 with the commander killed), floored at 0 (killed) or 1.
    void ApplyToPerson(int32_t nDate);
    // A count of the commander's troops after ApplyToPerson: less the dead and lost, +1 with the
    // commander killed, at least 0 (killed) or 1.
    int32_t SoldiersAfter(int32_t nSoldiers) const;

    int32_t m_anCounters[COUNTER_COUNT] = {};
    CBattleResults* m_apBattalions[BATTALION_COUNT] = {}; // owned; null = none
};

class CArmyResults : public CBattleResults
{
public:
    static constexpr int DIVISION_COUNT = 25;

    CArmyResults() = default;
    ~CArmyResults() override { Reset(); }

    // Stores the bonus; the army's commander and his death from division record 0; merit, lost, dead
    // and survivors summed; merit := trunc((merit + bonus) x factor); the commander's leadership grows by
    // (merit / 1000) x 5, kept within 1..99. A missing commander is a valid set-up: nothing to raise.
    void SumDivisions(double dFactor, int32_t nBonus);
    // Clears the counters, both flags, the commander, the battalion value, the unit type, the bonus, the
    // four extra values and the reward, and destroys the division records.
    void Reset();
    // Every division record's ApplyToPerson (its reward then added to the army's); a killed army
    // commander, when there is one, is marked dead.
    void ApplyToAll(int32_t nDate);

    int32_t m_nBonus = 0;
    bool m_bArmyFlag = false;
    int32_t m_nRecordCount = 0;
    CDivResults* m_apDivisions[DIVISION_COUNT] = {}; // owned; null = none
    int32_t m_anExtra[4] = {20, 20, 20, 0};
};
