// The palace's two questions about persons on sample campaign 0: the assassin's choice of target and
// the question after a person dropped on another city. The persons' two columns (the sixth starts the
// second, later ones go on down it, an empty entry keeps its place), the speaker with his bubble or
// none (the list then higher), the texts at the top, right clicks (ignored by the assassin's choice,
// the card on the transfer question), the palace's constructor with its disabled options, and golden
// pictures.
#include "shell/DialogsFixture.h"

#include "base/MyWideString.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/Assassination.h"
#include "palace/MessageWithOptionsForTransferring.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include "support/CampaignWorld.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace pq = palace_question;

class PersonQuestions : public SharedShellTest<SampleCampaignDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellTest<SampleCampaignDialogsTest>::SetUp();
        if (!s_pCampaign)
        {
            ReadSampleCampaign(); // read once: the questions change nothing
            s_pCampaign = std::move(m_pCampaign);
            s_Nations = m_Nations;
        }
    }

    static void TearDownTestSuite()
    {
        s_pCampaign.reset();
        SharedShellTest<SampleCampaignDialogsTest>::TearDownTestSuite();
    }

    // `count` living persons of the campaign (the first nation's ruler first).
    static std::vector<CPerson*> Persons(int count)
    {
        std::vector<CPerson*> persons{s_Nations[0]->GetRuler()};
        for (CPerson* p : s_pCampaign->GetPersons())
            if (static_cast<int>(persons.size()) < count && p && p->IsAlive() && p != persons.front())
                persons.push_back(p);
        EXPECT_EQ(static_cast<int>(persons.size()), count);
        return persons;
    }

    static CWideStringList Options(int count)
    {
        CWideStringList options;
        for (int i = 0; i < count; ++i)
        {
            const std::string text = "Target " + std::to_string(i + 1);
            options.AddString(std::u16string(text.begin(), text.end()).c_str());
        }
        return options;
    }

    static CPt2i At(CPt2i p) { return CPt2i(pq::POSITION.x + p.x, pq::POSITION.y + p.y); }

    static inline std::unique_ptr<CCampaignData> s_pCampaign;
    static inline std::vector<CNation*> s_Nations;
};
} // namespace

// The persons' places from a list start: five down the first column 67 px apart, the sixth back at the
// top 200 px right, and every later one on down that column (eleven end at its sixth row).
TEST_F(PersonQuestions, TheSixthPersonStartsTheSecondColumnAndLaterOnesGoOnDownIt)
{
    const struct
    {
        int i;
        int x, y;
    } cases[] = {{0, 80, 180}, {1, 80, 247}, {4, 80, 448}, {5, 280, 180}, {6, 280, 247}, {9, 280, 448},
                 {10, 280, 515}, {12, 280, 649}};
    for (const auto& c : cases)
        EXPECT_EQ(pq::ListPlace(pq::LIST_AT, c.i), CPt2i(c.x, c.y)) << c.i;
    EXPECT_EQ(pq::ListPlace(pq::QUIET_LIST_AT, 5), CPt2i(270, 135));

    // On the dialog: eleven targets, the fourth entry empty. Its place stays free and the fifth is
    // still one row lower; the eleventh stays inside the frame (the largest list that does).
    std::vector<CPerson*> targets = Persons(11);
    targets[3] = nullptr;
    CWideStringList options = Options(11);
    CDDDlgAssassination choice(targets.front(), options, targets, u"Whom shall I visit tonight?", pq::BACKGROUND,
                               nullptr, u"Capua");
    EXPECT_EQ(choice.GetTypeId(), DDDLG_TYPE_MESSAGE_WITH_OPTIONS);
    EXPECT_EQ(choice.GetOptionCount(), 11);
    for (int i = 0; i < 11; ++i)
    {
        const CDDSprite* target = choice.GetTargetSprite(i);
        if (i == 3)
        {
            EXPECT_EQ(target, nullptr);
            continue;
        }
        ASSERT_NE(target, nullptr) << i;
        EXPECT_EQ(target->GetPos(), At(pq::ListPlace(pq::LIST_AT, i))) << i;
        EXPECT_LE(target->GetY() + target->GetHeight(), choice.GetDialogRect().bottom) << i << ": inside";
        // Each option row stands level with its person's row.
        EXPECT_EQ(choice.GetOptionSprite(i + 1)->GetY(), target->GetY() + pq::OPTION_BELOW_ROW) << i;
    }
    EXPECT_GT(choice.GetOptionSprite(6)->GetX(), choice.GetOptionSprite(5)->GetX()) << "the options' second column";
    EXPECT_GT(pq::ListPlace(pq::LIST_AT, 11).y + 30, choice.GetHeight()) << "a twelfth would leave the frame";
}

