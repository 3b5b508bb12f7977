// The campaign menu (mode 12) on the generated sample data: choosing a campaign and a nation, the notice
// without a nation, handing the campaign to the world map, the family completion and its counted draws.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDModeCMenu.h"
#include "shell/DDModeMenu.h"
#include "shell/ModeIds.h"
#include "shell/WorldModeServices.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// Works on its own copy of the string. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a plain char above 127 can be.
std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    return text;
}

// Drives the real shell through clicks and frames. The helpers build on each other:
// EnterFromMainMenu() comes first, then ChooseCampaign(), then a click on a nation button, then
// ClickStart(). They read g_pCurrentMode afresh on each call, because a Frame() after a requested
// change replaces the mode.
class CampaignMenu : public KeptCostTablesTest<KeptPicturesTest<FrontEndTest>>
{
protected:
    // Gives null as soon as the current mode is not the campaign menu, so whatever a test wants
    // from the menu must be read before the Frame() that switches to another mode.
    CDDModeCMenu* Menu() { return dynamic_cast<CDDModeCMenu*>(g_pCurrentMode); }

    // Clicking the middle keeps a test independent of a sprite's size. The halves are whole
    // numbers: a sprite at (100, 50) of 41 by 20 gives (120, 60).
    static CPt2i Centre(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }

    // Main menu -> New campaign -> the campaign menu.
    void EnterFromMainMenu()
    {
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        // The click only requests the new mode; the Frame() after it makes the switch. The offsets
        // 141 and 21 put the point inside the first button, counted from its corner.
        Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 21);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_CMENU);
        ASSERT_NE(Menu(), nullptr);
    }

    // The campaign number is also the sprite id of its title in the scene, so c runs from 0 to
    // CAMPAIGN_COUNT - 1. The last check proves that the click really landed on the title, so a
    // moved or covered title fails here and not later in a test. A nation chosen earlier is lost
    // when the campaign changes.
    void ChooseCampaign(int c)
    {
        CDDSprite* title = g_pCurrentMode->GetScene()->GetSprite(c);
        ASSERT_NE(title, nullptr);
        const CPt2i p = Centre(title);
        Click(p.x, p.y);
        ASSERT_EQ(Menu()->GetChosenCampaign(), c);
    }

    // The first shown nation button of the chosen campaign; null when none.
    CDDSprite* FirstNationButton()
    {
        // The id range covers the nation buttons of more than one campaign, so it is the hidden
        // flag that narrows the search to the chosen one. Call ChooseCampaign() first. "First"
        // means first in the order of the sprite map.
        for (const auto& [id, sprite] : g_pCurrentMode->GetScene()->GetSpriteMap())
            if (id >= CDDModeCMenu::NATION_BUTTON_SPACE_FIRST && id <= CDDModeCMenu::NATION_BUTTON_SPACE_LAST &&
                !sprite->IsHidden())
                return sprite;
        return nullptr;
    }

    // Leads to one of two results: with a nation chosen the menu requests the world map, without
    // one it opens the notice dialog and stays. In neither case has the mode changed yet when this
    // returns.
    void ClickStart()
    {
        Click(CDDModeCMenu::START_X + 20, CDDModeCMenu::BUTTONS_Y + 15);
    }
};

TEST_F(CampaignMenu, NewCampaignToWorldMapOwningTheCampaign)
{
    // Follows one campaign object from the menu's list to the world map, checking its place before
    // and after the frame that switches modes.
    EnterFromMainMenu();
    ChooseCampaign(0);
    CDDSprite* button = FirstNationButton();
    ASSERT_NE(button, nullptr) << "no selectable nation in the sample campaign";
    // A nation button's id is its campaign's base plus the nation id, so for nation 3 of campaign
    // 0 it is NATION_BUTTON_BASE[0] + 3. Subtracting the base gives the id that the world map must
    // report further down.
    const int nationId = button->GetID() - CDDModeCMenu::NATION_BUTTON_BASE[0];
    const CPt2i p = Centre(button);
    Click(p.x, p.y);
    // The menu keeps the button's sprite id as the chosen nation, not the nation id, hence the
    // comparison with GetID().
    EXPECT_EQ(Menu()->GetChosenNation(), button->GetID());
    // The chosen button shows column 1 of its picture.
    EXPECT_EQ(button->GetCol(), 1);
    // Its flag is shown, the flags of other nations are not.
    EXPECT_FALSE(g_pCurrentMode->GetScene()->GetSprite(CDDModeCMenu::FLAG_BASE[0] + nationId)->IsHidden());

    ClickStart();
    // The campaign has to leave the menu's list at the request, before the mode changes. These two
    // checks therefore stand between the click and Frame(), while Menu() still finds the campaign
    // menu.
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(Menu()->GetCampaigns().GetCampaign(0), nullptr); // handed on
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_WORLD);
    CWorldModeServices* world = g_pCurrentMode->GetWorldModeServices();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->GetCampaign(), nullptr);
    EXPECT_EQ(world->GetCampaign()->GetCampaignId(), 0);
    EXPECT_EQ(world->GetPlayerNationId(), nationId);
    EXPECT_EQ(world->GetCampaign()->GetActiveNationId(), nationId);
    // The world map prepared the new campaign's geography.
    EXPECT_TRUE(world->GetCampaign()->GetInfluenceMap().IsInitialised());
    // The influence map must hold one city for each castle of the campaign, or its results could
    // not be matched to the castles.
    EXPECT_EQ(world->GetCampaign()->GetInfluenceMap().GetCityCount(), world->GetCampaign()->GetCastles().GetCount());
    for (CCastle* castle : world->GetCampaign()->GetCastles())
    {
        // The start gives each city a value from 60 to 100, both ends included. The share is
        // compared without a tolerance because 0.5 has an exact binary form.
        EXPECT_GE(castle->m_nSpareA, 60);
        EXPECT_LE(castle->m_nSpareA, 100);
        EXPECT_EQ(castle->m_dShareC, 0.5);
    }
    StopShell();
}

