// The world map's notices on the sample data: the six nation notices (their text blocks and pictures
// at their ids and positions), each notice of the campaign's turn shown through the map's popup queue,
// the person and message notices, the paged help on the fake clock, and golden pictures of the nation
// notices and of the help's first page.
#include "DialogsFixture.h"
#include "WorldMapFixture.h"
#include "base/TextConv.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleHandover.h"
#include "campaign/CastleList.h"
#include "campaign/NationAgreements.h"
#include "campaign/NationFounding.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/DlgAdulthood.h"
#include "ui/DlgBattlePopup.h"
#include "worldmap/DlgCapitalMoved.h"
#include "worldmap/DlgDeclarationOfWar.h"
#include "ui/DlgHelp.h"
#include "worldmap/DlgNationColorChange.h"
#include "worldmap/DlgNationElimination.h"
#include "worldmap/DlgNewNation.h"
#include "ui/DlgPictureNotice.h"
#include "worldmap/DlgStrongestNation.h"
#include "worldmap/WrldNationNotices.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

class WorldNotices : public KeptPicturesTest<SampleCampaignDialogsTest>
{
protected:
    // Relative to the notice's place at (213, 171).
    static CPt2i At(int x, int y) { return CPt2i(213 + x, 171 + y); }
};

struct SWmnBlockAt
{
    int id;
    int x, y;
};

struct SWmnSpriteAt
{
    int id;
    int x, y, z;
};
} // namespace

