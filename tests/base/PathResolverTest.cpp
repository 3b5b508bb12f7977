// The game folder's path resolver: documented Windows paths onto the host's case-sensitive folders.
#include "base/PathResolver.h"

#include "base/MyFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using rt::Bytes;
using rt::ReadAll;
using rt::TempFolder;

namespace
{

class PathResolverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.MakeFile("Data/Cmn/cmn_data_Option_Settings.OPT", {1});
        m_folder.MakeFile("Data/Cmn/fonts/Font0.luf", {2});
        m_folder.MakeFile("images/CMN/x.bmp", {3});
        m_folder.Enter();
    }
    std::string Resolve(const char* path) { return CPathResolver::Get().Resolve(path); }

    TempFolder m_folder;
};

TEST_F(PathResolverTest, DocumentedPathsFindTheFilesWhateverTheirCase)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"data\\cmn\\cmn_data_option_settings.opt", "Data/Cmn/cmn_data_Option_Settings.OPT"},
        {"DATA\\CMN\\FONTS\\FONT0.LUF", "Data/Cmn/fonts/Font0.luf"},
        {"data/cmn/fonts/font0.luf", "Data/Cmn/fonts/Font0.luf"},
        {".\\Images\\cmn\\X.BMP", "images/CMN/x.bmp"},
        {"data\\\\cmn\\.\\fonts\\..\\CMN_DATA_OPTION_SETTINGS.OPT", "Data/Cmn/cmn_data_Option_Settings.OPT"},
        // what does not exist keeps the given spelling, below the part that exists
        {"data\\cmn\\Missing\\New.File", "Data/Cmn/Missing/New.File"},
        {"screenshots\\screen_a-frame1.bmp", "screenshots/screen_a-frame1.bmp"},
        {"data", "Data"},
        {".", "."},
        {"..\\elsewhere", "../elsewhere"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Resolve(path), expected) << path;
}

TEST_F(PathResolverTest, AnExactMatchWinsOverOtherCases)
{
    m_folder.MakeFile("twin/readme.txt", {1});
    m_folder.MakeFile("twin/README.txt", {2});
    CPathResolver::Get().ClearCache();
    EXPECT_EQ(Resolve("twin\\README.txt"), "twin/README.txt");
    EXPECT_EQ(Resolve("twin\\readme.txt"), "twin/readme.txt");
    EXPECT_EQ(Resolve("twin\\ReadMe.TXT"), "twin/README.txt"); // the first in byte order
}

TEST_F(PathResolverTest, AbsolutePathsAreKeptAndMatched)
{
    const std::string base = m_folder.Path().string();
    EXPECT_EQ(Resolve((base + "/DATA/cmn/FONTS/font0.LUF").c_str()), base + "/Data/Cmn/fonts/Font0.luf");
    EXPECT_EQ(Resolve((base + "/data/none.bin").c_str()), base + "/Data/none.bin");
    EXPECT_EQ(Resolve("/"), "/");
}

TEST_F(PathResolverTest, FilesOpenThroughTheResolver)
{
    CMyFile file;
    ASSERT_TRUE(file.Open("DATA\\CMN\\CMN_DATA_OPTION_SETTINGS.OPT", "rb"));
    uint8_t b = 0;
    EXPECT_TRUE(file.Read(b));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(file.GetHostPath(), "Data/Cmn/cmn_data_Option_Settings.OPT");
    file.Close();

    // overwriting an existing file keeps its spelling: no second file appears
    ASSERT_TRUE(file.Open("data\\cmn\\CMN_DATA_OPTION_SETTINGS.opt", "wb"));
    file.Write(uint8_t{9});
    EXPECT_EQ(file.Close(), TRUE);
    EXPECT_EQ(ReadAll(m_folder / "Data/Cmn/cmn_data_Option_Settings.OPT"), (Bytes{9}));
    EXPECT_EQ(m_folder.List("Data/Cmn"), (std::vector<std::string>{"cmn_data_Option_Settings.OPT", "fonts"}));
}

