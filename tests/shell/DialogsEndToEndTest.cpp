// Each common dialog over the main menu, driven through the real main loop with scripted input on the
// generated sample data: the world command-battle question, a message with options, a world event
// with options, the text entry and the file selection, each answered as a player would; then the
// game is left through the exit question. With VELLGARD_DIALOG_SHOTS naming a folder, the screen
// with each dialog open is written there as a bitmap for a look.
#include "DialogsFixture.h"

#include "base/MyImage.h"
#include "base/MyWideString.h"
#include "campaign/WorldArmyList.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "shell/DDDlgFileSelection.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "shell/DDModeMenu.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A dialog that reports its results to the test as its owner deletes it.
template <class T> class Watched : public T
{
public:
    using T::T;
    // Runs before the destructor of T, so the dialog's own fields are still whole when the
    // callback reads them. Reading the results here lets the test see the state the dialog had at
    // its very end, after it was answered.
    ~Watched() override
    {
        // An empty std::function throws when called, and a throw out of a destructor ends the
        // program, so a dialog without a callback is let go quietly.
        if (onDelete)
            onDelete(*this);
    }
    // Set after construction by the step that makes the dialog. What it captures by reference must
    // outlive the dialog.
    std::function<void(const T&)> onDelete;
};

// Rows count from 0, so row 6 lies six row heights below the first button. The added 21 moves the
// point from the row's top edge down into the button.
int RowY(int row)
{
    return CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT * row + 21;
}
constexpr int BUTTON_CENTRE_X = CDDModeMenu::BUTTON_X + 141;

// The point is worked out from the sprite's present rectangle with whole-number halving: x 100 and
// width 81 give 140. A missing dialog or sprite is a non-fatal failure and yields (0, 0), so the
// script still goes on and the later checks still report.
CPt2i MiddleOf(const CDDDialog* dialog, int spriteId)
{
    const CDDSprite* sprite = dialog ? dialog->GetSprite(spriteId) : nullptr;
    if (!sprite)
    {
        ADD_FAILURE() << "no sprite " << spriteId;
        return CPt2i(0, 0);
    }
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
}

class DialogsEndToEnd : public DialogsTest
{
protected:
    void SetUp() override
    {
        // The loop starts the shell itself.
        FrontEndTest::SetUp();
        // The file selection is answered by position in its list, so the test depends on knowing
        // just which battlefields are there.
        EmptyBattlefieldFolder();
    }

    // Runs the whole program with the steps fed in from the loop hook, and returns its exit code.
    // A step returns true when it is done and false to be asked again on a later pass. All steps
    // share the one budget of maxPasses.
    int Run(std::vector<std::function<bool()>> steps, int maxPasses = 4000)
    {
        size_t step = 0;
        // The hook holds step and steps by reference, both locals of this function, so it must not
        // outlive the call.
        GAME_SetLoopHook([&, maxPasses](int pass) {
            if (pass >= maxPasses)
            {
                // Reached when some step keeps returning false, such as a wait for a dialog that
                // stays open. With the default, passes below 4000 run steps; from 4000 on the
                // window is asked to close, so a stuck run ends in a failure and not a hang.
                ADD_FAILURE() << "the run did not end; stuck at step " << step << " in mode " << g_nCurrentModeId;
                plat::ScriptClose();
                return;
            }
            // Scripted input must be taken in before the next step looks at its result: a click on
            // OK is still only a message when its step returns. The second test keeps the index in
            // range while the program winds down.
            if (plat::PendingMessageCount() > 0 || step >= steps.size())
                return;
            // A mode that has asked to change is about to go, and a step run now would act on the
            // old one.
            if (g_pCurrentMode && g_pCurrentMode->IsChangeRequested())
                return;
            // At most one step runs in a pass, and a step that returns false stays the current
            // one.
            if (steps[step]())
                ++step;
        });
        const int exitCode = WinMain(nullptr, nullptr, "", SW_SHOW);
        // Taken off before the locals it refers to go out of scope.
        GAME_SetLoopHook(nullptr);
        // The loop can also end early, with steps still waiting, and the exit code alone would not
        // show that.
        EXPECT_EQ(step, steps.size()) << "steps left undone";
        return exitCode;
    }

