// The civil rewards page on sample campaign 0: its layout (the ruler, the prime minister, the grid of
// 3 x 2 a page with its lines), the pages turning and wrapping, the tokens in rows of five, the drops
// (a reward paid from the fund, a second one and the ruler refused with their notices, a token dropped
// beside every portrait going back), OK, the card on a right click, the registry's maker, and a golden
// picture of the first page.
#include "shell/DialogsFixture.h"

#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/PopularityReward.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/gamedefs.h"
#include "ui/Texts.h"

#include "support/CampaignWorld.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"

#include "sampledata/PersonnelQuestionsArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PopularityReward : public SharedShellTest<SampleCampaignDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellTest<SampleCampaignDialogsTest>::SetUp();
        ReadSampleCampaign(); // afresh: the drops change the fund and the persons
        m_pNation = m_Nations[0];
    }

    void TearDown() override
    {
        m_pCampaign.reset();
        SharedShellTest<SampleCampaignDialogsTest>::TearDown();
    }

    // The nation's ruler, a prime minister and `others` more persons of the campaign made governors of
    // the nation (the grid's persons), in that order.
    CPersonList Court(int others)
    {
        CPersonList persons;
        CPerson* ruler = m_pNation->GetRuler();
        EXPECT_NE(ruler, nullptr);
        persons.AddTail(ruler);
        int needed = others + 1;
        for (CPerson* p : m_pCampaign->GetPersons())
        {
            if (needed == 0)
                break;
            if (!p || p == ruler || !p->IsAlive() || p->GetJob() == PERSON_JOB_RULER)
                continue;
            p->SetJob(needed == others + 1 ? PERSON_JOB_PRIME_MINISTER : PERSON_JOB_GOVERNOR);
            p->SetNationId(m_pNation->GetId());
            persons.AddTail(p);
            --needed;
        }
        EXPECT_EQ(needed, 0) << "the sample campaign has too few persons";
        return persons;
    }

    static CPt2i At(const CDDDialog& d, CPt2i p) { return CPt2i(d.GetDialogRect().left + p.x, d.GetDialogRect().top + p.y); }

    // A token carried from its place to the point and let go there.
    static void DragToken(CPopularityReward& page, const CDDSprite* token, CPt2i to)
    {
        const CPt2i from = Middle(token);
        Press(page, from);
        Post(page, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(from.x + 10, from.y + 10));
        Post(page, WM_MOUSEMOVE, MK_LBUTTON, to);
        Release(page, to);
    }

    CNation* m_pNation = nullptr;
};
} // namespace

