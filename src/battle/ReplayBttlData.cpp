/*
 * Holds what is needed to play a battle again: the random start, the battle description, the
 * formation sets, campaign bytes and the order journal. A recording starts with BeginRecording,
 * which clears everything, so CopyFormationSet and TakeJournal must come after it; Save then
 * writes the record. For playback, Load fills the same fields from either of two record versions,
 * converting old order lists to a journal, and ApplyStart puts the random start back. One flag
 * tells whether the persons in the description belong to this object, and it must change together
 * with the description.
 */
#include "battle/ReplayBttlData.h"

#include "base/Checksum.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "battle/BattleDriver.h"

#include <algorithm>
#include <cstring>
#include <string>

static_assert(CReplayBttlData::V1_LOCAL_LEAD == BATTLE_PLAYER_ORDER_LEAD,
              "a version 1 playback gave a local battle's entries as a player gives them");

CReplayBttlData::~CReplayBttlData()
{
    // The persons are freed only when this object read them itself; the flag is set where a
    // description has been read from bytes.
    if (m_bOwnsPersons)
        m_Description.ClearArmyPersons();
}

void CReplayBttlData::Reset()
{
    m_nVersion = 0;
    m_nSeed = 0;
    m_nStartDraws = 0;
    m_nStartStreamDraws = 0;
    m_bDrumSwitch = false;
    m_nLocalArmy = -1;
    m_CampaignBytes.clear();
    m_Journal.Clear();
    for (CFormationSet& set : m_aFormationSets)
        set.Clear();
    // Write prefers these bytes to the description object, so they must go whenever the
    // description is emptied.
    m_DescriptionBytes.clear();
    // The persons have to be released while the description still refers to them, before the empty
    // one is assigned over it.
    if (m_bOwnsPersons)
        m_Description.ClearArmyPersons();
    m_bOwnsPersons = false;
    CBattleInfo empty;
    m_Description.SetEqualTo(empty);
    m_Description.m_nVersion = 0;
}

bool CReplayBttlData::Write(CMyFile& file) const
{
    // The body is written in the exact order in which ReadVersion2 takes it, so a field added or
    // moved here needs the same change there. The checksum helper wraps the whole body, version
    // included.
    return CHECKSUM_WriteWith(
        file,
        [this](CMyFile& body)
        {
            if (m_CampaignBytes.size() > static_cast<size_t>(MAX_CAMPAIGN_BYTES))
                return false; // no reader would take it back
            bool ok = body.Write(RECORD_VERSION) && body.Write(m_nSeed) && body.Write(m_nStartDraws) &&
                      body.Write(m_nStartStreamDraws) &&
                      body.Write(static_cast<uint8_t>(m_bDrumSwitch ? 1 : 0)) && body.Write(m_nLocalArmy);
            // A description that was recorded or loaded goes out as the same bytes it came from.
            // The object is serialized only when no bytes are held, as after Reset.
            if (ok && !m_DescriptionBytes.empty())
                ok = body.Write(m_DescriptionBytes.data(), static_cast<uint32_t>(m_DescriptionBytes.size()));
            else if (ok)
                ok = m_Description.Write(body);
            for (const CFormationSet& set : m_aFormationSets)
                ok = ok && set.Write(body);
            // The size is written even when it is 0, because the reader expects it in every
            // version 2 record.
            ok = ok && body.Write(static_cast<int32_t>(m_CampaignBytes.size()));
            if (ok && !m_CampaignBytes.empty())
                ok = body.Write(m_CampaignBytes.data(), static_cast<uint32_t>(m_CampaignBytes.size()));
            return ok && m_Journal.Write(body);
        });
}

bool CReplayBttlData::Read(CMyFile& file)
{
    Reset();
    // Taken before the version is read, since the version 2 checksum covers the record from its
    // first byte.
    const uint32_t nStart = file.GetPosition();
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || (nVersion != RECORD_VERSION && nVersion != RECORD_VERSION_1))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: unknown version %d\n", nVersion);
        Reset();
        return false;
    }
    const bool ok = nVersion == RECORD_VERSION ? ReadVersion2(file, nStart) : ReadVersion1(file);
    if (!ok)
    {
        // A failed reader may have filled some fields and taken persons; Reset drops them all, so
        // a caller is left with an empty record and version 0.
        Reset();
        return false;
    }
    m_nVersion = nVersion;
    return true;
}

