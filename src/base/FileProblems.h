// Files the game could not use, told where the player sees it.
//
// A damaged or missing data file would otherwise end the game, or be passed over, without a word where
// the player looks. Two kinds of line go to standard error (and to the log), each naming the file as
// the game names it (a game path) and what was wrong with it:
//   - the game goes on without the file (or with what it could read of it):
//     "vellgard: <path> <what>; <consequence>", once per path and run;
//   - the game cannot go on: the code that fails notes the problem here, and the shell's fatal line
//     names it ("vellgard: <path> <what>; the program will now exit") instead of a bare failure.
#pragma once

#include "platform/win32.h"

#include <string>

// The log level of a damaged file's warnings: a record that fails to read, or a repair made to what
// was read. It is the level the game logs its warnings at.
constexpr UINT WLIB_LOG_FILE_WARNING = 100;

// Remembers the latest problem with a file the program needs (it replaces an earlier one).
// `pszWhat` reads after the path: "is missing", "is damaged (...)".
void WLIB_NoteFileProblem(const char* pszPath, const char* pszWhat);
// "<path> <what>" of the latest noted problem, which is then forgotten; empty when none.
std::string WLIB_TakeFileProblem();
// Writes "vellgard: <path> <what>; <consequence>" to standard error ("ignored" when pszConsequence is
// null), once per path: later calls for the same path are dropped. Returns whether the line was written.
bool WLIB_ReportIgnoredFile(const char* pszPath, const char* pszWhat, const char* pszConsequence = nullptr);
// Forgets the noted problem and which paths were reported (tests; a new run of WinMain).
void WLIB_ResetFileProblems();

// A record reader that fails says why: the line is logged at WLIB_LOG_FILE_WARNING and, when it is the
// first failure of this thread since the last WLIB_TakeReadFailure, kept (without its line end) as the
// reason, so that the innermost record, version or count that failed names the refusal, not the
// readers around it that fail in turn.
void WLIB_NoteReadFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The reason kept by WLIB_NoteReadFailure, which is then forgotten; empty when none.
std::string WLIB_TakeReadFailure();