// The ruler and the prime minister stand at their places; the grid's persons fill 3 x 2 a page from
// (280, 50), each with his lines: the long line on the first of the first row, none on the first of
// the second, the short line elsewhere and on the prime minister. Later pages' persons are hidden.
TEST_F(PopularityReward, TheCourtStandsInItsPlacesWithItsLines)
{
    CPersonList persons = Court(8);
    CPopularityReward page(nullptr, m_pCampaign.get(), 3, persons);
    EXPECT_EQ(page.GetTypeId(), DDDLG_TYPE_POPULARITY_REWARD);
    ASSERT_EQ(page.GetPersons().GetCount(), 10);
    EXPECT_EQ(page.GetPageCount(), 2);
    EXPECT_EQ(page.GetPage(), 0);
    const CDDSprite* ruler = page.PortraitOf(persons.GetAt(1));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->GetPos(), At(page, CPopularityReward::RULER_AT));
    EXPECT_EQ(page.GetSprite(CPopularityReward::LINE_BASE + 0), nullptr) << "the ruler has no line";
    const CDDSprite* primeMinister = page.GetSprite(CPopularityReward::PORTRAIT_BASE + 1);
    ASSERT_NE(primeMinister, nullptr);
    EXPECT_EQ(primeMinister->GetPos(), At(page, CPopularityReward::PRIME_MINISTER_AT));
    const struct
    {
        int place; // in the page's order: 2 is the grid's first
        int x, y;
        int page;
        const char* line; // the line's picture, or null for none
    } cases[] = {
        {2, 280, 50, 0, CPopularityReward::LONG_H_LINE}, {3, 365, 50, 0, CPopularityReward::H_LINE},
        {4, 450, 50, 0, CPopularityReward::H_LINE},      {5, 280, 160, 0, nullptr},
        {6, 365, 160, 0, CPopularityReward::H_LINE},     {7, 450, 160, 0, CPopularityReward::H_LINE},
        {8, 280, 50, 1, CPopularityReward::LONG_H_LINE}, {9, 365, 50, 1, CPopularityReward::H_LINE},
    };
    for (const auto& c : cases)
    {
        const CDDSprite* portrait = page.GetSprite(CPopularityReward::PORTRAIT_BASE + c.place);
        ASSERT_NE(portrait, nullptr) << c.place;
        EXPECT_EQ(portrait->GetPos(), At(page, CPt2i(c.x, c.y))) << c.place;
        EXPECT_EQ(portrait->IsHidden(), c.page != 0) << c.place;
        const CDDSprite* line = page.GetSprite(CPopularityReward::LINE_BASE + c.place);
        if (!c.line)
        {
            EXPECT_EQ(line, nullptr) << c.place;
            continue;
        }
        ASSERT_NE(line, nullptr) << c.place;
        EXPECT_EQ(line->GetX() + line->GetWidth(), portrait->GetX()) << c.place << ": ends at the portrait";
        EXPECT_EQ(line->GetY(), portrait->GetY() + CPopularityReward::LINE_BELOW_TOP) << c.place;
        CDDDialog probe(CPt2i(0, 0), 0, false);
        const CDDImageSet* picture = probe.NewImageSet(c.line, 1, 1, 1, true);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(line->GetWidth(), picture->GetCellWidth()) << c.place << ": " << c.line;
        EXPECT_EQ(line->IsHidden(), portrait->IsHidden()) << c.place;
    }
    const CDDSprite* primeLine = page.GetSprite(CPopularityReward::LINE_BASE + 1);
    ASSERT_NE(primeLine, nullptr);
    EXPECT_EQ(primeLine->GetX() + primeLine->GetWidth(), primeMinister->GetX());
    // Each portrait carries its base city's name under it.
    const CTextBlock* city = page.GetTextBlock(CPopularityReward::CITY_BLOCK_BASE + 2);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetText(), UI_CityName(persons.GetAt(3)->GetBaseCity()));
}

// The arrows turn the grid's pages, wrapping both ways; the vertical line shows only on a page of more
// than three persons (4 + 3: the first page has six, the second one, and with four on the second page
// it shows there too).
TEST_F(PopularityReward, TheArrowsTurnThePagesWrappingAndTheVerticalLineNeedsFour)
{
    const struct
    {
        int gridPersons;
        int pages;
        std::vector<bool> lineOnPage;
    } cases[] = {
        {3, 1, {false}},
        {4, 1, {true}},
        {7, 2, {true, false}},
        {10, 2, {true, true}},
        {13, 3, {true, true, false}},
    };
    for (const auto& c : cases)
    {
        ReadSampleCampaign();
        m_pNation = m_Nations[0];
        CPersonList persons = Court(c.gridPersons);
        CPopularityReward page(nullptr, m_pCampaign.get(), 1, persons);
        ASSERT_EQ(page.GetPageCount(), c.pages) << c.gridPersons;
        const CDDSprite* next = page.GetSprite(CPopularityReward::NEXT_BUTTON);
        const CDDSprite* prev = page.GetSprite(CPopularityReward::PREV_BUTTON);
        ASSERT_NE(next, nullptr);
        ASSERT_NE(prev, nullptr);
        // Clicked right of the previous arrow's covered part.
        const CPt2i nextAt(next->GetX() + next->GetWidth() - 4, Middle(next).y);
        const CPt2i prevAt(prev->GetX() + 4, Middle(prev).y);
        for (int turn = 0; turn <= c.pages; ++turn)
        {
            const int expected = turn % c.pages;
            EXPECT_EQ(page.GetPage(), expected) << c.gridPersons << " persons, turn " << turn;
            const CDDSprite* line = page.GetSprite(CPopularityReward::V_LINE_SPRITE);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(!line->IsHidden(), c.lineOnPage[static_cast<size_t>(expected)])
                << c.gridPersons << " persons, page " << expected;
            for (int place = 2; place < persons.GetCount(); ++place)
                EXPECT_EQ(page.GetSprite(CPopularityReward::PORTRAIT_BASE + place)->IsHidden(),
                          (place - 2) / CPopularityReward::PER_PAGE != expected)
                    << c.gridPersons << " persons, place " << place;
            EXPECT_FALSE(page.PortraitOf(persons.GetAt(1))->IsHidden()) << "the ruler stays";
            Click(page, nextAt);
        }
        // Back from the first page is the last.
        page.ShowPage(0);
        Click(page, prevAt);
        EXPECT_EQ(page.GetPage(), c.pages - 1) << c.gridPersons;
    }
}

