// What the two palace questions about persons share (the assassin's choice of target and the question
// after persons dropped on another city): a speaker with his speech bubble and message, and the persons
// concerned as mini portraits in two columns.
//
//   speaker   his big portrait with his short name (font 20) at (15, 50), the big icons and his mood; the
//             bubble at (80, 55) and his message over it at (118, 61), wrapped at 200 px, one z step
//             above the portrait.
//   persons   person i at start + (0, 67 i) for the first five; the sixth goes back to the start's y
//             200 px to the right, and every later one goes on down that column (an eleventh sits
//             below the tenth, and so on: the option list's limit of 20 bounds the column). A null
//             entry leaves its place empty; the next person still moves down.
//   options   beside the two columns, each option row level with a person's row: the first at
//             (320, start.y + 4), rows 67 px apart, the sixth in the next column of the option list.
#pragma once

#include "base/Pt2i.h"

#include <string>
#include <vector>

class CDDDialog;
class CDDSprite;
class CPerson;

namespace palace_question
{
constexpr const char* BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRight.bmp";
// The questions' own background, wide enough for the two columns of persons and the option list beside
// them (the event question's narrower one holds one column of either).
constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndPersons.bmp";
constexpr const char* MESSAGE_STYLE_KEY = "LOCALTEXT_EVENTOPTS_OPT_MESS";
constexpr CPt2i POSITION{305, 88};
constexpr CPt2i SPEAKER_AT{15, 50}, BUBBLE_AT{80, 55}, MESSAGE_AT{118, 61};
constexpr int MESSAGE_WIDTH = 200;
constexpr CPt2i LIST_AT{80, 180};       // with a speaker
constexpr CPt2i QUIET_LIST_AT{70, 135}; // without one
constexpr CPt2i QUIET_MESSAGE_AT{222, 70};
constexpr int ROW_STEP = 67, SECOND_COLUMN_X = 200, PER_COLUMN = 5;
constexpr int OPTION_X = 320, OPTION_BELOW_ROW = 4, OPTION_HEIGHT = 22;
constexpr int OPTION_SPACING = ROW_STEP - OPTION_HEIGHT;
constexpr CPt2i OK_AT{600, 130};
constexpr int PORTRAIT_Z = 10;

// Ids a question gives its parts (clear of the option list's 0 .. 42).
struct SIds
{
    int speaker = 100;          // the speaker's portrait sprite
    int speakerIcons = 110;     // his icons: + 0 .. 7
    int bubble = 120;           // the bubble's image set and sprite
    int message = 121;          // the message's text block
    int listBase = 200;         // person i: sprite listBase + i
    int listIconBase = 300;     // his icons: + 10 i + 0 .. 7
    int bigIconSets = 500;      // 500 .. 507
    int miniIconSets = 510;     // 510 .. 517
    int portraitSets = 10000;   // big portraits: + person id
    int miniPortraitSets = 20000; // mini portraits: + person id
};

// The place of person i of a list that starts at `start` (relative to the dialog).
CPt2i ListPlace(const CPt2i& start, int i);
// The first option's place on the screen for a dialog at `position` whose list starts at `start`.
CPt2i FirstOption(const CPt2i& position, const CPt2i& start);

// The speaker, his bubble and his message (nothing for a null speaker). Returns his portrait.
CDDSprite* AddSpeaker(CDDDialog& dialog, CPerson* speaker, const std::u16string& message, const SIds& ids);
// The persons' mini portraits from `start`; the sprites in list order (null for an empty entry).
std::vector<CDDSprite*> AddPersons(CDDDialog& dialog, const std::vector<CPerson*>& persons, const CPt2i& start,
                                   const SIds& ids);
} // namespace palace_question
