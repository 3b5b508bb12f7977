// Damaged and missing start-up files on the sample data: the game names the file on standard error,
// in the one fatal line when it cannot go on, in one line per file when it goes on without it.
#include "FrontEndFixture.h"

#include "base/FileProblems.h"
#include "base/PathResolver.h"
#include "engine/FontManager.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The font the intro draws its caption with, whose files the font cases damage.
int DefaultFontIndex()
{
    for (int i = 0; i < 30; ++i)
        if (std::strcmp(g_FontNames[i], "Default") == 0)
            return i;
    return 0;
}

std::string LookupPath()
{
    return FILE_GetFileName(FILEID_FONT_LOOKUP_FIRST + DefaultFontIndex());
}

std::string FontPicturePath()
{
    return FILE_GetFileName(FILEID_FONT_IMAGE_FIRST + DefaultFontIndex());
}

enum class EDamage
{
    CutShort, // the file keeps its first bytes only
    Garbage,  // the file holds bytes of no known form
    Missing,
};

struct DamageCase
{
    const char* name;
    std::string (*path)();
    EDamage damage;
    bool fatal;            // the game cannot go on
    const char* expected;  // what the line says after the path
};

const DamageCase kCases[] = {
    {"IntroBackgroundCutShort", [] { return std::string("images\\intro\\intro_bkgnd.bmp"); }, EDamage::CutShort, true,
     " is damaged ("},
    {"IntroBackgroundMissing", [] { return std::string("images\\intro\\intro_bkgnd.bmp"); }, EDamage::Missing, true,
     " is missing"},
    {"FontLookupGarbage", LookupPath, EDamage::Garbage, false, " is damaged or lists no glyph; ignored"},
    {"FontPictureCutShort", FontPicturePath, EDamage::CutShort, false, " is damaged ("},
    {"TextFileCutShort", [] { return std::string(FILE_GetFileName(FILEID_LOCAL_TEXTS)); }, EDamage::CutShort, false,
     " is damaged (it ends without its closing LUID_SPECIAL_BITMAP_FONT_DEF entry)"},
    {"OptionsFileGarbage", [] { return std::string("data\\cmn\\cmn_data_option_settings.opt"); }, EDamage::Garbage,
     false,
     " is damaged (an unknown version, cut short or values out of range); kept as "
     "cmn_data_option_settings.opt.damaged; the default options are used"},
    {"IntroMusicCutShort", [] { return std::string(FILE_GetFileName(FILEID_INTRO_MUSIC)); }, EDamage::CutShort, false,
     " is damaged (not a RIFF WAVE file the game reads); ignored"},
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFiles : public FrontEndTest, public testing::WithParamInterface<DamageCase>
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WLIB_ResetFileProblems();
        // Fonts stay loaded for the program's life: drop those of earlier tests so that this one loads
        // its own.
        g_FontManager.m_Fonts.DeleteAll(true);
        GAME_BuildFontFileMaps();
    }

    static void Damage(const std::string& gamePath, EDamage damage)
    {
        const std::string host = CPathResolver::Get().Resolve(gamePath.c_str());
        std::vector<char> bytes;
        {
            std::ifstream in(host, std::ios::binary);
            ASSERT_TRUE(in.good()) << host;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (damage == EDamage::Missing)
        {
            RemoveFile(gamePath.c_str());
            return;
        }
        if (damage == EDamage::CutShort)
            bytes.resize(bytes.size() / 3);
        else
            bytes.assign({'\x09', '\x00', '\x00', '\x00', 'd', 'a', 'm', 'a', 'g', 'e', 'd'});
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_P(DamagedFiles, OneLineNamesTheFile)
{
    const DamageCase& c = GetParam();
    const std::string path = c.path();
    Damage(path, c.damage);

    testing::internal::CaptureStderr();
    const HRESULT hr = StartShell(2, true);
    if (SUCCEEDED(hr))
    {
        Frame(); // the first frame draws the caption, which loads its font
        Frame();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(FAILED(hr), c.fatal) << err;
    const std::vector<std::string> lines = Lines(err);
    int naming = 0;
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.rfind("vellgard: ", 0), 0u) << line;
        if (line.find(path + c.expected) != std::string::npos)
            ++naming;
        EXPECT_EQ(line.find("result.txt"), std::string::npos) << line;
    }
    EXPECT_EQ(naming, 1) << err;
    EXPECT_EQ(lines.size(), 1u) << err;
    if (c.fatal && !lines.empty())
    {
        EXPECT_NE(lines[0].find("the first game mode could not start"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(StartUp, DamagedFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Sound files and pictures that are sound say nothing.
TEST_F(FrontEndTest, WholeSampleDataSaysNothing)
{
    WLIB_ResetFileProblems();
    testing::internal::CaptureStderr();
    ASSERT_EQ(StartShell(2, true), S_OK);
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
} // namespace

// The fatal line and the once-per-file line themselves.
TEST(FileProblems, NotedProblemIsTakenOnceAndIgnoredFilesAreToldOnce)
{
    WLIB_ResetFileProblems();
    EXPECT_EQ(WLIB_TakeFileProblem(), "");
    WLIB_NoteFileProblem("images\\a.bmp", "is missing");
    WLIB_NoteFileProblem("images\\b.bmp", "is damaged (cut)");
    EXPECT_EQ(WLIB_TakeFileProblem(), "images\\b.bmp is damaged (cut)");
    EXPECT_EQ(WLIB_TakeFileProblem(), "");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(WLIB_ReportIgnoredFile("data\\x.opt", "is damaged", "ignored, the default options are used"));
    EXPECT_FALSE(WLIB_ReportIgnoredFile("data\\x.opt", "is damaged"));
    EXPECT_TRUE(WLIB_ReportIgnoredFile("data\\y.luf", "is missing"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vellgard: data\\x.opt is damaged; ignored, the default options are used\n"
              "vellgard: data\\y.luf is missing; ignored\n");
    WLIB_ResetFileProblems();
}
