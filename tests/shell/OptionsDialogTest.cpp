// The in-game options dialog on the generated sample data, driven headless through the shell's window
// procedure and frames: Escape in the main menu, the pages, sliders and switches, "return to game" and
// the main-menu question; and the save page in the world map mode with a campaign held by it (saving
// into empty and used slots, deleting, a profile without slot files, a failing write).
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/HeadlessRenderer.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDModeCLoad.h"
#include "shell/DDModeMenu.h"
#include "shell/GameHelpers.h"
#include "shell/GameProfileList.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/SoundX.h"
#include "worldmap/DDModeWrld.h"

#include "support/DialogPicture.h"
#include "support/FileSizeLimit.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Opt = CDDDlgOptions;

// A sound layer that counts the volume changes it is given (not those its switches make inside).
class CCountingSoundX : public CSoundX
{
public:
    void SetVolumes(int nEffectsVolume, int nPrevEffectsVolume, int nMusicVolume) override
    {
        if (!m_bInSwitch)
            ++m_nSetVolumesCalls;
        CSoundX::SetVolumes(nEffectsVolume, nPrevEffectsVolume, nMusicVolume);
    }
    void SetEffectsOn(bool bOn) override
    {
        m_bInSwitch = true;
        CSoundX::SetEffectsOn(bOn);
        m_bInSwitch = false;
    }
    void SetMusicOn(bool bOn) override
    {
        m_bInSwitch = true;
        CSoundX::SetMusicOn(bOn);
        m_bInSwitch = false;
    }
    int m_nSetVolumesCalls = 0;
    bool m_bInSwitch = false;
};

// A headless renderer that keeps the video options it is given.
class CVideoOptionsRenderer : public CHeadlessRenderer
{
public:
    void SetVideoOptions(bool bilinear, bool fog, bool highDetail, bool compression) override
    {
        ++m_nCalls;
        m_bBilinear = bilinear;
        m_bFog = fog;
        m_bHighDetail = highDetail;
        m_bCompression = compression;
    }
    int m_nCalls = 0;
    bool m_bBilinear = false, m_bFog = false, m_bHighDetail = false, m_bCompression = false;
};

// Middle of a sprite of the open dialog, in screen coordinates.
CPt2i Centre(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
}

class OptionsDialogTest : public FrontEndTest
{
protected:
    void TearDown() override
    {
        StopShell();
        FrontEndTest::TearDown();
    }

    // The shell in `modeId` with a counting sound layer and a renderer that keeps the video options.
    void Start(int modeId)
    {
        GAME_BuildFontFileMaps(); // as WinMain does: the texts are drawn
        m_pRenderer = new CVideoOptionsRenderer();
        g_pRenderer = m_pRenderer;
        ASSERT_EQ(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK);
        ASSERT_EQ(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
        m_pSound = new CCountingSoundX();
        ASSERT_EQ(m_pSound->Init(g_pRenderer->GetWindow(), true), S_OK);
        g_pSoundX = m_pSound;
        ASSERT_EQ(GAME_Init(new CPrevModeData(), modeId), S_OK);
        ASSERT_EQ(g_nCurrentModeId, modeId);
    }

    Opt* Dialog() const { return g_pCurrentMode ? dynamic_cast<Opt*>(g_pCurrentMode->GetCurrentDialog()) : nullptr; }

    Opt* OpenOptions()
    {
        Send(WM_KEYDOWN, VK_ESCAPE);
        Send(WM_MOUSEMOVE, 0, 1, 1);
        return Dialog();
    }

    void ClickSprite(const CDDSprite* sprite)
    {
        ASSERT_NE(sprite, nullptr);
        const CPt2i c = Centre(sprite);
        Click(c.x, c.y);
        Send(WM_MOUSEMOVE, 0, c.x, c.y);
    }

    void ClickTab(Opt::EPage page) { ClickSprite(Dialog()->GetSprite(Opt::TAB_FIRST_ID + page)); }

    // A click on level `level` (1..10) of a slider at the position with the dialog's cell size.
    void ClickLevel(const Opt::SSlider& slider, int x, int y, int level)
    {
        Click(x + slider.m_nCellWidth * (level - 1) + slider.m_nCellWidth / 2, y + slider.m_nCellHeight / 2);
    }

    static COptionsInfo ReadOptionsFile()
    {
        COptionsInfo options;
        EXPECT_TRUE(options.Load());
        return options;
    }

    CVideoOptionsRenderer* m_pRenderer = nullptr;
    CCountingSoundX* m_pSound = nullptr;
};

TEST_F(OptionsDialogTest, EscapeInTheMenuOpensTheDialogSilencedOnTheGameplayPage)
{
    Start(MODE_MENU);
    Opt* dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCurrentPage(), Opt::PAGE_GAMEPLAY);
    EXPECT_FALSE(g_pSoundX->IsMusicOn());
    EXPECT_FALSE(g_pSoundX->IsEffectsOn());
    // Defaults: both battle levels 10, both volumes 10,000 (level 10).
    EXPECT_EQ(dialog->GetSlider(0).m_nCurrentSprite, Opt::SCROLL_FIRST_ID + 9);
    EXPECT_EQ(dialog->GetSlider(1).m_nCurrentSprite, Opt::SPEED_FIRST_ID + 9);
    EXPECT_EQ(dialog->GetSlider(2).m_nCurrentSprite, Opt::MUSIC_FIRST_ID + 9);
    EXPECT_EQ(dialog->GetSlider(3).m_nCurrentSprite, Opt::EFFECTS_FIRST_ID + 9);
    EXPECT_FALSE(dialog->GetSprite(Opt::SCROLL_FIRST_ID + 9)->IsHidden());
    // In the menu without the first profile's saved campaign, the save tab is hidden.
    EXPECT_TRUE(dialog->GetSprite(Opt::TAB_FIRST_ID + Opt::PAGE_SAVE)->IsHidden());
}

