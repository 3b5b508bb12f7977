// The treaties dialog on sample campaign 0, the player's nation (the first) towards the second, answers
// scripted: the options by the relations, peace with the price question (gold enough or not) and without
// it (the price taken, into debt), the three wordings of the war question, a broken treaty leaving no
// record either way, the own nation closing at once, a missing text offering no option, the royal
// negotiator lost or returned, the shell's registration; a golden picture of the option list. Every
// answer runs inside a random set of its own, so a draw from the default set fails the test; the draws
// are chosen by seeding that set.
#include "PalaceFixture.h"
#include "shell/WorldMapFixture.h"

#include "base/RandomStreams.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/CastleResource.h"
#include "palace/Treaties.h"
#include "people/Nation.h"
#include "people/NationDiplomacyActions.h"
#include "people/PersonMemory.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/ModeFactory.h"
#include "shell/DDDlgNotice.h"
#include "ui/Texts.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using EAct = CTreaties::EAct;

// The helpers form a chain that each test walks: Open builds the dialog, Choose answers its option
// list, Confirm answers the yes-or-no question if there is one, and Result reads the closing
// notice. Each step takes the current child out of the dialog and passes it to
// HandleDialogClosing, which may open the next child, so the calls must follow the dialog's own
// order.
class TreatiesTest : public PalaceTest
{
protected:
    void SetUp() override
    {
        PalaceTest::SetUp();
        Relations();
    }

    // The campaign read afresh, for a table's next case.
    void Fresh()
    {
        // Reading again replaces the campaign, so the player nation and the world are set up on
        // the new one. Relations comes last because it takes m_pPlayer and m_pOther afresh from
        // m_Nations; nation pointers kept from before the call must not be used after it.
        ReadSampleCampaign();
        m_pCampaign->SetPlayerNationId(m_Nations[0]->GetId());
        m_pWorld = std::make_unique<CPalaceTestWorld>(m_pCampaign.get());
        Relations();
    }

    // Puts the pair back to a neutral state within the same campaign. Treasury, persons and dates
    // are not reset, so a case that changes those needs Fresh instead.
    void Relations()
    {
        m_pPlayer = m_Nations[0];
        m_pOther = m_Nations[1];
        // No war and no treaty between the two, goodwill 50, nobody's friend or grudge.
        {
            // The treaties are broken through the game's own function, so it runs in the fixture's
            // random set in case it draws. Goodwill is written after the breaks, which gives
            // exactly 50 whatever breaking did to it.
            CRandomScope scope(m_Streams);
            for (int32_t kind : {NATION_PROPOSAL_MILITARY, NATION_PROPOSAL_POLITICAL, NATION_PROPOSAL_TRADE})
                NATION_BreakTreaty(*m_pPlayer, *m_pOther, kind);
        }
        m_pPlayer->GetWars().Remove(m_pOther->GetId());
        m_pOther->GetWars().Remove(m_pPlayer->GetId());
        Friendliness(50);
        // A ruler's friends and grudges are emptied on both sides because they sway the acceptance
        // chance; the peace test relies on a single friend entry to raise it to 1.
        for (CNation* n : {m_pPlayer, m_pOther})
        {
            n->GetRuler()->GetMemory().m_friends.Clear();
            n->GetRuler()->GetMemory().m_grudges.Clear();
        }
    }

    // Goodwill is held per direction, keyed by the other nation's id, so both entries are written
    // to keep the two views equal.
    void Friendliness(int32_t f)
    {
        m_pPlayer->m_Friendliness.Set(static_cast<uint32_t>(m_pOther->GetId()), f);
        m_pOther->m_Friendliness.Set(static_cast<uint32_t>(m_pPlayer->GetId()), f);
    }
    void War()
    {
        m_pPlayer->GetWars().Insert(m_pOther->GetId());
        m_pOther->GetWars().Insert(m_pPlayer->GetId());
    }
    // Takes the getter of the wanted treaty set as a member pointer and enters each nation in the
    // other's set. It bypasses the signing function, so nothing but the two sets changes here.
    static void Insert(CIntSet& (CNation::*set)(), CNation* a, CNation* b)
    {
        (a->*set)().Insert(b->GetId());
        (b->*set)().Insert(a->GetId());
    }
    // Returns a reference into the capital's resources, so tests both read and assign the player's
    // treasury through it. The player's nation must have a capital.
    int32_t& Gold() { return m_pPlayer->GetCapital()->GetResources().m_nTreasury; }