// Each notice built for sample nations has its texts and pictures at the listed ids and places.
TEST_F(WorldNotices, EachNationNoticeHasItsTextsAndPicturesInPlace)
{
    CNation* a = m_Nations[0];
    CNation* b = m_Nations[1];
    CNation* c = m_Nations[2];
    const int ruler = a->GetRuler()->GetId();
    const struct
    {
        const char* name;
        std::function<CDDDialog*()> make;
        int type;
        std::vector<SWmnBlockAt> texts;
        std::vector<SWmnSpriteAt> sprites;
    } cases[] = {
        {"capital moved",
         [&] { return new CDlgCapitalMoved(a->GetCapital(), b->GetCapital(), a, b); },
         DDDLG_TYPE_CAPITAL_MOVED,
         {{0, 58, 22},
          {1, 58, 75},
          {2, 108, 95},
          {3, 58, 135},
          {4, 180, 135},
          {5, 58, 155},
          {6, 180, 155},
          {7, 58, 215},
          {8, 108, 235}},
         {{0, 58, 95, 95}, {2, 58, 95, 96}, {1, 58, 235, 235}, {3, 58, 235, 236}}},
        {"colour change",
         [&] { return new CDlgNationColorChange(a); },
         DDDLG_TYPE_NATION_COLOR_CHANGE,
         {{0, 58, 22},
          {1, 58, 100},
          {5, 158, 100},
          {4, 58, 120},
          {7, 158, 120},
          {3, 58, 140},
          {6, 158, 140},
          {2, 58, 160}},
         {{0, 58, 180, 180}, {1, 58, 180, 181}}},
        {"elimination",
         [&] { return new CDlgNationElimination(false, a, b); },
         DDDLG_TYPE_NATION_ELIMINATION,
         {{0, 58, 22},
          {1, 58, 80},
          {2, 337, 80},
          {3, 58, 112},
          {4, 58, 130},
          {5, 150, 112},
          {6, 150, 130},
          {7, 337, 112},
          {8, 337, 130}},
         {{0, 200, 80, 105},
          {2, 200, 80, 106},
          {1, 480, 80, 105},
          {3, 480, 80, 106},
          {ruler + 4, 142, 150, 20}}},
        {"new nation",
         [&] { return new CDlgNewNation(a, c); },
         DDDLG_TYPE_NEW_NATION,
         {{0, 72, 22},
          {4, 58, 44},
          {5, 200, 44},
          {2, 58, 66},
          {3, 200, 66},
          {6, 58, 189},
          {7, 380, 189},
          {8, 58, 213},
          {12, 58, 285},
          {13, 190, 213},
          {17, 190, 285},
          {18, 379, 213},
          {22, 379, 285}},
         {{0, 58, 92, 20}, {1, 170, 170, 100}, {2, 170, 170, 101}, {3, 475, 170, 200}, {4, 475, 170, 201}}},
        {"declaration of war",
         [&] { return new CDlgDeclarationOfWar(a); },
         DDDLG_TYPE_NOTICE,
         {{0, 57, 50}},
         {{8, 57, 100, 100}, {9, 57, 100, 110}}},
        {"strongest nations",
         [&] {
             return new CDlgStrongestNation(std::vector<const CNation*>{a, b}, 0);
         },
         DDDLG_TYPE_NOTICE,
         {{0, 50, 30}},
         {{a->GetId(), 75, 65, 100}, {a->GetId() + 501, 75, 65, 110}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDDDialog> dialog(c.make());
        // With VELLGARD_SHOTS naming a folder, each notice as drawn is saved there (for looking at).
        if (const char* folder = std::getenv("VELLGARD_SHOTS"))
            rt::DrawDialogPicture(*dialog, dialog->GetDialogRect())
                .Save((std::string(folder) + "/notice_" + std::to_string(&c - cases) + ".bmp").c_str());
        EXPECT_EQ(dialog->GetTypeId(), c.type);
        EXPECT_EQ(dialog->GetDialogRect().left, 213);
        EXPECT_EQ(dialog->GetDialogRect().top, 171);
        EXPECT_NE(dialog->GetBackground(), nullptr);
        for (const SWmnBlockAt& t : c.texts)
        {
            const CTextBlock* block = dialog->GetTextBlock(t.id);
            ASSERT_NE(block, nullptr) << "text " << t.id;
            EXPECT_EQ(block->GetPos(), At(t.x, t.y)) << "text " << t.id;
        }
        for (const SWmnSpriteAt& s : c.sprites)
        {
            const CDDSprite* sprite = dialog->GetSprite(s.id);
            ASSERT_NE(sprite, nullptr) << "sprite " << s.id;
            EXPECT_NE(sprite->GetImageSet(), nullptr) << "sprite " << s.id;
            EXPECT_EQ(sprite->GetPos(), At(s.x, s.y)) << "sprite " << s.id;
            EXPECT_EQ(sprite->GetZ(), s.z) << "sprite " << s.id;
        }
    }
}

// The declaration's rows and values: the name, cities, armies, strength and economy right of the flag.
TEST_F(WorldNotices, TheDeclarationOfWarShowsTheNationsFiguresBesideItsFlag)
{
    CNation* nation = m_Nations[0];
    CDlgDeclarationOfWar dialog(nation->GetId(), m_pCampaign->GetNations());
    EXPECT_EQ(dialog.GetNationId(), nation->GetId());
    const CDDSprite* emblem = dialog.GetSprite(9);
    ASSERT_NE(emblem, nullptr);
    const int x0 = 57 + emblem->GetWidth() + 10;
    EXPECT_EQ(dialog.GetTextBlock(1)->GetPos(), At(x0, 95));
    EXPECT_EQ(dialog.GetTextBlock(2)->GetPos(), At(x0 + 140, 95));
    EXPECT_EQ(dialog.GetTextBlock(2)->GetText(), UI_NationName(nation));
    const std::u16string values[4] = {
        WLIB_FormatWString(u"%d", nation->GetOwnCities().GetCount()),
        WLIB_FormatWString(u"%d", CDlgDeclarationOfWar::CountArmies(*nation)),
        WLIB_FormatWString(u"%d", nation->GetStrength()),
        WLIB_FormatWString(u"%d", nation->GetMilitaryPlan().GetOwnEconomicPower()),
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(dialog.GetTextBlock(3 + 2 * i)->GetPos(), At(x0, 115 + 20 * i));
        EXPECT_EQ(dialog.GetTextBlock(4 + 2 * i)->GetPos(), At(x0 + 140, 115 + 20 * i));
        EXPECT_EQ(dialog.GetTextBlock(4 + 2 * i)->GetText(), values[i]) << i;
    }
}

// An emblem of -1 shows flag 120, in the war declaration (large) and in the ranking (mini).
TEST_F(WorldNotices, AnEmblemOfMinusOneShowsAsOneHundredTwenty)
{
    CNation* nation = m_Nations[0];
    nation->m_nFlagNumber = -1;
    EXPECT_EQ(UI_ShownEmblem(-1), 120);
    EXPECT_EQ(UI_ShownEmblem(7), 7);
    CDlgDeclarationOfWar war(nation);
    CDlgStrongestNation ranking(std::vector<const CNation*>{nation}, 1);
    const struct
    {
        const CDDSprite* emblem;
        std::string path;
    } cases[] = {{war.GetSprite(9), UI_FlagEmblemPath(120, false)},
                 {ranking.GetSprite(nation->GetId() + 501), UI_FlagEmblemPath(120, true)}};
    for (const auto& c : cases)
    {
        ASSERT_NE(c.emblem, nullptr);
        CMyImage expected;
        ASSERT_EQ(expected.LoadBmp(c.path.c_str()), S_OK) << c.path;
        // The set shows the picture of flag 120: its cells are half the picture's width.
        EXPECT_EQ(c.emblem->GetWidth(), expected.GetWidth() / 2) << c.path;
        EXPECT_EQ(c.emblem->GetImageSet()->GetImage()->GetPixelRGB(10, 10), expected.GetPixelRGB(10, 10))
            << c.path;
    }
    EXPECT_NE(std::string(UI_FlagEmblemPath(120, true)).find("120Mini"), std::string::npos);
}

// The player's own capital moving uses the player's message; another nation's the general one.
TEST_F(WorldNotices, ACapitalMoveOfThePlayersNationUsesThePlayerMessage)
{
    CNation* a = m_Nations[0];
    CNation* b = m_Nations[1];
    m_pCampaign->SetPlayerNationId(a->GetId());
    CDlgCapitalMoved own(a->GetCapital(), b->GetCapital(), a, b);
    CDlgCapitalMoved other(b->GetCapital(), a->GetCapital(), b, a);
    EXPECT_EQ(own.GetTextBlock(0)->GetText(), UI_GetLocalText("LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG_PLAYER"));
    EXPECT_EQ(other.GetTextBlock(0)->GetText(), UI_GetLocalText("LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG"));
    EXPECT_FALSE(own.GetTextBlock(0)->GetText().empty());
    EXPECT_EQ(own.GetTextBlock(2)->GetText(), UI_NationName(a));
    EXPECT_EQ(own.GetTextBlock(4)->GetText(), UI_CityName(a->GetCapital()));
}

// The ranking lists the nations in the order given, each row below the last by its flag's height + 30;
// an empty list shows only the title.
TEST_F(WorldNotices, TheRankingFollowsItsListAndAnEmptyListShowsOnlyTheTitle)
{
    CNation* a = m_Nations[0];
    CNation* b = m_Nations[1];
    CDlgStrongestNation ranking(2, {b->GetId(), a->GetId()}, m_pCampaign->GetNations());
    EXPECT_EQ(ranking.GetRanking(), (std::vector<int32_t>{b->GetId(), a->GetId()}));
    EXPECT_EQ(ranking.GetTextBlock(0)->GetText(),
              UI_GetLocalText("LOCALTEXT_WRLD_NATION_STRONGEST_ECONOMY"));
    const CDDSprite* first = ranking.GetSprite(b->GetId() + 501);
    const CDDSprite* second = ranking.GetSprite(a->GetId() + 501);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetY(), 171 + 65);
    EXPECT_EQ(second->GetY(), first->GetY() + first->GetHeight() + 30);
    EXPECT_EQ(ranking.GetTextBlock(a->GetId() + 1)->GetText(), UI_NationName(a));
    EXPECT_EQ(ranking.GetTextBlock(a->GetId() + 1)->GetPos(),
              CPt2i(213 + 75 + second->GetWidth() + 10, second->GetY() + 5));

    CDlgStrongestNation empty(std::vector<const CNation*>{}, 0);
    EXPECT_EQ(empty.GetTextBlockMap().GetCount(), 1);
    EXPECT_EQ(empty.GetSpriteMap().GetCount(), 0);
    EXPECT_STREQ(CDlgStrongestNation::GetTitleKey(1), "LOCALTEXT_WRLD_NATION_STRONGEST_CULTURE");
}

// The rebel ruler's card: the ruler icon for a ruler, none for a person outside the royal family.
TEST_F(WorldNotices, ARebelRulerOutsideTheRoyalFamilyHasNoFamilyIcon)
{
    CNation* rebel = m_Nations[0];
    CPerson* ruler = rebel->GetRuler();
    const int id = ruler->GetId();
    {
        CDlgNewNation notice(rebel, m_Nations[1]);
        EXPECT_NE(notice.GetSprite(id + CDlgNewNation::RULER_OFFSET), nullptr);
        EXPECT_NE(notice.GetSprite(id + CDlgNewNation::STATUS_OFFSET), nullptr);
    }
    const int32_t job = ruler->GetJob();
    ruler->SetJob(PERSON_JOB_OFFICER); // neither the ruler nor of the family any more
    const int32_t father = ruler->m_nFatherId, mother = ruler->m_nMotherId, spouse = ruler->m_nSpouseId;
    ruler->m_nFatherId = ruler->m_nMotherId = ruler->m_nSpouseId = -1;
    {
        CDlgNewNation notice(rebel, m_Nations[1]);
        for (int offset : {CDlgNewNation::RULER_OFFSET, CDlgNewNation::SPOUSE_OFFSET,
                           CDlgNewNation::CHILD_OFFSET, CDlgNewNation::FAMILY_OFFSET})
            EXPECT_EQ(notice.GetSprite(id + offset), nullptr) << offset;
    }
    ruler->SetJob(job);
    ruler->m_nFatherId = father;
    ruler->m_nMotherId = mother;
    ruler->m_nSpouseId = spouse;
    EXPECT_DOUBLE_EQ(CDlgNewNation::GetPopulationScore(0), 0.0);
    EXPECT_DOUBLE_EQ(CDlgNewNation::GetPopulationScore(200000), 99998 / 99999.0);
    EXPECT_DOUBLE_EQ(CDlgNewNation::GetPopulationScore(50000), 49999 / 99999.0);
}

TEST_F(WorldNotices, GoldenPictureOfTheStrongestNations)
{
    CDlgStrongestNation ranking(std::vector<const CNation*>{m_Nations[0], m_Nations[1], m_Nations[2]}, 0);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(ranking, ranking.GetDialogRect()), "world_notice_strongest_nations.png");
}

