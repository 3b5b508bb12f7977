// A test that runs inside the build's shared sample tree (tests/support/SampleDataCache.h) as its game
// folder: the working folder is the tree during the test, and the path cache and the person name lists
// are cleared on the way in and out.
#pragma once

#include "support/SampleDataCache.h"

#include "base/PathResolver.h"
#include "people/PersonNameLists.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testdata
{
class InSampleTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SharedSampleData(m_Tree), 0);
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Tree);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    void TearDown() override
    {
        CPersonNameLists::Reset();
        std::filesystem::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }

    std::filesystem::path m_Tree;
    std::filesystem::path m_Old;
};
} // namespace testdata
