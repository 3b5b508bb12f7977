// File ids: every data, image, sound and video file of the game tree is named in code by an integer id.
// FILE_GetFileName turns an id into the file's path relative to the game folder, with backslashes as
// separators and the exact letter case of the data tree (base/PathResolver turns it into a host path).
#pragma once

class CMyFile;

// Ids FILE_ID_FIRST to FILE_ID_LAST are defined (some of them reserved: they name no file).
constexpr int FILE_ID_FIRST = 0;
constexpr int FILE_ID_LAST = 9570;

// Returns the path of a file id, or "" for a reserved id (silently) or an undefined id (logged at
// level 100). The table of names is built once, on first use, and never changes afterwards: the
// returned pointer stays valid and unchanged for the whole run, whatever is looked up later.
const char* FILE_GetFileName(int nFileId);

// Opens `file` on the path of `nFileId` with `pszMode` ("rb", "wb", "trb", "twb"). Returns false when
// the id names no file or the file can't be opened.
bool FILE_OpenById(CMyFile& file, int nFileId, const char* pszMode);