    // An id of -1 means that nobody in particular negotiates. The index function lets a test make
    // chosen texts look missing; left empty, none is supplied. The scope covers the construction
    // only, so later steps open their own.
    std::unique_ptr<CTreaties> Open(int32_t negotiatorId = -1, CTreaties::TextIndex index = {})
    {
        CRandomScope scope(m_Streams);
        return std::make_unique<CTreaties>(m_pCampaign.get(), m_pPlayer->GetId(), m_pOther->GetId(), negotiatorId,
                                           std::move(index));
    }

    // Seeds the set so that its next draws of 1 .. 100 are those given.
    void Draws(std::initializer_list<int> values)
    {
        // Tries seeds in turn until the first draws match. The formula maps a raw number below
        // 32768 to 1 .. 100: 327 gives 32700 / 32768 = 0, hence 1, while 32441 gives 99, hence
        // 100. Two given values fit about one seed in 10000, so the search ends early.
        for (uint32_t seed = 1; seed < 50000000u; ++seed)
        {
            CRandStream s(seed);
            bool all = true;
            for (int v : values)
                all = all && 1 + static_cast<int>(static_cast<int64_t>(s.Next()) * 100 / 32768) == v;
            if (all)
            {
                // Only the stream is replaced; the draw counter nCount is left as it is. Call this
                // right before the step that rolls, since any draw in between would use up the
                // chosen values.
                m_Streams.s0 = CRandStream(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed gives those draws";
    }

    // The open child, taken from the dialog as its closing hands it over; the answer set; the dialog told.
    template <class T>
    std::unique_ptr<T> Take(CTreaties& d)
    {
        // SetChild(nullptr) gives back the old child and leaves the dialog without one, so the
        // test owns it from here. A child of another type is destroyed and null returned, which
        // the callers report as a failure.
        std::unique_ptr<CDDDialog> child(d.SetChild(nullptr));
        T* typed = dynamic_cast<T*>(child.get());
        if (!typed)
            return nullptr;
        // Ownership moves to the typed pointer; without the release both pointers would delete the
        // same dialog.
        child.release();
        return std::unique_ptr<T>(typed);
    }
    // Options count from 1. With ok false the list closes as cancelled and the option is ignored,
    // -1 being stored instead. The assertion leaves only this helper, so the calling test goes on
    // after a failure.
    void Choose(CTreaties& d, int option, bool ok = true)
    {
        std::unique_ptr<CDDDlgMessageWithOptions> list = Take<CDDDlgMessageWithOptions>(d);
        ASSERT_NE(list, nullptr);
        list->m_bConfirmed = ok;
        list->m_nChosenOption = ok ? option : -1;
        CRandomScope scope(m_Streams);
        d.HandleDialogClosing(list.get());
    }
    // The open question's text; then answered.
    std::u16string Confirm(CTreaties& d, bool ok = true)
    {
        std::unique_ptr<CDDDlgConfirm> q = Take<CDDDlgConfirm>(d);
        // ASSERT_NE needs a function returning void, so a missing question is recorded with
        // EXPECT_NE and an empty string returned.
        EXPECT_NE(q, nullptr);
        if (!q)
            return {};
        // Tag 0 is what a text that was not found would give, so this checks that the question
        // comes from a real text.
        EXPECT_NE(q->GetTag(), 0);
        const CTextBlock* text = q->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID);
        // The text is copied before the dialog is told, because the question is destroyed when
        // this helper returns.
        const std::u16string shown = text ? text->GetText() : std::u16string();
        q->m_bConfirmed = ok;
        CRandomScope scope(m_Streams);
        d.HandleDialogClosing(q.get());
        return shown;
    }
    // The result notice's text; then read, which closes the dialog.
    std::u16string Result(CTreaties& d)
    {
        std::unique_ptr<CDDDlgNotice> n = Take<CDDDlgNotice>(d);
        EXPECT_NE(n, nullptr);
        if (!n)
            return {};
        const CTextBlock* text = n->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
        const std::u16string shown = text ? text->GetText() : std::u16string();
        // No random scope is opened here, unlike in Choose and Confirm: reading the notice is
        // expected to draw nothing.
        d.HandleDialogClosing(n.get());
        EXPECT_TRUE(d.IsCloseRequested());
        return shown;
    }
    // Turns an act into the 1-based number that Choose expects, from its place in the offered
    // list. 0 means the act is not offered; with {War, SignMilitary, SignPolitical, SignTrade},
    // SignTrade gives 4.
    static int OptionOf(const CTreaties& d, EAct act)
    {
        const std::vector<EAct>& acts = d.GetOfferedActs();
        for (size_t i = 0; i < acts.size(); ++i)
            if (acts[i] == act)
                return static_cast<int>(i) + 1;
        return 0;
    }
    // A person of the player's nation of the ruler's family, of age and at home.
    CPerson* RoyalNegotiator()
    {
        // The first living person of the nation is made to fit by changing his job and status in
        // the campaign itself. Ruler and prime minister are passed over, which keeps the minister
        // usable as the negotiator from outside the family. Null if nobody qualifies.
        for (CPerson* p : m_pCampaign->GetPersons())
            if (p && p->GetNationId() == m_pPlayer->GetId() && p != m_pPlayer->GetRuler() &&
                p != m_pPlayer->GetPrimeMinister() && p->IsAlive())
            {
                p->SetJob(PERSON_JOB_ROYAL_FAMILY);
                p->m_nStatus = 0;
                return p;
            }
        return nullptr;
    }

    // The random set that the scopes install. Its nCount rises with the draws, so tests compare it
    // before and after a step to prove how many were made.
    CRandomStreams m_Streams;
    // Both nations belong to the campaign and are not owned here; Relations sets them, in SetUp
    // and after each fresh read.
    CNation* m_pPlayer = nullptr;
    CNation* m_pOther = nullptr;
};
} // namespace

TEST_F(TreatiesTest, TheOwnNationOrNoNationClosesAtOnceShowingNothing)
{
    // Id 9999 stands for a nation the campaign does not hold. The dialog is built directly, since
    // Open is tied to m_pOther.
    for (int32_t other : {m_pPlayer->GetId(), 9999})
    {
        CRandomScope scope(m_Streams);
        CTreaties d(m_pCampaign.get(), m_pPlayer->GetId(), other, -1);
        EXPECT_TRUE(d.IsCloseRequested()) << other;
        EXPECT_EQ(d.GetChild(), nullptr);
        EXPECT_TRUE(d.GetOfferedActs().empty());
        EXPECT_EQ(d.GetTypeId(), DDDLG_TYPE_TREATIES);
    }
}

TEST_F(TreatiesTest, TheOptionsFollowTheRelationsAndTheMessageShowsTheGoodwill)
{
    // War and the three treaties are independent: each switches its own option between two acts
    // and leaves the order alone. The second case mixes war with a trade treaty to show that
    // neither hides the other.
    const struct
    {
        bool war, military, political, trade;
        std::vector<EAct> acts;
    } cases[] = {
        {false, false, false, false, {EAct::War, EAct::SignMilitary, EAct::SignPolitical, EAct::SignTrade}},
        {true, false, false, true, {EAct::Peace, EAct::SignMilitary, EAct::SignPolitical, EAct::BreakTrade}},
        {false, true, true, true, {EAct::War, EAct::BreakMilitary, EAct::BreakPolitical, EAct::BreakTrade}},
    };
    for (const auto& c : cases)
    {
        Relations(); // the relations are all a case changes
        if (c.war)
            War();
        if (c.military)
            Insert(&CNation::GetMilitaryTreaties, m_pPlayer, m_pOther);
        if (c.political)
            Insert(&CNation::GetPoliticalTreaties, m_pPlayer, m_pOther);
        if (c.trade)
            Insert(&CNation::GetTradeTreaties, m_pPlayer, m_pOther);
        // Set after the relations and different from the 50 that Relations leaves, so a message
        // showing the default would fail.
        Friendliness(37);
        std::unique_ptr<CTreaties> d = Open();
        EXPECT_EQ(d->GetOfferedActs(), c.acts);
        auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(d->GetChild());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetOptionCount(), 4);
        EXPECT_EQ(list->GetTag(), Index("LOCALTEXT_TREATY_MAIN_MESSAGE"));
        EXPECT_NE(list->GetTag(), 0);
        EXPECT_EQ(d->GetMessage(), Text("LOCALTEXT_TREATY_MAIN_MESSAGE") + u"\n" +
                                       Text("LOCALTEXT_GPALACE_FOREIGN_NATIONFRIENDLINESS") + u" 37 / 100");
        const CTextBlock* message = list->GetTextBlock(CDDDlgMessageWithOptions::MESSAGE_BLOCK_ID);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetPos(), CPt2i(263, 221));
        EXPECT_EQ(list->GetOptionSprite(1)->GetPos(), CPt2i(275, 275));
        // Cancel closes: nothing done, no draw.
        const uint32_t count = m_Streams.nCount;
        Choose(*d, 1, false);
        EXPECT_TRUE(d->IsCloseRequested());
        EXPECT_FALSE(d->m_bActionTaken);
        EXPECT_EQ(m_Streams.nCount, count);
    }
}