// The captured city's question: the three options in their list with OK only, the mildest (do nothing)
// selected, the general's card at the upper left and the question on top; a dialog without a person has
// no card. As drawn, with the first nation's ruler.
TEST_F(WorldNotices, TheCapturedCityQuestionShowsItsOptionsCardAndQuestion)
{
    CPerson* ruler = m_Nations[0]->GetRuler();
    ASSERT_NE(ruler, nullptr);
    std::vector<std::u16string> options;
    for (const char* key : CDDDlgCapturedCityPersonnel::OPTION_KEYS)
        options.push_back(UI_GetLocalText(key));
    CDDDlgCapturedCityPersonnel question(ruler, options);
    EXPECT_EQ(question.GetTypeId(), DDDLG_TYPE_CAPTURED_CITY_PERSONNEL);
    EXPECT_EQ(question.GetOptionCount(), 3);
    EXPECT_EQ(question.GetSelectedOption(), 3) << "do nothing, not put them to death";
    for (int n = 1; n <= 3; ++n)
    {
        ASSERT_NE(question.GetOptionSprite(n), nullptr);
        EXPECT_EQ(question.GetOptionSprite(n)->GetState(), n == 3) << "option " << n;
    }
    EXPECT_EQ(question.GetOptionSprite(1)->GetX(), CDDDlgCapturedCityPersonnel::FIRST_OPTION.x);
    EXPECT_EQ(question.GetOptionSprite(1)->GetY(), CDDDlgCapturedCityPersonnel::FIRST_OPTION.y);
    EXPECT_GT(question.GetOptionSprite(2)->GetY(), question.GetOptionSprite(1)->GetY());
    ASSERT_NE(question.GetSprite(CDDDlgCapturedCityPersonnel::OK_BUTTON_ID), nullptr);
    EXPECT_EQ(question.GetSprite(CDDDlgCapturedCityPersonnel::CANCEL_BUTTON_ID), nullptr) << "OK only";
    const CDDSprite* card = question.GetSprite(CDDDlgCapturedCityPersonnel::CARD_PORTRAIT_SPRITE);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetX(), At(57, 30).x);
    EXPECT_EQ(card->GetY(), At(57, 30).y);
    const CTextBlock* text = question.GetTextBlock(CDDDlgCapturedCityPersonnel::QUESTION_BLOCK_ID);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), UI_GetLocalText(CDDDlgCapturedCityPersonnel::QUESTION_KEY));
    EXPECT_EQ(text->GetZ(), CDDDlgCapturedCityPersonnel::QUESTION_Z);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(question, question.GetDialogRect()),
                            "world_captured_city_question.png");

    CDDDlgCapturedCityPersonnel nobody(nullptr, options);
    EXPECT_EQ(nobody.GetSprite(CDDDlgCapturedCityPersonnel::CARD_PORTRAIT_SPRITE), nullptr);
    EXPECT_EQ(nobody.GetOptionCount(), 3);

    // A list of fewer options keeps its own first selectable one.
    CDDDlgCapturedCityPersonnel two(nullptr,
                                    std::vector<std::u16string>(options.begin(), options.begin() + 2));
    EXPECT_EQ(two.GetSelectedOption(), 1);
}

