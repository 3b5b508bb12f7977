// The palace's visitors page over sample campaign 0 with guests of our own making at the capital: which
// services a guest's talents give and in which order, ten guests a page, a used button that stays put,
// and the drops of the services on the map's cities with what they open, answered as the player would
// (every answer inside a random set of its own, so a draw from the default set fails the test). The
// page with a guest who left and one who died as a golden picture.
#include "PalaceFixture.h"

#include "base/RandomStreams.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/TextBlock.h"
#include "palace/Assassination.h"
#include "palace/PalaceReactions.h"
#include "palace/PalaceVisitorsPage.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "ui/DlgAmountSel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace PalaceIds;

TEST(PalaceVisitorServices, ThiefAndAssassinAlwaysTheOthersWhileTheRowHoldsFewerThanThree)
{
    using namespace PalaceServices;
    const struct
    {
        int talents;
        std::vector<int> row;
    } cases[] = {
        {PHILOSOPHER | THIEF | ASSASSIN | BEAUTY | TAX_COLLECTOR | NEGOTIATOR, {THIEF, ASSASSIN, BEAUTY}},
        {TAX_COLLECTOR | NEGOTIATOR, {TAX_COLLECTOR, NEGOTIATOR}},
        {PHILOSOPHER | BEAUTY | TAX_COLLECTOR | NEGOTIATOR, {BEAUTY, TAX_COLLECTOR, NEGOTIATOR}},
        {PHILOSOPHER | THIEF | ASSASSIN, {THIEF, ASSASSIN, PHILOSOPHER}},
        {PHILOSOPHER, {PHILOSOPHER}},
        {64, {}}, // the alchemist offers no service here
    };
    for (const auto& c : cases)
        EXPECT_EQ(PALACE_GuestServices(c.talents), c.row) << c.talents;
    // Ten a page in two rows of five; the eleventh takes the first one's place.
    EXPECT_EQ(PALACE_GuestHolderAt(0), CPt2i(75, 320));
    EXPECT_EQ(PALACE_GuestHolderAt(4), CPt2i(755, 320));
    EXPECT_EQ(PALACE_GuestHolderAt(5), CPt2i(75, 475));
    EXPECT_EQ(PALACE_GuestHolderAt(10), PALACE_GuestHolderAt(0));
    EXPECT_EQ(PALACE_GuestServicesAt(7), CPt2i(423, 570));
}

namespace
{
class PalaceVisitorsPageTest : public PalaceTest
{
protected:
    void SetUp() override
    {
        PalaceTest::SetUp();
        m_pNation = m_Nations[0];
        m_pCapital = m_pNation->GetCapital();
        ASSERT_NE(m_pCapital, nullptr);
        // The court's own members stay out of the way: only the guests made here are listed.
        CPersonList court;
        m_pCapital->CollectPersonsWithJob8(court);
        for (CPerson* p : court)
            if (p)
                p->m_nStatus = 1;
    }

    // A guest with the talents, received at the capital.
    CPerson* Guest(int nTalents)
    {
        CRandomScope scope(m_Streams);
        CPerson* p = m_pCapital->CreateVisitor(100, "data\\cmn", -1, true, nullptr, -1, 30);
        EXPECT_NE(p, nullptr);
        if (!p)
            return nullptr;
        p->SetJob(PERSON_JOB_ROYAL_FAMILY);
        p->m_nStatus = 0;
        p->m_nPhilosophyFlag = nTalents;
        m_Guests.push_back(p);
        return p;
    }

    std::unique_ptr<CPalace> OnVisitorsPage()
    {
        std::unique_ptr<CPalace> palace = Palace();
        Click(*palace, On(palace->GetSprite(TAB_VISITORS)));
        return palace;
    }
    static CPalaceVisitorsPage& Page(CPalace& palace)
    {
        return *static_cast<CPalaceVisitorsPage*>(palace.GetPage(TAB_VISITORS));
    }
    static CPt2i Centre(const CDDSprite* s) { return CPt2i(s->GetX() + s->GetWidth() / 2, s->GetY() + s->GetHeight() / 2); }

    // Carries the guest's button of the service onto the city's marker and lets go.
    void Carry(CPalace& palace, const CPerson* guest, int nTalent, const CCastle* city)
    {
        CDDSprite* button = Page(palace).GetButton(guest->GetId(), nTalent);
        ASSERT_NE(button, nullptr);
        Press(palace, Centre(button));
        const CDDSprite* marker = palace.GetSprite(CITY_MARKERS.Encode(city->GetId()));
        ASSERT_NE(marker, nullptr);
        ASSERT_FALSE(marker->IsHidden());
        MoveTo(palace, Centre(marker));
        Release(palace, Centre(marker));
    }

