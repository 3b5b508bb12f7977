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

#include <sys/wait.h>

#include <cstdlib>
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
        CPathResolver::Get().ClearCache();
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
    static void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        namespace fs = std::filesystem;
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                               fs::copy_options::directories_only);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from))
        {
            if (!entry.is_regular_file())
                continue;
            const fs::path target = to / fs::relative(entry.path(), from);
            std::error_code ec;
            fs::remove(target, ec);
            if (entry.path().filename() == "wrld_bkgnd_big.bmp")
            {
                fs::create_hard_link(entry.path(), target, ec);
                if (!ec)
                    continue;
            }
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }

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
