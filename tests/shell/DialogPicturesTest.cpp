// The picture harness and the text-fit check.
//
// The harness: each screen is one row of DP_SCREENS, a dialog built over sample campaign 0 on the headless
// renderer, drawn alone, cut to its rectangle and compared exactly with its golden picture
// (tests/fixtures/golden/<name>.png; VELLGARD_UPDATE_GOLDEN=1 writes it). The fixture holds every
// dialog to the text-fit check as well. A new screen is a new row.
//
// The check itself: it finds a planted text that does not fit, and only such texts.
//
// The successor choice's rows: five heirs within the options part of its panel, and its picture.
#include "DialogsFixture.h"

#include "base/MyWideString.h"
#include "base/UIntMap.h"
#include "city/CityMainScreen.h"
#include "city/CityPopup.h"
#include "engine/DDDialog.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/TextBlock.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/gamedefs.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgSuccessorSel.h"
#include "shell/DDModeCmpgnEnd.h"
#include "worldmap/DlgDeclarationOfWar.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/TextFit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// What a row builds a dialog from.
struct SDpSampleCampaign
{
    CCampaignData& campaign;
    const std::vector<CNation*>& nations; // those with a ruler and a capital, figures assessed
};

struct SDpScreen
{
    const char* golden;
    std::function<std::unique_ptr<CDDDialog>(const SDpSampleCampaign&)> build;
};

// The world map's services over the sample campaign, for the screens the map opens. The player's nation is
// the first nation with a ruler and a capital.
class CDpWorld : public CWorldModeServices
{
public:
    CCampaignData* GetCampaign() const override { return m_pCampaign; }
    int32_t GetPlayerNationId() const override { return m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1; }
    CDate GetCurrentDate() const override { return CDate(); }
    bool SaveCampaignToFile(int) override { return false; }

    static CDpWorld& Over(const SDpSampleCampaign& c)
    {
        static CDpWorld world;
        world.m_pCampaign = &c.campaign;
        c.campaign.SetPlayerNationId(c.nations[0]->GetId());
        if (g_pOptions)
            g_pOptions->m_bCityVisited = true; // the help of a first visit is not the screen's picture
        return world;
    }

private:
    CCampaignData* m_pCampaign = nullptr;
};

std::unique_ptr<CDDDialog> DpCityPopup(const SDpSampleCampaign& c, CNation* owner)
{
    CDpWorld& world = CDpWorld::Over(c);
    SCityPopupRequest request;
    request.position = CPt2i(213, 171);
    request.castleId = owner->GetCapital()->GetId();
    request.foreignCity = owner != c.nations[0];
    if (request.foreignCity)
        c.nations[0]->GetPoliticalTreaties().Remove(owner->GetId());
    return CITY_MakePopup(world, request);
}

const SDpScreen DP_SCREENS[] = {
    {"dialog_declaration_of_war", [](const SDpSampleCampaign& c) { return std::make_unique<CDlgDeclarationOfWar>(c.nations[0]); }},
    {"city_screen_information_page",
     [](const SDpSampleCampaign& c) -> std::unique_ptr<CDDDialog>
     {
         SCityScreenRequest request;
         request.castleId = c.nations[0]->GetCapital()->GetId();
         request.backgroundFileId = CDDModeWrld::GetCityBackgroundFileId(c.nations[0]->GetCapital()->GetCivilization());
         request.firstPage = CCityMainScreen::PAGE_INFO;
         return CITY_MakeMainScreen(CDpWorld::Over(c), request);
     }},
    {"city_popup_own_city", [](const SDpSampleCampaign& c) { return DpCityPopup(c, c.nations[0]); }},
    {"city_popup_foreign_without_treaty", [](const SDpSampleCampaign& c) { return DpCityPopup(c, c.nations[1]); }},
};

class DialogPictures : public SampleCampaignDialogsTest, public ::testing::WithParamInterface<SDpScreen>
{
};

TEST_P(DialogPictures, MatchesItsGoldenPictureAndItsTextsFit)
{
    std::unique_ptr<CDDDialog> dialog = GetParam().build(SDpSampleCampaign{*m_pCampaign, m_Nations});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Init(), S_OK);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*dialog), std::string(GetParam().golden) + ".png");
    rt::ExpectTextFits(*dialog);
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogPictures, ::testing::ValuesIn(DP_SCREENS),
                         [](const auto& info) { return std::string(info.param.golden); });

// The successor choice with five heirs, the most its column takes: each heir's option, portrait and
// three lines stand in the panel's options part, between the divider under the message and OK.
class SuccessorChoice : public SampleCampaignDialogsTest
{
};