// The dialogs of the four nation notices and of the two small ones, as drawn.
TEST_F(WorldNotices, GoldenPicturesOfTheNationNotices)
{
    CNation* a = m_Nations[0];
    CNation* b = m_Nations[1];
    SCampaignNotice joint;
    joint.nKind = SCampaignNotice::NOTICE_JOINT_ATTACK_ENDED;
    joint.nNationId = a->GetId();
    joint.nOtherId = m_Nations[2]->GetId();
    SCampaignNotice broken;
    broken.nKind = SCampaignNotice::NOTICE_BROKEN_TREATIES;
    broken.nNationId = a->GetId();
    broken.lineKeys = {"LOCALTEXT_WRLD_BREAK_TREATY_MILITARY", "LOCALTEXT_WRLD_BREAK_TREATY_TRADE"};
    CWrldNationNotices notices;
    const struct
    {
        const char* golden;
        std::function<std::unique_ptr<CDDDialog>()> make;
    } cases[] = {
        {"world_notice_capital_moved.png",
         [&] { return std::make_unique<CDlgCapitalMoved>(a->GetCapital(), b->GetCapital(), a, b); }},
        {"world_notice_colour_change.png", [&] { return std::make_unique<CDlgNationColorChange>(a); }},
        {"world_notice_elimination.png", [&] { return std::make_unique<CDlgNationElimination>(false, a, b); }},
        {"world_notice_new_nation.png", [&] { return std::make_unique<CDlgNewNation>(a, b); }},
        {"world_notice_joint_attack_ended.png", [&] { return notices.Make(*m_pCampaign, joint); }},
        {"world_notice_broken_treaties.png", [&] { return notices.Make(*m_pCampaign, broken); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.golden);
        std::unique_ptr<CDDDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        rt::ExpectMatchesGolden(rt::DrawDialogPicture(*dialog, dialog->GetDialogRect()), c.golden);
    }
}

// ---- the nation notices through the map ------------------------------------------------------------

namespace
{
// The map on sample campaign 0 with the player's nation the first with a capital and a ruler; the
// campaign's operations run on the map's turn front in the map's random set, as the turn runs them.
class WorldNoticesOnTheMap : public WorldMapTest
{
protected:
    void SetUp() override
    {
        WorldMapTest::SetUp();
        ASSERT_NE(World(), nullptr);
        // Whatever the start showed is put away.
        World()->NewDialog(nullptr);
        World()->GetPopupQueue().Clear();
    }

    // Computer nations with a capital and a ruler, in list order.
    std::vector<CNation*> ComputerNations(int minCities = 1) const
    {
        std::vector<CNation*> out;
        for (CNation* nation : m_pCampaign->GetNations())
            if (nation && nation->GetId() != m_nPlayer && nation->GetCapital() && nation->GetRuler() &&
                nation->GetCityCount() >= minCities)
                out.push_back(nation);
        return out;
    }

    // Runs a campaign operation as the turn does: on the map's front, in the map's random set.
    template <class F> void OnTheFront(F&& operation)
    {
        CRandomScope scope(World()->GetSimulationStreams());
        operation(*World()->GetTurnFront());
    }

    // The next dialog of the popup queue, opened by the map's frame once none is open.
    // The one open is closed first (a notice closes on a left click).
    CDDDialog* OpenNext()
    {
        const int queued = World()->GetPopupQueue().GetCount();
        if (World()->GetCurrentDialog())
            Click(5, 5);
        for (int i = 0; i < 5 && World()->GetPopupQueue().GetCount() == queued && queued > 0; ++i)
        {
            m_Clock.Advance(20);
            EXPECT_EQ(Frame(), S_OK);
        }
        return queued > 0 ? World()->GetCurrentDialog() : nullptr;
    }

    static std::u16string TextOf(const CDDDialog* dialog, int id)
    {
        const CTextBlock* block = dialog ? dialog->GetTextBlock(id) : nullptr;
        return block ? block->GetText() : u"(no block)";
    }

};
} // namespace

// A capital taken that is not the nation's last city: the capital-moved notice names both nations and
// both cities.
TEST_F(WorldNoticesOnTheMap, ACapitalTakenShowsTheCapitalMovedNotice)
{
    const std::vector<CNation*> nations = ComputerNations(2);
    ASSERT_FALSE(nations.empty());
    CNation* loser = nations[0];
    CNation* taker = ComputerNations()[loser == ComputerNations()[0] ? 1 : 0];
    CCastle* capital = loser->GetCapital();
    const std::u16string capitalName = UI_CityName(capital);
    OnTheFront([&](ICampaignTurnFront& front)
               {
                   SWorldChangeContext change(front);
                   CAMPAIGN_ChangeCityClan(*m_pCampaign, change, *capital, taker->GetId(), false, false, nullptr);
               });
    ASSERT_NE(loser->GetCapital(), nullptr);
    ASSERT_NE(loser->GetCapital(), capital);
    const CDDDialog* dialog = OpenNext();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_CAPITAL_MOVED);
    EXPECT_EQ(TextOf(dialog, 0), UI_GetLocalText("LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG"));
    EXPECT_EQ(TextOf(dialog, 2), UI_NationName(loser));
    EXPECT_EQ(TextOf(dialog, 4), capitalName);
    EXPECT_EQ(TextOf(dialog, 6), UI_CityName(loser->GetCapital()));
    EXPECT_EQ(TextOf(dialog, 8), UI_NationName(taker));
}

// A nation's last city taken: the elimination notice, built while the nation was there, names it and its
// ruler (by conquest), or tells of a peaceful end; under autoplay nothing is shown.
TEST_F(WorldNoticesOnTheMap, ANationsLastCityTakenShowsTheEliminationNotice)
{
    for (const bool bByForce : {true, false})
    {
        SCOPED_TRACE(bByForce ? "by force" : "peacefully");
        const std::vector<CNation*> nations = ComputerNations();
        ASSERT_GE(nations.size(), 2u);
        CNation* loser = nations[0];
        CNation* taker = nations[1];
        const int32_t loserId = loser->GetId();
        const std::u16string loserName = UI_NationName(loser);
        const std::u16string rulerName = UI_PersonName(loser->GetRuler());
        OnTheFront([&](ICampaignTurnFront& front)
                   {
                       SWorldChangeContext change(front);
                       // Its other cities first, as an annexation gives them (no notices), then the capital.
                       while (loser->GetCityCount() > 1)
                       {
                           CCastle* city = nullptr;
                           for (const auto& e : loser->GetOwnCities())
                               if (e.pObject && e.pObject != loser->GetCapital())
                                   city = e.pObject;
                           ASSERT_NE(city, nullptr);
                           CAMPAIGN_ChangeCityClan(*m_pCampaign, change, *city, taker->GetId(), false, true, nullptr);
                       }
                       World()->GetPopupQueue().Clear();
                       CAMPAIGN_ChangeCityClan(*m_pCampaign, change, *loser->GetCapital(), taker->GetId(), bByForce,
                                               false, nullptr);
                   });
        ASSERT_EQ(m_pCampaign->GetNations().FindById(loserId), nullptr);
        const CDDDialog* dialog = OpenNext();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_NATION_ELIMINATION);
        EXPECT_EQ(TextOf(dialog, 0), UI_GetLocalText(bByForce ? "LOCALTEXT_WRLD_NATIONELIM_MSG_MILITARY"
                                                              : "LOCALTEXT_WRLD_NATIONELIM_MSG_PEACEFUL"));
        EXPECT_EQ(TextOf(dialog, 5), loserName);
        EXPECT_EQ(TextOf(dialog, 6), rulerName);
        EXPECT_EQ(TextOf(dialog, 7), UI_NationName(taker));
        World()->NewDialog(nullptr);
        World()->GetPopupQueue().Clear();
    }

    World()->SetAutoPlay(true);
    const std::vector<CNation*> nations = ComputerNations();
    ASSERT_GE(nations.size(), 2u);
    const int32_t loserId = nations[0]->GetId();
    const int32_t takerId = nations[1]->GetId();
    OnTheFront([&](ICampaignTurnFront& front)
               {
                   SWorldChangeContext change(front);
                   for (CNation* loser = nations[0]; loser && loser->GetCityCount() > 0;
                        loser = m_pCampaign->GetNations().FindById(loserId))
                       CAMPAIGN_ChangeCityClan(*m_pCampaign, change, *loser->GetOwnCities().begin()->pObject,
                                               takerId, true, false, nullptr);
               });
    EXPECT_EQ(m_pCampaign->GetNations().FindById(loserId), nullptr);
    EXPECT_TRUE(World()->GetPopupQueue().IsEmpty());
    World()->SetAutoPlay(false);
}

