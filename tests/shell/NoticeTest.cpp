// The notice dialog: its close cases, the pass-on rules, the message's place and width, and the icons
// of its person card.
#include "ShellFixture.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The picture that SetUp writes; the notices below load their panel by this name.
constexpr const char* PANEL = "notice.bmp";
// The panel's place and size: the dialog rectangle is (100, 50) - (300, 150).
constexpr int LEFT = 100, TOP = 50, WIDTH = 200, HEIGHT = 100;

// Packs a point as mouse messages carry it, x in the low word and y in the high word: (150, 100)
// gives 0x00640096. The masks keep a negative x from spilling into y.
LPARAM At(int x, int y)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Gives the tests a panel picture of known size, so the expected places can be computed from the
// constants above.
class NoticeTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        CMyImage image;
        // The height comes before the width here, and the third argument is the row size: 200
        // pixels of three bytes are 600.
        ASSERT_EQ(image.Create(HEIGHT, WIDTH, WIDTH * 3, MYIMAGE_FORMAT_BGR), S_OK);
        ASSERT_EQ(image.Save(PANEL), S_OK);
    }
};

// Flags other than the defaults a case sets.
enum : unsigned
{
    // Turned round, because this rule is on by default: a case with flags 0 closes on a left
    // click.
    NO_LEFT = 1,     // close on left click cleared
    LEFT_INSIDE = 2, // close on left click inside
    RIGHT = 4,
    KEY = 8,
    // Wins over the close rules: the left click is passed on and does not close, although closing
    // on it is still set.
    PASS_ALL = 16,
    // Passes on keys, mouse moves and presses outside the dialog. Presses inside are left to the
    // close flags and are not passed on.
    PASS_OUTSIDE = 32,
};

// One message sent to a notice with the given flags, and the two results expected from it: whether
// it asks to close and whether the message goes on to others.
struct SCloseCase
{
    const char* name;
    unsigned flags;
    UINT message;
    int x, y;
    bool closes;
    bool passedOn;
};

class NoticeCloseTest : public NoticeTest, public ::testing::WithParamInterface<SCloseCase>
{
};

