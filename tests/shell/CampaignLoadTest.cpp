// The campaign-load mode (mode 8) on the generated sample data: a saved slot loads into the world map,
// a slot whose saved campaign is missing shows a notice and stays, empty slots cannot be selected,
// deleting a slot after the question.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "sampledata/CampaignSampleData.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDModeCLoad.h"
#include "shell/DDModeMenu.h"
#include "shell/GameHelpers.h"
#include "shell/GameProfileList.h"
#include "shell/ModeIds.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/WorldModeServices.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Tests drive the load screen with simulated clicks, as a player would. A test that needs a saved
// game puts the slot's files on disk first, then starts the shell at the main menu and reaches the
// load screen from there. Selecting, loading, deleting and going back are then checked through the
// mode's state, the scene's sprites and text blocks, and the dialog on top. A click only requests
// another mode and the next Frame() performs the change, so checks on the new mode follow that
// frame. Each test stops the shell at its end.
class CampaignLoad : public FrontEndTest
{
protected:
    // Null once another mode is current, so tests go through g_pCurrentMode after a change of
    // mode.
    CDDModeCLoad* Mode() { return dynamic_cast<CDDModeCLoad*>(g_pCurrentMode); }

    static int Profile()
    {
        CGameProfileList profiles;
        return profiles.ReadCurrentProfile();
    }

    // Resolves the file's name to a real path and creates its parent folders, so that the file can
    // be written. The cache is cleared because Resolve ran before the folder existed.
    static void MakeFolderFor(int fileId)
    {
        const std::filesystem::path path = CPathResolver::Get().Resolve(FILE_GetFileName(fileId));
        std::filesystem::create_directories(path.parent_path());
        CPathResolver::Get().ClearCache();
    }

    // Slot s of the current profile: its description and, with `withCampaign`, campaign `campaignId`
    // of the master list as its saved campaign.
    static void WriteSlot(int s, int campaignId, bool withCampaign)
    {
        const int p = Profile();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_GE(p, 1);
        CSavedGameSlotInfo info;
        info.m_SlotName.Assign("Slot of the test");
        info.m_SaveDate.Assign("12/14/26");
        info.m_SaveTime.Assign("10:00:00");
        info.m_NationName.Assign(u"Rome");
        info.m_RulerName.Assign(u"Marcus");
        info.m_CampaignDate.Assign(u"BC 270, March");
        info.m_nNationId = 1;
        info.m_nColorIndex = 3;
        info.m_nRulerId = 1;
        info.m_FlagImage.Assign("images\\cmn\\nationflags\\cmn_btn_NationFlag003Mini.bmp");
        info.m_PortraitImage.Assign("images\\cmn\\portraits\\cmn_icon_Portrait1Mini.bmp");
        MakeFolderFor(CSavedGameSlotInfo::GetSlotInfoFileId(p, s));
        ASSERT_TRUE(info.SaveById(CSavedGameSlotInfo::GetSlotInfoFileId(p, s)));
        // Stopping here leaves a slot with a description but no campaign file, the state the
        // notice test needs.
        if (!withCampaign)
            return;
        CCampaignDataList list;
        {
            CMyFile in;
            ASSERT_TRUE(FILE_OpenById(in, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
            ASSERT_TRUE(list.Read(in));
        }
        // The wanted campaign is taken out without being deleted, so that Clear(true) frees only
        // the others; it then goes back in as the single entry. With campaignId 2 the saved list
        // holds just campaign 2, still under its own id. The last Clear(true) frees it after
        // writing, so keep must not be used past that point.
        CCampaignData* keep = list.GetCampaign(campaignId);
        ASSERT_NE(keep, nullptr);
        list.RemoveById(campaignId, false);
        list.Clear(true);
        list.AddTail(keep);
        CMyFile out;
        ASSERT_TRUE(FILE_OpenById(out, CSavedGameSlotInfo::GetSavedCampaignFileId(p, s), "wb"));
        ASSERT_TRUE(list.Write(out));
        out.Close();
        list.Clear(true);
        // Path lookups made before the campaign file existed must not be reused when the load
        // screen looks for it.
        CPathResolver::Get().ClearCache();
    }

    void EnterFromMainMenu()
    {
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        // One row height below the first button is the menu's second row; 141 and 21 move the
        // point inside that button.
        Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_CLOAD);
        ASSERT_NE(Mode(), nullptr);
    }

    // Works on the current mode's scene, not on a dialog's sprites. A missing sprite fails the
    // test through EXPECT, since ASSERT cannot be used in a function that returns a value, and
    // gives (0, 0) instead of reading through null. Halves are cut off: X 100 with width 41 gives
    // 120.
    static CPt2i SpriteCentre(int id)
    {
        CDDSprite* sprite = g_pCurrentMode->GetScene()->GetSprite(id);
        EXPECT_NE(sprite, nullptr) << id;
        return sprite ? CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2)
                      : CPt2i(0, 0);
    }

