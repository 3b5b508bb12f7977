// Player profiles: at most ten, with ids 1..10, and the current one. Each profile has its own folder of
// saved games and army formations ("data\cmn\profile%d\...").
//
// Profile list file "data\cmn\game_profile_list.gpl" (file id 3), little-endian: int32 version 1, int32
// count, int32 current profile id (-1 when none), then per profile int32 id and its name (bytes and a
// 0 byte).
//
// A profile id outside 1..10 means "no profile" everywhere: file ids of a profile's files are computed
// from the id, and any other number would name another profile's files or none at all.
#pragma once

#include "base/RecordFields.h"
#include "base/wlib_string.h"
#include "shell/filedefs.h"

#include <cstdint>
#include <vector>

class CMyFile;

class CGameProfile
{
public:
    static constexpr const char* RECORD_NAME = "CGameProfile";
    // Longest name the reader accepts (bytes).
    static constexpr uint32_t MAX_NAME_LENGTH = 255;

    CGameProfile() = default;
    CGameProfile(int32_t nProfileId, CMyString name) : m_nProfileId(nProfileId), m_Name(std::move(name)) {}

    // Writes id and name. False when a write failed.
    bool Write(CMyFile& file) const;
    // Reads id and name; fails (unchanged) when the file ends early, the name is too long or the id is
    // outside 1..10.
    bool Read(CMyFile& file);

    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v("profile id", self.m_nProfileId...);
        v.Check(CheckProfileId, self.m_nProfileId...);
        v.Text("name", MAX_NAME_LENGTH, self.m_Name...);
    }
    // Refuses an id outside 1..10.
    static void CheckProfileId(const int32_t& nProfileId, CRecordRefusal& refusal);

    int32_t m_nProfileId = -1;
    CMyString m_Name;
};

class CGameProfileList
{
public:
    static constexpr int FILE_ID = FILEID_PROFILE_LIST;
    static constexpr int32_t VERSION = 1;
    static constexpr int MAX_PROFILES = 10;
    static constexpr int32_t NO_PROFILE = -1;

    CGameProfileList() = default;
    ~CGameProfileList(); // deletes the profiles it holds
    CGameProfileList(const CGameProfileList&) = delete;
    CGameProfileList& operator=(const CGameProfileList&) = delete;

    static bool IsValidProfileId(int nProfileId) { return nProfileId >= 1 && nProfileId <= MAX_PROFILES; }

    // Appends a new profile with id count + 1 (or, should that id be taken, the lowest free one); a name
    // longer than the reader accepts is cut to that length.
    // False, and nothing kept, when the list holds ten profiles already.
    bool Add(CMyString name);
    // Empties the list; the profiles are deleted when bDeleteProfiles, otherwise their owner is whoever
    // kept pointers to them.
    void DeleteAll(bool bDeleteProfiles);

    // Writes the whole list. False when a write failed.
    bool Write(CMyFile& file) const;
    // Reads a whole list of version 1. Fails with a log line, the list unchanged, on any other version,
    // a count outside 0..10, a profile id outside 1..10 or used twice, or a file that ends early. A
    // current id outside 1..10 reads as no profile.
    bool Read(CMyFile& file);

    // Writes the list to its file (file id 3) through a temporary name; the old file is replaced only
    // when everything was written. False (logged) otherwise.
    bool Save() const;
    // Reads the list from its file. False when the file does not open or does not read.
    bool Load();

    // Reads only the current profile id from the list file and keeps it. -1 when the file does not
    // open, is not of version 1, ends early or names an id outside 1..10.
    int ReadCurrentProfile();

    // The list of a new installation: one profile "default" with id 1, and it is the current one.
    void MakeDefault();

    int GetCount() const { return static_cast<int>(m_Profiles.size()); }
    // The profile at an index, or null when the index is out of range.
    CGameProfile* GetProfile(int nIndex) const;
    // The profile with an id, or null.
    CGameProfile* FindProfile(int nProfileId) const;

    int GetCurrentProfile() const { return m_nCurrentProfileId; }
    // Makes a profile current; an id outside 1..10 gives no current profile.
    void SetCurrentProfile(int nProfileId)
    {
        m_nCurrentProfileId = IsValidProfileId(nProfileId) ? nProfileId : NO_PROFILE;
    }

private:
    std::vector<CGameProfile*> m_Profiles; // owned
    int32_t m_nCurrentProfileId = NO_PROFILE;
};
