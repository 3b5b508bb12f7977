// CWrldEvent: one event definition of the world event database: what kind of object it happens to, the
// conditions tested on a subject, the actions it performs, its options and the dialogs that show it.
// The texts the dialogs show are not stored here: the world map mode looks them up by event id
// (CCampaignShellServices::GetEventText) and fills their tags (CWrldEventDB::SubstituteTags).
//
// Record, version 2 (written): int32 version, int32 id, int32 subject kind, text 1, 10 condition ids,
// 3 mandatory action ids, int32 choice count, 3 x 3 option action ids, text 2, 6 option texts,
// 5 dialog kinds, 5 dialog texts, one byte main dialog flag, the mandatory-action message. Texts are
// NUL-terminated; version 1 stores every text in a fixed field of 257 bytes.
#pragma once

#include "base/wlib_string.h"

#include <array>
#include <cstdint>

class CMyFile;

class CWrldEvent
{
public:
    static constexpr int32_t CURRENT_VERSION = 2;
    static constexpr uint32_t OLD_TEXT_SIZE = 257;   // version 1 fixed text fields
    static constexpr uint32_t MAX_TEXT_LENGTH = 4096; // longest text a version-2 record may hold

    static constexpr int CONDITION_COUNT = 10;
    static constexpr int ACTION_COUNT = 3; // per action list; -1 ends a list early
    static constexpr int OPTION_COUNT = 3;
    static constexpr int OPTION_TEXT_COUNT = 6;
    static constexpr int DIALOG_COUNT = 5;

    // Subject kinds.
    static constexpr int32_t SUBJECT_WORLD_ARMY = 0;
    static constexpr int32_t SUBJECT_PERSON = 1;
    static constexpr int32_t SUBJECT_CITY = 2;

    // Dialog slots: the main dialog, the mandatory-action message, the results of options 1-3.
    enum EDialog
    {
        DIALOG_MAIN = 0,
        DIALOG_MANDATORY = 1,
        DIALOG_RESULT_1 = 2,
        DIALOG_RESULT_2 = 3,
        DIALOG_RESULT_3 = 4,
    };

    CWrldEvent();

    // The option's action ids (options 1 to 3); null for any other option number.
    const int32_t* GetOptionActionIds(int nOption) const
    {
        return nOption >= 1 && nOption <= OPTION_COUNT ? m_anOptionActionIds[nOption - 1].data() : nullptr;
    }
    // The number of options the main dialog offers, kept within 0..3 whatever the record holds.
    int GetChoiceCountClamped() const { return m_nChoiceCount < 0 ? 0 : (m_nChoiceCount > 3 ? 3 : m_nChoiceCount); }

    bool operator==(const CWrldEvent& other) const;

    // Writes version 2. True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads versions 1 and 2. False on any other version, having read only the version (the following
    // bytes belong to whatever comes next), and on a record that ends early.
    bool Read(CMyFile& file);
    // As Read, telling the two failures apart: 1 read, 0 unknown version (only the version read),
    // -1 the record ends early or holds an overlong text.
    int ReadRecord(CMyFile& file);

    int32_t m_nVersion = 1;
    int32_t m_nId = -1;
    int32_t m_nSubjectKind = -1;
    CMyString m_strText1;
    std::array<int32_t, CONDITION_COUNT> m_anConditionIds;
    std::array<int32_t, ACTION_COUNT> m_anMandatoryActionIds;
    int32_t m_nChoiceCount = 0;
    std::array<std::array<int32_t, ACTION_COUNT>, OPTION_COUNT> m_anOptionActionIds;
    CMyString m_strText2;
    // Texts 1-3 are kept only; texts 4-6 stand for the result messages of options 1-3 (empty: none).
    std::array<CMyString, OPTION_TEXT_COUNT> m_astrOptionTexts;
    std::array<int32_t, DIALOG_COUNT> m_anDialogKinds;
    std::array<CMyString, DIALOG_COUNT> m_astrDialogTexts;
    uint8_t m_bMainDialog = 0; // 1: the main dialog with its options; 0: only the mandatory message
    CMyString m_strMandatoryMessage; // empty: no mandatory-action message
};
