// The civilisation choice of a custom battle on the generated sample data, driven by mouse messages
// through the dialog's own handler: the layout in two columns, the arrows cycling 1..8 both ways, a
// release off a pressed arrow, the owner's array written only on OK, and its golden picture.
#include "DialogsFixture.h"

#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgBttlCivSel.h"
#include "shell/GameHelpers.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Dlg = DDDlgBttlCivSel;
// The dialog's top-left corner on the screen. Sprites and text blocks report screen positions, so
// the layout checks add POS to each offset, and clicks on an empty spot do the same.
constexpr CPt2i POS{252, 209};
// Outside the range 1..8 of the choices, so a slot that still holds it was not written by the
// dialog.
constexpr int32_t UNTOUCHED = -7;

// The shell is shared by the whole suite, but each test gets a new fixture object and so a fresh
// m_anOutput. A test hands that array to its dialog as the owner's storage and then works on the
// dialog with clicks at the middle of its sprites.
class DlgBttlCivSel : public SharedShellDialogsTest
{
protected:
    static std::u16string CivilizationName(int civilization)
    {
        return g_pLocalTextManager->GetTextBlock(GAME_GetCivilizationTextId(civilization))->GetText();
    }
    // Sprites and text blocks are numbered apart but on the same pattern: for army n, sprite n is
    // the back arrow and block n the label, while n plus the offset gives the forward arrow and
    // the name. With the offset of 5, army 2 has arrows 2 and 7 and its name in block 7.
    static std::u16string NameShown(const Dlg& dialog, int n)
    {
        return dialog.GetTextBlock(n + Dlg::FORWARD_ARROW_OFFSET)->GetText();
    }
    static CPt2i BackArrow(const Dlg& dialog, int n) { return Middle(dialog.GetSprite(n)); }
    static CPt2i ForwardArrow(const Dlg& dialog, int n)
    {
        return Middle(dialog.GetSprite(n + Dlg::FORWARD_ARROW_OFFSET));
    }
    static CPt2i Ok(const Dlg& dialog) { return Middle(dialog.GetSprite(Dlg::OK_BUTTON_ID)); }

    // Four slots, the largest number of armies tested, even when a dialog is built for fewer; the
    // spare ones show whether it writes too far.
    int32_t m_anOutput[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
};

TEST_F(DlgBttlCivSel, ThreeArmiesLayTheThirdInASecondRowOfTheLeftColumn)
{
    Dlg dialog(POS, 3, m_anOutput);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_BATTLE_CIV_SELECTION);
    EXPECT_FALSE(dialog.IsFullScreen());
    // The second row and the forward arrow are placed by the size of the arrow pictures, so the
    // expected positions are worked out from the loaded image sets. An arrow 30 high, for example,
    // would put army 3 at y = 70 + 30 + 90 = 190.
    const int arrowHeight = dialog.GetImageSet(Dlg::FORWARD_ARROW_SET)->GetCellHeight();
    const int backWidth = dialog.GetImageSet(Dlg::BACK_ARROW_SET)->GetCellWidth();
    ASSERT_GT(arrowHeight, 0);

    const struct
    {
        int n;
        CPt2i at; // relative to the dialog
    } armies[] = {{1, {50, 70}}, {2, {250, 70}}, {3, {50, 70 + arrowHeight + 90}}};
    for (const auto& army : armies)
    {
        SCOPED_TRACE(army.n);
        const CTextBlock* label = dialog.GetTextBlock(army.n);
        ASSERT_NE(label, nullptr);
        // Adding the number to the character '0' gives one digit, which is enough for armies 1 to
        // 4.
        EXPECT_EQ(label->GetText(), Text("LOCALTEXT_BTTL_CIV_SEL_ARMY") + u" " + char16_t(u'0' + army.n) + u":");
        EXPECT_EQ(label->GetPos(), POS + army.at);
        EXPECT_EQ(dialog.GetSprite(army.n)->GetPos(), POS + army.at + CPt2i(0, 60));
        EXPECT_EQ(dialog.GetSprite(army.n + 5)->GetPos(), POS + army.at + CPt2i(backWidth + 10, 60));
        EXPECT_EQ(dialog.GetTextBlock(army.n + 5)->GetPos(), POS + army.at + CPt2i(0, 20));
        EXPECT_EQ(NameShown(dialog, army.n), CivilizationName(1));
        EXPECT_EQ(dialog.GetCivilization(army.n), 1);
    }
    // The right column of the second row stays empty.
    EXPECT_EQ(dialog.GetSprite(4), nullptr);
    // Sprite 9 would be the forward arrow of army 4 (4 + 5).
    EXPECT_EQ(dialog.GetSprite(9), nullptr);
    EXPECT_EQ(dialog.GetTextBlock(4), nullptr);
    EXPECT_EQ(dialog.GetSprite(Dlg::OK_BUTTON_ID)->GetPos(), POS + CPt2i(435, 300));
    EXPECT_EQ(dialog.GetTextBlock(Dlg::PROMPT_BLOCK_ID)->GetText(), Text("LOCALTEXT_BTTL_CIV_SEL_PROMPT"));
}

