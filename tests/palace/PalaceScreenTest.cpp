// The palace screen over sample campaign 0: its build, its tabs and their switching, the hover of the
// map, its queue, its closing and its results, and the map's events while it is open.
#include "PalaceFixture.h"

#include "campaign/WorldArmyList.h"
#include "palace/PalaceCityControlPage.h"
#include "palace/PalacePersonnelPage.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "ui/DlgHelp.h"

using namespace PalaceIds;

using PalaceScreenTest = PalaceTest;

namespace
{
// The exit tab has no case of its own and falls to the default. A new tab left out here would be
// compared with the exit's text without any warning.
const char* TooltipKey(int tab)
{
    switch (tab)
    {
    case TAB_PERSONNEL: return "LOCALTEXT_TOOLTIP_PLC_PERSONNEL";
    case TAB_CITY_CONTROL: return "LOCALTEXT_TOOLTIP_PLC_CITYCONTROL";
    case TAB_DIPLOMACY: return "LOCALTEXT_TOOLTIP_PLC_DIPLOMACY";
    case TAB_VISITORS: return "LOCALTEXT_TOOLTIP_PLC_VISITORS_GUESTS";
    case TAB_ARMY: return "LOCALTEXT_TOOLTIP_PLC_ARMY";
    case TAB_NATION_INFO: return "LOCALTEXT_TOOLTIP_PLC_NATIONINFO";
    default: return "LOCALTEXT_TOOLTIP_PLC_EXIT";
    }
}
} // namespace

TEST_F(PalaceScreenTest, TheRegistryOpensThePalaceInTheCapitalsArtOnItsInformationPage)
{
    // The registry is asked directly, so this also covers the entry that makes the palace. It
    // hands back the base type, and the cast below gives access to the members the checks need.
    std::unique_ptr<CDDDlgPalace> made = GAME_GetScreenRegistry().MakePalace(*m_pWorld, SPalaceRequest{});
    ASSERT_NE(made, nullptr);
    auto& palace = static_cast<CPalace&>(*made);
    EXPECT_EQ(palace.GetTypeId(), DDDLG_TYPE_PALACE);
    EXPECT_TRUE(palace.IsFullScreen());
    EXPECT_EQ(palace.m_pNation, m_Nations[0]);
    EXPECT_EQ(palace.m_pCapital, m_Nations[0]->GetCapital());
    EXPECT_EQ(palace.GetCivilization(), m_Nations[0]->GetCapital()->GetCivilization());
    // The exit is checked along with the six page tabs, although it has no page, since it shares
    // their button, Z and tooltip rules.
    for (int tab : {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_DIPLOMACY, TAB_VISITORS, TAB_ARMY, TAB_NATION_INFO, TAB_EXIT})
    {
        const CDDSprite* button = palace.GetSprite(tab);
        ASSERT_NE(button, nullptr) << tab;
        EXPECT_EQ(button->GetZ(), TAB_Z);
        // The tooltip of the tab's text (the sample texts give every tab one once the palace's land).
        EXPECT_EQ(button->GetToolTip() != nullptr, g_pLocalTextManager->GetTextBlockIndex(TooltipKey(tab)) >= 0) << tab;
    }
    EXPECT_EQ(palace.GetActiveTab(), TAB_NATION_INFO);
    EXPECT_FALSE(palace.GetMapPanel().IsShown());
    EXPECT_EQ(palace.GetChild(), nullptr) << "no help after the first visit";
    // The value -1 stands for no city. Opening the palace alone must not set either of the two
    // results.
    EXPECT_EQ(palace.m_nOpenCityId, -1);
    EXPECT_EQ(palace.m_nCentreCastleId, -1);
}

TEST_F(PalaceScreenTest, AMongolianCapitalGetsItsBitmapBackgroundAndACapitalLessNationNoPalace)
{
    CCastle* capital = m_Nations[0]->GetCapital();
    // The civilization is changed before the palace is made, because the palace takes its look
    // from the capital. The inner block ends that palace before the nation loses its capital.
    capital->SetStoredCivilization(7);
    {
        std::unique_ptr<CPalace> palace = Palace();
        ASSERT_NE(palace, nullptr);
        EXPECT_EQ(palace->GetCivilization(), 7);
    }
    m_Nations[0]->m_nCapitalId = -1;
    // Without a capital the maker returns null instead of a palace, so whoever calls it has to
    // check the result.
    EXPECT_EQ(PALACE_MakePalace(*m_pWorld, SPalaceRequest{}), nullptr);
}

