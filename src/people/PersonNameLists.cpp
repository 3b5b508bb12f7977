/*
 * Loads the name list files of a data folder, keeps their lines in a cache shared by the whole
 * process, and draws random names from them. CPersonNameLists::Get fills the cache once per
 * folder, and GetLines hands out the lines of one file. A CNameListReader then walks those lines
 * with a position that only moves forward, so successive Pick calls must ask for sections in the
 * order the file holds them. The reader refers to the cached lines rather than copying them, so it
 * must not outlive them.
 */
#include "people/PersonNameLists.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

// The position is an index for the culture lookup: culture 1 takes entry 0 and culture 8 entry 7,
// so reordering gives cultures other lists. The same strings are the keys for GetLines.
const char* const PERSON_NAME_LIST_FILES[PERSON_NAME_LIST_COUNT] = {
    "name list roman.txt",   "name list carthage.txt", "name list persian.txt",  "name list egyptian.txt",
    "name list indian.txt",  "name list chinese.txt",  "name list huns.txt",     "name list celtic.txt",
    "name list germanic.txt", "name list greek.txt",   "name list hebrew.txt",
};

const char* PERSON_GetCultureNameListFile(int32_t nCulture)
{
    if (nCulture < 1 || nCulture > 8)
        return nullptr;
    return PERSON_NAME_LIST_FILES[nCulture - 1];
}

namespace
{
// Built on the first call. Each entry is held by pointer and stays at its address while other
// folders are added, so references returned by Get remain valid until Reset.
std::map<std::string, std::unique_ptr<CPersonNameLists>>& Folders()
{
    static std::map<std::string, std::unique_ptr<CPersonNameLists>> folders;
    return folders;
}

bool ReadWholeFile(const std::string& strPath, std::string& strText)
{
    CMyFile file;
    if (!file.Open(strPath.c_str(), "rb"))
        return false;
    const uint32_t nSize = file.GetSize();
    // An oversized file counts as unread, so Get goes on to the second path and, failing that,
    // lists it as missing.
    if (nSize > CPersonNameLists::MAX_FILE_SIZE)
    {
        WLIB_Log(100, "Name list %s is larger than %u bytes; not read.\n", strPath.c_str(),
                 CPersonNameLists::MAX_FILE_SIZE);
        return false;
    }
    strText.assign(nSize, '\0');
    // An empty file succeeds without a read and yields a list with no lines.
    return nSize == 0 || file.Read(strText.data(), nSize);
}
} // namespace

// Blank lines are kept because Pick finds names by line index; "a\r\n\nb\n" gives "a", "" and "b",
// with no extra line for the final break.
std::vector<std::string> CPersonNameLists::SplitLines(const std::string& strText)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    while (nStart < strText.size())
    {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string line = strText.substr(nStart, nEnd - nStart);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The excess is dropped, not carried into a new line, so the line numbering stays intact.
        if (line.size() > MAX_LINE_LENGTH)
            line.resize(MAX_LINE_LENGTH);
        lines.push_back(std::move(line));
        nStart = nEnd + 1;
    }
    return lines;
}

const CPersonNameLists& CPersonNameLists::Get(const char* pszFolder)
{
    const std::string strFolder = pszFolder ? pszFolder : "";
    // A folder named relative to the working folder is another folder once the working folder has
    // changed: the lists are kept by both names.
    std::error_code error;
    const std::filesystem::path workingFolder = std::filesystem::current_path(error);
    // If the working folder cannot be determined, its part of the key stays empty and the folder
    // name alone decides.
    const std::string strKey = (error ? std::string() : workingFolder.string()) + '\n' + strFolder;
    auto& folders = Folders();
    auto it = folders.find(strKey);
    if (it != folders.end())
        return *it->second;

    auto pLists = std::make_unique<CPersonNameLists>();
    pLists->m_bComplete = true;
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
    {
        std::string strText;
        const std::string strFirst = strFolder + "\\" + pszFile;
        const std::string strSecond = strFolder + "\\data\\" + pszFile;
        if (!ReadWholeFile(strFirst, strText) && !ReadWholeFile(strSecond, strText))
        {
            // Logged once per folder: the folder's lists are read only once.
            WLIB_Log(100, "Configuration error: the name list \"%s\" is missing; persons cannot be generated.\n",
                     strFirst.c_str());
            pLists->m_bComplete = false;
            pLists->m_missing.push_back(strFirst);
            continue;
        }
        pLists->m_lists[pszFile] = SplitLines(strText);
    }
    // An incomplete folder is stored as well, so a file added later is not noticed until Reset.
    return *folders.emplace(strKey, std::move(pLists)).first->second;
}

void CPersonNameLists::Reset()
{
    // References from Get, pointers from GetLines and readers built on them dangle after this.
    Folders().clear();
}

const std::vector<std::string>* CPersonNameLists::GetLines(const char* pszFile) const
{
    auto it = m_lists.find(pszFile ? pszFile : "");
    return it == m_lists.end() ? nullptr : &it->second;
}

CNameListReader::EResult CNameListReader::Pick(const char* pszTitle, std::string& strName)
{
    // The title line.
    while (m_nPos < m_lines.size() && m_lines[m_nPos].find(pszTitle) == std::string::npos)
        ++m_nPos;
    if (m_nPos >= m_lines.size())
        return EResult::Missing;
    ++m_nPos;
    // One line skipped.
    if (m_nPos < m_lines.size())
        ++m_nPos;
    // The count: blank lines before it are skipped as the number reader skips white space.
    while (m_nPos < m_lines.size() &&
           m_lines[m_nPos].find_first_not_of(" \t\r\f\v") == std::string::npos)
        ++m_nPos;
    if (m_nPos >= m_lines.size())
        return EResult::Missing;
    const std::string& strCount = m_lines[m_nPos];
    const char* psz = strCount.c_str();
    char* pEnd = nullptr;
    const long nCount = std::strtol(psz, &pEnd, 10);
    // Text without a leading number fails here, while "12 names" passes as 12. The upper limit
    // also keeps the later cast to int in range.
    if (pEnd == psz || nCount < 0 || nCount > 1000000)
    {
        m_nPos = m_lines.size(); // an unreadable count stops the reading, as it would in a stream
        return EResult::Missing;
    }
    ++m_nPos;
    // White space and line breaks after the count are skipped.
    while (m_nPos < m_lines.size() &&
           m_lines[m_nPos].find_first_not_of(" \t\r\f\v") == std::string::npos)
        ++m_nPos;
    if (nCount == 0)
        return EResult::Empty;
    // With the first name at index 11 and a count of 3, k = 2 takes index 12 and leaves the
    // position at 13. The unread third name is simply passed over by the next title search.
    const int k = WLIB_RandomInt(1, static_cast<int>(nCount), 0, __FILE__, __LINE__);
    const size_t nIndex = m_nPos + static_cast<size_t>(k) - 1;
    // A count larger than the lines left is noticed only when the drawn name lies past the end;
    // the random draw has been used up by then.
    if (nIndex >= m_lines.size())
    {
        m_nPos = m_lines.size();
        return EResult::Missing;
    }
    strName = m_lines[nIndex];
    m_nPos = nIndex + 1;
    return EResult::Picked;
}
