// Sample data of the in-game options dialog: its background, the four tab pages and tab buttons, the
// check boxes, the exit buttons, the slider images (image k of a slider shows k steps and is k cells
// wide, since the dialog takes one level's hit cell from the first image), and the save page's slot
// rows, save and delete buttons, nation flags and flag backgrounds; the small question panel and the
// name entry's bar that the save page's questions use.
#pragma once

#include <string>

// Writes the pictures relative to the current (game) folder. False with a reason in `error`.
bool WriteOptionsDialogSampleData(std::string& error);