    void ClickSprite(int id)
    {
        const CPt2i p = SpriteCentre(id);
        Click(p.x, p.y);
    }
};

TEST_F(CampaignLoad, ASavedSlotLoadsIntoTheWorldMap)
{
    // Slot and campaign numbers differ on purpose, so mixing them up would show in the final
    // campaign id check.
    WriteSlot(1, 2, true);
    EnterFromMainMenu();
    EXPECT_TRUE(Mode()->IsSlotEmpty(0));
    EXPECT_FALSE(Mode()->IsSlotEmpty(1));
    EXPECT_FALSE(g_pCurrentMode->GetScene()->GetTextBlock(CDDModeCLoad::LATEST_MARKER_TEXT)->IsHidden());
    // Slot buttons have consecutive ids, so the slot number is added to the first one.
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 1);
    EXPECT_EQ(Mode()->GetSelectedSlot(), 1);
    ClickSprite(CDDModeCLoad::LOAD_BUTTON_ID);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    CWorldModeServices* world = g_pCurrentMode->GetWorldModeServices();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->GetCampaign(), nullptr);
    EXPECT_EQ(world->GetCampaign()->GetCampaignId(), 2);
    StopShell();
}

// The generator's court campaign waits in the default profile's last slot: it loads into the world map,
// where its self-controlled city opens the popup and its capital the city screen.
TEST_F(CampaignLoad, TheCourtSampleLoadsFromTheLastSlot)
{
    RestoreCourtSavedGame();
    EnterFromMainMenu();
    ASSERT_FALSE(Mode()->IsSlotEmpty(COURT_SAVED_GAME_SLOT));
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + COURT_SAVED_GAME_SLOT);
    ClickSprite(CDDModeCLoad::LOAD_BUTTON_ID);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    auto* world = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->GetCampaign(), nullptr);
    EXPECT_EQ(world->GetCampaign()->GetCampaignId(), SAMPLE_COURT_CAMPAIGN);
    g_pOptions->m_bCityVisited = true;
    // Dunmere under self control, Hesperon (a political treaty) and Nisapur (none) open popups.
    for (int32_t id : {4, 8, 14})
    {
        world->OnCastleClicked(id, 0);
        // The cast gives null both when no dialog opened and when a different kind did, such as
        // the full city screen.
        auto* popup = dynamic_cast<CDDDlgCityPopup*>(world->GetCurrentDialog());
        ASSERT_NE(popup, nullptr) << id;
        EXPECT_EQ(popup->m_nCastleId, id);
        Shot(("court_popup_city" + std::to_string(id) + ".bmp").c_str());
        // Without removing the popup, the check for the next city could be met by this one.
        world->NewDialog(nullptr);
    }
    // Aventia (the capital, Roman), Ferrox (civilisation 0) and Marakand (Mongolian) open their screens.
    for (int32_t id : {1, 6, 13})
    {
        world->DisplayCityMainPage(id, -1);
        // EXPECT is enough here because the pointer is not used afterwards, so the remaining
        // cities are still tried.
        EXPECT_NE(dynamic_cast<CDDDlgCityMain*>(world->GetCurrentDialog()), nullptr) << id;
        Shot(("court_screen_city" + std::to_string(id) + ".bmp").c_str());
        world->NewDialog(nullptr);
    }
    StopShell();
}

TEST_F(CampaignLoad, GoldenPictureWithASavedSlotSelected)
{
    WriteSlot(1, 2, true);
    EnterFromMainMenu();
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 1);
    // Draws the selected state before the screen picture is compared.
    ASSERT_EQ(Frame(), S_OK);
    // The second tolerance value is 1024 * 768 / 500 = 1572 in integer arithmetic, a
    // five-hundredth of the screen's pixels.
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "cload_slot_selected.png",
                            rt::GoldenTolerance{16, 1024 * 768 / 500});
    StopShell();
}

TEST_F(CampaignLoad, ASlotWithoutItsCampaignShowsANoticeAndStays)
{
    // The campaign id 0 has no effect here, because WriteSlot returns before using it.
    WriteSlot(0, 0, false);
    EnterFromMainMenu();
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 0);
    // A slot without its campaign can still be selected; it is Load that refuses.
    ASSERT_EQ(Mode()->GetSelectedSlot(), 0);
    ClickSprite(CDDModeCLoad::LOAD_BUTTON_ID);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    CDDDialog* notice = g_pCurrentMode->GetCurrentDialog();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->GetTextBlock(CDDModeCLoad::NOTICE_TEXT_ID), nullptr);
    // The notice says how to close it, and the row said before that its campaign is missing.
    const std::u16string said = notice->GetTextBlock(CDDModeCLoad::NOTICE_TEXT_ID)->GetText();
    EXPECT_NE(said.find(u"Click anywhere to close."), std::u16string::npos);
    const CTextBlock* row = g_pCurrentMode->GetScene()->GetTextBlock(CDDModeCLoad::DATE_LABEL_TEXT + 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetText(), g_pLocalTextManager->GetTextBlockByTag(CDDModeCLoad::CAMPAIGN_MISSING_KEY)->GetText());
    // A further frame shows that no change of mode follows later.
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_CLOAD);
    StopShell();
}

