// The chat entry of a network battle on a plain scene: the prompt, typing and its limits, Backspace into
// the prompt, Enter (sent only when not empty), the chat lines (at most 25, the oldest goes; shown while
// the entry is closed, one removed every two seconds).
#include "battlemode/BattleChat.h"

#include "engine/DDStaticScene.h"
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class BattleChatTest : public testing::Test
{
protected:
    void SetUp() override { m_Chat.Attach(); }
    // Types the characters; the last sent line (empty when none went).
    std::u16string Type(const std::string& strKeys)
    {
        std::u16string strSent;
        for (const char ch : strKeys)
        {
            std::u16string strLine;
            if (m_Chat.OnChar(static_cast<unsigned char>(ch), m_dwNow, strLine))
                strSent = strLine;
        }
        return strSent;
    }
    const CTextBlock* Block(int nId) const { return m_Scene.GetTextBlock(nId); }

    CDDStaticScene m_Scene;
    CBattleChat m_Chat{m_Scene};
    DWORD m_dwNow = 1000;
};

TEST_F(BattleChatTest, TheEntryLine)
{
    ASSERT_NE(Block(CBattleChat::ENTRY_TEXT_ID), nullptr);
    ASSERT_NE(Block(CBattleChat::CURSOR_TEXT_ID), nullptr);
    EXPECT_TRUE(Block(CBattleChat::ENTRY_TEXT_ID)->IsHidden());
    EXPECT_EQ(Block(CBattleChat::CURSOR_TEXT_ID)->GetText(), u"_");

    m_Chat.Open(u"Ana", m_dwNow);
    ASSERT_TRUE(m_Chat.IsActive());
    EXPECT_EQ(Block(CBattleChat::ENTRY_TEXT_ID)->GetText(), u"Ana: ");
    EXPECT_FALSE(Block(CBattleChat::CURSOR_TEXT_ID)->IsHidden());
    const int nCursorX = Block(CBattleChat::CURSOR_TEXT_ID)->GetX();
    // Tab, an accented letter and other control characters are not entered; Backspace removes.
    EXPECT_EQ(Type("hix\t\xE9\x01\b"), u"");
    EXPECT_EQ(m_Chat.GetEntryText(), u"Ana: hi");
    EXPECT_GT(Block(CBattleChat::CURSOR_TEXT_ID)->GetX(), nCursorX) << "the cursor follows the text";
    EXPECT_EQ(Type("\r"), u"Ana: hi");
    EXPECT_FALSE(m_Chat.IsActive());
    EXPECT_TRUE(Block(CBattleChat::ENTRY_TEXT_ID)->IsHidden());
    EXPECT_TRUE(Block(CBattleChat::CURSOR_TEXT_ID)->IsHidden());
    ASSERT_EQ(m_Chat.GetLineIds().size(), 1u);
    EXPECT_EQ(Block(m_Chat.GetLineIds()[0])->GetText(), u"Ana: hi");

    // Backspace erases into the prompt; Enter on the empty text closes without sending.
    m_Chat.Open(u"Ana", m_dwNow);
    EXPECT_EQ(Type("\b\b\b\b\b\b\n"), u"");
    EXPECT_FALSE(m_Chat.IsActive());
    EXPECT_EQ(m_Chat.GetLineIds().size(), 1u);

    // Typing stops at 255 characters, or where the line and its cursor would pass the screen's right
    // edge, whichever comes first.
    m_Chat.Open(u"Ana", m_dwNow);
    Type(std::string(300, 'x'));
    const size_t nLength = m_Chat.GetEntryText().size();
    EXPECT_LE(nLength, CBattleChat::MAX_CHARS);
    EXPECT_LT(nLength, 305u);
    EXPECT_LE(Block(CBattleChat::CURSOR_TEXT_ID)->GetX(), CBattleChat::SCREEN_RIGHT);
    Type("x");
    EXPECT_EQ(m_Chat.GetEntryText().size(), nLength);
}

TEST_F(BattleChatTest, TheLines)
{
    // Received lines while the entry is open stay hidden; once it closes they show one under another.
    m_Chat.Open(u"Ana", m_dwNow);
    m_Chat.AddLine(u"Bo: one", m_dwNow);
    m_Chat.AddLine(u"Bo: two", m_dwNow);
    m_Chat.Step(m_dwNow + 10);
    ASSERT_EQ(m_Chat.GetLineIds().size(), 2u);
    EXPECT_TRUE(Block(m_Chat.GetLineIds()[0])->IsHidden());
    Type("\r");
    ASSERT_EQ(m_Chat.GetLineIds().size(), 3u);
    m_Chat.Step(m_dwNow + 20);
    for (size_t i = 0; i < 3; ++i)
    {
        const CTextBlock* line = Block(m_Chat.GetLineIds()[i]);
        EXPECT_FALSE(line->IsHidden()) << i;
        EXPECT_EQ(line->GetX(), CBattleChat::LINE_X);
        EXPECT_EQ(line->GetY(), CBattleChat::LINE_SPACING * static_cast<int>(i));
    }
    // The oldest goes every two seconds (the first line came at m_dwNow).
    m_Chat.Step(m_dwNow + CBattleChat::LINE_LIFE_MS);
    ASSERT_EQ(m_Chat.GetLineIds().size(), 2u);
    EXPECT_EQ(Block(m_Chat.GetLineIds()[0])->GetText(), u"Bo: two");
    EXPECT_EQ(Block(CBattleChat::FIRST_LINE_ID), nullptr) << "its block is gone";

    // The 26th line removes the oldest; the ids stay within 9..33.
    for (int i = 0; i < 30; ++i)
        m_Chat.AddLine(u"Bo: " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), m_dwNow);
    ASSERT_EQ(m_Chat.GetLineIds().size(), static_cast<size_t>(CBattleChat::LINE_COUNT));
    for (const int nId : m_Chat.GetLineIds())
    {
        EXPECT_GE(nId, CBattleChat::FIRST_LINE_ID);
        EXPECT_LT(nId, CBattleChat::FIRST_LINE_ID + CBattleChat::LINE_COUNT);
    }
    EXPECT_EQ(Block(m_Chat.GetLineIds().back())->GetText(), u"Bo: d");
}
} // namespace