TEST_F(TreatiesTest, AMissingTextOffersNoOptionAndTheOthersKeepTheirOwnQuestions)
{
    const char* missing = "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_POLIT_FAIL";
    // The index answers 0 for the one missing key and the real index for the others. The missing
    // text is the refusal notice, not the option's own label, so an option is dropped when a text
    // needed later in its course is lacking.
    auto lacking = [missing](const char* key) { return std::strcmp(key, missing) == 0 ? 0 : Index(key); };
    std::unique_ptr<CTreaties> d = Open(-1, lacking);
    // With the political option gone, trade moves up from fourth to third. A choice mapped by
    // fixed position would ask the political question instead.
    const std::vector<EAct> acts = {EAct::War, EAct::SignMilitary, EAct::SignTrade};
    EXPECT_EQ(d->GetOfferedActs(), acts);
    auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(d->GetChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetOptionCount(), 3);
    // The third option is the trade treaty's, asked by its own question.
    Choose(*d, 3);
    ASSERT_NE(d->GetChild(), nullptr);
    EXPECT_EQ(d->GetChild()->GetTag(), Index("LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_SIGN_TRADE"));

    // Without the main message nothing is offered.
    std::unique_ptr<CTreaties> none =
        Open(-1, [](const char* key) { return std::strcmp(key, "LOCALTEXT_TREATY_MAIN_MESSAGE") == 0 ? -1 : Index(key); });
    // The index answered -1 for the main message here and 0 for the lacking text above; both count
    // as missing.
    EXPECT_TRUE(none->IsCloseRequested());
    EXPECT_EQ(none->GetChild(), nullptr);
}

