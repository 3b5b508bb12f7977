/*
 * Checks how a command line becomes a start mode and a record for it, and how the program's
 * arguments are joined into such a line. A table of cases runs through one parameterised test,
 * which picks the payload type to inspect by the expected mode. Separate tests read the usage text
 * from the log after a refused line and check which quotes the joining puts back.
 */
#include "shell/Battle3DData.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiJoinInfo.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Reads up to the first zero, or the whole array if there is none, so a completely filled buffer
// is handled too. The cast keeps ASCII text unchanged.
template <size_t N> std::string Narrow(const std::array<char16_t, N>& text)
{
    std::string s;
    for (char16_t c : text)
    {
        if (!c)
            break;
        s += static_cast<char>(c);
    }
    return s;
}

// One line and what it must give. When valid is false the remaining fields are ignored, and modes
// without a payload use only modeId.
struct CommandLineCase
{
    const char* line;
    bool valid;
    int modeId;
    const char* name;
    const char* address; // join only; a replay's name
    const char* port;
};

class CommandLineGrammar : public ShellTest, public ::testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(CommandLineGrammar, ParsesAsTheGameExpects)
{
    const CommandLineCase& c = GetParam();
    CPrevModeData* record = nullptr;
    int modeId = -1;
    bool ok = GAME_ParseCommandLine(c.line, &record, &modeId);
    // Takes ownership before the first ASSERT, so the record is freed even when a check leaves the
    // test early.
    std::unique_ptr<CPrevModeData> owned(record);
    ASSERT_EQ(ok, c.valid);
    if (!c.valid)
    {
        // A refused line must not hand out a record, so the caller has nothing to free.
        EXPECT_EQ(record, nullptr);
        return;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(modeId, c.modeId);
    if (c.modeId == MODE_MULTI_CREATE)
    {
        auto* info = dynamic_cast<CMultiHostInfo*>(record->m_pModeData);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Narrow(info->m_szPlayerName), c.name);
        EXPECT_EQ(Narrow(info->m_szPort), c.port);
    }
    else if (c.modeId == MODE_MULTI_CONNECT)
    {
        auto* info = dynamic_cast<CMultiJoinInfo*>(record->m_pModeData);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Narrow(info->m_szPlayerName), c.name);
        EXPECT_EQ(Narrow(info->m_szAddress), c.address);
        EXPECT_EQ(Narrow(info->m_szPort), c.port);
    }
    else if (c.modeId == MODE_BATTLE3D)
    {
        auto* info = dynamic_cast<CBattle3DData*>(record->m_pModeData);
        ASSERT_NE(info, nullptr);
        // A replay from the command line is played back and must not be recorded again at the same
        // time.
        EXPECT_TRUE(info->m_Info.m_bPlayback);
        EXPECT_FALSE(info->m_Info.m_bRecord);
        EXPECT_STREQ(info->m_Info.GetReplayName(), c.address);
    }
    else
    {
        EXPECT_EQ(record->m_pModeData, nullptr);
    }
}

// Several rows pin down how input is cut. Names keep 10 characters, ports 9 and addresses 20, so
// "192.168.100.200.300.400.5" ends after "300.". A port stops at the first character that is no
// digit: "80a0" gives "80". An address stops at a letter, yet the port after the colon is still
// read. With both -host and -join, hosting wins. An unclosed quote lets the name run on into
// "-join ", and that option still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGrammar,
    ::testing::Values(
        CommandLineCase{"", true, MODE_OPENING_VIDEO, "", "", ""},
        CommandLineCase{"-host 800", true, MODE_MULTI_CREATE, "", "", "800"},
        CommandLineCase{"-host", true, MODE_MULTI_CREATE, "", "", ""},
        CommandLineCase{"-join 10.0.0.5:801 -playersName \"abc\"", true, MODE_MULTI_CONNECT, "abc", "10.0.0.5", "801"},
        CommandLineCase{"-playersName \"abc\"", false, 0, "", "", ""},
        CommandLineCase{"-nonsense", false, 0, "", "", ""},
        CommandLineCase{"-host -join 1.2.3.4", true, MODE_MULTI_CREATE, "", "", ""},
        CommandLineCase{"-host 800 -playersName \"abcdefghijklmno\"", true, MODE_MULTI_CREATE, "abcdefghij", "", "800"},
        CommandLineCase{"-host 1234567890123", true, MODE_MULTI_CREATE, "", "", "123456789"},
        CommandLineCase{"-host 80a0", true, MODE_MULTI_CREATE, "", "", "80"},
        CommandLineCase{"-join 1.2.x.4:55", true, MODE_MULTI_CONNECT, "", "1.2.", "55"},
        CommandLineCase{"-join 192.168.100.200.300.400.5", true, MODE_MULTI_CONNECT, "", "192.168.100.200.300.", ""},
        CommandLineCase{"-join", true, MODE_MULTI_CONNECT, "", "", ""},
        CommandLineCase{"-playersName \"Zed -join 5.6.7.8", true, MODE_MULTI_CONNECT, "Zed -join ", "5.6.7.8", ""},
        // -replay NAME: mode 4 plays data\bttl3d\replays\NAME.rpd; names that could leave the folder are refused.
        CommandLineCase{"-replay skirmish", true, MODE_BATTLE3D, "", "skirmish", ""},
        CommandLineCase{"-replay \"last stand\"", true, MODE_BATTLE3D, "", "last stand", ""},
        CommandLineCase{"-replay ../x", false, 0, "", "", ""},
        CommandLineCase{"-replay sub\\x", false, 0, "", "", ""},
        CommandLineCase{"-replay a/b", false, 0, "", "", ""},
        CommandLineCase{"-replay", false, 0, "", "", ""},
        CommandLineCase{"-replay \"tab\there\"", false, 0, "", "", ""}));

TEST_F(ShellTest, InvalidCommandLineWritesTheUsageText)
{
    CPrevModeData* record = nullptr;
    int modeId = 0;
    EXPECT_FALSE(GAME_ParseCommandLine("-playersName \"abc\"", &record, &modeId));
    // The log is closed first so that its text is in the file before it is read.
    WLIB_CloseLog();
    std::string log = ReadFile("result.txt");
    EXPECT_NE(log.find("The cmd line '-playersName \"abc\"' is invalid.\nValid Parameters:\n\t-host [port number to host "
                       "on]\n\t-playersName \"name\" (quotes required)\n\t-join [ip address of hosted game(s)][:port "
                       "number of hosted game(s) (note the colon at the start of the port number)]\n"),
              std::string::npos)
        << log;
}

// The shell removes quotes before the program sees its arguments, but the parser requires them
// around a player name. Joining adds them there and around a replay name with a space. A name that
// still has its quotes does not get a second pair, and the program's own name is left out.
TEST(JoinCommandLine, GivesThePlayerNameItsQuotesBack)
{
    const char* argv1[] = {"vellgard", "-host", "800", "-playersName", "abc"};
    EXPECT_EQ(GAME_JoinCommandLine(5, argv1), "-host 800 -playersName \"abc\"");
    const char* argv2[] = {"vellgard"};
    EXPECT_EQ(GAME_JoinCommandLine(1, argv2), "");
    const char* argv3[] = {"vellgard", "-join", "1.2.3.4:20000", "-playersName", "\"x\""};
    EXPECT_EQ(GAME_JoinCommandLine(5, argv3), "-join 1.2.3.4:20000 -playersName \"x\"");
    const char* argv4[] = {"vellgard", "-replay", "last stand"};
    EXPECT_EQ(GAME_JoinCommandLine(3, argv4), "-replay \"last stand\"");
}
} // namespace