// Font rasterisers of other versions move glyph edges a little.
constexpr rt::GoldenTolerance SCREEN_TOLERANCE{16, 1024 * 768 / 500};

// The tolerance's second value is a whole-number division: 1024 * 768 / 500 = 786432 / 500 = 1572,
// about a fifth of a percent of the screen's pixels.
TEST_F(CampaignMenu, GoldenPictureWithANationChosen)
{
    EnterFromMainMenu();
    ChooseCampaign(0);
    CDDSprite* button = FirstNationButton();
    ASSERT_NE(button, nullptr);
    Click(Centre(button).x, Centre(button).y);
    // The click changes only the menu's state; a frame has to be drawn before the screen image can
    // show the chosen nation.
    ASSERT_EQ(Frame(), S_OK);
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "cmenu_nation_chosen.png", SCREEN_TOLERANCE);
    StopShell();
}

// The ruler's names agree: for every nation of every campaign the plaque under the portrait names the
// ruler the card names (the portrait is shared by the rulers of one id in all three campaigns, so the
// plaque must follow the choice), and the card's line is "<ruler> ... (<nation>)". The plaque shows only
// with a portrait: before a nation is chosen the card has no empty plaque.
TEST_F(CampaignMenu, ThePlaqueAndTheCardNameTheChosenRuler)
{
    EnterFromMainMenu();
    CDDScene* scene = g_pCurrentMode->GetScene();
    // The scene has a single plaque sprite that serves all campaigns, so this pointer is fetched
    // once and read again after each click.
    const CDDSprite* plaque = scene->GetSprite(CDDModeCMenu::PLAQUE_SPRITE_ID);
    ASSERT_NE(plaque, nullptr);
    EXPECT_TRUE(plaque->IsHidden()) << "no plaque before a nation is chosen";
    int nChecked = 0;
    for (int c = 0; c < CDDModeCMenu::CAMPAIGN_COUNT; ++c)
    {
        ChooseCampaign(c);
        // Runs a frame so that the plaque is looked at in a settled state. From the second
        // campaign on, this also proves that the plaque shown for the last nation disappears
        // again.
        ASSERT_EQ(Frame(), S_OK);
        EXPECT_TRUE(plaque->IsHidden()) << "a new campaign has no nation chosen yet";
        CCampaignData* campaign = Menu()->GetCampaigns().GetCampaign(c);
        ASSERT_NE(campaign, nullptr);
        // The ids are collected before anything is clicked, so that the clicks and frames below do
        // not run while the scene's sprite map is being walked.
        std::vector<int> buttons;
        for (const auto& [id, sprite] : scene->GetSpriteMap())
            if (id >= CDDModeCMenu::NATION_BUTTON_BASE[c] && id <= CDDModeCMenu::NATION_BUTTON_LAST[c])
                buttons.push_back(id);
        // One button for each nation of the campaign: a nation without a button, or a button too
        // many, shows up here.
        EXPECT_EQ(static_cast<int>(buttons.size()), campaign->GetNations().GetCount());
        for (const int id : buttons)
        {
            SCOPED_TRACE(testing::Message() << "campaign " << c << " button " << id);
            const CPt2i p = Centre(scene->GetSprite(id));
            Click(p.x, p.y);
            ASSERT_EQ(Frame(), S_OK);
            ASSERT_EQ(Menu()->GetChosenNation(), id);
            // Walks through all portraits and keeps the one that is not hidden. If a second one is
            // shown, the pointer is no longer null when it is met and the check inside the loop
            // fails.
            const CDDSprite* portrait = nullptr;
            for (const auto& [sid, sprite] : scene->GetSpriteMap())
                if (sid >= CDDModeCMenu::PORTRAIT_SPRITE_BASE && sid <= CDDModeCMenu::PORTRAIT_SPRITE_LAST &&
                    !sprite->IsHidden())
                {
                    EXPECT_EQ(portrait, nullptr) << "one portrait";
                    portrait = sprite;
                }
            ASSERT_NE(portrait, nullptr);
            // The ruler is worked out from what the screen shows: the portrait's id less the base
            // is the ruler's person id. Looking up the person's nation and then that nation's
            // ruler must lead back to the same person.
            CPerson* ruler = campaign->GetPersons().FindById(portrait->GetID() - CDDModeCMenu::PORTRAIT_SPRITE_BASE);
            ASSERT_NE(ruler, nullptr);
            const CNation* nation = campaign->GetNations().FindById(ruler->m_nNationId);
            ASSERT_NE(nation, nullptr);
            EXPECT_EQ(nation->GetRulerId(), ruler->GetId());
            ASSERT_NE(portrait->GetTextBlock(), nullptr);
            EXPECT_EQ(portrait->GetTextBlock()->GetText(), ruler->GetShortName());
            // The name stands on the plaque, which is drawn before the portrait and its name.
            EXPECT_FALSE(plaque->IsHidden());
            EXPECT_LT(plaque->GetZ(), portrait->GetZ());
            // The text block's position counts from the portrait's corner, so the two are added: a
            // portrait at (500, 300) with its caption at (10, 180) puts the text at (510, 480).
            // Only this starting point is compared with the plaque, not the full width of the
            // text.
            const CPt2i caption = portrait->GetPos() + portrait->GetTextBlock()->GetPos(); // relative to it
            EXPECT_GE(caption.x, plaque->GetX());
            EXPECT_GE(caption.y, plaque->GetY());
            EXPECT_LT(caption.y, plaque->GetY() + plaque->GetHeight());
            // Card texts are numbered by campaign and person: the base of campaign c plus the
            // ruler's id.
            const CTextBlock* card = scene->GetTextBlock(CDDModeCMenu::NAME_TEXT_BASE[c] + ruler->GetId());
            ASSERT_NE(card, nullptr);
            EXPECT_FALSE(card->IsHidden());
            const std::u16string line = card->GetText();
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 for a line that begins with the name and npos otherwise.
            EXPECT_EQ(line.rfind(ruler->GetShortName(), 0), 0u) << "the card begins with the plaque's name";
            std::u16string nationName;
            // Nation names are plain char strings while the card holds UTF-16, so the name is
            // widened one character at a time. This is exact for ASCII names.
            for (const char* ch = nation->GetName(); *ch; ++ch)
                nationName += static_cast<char16_t>(*ch);
            EXPECT_NE(line.find(u"(" + nationName + u")"), std::u16string::npos);
            ++nChecked;
        }
    }
    // The sample campaigns 0, 1 and 2 have 6, 5 and 4 nations, 15 in all. The total proves that
    // the loops really visited them, and it has to be changed together with the sample data.
    EXPECT_EQ(nChecked, 6 + 5 + 4);
    StopShell();
}