    // The palace's next queued dialog, answered (OK or Cancel) and closed as the palace closes it.
    void Answer(CPalace& palace, bool ok, int nOption = 1)
    {
        Frame(palace);
        std::unique_ptr<CDDDialog> child(palace.SetChild(nullptr));
        ASSERT_NE(child, nullptr);
        if (auto* q = dynamic_cast<CDDDlgConfirm*>(child.get()))
            q->m_bConfirmed = ok;
        if (auto* o = dynamic_cast<CDDDlgMessageWithOptions*>(child.get()))
        {
            o->m_bConfirmed = ok;
            o->m_nChosenOption = nOption;
        }
        if (auto* a = dynamic_cast<CDDDlgAmountSel*>(child.get()))
            a->m_bConfirmed = ok;
        CRandomScope scope(m_Streams);
        palace.HandleDialogClosing(child.get());
    }

    CRandomStreams m_Streams;
    CNation* m_pNation = nullptr;
    CCastle* m_pCapital = nullptr;
    std::vector<CPerson*> m_Guests;
};
} // namespace

TEST_F(PalaceVisitorsPageTest, RowsByTalentTenGuestsAPageAndAUsedButtonStaysWhereItIs)
{
    using namespace PalaceServices;
    CPerson* all = Guest(PHILOSOPHER | THIEF | ASSASSIN | BEAUTY | TAX_COLLECTOR | NEGOTIATOR);
    CPerson* money = Guest(TAX_COLLECTOR | NEGOTIATOR);
    for (int i = 0; i < 9; ++i)
        Guest(PHILOSOPHER);
    std::unique_ptr<CPalace> palace = OnVisitorsPage();
    CPalaceVisitorsPage& page = Page(*palace);
    ASSERT_EQ(page.GetGuests().size(), 11u);
    EXPECT_EQ(page.GetGuests().front(), all->GetId());

    // All six talents: thief, assassin and beauty, left to right on the service row; nothing else.
    const CDDSprite* thief = page.GetButton(all->GetId(), THIEF);
    const CDDSprite* assassin = page.GetButton(all->GetId(), ASSASSIN);
    const CDDSprite* beauty = page.GetButton(all->GetId(), BEAUTY);
    ASSERT_TRUE(thief && assassin && beauty);
    EXPECT_EQ(CPt2i(thief->GetX(), thief->GetY()), PALACE_GuestServicesAt(0));
    EXPECT_LT(thief->GetX(), assassin->GetX());
    EXPECT_LT(assassin->GetX(), beauty->GetX());
    for (int other : {TAX_COLLECTOR, NEGOTIATOR, PHILOSOPHER})
        EXPECT_EQ(page.GetButton(all->GetId(), other), nullptr) << other;
    EXPECT_NE(thief->GetToolTip(), nullptr);
    // Tax collector and negotiator: both, the collector on the left.
    const CDDSprite* collector = page.GetButton(money->GetId(), TAX_COLLECTOR);
    const CDDSprite* negotiator = page.GetButton(money->GetId(), NEGOTIATOR);
    ASSERT_TRUE(collector && negotiator);
    EXPECT_LT(collector->GetX(), negotiator->GetX());

    // The eleventh guest stands on the second page in the first one's place; the arrows wrap.
    const CDDSprite* first = palace->GetSprite(CPalaceVisitorsPage::FIRST_PORTRAIT);
    const CDDSprite* eleventh = palace->GetSprite(CPalaceVisitorsPage::FIRST_PORTRAIT + 10);
    ASSERT_TRUE(first && eleventh);
    EXPECT_EQ(CPt2i(eleventh->GetX(), eleventh->GetY()), CPt2i(first->GetX(), first->GetY()));
    EXPECT_FALSE(first->IsHidden());
    EXPECT_TRUE(eleventh->IsHidden());
    ASSERT_FALSE(palace->GetSprite(CPalaceVisitorsPage::NEXT)->IsHidden());
    Click(*palace, On(palace->GetSprite(CPalaceVisitorsPage::NEXT)));
    EXPECT_EQ(page.GetGuestPage(), 1);
    EXPECT_TRUE(first->IsHidden());
    EXPECT_FALSE(eleventh->IsHidden());
    EXPECT_TRUE(thief->IsHidden());
    Click(*palace, On(palace->GetSprite(CPalaceVisitorsPage::NEXT)));
    EXPECT_EQ(page.GetGuestPage(), 0);
    Click(*palace, On(palace->GetSprite(CPalaceVisitorsPage::PREVIOUS)));
    EXPECT_EQ(page.GetGuestPage(), 1) << "back from the first page to the last";
    Click(*palace, On(palace->GetSprite(TAB_VISITORS)));
    EXPECT_EQ(page.GetGuestPage(), 0) << "the tab shows the first page again";

    // A translucent (used) button is not picked up.
    CDDSprite* used = page.GetButton(all->GetId(), ASSASSIN);
    used->SetTranslucent(true);
    used->SetOpacity(CPalaceVisitorsPage::USED_OPACITY);
    const CPt2i before(used->GetX(), used->GetY());
    Press(*palace, Centre(used));
    MoveTo(*palace, CPt2i(400, 150));
    EXPECT_FALSE(page.IsCarrying());
    EXPECT_EQ(palace->m_pDraggedVisitorSprite, nullptr);
    EXPECT_EQ(palace->m_nVisitorAction, 0);
    EXPECT_EQ(CPt2i(used->GetX(), used->GetY()), before);
    Release(*palace, CPt2i(400, 150));
    // An opaque one is: it follows the mouse, the map shows the cities' view.
    CDDSprite* sprite = page.GetButton(all->GetId(), BEAUTY);
    Press(*palace, Centre(sprite));
    EXPECT_TRUE(page.IsCarrying());
    EXPECT_EQ(palace->m_nVisitorAction, BEAUTY);
    EXPECT_EQ(palace->m_nMapView, CPalace::VIEW_GOVERNOR);
    EXPECT_EQ(sprite->GetZ(), CPalaceVisitorsPage::CARRIED_Z);
    MoveTo(*palace, CPt2i(500, 100));
    EXPECT_EQ(Centre(sprite), CPt2i(500, 100));
    Release(*palace, CPt2i(500, 100)); // on no city: back home
    EXPECT_EQ(CPt2i(sprite->GetX(), sprite->GetY()), PALACE_GuestServicesAt(0) + CPt2i(2 * (thief->GetWidth() + 5), 0));
    EXPECT_EQ(sprite->GetZ(), CPalaceVisitorsPage::BUTTON_Z);
    EXPECT_EQ(palace->m_pDraggedVisitorSprite, nullptr);
    EXPECT_TRUE(palace->GetQueue().IsEmpty());
}