    // Null both when no dialog is open and when there is no mode at all.
    static CDDDialog* Open() { return g_pCurrentMode ? g_pCurrentMode->GetCurrentDialog() : nullptr; }

    // Opens the dialog over the menu.
    static std::function<bool()> OpenDialog(std::function<CDDDialog*()> make)
    {
        // The maker is called when the step's turn comes and not while the list is built, so the
        // dialog is created over a running menu.
        return [make] {
            if (g_nCurrentModeId != MODE_MENU)
                return false;
            g_pCurrentMode->NewDialog(make());
            return true;
        };
    }

    // Writes the screen (with the dialog drawn) where VELLGARD_DIALOG_SHOTS says, and checks that a
    // dialog is open.
    static std::function<bool()> Look(const char* name, int typeId)
    {
        return [name, typeId] {
            CDDDialog* dialog = Open();
            // A wrong or missing dialog is recorded but the step still counts as done, so the run
            // can carry on to its exit.
            EXPECT_TRUE(dialog && dialog->GetTypeId() == typeId) << name;
            const char* folder = std::getenv("VELLGARD_DIALOG_SHOTS");
            // An empty variable counts as unset. The name of the step becomes the file name, as in
            // command_battle.bmp.
            if (folder && *folder && g_pRenderer && g_pRenderer->GetScreenImage())
                g_pRenderer->GetScreenImage()->Save((std::string(folder) + "/" + name + ".bmp").c_str());
            return true;
        };
    }

    static std::function<bool()> Do(std::function<void()> action)
    {
        return [action] {
            action();
            return true;
        };
    }

    static std::function<bool()> ClickSprite(int spriteId)
    {
        // The sprite is looked up when the step runs, since the dialog does not exist yet when the
        // list is written.
        return [spriteId] {
            const CPt2i p = MiddleOf(Open(), spriteId);
            plat::ScriptClick(p.x, p.y);
            return true;
        };
    }

    // Waits until no dialog is open.
    static std::function<bool()> Closed()
    {
        return [] { return Open() == nullptr; };
    }
};

