// The front end on the generated sample data: the build's shared sample data tree (generated once, see
// support/SampleDataCache.h) is copied into each test's own game folder, where the shell runs headless
// with a fake clock.
#pragma once

#include "ShellFixture.h"
#include "support/SampleDataCache.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Renderer.h"
#include "sampledata/OptionsData.h"
#include "shell/DDMode.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class FrontEndTest : public ShellTest
{
protected:
    static void SetUpTestSuite() { s_nGenerated = testdata::SharedSampleData(s_Cache); }

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(s_nGenerated, 0) << "the sample data generator failed";
        CopyTree(s_Cache, m_Dir);
        RemoveCourtSavedGame();
        if (!s_KeptTables.empty())
            CopyCostTables(s_KeptTables, m_Dir / kCostTablesFolder);
        CPathResolver::Get().ClearCache();
    }

    void TearDown() override
    {
        if (!s_KeptTables.empty() && !m_Dir.empty())
            CopyCostTables(m_Dir / kCostTablesFolder, s_KeptTables);
        ShellTest::TearDown();
    }

    // The game folder's folder of the cost tables that a campaign's preparation keeps
    // (campaign/WorldGridCosts.h), and the suite's folder that hands them from test to test (empty:
    // none, each test floods its campaigns; see KeptCostTablesTest).
    static constexpr const char* kCostTablesFolder = "data/wrld/CampaignLong";
    static inline std::filesystem::path s_KeptTables;

    // The cost tables of `from` copied into `to` (their names start "wrld_data_GridCosts").
    static void CopyCostTables(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string name = it->path().filename().string();
            if (name.rfind("wrld_data_GridCosts", 0) == 0)
            {
                std::error_code copyError;
                std::filesystem::copy_file(it->path(), to / name, std::filesystem::copy_options::overwrite_existing,
                                           copyError);
            }
        }
    }

    // The generator's saved game of the court (the default profile's last slot) is taken out of each
    // test's copy: the save and load pages' tests start from a profile without saved games. A test
    // that loads the court puts it back with RestoreCourtSavedGame.
    void RemoveCourtSavedGame()
    {
        for (const char* path : CourtSavedGamePaths())
            std::filesystem::remove(m_Dir / GamePathToRelative(path));
    }
    void RestoreCourtSavedGame()
    {
        for (const char* path : CourtSavedGamePaths())
            std::filesystem::copy_file(s_Cache / GamePathToRelative(path), m_Dir / GamePathToRelative(path),
                                       std::filesystem::copy_options::overwrite_existing);
        CPathResolver::Get().ClearCache();
    }

    // Takes the sample battlefields out of this test's copy of the tree, so that the files a test puts
    // into the battlefield folder are the only ones a file choice there lists.
    void EmptyBattlefieldFolder()
    {
        const std::filesystem::path folder = m_Dir / "data" / "bttl3d" / "terrain";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file())
                std::filesystem::remove(entry.path());
        CPathResolver::Get().ClearCache();
    }