// A ruler's description is a text key: a key the catalogue holds shows its text, a key it lacks shows
// nothing (not the catalogue's first block, which the text manager answers for an unknown key).
TEST_F(CampaignMenu, RulerDescriptionShowsOnlyCatalogueKeys)
{
    // The menu builds its texts from this file when it opens, so the changed keys must be on disk
    // before EnterFromMainMenu() is called.
    const std::filesystem::path listPath = m_Dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste";
    CCampaignDataList list;
    {
        // The inner block ends the file object's life before the same path is opened again for
        // writing.
        CMyFile file;
        ASSERT_TRUE(file.Open(listPath.string().c_str(), "rb"));
        // No set of wanted campaigns is given, because the list is written back over the same file
        // and has to keep its other campaigns.
        ASSERT_TRUE(list.Read(file, nullptr));
    }
    CCampaignData* pCampaign = list.GetCampaign(0);
    ASSERT_NE(pCampaign, nullptr);
    // The first key is missing from the catalogue and must give an empty text. The second is
    // borrowed from another screen; any key with a known text would serve.
    const struct
    {
        const char* pszKey;
        std::u16string expected;
    } cases[] = {{"LOCALTEXT_NO_SUCH_RULER_DESCRIPTION", u""}, {"LOCALTEXT_CMPGNEND_RULERS_CHILD_AGE", u"Age"}};
    // Entry i is the id of the ruler who was given the key of cases[i], so the two stay in step.
    std::vector<int32_t> rulerIds;
    for (CNation* pNation : pCampaign->GetNations())
    {
        CPerson* pRuler = pNation ? pCampaign->GetPersons().FindById(pNation->GetRulerId()) : nullptr;
        // A nation without a ruler or a capital is passed over. With two cases, the first suitable
        // ruler gets the unknown key, the second gets the key for "Age", and the rest keep their
        // own descriptions.
        if (!pRuler || !pNation->GetCapital() || rulerIds.size() == std::size(cases))
            continue;
        pRuler->m_szDescription.Set(cases[rulerIds.size()].pszKey);
        rulerIds.push_back(pRuler->GetId());
    }
    // Without this check a smaller sample campaign would quietly test fewer cases, since the loop
    // below runs over rulerIds.
    ASSERT_EQ(rulerIds.size(), std::size(cases)) << "sample campaign 0 offers fewer rulers than cases";
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(listPath.string().c_str(), "wb"));
        ASSERT_TRUE(list.Write(file));
    }

    EnterFromMainMenu();
    for (size_t i = 0; i < rulerIds.size(); ++i)
    {
        SCOPED_TRACE(cases[i].pszKey);
        // The block is read without choosing a campaign or a nation: the description texts are in
        // the scene as soon as the menu is open. Their ids are the campaign's base plus the
        // ruler's person id.
        const CTextBlock* block = g_pCurrentMode->GetScene()->GetTextBlock(CDDModeCMenu::DESC_TEXT_BASE[0] + rulerIds[i]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetText(), cases[i].expected);
    }
}

