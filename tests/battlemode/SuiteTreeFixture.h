// Every test of a suite plays in one copy of the sample tree, made when the suite starts and removed when
// it ends: copying the tree is most of a mode-4 test's time. The tests only add files to it (a test's
// replay, the log), and none reads a file another writes, so each passes alone and in any order.
#pragma once

#include "shell/FrontEndFixture.h"

#include "base/PathResolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

class SuiteTreeTest : public FrontEndTest
{
protected:
    static void SetUpTestSuite()
    {
        FrontEndTest::SetUpTestSuite();
        const auto* suite = testing::UnitTest::GetInstance()->current_test_suite();
        s_SuiteTree = std::filesystem::path(testing::TempDir()) /
                      ("vellgard_suite_" + std::string(suite ? suite->name() : "battle3d") + "_" +
                       std::to_string(getpid()));
        std::filesystem::remove_all(s_SuiteTree);
        std::filesystem::create_directories(s_SuiteTree);
        if (s_nGenerated == 0)
            CopyTree(s_Cache, s_SuiteTree);
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_SuiteTree, ec);
    }
    // The shell's test set-up (platform, clock, the test's own empty folder), then the suite's tree as
    // the game folder in place of the test's folder.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(s_nGenerated, 0) << "the sample data generator failed";
        m_pFolder->Leave();
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(s_SuiteTree);
        m_Dir = s_SuiteTree;
        CPathResolver::Get().ClearCache();
    }
    // After the test's own tear-down (the shell stopped): back to the folder before.
    void TearDown() override
    {
        FrontEndTest::TearDown();
        if (!m_OldFolder.empty())
            std::filesystem::current_path(m_OldFolder);
        CPathResolver::Get().ClearCache();
    }

    std::filesystem::path m_OldFolder;
    static inline std::filesystem::path s_SuiteTree;
};