bool CReplayBttlData::ReadDescription(CMyFile& file)
{
    // The description's length is not stored, so it is parsed once to find its end and the same
    // range is then read again raw. If it runs from position 40 to 1040, 1000 bytes are kept for
    // Write.
    const DWORD nDescriptionAt = file.GetPosition();
    if (!m_Description.Read(file))
        return false; // the description's reader said why
    // Set before the second read, so that if that one fails, the Reset in Read still frees the
    // persons.
    m_bOwnsPersons = true;
    const DWORD nDescriptionEnd = file.GetPosition();
    m_DescriptionBytes.resize(nDescriptionEnd - nDescriptionAt);
    if (file.Seek(nDescriptionAt) != nDescriptionAt ||
        !file.Read(m_DescriptionBytes.data(), static_cast<uint32_t>(m_DescriptionBytes.size())))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the description cannot be read again\n");
        return false;
    }
    return true;
}

bool CReplayBttlData::ReadFormationSets(CMyFile& file)
{
    for (int nArmy = 0; nArmy < ARMY_COUNT; ++nArmy)
        if (!m_aFormationSets[nArmy].Read(file))
        {
            // The set's own reason goes inside the replay's, which names the army.
            std::string strWhy = WLIB_TakeReadFailure();
            // Drops the line ends so that the reason fits inside the parentheses of the new
            // message.
            while (!strWhy.empty() && strWhy.back() == '\n')
                strWhy.pop_back();
            WLIB_NoteReadFailure("CReplayBttlData::Read: the formation set of army %d does not read (%s)\n", nArmy,
                                 strWhy.c_str());
            return false;
        }
    return true;
}

namespace
{
// The seed and the local army after the version.
bool ReadHead(CMyFile& file, int32_t& nSeed, int32_t& nLocalArmy)
{
    if (!file.Read(nSeed) || !file.Read(nLocalArmy))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the record ends after its version\n");
        return false;
    }
    // -1, the value Reset gives, is accepted as well as the army indexes.
    if (nLocalArmy < -1 || nLocalArmy >= CReplayBttlData::ARMY_COUNT)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad local army %d\n", nLocalArmy);
        return false;
    }
    return true;
}

// Whether a record that starts at the position holds at most nMax entries: its count (after its
// version) is peeked at, before any entry is read. The position is kept.
bool CountAtMost(CMyFile& file, int32_t nMax)
{
    const DWORD nAt = file.GetPosition();
    int32_t nVersion = 0, nCount = -1;
    const bool ok = file.Read(nVersion) && file.Read(nCount) && nCount <= nMax;
    // The seek comes first in the condition, so the position is put back even when the version or
    // count did not read.
    if (file.Seek(nAt) != nAt || !ok)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad order count %d\n", nCount);
        return false;
    }
    return true;
}

// A version 1 playback's journal: each entry given (queued) when the frame counter reached its start
// frame less the lead, never before frame 0, and run where the due-order step takes it from there; in
// the list's order, which is the order they went in and ran in. False (the reason noted) when the
// journal reader would not take it back.
bool ConvertVersion1Orders(const COrderInformationList& orders, int32_t nLead, CBattleJournal& journal)
{
    journal.Clear();
    for (const COrderInformation* pEntry : orders)
    {
        COrderInformation entry;
        entry.Copy(*pEntry);
        // With a lead of 10, for example, an order starting at frame 50 is queued at 40 and one
        // starting at frame 3 at 0. The subtraction is done in 64 bits because a very low start
        // frame from a file could overflow 32.
        entry.m_nQueuedFrame = static_cast<int32_t>(std::max<int64_t>(0, int64_t{entry.m_nStartFrame} - nLead));
        journal.Append(entry, CBattleJournal::RunFrameOf(entry.m_nQueuedFrame, entry.m_nStartFrame));
    }
    return journal.CheckEntries("CReplayBttlData::Read: the version 1 orders cannot be played as they were");
}
} // namespace