TEST_P(NoticeCloseTest, CloseAndPassOn)
{
    const SCloseCase& c = GetParam();
    CDDDlgNotice notice(PANEL, CPt2i(LEFT, TOP));
    // Confirms that the panel was loaded. Without its size the inside and edge cases would mean
    // nothing.
    ASSERT_EQ(notice.GetWidth(), WIDTH);
    EXPECT_EQ(notice.GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_EQ(notice.GetTag(), -1);
    // The flags are all written, so a case depends on its own bits and not on what the constructor
    // chose.
    notice.m_bCloseOnLeftClick = (c.flags & NO_LEFT) == 0;
    notice.m_bCloseOnLeftClickInside = (c.flags & LEFT_INSIDE) != 0;
    notice.m_bCloseOnRightClick = (c.flags & RIGHT) != 0;
    notice.m_bCloseOnKey = (c.flags & KEY) != 0;
    notice.m_bPassEverything = (c.flags & PASS_ALL) != 0;
    notice.m_bPassClicksOutside = (c.flags & PASS_OUTSIDE) != 0;
    // Starts as the opposite of the expected answer, so a handler that leaves it unwritten fails
    // the case.
    bool passOn = !c.passedOn;
    notice.HandleMessage(nullptr, c.message, 0, At(c.x, c.y), &passOn);
    EXPECT_EQ(notice.IsCloseRequested(), c.closes);
    EXPECT_EQ(passOn, c.passedOn);
}

// The edge cases fix the rectangle as inclusive: with the left edge at 100 and a width of 200, x =
// 300 still counts as inside and 301 does not. The click at (5, 5) closes by default because the
// plain left-click rule does not ask for the place. With clicks outside passed on, a key does not
// close even when KEY is set. Test names are built from the first field, so these must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeCloseTest,
    ::testing::Values(
        SCloseCase{"DefaultLeftInside", 0, WM_LBUTTONDOWN, 150, 100, true, false},
        SCloseCase{"DefaultLeftOutside", 0, WM_LBUTTONDOWN, 5, 5, true, false},
        SCloseCase{"DefaultIgnoresKeys", 0, WM_KEYDOWN, 0, 0, false, false},
        SCloseCase{"DefaultIgnoresRightClicks", 0, WM_RBUTTONDOWN, 150, 100, false, false},
        SCloseCase{"DefaultIgnoresButtonUp", 0, WM_LBUTTONUP, 150, 100, false, false},
        SCloseCase{"InsideOnRightEdge", NO_LEFT | LEFT_INSIDE, WM_LBUTTONDOWN, LEFT + WIDTH, 100, true, false},
        SCloseCase{"InsideOnBottomEdge", NO_LEFT | LEFT_INSIDE, WM_LBUTTONDOWN, 150, TOP + HEIGHT, true, false},
        SCloseCase{"InsideOnTopLeftCorner", NO_LEFT | LEFT_INSIDE, WM_LBUTTONDOWN, LEFT, TOP, true, false},
        SCloseCase{"InsideFlagOutside", NO_LEFT | LEFT_INSIDE, WM_LBUTTONDOWN, LEFT + WIDTH + 1, 100, false, false},
        SCloseCase{"NoCloseFlags", NO_LEFT, WM_LBUTTONDOWN, 150, 100, false, false},
        SCloseCase{"RightClick", RIGHT, WM_RBUTTONDOWN, 5, 5, true, false},
        SCloseCase{"Key", KEY, WM_KEYDOWN, 0, 0, true, false},
        SCloseCase{"PassEverything", PASS_ALL, WM_LBUTTONDOWN, 150, 100, false, true},
        SCloseCase{"PassOutsideKeyNeverCloses", PASS_OUTSIDE | KEY, WM_KEYDOWN, 0, 0, false, true},
        SCloseCase{"PassOutsideMouseMove", PASS_OUTSIDE, WM_MOUSEMOVE, 150, 100, false, true},
        SCloseCase{"PassOutsidePressOutside", PASS_OUTSIDE, WM_LBUTTONDOWN, 5, 5, false, true},
        SCloseCase{"PassOutsidePressInside", PASS_OUTSIDE, WM_LBUTTONDOWN, 150, 100, true, false},
        SCloseCase{"PassOutsideRightInside", PASS_OUTSIDE | RIGHT, WM_RBUTTONDOWN, 150, 100, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The text position passed to the constructor and the place where the message block should end up.
struct SMessageCase
{
    const char* name;
    CPt2i textPosition;
    CPt2i expected; // relative to the dialog
};

class NoticeMessageTest : public NoticeTest, public ::testing::WithParamInterface<SMessageCase>
{
};

TEST_P(NoticeMessageTest, MessagePlaceAndWidth)
{
    g_pLocalTextManager = new CLocalTextManager(10);
    CDDDlgNotice notice(CPt2i(LEFT, TOP), u"A message", PANEL, GetParam().textPosition, false);
    // A loaded panel comes first, then the check that this constructor sets no person, as it makes
    // a plain message.
    EXPECT_EQ(notice.GetWidth(), WIDTH);
    EXPECT_EQ(notice.m_pPerson, nullptr);
    const CTextBlock* block = notice.GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetText(), u"A message");
    // Blocks are placed in screen coordinates, so the dialog's corner is added: the default (5,
    // 20) becomes (105, 70).
    EXPECT_EQ(block->m_nX, LEFT + GetParam().expected.x);
    EXPECT_EQ(block->m_nY, TOP + GetParam().expected.y);
    EXPECT_EQ(block->m_nWidth, CDDDlgNotice::MESSAGE_WIDTH);
}

// The default place is taken when both coordinates are -1. A single -1 is a real position: (-1, 0)
// puts the block at x = 99, just left of the dialog.
INSTANTIATE_TEST_SUITE_P(Positions, NoticeMessageTest,
                         ::testing::Values(SMessageCase{"Default", CPt2i(-1, -1), CPt2i(5, 20)},
                                           SMessageCase{"MinusOneAndZeroKept", CPt2i(-1, 0), CPt2i(-1, 0)},
                                           SMessageCase{"Given", CPt2i(30, 40), CPt2i(30, 40)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last argument of the message constructor decides this, whatever the size of the panel.
TEST_F(NoticeTest, FullScreenMessage)
{
    CDDDlgNotice notice(CPt2i(0, 0), u"x", PANEL, CPt2i(-1, -1), true);
    EXPECT_TRUE(notice.IsFullScreen());
}

// ---- person card -------------------------------------------------------------------------------

TEST_F(NoticeTest, RulerCardShowsRulerJobStarsStatusAndCommanderIcons)
{
    CPerson person(true);
    person.SetId(3);
    person.SetJob(PERSON_JOB_RULER);
    // Rank 7 gives row 4 of the star pictures; the card builder test below has rank 2 giving row
    // 1.
    person.GetReward().m_nMilitaryRank = 7;
    person.StoreUnitType(0);
    person.StoreSoldierCount(60); // 75 % of a division: level 3
    person.SetCombatSkill(80);
    person.m_nLoyalty = 90;
    person.m_nPopularity = 5000;
    CDDDlgNotice notice(PANEL, CPt2i(LEFT, TOP), CPt2i(10, 10), &person, 42, nullptr, CPt2i(-1, -1), true, false);
    EXPECT_EQ(notice.m_nContextValue, 42);
    EXPECT_TRUE(notice.m_bOwnerFlag1);
    EXPECT_FALSE(notice.m_bOwnerFlag2);
    const CDDSprite* portrait = notice.GetSprite(CDDDlgNotice::PORTRAIT_ID);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->m_nX, LEFT + 10);
    EXPECT_EQ(portrait->m_nY, TOP + 10);
    const CDDSprite* stars = notice.GetSprite(CDDDlgNotice::STARS_ID);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetRow(), 4);
    // The icons are placed from the portrait's corner, not the dialog's: the portrait is at (110,
    // 60), so the stars are at (115, 113).
    EXPECT_EQ(stars->m_nX, portrait->m_nX + 5);
    EXPECT_EQ(stars->m_nY, portrait->m_nY + 53);
    const CDDSprite* job = notice.GetSprite(CDDDlgNotice::JOB_ID);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetCol(), 4);
    ASSERT_NE(notice.GetSprite(CDDDlgNotice::RULER_ID), nullptr);
    // The ruler has the ruler's icon in place of the other family icons, not beside them.
    EXPECT_EQ(notice.GetSprite(CDDDlgNotice::SPOUSE_ID), nullptr);
    EXPECT_EQ(notice.GetSprite(CDDDlgNotice::FAMILY_ID), nullptr);
    const CDDSprite* status = notice.GetSprite(CDDDlgNotice::STATUS_ID);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetCol(), 4);
    EXPECT_EQ(status->GetRow(), 0);
    EXPECT_LT(status->m_nZ, portrait->m_nZ);
    const CDDSprite* division = notice.GetSprite(CDDDlgNotice::DIVISION_ID);
    ASSERT_NE(division, nullptr);
    // The column is the strength level less one, so level 3 is column 2. The row comes from unit
    // type 0 and grade 4, which the combat skill of 80 gives.
    EXPECT_EQ(division->GetCol(), 2);
    EXPECT_EQ(division->GetRow(), GAME_GetDivTypeIconIndex(0, 4));
    EXPECT_EQ(division->m_nX, portrait->m_nX - 8);
    EXPECT_EQ(division->m_nY, portrait->m_nY + 75);
    // The message block comes with the text constructor.
    EXPECT_NE(notice.GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID), nullptr);
}

