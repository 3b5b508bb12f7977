// The sample data generator: a complete tree, the same bytes on every run.
#include "sampledata/BattlefieldData.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/Billboard.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"
#include "base/PathResolver.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "sampledata/CampaignSampleData.h"
#include "sampledata/OptionsData.h"
#include "shell/GameProfileList.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"

#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& file);

// The generator's runs of these tests run without AddressSanitizer's quarantine of freed memory. A whole
// tree is hundreds of large pictures: with the quarantine (256 MB) every new picture buffer is fresh
// memory, page faults and shadow clearing, about 40 % of a sanitized run's CPU time (46 s against 27 s
// of CPU for one run). The same writers run with the full options when the build's shared tree is
// generated (support/SampleDataCache.h), and every other check stays on here.
std::string GeneratorOptions()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + std::string(options && *options ? options : "") + ":quarantine_size_mb=0' ";
}

int Generate(const fs::path& dir, const char* flags = "")
{
    std::string command = GeneratorOptions() + "'" VELLGARD_SAMPLEDATA_EXE "' " + std::string(flags) + " '" + dir.string() + "'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files of a tree the generator writes, by their paths relative to it.
std::set<std::string> GeneratedFiles(const fs::path& dir)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        // The game's own log and timings are no files of the generator: a test that runs the game inside
        // the shared tree leaves them there.
        // Nor are the grid costs a campaign's preparation keeps beside the map's caches
        // (campaign/WorldGridCosts.h): whichever test first prepares a campaign there writes them.
        const std::string name = fs::relative(entry.path(), dir).string();
        if (name == "result.txt" || name == "timerdata.txt" ||
            entry.path().filename().string().rfind("wrld_data_GridCosts", 0) == 0)
            continue;
        files.insert(name);
    }
    return files;
}