// The assassin's choice: the city line, the assassin with his bubble and message; a right click (on a
// target or anywhere) does nothing; an option chosen with OK is the result.
TEST_F(PersonQuestions, TheAssassinSpeaksTheCityIsNamedAndRightClicksAreIgnored)
{
    std::vector<CPerson*> targets = Persons(7);
    CPerson* assassin = targets.back();
    targets.pop_back();
    CWideStringList options = Options(6);
    CDDDlgAssassination choice(assassin, options, targets, u"Whom shall I visit tonight?", pq::BACKGROUND, nullptr,
                               u"Capua");
    const CTextBlock* cityLabel = choice.GetTextBlock(CDDDlgAssassination::CITY_LABEL_BLOCK);
    const CTextBlock* city = choice.GetTextBlock(CDDDlgAssassination::CITY_BLOCK);
    ASSERT_NE(cityLabel, nullptr);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(cityLabel->GetText(), UI_GetLocalText(CDDDlgAssassination::CITY_KEY));
    EXPECT_EQ(city->GetText(), u"Capua");
    EXPECT_EQ(city->GetPos(), At(CDDDlgAssassination::CITY_AT));
    const CDDSprite* speaker = choice.GetSprite(pq::SIds{}.speaker);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->GetPos(), At(pq::SPEAKER_AT));
    const CDDSprite* bubble = choice.GetSprite(pq::SIds{}.bubble);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetPos(), At(pq::BUBBLE_AT));
    const CTextBlock* message = choice.GetTextBlock(pq::SIds{}.message);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), u"Whom shall I visit tonight?");
    EXPECT_EQ(message->GetPos(), At(pq::MESSAGE_AT));
    EXPECT_EQ(message->GetZ(), speaker->GetZ() + 1);

    EXPECT_FALSE(Post(choice, WM_RBUTTONDOWN, MK_RBUTTON, Middle(choice.GetTargetSprite(0))));
    EXPECT_FALSE(Post(choice, WM_RBUTTONDOWN, MK_RBUTTON, Middle(speaker)));
    EXPECT_EQ(choice.GetChild(), nullptr);
    EXPECT_FALSE(choice.IsCloseRequested());
    Click(choice, Middle(choice.GetOptionSprite(3)));
    Click(choice, Middle(choice.GetSprite(CDDDlgMessageWithOptions::OK_BUTTON_ID)));
    EXPECT_TRUE(choice.IsCloseRequested());
    EXPECT_TRUE(choice.m_bConfirmed);
    EXPECT_EQ(choice.m_nChosenOption, 3);
}

// The transfer question with and without a speaker: without one no bubble, the message further right
// and the list higher; the cities at the top; a right click on a listed person (or the speaker) opens
// his card over the question, beside them nothing.
TEST_F(PersonQuestions, TheTransferQuestionWithAndWithoutASpeaker)
{
    CCastle* from = s_Nations[0]->GetCapital();
    CCastle* to = s_Nations[1]->GetCapital();
    std::vector<CPerson*> persons = Persons(3);
    CCampaignWorld world(s_pCampaign.get(), false);
    const struct
    {
        CPerson* speaker;
        CPt2i listAt, messageAt;
        bool bubble;
    } cases[] = {
        {persons[2], pq::LIST_AT, pq::MESSAGE_AT, true},
        {nullptr, pq::QUIET_LIST_AT, pq::QUIET_MESSAGE_AT, false},
    };
    for (const auto& c : cases)
    {
        CWideStringList options = Options(2);
        CDDDlgMessageWithOptionsForTransferring question(c.speaker, {persons[0], persons[1]}, from, to,
                                                         u"Where shall he serve?", options, pq::BACKGROUND, &world, 0);
        EXPECT_EQ(question.HasSpeaker(), c.speaker != nullptr);
        EXPECT_EQ(question.GetSprite(pq::SIds{}.bubble) != nullptr, c.bubble);
        EXPECT_EQ(question.GetSprite(pq::SIds{}.speaker) != nullptr, c.bubble);
        const CTextBlock* message = question.GetTextBlock(pq::SIds{}.message);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetText(), u"Where shall he serve?");
        EXPECT_EQ(message->GetPos(), At(c.messageAt));
        ASSERT_NE(question.GetPersonSprite(1), nullptr);
        EXPECT_EQ(question.GetPersonSprite(0)->GetPos(), At(c.listAt));
        EXPECT_EQ(question.GetPersonSprite(1)->GetPos(), At(CPt2i(c.listAt.x, c.listAt.y + pq::ROW_STEP)));
        const struct
        {
            int block;
            CPt2i at;
            std::u16string text;
        } lines[] = {
            {CDDDlgMessageWithOptionsForTransferring::TITLE_BLOCK, CDDDlgMessageWithOptionsForTransferring::TITLE_AT,
             UI_GetLocalText(CDDDlgMessageWithOptionsForTransferring::TITLE_KEY)},
            {CDDDlgMessageWithOptionsForTransferring::FROM_NAME_BLOCK, CPt2i(62, 30), UI_CityName(from)},
            {CDDDlgMessageWithOptionsForTransferring::TO_NAME_BLOCK, CPt2i(252, 30), UI_CityName(to)},
        };
        for (const auto& line : lines)
        {
            const CTextBlock* block = question.GetTextBlock(line.block);
            ASSERT_NE(block, nullptr) << line.block;
            EXPECT_EQ(block->GetPos(), At(line.at)) << line.block;
            EXPECT_EQ(block->GetText(), line.text) << line.block;
        }
        Post(question, WM_RBUTTONDOWN, MK_RBUTTON, At(CPt2i(5, 550)));
        EXPECT_EQ(question.GetChild(), nullptr);
        EXPECT_EQ(question.PersonAt(Middle(question.GetPersonSprite(1))), persons[1]);
        if (c.speaker)
        {
            EXPECT_EQ(question.PersonAt(Middle(question.GetSprite(pq::SIds{}.speaker))), c.speaker);
        }
        Post(question, WM_RBUTTONDOWN, MK_RBUTTON, Middle(question.GetPersonSprite(1)));
        EXPECT_NE(question.GetChild(), nullptr) << "his card";
        delete question.SetChild(nullptr);
        EXPECT_FALSE(question.IsCloseRequested());
        rt::ExpectMatchesGolden(rt::DrawDialogPicture(question), c.speaker ? "palace_transfer_question_speaker.png"
                                                                           : "palace_transfer_question.png");
    }
}