// The end-to-end path: music slider to 5 and fog off, "return to game".
TEST_F(OptionsDialogTest, MusicToFiveAndFogOffThenReturnToGameWritesTheOptionsAndSetsTheVolumesOnce)
{
    Start(MODE_MENU);
    ASSERT_NE(OpenOptions(), nullptr);
    const int callsBefore = m_pSound->m_nSetVolumesCalls;

    ClickTab(Opt::PAGE_SOUND);
    ASSERT_EQ(Dialog()->GetCurrentPage(), Opt::PAGE_SOUND);
    ClickLevel(Dialog()->GetSlider(2), 150, 300, 5);
    EXPECT_EQ(Dialog()->GetSlider(2).m_nCurrentSprite, Opt::MUSIC_FIRST_ID + 4);

    ClickTab(Opt::PAGE_VIDEO);
    ClickSprite(Dialog()->GetSprite(Opt::FOG_ID));

    ClickSprite(Dialog()->GetSprite(Opt::RETURN_BUTTON_ID));
    EXPECT_TRUE(Dialog()->m_bReturnedToGame);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());

    const COptionsInfo file = ReadOptionsFile();
    EXPECT_EQ(file.m_nMusicVolume, CSoundX::MusicVolumeFromSlider(5));
    EXPECT_EQ(file.m_nEffectsVolume, 10000);
    EXPECT_FALSE(file.m_bFog);
    EXPECT_TRUE(file.m_bBilinearFiltering);
    EXPECT_TRUE(file.m_bMusicOn);
    EXPECT_TRUE(file.m_bEffectsOn);

    EXPECT_EQ(m_pSound->m_nSetVolumesCalls - callsBefore, 1);
    EXPECT_EQ(g_pSoundX->GetMusicVolume(), CSoundX::MusicVolumeFromSlider(5));
    EXPECT_EQ(g_pSoundX->GetEffectsVolume(), 10000);
    EXPECT_TRUE(g_pSoundX->IsMusicOn());
    EXPECT_TRUE(g_pSoundX->IsEffectsOn());

    // Closing handed the video options to the renderer.
    EXPECT_EQ(m_pRenderer->m_nCalls, 1);
    EXPECT_FALSE(m_pRenderer->m_bFog);
    EXPECT_TRUE(m_pRenderer->m_bBilinear);
    EXPECT_TRUE(m_pRenderer->m_bHighDetail);
    EXPECT_TRUE(m_pRenderer->m_bCompression);
}

TEST_F(OptionsDialogTest, CancelOfTheMainMenuQuestionLeavesTheDialogOpenWithTheOptionsWritten)
{
    Start(MODE_WORLD); // the main menu's options offer no "main menu"
    ASSERT_NE(OpenOptions(), nullptr);
    RemoveFile(COptionsInfo::FILE_NAME);
    ClickTab(Opt::PAGE_GAMEPLAY);
    Send(WM_CHAR, '-');
    Send(WM_CHAR, '-');
    EXPECT_EQ(Dialog()->GetSlider(1).m_nCurrentSprite, Opt::SPEED_FIRST_ID + 7);
    ClickSprite(Dialog()->GetSprite(Opt::MAIN_MENU_BUTTON_ID));

    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(ReadOptionsFile().GetGameSpeed(), 8);
    // Options applied: the sound is back on while the question waits.
    EXPECT_TRUE(g_pSoundX->IsMusicOn());

    ClickSprite(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetChild(), nullptr);
    EXPECT_FALSE(Dialog()->m_bGoToMainMenu);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
}