TEST_F(TreatiesTest, PeaceWithOrWithoutThePriceQuestion)
{
    enum class EWay
    {
        PriceEnoughGold,
        PriceTooLittleGold,
        NoQuestionMade,
        NoQuestionRefused,
    };
    const struct
    {
        // The first two ways pass through the price question. The last two go from the option
        // straight to the result, decided by the nation's own roll.
        EWay way;
        int32_t gold;
    } cases[] = {
        {EWay::PriceEnoughGold, 50000},
        {EWay::PriceTooLittleGold, 10},
        {EWay::NoQuestionMade, 0}, // the price still taken: the treasury goes into debt
        {EWay::NoQuestionRefused, 5000},
    };
    for (const auto& c : cases)
    {
        // The campaign is read again for each case because peace moves gold and the rulers'
        // memories are changed.
        Fresh();
        War();
        Gold() = c.gold;
        const bool named = c.way == EWay::PriceEnoughGold || c.way == EWay::PriceTooLittleGold;
        if (named)
            m_pOther->GetRuler()->GetMemory().m_friends.PushBack(m_pPlayer->GetRulerId()); // chance 1: a price
        else
        {
            // Draws above twice the chance and then within it: no price named, the nation's own roll. Less
            // goodwill until the chance is below one half.
            double chance = 1.0;
            // Goodwill falls from 50 in steps of 5 until the chance is below one half. Only then
            // can a draw of 100 exceed twice the chance: at 0.45 the limit is 90, so no price is
            // named, while at 0.5 or more the limit is at least 100.
            for (int32_t f = 50; f >= 0 && chance >= 0.5; f -= 5)
            {
                Friendliness(f);
                chance = m_pOther->GetTreatyAcceptanceChance(m_pPlayer, NATION_PROPOSAL_PEACE,
                                                             m_pPlayer->GetPrimeMinister());
            }
            // The loop also ends when goodwill runs out, so both bounds are checked: a zero chance
            // could never be made good by the second draw, and one of a half or more would bring
            // the price question.
            ASSERT_GT(chance, 0.0);
            ASSERT_LT(chance, 0.5);
        }
        const int32_t price = m_pOther->GetPeacePrice(m_pPlayer);
        ASSERT_GE(price, NATION_MIN_PEACE_PRICE);
        // The table's 10 is replaced by one less than the price, the largest sum that is still too
        // little.
        if (c.way == EWay::PriceTooLittleGold)
            Gold() = price - 1;
        const int32_t goldBefore = Gold();
        // The prime minister negotiates, as from the map: the nation's roll has the chance computed above.
        std::unique_ptr<CTreaties> d = Open(m_pPlayer->GetPrimeMinister()->GetId());
        ASSERT_EQ(OptionOf(*d, EAct::Peace), 1);
        // Seeded after opening, so nothing drawn while the dialog was built can shift the values.
        // The first draw decides whether a price is named, the second whether peace is made
        // without one: 1 accepts, 100 refuses.
        Draws({100, c.way == EWay::NoQuestionRefused ? 100 : 1});
        Choose(*d, 1);
        std::u16string result;
        if (named)
        {
            const std::u16string asked = Confirm(*d);
            // The price must follow the request text directly, so the text's trailing line feed is
            // removed before the number is appended.
            EXPECT_NE(asked.find(std::u16string(u"") + UI_RemoveTrailingLineFeed(Text("LOCALTEXT_GPALACE_NEGOTIATE_REQUEST_GOLD")) +
                                 WLIB_FormatWString(u"%d", static_cast<int>(price))),
                      std::u16string::npos);
            EXPECT_NE(asked.find(UI_NationName(m_pOther)), std::u16string::npos);
        }
        result = Result(*d);
        const bool made = c.way == EWay::PriceEnoughGold || c.way == EWay::NoQuestionMade;
        EXPECT_EQ(d->m_bActionTaken, made);
        EXPECT_EQ(m_pPlayer->IsAtWarWith(m_pOther), !made);
        EXPECT_EQ(m_pOther->IsAtWarWith(m_pPlayer), !made);
        // The price leaves the treasury only when peace is made; a refusal or too little gold
        // leaves it untouched. Without the question, 0 gold ends at minus the price.
        EXPECT_EQ(Gold(), made ? goldBefore - price : goldBefore);
        const char* key = made ? "LOCALTEXT_GPALACE_NEGOTIATE_PEACE_OFFER_SUCC"
                          : c.way == EWay::PriceTooLittleGold ? "LOCALTEXT_GPALACE_NEGOTIATE_NOT_ENOUGH_GOLD"
                                                              : "LOCALTEXT_GPALACE_NEGOTIATE_PEACE_OFFER_FAIL";
        EXPECT_EQ(result, Text(key));
        if (c.way == EWay::NoQuestionMade)
        {
            EXPECT_LT(Gold(), 0);
        }
    }
}