TEST_F(PalaceScreenTest, TheHelpOpensByItselfOnTheFirstVisitOnlyAndOnF1)
{
    // The flag is cleared before the palace is made, since opening both reads it and sets it.
    g_pOptions->m_bPalaceVisited = false;
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(dynamic_cast<CDlgHelp*>(palace->GetChild()), nullptr);
    EXPECT_TRUE(g_pOptions->m_bPalaceVisited);
    // SetChild returns the former child and no longer owns it, so it has to be deleted here.
    delete palace->SetChild(nullptr);
    // The first palace is still alive at this point. The help stays away because of the flag in
    // the options, not because of anything the palace remembers.
    std::unique_ptr<CPalace> again = Palace();
    EXPECT_EQ(again->GetChild(), nullptr);
    Post(*again, WM_KEYDOWN, 'A');
    EXPECT_EQ(again->GetChild(), nullptr) << "keys other than F1 do nothing";
    Post(*again, WM_KEYDOWN, VK_F1);
    EXPECT_NE(dynamic_cast<CDlgHelp*>(again->GetChild()), nullptr);
}

TEST_F(PalaceScreenTest, TheActiveTabClickedAgainRebuildsItsPageFromTheFirstRow)
{
    std::unique_ptr<CPalace> palace = Palace();
    const CPt2i personnel = On(palace->GetSprite(TAB_PERSONNEL));
    // The press alone switches the page, with no release needed. The exit differs, as it waits for
    // the release.
    Press(*palace, personnel);
    ASSERT_EQ(palace->GetActiveTab(), TAB_PERSONNEL);
    EXPECT_TRUE(palace->GetMapPanel().IsShown());
    // The active tab is the same before and after the second press, so it cannot show whether
    // anything happened. The show count can, because each rebuild adds one.
    const int shown = palace->GetPage(TAB_PERSONNEL)->GetShowCount();
    // A scroll position and a selection are put in by hand so that their reset can be seen. Left
    // at their starting values, they would pass even if the press did nothing.
    palace->m_nFirstVisibleRow = 12;
    palace->m_SelectedRows = {3};
    Press(*palace, personnel);
    EXPECT_EQ(palace->GetActiveTab(), TAB_PERSONNEL);
    EXPECT_EQ(palace->GetPage(TAB_PERSONNEL)->GetShowCount(), shown + 1);
    EXPECT_EQ(palace->m_nFirstVisibleRow, 0);
    EXPECT_TRUE(palace->m_SelectedRows.empty());

    // Each tab shows its page alone; the map stands over the four list pages.
    struct SCase
    {
        int tab;
        bool map;
    };
    // The personnel page comes last because it is already open, so here it is reached by a real
    // switch from another page.
    for (const SCase& c : {SCase{TAB_CITY_CONTROL, true}, SCase{TAB_DIPLOMACY, true}, SCase{TAB_VISITORS, true},
                           SCase{TAB_ARMY, false}, SCase{TAB_NATION_INFO, false}, SCase{TAB_PERSONNEL, true}})
    {
        Press(*palace, On(palace->GetSprite(c.tab)));
        EXPECT_EQ(palace->GetActiveTab(), c.tab);
        EXPECT_EQ(palace->GetMapPanel().IsShown(), c.map) << c.tab;
        // All six pages are asked after each press, which catches an old page left showing as well
        // as a new one that stays hidden.
        for (int other : {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_DIPLOMACY, TAB_VISITORS, TAB_ARMY, TAB_NATION_INFO})
            EXPECT_EQ(palace->GetPage(other)->IsShown(), other == c.tab) << other;
    }
}

