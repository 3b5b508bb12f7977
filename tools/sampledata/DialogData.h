// Sample data of the common dialogs: the world command-battle question (its background, the small
// flags of every flag number and the flag backgrounds of the 18 player colours), the messages with
// options (the event background and the radio button), the text entry (the small question background
// and the entry bar) and the file selection (background, list entry and arrows).
//
// Sizes follow the dialogs' fixed layouts: the command-battle background is 598 x 360 (OK and Cancel
// at y 300, rows 90 pixels apart from y 90); the event background 414 x 560 (OK at (275, 510), two
// option columns 195 pixels apart); the small question 592 x 360 (buttons at y 295; at (213, 171) it
// stays inside the deployment screen's frame round the minimap, x 194 .. 805); the file
// selection 680 x 320 (eight rows of 25 pixels from y 47, arrows at x 630). Mini flags and their
// backgrounds are 1 x 2 sheets of 44 x 32 cells; the flag keeps a keyed margin of 3 pixels, so the
// background's colour frames it.
#pragma once

#include <string>

// Writes the pictures relative to the current (game) folder. False with a reason in `error`.
bool WriteDialogSampleData(std::string& error);