bool CReplayBttlData::ReadVersion2(CMyFile& file, uint32_t nStart)
{
    // The checksum first: a damaged file is refused as damaged, before any field is believed.
    const uint32_t nSize = file.GetSize();
    // The smallest size is a 4-byte version plus a 4-byte checksum; testing it first also keeps
    // the unsigned subtraction from wrapping. The record must be the last thing in the file: with
    // a start of 0 and a size of 100, bytes 0 to 95 are checked and the checksum sits at 96.
    if (nSize < nStart + 8 || !CHECKSUM_Matches(file, nStart, nSize - nStart - 4))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: its checksum does not match (the file is damaged)\n");
        return false;
    }
    // The checksum pass reads through the file, so the position is set again to just after the
    // version.
    if (file.Seek(nStart + 4) != nStart + 4)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the record cannot be read\n");
        return false;
    }
    uint8_t nDrum = 0;
    if (!file.Read(m_nSeed) || !file.Read(m_nStartDraws) || !file.Read(m_nStartStreamDraws) ||
        !file.Read(nDrum) || !file.Read(m_nLocalArmy))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the record ends after its version\n");
        return false;
    }
    // Write stores the switch as 0 or 1 only, so any other value is refused rather than taken as
    // true.
    if (nDrum > 1 || m_nLocalArmy < -1 || m_nLocalArmy >= ARMY_COUNT)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad drum switch %u or local army %d\n",
                             static_cast<unsigned>(nDrum), m_nLocalArmy);
        return false;
    }
    m_bDrumSwitch = nDrum != 0;
    // These reads depend on the order, as each starts where the one before ended. The order count
    // is peeked at just before the journal reads itself, so an oversized journal is refused early.
    if (!ReadDescription(file) || !ReadFormationSets(file) || !ReadCampaignBytes(file) ||
        !CountAtMost(file, MAX_ORDER_COUNT) || !m_Journal.Read(file))
        return false;
    // The journal must end exactly where the checksum begins; a gap would mean the fields were not
    // read as they were written.
    if (file.GetPosition() != nSize - 4)
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: %u bytes between the journal and the checksum\n",
                             static_cast<unsigned>(nSize - 4 - file.GetPosition()));
        return false;
    }
    // Already compared above; it is read here only to leave the position at the end of the record.
    uint32_t nChecksum = 0;
    return file.Read(nChecksum);
}

bool CReplayBttlData::ReadCampaignBytes(CMyFile& file)
{
    // The size is checked against the limit and the bytes left before the buffer is resized, so a
    // wrong size cannot cause a huge allocation: 5000 with 200 bytes left is refused. The negative
    // test must precede the cast to unsigned.
    int32_t nSize = -1;
    if (!file.Read(nSize) || nSize < 0 || nSize > MAX_CAMPAIGN_BYTES ||
        static_cast<uint32_t>(nSize) > file.GetSize() - file.GetPosition())
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: bad campaign size %d\n", nSize);
        return false;
    }
    m_CampaignBytes.resize(static_cast<size_t>(nSize));
    if (nSize > 0 && !file.Read(m_CampaignBytes.data(), static_cast<uint32_t>(nSize)))
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: the campaign's %d bytes do not read\n", nSize);
        return false;
    }
    return true;
}

bool CReplayBttlData::ReadVersion1(CMyFile& file)
{
    if (!ReadHead(file, m_nSeed, m_nLocalArmy) || !CountAtMost(file, MAX_ORDER_COUNT))
        return false;
    // The order list's own reader bounds its count by the bytes left.
    COrderInformationList orders;
    // The orders stand before the description in the file, but their lead depends on the battle
    // kind in the description. They therefore wait in a local list until everything has been read.
    if (!orders.Read(file) || !ReadDescription(file) || !ReadFormationSets(file))
        return false;
    // Version 1 is read without a checksum, so the file has to end right after the last formation
    // set.
    if (file.GetPosition() != file.GetSize())
    {
        WLIB_NoteReadFailure("CReplayBttlData::Read: %u bytes after the record\n",
                             static_cast<unsigned>(file.GetSize() - file.GetPosition()));
        return false;
    }
    const int32_t nLead = m_Description.m_nBattleKind == NETWORK_BATTLE_KIND ? V1_NETWORK_LEAD : V1_LOCAL_LEAD;
    return ConvertVersion1Orders(orders, nLead, m_Journal);
}

// ---- files --------------------------------------------------------------------------------------------

