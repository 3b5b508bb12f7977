/*
 * Records random draws up to a fixed number and compares two such records to find where they part.
 * OnDraw stamps each kept draw with the current battle frame; FindFirstDivergence then walks two
 * traces side by side, and Describe turns the entry found into text.
 */
#include "battle/BattleDrawTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CBattleDrawTrace::OnDraw(const CRandomDraw& draw)
{
    ++m_nDrawsSeen;
    // The count above goes on when the record is full, so it can exceed the number of entries.
    if (m_Entries.size() >= m_nMaxEntries)
        return;
    SEntry entry;
    // Only the pointer is kept, so the file name must outlive the trace, as a string literal does.
    entry.pszFile = draw.pszFile;
    entry.nLine = draw.nLine;
    entry.nFrame = m_pContext != nullptr ? m_pContext->nBattleFrame : 0;
    entry.bGaussian = draw.bGaussian;
    entry.dLo = draw.dLo;
    entry.dHi = draw.dHi;
    entry.dValue = draw.dValue;
    entry.nCount = draw.nCount;
    m_Entries.push_back(entry);
}

void CBattleDrawTrace::Clear()
{
    m_Entries.clear();
    m_nDrawsSeen = 0;
}

namespace
{

bool SameFile(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // The same file name can sit at two addresses, so differing pointers still need their text
    // compared.
    return std::strcmp(a, b) == 0;
}

bool SameEntry(const CBattleDrawTrace::SEntry& a, const CBattleDrawTrace::SEntry& b)
{
    // The values are whole numbers or the same computation's doubles: compared exactly.
    return SameFile(a.pszFile, b.pszFile) && a.nLine == b.nLine && a.nFrame == b.nFrame &&
           a.bGaussian == b.bGaussian && a.dLo == b.dLo && a.dHi == b.dHi && a.dValue == b.dValue &&
           a.nCount == b.nCount;
}

} // namespace

int64_t CBattleDrawTrace::FindFirstDivergence(const CBattleDrawTrace& a, const CBattleDrawTrace& b)
{
    const std::size_t n = std::min(a.m_Entries.size(), b.m_Entries.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!SameEntry(a.m_Entries[i], b.m_Entries[i]))
            return static_cast<int64_t>(i);
    // With 5 and 8 entries and the first 5 equal, the result is 5, an index only the longer trace
    // has.
    if (a.m_Entries.size() != b.m_Entries.size())
        return static_cast<int64_t>(n);
    return -1;
}

std::string CBattleDrawTrace::Describe(const SEntry& entry)
{
    const char* pszFile = entry.pszFile != nullptr ? entry.pszFile : "?";
    for (const char* p = pszFile; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            pszFile = p + 1;
    char buffer[256];
    // Seventeen significant digits are enough to tell any two different doubles apart.
    if (entry.bGaussian)
        std::snprintf(buffer, sizeof buffer, "frame %d %s:%d RandomGaussian(%.17g, %.17g) = %.17g count %u",
                      entry.nFrame, pszFile, entry.nLine, entry.dLo, entry.dHi, entry.dValue, entry.nCount);
    else
        std::snprintf(buffer, sizeof buffer, "frame %d %s:%d RandomInt(%.0f, %.0f) = %.0f count %u",
                      entry.nFrame, pszFile, entry.nLine, entry.dLo, entry.dHi, entry.dValue, entry.nCount);
    return buffer;
}
