// Escape in the question dialogs: each answers Escape exactly as its Cancel (or No) button, closing with
// the same results, whatever the player chose before pressing it.
#include "DialogsFixture.h"

#include "base/wlib_string.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgFileSelection.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "ui/DlgAmountSel.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/NoticeSites.h"
#include "worldmap/DlgMarriageOffer.h"
#include "worldmap/DlgNonVendorVisitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr CPt2i ESCAPE_POS{213, 171};

// A question as a test case: how it is made, what its Cancel button is, and what the owner reads when it
// closes (its results as one text, so that two closings compare whole).
struct SQuestion
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    // Called twice per test, once for each way of closing. The buffer is for a dialog that edits
    // its caller's text; the other factories ignore it.
    std::function<std::unique_ptr<CDDDialog>(CampaignPieces&, char* buffer, int size)> make;
    int cancelId;
    // Gets the buffer as well as the dialog, because the name entry leaves its result in the
    // caller's text and not only in its members.
    std::function<std::string(const CDDDialog&, const char* buffer)> results;
};

// One digit per flag in the order given: true, false, true gives "101".
std::string Flags(std::initializer_list<bool> flags)
{
    std::string s;
    for (bool f : flags)
        s.push_back(f ? '1' : '0');
    return s;
}

// The cast is to a reference, so a dialog of another type throws instead of giving wrong results.
std::string ConfirmResults(const CDDDialog& dialog, const char*)
{
    const auto& d = dynamic_cast<const CDDDlgConfirm&>(dialog);
    return Flags({d.m_bConfirmed, d.m_bButton2Chosen, d.m_bButton3Chosen, d.m_bButton4Chosen});
}

// Before the answer a question holds what a player's earlier choices leave: the results of OK.
void AsIfConfirmed(CDDDlgConfirm& d)
{
    // Cancel has to undo these. If Escape merely closed the dialog and left them set, its results
    // would differ from those of Cancel and the comparison would fail.
    d.m_bConfirmed = true;
    d.m_bButton2Chosen = true;
}