TEST_F(TreatiesTest, TheWarQuestionWarnsOfARecentTreatyOrAnAllyAndTheResultOfTheOthersReaction)
{
    enum class EBond
    {
        None,
        RecentTreaty,
        Ally,
    };
    const struct
    {
        EBond bond;
        const char* warning; // null: none
    } cases[] = {
        {EBond::None, nullptr},
        {EBond::RecentTreaty, "LOCALTEXT_TREATY_DECLARE_WAR_WITH_TREATY_MADE"},
        {EBond::Ally, "LOCALTEXT_TREATY_DECLARE_WAR_WITH_FRIENDLY"},
    };
    for (const auto& c : cases)
    {
        // Declaring war may touch more than the pair's own relations, so each case starts from a
        // newly read campaign.
        Fresh();
        if (c.bond == EBond::RecentTreaty)
        {
            CRandomScope scope(m_Streams);
            // Signed through the game's function, unlike the ally's treaty below, so that the
            // treaty counts as recent. A trade treaty is used because a political one would make
            // the pair allies.
            ASSERT_TRUE(NATION_SignTreaty(*m_pOther, *m_pPlayer, NATION_PROPOSAL_TRADE, 1.0, nullptr));
        }
        if (c.bond == EBond::Ally)
            Insert(&CNation::GetPoliticalTreaties, m_pPlayer, m_pOther); // signed long ago: no date
        std::unique_ptr<CTreaties> d = Open();
        ASSERT_EQ(OptionOf(*d, EAct::War), 1);
        Choose(*d, 1);
        const std::u16string question = Text("LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_DECALRE_WAR");
        const std::u16string asked = Confirm(*d);
        // The warning follows the question after an empty line, while the extra sentence in the
        // result follows after a single line feed. Without a bond both texts must stand alone.
        EXPECT_EQ(asked, c.warning ? question + u"\n\n" + Text(c.warning) : question);
        const std::u16string result = Result(*d);
        const std::u16string declared = Text("LOCALTEXT_GPALACE_NEGOTIATE_DECLARE_WAR_RESULT");
        EXPECT_EQ(result, c.warning ? declared + u"\n" + Text("LOCALTEXT_TREATY_OTHER_NATIONS_FRIENDLINESS") : declared);
        EXPECT_TRUE(m_pPlayer->IsAtWarWith(m_pOther));
        EXPECT_TRUE(m_pOther->IsAtWarWith(m_pPlayer));
        EXPECT_TRUE(d->m_bActionTaken);
        EXPECT_FALSE(d->m_bRoyalNegotiatorLost || d->m_bRoyalNegotiatorReturned);
    }
}

