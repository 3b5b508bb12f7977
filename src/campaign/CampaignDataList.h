// CCampaignDataList: an ordered list of campaigns and the reader and writer of the campaign list file
// (.ste): the master list of campaign starts and the saved-game slots.
//
// Version 201 (written):
//   int32 version 201, int32 count,
//   count x (int32 campaign id, int32 offset of its record from the list's first byte),
//   the campaign records in list order.
// Version 200 (read only): int32 version 200, int32 count, the records.
// A list may begin anywhere in a file; its offsets count from its own first byte.
//
// Whether the list owns its campaigns is the caller's choice at each call (the delete flags); the
// destructor deletes them.
#pragma once

#include "base/RecordFields.h"

#include <cstdint>
#include <list>

class CCampaignData;
class CIntSet;
class CMyFile;

// The master list of campaign starts, in the game folder.
constexpr const char* CAMPAIGN_MASTER_LIST_FILE = "data\\wrld\\wrld_data_CampaignStartMasterList.ste";

class CCampaignDataList
{
public:
    static constexpr int32_t CURRENT_VERSION = 201;
    static constexpr int32_t OLD_VERSION = 200;
    // The most campaigns a list file may announce.
    static constexpr int32_t MAX_CAMPAIGNS = 10000;

    CCampaignDataList() = default;
    ~CCampaignDataList(); // clears with delete
    CCampaignDataList(const CCampaignDataList&) = delete;
    CCampaignDataList& operator=(const CCampaignDataList&) = delete;

    // Empties the list, deleting each campaign when asked.
    void Clear(bool bDelete);
    void AddTail(CCampaignData* pCampaign) { m_list.push_back(pCampaign); }
    int GetCount() const { return static_cast<int>(m_list.size()); }
    std::list<CCampaignData*>::const_iterator begin() const { return m_list.begin(); }
    std::list<CCampaignData*>::const_iterator end() const { return m_list.end(); }

    // The first campaign with that id, or null.
    CCampaignData* GetCampaign(int32_t nCampaignId) const;
    // Finds the first campaign with that id (deleting it when asked) and removes every entry holding
    // that pointer (when none is found, every null entry).
    void RemoveById(int32_t nCampaignId, bool bDelete);

    // Writes version 201 at the current position and leaves the position at the end of the list.
    // Each index entry holds the offset of its own record, so even repeated ids stay readable.
    // False when a write failed.
    bool Write(CMyFile& file);
    // Empties the list (deleting its campaigns) and reads a list of version 200 or 201 from the
    // current position. With wanted ids, only those campaigns are kept (version 201: read through the
    // index, in ascending id order; only the offsets of wanted ids are checked, and a list read whole
    // does not use its index). Fails on an unknown version, a count or a used offset the file cannot
    // hold, or a campaign record that fails; the list is then empty.
    bool Read(CMyFile& file, const CIntSet* pWantedIds = nullptr);

private:
    // One entry of the version-201 index, declared once for its placeholder, its final value and its
    // read. The rest of the list is its own: the count stands before the index and the records after
    // it, and the offsets are written into the list's own bytes once the records are.
    struct SIndexEntry
    {
        static constexpr const char* RECORD_NAME = "CCampaignDataList";
        int32_t nId = 0;
        int32_t nOffset = 0; // of the record from the list's first byte
        template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
        {
            v.Ends("index ends early");
            v("campaign id", self.nId...);
            v("offset", self.nOffset...);
        }
    };

    std::list<CCampaignData*> m_list;
};

// The first year of campaign nCampaignId as its record in a list of campaign starts holds it (the game
// folder's master list; a saved game's date is the day it was saved): the year of the record's date.
// Read inside a random set of its own (a read draws), so the caller's streams stay as they were. False,
// nYear unchanged, when the list does not open or read or holds no such campaign.
bool CAMPAIGN_ReadStartYear(const char* pszListFile, int32_t nCampaignId, int32_t& nYear);
