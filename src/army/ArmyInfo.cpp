/*
 * Fills, copies, saves and loads the description of one army as it stands before a battle. Write
 * and Read go through the fields in the same order, so a field moved in one must be moved in the
 * other. Read collects the whole record in local variables, has the persons' figures checked on
 * the way, and touches the members only once nothing can fail any more. Persons are held by
 * pointer and shared between copies, so each clearing of a person list must state whether the
 * persons are deleted with it.
 */
#include "army/ArmyInfo.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "people/Person.h"
#include "people/Table.h"

#include <cstdint>

namespace
{
// The first figure of the person outside its range (the ARMY_INFO_ ranges of ArmyInfo.h) is noted as
// the read's failure; false then.
bool PersonFiguresInRange(const CPerson& person)
{
    // The order of this table decides which figure is reported when several are out of range, as
    // the loop stops at the first. Values are widened to 64 bits so that one row type and one
    // format serve them all.
    const struct
    {
        const char* pszName;
        int64_t nValue;
        SFigureRange range;
    } figures[] = {
        {"leadership", person.GetLeadership(), ARMY_INFO_LEADERSHIP},
        {"steadiness", person.m_nResolve, ARMY_INFO_TRAIT},
        {"tenacity", person.m_nHonour, ARMY_INFO_TRAIT},
        {"table A level", person.GetTableA().m_nLevel, ARMY_INFO_TABLE_LEVEL},
        {"table B level", person.GetTableB().m_nLevel, ARMY_INFO_TABLE_LEVEL},
    };
    for (const auto& f : figures)
    {
        // Both ends belong to the range: leadership 100 passes, 101 refuses the person.
        if (f.nValue >= f.range.nMin && f.nValue <= f.range.nMax)
            continue;
        WLIB_NoteReadFailure("CArmyInfo::Read - Error: person %d has %s %lld outside %d..%d.\n", person.GetId(),
                             f.pszName, static_cast<long long>(f.nValue), f.range.nMin, f.range.nMax);
        return false;
    }
    return true;
}
} // namespace

CArmyInfo::CArmyInfo()
{
    // The ids are the one member without an initialiser in the class, so they are set here.
    for (int32_t& n : m_nGeneralIDs)
        n = -1;
}

CArmyInfo::~CArmyInfo()
{
    // Copies of this record may still list the same persons; deleting them here would leave those
    // copies with dangling pointers.
    m_Persons.Clear(false);
}

CArmyInfo& CArmyInfo::operator=(const CArmyInfo& source)
{
    // Without this, the person list and the player would be copied onto themselves.
    if (this == &source)
        return *this;
    m_nMorale = source.m_nMorale;
    m_nNationID = source.m_nNationID;
    mm_nNationFlagID = source.mm_nNationFlagID;
    m_nLordID = source.m_nLordID;
    m_eCivilization = source.m_eCivilization;
    m_nArmyFormationID = source.m_nArmyFormationID;
    m_Facing.SetDegrees(source.m_Facing.GetDegrees());
    m_Position = source.m_Position;
    m_nNationColor = source.m_nNationColor;
    m_bShouldUseDefaultArmyFormList = source.m_bShouldUseDefaultArmyFormList;
    m_Persons.CopyFrom(source.m_Persons);
    m_Player.CopyFrom(source.m_Player);
    for (int i = 0; i < GENERAL_COUNT; ++i)
        m_nGeneralIDs[i] = source.m_nGeneralIDs[i];
    return *this;
}

void CArmyInfo::SetGeneralID(int nIndex, int32_t nPersonId)
{
    // Indices refused here are the ones for which GetGeneralID answers -1.
    if (nIndex >= 0 && nIndex < GENERAL_COUNT)
        m_nGeneralIDs[nIndex] = nPersonId;
}

bool CArmyInfo::Write(CMyFile& file)
{
    // A record read as version 1 or 2 is therefore saved as version 3, with the flag id and morale
    // it holds now.
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    WLIB_Log(25, "CArmyInfo::Wrote m_nVersion = %d\n", m_nVersion);
    // The call stands left of "&& ok", so later fields are still written after a failure while the
    // result stays false.
    ok = file.Write(m_nNationID) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_nNationID = %d\n", m_nNationID);
    ok = file.Write(m_nLordID) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_nLordID = %d\n", m_nLordID);
    ok = file.Write(m_eCivilization) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_eCivilization = %d\n", m_eCivilization);
    ok = file.Write(m_nArmyFormationID) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_nArmyFormationID = %d\n", m_nArmyFormationID);
    ok = m_Facing.Write(file) && ok;
    ok = m_Position.Write(file) && ok;
    ok = m_Persons.Write(file, false) && ok;
    ok = m_Player.Write(file) && ok;
    ok = file.Write(m_nNationColor) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_nNationColor = %d\n", m_nNationColor);
    for (int i = 0; i < GENERAL_COUNT; ++i)
    {
        ok = file.Write(m_nGeneralIDs[i]) && ok;
        WLIB_Log(25, "CArmyInfo::Wrote m_nGeneralIDs[%d] = %d\n", i, m_nGeneralIDs[i]);
    }
    ok = file.Write(static_cast<uint8_t>(m_bShouldUseDefaultArmyFormList ? 1 : 0)) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_bShouldUseDefaultArmyFormList = %d\n",
             m_bShouldUseDefaultArmyFormList ? 1 : 0);
    // The flag id and the morale stay at the end, in this order: an older record is then a plain
    // prefix of a newer one, and Read can stop early by version.
    ok = file.Write(mm_nNationFlagID) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote mm_nNationFlagID = %d\n", mm_nNationFlagID);
    ok = file.Write(m_nMorale) && ok;
    WLIB_Log(25, "CArmyInfo::Wrote m_nMorale = %d\n", m_nMorale);
    return ok;
}

