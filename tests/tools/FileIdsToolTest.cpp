// vellgard-fileids writes the reviewed listing of the file-id table.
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

std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shell parses the arguments, so callers quote paths and may add redirections. Gives the exit
// code, or -1 when the shell could not be started or did not exit normally.
int RunTool(const std::string& arguments)
{
    const int status = std::system(("'" VELLGARD_FILEIDS_EXE "' " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileIdsTool, WritesTheReviewedListing)
{
    // The process id keeps test processes running at once from writing the same file.
    const fs::path out = fs::temp_directory_path() / ("vellgard-fileids-" + std::to_string(::getpid()) + ".txt");
    ASSERT_EQ(RunTool("'" + out.string() + "'"), 0);
    const std::string expected = ReadWhole(fs::path(VELLGARD_FIXTURES) / "file_ids.txt");
    // ReadWhole gives an empty string for a missing file, which would equal an empty listing.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ReadWhole(out) == expected) << "the listing differs from tests/fixtures/file_ids.txt";
    fs::remove(out);
}

TEST(FileIdsTool, RefusesUnknownArguments)
{
    // An unknown option and a second argument both exit with 2.
    EXPECT_EQ(RunTool("--all > /dev/null 2>&1"), 2);
    EXPECT_EQ(RunTool("a b > /dev/null 2>&1"), 2);
}
} // namespace