TEST_F(TreatiesTest, ABrokenTreatyLeavesNoBrokenTreatyRecordEitherWay)
{
    const struct
    {
        int32_t kind;
        EAct act;
        const char* result;
    } cases[] = {
        {NATION_PROPOSAL_MILITARY, EAct::BreakMilitary, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_MILIT_RESULT"},
        {NATION_PROPOSAL_POLITICAL, EAct::BreakPolitical, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_POLIT_RESULT"},
        {NATION_PROPOSAL_TRADE, EAct::BreakTrade, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_TRADE_RESULT"},
    };
    // Looks at one nation's three broken-treaty sets for the other's id, whatever kind the case
    // broke, so a record filed under the wrong kind is caught too. It checks one direction, hence
    // the two calls below.
    auto noBrokenRecord = [](CNation* a, CNation* b)
    {
        return !a->GetBrokenMilitaryTreaties().Contains(b->GetId()) &&
               !a->GetBrokenPoliticalTreaties().Contains(b->GetId()) &&
               !a->GetBrokenTradeTreaties().Contains(b->GetId());
    };
    for (const auto& c : cases)
    {
        Relations(); // the relations are all a case changes
        {
            CRandomScope scope(m_Streams);
            ASSERT_TRUE(NATION_SignTreaty(*m_pOther, *m_pPlayer, c.kind, 1.0, nullptr));
        }
        std::unique_ptr<CTreaties> d = Open();
        const int option = OptionOf(*d, c.act);
        ASSERT_NE(option, 0);
        // Taken after signing and opening, which may draw themselves; from here on choosing,
        // confirming and reading the result must add nothing.
        const uint32_t count = m_Streams.nCount;
        Choose(*d, option);
        Confirm(*d);
        EXPECT_EQ(Result(*d), Text(c.result));
        EXPECT_EQ(m_Streams.nCount, count) << "no draw without a royal negotiator";
        EXPECT_FALSE(NATION_HasTreaty(*m_pPlayer, *m_pOther, c.kind));
        EXPECT_FALSE(NATION_HasTreaty(*m_pOther, *m_pPlayer, c.kind));
        EXPECT_TRUE(noBrokenRecord(m_pPlayer, m_pOther)) << c.kind;
        EXPECT_TRUE(noBrokenRecord(m_pOther, m_pPlayer)) << c.kind;
        EXPECT_TRUE(d->m_bActionTaken);
    }
}

TEST_F(TreatiesTest, TheRoyalNegotiatorIsLostOrReturned)
{
    enum class EOutcome
    {
        Signed,
        RefusedKept,
        RefusedLost,
    };
    const struct
    {
        // signDraw is held against the acceptance chance and decisionDraw against the envoy's fate
        // after a refusal. The signed case also carries 1, the value that loses him when refused,
        // to show that a success returns him regardless.
        EOutcome outcome;
        int signDraw, decisionDraw;
    } cases[] = {
        {EOutcome::Signed, 1, 1},
        {EOutcome::RefusedKept, 100, 100},
        {EOutcome::RefusedLost, 100, 1},
    };
    for (const auto& c : cases)
    {
        Relations(); // the relations are all a case changes
        CPerson* envoy = RoyalNegotiator();
        ASSERT_NE(envoy, nullptr);
        // Nobody at the other court to outshine him: the decision goes by the goodwill (0): lost below 50.
        for (CPerson* p : m_pOther->GetCapital()->GetResidentList())
            if (p && p != m_pOther->GetRuler())
                p->m_nStatus = 1;
        Friendliness(0);
        const double chance = m_pOther->GetOfferAcceptanceChance(m_pPlayer, NATION_PROPOSAL_TRADE, envoy);
        // These bounds make the two sign draws certain: at a chance of 0.01 a draw of 1 is still
        // within it, and at 0.99 a draw of 100 is still outside.
        ASSERT_GE(chance, 0.01);
        ASSERT_LT(chance, 1.0);
        std::unique_ptr<CTreaties> d = Open(envoy->GetId());
        Choose(*d, OptionOf(*d, EAct::SignTrade));
        // Seeded between the choice and the confirmation, because the rolls come when the question
        // is answered.
        Draws({c.signDraw, c.decisionDraw});
        Confirm(*d);
        const bool signedIt = c.outcome == EOutcome::Signed;
        EXPECT_EQ(Result(*d), Text(signedIt ? "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_TRADE_SUCC"
                                            : "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_TRADE_FAIL"));
        EXPECT_EQ(m_pPlayer->HasTradeTreatyWith(m_pOther), signedIt);
        EXPECT_EQ(d->m_bActionTaken, signedIt);
        EXPECT_EQ(d->m_bRoyalNegotiatorLost, c.outcome == EOutcome::RefusedLost);
        EXPECT_EQ(d->m_bRoyalNegotiatorReturned, c.outcome != EOutcome::RefusedLost);
    }
    // A negotiator not of the ruler's family: neither, and no decision drawn.
    Relations();
    // RoyalNegotiator never picks the prime minister, so the cases above have not put him into the
    // ruler's family.
    CPerson* minister = m_pPlayer->GetPrimeMinister();
    ASSERT_NE(minister, nullptr);
    std::unique_ptr<CTreaties> d = Open(minister->GetId());
    Choose(*d, OptionOf(*d, EAct::SignTrade));
    Draws({100});
    const uint32_t count = m_Streams.nCount;
    Confirm(*d);
    Result(*d);
    // Exactly one draw, the nation's answer to the offer; a second would mean that his fate was
    // rolled for as well.
    EXPECT_EQ(m_Streams.nCount, count + 1);
    EXPECT_FALSE(d->m_bRoyalNegotiatorLost || d->m_bRoyalNegotiatorReturned);
}

// The shell registers the dialog as the registry's treaties maker (the map's make-treaty button).
TEST_F(TreatiesTest, TheShellsRegistryMakesTheDialogForTheRequest)
{
    STreatiesRequest request;
    request.nationId = m_pPlayer->GetId();
    request.otherNationId = m_pOther->GetId();
    request.negotiatorId = m_pPlayer->GetPrimeMinister()->GetId();
    // The registry returns the shell's base type; the cast further down proves that the full
    // dialog was made.
    std::unique_ptr<CDDDlgTreaties> made;
    {
        // The maker builds the dialog at once, so the call needs the same scope that Open uses.
        CRandomScope scope(m_Streams);
        made = GAME_GetScreenRegistry().MakeTreaties(*m_pWorld, request);
    }
    auto* d = dynamic_cast<CTreaties*>(made.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_nOtherNationId, m_pOther->GetId());
    EXPECT_EQ(d->m_nNegotiatorId, request.negotiatorId);
    EXPECT_NE(d->GetChild(), nullptr);
}

TEST_F(TreatiesTest, GoldenPictureOfTheOptions)
{
    // War with a trade treaty puts both kinds of wording in one picture: peace in place of war,
    // and breaking beside signing. The list, a child of the dialog, is what gets drawn.
    War();
    Insert(&CNation::GetTradeTreaties, m_pPlayer, m_pOther);
    Friendliness(64);
    std::unique_ptr<CTreaties> d = Open();
    auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(d->GetChild());
    ASSERT_NE(list, nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*list), "palace_treaties_options.png");
}

// ---- the world map's make-treaty button ------------------------------------------------------------

namespace
{
class TreatiesFromTheMap : public SharedWorldShellTest
{
protected:
    // Null while the current mode is not the world map, which the test uses to check that the mode
    // change took place.
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }
};
} // namespace

// A foreign city's popup closed with its diplomacy action: the map queues the treaties dialog towards the
// city's owner, the player's prime minister negotiating, through the shell's registration.
TEST_F(TreatiesFromTheMap, RowFourOpensTheDialogTowardsTheCitysOwner)
{
    CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
    ASSERT_NE(campaign, nullptr);
    CNation* player = nullptr;
    // Takes the first nation with a capital, a ruler and a prime minister, since the minister has
    // to negotiate.
    for (CNation* nation : campaign->GetNations())
        if (!player && nation && nation->GetCapital() && nation->GetRuler() && nation->GetPrimeMinister())
            player = nation;
    ASSERT_NE(player, nullptr);
    campaign->SetPlayerNationId(player->GetId());
    campaign->SetActiveNationId(player->GetId());
    CPerson* minister = player->GetPrimeMinister();
    // The minister is given status 0 and an age of 40 so that he is fit to be sent, whatever the
    // campaign file says of him.
    minister->m_nStatus = 0;
    minister->m_nBirthYear = campaign->GetDate().GetYear() - 40;
    // The id is kept rather than the pointer, as the campaign is handed to the shell below and
    // fetched again from the world afterwards.
    const int32_t ministerId = minister->GetId();
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    // The start data must be in place before the change is signalled; the next Frame carries out
    // the change and the world takes its campaign from it.
    g_pCurrentMode->GetPrevModeData()->m_pModeData =
        CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
    g_pCurrentMode->SignalModeChange(MODE_WORLD);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(World(), nullptr);
    GAME_RegisterMakers();
    CCampaignData* c = World()->GetCampaign();
    const CCastle* foreign = nullptr;
    for (CCastle* city : c->GetCastles())
        if (!foreign && city && city->GetOwnerNation() && city->GetOwnerNationId() != c->GetPlayerNationId())
            foreign = city;
    ASSERT_NE(foreign, nullptr);
    // Emptied first, so that what Peek returns below can only have been queued by closing the
    // popup.
    World()->GetPopupQueue().Clear();
    CDDDlgCityPopup popup(CPt2i(213, 171), foreign->GetId());
    popup.m_nChosenAction = CDDDlgCityPopup::ACTION_DIPLOMACY;
    // The popup is closed by hand with its action already chosen, inside the world's own random
    // streams. It lives on the stack, so m_bHandled can still be read afterwards.
    World()->CallWithStreams([&popup] { return World()->HandleDialogClosing(&popup); });
    EXPECT_EQ(popup.m_bHandled, 1);
    const auto* treaties = dynamic_cast<const CTreaties*>(World()->GetPopupQueue().Peek());
    ASSERT_NE(treaties, nullptr);
    EXPECT_EQ(treaties->m_nNationId, c->GetPlayerNationId());
    EXPECT_EQ(treaties->m_nOtherNationId, foreign->GetOwnerNationId());
    EXPECT_EQ(treaties->m_nNegotiatorId, ministerId);
    EXPECT_FALSE(treaties->GetOfferedActs().empty());
}
