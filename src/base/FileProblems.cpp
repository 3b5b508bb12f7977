/*
 * Holds failure text until a caller takes it, in two slots with opposite rules. The problem slot
 * is shared by all threads under g_Lock, and the latest note wins; the read-failure slot is per
 * thread, needs no lock, and keeps the first. Taking either one empties it.
 */
#include "base/FileProblems.h"

#include "base/wlib_sys.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace
{
std::mutex g_Lock;
std::string g_strProblem;
std::set<std::string> g_Reported;
thread_local std::string t_strReadFailure;

const char* Text(const char* psz)
{
    return psz ? psz : "(null)";
}
} // namespace

void WLIB_NoteFileProblem(const char* pszPath, const char* pszWhat)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_strProblem = std::string(Text(pszPath)) + " " + Text(pszWhat);
}

std::string WLIB_TakeFileProblem()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    std::string problem;
    problem.swap(g_strProblem);
    return problem;
}

bool WLIB_ReportIgnoredFile(const char* pszPath, const char* pszWhat, const char* pszConsequence)
{
    // Held through both writes, so WLIB_Log must not call back into a function that takes g_Lock:
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_Lock);
    // The path alone is the key, so a repeat with a different pszWhat is dropped too.
    if (!g_Reported.insert(Text(pszPath)).second)
        return false;
    std::fprintf(stderr, "vellgard: %s %s; %s\n", Text(pszPath), Text(pszWhat),
                 pszConsequence ? pszConsequence : "ignored");
    std::fflush(stderr);
    WLIB_Log(WLIB_LOG_WARNING, "%s %s; %s\n", Text(pszPath), Text(pszWhat), pszConsequence ? pszConsequence : "ignored");
    return true;
}

void WLIB_ResetFileProblems()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_strProblem.clear();
    g_Reported.clear();
}

void WLIB_NoteReadFailure(const char* format, ...)
{
    if (!format)
        return;
    char line[WLIB_LOG_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    WLIB_Log(WLIB_LOG_FILE_WARNING, "%s", line);
    if (!t_strReadFailure.empty())
        return;
    t_strReadFailure = line;
    // A message of nothing but line ends becomes empty here, which leaves the slot open for the
    // next failure.
    while (!t_strReadFailure.empty() && (t_strReadFailure.back() == '\n' || t_strReadFailure.back() == '\r'))
        t_strReadFailure.pop_back();
}

std::string WLIB_TakeReadFailure()
{
    std::string reason;
    reason.swap(t_strReadFailure);
    return reason;
}