TEST_F(OptionsDialogTest, YesToTheMainMenuQuestionGoesToTheMainMenu)
{
    Start(MODE_WORLD);
    ASSERT_NE(OpenOptions(), nullptr);
    ClickSprite(Dialog()->GetSprite(Opt::MAIN_MENU_BUTTON_ID));
    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild());
    ASSERT_NE(question, nullptr);
    ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK); // the question closes, then the options dialog
    EXPECT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_TRUE(g_pCurrentMode->IsIgnoringNetwork());
}

TEST_F(OptionsDialogTest, SlidersClampWhenDraggedPastTheirEndsAndIgnoreASwitchedOffGroup)
{
    Start(MODE_MENU);
    ASSERT_NE(OpenOptions(), nullptr);
    ClickTab(Opt::PAGE_GAMEPLAY);
    const Opt::SSlider& scroll = Dialog()->GetSlider(0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 150 + scroll.m_nCellWidth / 2, 200 + 2);
    EXPECT_EQ(scroll.m_nCurrentSprite, Opt::SCROLL_FIRST_ID);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 1000, 700);
    EXPECT_EQ(scroll.m_nCurrentSprite, Opt::SCROLL_FIRST_ID + 9);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 0, 0);
    EXPECT_EQ(scroll.m_nCurrentSprite, Opt::SCROLL_FIRST_ID);
    Send(WM_LBUTTONUP, 0, 0, 0);
    Send(WM_MOUSEMOVE, 0, 1000, 700);
    EXPECT_EQ(scroll.m_nCurrentSprite, Opt::SCROLL_FIRST_ID);

    ClickTab(Opt::PAGE_SOUND);
    ClickSprite(Dialog()->GetSprite(Opt::MUSIC_SWITCH_ID)); // music off
    const Opt::SSlider& music = Dialog()->GetSlider(2);
    ClickLevel(music, 150, 300, 3);
    EXPECT_EQ(music.m_nCurrentSprite, Opt::MUSIC_FIRST_ID + 9);
    EXPECT_TRUE(Dialog()->GetSprite(music.m_nCurrentSprite)->IsHidden());
    EXPECT_FALSE(Dialog()->GetSprite(music.m_nCurrentSprite + Opt::GREYED_OFFSET)->IsHidden());
}

// Each titled page leaves room under its title: the first line below it (and the sound page's check
// boxes on that line) starts at least 40 pixels lower, as on the video page.
TEST_F(OptionsDialogTest, PageTitlesHaveRoomAboveTheirFirstLine)
{
    Start(MODE_MENU);
    ASSERT_NE(OpenOptions(), nullptr);
    const struct
    {
        Opt::EPage page;
        int title;
        int firstLine;
        int firstSprite; // a sprite on the first line, or -1
    } pages[] = {{Opt::PAGE_GAMEPLAY, Opt::GAMEPLAY_TITLE_TEXT, 17, -1},
                 {Opt::PAGE_VIDEO, 8, 9, -1},
                 {Opt::PAGE_SOUND, Opt::SOUND_TITLE_TEXT, 3, Opt::MUSIC_SWITCH_ID}};
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.page);
        ClickTab(p.page);
        const CTextBlock* title = Dialog()->GetTextBlock(p.title);
        const CTextBlock* line = Dialog()->GetTextBlock(p.firstLine);
        ASSERT_TRUE(title && line);
        EXPECT_FALSE(title->IsHidden());
        EXPECT_GE(line->m_nY - title->m_nY, 40);
        if (p.firstSprite >= 0)
        {
            const CDDSprite* sprite = Dialog()->GetSprite(p.firstSprite);
            ASSERT_NE(sprite, nullptr);
            EXPECT_GE(sprite->GetY() - title->m_nY, 40);
        }
    }
}

TEST_F(OptionsDialogTest, CampaignDateTextsOfBothEras)
{
    Start(MODE_MENU);
    EXPECT_EQ(Opt::FormatCampaignDate(-260, 0), u"BC 260, January");
    EXPECT_EQ(Opt::FormatCampaignDate(14, 11), u"AD 14, December");
}

// ---------------------------------------------------------------------------------------------------
// The save page in the world map mode

