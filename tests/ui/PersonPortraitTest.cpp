// Person portraits with their icons: one table over rank, relation and size, the picture names of the
// sizes (with the short path's placeholder), and the ghost.
#include "shell/ShellFixture.h"
#include "support/CapturedLog.h"
#include "support/RoyalCourt.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/GameHelpers.h"
#include "ui/Lists.h"
#include "ui/PersonPortrait.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int SETS = 100;
constexpr int SPRITES = 200;
constexpr int STARS = SPRITES, JOB = SPRITES + 1, UNIT = SPRITES + 2, MOOD = SPRITES + 3, RULER = SPRITES + 4;

using PersonPortrait = ShellTest;

// A portrait sprite (id 10, a placeholder picture) at (100, 100).
CDDSprite* Portrait(CDDDialog& dialog)
{
    return dialog.NewSprite2(dialog.NewImageSet("images\\none.bmp", 1, 1, 1, false), 10, 100, 100, 20);
}

// Rank level -> the stars' row (none below 1, five stars from 5 on).
TEST_F(PersonPortrait, StarsByRankLevel)
{
    struct Case
    {
        int level;
        int row; // -1: no stars
    };
    for (const Case c : {Case{0, -1}, Case{1, 0}, Case{5, 4}, Case{7, 4}})
        for (EUiPortraitSize size : {EUiPortraitSize::Big, EUiPortraitSize::Mini})
        {
            CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
            CPerson person(true);
            person.GetReward().m_nMilitaryRank = c.level;
            CDDSprite* portrait = Portrait(dialog);
            ASSERT_NE(portrait, nullptr);
            UI_DecoratePortrait(&dialog, portrait, &person, SUiPortraitSite{size, SETS, SPRITES});
            const CDDSprite* stars = dialog.GetSprite(STARS);
            EXPECT_EQ(stars != nullptr, c.row >= 0) << c.level;
            if (stars)
            {
                EXPECT_EQ(stars->GetRow(), c.row) << c.level;
            }
        }
}

// The relation icon through the ruler family: ruler, spouse (before child: she is the child's mother),
// child, another member, none for an outsider or a person without a nation.
TEST_F(PersonPortrait, RelationToTheRuler)
{
    rt::RoyalCourt court;
    CPerson stateless(true);
    struct Case
    {
        CPerson* person;
        int icon; // 0 ruler .. 3 other member, -1 none
    };
    for (const Case c : {Case{court.ruler, 0}, Case{court.spouse, 1}, Case{court.child, 2}, Case{court.brother, 3},
                         Case{court.outsider, -1}, Case{&stateless, -1}})
        for (EUiPortraitSize size : {EUiPortraitSize::Big, EUiPortraitSize::Mini})
        {
            CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
            CDDSprite* portrait = Portrait(dialog);
            UI_DecoratePortrait(&dialog, portrait, c.person, SUiPortraitSite{size, SETS, SPRITES});
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(dialog.GetSprite(RULER + i) != nullptr, i == c.icon) << c.person->GetId() << " icon " << i;
            if (c.icon >= 0)
            {
                EXPECT_EQ(dialog.GetSprite(RULER + c.icon)->GetPos(), CPt2i(102, 102));
            }
        }
}

