// The battle chat's lines: at most 25 (the 26th removes the oldest and reuses its text-block id), the
// oldest removed every 2000 ms while the entry is closed (a first line stays that long), hidden with the
// cursor blinking every 500 ms while the entry is open; in a scene as text blocks 9..33 down the left.
#include "battlemode/BattleChat.h"

#include "engine/DDStaticScene.h"
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(BattleChatLines, TwentyFiveLinesTheOldestLeavesEveryTwoSecondsAndHidesUnderTheEntry)
{
    CBattleChatLines chat;
    DWORD dwNow = 1000;
    for (int i = 0; i < 26; ++i)
        chat.Add(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i)), dwNow);
    ASSERT_EQ(chat.GetLines().size(), CBattleChatLines::MAX_LINES);
    EXPECT_EQ(chat.GetLines().front().text, u"line b") << "the 26th removed the oldest";
    EXPECT_EQ(chat.GetLines().back().nId, CBattleChatLines::FIRST_LINE_ID) << "and took its id";

    // The entry open: hidden, nothing removed, the cursor toggles every 500 ms.
    chat.Step(dwNow, true);
    EXPECT_FALSE(chat.AreLinesShown());
    EXPECT_TRUE(chat.IsCursorShown());
    chat.Step(dwNow + 499, true);
    EXPECT_TRUE(chat.IsCursorShown());
    chat.Step(dwNow + 500, true);
    EXPECT_FALSE(chat.IsCursorShown());
    chat.Step(dwNow + 1000, true);
    EXPECT_TRUE(chat.IsCursorShown());
    dwNow += 5000;
    chat.Step(dwNow, true);
    EXPECT_EQ(chat.GetLines().size(), 25u);

    // Closed: shown, the oldest leaves now and then every 2000 ms.
    chat.Step(dwNow, false);
    EXPECT_TRUE(chat.AreLinesShown());
    EXPECT_FALSE(chat.IsCursorShown());
    EXPECT_EQ(chat.GetLines().size(), 24u);
    chat.Step(dwNow + 1999, false);
    EXPECT_EQ(chat.GetLines().size(), 24u);
    chat.Step(dwNow + 2000, false);
    EXPECT_EQ(chat.GetLines().size(), 23u);

    // A line alone stays 2000 ms.
    CBattleChatLines single;
    single.Add(u"hello", 50000);
    single.Step(51999, false);
    EXPECT_EQ(single.GetLines().size(), 1u);
    single.Step(52000, false);
    EXPECT_TRUE(single.GetLines().empty());
}

TEST(BattleChatLines, TheLinesAreTextBlocksOfTheScene)
{
    CDDStaticScene scene;
    CBattleChatLines chat;
    chat.Add(u"Host: one", 100);
    chat.Add(u"Guest: two", 100);
    chat.Step(100, false);
    chat.ShowOn(scene);
    const CTextBlock* first = scene.GetTextBlock(CBattleChatLines::FIRST_LINE_ID);
    const CTextBlock* second = scene.GetTextBlock(CBattleChatLines::FIRST_LINE_ID + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetText(), u"Host: one");
    EXPECT_EQ(second->GetPos(), CPt2i(CBattleChatLines::LINE_X, CBattleChatLines::LINE_HEIGHT));
    EXPECT_FALSE(first->IsHidden());

    chat.Step(2100, false); // the oldest leaves: its block goes, the other moves up
    chat.ShowOn(scene);
    EXPECT_EQ(scene.GetTextBlock(CBattleChatLines::FIRST_LINE_ID), nullptr);
    EXPECT_EQ(second->GetPos(), CPt2i(CBattleChatLines::LINE_X, 0));
    chat.Step(2200, true);
    chat.ShowOn(scene);
    EXPECT_TRUE(second->IsHidden()) << "hidden while the entry is open";
}

} // namespace
