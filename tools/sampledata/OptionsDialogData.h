// Sample data of the in-game options dialog: its background, the four tab pages and tab buttons, the
// check boxes, the exit buttons, the slider images (image k of a slider shows k steps and is k cells
// wide, since the dialog takes one level's hit cell from the first image), and the save page's slot
// rows and its save and delete buttons. The flags, flag backgrounds, question panel and entry bar that
// the save page also shows are the common dialogs' (DialogData).
#pragma once

#include <string>

// Writes the pictures relative to the current (game) folder. False with a reason in `error`.
bool WriteOptionsDialogSampleData(std::string& error);
