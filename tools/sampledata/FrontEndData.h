// Sample data of the front end: the intro picture, the main menu with its button sheets, the credits
// and exit picture, the dual picture and the exit confirmation (background, OK and Cancel buttons).
//
// Sizes and places follow the screens that show them: full-screen pictures are 1024 x 768; the menu
// buttons are 1 x 2 sheets of 282 x 42 cells (idle, highlighted) without labels, since the menu lays
// its localised labels over them; the confirmation background is 598 x 426 (the dialog sits at
// (213, 171), centred) and its OK and Cancel buttons are keyed 1 x 2 sheets of 52 x 34 cells with
// their labels on them.
#pragma once

#include <string>

// Writes the pictures relative to the current (game) folder. Labels and titles need the label painter
// (InstallArtTextPainter) installed first; without it the pictures are complete but unlabelled. False
// with a reason in `error`.
bool WriteFrontEndSampleData(std::string& error);