// Each test enters the world map on a sample campaign before it opens the save page (the map's start is
// most of the suite's time under the sanitizers); the pictures are read once for the suite.
class SavePageTest : public KeptPicturesTest<OptionsDialogTest>
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        Start(MODE_WORLD);
        m_pWorld = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
        ASSERT_NE(m_pWorld, nullptr);
        auto* campaign = new CCampaignData();
        campaign->SetCampaignId(7);
        CNation* nation = campaign->NewNation(3);
        nation->m_nColour = 4;
        nation->m_nFlagNumber = 12;
        CPerson* ruler = campaign->NewPerson();
        m_nRulerId = ruler->GetId();
        nation->SetPostHolder(CNation::POST_RULER, ruler);
        campaign->SetPlayerNationId(3);
        campaign->GetDate().SetYear(-260);
        m_pWorld->SetCampaign(campaign);
    }

    static std::string CampaignFile(int profile, int slot)
    {
        return FILE_GetFileName(CSavedGameSlotInfo::GetSavedCampaignFileId(profile, slot));
    }
    static std::string InfoFile(int profile, int slot)
    {
        return FILE_GetFileName(CSavedGameSlotInfo::GetSlotInfoFileId(profile, slot));
    }
    static bool Exists(const std::string& gamePath)
    {
        CPathResolver::Get().ClearCache();
        return fs::exists(CPathResolver::Get().Resolve(gamePath.c_str()));
    }

    void OpenSavePage()
    {
        ASSERT_NE(OpenOptions(), nullptr);
        ClickTab(Opt::PAGE_SAVE);
        ASSERT_EQ(Dialog()->GetCurrentPage(), Opt::PAGE_SAVE);
    }

    void SelectSlot(int slot) { ClickSprite(Dialog()->GetSprite(Opt::SLOT_BUTTON_FIRST_ID + slot)); }

    // Selects the slot and presses save; for a used slot answers the overwrite question with OK.
    void SaveInto(int slot, const char* name)
    {
        SelectSlot(slot);
        ClickSprite(Dialog()->GetSprite(Opt::SAVE_BUTTON_ID));
        if (auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild()))
        {
            ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
            ASSERT_EQ(Frame(), S_OK);
        }
        auto* entry = dynamic_cast<CDDDlgUserInput*>(Dialog()->GetChild());
        ASSERT_NE(entry, nullptr);
        for (const char* c = name; *c; ++c)
            Send(WM_CHAR, static_cast<unsigned char>(*c));
        Send(WM_CHAR, 13);
        ASSERT_EQ(Frame(), S_OK);
    }

    CDDModeWrld* m_pWorld = nullptr;
    int m_nRulerId = -1;
};

TEST_F(SavePageTest, SavingIntoAnEmptySlotAsksForTheNameAndWritesBothFilesOfProfileOne)
{
    OpenSavePage();
    EXPECT_EQ(Dialog()->GetProfileNumber(), 1);
    EXPECT_TRUE(Dialog()->IsSlotEmpty(2));
    // The profile folder does not exist yet: saving makes it.
    fs::remove_all(CPathResolver::Get().Resolve("data\\cmn\\Profile1"));
    CPathResolver::Get().ClearCache();
    ASSERT_FALSE(Exists("data\\cmn\\profile1"));

    SaveInto(2, "Carthage falls");
    EXPECT_EQ(Dialog()->GetChild(), nullptr);
    EXPECT_FALSE(Dialog()->IsSlotEmpty(2));
    ASSERT_TRUE(Exists(CampaignFile(1, 2)));
    ASSERT_TRUE(Exists(InfoFile(1, 2)));

    CSavedGameSlotInfo info;
    ASSERT_TRUE(info.Load(InfoFile(1, 2).c_str()));
    EXPECT_STREQ(info.m_SlotName.GetString(), "Carthage falls");
    EXPECT_EQ(info.m_nNationId, 3);
    EXPECT_EQ(info.m_nRulerId, m_nRulerId);
    EXPECT_EQ(info.m_nColorIndex, 4);
    EXPECT_STREQ(info.m_FlagImage.GetString(), "images\\cmn\\nationflags\\cmn_btn_NationFlag012Mini.bmp");
    EXPECT_EQ(std::u16string(info.m_CampaignDate.GetString()), u"BC 260, January");
    EXPECT_EQ(std::string(info.m_SaveDate.GetString()).size(), 8u);
    EXPECT_EQ(std::string(info.m_SaveTime.GetString()).size(), 8u);

    CCampaignDataList list;
    CMyFile file;
    CRandomStreams readSet; // the test's read draws from a set of its own, not the map's
    CRandomScope randomScope(readSet);
    ASSERT_TRUE(file.Open(CampaignFile(1, 2).c_str(), "rb"));
    ASSERT_TRUE(list.Read(file));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ((*list.begin())->GetCampaignId(), 7);
    // The campaign stays the world map's.
    EXPECT_NE(m_pWorld->GetCampaign(), nullptr);
}

