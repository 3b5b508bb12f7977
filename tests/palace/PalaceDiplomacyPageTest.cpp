// The palace's diplomacy page: the paging rules, the flags of generated campaigns of 56 and 57 nations
// (one page without arrows, two pages that wrap), the summary of a nation with five treaty partners, the
// own flag's notice and the prime minister who is too young to negotiate; over sample campaign 0 a flag
// chosen shows its nation's summary (the golden picture).
#include "PalaceFixture.h"

#include "base/RandomStreams.h"
#include "campaign/CampaignGenerator.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "palace/PalaceDiplomacyPage.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgTreaties.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/TextFit.h"
#include "ui/Texts.h"

#include <string>
#include <vector>

using namespace PalaceIds;
using Page = CPalaceDiplomacyPage;

TEST(PalaceDiplomacyPaging, PagesWrapAndPositionsRepeatEveryFiftySixFlags)
{
    struct SCase
    {
        int nations, pages, nextOfLast, previousOfFirst;
    };
    for (const SCase& c : {SCase{0, 1, 0, 0}, SCase{1, 1, 0, 0}, SCase{56, 1, 0, 0}, SCase{57, 2, 0, 1},
                           SCase{112, 2, 0, 1}, SCase{113, 3, 0, 2}})
    {
        EXPECT_EQ(PALACE_NationPageCount(c.nations), c.pages) << c.nations;
        EXPECT_EQ(PALACE_NextNationPage(c.pages - 1, c.nations), c.nextOfLast) << c.nations;
        EXPECT_EQ(PALACE_PreviousNationPage(0, c.nations), c.previousOfFirst) << c.nations;
    }
    EXPECT_EQ(PALACE_NationFlagAt(0), CPt2i(200, 335));
    EXPECT_EQ(PALACE_NationFlagAt(13), CPt2i(850, 335));
    EXPECT_EQ(PALACE_NationFlagAt(14), CPt2i(200, 375));
    EXPECT_EQ(PALACE_NationFlagAt(55), CPt2i(850, 455));
    EXPECT_EQ(PALACE_NationFlagAt(56), PALACE_NationFlagAt(0));
}

namespace
{
// What the treaties dialog was asked for (the shell's maker stands in for the dialog itself).
struct STreatiesAsked
{
    std::vector<STreatiesRequest> requests;
    void Register()
    {
        GAME_GetScreenRegistry().SetTreatiesMaker([this](CWorldModeServices&, const STreatiesRequest& r) {
            requests.push_back(r);
            return std::make_unique<CDDDlgTreaties>(r.nationId, r.otherNationId, r.negotiatorId);
        });
    }
    ~STreatiesAsked() { GAME_GetScreenRegistry().SetTreatiesMaker(nullptr); }
};

std::u16string ChildText(const CDDDialog& palace)
{
    const CDDDialog* child = palace.GetChild();
    const CTextBlock* block = child ? child->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID) : nullptr;
    return block ? block->GetText() : u"(none)";
}

// The palaces of generated campaigns (nations 1 .. N, one city each, the player's nation 1).
class PalaceDiplomacyGenerated : public SharedShellTest<SampleCampaignDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellTest::SetUp();
        g_pOptions->m_bPalaceVisited = true;
    }
    void TearDown() override
    {
        m_pWorld.reset();
        m_pGenerated.reset();
        SharedShellTest::TearDown();
    }

    // The campaign of the count's nations (named "Nation N"); `prepare` changes it before the palace
    // is built.
    CCampaignData& Generate(int nNations)
    {
        {
            CRandomScope scope(m_Streams);
            m_pGenerated = CCampaignGenerator::Build(nNations, nNations, 7);
        }
        EXPECT_NE(m_pGenerated, nullptr);
        m_pGenerated->SetPlayerNationId(1);
        for (CNation* nation : m_pGenerated->GetNations())
            nation->m_strName = CMyString(("Nation " + std::to_string(nation->GetId())).c_str());
        m_pWorld = std::make_unique<CPalaceTestWorld>(m_pGenerated.get());
        return *m_pGenerated;
    }

    // The palace built over the generated campaign, on its diplomacy page.
    std::unique_ptr<CPalace> OnDiplomacyPage()
    {
        std::unique_ptr<CDDDlgPalace> made = PALACE_MakePalace(*m_pWorld, SPalaceRequest{});
        std::unique_ptr<CPalace> palace(static_cast<CPalace*>(made.release()));
        EXPECT_NE(palace, nullptr);
        if (palace)
            Click(*palace, On(palace->GetSprite(TAB_DIPLOMACY)));
        return palace;
    }

    static CPt2i On(const CDDSprite* sprite) { return CPt2i(sprite->GetX() + 1, sprite->GetY() + 1); }
    static Page& DiplomacyPage(CPalace& palace) { return *static_cast<Page*>(palace.GetPage(TAB_DIPLOMACY)); }
    static bool Shown(const CPalace& palace, int id)
    {
        const CDDSprite* sprite = palace.GetSprite(id);
        return sprite && !sprite->IsHidden();
    }
    static int FlagsShown(const CPalace& palace, const Page& page)
    {
        int shown = 0;
        for (const CNation* nation : page.GetOrder())
            shown += Shown(palace, Page::FLAGS + nation->GetId()) ? 1 : 0;
        return shown;
    }

    CRandomStreams m_Streams;
    std::unique_ptr<CCampaignData> m_pGenerated;
    std::unique_ptr<CPalaceTestWorld> m_pWorld;
};

} // namespace

