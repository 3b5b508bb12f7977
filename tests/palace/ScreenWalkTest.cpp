// A walk over the screens a player of the court campaign reaches from the world map: each of his cities'
// screens on each page, each building's dialog (or its build question), the person card, and each of the
// palace's tabs. On every stop every text must fit its box, stay on the screen, lie under no sprite
// drawn after it and over no other text, and every tooltip must fit and stay on the screen
// (support/TextFit.h, ScreenTextFaults). With VELLGARD_SCREEN_WALK_PICTURES=<folder> each stop is also
// written there as a PNG picture, for a person to look at.
#include "PalaceFixture.h"

#include "battlemode/DDModeBattle3D.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "sampledata/OptionsData.h"
#include "city/CityBuildings.h"
#include "city/CityMainScreen.h"
#include "city/CityScreenArt.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "palace/PalaceCityControlPage.h"
#include "palace/PalaceDiplomacyPage.h"
#include "palace/PalaceNationInfoPage.h"
#include "palace/PalacePersonnelPage.h"
#include "shell/SavedGameSlotInfo.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/ScreenRegistry.h"
#include "support/Golden.h"
#include "support/TextFit.h"
#include "ui/Texts.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace CityScreenIds;

constexpr int32_t COURT_CAMPAIGN = 15;
// The city screen's information panel: the value block of its strength line; the national page: the
// value block of its soldiers line.
constexpr int CITY_STRENGTH_VALUE = 63;
constexpr int NATION_SOLDIERS_VALUE = 763737;

class ScreenWalkTest : public PalaceTest
{
protected:
    void SetUp() override
    {
        PalaceTest::SetUp();
        m_pWorld.reset();
        m_Nations.clear();
        m_pCampaign.reset(CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, COURT_CAMPAIGN));
        ASSERT_NE(m_pCampaign, nullptr);
        m_pCampaign->PrepareWorld(true); // as the world map does
        m_pWorld = std::make_unique<CPalaceTestWorld>(m_pCampaign.get());
        m_pPlayer = m_pCampaign->GetNations().FindById(m_pCampaign->GetPlayerNationId());
        ASSERT_NE(m_pPlayer, nullptr);
        g_pOptions->m_bCityVisited = true;
        g_pOptions->m_bPalaceVisited = true;
    }

    // The stop's faults as failures; its picture when pictures are asked for.
    void Stop(CDDDialog& screen, const std::string& where)
    {
        for (const CDDDialog* d = &screen; d; d = d->GetChild())
            const_cast<CDDDialog*>(d)->BuildRenderList();
        for (const std::string& fault : rt::ScreenTextFaultsWithChildren(screen))
            ADD_FAILURE() << where << ": " << fault;
        const char* folder = std::getenv("VELLGARD_SCREEN_WALK_PICTURES");
        if (!folder || !*folder)
            return;
        std::filesystem::create_directories(folder);
        ASSERT_EQ(g_pRenderer->Clear(0), S_OK);
        ASSERT_EQ(g_pRenderer->Render(&screen), S_OK);
        std::string name;
        for (char ch : where)
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(ch) : '_');
        EXPECT_TRUE(rt::SavePng(*g_pRenderer->GetScreenImage(), std::string(folder) + "/" + name + ".png"));
    }

    std::vector<CCastle*> PlayerCities() const
    {
        std::vector<CCastle*> cities;
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city->GetOwnerNation() == m_pPlayer)
                cities.push_back(city);
        return cities;
    }

    // The number a text block of the dialog shows (its digits; separators and words left out); -1 when
    // the block is missing or holds no digit.
    static int64_t NumberIn(const CDDDialog& dialog, int id)
    {
        const CTextBlock* block = dialog.GetTextBlock(id);
        if (!block)
            return -1;
        int64_t n = 0;
        bool any = false;
        for (char16_t ch : block->GetText())
            if (ch >= u'0' && ch <= u'9')
            {
                n = n * 10 + (ch - u'0');
                any = true;
            }
            else if (any && ch != u',' && ch != u'.')
                break;
        return any ? n : -1;
    }

    CNation* m_pPlayer = nullptr;
};

// ---- the screen check on planted faults: a small notice with one text (block 900 at (50, 50)) and
// what is planted beside it.

struct SPlantedCover
{
    const char* name;
    CPt2i otherText;   // a second text block 901 "Rome" here (relative to the notice); (-1, -1): none
    CPt2i sprite;      // a picture drawn after the text, here; (-1, -1): none
    CPt2i textAt;      // where block 900 "Senatus Populusque" goes
    const char* fault; // words of the one fault found; null: none
};

