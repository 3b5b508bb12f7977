// The recruitment dialog over sample campaign 0: the reserve mode's change of unit type and drag, the
// not-allowed notice, the buying mode's purse (a null one included), Cancel, and recruitment opened by a
// card outside a campaign through the registry.
#include "CityScreenFixture.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "city/PersonCard.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/OptionsInfo.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "ui/Slider.h"

#include <gtest/gtest.h>

namespace
{
using Dialog = CRecruitmentDialog;
// Unit type values, not positions in the dialog. Buttons and reserve counts follow the order of
// RECRUITMENT_UNIT_TYPES, so cavalry is type 2 but sits at UNIT_BUTTON + 3 and RESERVE_COUNT + 3.
constexpr int32_t LIGHT_INFANTRY = 0, HEAVY_INFANTRY = 1, CAVALRY = 2, ELEPHANTS = 6;

// Runs the dialog in its two modes. A request with a city draws soldiers from that city's
// reserves; one with a purse and a civilisation buys them for gold. In both, choosing a type or
// dragging changes only the dialog's plan, and Accept writes the plan to the general and to the
// reserves or the purse.
class RecruitmentDialogTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        g_pOptions->m_bCityVisited = true;
        m_pCity = m_Nations[0]->GetCapital();
        ASSERT_NE(m_pCity, nullptr);
        m_pCampaign->SetPlayerNationId(m_Nations[0]->GetId());
        m_pCity->GetResources().m_nTreasury = 100000;
        // Fixes the draw, so the same general is recruited in every test and his golden pictures
        // stay valid.
        WLIB_SeedRandom(0, 13);
        WLIB_SeedRandom(1, 13);
        m_pGeneral = m_pCity->RecruitGeneral();
        ASSERT_NE(m_pGeneral, nullptr);
    }

    // The city's reserves: heavy infantry, light infantry, archers, cavalry, elephants, ships.
    void Reserves(std::array<int32_t, 6> counts)
    {
        // The index is a place in RECRUITMENT_UNIT_TYPES: counts[3] sets the cavalry although its
        // type value is 2.
        for (size_t i = 0; i < counts.size(); ++i)
            m_pCity->GetResources().SetReserveCount(RECRUITMENT_UNIT_TYPES[i], counts[i]);
    }
    void Division(int32_t type, int32_t count)
    {
        m_pGeneral->SetUnitType(type);
        m_pGeneral->SetSoldierCount(count);
    }
    // The type id is checked before the unchecked cast, and release() hands the dialog over to the
    // caller.
    std::unique_ptr<Dialog> Make(const SRecruitmentRequest& request)
    {
        std::unique_ptr<CDDDialog> made = GAME_GetScreenRegistry().MakeRecruitment(m_pWorld.get(), request);
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(made ? made->GetTypeId() : -1, DDDLG_TYPE_RECRUITMENT);
        return std::unique_ptr<Dialog>(static_cast<Dialog*>(made.release()));
    }
    std::unique_ptr<Dialog> FromReserve()
    {
        SRecruitmentRequest request;
        request.general = m_pGeneral;
        request.city = m_pCity;
        return Make(request);
    }
    // No city is given. The dialog writes through this pointer on Accept, so the variable behind
    // it must outlive the dialog; null is allowed and stands for no gold.
    std::unique_ptr<Dialog> Buying(int32_t* purse)
    {
        SRecruitmentRequest request;
        request.general = m_pGeneral;
        request.goldBudget = purse;
        request.civilisation = m_pCity->GetCivilization();
        return Make(request);
    }
    static std::u16string TextOf(const CDDDialog& d, int id)
    {
        const CTextBlock* block = d.GetTextBlock(id);
        return block ? block->GetText() : u"<none>";
    }
    // The first x past the track. Tests add 20 to it for a drag that overshoots the end.
    static int TrackEnd(const CDDDialog& d)
    {
        const CDDSprite* track = d.GetSprite(Dialog::TRACK);
        return track->GetX() + track->GetWidth();
    }

    CCastle* m_pCity = nullptr;
    CPerson* m_pGeneral = nullptr;
};