// A joint attack with the player ended and treaties broken with him: their small notices, each with its
// text, shown one at a time in the order raised.
TEST_F(WorldNoticesOnTheMap, AJointAttackEndedAndBrokenTreatiesShowTheirNoticesOneAtATime)
{
    const std::vector<CNation*> nations = ComputerNations();
    ASSERT_GE(nations.size(), 2u);
    CNation* partner = nations[0];
    CNation* target = nations[1];
    partner->SetComputerControlled(true);
    partner->GetJointAttack().m_date = CDate(m_pCampaign->GetDate().GetYear() - 3, 0);
    partner->GetJointAttack().m_nFirstId = m_nPlayer;
    partner->GetJointAttack().m_nSecondId = target->GetId();
    partner->GetWars().Remove(m_nPlayer);
    partner->GetBrokenMilitaryTreaties().Insert(m_nPlayer);
    partner->GetBrokenTradeTreaties().Insert(m_nPlayer);
    partner->GetMilitaryTreaties().Remove(m_nPlayer);
    partner->GetTradeTreaties().Remove(m_nPlayer);
    OnTheFront([&](ICampaignTurnFront& front)
               {
                   CAMPAIGN_EndJointAttack(*m_pCampaign, front, *partner, false);
                   CAMPAIGN_ReportBrokenTreaties(*m_pCampaign, front, *partner, false);
               });
    ASSERT_EQ(World()->GetPopupQueue().GetCount(), 2);

    const CDDDialog* joint = OpenNext();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(World()->GetPopupQueue().GetCount(), 1); // the second waits while the first is open
    EXPECT_EQ(TextOf(joint, CDDDlgNotice::MESSAGE_BLOCK_ID),
              u"\n" + UI_NationName(partner) + u"\n" + UI_GetLocalText("LOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE") +
                  u"\n" + UI_NationName(target));
    m_Clock.Advance(20);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(World()->GetCurrentDialog(), joint);

    const CDDDialog* broken = OpenNext();
    ASSERT_NE(broken, nullptr);
    EXPECT_NE(broken, joint);
    EXPECT_TRUE(World()->GetPopupQueue().IsEmpty());
    EXPECT_EQ(TextOf(broken, g_pLocalTextManager->GetTextBlockIndex(CWrldNationNotices::BROKEN_TREATIES_KEY)),
              UI_GetLocalText("LOCALTEXT_WRLD_DEATH_DLG_NATION") + u" " + UI_NationName(partner) + u"\n\n" +
                  UI_GetLocalText("LOCALTEXT_WRLD_BREAK_TREATY") + u"\n\t* " +
                  UI_GetLocalText("LOCALTEXT_WRLD_BREAK_TREATY_MILITARY") + u"\n\t* " +
                  UI_GetLocalText("LOCALTEXT_WRLD_BREAK_TREATY_TRADE") + u"\n");
    EXPECT_EQ(broken->GetDialogRect().left, 213);
    EXPECT_EQ(broken->GetDialogRect().top, 171);
}

// A nation split off: the colour-change notices of the nations whose colours the split changed, then the
// new-nation notice naming the rebel nation, its ruler and the nation it left; a colour change names the
// nation and its figures.
TEST_F(WorldNoticesOnTheMap, ANewNationAndAColourChangeShowTheirNotices)
{
    CNation* old = nullptr;
    CPerson* leader = nullptr;
    for (CNation* nation : ComputerNations(2))
        for (const auto& e : nation->GetOwnCities())
            if (!leader && e.pObject && e.pObject != nation->GetCapital() && e.pObject->GetGovernor())
            {
                old = nation;
                leader = e.pObject->GetGovernor();
            }
    ASSERT_NE(leader, nullptr);
    CNation* rebel = nullptr;
    OnTheFront([&](ICampaignTurnFront& front) { rebel = CAMPAIGN_CreateNation(*m_pCampaign, front, *leader); });
    ASSERT_NE(rebel, nullptr);
    const CDDDialog* dialog = OpenNext();
    while (dialog && dialog->GetTypeId() == DDDLG_TYPE_NATION_COLOR_CHANGE)
        dialog = OpenNext();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_NEW_NATION);
    EXPECT_EQ(TextOf(dialog, 0), UI_GetLocalText("LOCALTEXT_WRLD_NEWNATIONDLG_MAINDESC") + u" " + UI_NationName(old));
    EXPECT_EQ(TextOf(dialog, 5), UI_NationName(rebel));
    EXPECT_EQ(TextOf(dialog, 3), UI_PersonName(leader));
    World()->NewDialog(nullptr);
    World()->GetPopupQueue().Clear();

    // The colour refresh's notice for a nation that took another colour (not 10, which has none).
    SCampaignNotice colour;
    colour.nKind = SCampaignNotice::NOTICE_COLOUR_CHANGED;
    colour.nNationId = old->GetId();
    OnTheFront([&](ICampaignTurnFront& front) { front.Notice(colour); });
    dialog = OpenNext();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_NATION_COLOR_CHANGE);
    EXPECT_EQ(TextOf(dialog, 0), UI_GetLocalText("LOCALTEXT_WRLD_NATIONCOLORCHANGE_MSG"));
    EXPECT_EQ(TextOf(dialog, 5), UI_NationName(old));
    EXPECT_EQ(TextOf(dialog, 7), WLIB_FormatWString(u"%d", old->GetCityCount()));
}

// ---- person and message notices -------------------------------------------------------------------