const SPlantedCover PLANTED_COVERS[] = {
    {"AloneItFits", {-1, -1}, {-1, -1}, {50, 50}, nullptr},
    {"TextWrittenOverAnother", {60, 52}, {-1, -1}, {50, 50}, "over each other"},
    {"TextBelowAnother", {50, 90}, {-1, -1}, {50, 50}, nullptr},
    {"PictureDrawnOverTheText", {-1, -1}, {40, 45}, {50, 50}, "covered by sprite"},
    {"PictureBesideTheText", {-1, -1}, {260, 120}, {50, 50}, nullptr},
    {"TextRunningOffTheScreen", {-1, -1}, {-1, -1}, {760, 50}, "off the screen"},
};

class ScreenCheck : public SharedShellDialogsTest, public ::testing::WithParamInterface<SPlantedCover>
{
};

TEST_P(ScreenCheck, FindsThePlantedFaultAndNoOther)
{
    StopTextFitCheck(); // the planted faults are this test's to find
    const SPlantedCover& p = GetParam();
    CDDDlgNotice notice(3719, CPt2i(213, 171));
    ASSERT_GT(notice.GetWidth(), 0) << "the notice's background is missing";
    ASSERT_NE(notice.NewTextBlock(900, 0, u"Senatus Populusque", p.textAt), nullptr);
    if (p.otherText.x >= 0)
    {
        ASSERT_NE(notice.NewTextBlock(901, 0, u"Rome", p.otherText), nullptr);
    }
    if (p.sprite.x >= 0)
    {
        CDDSprite* sprite = notice.NewImageSetAndSprite("images\\wrld\\dlgPalace_icon_PanelBoxFull.bmp", 7, 7, 1, 1,
                                                        p.sprite.x, p.sprite.y, 50, false);
        ASSERT_NE(sprite, nullptr);
        sprite->m_nWidth = std::min(sprite->GetWidth(), 60);
        sprite->m_nHeight = std::min(sprite->GetHeight(), 30);
    }
    notice.BuildRenderList();
    std::vector<std::string> faults = rt::ScreenTextFaults(notice);
    if (!p.fault)
    {
        EXPECT_TRUE(faults.empty()) << faults.front();
        return;
    }
    // The one planted fault; a text off the screen is also outside the notice's frame.
    int found = 0;
    for (const std::string& fault : faults)
        if (fault.find(p.fault) != std::string::npos)
            ++found;
        else
            EXPECT_NE(fault.find("outside its frame"), std::string::npos) << fault;
    EXPECT_EQ(found, 1);
}

INSTANTIATE_TEST_SUITE_P(Planted, ScreenCheck, ::testing::ValuesIn(PLANTED_COVERS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenWalkTest, EveryCityPageAndBuildingDialogKeepsItsTextsInTheirBoxes)
{
    const std::vector<CCastle*> cities = PlayerCities();
    ASSERT_FALSE(cities.empty());
    for (CCastle* city : cities)
    {
        SCityScreenRequest request;
        request.castleId = city->GetId();
        std::unique_ptr<CDDDlgCityMain> made = CITY_MakeMainScreen(*m_pWorld, request);
        ASSERT_NE(made, nullptr);
        auto& screen = static_cast<CCityMainScreen&>(*made);
        const std::string name = "city " + std::to_string(city->GetId());
        Stop(screen, name + " buildings page");
        for (int i = 0; i < CITY_BUILDING_COUNT; ++i)
        {
            const CDDSprite* button = screen.GetSprite(CITY_BuildingKind(i).button);
            if (!button || button->IsHidden())
                continue;
            Click(screen, Middle(button));
            if (screen.GetChild())
            {
                Stop(screen, name + " building " + std::to_string(i));
                delete screen.SetChild(nullptr);
            }
        }
        for (const int page : {CCityMainScreen::PAGE_PERSONNEL, CCityMainScreen::PAGE_INFO})
        {
            Press(screen, On(screen.GetSprite(page)));
            Stop(screen, name + (page == CCityMainScreen::PAGE_INFO ? " information page" : " personnel page"));
        }
    }
}

TEST_F(ScreenWalkTest, ThePersonCardOfTheRulerAndOfAGeneralKeepTheirTextsInTheirBoxes)
{
    std::vector<CPerson*> persons{m_pPlayer->GetRuler()};
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person != persons[0] && person->GetNationId() == m_pPlayer->GetId() && person->IsAlive())
        {
            persons.push_back(person);
            break;
        }
    for (CPerson* person : persons)
    {
        ASSERT_NE(person, nullptr);
        std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(
            m_pWorld.get(), GAME_PersonCardForCityScreen(person, m_pCampaign.get(), true));
        ASSERT_NE(card, nullptr);
        Stop(*card, "person card " + std::to_string(person->GetId()));
    }
}

