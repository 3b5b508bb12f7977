// Ending a safe save, and saving or loading a whole record file.
//
// A file opened for safe-saving ("swb", see CMyFile) is written to a temporary name and replaces the
// old file only on Close. Every saver ends the same way: a write that failed discards the temporary
// file, a good one is closed (and so renamed over the old file). In both failure cases the old file
// is kept.
#pragma once

#include "base/MyFile.h"
#include "base/wlib_sys.h"

#include <string>

// How a safe save ended.
enum class ESafeSave
{
    Saved,       // closed: the new file replaced the old one
    NotWritten,  // a write failed: the temporary file was discarded
    NotReplaced, // the close (flush or rename) failed: the temporary file is gone
};

// Ends the safe save of the open file; `written` tells whether every write of the content succeeded.
ESafeSave SAFESAVE_Finish(CMyFile& file, bool written);

// SAFESAVE_Finish with the log line of a failure (level 75): "<caller> - <name> was not written
// (<why>); the old file is kept" or "<caller> - <name> could not be replaced (<why>); the old file is
// kept", why as MYFILE_DescribeError words the file's error ("no space left on the device"). True
// when saved; after a failure file.GetErrno() still tells why.
bool SAFESAVE_Finish(CMyFile& file, bool written, const char* caller, const char* name);

// Safe-saves what write(CMyFile&) writes under the path. A path that cannot be opened is logged (level
// 75) as "<caller> - cannot open <path> for writing (<why>)", a failed write as SAFESAVE_Finish logs it.
// True when saved; else *pstrWhy (when given) says why, to follow the file's name in a message: "it
// cannot be opened for writing: <why>" or "<why> (the old file is kept)", why as MYFILE_DescribeError
// words it ("no space left on the device").
template <class Writer>
bool SAFESAVE_SaveWith(const char* path, const char* caller, Writer&& write, std::string* pstrWhy = nullptr)
{
    CMyFile file;
    if (!file.Open(path, "swb"))
    {
        const char* why = MYFILE_DescribeError(file.GetErrno());
        WLIB_Log(75, "%s - cannot open %s for writing (%s)\n", caller, path, why);
        if (pstrWhy != nullptr)
            *pstrWhy = std::string("it cannot be opened for writing: ") + why;
        return false;
    }
    if (SAFESAVE_Finish(file, write(file), caller, path))
        return true;
    if (pstrWhy != nullptr)
        *pstrWhy = std::string(MYFILE_DescribeError(file.GetErrno())) + " (the old file is kept)";
    return false;
}

// Safe-saves a record (anything with bool Write(CMyFile&)) under the path, as SAFESAVE_SaveWith.
template <class Record>
bool SAFESAVE_SaveRecord(Record& record, const char* path, const char* caller, std::string* pstrWhy = nullptr)
{
    return SAFESAVE_SaveWith(path, caller, [&record](CMyFile& file) { return record.Write(file); }, pstrWhy);
}

// Reads a record (anything with bool Read(CMyFile&)) from the file at the path. False when the file
// cannot be opened or the read fails.
template <class Record> bool SAFESAVE_LoadRecord(Record& record, const char* path)
{
    CMyFile file;
    if (!file.Open(path, "rb"))
        return false;
    const bool ok = record.Read(file);
    file.Close();
    return ok;
}
