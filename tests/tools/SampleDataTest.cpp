// The sample data generator: a complete tree, the same bytes on every run.
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "engine/3d/Billboard.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"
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

// The battlefield geometry loads through the game's own readers: the terrain mesh list and OBJ, the
// building mesh list, the creature's four frames sharing their faces, and a figure billboard cut from a
// unit sheet through its shrink data.
TEST(SampleData, BattlefieldMeshesAndBillboardsLoad)
{
    fs::path dir = fs::temp_directory_path() / ("vellgard-sampledata-3d-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_EQ(Generate(dir), 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);

    auto readList = [](const char* path, CMeshList& list)
    {
        CMyFile file;
        EXPECT_TRUE(file.Open(path, "rb")) << path;
        return list.Read(file);
    };
    CMeshList terrain;
    ASSERT_EQ(readList("data\\bttl3d\\terrain\\sample_terrain.bvm", terrain), 1);
    const CMesh* ground = terrain.Get(0);
    EXPECT_EQ(ground->m_nFaces, 48 * 48 * 2);
    EXPECT_EQ(ground->m_nVertices, 49 * 49);
    CMesh fromObj;
    fromObj.SetFrameCount(1);
    fromObj.LoadFrame("data\\bttl3d\\terrain\\sample_terrain.obj", 0);
    ASSERT_NE(fromObj.GetFrame(0), nullptr);
    EXPECT_EQ(fromObj.m_nFaces, ground->m_nFaces);
    EXPECT_FLOAT_EQ(fromObj.GetFrame(0)->m_BoxMin.x, -3000.0f);
    EXPECT_FLOAT_EQ(fromObj.GetFrame(0)->m_BoxMax.z, 3000.0f);

    CMeshList objects;
    ASSERT_EQ(readList("data\\bttl3d\\objs\\sample_objects.bvm", objects), 3);
    EXPECT_NE(objects.Find(3), nullptr);

    CMesh creature;
    creature.SetFrameCount(4);
    for (int f = 0; f < 4; ++f)
    {
        const std::string path = "data\\bttl3d\\objs\\Dorselmonster_fm" + std::to_string(f + 1) + ".obj";
        creature.LoadFrame(path.c_str(), f);
        ASSERT_NE(creature.GetFrame(f), nullptr) << path;
    }
    EXPECT_NE(creature.GetFrame(0)->m_Vertices, creature.GetFrame(1)->m_Vertices);

    CMyImage texture;
    EXPECT_EQ(texture.LoadBmp("images\\bttl\\terrain\\sample_grass.bmp"), S_OK);

    CBillboard figures;
    EXPECT_EQ(figures.LoadWithShrinkData("data\\bttl\\unit sets\\bttl_data_RomanHeavyInfantry.isd",
                                         FILE_GetFileName(7042)),
              0);
    EXPECT_EQ(figures.m_nRows, 5);
    EXPECT_EQ(figures.m_nColumns, 85);
    EXPECT_GT(figures.m_CellRects[0].right - figures.m_CellRects[0].left, 0);

    fs::current_path(old);
    fs::remove_all(dir);
}
} // namespace