// The headline of the coming of age: a child of the ruler (by father or mother) is son or daughter, a
// grandchild gets the generic one.
TEST_F(WorldNotices, TheComingOfAgeHeadlineFollowsTheParentsAndTheSex)
{
    CNation* nation = m_Nations[0];
    const int32_t ruler = nation->GetRuler()->GetId();
    CPerson* person = nullptr;
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && p->GetNationId() == nation->GetId() && p->GetId() != ruler)
        {
            person = p;
            break;
        }
    ASSERT_NE(person, nullptr);
    const struct
    {
        int32_t father, mother;
        bool male;
        const char* key;
    } cases[] = {
        {ruler, -1, true, "LOCALTEXT_COMINGOFAGEDLG_SON"},
        {-1, ruler, true, "LOCALTEXT_COMINGOFAGEDLG_SON"},
        {-1, ruler, false, "LOCALTEXT_COMINGOFAGEDLG_DAUGHTER"},
        {ruler + 100000, ruler + 100001, true, "LOCALTEXT_COMINGOFAGEDLG_GENERIC"}, // a grandchild
    };
    const int32_t father = person->m_nFatherId, mother = person->m_nMotherId, male = person->m_nMale;
    for (const auto& c : cases)
    {
        person->m_nFatherId = c.father;
        person->m_nMotherId = c.mother;
        person->m_nMale = c.male ? 1 : 0;
        EXPECT_STREQ(CDlgAdulthood::GetHeadlineKey(*person), c.key);
    }
    CDlgAdulthood notice(person);
    EXPECT_EQ(notice.GetTextBlock(100)->GetPos(), At(57, 50));
    EXPECT_EQ(notice.GetTextBlock(104)->GetText(), UI_PersonName(person));
    EXPECT_EQ(notice.GetTextBlock(102)->GetPos(), At(140, 162));
    ASSERT_NE(notice.GetSprite(0), nullptr);
    EXPECT_TRUE(notice.GetSprite(0)->IsHidden()); // the bubble
    ASSERT_NE(notice.GetSprite(1), nullptr);      // the card
    EXPECT_EQ(notice.GetSprite(1)->GetPos(), At(57, 180));
    person->m_nFatherId = father;
    person->m_nMotherId = mother;
    person->m_nMale = male;
}

TEST_F(WorldNotices, TheMessageNoticeAndTheBattlePopup)
{
    CPerson* person = m_Nations[0]->GetRuler();
    CDlgPictureNotice missing(person, -5);
    EXPECT_EQ(missing.GetTypeId(), DDDLG_TYPE_PICTURE_NOTICE);
    EXPECT_EQ(missing.GetPerson(), person);
    EXPECT_TRUE(missing.GetTextBlock(0)->GetText().empty());
    const int index = Index("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_FAIL");
    CDlgPictureNotice message(person, index);
    EXPECT_EQ(message.GetTextBlock(0)->GetText(), Text("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_FAIL"));
    EXPECT_EQ(message.GetTextBlock(0)->GetPos(), At(50, 50));

    EXPECT_EQ(CDlgBattlePopup::GetMiniPortraitPath("images\\a\\b.bmp"), "images\\a\\bMini.bmp");
    CDlgBattlePopup popup(person);
    EXPECT_EQ(popup.GetDialogRect().left, 750);
    ASSERT_NE(popup.GetSprite(0), nullptr);
    EXPECT_EQ(popup.GetSprite(0)->GetPos(), CPt2i(753, 493));
    EXPECT_EQ(popup.GetSprite(0)->GetZ(), 32667);
    EXPECT_TRUE(Post(popup, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(800, 520)) == false);
    EXPECT_TRUE(popup.IsCloseRequested());
}

// A talk key without a text gives the empty string, never the text of block 0.
TEST_F(WorldNotices, TextsOfUnknownKeysAreEmpty)
{
    EXPECT_TRUE(UI_GetLocalText("LOCALTEXT_NO_SUCH_KEY_ANYWHERE").empty());
    EXPECT_EQ(UI_GetLocalBlock("LOCALTEXT_NO_SUCH_KEY_ANYWHERE"), nullptr);
    EXPECT_FALSE(UI_GetLocalText("LOCALTEXT_HELP_HOTKEY").empty());
    EXPECT_TRUE(UI_IsUnknownText(u"Unknown"));
    EXPECT_FALSE(UI_IsUnknownText(u"Rome"));
    EXPECT_EQ(UI_RemoveTrailingLineFeed(u"a\r\n"), u"a");
    EXPECT_EQ(UI_RemoveTrailingLineFeed(u"a\n\n"), u"a\n");
    const struct
    {
        EUiValue kind;
        int a, b;
        const char16_t* text;
    } values[] = {{EUiValue::Number, 5, 0, u" 5"},
                  {EUiValue::Percent, 40, 0, u" 40%"},
                  {EUiValue::Pair, 3, 9, u" 3 / 9"},
                  {EUiValue::Hidden, 3, 9, u" ?"}};
    for (const auto& v : values)
        EXPECT_EQ(UI_FormatValue(v.kind, v.a, v.b), v.text);
    // Dots until the label reaches the gap; a label already wider keeps its text.
    const std::u16string padded = UI_PadLabel(u"Gold", 0, 80);
    EXPECT_GT(padded.size(), 4u);
    EXPECT_EQ(padded.substr(0, 4), u"Gold");
    EXPECT_EQ(padded.find_first_not_of(u'.', 4), std::u16string::npos);
    EXPECT_EQ(UI_PadLabel(u"Gold", 0, 1), u"Gold");
}

// Every call site of the shared notices and questions: placement, text, buttons, card; the questions
// answer 'Y'/'y' by closing confirmed and 'N'/'n' by staying open unconfirmed.
TEST_F(WorldNotices, TheSharedNoticesAndQuestionsStandWhereTheirSiteSays)
{
    CPerson* person = m_Nations[0]->GetRuler();
    const struct
    {
        const char* name;
        std::function<CDDDialog*()> make;
        CPt2i position, text;
        int textBlock;
        bool buttons, card;
    } sites[] = {
        {"small notice", [] { return UI_NewSmallNotice(u"text"); }, CPt2i(213, 171), CPt2i(50, 50),
         CDDDlgNotice::MESSAGE_BLOCK_ID, false, false},
        {"small question", [] { return UI_NewSmallConfirm(u"text"); }, CPt2i(213, 171), CPt2i(50, 50),
         CDDDlgConfirm::MESSAGE_BLOCK_ID, true, false},
        {"person question", [&] { return UI_NewPersonConfirm(person, u"text"); }, CPt2i(213, 171),
         CPt2i(163, 33), CDDDlgConfirm::MESSAGE_BLOCK_ID, true, true},
        {"talk notice", [&] { return UI_NewTalkNotice(person, u"text", CPt2i(212, 170), 7); },
         CPt2i(212, 170), CPt2i(217, 40), CDDDlgNotice::MESSAGE_BLOCK_ID, false, true},
        {"person notice", [&] { return UI_NewPersonNotice(person, u"text"); }, CPt2i(213, 171),
         CPt2i(163, 33), CDDDlgNotice::MESSAGE_BLOCK_ID, false, true},
    };
    for (const auto& site : sites)
    {
        SCOPED_TRACE(site.name);
        std::unique_ptr<CDDDialog> dialog(site.make());
        EXPECT_EQ(CPt2i(dialog->GetDialogRect().left, dialog->GetDialogRect().top), site.position);
        const CTextBlock* text = dialog->GetTextBlock(site.textBlock);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), u"text");
        EXPECT_EQ(text->GetPos(), site.position + site.text);
        if (site.buttons)
        {
            ASSERT_NE(dialog->GetSprite(CDDDlgConfirm::OK_BUTTON_ID), nullptr);
            EXPECT_EQ(dialog->GetSprite(CDDDlgConfirm::OK_BUTTON_ID)->GetPos(),
                      site.position + CPt2i(450, 295));
            EXPECT_EQ(dialog->GetSprite(CDDDlgConfirm::CANCEL_BUTTON_ID)->GetPos(),
                      site.position + CPt2i(510, 295));
            auto& question = dynamic_cast<CDDDlgConfirm&>(*dialog);
            for (char no : {'N', 'n'})
            {
                Type(question, no);
                EXPECT_FALSE(question.m_bConfirmed);
                EXPECT_FALSE(question.IsCloseRequested());
            }
            Type(question, 'y');
            EXPECT_TRUE(question.m_bConfirmed);
            EXPECT_TRUE(question.IsCloseRequested());
        }
        const CDDDlgNotice* notice = dynamic_cast<const CDDDlgNotice*>(dialog.get());
        if (site.card && notice)
        {
            ASSERT_NE(notice->GetSprite(CDDDlgNotice::PORTRAIT_ID), nullptr);
        }
    }
    std::unique_ptr<CDDDialog> talk(UI_NewTalkNotice(person, u"text", CPt2i(212, 170), 7));
    EXPECT_EQ(dynamic_cast<CDDDlgNotice&>(*talk).m_nContextValue, 7);
    EXPECT_EQ(talk->GetSprite(CDDDlgNotice::PORTRAIT_ID)->GetPos(), CPt2i(212 + 78, 170 + 30));
}

