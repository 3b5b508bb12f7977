// A filter on the files the program writes, for the whole process: with a filter set, CMyFile opens a
// file for writing ("wb", "twb", "swb") only when the filter lets the game path through; a refused
// open fails (errno EROFS) and the file is left as it was. Without a filter every path may be written.
// The shell sets one for a copy of the game that must save nothing (shell/NetworkGuest.h).
#pragma once

using PFN_FILE_WRITE_FILTER = bool (*)(const char* gamePath);

void FILE_SetWriteFilter(PFN_FILE_WRITE_FILTER filter); // null: no filter
bool FILE_MayWrite(const char* gamePath);