// Each menu campaign tells one story: a year in its title is its start year, the number of nations its
// description names is the number it offers, every nation is one the menu offers, of the people of its
// capital, with a ruler whose biography has a text, and the ruler's button stands on land of the map.
TEST_F(CampaignMenu, EveryCampaignsTextsAgreeWithItsData)
{
    EnterFromMainMenu();
    // The index is the campaign number, so the rows must stay in the order of the menu's
    // campaigns.
    const struct
    {
        const char* title;
        const char* description;
    } texts[CDDModeCMenu::CAMPAIGN_COUNT] = {{"LOCALTEXT_CMENU_CTITLE_LONG", "LOCALTEXT_CMENU_CDESC_LONG"},
                                             {"LOCALTEXT_CMENU_CTITLE_260BC", "LOCALTEXT_CMENU_CDESC_260BC"},
                                             {"LOCALTEXT_CMENU_CTITLE_NILE", "LOCALTEXT_CMENU_CDESC_NILE"}};
    // Turns a catalogue text into a std::string for the searches below. A key without a block
    // gives an empty string, and each character outside ASCII becomes one '?', so it cannot be
    // taken for a digit or a letter.
    auto narrow = [](const char* key) {
        const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(key);
        std::string out;
        for (char16_t c : block ? block->GetText() : std::u16string())
            out += c < 128 ? static_cast<char>(c) : '?';
        return out;
    };
    // The index of a word is its value, from 0 to 16. The search loop below counts to 17 by hand
    // and has to grow with this table.
    static const char* const NUMBERS[] = {"zero", "one",    "two",      "three",    "four",     "five",
                                          "six",  "seven",  "eight",    "nine",     "ten",      "eleven",
                                          "twelve", "thirteen", "fourteen", "fifteen", "sixteen"};
    // The picture is loaded from its file and not taken from the screen, where buttons and flags
    // would cover the land being examined.
    CMyImage background;
    ASSERT_EQ(background.LoadBmp(FILE_GetFileName(FILEID_CMENU_BACKGROUND)), 0);
    // The point lies 3 pixels right of and below (39, 291), where MapToMenu() puts the map's
    // origin. Later pixels are compared for exact equality with this one colour.
    const uint32_t sea = background.GetPixelRGB(42, 294); // the world's corner is open sea
    int nYears = 0;
    for (int c = 0; c < CDDModeCMenu::CAMPAIGN_COUNT; ++c)
    {
        SCOPED_TRACE(c);
        CCampaignData* campaign = Menu()->GetCampaigns().GetCampaign(c);
        ASSERT_NE(campaign, nullptr);
        const std::string title = narrow(texts[c].title);
        // "..., 250 BC": the number before the era.
        for (const char* era : {" BC", " AD"})
            if (const size_t at = title.find(era); at != std::string::npos)
            {
                // Steps back over the digits that stand directly before the era. For "..., 250 BC"
                // it stops at the 2. A title without an era never gets here.
                size_t first = at;
                while (first > 0 && std::isdigit(static_cast<unsigned char>(title[first - 1])))
                    --first;
                // At least one digit must have been found, because std::stoi throws on an empty
                // string.
                ASSERT_LT(first, at) << title;
                // The second letter of the era decides the sign: " BC" has 'B' there, so 250
                // becomes -250, while " AD" keeps 250. The campaign's date counts years before the
                // era as negative.
                const int year = std::stoi(title.substr(first, at - first)) * (era[1] == 'B' ? -1 : 1);
                EXPECT_EQ(year, campaign->GetDate().GetYear()) << title;
                ++nYears;
            }
        // Lower case lets "Five" match the word table and lets nation names match however the
        // description writes them.
        const std::string description = ToLower(narrow(texts[c].description));
        int nCounts = 0;
        // "... Five nations ...": the word before each "nations".
        for (size_t at = description.find(" nations"); at != std::string::npos;
             at = description.find(" nations", at + 1), ++nCounts)
        {
            // For "five nations" the match is the space at index 4. Going back over letters and
            // digits reaches 0, which gives the word "five" and so 5. A number in digits, such as
            // "5 nations", works too.
            size_t first = at;
            while (first > 0 && std::isalnum(static_cast<unsigned char>(description[first - 1])))
                --first;
            const std::string word = description.substr(first, at - first);
            // Stays -1 for a word that is no number, as in "many nations", and so cannot equal a
            // nation count.
            int n = -1;
            for (int k = 0; k < 17; ++k)
                if (word == NUMBERS[k] || word == std::to_string(k))
                    n = k;
            EXPECT_EQ(n, campaign->GetNations().GetCount()) << description;
        }
        // The word "nations" may follow a space only once in a description. A second use, even one
        // that is no count, fails here and in the comparison above.
        EXPECT_EQ(nCounts, 1) << "the description names how many nations: " << description;
        for (const CNation* nation : campaign->GetNations())
        {
            SCOPED_TRACE(std::string(nation->GetName()));
            EXPECT_TRUE(CAMPAIGN_IsSelectableNation(c, nation->GetName()));
            EXPECT_NE(description.find(ToLower(nation->GetName())), std::string::npos) << description;
            const CPerson* ruler = campaign->GetPersons().FindById(nation->GetRulerId());
            // Ruler and capital are both looked up by id, and both must exist before their peoples
            // can be compared.
            const CCastle* capital = campaign->GetCastles().FindById(nation->m_nCapitalId);
            ASSERT_TRUE(ruler && capital);
            EXPECT_EQ(ruler->m_nCivilization, capital->GetStoredCivilization()) << capital->GetName().GetString();
            EXPECT_FALSE(narrow(ruler->GetDescription()).empty()) << ruler->GetDescription();
            const CPt2i centre = CDDModeCMenu::MapToMenu(capital->GetPosition());
            // Offsets from the capital's place on the menu: its centre and the four corners of an
            // area 24 wide (-12 to 11) and 30 high (-15 to 14). A capital at (200, 400) is tested
            // from (188, 385) to (211, 414). Corners count too, so a capital too near the coast
            // fails.
            for (const CPt2i d : {CPt2i(0, 0), CPt2i(-12, -15), CPt2i(11, -15), CPt2i(-12, 14), CPt2i(11, 14)})
                EXPECT_NE(background.GetPixelRGB(centre.x + d.x, centre.y + d.y), sea)
                    << capital->GetName().GetString() << " at " << centre.x + d.x << "," << centre.y + d.y;
        }
    }
    // A title that lost its era would skip the year check without a sound; the count makes that
    // visible.
    EXPECT_EQ(nYears, 2); // the two campaigns of a year name it
    StopShell();
}