TEST_F(ScreenWalkTest, EveryPalaceTabKeepsItsTextsInTheirBoxes)
{
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    Stop(*palace, "palace opened");
    for (const int tab : {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_DIPLOMACY, TAB_VISITORS, TAB_ARMY, TAB_NATION_INFO})
    {
        Press(*palace, On(palace->GetSprite(tab)));
        ASSERT_EQ(palace->GetActiveTab(), tab);
        Stop(*palace, "palace tab " + std::to_string(tab));
    }
}

TEST_F(ScreenWalkTest, EveryBattleNoticeKeepsItsTextInItsBox)
{
    for (int type = 0; type < 64; ++type)
    {
        if (CDDModeBattle3D::PopupTextId(type) < 0)
            continue;
        std::unique_ptr<CDDDialog> popup(CDDModeBattle3D::MakePopup(type));
        Stop(*popup, "battle notice " + std::to_string(type));
    }
    // A network battle's notice: the other player left, the computer takes his army (the lockstep's text).
    const std::u16string left = u"Brennus\n" + UI_RemoveTrailingLineFeed(UI_GetTextOfIndex(20209)) + u"\n" +
                                UI_RemoveTrailingLineFeed(UI_GetTextOfIndex(20902)) + u"\n";
    std::unique_ptr<CDDDialog> notice(CDDModeBattle3D::MakeNetNotice(left));
    Stop(*notice, "battle notice player left");
}

TEST_F(ScreenWalkTest, TheScreensThatShowOneFactShowTheSameFigure)
{
    // The nation's strength on the palace's diplomacy page is the sum of its city screens' strengths.
    int64_t cityStrengths = 0;
    for (CCastle* city : PlayerCities())
    {
        SCityScreenRequest request;
        request.castleId = city->GetId();
        std::unique_ptr<CDDDlgCityMain> screen = CITY_MakeMainScreen(*m_pWorld, request);
        ASSERT_NE(screen, nullptr);
        const int64_t strength = NumberIn(*screen, CITY_STRENGTH_VALUE);
        ASSERT_GE(strength, 0) << city->GetId();
        cityStrengths += strength;
    }

    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    using Diplomacy = CPalaceDiplomacyPage;
    // The palace opens on the national page: the soldiers of the nation's armies.
    const int64_t nationSoldiers = NumberIn(*palace, NATION_SOLDIERS_VALUE);
    EXPECT_GT(nationSoldiers, 0);
    // Its lists hold the player's persons and cities from the start, before any click on the map.
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    EXPECT_GT(NumberIn(*palace, CPalacePersonnelPage::COUNT_CAPTION), 0);
    Press(*palace, On(palace->GetSprite(TAB_CITY_CONTROL)));
    EXPECT_EQ(NumberIn(*palace, CPalaceCityControlPage::COUNT_CAPTION), static_cast<int64_t>(PlayerCities().size()));
    Press(*palace, On(palace->GetSprite(TAB_DIPLOMACY)));
    const int own = m_pPlayer->GetId();
    EXPECT_EQ(NumberIn(*palace, Diplomacy::SUMMARY_BLOCKS[Diplomacy::LINE_SOLDIERS] + own), nationSoldiers);
    EXPECT_EQ(NumberIn(*palace, Diplomacy::SUMMARY_BLOCKS[Diplomacy::LINE_STRENGTH] + own), cityStrengths);
    EXPECT_EQ(NumberIn(*palace, Diplomacy::SUMMARY_BLOCKS[Diplomacy::LINE_CITIES] + own),
              static_cast<int64_t>(PlayerCities().size()));
    EXPECT_GT(NumberIn(*palace, Diplomacy::SUMMARY_BLOCKS[Diplomacy::LINE_ECONOMY] + own), 0);

    // The sample's saved slot of this campaign names the ruler as the game names him.
    CSavedGameSlotInfo slot;
    ASSERT_TRUE(slot.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT)));
    EXPECT_EQ(slot.m_nRulerId, m_pPlayer->GetRuler()->GetId());
    EXPECT_EQ(std::u16string(slot.m_RulerName.GetString()), m_pPlayer->GetRuler()->GetShortName());
}

} // namespace
