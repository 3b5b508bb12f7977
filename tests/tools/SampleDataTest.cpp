// The sample data generator: a complete tree, the same bytes on every run.
#include "base/MyImage.h"
#include "shell/filedefs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

int Generate(const fs::path& dir)
{
    std::string command = "'" VELLGARD_SAMPLEDATA_EXE "' '" + dir.string() + "'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        files[fs::relative(entry.path(), dir).string()] = s.str();
    }
    return files;
}

TEST(SampleData, WritesTheSameTreeEveryRun)
{
    rt::TempFolder folder;
    const fs::path base = folder.Path();
    ASSERT_EQ(Generate(base / "a"), 0);
    ASSERT_EQ(Generate(base / "b"), 0);
    auto a = Snapshot(base / "a");
    auto b = Snapshot(base / "b");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.count("data/cmn/cmn_data_EnglishTextDefs.map"));
    EXPECT_TRUE(a.count("data/cmn/fonts/cmn_data_EnglishTextDefs.txt"));
    EXPECT_TRUE(a.count("images/menu/menu_bkgnd.bmp"));
    EXPECT_TRUE(a.count("images/crd/crd_bkgnd.jpg"));
    // A second run over an existing tree leaves it as it is.
    ASSERT_EQ(Generate(base / "a"), 0);
    EXPECT_EQ(Snapshot(base / "a"), b);
}

// The pictures load through the game's own image reader, by their game paths.
TEST(SampleData, BackgroundsLoadAsFullScreenPictures)
{
    rt::TempFolder folder;
    ASSERT_EQ(Generate(folder.Path()), 0);
    folder.Enter();
    for (int fileId : {FILEID_MENU_PICTURE, FILEID_CREDITS_PICTURE, FILEID_DUAL_PICTURE})
    {
        CMyImage image;
        const char* path = FILE_GetFileName(fileId);
        HRESULT hr = std::string(path).ends_with(".jpg") ? image.LoadJpg(path) : image.LoadBmp(path);
        EXPECT_EQ(hr, S_OK) << path;
        EXPECT_EQ(image.m_nWidth, 1024) << path;
        EXPECT_EQ(image.m_nHeight, 768) << path;
    }
}

TEST(SampleData, RefusesAMissingArgument)
{
    int status = std::system("'" VELLGARD_SAMPLEDATA_EXE "' > /dev/null 2>&1");
    EXPECT_NE(WEXITSTATUS(status), 0);
}
} // namespace
