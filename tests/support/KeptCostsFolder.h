// A game folder of a suite's own, made the current folder while the suite runs, that holds the map-data
// caches' folder: there a campaign's preparation keeps the cost tables it floods
// (campaign/WorldGridCosts.h), as the runner and the world map do in the game folder, and a campaign
// prepared again (the same generated sizes and seeds, the same sample campaign in another test, the
// second runner of a side-by-side test) reads them instead of flooding once per city. Flooding is most of
// a campaign's preparation under the sanitizers. Outside such a folder the tables are flooded every time.
// The folder has the sample tree's name lists (data\cmn), as a game folder has.
#pragma once

#include "base/PathResolver.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testdata
{
class KeptCostsFolder
{
public:
    // Makes the folder (<temp>/vellgard-<name>-<pid>) and enters it; false when it could not. The
    // sample tree's data\cmn is linked into it: every person a campaign makes is named from the name
    // lists there, and without them none is made, so campaigns play here as in a game folder.
    bool Enter(const std::string& name)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path tree;
        if (SharedSampleData(tree) != 0)
            return false;
        m_Old = fs::current_path(ec);
        m_Folder = fs::temp_directory_path(ec) / ("vellgard-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder, ec);
        fs::create_directories(m_Folder / "data/wrld/CampaignLong", ec); // WORLDGRIDCOSTS_FOLDER
        if (!ec)
            fs::create_directory_symlink(fs::absolute(tree / "data" / "cmn"), m_Folder / "data" / "cmn", ec);
        if (!ec)
            fs::current_path(m_Folder, ec);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
        return !ec;
    }

    // Back to the folder before; the folder and the tables go.
    void Leave()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!m_Old.empty())
            fs::current_path(m_Old, ec);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
        if (!m_Folder.empty())
            fs::remove_all(m_Folder, ec);
        m_Old.clear();
        m_Folder.clear();
    }

private:
    std::filesystem::path m_Old;
    std::filesystem::path m_Folder;
};

// A suite whose tests play in such a folder (named after the suite), made when the suite starts.
class KeptCostsSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        s_bEntered = s_Folder.Enter(suite ? suite->name() : "suite");
    }
    static void TearDownTestSuite() { s_Folder.Leave(); }
    void SetUp() override { ASSERT_TRUE(s_bEntered) << "no game folder for the suite"; }

private:
    static inline KeptCostsFolder s_Folder;
    static inline bool s_bEntered = false;
};
} // namespace testdata
