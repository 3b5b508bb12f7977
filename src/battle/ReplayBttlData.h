// CReplayBttlData: a battle's replay. A battle is given whole by its description, the seed of its random
// stream 0 and its order journal (battle/BattleJournal.h: every entry with the frame it was queued at and
// the frame it ran in), so a replay holds exactly those, with the local army and the formation sets of
// the human armies. It holds no battle state: a replay is played by building the battle again from its
// description and seed and queueing the journal's entries again, each at the frame it was queued
// (CReplayOrderSource), whatever the battle's kind.
//
// File "data\bttl3d\replays\<name>.rpd", version 2, little-endian through CMyFile:
//   int32 version 2
//   int32 seed            the seed of stream 0 (a campaign battle: stream 0's state at its start)
//   uint32 start draws    stream 0's counted draws at the start (0 for a seeded battle; a campaign
//                         battle's counter goes on from the campaign's, and the state hash holds it)
//   uint32 stream draws   stream 0's own draws at the start (alike)
//   uint8 drum switch     the battle-wide morale drum switch (a campaign battle's, in memory with its
//                         campaign, is no part of the description record)
//   int32 local army      the army id of the local human player, -1: none
//   the description       a CBattleInfo record, as the battle was described before its set-up
//   four formation sets   CFormationSet records by army id 0..3: the local army's and the remote human
//                         armies'; every other army's set is written empty and reads back empty
//   int32 campaign size   then as many bytes: a campaign battle's campaign as it stood at the start (the
//                         campaign record, which the battle model does not read: the generals' base
//                         cities and the campaign's date shape the sub-commanders the battle makes, so
//                         a playback binds it again, campaign/CampaignBattleSetUp.h); 0 for any other
//                         battle (a menu battle names its campaign in its description instead)
//   the journal           a CBattleJournal record (at most MAX_ORDER_COUNT entries): the entries that
//                         ran, then those still waiting
//   uint32 checksum       the CRC-32 of every byte before it (base/Checksum.h)
//
// Version 1, which the game wrote before, is read too: version, seed, local army, a COrderInformationList
// record whose entries carry the frame they ran in as their start frame, the description, the four sets,
// no checksum. Its playback gave each entry when the frame counter reached its start frame less a lead
// (1 for a network battle, the description's kind 2; 2 for every other battle), so the reader turns its
// entries into the journal that playback made: each entry queued at max(0, start - lead), run in the frame
// it runs in from there (its start frame; frame 1 for a start frame of 0 or below). A v1 replay so plays
// exactly as it always did. The writer writes version 2 only.
//
// The reader checks every read, checks the checksum before any field after the version, bounds every
// count by what the file still holds and by a sane maximum (MAX_ORDER_COUNT; the nested records' own
// bounds) and refuses (logged through WLIB_NoteReadFailure) another version, a checksum that does not
// match, a short or damaged record, a journal that breaks its reader's rules, or bytes after the record.
// A refused record is left at its defaults (version 0, seed 0, no local army, nothing else). The persons
// of the description read belong to the record (deleted with it).
//
// Names: a replay name becomes a path, so a name is checked before any file is opened (IsValidName): not
// empty, at most MAX_NAME_LENGTH characters, no path separator, no "..", no control character.
#pragma once

#include "base/RecordBuffer.h"
#include "battle/BattleInfo.h"
#include "battle/BattleJournal.h"
#include "battle/FormationSet.h"
#include "battle/Order.h"

#include <cstdint>
#include <string>
#include <vector>

class CMyFile;

class CReplayBttlData : public CBufferFormRecord<CReplayBttlData>
{
public:
    static constexpr int32_t RECORD_VERSION = 2;
    // The version the game wrote before (orders by start frame, no checksum), still read.
    static constexpr int32_t RECORD_VERSION_1 = 1;
    static constexpr int ARMY_COUNT = CBattleInfo::ARMY_COUNT;
    // The most order entries a replay may hold (a whole battle's orders stay far below it).
    static constexpr int32_t MAX_ORDER_COUNT = 100000;
    // The largest campaign record a replay may carry.
    static constexpr int32_t MAX_CAMPAIGN_BYTES = 64 << 20;
    // The longest replay name (the path buffer of 285 bytes less the folder, the extension and the 0).
    static constexpr size_t MAX_NAME_LENGTH = 259;
    // The folder of the replays, and their extension.
    static constexpr const char* FOLDER = "data\\bttl3d\\replays\\";
    static constexpr const char* EXTENSION = ".rpd";
    // The description's battle kind of a network battle (CBattleInfo::m_nBattleKind).
    static constexpr int32_t NETWORK_BATTLE_KIND = 2;
    // How many frames before its start frame a version 1 playback gave an entry: a network battle's
    // (the lockstep queued them just before the frame they ran in), every other battle's (as a player
    // gives them, BATTLE_PLAYER_ORDER_LEAD).
    static constexpr int32_t V1_NETWORK_LEAD = 1;
    static constexpr int32_t V1_LOCAL_LEAD = 2;

    CReplayBttlData() = default;
    ~CReplayBttlData();
    CReplayBttlData(const CReplayBttlData&) = delete;
    CReplayBttlData& operator=(const CReplayBttlData&) = delete;