// True when the two files hold the same bytes. Read through two buffers of a megabyte that every
// comparison reuses: holding both 200 MB trees in strings (allocated, filled and compared under the
// sanitizers) took most of the test's time besides the generator's run.
bool SameBytes(const fs::path& a, const fs::path& b)
{
    static std::vector<char> s_A(1 << 20), s_B(1 << 20);
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    struct stat sa{}, sb{};
    if (same)
        same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
    while (same)
    {
        const ssize_t na = ::read(fa, s_A.data(), s_A.size());
        if (na < 0)
        {
            same = false;
            break;
        }
        // the other file, to as many bytes (a short read is read on)
        ssize_t nb = 0;
        while (nb < na)
        {
            const ssize_t n = ::read(fb, s_B.data() + nb, static_cast<size_t>(na - nb));
            if (n <= 0)
                break;
            nb += n;
        }
        if (nb != na || std::memcmp(s_A.data(), s_B.data(), static_cast<size_t>(na)) != 0)
            same = false;
        if (na == 0)
            break;
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

// What tells two generated trees apart: the files only one holds and the files whose bytes differ,
// one line each ("only in A: ...", "only in B: ...", "differs: ..."); empty when they are the same.
std::vector<std::string> TreeDifferences(const fs::path& a, const fs::path& b)
{
    const std::set<std::string> inA = GeneratedFiles(a);
    const std::set<std::string> inB = GeneratedFiles(b);
    std::vector<std::string> differences;
    for (const std::string& name : inA)
        if (!inB.count(name))
            differences.push_back("only in " + a.string() + ": " + name);
        else if (!SameBytes(a / name, b / name))
            differences.push_back("differs: " + name);
    for (const std::string& name : inB)
        if (!inA.count(name))
            differences.push_back("only in " + b.string() + ": " + name);
    return differences;
}

// Among the longest tests under the sanitizers: a whole run of the generator (a tree of some 200 MB)
// compared file by file with the build's shared tree, then a run over it, since what it checks is the
// generator's whole output.
TEST(SampleData, WritesTheSameTreeEveryRun)
{
    fs::path base = fs::temp_directory_path() / ("vellgard-sampledata-" + std::to_string(::getpid()));
    fs::remove_all(base);
    // One run here, the other made the build's shared tree (in another process, another folder).
    fs::path shared;
    ASSERT_EQ(testdata::SharedSampleData(shared), 0);
    ASSERT_EQ(Generate(base / "a"), 0);
    EXPECT_EQ(TreeDifferences(base / "a", shared), std::vector<std::string>{});
    for (const char* name : {"data/cmn/cmn_data_EnglishTextDefs.map", "data/cmn/fonts/cmn_data_EnglishTextDefs.txt",
                             "images/menu/menu_bkgnd.bmp", "images/crd/crd_bkgnd.jpg",
                             "data/wrld/CampaignLong/wrld_data_BigLandPathmap15.bmp",
                             "data/wrld/CampaignLong/wrld_data_BigLandHighwaymap15Sea.bmp",
                             "data/bttl3d/terrain/WorldMaps/Port/Desert/Winter/vellgard_walls.txt"})
        EXPECT_TRUE(fs::is_regular_file(base / "a" / name)) << name;
    // A second run over an existing tree leaves it as it is.
    ASSERT_EQ(Generate(base / "a"), 0);
    EXPECT_EQ(TreeDifferences(base / "a", shared), std::vector<std::string>{});
    fs::remove_all(base);
}

// The pictures load through the game's own image reader, by their game paths.
TEST(SampleData, BackgroundsLoadAsFullScreenPictures)
{
    fs::path dir;
    ASSERT_EQ(testdata::SharedSampleData(dir), 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    for (int fileId : {FILEID_MENU_PICTURE, FILEID_CREDITS_PICTURE, FILEID_DUAL_PICTURE})
    {
        CMyImage image;
        const char* path = FILE_GetFileName(fileId);
        HRESULT hr = std::string(path).ends_with(".jpg") ? image.LoadJpg(path) : image.LoadBmp(path);
        EXPECT_EQ(hr, S_OK) << path;
        EXPECT_EQ(image.m_nWidth, 1024) << path;
        EXPECT_EQ(image.m_nHeight, 768) << path;
    }
    fs::current_path(old);
}

TEST(SampleData, VersionIsTheStampOfItsTree)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    const std::string version = testdata::GeneratorVersion();
    EXPECT_EQ(version.size(), 16u) << version;
    EXPECT_EQ(ReadText(tree / "sampledata.version"), version + "\n");
}

TEST(SampleData, RefusesAMissingArgument)
{
    int status = std::system("'" VELLGARD_SAMPLEDATA_EXE "' > /dev/null 2>&1");
    EXPECT_NE(WEXITSTATUS(status), 0);
    status = std::system("'" VELLGARD_SAMPLEDATA_EXE "' --force > /dev/null 2>&1");
    EXPECT_NE(WEXITSTATUS(status), 0);
    status = std::system("'" VELLGARD_SAMPLEDATA_EXE "' --fast /tmp/x > /dev/null 2>&1");
    EXPECT_NE(WEXITSTATUS(status), 0);
}

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A game folder the player has played in, as ./play leaves it: the generator runs again (after a
// rebuild that changed it) and must keep what the player made.
//
// The suite copies the sample tree once and plays in it there (the copy and its removal, 2,200 files,
// were a good part of each test's time besides the generator's run). Every file a test or the generator's
// run there can change (the stamp, the removed picture, the court's slot, the player's files) is kept as it
// was after the player's changes and put back before each test, so each test starts from the same
// folder, passes alone and in any order. The generator writes every other file with the same bytes
// (SampleData.WritesTheSameTreeEveryRun).
class SampleDataPlayedFolder : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Dir = fs::temp_directory_path() / ("vellgard-sampledata-played-" + std::to_string(::getpid()));
        s_Files.clear();
        s_bReady = false;
        fs::remove_all(s_Dir);
        const fs::path old = fs::current_path();
        fs::path tree;
        if (testdata::SharedSampleData(tree) != 0)
            return;
        // File by file: tests playing in the shared tree keep the world's cost tables there, each saved
        // through a temporary file renamed into place, so a file listed may be gone when it is copied.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec))
        {
            const fs::path target = s_Dir / it->path().lexically_relative(tree);
            std::error_code copyError;
            if (it->is_directory(copyError))
                fs::create_directories(target, copyError);
            else if (!fs::copy_file(it->path(), target, copyError) && fs::exists(it->path()))
                return;
        }
        if (ec)
            return;
        fs::current_path(s_Dir);
        CPathResolver::Get().ClearCache();
        s_bReady = PlayerChanges();
        if (s_bReady)
        {
            // The files the tests change, as the player left them (absent ones stay absent).
            for (const char* gamePath : {COptionsInfo::FILE_NAME, FILE_GetFileName(CGameProfileList::FILE_ID)})
                s_Files[fs::relative(CPathResolver::Get().Resolve(gamePath), s_Dir)];
            for (const char* file : {"sampledata.version", "images/menu/menu_bkgnd.bmp",
                                     "data/cmn/profile1/wrld_data_slot5_saved_game.ste",
                                     "data/cmn/profile1/save_game_slot5_info.slt", "data/cmn/profile2/saved.cmp",
                                     "screenshots/screen_menu-frame0.bmp", "result.txt"})
                s_Files[file];
            for (auto& [file, bytes] : s_Files)
                if (fs::exists(s_Dir / file))
                    bytes = ReadText(s_Dir / file);
        }
        fs::current_path(old);
        CPathResolver::Get().ClearCache();
    }

    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(s_Dir, ec);
    }

    // The player turns the music down and adds a profile; the game saves, logs and takes a picture.
    static bool PlayerChanges()
    {
        COptionsInfo options;
        if (!options.Load())
            return false;
        options.m_nMusicVolume = 1234;
        CGameProfileList profiles;
        if (!options.Save() || !profiles.Load() || !profiles.Add("Player") || !profiles.Save())
            return false;
        WriteText(s_Dir / "data/cmn/profile2/saved.cmp", "saved game");
        WriteText(s_Dir / "screenshots/screen_menu-frame0.bmp", "picture");
        WriteText(s_Dir / "result.txt", "log");
        return true;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_bReady) << "the played folder could not be made in " << s_Dir;
        m_Dir = s_Dir;
        for (const auto& [file, bytes] : s_Files)
        {
            if (bytes)
                WriteText(m_Dir / file, *bytes);
            else
                fs::remove(m_Dir / file);
        }
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir);
        CPathResolver::Get().ClearCache();
    }

    void TearDown() override
    {
        if (!m_OldDir.empty())
            fs::current_path(m_OldDir);
        CPathResolver::Get().ClearCache();
    }

    static int MusicVolume()
    {
        COptionsInfo options;
        EXPECT_TRUE(options.Load());
        return options.m_nMusicVolume;
    }

    static int ProfileCount()
    {
        CGameProfileList profiles;
        EXPECT_TRUE(profiles.Load());
        return profiles.GetCount();
    }

    void ExpectPlayersOtherFilesKept()
    {
        EXPECT_EQ(ReadText(m_Dir / "data/cmn/profile2/saved.cmp"), "saved game");
        EXPECT_EQ(ReadText(m_Dir / "screenshots/screen_menu-frame0.bmp"), "picture");
        EXPECT_EQ(ReadText(m_Dir / "result.txt"), "log");
    }

    fs::path m_Dir;
    fs::path m_OldDir;
    static inline fs::path s_Dir;
    static inline bool s_bReady = false;
    static inline std::map<fs::path, std::optional<std::string>> s_Files;
};