// A file in the place of the profile folder: the save fails, and the notice names the reason and how to
// close it (the text inside the panel's frame).
TEST_F(SavePageTest, AFolderThatCannotBeWrittenIsNamedInTheFailureNotice)
{
    OpenSavePage();
    const std::string folder = CPathResolver::Get().Resolve("data\\cmn\\Profile1");
    fs::remove_all(folder);
    {
        std::ofstream blocker(folder);
        blocker << "not a folder";
    }
    CPathResolver::Get().ClearCache();
    SaveInto(2, "Nowhere");
    auto* notice = dynamic_cast<CDDDlgNotice*>(Dialog()->GetChild());
    ASSERT_NE(notice, nullptr);
    const CTextBlock* message = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    const std::u16string said = message->GetText();
    for (const char* key : {"LOCALTEXT_OPTIONS_SAVE_FAILED", "LOCALTEXT_OPTIONS_SAVE_FAILED_NOT_WRITABLE",
                            "LOCALTEXT_CMN_CLICK_TO_CLOSE"})
        EXPECT_NE(said.find(g_pLocalTextManager->GetTextBlockByTag(key)->GetText()), std::u16string::npos) << key;
    EXPECT_GE(message->m_nX, 40);
    EXPECT_GE(message->m_nY, 40);
    EXPECT_TRUE(Dialog()->IsSlotEmpty(2));
    fs::remove(folder);
}

TEST_F(SavePageTest, AUsedSlotAsksToOverwriteAndOffersItsName)
{
    OpenSavePage();
    SaveInto(0, "First");
    SelectSlot(0);
    ClickSprite(Dialog()->GetSprite(Opt::SAVE_BUTTON_ID));
    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild());
    ASSERT_NE(question, nullptr);
    ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(dynamic_cast<CDDDlgUserInput*>(Dialog()->GetChild()), nullptr);
    EXPECT_STREQ(Dialog()->GetSlotNameBuffer(), "First");
    Send(WM_CHAR, '!');
    Send(WM_CHAR, 13);
    ASSERT_EQ(Frame(), S_OK);
    CSavedGameSlotInfo info;
    ASSERT_TRUE(info.Load(InfoFile(1, 0).c_str()));
    EXPECT_STREQ(info.m_SlotName.GetString(), "First!");
}

