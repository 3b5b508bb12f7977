// Another nation's offer in full, over sample campaign 0: the registry's maker gives it with the least
// form's tag, user values and booked refusal; without an envoy it shows only the two nations' blocks; a
// nation with more than three allies shows the three strongest; a thirty-character name fits its block;
// golden pictures with and without the envoy.
#include "PalaceFixture.h"

#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "palace/TreatyOffer.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/TextFit.h"
#include "ui/Texts.h"

#include <string>
#include <vector>

namespace
{
class TreatyOfferTest : public PalaceTest
{
protected:
    // The trade treaty's offer from `from` to `to` as the map words it, made through the registry.
    std::unique_ptr<CDDDlgConfirmTreaty> Offer(CNation& from, CNation& to, const CPerson* envoy)
    {
        const char* key = CDDDlgConfirmTreaty::GetOfferKey(3);
        std::u16string text;
        GAME_ReplaceNationTags(UI_GetLocalText(key), text, 4096, &from);
        m_Text = text;
        SConfirmTreatyRequest request;
        request.offeringNationId = from.GetId();
        request.receivingNationId = to.GetId();
        request.envoyId = envoy ? envoy->GetId() : -1;
        request.keyIndex = Index(key);
        request.text = m_Text.c_str();
        return GAME_GetScreenRegistry().MakeConfirmTreaty(*m_pWorld, request);
    }
    static CTreatyOffer& Full(CDDDlgConfirmTreaty& dialog) { return dynamic_cast<CTreatyOffer&>(dialog); }
    // The ids of the flags shown in a row of a block (emblem sprites from the row's first).
    static std::vector<int32_t> FlagRow(const CTreatyOffer& offer, int block, int row)
    {
        std::vector<int32_t> shown;
        const SPalaceNationSummary& s = offer.GetSummary(block);
        const std::vector<CNation*>& nations = row == CTreatyOffer::PARTNER_FLAGS ? s.partners : s.enemies;
        for (size_t i = 0; i < nations.size(); ++i)
            if (offer.GetSprite(CTreatyOffer::BLOCK_SPRITES + 100 * block + row + 2 * static_cast<int>(i)))
                shown.push_back(nations[i]->GetId());
        return shown;
    }
    // Every other nation a military partner of the nation (wars ended first), with strengths in the
    // order given.
    void AllyWithAll(CNation& nation, const std::vector<int32_t>& strengths)
    {
        size_t i = 0;
        for (CNation* other : m_pCampaign->GetNations())
        {
            if (!other || other == &nation)
                continue;
            nation.GetWars().Remove(other->GetId());
            other->GetWars().Remove(nation.GetId());
            nation.GetMilitaryTreaties().Insert(other->GetId());
            other->GetMilitaryTreaties().Insert(nation.GetId());
            other->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF,
                                              i < strengths.size() ? strengths[i] : 0);
            ++i;
        }
    }
    std::u16string m_Text;
};
} // namespace

TEST_F(TreatyOfferTest, TheRegistryMakesTheFullOfferThatTheMapReadsAsBefore)
{
    CNation* from = m_Nations[1];
    CNation* to = m_Nations[0];
    CPerson* envoy = from->GetPrimeMinister();
    std::unique_ptr<CDDDlgConfirmTreaty> offer = Offer(*from, *to, envoy);
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(dynamic_cast<CTreatyOffer*>(offer.get()), nullptr);
    EXPECT_EQ(offer->GetTypeId(), DDDLG_TYPE_CONFIRM);
    EXPECT_EQ(offer->GetTag(), Index(CDDDlgConfirmTreaty::GetOfferKey(3)));
    EXPECT_EQ(offer->m_anUserValue[0], from->GetId());
    EXPECT_EQ(offer->m_anUserValue[1], to->GetId());
    EXPECT_EQ(offer->m_anUserValue[2], envoy ? envoy->GetId() : -1);
    EXPECT_EQ(offer->m_anUserValue[3], 0);
    EXPECT_FALSE(offer->m_bRefusalBooked);
    const CTextBlock* message = offer->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), m_Text);
    // A nation the campaign does not hold: no full offer (the map queues its least form).
    SConfirmTreatyRequest missing;
    missing.offeringNationId = 9999;
    missing.receivingNationId = to->GetId();
    EXPECT_EQ(GAME_GetScreenRegistry().MakeConfirmTreaty(*m_pWorld, missing), nullptr);
}