// The palace map panel's question for one person dropped on a city: its title text and tag, the
// options' texts in their order, those passed as disabled translucent and never selected.
TEST_F(PersonQuestions, ThePalaceBuildsTheQuestionWithItsDisabledOptions)
{
    using SOption = CDDDlgMessageWithOptionsForTransferring::SOption;
    CPerson* person = Persons(2)[1];
    const std::vector<SOption> options = {{21130, false}, {21134, true}, {21139, false}, {21138, true},
                                          {21137, true},  {21136, true}, {21135, true}};
    CDDDlgMessageWithOptionsForTransferring question(person, s_Nations[0]->GetCapital(), s_Nations[1]->GetCapital(),
                                                     21646, 21129, options, nullptr);
    EXPECT_EQ(question.GetTag(), 21129);
    EXPECT_EQ(question.m_nOwnerTag, 21129);
    EXPECT_FALSE(question.HasSpeaker());
    EXPECT_EQ(question.GetTextBlock(pq::SIds{}.message)->GetText(), UI_GetTextOfIndex(21646));
    ASSERT_EQ(question.GetOptionCount(), 7);
    for (int n = 1; n <= 7; ++n)
    {
        EXPECT_EQ(question.IsDisabled(n), !options[static_cast<size_t>(n - 1)].enabled) << n;
        const CTextBlock* label = question.GetOptionSprite(n)->m_pClearTextBlock;
        ASSERT_NE(label, nullptr) << n;
        EXPECT_EQ(label->GetText(), UI_GetTextOfIndex(options[static_cast<size_t>(n - 1)].textIndex)) << n;
    }
    EXPECT_EQ(question.GetSelectedOption(), 2) << "the first enabled";
    Click(question, Middle(question.GetOptionSprite(3)));
    EXPECT_EQ(question.GetSelectedOption(), 2) << "a disabled option is never selected";
    EXPECT_EQ(question.GetPersonSprite(0)->GetPos(), At(pq::QUIET_LIST_AT));
}

// The assassin's choice with seven targets, as drawn.
TEST_F(PersonQuestions, GoldenPictureOfTheAssassinsChoice)
{
    std::vector<CPerson*> targets = Persons(8);
    CPerson* assassin = targets.back();
    targets.pop_back();
    CWideStringList options;
    for (CPerson* target : targets)
        options.AddString((u"The " + UI_PortraitShortName(*target)).c_str());
    CDDDlgAssassination choice(assassin, options, targets, u"A quiet knife finds anyone. Whom shall it find?",
                               pq::BACKGROUND, nullptr, UI_CityName(s_Nations[0]->GetCapital()).c_str());
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(choice), "palace_assassin_choice.png");
}