TEST_F(SavePageTest, CancellingTheOverwriteQuestionOrTheNameEntryWritesNothing)
{
    OpenSavePage();
    SaveInto(1, "Kept");
    const std::string before = ReadFile(CPathResolver::Get().Resolve(InfoFile(1, 1).c_str()).c_str());
    SelectSlot(1);
    ClickSprite(Dialog()->GetSprite(Opt::SAVE_BUTTON_ID));
    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild());
    ASSERT_NE(question, nullptr);
    ClickSprite(question->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(Dialog()->GetChild(), nullptr);

    SelectSlot(3);
    ClickSprite(Dialog()->GetSprite(Opt::SAVE_BUTTON_ID));
    auto* entry = dynamic_cast<CDDDlgUserInput*>(Dialog()->GetChild());
    ASSERT_NE(entry, nullptr);
    Send(WM_CHAR, 'x');
    ClickSprite(entry->GetSprite(CDDDlgUserInput::CANCEL_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_FALSE(Exists(InfoFile(1, 3)));
    EXPECT_FALSE(Exists(CampaignFile(1, 3)));
    EXPECT_EQ(ReadFile(CPathResolver::Get().Resolve(InfoFile(1, 1).c_str()).c_str()), before);
}

TEST_F(SavePageTest, DeleteRemovesBothFilesAndEmptiesTheSlot)
{
    OpenSavePage();
    SaveInto(4, "Gone soon");
    ASSERT_TRUE(Exists(CampaignFile(1, 4)));
    SelectSlot(4);
    ClickSprite(Dialog()->GetSprite(Opt::DELETE_BUTTON_ID));
    auto* question = dynamic_cast<CDDDlgConfirm*>(Dialog()->GetChild());
    ASSERT_NE(question, nullptr);
    ClickSprite(question->GetSprite(CDDDlgConfirm::OK_BUTTON_ID));
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_FALSE(Exists(CampaignFile(1, 4)));
    EXPECT_FALSE(Exists(InfoFile(1, 4)));
    EXPECT_TRUE(Dialog()->IsSlotEmpty(4));
    EXPECT_EQ(Dialog()->GetSelectedSlot(), -1);
    // Its "Empty slot" stands where a row that was never used shows it, with that row's text and size.
    const CTextBlock* emptied = Dialog()->GetTextBlock(Opt::SLOT_NAME_TEXT + 4);
    const CTextBlock* empty = Dialog()->GetTextBlock(Opt::SLOT_NAME_TEXT + 0);
    ASSERT_TRUE(Dialog()->IsSlotEmpty(0));
    ASSERT_TRUE(emptied && empty);
    EXPECT_EQ(emptied->GetText(), empty->GetText());
    EXPECT_FALSE(emptied->GetText().empty());
    EXPECT_EQ(emptied->m_nFont, empty->m_nFont);
    const CDDSprite* emptiedRow = Dialog()->GetSprite(Opt::SLOT_BUTTON_FIRST_ID + 4);
    const CDDSprite* emptyRow = Dialog()->GetSprite(Opt::SLOT_BUTTON_FIRST_ID + 0);
    ASSERT_TRUE(emptiedRow && emptyRow);
    EXPECT_EQ(emptied->m_nX - emptiedRow->GetX(), empty->m_nX - emptyRow->GetX());
    EXPECT_EQ(emptied->m_nY - emptiedRow->GetY(), empty->m_nY - emptyRow->GetY());
    EXPECT_GT(emptied->m_nY, emptiedRow->GetY()) << "inside the row, below its top";
    EXPECT_FALSE(emptied->IsHidden());
}

TEST_F(SavePageTest, ASlotPressedAndReleasedElsewhereIsNotSelected)
{
    OpenSavePage();
    SelectSlot(1);
    auto* second = dynamic_cast<CDDCmbSprite*>(Dialog()->GetSprite(Opt::SLOT_BUTTON_FIRST_ID + 3));
    ASSERT_NE(second, nullptr);
    const CPt2i c = Centre(second);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, c.x, c.y);
    EXPECT_TRUE(second->GetState());
    Send(WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(Dialog()->GetSelectedSlot(), 1);
    EXPECT_FALSE(second->GetState());
}

TEST_F(SavePageTest, TheDeleteButtonIgnoresClicksWhileAnEmptySlotIsSelected)
{
    OpenSavePage();
    SelectSlot(2);
    ClickSprite(Dialog()->GetSprite(Opt::DELETE_BUTTON_ID));
    EXPECT_EQ(Dialog()->GetChild(), nullptr);
}

TEST_F(SavePageTest, AProfileOutsideOneToTenRefusesToSave)
{
    CGameProfileList profiles;
    ASSERT_TRUE(profiles.Load());
    profiles.SetCurrentProfile(11); // no profile
    ASSERT_TRUE(profiles.Save());
    OpenSavePage();
    EXPECT_EQ(Dialog()->GetProfileNumber(), -1);
    SaveInto(0, "Nowhere");
    // The failure is shown, and nothing was written.
    auto* notice = dynamic_cast<CDDDlgNotice*>(Dialog()->GetChild());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Dialog()->IsSlotEmpty(0));
    EXPECT_FALSE(Exists("data\\cmn\\profile11"));
    EXPECT_FALSE(Dialog()->SaveIntoSlot(0));
}

TEST_F(SavePageTest, ASaveThatFailsHalfWayKeepsThePreviousSaveAndSaysSo)
{
    OpenSavePage();
    SaveInto(0, "Good save");
    const std::string campaignBefore = ReadFile(CPathResolver::Get().Resolve(CampaignFile(1, 0).c_str()).c_str());
    const std::string infoBefore = ReadFile(CPathResolver::Get().Resolve(InfoFile(1, 0).c_str()).c_str());
    ASSERT_FALSE(campaignBefore.empty());

    {
        // Every file write stops after a few bytes, as on a full disk.
        rt::SmallFileSizeLimit limit(16);
        if (!limit.IsActive())
            GTEST_SKIP() << "cannot limit the file size";
        EXPECT_FALSE(Dialog()->SaveIntoSlot(0));
    }
    ASSERT_NE(dynamic_cast<CDDDlgNotice*>(Dialog()->GetChild()), nullptr); // the failure notice
    EXPECT_FALSE(Dialog()->IsSlotEmpty(0));
    EXPECT_EQ(ReadFile(CPathResolver::Get().Resolve(CampaignFile(1, 0).c_str()).c_str()), campaignBefore);
    EXPECT_EQ(ReadFile(CPathResolver::Get().Resolve(InfoFile(1, 0).c_str()).c_str()), infoBefore);
}

TEST_F(SavePageTest, WithoutACampaignTheWorldMapSavesNothing)
{
    m_pWorld->SetCampaign(nullptr);
    EXPECT_FALSE(m_pWorld->SaveCampaignToFile(CSavedGameSlotInfo::GetSavedCampaignFileId(1, 0)));
    EXPECT_EQ(m_pWorld->GetPlayerNationId(), -1);
}

TEST_F(SavePageTest, SavingIntoTheMasterListKeepsItsOtherCampaignsAndOneCopyOfThisOne)
{
    RemoveFile(FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST));
    {
        CCampaignDataList list;
        for (int id : {1, 7, 2})
        {
            auto* campaign = new CCampaignData();
            campaign->SetCampaignId(id);
            list.AddTail(campaign);
        }
        CMyFile file;
        ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST), "wb"));
        ASSERT_TRUE(list.Write(file));
        ASSERT_TRUE(file.Close());
    }
    // Saved as the options dialog saves (with the map's set current): reading the list's other
    // campaigns leaves the map's set as it was.
    const CRandomStreams before = m_pWorld->GetRandomStreams();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(m_pWorld->CallWithStreams([this] { return m_pWorld->SaveCampaignToFile(FILEID_CAMPAIGN_MASTER_LIST); }));
    EXPECT_EQ(m_pWorld->GetRandomStreams().nCount, before.nCount);
    EXPECT_EQ(m_pWorld->GetRandomStreams().s0.GetState(), before.s0.GetState());
    CCampaignDataList list;
    CMyFile file;
    CRandomStreams readSet; // the test's read draws from a set of its own, not the map's
    CRandomScope randomScope(readSet);
    ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_CAMPAIGN_MASTER_LIST), "rb"));
    ASSERT_TRUE(list.Read(file));
    std::vector<int> ids;
    for (CCampaignData* campaign : list)
        ids.push_back(campaign->GetCampaignId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 7}));
}