// Each size at its offsets; the unit type on big portraits only, kept hidden when the site shows it on
// hover; the tiny portrait has the mood alone.
TEST_F(PersonPortrait, EachSizeAtItsOffsets)
{
    struct Case
    {
        EUiPortraitSize size;
        CPt2i stars, job, mood;
        bool unit;
    };
    for (const Case c : {Case{EUiPortraitSize::Big, {5, 53}, {46, 3}, {0, 6}, true},
                         Case{EUiPortraitSize::Mini, {1, 26}, {24, 1}, {0, 0}, false}})
    {
        CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
        CPerson person(true);
        person.GetReward().m_nMilitaryRank = 2;
        person.SetJob(PERSON_JOB_GOVERNOR);
        person.StoreUnitType(2);
        person.StoreSoldierCount(40);
        CDDSprite* portrait = Portrait(dialog);
        UI_DecoratePortrait(&dialog, portrait, &person, SUiPortraitSite{c.size, SETS, SPRITES, true, true});
        ASSERT_NE(dialog.GetSprite(STARS), nullptr);
        EXPECT_EQ(dialog.GetSprite(STARS)->GetPos(), CPt2i(100 + c.stars.x, 100 + c.stars.y));
        ASSERT_NE(dialog.GetSprite(JOB), nullptr);
        EXPECT_EQ(dialog.GetSprite(JOB)->GetPos(), CPt2i(100 + c.job.x, 100 + c.job.y));
        EXPECT_EQ(dialog.GetSprite(JOB)->GetCol(), GAME_GetJobIconIndex(PERSON_JOB_GOVERNOR));
        ASSERT_NE(dialog.GetSprite(MOOD), nullptr);
        EXPECT_EQ(dialog.GetSprite(MOOD)->GetPos(), CPt2i(100 + c.mood.x, 100 + c.mood.y));
        const CDDSprite* unit = dialog.GetSprite(UNIT);
        EXPECT_EQ(unit != nullptr, c.unit);
        if (unit)
        {
            EXPECT_EQ(unit->GetPos(), CPt2i(92, 175));
            EXPECT_TRUE(unit->IsHidden());
            EXPECT_TRUE(unit->m_bKeepHidden);
        }
    }
    CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CPerson person(true);
    person.GetReward().m_nMilitaryRank = 3;
    CDDSprite* portrait = Portrait(dialog);
    UI_DecoratePortrait(&dialog, portrait, &person, SUiPortraitSite{EUiPortraitSize::Tiny, SETS, SPRITES});
    EXPECT_EQ(dialog.GetSprite(STARS), nullptr);
    EXPECT_EQ(dialog.GetSprite(JOB), nullptr);
    ASSERT_NE(dialog.GetSprite(MOOD), nullptr);
    EXPECT_EQ(dialog.GetSprite(MOOD)->GetPos(), CPt2i(100, 100));
    // Without mood asked for, no mood.
    CDDDialog plain(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CDDSprite* bare = Portrait(plain);
    UI_DecoratePortrait(&plain, bare, &person, SUiPortraitSite{EUiPortraitSize::Mini, SETS, SPRITES, false});
    EXPECT_EQ(plain.GetSprite(MOOD), nullptr);
    // The civil reward's hidden portrait: the mood's cell column 2, row 5.
    CDDDialog reward(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    SUiPortraitSite hidden{EUiPortraitSize::Big, SETS, SPRITES};
    hidden.hiddenMood = true;
    UI_DecoratePortrait(&reward, Portrait(reward), &person, hidden);
    ASSERT_NE(reward.GetSprite(MOOD), nullptr);
    EXPECT_EQ(reward.GetSprite(MOOD)->GetCol(), 2);
    EXPECT_EQ(reward.GetSprite(MOOD)->GetRow(), 5);
}

TEST_F(PersonPortrait, PictureNamesOfTheSizes)
{
    EXPECT_EQ(UI_PortraitPicture("images\\portraits\\rome\\p01.bmp", EUiPortraitSize::Big),
              "images\\portraits\\rome\\p01.bmp");
    EXPECT_EQ(UI_PortraitPicture("images\\portraits\\rome\\p01.bmp", EUiPortraitSize::Mini),
              "images\\portraits\\rome\\p01Mini.bmp");
    EXPECT_EQ(UI_PortraitPicture("images\\portraits\\rome\\p01.bmp", EUiPortraitSize::Tiny),
              "images\\portraits\\rome\\p01Tiny.bmp");
    EXPECT_EQ(UI_PortraitPicture("x.bmp", EUiPortraitSize::Mini), "xMini.bmp");
    EXPECT_EQ(UI_PortraitPicture(".bmp", EUiPortraitSize::Mini), "Mini.bmp");
}

// A path shorter than its extension would have been cut before its start: the placeholder and a log.
TEST_F(PersonPortrait, AShortPathGivesThePlaceholder)
{
    for (const char* path : {"", "a", "abc"})
    {
        rt::CapturedLog log;
        EXPECT_EQ(UI_PortraitPicture(path, EUiPortraitSize::Mini), "") << path;
        EXPECT_TRUE(log.Contains(std::string("UI_PortraitPicture - portrait path \"") + path +
                                 "\" is shorter than its extension\n"));
    }
    EXPECT_EQ(UI_PortraitPicture(nullptr, EUiPortraitSize::Tiny), "");
}

// One image set per person and size, loaded once; the mini and tiny sets have two cells.
TEST_F(PersonPortrait, OneImageSetPerPersonAndSize)
{
    CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CPerson person(true);
    person.SetId(7);
    EXPECT_EQ(UI_PortraitImageSet(&dialog, &person, EUiPortraitSize::Mini, 50042), 50049);
    const CDDImageSet* mini = dialog.GetImageSet(50049);
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(UI_PortraitImageSet(&dialog, &person, EUiPortraitSize::Mini, 50042), 50049);
    EXPECT_EQ(dialog.GetImageSet(50049), mini);
    EXPECT_EQ(UI_PortraitImageSet(&dialog, &person, EUiPortraitSize::Tiny, 41), 48);
    EXPECT_NE(dialog.GetImageSet(48), nullptr);
    EXPECT_EQ(UI_PortraitImageSet(&dialog, nullptr, EUiPortraitSize::Tiny, 41), -1);
}

TEST_F(PersonPortrait, TheGhostIsHalfOpaque)
{
    CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CDDSprite* portrait = Portrait(dialog);
    UI_ShowPortraitAsGhost(portrait, true);
    EXPECT_TRUE(GAME_IsSpriteTranslucent(portrait));
    EXPECT_FLOAT_EQ(portrait->GetOpacity(), 0.5f);
    UI_ShowPortraitAsGhost(portrait, false);
    EXPECT_FALSE(GAME_IsSpriteTranslucent(portrait));
    EXPECT_FLOAT_EQ(portrait->GetOpacity(), 1.0f);
}

// The arriving marker: made only when first shown, at the site's offset one above the portrait, shown
// and hidden with it while the person is on the way, kept hidden when he is not; the red cross lies over
// the portrait, one above it.
TEST_F(PersonPortrait, TheArrivingMarkerAndTheRedCrossLieOverThePortrait)
{
    CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CDDSprite* portrait = Portrait(dialog);
    EXPECT_EQ(UI_ShowArrivingMarker(&dialog, portrait, 77, 153110, CPt2i(5, 45), false), nullptr);
    EXPECT_EQ(dialog.GetSprite(77), nullptr);

    CDDSprite* marker = UI_ShowArrivingMarker(&dialog, portrait, 77, 153110, CPt2i(5, 45), true);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetPos(), portrait->GetPos() + CPt2i(5, 45));
    EXPECT_EQ(marker->GetZ(), portrait->GetZ() + 1);
    EXPECT_NE(dialog.GetImageSet(153110), nullptr);
    EXPECT_FALSE(marker->IsHidden());
    portrait->Show(false);
    EXPECT_TRUE(marker->IsHidden());
    portrait->Show(true);
    EXPECT_FALSE(marker->IsHidden());

    EXPECT_EQ(UI_ShowArrivingMarker(&dialog, portrait, 77, 153110, CPt2i(5, 45), false), marker);
    EXPECT_TRUE(marker->IsHidden());
    portrait->Show(true); // no longer on the way: showing the portrait leaves the marker hidden
    EXPECT_TRUE(marker->IsHidden());

    CDDSprite* cross = UI_PlaceRedCross(&dialog, portrait, 78, 153107);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->GetPos(), portrait->GetPos());
    EXPECT_EQ(cross->GetZ(), portrait->GetZ() + 1);
    EXPECT_FALSE(cross->IsHidden());
    EXPECT_EQ(UI_PlaceRedCross(&dialog, portrait, 78, 153107), cross);
    EXPECT_EQ(UI_PlaceRedCross(&dialog, nullptr, 79, 153107), nullptr);
}

