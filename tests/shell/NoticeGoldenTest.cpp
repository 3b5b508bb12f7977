// A notice with the person card of a sample person, drawn headless on the generated sample data and
// compared with its golden picture; and the look-up file of the sample data answering the names of
// the sample persons.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr const char* SAMPLE_PERSONS = "data\\cmn\\cmn_data_DefaultPersonList.per";
constexpr const char* NOTICE_PANEL = "images\\cmn\\cmn_dlg_NoticePanel.bmp";

class NoticeGolden : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        GAME_BuildFontFileMaps(); // as WinMain does before the shell starts
        ASSERT_EQ(StartShell(MODE_MENU), S_OK); // texts, fonts, the campaign services and a renderer
        CMyFile file;
        ASSERT_TRUE(file.Open(SAMPLE_PERSONS, "rb"));
        ASSERT_TRUE(m_Persons.Read(file));
        ASSERT_GT(m_Persons.GetCount(false), 0);
    }

    void TearDown() override
    {
        m_Persons.Clear(true);
        FrontEndTest::TearDown();
    }

    CPersonList m_Persons;
};

} // namespace

// Every sample person has a display name through the sample look-up file.
TEST_F(NoticeGolden, SamplePersonsHaveNames)
{
    for (CPerson* person : m_Persons)
    {
        ASSERT_NE(person, nullptr);
        const std::u16string& name = person->GetShortName();
        EXPECT_FALSE(name.empty()) << person->GetId();
        EXPECT_EQ(name.find(u"Unknown"), std::u16string::npos) << person->GetFullName();
    }
}

TEST_F(NoticeGolden, PersonCardOfASamplePerson)
{
    CPerson* person = m_Persons.FindById(1);
    ASSERT_NE(person, nullptr);
    // A ruler who commands a division, with three stars.
    person->SetJob(PERSON_JOB_RULER);
    person->GetReward().m_nMilitaryRank = 3;
    person->StoreUnitType(1);
    person->StoreSoldierCount(50);
    person->SetCombatSkill(60);
    person->m_nLoyalty = 70;
    person->m_nPopularity = 3000;
    CDDDlgNotice notice(NOTICE_PANEL, CPt2i(312, 304), CPt2i(24, 60), person, 0,
                        u"The ruler has returned to the capital.", CPt2i(-1, -1), false, false);
    ASSERT_EQ(notice.GetWidth(), 400);
    ASSERT_EQ(notice.GetHeight(), 160);
    ASSERT_NE(notice.GetSprite(CDDDlgNotice::RULER_ID), nullptr);
    ASSERT_NE(notice.GetSprite(CDDDlgNotice::DIVISION_ID), nullptr);
    ASSERT_NE(notice.GetSprite(CDDDlgNotice::PORTRAIT_ID)->GetTextBlock(), nullptr);
    EXPECT_EQ(notice.GetSprite(CDDDlgNotice::PORTRAIT_ID)->GetTextBlock()->GetText(), person->GetShortName());

    ASSERT_EQ(g_pRenderer->Clear(0), S_OK);
    notice.BuildRenderList();
    ASSERT_EQ(g_pRenderer->Render(&notice), S_OK);
    const CMyImage card = rt::CropScreenImage(*g_pRenderer->GetScreenImage(), notice.GetDialogRect());
    rt::ExpectMatchesGolden(card, "notice_person_card.png");
}