// The pixels a slot row shows of its flag (over its colour's background) and its ruler's portrait, as
// drawn on the screen: the rectangles of those sprites, read from the last frame.
struct SSlotPictures
{
    std::vector<uint32_t> flag;
    std::vector<uint32_t> portrait;
    CPt2i flagSize, portraitSize;
};

std::vector<uint32_t> ScreenPixels(const CRect& r)
{
    std::vector<uint32_t> pixels;
    const CMyImage* screen = g_pRenderer->GetScreenImage();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(screen->GetPixelRGB(x, y));
    return pixels;
}

// The rows' flag, flag background and portrait sprites of one slot (from the save page or the loader).
SSlotPictures SlotPictures(const CDDSprite* flag, const CDDSprite* background, const CDDSprite* portrait)
{
    SSlotPictures pictures;
    EXPECT_NE(flag, nullptr);
    EXPECT_NE(background, nullptr);
    EXPECT_NE(portrait, nullptr);
    if (!flag || !background || !portrait)
        return pictures;
    const CRect f = flag->GetRect();
    const CRect b = background->GetRect();
    const CRect both(std::min(f.left, b.left), std::min(f.top, b.top), std::max(f.right, b.right),
                     std::max(f.bottom, b.bottom));
    pictures.flag = ScreenPixels(both);
    pictures.flagSize = CPt2i(both.right - both.left, both.bottom - both.top);
    pictures.portrait = ScreenPixels(portrait->GetRect());
    pictures.portraitSize = CPt2i(portrait->GetWidth(), portrait->GetHeight());
    return pictures;
}

// Saved while playing Rome in sample campaign 0, a slot shows the same flag and portrait on the save
// page and, after the game is started again, in the main menu's loader.
TEST_F(SavePageTest, TheLoaderAfterARestartDrawsTheSlotsFlagAndPortraitAsTheSavePageDid)
{
    CCampaignData* campaign = nullptr;
    {
        CRandomStreams readSet; // the read draws from a set of its own, not the map's
        CRandomScope randomScope(readSet);
        campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
    }
    ASSERT_NE(campaign, nullptr);
    CNation* rome = nullptr;
    for (CNation* nation : campaign->GetNations())
        if (nation && GAME_GetNationText(nation->GetName()) == u"Rome")
            rome = nation;
    ASSERT_NE(rome, nullptr);
    ASSERT_NE(rome->GetRuler(), nullptr);
    campaign->SetPlayerNationId(rome->GetId());
    campaign->SetActiveNationId(rome->GetId());
    m_pWorld->SetCampaign(campaign);

    constexpr int SLOT = 1;
    OpenSavePage();
    SaveInto(SLOT, "Rome ascendant");
    ASSERT_EQ(Dialog()->GetChild(), nullptr);
    ASSERT_EQ(Frame(), S_OK);
    const SSlotPictures saved = SlotPictures(Dialog()->GetSprite(Opt::FLAG_FIRST_ID + SLOT),
                                             Dialog()->GetSprite(Opt::FLAG_BKGND_FIRST_ID + SLOT),
                                             Dialog()->GetSprite(Opt::PORTRAIT_FIRST_ID + SLOT));
    CSavedGameSlotInfo info;
    ASSERT_TRUE(info.Load(InfoFile(1, SLOT).c_str()));
    EXPECT_EQ(info.m_nNationId, rome->GetId());
    EXPECT_EQ(info.m_nColorIndex, rome->m_nColour);

    // The game ends and starts again in the main menu; its loader is the second button.
    StopShell();
    GAME_ResetShellState();
    CPathResolver::Get().ClearCache();
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_CLOAD);
    ASSERT_EQ(Frame(), S_OK);
    const CDDScene* scene = g_pCurrentMode->GetScene();
    const SSlotPictures loaded = SlotPictures(scene->GetSprite(CDDModeCLoad::FLAG_FIRST_ID + SLOT),
                                              scene->GetSprite(CDDModeCLoad::FLAG_BKGND_FIRST_ID + SLOT),
                                              scene->GetSprite(CDDModeCLoad::PORTRAIT_FIRST_ID + SLOT));
    EXPECT_EQ(loaded.flagSize, saved.flagSize);
    EXPECT_TRUE(loaded.flag == saved.flag) << "the flag and its background differ";
    EXPECT_EQ(loaded.portraitSize, saved.portraitSize);
    EXPECT_TRUE(loaded.portrait == saved.portrait) << "the portrait differs";
    EXPECT_FALSE(saved.flag.empty());
}

