// Sample art of the battle dialogs: the loading screen (background "images\cmn\dlgloading_bkgnd.jpg",
// the bar and the twelve segment colours), the save-tactic question's Yes and No (the small OK and Cancel
// buttons, files 212 and 213, of the front end, on the small question's background, file 3719, which
// DialogData.h writes), and the battle
// report (background file 3453, the mini nation flags 000 .. 120 as 1 x 2 sheets and the mini flag
// backgrounds of the 18 colours).
//
// Sizes: the bar is 624 x 24 with room for 100 segments of 6 x 20 from (12, 2); the question's
// buttons stand at (450, 295) and (510, 295); the report's 620 x 260 (two columns
// from x 40 and x 330, army rows at y 150 and 200); mini flags are 30 x 20 cells.
#pragma once

#include <string>

// Writes the pictures relative to the current (game) folder. False with a reason in `error`.
bool WriteBattleDialogSampleData(std::string& error);