// min(tokens, 10) tokens from (45, 250) in rows of five, each a token and 10 px apart, on top.
TEST_F(PopularityReward, TheTokensLieInRowsOfFiveAndAtMostTen)
{
    CPersonList persons = Court(2);
    for (const int tokens : {0, 1, 3, 5, 6, 10, 14})
    {
        CPopularityReward page(nullptr, m_pCampaign.get(), tokens, persons);
        const std::vector<CDDSprite*> shown = page.Tokens();
        ASSERT_EQ(static_cast<int>(shown.size()), std::min(tokens, 10)) << tokens;
        for (int k = 0; k < static_cast<int>(shown.size()); ++k)
        {
            const CDDSprite* token = shown[static_cast<size_t>(k)];
            const int w = token->GetWidth() + 10, h = token->GetHeight() + 10;
            EXPECT_EQ(token->GetPos(), At(page, CPt2i(45 + (k % 5) * w, 250 + (k / 5) * h))) << tokens << ", " << k;
            EXPECT_EQ(token->GetZ(), CPopularityReward::TOKEN_Z);
        }
    }
}

// Tokens dragged in turn: onto the prime minister (his reward: the fund pays 100, his popularity and mood
// move, the token is used up), onto him again (refused: a person once an opening), onto the ruler
// (refused: not himself), onto a governor (given), beside every portrait (back). A refusal shows its
// notice and puts the token back where it was.
TEST_F(PopularityReward, EachDropRewardsOrRefusesWithItsNotice)
{
    CPersonList persons = Court(2);
    CPerson* ruler = persons.GetAt(1);
    CPerson* primeMinister = persons.GetAt(2);
    CPerson* governor = persons.GetAt(3);
    m_pNation->m_nRewardFund = 400;
    CPopularityReward page(nullptr, m_pCampaign.get(), 4, persons);
    const struct
    {
        const char* what;
        CPerson* target; // null: beside the portraits
        CPopularityReward::EDrop drop;
        const char* noticeKey;
    } cases[] = {
        {"the prime minister", primeMinister, CPopularityReward::DROP_GIVEN, nullptr},
        {"the prime minister again", primeMinister, CPopularityReward::DROP_ONLY_ONE, CPopularityReward::ONLY_ONE_KEY},
        {"the ruler", ruler, CPopularityReward::DROP_TO_SELF, CPopularityReward::TO_SELF_KEY},
        {"a governor", governor, CPopularityReward::DROP_GIVEN, nullptr},
        {"nobody", nullptr, CPopularityReward::DROP_BACK, nullptr},
    };
    int32_t fund = m_pNation->m_nRewardFund;
    for (const auto& c : cases)
    {
        std::vector<CDDSprite*> tokens = page.Tokens();
        ASSERT_FALSE(tokens.empty()) << c.what;
        CDDSprite* token = tokens.front();
        const int tokenId = token->GetID();
        const CPt2i start = token->GetPos();
        const int32_t popularity = c.target ? c.target->m_nPopularity : 0;
        const CPt2i to = c.target ? Middle(page.PortraitOf(c.target)) : At(page, CPt2i(200, 200));
        DragToken(page, token, to);
        EXPECT_EQ(page.GetLastDrop(), c.drop) << c.what;
        if (c.drop == CPopularityReward::DROP_GIVEN)
        {
            fund -= 100;
            EXPECT_EQ(page.GetSprite(tokenId), nullptr) << c.what << ": the token is used up";
            EXPECT_GT(c.target->m_nPopularity, popularity) << c.what;
            EXPECT_EQ(page.GetRewarded().count(c.target->GetId()), 1u) << c.what;
            EXPECT_EQ(page.m_RewardedPersons.back(), c.target->GetId()) << c.what;
        }
        else
        {
            ASSERT_EQ(page.GetSprite(tokenId), token) << c.what;
            EXPECT_EQ(token->GetPos(), start) << c.what << ": the token goes back";
            EXPECT_EQ(token->GetZ(), CPopularityReward::TOKEN_Z) << c.what;
            if (c.target)
            {
                EXPECT_EQ(c.target->m_nPopularity, popularity) << c.what;
            }
        }
        EXPECT_EQ(m_pNation->m_nRewardFund, fund) << c.what;
        auto* notice = dynamic_cast<CDDDlgNotice*>(page.GetChild());
        if (!c.noticeKey)
        {
            EXPECT_EQ(notice, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(notice, nullptr) << c.what;
        EXPECT_EQ(notice->GetDialogRect().left, CPopularityReward::NOTICE_AT.x) << c.what;
        const CTextBlock* text = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(text->GetText(), UI_GetLocalText(c.noticeKey)) << c.what;
        delete page.SetChild(nullptr);
    }
    EXPECT_EQ(page.m_RewardedPersons, (std::vector<int32_t>{primeMinister->GetId(), governor->GetId()}));
    EXPECT_FALSE(page.m_bClosedWithOk);
}

// A reward refreshes the person's mood icon from his new state; OK closes the page with OK; a right
// click on a portrait opens his card over the page (and beside the portraits none).
TEST_F(PopularityReward, OkClosesAndARightClickOpensTheCard)
{
    CPersonList persons = Court(2);
    CPerson* governor = persons.GetAt(3);
    m_pNation->m_nRewardFund = 100;
    CPopularityReward page(nullptr, m_pCampaign.get(), 1, persons);
    governor->m_nSatisfaction = 0;
    governor->m_nPopularity = 1;
    ASSERT_EQ(page.RewardWithToken(nullptr, governor), CPopularityReward::DROP_GIVEN);
    // His mood icon shows what a page built after the reward shows.
    const SPersonCardIds ids = GAME_PersonCardIds(CPopularityReward::ICON_SET_BASE,
                                                  CPopularityReward::ICON_SPRITE_BASE + 10 * 2);
    const CDDSprite* mood = page.GetSprite(ids.statusSprite);
    ASSERT_NE(mood, nullptr);
    CPopularityReward after(nullptr, m_pCampaign.get(), 0, persons);
    const CDDSprite* expected = after.GetSprite(ids.statusSprite);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(mood->GetCol(), expected->GetCol());
    EXPECT_EQ(mood->GetRow(), expected->GetRow());

    Post(page, WM_RBUTTONDOWN, MK_RBUTTON, At(page, CPt2i(5, 5)));
    EXPECT_EQ(page.GetChild(), nullptr);
    Post(page, WM_RBUTTONDOWN, MK_RBUTTON, Middle(page.PortraitOf(governor)));
    ASSERT_NE(page.GetChild(), nullptr) << "the person card";
    delete page.SetChild(nullptr);

    Click(page, Middle(page.GetSprite(CPopularityReward::OK_BUTTON)));
    EXPECT_TRUE(page.IsCloseRequested());
    EXPECT_TRUE(page.m_bClosedWithOk);
}

// The shell's registry makes the page for the map, over the world's campaign; its pictures are all in
// the sample data; the first page as drawn.
TEST_F(PopularityReward, TheRegistryMakesItAndItsFirstPageAsDrawn)
{
    for (const std::string& path : PersonnelQuestionsArtPaths())
    {
        CDDDialog probe(CPt2i(0, 0), 0, false);
        const CDDImageSet* set = probe.NewImageSet(path.c_str(), 1, 1, 1, true);
        ASSERT_NE(set, nullptr) << path;
        EXPECT_GT(set->GetCellWidth() * set->GetCellHeight(), 16) << path << ": not the placeholder";
    }
    CPersonList persons = Court(5);
    m_pNation->m_nRewardFund = 700;
    CCampaignWorld world(m_pCampaign.get(), false);
    SPopularityRewardRequest request;
    request.tokens = 7;
    request.persons = &persons;
    std::unique_ptr<CDDDlgPopularityReward> made = GAME_GetScreenRegistry().MakePopularityReward(world, request);
    auto* page = dynamic_cast<CPopularityReward*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetWorld(), &world);
    EXPECT_EQ(page->GetTokenCount(), 7);
    EXPECT_EQ(page->GetDialogRect().left, CDDDlgPopularityReward::POSITION_X);
    EXPECT_EQ(page->GetDialogRect().top, CDDDlgPopularityReward::POSITION_Y);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*page), "palace_civil_rewards.png");
}
