/*
 * Saves, loads and compares one event definition. Write puts the fields out in one fixed order and
 * ReadRecord takes them back in that same order. The stream holds no field tags or array counts,
 * so a change to one must be matched in the other. Both record versions share this order and
 * differ in how a text is stored. Read reduces ReadRecord's three results to success or failure.
 */
#include "campaign/WrldEvent.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/EventRecordText.h"

CWrldEvent::CWrldEvent()
{
    // The id and kind arrays have no initializers in the class, so without these fills a new event
    // would hold indeterminate numbers.
    m_anConditionIds.fill(-1);
    m_anMandatoryActionIds.fill(-1);
    for (auto& ids : m_anOptionActionIds)
        ids.fill(-1);
    m_anDialogKinds.fill(-1);
}

// Leaves out m_nVersion, so an event read from a version 1 record equals its copy saved as version
// 2 when the contents match.
bool CWrldEvent::operator==(const CWrldEvent& other) const
{
    return m_nId == other.m_nId && m_nSubjectKind == other.m_nSubjectKind && m_strText1 == other.m_strText1 &&
           m_anConditionIds == other.m_anConditionIds && m_anMandatoryActionIds == other.m_anMandatoryActionIds &&
           m_nChoiceCount == other.m_nChoiceCount && m_anOptionActionIds == other.m_anOptionActionIds &&
           m_strText2 == other.m_strText2 && m_astrOptionTexts == other.m_astrOptionTexts &&
           m_anDialogKinds == other.m_anDialogKinds && m_astrDialogTexts == other.m_astrDialogTexts &&
           m_bMainDialog == other.m_bMainDialog && m_strMandatoryMessage == other.m_strMandatoryMessage;
}

bool CWrldEvent::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    // The write stands before "&& ok", so later fields are still attempted after a failure while
    // ok stays false.
    ok = file.Write(m_nId) && ok;
    ok = file.Write(m_nSubjectKind) && ok;
    ok = EVENTTEXT_Write(file, m_strText1) && ok;
    for (int32_t id : m_anConditionIds)
        ok = file.Write(id) && ok;
    for (int32_t id : m_anMandatoryActionIds)
        ok = file.Write(id) && ok;
    ok = file.Write(m_nChoiceCount) && ok;
    for (const auto& ids : m_anOptionActionIds)
        for (int32_t id : ids)
            ok = file.Write(id) && ok;
    ok = EVENTTEXT_Write(file, m_strText2) && ok;
    for (const CMyString& text : m_astrOptionTexts)
        ok = EVENTTEXT_Write(file, text) && ok;
    for (int32_t kind : m_anDialogKinds)
        ok = file.Write(kind) && ok;
    for (const CMyString& text : m_astrDialogTexts)
        ok = EVENTTEXT_Write(file, text) && ok;
    ok = file.Write(m_bMainDialog) && ok;
    ok = EVENTTEXT_Write(file, m_strMandatoryMessage) && ok;
    return ok;
}

bool CWrldEvent::Read(CMyFile& file)
{
    return ReadRecord(file) == 1;
}

int CWrldEvent::ReadRecord(CMyFile& file)
{
    int32_t nVersion = -1;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CWrldEvent::Read: record ends before its version\n");
        return -1;
    }
    if (nVersion != 1 && nVersion != 2)
    {
        WLIB_Log(75, "CWrldEvent::Read: unknown version %d\n", nVersion);
        return 0;
    }
    // Set only once the version is accepted, so a result of 0 leaves the event untouched.
    m_nVersion = nVersion;
    auto text = [&](CMyString& str) {
        return nVersion == 1 ? EVENTTEXT_ReadFixed(file, str, OLD_TEXT_SIZE)
                             : EVENTTEXT_Read(file, str, MAX_TEXT_LENGTH);
    };

    // Here ok is tested first, the reverse of Write: after the first failure nothing more is read.
    // Fields already read stay changed, so an event that gave -1 is a mix of new and former
    // values.
    bool ok = file.Read(m_nId) && file.Read(m_nSubjectKind) && text(m_strText1);
    for (int32_t& id : m_anConditionIds)
        ok = ok && file.Read(id);
    for (int32_t& id : m_anMandatoryActionIds)
        ok = ok && file.Read(id);
    // Kept as stored, without a range check; a count of 7 stays 7 here and GetChoiceCountClamped
    // turns it into 3.
    ok = ok && file.Read(m_nChoiceCount);
    for (auto& ids : m_anOptionActionIds)
        for (int32_t& id : ids)
            ok = ok && file.Read(id);
    ok = ok && text(m_strText2);
    for (CMyString& str : m_astrOptionTexts)
        ok = ok && text(str);
    for (int32_t& kind : m_anDialogKinds)
        ok = ok && file.Read(kind);
    for (CMyString& str : m_astrDialogTexts)
        ok = ok && text(str);
    ok = ok && file.Read(m_bMainDialog) && text(m_strMandatoryMessage);
    if (!ok)
    {
        WLIB_Log(75, "CWrldEvent::Read: record ends early or holds an overlong text\n");
        return -1;
    }
    return 1;
}
