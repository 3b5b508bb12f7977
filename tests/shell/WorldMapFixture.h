// The world map on sample campaign 0, started from the main menu as a successor campaign, with the
// player's nation the first that has a capital and a ruler. Every dialog its tests build or open is held
// to the text-fit check (support/TextFit.h).
#pragma once

#include "FrontEndFixture.h"
#include "support/TextFit.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class WorldMapTest : public FrontEndTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    void SetUp() override
    {
        FrontEndTest::SetUp();
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
        ASSERT_NE(campaign, nullptr);
        for (CNation* nation : campaign->GetNations())
            if (nation && nation->GetCapital() && nation->GetRuler())
            {
                campaign->SetPlayerNationId(nation->GetId());
                campaign->SetActiveNationId(nation->GetId());
                break;
            }
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        m_pTextFit = std::make_unique<rt::ScopedTextFitCheck>();
        g_pCurrentMode->GetPrevModeData()->m_pModeData =
            CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(World(), nullptr);
        m_pCampaign = World()->GetCampaign();
        m_nPlayer = m_pCampaign->GetPlayerNationId();
    }

    void TearDown() override
    {
        m_pTextFit.reset();
        StopShell();
        FrontEndTest::TearDown();
    }

    CCampaignData* m_pCampaign = nullptr;
    int32_t m_nPlayer = -1;

private:
    std::unique_ptr<rt::ScopedTextFitCheck> m_pTextFit;
};

// One game folder and one started shell for a whole suite of the world map's tests whose tests each start
// the shell in the main menu, go onto the map with a campaign of their own and stop the shell at the end.
// Copying the sample tree and starting the shell (texts, fonts, renderer) cost about a second of
// sanitized CPU per start, more than many such tests' own work. Here StartShell enters a new main menu in
// the suite's shell and StopShell leaves for one from whatever mode the test ended in, so each test
// still starts from a new main menu, a new map and a campaign of its own, on its own clock (the
// platform's clock is the test's m_Clock). What a test can leave behind is put back before the next: the
// player notices, the screen registry's screens, the options (read again from the tree's file), and the
// game folder's files the tests change (SuiteFiles), copied back from the shared tree. Each test
// passes alone and in any order (--gtest_shuffle).
class SharedWorldShellTest : public FrontEndTest
{
protected:
    static void SetUpTestSuite()
    {
        FrontEndTest::SetUpTestSuite();
        if (s_nGenerated != 0)
            return;
        s_pSuiteFolder = std::make_unique<rt::TempFolder>();
        s_pSuiteFolder->Enter();
        if (!plat::Init(plat::Backend::Headless))
            return;
        plat::SetClock(&s_SuiteClock);
        CopyTree(s_Cache, s_pSuiteFolder->Path());
        // As FrontEndTest does for each test: the save and load pages start without the court's game.
        for (const char* path : CourtSavedGamePaths())
            std::filesystem::remove(s_pSuiteFolder->Path() / GamePathToRelative(path));
        CPathResolver::Get().ClearCache();
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        s_bShellStarted = FrontEndTest::StartShell(MODE_MENU) == S_OK;
        CMyImage::KeepLoadedPictures(true); // the map's pictures are read once per suite, not per test
    }

    static void TearDownTestSuite()
    {
        CMyImage::KeepLoadedPictures(false);
        s_bShellStarted = false;
        if (!s_pSuiteFolder)
            return;
        GAME_ResetShellState();
        WLIB_CloseLog();
        plat::SetClock(nullptr);
        plat::Shutdown();
        s_pSuiteFolder.reset();
    }

    void SetUp() override
    {
        ASSERT_EQ(s_nGenerated, 0) << "the sample data generator failed";
        ASSERT_TRUE(s_bShellStarted) << "the suite's shell did not start";
        m_Dir = s_pSuiteFolder->Path();
        std::filesystem::current_path(m_Dir);
        for (const char* path : SuiteFiles())
            std::filesystem::copy_file(s_Cache / GamePathToRelative(path), m_Dir / GamePathToRelative(path),
                                       std::filesystem::copy_options::overwrite_existing);
        CPathResolver::Get().ClearCache();
        ASSERT_TRUE(GAME_LoadOptions());
        plat::SetClock(&m_Clock);
    }

    void TearDown() override
    {
        StopShell(); // a test that stopped half-way
        while (GAME_HasPlayerNotice())
            GAME_TakePlayerNotice();
        GAME_GetScreenRegistry().Clear();
        plat::SetClock(&s_SuiteClock);
        s_SuiteClock.Set(m_Clock.Ticks());
    }

    // A new mode `modeId` in the suite's shell, entered as the shell's first mode is (no frame drawn).
    static HRESULT StartShell(int modeId, bool withSound = false)
    {
        if (withSound || !g_pCurrentMode)
            return E_FAIL;
        g_pCurrentMode->SignalModeChange(modeId);
        return GAME_Action();
    }

    // The mode the test ended in gives way to a new main menu.
    static void StopShell()
    {
        if (g_pCurrentMode && g_nCurrentModeId != MODE_MENU)
            StartShell(MODE_MENU);
    }

    // The game folder's files that the tests change (game paths): the options, and the campaign list that
    // the map saves into (and a test damages); each test starts with the shared tree's.
    static std::vector<const char*> SuiteFiles()
    {
        return {COptionsInfo::FILE_NAME, FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST)};
    }

private:
    static inline std::unique_ptr<rt::TempFolder> s_pSuiteFolder;
    static inline plat::FakeClock s_SuiteClock{1000};
    static inline bool s_bShellStarted = false;
};
