// Pages described as tables: the label and value blocks UI_BuildPage makes from a table of rows, on a
// dialog and on a scene.
#include "base/StrToIntMap.h"
#include "engine/DDDialog.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/gamedefs.h"
#include "ui/PageTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A text catalogue of three keys for the test's scope: "TITLE" (font 3), "NAME" (font 4, width 120) and
// "AGE" (font 5); "MISSING" is not in it.
class PageTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSaved = g_pLocalTextManager;
        g_pLocalTextManager = &m_Texts;
        m_Keys.Set("TITLE", 1);
        m_Keys.Set("NAME", 2);
        m_Keys.Set("AGE", 3);
        m_Texts.SetTagMap(&m_Keys);
        Define(1, u"Ruler", 3, 0);
        Define(2, u"Name", 4, 120);
        Define(3, u"Age", 5, 0);
    }
    void TearDown() override { g_pLocalTextManager = m_pSaved; }

    void Define(int index, const char16_t* text, int font, int width)
    {
        CTextBlock* block = m_Texts.GetTextBlock(index);
        ASSERT_NE(block, nullptr);
        block->SetText(text);
        block->m_nFont = font;
        block->m_nWidth = width;
    }

    // The page of the test: ids 10 .. 29, values 200 pixels right and 2 below their labels.
    static constexpr SUiPage PAGE{IdRange{10, 20}, CPt2i(200, 2)};
    static const SUiPageRow* Rows()
    {
        static const SUiPageRow rows[] = {
            {0, SUiPageRow::HEADING, 50, 40, "TITLE", {}},
            {1, 11, 60, 70, "NAME", [] { return std::u16string(u"Aurelia"); }},
            {2, 12, 60, 90, "AGE", [] { return std::u16string(u"  41"); }},
            {3, 13, 60, 110, "MISSING", [] { return std::u16string(u"?"); }},
            {4, 20, 60, 130, "AGE",
             [] { return std::u16string(u"outside"); }}, // value id 20: not in the range
        };
        return rows;
    }
    static constexpr size_t ROW_COUNT = 5;

    CLocalTextManager m_Texts{8};
    CStrToIntMap m_Keys;
    CLocalTextManager* m_pSaved = nullptr;
};

struct SBlock
{
    int id;
    const char16_t* text;
    int font;
    int x, y; // relative to the holder's origin
    int width;
};

// The blocks every test expects: the heading, two lines in their labels' styles, a missing key's empty
// label in font 0 with its value, and nothing of the row outside the range.
const SBlock EXPECTED[] = {
    {10, u"Ruler", 3, 50, 40, 0}, {11, u"Name", 4, 60, 70, 120}, {21, u"Aurelia", 4, 260, 72, 0},
    {12, u"Age", 5, 60, 90, 0},   {22, u"  41", 5, 260, 92, 0},  {13, u"", 0, 60, 110, 0},
    {23, u"?", 0, 260, 112, 0},
};

template <class Holder> void ExpectPage(const Holder& holder, const CPt2i& origin)
{
    for (const SBlock& b : EXPECTED)
    {
        const CTextBlock* block = holder.GetTextBlock(b.id);
        ASSERT_NE(block, nullptr) << b.id;
        EXPECT_EQ(block->GetText(), b.text) << b.id;
        EXPECT_EQ(block->m_nFont, b.font) << b.id;
        EXPECT_EQ(block->m_nX, origin.x + b.x) << b.id;
        EXPECT_EQ(block->m_nY, origin.y + b.y) << b.id;
        EXPECT_EQ(block->m_nWidth, b.width) << b.id;
    }
    // The heading has no value; the row whose value id lies outside the range is left out whole.
    EXPECT_EQ(holder.GetTextBlock(20), nullptr);
    EXPECT_EQ(holder.GetTextBlock(14), nullptr);
    EXPECT_EQ(holder.GetTextBlock(30), nullptr);
}
} // namespace

TEST_F(PageTableTest, ADialogsPageStandsRelativeToTheDialog)
{
    CDDDialog dialog(CPt2i(100, 50), 0, false);
    EXPECT_EQ(UI_BuildPage(dialog, PAGE, {Rows(), ROW_COUNT}), 4);
    ExpectPage(dialog, CPt2i(100, 50));
}

TEST_F(PageTableTest, AScenesPageStandsOnTheScreen)
{
    CDDStaticScene scene;
    EXPECT_EQ(UI_BuildPage(scene, PAGE, {Rows(), ROW_COUNT}), 4);
    ExpectPage(scene, CPt2i(0, 0));
}

// Each value is asked for once, when its row is built; a heading's never.
TEST_F(PageTableTest, ValuesAreAskedOnceAndHeadingsNever)
{
    int asked = 0;
    const SUiPageRow rows[] = {
        {0, SUiPageRow::HEADING, 0, 0, "TITLE",
         [&]
         {
             ++asked;
             return std::u16string();
         }},
        {1, 2, 0, 20, "AGE",
         [&]
         {
             ++asked;
             return std::u16string(u"7");
         }},
    };
    CDDStaticScene scene;
    UI_BuildPage(scene, PAGE, rows);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(scene.GetTextBlock(12), nullptr);
    EXPECT_EQ(scene.GetTextBlock(12)->GetText(), u"7");
}

namespace
{
// A row's own font covers label and value; padding asks the font, and a font that cannot be measured
// (none here) leaves the label as it is.
TEST_F(PageTableTest, ARowsFontCoversLabelAndValue)
{
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    SUiPageRow row{1, 11, 60, 70, "NAME", [] { return std::u16string(u"Aurelia"); }};
    row.font = 13;
    row.padToValue = true;
    EXPECT_EQ(UI_BuildPage(dialog, PAGE, std::span<const SUiPageRow>(&row, 1)), 1);
    ASSERT_NE(dialog.GetTextBlock(11), nullptr);
    EXPECT_EQ(dialog.GetTextBlock(11)->m_nFont, 13);
    EXPECT_EQ(dialog.GetTextBlock(11)->GetText(), u"Name");
    ASSERT_NE(dialog.GetTextBlock(21), nullptr);
    EXPECT_EQ(dialog.GetTextBlock(21)->m_nFont, 13);
}
} // namespace