TEST_F(PathResolverTest, WritesCreateMissingFoldersWithTheDocumentedSpelling)
{
    CMyFile file;
    ASSERT_TRUE(file.Open("data\\Profiles\\Anna\\Slot1.slt", "wb"));
    file.Write(int32_t{1});
    EXPECT_EQ(file.Close(), TRUE);
    EXPECT_EQ(m_folder.List("Data"), (std::vector<std::string>{"Cmn", "Profiles"}));
    EXPECT_EQ(m_folder.List("Data/Profiles/Anna"), (std::vector<std::string>{"Slot1.slt"}));

    // the game reads it back under any case
    ASSERT_TRUE(file.Open("DATA\\PROFILES\\anna\\SLOT1.SLT", "rb"));
    EXPECT_EQ(file.GetSize(), 4u);

    // a read never creates folders
    CMyFile missing;
    EXPECT_FALSE(missing.Open("nowhere\\deep\\file.bin", "rb"));
    EXPECT_EQ(m_folder.List(), (std::vector<std::string>{"Data", "images"}));

    std::string host;
    EXPECT_TRUE(CPathResolver::Get().CreateFolders("Screenshots", &host));
    EXPECT_EQ(host, "Screenshots");
    EXPECT_TRUE(CPathResolver::Get().CreateFolders("screenshots\\Sub"));
    EXPECT_EQ(m_folder.List("Screenshots"), (std::vector<std::string>{"Sub"}));
}

TEST_F(PathResolverTest, AFileInTheWayOfAFolderFailsTheWrite)
{
    CMyFile file;
    EXPECT_FALSE(file.Open("data\\cmn\\cmn_data_option_settings.opt\\inner.bin", "wb"));
    EXPECT_TRUE(file.IsFailed());
    EXPECT_FALSE(file.Open("data\\cmn", "wb")); // a folder cannot be written as a file
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "Data/Cmn"));
}

TEST_F(PathResolverTest, FolderListingsAreCachedAndRenewedOnChange)
{
    CPathResolver& resolver = CPathResolver::Get();
    resolver.ClearCache();
    Resolve("data\\cmn\\fonts\\font0.luf");
    const uint32_t nReads = resolver.GetListingReads();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Resolve("DATA\\CMN\\FONTS\\FONT0.LUF"), "Data/Cmn/fonts/Font0.luf");
    EXPECT_EQ(resolver.GetListingReads(), nReads);

    // a file the game creates through the resolver is found under any case right away
    EXPECT_EQ(Resolve("data\\cmn\\Created.Bin"), "Data/Cmn/Created.Bin");
    CMyFile file;
    ASSERT_TRUE(file.Open("data\\cmn\\Created.Bin", "wb"));
    file.Close();
    EXPECT_EQ(Resolve("data\\cmn\\CREATED.BIN"), "Data/Cmn/Created.Bin");

    // as is one another program put there, in a folder changed just now
    m_folder.MakeFile("Data/Cmn/Outside.Txt", {1});
    EXPECT_EQ(Resolve("data\\cmn\\outside.txt"), "Data/Cmn/Outside.Txt");

    // or in a folder untouched for long, whose listing is trusted until its time stamp moves
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(m_folder.Path() / "Data/Cmn/fonts", old);
    resolver.ClearCache();
    EXPECT_EQ(Resolve("data\\cmn\\fonts\\none.luf"), "Data/Cmn/fonts/none.luf");
    const uint32_t nBefore = resolver.GetListingReads();
    EXPECT_EQ(Resolve("data\\cmn\\fonts\\none.luf"), "Data/Cmn/fonts/none.luf");
    EXPECT_EQ(resolver.GetListingReads(), nBefore); // a miss in an unchanged folder reads nothing
    m_folder.MakeFile("Data/Cmn/fonts/Font1.LUF", {1});
    EXPECT_EQ(Resolve("data\\cmn\\fonts\\font1.luf"), "Data/Cmn/fonts/Font1.LUF");
}

TEST_F(PathResolverTest, ChangingTheCurrentFolderDoesNotConfuseTheCache)
{
    Resolve("data\\cmn\\fonts\\font0.luf");
    TempFolder other;
    other.MakeFile("data/cmn/FONTS/FONT0.LUF", {5});
    other.Enter();
    EXPECT_EQ(Resolve("data\\cmn\\fonts\\font0.luf"), "data/cmn/FONTS/FONT0.LUF");
    other.Leave();
    m_folder.Enter();
    EXPECT_EQ(Resolve("data\\cmn\\fonts\\font0.luf"), "Data/Cmn/fonts/Font0.luf");
}

