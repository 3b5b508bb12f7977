// CReplayBttlData: a battle's replay. A battle is given whole by its description, the seed of its random
// stream 0 and the order entries with their start frames (orders never act when given: each runs in the
// first frame that reaches its start frame), so a replay holds exactly those, with the local army and the
// formation sets of the human armies. It holds no battle state: a replay is played by building the battle
// again from its description and seed and feeding its entries back.
//
// File "data\bttl3d\replays\<name>.rpd", version 1, little-endian through CMyFile:
//   int32 version 1
//   int32 seed            the seed of stream 0 (a campaign battle: stream 0's state at its start)
//   int32 local army      the army id of the local human player, -1: none
//   the orders            a COrderInformationList record (at most MAX_ORDER_COUNT entries), each entry
//                         with the frame it ran in as its start frame
//   the description       a CBattleInfo record, as the battle was described before its set-up
//   four formation sets   CFormationSet records by army id 0..3: the local army's and the remote human
//                         armies'; every other army's set is written empty and reads back empty
//
// The reader checks every read, bounds every count by what the file still holds and by a sane maximum
// (the order list's MAX_ORDER_COUNT; the nested records' own bounds) and refuses (logged through
// WLIB_NoteReadFailure) another version, a short or damaged record, or bytes after the last set. A refused
// record is left at its defaults (version 0, seed 0, no local army, nothing else). The persons of the
// description read belong to the record (deleted with it).
//
// Names: a replay name becomes a path, so a name is checked before any file is opened (IsValidName): not
// empty, at most MAX_NAME_LENGTH characters, no path separator, no "..", no control character.
#pragma once

#include "base/RecordBuffer.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "battle/Order.h"

#include <cstdint>
#include <string>
#include <vector>

class CBattleJournal;
class CMyFile;

class CReplayBttlData : public CBufferFormRecord<CReplayBttlData>
{
public:
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr int ARMY_COUNT = CBattleInfo::ARMY_COUNT;
    // The most order entries a replay may hold (a whole battle's orders stay far below it).
    static constexpr int32_t MAX_ORDER_COUNT = 100000;
    // The longest replay name (the path buffer of 285 bytes less the folder, the extension and the 0).
    static constexpr size_t MAX_NAME_LENGTH = 259;
    // The folder of the replays, and their extension.
    static constexpr const char* FOLDER = "data\\bttl3d\\replays\\";
    static constexpr const char* EXTENSION = ".rpd";
    // The description's battle kind of a network battle (CBattleInfo::m_nBattleKind).
    static constexpr int32_t NETWORK_BATTLE_KIND = 2;

    CReplayBttlData() = default;
    ~CReplayBttlData();
    CReplayBttlData(const CReplayBttlData&) = delete;
    CReplayBttlData& operator=(const CReplayBttlData&) = delete;

    // The record above; true when every byte was written.
    bool Write(CMyFile& file) const;
    // Reads the record in place of this one (see the file comment); false, the record at its defaults,
    // when it is refused.
    bool Read(CMyFile& file);
    // Back to the defaults (the description's persons deleted).
    void Reset();

    // ---- files --------------------------------------------------------------------------------------
    // Whether a replay name may become a path (see the file comment).
    static bool IsValidName(const char* pszName);
    // "data\bttl3d\replays\" + name + ".rpd"; false (logged, level 75) for a name IsValidName refuses.
    static bool MakePath(const char* pszName, std::string& strPath);
    // Safe-saves the record at the path (a host or game path): an old file stays unless the whole write
    // succeeded; a failure is logged with the file name. True when saved.
    bool Save(const char* pszPath) const;
    // Reads the file at the path in place of the record; false (logged, level 75, with the file name and
    // the reason; the record at its defaults) when it is missing or refused. strError, when given, gets
    // the reason.
    bool Load(const char* pszPath, std::string* pstrError = nullptr);

    // ---- recording -------------------------------------------------------------------------------------
    // The start of a recording, before the set-up: the description (TakeDescription) and the seed the
    // battle starts from. A campaign battle starts from the campaign's random set, not from a seed: its
    // stream 0's state is stored as the seed (seeding with a state continues that stream), so its playback
    // draws the same numbers, with the draw counter starting at 0.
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
    // The orders of a battle: every entry of the journal that ran, with the frame it ran in as its start
    // frame, then (when given) the entries still waiting with their own start frames.
    void TakeOrders(const CBattleJournal& journal, const COrderInformationList* pWaiting = nullptr);

    // ---- playback --------------------------------------------------------------------------------------
    // The description kept or read (the record's own copy; SetEqualTo it into the battle's).
    const CBattleInfo& GetDescription() const { return m_Description; }
    // The same, to bind a menu battle's campaign to it before playing (CAMPAIGN_BindDescriptionCampaign).
    CBattleInfo& GetDescription() { return m_Description; }
    // The formation set of the army id to give the army in playback: the recorded one when it is not
    // empty, else null (the army takes the set it would take anyway).
    CFormationSet* GetPlaybackSet(int nArmyId);
    // How many frames before its start frame the playback gives an entry: a network battle's (the stored
    // description's kind 2) were queued by the lockstep just before the frame they ran in
    // (BATTLE_NETWORK_ORDER_LEAD), every other battle's as a player gives them (BATTLE_PLAYER_ORDER_LEAD).
    int32_t GetPlaybackLead() const;

    int32_t m_nVersion = 0;
    int32_t m_nSeed = 0;
    int32_t m_nLocalArmy = -1;
    COrderInformationList m_Orders;
    CFormationSet m_aFormationSets[ARMY_COUNT];

private:
    // The description's record as kept or read (written as it is), and the description it holds.
    std::vector<uint8_t> m_DescriptionBytes;
    CBattleInfo m_Description;
    bool m_bOwnsPersons = false; // the description's persons came from a read
};

// Whether a formation set holds no formation at all (the set of an army without a human player).
bool BATTLE_IsFormationSetEmpty(const CFormationSet& set);