// The hover highlight shows the children kept hidden (the unit type of a big portrait) only while the
// mouse is over a portrait whose id lies in the range, and hides them again when it leaves.
TEST_F(PersonPortrait, TheHoverHighlightShowsKeptHiddenChildrenOfTheRangeOnly)
{
    CDDDialog dialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false);
    CDDImageSet* set = dialog.NewImageSet("images\\none.bmp", 1, 1, 1, false);
    CDDSprite* inRange = dialog.NewSprite2(set, 157608, 100, 100, 20);
    CDDSprite* outside = dialog.NewSprite2(set, 157607, 200, 100, 20);
    CDDSprite* unitType = dialog.NewChildSprite2(inRange, set, 1, -8, 75, 1);
    CDDSprite* outsideChild = dialog.NewChildSprite2(outside, set, 2, 0, 0, 1);
    for (CDDSprite* child : {unitType, outsideChild})
    {
        child->m_bKeepHidden = true;
        child->Show(false);
    }
    CUiHoverHighlight highlight(157608, 308128);
    highlight.Update(dialog, CPt2i(101, 101));
    EXPECT_EQ(highlight.GetHighlightedId(), 157608);
    EXPECT_FALSE(unitType->IsHidden());
    highlight.Update(dialog, CPt2i(201, 101));
    EXPECT_EQ(highlight.GetHighlightedId(), 157607);
    EXPECT_TRUE(unitType->IsHidden());
    EXPECT_TRUE(outsideChild->IsHidden()); // outside the range: nothing shows
    highlight.Update(dialog, CPt2i(101, 101));
    highlight.Update(dialog, CPt2i(500, 500));
    EXPECT_EQ(highlight.GetHighlightedId(), -1);
    EXPECT_TRUE(unitType->IsHidden());
}
} // namespace
