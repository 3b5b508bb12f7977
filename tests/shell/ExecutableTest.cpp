// The game executable as a player starts it: exit codes and the lines it leaves behind.
#include "base/FolderLock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class ExecutableTest : public ::testing::Test
{
protected:
    // Runs the game headless in the test folder; returns its exit code.
    int RunGame(const std::string& arguments)
    {
        std::string command = "cd '" + m_Dir.string() + "' && VELLGARD_HEADLESS=1 '" VELLGARD_GAME_EXE "' " +
                              arguments + " > stdout.txt 2> stderr.txt";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Read(const char* name)
    {
        std::ifstream in(m_Dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    rt::TempFolder m_Folder;
    const fs::path m_Dir = m_Folder.Path();
};

TEST_F(ExecutableTest, InvalidCommandLineLogsTheUsageAndFails)
{
    EXPECT_NE(RunGame("-playersName '\"abc\"'"), 0);
    std::string log = Read("result.txt");
    EXPECT_NE(log.find("The cmd line '-playersName \"abc\"' is invalid.\nValid Parameters:\n\t-host"), std::string::npos)
        << log;
    EXPECT_FALSE(Read("stderr.txt").empty());
}

TEST_F(ExecutableTest, UnquotedPlayerNameIsQuotedForTheGame)
{
    EXPECT_NE(RunGame("-playersName abc"), 0);
    EXPECT_NE(Read("result.txt").find("The cmd line '-playersName \"abc\"' is invalid."), std::string::npos);
}

// Started outside a game folder: the player learns where the game looked and how to get a game folder.
TEST_F(ExecutableTest, MissingTextKeyFileIsAFatalStartupError)
{
    EXPECT_EQ(RunGame(""), 1);
    const std::string text = Read("stderr.txt");
    EXPECT_NE(text.find("cmn_data_EnglishTextDefs.map is missing"), std::string::npos) << text;
    EXPECT_NE(text.find("no game data in " + m_Dir.string()), std::string::npos) << text;
    EXPECT_NE(text.find("./play"), std::string::npos) << text;
}

TEST_F(ExecutableTest, DamagedTextKeyFileIsAFatalStartupError)
{
    fs::create_directories(m_Dir / "data/cmn");
    std::ofstream(m_Dir / "data/cmn/cmn_data_EnglishTextDefs.map", std::ios::binary) << "xy";
    EXPECT_EQ(RunGame(""), 1);
    const std::string text = Read("stderr.txt");
    EXPECT_NE(text.find("cmn_data_EnglishTextDefs.map in " + m_Dir.string() + " is damaged"), std::string::npos)
        << text;
}
// A second copy in a folder where the game runs says so and ends before it opens the first one's log.
TEST_F(ExecutableTest, ASecondCopyInTheSameFolderIsRefusedAndLeavesTheLogAlone)
{
    CFolderLock firstCopy; // the running game's lock, held by this process
    ASSERT_EQ(firstCopy.Acquire(m_Dir.string()), CFolderLock::EResult::Acquired);
    const std::string log = "the first copy's log\n";
    std::ofstream(m_Dir / "result.txt", std::ios::binary) << log;

    EXPECT_EQ(RunGame(""), 1);
    const std::string text = Read("stderr.txt");
    EXPECT_NE(text.find("the game already runs in this folder (" + m_Dir.string() + ")"), std::string::npos)
        << text;
    EXPECT_EQ(Read("result.txt"), log);

    // Once the first copy has ended, the next start goes as far as its data allows.
    firstCopy.Release();
    EXPECT_EQ(RunGame(""), 1);
    EXPECT_NE(Read("stderr.txt").find("cmn_data_EnglishTextDefs.map is missing"), std::string::npos);
}
} // namespace
