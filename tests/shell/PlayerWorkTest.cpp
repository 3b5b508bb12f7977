// What the player made is not lost without a word: on the world map stand-in a click does nothing and
// closing the window asks (Alt+X does not); the options opened in the main menu offer no "main menu";
// a damaged options file is kept aside, named in the log and told once; options that cannot be stored
// say so; a save name typed in Windows-1252 survives saving and loading; the log names what failed.
#include "FrontEndFixture.h"

#include "base/FileProblems.h"
#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "platform/platform.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgOptions.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDModeCLoad.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SavedGameSlotInfo.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Opt = CDDDlgOptions;

CPt2i Centre(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
}

class PlayerWork : public KeptPicturesTest<FrontEndTest>
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        GAME_BuildFontFileMaps();
        WLIB_ResetFileProblems();
        // The default threshold, whatever the environment asks for.
        WLIB_SetLogThreshold(WLIB_LOG_DEFAULT_THRESHOLD);
    }
    void TearDown() override
    {
        StopShell();
        WLIB_SetLogThreshold(0);
        FrontEndTest::TearDown();
    }

    // The world map holding a small campaign of one nation with a ruler.
    void StartWorld()
    {
        ASSERT_EQ(StartShell(MODE_WORLD), S_OK);
        auto* world = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
        ASSERT_NE(world, nullptr);
        auto* campaign = new CCampaignData();
        campaign->SetCampaignId(7);
        CNation* nation = campaign->NewNation(3);
        nation->m_nFlagNumber = 12;
        nation->SetPostHolder(CNation::POST_RULER, campaign->NewPerson());
        campaign->SetPlayerNationId(3);
        world->SetCampaign(campaign);
        ASSERT_EQ(Frame(), S_OK);
    }

    static CDDDialog* Dialog() { return g_pCurrentMode ? g_pCurrentMode->GetCurrentDialog() : nullptr; }
    static Opt* Options() { return dynamic_cast<Opt*>(Dialog()); }

    static void ClickSprite(const CDDSprite* sprite)
    {
        ASSERT_NE(sprite, nullptr);
        const CPt2i c = Centre(sprite);
        Click(c.x, c.y);
        Send(WM_MOUSEMOVE, 0, c.x, c.y);
    }

    static std::string OptionsPath() { return CPathResolver::Get().Resolve(COptionsInfo::FILE_NAME); }
    static std::u16string LocalText(const char* key)
    {
        const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(key);
        return block ? block->GetText() : std::u16string();
    }
};

// ---------------------------------------------------------------------------------------------------
// Leaving a held campaign

TEST_F(PlayerWork, AClickOnTheWorldMapKeepsTheCampaign)
{
    StartWorld();
    for (const CPt2i p : {CPt2i(300, 200), CPt2i(512, 380), CPt2i(5, 760)})
    {
        Click(p.x, p.y);
        ASSERT_EQ(Frame(), S_OK);
    }
    Send(WM_KEYDOWN, VK_RETURN);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_WORLD);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    EXPECT_NE(g_pCurrentMode->GetWorldModeServices()->GetCampaign(), nullptr);
}

TEST_F(PlayerWork, ClosingTheWindowOnAHeldCampaignAsksFirst)
{
    StartWorld();
    Send(WM_CLOSE);
    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetSpareValue(), CDDMode::QUIT_QUESTION_TAG);
    EXPECT_TRUE(IsWindow(g_pRenderer->GetWindow())) << "the window stays";

    // Cancel: the campaign stays.
    ClickSprite(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());

    // Yes: the game ends.
    Send(WM_CLOSE);
    question = dynamic_cast<CDDDlgConfirm*>(Dialog());
    ASSERT_NE(question, nullptr);
    ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_QUIT);
    EXPECT_TRUE(IsWindow(g_pRenderer->GetWindow()));
}

