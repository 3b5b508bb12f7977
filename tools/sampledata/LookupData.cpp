/*
 * Builds the look-up file's content together with the catalogue texts it refers to, so that a key
 * and its text position are made in one step. CLookupBuilder keeps the running position: Section
 * and Events hand each text to Add and write the index it returns next to the key or event id.
 * BuildLookupSampleData gathers the names and runs the sections in a fixed order, which decides
 * the position each text gets. WriteLookupSampleData then saves the content. Texts appended before
 * a failure stay in the catalogue.
 */
#include "LookupData.h"

#include "CampaignSampleData.h"
#include "PersonData.h"

#include "base/MyFile.h"
#include "people/PersonNameLists.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include <cctype>
#include <set>
#include <sstream>

namespace
{
// Both pointers are borrowed: the strings behind them must outlive the entry.
struct SLookupName
{
    const char* pszKey;  // the English name the campaign records hold
    const char* pszText; // the display text
};

// ---- The cities of the sample campaigns (the nations' and persons' names come from the campaigns'
//      own tables, SampleCampaignNames).
const SLookupName SAMPLE_CITIES[] = {
    {"Aventia", "Aventia"}, {"Brundis", "Brundis"},   {"Carthalo", "Carthalo"},   {"Dunmere", "Dunmere"},
    {"Elbaris", "Elbaris"}, {"Ferrox", "Ferrox"},     {"Gadira", "Gadira"},       {"Hesperon", "Hesperon"},
    {"Istra", "Istra"},     {"Jorvan", "Jorvan"},     {"Karsa", "Karsa"},         {"Lumeth", "Lumeth"},
    {"Marakand", "Marakand"}, {"Nisapur", "Nisapur"}, {"Orchon", "Orchon"},       {"Pataliva", "Pataliva"},
};

// ---- The messages of the sample world events (tools/sampledata/WorldEventData.cpp): event id, kind
//      (0 main message, 1-3 option labels, 4-6 option results, 7 mandatory action), text.
struct SEventText
{
    int nEventId;
    int nKind;
    const char* pszText;
};

// Entries need not be sorted by kind, since Events scans the whole table once for each kind. The
// order here still fixes the text positions within a kind.
const SEventText SAMPLE_EVENT_TEXTS[] = {
    {1, 0, "Plague has broken out in the city."},
    {1, 7, "The sick are many; the city loses people."},
    {2, 0, "A merchant fleet asks to trade in the harbour."},
    {2, 1, "Welcome the merchants"},
    {2, 2, "Send them away"},
    {2, 4, "The merchants leave gold in the treasury."},
    {2, 5, "The fleet sails on."},
    {3, 0, "A storm strikes the fleet at sea."},
    {3, 7, "Ships are lost to the waves."},
    {4, 0, "The governor is offered a bribe."},
    {4, 1, "Accept the bribe"},
    {4, 2, "Refuse it"},
    {4, 4, "The governor grows richer, and less loyal."},
    {4, 5, "The governor's honour is noted."},
    {10, 7, "[C1] rises against its masters."},
    {11, 7, "[P1] gathers followers against the crown."},
    {12, 0, "[P1] holds an audience for the envoys of distant lands."},
    {12, 1, "Accept their gifts"},
    {12, 2, "Speak to the people"},
    {12, 4, "The gifts fill the treasury of [C1]."},
    {13, 0, "[P1] is asked to hold a feast for the court."},
    {13, 1, "Hold the feast"},
    {13, 2, "Keep the gold"},
    {14, 0, "A family of rank offers [P2] in marriage to [P1]."},
    {14, 1, "Accept"},
    {14, 2, "Decline"},
    {15, 7, "The full treasury is spoken of with pride; [P1] gains honour."},
    {16, 7, "[P1] is disgraced and turns to schemes."},
    {17, 7, "[P1] feels overlooked."},
    {18, 7, "[P1] is a rising star at court."},
    {19, 0, "[P1] is praised for his honour."},
    {19, 1, "Reward him"},
    {19, 2, "Say nothing"},
    {19, 4, "[P1] is rewarded."},
    {20, 7, "[P1] dreams of greater things."},
    {21, 7, "A child, [P2], is born to [P1]."},
};

// Every name of the sample name lists, in list order (the names of each section follow its title,
// a skipped line and the count).
std::vector<std::string> NameListNames()
{
    // A small state machine reads each list: a title sets skip to 2, the next line lowers it to 1,
    // the line after that is the count. With a count of 2 the following two lines become names,
    // and the rest is ignored until the next title.
    std::vector<std::string> names;
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
    {
        std::istringstream in(SampleNameListText(pszFile));
        std::string line;
        int skip = 0;
        int left = 0;
        while (std::getline(in, line))
        {
            // getline splits at the line feed only, so a CRLF text would otherwise leave a
            // carriage return at the end of each name.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // A title restarts the state at any point, even when the section before it has given
            // fewer names than its count.
            if (line.rfind("---- ", 0) == 0)
            {
                skip = 2; // the skipped line and the count
                left = 0;
                continue;
            }
            if (skip == 2)
            {
                skip = 1;
                continue;
            }
            if (skip == 1)
            {
                skip = 0;
                // atoi gives 0 for a line that is not a number, so such a section adds no names.
                left = std::atoi(line.c_str());
                continue;
            }
            // A blank line within the count is taken as a name too.
            if (left > 0)
            {
                names.push_back(line);
                --left;
            }
        }
    }
    return names;
}

std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One builder makes one file. The catalogue is held by reference and has to outlive it.
class CLookupBuilder
{
public:
    // Positions in use are noted once, here. A text that other code adds to the catalogue later is
    // not seen by the check in Add.
    CLookupBuilder(std::vector<CatalogueText>& texts) : m_Texts(texts)
    {
        for (const CatalogueText& t : texts)
            m_Taken.insert(t.index);
    }

