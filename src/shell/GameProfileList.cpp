/*
 * Keeps the player profiles in memory as owned pointers and moves them to and from the profile
 * list file. Write and Read handle the version, the count and the current id in that order, then
 * hand each profile to CGameProfile, whose fields come from its VisitRecord. Read builds a
 * complete new list before it touches the old one. The current profile is held as an id beside the
 * list, not as a pointer into it, so emptying or refilling the list needs a SetCurrentProfile
 * afterwards.
 */
#include "shell/GameProfileList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "shell/filedefs.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
bool CGameProfile::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CGameProfile::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

void CGameProfile::CheckProfileId(const int32_t& nProfileId, CRecordRefusal& refusal)
{
    if (!CGameProfileList::IsValidProfileId(nProfileId))
        refusal.Refuse("profile id %d is not 1..%d", nProfileId, CGameProfileList::MAX_PROFILES);
}

// ---------------------------------------------------------------------------------------------------
CGameProfileList::~CGameProfileList()
{
    DeleteAll(true);
}

bool CGameProfileList::Add(CMyString name)
{
    if (GetCount() >= MAX_PROFILES)
    {
        WLIB_Log(75, "CGameProfileList::Add - the list holds %d profiles already\n", MAX_PROFILES);
        return false;
    }
    // With ids 1 and 2 held the new id is 3. With ids 1 and 3, which a file may hold, 3 is taken
    // and the search below gives 2.
    int32_t id = GetCount() + 1;
    if (FindProfile(id))
    {
        // At most nine profiles are held here, so one id of 1..10 is free and the loop stops on
        // it.
        for (id = 1; id <= MAX_PROFILES && FindProfile(id); ++id)
        {
        }
    }
    // Keep the name within what the reader accepts, so that the list always reads back.
    if (name.GetLength() > static_cast<int>(CGameProfile::MAX_NAME_LENGTH))
        name.Assign(name.GetStdString().substr(0, CGameProfile::MAX_NAME_LENGTH).c_str());
    m_Profiles.push_back(new CGameProfile(id, std::move(name)));
    return true;
}

// The current id stays as it was. Pointers handed out by GetProfile or FindProfile dangle once the
// profiles are deleted.
void CGameProfileList::DeleteAll(bool bDeleteProfiles)
{
    if (bDeleteProfiles)
    {
        for (CGameProfile* profile : m_Profiles)
            delete profile;
    }
    m_Profiles.clear();
}

bool CGameProfileList::Write(CMyFile& file) const
{
    bool ok = file.Write(VERSION) && file.Write(static_cast<int32_t>(GetCount())) &&
              file.Write(m_nCurrentProfileId);
    // After the first failure the short circuit skips the remaining profiles.
    for (const CGameProfile* profile : m_Profiles)
        ok = ok && profile->Write(file);
    if (!ok)
        WLIB_Log(75, "CGameProfileList::Write - writing the profile list failed\n");
    return ok;
}

bool CGameProfileList::Read(CMyFile& file)
{
    int32_t version = 0;
    int32_t count = 0;
    int32_t current = NO_PROFILE;
    if (!file.Read(version) || version != VERSION)
    {
        WLIB_Log(75, "CGameProfileList::Read - not a profile list of version %d\n", VERSION);
        return false;
    }
    // A profile is at least its id and the 0 byte of its name.
    if (!file.Read(count) || !file.Read(current) || count > MAX_PROFILES || !WLIB_CountFits(file, count, 5))
    {
        WLIB_Log(75, "CGameProfileList::Read - bad profile count %d\n", count);
        return false;
    }
    // The new profiles stay here until the whole file has passed, so an early return frees them
    // and leaves the list as it was.
    std::vector<std::unique_ptr<CGameProfile>> profiles;
    for (int32_t i = 0; i < count; ++i)
    {
        auto profile = std::make_unique<CGameProfile>();
        if (!profile->Read(file))
        {
            WLIB_Log(75, "CGameProfileList::Read - profile %d is damaged\n", i);
            return false;
        }
        // FindProfile stops at the first match, so a second profile with the same id could not be
        // reached by id.
        for (const auto& other : profiles)
        {
            if (other->m_nProfileId == profile->m_nProfileId)
            {
                WLIB_Log(75, "CGameProfileList::Read - profile id %d is used twice\n", profile->m_nProfileId);
                return false;
            }
        }
        profiles.push_back(std::move(profile));
    }
    DeleteAll(true);
    for (auto& profile : profiles)
        m_Profiles.push_back(profile.release());
    // Only the range is checked: with profiles 1 and 2 in the file, a current id of 7 is kept and
    // FindProfile(7) gives null.
    SetCurrentProfile(current);
    return true;
}

bool CGameProfileList::Save() const
{
    return SAFESAVE_SaveRecord(*this, FILE_GetFileName(FILE_ID), "CGameProfileList::Save");
}

bool CGameProfileList::Load()
{
    return SAFESAVE_LoadRecord(*this, FILE_GetFileName(FILE_ID));
}

// The profiles in memory are not touched. When the file fails to open or read, the result is -1
// but the stored current id keeps its earlier value.
int CGameProfileList::ReadCurrentProfile()
{
    CMyFile file;
    if (!FILE_OpenById(file, FILE_ID, "rb"))
        return NO_PROFILE;
    int32_t version = 0;
    int32_t count = 0;
    int32_t current = NO_PROFILE;
    bool ok = file.Read(version) && version == VERSION && file.Read(count) && file.Read(current);
    file.Close();
    if (!ok)
    {
        WLIB_Log(75, "CGameProfileList::ReadCurrentProfile - the profile list is not of version %d\n",
                 VERSION);
        return NO_PROFILE;
    }
    // A stored -1 is the regular "none" and passes silently; 0 or 11 is logged and then becomes
    // -1.
    if (current != NO_PROFILE && !IsValidProfileId(current))
        WLIB_Log(75, "CGameProfileList::ReadCurrentProfile - current profile %d is no profile\n", current);
    SetCurrentProfile(current);
    return m_nCurrentProfileId;
}

void CGameProfileList::MakeDefault()
{
    // The list must be empty first, so that Add gives id 0 + 1 = 1, the id made current below.
    DeleteAll(true);
    Add(CMyString("default"));
    SetCurrentProfile(1);
}

CGameProfile* CGameProfileList::GetProfile(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Profiles[static_cast<size_t>(nIndex)];
}

CGameProfile* CGameProfileList::FindProfile(int nProfileId) const
{
    for (CGameProfile* profile : m_Profiles)
    {
        if (profile->m_nProfileId == nProfileId)
            return profile;
    }
    return nullptr;
}