TEST_F(PlayerWork, ClosingTheWindowOverTheOptionsAsksToo)
{
    // Over the options, and over the options' own question: the quit question opens on top and the
    // dialogs under it stay as they were.
    for (const bool overMainMenuQuestion : {false, true})
    {
        SCOPED_TRACE(overMainMenuQuestion);
        StartWorld();
        Send(WM_KEYDOWN, VK_ESCAPE);
        ASSERT_NE(Options(), nullptr);
        CDDDialog* innermost = Options();
        if (overMainMenuQuestion)
        {
            ClickSprite(Options()->GetSprite(Opt::MAIN_MENU_BUTTON_ID));
            innermost = Options()->GetChild();
            ASSERT_NE(innermost, nullptr);
        }

        Send(WM_CLOSE);
        auto* question = dynamic_cast<CDDDlgConfirm*>(innermost->GetChild());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetSpareValue(), CDDMode::QUIT_QUESTION_TAG);
        EXPECT_EQ(question->GetDialogRect().left, Opt::QUESTION_X);
        EXPECT_TRUE(IsWindow(g_pRenderer->GetWindow())) << "the window stays";

        // No: the question goes, the options (and their question) stay, the campaign too.
        ClickSprite(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID));
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(Options(), nullptr);
        EXPECT_EQ(innermost->GetChild(), nullptr);
        EXPECT_EQ(Options()->GetChild(), overMainMenuQuestion ? innermost : nullptr);
        EXPECT_FALSE(Options()->m_bGoToMainMenu);
        EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
        EXPECT_NE(g_pCurrentMode->GetWorldModeServices()->GetCampaign(), nullptr);

        // Yes: the game ends.
        Send(WM_CLOSE);
        question = dynamic_cast<CDDDlgConfirm*>(innermost->GetChild());
        ASSERT_NE(question, nullptr);
        Send(WM_CHAR, 'y');
        ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
        EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_QUIT);
        EXPECT_FALSE(Options()->m_bGoToMainMenu) << "the options' own answer is not taken from it";
        StopShell();
    }
}

// "Main menu" asks in words that fit what is left: a campaign loses what was not saved, a single battle
// (no campaign, so no save) only ends unfinished.
TEST_F(PlayerWork, TheMainMenuQuestionFitsWhatIsLeft)
{
    struct SCase
    {
        const char* name;
        bool bCampaign;
        const char* key;
    };
    const SCase cases[] = {
        {"world map with a campaign", true, Opt::MAIN_MENU_QUESTION_KEY},
        {"single battle", false, Opt::LEAVE_BATTLE_QUESTION_KEY},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bCampaign)
            StartWorld();
        else
        {
            ASSERT_EQ(StartShell(MODE_BATTLE3D), S_OK);
            ASSERT_EQ(Frame(), S_OK);
            ASSERT_FALSE(g_pCurrentMode->HoldsCampaign());
        }
        EXPECT_NE(LocalText(Opt::LEAVE_BATTLE_QUESTION_KEY), LocalText(Opt::MAIN_MENU_QUESTION_KEY));
        EXPECT_EQ(LocalText(Opt::LEAVE_BATTLE_QUESTION_KEY).find(u"save"), std::u16string::npos);
        Send(WM_KEYDOWN, VK_ESCAPE);
        ASSERT_NE(Options(), nullptr);
        EXPECT_EQ(std::string(Options()->GetMainMenuQuestion()), c.key);
        ClickSprite(Options()->GetSprite(Opt::MAIN_MENU_BUTTON_ID));
        auto* question = dynamic_cast<CDDDlgConfirm*>(Options()->GetChild());
        ASSERT_NE(question, nullptr);
        const CTextBlock* text = question->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), LocalText(c.key));
        if (c.bCampaign)
        {
            // Yes leaves for the main menu (the battle's own leaving runs over its passes).
            ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
            ASSERT_EQ(Frame(), S_OK);
            EXPECT_TRUE(g_pCurrentMode->IsChangeRequested());
            EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MENU);
        }
        StopShell();
    }
}

TEST_F(PlayerWork, ASecondCloseOverTheQuestionClosesTheWindow)
{
    StartWorld();
    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    Send(WM_CLOSE);
    ASSERT_NE(Options()->GetChild(), nullptr);
    Send(WM_CLOSE);
    EXPECT_FALSE(IsWindow(g_pRenderer->GetWindow()));
}