public:
    // Copies the shared tree into a test's game folder. The world map's background (about 21 MB), which
    // the game only reads, is a hard link to the shared tree's file instead of a copy.
    //
    // With the system's calls on two path buffers: the same copy through std::filesystem (a path object
    // made, made relative and joined for each of the tree's 2,400 files) took 2.5 s of CPU under the
    // sanitizers, in every test of these fixtures; this one 0.4 s.
    static void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        std::string source = from.string();
        std::string target = to.string();
        ASSERT_TRUE(CopyFolder(source, target, false, true)) << "cannot copy " << from << " to " << to << ": " << std::strerror(errno);
    }

    // While on (KeptPicturesTest: suites that rewrite no picture), CopyTree links the tree's pictures
    // (its top-level folder "images", 180 of its 200 MB) instead of copying them.
    static inline bool s_bLinkPictures = false;

    // The generator of the build; VELLGARD_SAMPLEDATA_EXE in the environment names another one.
    static int Generate(const std::filesystem::path& dir) { return testdata::GenerateSampleData(dir); }

    // The shell as GAME_Init leaves it (without the message loop), with `modeId` as the first mode.
    // With `withSound` the sound layer exists before the mode starts, as it does after the opening clip.
    static HRESULT StartShell(int modeId, bool withSound = false)
    {
        if (FAILED(OpenDisplay()))
            return E_FAIL;
        if (withSound && FAILED(GAME_InitSound(g_pRenderer->GetWindow())))
            return E_FAIL;
        return GAME_Init(new CPrevModeData(), modeId);
    }

    // The same with `payload` as the first mode's data (the shell takes it).
    static HRESULT StartShellWith(CModeData* payload, int modeId)
    {
        auto* record = new CPrevModeData();
        record->m_pModeData = payload;
        if (FAILED(OpenDisplay()))
        {
            delete record;
            return E_FAIL;
        }
        return GAME_Init(record, modeId);
    }

    // The headless renderer's window and display.
    static HRESULT OpenDisplay()
    {
        g_pRenderer = new CHeadlessRenderer();
        if (FAILED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) ||
            FAILED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)))
            return E_FAIL;
        return S_OK;
    }

    // The messages waiting in the window's queue (scripted events), dispatched as the main loop does.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // Ends the shell started by StartShell, so that another start can follow in the same test.
    static void StopShell()
    {
        GAME_Release();
        GAME_FreeSound();
        g_bReleasing = false;
        g_nCurrentModeId = 0;
    }

    // A window message to the shell, as the message loop would dispatch it.
    static LRESULT Send(UINT message, WPARAM wParam = 0, int x = 0, int y = 0)
    {
        const LPARAM lParam = static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
        return GAME_WndProc(g_pRenderer ? g_pRenderer->GetWindow() : nullptr, message, wParam, lParam);
    }

    static void Click(int x, int y)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(WM_LBUTTONUP, 0, x, y);
    }

    // One loop pass: the frame's work and its drawing.
    static HRESULT Frame()
    {
        HRESULT hr = GAME_Action();
        if (FAILED(hr))
            return hr;
        return GAME_DrawScene();
    }

    // With VELLGARD_SHOTS naming a folder, the screen as drawn now is saved there (for looking at).
    static void Shot(const char* name)
    {
        const char* folder = std::getenv("VELLGARD_SHOTS");
        if (!folder || !*folder || !g_pRenderer)
            return;
        ASSERT_EQ(Frame(), S_OK);
        if (CMyImage* screen = g_pRenderer->GetScreenImage())
            screen->Save((std::string(folder) + "/" + name).c_str());
    }

    static void RemoveFile(const char* gamePath)
    {
        std::filesystem::remove(CPathResolver::Get().Resolve(gamePath));
        CPathResolver::Get().ClearCache();
    }
    // Puts the file of `gamePath` back from the shared tree (after RemoveFile): a copy of the whole tree
    // would also bring back what SetUp took out (the court's saved game).
    void RestoreFile(const char* gamePath)
    {
        const std::filesystem::path relative = GamePathToRelative(gamePath);
        std::filesystem::copy_file(s_Cache / relative, m_Dir / relative,
                                   std::filesystem::copy_options::overwrite_existing);
        CPathResolver::Get().ClearCache();
    }

