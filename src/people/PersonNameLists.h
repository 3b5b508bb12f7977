// CPersonNameLists: the eleven plain-text name lists of a data folder, read once.
//
// A name list holds sections; each is a title line that contains one of "Personal Name Male",
// "Personal Name Female", "Family Name Male", "Family Name Female" or "Other Name Male" (anywhere in
// the line, case-sensitive), one line that is skipped, the number of names n (a decimal integer;
// blank space and line breaks after it are skipped) and n lines of one name each. Sections are
// searched forward from the current position, never from the start again.
//
// The lists are a configuration of the game: a data folder that lacks one of them is reported once,
// when the folder's lists are first asked for, and person generation refuses to start on it (before
// any random draw), instead of failing halfway through a person.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int PERSON_NAME_LIST_COUNT = 11;

// The list files: cultures 1..8 in order, then the three lists reached only through regions.
extern const char* const PERSON_NAME_LIST_FILES[PERSON_NAME_LIST_COUNT];
// The file of a culture 1..8 (null for any other value).
const char* PERSON_GetCultureNameListFile(int32_t nCulture);

class CPersonNameLists
{
public:
    // Longest line kept (characters); a longer line is cut.
    static constexpr size_t MAX_LINE_LENGTH = 256;
    // Largest list file read.
    static constexpr uint32_t MAX_FILE_SIZE = 4u * 1024u * 1024u;

    // The lists of a data folder ("data\cmn"), read on first use and kept. A list is looked for as
    // FOLDER\FILE and then as FOLDER\data\FILE. A relative folder is the one in the working folder of
    // the time: after a change of the working folder the same name reads that folder's lists (lists
    // read elsewhere, or found missing elsewhere, are not taken for them).
    static const CPersonNameLists& Get(const char* pszFolder);
    // Forgets every folder read (tests that change files).
    static void Reset();

    bool IsComplete() const { return m_bComplete; }
    // The paths of the lists that were not found (as first looked for: FOLDER\FILE), in list order.
    const std::vector<std::string>& GetMissingFiles() const { return m_missing; }
    // The lines of a list file (null when it is not loaded).
    const std::vector<std::string>* GetLines(const char* pszFile) const;

    // Reads a list from text (tests): the lines of the file.
    static std::vector<std::string> SplitLines(const std::string& strText);

private:
    bool m_bComplete = false;
    std::map<std::string, std::vector<std::string>> m_lists;
    std::vector<std::string> m_missing;
};

// Forward reading of one list, as person generation reads it.
class CNameListReader
{
public:
    explicit CNameListReader(const std::vector<std::string>& lines) : m_lines(lines) {}

    enum class EResult
    {
        Picked,   // a name was drawn (strName holds it)
        Missing,  // no such section (or no k-th name) further on: the name is left as it was
        Empty,    // the section's count is 0: generation ends here with success
    };
    // Looks for the section forward, reads its count and, for n > 0, draws k in 1..n from the counted
    // stream and takes the k-th name.
    EResult Pick(const char* pszTitle, std::string& strName);

private:
    const std::vector<std::string>& m_lines;
    size_t m_nPos = 0;
};
