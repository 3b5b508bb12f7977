/*
 * Ends a safe save by discarding or closing the file, and reports which of the three endings it
 * was. The logging form calls the plain one first and then takes the reason from the file's error.
 */
#include "base/SafeSave.h"

#include "base/wlib_sys.h"

ESafeSave SAFESAVE_Finish(CMyFile& file, bool written)
{
    if (!written)
    {
        // Closing here would rename an incomplete file over the old one.
        file.Discard();
        return ESafeSave::NotWritten;
    }
    return file.Close() ? ESafeSave::Saved : ESafeSave::NotReplaced;
}

bool SAFESAVE_Finish(CMyFile& file, bool written, const char* caller, const char* name)
{
    switch (SAFESAVE_Finish(file, written))
    {
    case ESafeSave::Saved:
        return true;
    case ESafeSave::NotWritten:
        WLIB_Log(75, "%s - %s was not written (%s); the old file is kept\n", caller, name,
                 MYFILE_DescribeError(file.GetErrno()));
        return false;
    case ESafeSave::NotReplaced:
        WLIB_Log(75, "%s - %s could not be replaced (%s); the old file is kept\n", caller, name,
                 MYFILE_DescribeError(file.GetErrno()));
        return false;
    }
    // Reached only by a value outside the three cases, which counts as a failure.
    return false;
}