TEST_F(PalaceDiplomacyGenerated, FiftySixNationsTakeOnePageAndFiftySevenTwoThatWrap)
{
    struct SCase
    {
        int nations, pages;
        bool arrows;
        int shownOnFirstPage;
    };
    for (const SCase& c : {SCase{56, 1, false, 56}, SCase{57, 2, true, 56}})
    {
        SCOPED_TRACE(c.nations);
        Generate(c.nations);
        std::unique_ptr<CPalace> palace = OnDiplomacyPage();
        ASSERT_NE(palace, nullptr);
        Page& page = DiplomacyPage(*palace);
        ASSERT_EQ(static_cast<int>(page.GetOrder().size()), c.nations);
        EXPECT_EQ(page.GetPageCount(), c.pages);
        EXPECT_EQ(palace->m_nNationPage, 0);
        EXPECT_EQ(Shown(*palace, Page::PREVIOUS), c.arrows);
        EXPECT_EQ(Shown(*palace, Page::NEXT), c.arrows);
        EXPECT_EQ(FlagsShown(*palace, page), c.shownOnFirstPage);
        EXPECT_EQ(page.GetFirstNationFlagId(), Page::FLAGS + page.GetOrder().front()->GetId());
        if (!c.arrows)
            continue;
        // The 57th flag stands where the first does; "previous" on page 0 goes to the last page.
        const CNation* last = page.GetOrder().back();
        const CDDSprite* lastFlag = palace->GetSprite(Page::FLAGS + last->GetId());
        const CDDSprite* firstFlag = palace->GetSprite(Page::FLAGS + page.GetOrder().front()->GetId());
        ASSERT_NE(lastFlag, nullptr);
        EXPECT_EQ(lastFlag->GetX(), firstFlag->GetX());
        EXPECT_EQ(lastFlag->GetY(), firstFlag->GetY());
        Click(*palace, On(palace->GetSprite(Page::PREVIOUS)));
        EXPECT_EQ(palace->m_nNationPage, 1);
        EXPECT_EQ(FlagsShown(*palace, page), 1);
        EXPECT_TRUE(Shown(*palace, Page::FLAGS + last->GetId()));
        EXPECT_EQ(page.GetFirstNationFlagId(), Page::FLAGS + last->GetId());
        Click(*palace, On(palace->GetSprite(Page::NEXT)));
        EXPECT_EQ(palace->m_nNationPage, 0);
        // Its flag chosen on page 1 keeps it selected there.
        Click(*palace, On(palace->GetSprite(Page::PREVIOUS)));
        Click(*palace, On(lastFlag));
        EXPECT_EQ(palace->m_nSelectedNationId, last->GetId());
        EXPECT_EQ(palace->m_nNationPage, 1);
        EXPECT_EQ(lastFlag->GetCol(), 1);
    }
}