private:
    // Copies the folder `from` into `to` (made when missing), its sub-folders too; a file already at a
    // target is replaced. Both strings are the paths of the folders and are extended and cut back while
    // the copy descends. The files go through the kernel (sendfile): no buffer passes through this program.
    // `linkAll`: every file of the folder is linked; `top`: the tree's top folder.
    static bool CopyFolder(std::string& from, std::string& to, bool linkAll, bool top)
    {
        DIR* dir = ::opendir(from.c_str());
        if (!dir)
            return false;
        if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST)
        {
            ::closedir(dir);
            return false;
        }
        const size_t nFrom = from.size();
        const size_t nTo = to.size();
        bool ok = true;
        while (const dirent* entry = ::readdir(dir))
        {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            from.append("/").append(name);
            to.append("/").append(name);
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN)
            {
                struct stat st{};
                if (::stat(from.c_str(), &st) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                ok = CopyFolder(from, to, linkAll || (top && s_bLinkPictures && std::strcmp(name, "images") == 0), false) && ok;
            else if (type == DT_REG)
                ok = CopyOneFile(from, to, linkAll || std::strcmp(name, "wrld_bkgnd_big.bmp") == 0) && ok;
            from.resize(nFrom);
            to.resize(nTo);
        }
        ::closedir(dir);
        return ok;
    }

    // One file with its permissions, or a hard link to it with `link`; true for a file gone since it was
    // listed. A file that shrinks while it is copied is copied as far as it reaches: a test whose working
    // folder is the shared tree may open the log there ("result.txt", truncated on every open) while
    // another test copies the tree. On a failure errno says what failed.
    static bool CopyOneFile(const std::string& from, const std::string& to, bool link)
    {
        if (::unlink(to.c_str()) != 0)
            errno = 0;
        if (link && ::link(from.c_str(), to.c_str()) == 0)
            return true;
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        // A file listed but gone by now is left out: tests playing in the shared tree keep the world's
        // cost tables there, each saved through a temporary file renamed into place.
        if (in < 0)
            return errno == ENOENT;
        struct stat st{};
        const int out =
            ::fstat(in, &st) == 0 ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777) : -1;
        bool ok = out >= 0;
        for (off_t left = st.st_size; ok && left > 0;)
        {
            const ssize_t n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
            if (n == 0)
                break; // the end of a file that shrank since fstat
            ok = n > 0;
            left -= n;
        }
        if (out >= 0 && ::close(out) != 0)
            ok = false;
        ::close(in);
        return ok;
    }

protected:
    static std::vector<const char*> CourtSavedGamePaths()
    {
        return {FILE_GetFileName(CSavedGameSlotInfo::GetSavedCampaignFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT)),
                FILE_GetFileName(CSavedGameSlotInfo::GetSlotInfoFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT))};
    }
    // "data\cmn\x.ste" as a relative path of this system.
    static std::filesystem::path GamePathToRelative(const char* gamePath)
    {
        std::string path = gamePath ? gamePath : "";
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return std::filesystem::path(path);
    }

    static inline std::filesystem::path s_Cache;
    static inline int s_nGenerated = -1;
};

// `Base` (over FrontEndTest, a tree copied for each test) whose tests hand on the cost tables that a
// campaign's preparation keeps in the game folder (campaign/WorldGridCosts.h): a campaign started again in
// a later test reads them instead of flooding once per city, most of a campaign's start under the
// sanitizers. A table holds what the flood gives; one that does not fit the campaign is flooded again.
template <class Base>
class KeptCostTablesTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        std::error_code ec;
        const auto* suite = testing::UnitTest::GetInstance()->current_test_suite();
        FrontEndTest::s_KeptTables = std::filesystem::temp_directory_path(ec) /
                                     ("vellgard-tables-" + std::string(suite ? suite->name() : "suite") + "-" +
                                      std::to_string(::getpid()));
        std::filesystem::remove_all(FrontEndTest::s_KeptTables, ec);
        if (!std::filesystem::create_directories(FrontEndTest::s_KeptTables, ec))
            FrontEndTest::s_KeptTables.clear();
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        if (!FrontEndTest::s_KeptTables.empty())
            std::filesystem::remove_all(FrontEndTest::s_KeptTables, ec);
        FrontEndTest::s_KeptTables.clear();
        Base::TearDownTestSuite();
    }
};

// `Base` for a suite whose tests start screens again and again and rewrite no picture file: each picture
// is read and decoded from its file once for the suite (CMyImage::KeepLoadedPictures), later loads copy
// it, and each test's tree links the shared tree's pictures instead of copying them (s_bLinkPictures). A
// screen's pictures were most of such a test's time under the sanitizers.
template <class Base>
class KeptPicturesTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        CMyImage::KeepLoadedPictures(true);
        FrontEndTest::s_bLinkPictures = true;
    }
    static void TearDownTestSuite()
    {
        FrontEndTest::s_bLinkPictures = false;
        CMyImage::KeepLoadedPictures(false);
        Base::TearDownTestSuite();
    }
};
