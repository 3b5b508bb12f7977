#include "campaign/CampaignDataList.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "people/IntSet.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
// The smallest campaign record a list can hold: its version and campaign id.
constexpr uint32_t MIN_CAMPAIGN_RECORD = 8;
} // namespace

CCampaignDataList::~CCampaignDataList()
{
    Clear(true);
}

void CCampaignDataList::Clear(bool bDelete)
{
    if (bDelete)
        for (CCampaignData* pCampaign : m_list)
            delete pCampaign;
    m_list.clear();
}

CCampaignData* CCampaignDataList::GetCampaign(int32_t nCampaignId) const
{
    for (CCampaignData* pCampaign : m_list)
        if (pCampaign && pCampaign->GetCampaignId() == nCampaignId)
            return pCampaign;
    return nullptr;
}

void CCampaignDataList::RemoveById(int32_t nCampaignId, bool bDelete)
{
    CCampaignData* pFound = GetCampaign(nCampaignId);
    m_list.remove(pFound);
    if (bDelete)
        delete pFound;
}

bool CCampaignDataList::Write(CMyFile& file)
{
    const DWORD start = file.GetPosition();
    if (start == MYFILE_INVALID_POSITION)
        return false;
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
    // The index as placeholders (each id twice), filled in once the offsets are known. A list of one
    // record knows its offset already (just after the index): its index is written as it stays, and the
    // file is written straight through (a file that only hashes its bytes cannot go back).
    const bool bIndexKnown = m_list.size() <= 1;
    for (CCampaignData* pCampaign : m_list)
    {
        SIndexEntry entry;
        entry.nId = pCampaign ? pCampaign->GetCampaignId() : -1;
        entry.nOffset = bIndexKnown ? static_cast<int32_t>(8 + 8 * m_list.size()) : entry.nId;
        ok = RECORD_Write(entry, file) && ok;
    }
    // Offsets by list position, so that each index entry names its own record.
    std::vector<int32_t> offsets;
    for (CCampaignData* pCampaign : m_list)
    {
        offsets.push_back(static_cast<int32_t>(file.GetPosition() - start));
        if (pCampaign)
            ok = pCampaign->Write(file) && ok;
        else
        {
            CCampaignData empty(-1);
            ok = empty.Write(file) && ok;
        }
    }
    if (bIndexKnown)
        return ok;
    const DWORD end = file.GetPosition();
    if (file.Seek(start + 8) == MYFILE_INVALID_POSITION)
        return false;
    size_t i = 0;
    for (CCampaignData* pCampaign : m_list)
    {
        SIndexEntry entry;
        entry.nId = pCampaign ? pCampaign->GetCampaignId() : -1;
        entry.nOffset = offsets[i++];
        ok = RECORD_Write(entry, file) && ok;
    }
    // Leave the position after the list, where a caller may go on writing.
    if (file.Seek(end) == MYFILE_INVALID_POSITION)
        return false;
    return ok;
}

bool CCampaignDataList::Read(CMyFile& file, const CIntSet* pWantedIds)
{
    Clear(true);
    const DWORD start = file.GetPosition();
    int32_t version = 0;
    if (start == MYFILE_INVALID_POSITION || !file.Read(version))
    {
        WLIB_NoteReadFailure("CCampaignDataList::Read: file ends early\n");
        return false;
    }
    if (version != OLD_VERSION && version != CURRENT_VERSION)
    {
        WLIB_NoteReadFailure("CCampaignDataList::Read: unknown version %d\n", version);
        return false;
    }
    int32_t count = 0;
    const uint32_t minEach = version == CURRENT_VERSION ? 8 + MIN_CAMPAIGN_RECORD : MIN_CAMPAIGN_RECORD;
    if (!file.Read(count) || count > MAX_CAMPAIGNS || !WLIB_CountFits(file, count, minEach))
    {
        WLIB_NoteReadFailure("CCampaignDataList::Read: bad count %d\n", count);
        return false;
    }

    auto readOne = [&file](int32_t nWhich) -> std::unique_ptr<CCampaignData> {
        auto pCampaign = std::make_unique<CCampaignData>(-1);
        if (!pCampaign->Read(file))
        {
            WLIB_NoteReadFailure("CCampaignDataList::Read: campaign record %d is damaged\n", nWhich);
            return nullptr;
        }
        return pCampaign;
    };
    auto fail = [this]() {
        Clear(true);
        return false;
    };

    if (version == OLD_VERSION)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto pCampaign = readOne(i);
            if (!pCampaign)
                return fail();
            if (!pWantedIds || pWantedIds->Contains(pCampaign->GetCampaignId()))
                m_list.push_back(pCampaign.release());
        }
        return true;
    }

    // Version 201: the index, then the records.
    const uint32_t size = file.GetSize();
    const uint32_t firstRecord = 8 + static_cast<uint32_t>(count) * 8;
    // The offsets are checked only where they are used (a read of the wanted ids): a list read whole
    // reads its records in order and never looks at them, and stored lists may hold 0 there.
    std::map<int32_t, int32_t> offsetById; // a later pair with the same id replaces an earlier one
    for (int32_t i = 0; i < count; ++i)
    {
        SIndexEntry entry;
        if (!RECORD_Read(entry, file))
            return fail(); // "index ends early", noted
        offsetById[entry.nId] = entry.nOffset;
    }

    if (!pWantedIds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto pCampaign = readOne(i);
            if (!pCampaign)
                return fail();
            m_list.push_back(pCampaign.release());
        }
        return true;
    }

    for (int32_t id : *pWantedIds) // ascending
    {
        auto it = offsetById.find(id);
        if (it == offsetById.end())
            continue;
        // A record lies after the index and inside the file.
        const int32_t offset = it->second;
        if (offset < 0 || static_cast<uint32_t>(offset) < firstRecord ||
            uint64_t{start} + static_cast<uint32_t>(offset) + MIN_CAMPAIGN_RECORD > size)
        {
            WLIB_NoteReadFailure("CCampaignDataList::Read: campaign %d has a bad offset %d\n", id, offset);
            return fail();
        }
        if (file.Seek(start + static_cast<uint32_t>(it->second)) == MYFILE_INVALID_POSITION)
            return fail();
        WLIB_Log(WLIB_LOG_TRACE, "Loading campaignid %d, offset%d\n", id, it->second);
        auto pCampaign = readOne(id);
        if (!pCampaign)
            return fail();
        WLIB_Log(WLIB_LOG_TRACE, "Loaded campaignid %d, it's real id was %d\n", id, pCampaign->GetCampaignId());
        m_list.push_back(pCampaign.release());
    }
    return true;
}

bool CAMPAIGN_ReadStartYear(const char* pszListFile, int32_t nCampaignId, int32_t& nYear)
{
    CRandomStreams own;
    CRandomScope scope(own);
    CMyFile file;
    if (!pszListFile || !file.Open(pszListFile, "rb"))
        return false;
    CIntSet wanted;
    wanted.Insert(nCampaignId);
    CCampaignDataList list;
    if (!list.Read(file, &wanted))
        return false;
    const CCampaignData* pCampaign = list.GetCampaign(nCampaignId);
    if (!pCampaign)
        return false;
    nYear = pCampaign->GetDate().GetYear();
    return true;
}
