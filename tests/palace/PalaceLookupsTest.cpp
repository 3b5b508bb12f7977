// The palace's pure pieces: the look-ups by civilisation, the hover decision and the dialog queue.
#include "palace/Palace.h"
#include "palace/PalaceDialogQueue.h"
#include "palace/PalaceLookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PalaceLookups, FileNamesFollowTheCapitalsCivilisation)
{
    struct SCase
    {
        int civilization;
        const char* background;
        const char* personnelTab;
        const char* table;
    };
    const SCase cases[] = {
        {1, "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_Rome.jpg", "images\\wrld\\dlgpalace_btn_EmpireRome.bmp",
         "images\\wrld\\dlgpalace_icon_TableRome.bmp"},
        {6, "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_China.jpg", "images\\wrld\\dlgpalace_btn_EmpireChina.bmp",
         "images\\wrld\\dlgpalace_icon_TableChina.bmp"},
        // Mongolia's background alone is a bitmap.
        {7, "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_Mongolia.bmp", "images\\wrld\\dlgpalace_btn_EmpireMongolia.bmp",
         "images\\wrld\\dlgpalace_icon_TableMongolia.bmp"},
        {8, "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_Gaul.jpg", "images\\wrld\\dlgpalace_btn_EmpireGaul.bmp",
         "images\\wrld\\dlgpalace_icon_TableGaul.bmp"},
        // An unknown civilisation gives empty names: the dialog shows its placeholder.
        {0, "", "", ""},
        {9, "", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.civilization);
        EXPECT_EQ(PALACE_GetBackgroundFile(c.civilization), c.background);
        EXPECT_EQ(PALACE_GetEmpireButtonFile(c.civilization), c.personnelTab);
        EXPECT_EQ(PALACE_GetTableIconFile(c.civilization), c.table);
    }
    EXPECT_EQ(PALACE_GetGuestButtonFile(2), "images\\wrld\\dlgpalace_btn_GuestCarthage.bmp");
    EXPECT_EQ(PALACE_GetIntelligenceButtonFile(3), "images\\wrld\\dlgpalace_btn_IntelligencePersia.bmp");
    EXPECT_EQ(PALACE_GetArmyButtonFile(4), "images\\wrld\\dlgpalace_btn_ArmyEgypt.bmp");
    EXPECT_EQ(PALACE_GetCitiesButtonFile(5), "images\\wrld\\dlgpalace_btn_CitiesIndia.bmp");
    EXPECT_EQ(PALACE_GetInfoButtonFile(7), "images\\wrld\\dlgpalace_btn_InfoMongolia.bmp");
    EXPECT_EQ(PALACE_GetExitButtonFile(), "images\\wrld\\dlgpalace_btn_Exit.bmp");
    EXPECT_EQ(PALACE_GetCivilizationName(7), "Mongolia");
    EXPECT_EQ(PALACE_GetCivilizationName(-1), "");
}

TEST(PalaceHover, TheBoxComesAfterTheDelayOfWhatIsUnderTheMouse)
{
    // City 7's sprites: the city sprite, its marker, its hover box, the governor's portrait and marker.
    struct SCase
    {
        int sprite;
        DWORD elapsed;
        int32_t previous;
        int32_t expected;
    };
    const SCase cases[] = {
        {52545 + 7, 599, -1, -1},  // a marker: not yet
        {52545 + 7, 600, -1, -1},  // more than 600 ms
        {52545 + 7, 601, -1, 7},
        {52044 + 7, 601, -1, 7},   // the city sprite
        {157058 + 7, 599, -1, -1}, // the governor's marker waits as long as the city's
        {157058 + 7, 601, -1, 7},
        {106555 + 7, 29, -1, -1},  // a governor's portrait: 30 ms
        {106555 + 7, 31, -1, 7},
        {53047 + 7, 0, 7, 7},      // on the box itself it stays
        {53047 + 3, 5000, -1, -1}, // (and stays gone)
        {-1, 5000, 7, -1},         // nothing under the mouse
        {9, 5000, 7, -1},          // another sprite (a tab)
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sprite << " after " << c.elapsed);
        EXPECT_EQ(PALACE_HoveredCity(c.sprite, c.elapsed, c.previous), c.expected);
    }
}

TEST(PalaceIds, NoTwoKindsShareAnId)
{
    const auto& entries = PALACE_IdPlan().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_FALSE(entries[i].range.Overlaps(entries[j].range)) << entries[i].strName << " / " << entries[j].strName;
}

namespace
{
std::unique_ptr<CDDDialog> Tagged(int tag)
{
    auto dialog = std::make_unique<CDDDialog>(DDDLG_TYPE_NOTICE);
    dialog->SetTag(tag);
    return dialog;
}
} // namespace

TEST(PalaceDialogQueue, QuestionsGoFirstNoticesLastEachInTheOrderTheyCame)
{
    CPalaceDialogQueue queue;
    queue.PushNotice(Tagged(1));
    queue.PushQuestion(Tagged(10));
    queue.PushNotice(Tagged(2));
    queue.PushQuestion(Tagged(11));
    queue.PushNotice(nullptr); // nothing to wait
    std::vector<int> order;
    while (std::unique_ptr<CDDDialog> next = queue.Pop())
        order.push_back(next->GetTag());
    EXPECT_EQ(order, (std::vector<int>{10, 11, 1, 2}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(PalaceDialogQueue, OneChildAtATime)
{
    CDDDialog owner(DDDLG_TYPE_PALACE);
    CPalaceDialogQueue queue;
    queue.PushNotice(Tagged(1));
    queue.PushNotice(Tagged(2));
    ASSERT_TRUE(queue.ShowNext(owner));
    EXPECT_EQ(owner.GetChild()->GetTag(), 1);
    EXPECT_FALSE(queue.ShowNext(owner)) << "the second waits while the first is open";
    EXPECT_EQ(queue.GetCount(), 1);
    delete owner.SetChild(nullptr);
    ASSERT_TRUE(queue.ShowNext(owner));
    EXPECT_EQ(owner.GetChild()->GetTag(), 2);
    queue.PushNotice(Tagged(3)); // deleted with the queue
}