bool CReplayBttlData::IsValidName(const char* pszName)
{
    // Two dots in a row are refused anywhere in the name: "a.b" passes and "a..b" does not.
    if (pszName == nullptr || *pszName == '\0' || std::strlen(pszName) > MAX_NAME_LENGTH ||
        std::strstr(pszName, "..") != nullptr)
        return false;
    for (const char* p = pszName; *p != '\0'; ++p)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool CReplayBttlData::MakePath(const char* pszName, std::string& strPath)
{
    // Cleared first, so a refused name leaves an empty path and not the caller's earlier one.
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

bool CReplayBttlData::Save(const char* pszPath, std::string* pstrWhy) const
{
    return SAFESAVE_SaveRecord(*this, pszPath, "CReplayBttlData::Save", pstrWhy);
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
        // Discards a reason left by some earlier read, so that the one taken after a failure
        // belongs to this file.
        WLIB_TakeReadFailure();
        if (!Read(file))
        {
            strWhy = WLIB_TakeReadFailure();
            // The record's own reasons read after the file's name without the reader's.
            const std::string strOwn = "CReplayBttlData::Read: ";
            // Removes the prefix only at the very start: "CReplayBttlData::Read: bad campaign size
            // 7" becomes "bad campaign size 7".
            if (strWhy.rfind(strOwn, 0) == 0)
                strWhy.erase(0, strOwn.size());
            // An empty reason means success further down, so a failure that noted none must be
            // given a text here.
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
    // Writing the description to bytes and reading it back gives a copy with persons of its own,
    // independent of the caller's. Both failure returns come before any member is changed, so the
    // description held until then survives them.
    std::vector<uint8_t> bytes;
    if (!RecordToBytes(info, bytes))
        return false;
    // The record's own copy, read from the very bytes that will be written.
    CBattleInfo description;
    if (!description.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())))
    {
        // A load that fails partway may already have made persons, and no one else would free
        // them.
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
    // When the battle info carries a random set, its present state is the start and nSeed is
    // ignored. The set's own count and the stream's draws are two separate numbers, and ApplyStart
    // needs both.
    const uint32_t nStart = info.m_bHasRandomSet ? info.m_RandomSet.s0.GetState() : nSeed;
    // The seed is stored signed and cast back in ApplyStart without loss: 0xFFFFFFFF is kept as -1
    // and returns as 0xFFFFFFFF.
    m_nSeed = static_cast<int32_t>(nStart);
    m_nStartDraws = info.m_bHasRandomSet ? info.m_RandomSet.nCount : 0;
    m_nStartStreamDraws = info.m_bHasRandomSet ? static_cast<uint32_t>(info.m_RandomSet.s0.GetDraws()) : 0;
    m_bDrumSwitch = info.m_bDrumSwitch;
    return TakeDescription(info);
}

bool CReplayBttlData::CopyFormationSet(int nArmyId, const CFormationSet& set)
{
    if (nArmyId < 0 || nArmyId >= ARMY_COUNT)
        return false;
    CFormationSet& copy = m_aFormationSets[nArmyId];
    std::vector<uint8_t> bytes;
    if (set.GetBytes(bytes) && copy.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())))
        return true;
    // A copy that failed partway is emptied, so GetPlaybackSet returns null for that army and not
    // half a set.
    copy.Clear();
    return false;
}

void CReplayBttlData::TakeJournal(const CBattleJournal& journal, const COrderInformationList* pWaiting)
{
    // The orders still waiting are added after the copied journal entries; a null list adds
    // nothing.
    m_Journal.CopyFrom(journal);
    if (pWaiting != nullptr)
        m_Journal.AppendWaiting(*pWaiting);
}

// ---- playback -------------------------------------------------------------------------------------------

void CReplayBttlData::ApplyStart(CBattleInfo& info) const
{
    // The counterpart of BeginRecording: recording from this info again would take the same seed,
    // draws and drum switch, because the set flag makes it read them from the random set.
    info.m_bHasRandomSet = true;
    info.m_RandomSet.s0.Restore(static_cast<uint32_t>(m_nSeed), m_nStartStreamDraws);
    info.m_RandomSet.nCount = m_nStartDraws;
    info.m_bDrumSwitch = m_bDrumSwitch;
}

CFormationSet* CReplayBttlData::GetPlaybackSet(int nArmyId)
{
    // Null stands both for an id out of range and for a set without formations, so callers need a
    // single test.
    if (nArmyId < 0 || nArmyId >= ARMY_COUNT || BATTLE_IsFormationSetEmpty(m_aFormationSets[nArmyId]))
        return nullptr;
    return &m_aFormationSets[nArmyId];
}

bool BATTLE_IsFormationSetEmpty(const CFormationSet& set)
{
    // One formation at any of the three levels is enough to make the set count as filled.
    return set.GetArmyFormations().GetCount() == 0 && set.GetDivFormations().GetCount() == 0 &&
           set.GetBattFormations().GetCount() == 0;
}