    // The position of a new text; -1 (with the reason) when none is left or it is taken.
    int Add(const std::string& tag, const std::string& text, std::string& error)
    {
        // The first text gets 19000 and the thousandth 19999; with m_nCount at 1000 the index
        // would be 20000 and the call fails.
        const int index = LOOKUP_TEXT_FIRST + m_nCount;
        if (index > LOOKUP_TEXT_LAST)
        {
            error = "the look-up texts do not fit positions " + std::to_string(LOOKUP_TEXT_FIRST) + " to " +
                    std::to_string(LOOKUP_TEXT_LAST);
            return -1;
        }
        // A taken position ends the build instead of being stepped over, so the look-up texts stay
        // in one unbroken run.
        if (m_Taken.count(index))
        {
            error = "text position " + std::to_string(index) + " of the look-up texts is taken by texts.txt";
            return -1;
        }
        CatalogueText t;
        t.index = index;
        // The number counts over all sections: if the nations use 10 texts, the first city is
        // BGL_CITY_10 at position 19010.
        t.tag = "BGL_" + tag + "_" + std::to_string(m_nCount);
        t.width = 0;
        t.height = 0;
        t.font = "Default";
        t.alignment = "LEFT";
        t.text = text;
        m_Texts.push_back(t);
        // Counted only after the text is stored, so a failed call uses up no position.
        ++m_nCount;
        return index;
    }

    // A name section: begin line, key and index lines, end line. Keys compare without letter case,
    // so a key is written once.
    bool Section(int section, const std::vector<SLookupName>& names, const char* tag, std::string& error)
    {
        m_File += std::string(BGL_NAME_SECTION_BEGIN[section]) + "\r\n";
        std::set<std::string> seen;
        for (const SLookupName& n : names)
        {
            // The first spelling wins, and a repeat takes no text position. The set is new for
            // each section, so a city may share its name with a nation.
            if (!seen.insert(Lower(n.pszKey)).second)
                continue;
            const int index = Add(tag, n.pszText, error);
            if (index < 0)
                return false;
            m_File += std::string(n.pszKey) + "\r\n" + std::to_string(index) + "\r\n";
        }
        m_File += std::string(BGL_NAME_SECTION_END[section]) + "\r\n";
        return true;
    }

    // Writes one block for each kind, with pairs of event id and text position in table order.
    // Kind 4 lists events 2, 4, 12 and 19; kinds 3 and 6 have no entries and give just their begin
    // and end lines.
    bool Events(std::string& error)
    {
        m_File += std::string(BGL_EVENT_SECTION_BEGIN) + "\r\n";
        for (int kind = 0; kind < 8; ++kind)
        {
            m_File += std::string(BGL_EVENT_KIND_BEGIN[kind]) + "\r\n";
            for (const SEventText& e : SAMPLE_EVENT_TEXTS)
            {
                if (e.nKind != kind)
                    continue;
                const int index = Add("EVENT", e.pszText, error);
                if (index < 0)
                    return false;
                m_File += std::to_string(e.nEventId) + "\r\n" + std::to_string(index) + "\r\n";
            }
            m_File += std::string(BGL_EVENT_KIND_END[kind]) + "\r\n";
        }
        return true;
    }

    // Starts with the version line, so the sections can simply be appended.
    std::string m_File = std::to_string(BGL_LOOKUP_VERSION) + "\r\n";

private:
    std::vector<CatalogueText>& m_Texts;
    std::set<int> m_Taken;
    // Texts added so far over all sections; gives both the next position and the tag number.
    int m_nCount = 0;
};
} // namespace

// Sets lookupFile only on success; on failure error holds the reason from Add.
bool BuildLookupSampleData(std::vector<CatalogueText>& texts, std::string& lookupFile, std::string& error)
{
    CLookupBuilder builder(texts);
    // The names of the name lists first, then the campaigns' own (a key already written is skipped).
    const SSampleCampaignNames campaignNames = SampleCampaignNames();
    // The entries point into the strings of campaignNames and listNames, so both must stay alive
    // and unchanged until the last section is written.
    std::vector<SLookupName> nations;
    for (const std::string& name : campaignNames.nations)
        nations.push_back({name.c_str(), name.c_str()});
    std::vector<SLookupName> persons;
    const std::vector<std::string> listNames = NameListNames();
    for (const std::string& name : listNames)
        persons.push_back({name.c_str(), name.c_str()});
    for (const std::string& name : campaignNames.persons)
        persons.push_back({name.c_str(), name.c_str()});
    // The || chain runs the sections from left to right and stops at the first failure, keeping
    // its message.
    if (!builder.Section(BGL_SECTION_NATION, nations, "NATION", error) ||
        !builder.Section(BGL_SECTION_CITY, {std::begin(SAMPLE_CITIES), std::end(SAMPLE_CITIES)}, "CITY", error) ||
        !builder.Section(BGL_SECTION_PERSON, persons, "PERSON", error) || !builder.Events(error))
        return false;
    lookupFile = builder.m_File;
    return true;
}

bool WriteLookupSampleData(std::vector<CatalogueText>& texts, std::string& error)
{
    std::string content;
    if (!BuildLookupSampleData(texts, content, error))
        return false;
    CMyFile file;
    // Binary mode keeps the CRLF line ends as they were built. Close is part of the test so that a
    // failure there is reported too.
    if (!FILE_OpenById(file, FILEID_BGL_LOOKUP, "wb") ||
        !file.Write(content.data(), static_cast<uint32_t>(content.size())) || !file.Close())
    {
        error = std::string("cannot write ") + FILE_GetFileName(FILEID_BGL_LOOKUP);
        return false;
    }
    return true;
}