TEST_F(RecruitmentDialogTest, CavalryFromTheReserveKeepsTheFillRatioAndOkWritesTheGeneralAndTheReserves)
{
    // 50 heavy infantry (F = 0.625), ten cavalry in reserve: 49 go back, min(25 - 1, 10) come.
    Division(HEAVY_INFANTRY, 50);
    // A full infantry division is 80 and a cavalry one 40, so F = 50 / 80 = 0.625 gives a target
    // of 25. One man stays and changes type, 24 more are wanted, and the reserve has 10: 1 + 10 =
    // 11 cavalry, while 50 - 1 = 49 heavy infantry go back.
    Reserves({0, 0, 0, 10, 0, 0});
    auto dialog = FromReserve();
    Click(*dialog, Middle(dialog->GetSprite(Dialog::UNIT_BUTTON + 3)));
    EXPECT_EQ(dialog->GetPlan().nType, CAVALRY);
    EXPECT_EQ(dialog->GetPlan().nCount, 11);
    EXPECT_EQ(TextOf(*dialog, Dialog::RESERVE_COUNT + 3), u"0");
    EXPECT_EQ(TextOf(*dialog, Dialog::RESERVE_COUNT + 0), u"49");
    EXPECT_EQ(TextOf(*dialog, Dialog::COUNT_TEXT), u"11");
    // Column 1 is the picture of the chosen type's button.
    EXPECT_EQ(dialog->GetSprite(Dialog::UNIT_BUTTON + 3)->GetCol(), 1);
    // Nothing is written before OK.
    EXPECT_EQ(m_pGeneral->GetUnitType(), HEAVY_INFANTRY);
    Click(*dialog, Middle(dialog->GetSprite(Dialog::OK_BUTTON)));
    EXPECT_TRUE(dialog->m_bAccepted);
    EXPECT_TRUE(dialog->IsCloseRequested());
    EXPECT_EQ(m_pGeneral->GetUnitType(), CAVALRY);
    EXPECT_EQ(m_pGeneral->GetSoldierCount(), 11);
    EXPECT_EQ(m_pCity->GetReserveCount(HEAVY_INFANTRY), 49);
    EXPECT_EQ(m_pCity->GetReserveCount(CAVALRY), 0);
}