TEST_F(PalaceScreenTest, APageSwitchKeepsTheMapSelectionWhereAnEmptyMapClickClearsIt)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    const CDDSprite* marker = palace->GetSprite(CITY_MARKERS.Encode(city->GetId()));
    ASSERT_NE(marker, nullptr);
    // The count is taken after the page was opened, so the one extra showing below can only come
    // from the click on the city.
    const int shown = palace->GetPage(TAB_PERSONNEL)->GetShowCount();
    palace->m_nFirstVisibleRow = 12;
    Press(*palace, On(marker));
    EXPECT_EQ(palace->m_nSelectedCityId, city->GetId());
    EXPECT_EQ(palace->GetPage(TAB_PERSONNEL)->GetShowCount(), shown + 1) << "its rows follow the selection";
    // Another selection means another list, so the old position of 12 would point into rows that
    // may no longer exist.
    EXPECT_EQ(palace->m_nFirstVisibleRow, 0);
    // The marker is looked up again by its id, so the check does not depend on the sprite found
    // before the click.
    EXPECT_EQ(palace->GetSprite(CITY_MARKERS.Encode(city->GetId()))->GetRow(), 1) << "the selected look";
    // Choosing a city also gives the map that city's nation. The click on empty ground below takes
    // back both.
    EXPECT_EQ(palace->m_nMapNationId, m_Nations[0]->GetId());

    Press(*palace, On(palace->GetSprite(TAB_CITY_CONTROL)));
    EXPECT_EQ(palace->GetActiveTab(), TAB_CITY_CONTROL);
    EXPECT_EQ(palace->m_nSelectedCityId, city->GetId()) << "the switch kept the selection";

    // A click on the map where nothing is (the map's top-left corner) clears it.
    Press(*palace, CPt2i(CPalaceMapPanel::MAP_LEFT + 1, CPalaceMapPanel::MAP_TOP + 1));
    EXPECT_EQ(palace->m_nSelectedCityId, -1);
    EXPECT_EQ(palace->m_nMapNationId, -1);
}

TEST_F(PalaceScreenTest, TheHoverBoxComesAfterTheDelayStaysOnItselfAndGoesAfter)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    const int32_t id = city->GetId();
    const CDDSprite* marker = palace->GetSprite(CITY_MARKERS.Encode(id));
    const CDDSprite* box = palace->GetSprite(HOVER_BOXES.Encode(id));
    ASSERT_NE(box, nullptr);
    MoveTo(*palace, On(marker));
    // One frame lets the hover begin before the time is counted. After 599 ms the box is still
    // closed, and 2 ms more make 601, which passes the delay.
    Frame(*palace);
    Frame(*palace, 599);
    EXPECT_EQ(palace->m_nHoveredCityId, -1);
    EXPECT_TRUE(box->IsHidden());
    Frame(*palace, 2);
    EXPECT_EQ(palace->m_nHoveredCityId, id);
    EXPECT_FALSE(box->IsHidden());
    // The box stands left of and above the mouse; on it, it stays.
    EXPECT_LT(box->GetX(), On(marker).x);
    // The pointer leaves the marker here but lands on the box, which keeps the city hovered
    // however long it rests there.
    MoveTo(*palace, CPt2i(box->GetX() + 1, box->GetY() + 1));
    Frame(*palace, 5000);
    EXPECT_EQ(palace->m_nHoveredCityId, id);
    EXPECT_FALSE(box->IsHidden());
    // Off the map it goes at once.
    MoveTo(*palace, CPt2i(500, 500));
    // The move alone is not enough for the check. The hover is worked out in the frame, so one has
    // to run before the box is gone.
    Frame(*palace);
    EXPECT_EQ(palace->m_nHoveredCityId, -1);
    EXPECT_TRUE(box->IsHidden());

    // A governor's portrait in the governors' view: 30 ms.
    Press(*palace, On(palace->GetSprite(VIEW_GOVERNOR)));
    const CDDSprite* portrait = palace->GetSprite(GOVERNOR_PORTRAITS.Encode(id));
    ASSERT_NE(portrait, nullptr);
    ASSERT_FALSE(portrait->IsHidden());
    // The owner's flag stands on the portrait's point; the pointer rests where the portrait shows alone
    // (the placeholder pictures have one size).
    palace->GetSprite(GOVERNOR_MARKERS.Encode(id))->Show(false);
    MoveTo(*palace, On(portrait));
    Frame(*palace);
    // The same pattern with the shorter delay: 29 ms are too few, 31 are enough. The result is
    // again the city's id and not the governor's.
    Frame(*palace, 29);
    EXPECT_EQ(palace->m_nHoveredCityId, -1);
    Frame(*palace, 2);
    EXPECT_EQ(palace->m_nHoveredCityId, id);
}

