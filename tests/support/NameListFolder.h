// A small game folder holding the eleven person name lists under "data\cmn" (two names in each section),
// the working folder while the object lives. Persons a campaign makes (new generals, successors,
// children, spouses, visitors) are named from these lists, and without them none is made: a test of
// rules that make persons plays in such a folder.
#pragma once

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/PersonNameLists.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testdata
{
class NameListFolder
{
public:
    NameListFolder()
    {
        namespace fs = std::filesystem;
        static std::atomic<int> s_nSerial{0};
        m_Old = fs::current_path();
        m_Dir = fs::temp_directory_path() /
                ("vellgard-namelists-" + std::to_string(::getpid()) + "-" + std::to_string(++s_nSerial));
        fs::create_directories(m_Dir / "data" / "cmn");
        for (const char* pszFile : PERSON_NAME_LIST_FILES)
        {
            std::ofstream out(m_Dir / "data" / "cmn" / pszFile, std::ios::binary);
            for (const char* pszTitle : {"Personal Name Male", "Personal Name Female", "Family Name Male",
                                         "Family Name Female", "Other Name Male"})
                out << pszTitle << "\r\n--\r\n2\r\nAulus\r\nBrutus\r\n";
        }
        fs::current_path(m_Dir);
        CPersonNameLists::Reset();
    }
    ~NameListFolder()
    {
        CPersonNameLists::Reset();
        std::error_code ec;
        std::filesystem::current_path(m_Old, ec);
        std::filesystem::remove_all(m_Dir, ec);
    }
    NameListFolder(const NameListFolder&) = delete;
    NameListFolder& operator=(const NameListFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Dir; }
    const std::filesystem::path& OldFolder() const { return m_Old; }

    // Every city of the campaign in a region whose persons take names from a list (5, the Roman one):
    // cities made in memory have none (-1), and nobody can be named there.
    static void NameCities(CCampaignData& campaign, int32_t nRegion = 5)
    {
        for (CCastle* pCity : campaign.GetCastles())
            if (pCity)
                pCity->m_nRegion = nRegion;
    }

private:
    std::filesystem::path m_Old;
    std::filesystem::path m_Dir;
};
} // namespace testdata