TEST_F(CampaignLoad, WithoutSavedSlotsNothingCanBeSelectedOrLoaded)
{
    EnterFromMainMenu();
    for (int s = 0; s < CDDModeCLoad::SLOT_COUNT; ++s)
        EXPECT_TRUE(Mode()->IsSlotEmpty(s));
    EXPECT_TRUE(g_pCurrentMode->GetScene()->GetTextBlock(CDDModeCLoad::LATEST_MARKER_TEXT)->IsHidden());
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 2);
    // -1 stands for no selection, which a click on an empty slot leaves as it is.
    EXPECT_EQ(Mode()->GetSelectedSlot(), -1);
    // With nothing selected, Load must not request a mode and Delete must not raise its question.
    ClickSprite(CDDModeCLoad::LOAD_BUTTON_ID);
    ClickSprite(CDDModeCLoad::DELETE_BUTTON_ID);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    StopShell();
}

TEST_F(CampaignLoad, DeleteAfterTheQuestionEmptiesTheSlot)
{
    WriteSlot(3, 1, true);
    EnterFromMainMenu();
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 3);
    ClickSprite(CDDModeCLoad::DELETE_BUTTON_ID);
    auto* confirm = dynamic_cast<CDDDlgConfirm*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(confirm, nullptr);
    // The question is answered directly instead of by clicks. The flag has to be set before
    // HandleDialogClosing, which empties the slot at once: the checks below run without a frame in
    // between.
    confirm->m_bConfirmed = true;
    g_pCurrentMode->HandleDialogClosing(confirm);
    EXPECT_TRUE(Mode()->IsSlotEmpty(3));
    EXPECT_EQ(Mode()->GetSelectedSlot(), -1);
    // With nothing chosen Load and Delete look inactive, and no tooltip stays on the screen.
    EXPECT_TRUE(GAME_IsSpriteTranslucent(g_pCurrentMode->GetScene()->GetSprite(CDDModeCLoad::LOAD_BUTTON_ID)));
    EXPECT_TRUE(GAME_IsSpriteTranslucent(g_pCurrentMode->GetScene()->GetSprite(CDDModeCLoad::DELETE_BUTTON_ID)));
    EXPECT_EQ(g_pCurrentMode->GetScene()->GetToolTip(), nullptr);
    const int p = Profile();
    CMyFile file;
    // The description file itself must be gone from the disk, not just the row's text.
    EXPECT_FALSE(FILE_OpenById(file, CSavedGameSlotInfo::GetSlotInfoFileId(p, 3), "rb"));
    // Its "Empty slot" stands where an empty row's does.
    CDDScene* scene = g_pCurrentMode->GetScene();
    const CTextBlock* emptied = scene->GetTextBlock(CDDModeCLoad::SLOT_NAME_TEXT + 3);
    // Slot 0 was never written in this test, so its row serves as the model of an empty one.
    const CTextBlock* empty = scene->GetTextBlock(CDDModeCLoad::SLOT_NAME_TEXT + 0);
    ASSERT_TRUE(emptied && empty);
    EXPECT_EQ(emptied->GetText(), empty->GetText());
    // Rows lie at different heights, so each text is measured from its own button: a text at 310
    // beside a button at 300 counts as 10. The X position is shared by the rows and compared
    // directly.
    EXPECT_EQ(emptied->m_nY - scene->GetSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 3)->GetY(),
              empty->m_nY - scene->GetSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 0)->GetY());
    EXPECT_EQ(emptied->m_nX, empty->m_nX);
    // The emptied slot cannot be selected again.
    ClickSprite(CDDModeCLoad::SLOT_BUTTON_FIRST_ID + 3);
    EXPECT_EQ(Mode()->GetSelectedSlot(), -1);
    StopShell();
}

TEST_F(CampaignLoad, BackReturnsToTheMainMenu)
{
    EnterFromMainMenu();
    ClickSprite(CDDModeCLoad::BACK_BUTTON_ID);
    // Back needs no selected slot and, like Load, only requests the change that the next frame
    // makes.
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    StopShell();
}
} // namespace
