#include "shell/SavedGameSlotInfo.h"

#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "shell/GameProfileList.h"
#include "shell/filedefs.h"

#include <cctype>

namespace
{
// First file ids of the slot descriptions and saved campaigns (profile 1, slot 0).
constexpr int FIRST_SLOT_INFO_ID = FILEID_SLOT_INFO_FIRST;
constexpr int FIRST_SAVED_CAMPAIGN_ID = FILEID_SAVED_CAMPAIGN_FIRST;

int SlotFileId(int nFirstId, int nProfileId, int nSlot)
{
    if (!CGameProfileList::IsValidProfileId(nProfileId) || nSlot < 0 ||
        nSlot >= CSavedGameSlotInfo::NUM_SLOTS)
        return -1;
    return nFirstId + CSavedGameSlotInfo::NUM_SLOTS * (nProfileId - 1) + nSlot;
}

// The name slot-description saves log under.
constexpr const char* SAVE_CALLER = "CSavedGameSlotInfo::Save";
} // namespace

void CSavedGameSlotInfo::Reset()
{
    m_SlotName.Assign("");
    m_SaveDate.Assign("");
    m_SaveTime.Assign("");
    m_FlagImage.Assign("");
    m_PortraitImage.Assign("");
    m_CampaignDate.Assign(u"");
    m_NationName.Assign(u"");
    m_RulerName.Assign(u"");
    m_nColorIndex = -1;
    m_nNationId = -1;
    m_nRulerId = -1;
    m_nVersion = -1;
}

bool CSavedGameSlotInfo::Write(CMyFile& file)
{
    const bool ok = RECORD_Write(*this, file);
    if (!ok)
        WLIB_Log(75, "CSavedGameSlotInfo::Write - writing the slot description failed\n");
    return ok;
}

bool CSavedGameSlotInfo::Read(CMyFile& file)
{
    Reset();
    return RECORD_Read(*this, file);
}

bool CSavedGameSlotInfo::Save(const char* pszPath)
{
    return SAFESAVE_SaveRecord(*this, pszPath, SAVE_CALLER);
}

bool CSavedGameSlotInfo::SaveById(int nFileId)
{
    CMyFile file;
    if (!FILE_OpenById(file, nFileId, "swb"))
    {
        WLIB_Log(75, "CSavedGameSlotInfo::Save - cannot open file id %d for writing\n", nFileId);
        return false;
    }
    const bool written = Write(file);
    return SAFESAVE_Finish(file, written, SAVE_CALLER, FILE_GetFileName(nFileId));
}

std::string CSavedGameSlotInfo::FormatSaveDateForDisplay(const char* pszStored)
{
    const std::string stored = pszStored ? pszStored : "";
    auto digits = [&](size_t at) {
        return std::isdigit(static_cast<unsigned char>(stored[at])) && std::isdigit(static_cast<unsigned char>(stored[at + 1]));
    };
    if (stored.size() != 8 || stored[2] != '/' || stored[5] != '/' || !digits(0) || !digits(3) || !digits(6))
        return stored;
    const int month = std::stoi(stored.substr(0, 2));
    const int day = std::stoi(stored.substr(3, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return stored;
    return "20" + stored.substr(6, 2) + "-" + stored.substr(0, 2) + "-" + stored.substr(3, 2);
}

bool CSavedGameSlotInfo::Load(const char* pszPath)
{
    return SAFESAVE_LoadRecord(*this, pszPath);
}

bool CSavedGameSlotInfo::LoadById(int nFileId)
{
    CMyFile file;
    if (!FILE_OpenById(file, nFileId, "rb"))
        return false;
    bool ok = Read(file);
    file.Close();
    return ok;
}

int CSavedGameSlotInfo::GetSlotInfoFileId(int nProfileId, int nSlot)
{
    return SlotFileId(FIRST_SLOT_INFO_ID, nProfileId, nSlot);
}

int CSavedGameSlotInfo::GetSavedCampaignFileId(int nProfileId, int nSlot)
{
    return SlotFileId(FIRST_SAVED_CAMPAIGN_ID, nProfileId, nSlot);
}

void CSavedGameSlotInfo::DeleteSlotFiles(int nProfileId, int nSlot)
{
    FILE_RemoveById(GetSlotInfoFileId(nProfileId, nSlot));
    FILE_RemoveById(GetSavedCampaignFileId(nProfileId, nSlot));
}