TEST_F(PalaceVisitorsPageTest, TheDropsOnTheMapsCitiesOpenWhatTheServiceAsksAndTheAnswerUsesTheGuest)
{
    using namespace PalaceServices;
    CPerson* thief = Guest(THIEF);
    CPerson* assassin = Guest(ASSASSIN);
    CPerson* philosopher = Guest(PHILOSOPHER);
    CPerson* collector = Guest(TAX_COLLECTOR);
    CCastle* own = ProvincialCity();
    ASSERT_NE(own, nullptr);
    // A foreign city that is not its nation's capital, with a governor.
    CCastle* foreign = nullptr;
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && c->GetOwnerNation() && c->GetOwnerNation() != m_pNation && !c->IsCapital() && c->GetGovernor())
            foreign = c;
    ASSERT_NE(foreign, nullptr);
    std::unique_ptr<CPalace> palace = OnVisitorsPage();
    CPalaceVisitorsPage& page = Page(*palace);

    // A thief on his own nation's city: the notice, and nothing used (no draw, the guest as he was).
    const uint32_t draws = m_Streams.nCount;
    Carry(*palace, thief, THIEF, own);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), CPalaceVisitorsPage::THIEF_OWN_CITY);
    EXPECT_EQ(palace->m_pDraggedVisitorSprite, nullptr);
    EXPECT_EQ(palace->m_nVisitorAction, 0);
    const CDDSprite* thiefButton = page.GetButton(thief->GetId(), THIEF);
    EXPECT_EQ(CPt2i(thiefButton->GetX(), thiefButton->GetY()), PALACE_GuestServicesAt(0));
    EXPECT_FALSE(CPalaceVisitorsPage::IsUsed(*thiefButton));
    EXPECT_EQ(palace->m_nSelectedNationId, m_pNation->GetId());
    Answer(*palace, true);
    EXPECT_EQ(thief->m_nStatus, 0);
    EXPECT_EQ(m_Streams.nCount, draws);

    // An assassin on a foreign provincial city: only its governor to choose. Cancelled, he is back at
    // his place, ready again.
    Carry(*palace, assassin, ASSASSIN, foreign);
    const auto* choice = dynamic_cast<const CDDDlgAssassination*>(palace->GetQueue().Peek());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetTag(), CPalaceVisitorsPage::ASSASSIN_FOREIGN);
    EXPECT_EQ(choice->GetOptionCount(), 1);
    ASSERT_NE(choice->GetTargetSprite(0), nullptr);
    EXPECT_EQ(palace->m_nSelectedCityId, foreign->GetId());
    Answer(*palace, false);
    const CDDSprite* knife = page.GetButton(assassin->GetId(), ASSASSIN);
    EXPECT_EQ(CPt2i(knife->GetX(), knife->GetY()), PALACE_GuestServicesAt(1));
    EXPECT_FALSE(CPalaceVisitorsPage::IsUsed(*knife));
    EXPECT_EQ(page.GetServed(assassin->GetId()), CPalaceVisitorsPage::EServed::No);

    // A philosopher in a city whose philosophy holds 0.95: exactly 5 points more, and he has served.
    own->m_nPromotedPhilosophy = 1;
    for (double& share : own->m_adPhilosophyShares)
        share = 0.0;
    own->m_adPhilosophyShares[0] = 0.05;
    own->m_adPhilosophyShares[1] = 0.95;
    Carry(*palace, philosopher, PHILOSOPHER, own);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceReactionTags::PHILOSOPHER);
    Answer(*palace, true);
    EXPECT_NEAR(own->m_adPhilosophyShares[1], 1.0, 1e-9);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), 21423);
    EXPECT_EQ(page.GetServed(philosopher->GetId()), CPalaceVisitorsPage::EServed::Left);
    const CDDSprite* portrait = palace->GetSprite(CPalaceVisitorsPage::FIRST_PORTRAIT + 2);
    EXPECT_FLOAT_EQ(portrait->GetOpacity(), CPalaceVisitorsPage::LEFT_OPACITY);
    EXPECT_TRUE(CPalaceVisitorsPage::IsUsed(*page.GetButton(philosopher->GetId(), PHILOSOPHER)));
    Answer(*palace, true); // the notice

    // A tax collector in a city holding 1 gold: the amount opens at 0.
    own->GetResources().m_nTreasury = 1;
    Carry(*palace, collector, TAX_COLLECTOR, own);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceReactionTags::TAX_COLLECTOR);
    Answer(*palace, true);
    const auto* amount = dynamic_cast<const CDDDlgAmountSel*>(palace->GetQueue().Peek());
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetTag(), PalaceReactionTags::TAX_COLLECTION);
    EXPECT_EQ(amount->m_nAmount, 0);
    // Collected (nothing): he leaves, faded like the philosopher; the other nations' cities show again.
    Answer(*palace, true);
    EXPECT_EQ(page.GetServed(collector->GetId()), CPalaceVisitorsPage::EServed::Left);
    EXPECT_FALSE(palace->GetSprite(CITY_MARKERS.Encode(foreign->GetId()))->IsHidden());

    // The thief on another nation's city: asked, then he gets away (faded, still at court with status 3)
    // or is caught and dies (crossed out, gone), as the model's draw decided.
    Answer(*palace, true); // the collector's notice
    const int32_t thiefId = thief->GetId();
    Carry(*palace, thief, THIEF, foreign);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceReactionTags::THIEF);
    EXPECT_EQ(palace->m_nSelectedNationId, foreign->GetOwnerNationId());
    Answer(*palace, true);
    const CPerson* after = m_pCampaign->GetPersons().FindById(thiefId);
    EXPECT_EQ(page.GetServed(thiefId), after ? CPalaceVisitorsPage::EServed::Left : CPalaceVisitorsPage::EServed::Died);
    EXPECT_EQ(palace->GetSprite(thiefId + CPalaceVisitorsPage::RED_CROSS) != nullptr, after == nullptr);
    EXPECT_TRUE(CPalaceVisitorsPage::IsUsed(*page.GetButton(thiefId, THIEF)));
}