TEST_F(PalaceScreenTest, TwoNoticesOfOneActionComeOneAfterTheOtherQuestionsFirst)
{
    std::unique_ptr<CPalace> palace = Palace();
    // The two notices go in first and the question last, so the order in which they come up must
    // be the queue's doing and not the order of arrival.
    palace->QueueTextNotice(20635);
    palace->QueueTextNotice(21165);
    auto question = std::make_unique<CDDDialog>(DDDLG_TYPE_CONFIRM);
    question->SetTag(21166);
    palace->QueueQuestion(std::move(question));
    Frame(*palace);
    ASSERT_NE(palace->GetChild(), nullptr);
    EXPECT_EQ(palace->GetChild()->GetTag(), 21166);
    Frame(*palace);
    EXPECT_EQ(palace->GetChild()->GetTag(), 21166) << "one child at a time";
    // A dialog leaves the queue when it is shown: three were put in, one is up, two wait.
    EXPECT_EQ(palace->GetQueue().GetCount(), 2);
    // Closing is only asked for here and is carried out by the next frame. The one after that
    // brings the next dialog, so a single frame would not be enough.
    palace->GetChild()->RequestClose();
    Frame(*palace); // closes the question
    Frame(*palace); // shows the next
    ASSERT_NE(dynamic_cast<CDDDlgNotice*>(palace->GetChild()), nullptr);
    EXPECT_EQ(palace->GetQueue().GetCount(), 1);
    // Waiting dialogs go with the palace.
}

TEST_F(PalaceScreenTest, TheExitClosesOnlyWhenReleasedOnIt)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    const CPt2i exit = On(palace->GetSprite(TAB_EXIT));
    // The press must change nothing by itself. Released away from the button it is forgotten, and
    // the page open before stays open.
    Press(*palace, exit);
    Release(*palace, CPt2i(500, 500));
    EXPECT_FALSE(palace->IsCloseRequested());
    EXPECT_EQ(palace->GetActiveTab(), TAB_PERSONNEL) << "the page stays when the press is taken off the button";
    Click(*palace, exit);
    EXPECT_TRUE(palace->IsCloseRequested());
    // Leaving by the exit names no city, so both results are still -1 as they were at the opening.
    EXPECT_EQ(palace->m_nOpenCityId, -1);
    EXPECT_EQ(palace->m_nCentreCastleId, -1);
}

TEST_F(PalaceScreenTest, OpeningBrowsingAndClosingLeaveTheCampaignsBytes)
{
    const std::vector<uint8_t> before = CampaignBytes();
    {
        // The palace lives only inside this block, so the bytes are compared after it is destroyed
        // and a change made while closing would show as well.
        std::unique_ptr<CPalace> palace = Palace();
        // The personnel tab stands at both ends of the list. The last press brings the map back
        // after the two pages without it, and the map's buttons and markers are needed next.
        for (int tab : {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_DIPLOMACY, TAB_VISITORS, TAB_ARMY, TAB_NATION_INFO,
                        TAB_PERSONNEL})
            Press(*palace, On(palace->GetSprite(tab)));
        // The nation view comes last, so the markers below are pressed in that view.
        for (int button : {OVERLAY_TRADE, OVERLAY_NATION, OVERLAY_TREATY, VIEW_CITY, VIEW_GOVERNOR, VIEW_ARMIES,
                           VIEW_NATION})
            Press(*palace, On(palace->GetSprite(button)));
        for (CCastle* city : m_pCampaign->GetCastles())
            if (const CDDSprite* marker = palace->GetSprite(CITY_MARKERS.Encode(city->GetId())))
            {
                Press(*palace, On(marker));
                MoveTo(*palace, On(marker));
                // The 700 ms are longer than the hover delay, so the city's box opens too and its
                // contents are covered by the comparison.
                Frame(*palace, 700);
            }
        Click(*palace, On(palace->GetSprite(TAB_EXIT)));
        EXPECT_TRUE(palace->IsCloseRequested());
    }
    EXPECT_EQ(CampaignBytes(), before);
}