// ---- the help -------------------------------------------------------------------------------------

namespace
{
class WorldHelp : public WorldNotices
{
protected:
    // The slide's last two updates: one that puts the first page in place, one that finishes.
    void FinishSlide(CDDDialog& help)
    {
        m_Clock.Advance(CDlgHelp::SLIDE_MS);
        help.Action();
        help.Action();
    }
    static CPt2i Centre(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
};
} // namespace

// Over three pages (the palace's help without its last four pictures): two clicks on next reach the
// last page, hide next and show previous; previous goes back and shows next again.
TEST_F(WorldHelp, TurningThePagesOfThreePages)
{
    for (int n = 4; n <= 7; ++n)
        RemoveFile(("images\\help\\palace_mode_pg" + std::to_string(n) + ".jpg").c_str());
    CDlgHelp help(1);
    ASSERT_EQ(help.GetPageCount(), 3);
    EXPECT_EQ(help.GetTextBlock(CDlgHelp::COUNTER_ID)->GetText(), u"1 / 3");
    EXPECT_EQ(help.GetSprite(0)->GetX(), CDlgHelp::PAGE_X - 1000);
    FinishSlide(help);
    ASSERT_TRUE(help.IsSlideFinished());
    EXPECT_EQ(help.GetSprite(0)->GetX(), CDlgHelp::PAGE_X);
    EXPECT_EQ(help.GetTextBlock(10007)->GetX(), CDlgHelp::PAGE_X + CDlgHelp::PARAGRAPH_OFFSET.x);
    CDDSprite* next = help.GetSprite(CDlgHelp::NEXT_ID);
    CDDSprite* previous = help.GetSprite(CDlgHelp::PREVIOUS_ID);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(next->GetPos(), CPt2i(CDlgHelp::PAGE_X + 600, 567));
    EXPECT_TRUE(previous->IsHidden());

    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, Centre(next));
    EXPECT_EQ(help.GetCurrentPage(), 1);
    EXPECT_TRUE(help.GetSprite(0)->IsHidden());
    EXPECT_FALSE(help.GetSprite(1)->IsHidden());
    EXPECT_TRUE(help.GetTextBlock(10007)->IsHidden());
    EXPECT_FALSE(help.GetTextBlock(10107)->IsHidden());
    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, Centre(next));
    EXPECT_EQ(help.GetCurrentPage(), 2);
    EXPECT_EQ(help.GetTextBlock(CDlgHelp::COUNTER_ID)->GetText(), u"3 / 3");
    EXPECT_TRUE(next->IsHidden());
    EXPECT_FALSE(previous->IsHidden());
    EXPECT_FALSE(help.IsCloseRequested());

    // Hovering highlights the button under the pointer.
    Post(help, WM_MOUSEMOVE, 0, Centre(previous));
    EXPECT_EQ(previous->GetCol(), 1);
    Post(help, WM_MOUSEMOVE, 0, CPt2i(5, 5));
    EXPECT_EQ(previous->GetCol(), 0);

    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, Centre(previous));
    EXPECT_EQ(help.GetCurrentPage(), 1);
    EXPECT_FALSE(next->IsHidden());
    EXPECT_FALSE(previous->IsHidden());
    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, Centre(previous));
    EXPECT_EQ(help.GetCurrentPage(), 0);
    EXPECT_TRUE(previous->IsHidden());
    EXPECT_EQ(help.GetTextBlock(CDlgHelp::COUNTER_ID)->GetText(), u"1 / 3");

    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(500, 300));
    EXPECT_TRUE(help.IsCloseRequested());
}

// A click outside the buttons during the first second does nothing; after the slide it closes the help.
TEST_F(WorldHelp, AClickDuringTheFirstSecondIsIgnored)
{
    CDlgHelp help(2);
    EXPECT_EQ(help.GetTextBlock(20008)->GetX(), CDlgHelp::PAGE_X - 1000 + CDlgHelp::PARAGRAPH_OFFSET.x);
    m_Clock.Advance(600);
    help.Action();
    EXPECT_EQ(help.GetSprite(0)->GetX(), CDlgHelp::PAGE_X - 400);
    EXPECT_EQ(help.GetTextBlock(20008)->GetX(), CDlgHelp::PAGE_X - 400 + CDlgHelp::PARAGRAPH_OFFSET.x);
    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(500, 300));
    EXPECT_FALSE(help.IsCloseRequested());
    FinishSlide(help);
    Post(help, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(500, 300));
    EXPECT_TRUE(help.IsCloseRequested());
}