TEST_F(NoticeTest, OfficerWithoutNationGetsNoFamilyIconAndNoStars)
{
    CPerson person(true);
    person.SetJob(PERSON_JOB_OFFICER);
    // Unit type -1 means no division, so the division icon must be left out. The rank is not set
    // either, which leaves out the stars.
    person.StoreUnitType(-1);
    CDDDlgNotice notice(PANEL, CPt2i(LEFT, TOP), CPt2i(10, 10), &person, 0, nullptr, CPt2i(-1, -1), false, false);
    for (int id : {CDDDlgNotice::RULER_ID, CDDDlgNotice::SPOUSE_ID, CDDDlgNotice::CHILD_ID, CDDDlgNotice::FAMILY_ID,
                   CDDDlgNotice::STARS_ID, CDDDlgNotice::DIVISION_ID})
        EXPECT_EQ(notice.GetSprite(id), nullptr) << id;
    // Job and status icons do not depend on a nation, a rank or a division.
    ASSERT_NE(notice.GetSprite(CDDDlgNotice::JOB_ID), nullptr);
    EXPECT_EQ(notice.GetSprite(CDDDlgNotice::JOB_ID)->GetCol(), 0);
    EXPECT_NE(notice.GetSprite(CDDDlgNotice::STATUS_ID), nullptr);
}
// The royal-family icon of each member of a ruler's family, and none for a stranger.
TEST_F(NoticeTest, RoyalFamilyIcons)
{
    CCampaignData campaign;
    CNation* nation = campaign.NewNation();
    auto* capital = new CCastle;
    capital->SetId(4);
    capital->SetOwnerNation(nation);
    campaign.GetCastles().Add(capital);
    nation->GetOwnCities().Add(capital);
    nation->m_nCapitalId = 4;
    // Makes a person of the nation living in its capital, with no relatives. The -1 values clear
    // the family, so the ties set below are the only ones.
    auto person = [&](int32_t job) {
        CPerson* p = campaign.NewPerson();
        p->SetNationId(nation->GetId());
        p->SetBaseCityId(4);
        p->SetBaseCityLink(capital);
        p->m_nFatherId = p->m_nMotherId = p->m_nSpouseId = -1;
        p->SetJob(job);
        return p;
    };
    CPerson* ruler = person(PERSON_JOB_RULER);
    // The icons show a person's tie to the holder of this post, so it is filled before the notices
    // are made.
    nation->SetPostHolder(CNation::POST_RULER, ruler);
    CPerson* spouse = person(PERSON_JOB_DEPENDANT);
    // The marriage is entered on the ruler's side alone; the spouse's own field stays -1, and the
    // icon must still appear.
    ruler->m_nSpouseId = spouse->GetId();
    CPerson* child = person(PERSON_JOB_ROYAL_FAMILY);
    // The tie to the mother is enough for the child's icon; the father stays -1.
    child->m_nMotherId = ruler->GetId();
    CPerson* brother = person(PERSON_JOB_OFFICER);
    // The ruler and his brother share a father id for which the test makes no person. Comparing
    // the ids has to be enough.
    ruler->m_nFatherId = 900;
    brother->m_nFatherId = 900;
    // Has the same job as the brother, so the missing father is what sets them apart. His mother
    // is -1 like the ruler's, and two equal -1 values must not count as kinship.
    CPerson* stranger = person(PERSON_JOB_OFFICER);
    const struct
    {
        CPerson* person;
        // The one family icon expected, or -1 for none.
        int icon;
    } cases[] = {{ruler, CDDDlgNotice::RULER_ID},
                 {spouse, CDDDlgNotice::SPOUSE_ID},
                 {child, CDDDlgNotice::CHILD_ID},
                 {brother, CDDDlgNotice::FAMILY_ID},
                 {stranger, -1}};
    for (const auto& c : cases)
    {
        CDDDlgNotice notice(PANEL, CPt2i(LEFT, TOP), CPt2i(0, 0), c.person, 0, nullptr, CPt2i(-1, -1), false, false);
        // Goes through the family icon ids, which must be consecutive, and checks both that the
        // expected icon is there and that the others are not.
        for (int id = CDDDlgNotice::RULER_ID; id <= CDDDlgNotice::FAMILY_ID; ++id)
            EXPECT_EQ(notice.GetSprite(id) != nullptr, id == c.icon) << c.person->GetId() << " icon " << id;
    }
}
// The shared card builder with caller-chosen ids: sets c .. c + 7, sprites d .. d + 7.
TEST_F(NoticeTest, BuildPersonCardUsesTheCallersIds)
{
    CDDDialog dialog(CPt2i(10, 20), DDDLG_TYPE_NOTICE, false);
    CPerson person(true);
    person.SetJob(PERSON_JOB_GOVERNOR);
    person.GetReward().m_nMilitaryRank = 2;
    // Two soldiers are enough for an icon: it is in column 1, checked below.
    person.StoreUnitType(6);
    person.StoreSoldierCount(2);
    person.SetCombatSkill(10); // grade 1
    // The numbers are the caller's: 60 is the portrait's sprite, 100 the first icon image set and
    // 200 the first icon sprite. The portrait's place is the dialog's corner plus the offset, (10
    // + 5, 20 + 6).
    CDDSprite* portrait = GAME_BuildPersonCard(&dialog, 50, 60, 100, 200, &person, CPt2i(5, 6));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(dialog.GetSprite(60), portrait);
    EXPECT_EQ(portrait->m_nX, 15);
    EXPECT_EQ(portrait->m_nY, 26);
    // All eight image sets are registered, including those whose icons this person does not get.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(dialog.GetImageSet(100 + i), nullptr) << i;
    ASSERT_NE(dialog.GetSprite(200), nullptr);
    EXPECT_EQ(dialog.GetSprite(200)->GetRow(), 1);
    ASSERT_NE(dialog.GetSprite(201), nullptr);
    EXPECT_EQ(dialog.GetSprite(201)->GetCol(), 5);
    ASSERT_NE(dialog.GetSprite(202), nullptr);
    EXPECT_EQ(dialog.GetSprite(202)->GetCol(), 1);
    EXPECT_EQ(dialog.GetSprite(202)->GetRow(), GAME_GetDivTypeIconIndex(6, 1));
    EXPECT_NE(dialog.GetSprite(203), nullptr);
    // The last four ids belong to the family icons. They stay unused for a person without family,
    // so the ids are fixed by kind of icon and not handed out in turn.
    for (int id = 204; id < 208; ++id)
        EXPECT_EQ(dialog.GetSprite(id), nullptr);
    // Without a person there is no card, and the caller gets a null pointer. New sprite ids keep
    // this call apart from the card above.
    EXPECT_EQ(GAME_BuildPersonCard(&dialog, 50, 61, 100, 210, nullptr, CPt2i(0, 0)), nullptr);
}

