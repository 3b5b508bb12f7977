// Whether safe-saves wait for the device.
//
// A safe-save (CMyFile) flushes the new file to the device (fsync) before it replaces the old one, so that
// a crash never leaves a half-written file in place of a good one. A program whose every file can be
// written again from scratch (the sample data generator: thousands of files a run, its version stamp
// written last) may leave that to the system; the game never does. Set before any file is written.
#pragma once

void MYFILE_SetSafeSavesSync(bool bSync);