TEST_F(DlgBttlCivSel, ArrowsCycleThroughTheEightCivilisationsBothWays)
{
    // The back clicks come first, then the forward ones, all starting from civilisation 1. Nine
    // back make a full round of eight to 1 and one more step to 8; one back and one forward cross
    // the wrap in both directions and end at 1.
    const struct
    {
        int backs;
        int forwards;
        int expected;
    } cases[] = {{1, 0, 8}, {2, 0, 7}, {0, 1, 2}, {0, 7, 8}, {0, 8, 1}, {1, 1, 1}, {9, 0, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.backs << " back, " << c.forwards << " forward");
        // A new dialog for each case, so that the count starts at 1 again.
        Dlg dialog(POS, 2, m_anOutput);
        for (int i = 0; i < c.backs; ++i)
            Click(dialog, BackArrow(dialog, 2));
        for (int i = 0; i < c.forwards; ++i)
            Click(dialog, ForwardArrow(dialog, 2));
        EXPECT_EQ(dialog.GetCivilization(2), c.expected);
        EXPECT_EQ(NameShown(dialog, 2), CivilizationName(c.expected));
        EXPECT_EQ(dialog.GetCivilization(1), 1) << "the other army keeps its choice";
        // Column 0 of the arrow's picture is the released look and column 1 the pressed one, so
        // neither arrow may stay down after its clicks.
        EXPECT_EQ(dialog.GetSprite(2)->GetCol(), 0);
        EXPECT_EQ(dialog.GetSprite(7)->GetCol(), 0);
    }
}

TEST_F(DlgBttlCivSel, ReleasingOffAPressedArrowReleasesItWithoutAChange)
{
    Dlg dialog(POS, 2, m_anOutput);
    Press(dialog, ForwardArrow(dialog, 1));
    EXPECT_EQ(dialog.GetSprite(6)->GetCol(), 1) << "pressed";
    EXPECT_EQ(dialog.GetSprite(1)->GetCol(), 0);
    // This spot near the dialog's corner is clear of the arrows, the first of which starts 50 to
    // the right and 130 down.
    Release(dialog, POS + CPt2i(5, 5));
    EXPECT_EQ(dialog.GetSprite(6)->GetCol(), 0);
    EXPECT_EQ(dialog.GetCivilization(1), 1);
    // Pressed on one arrow, released on the other: neither acts.
    Press(dialog, BackArrow(dialog, 1));
    Release(dialog, ForwardArrow(dialog, 1));
    EXPECT_EQ(dialog.GetCivilization(1), 1);
    EXPECT_EQ(dialog.GetSprite(1)->GetCol(), 0);
    EXPECT_FALSE(dialog.IsCloseRequested());
}

TEST_F(DlgBttlCivSel, OkWritesTheChoicesOfEveryArmyAndAsksToClose)
{
    for (int armies = 2; armies <= 4; ++armies)
    {
        SCOPED_TRACE(armies);
        // The array outlives the dialog of each turn, so the choices written by the previous OK
        // must be wiped before the next check.
        for (int32_t& value : m_anOutput)
            value = UNTOUCHED;
        Dlg dialog(POS, armies, m_anOutput);
        // Army n goes n steps back: 8, 7, 6, 5.
        for (int n = 1; n <= armies; ++n)
            for (int i = 0; i < n; ++i)
                Click(dialog, BackArrow(dialog, n));
        // Keys and a click off the button answer nothing: only OK leaves.
        Type(dialog, '\r');
        // 27 is the Escape character.
        Type(dialog, 27);
        Click(dialog, POS + CPt2i(5, 5));
        EXPECT_FALSE(dialog.IsCloseRequested());
        for (int32_t value : m_anOutput)
            EXPECT_EQ(value, UNTOUCHED) << "nothing reaches the owner before OK";

        // OK pressed and released off the button does nothing either.
        Press(dialog, Ok(dialog));
        Release(dialog, POS + CPt2i(5, 5));
        EXPECT_FALSE(dialog.IsCloseRequested());

        Click(dialog, Ok(dialog));
        EXPECT_TRUE(dialog.IsCloseRequested());
        EXPECT_TRUE(dialog.m_bOkChosen);
        // The loop runs over all four slots, not just the armies in play. Army n went n steps back
        // from 1, which gives 9 - n, so with two armies the array must read 8, 7, -7, -7.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(m_anOutput[n - 1], n <= armies ? 9 - n : UNTOUCHED) << "army " << n;
    }
}

TEST_F(DlgBttlCivSel, GoldenPictureWithFourArmies)
{
    Dlg dialog(POS, 4, m_anOutput);
    // The picture shows army 2 at civilisation 2 and army 3 at 8. Army 4 stays at 1, because its
    // arrow is pressed but not released.
    Click(dialog, ForwardArrow(dialog, 2));
    Click(dialog, BackArrow(dialog, 3));
    Press(dialog, ForwardArrow(dialog, 4)); // one arrow shown pressed
    ASSERT_EQ(g_pRenderer->Clear(0), S_OK);
    dialog.BuildRenderList();
    ASSERT_EQ(g_pRenderer->Render(&dialog), S_OK);
    const CRect rect = dialog.GetDialogRect();
    CMyImage picture;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    ASSERT_GT(w, 0);
    // Height comes before width here. The third argument is the row length in bytes, three per
    // pixel and rounded up to a multiple of four: a width of 101 gives 303 and so 304.
    picture.Create(h, w, (w * 3 + 3) / 4 * 4, MYIMAGE_FORMAT_BGR);
    const CMyImage& screen = *g_pRenderer->GetScreenImage();
    // Only the dialog's rectangle is copied out of the screen image, shifted so that its corner
    // lands on pixel 0, 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, screen.GetPixelRGB(rect.left + x, rect.top + y));
    // Font rasterisers of other versions move glyph edges a little.
    rt::ExpectMatchesGolden(picture, "civ_choice_four_armies.png", rt::GoldenTolerance{16, w * h / 500});
}
} // namespace