// Sorting only looks: every header of the personnel and city-control pages, clicked twice (both orders)
// in each of the map's views, leaves the campaign's bytes as they were.
TEST_F(PalaceScreenTest, ClickingEveryHeaderOfBothListPagesLeavesTheCampaignsBytes)
{
    struct SPage
    {
        int tab, firstHeader, lastHeader;
    };
    // The headers of a page are taken as one range of ids with both ends included. Ids in it
    // without a sprite are passed over in the loop.
    const SPage pages[] = {
        {TAB_PERSONNEL, CPalacePersonnelPage::FIRST_HEADER, CPalacePersonnelPage::LAST_HEADER},
        {TAB_CITY_CONTROL, CPalaceCityControlPage::FIRST_HEADER, CPalaceCityControlPage::LAST_HEADER},
    };
    const std::vector<uint8_t> before = CampaignBytes();
    {
        std::unique_ptr<CPalace> palace = Palace();
        int clicked = 0;
        for (int view : {VIEW_NATION, VIEW_CITY, VIEW_GOVERNOR, VIEW_ARMIES})
            for (const SPage& page : pages)
            {
                // The tab goes before the view button because the button belongs to the map, which
                // has to be showing to take the press.
                Press(*palace, On(palace->GetSprite(page.tab)));
                Press(*palace, On(palace->GetSprite(view)));
                for (int id = page.firstHeader; id <= page.lastHeader; ++id)
                {
                    const CDDSprite* header = palace->GetSprite(id);
                    // Skipped headers are not counted, so the total below speaks only of headers
                    // that were really clicked.
                    if (!header || header->IsHidden())
                        continue;
                    Click(*palace, On(header));
                    Click(*palace, On(header));
                    ++clicked;
                }
            }
        // The count adds up over four views and two pages, with two clicks on a header counted
        // once. Without this lower bound, the byte comparison would also pass if no header had
        // been found at all.
        EXPECT_GE(clicked, 26) << "the headers of both pages were shown and clicked";
    }
    EXPECT_EQ(CampaignBytes(), before);
}

TEST_F(PalaceScreenTest, AnArmyRemovedWhileOpenLeavesNoMarkerAndNoListEntry)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    Press(*palace, On(palace->GetSprite(VIEW_ARMIES)));
    CWorldArmyList& armies = m_pCampaign->GetWorldArmies();
    ASSERT_GE(armies.GetCount(), 2);
    // The list counts from 1, so this is the first army and GetAt(count) is the last. Two armies
    // are needed so that one with a marker to compare can remain.
    CWorldArmy* army = armies.GetAt(1);
    CNation* nation = army->GetNation();
    ASSERT_NE(nation, nullptr);
    const int count = armies.GetCount();
    // The army is selected by its id beforehand, so the refresh has a selection to clear.
    palace->m_SelectedArmies = {army->m_nId};

    // The refresh takes the army out, draws the map without it and puts it back at the end. It
    // does not delete it, so the pointer stays good until the lines below.
    palace->RefreshAfterArmyRemoved(army);
    // Appended again at the end of both lists, as the map expects to find it.
    EXPECT_EQ(armies.GetCount(), count);
    EXPECT_EQ(armies.GetAt(count), army);
    EXPECT_TRUE(nation->GetWorldArmies().Contains(army));
    EXPECT_TRUE(palace->m_SelectedArmies.empty());
    EXPECT_EQ(palace->m_nSelectedWorldArmyId, -1);

    // The map completes the removal and deletes the army: nothing of the palace points at it.
    armies.Remove(army);
    // The army must leave both the campaign's list and the nation's before it is deleted, or one
    // of them would keep a pointer to freed memory.
    nation->GetWorldArmies().Remove(army);
    EXPECT_FALSE(armies.Contains(army));
    EXPECT_FALSE(nation->GetWorldArmies().Contains(army));
    delete army;
    // Markers count from 0 and the list from 1, so marker i belongs to GetAt(i + 1). With five
    // armies before, markers 0 to 3 remain and 4 must be missing.
    EXPECT_EQ(palace->GetSprite(ARMY_MARKERS.Encode(count - 1)), nullptr);
    for (int i = 0; i < count - 1; ++i)
    {
        if (const CDDSprite* marker = palace->GetSprite(ARMY_MARKERS.Encode(i)))
        {
            // The marker carries the army's id, which shows that the armies after the removed one
            // moved up together with their markers.
            EXPECT_EQ(marker->GetUserValue(), armies.GetAt(i + 1)->m_nId) << i;
        }
    }
    // The map is shown again, pressed at points 30 pixels apart and hovered for 700 ms, all after
    // the army was deleted. Anything that still used the old pointer would be touched here.
    palace->GetMapPanel().ShowMapPanel(true);
    for (int i = 0; i < count + 1; ++i)
        Press(*palace, CPt2i(50 + 30 * i, 100));
    Frame(*palace, 700);
}

