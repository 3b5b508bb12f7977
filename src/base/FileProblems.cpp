#include "base/FileProblems.h"

#include "base/wlib_sys.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace
{
std::mutex g_Lock;
std::string g_strProblem;
std::set<std::string> g_Reported;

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
    std::lock_guard<std::mutex> lock(g_Lock);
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
