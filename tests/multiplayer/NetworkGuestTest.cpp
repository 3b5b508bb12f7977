// A second copy of the game in a game folder where the game runs: refused unless it starts network play,
// then the folder's network guest, which logs to a file of its own, writes only the network game's
// exchange files and stays on network play's screens.
#include "base/FolderLock.h"
#include "base/MyFile.h"
#include "base/WriteFilter.h"
#include "shell/ModeIds.h"
#include "shell/NetworkGuest.h"
#include "shell/OptionsInfo.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

TEST(NetworkGuest, OnlyACommandLineOfNetworkPlayMakesAGuest)
{
    const struct
    {
        const char* line;
        bool network;
    } cases[] = {
        {"-host 2400 -playersName \"A\"", true},
        {"-join 127.0.0.1:2400 -playersName \"B\"", true},
        {"-playersName \"B\" -join", true},
        {"", false},
        {"-playersName \"-join\"", false},
        {"-hosting", false},
        {"-windowed", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GAME_IsNetworkCommandLine(c.line), c.network) << c.line;
}

TEST(NetworkGuest, AGuestWritesOnlyTheNetworkGamesExchangeFiles)
{
    const struct
    {
        const char* path;
        bool allowed;
    } cases[] = {
        {"data\\cmn\\cmn_data_MultiplayerBattle.per", true},
        {"DATA/CMN/cmn_data_multiplayerbattle.per", true},
        {"data\\cmn\\cmn_data_Multiplay_OpponentWithArmyID2FormationLists.fed", true},
        {"data\\cmn\\cmn_data_CurrentFormationLists.fed", false},
        {"data\\cmn\\cmn_multiplay_playersName.mpn", false},
        {COptionsInfo::FILE_NAME, false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GAME_GuestMayWrite(c.path), c.allowed) << c.path;
}

TEST(NetworkGuest, AGuestStaysOnNetworkPlaysScreens)
{
    const struct
    {
        int current, next, expected;
    } cases[] = {
        {MODE_MULTI_CONNECT, MODE_MULTI_SETUP, MODE_MULTI_SETUP},
        {MODE_MULTI_SETUP, MODE_TCTC, MODE_TCTC},
        {MODE_TCTC, MODE_BATTLE3D, MODE_BATTLE3D},
        {MODE_BATTLE3D, MODE_AFBT, MODE_AFBT},
        {MODE_AFBT, MODE_MULTI_CONNECT, MODE_MULTI_CONNECT},
        {MODE_MULTI_CREATE, MODE_MULTI_CONNECT, MODE_MULTI_CONNECT},
        {MODE_TCTC, MODE_MENU, MODE_MULTI_CONNECT},  // a game called off
        {MODE_MULTI_SETUP, MODE_MENU, MODE_MULTI_CONNECT},
        {MODE_MULTI_CONNECT, MODE_MENU, MODE_QUIT}, // leaving network play ends the guest
        {MODE_AFBT, MODE_WORLD, MODE_MULTI_CONNECT},
        {MODE_BATTLE3D, MODE_QUIT, MODE_QUIT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GAME_GuestNextMode(c.current, c.next), c.expected) << c.current << " -> " << c.next;
}

// The filter as the file layer applies it: a refused write leaves the file as it was; an exchange file
// is written; without the guest every file is written again.
TEST(NetworkGuest, TheFileLayerRefusesTheGuestsOtherWrites)
{
    rt::TempFolder folder;
    folder.Enter();
    fs::create_directories("data/cmn");
    const char* const options = "data\\cmn\\options.bin";
    std::ofstream("data/cmn/options.bin", std::ios::binary) << "saved";
    GAME_SetNetworkGuest(true);
    ASSERT_TRUE(GAME_IsNetworkGuest());
    for (const char* mode : {"wb", "swb"})
    {
        CMyFile file;
        EXPECT_FALSE(file.Open(options, mode)) << mode;
        EXPECT_EQ(file.GetErrno(), EROFS) << mode;
    }
    {
        CMyFile file;
        EXPECT_TRUE(file.Open("data\\cmn\\cmn_data_MultiplayerBattle.per", "swb"));
        EXPECT_TRUE(file.Write(int32_t{7}) && file.Close());
    }
    GAME_SetNetworkGuest(false);
    EXPECT_TRUE(FILE_MayWrite(options));
    std::ifstream in("data/cmn/options.bin", std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "saved");
    EXPECT_TRUE(fs::exists("data/cmn/cmn_data_MultiplayerBattle.per"));
}

// The executable: a second copy with a network command line starts beside the first one (here the test
// holds the first one's lock) and logs to its own file, leaving the first one's log alone; a third one
// is refused.
class NetworkGuestExecutable : public ::testing::Test
{
protected:
    int RunGame(const std::string& arguments)
    {
        const std::string command = "cd '" + m_Dir.string() + "' && VELLGARD_HEADLESS=1 '" VELLGARD_GAME_EXE "' " +
                                    arguments + " > stdout.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(m_Dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    rt::TempFolder m_Folder;
    const fs::path m_Dir = m_Folder.Path();
};

TEST_F(NetworkGuestExecutable, ASecondCopyForNetworkPlayLogsApartAndAThirdIsRefused)
{
    CFolderLock firstCopy;
    ASSERT_EQ(firstCopy.Acquire(m_Dir.string()), CFolderLock::EResult::Acquired);
    const std::string log = "the first copy's log\n";
    std::ofstream(m_Dir / "result.txt", std::ios::binary) << log;

    // No game data here: the guest gets as far as its data allows, and says where it logs.
    EXPECT_EQ(RunGame("-join 127.0.0.1:2400 -playersName '\"B\"'"), 1);
    EXPECT_NE(Read("stderr.txt").find("this copy is for network play only and saves nothing"), std::string::npos)
        << Read("stderr.txt");
    EXPECT_NE(Read("result-guest.txt").find("cmn_data_EnglishTextDefs.map"), std::string::npos) << Read("result-guest.txt");
    EXPECT_EQ(Read("result.txt"), log);

    // A network copy while the guest runs (its lock held here too): refused, both logs left alone.
    CFolderLock guest;
    ASSERT_EQ(guest.Acquire(m_Dir.string(), GUEST_LOCK_FILE), CFolderLock::EResult::Acquired);
    const std::string guestLog = Read("result-guest.txt");
    EXPECT_EQ(RunGame("-host 2400"), 1);
    EXPECT_NE(Read("stderr.txt").find("the game already runs twice in this folder"), std::string::npos)
        << Read("stderr.txt");
    EXPECT_EQ(Read("result.txt"), log);
    EXPECT_EQ(Read("result-guest.txt"), guestLog);

    // Any other second copy is refused as before, and told how a second copy may run.
    EXPECT_EQ(RunGame(""), 1);
    EXPECT_NE(Read("stderr.txt").find("-host or -join for network play"), std::string::npos) << Read("stderr.txt");
}
} // namespace
