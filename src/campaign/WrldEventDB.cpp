/*
 * Loads, saves and compares the event database and turns message templates into finished texts.
 * The tag texts are shared state: SetTagText fills them, and SubstituteTags and BuildEventText use
 * whatever they hold at that moment, so they must be set first. They are not part of the stored
 * record, and both read methods empty them through Reset. Each read method runs the four parts in
 * its own order and stops at the first that fails.
 */
#include "campaign/WrldEventDB.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignShell.h"

#include <algorithm>

namespace
{
// The position here is the tag number and also the slot in m_astrTagTexts, so the order must
// follow ETag: "N1" stands at index 4, as TAG_N1 does. A new enumerator needs its name here, or
// the last entry is null and FindTag compares with it.
const char16_t* const TAG_NAMES[CWrldEventDB::TAG_COUNT] = {
    u"C1",   u"C2",   u"P1",   u"P2",   u"N1", u"N2", u"T1",    u"T2",    u"DBL1",
    u"DBL2", u"INT1", u"INT2", u"A1",   u"A2", u"WSTR1", u"WSTR2", u"WSTR3",
};
// GetTagText returns a reference, so its out-of-range answer needs an object that outlives the
// call.
const std::u16string EMPTY_TEXT;
} // namespace

void CWrldEventDB::Reset(bool bDelete)
{
    m_listEvents.Clear(bDelete);
    m_listTriggers.Clear(bDelete);
    m_setActions.Clear(bDelete);
    m_setPreconds.Clear(bDelete);
    for (CMyWideString& text : m_astrTagTexts)
        text.Assign(u"");
}

// The match is exact, including case: "P1" gives 2, while "p1" or "P1 " gives -1.
int CWrldEventDB::FindTag(const std::u16string& strName)
{
    for (int i = 0; i < TAG_COUNT; ++i)
        if (strName == TAG_NAMES[i])
            return i;
    return -1;
}

const char16_t* CWrldEventDB::GetTagName(int nTag)
{
    return nTag >= 0 && nTag < TAG_COUNT ? TAG_NAMES[nTag] : nullptr;
}

void CWrldEventDB::SetTagText(int nTag, const char16_t* pszText)
{
    if (nTag >= 0 && nTag < TAG_COUNT)
        m_astrTagTexts[static_cast<size_t>(nTag)].Assign(pszText);
}

void CWrldEventDB::SetTagText(int nTag, const std::u16string& strText)
{
    SetTagText(nTag, strText.c_str());
}

const std::u16string& CWrldEventDB::GetTagText(int nTag) const
{
    return nTag >= 0 && nTag < TAG_COUNT ? m_astrTagTexts[static_cast<size_t>(nTag)].GetStdString() : EMPTY_TEXT;
}

// Copies plain stretches and swaps tags in one pass. With P1 set to "Ann", "Hi [P1]!" has its
// brackets at 3 and 6, so "Hi " and "Ann" are appended and the scan goes on at 7 with "!".
// Inserted text is not scanned again, so brackets inside a tag text come out as written. strOut is
// cleared first and must not be the template itself.
void CWrldEventDB::SubstituteTags(const std::u16string& strTemplate, std::u16string& strOut) const
{
    strOut.clear();
    size_t pos = 0;
    while (pos < strTemplate.size())
    {
        const size_t open = strTemplate.find(u'[', pos);
        if (open == std::u16string::npos)
        {
            strOut.append(strTemplate, pos, std::u16string::npos);
            break;
        }
        strOut.append(strTemplate, pos, open - pos);
        const size_t close = strTemplate.find(u']', open + 1);
        if (close == std::u16string::npos)
        {
            // An unclosed tag: nothing to replace, so the rest stands as written.
            strOut.append(strTemplate, open, std::u16string::npos);
            break;
        }
        const int nTag = FindTag(strTemplate.substr(open + 1, close - open - 1));
        if (nTag >= 0)
            strOut += m_astrTagTexts[static_cast<size_t>(nTag)].GetStdString();
        // Moves past the bracket whether or not the name was known, which is how an unknown tag
        // vanishes from the message.
        pos = close + 1;
    }
}