TEST_F(RecruitmentDialogTest, ElephantsWithNoneInReserveShowTheNoticeAndChangeNothing)
{
    Division(HEAVY_INFANTRY, 50);
    Reserves({0, 0, 0, 10, 0, 0});
    auto dialog = FromReserve();
    EXPECT_FALSE(dialog->IsUnitAvailable(ELEPHANTS));
    // Called directly, since the type is not available to choose. The refusal opens a notice and
    // leaves both type and count of the plan alone.
    dialog->ChooseUnitType(ELEPHANTS);
    ASSERT_NE(dialog->GetChild(), nullptr);
    EXPECT_EQ(dialog->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_EQ(dialog->GetPlan().nType, HEAVY_INFANTRY);
    EXPECT_EQ(dialog->GetPlan().nCount, 50);
}

TEST_F(RecruitmentDialogTest, DraggingCavalryToTheEndWithALargeReserveGivesAFullDivision)
{
    Division(CAVALRY, 10);
    Reserves({0, 0, 0, 500, 0, 0});
    auto dialog = FromReserve();
    dialog->DragTo(TrackEnd(*dialog) + 20);
    EXPECT_EQ(dialog->GetPlan().nCount, 40);
    // Going from 10 to the full 40 takes 30 out of the reserve: 500 - 30 = 470.
    EXPECT_EQ(dialog->GetPlan().Reserve(CAVALRY), 470);
    EXPECT_EQ(dialog->GetSprite(Dialog::KNOB)->GetX(), dialog->KnobXFor(40));
    EXPECT_EQ(TextOf(*dialog, Dialog::COUNT_TEXT), u"40");
}

TEST_F(RecruitmentDialogTest, BuyingPaysFromThePurseAndADragBeyondItSetsTheMostItAffords)
{
    Division(LIGHT_INFANTRY, 10);
    // Made only to read the price; with a null purse it has nothing to spend or write.
    auto probe = Buying(nullptr);
    const int32_t price = probe->GetPlan().Price(LIGHT_INFANTRY);
    ASSERT_GT(price, 0);
    // With 25 prices in the purse and 10 soldiers to sell back, 35 are the most it pays for.
    int32_t purse = 25 * price;
    auto dialog = Buying(&purse);
    // A slider over the same 1 to 80 range and the dialog's own track and knob, used to work out
    // which cursor x reads as a given count.
    const CUiSlider slider(UI_RightEdgeSlider(1, 80, EUiRounding::HalfUp, false),
                           UI_SliderGeometry(dialog->GetSprite(Dialog::TRACK), dialog->GetSprite(Dialog::KNOB)));
    // The cursor x of a count: the knob's right edge, or the nearest x that reads the count where the
    // track has fewer pixels than counts to share them.
    auto cursorFor = [&](int32_t n)
    {
        const int x = dialog->KnobXFor(n) + dialog->GetSprite(Dialog::KNOB)->GetWidth();
        // Nearest offsets come first. If none of them reads n, the plain x is returned, and the
        // assertion on 35 below reports it.
        for (int d : {0, 1, -1, 2, -2})
            if (static_cast<int32_t>(slider.ValueAt(x + d)) == n)
                return x + d;
        return x;
    };
    dialog->DragTo(cursorFor(35));
    ASSERT_EQ(static_cast<int32_t>(slider.ValueAt(cursorFor(35))), 35);
    EXPECT_EQ(dialog->GetPlan().nCount, 35);
    // 35 - 10 = 25 soldiers are bought at one price each, which empties the purse exactly.
    EXPECT_EQ(dialog->GetPlan().nGold, 0);
    dialog->DragTo(cursorFor(10));
    // From 10 again, 36 would need 26 prices where there are 25, so the plan stops at 35 instead
    // of refusing the drag.
    dialog->DragTo(cursorFor(36));
    EXPECT_EQ(dialog->GetPlan().nCount, 35);
    EXPECT_EQ(dialog->GetPlan().nGold, 0);
    // The plan keeps its own gold; the purse itself changes only on Accept.
    EXPECT_EQ(purse, 25 * price);
    dialog->Accept();
    EXPECT_EQ(purse, 0);
    EXPECT_EQ(m_pGeneral->GetSoldierCount(), 35);
}

TEST_F(RecruitmentDialogTest, ANullPurseReadsNoGoldAndIsNeverWritten)
{
    Division(LIGHT_INFANTRY, 10);
    auto dialog = Buying(nullptr);
    EXPECT_EQ(dialog->GetPlan().nGold, 0);
    // The sixth button, that of the ships, is hidden when buying.
    EXPECT_EQ(dialog->GetSprite(Dialog::UNIT_BUTTON + 5)->IsHidden(), true);
    dialog->DragTo(TrackEnd(*dialog) + 20); // nothing to pay with: the 10 he has are the most
    EXPECT_EQ(dialog->GetPlan().nCount, 10);
    dialog->Accept(); // writes the general only
    EXPECT_TRUE(dialog->m_bAccepted);
    EXPECT_EQ(m_pGeneral->GetSoldierCount(), 10);
}

// Cancel, or Escape, which does what Cancel does.
TEST_F(RecruitmentDialogTest, CancelAfterChangesLeavesTheCampaignAsItWas)
{
    Division(HEAVY_INFANTRY, 50);
    Reserves({20, 20, 20, 20, 2, 0});
    const std::vector<uint8_t> before = CampaignBytes();
    // Both passes compare with the one snapshot, which works because the first must leave the
    // campaign as it found it.
    for (const bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto dialog = FromReserve();
        // Type and count are both changed first, so there is something for Cancel to throw away.
        dialog->ChooseUnitType(CAVALRY);
        dialog->DragTo(TrackEnd(*dialog) + 20);
        if (escape)
            Post(*dialog, WM_KEYDOWN, VK_ESCAPE);
        else
            Click(*dialog, Middle(dialog->GetSprite(Dialog::CANCEL_BUTTON)));
        EXPECT_FALSE(dialog->m_bAccepted);
        EXPECT_TRUE(dialog->IsCloseRequested());
        EXPECT_EQ(CampaignBytes(), before);
    }
}

TEST_F(RecruitmentDialogTest, ACardOutsideACampaignOpensBuyingAtOnceAndTellsTheLobbyOfOkOrCancel)
{
    for (bool ok : {true, false})
    {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The OK pass writes a new count to the general, so each pass starts him at 10 again.
        Division(LIGHT_INFANTRY, 10);
        int32_t purse = 1000;
        auto card = GAME_GetScreenRegistry().MakePersonCard(
            nullptr, GAME_PersonCardForMultiplayerSetup(m_pGeneral, true, true, &purse, m_pCity->GetCivilization(), false));
        ASSERT_NE(card, nullptr);
        // The card opens recruitment in its first Action, not while it is being made.
        card->Action();
        ASSERT_NE(card->GetChild(), nullptr);
        ASSERT_EQ(card->GetChild()->GetTypeId(), DDDLG_TYPE_RECRUITMENT);
        auto& dialog = static_cast<Dialog&>(*card->GetChild());
        EXPECT_TRUE(dialog.IsBuying());
        dialog.DragTo(TrackEnd(dialog) + 20);
        // Read now, because the card destroys the dialog in its next Action and the reference ends
        // with it.
        const int32_t gold = dialog.GetPlan().nGold;
        if (ok)
            dialog.Accept();
        else
            dialog.Cancel();
        card->Action();
        EXPECT_EQ(card->GetChild(), nullptr);
        auto& result = static_cast<CDDDlgPersonnelInfo&>(*card);
        // Exactly one of the two flags is set, so the opener can tell OK from Cancel. OK leaves
        // the plan's remaining gold in the purse; Cancel leaves the full 1000.
        EXPECT_EQ(result.m_bRecruited, ok);
        EXPECT_EQ(result.m_bRecruitmentCancelled, !ok);
        EXPECT_EQ(purse, ok ? gold : 1000);
        // Opened once: the card does not open it again.
        card->Action();
        EXPECT_EQ(card->GetChild(), nullptr);
    }
}

TEST_F(RecruitmentDialogTest, BothModesMatchTheirGoldenPictures)
{
    // Type, count and reserves all appear in the picture, so they are set here and not taken from
    // the sample.
    Division(HEAVY_INFANTRY, 50);
    Reserves({60, 80, 40, 10, 0, 0});
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*FromReserve()), "recruitment_reserve.png");
    int32_t purse = 400;
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*Buying(&purse)), "recruitment_buying.png");
}

} // namespace