// Screens of the four pages, written to $VELLGARD_OPTIONS_SHOTS when it is set (to look at them).
TEST_F(SavePageTest, ThePagesDraw)
{
    OpenSavePage();
    SaveInto(1, "Rome ascendant");
    const char* folder = std::getenv("VELLGARD_OPTIONS_SHOTS");
    for (int page : {Opt::PAGE_GAMEPLAY, Opt::PAGE_VIDEO, Opt::PAGE_SOUND, Opt::PAGE_SAVE})
    {
        ClickTab(static_cast<Opt::EPage>(page));
        ASSERT_EQ(Frame(), S_OK);
        if (folder && *folder)
        {
            const std::string path = std::string(folder) + "/options_page" + std::to_string(page) + ".bmp";
            EXPECT_EQ(g_pRenderer->GetScreenImage()->Save(path.c_str()), S_OK);
        }
    }
}
} // namespace

// The four pages as the player sees them (the save page with a saved slot selected), and the
// save-failed notice shown over the save page, cut to the notice's rectangle.
class OptionsGoldenTest : public SavePageTest
{
};

TEST_F(OptionsGoldenTest, PagesAndTheSaveFailedNotice)
{
    const rt::GoldenTolerance tolerance{16, 1024 * 768 / 500};
    ASSERT_NE(OpenOptions(), nullptr);
    const struct
    {
        Opt::EPage page;
        const char* golden;
    } pages[] = {{Opt::PAGE_GAMEPLAY, "options_gameplay.png"},
                 {Opt::PAGE_VIDEO, "options_video.png"},
                 {Opt::PAGE_SOUND, "options_sound.png"}};
    for (const auto& p : pages)
    {
        ClickTab(p.page);
        if (p.page == Opt::PAGE_SOUND) // music at level 3: the scale above it stays drawn
            ClickLevel(Dialog()->GetSlider(2), 150, 300, 3);
        ASSERT_EQ(Frame(), S_OK);
        rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), p.golden, tolerance);
    }
    ClickTab(Opt::PAGE_SAVE);
    SaveInto(1, "Before the winter");
    SelectSlot(1);
    // The picture does not depend on the clock.
    Dialog()->GetTextBlock(Opt::SAVE_DATE_TEXT + 1)->SetTextAnsi("2026-12-14");
    Dialog()->GetTextBlock(Opt::SAVE_TIME_TEXT + 1)->SetTextAnsi("10:00:00");
    ASSERT_EQ(Frame(), S_OK);
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "options_save_slot.png", tolerance);

    const std::string folder = CPathResolver::Get().Resolve("data\\cmn\\Profile1");
    fs::remove_all(folder);
    {
        std::ofstream blocker(folder);
        blocker << "not a folder";
    }
    CPathResolver::Get().ClearCache();
    SelectSlot(3);
    ClickSprite(Dialog()->GetSprite(Opt::SAVE_BUTTON_ID));
    for (const char* c = "Lost"; *c; ++c)
        Send(WM_CHAR, static_cast<unsigned char>(*c));
    Send(WM_CHAR, 13);
    ASSERT_EQ(Frame(), S_OK);
    const CDDDialog* notice = dynamic_cast<CDDDlgNotice*>(Dialog()->GetChild());
    ASSERT_NE(notice, nullptr);
    const CMyImage picture = rt::CropScreenImage(*g_pRenderer->GetScreenImage(), notice->GetDialogRect());
    rt::ExpectMatchesGolden(picture, "options_save_failed.png",
                            {tolerance.channel, picture.GetWidth() * picture.GetHeight() / 500});
    fs::remove(folder);
}