TEST_F(NoticeTest, MinimapFileNameFallsBackToTheDefault)
{
    std::string out;
    // No picture has been written yet, so the default name comes back. The function returns a name
    // and does not need the default file to exist.
    GAME_GetMinimapFileName("bttl_data_TerrainDataRiver", out);
    EXPECT_EQ(out, "Images\\bttl\\mapdata\\bttl_data_TerrainDataDefaultMinimap.bmp");
    std::filesystem::create_directories(m_Dir / "Images" / "bttl" / "mapdata");
    CMyImage image;
    ASSERT_EQ(image.Create(4, 4, 12, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_EQ(image.Save("Images\\bttl\\mapdata\\bttl_data_TerrainDataRiverMinimap.bmp"), S_OK);
    // The resolver may remember that the file was missing at the first call, so its cache is
    // emptied before the second look-up.
    CPathResolver::Get().ClearCache();
    GAME_GetMinimapFileName("bttl_data_TerrainDataRiver", out);
    EXPECT_EQ(out, "Images\\bttl\\mapdata\\bttl_data_TerrainDataRiverMinimap.bmp");
    // A terrain name that leaves the folder (even to come back to the same file) takes the default.
    GAME_GetMinimapFileName("..\\mapdata\\bttl_data_TerrainDataRiver", out);
    EXPECT_EQ(out, "Images\\bttl\\mapdata\\bttl_data_TerrainDataDefaultMinimap.bmp");
}
} // namespace
