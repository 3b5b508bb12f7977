#include "worldmap/WrldCampaignFile.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/RandomStreams.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "shell/filedefs.h"

#include <filesystem>
#include <system_error>

CCampaignData* WRLD_ReadCampaignFromFile(int nFileId, int32_t nCampaignId, std::string* pstrReason)
{
    std::string reason;
    CCampaignData* found = nullptr;
    const char* name = FILE_GetFileName(nFileId);
    CMyFile in;
    if (!FILE_OpenById(in, nFileId, "rb"))
        reason = std::string("the saved game ") + (name ? name : "?") + " is missing";
    else
    {
        CCampaignDataList list;
        if (!list.Read(in))
            reason = std::string("the saved game ") + (name ? name : "?") + " does not read";
        else if (nCampaignId == -1)
            found = list.GetCount() > 0 ? *list.begin() : nullptr;
        else
            found = list.GetCampaign(nCampaignId);
        if (reason.empty() && !found)
        {
            reason = std::string("the saved game ") + (name ? name : "?") + " holds no campaign";
            if (nCampaignId != -1)
            {
                reason += ' ';
                reason += std::to_string(nCampaignId);
            }
        }
        if (found)
            list.RemoveById(found->GetCampaignId(), false);
        list.Clear(true);
        // A saved game's date is the day it was saved: its years count from its start record's.
        int32_t nYear = 0;
        if (found && nFileId != FILEID_CAMPAIGN_MASTER_LIST &&
            CAMPAIGN_ReadStartYear(FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST), found->GetCampaignId(), nYear))
            found->SetStartYear(nYear);
    }
    if (!found)
        WLIB_Log(100, "CDDModeWrld::ReadCampaignFromFile - %s\n", reason.c_str());
    if (pstrReason)
        *pstrReason = reason;
    return found;
}

bool WRLD_SaveCampaignToFile(CCampaignData& campaign, int nFileId)
{
    const char* name = FILE_GetFileName(nFileId);
    CCampaignDataList list;
    if (nFileId == FILEID_CAMPAIGN_MASTER_LIST)
    {
        // The master list keeps its other campaigns. One that is there but cannot be opened or read
        // is left as it is: rewriting it would lose them.
        std::error_code ec;
        const bool exists = name && std::filesystem::exists(CPathResolver::Get().Resolve(name), ec);
        if (exists)
        {
            // Reading the other campaigns draws (philosophy shares, hint queues): from a set of their
            // own, so that saving leaves the held campaign's set as it was.
            CRandomStreams others;
            CRandomScope scope(others);
            CMyFile in;
            if (!FILE_OpenById(in, nFileId, "rb") || !list.Read(in))
            {
                WLIB_Log(100, "CDDModeWrld::SaveCampaignToFile - %s does not read; it is left untouched\n", name);
                list.Clear(true);
                return false;
            }
            in.Close();
        }
    }
    const int32_t id = campaign.GetCampaignId();
    while (list.GetCampaign(id))
        list.RemoveById(id, true);
    list.AddTail(&campaign);

    bool saved = false;
    CMyFile out;
    if (!FILE_OpenById(out, nFileId, "swb"))
        WLIB_Log(100, "CDDModeWrld::SaveCampaignToFile - cannot open %s for writing (%s)\n", name ? name : "?",
                 MYFILE_DescribeError(out.GetErrno()));
    else
        saved = SAFESAVE_Finish(out, list.Write(out), "CDDModeWrld::SaveCampaignToFile", name);

    // The held campaign stays the caller's; the campaigns read from the file go.
    list.RemoveById(id, false);
    list.Clear(true);
    return saved;
}

void WRLD_ClearStatsFolder()
{
    // The game folder's "stats", resolved to an absolute path once, so that only its own files go.
    std::string host;
    if (!CPathResolver::Get().CreateFolders("stats", &host))
    {
        WLIB_Log(75, "CDDModeWrld::ClearStatsFolder - cannot create the stats folder\n");
        return;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(host, ec);
    if (ec || folder.filename() != "stats")
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
}