void CWrldEventDB::SubstituteTags(const char16_t* pszTemplate, std::u16string& strOut) const
{
    // A std::u16string may not be built from a null pointer, hence the test.
    SubstituteTags(pszTemplate ? std::u16string(pszTemplate) : std::u16string(), strOut);
}

void CWrldEventDB::SubstituteTags(const char16_t* pszTemplate, char16_t* pszOut, int nOutSize) const
{
    if (!pszOut || nOutSize < 1)
        return;
    std::u16string strOut;
    SubstituteTags(pszTemplate, strOut);
    // The size check above keeps nOutSize - 1 from going negative before the cast. With a size of
    // 5, "Hi Ann!" is cut to 4 units, "Hi A", and the terminator goes to index 4.
    const size_t n = std::min(strOut.size(), static_cast<size_t>(nOutSize - 1));
    strOut.copy(pszOut, n);
    pszOut[n] = 0;
}

std::u16string CWrldEventDB::BuildEventText(int nTextNumber, int nEventId) const
{
    std::u16string strOut;
    SubstituteTags(CAMPAIGN_GetShell().GetEventText(nTextNumber, nEventId), strOut);
    return strOut;
}

bool CWrldEventDB::Write(CMyFile& file) const
{
    bool ok = file.Write(CURRENT_VERSION);
    ok = m_listEvents.Write(file) && ok;
    ok = m_listTriggers.Write(file) && ok;
    ok = m_setPreconds.Write(file) && ok;
    ok = m_setActions.Write(file) && ok;
    return ok;
}

bool CWrldEventDB::Read(CMyFile& file)
{
    // The sets' Read does not clear old entries, so the reset must come first. If a later part
    // fails, the parts already read stay in the database.
    Reset(true);
    int32_t nVersion = -1;
    if (!file.Read(nVersion) || nVersion != CURRENT_VERSION)
    {
        WLIB_NoteReadFailure("CWrldEventDB::Read: unknown version %d\n", nVersion);
        return false;
    }
    const bool ok = m_listEvents.Read(file) && m_listTriggers.Read(file) && m_setPreconds.Read(file) &&
                    m_setActions.Read(file);
    if (!ok)
        WLIB_NoteReadFailure("CWrldEventDB::Read: the database is damaged\n");
    return ok;
}

bool CWrldEventDB::ReadUnversioned(CMyFile& file)
{
    Reset(true);
    // Actions come before preconditions here, the reverse of Read. Both sets begin with the same
    // version number, so a swapped order would pass that check and feed one set's records to the
    // other.
    const bool ok = m_listEvents.Read(file) && m_listTriggers.Read(file) && m_setActions.Read(file) &&
                    m_setPreconds.Read(file);
    if (!ok)
        WLIB_NoteReadFailure("CWrldEventDB::ReadUnversioned: the database is damaged\n");
    return ok;
}

bool CWrldEventDB::LoadFromFile(const char* pszPath)
{
    CMyFile file;
    // A file that cannot be opened leaves the present contents alone, since the reset happens
    // inside Read.
    if (!file.Open(pszPath, "rb"))
    {
        WLIB_Log(75, "CWrldEventDB::LoadFromFile: cannot open %s\n", pszPath);
        return false;
    }
    return Read(file);
}

bool CWrldEventDB::SaveToFile(const char* pszPath) const
{
    CMyFile file;
    if (!file.Open(pszPath, "swb"))
    {
        WLIB_Log(75, "CWrldEventDB::SaveToFile: cannot open %s for writing\n", pszPath);
        return false;
    }
    if (!Write(file))
    {
        file.Discard();
        WLIB_Log(75, "CWrldEventDB::SaveToFile: cannot write %s\n", pszPath);
        return false;
    }
    // A failing Close makes the whole save fail, even when every write before it succeeded.
    return file.Close() != FALSE;
}

bool CWrldEventDB::operator==(const CWrldEventDB& other) const
{
    // The tag texts count too, so a database with filled tags differs from its freshly loaded
    // copy.
    return m_astrTagTexts == other.m_astrTagTexts && m_listEvents == other.m_listEvents &&
           m_listTriggers == other.m_listTriggers && m_setActions == other.m_setActions &&
           m_setPreconds == other.m_setPreconds;
}