// Choosing a campaign alone is not enough to start. The refusal must leave no change requested,
// and the frame run with the dialog open must not switch modes either.
TEST_F(CampaignMenu, StartWithoutANationShowsTheNoticeAndStays)
{
    EnterFromMainMenu();
    ChooseCampaign(1);
    ClickStart();
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    CDDDialog* dialog = g_pCurrentMode->GetCurrentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->GetTextBlock(CDDModeCMenu::NOTICE_TEXT_ID), nullptr);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_CMENU);
    StopShell();
}

TEST_F(CampaignMenu, BackReturnsToTheMainMenu)
{
    EnterFromMainMenu();
    // Back and Start lie in one row, which is why both clicks use BUTTONS_Y.
    Click(CDDModeCMenu::BACK_X + 20, CDDModeCMenu::BUTTONS_Y + 15);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    StopShell();
}

TEST_F(CampaignMenu, OtherCampaignsNationsAreHiddenAndAnotherTitleClearsTheNation)
{
    EnterFromMainMenu();
    ChooseCampaign(0);
    CDDSprite* button = FirstNationButton();
    ASSERT_NE(button, nullptr);
    Click(Centre(button).x, Centre(button).y);
    // -1 is the value for no nation chosen. Making sure that a nation is chosen here gives the
    // later check for -1 its meaning.
    ASSERT_NE(Menu()->GetChosenNation(), -1);
    // A click on empty space keeps both choices.
    Click(5, 5);
    EXPECT_EQ(Menu()->GetChosenCampaign(), 0);
    EXPECT_NE(Menu()->GetChosenNation(), -1);
    ChooseCampaign(2);
    EXPECT_EQ(Menu()->GetChosenNation(), -1);
    // Campaign 0's buttons stay in the scene after the switch to campaign 2 and are only hidden,
    // so they are found by their id range.
    for (const auto& [id, sprite] : g_pCurrentMode->GetScene()->GetSpriteMap())
    {
        if (id >= CDDModeCMenu::NATION_BUTTON_BASE[0] && id <= CDDModeCMenu::NATION_BUTTON_LAST[0])
        {
            EXPECT_TRUE(sprite->IsHidden()) << id;
        }
    }
    StopShell();
}

// The change is signalled directly instead of by clicking Start, so that it can be repeated before
// any frame runs. The second signal must neither take another campaign from the list nor draw
// random numbers again.
TEST_F(CampaignMenu, SignalModeChangeTwiceBuildsThePayloadOnce)
{
    EnterFromMainMenu();
    ChooseCampaign(0);
    CDDSprite* button = FirstNationButton();
    ASSERT_NE(button, nullptr);
    Click(Centre(button).x, Centre(button).y);
    const int before = Menu()->GetCampaigns().GetCount();
    const int drawsBefore = WLIB_GetRandomCount();
    g_pCurrentMode->SignalModeChange(MODE_WORLD);
    // Keeping the pointer shows that the second signal leaves the first payload in place: a
    // rebuilt one would have to replace it.
    CModeData* payload = g_pCurrentMode->GetPrevModeData()->m_pModeData;
    const int drawsAfterFirst = WLIB_GetRandomCount();
    g_pCurrentMode->SignalModeChange(MODE_WORLD);
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_pModeData, payload);
    // Only the chosen campaign leaves the list, and only once, although the change is signalled
    // twice.
    EXPECT_EQ(Menu()->GetCampaigns().GetCount(), before - 1);
    // Proves that the first signal does draw; otherwise the equality below would say nothing.
    EXPECT_GT(drawsAfterFirst, drawsBefore);
    EXPECT_EQ(WLIB_GetRandomCount(), drawsAfterFirst); // no second round of culture draws
    auto* start = dynamic_cast<CWrldStartInfo*>(payload);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetKind(), CWrldStartInfo::KIND_NEW_CAMPAIGN);
    EXPECT_EQ(start->GetValue(), 0);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_WORLD);
    StopShell();
}