// Without an envoy only the two blocks (no card, bubble or words); with more than three allies the
// block shows the three strongest, strongest first; a nation with none shows "none".
TEST_F(TreatyOfferTest, BlocksShowTheNationsAndTheirThreeStrongestAllies)
{
    struct SCase
    {
        bool envoy;
        std::vector<int32_t> strengths; // of the offering nation's partners, in campaign order
    };
    CNation* from = m_Nations[0];
    CNation* to = m_Nations[1];
    CPerson* envoy = nullptr;
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person->GetNationId() == from->GetId() && person != from->GetRuler() && person->IsActiveAdult())
            envoy = person;
    ASSERT_NE(envoy, nullptr);
    for (const SCase& c : {SCase{false, {}}, SCase{true, {10, 50, 30, 40, 20}}})
    {
        SCOPED_TRACE(c.envoy);
        if (!c.strengths.empty())
            AllyWithAll(*from, c.strengths);
        std::unique_ptr<CDDDlgConfirmTreaty> made = Offer(*from, *to, c.envoy ? envoy : nullptr);
        ASSERT_NE(made, nullptr);
        CTreatyOffer& offer = Full(*made);
        for (int block = 0; block < 2; ++block)
        {
            EXPECT_NE(offer.GetSprite(CTreatyOffer::BLOCK_SPRITES + 100 * block + CTreatyOffer::FLAG), nullptr);
            EXPECT_NE(offer.GetSprite(CTreatyOffer::BLOCK_SPRITES + 100 * block + CTreatyOffer::FLAG_BACKGROUND),
                      nullptr);
            for (int text : {CTreatyOffer::NAME, CTreatyOffer::STRENGTH_VALUE, CTreatyOffer::ECONOMY_VALUE,
                             CTreatyOffer::PARTNERS_LABEL, CTreatyOffer::ENEMIES_LABEL})
                EXPECT_NE(offer.GetTextBlock(CTreatyOffer::BLOCK_TEXTS + 20 * block + text), nullptr) << text;
        }
        EXPECT_EQ(offer.GetSprite(CTreatyOffer::ENVOY_PORTRAIT_ID) != nullptr, c.envoy);
        EXPECT_EQ(offer.GetSprite(CTreatyOffer::BUBBLE) != nullptr, c.envoy);
        EXPECT_EQ(offer.GetTextBlock(CTreatyOffer::ENVOY_WORDS) != nullptr, c.envoy);
        EXPECT_EQ(offer.m_anUserValue[2], c.envoy ? envoy->GetId() : -1);
        const std::vector<int32_t> partners = FlagRow(offer, 0, CTreatyOffer::PARTNER_FLAGS);
        EXPECT_EQ(offer.GetTextBlock(CTreatyOffer::BLOCK_TEXTS + CTreatyOffer::PARTNERS_NONE) != nullptr,
                  partners.empty());
        if (c.strengths.empty())
            continue;
        // The strengths 50, 40 and 30 in that order: the second, fourth and third partners.
        std::vector<int32_t> others;
        for (CNation* n : m_pCampaign->GetNations())
            if (n && n != from)
                others.push_back(n->GetId());
        ASSERT_GE(others.size(), 4u);
        EXPECT_EQ(partners, (std::vector<int32_t>{others[1], others[3], others[2]}));
        EXPECT_EQ(offer.GetSprite(CTreatyOffer::BLOCK_SPRITES + CTreatyOffer::PARTNER_FLAGS + 6), nullptr);
        EXPECT_TRUE(offer.GetSummary(0).morePartners);
    }
}

// A thirty-character nation name stays inside the offer (the receiving block is the right one).
TEST_F(TreatyOfferTest, AThirtyCharacterNameFitsItsBlock)
{
    std::unique_ptr<CDDDlgConfirmTreaty> made = Offer(*m_Nations[1], *m_Nations[0], nullptr);
    ASSERT_NE(made, nullptr);
    for (int block = 0; block < 2; ++block)
    {
        CTextBlock* name = made->GetTextBlock(CTreatyOffer::BLOCK_TEXTS + 20 * block + CTreatyOffer::NAME);
        ASSERT_NE(name, nullptr);
        name->SetText(u"The Kingdom of the Western Sea");
        ASSERT_EQ(name->GetText().size(), 30u);
    }
    rt::ExpectTextFits(*made);
}

TEST_F(TreatyOfferTest, GoldenPicturesOfTheOfferWithAndWithoutItsEnvoy)
{
    CNation* from = m_Nations[1];
    CNation* to = m_Nations[0];
    CPerson* envoy = nullptr;
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person->GetNationId() == from->GetId() && person != from->GetRuler() && person->IsActiveAdult())
            envoy = person;
    ASSERT_NE(envoy, nullptr);
    for (const bool withEnvoy : {true, false})
    {
        std::unique_ptr<CDDDlgConfirmTreaty> offer = Offer(*from, *to, withEnvoy ? envoy : nullptr);
        ASSERT_NE(offer, nullptr);
        rt::ExpectMatchesGolden(rt::DrawDialogPicture(*offer),
                                withEnvoy ? "palace_treaty_offer.png" : "palace_treaty_offer_without_envoy.png");
    }
}
