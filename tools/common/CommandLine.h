// Command-line pieces the headless runners (vellgard-battle, vellgard-campaign) share.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace cmdline
{

// A whole decimal number within [lo, hi]; false for a missing, empty, partly numeric or out-of-range value.
inline bool ParseInt(const char* psz, long long lo, long long hi, long long& out)
{
    if (!psz || !*psz)
        return false;
    char* pEnd = nullptr;
    const long long v = std::strtoll(psz, &pEnd, 10);
    if (*pEnd != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Prints "TOOL: WHY" and the usage text on standard error; returns the bad-command-line exit code given.
inline int Usage(const char* pszTool, const char* pszUsage, const char* pszWhy, int nExitCode)
{
    std::fprintf(stderr, "%s: %s\n%s", pszTool, pszWhy, pszUsage);
    return nExitCode;
}

} // namespace cmdline