// The generator changed (another version stamp): the sample data is written again, the player's
// options, profiles, saved games, screenshots and log stay.
TEST_F(SampleDataPlayedFolder, ANewGeneratorKeepsThePlayersFiles)
{
    WriteText(m_Dir / "sampledata.version", "an older generator\n");
    fs::remove(m_Dir / "images/menu/menu_bkgnd.bmp");
    // The player saved over the court's slot.
    WriteText(m_Dir / "data/cmn/profile1/wrld_data_slot5_saved_game.ste", "his game");
    WriteText(m_Dir / "data/cmn/profile1/save_game_slot5_info.slt", "his slot");
    ASSERT_EQ(Generate(m_Dir), 0);
    EXPECT_EQ(ReadText(m_Dir / "data/cmn/profile1/wrld_data_slot5_saved_game.ste"), "his game");
    EXPECT_EQ(ReadText(m_Dir / "data/cmn/profile1/save_game_slot5_info.slt"), "his slot");
    EXPECT_TRUE(fs::exists(m_Dir / "images/menu/menu_bkgnd.bmp"));
    EXPECT_NE(ReadText(m_Dir / "sampledata.version"), "an older generator\n");
    EXPECT_EQ(MusicVolume(), 1234);
    EXPECT_EQ(ProfileCount(), 2);
    ExpectPlayersOtherFilesKept();
}

// The same generator again (every ./play): nothing is written at all.
TEST_F(SampleDataPlayedFolder, TheSameGeneratorWritesNothing)
{
    fs::remove(m_Dir / "images/menu/menu_bkgnd.bmp");
    ASSERT_EQ(Generate(m_Dir), 0);
    EXPECT_FALSE(fs::exists(m_Dir / "images/menu/menu_bkgnd.bmp"));
    EXPECT_EQ(MusicVolume(), 1234);
    EXPECT_EQ(ProfileCount(), 2);
    ExpectPlayersOtherFilesKept();
}