TEST_F(SuccessorChoice, FiveHeirsStandBetweenTheDividerAndOk)
{
    using Dlg = CDDDlgSuccessorSel;
    CPersonList heirs;
    CUIntMap children, married;
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person->IsAlive() && person->GetAge() >= 16 && heirs.GetCount() < 5)
        {
            const auto id = static_cast<uint32_t>(person->GetId());
            children.Set(id, heirs.GetCount());
            married.Set(id, heirs.GetCount() % 2);
            heirs.AddTail(person);
        }
    ASSERT_EQ(heirs.GetCount(), 5);
    CWideStringList options;
    for (CPerson* heir : heirs)
        options.AddString(heir->GetShortName().c_str());
    Dlg dialog(heirs, m_pCampaign.get(), options, u"The throne stands empty. Choose an heir to continue the dynasty:",
               CDDModeCmpgnEnd::QUESTION_BACKGROUND, children, married);
    const int top = Dlg::POSITION.y + Dlg::LIST_TOP;
    const int bottom = Dlg::POSITION.y + Dlg::LIST_BOTTOM;
    auto expectBetween = [&](int from, int to, const std::string& what) {
        EXPECT_GE(from, top) << what;
        EXPECT_LE(to, bottom) << what;
    };
    for (int i = 0; i < 5; ++i)
    {
        const std::string heir = "heir " + std::to_string(i + 1);
        const CDDSprite* option = dialog.GetOptionSprite(i + 1);
        const CDDSprite* portrait = dialog.GetSprite(Dlg::PORTRAIT_SPRITE_BASE + i);
        ASSERT_TRUE(option && portrait) << heir;
        expectBetween(option->GetRect().top, option->GetRect().bottom, heir + ": option");
        expectBetween(portrait->GetRect().top, portrait->GetRect().bottom, heir + ": portrait");
        for (int b = 0; b < 6; ++b)
        {
            const CTextBlock* block = dialog.GetTextBlock(Dlg::LABEL_BLOCK_BASE + 6 * i + b);
            ASSERT_NE(block, nullptr) << heir << " block " << b;
            const CGameFont* font = g_FontManager.FindFont(block->m_nFont);
            ASSERT_NE(font, nullptr);
            expectBetween(block->m_nY, block->m_nY + font->GetLineHeight(), heir + ": line " + std::to_string(b / 2));
        }
    }
    rt::ExpectTextFits(dialog);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(dialog), "cmpgnend_successor_choice.png");
}

// ---- the text-fit check ------------------------------------------------------------------------------

// The small notice's background (file id 3719) at the popups' place.
constexpr int DP_NOTICE_FILE_ID = 3719;
const CPt2i DP_NOTICE_AT(213, 171);
constexpr int DP_PLANTED_ID = 900;

struct SDpPlantedText
{
    const char* name;
    const char16_t* text;
    CPt2i at;  // relative to the notice
    int width; // 0: no box width
    int height;
    bool hidden;
    const char* fault; // a word of the fault's description; null: the text fits
};

const SDpPlantedText DP_PLANTED[] = {
    {"ShortTextInItsBox", u"Rome", {50, 50}, 200, 40, false, nullptr},
    {"WordWiderThanItsBox", u"Incomprehensibilities", {50, 50}, 30, 0, false, "wide"},
    {"MoreLinesThanItsBoxHolds", u"one two three four five six seven eight nine ten eleven twelve", {50, 50}, 120, 12,
     false, "high"},
    {"PastTheDialogsLeftEdge", u"The Senate and the People of Rome", {-40, 50}, 0, 0, false, "outside"},
    {"HiddenTextIsNotDrawn", u"Incomprehensibilities", {50, 50}, 30, 0, true, nullptr},
};

class TextFit : public SharedShellDialogsTest, public ::testing::WithParamInterface<SDpPlantedText>
{
protected:
    // A small notice with the planted text as block DP_PLANTED_ID in font 0.
    static std::unique_ptr<CDDDlgNotice> Plant(const SDpPlantedText& p)
    {
        auto notice = std::make_unique<CDDDlgNotice>(DP_NOTICE_FILE_ID, DP_NOTICE_AT);
        CTextBlock* block = notice->NewTextBlock(DP_PLANTED_ID, 0, p.text, p.at);
        block->m_nWidth = p.width;
        block->m_nHeight = p.height;
        block->SetVisible(!p.hidden);
        return notice;
    }

    // The planted dialog drawn once while the fixture's check watches.
    static void DrawPlanted() { rt::DrawDialogPicture(*Plant(GetParam())); }
};

TEST_P(TextFit, FindsThePlantedFaultAndNoOther)
{
    const SDpPlantedText& p = GetParam();
    std::unique_ptr<CDDDlgNotice> notice = Plant(p);
    ASSERT_GT(notice->GetWidth(), 0) << "the notice's background is missing";
    const std::vector<std::string> faults = rt::TextFitFaults(*notice);
    if (!p.fault)
    {
        EXPECT_TRUE(faults.empty()) << faults.front();
        notice.reset(); // and the fixture's check, as the dialog goes, finds nothing either
        return;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(p.fault), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("text block " + std::to_string(DP_PLANTED_ID)), std::string::npos) << faults[0];
    notice->GetTextBlock(DP_PLANTED_ID)->SetVisible(false); // this one goes unreported
    notice.reset();
    // The fixture's check reports it when the dialog is drawn (and only once, though it is also destroyed).
    EXPECT_NONFATAL_FAILURE(DrawPlanted(), "text does not fit");
}

INSTANTIATE_TEST_SUITE_P(Planted, TextFit, ::testing::ValuesIn(DP_PLANTED),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