// On one palace of 57 nations: a nation with five treaty partners names the three strongest; the own
// flag's right click gives the notice and no treaties dialog; a prime minister of 14 does not
// negotiate, one of 15 does.
TEST_F(PalaceDiplomacyGenerated, SummariesNoticesAndTheNegotiator)
{
    CCampaignData& campaign = Generate(57);
    CNationList& nations = campaign.GetNations();
    CNation* player = nations.FindById(1);
    CNation* allied = nations.FindById(5);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(allied, nullptr);
    // Partners 7 .. 15 (odd ids: none at war with 5) with strengths 10, 50, 30, 40, 20.
    const int partners[] = {7, 9, 11, 13, 15};
    const int strengths[] = {10, 50, 30, 40, 20};
    for (size_t i = 0; i < std::size(partners); ++i)
    {
        CNation* partner = nations.FindById(partners[i]);
        ASSERT_NE(partner, nullptr);
        allied->GetMilitaryTreaties().Insert(partner->GetId());
        partner->GetMilitaryTreaties().Insert(allied->GetId());
        partner->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF,
                                            strengths[i]);
    }
    // The player's prime minister: an officer of his capital, 14 years old.
    CPerson* minister = nullptr;
    for (CPerson* person : campaign.GetPersons())
        if (person && person->m_nNationId == 1 && person != player->GetRuler())
            minister = person;
    ASSERT_NE(minister, nullptr);
    player->m_pPrimeMinister = minister;
    minister->m_nBirthYear = minister->GetCurrentYear() - 14;

    std::unique_ptr<CPalace> palace = OnDiplomacyPage();
    ASSERT_NE(palace, nullptr);
    Page& page = DiplomacyPage(*palace);

    const SPalaceNationSummary* summary = page.GetSummary(allied->GetId());
    ASSERT_NE(summary, nullptr);
    std::vector<int32_t> shown;
    for (const CNation* n : summary->partners)
        shown.push_back(n->GetId());
    EXPECT_EQ(shown, (std::vector<int32_t>{9, 13, 11}));
    EXPECT_TRUE(summary->morePartners);
    const CTextBlock* block = palace->GetTextBlock(Page::SUMMARY_BLOCKS[Page::LINE_PARTNERS] + allied->GetId());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetText(), u"Nation 9\nNation 13\nNation 11\n...\n");
    // Its summary shows when its flag is chosen, the player's is hidden then.
    Click(*palace, On(palace->GetSprite(Page::FLAGS + allied->GetId())));
    EXPECT_EQ(palace->m_nSelectedNationId, allied->GetId());
    EXPECT_FALSE(block->IsHidden());
    const CTextBlock* own = palace->GetTextBlock(Page::SUMMARY_BLOCKS[Page::LINE_NAME] + player->GetId());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsHidden());

    STreatiesAsked asked;
    asked.Register();
    // The own flag: the notice, no dialog asked for.
    Post(*palace, WM_RBUTTONDOWN, MK_RBUTTON, On(palace->GetSprite(Page::FLAGS + 1)));
    EXPECT_EQ(ChildText(*palace), UI_RemoveTrailingLineFeed(UI_GetLocalText(Page::OWN_NATION_KEY)))
        << "the own nation's notice";
    EXPECT_TRUE(asked.requests.empty());
    delete palace->SetChild(nullptr);

    // A foreign flag: the treaties dialog, without the young minister; then with him at 15.
    for (const int age : {14, 15})
    {
        minister->m_nBirthYear = minister->GetCurrentYear() - age;
        Post(*palace, WM_RBUTTONDOWN, MK_RBUTTON,
                         On(palace->GetSprite(Page::FLAGS + allied->GetId())));
        ASSERT_EQ(asked.requests.size(), static_cast<size_t>(age - 13));
        const STreatiesRequest& r = asked.requests.back();
        EXPECT_EQ(r.nationId, 1);
        EXPECT_EQ(r.otherNationId, allied->GetId());
        EXPECT_EQ(r.negotiatorId, age == 14 ? -1 : minister->GetId()) << age;
        EXPECT_NE(dynamic_cast<CDDDlgTreaties*>(palace->GetChild()), nullptr);
        delete palace->SetChild(nullptr);
    }
    // The negotiate button asks the same for the nation selected.
    Click(*palace, Middle(palace->GetSprite(Page::NEGOTIATE)));
    ASSERT_EQ(asked.requests.size(), 3u);
    EXPECT_EQ(asked.requests.back().otherNationId, allied->GetId());
    delete palace->SetChild(nullptr);
}

// A nation's name of thirty characters is shown whole beside its caption, within the summary's first
// column (the text-fit check holds the block to its width).
TEST_F(PalaceDiplomacyGenerated, AThirtyCharacterNationNameIsShownWholeInItsColumn)
{
    CCampaignData& campaign = Generate(2);
    CNation* other = campaign.GetNations().FindById(2);
    ASSERT_NE(other, nullptr);
    const std::string name = "The Twelve Cities of the North";
    ASSERT_EQ(name.size(), 30u);
    other->m_strName = CMyString(name.c_str());
    std::unique_ptr<CPalace> palace = OnDiplomacyPage();
    ASSERT_NE(palace, nullptr);
    Click(*palace, On(palace->GetSprite(Page::FLAGS + other->GetId())));
    const CTextBlock* block = palace->GetTextBlock(Page::SUMMARY_BLOCKS[Page::LINE_NAME] + other->GetId());
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->IsHidden());
    EXPECT_EQ(block->GetText(), std::u16string(name.begin(), name.end()));
    EXPECT_EQ(block->m_nWidth, Page::NAME_WIDTH);
    rt::ExpectTextFits(*palace);
}

namespace
{
class PalaceDiplomacyPageTest : public PalaceTest
{
};
} // namespace

// Over sample campaign 0: the page with another nation chosen by its flag (its summary, ruler and the
// negotiate button), looking at it changes no byte of the campaign.
TEST_F(PalaceDiplomacyPageTest, GoldenPictureOfThePageWithANationChosen)
{
    const std::vector<uint8_t> before = CampaignBytes();
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    Click(*palace, On(palace->GetSprite(TAB_DIPLOMACY)));
    EXPECT_EQ(palace->GetActiveTab(), TAB_DIPLOMACY);
    EXPECT_EQ(palace->m_nSelectedNationId, m_Nations[0]->GetId());
    CNation* other = m_Nations[1];
    Click(*palace, On(palace->GetSprite(Page::FLAGS + other->GetId())));
    EXPECT_EQ(palace->m_nSelectedNationId, other->GetId());
    EXPECT_EQ(palace->m_nMapNationId, other->GetId());
    const CDDSprite* ruler = palace->GetSprite(Page::RULERS + other->GetId());
    ASSERT_NE(ruler, nullptr);
    EXPECT_FALSE(ruler->IsHidden());
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 300, 1024, 602)), "palace_diplomacy_page.png");
    EXPECT_EQ(CampaignBytes(), before);
}