// Without page pictures there is no slide to wait for: the texts stand in place and the first click
// closes the help. With one picture there are no page buttons.
TEST_F(WorldHelp, WithoutPicturesTheFirstClickClosesAndOnePageHasNoButtons)
{
    for (int n = 1; n <= 7; ++n)
        RemoveFile(("images\\help\\palace_mode_pg" + std::to_string(n) + ".jpg").c_str());
    CDlgHelp none(1);
    EXPECT_EQ(none.GetPageCount(), 0);
    // Nothing slides without a first picture, so the first page's texts stand in place from the start
    // (they once waited where the slide would have started, off the screen, for ever).
    const CTextBlock* title = none.GetTextBlock(CDlgHelp::GetParagraphBase(1));
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->m_nX, CDlgHelp::PAGE_X);
    EXPECT_FALSE(title->IsHidden());
    EXPECT_EQ(none.GetTextBlock(CDlgHelp::COUNTER_ID)->GetText(), u"1 / 0");
    Post(none, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(500, 300));
    EXPECT_TRUE(none.IsCloseRequested());

    CDlgHelp one(2); // the city help has one page
    EXPECT_EQ(one.GetPageCount(), 1);
    EXPECT_EQ(one.GetSprite(CDlgHelp::NEXT_ID), nullptr);
    EXPECT_EQ(one.GetSprite(CDlgHelp::PREVIOUS_ID), nullptr);
}

TEST_F(WorldHelp, GoldenPictureOfTheFirstPage)
{
    CDlgHelp help(0);
    FinishSlide(help);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(help, CRect(CDlgHelp::PAGE_X - 80, 0, 1000, 612)),
                            "world_help_first_page.png");
}

// Each help has a picture for every page of its texts and no more: no page shows without its texts.
TEST_F(WorldHelp, EveryPageHasItsTextsAndEveryPictureAPage)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        CDlgHelp help(kind);
        EXPECT_EQ(help.GetPageCount(), static_cast<int>(CDlgHelp::GetParagraphKeys(kind).size())) << kind;
    }
}

// The hot-key line slides in with its page, keeping its place on the page's title band (right of the
// title), and rests at its place.
TEST_F(WorldHelp, TheHotKeyLineSlidesWithItsPage)
{
    CDlgHelp help(0);
    const CTextBlock* hotKey = help.GetTextBlock(CDlgHelp::HOTKEY_ID);
    ASSERT_NE(hotKey, nullptr);
    const int offset = CDlgHelp::HOTKEY_POSITION.x - CDlgHelp::PAGE_X;
    for (DWORD step : {0u, 250u, 350u, 399u, 1u, 1000u})
    {
        m_Clock.Advance(step);
        help.Action();
        EXPECT_EQ(hotKey->GetX() - help.GetSprite(0)->GetX(), offset) << "after " << step << " ms more";
    }
    EXPECT_EQ(hotKey->GetPos(), CDlgHelp::HOTKEY_POSITION);
}

// Every paragraph of the three helps has its text in the sample data; the pages' paragraph counts.
TEST_F(WorldHelp, EveryParagraphHasItsText)
{
    const size_t expected[3][7] = {{30, 13}, {20, 5, 10, 11, 5, 4, 5}, {25}};
    for (int kind = 0; kind < 3; ++kind)
    {
        const auto pages = CDlgHelp::GetParagraphKeys(kind);
        for (size_t p = 0; p < pages.size(); ++p)
        {
            EXPECT_EQ(pages[p].size(), expected[kind][p]) << kind << " page " << p;
            for (const std::string& key : pages[p])
                EXPECT_FALSE(UI_GetLocalText(key.c_str()).empty()) << key;
        }
    }
    EXPECT_EQ(CDlgHelp::GetParagraphKeys(0)[0][17], "LOCALTEXT_HELP_WRLD_PG1_TEXT16");
    EXPECT_EQ(CDlgHelp::GetParagraphKeys(1)[2][2], "LOCALTEXT_HELP_PALACE_PG3_TEXT03");
}

// The helps explain what the game does now: no paragraph speaks of a screen or a feature to come, and no
// paragraph repeats another, in any help, also not with only its numbers changed (a page of "paragraph
// 1", "paragraph 2", ... is filler). The titles stand once per help.
TEST_F(WorldHelp, NoParagraphSpeaksOfLaterOrRepeatsAnother)
{
    auto lower = [](std::u16string text)
    {
        std::string out;
        for (const char16_t ch : text)
            out.push_back(ch < 128 ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : '?');
        return out;
    };
    std::map<std::string, std::string> seen; // the text without digits -> its key
    for (int kind = 0; kind < 3; ++kind)
        for (const std::vector<std::string>& page : CDlgHelp::GetParagraphKeys(kind))
            for (const std::string& key : page)
            {
                if (key.find("_TITLE") != std::string::npos)
                    continue;
                const std::string text = lower(UI_GetLocalText(key.c_str()));
                for (const char* words :
                     {"later", "not yet", "for now", "to come", "coming soon", "paragraph"})
                    EXPECT_EQ(text.find(words), std::string::npos) << key << ": " << text;
                std::string shape;
                for (const char ch : text)
                    if (!std::isdigit(static_cast<unsigned char>(ch)))
                        shape.push_back(ch);
                const auto [at, fresh] = seen.emplace(shape, key);
                EXPECT_TRUE(fresh) << key << " repeats " << at->second << ": " << text;
            }
}

// Every page's paragraphs, stacked as the help stacks them, end above the page buttons' row and stay
// inside the page's picture: no text runs under Previous or Next or off the page.
TEST_F(WorldHelp, EveryPagesParagraphsEndAboveThePageButtons)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        CDlgHelp help(kind);
        FinishSlide(help);
        const CRect page(CDlgHelp::PAGE_X, CDlgHelp::PAGE_Y, CDlgHelp::PAGE_X + help.GetSprite(0)->GetWidth(),
                         CDlgHelp::PAGE_Y + CDlgHelp::NEXT_OFFSET.y);
        const auto keys = CDlgHelp::GetParagraphKeys(kind);
        for (size_t p = 0; p < keys.size(); ++p)
        {
            int previousBottom = page.top;
            for (size_t k = 0; k < keys[p].size(); ++k)
            {
                const CTextBlock* block = help.GetTextBlock(CDlgHelp::GetParagraphBase(kind) +
                                                            100 * static_cast<int>(p) + static_cast<int>(k));
                ASSERT_NE(block, nullptr) << keys[p][k];
                const CGameFont* font = g_FontManager.FindFont(block->m_nFont);
                ASSERT_NE(font, nullptr) << keys[p][k];
                const CRect ink = rt::LayOutText(*block, *font).ink;
                EXPECT_GE(ink.top, previousBottom) << keys[p][k] << " overlaps the paragraph above it";
                EXPECT_GE(ink.left, page.left) << keys[p][k];
                EXPECT_LE(ink.right, page.right) << keys[p][k];
                EXPECT_LE(ink.bottom, page.bottom) << keys[p][k] << " runs into the page buttons' row";
                previousBottom = ink.bottom;
            }
        }
    }
}