TEST_F(PlayerWork, AltXEndsTheGameWithoutAQuestion)
{
    StartWorld();
    Send(WM_COMMAND, ID_ACCEL_EXIT);
    Pump(); // the close Alt+X posts
    EXPECT_EQ(Dialog(), nullptr);
    // The window went: the close was not held up.
    EXPECT_FALSE(IsWindow(g_pRenderer->GetWindow()));
}

TEST_F(PlayerWork, TheOptionsOfTheMainMenuOfferNoMainMenu)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Send(WM_KEYDOWN, VK_ESCAPE);
    Send(WM_MOUSEMOVE, 0, 1, 1);
    ASSERT_NE(Options(), nullptr);
    EXPECT_FALSE(Options()->IsMainMenuOffered());
    const CDDSprite* button = Options()->GetSprite(Opt::MAIN_MENU_BUTTON_ID);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsHidden());
    ClickSprite(button);
    EXPECT_EQ(Options()->GetChild(), nullptr) << "no question";
    EXPECT_FALSE(Options()->m_bGoToMainMenu);
    StopShell();

    // In the world map it is there.
    StartWorld();
    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    EXPECT_TRUE(Options()->IsMainMenuOffered());
    EXPECT_FALSE(Options()->GetSprite(Opt::MAIN_MENU_BUTTON_ID)->IsHidden());
}

// ---------------------------------------------------------------------------------------------------
// Damaged and unwritable options

struct SDamage
{
    const char* name;
    bool folder; // a folder in the file's place; otherwise the file cut short
};

class DamagedOptions : public PlayerWork, public testing::WithParamInterface<SDamage>
{
};

TEST_P(DamagedOptions, AreKeptAsideToldOnceAndLogged)
{
    const std::string path = OptionsPath();
    std::string bytes = ReadFile(path.c_str());
    ASSERT_GT(bytes.size(), 12u);
    fs::remove(path);
    if (GetParam().folder)
        fs::create_directory(path);
    else
    {
        bytes.resize(bytes.size() / 2);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    CPathResolver::Get().ClearCache();

    testing::internal::CaptureStderr();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    const std::string err = testing::internal::GetCapturedStderr();

    // Kept aside under a name that says so, the defaults in force.
    const std::string aside = path + ".damaged";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(fs::is_directory(aside), GetParam().folder);
    if (!GetParam().folder)
    {
        EXPECT_EQ(ReadFile(aside.c_str()), bytes);
    }
    EXPECT_FALSE(fs::exists(path));
    const COptionsInfo defaults;
    EXPECT_EQ(g_pOptions->m_nMusicVolume, defaults.m_nMusicVolume);
    EXPECT_EQ(g_pOptions->m_bFog, defaults.m_bFog);
    EXPECT_NE(err.find("cmn_data_option_settings.opt"), std::string::npos) << err;
    EXPECT_NE(err.find("kept as cmn_data_option_settings.opt.damaged"), std::string::npos) << err;

    // Told once, with the notice.
    ASSERT_EQ(Frame(), S_OK);
    auto* notice = dynamic_cast<CDDDlgNotice*>(Dialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTag(), CDDMode::PLAYER_NOTICE_TAG);
    const CTextBlock* message = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), LocalText("LOCALTEXT_OPTIONS_FILE_DAMAGED"));
    EXPECT_FALSE(message->GetText().empty());
    Click(500, 400);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(Dialog(), nullptr);

    // The reason is in the log.
    WLIB_CloseLog();
    const std::string log = ReadFile("result.txt");
    EXPECT_NE(log.find("data\\cmn\\cmn_data_option_settings.opt " +
                       std::string(GetParam().folder ? "is not a file" : "is damaged")),
              std::string::npos)
        << log;

    // Changes are stored again.
    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    ClickSprite(Options()->GetSprite(Opt::RETURN_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    COptionsInfo stored;
    EXPECT_TRUE(stored.Load());
}

INSTANTIATE_TEST_SUITE_P(Options, DamagedOptions,
                         testing::Values(SDamage{"CutShort", false}, SDamage{"FolderInItsPlace", true}),
                         [](const testing::TestParamInfo<SDamage>& info) { return std::string(info.param.name); });

TEST_F(PlayerWork, OptionsThatCannotBeStoredSaySo)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Dialog(), nullptr);
    // From now on nothing can replace the options file.
    const std::string path = OptionsPath();
    fs::remove(path);
    fs::create_directories(fs::path(path) / "in the way");
    CPathResolver::Get().ClearCache();

    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    ClickSprite(Options()->GetSprite(Opt::RETURN_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK); // the options close
    ASSERT_EQ(Frame(), S_OK); // the notice opens
    auto* notice = dynamic_cast<CDDDlgNotice*>(Dialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID)->GetText(), LocalText("LOCALTEXT_OPTIONS_NOT_STORED"));
    WLIB_CloseLog();
    EXPECT_NE(ReadFile("result.txt").find("The options could not be stored"), std::string::npos);
}