TEST_F(PalaceScreenTest, APersonWhoDiedWhileOpenIsShownAgainFromTheModel)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    Press(*palace, On(palace->GetSprite(VIEW_GOVERNOR)));
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    CPerson* governor = city->GetGovernor();
    ASSERT_NE(governor, nullptr);
    // The governor is put on the waiting transfer by hand, so the refresh has to drop an entry
    // that points to a dead person.
    palace->m_PersonsToTransfer = {governor};
    const int shown = palace->GetPage(TAB_PERSONNEL)->GetShowCount();
    governor->Die(0, -1, false);
    // The open page is kept and shown once more, which the show count proves, since the active tab
    // looks the same either way.
    palace->RefreshAfterPersonDied();
    EXPECT_EQ(palace->GetActiveTab(), TAB_PERSONNEL);
    EXPECT_EQ(palace->GetPage(TAB_PERSONNEL)->GetShowCount(), shown + 1);
    EXPECT_TRUE(palace->m_PersonsToTransfer.empty());
    // His portrait still answers the pointer (the owner's flag over it set aside).
    palace->GetSprite(GOVERNOR_MARKERS.Encode(city->GetId()))->Show(false);
    MoveTo(*palace, On(palace->GetSprite(GOVERNOR_PORTRAITS.Encode(city->GetId()))));
    Frame(*palace);
    // 40 ms are past the portrait's short delay of 30. The hover must still find the city although
    // its governor has died.
    Frame(*palace, 40);
    EXPECT_EQ(palace->m_nHoveredCityId, city->GetId());
    // No icon of the portraits made before stays behind without its portrait.
    for (const auto& [id, sprite] : palace->GetSpriteMap())
        EXPECT_FALSE(id >= 3000000 && !sprite->GetParent()) << id;
}

TEST_F(PalaceScreenTest, ARequestedPageOpensFirst)
{
    struct SCase
    {
        int32_t firstPage;
        int tab;
        bool map;
    };
    // The exit has a tab but no page, so asking for it falls back to the nation's information just
    // as -1 and the unknown 99 do.
    for (const SCase& c : {SCase{TAB_CITY_CONTROL, TAB_CITY_CONTROL, true}, SCase{TAB_ARMY, TAB_ARMY, false},
                           SCase{-1, TAB_NATION_INFO, false}, SCase{TAB_EXIT, TAB_NATION_INFO, false},
                           SCase{99, TAB_NATION_INFO, false}})
    {
        SPalaceRequest request;
        request.firstPage = c.firstPage;
        std::unique_ptr<CDDDlgPalace> palace = PALACE_MakePalace(*m_pWorld, request);
        ASSERT_NE(palace, nullptr);
        EXPECT_EQ(static_cast<CPalace&>(*palace).GetActiveTab(), c.tab) << c.firstPage;
        // The map must follow the page that really opened: the city page brings it up, while the
        // army page and the fallback leave it hidden.
        EXPECT_EQ(static_cast<CPalace&>(*palace).GetMapPanel().IsShown(), c.map) << c.firstPage;
    }
}
