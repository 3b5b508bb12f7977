// The common dialogs on the generated sample data: the shell started in the main menu (texts, fonts,
// renderer), messages posted straight to a dialog, and small campaign pieces (nations, cities,
// generals, world armies) for the world command-battle question; or sample campaign 0 itself. Every
// dialog a test of these fixtures builds is held to the text-fit check (support/TextFit.h).
#pragma once

#include "FrontEndFixture.h"
#include "support/TextFit.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Nations, cities, persons and armies that live as long as the holder.
struct CampaignPieces
{
    CNation* Nation(int32_t id, int32_t colour, int32_t flag)
    {
        auto nation = std::make_unique<CNation>();
        nation->SetId(id);
        nation->m_nColour = colour;
        nation->m_nFlagNumber = flag;
        nations.push_back(std::move(nation));
        return nations.back().get();
    }

    CCastle* City(int32_t id, CNation* owner)
    {
        auto city = std::make_unique<CCastle>();
        city->SetId(id);
        city->SetOwnerNation(owner);
        cities.push_back(std::move(city));
        return cities.back().get();
    }

    // An army of the city's nation led by a new general (person id 1000 + army id) of that many
    // soldiers and that leadership.
    CWorldArmy* Army(int32_t id, CCastle* home, int32_t soldiers, int leadership = 50, int32_t kind = CWorldArmy::KIND_LAND)
    {
        auto general = std::make_unique<CPerson>();
        general->SetId(1000 + id);
        general->SetAliveFlag(1);
        general->StoreUnitType(0);
        general->SetCombatSkill(50);
        general->StoreSoldierCount(soldiers);
        general->SetLeadership(static_cast<int8_t>(leadership));
        auto army = std::make_unique<CWorldArmy>();
        army->SetId(id);
        army->m_nKind = kind;
        army->m_Generals.AddTail(general.get());
        army->m_nLeaderId = general->GetId();
        army->SetHomeCity(home);
        persons.push_back(std::move(general));
        armies.push_back(std::move(army));
        return armies.back().get();
    }

    ~CampaignPieces()
    {
        armies.clear();
        cities.clear();
        nations.clear();
        persons.clear();
    }

    std::vector<std::unique_ptr<CPerson>> persons;
    std::vector<std::unique_ptr<CNation>> nations;
    std::vector<std::unique_ptr<CCastle>> cities;
    std::vector<std::unique_ptr<CWorldArmy>> armies;
};

class DialogsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        ASSERT_EQ(StartShell(MODE_MENU), S_OK); // texts, fonts and a renderer
        StartTextFitCheck();
    }

    void TearDown() override
    {
        m_pTextFit.reset();
        FrontEndTest::TearDown();
    }

    static int Index(const char* key) { return g_pLocalTextManager->GetTextBlockIndex(key); }
    static const std::u16string& Text(const char* key) { return g_pLocalTextManager->GetTextBlockByTag(key)->GetText(); }

    // A message to the dialog as its owner routes it; returns the pass-on flag's value afterwards.
    static bool Post(CDDDialog& dialog, UINT message, WPARAM wParam, CPt2i point = CPt2i(0, 0))
    {
        bool flag = true;
        const LPARAM lParam = static_cast<LPARAM>((static_cast<uint32_t>(point.y) << 16) | static_cast<uint32_t>(point.x));
        dialog.RouteMessage(nullptr, message, wParam, lParam, &flag);
        return flag;
    }
    static void Press(CDDDialog& dialog, CPt2i point) { Post(dialog, WM_LBUTTONDOWN, MK_LBUTTON, point); }
    static void Release(CDDDialog& dialog, CPt2i point) { Post(dialog, WM_LBUTTONUP, 0, point); }
    static void Click(CDDDialog& dialog, CPt2i point)
    {
        Press(dialog, point);
        Release(dialog, point);
    }
    static void Type(CDDDialog& dialog, char ch) { Post(dialog, WM_CHAR, static_cast<unsigned char>(ch)); }

    // The middle of a sprite on the screen.
    static CPt2i Middle(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
    static CDDCmbSprite* Toggle(const CDDDialog& dialog, int id) { return dynamic_cast<CDDCmbSprite*>(dialog.GetSprite(id)); }

    // For a test that takes pictures or texts of a dialog away: what it builds then is no layout.
    void StopTextFitCheck() { m_pTextFit.reset(); }

    void StartTextFitCheck() { m_pTextFit = std::make_unique<rt::ScopedTextFitCheck>(); }

private:
    std::unique_ptr<rt::ScopedTextFitCheck> m_pTextFit;
};

// The dialogs over sample campaign 0, read from the sample data (no world map running): its nations that
// have a ruler and a capital, with their strength and economy figures assessed.
class SampleCampaignDialogsTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        ReadSampleCampaign();
    }

    void TearDown() override
    {
        m_pCampaign.reset();
        DialogsTest::TearDown();
    }

    // Sample campaign 0 read afresh from the sample data, with its nations' figures assessed.
    void ReadSampleCampaign()
    {
        m_Nations.clear();
        m_pCampaign.reset(CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0));
        ASSERT_NE(m_pCampaign, nullptr);
        for (CNation* nation : m_pCampaign->GetNations())
            if (nation && nation->GetRuler() && nation->GetCapital())
            {
                nation->AssessMilitarySituation(m_pCampaign.get()); // the strength and economy figures
                m_Nations.push_back(nation);
            }
        ASSERT_GE(m_Nations.size(), 3u);
    }

    std::unique_ptr<CCampaignData> m_pCampaign;
    std::vector<CNation*> m_Nations;
};

// The same dialogs with one game folder and one shell for the whole suite: for suites whose tests build
// dialogs and post messages to them, and change no file, no option and no mode. Copying the sample tree
// and starting the shell take about a second under the sanitizers, more than such a test itself; each
// test still has its own text-fit check. Base is DialogsTest or a fixture over it; its own per-test
// SetUp (which starts a shell of its own) is not run.
template <class Base>
class SharedShellTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        FrontEndTest::SetUpTestSuite();
        if (Base::s_nGenerated != 0)
            return;
        s_pSuiteFolder = std::make_unique<rt::TempFolder>();
        s_pSuiteFolder->Enter();
        if (!plat::Init(plat::Backend::Headless))
            return;
        plat::SetClock(&s_SuiteClock);
        Base::CopyTree(Base::s_Cache, s_pSuiteFolder->Path());
        CPathResolver::Get().ClearCache();
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        s_bShellStarted = Base::StartShell(MODE_MENU) == S_OK;
        CMyImage::KeepLoadedPictures(true); // the dialogs' pictures are read once per suite, not per test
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
        ASSERT_EQ(Base::s_nGenerated, 0) << "the sample data generator failed";
        ASSERT_TRUE(s_bShellStarted) << "the suite's shell did not start";
        this->m_Dir = s_pSuiteFolder->Path();
        this->StartTextFitCheck();
    }

    void TearDown() override { this->StopTextFitCheck(); }

private:
    static inline std::unique_ptr<rt::TempFolder> s_pSuiteFolder;
    static inline plat::FakeClock s_SuiteClock{1000}; // the time a test's own clock starts at
    static inline bool s_bShellStarted = false;
};

using SharedShellDialogsTest = SharedShellTest<DialogsTest>;
