// CWrldEventDB: the world events of a campaign: the event definitions, their triggers, the action and
// precondition catalogues, and seventeen message parameter texts that the world map mode fills with the
// names and numbers of a concrete occurrence before it builds the occurrence's messages.
//
// The database is a member of the campaign record and is stored inside it; the world map mode also
// reloads it from "data\wrld\event\wrld_event_db.edb" when it starts a campaign.
//
// Record (the whole .edb file): int32 version 1, the definition list, the trigger list, the
// precondition set, the action set. Campaign records of versions 102 and 103 hold the same parts
// without the version, in the order definitions, triggers, action set, precondition set
// (ReadUnversioned).
#pragma once

#include "base/MyWideString.h"
#include "campaign/WrldEventActionSet.h"
#include "campaign/WrldEventList.h"
#include "campaign/WrldEventPrecondSet.h"
#include "campaign/WrldEventTriggerList.h"

#include <array>
#include <cstdint>
#include <string>

// The file the world map mode reloads the database from.
constexpr const char* WRLD_EVENT_DB_FILE = "data\\wrld\\event\\wrld_event_db.edb";

class CWrldEventDB
{
public:
    // The message parameter tags, in the order of their texts.
    enum ETag
    {
        TAG_C1,
        TAG_C2,
        TAG_P1,
        TAG_P2,
        TAG_N1,
        TAG_N2,
        TAG_T1,
        TAG_T2,
        TAG_DBL1,
        TAG_DBL2,
        TAG_INT1,
        TAG_INT2,
        TAG_A1,
        TAG_A2,
        TAG_WSTR1,
        TAG_WSTR2,
        TAG_WSTR3,
        TAG_COUNT
    };
    static constexpr int32_t CURRENT_VERSION = 1;

    CWrldEventDB() = default;
    CWrldEventDB(const CWrldEventDB&) = delete;
    CWrldEventDB& operator=(const CWrldEventDB&) = delete;
    ~CWrldEventDB() = default;

    // Clears both lists and both catalogues (freeing their records when bDelete is true) and empties
    // the seventeen texts.
    void Reset(bool bDelete);

    // The tag's number for its name (as written between brackets), or -1 when it is not a tag.
    static int FindTag(const std::u16string& strName);
    // The tag's name ("C1" ... "WSTR3"), or null for a number out of range.
    static const char16_t* GetTagName(int nTag);

    // The parameter text of a tag (numbers out of range are ignored, or read as empty).
    void SetTagText(int nTag, const char16_t* pszText);
    void SetTagText(int nTag, const std::u16string& strText);
    const std::u16string& GetTagText(int nTag) const;

    // Builds a message from a template: the template is copied, and every "[NAME]" is replaced by the
    // parameter text of tag NAME, or dropped when NAME is no tag. The result grows as needed. A "[" with
    // no "]" after it is copied literally with the rest of the template. A null template gives "".
    void SubstituteTags(const char16_t* pszTemplate, std::u16string& strOut) const;
    void SubstituteTags(const std::u16string& strTemplate, std::u16string& strOut) const;
    // The same into a caller's buffer of nOutSize units (as the dialogs keep them): the message is cut
    // to nOutSize - 1 units and always terminated. Nothing happens for a null buffer or a size below 1.
    void SubstituteTags(const char16_t* pszTemplate, char16_t* pszOut, int nOutSize) const;

    // One message of an event, looked up among the shell's event texts (0 the main message, 1-3 the
    // option labels, 4-6 the option results, 7 the mandatory-action message) with its tags filled.
    std::u16string BuildEventText(int nTextNumber, int nEventId) const;

    // Writes version 1. True when everything was written.
    bool Write(CMyFile& file) const;
    // Resets with deletion, then reads version 1. False (with a log line) on another version (the
    // database stays empty) or when a part does not read.
    bool Read(CMyFile& file);
    // Resets with deletion, then reads the four parts without a version in the older campaign order:
    // definitions, triggers, action set, precondition set.
    bool ReadUnversioned(CMyFile& file);

    // Loads the database from a file (by game path). False when it cannot be opened or read.
    bool LoadFromFile(const char* pszPath);
    // Saves the database to a file (by game path), replacing an old one only when all went well.
    bool SaveToFile(const char* pszPath) const;

    bool operator==(const CWrldEventDB& other) const;

    std::array<CMyWideString, TAG_COUNT> m_astrTagTexts;
    CWrldEventList m_listEvents;
    CWrldEventTriggerList m_listTriggers;
    CWrldEventActionSet m_setActions;
    CWrldEventPrecondSet m_setPreconds;
};