// The generated tree holds the court's saved game in the default profile's last slot (a game the
// player saved there stays: ANewGeneratorKeepsThePlayersFiles).
TEST_F(SampleDataPlayedFolder, TheCourtWaitsInTheLastSlot)
{
    CSavedGameSlotInfo info;
    ASSERT_TRUE(info.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT)));
    EXPECT_STREQ(info.m_SlotName.GetString(), "The Court (sample)");
    CCampaignDataList list;
    CMyFile in;
    ASSERT_TRUE(FILE_OpenById(in, CSavedGameSlotInfo::GetSavedCampaignFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT), "rb"));
    ASSERT_TRUE(list.Read(in));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.GetCampaign(SAMPLE_COURT_CAMPAIGN), nullptr);
    list.Clear(true);
}

// --force writes every generated file again, the options and profile list with their defaults; the
// files the generator never makes stay.
TEST_F(SampleDataPlayedFolder, ForceResetsOptionsAndProfiles)
{
    ASSERT_EQ(Generate(m_Dir, "--force"), 0);
    EXPECT_EQ(MusicVolume(), COptionsInfo().m_nMusicVolume);
    EXPECT_EQ(ProfileCount(), 1);
    ExpectPlayersOtherFilesKept();
}

// The battlefield geometry loads through the game's own readers: the terrain mesh list and OBJ, the
// building mesh list, the creature's four frames sharing their faces, and a figure billboard cut from a
// unit sheet through its shrink data.
TEST(SampleData, BattlefieldMeshesAndBillboardsLoad)
{
    fs::path dir;
    ASSERT_EQ(testdata::SharedSampleData(dir), 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    CPathResolver::Get().ClearCache();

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
                                         FILE_GetFileName(FILEID_UNIT_SET_ROME_HEAVY_INFANTRY)),
              0);
    EXPECT_EQ(figures.m_nRows, 5);
    EXPECT_EQ(figures.m_nColumns, 85);
    EXPECT_GT(figures.m_CellRects[0].right - figures.m_CellRects[0].left, 0);

    fs::current_path(old);
}
// The battlefield's surroundings: the altitude map follows the terrain mesh (raised as the battlefield
// places it) within one grey step, and the water and sky pictures load.
TEST(SampleData, BattlefieldAltitudeMapFollowsTheTerrain)
{
    fs::path dir;
    ASSERT_EQ(testdata::SharedSampleData(dir), 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    CPathResolver::Get().ClearCache();

    CAltitudeMap3D map(6000);
    EXPECT_TRUE(map.LoadData("data\\bttl3d\\terrain\\sample_altitude.bmp"));
    ASSERT_FALSE(map.m_Image.IsEmpty());
    EXPECT_EQ(map.m_Image.GetWidth(), 257);
    EXPECT_EQ(map.m_Image.GetHeight(), 257);
    EXPECT_EQ(map.m_Image.GetFormat(), MYIMAGE_FORMAT_PAL8);

    CMeshList terrain;
    CMyFile file;
    ASSERT_TRUE(file.Open("data\\bttl3d\\terrain\\sample_terrain.bvm", "rb"));
    ASSERT_EQ(terrain.Read(file), 1);
    file.Close();
    const CFrameData* frame = terrain.Find(0)->GetFrame(0);
    ASSERT_NE(frame, nullptr);
    const float step = 3000.0f / 255.0f;
    for (size_t i = 0; i < frame->m_Vertices.size(); i += 97)
    {
        const CVec3f& v = frame->m_Vertices[i];
        const float h = map.GetAltitude(CPt2i(static_cast<int32_t>(v.x), static_cast<int32_t>(v.z)), true);
        EXPECT_NEAR(h, v.y + SAMPLE_TERRAIN_LIFT, step) << "at " << v.x << ", " << v.z;
    }

    for (const char* path :
         {"images\\bttl\\terrain\\sample_water.bmp", "images\\bttl\\terrain\\sample_sky_top.bmp",
          "images\\bttl\\terrain\\sample_sky_north.bmp", "images\\bttl\\terrain\\sample_sky_west.bmp"})
    {
        CMyImage picture;
        EXPECT_EQ(picture.LoadBmp(path), S_OK) << path;
    }
    fs::current_path(old);
}
} // namespace