bool CArmyInfo::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion < 1 || nVersion > RECORD_VERSION)
    {
        WLIB_Log(100, "CArmyInfo::Read - unknown version (%d)\n", nVersion);
        m_nVersion = 0;
        return false;
    }
    const bool bLog = nVersion >= 2;
    // Everything is read into a scratch record first, so that a record that ends early changes
    // nothing but the version.
    int32_t nNation = 0, nLord = 0, nCivilization = 0, nFormation = 0, nColor = 0;
    // Left unset on purpose of the flow below: it is copied only when ok is still true, which
    // means all 25 ids were read.
    int32_t anGenerals[GENERAL_COUNT];
    uint8_t nUseDefault = 0;
    // These two start from the current members, so a version 1 record leaves both as they were and
    // a version 2 record only the morale.
    int32_t nFlag = mm_nNationFlagID, nMorale = m_nMorale;
    COrientation facing;
    CPt2i position;
    CPersonList persons;
    CPlayer player;
    // Unlike in Write, the chain stops at the first failure, as anything read after it would be
    // out of step with the record.
    bool ok = file.Read(nNation) && file.Read(nLord) && file.Read(nCivilization) && file.Read(nFormation) &&
              facing.Read(file) && position.Read(file);
    ok = ok && persons.Read(file, false);
    // Empty entries pass unchecked; the first person out of range ends the loop and skips the
    // remaining reads.
    for (auto it = persons.begin(); ok && it != persons.end(); ++it)
        ok = *it == nullptr || PersonFiguresInRange(**it);
    ok = ok && player.Read(file) && file.Read(nColor);
    for (int i = 0; ok && i < GENERAL_COUNT; ++i)
        ok = file.Read(anGenerals[i]);
    ok = ok && file.Read(nUseDefault);
    if (ok && nVersion >= 2)
        ok = file.Read(nFlag);
    if (ok && nVersion >= 3)
        ok = file.Read(nMorale);
    if (!ok)
    {
        WLIB_Log(100, "CArmyInfo::Read - the record ends early or is damaged\n");
        // The persons read so far belong to nobody else yet, so they are deleted here.
        persons.Clear(true);
        m_nVersion = 0;
        return false;
    }
    m_nVersion = nVersion;
    m_nNationID = nNation;
    m_nLordID = nLord;
    m_eCivilization = nCivilization;
    m_nArmyFormationID = nFormation;
    m_Facing.SetDegrees(facing.GetDegrees());
    m_Position = position;
    // The new persons join those already listed. The local list is then emptied without deleting,
    // since m_Persons now points to the same persons.
    m_Persons.Append(persons);
    persons.Clear(false);
    m_Player.CopyFrom(player);
    m_nNationColor = nColor;
    for (int i = 0; i < GENERAL_COUNT; ++i)
        m_nGeneralIDs[i] = anGenerals[i];
    m_bShouldUseDefaultArmyFormList = nUseDefault != 0;
    mm_nNationFlagID = nFlag;
    m_nMorale = nMorale;
    if (bLog)
    {
        WLIB_Log(25, "CArmyInfo::Read m_nNationID = %d\n", m_nNationID);
        WLIB_Log(25, "CArmyInfo::Read m_nLordID = %d\n", m_nLordID);
        WLIB_Log(25, "CArmyInfo::Read m_eCivilization = %d\n", m_eCivilization);
        WLIB_Log(25, "CArmyInfo::Read m_nArmyFormationID = %d\n", m_nArmyFormationID);
        WLIB_Log(25, "CArmyInfo::Read m_nNationColor = %d\n", m_nNationColor);
        for (int i = 0; i < GENERAL_COUNT; ++i)
            WLIB_Log(25, "CArmyInfo::Read m_nGeneralIDs[%d] = %d\n", i, m_nGeneralIDs[i]);
        WLIB_Log(25, "CArmyInfo::Read m_bShouldUseDefaultArmyFormList = %d\n",
                 m_bShouldUseDefaultArmyFormList ? 1 : 0);
        WLIB_Log(25, "CArmyInfo::Read mm_nNationFlagID = %d\n", mm_nNationFlagID);
        if (nVersion >= 3)
            WLIB_Log(25, "CArmyInfo::Read m_nMorale = %d\n", m_nMorale);
    }
    return true;
}