// The menu's start is the model's (campaign/CampaignStart.h): from the same seed, the families of campaigns
// 0..2 and the start of the chosen one give the same persons, the same city values and the same number of
// draws as the model functions called without a screen.
TEST_F(CampaignMenu, StartsTheCampaignAsTheModelFunctionsDo)
{
    // Both runs start from this value. Any number will do as long as the menu's run and the
    // model's run share it.
    constexpr uint32_t SEED = 2024;
    // Every ruler of the three campaigns 60 years old, single and childless, so that each selectable
    // nation's ruler gets a family.
    int personsBefore = 0;
    {
        // Prepares the master list on disk before the shell starts, so that the menu and the model
        // functions later read the same changed campaigns.
        CCampaignDataList list;
        CMyFile in;
        ASSERT_TRUE(FILE_OpenById(in, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(list.Read(in));
        in.Close();
        for (CCampaignData* campaign : list)
        {
            for (CNation* nation : campaign->GetNations())
            {
                CPerson* ruler = campaign->GetPersons().FindById(nation->GetRulerId());
                if (!ruler)
                    continue;
                // 60 is above the age of 52 from which a ruler gets a family, so the completion
                // has work to do for these rulers.
                ruler->m_nBirthYear = campaign->GetDate().GetYear() - 60;
                ruler->m_nSpouseId = -1;
                // The links are held by the other persons as well: a former spouse still points at
                // the ruler, and children name the ruler as father or mother. All of them have to
                // go, or the ruler would still count as a parent.
                for (CPerson* person : campaign->GetPersons())
                {
                    if (person->m_nSpouseId == ruler->GetId())
                        person->m_nSpouseId = -1;
                    if (person->m_nFatherId == ruler->GetId())
                        person->m_nFatherId = -1;
                    if (person->m_nMotherId == ruler->GetId())
                        person->m_nMotherId = -1;
                }
            }
            if (campaign->GetCampaignId() == 0)
                personsBefore = campaign->GetPersons().GetCount();
        }
        CMyFile out;
        ASSERT_TRUE(FILE_OpenById(out, FILEID_CAMPAIGN_MASTER_LIST, "wb"));
        ASSERT_TRUE(list.Write(out));
        // The file must be closed before the menu opens it, so that the whole list has been
        // written out.
        ASSERT_TRUE(out.Close());
        list.Clear(true);
    }
    // The steps of EnterFromMainMenu() are written out here because the seed has to be set between
    // the click and the frame that opens the menu.
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 21);
    WLIB_SeedRandom(0, SEED);
    // Draws are measured as a difference from this point, so the result does not depend on where
    // the counter stands after seeding.
    const int drawsBefore = WLIB_GetRandomCount();
    ASSERT_EQ(Frame(), S_OK); // the menu's Init completes the families
    ASSERT_NE(Menu(), nullptr);
    ChooseCampaign(0);
    CDDSprite* button = FirstNationButton();
    ASSERT_NE(button, nullptr);
    const int nationId = button->GetID() - CDDModeCMenu::NATION_BUTTON_BASE[0];
    Click(Centre(button).x, Centre(button).y);
    ClickStart();
    // Taken before the next Frame(), so it covers the family completion and the campaign's start
    // but none of the draws the world map may make.
    const int menuDraws = WLIB_GetRandomCount() - drawsBefore;
    // The payload is read while it still hangs on the menu's record. The comparisons below all
    // come before the Frame() that passes it on to the world map.
    auto* start = dynamic_cast<CWrldStartInfo*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(start, nullptr);
    CCampaignData* menuCampaign = start->GetCampaign();
    ASSERT_NE(menuCampaign, nullptr);

    // As the menu does: the three campaigns read, their families completed, the chosen one started.
    WLIB_SeedRandom(0, SEED);
    const int modelBefore = WLIB_GetRandomCount();
    CCampaignDataList list;
    {
        // Limits the read to campaigns 0 to CAMPAIGN_START_COUNT - 1, the ones the menu offers.
        CIntSet wanted;
        for (int c = 0; c < CAMPAIGN_START_COUNT; ++c)
            wanted.Insert(c);
        CMyFile file;
        ASSERT_TRUE(FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(list.Read(file, &wanted));
    }
    // The order matters: the campaigns share one random sequence, so completing them in another
    // order would give each family different numbers. All of them are completed, though only
    // campaign 0 is started.
    for (int c = 0; c < CAMPAIGN_START_COUNT; ++c)
        if (CCampaignData* campaign = list.GetCampaign(c))
            CAMPAIGN_CompleteStartFamilies(c, *campaign);
    CCampaignData* modelCampaign = list.GetCampaign(0);
    ASSERT_NE(modelCampaign, nullptr);
    CAMPAIGN_StartNewCampaign(*modelCampaign, nationId);
    // An equal number of draws catches an extra or missing draw even where the resulting persons
    // happen to agree.
    EXPECT_EQ(WLIB_GetRandomCount() - modelBefore, menuDraws);

    EXPECT_EQ(modelCampaign->GetPlayerNationId(), menuCampaign->GetPlayerNationId());
    EXPECT_EQ(modelCampaign->GetActiveNationId(), menuCampaign->GetActiveNationId());
    // Without new persons the comparison below would pass on two campaigns that had never been
    // completed.
    EXPECT_GT(menuCampaign->GetPersons().GetCount(), personsBefore); // families were made
    ASSERT_EQ(modelCampaign->GetPersons().GetCount(), menuCampaign->GetPersons().GetCount());
    for (const CPerson* person : menuCampaign->GetPersons())
    {
        // Persons are matched by id, not by position. Together with the equal counts this shows
        // that neither side has someone the other lacks.
        const CPerson* same = modelCampaign->GetPersons().FindById(person->GetId());
        ASSERT_NE(same, nullptr) << person->GetId();
        EXPECT_STREQ(same->GetFullName(), person->GetFullName());
        EXPECT_EQ(same->GetAge(), person->GetAge());
        EXPECT_EQ(same->m_nSpouseId, person->m_nSpouseId);
        EXPECT_EQ(same->m_nFatherId, person->m_nFatherId);
        EXPECT_EQ(same->m_nMotherId, person->m_nMotherId);
        EXPECT_EQ(same->GetJob(), person->GetJob());
    }
    // Collected in castle order, so one comparison checks the number of cities, their order and
    // each value.
    std::vector<int32_t> menuValues, modelValues;
    for (const CCastle* city : menuCampaign->GetCastles())
        menuValues.push_back(city->m_nSpareA);
    for (const CCastle* city : modelCampaign->GetCastles())
        modelValues.push_back(city->m_nSpareA);
    EXPECT_EQ(modelValues, menuValues);
    list.Clear(true);
    ASSERT_EQ(Frame(), S_OK); // the world map takes the menu's campaign
    StopShell();
}

// The map is scaled differently in each direction: 8638 units across become 947 pixels, 2500 down
// become 234. So 100 units are about 10.96 by 9.36 pixels, and the expected 11 and 9 show rounding
// to the nearest pixel. A nation may be offered in one campaign and not in another, and campaign
// 3, past the last, offers none.
TEST(CampaignMenuMap, MapToMenuAndSelectableNames)
{
    EXPECT_EQ(CDDModeCMenu::MapToMenu(CPt2i(0, 0)), CPt2i(39, 291));
    EXPECT_EQ(CDDModeCMenu::MapToMenu(CPt2i(8638, 2500)), CPt2i(39 + 947, 291 + 234));
    EXPECT_EQ(CDDModeCMenu::MapToMenu(CPt2i(100, 100)), CPt2i(39 + 11, 291 + 9));
    EXPECT_TRUE(CDDModeCMenu::IsSelectable(0, "Sparta"));
    EXPECT_FALSE(CDDModeCMenu::IsSelectable(1, "Sparta"));
    EXPECT_TRUE(CDDModeCMenu::IsSelectable(2, "Han"));
    EXPECT_FALSE(CDDModeCMenu::IsSelectable(0, "rome")); // compared exactly
    EXPECT_FALSE(CDDModeCMenu::IsSelectable(3, "Rome"));
}

// The family completion on campaign 0 of the sample master list.
class CampaignMenuFamily : public FrontEndTest
{
protected:
    // The base fixture goes first, because the master list is opened through its sample data. The
    // tests then work on the first nation and its ruler.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        CMyFile file;
        ASSERT_TRUE(FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(m_List.Read(file));
        m_pCampaign = m_List.GetCampaign(0);
        ASSERT_NE(m_pCampaign, nullptr);
        m_pNation = *m_pCampaign->GetNations().begin();
        m_pRuler = m_pCampaign->GetPersons().FindById(m_pNation->GetRulerId());
        ASSERT_NE(m_pRuler, nullptr);
    }
    // Undoes SetUp() in reverse: the campaigns are cleared while the base fixture is still in
    // place.
    void TearDown() override
    {
        m_List.Clear(true);
        FrontEndTest::TearDown();
    }
    // Age follows from the birth year and the campaign's year, not today's: in the year -250 an
    // age of 52 means a birth year of -302.
    void SetAge(CPerson* person, int age) { person->m_nBirthYear = m_pCampaign->GetDate().GetYear() - age; }
    // Makes the ruler single and childless.
    void MakeSingle()
    {
        // A marriage is stored on both persons, so the spouse's link is cleared before the ruler's
        // own id for the spouse is overwritten.
        if (CPerson* spouse = m_pCampaign->GetPersons().FindById(m_pRuler->m_nSpouseId))
            spouse->m_nSpouseId = -1;
        m_pRuler->m_nSpouseId = -1;
        // Both parent fields are compared, so this works for a ruler of either sex. The other
        // parent's link is kept.
        for (CPerson* person : m_pCampaign->GetPersons())
        {
            if (person->m_nFatherId == m_pRuler->GetId())
                person->m_nFatherId = -1;
            if (person->m_nMotherId == m_pRuler->GetId())
                person->m_nMotherId = -1;
        }
    }

    // The three pointers below point into this list and are of no use once it is cleared.
    CCampaignDataList m_List;
    CCampaignData* m_pCampaign = nullptr;
    CNation* m_pNation = nullptr;
    CPerson* m_pRuler = nullptr;
};

// 51 is the last age without a family; the next test takes 52. The unchanged draw count shows that
// the age is tested before any random number is used.
TEST_F(CampaignMenuFamily, RulerOf51GetsNothing)
{
    MakeSingle();
    SetAge(m_pRuler, 51);
    const int persons = m_pCampaign->GetPersons().GetCount();
    const int draws = WLIB_GetRandomCount();
    CDDModeCMenu::CompleteRulerFamily(m_pRuler, m_pCampaign);
    EXPECT_EQ(m_pCampaign->GetPersons().GetCount(), persons);
    EXPECT_EQ(WLIB_GetRandomCount(), draws);
    EXPECT_EQ(m_pRuler->m_nSpouseId, -1);
}

TEST_F(CampaignMenuFamily, SingleRulerOf52GetsASpouseAndOneToThreeChildrenReproducibly)
{
    struct SResult
    {
        int draws, children, spouseAge, spouseId;
    };
    // Each run on a fresh copy of the campaign, from the same seed.
    auto run = [this](CCampaignDataList& list) {
        // The checks in this lambda are EXPECT, not ASSERT, because it returns a value and ASSERT
        // can only leave a void function.
        CMyFile file;
        EXPECT_TRUE(FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        EXPECT_TRUE(list.Read(file));
        // The fixture's pointers are moved to the list passed in, since MakeSingle() and SetAge()
        // work through them. TearDown() uses only m_List, so they need not be put back.
        m_pCampaign = list.GetCampaign(0);
        m_pNation = *m_pCampaign->GetNations().begin();
        m_pRuler = m_pCampaign->GetPersons().FindById(m_pNation->GetRulerId());
        MakeSingle();
        SetAge(m_pRuler, 52);
        // Seeded last, directly before the completion, so that both runs begin it at the same
        // point of the random sequence.
        WLIB_SeedRandom(0, 1234);
        CDDModeCMenu::CompleteRulerFamily(m_pRuler, m_pCampaign);
        CPerson* spouse = m_pCampaign->GetPersons().FindById(m_pRuler->m_nSpouseId);
        EXPECT_NE(spouse, nullptr);
        if (!spouse)
            return SResult{};
        EXPECT_EQ(spouse->m_nSpouseId, m_pRuler->GetId());
        EXPECT_NE(spouse->IsMale(), m_pRuler->IsMale());
        EXPECT_GE(spouse->GetAge(), 18);
        EXPECT_LE(spouse->GetAge(), 40);
        EXPECT_EQ(spouse->GetJob(), CDDModeCMenu::PERSON_JOB_FAMILY);
        EXPECT_EQ(spouse->GetNationId(), m_pNation->GetId());
        EXPECT_EQ(spouse->m_MarriageDate, m_pCampaign->GetDate());
        // This is the counter's absolute value, so the comparison of the two runs relies on
        // seeding to restart the count.
        return SResult{WLIB_GetRandomCount(), CDDModeCMenu::CountRulerChildren(m_pNation, m_pRuler), spouse->GetAge(),
                       spouse->GetId()};
    };
    CCampaignDataList first, second;
    const SResult a = run(first);
    const SResult b = run(second);
    // The range is checked on the first run only; the equalities below carry it over to the
    // second.
    EXPECT_GE(a.children, 1);
    EXPECT_LE(a.children, 3);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(a.children, b.children);
    EXPECT_EQ(a.spouseAge, b.spouseAge);
    EXPECT_EQ(a.spouseId, b.spouseId);
    first.Clear(true);
    second.Clear(true);
}

TEST_F(CampaignMenuFamily, MarriedChildlessRulerGetsExactlyOneChild)
{
    CPerson* spouse = m_pCampaign->GetPersons().FindById(m_pRuler->m_nSpouseId);
    ASSERT_NE(spouse, nullptr);
    // Clears both parents at once, so the child is taken from the spouse as well as from the
    // ruler. The marriage itself stays.
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person->m_nFatherId == m_pRuler->GetId() || person->m_nMotherId == m_pRuler->GetId())
            person->m_nFatherId = person->m_nMotherId = -1;
    SetAge(m_pRuler, 60);
    // 45 is well above the lower limit of 15 for a spouse, so nothing stands in the way of a
    // child. An existing marriage leads to exactly one child, where a newly made one gives one to
    // three.
    SetAge(spouse, 45);
    CDDModeCMenu::CompleteRulerFamily(m_pRuler, m_pCampaign);
    EXPECT_EQ(CDDModeCMenu::CountRulerChildren(m_pNation, m_pRuler), 1);
    EXPECT_EQ(m_pRuler->m_nSpouseId, spouse->GetId());
}

TEST_F(CampaignMenuFamily, SpouseUnder15GivesNoChildAndNoDraw)
{
    CPerson* spouse = m_pCampaign->GetPersons().FindById(m_pRuler->m_nSpouseId);
    ASSERT_NE(spouse, nullptr);
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person->m_nFatherId == m_pRuler->GetId() || person->m_nMotherId == m_pRuler->GetId())
            person->m_nFatherId = person->m_nMotherId = -1;
    SetAge(m_pRuler, 60);
    // 14 is one year below the limit. The ruler's 60 years would allow a family, so it is the
    // spouse's age alone that stops it, and it does so before anything is drawn.
    SetAge(spouse, 14);
    const int persons = m_pCampaign->GetPersons().GetCount();
    const int draws = WLIB_GetRandomCount();
    CDDModeCMenu::CompleteRulerFamily(m_pRuler, m_pCampaign);
    EXPECT_EQ(m_pCampaign->GetPersons().GetCount(), persons);
    EXPECT_EQ(WLIB_GetRandomCount(), draws);
    EXPECT_EQ(CDDModeCMenu::CountRulerChildren(m_pNation, m_pRuler), 0);
}
} // namespace