TEST_F(DialogsEndToEnd, EachDialogOverTheMainMenuIsAnsweredThroughTheLoop)
{
    // The campaign pieces of the battle question: the player (blue) with two armies, an ally's city
    // at stake, and an enemy fleet.
    CampaignPieces pieces;
    CNation* player = pieces.Nation(1, 4, 7);
    CNation* ally = pieces.Nation(2, 11, 30);
    CNation* enemy = pieces.Nation(3, 0, 12);
    // Nation 2 is the ally only through this entry; nation 3 has none.
    player->GetPoliticalTreaties().Insert(2);
    CCastle* playerCity = pieces.City(10, player);
    CCastle* allyCity = pieces.City(11, ally);
    CCastle* enemyCity = pieces.City(12, enemy);
    CWorldArmyList own, other;
    own.AddTail(pieces.Army(1, playerCity, 1200, 60));
    own.AddTail(pieces.Army(2, allyCity, 800, 40));
    other.AddTail(pieces.Army(3, enemyCity, 1500, 55));
    other.AddTail(pieces.Army(4, enemyCity, 300, 20, CWorldArmy::KIND_FLEET));

    // Battlefields for the file selection.
    std::filesystem::create_directories(m_Dir / "data" / "bttl3d" / "terrain");
    // With case ignored the order is coast, hills, Plains, River, so the second entry is
    // hills.TED. An order that put capitals first would give River.Ted there. The mixed endings
    // try the match on "ted", and readme.txt must stay out.
    for (const char* name : {"Plains.ted", "hills.TED", "River.Ted", "coast.ted", "readme.txt"})
        std::ofstream(m_Dir / "data" / "bttl3d" / "terrain" / name) << "x";

    // Each starting value differs from the one expected at the end, so a callback that never ran
    // fails the checks. That is why eventConfirmed starts true.
    struct
    {
        bool battleClosed = false, battleConfirmed = false;
        int32_t selected = -1, commander = -1;
        bool optionsClosed = false, optionsConfirmed = false;
        int chosen = 0;
        bool eventClosed = false, eventConfirmed = true;
        int eventChosen = 0;
        bool inputClosed = false, inputConfirmed = false;
        bool fileClosed = false, fileConfirmed = false;
        std::string fileName;
    } seen;
    // The text entry is handed this buffer and its size, so it must live until the run is over.
    char name[32] = "";

    const int exitCode = Run({
        [] {
            // Passes on in any case, so a start without the video does not hold up the script,
            // while the next step does wait for its mode.
            if (g_nCurrentModeId == MODE_OPENING_VIDEO)
                plat::ScriptClick(500, 500);
            return true;
        },
        [] {
            if (g_nCurrentModeId != MODE_INTRO)
                return false;
            plat::ScriptClick(500, 500);
            return true;
        },

        // The battle question: the ally's army takes command of the battle for the ally's city.
        OpenDialog([&] {
            auto* d = new Watched<CDDDlgWrldCommandBttle>(
                CPt2i(213, 171), player, own, other,
                g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_EXIT_QUESTION"), allyCity, 77);
            d->onDelete = [&](const CDDDlgWrldCommandBttle& r) {
                seen.battleClosed = r.IsCloseRequested();
                seen.battleConfirmed = r.m_bConfirmed;
                seen.selected = r.m_nSelectedArmyId;
                seen.commander = r.m_nCommanderId;
            };
            return d;
        }),
        Look("command_battle", DDDLG_TYPE_WRLD_COMMAND_BATTLE),
        ClickSprite(CDDDlgWrldCommandBttle::FLAG_BUTTON_BASE + 2),
        Look("command_battle_ally_selected", DDDLG_TYPE_WRLD_COMMAND_BATTLE),
        ClickSprite(CDDDlgWrldCommandBttle::OK_BUTTON_ID),
        Closed(),

        // A message with options: the third of four, OK.
        OpenDialog([&] {
            CWideStringList options;
            for (const char16_t* text : {u"March on the capital", u"Hold the river", u"Raise a new army", u"Sue for peace"})
                options.AddString(text);
            auto* d = new Watched<CDDDlgMessageWithOptions>(
                CPt2i(305, 88), u"The council awaits your orders. What shall the realm do this season?", options,
                CDDDlgWrldEventWithOptions::BACKGROUND, CDDDlgMessageWithOptions::DEFAULT_POS, 10, 4, 5,
                CDDDlgMessageWithOptions::DEFAULT_POS, CDDDlgMessageWithOptions::DEFAULT_POS, false);
            d->onDelete = [&](const CDDDlgMessageWithOptions& r) {
                seen.optionsClosed = r.IsCloseRequested();
                seen.optionsConfirmed = r.m_bConfirmed;
                seen.chosen = r.m_nChosenOption;
            };
            return d;
        }),
        ClickSprite(3 + 1),
        Look("message_with_options", DDDLG_TYPE_MESSAGE_WITH_OPTIONS),
        ClickSprite(CDDDlgMessageWithOptions::OK_BUTTON_ID),
        Closed(),

        // A world event with seven options in two columns, cancelled.
        OpenDialog([&] {
            CWideStringList options;
            // One character is made per number, which holds for 1 to 9 only.
            for (int n = 1; n <= 7; ++n)
                options.AddString((u"Answer " + std::u16string(1, static_cast<char16_t>(u'0' + n))).c_str());
            auto* d = new Watched<CDDDlgWrldEventWithOptions>(CPt2i(305, 88), u"Envoys from the north arrive.", options,
                                                              CDDDlgWrldEventWithOptions::BACKGROUND);
            // Typed on CDDDlgMessageWithOptions, which the event dialog converts to, as the
            // results are read from there.
            d->onDelete = [&](const CDDDlgMessageWithOptions& r) {
                seen.eventClosed = r.IsCloseRequested();
                seen.eventConfirmed = r.m_bConfirmed;
                seen.eventChosen = r.m_nChosenOption;
            };
            return d;
        }),
        Look("world_event_with_options", DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS),
        ClickSprite(CDDDlgMessageWithOptions::CANCEL_BUTTON_ID),
        Closed(),

        // The text entry: "Hero" with a refused colon, then Enter.
        OpenDialog([&] {
            auto* d = new Watched<CDDDlgUserInput>(CPt2i(213, 171), CPt2i(450, 295), CPt2i(510, 295), CPt2i(50, 50),
                                                   CPt2i(50, 80), name, static_cast<int>(sizeof(name)),
                                                   u"Enter a name for the saved game:",
                                                   FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                                   "images\\cmn\\dlgUserInput_EntryBar.bmp");
            d->onDelete = [&](const CDDDlgUserInput& r) {
                seen.inputClosed = r.IsCloseRequested();
                seen.inputConfirmed = r.m_bConfirmed;
            };
            return d;
        }),
        Do([] {
            // Five characters go in and four are expected in the buffer, the colon being dropped.
            for (char ch : std::string("He:ro"))
                plat::ScriptChar(ch);
            plat::ScriptClick(300, 400); // a press shows the caret
        }),
        Look("user_input", DDDLG_TYPE_USER_INPUT),
        Do([] { plat::ScriptChar('\r'); }),
        Closed(),

        // The file selection: the second battlefield, OK.
        OpenDialog([&] {
            auto* d = new Watched<CDDDlgFileSelection>(CPt2i(213, 171), u"Choose a battlefield:",
                                                       "data\\bttl3d\\terrain\\", "ted", true);
            d->onDelete = [&](const CDDDlgFileSelection& r) {
                seen.fileClosed = r.IsCloseRequested();
                seen.fileConfirmed = r.m_bConfirmed;
                seen.fileName = r.m_szChosenName;
            };
            return d;
        }),
        ClickSprite(CDDDlgFileSelection::FIRST_ENTRY_ID + 1),
        Look("file_selection", DDDLG_TYPE_FILE_SELECTION),
        ClickSprite(CDDDlgFileSelection::OK_BUTTON_ID),
        Closed(),

        // Out through the exit question.
        Do([] { plat::ScriptClick(BUTTON_CENTRE_X, RowY(6)); }),
        ClickSprite(CDDDlgConfirm::OK_BUTTON_ID),
        [] {
            if (g_nCurrentModeId != MODE_EXIT)
                return false;
            plat::ScriptClick(500, 500);
            return true;
        },
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(seen.battleClosed && seen.battleConfirmed);
    EXPECT_EQ(seen.selected, 2);
    EXPECT_EQ(seen.commander, 1002) << "the ally's leader commands in the ally's city";
    EXPECT_TRUE(seen.optionsClosed && seen.optionsConfirmed);
    // The option clicked was sprite 4, one above its number, as options count from 1.
    EXPECT_EQ(seen.chosen, 3);
    EXPECT_TRUE(seen.eventClosed);
    EXPECT_FALSE(seen.eventConfirmed);
    // Cancelling gives -1, which the starting 0 cannot be mistaken for.
    EXPECT_EQ(seen.eventChosen, -1);
    EXPECT_TRUE(seen.inputClosed && seen.inputConfirmed);
    EXPECT_STREQ(name, "Hero");
    EXPECT_TRUE(seen.fileClosed && seen.fileConfirmed);
    EXPECT_EQ(seen.fileName, "hills.TED");
}
} // namespace
