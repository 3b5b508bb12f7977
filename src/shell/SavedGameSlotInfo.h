// The description of one saved-game slot, kept beside the saved campaign so that slot lists can show
// the slot without reading the campaign.
//
// Slot file "data\cmn\profile%d\save_game_slot%d_info.slt", little-endian: int32 version 1; five
// narrow texts (slot name, save date MM/DD/YY, save time HH:MM:SS, flag image path, ruler portrait
// path; bytes and a 0 byte each); three wide texts (campaign date, nation name, ruler name; UTF-16
// units and a 0 unit each); int32 colour index, nation id, ruler person id.
#pragma once

#include "base/MyWideString.h"
#include "base/RecordFields.h"
#include "base/wlib_string.h"

#include <cstdint>
#include <string>

class CMyFile;

class CSavedGameSlotInfo
{
public:
    static constexpr int32_t VERSION = 1;
    static constexpr int NUM_SLOTS = 5; // per profile
    // Longest text the reader accepts (bytes or units).
    static constexpr uint32_t MAX_TEXT_LENGTH = 1024;

    CSavedGameSlotInfo() = default;

    // Empty texts, -1 for the three ids and the version.
    void Reset();
    // Sets the version to 1 and writes all fields. False when a write failed.
    bool Write(CMyFile& file);
    // Resets, then reads a record of version 1. Any other version, a text too long or a file that ends
    // early: false (logged for damage) and the record stays reset.
    bool Read(CMyFile& file);

    // Writes the record to a file (path or file id) through a temporary name; the old description is
    // replaced only when everything was written. False (logged) otherwise.
    bool Save(const char* pszPath);
    bool SaveById(int nFileId);
    // Opens a file (path or file id) and reads it. False when it does not open or does not read; the
    // record is then reset when the file opened, unchanged when it did not.
    bool Load(const char* pszPath);
    bool LoadById(int nFileId);

    // File ids of slot s (0..4) of profile p (1..10): the description and the saved campaign. -1 when
    // the profile or the slot is out of range ("no profile": nothing may be read, written or deleted).
    static int GetSlotInfoFileId(int nProfileId, int nSlot);
    static int GetSavedCampaignFileId(int nProfileId, int nSlot);
    // Deletes both files of the slot (a missing one is no error; nothing for a slot out of range).
    static void DeleteSlotFiles(int nProfileId, int nSlot);

    // The stored save date (MM/DD/YY, the record's form) as the slot rows show it: year, month, day
    // ("2026-12-14", the two-digit year taken in 2000..2099), which no reader can take for another
    // day. Any other text is shown as stored.
    static std::string FormatSaveDateForDisplay(const char* pszStored);
    // Where a slot row shows the save time, right of the date (x from the row's left).
    static constexpr int SAVE_TIME_X = 100;

    CMyString m_SlotName;      // as typed by the player
    CMyString m_SaveDate;      // local date of saving, MM/DD/YY
    CMyString m_SaveTime;      // local time of saving, HH:MM:SS
    CMyString m_FlagImage;     // path of the nation's small flag image
    CMyString m_PortraitImage; // path of the ruler's small portrait image
    CMyWideString m_CampaignDate;
    CMyWideString m_NationName;
    CMyWideString m_RulerName;
    int32_t m_nColorIndex = -1;
    int32_t m_nNationId = -1;
    int32_t m_nRulerId = -1;
    int32_t m_nVersion = -1;

    static constexpr const char* RECORD_NAME = "CSavedGameSlotInfo";
    // The record's fields (base/RecordFields.h).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(VERSION, VERSION, self.m_nVersion...);
        v.Text("slot name", MAX_TEXT_LENGTH, self.m_SlotName...);
        v.Text("save date", MAX_TEXT_LENGTH, self.m_SaveDate...);
        v.Text("save time", MAX_TEXT_LENGTH, self.m_SaveTime...);
        v.Text("flag image", MAX_TEXT_LENGTH, self.m_FlagImage...);
        v.Text("portrait image", MAX_TEXT_LENGTH, self.m_PortraitImage...);
        v.Text("campaign date", MAX_TEXT_LENGTH, self.m_CampaignDate...);
        v.Text("nation name", MAX_TEXT_LENGTH, self.m_NationName...);
        v.Text("ruler name", MAX_TEXT_LENGTH, self.m_RulerName...);
        v("colour index", self.m_nColorIndex...);
        v("nation id", self.m_nNationId...);
        v("ruler id", self.m_nRulerId...);
    }
};