TEST_F(PathResolverTest, Windows1252NamesBecomeUtf8HostNames)
{
    CMyFile file;
    ASSERT_TRUE(file.Open("profiles\\Bj\xF6rn\\\x80.txt", "wb"));
    file.Write(uint8_t{1});
    EXPECT_EQ(file.Close(), TRUE);
    EXPECT_EQ(m_folder.List("profiles"), (std::vector<std::string>{"Bj\xC3\xB6rn"}));
    EXPECT_EQ(m_folder.List("profiles/Bj\xC3\xB6rn"), (std::vector<std::string>{"\xE2\x82\xAC.txt"}));
    // upper case of o-diaeresis finds it
    EXPECT_EQ(Resolve("PROFILES\\BJ\xD6RN\\\x80.TXT"), "profiles/Bj\xC3\xB6rn/\xE2\x82\xAC.txt");
}

TEST(PathResolverFold, NamesCompareAsWindowsCompares)
{
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"abc.TXT", false, "ABC.TXT"},
        {"\xE9t\xE9", false, "\xC9T\xC9"},          // Windows-1252 e-acute
        {"\x9A\x9C\x9E\xFF", false, "\x8A\x8C\x8E\x9F"}, // s/oe/z caron, y diaeresis
        {"\xF7\xDF", false, "\xF7\xDF"},            // division sign and sharp s have no upper case
        {"\xC3\xA9t\xC3\xA9", true, "\xC9T\xC9"},   // the same name as a UTF-8 host name
        {"\xE2\x82\xAC", true, "\x80"},             // the euro sign
        {"bad\xFFutf8", true, "BAD\xFFUTF8"},       // host bytes that are no UTF-8: ASCII folds only
        {"\xE4\xB8\xAD", true, "\xE4\xB8\xAD"},     // a character Windows-1252 lacks
    };
    for (const auto& [name, host, expected] : cases)
        EXPECT_EQ(CPathResolver::FoldName(name, host), expected) << name;
    EXPECT_EQ(CPathResolver::Cp1252ToUtf8("a\xE9\x80\x81"), "a\xC3\xA9\xE2\x82\xAC\xC2\x81");
}

// Names read from data files stay inside the folder the game keeps such files in.
TEST(DataFileName, NamesStayInsideTheirFolder)
{
    struct Case
    {
        const char* name;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {"grass.bmp", "data\\terrain\\grass.bmp"},
        {"rock\\cliff.bmp", "data\\terrain\\rock\\cliff.bmp"},
        {"rock/cliff.bmp", "data\\terrain\\rock/cliff.bmp"},
        {".\\grass.bmp", "data\\terrain\\.\\grass.bmp"},
        {"...bmp", "data\\terrain\\...bmp"},
        {"a..b\\..c", "data\\terrain\\a..b\\..c"},
        {"", nullptr},
        {"..", nullptr},
        {"..\\..\\..\\..\\outside_altitude.bmp", nullptr},
        {"../outside.bmp", nullptr},
        {"rock\\..\\..\\outside.bmp", nullptr},
        {"rock\\..", nullptr},
        {"rock/../grass.bmp", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\windows\\x.bmp", nullptr},
        {"c:grass.bmp", nullptr},
        {"grass.bmp:stream", nullptr},
    };
    for (const Case& c : cases)
    {
        std::string path = "before";
        EXPECT_EQ(WLIB_JoinDataFileName("data\\terrain", c.name, "the test", path), c.expected != nullptr)
            << c.name;
        EXPECT_EQ(path, c.expected != nullptr ? c.expected : "") << c.name;
    }
    // Without a folder the name itself is the game path.
    std::string path;
    EXPECT_TRUE(WLIB_JoinDataFileName("", "sky.bmp", "the test", path));
    EXPECT_EQ(path, "sky.bmp");
    EXPECT_FALSE(WLIB_JoinDataFileName(nullptr, "..\\sky.bmp", "the test", path));
}

} // namespace
