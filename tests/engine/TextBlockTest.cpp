// Text blocks, the id map of text blocks and the owning list.
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(TextBlock, StartsAsATextRenderObject)
{
    // -1 stands for no font and no id yet, so 0 stays usable as a real value for both.
    CTextBlock block;
    EXPECT_EQ(block.m_dwFlags, DDRO_TEXT);
    EXPECT_FALSE(block.IsSprite());
    EXPECT_EQ(block.m_nFont, -1);
    EXPECT_EQ(block.m_nAlignment, TEXTBLOCK_ALIGN_LEFT);
    EXPECT_EQ(block.m_nID, -1);
    EXPECT_FLOAT_EQ(block.m_fOpacity, 1.0f);
    EXPECT_EQ(block.GetTextLength(), 0);
    EXPECT_TRUE(block.GetTag().empty());
}

TEST(TextBlock, TextsAndTags)
{
    CTextBlock block;
    block.SetText(u"Two\nlines");
    EXPECT_EQ(block.GetText(), u"Two\nlines");
    // The line break counts as one character: 3 + 1 + 5 = 9.
    EXPECT_EQ(block.GetTextLength(), 9);
    // Narrow texts are Windows-1252.
    block.SetTextAnsi("5 \x80 \xE9");
    // 0x80 is where Windows-1252 departs from Latin-1, so bytes merely widened to 16 bits would
    // fail here; 0xE9 has the same value in both.
    EXPECT_EQ(block.GetText(), u"5 \u20AC \u00E9");
    block.SetText(static_cast<const char16_t*>(nullptr));
    // A null text empties the block: the length falls from 5 to 0.
    EXPECT_EQ(block.GetTextLength(), 0);
    block.SetTextAnsi(nullptr);
    EXPECT_EQ(block.GetTextLength(), 0);
    block.SetTag(u"MENU_NEW_UP");
    EXPECT_EQ(block.GetTag(), u"MENU_NEW_UP");

    block.m_nFont = 3;
    block.m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
    block.m_dwFlags |= DDRO_HIDDEN;
    block.Reset();
    EXPECT_EQ(block.m_dwFlags, DDRO_TEXT);
    EXPECT_EQ(block.m_nFont, -1);
    EXPECT_EQ(block.m_nAlignment, 0);
    EXPECT_TRUE(block.GetTag().empty());
    EXPECT_TRUE(block.GetText().empty());
}

TEST(TextBlock, CopyFromTakesEverythingButTheOpacity)
{
    CTextBlock source;
    source.m_nAlignment = TEXTBLOCK_ALIGN_RIGHT;
    source.m_nFont = 20;
    source.SetTag(u"TOOLTIP_SAVE");
    source.SetText(u"Save");
    source.m_dwFlags = DDRO_TEXT | DDRO_HIDDEN;
    source.m_nHeight = 30;
    source.m_nWidth = 200;
    source.m_nID = 12;
    source.m_nX = 5;
    source.m_nY = 6;
    source.m_nZ = 2000;
    source.m_fOpacity = 0.25f;

    CTextBlock copy;
    // Three different opacities tell the outcomes apart: 0.25 would mean the value was copied, 0.5
    // that it was left alone; the expected 1.0 means CopyFrom sets it back to the default.
    copy.m_fOpacity = 0.5f;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.m_nAlignment, TEXTBLOCK_ALIGN_RIGHT);
    EXPECT_EQ(copy.m_nFont, 20);
    EXPECT_EQ(copy.GetTag(), u"TOOLTIP_SAVE");
    EXPECT_EQ(copy.GetText(), u"Save");
    EXPECT_EQ(copy.m_dwFlags, DDRO_TEXT | DDRO_HIDDEN);
    // Right and bottom come from position plus size: 5 + 200 = 205 and 6 + 30 = 36.
    EXPECT_EQ(copy.GetRect(), CRect(5, 6, 205, 36));
    EXPECT_EQ(copy.m_nID, 12);
    EXPECT_EQ(copy.m_nZ, 2000);
    EXPECT_FLOAT_EQ(copy.m_fOpacity, 1.0f);
    // Copying a block onto itself keeps it.
    copy.CopyFrom(copy);
    // A copy that cleared the target before reading the source would lose the text here.
    EXPECT_EQ(copy.GetText(), u"Save");
}

// The caller owns the returned block until it hands it to a map or list.
CTextBlock* NewBlock(int id, const char16_t* text)
{
    auto* block = new CTextBlock();
    block->m_nID = id;
    block->SetText(text);
    return block;
}

TEST(TextBlockMap, KeysBlocksByIdInAscendingOrder)
{
    CTextBlockMap map;
    // Add returns the block it pushed out, or null when the id was free.
    EXPECT_EQ(map.Add(NewBlock(30, u"c")), nullptr);
    EXPECT_EQ(map.Add(NewBlock(10, u"a")), nullptr);
    EXPECT_EQ(map.Add(NewBlock(20, u"b")), nullptr);
    EXPECT_EQ(map.Add(nullptr), nullptr);
    std::vector<int> ids;
    for (const auto& [id, block] : map)
        ids.push_back(block->m_nID);
    // Added as 30, 10, 20 but walked in id order; the null added above left no entry.
    EXPECT_EQ(ids, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(map.Find(20)->GetText(), u"b");
    EXPECT_EQ(map.Find(99), nullptr);

    // A repeated id replaces the earlier block, which goes back to the caller.
    std::unique_ptr<CTextBlock> displaced(map.Add(NewBlock(20, u"B")));
    ASSERT_NE(displaced, nullptr);
    EXPECT_EQ(displaced->GetText(), u"b");
    EXPECT_EQ(map.Find(20)->GetText(), u"B");
    CTextBlock* same = map.Find(20);
    // Adding the block already stored under its id must not report it as displaced, or a caller
    // deleting the result would free a block the map still holds.
    EXPECT_EQ(map.Add(same), nullptr);
    EXPECT_EQ(map.GetCount(), 3);

    // Remove takes the block out without deleting it.
    std::unique_ptr<CTextBlock> removed(map.Remove(10));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(map.Remove(10), nullptr);
    EXPECT_EQ(map.GetCount(), 2);

    // Emptying without deleting leaves the blocks to their owner.
    std::unique_ptr<CTextBlock> kept(map.Find(30));
    std::unique_ptr<CTextBlock> kept2(map.Find(20));
    map.DeleteAll(false);
    EXPECT_EQ(map.GetCount(), 0);
    // Reading the text after the map was emptied shows that the block is still alive.
    EXPECT_EQ(kept->GetText(), u"c");

    EXPECT_EQ(map.Add(NewBlock(1, u"x")), nullptr);
    EXPECT_EQ(map.Add(NewBlock(2, u"y")), nullptr);
    map.DeleteAll(true); // the sanitizer reports the blocks if they were not deleted
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(TextBlockList, OwnsItsBlocks)
{
    auto* list = new CTextBlockList();
    list->Add(NewBlock(1, u"one"));
    list->Add(NewBlock(1, u"same id"));
    list->Add(nullptr);
    // Unlike the map, the list keeps both blocks with id 1, in the order added, and skips the
    // null: three calls, two entries.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetAt(1)->GetText(), u"same id");
    delete list; // deletes both blocks
}
} // namespace