TEST_F(PalaceVisitorsPageTest, GoldenPictureWithAGuestWhoLeftAndOneWhoDied)
{
    using namespace PalaceServices;
    const int talents[] = {PHILOSOPHER | THIEF | ASSASSIN | BEAUTY | TAX_COLLECTOR | NEGOTIATOR,
                           TAX_COLLECTOR | NEGOTIATOR, PHILOSOPHER, BEAUTY, THIEF | NEGOTIATOR, ASSASSIN, PHILOSOPHER};
    for (int t : talents)
        Guest(t);
    std::unique_ptr<CPalace> palace = OnVisitorsPage();
    CPalaceVisitorsPage& page = Page(*palace);
    page.MarkServed(m_Guests[2]->GetId(), CPalaceVisitorsPage::EServed::Left);
    page.MarkServed(m_Guests[5]->GetId(), CPalaceVisitorsPage::EServed::Died);
    page.Show(true);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace, CRect(0, 300, 1024, 640)), "palace_visitors_page.png");
}

// What each service dropped on a city opens, by whose city it is, whether it is a capital and who
// governs and rules there.
TEST_F(PalaceVisitorsPageTest, EachDropDecidesByTheCitysOwnerCapitalGovernorAndRuler)
{
    using namespace PalaceServices;
    using D = EPalaceVisitorDrop;
    CCastle* ownCapital = m_pCapital;
    CCastle* ownCity = ProvincialCity();
    CNation* other = m_Nations[1];
    CCastle* foreignCapital = other->GetCapital();
    CCastle* foreignCity = nullptr;
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && c->GetOwnerNation() == other && c != foreignCapital)
            foreignCity = c;
    ASSERT_TRUE(ownCity && foreignCapital && foreignCity);
    ASSERT_TRUE(other->GetRuler() && other->GetRuler()->IsAlive());
    CPerson* someone = other->GetRuler(); // any living person will do as a governor here
    const int32_t me = m_pNation->GetId();
    const struct
    {
        int action;
        CCastle* city;
        bool governor; // the city governed (by a living person) or not
        D result;
        int text;
    } cases[] = {
        {BEAUTY, foreignCapital, true, D::BeautyChoice, CPalaceVisitorsPage::BEAUTY_CHOICE},
        {BEAUTY, foreignCapital, false, D::Confirm, CPalaceVisitorsPage::BEAUTY_RULER_ASK},
        {BEAUTY, foreignCity, true, D::Confirm, CPalaceVisitorsPage::BEAUTY_FOREIGN_GOVERNOR},
        {BEAUTY, foreignCity, false, D::Notice, CPalaceVisitorsPage::BEAUTY_NOBODY},
        {BEAUTY, ownCapital, true, D::Confirm, CPalaceVisitorsPage::BEAUTY_OWN_GOVERNOR},
        {BEAUTY, ownCapital, false, D::Notice, CPalaceVisitorsPage::BEAUTY_OWN_CAPITAL},
        {TAX_COLLECTOR, ownCapital, true, D::Notice, CPalaceVisitorsPage::CAPITAL_NOT_COLLECTED},
        {TAX_COLLECTOR, ownCity, true, D::Confirm, PalaceReactionTags::TAX_COLLECTOR},
        {TAX_COLLECTOR, foreignCity, true, D::Nothing, 0},
        {PHILOSOPHER, ownCity, true, D::Confirm, PalaceReactionTags::PHILOSOPHER},
        {PHILOSOPHER, foreignCity, true, D::Nothing, 0},
        {THIEF, foreignCity, true, D::Confirm, PalaceReactionTags::THIEF},
        {NEGOTIATOR, foreignCity, true, D::Treaties, 0},
        {NEGOTIATOR, ownCity, true, D::Notice, CPalaceVisitorsPage::NEGOTIATOR_OWN_CITY},
        {ASSASSIN, foreignCity, false, D::Nothing, 0}, // nobody to target in a provincial city without governor
        {ASSASSIN, ownCity, true, D::AssassinChoice, CPalaceVisitorsPage::ASSASSIN_OWN},
        {NEGOTIATOR, nullptr, true, D::Nothing, 0},
    };
    for (const auto& c : cases)
    {
        CPerson* kept = c.city ? c.city->GetGovernor() : nullptr;
        if (c.city)
            c.city->SetGovernor(c.governor ? (kept && kept->IsAlive() ? kept : someone) : nullptr);
        const SPalaceVisitorDrop d = PALACE_DecideVisitorDrop(c.action, c.city, me);
        EXPECT_EQ(d.eResult, c.result) << c.action << " on " << (c.city ? c.city->GetId() : -1);
        EXPECT_EQ(d.nTextId, c.text) << c.action << " on " << (c.city ? c.city->GetId() : -1);
        if (c.city)
            c.city->SetGovernor(kept);
    }
    // The thief's city gives the map its nation; the collector's hides the others' cities.
    EXPECT_TRUE(PALACE_DecideVisitorDrop(THIEF, foreignCity, me).bSelectOwner);
    EXPECT_TRUE(PALACE_DecideVisitorDrop(TAX_COLLECTOR, ownCity, me).bHideForeign);
}
