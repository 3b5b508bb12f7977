// CEventFnInfo: the information record of one entry of the world event database's action or
// precondition catalogue (CActionFnInfo, CPrecondFnInfo). No rule of the game consults it: it is read,
// kept and written so that an event database passes through a campaign unchanged.
//
// Record, version 3 (written): int32 version, int32 id, int32 second id, the name with its 0 byte,
// flags 1-8, flags 11-24, flags 27-32 (one byte each), the description with its 0 byte, then flags 9,
// 10, 25, 26, 33, 34. Version 2 stores the name in a fixed field of 257 bytes and the description in
// one of 514 bytes; version 1 is version 2 without flags 33 and 34 (they stay false).
//
// The flags keep the byte the file holds, so a record written back is the same bytes.
#pragma once

#include "base/RecordFields.h"
#include "base/wlib_string.h"

#include <array>
#include <cstdint>

class CMyFile;

class CEventFnInfo
{
public:
    static constexpr const char* RECORD_NAME = "CEventFnInfo";
    static constexpr int FLAG_COUNT = 34;
    static constexpr int32_t CURRENT_VERSION = 3;
    // Fixed field sizes of versions 1 and 2.
    static constexpr uint32_t OLD_NAME_SIZE = 257;
    static constexpr uint32_t OLD_DESCRIPTION_SIZE = 514;
    // Longest texts a version-3 record may hold.
    static constexpr uint32_t MAX_NAME_LENGTH = 1024;
    static constexpr uint32_t MAX_DESCRIPTION_LENGTH = 4096;

    CEventFnInfo() = default;
    CEventFnInfo(const CEventFnInfo&) = default;
    CEventFnInfo& operator=(const CEventFnInfo&) = default; // every member
    virtual ~CEventFnInfo() = default;

    // Flags are numbered 1 to 34; other numbers read false and are not stored.
    bool GetFlag(int n) const { return n >= 1 && n <= FLAG_COUNT && m_abFlags[n - 1] != 0; }
    void SetFlag(int n, bool bSet)
    {
        if (n >= 1 && n <= FLAG_COUNT)
            m_abFlags[n - 1] = bSet ? 1 : 0;
    }

    bool operator==(const CEventFnInfo& other) const;

    // Writes version 3. True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads versions 1 to 3. False (with a log line) on any other version, after reading the version
    // only, and on a record that ends early or holds an overlong text.
    bool Read(CMyFile& file);

    // File order of the flags (numbers from 1): the three runs before the description, then the six
    // after it (version 1 ends before flags 33 and 34; Read sets them false).
    static constexpr int FLAGS_BEFORE_DESCRIPTION[] = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16,
                                                       17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31, 32};
    static constexpr int FLAGS_AFTER_DESCRIPTION[] = {9, 10, 25, 26, 33, 34};

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 1, self.m_nVersion...);
        v("id", self.m_nId...);
        v("second id", self.m_nSecondId...);
        if (v.Since(3))
            v.Text("name", MAX_NAME_LENGTH, self.m_strName...);
        else
            v.FixedText("name", OLD_NAME_SIZE, self.m_strName...);
        for (int n : FLAGS_BEFORE_DESCRIPTION)
            v("flag", self.m_abFlags[n - 1]...);
        if (v.Since(3))
            v.Text("description", MAX_DESCRIPTION_LENGTH, self.m_strDescription...);
        else
            v.FixedText("description", OLD_DESCRIPTION_SIZE, self.m_strDescription...);
        for (int n : FLAGS_AFTER_DESCRIPTION)
            if (n <= 32 || v.Since(2))
                v("flag", self.m_abFlags[n - 1]...);
    }

    int32_t m_nId = -1;
    int32_t m_nSecondId = -1;
    CMyString m_strName;
    std::array<uint8_t, FLAG_COUNT> m_abFlags{};
    CMyString m_strDescription;
    int32_t m_nVersion = CURRENT_VERSION; // the version last read

protected:
    // The class name for log lines.
    virtual const char* GetLogName() const { return "CEventFnInfo"; }
};