// A game with a damaged options file and a failed save: result.txt names both.
TEST_F(PlayerWork, TheLogNamesADamagedOptionsFileAndAFailedSave)
{
    {
        FILE* f = std::fopen(OptionsPath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("\x04", f); // a version cut short
        std::fclose(f);
        CPathResolver::Get().ClearCache();
    }
    testing::internal::CaptureStderr();
    StartWorld();
    testing::internal::GetCapturedStderr();
    // The notice waits on the world map too; it goes with a click.
    ASSERT_NE(dynamic_cast<CDDDlgNotice*>(Dialog()), nullptr);
    Click(500, 400);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Dialog(), nullptr);

    // A folder in the place of the slot's saved campaign: the save cannot replace it.
    const fs::path slotFile =
        CPathResolver::Get().Resolve(FILE_GetFileName(CSavedGameSlotInfo::GetSavedCampaignFileId(1, 0)));
    fs::create_directories(slotFile / "in the way");
    CPathResolver::Get().ClearCache();
    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    EXPECT_FALSE(Options()->SaveIntoSlot(0));
    EXPECT_NE(dynamic_cast<CDDDlgNotice*>(Options()->GetChild()), nullptr);
    WLIB_CloseLog();
    const std::string log = ReadFile("result.txt");
    EXPECT_NE(log.find("cmn_data_option_settings.opt is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("Saving the campaign into slot 1 of profile 1 failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Entering "), std::string::npos) << "no traces by default";
}

// ---------------------------------------------------------------------------------------------------
// Typed names

TEST_F(PlayerWork, ANameTypedInWindows1252SurvivesSaveAndLoad)
{
    StartWorld();
    Send(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_NE(Options(), nullptr);
    ClickSprite(Options()->GetSprite(Opt::TAB_FIRST_ID + Opt::PAGE_SAVE));
    ClickSprite(Options()->GetSprite(Opt::SLOT_BUTTON_FIRST_ID + 1));
    ClickSprite(Options()->GetSprite(Opt::SAVE_BUTTON_ID));
    auto* entry = dynamic_cast<CDDDlgUserInput*>(Options()->GetChild());
    ASSERT_NE(entry, nullptr);

    // Typed as the platform's text input gives it: UTF-8 in, Windows-1252 characters out; the CJK
    // sign has no place in the code page and is refused where the player sees it.
    plat::ScriptText("\xC3\x9Cn\xC3\xAF\xE4\xB8\xAD" "c\xC3\xB8" "d\xC3\xA9 \xE2\x82\xAC" "5");
    Pump();
    EXPECT_EQ(entry->GetRefusalCount(), 1);
    EXPECT_TRUE(entry->IsRefusalShown());
    const std::string typed = "\xDCn\xEF" "c\xF8" "d\xE9 \x80" "5"; // "Ünïcødé €5"
    EXPECT_STREQ(Options()->GetSlotNameBuffer(), typed.c_str());
    plat::ScriptKeyPress(VK_RETURN);
    Pump();
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Options()->GetChild(), nullptr);

    CSavedGameSlotInfo info;
    ASSERT_TRUE(info.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(1, 1)));
    EXPECT_EQ(std::string(info.m_SlotName.GetString()), typed);

    // The load screen shows it as typed.
    StopShell();
    ASSERT_EQ(StartShell(MODE_CLOAD), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    const CTextBlock* name = g_pCurrentMode->GetScene()->GetTextBlock(CDDModeCLoad::SLOT_NAME_TEXT + 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), u"\u00DCn\u00EFc\u00F8d\u00E9 \u20AC5");
}
} // namespace
