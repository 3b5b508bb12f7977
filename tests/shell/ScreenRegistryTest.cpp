// The shell's screen registry: makers get the services and the request and make the dialog; without a
// maker nothing is made; the composition root registers the stand-in battle launcher, and resetting the
// shell takes every registration back.
#include "ShellFixture.h"

#include "campaign/BattleDescription.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgPalace.h"
#include "shell/DDDlgTreaties.h"
#include "shell/ModeFactory.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A world with no campaign and no player nation, enough to satisfy the makers' signatures. The
// registry tests hand it to each Make call that needs a reference and check by its address that
// the maker received this very object. The requests carry the data that reaches the dialogs, so
// nothing here has to return real values.
class CNoWorld : public CWorldModeServices
{
public:
    CCampaignData* GetCampaign() const override { return nullptr; }
    int32_t GetPlayerNationId() const override { return -1; }
    CDate GetCurrentDate() const override { return CDate(); }
    bool SaveCampaignToFile(int) override { return false; }
};

// Accepts whatever description it gets and counts the calls, so a test can tell that its own
// launcher was reached and not the one registered before it.
class CTakingLauncher : public IBattleLauncher
{
public:
    // The comma operator raises the count first and then yields true as the result.
    bool Launch(const SBattleDescription&) override { return ++launches, true; }
    int launches = 0;
};

class ScreenRegistryTest : public ShellTest
{
protected:
    CNoWorld world;
};
} // namespace

TEST_F(ScreenRegistryTest, WithoutMakersNothingIsMade)
{
    const CScreenRegistry registry;
    EXPECT_EQ(registry.MakeCityScreen(world, SCityScreenRequest()), nullptr);
    EXPECT_EQ(registry.MakeCityPopup(world, SCityPopupRequest()), nullptr);
    EXPECT_EQ(registry.MakePalace(world, SPalaceRequest()), nullptr);
    EXPECT_EQ(registry.MakeTreaties(world, STreatiesRequest()), nullptr);
    // The person card and recruitment makers take the world by pointer, so they can also be asked
    // without one, as the recruitment call does.
    EXPECT_EQ(registry.MakePersonCard(&world, SPersonCardRequest()), nullptr);
    EXPECT_EQ(registry.MakeRecruitment(nullptr, SRecruitmentRequest()), nullptr);
    EXPECT_EQ(registry.GetBattleLauncher(), nullptr);
    EXPECT_FALSE(registry.CanCommandBattles());
}

TEST_F(ScreenRegistryTest, MakersGetTheServicesAndTheRequestUntilCleared)
{
    CScreenRegistry registry;
    CWorldModeServices* seen = nullptr;
    // The lambda captures by reference, so registry calls must stay within this test's scope,
    // where seen is alive.
    registry.SetCityScreenMaker(
        [&](CWorldModeServices& w, const SCityScreenRequest& r)
        {
            seen = &w;
            return std::make_unique<CDDDlgCityMain>(r.castleId, r.firstPage);
        });
    registry.SetTreatiesMaker(
        [](CWorldModeServices&, const STreatiesRequest& r)
        { return std::make_unique<CDDDlgTreaties>(r.nationId, r.otherNationId, r.negotiatorId); });
    // A maker that makes nothing: the caller shows its notice as without a maker.
    registry.SetPalaceMaker([](CWorldModeServices&, const SPalaceRequest&) { return nullptr; });

    SCityScreenRequest city;
    // Castle and page get different numbers, so swapped arguments would show in the dialog's
    // fields.
    city.castleId = 12;
    city.firstPage = 2;
    std::unique_ptr<CDDDlgCityMain> screen = registry.MakeCityScreen(world, city);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(seen, &world);
    EXPECT_EQ(screen->m_nCastleId, 12);
    EXPECT_EQ(screen->m_nPage, 2);
    STreatiesRequest treaties;
    treaties.nationId = 1;
    treaties.otherNationId = 4;
    std::unique_ptr<CDDDlgTreaties> dialog = registry.MakeTreaties(world, treaties);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_nOtherNationId, 4);
    EXPECT_EQ(registry.MakePalace(world, SPalaceRequest()), nullptr);

    registry.SetCityScreenMaker(nullptr); // one registration taken back
    EXPECT_EQ(registry.MakeCityScreen(world, city), nullptr);
    // Taking back the city maker must leave the others alone; this also shows that the null after
    // Clear comes from Clear.
    EXPECT_NE(registry.MakeTreaties(world, treaties), nullptr);
    registry.Clear();
    EXPECT_EQ(registry.MakeTreaties(world, treaties), nullptr);
}

// The composition root registers the deployment's launcher, which commands but refuses a description it
// cannot deploy; another launcher can take its place; resetting the shell empties the registry.
TEST_F(ScreenRegistryTest, TheDeploymentsLauncherRefusesABrokenBattleAndAResetTakesEverythingBack)
{
    CScreenRegistry& registry = GAME_GetScreenRegistry();
    // Registered before GAME_RegisterMakers on purpose: the null palace below shows that the call
    // clears the registry before adding its own makers.
    registry.SetPalaceMaker([](CWorldModeServices&, const SPalaceRequest&)
                            { return std::make_unique<CDDDlgPalace>(); });
    GAME_RegisterMakers();
    EXPECT_EQ(registry.MakePalace(world, SPalaceRequest()), nullptr)
        << "earlier registrations are taken back";
    // Fatal, because the launcher is dereferenced two lines further on.
    ASSERT_NE(registry.GetBattleLauncher(), nullptr);
    EXPECT_TRUE(registry.CanCommandBattles());
    // CanCommandBattles only tells that a launcher is there; whether a given battle can start is
    // the result of Launch.
    EXPECT_FALSE(registry.GetBattleLauncher()->Launch(SBattleDescription())) << "no armies, no campaign";

    // The test keeps its own share, so it can still read the count of launches and the owners
    // after the registry has dropped the launcher.
    auto launcher = std::make_shared<CTakingLauncher>();
    registry.SetBattleLauncher(launcher);
    EXPECT_TRUE(registry.CanCommandBattles());
    EXPECT_TRUE(registry.GetBattleLauncher()->Launch(SBattleDescription()));
    // Exactly one: the refused launch above went to the earlier launcher, and registering this one
    // launched nothing.
    EXPECT_EQ(launcher->launches, 1);

    // The fixture's TearDown makes the same call again, so the reset has to work on a shell that
    // is already reset.
    GAME_ResetShellState();
    EXPECT_EQ(registry.GetBattleLauncher(), nullptr);
    EXPECT_FALSE(registry.CanCommandBattles());
    // While registered, the registry's share brings the count above 1; only the test's own share
    // may remain.
    EXPECT_EQ(launcher.use_count(), 1) << "the registry let the launcher go";
}