// The factories run inside the tests, not when the table is built, so the text manager and the
// campaign pieces are needed only then. The first entry has to remain a CDDDlgConfirm, because
// OnlyEscapeAnswersAQuestionByItsKeyDown takes it by index and casts it.
const SQuestion QUESTIONS[] = {
    {"Confirm",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         auto d = std::make_unique<CDDDlgConfirm>(
             ESCAPE_POS, FILE_GetFileName(FILEID_CONFIRM_BACKGROUND),
             FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL),
             CPt2i(50, 50), CPt2i(450, 295), CPt2i(510, 295),
             g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_EXIT_QUESTION"), -1, -1, -1, -1);
         AsIfConfirmed(*d);
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID, ConfirmResults},
    {"ConfirmWithCheckBox",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         auto d = std::make_unique<CDDDlgConfirmWithCheckBox>(
             g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
         AsIfConfirmed(*d);
         // A choice made before the answer, like the flags above it. It becomes a fifth digit
         // after the four from ConfirmResults, so Escape and Cancel also have to agree on what
         // happens to the check box.
         d->m_bShowAgain = false;
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID,
     [](const CDDDialog& dialog, const char* b)
     {
         return ConfirmResults(dialog, b) + Flags({dynamic_cast<const CDDDlgConfirmWithCheckBox&>(dialog).m_bShowAgain});
     }},
    {"TreatyOffer",
     [](CampaignPieces& pieces, char*, int) -> std::unique_ptr<CDDDialog>
     {
         CNation* from = pieces.Nation(1, 4, 7);
         CNation* to = pieces.Nation(2, 11, 8);
         auto d = std::make_unique<CDDDlgConfirmTreaty>(
             nullptr, *from, *to, g_pLocalTextManager->GetTextBlockIndex(CDDDlgConfirmTreaty::GetOfferKey(3)), u"offer");
         AsIfConfirmed(*d);
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID, ConfirmResults},
    {"MarriageOffer",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         auto d = std::make_unique<CDlgMarriageOffer>(nullptr, u"offer", CDDDlgWrldEventWithOptions::BACKGROUND, 1000);
         AsIfConfirmed(*d);
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID, ConfirmResults},
    {"Visitor",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         auto d = std::make_unique<CDlgNonVendorVisitor>(nullptr, 1, false, 1000);
         AsIfConfirmed(*d);
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID, ConfirmResults},
    {"CommandTheBattle",
     [](CampaignPieces& pieces, char*, int) -> std::unique_ptr<CDDDialog>
     {
         CNation* player = pieces.Nation(1, 4, 7);
         CNation* enemy = pieces.Nation(3, 0, 9);
         CWorldArmyList first;
         first.AddTail(pieces.Army(3, pieces.City(10, player), 1000));
         CWorldArmyList second;
         second.AddTail(pieces.Army(4, pieces.City(12, enemy), 800));
         auto d = std::make_unique<CDDDlgWrldCommandBttle>(
             ESCAPE_POS, player, first, second,
             g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_EXIT_QUESTION"), nullptr, 77);
         AsIfConfirmed(*d);
         return d;
     },
     CDDDlgConfirm::CANCEL_BUTTON_ID, ConfirmResults},
    {"AmountSelection",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         auto d = std::make_unique<CDDDlgAmountSel>(0, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
         // AsIfConfirmed takes a CDDDlgConfirm, so this dialog's own flag is set directly. Only
         // that flag is compared, not the selected amount.
         d->m_bConfirmed = true;
         return d;
     },
     CDDDlgAmountSel::CANCEL_ID,
     [](const CDDDialog& dialog, const char*)
     { return Flags({dynamic_cast<const CDDDlgAmountSel&>(dialog).m_bConfirmed}); }},
    {"MessageWithOptions",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         CWideStringList options;
         options.AddString(u"Rome");
         options.AddString(u"Carthage");
         // The function returns a plain pointer, which the unique_ptr takes over at once.
         std::unique_ptr<CDDDlgMessageWithOptions> d(UI_NewOptionList(u"Which?", options, nullptr, 30, 10));
         d->m_bConfirmed = true;
         // With the flag above, the results read "12" before the answer: confirmed, option 2.
         // Escape has to leave the same flag and the same option number as Cancel.
         d->m_nChosenOption = 2;
         return d;
     },
     CDDDlgMessageWithOptions::CANCEL_BUTTON_ID,
     [](const CDDDialog& dialog, const char*)
     {
         const auto& d = dynamic_cast<const CDDDlgMessageWithOptions&>(dialog);
         return Flags({d.m_bConfirmed}) + std::to_string(d.m_nChosenOption);
     }},
    {"FileSelection",
     [](CampaignPieces&, char*, int) -> std::unique_ptr<CDDDialog>
     {
         // Nothing is preset here; the question is closed in the state its constructor leaves, and
         // the results are the flag followed by the chosen name.
         return std::make_unique<CDDDlgFileSelection>(ESCAPE_POS, u"Choose a battlefield:",
                                                      "data\\battlefields", "ted", true);
     },
     CDDDlgFileSelection::CANCEL_BUTTON_ID,
     [](const CDDDialog& dialog, const char*)
     {
         const auto& d = dynamic_cast<const CDDDlgFileSelection&>(dialog);
         return Flags({d.m_bConfirmed}) + d.m_szChosenName;
     }},
    {"NameEntry",
     [](CampaignPieces&, char* buffer, int size) -> std::unique_ptr<CDDDialog>
     {
         // The dialog works on the caller's buffer and is told its size, which is why the test
         // gives each of its two dialogs a buffer of its own.
         return std::make_unique<CDDDlgUserInput>(ESCAPE_POS, CPt2i(450, 295), CPt2i(510, 295), CPt2i(50, 50),
                                                  CPt2i(50, 80), buffer, size, u"Name",
                                                  FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                                  "images\\cmn\\dlgUserInput_EntryBar.bmp");
     },
     CDDDlgUserInput::CANCEL_BUTTON_ID,
     [](const CDDDialog& dialog, const char* buffer)
     { return Flags({dynamic_cast<const CDDDlgUserInput&>(dialog).m_bConfirmed}) + buffer; }},
};

using QuestionKeys = SharedShellDialogsTest;

// Joins the shared dialog fixture with a parameter, so that each entry of QUESTIONS runs as a
// separate test.
class QuestionEscape : public SharedShellDialogsTest, public ::testing::WithParamInterface<SQuestion>
{
};

TEST_P(QuestionEscape, ClosesWithTheResultsOfCancel)
{
    const SQuestion& q = GetParam();
    // Declared before the dialogs, as the buffers are, so that it is destroyed after them; some
    // questions are built on its nations and armies.
    CampaignPieces pieces;
    // Both buffers start with the same text, so a difference after closing can only come from the
    // way the question was closed.
    char byCancel[32] = "Carthage falls";
    char byEscape[32] = "Carthage falls";

    std::unique_ptr<CDDDialog> cancelled = q.make(pieces, byCancel, static_cast<int>(sizeof byCancel));
    ASSERT_NE(cancelled, nullptr);
    // Clicking the real button, found by its id, makes Cancel itself the standard; no expected
    // results are written down per dialog.
    const CDDSprite* cancel = cancelled->GetSprite(q.cancelId);
    ASSERT_NE(cancel, nullptr);
    Click(*cancelled, Middle(cancel));
    // Stops the test if the click missed: two questions left unanswered would have equal results
    // and prove nothing.
    ASSERT_TRUE(cancelled->IsCloseRequested()) << "Cancel closes the question";

    // A second question from the same factory, since the first is already closed and its results
    // have been changed by Cancel.
    std::unique_ptr<CDDDialog> escaped = q.make(pieces, byEscape, static_cast<int>(sizeof byEscape));
    ASSERT_NE(escaped, nullptr);
    EXPECT_FALSE(Post(*escaped, WM_KEYDOWN, VK_ESCAPE)) << "the dialog keeps the key";
    EXPECT_TRUE(escaped->IsCloseRequested());
    // Each dialog is read with its own buffer, so for the name entry the text left to the caller
    // is compared too.
    EXPECT_EQ(q.results(*escaped, byEscape), q.results(*cancelled, byCancel));
}

// The generator puts the entry's name in place of its index, so a failure reads as ".../Confirm"
// and not ".../0".
INSTANTIATE_TEST_SUITE_P(Questions, QuestionEscape, ::testing::ValuesIn(QUESTIONS),
                         [](const ::testing::TestParamInfo<SQuestion>& info) { return std::string(info.param.name); });

// Other keys pressed down (the arrows, Enter's key-down) leave a question open and unanswered.
TEST_F(QuestionKeys, OnlyEscapeAnswersAQuestionByItsKeyDown)
{
    CampaignPieces pieces;
    char buffer[8] = "";
    std::unique_ptr<CDDDialog> question = QUESTIONS[0].make(pieces, buffer, static_cast<int>(sizeof buffer));
    // The casts give the list a single element type, without which the loop could not deduce it.
    for (WPARAM key : {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>(VK_LEFT), static_cast<WPARAM>('N')})
        Post(*question, WM_KEYDOWN, key);
    EXPECT_FALSE(question->IsCloseRequested());
    // The flag was set by the factory, so finding it still true shows that no key acted as Cancel;
    // it does not mean that Enter confirmed the question.
    EXPECT_TRUE(dynamic_cast<CDDDlgConfirm&>(*question).m_bConfirmed);
}

} // namespace