    // The record above (version 2, with its checksum); true when every byte was written.
    bool Write(CMyFile& file) const;
    // Reads the record (version 2 or 1) in place of this one (see the file comment); false, the record
    // at its defaults, when it is refused. It must fill the file from the position it starts at to the end.
    bool Read(CMyFile& file);
    // Back to the defaults (the description's persons deleted).
    void Reset();

    // ---- files --------------------------------------------------------------------------------------
    // Whether a replay name may become a path (see the file comment).
    static bool IsValidName(const char* pszName);
    // "data\bttl3d\replays\" + name + ".rpd"; false (logged, level 75) for a name IsValidName refuses.
    static bool MakePath(const char* pszName, std::string& strPath);
    // Safe-saves the record at the path (a host or game path): an old file stays unless the whole write
    // succeeded; a failure is logged with the file name and the reason. True when saved; else pstrWhy,
    // when given, gets the reason ("no space left on the device (the old file is kept)", "it cannot be
    // opened for writing: permission denied").
    bool Save(const char* pszPath, std::string* pstrWhy = nullptr) const;
    // Reads the file at the path in place of the record; false (logged, level 75, with the file name and
    // the reason; the record at its defaults) when it is missing or refused. strError, when given, gets
    // the reason.
    bool Load(const char* pszPath, std::string* pstrError = nullptr);

    // ---- recording -------------------------------------------------------------------------------------
    // The start of a recording, before the set-up: the description (TakeDescription), the seed the battle
    // starts from and its drum switch. A campaign battle starts from the campaign's random set, not from a
    // seed: its stream 0's state is stored as the seed (seeding with a state continues that stream) and its
    // draw counter as the start draws, so its playback draws the same numbers and counts them alike. The
    // campaign bytes are the caller's to fill after it (the battle model writes no campaign).
    bool BeginRecording(const CBattleInfo& info, uint32_t nSeed);
    // After the set-up: the local army (-1: none).
    void SetLocalArmy(int32_t nArmyId) { m_nLocalArmy = nArmyId; }
    // A human army's formation set, read a second time into the record's set of its army id (through its
    // bytes). False when it does not copy (the record's set then empty) or the id is outside 0..3.
    bool CopyFormationSet(int nArmyId, const CFormationSet& set);
    // Keeps the description as it stands now, as bytes: taken before the set-up, so the stored description
    // is the one the battle was built from (its weather setting 5 not yet resolved, its persons as they
    // went in), whatever the battle later changes in it. False when it does not write.
    bool TakeDescription(const CBattleInfo& info);
    // The orders of a battle: a copy of its journal (every entry that ran, with its queued and run frames),
    // then (when given) the entries still waiting (a session's pending orders) as not run.
    void TakeJournal(const CBattleJournal& journal, const COrderInformationList* pWaiting = nullptr);

    // ---- playback --------------------------------------------------------------------------------------
    // The description kept or read (the record's own copy; SetEqualTo it into the battle's).
    const CBattleInfo& GetDescription() const { return m_Description; }
    // The same, to bind a menu battle's campaign to it before playing (CAMPAIGN_BindDescriptionCampaign).
    CBattleInfo& GetDescription() { return m_Description; }
    // The formation set of the army id to give the army in playback: the recorded one when it is not
    // empty, else null (the army takes the set it would take anyway).
    CFormationSet* GetPlaybackSet(int nArmyId);
    // The start of a playback into the description the battle is built from: its random set (stream 0
    // in the seed's state after the stream draws, the set's counter at the start draws; stream 1 as it
    // stands in the description) and its drum switch.
    void ApplyStart(CBattleInfo& info) const;

    int32_t m_nVersion = 0; // the version read (a v1 file's journal converted), 0 at the defaults
    int32_t m_nSeed = 0;
    uint32_t m_nStartDraws = 0;
    uint32_t m_nStartStreamDraws = 0;
    bool m_bDrumSwitch = false;
    int32_t m_nLocalArmy = -1;
    // A campaign battle's campaign record (empty for any other battle).
    std::vector<uint8_t> m_CampaignBytes;
    CFormationSet m_aFormationSets[ARMY_COUNT];
    // The battle's journal: a playback feeds it through a CReplayOrderSource.
    CBattleJournal m_Journal;

private:
    // The fields after the version of either version (see the file comment); false when refused (the
    // reason noted).
    bool ReadVersion2(CMyFile& file, uint32_t nStart);
    bool ReadVersion1(CMyFile& file);
    // The description record at the position, kept as its bytes too.
    bool ReadDescription(CMyFile& file);
    // The four formation sets.
    bool ReadFormationSets(CMyFile& file);
    // The campaign's size and bytes.
    bool ReadCampaignBytes(CMyFile& file);

    // The description's record as kept or read (written as it is), and the description it holds.
    std::vector<uint8_t> m_DescriptionBytes;
    CBattleInfo m_Description;
    bool m_bOwnsPersons = false; // the description's persons came from a read
};

// Whether a formation set holds no formation at all (the set of an army without a human player).
bool BATTLE_IsFormationSetEmpty(const CFormationSet& set);
