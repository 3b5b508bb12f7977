/*
 * Turns the model's English names, event ids and codes into localised text, icon positions and
 * text ids for the screens, and builds the portrait card with its icons. A text query goes through
 * a look-up file held as plain lines: the version is checked, a marked section is searched for the
 * key, and the number on the following line selects a block of the local text manager. The
 * overloads without a file argument read the game's file again on each call, so a caller with
 * several queries does better to read it once and pass it. The campaign model reaches the same
 * look-ups through a stateless service object at the end.
 */
#include "shell/GameHelpers.h"

#include "base/ColorConversionDB.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/UIntMap.h"
#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/Engagement.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

// Indexed by EBglNameSection, so the order must follow that enumeration. FindLine compares whole
// lines exactly, case included.
const char* const BGL_NAME_SECTION_BEGIN[3] = {
    "---- NATION NAME SECTION BEGINS ----",
    "---- CITY NAME SECTION BEGINS ----",
    "---- PERSON NAME SECTION BEGINS ----",
};
const char* const BGL_NAME_SECTION_END[3] = {
    "---- NATION NAME SECTION ENDS ----",
    "---- CITY NAME SECTION ENDS ----",
    "---- PERSON NAME SECTION ENDS ----",
};
// The event kinds are searched from this line on, so their markers count only after it.
const char* const BGL_EVENT_SECTION_BEGIN = "---- EVENT MESSAGE SECTION BEGINS ----";
// Indexed by the event text kind, 0 to 7. The spellings are part of the file format: a marker
// written differently here would no longer be found and its whole kind would read as missing.
const char* const BGL_EVENT_KIND_BEGIN[8] = {
    "---- MAIN MESSSAGE SECTION BEGINS ----",
    "---- OPT1 TEXT SECTION BEGINS ----",
    "---- OPT2 TEXT SECTION BEGINS ----",
    "---- OPT3 TEXT SECTION BEGINS ----",
    "---- OPT1 RESULT MESS SECTION BEGINS ----",
    "---- OPT2 RESULT MESS SECTION BEGINS ----",
    "---- OPT3 RESULT MESS SECTION BEGINS ----",
    "---- MANATORY ACTION MESSSAGE SECTION BEGINS ----",
};
// The three result kinds end without the word SECTION, unlike their opening markers. An end marker
// that did not match would let a search run on into the next kind and return a text of the wrong
// sort.
const char* const BGL_EVENT_KIND_END[8] = {
    "---- MAIN MESSSAGE SECTION ENDS ----",
    "---- OPT1 TEXT SECTION ENDS ----",
    "---- OPT2 TEXT SECTION ENDS ----",
    "---- OPT3 TEXT SECTION ENDS ----",
    "---- OPT1 RESULT MESS ENDS ----",
    "---- OPT2 RESULT MESS ENDS ----",
    "---- OPT3 RESULT MESS ENDS ----",
    "---- MANATORY ACTION MESSSAGE SECTION ENDS ----",
};

namespace
{
// The visible answer when a look-up fails. It replaces a text as a whole and is not joined to
// parts already found.
const std::u16string UNKNOWN = u"Unknown";

// The nation texts are cut to this many characters before they replace a tag.
constexpr size_t NATION_TAG_TEXT_MAX = 512;

// Folds only A to Z, whatever the locale; other bytes, accented letters among them, must match
// exactly.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The index of the line equal to the text at or after `from`; the line count when there is none.
size_t FindLine(const std::vector<std::string>& lines, size_t from, const char* text)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == text)
            return i;
    // The count is a usable result: a search that starts there finds nothing, and the callers'
    // pair loops, which first step past it, end at once.
    return lines.size();
}

// Adds at most GAME_PERSON_PART_MAX characters of the part; what `out` already holds is kept and
// not counted.
void AppendPart(std::u16string& out, const std::u16string& part)
{
    out.append(part, 0, std::min(part.size(), GAME_PERSON_PART_MAX));
}

// One name part of a composed person name: its text, or false when it is not a key.
bool LookUpPart(const CBglLookupFile& file, const char* key, std::u16string& out)
{
    const int index = file.FindName(BGL_SECTION_PERSON, key);
    if (index < 0)
        return false;
    // A text block may end in a line break, which would split the name over two lines. One break
    // is dropped before the separating space, so "Marcus\n" followed by "Tullius" gives "Marcus
    // Tullius".
    if (!out.empty() && out.back() == u'\n')
        out.pop_back();
    // The first part gets no leading space. Text the caller left in `out` counts as an earlier
    // part and is separated as well.
    if (!out.empty())
        out += u' ';
    AppendPart(out, GAME_GetTextOfIndex(index));
    return true;
}

// The closing bracket is an end character so that a tag is complete even with punctuation right
// behind it.
bool IsTokenEnd(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u']';
}

// Taken by value because the text is shortened in place; a text within the length comes back
// unchanged.
std::u16string Cut(std::u16string text, size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}
} // namespace

// ---- the look-up file ------------------------------------------------------------------------

void CBglLookupFile::SetText(std::string_view text)
{
    // The previous content goes first, so setting a text twice does not mix two files.
    m_Lines.clear();
    size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" gives two lines. Empty lines in the middle
    // are kept, and since the searches step by pairs, one such line shifts every pair after it in
    // its section.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        const bool bLast = end == std::string_view::npos;
        if (bLast)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Files with CR LF ends must lose the CR, or no marker would equal its line. This comes
        // before the length cut, so the CR does not count towards the limit.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > BGL_LOOKUP_MAX_LINE)
            line = line.substr(0, BGL_LOOKUP_MAX_LINE);
        m_Lines.emplace_back(line);
        start = bLast ? text.size() : end + 1;
    }
}

// Reads from the file's current position to its end. On failure no lines remain, not even those of
// an earlier read.
bool CBglLookupFile::Read(CMyFile& file)
{
    m_Lines.clear();
    const uint32_t size = file.GetSize();
    const uint32_t position = file.GetPosition();
    // The position is compared first because the subtraction is unsigned: a position beyond the
    // end would wrap to a huge size. The limit is checked before the buffer is allocated.
    if (position > size || size - position > BGL_LOOKUP_MAX_FILE_SIZE)
    {
        WLIB_Log(75, "bgl lookup file too large (%u bytes)\n", size);
        return false;
    }
    std::string bytes(size - position, '\0');
    // With nothing left to read the file is not asked at all; the result is a successful read with
    // no lines.
    if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())))
    {
        WLIB_Log(75, "bgl lookup file cannot be read\n");
        return false;
    }
    SetText(bytes);
    return true;
}

// Opens the file by its id and reads all of it. The lines are cleared before the open, so a file
// that cannot be opened leaves none behind and GetVersion then gives 0.
bool CBglLookupFile::ReadGameFile()
{
    m_Lines.clear();
    CMyFile file;
    if (!FILE_OpenById(file, FILEID_BGL_LOOKUP, "rb"))
    {
        WLIB_Log(75, "bgl lookup file %s cannot be opened\n", FILE_GetFileName(FILEID_BGL_LOOKUP));
        return false;
    }
    // The result is kept so that the file is closed after a failed read too.
    const bool ok = Read(file);
    file.Close();
    return ok;
}

// The first line of the file is its version number. A first line without leading digits also gives
// 0, as the number parser does.
int CBglLookupFile::GetVersion() const
{
    return m_Lines.empty() ? 0 : GAME_ParseLookupNumber(m_Lines[0]);
}

// Gives the text index stored for a name, or -1 for an unknown version, a null name, a section out
// of range or a name that is not listed. The range check also protects the marker arrays, which
// the section indexes.
int CBglLookupFile::FindName(EBglNameSection section, const char* name) const
{
    if (!HasKnownVersion() || !name || section < BGL_SECTION_NATION || section > BGL_SECTION_PERSON)
        return -1;
    size_t i = FindLine(m_Lines, 1, BGL_NAME_SECTION_BEGIN[section]);
    const std::string_view key(name);
    // The first step leaves the marker; then each name is followed by a line with its index.
    // Requiring i + 1 to exist drops a last name that has no index line.
    for (++i; i + 1 < m_Lines.size(); i += 2)
    {
        // The end marker is tested only where a name would stand, so it is recognised only while
        // the pairs are in step.
        if (m_Lines[i] == BGL_NAME_SECTION_END[section])
            break;
        // The first match wins when a name is listed twice. Names ignore case although the markers
        // do not.
        if (GAME_EqualNoCase(m_Lines[i], key))
            return GAME_ParseLookupNumber(m_Lines[i + 1]);
    }
    return -1;
}

// Like FindName, but narrowed twice: first to the event section, then to the kind's own marker
// after it. Returns -1 when the version, the kind or the event is unknown.
int CBglLookupFile::FindEventText(int kind, int eventId) const
{
    if (!HasKnownVersion() || kind < 0 || kind > 7)
        return -1;
    size_t i = FindLine(m_Lines, 1, BGL_EVENT_SECTION_BEGIN);
    // If the event section is missing, `i` is already the line count and this search also ends
    // there.
    i = FindLine(m_Lines, i, BGL_EVENT_KIND_BEGIN[kind]);
    // Pairs of lines: the event id, then its text index.
    for (++i; i + 1 < m_Lines.size(); i += 2)
    {
        if (m_Lines[i] == BGL_EVENT_KIND_END[kind])
            break;
        if (GAME_ParseLookupNumber(m_Lines[i]) == eventId)
            return GAME_ParseLookupNumber(m_Lines[i + 1]);
    }
    return -1;
}

// Reads an optional run of blanks, a sign and digits, and ignores what follows, so "  -12 abc"
// gives -12. A line without digits gives 0, which a caller cannot tell from a written 0.
int GAME_ParseLookupNumber(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    int64_t value = 0;
    // The running value is held at INT_MAX + 1, so a long row of digits cannot overflow the 64
    // bits. That one extra step lets "-2147483648" come out exactly, while the same digits without
    // the sign are clamped to 2147483647.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (line[i] - '0'), int64_t(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

bool GAME_EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Two failures look different: an index outside the manager's range, or no manager at all, gives
// "Unknown" and a log line, while a valid index whose slot is empty gives an empty text. The -1 of
// a failed search may therefore be passed in.
std::u16string GAME_GetTextOfIndex(int index)
{
    if (!g_pLocalTextManager || index < 0 || index >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "bgl lookup text index %d has no text block\n", index);
        return UNKNOWN;
    }
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(index);
    return block ? block->GetText() : std::u16string();
}

// ---- the lookups -----------------------------------------------------------------------------

std::u16string GAME_GetNationText(const CBglLookupFile& file, const char* englishName)
{
    if (!file.HasKnownVersion())
    {
        WLIB_Log(75, "unknown state to bgl lookup file version number..\n");
        return UNKNOWN;
    }
    const int index = file.FindName(BGL_SECTION_NATION, englishName);
    return index < 0 ? UNKNOWN : GAME_GetTextOfIndex(index);
}

int GAME_GetCityText(const CBglLookupFile& file, const char* englishName)
{
    if (!file.HasKnownVersion())
    {
        WLIB_Log(75, "unknown state to bgl lookup file version number..\n");
        return -1;
    }
    const int index = file.FindName(BGL_SECTION_CITY, englishName);
    if (index < 0)
        WLIB_Log(75, "city name %s not found..\n", englishName ? englishName : "");
    return index;
}

// Appends the localised name to `out`, and replaces `out` with "Unknown" if it cannot. A name
// listed as a whole is used directly; otherwise it is put together from the person's name parts,
// each looked up separately, with the home city added where one is known.
void GAME_GetPersonText(const CBglLookupFile& file, const char* name, const CPerson* person,
                        const CCastleList* cities, std::u16string& out)
{
    if (!file.HasKnownVersion())
    {
        WLIB_Log(75, "unknown state to bgl lookup file version number..\n");
        out = UNKNOWN;
        return;
    }
    const int index = file.FindName(BGL_SECTION_PERSON, name);
    if (index >= 0)
    {
        AppendPart(out, GAME_GetTextOfIndex(index));
        return;
    }
    // The parts belong to this person, so they may stand in for the name only if it is the
    // person's own full name. A different name or a missing person ends here.
    if (!person || !name || std::string_view(name) != person->GetFullName())
    {
        out = UNKNOWN;
        return;
    }
    std::vector<const char*> parts;
    // The name-list culture decides which parts are used and in what order. Culture 1 takes three
    // parts for a man and two for a woman; 6 puts the family name first and 5 the personal name;
    // the others use the single known-as name.
    const bool bRoman = person->m_nNameListCulture == 1;
    if (bRoman && person->IsMale())
        parts = {person->GetPersonalName(), person->GetFamilyName(), person->GetOtherName()};
    else if (bRoman)
        parts = {person->GetFamilyName(), person->GetOtherName()};
    else if (person->m_nNameListCulture == 6)
        parts = {person->GetFamilyName(), person->GetPersonalName()};
    else if (person->m_nNameListCulture == 5)
        parts = {person->GetPersonalName(), person->GetFamilyName()};
    else
        parts = {person->GetKnownAsName()};
    // One part without an entry spoils the whole name: the parts already appended are discarded
    // rather than shown as half a name.
    for (const char* part : parts)
        if (!LookUpPart(file, part, out))
        {
            out = UNKNOWN;
            return;
        }
    // Women of culture 1 get no city; their name is complete with its parts.
    if (bRoman && !person->IsMale())
        return;
    const CCastle* city = cities ? cities->FindById(person->GetBaseCityId()) : nullptr;
    if (!city)
        return;
    // The local copy keeps the characters behind GetString alive for both uses below.
    const CMyString cityName = city->GetName();
    const int cityIndex = GAME_GetCityText(file, cityName.GetString());
    out += u' ';
    out += GAME_GetTextOfIndex(GAME_TEXT_ID_OF_CITY);
    out += u' ';
    // A city missing from the file is shown by its own name, widened, so the person's name is not
    // lost over it. GAME_GetCityText has logged the miss by then.
    out += cityIndex >= 0 ? GAME_GetTextOfIndex(cityIndex) : WLIB_AnsiToWideString(cityName.GetString());
}

std::u16string GAME_GetEventTexts(const CBglLookupFile& file, int kind, int eventId)
{
    if (!file.HasKnownVersion())
    {
        WLIB_Log(75, "unknown bgl lookup file version number..\n");
        return UNKNOWN;
    }
    const int index = file.FindEventText(kind, eventId);
    return index < 0 ? UNKNOWN : GAME_GetTextOfIndex(index);
}

// A failed read needs no check here: it leaves no lines, and the version test in the overload then
// settles the answer. The three overloads below work the same way.
std::u16string GAME_GetNationText(const char* englishName)
{
    CBglLookupFile file;
    file.ReadGameFile();
    return GAME_GetNationText(file, englishName);
}

int GAME_GetCityText(const char* englishName)
{
    CBglLookupFile file;
    file.ReadGameFile();
    return GAME_GetCityText(file, englishName);
}

void GAME_GetPersonText(const char* name, const CPerson* person, const CCastleList* cities, std::u16string& out)
{
    CBglLookupFile file;
    file.ReadGameFile();
    GAME_GetPersonText(file, name, person, cities, out);
}

std::u16string GAME_GetEventTexts(int kind, int eventId)
{
    CBglLookupFile file;
    file.ReadGameFile();
    return GAME_GetEventTexts(file, kind, eventId);
}

// Copies the source token by token, putting the nation's localised names in place of three tags.
// The result holds at most `capacity` characters. `source` must not view `destination`, which is
// cleared before the source is read.
void GAME_ReplaceNationTags(std::u16string_view source, std::u16string& destination, size_t capacity,
                            const CNation* nation)
{
    destination.clear();
    // Without a nation the tags stay in the text as they are, and the file is not read.
    if (!nation)
    {
        destination.assign(source.substr(0, std::min(source.size(), capacity)));
        return;
    }
    // One read serves all three names. They are looked up even if the source has no tag.
    CBglLookupFile file;
    file.ReadGameFile();
    const std::u16string noun = Cut(GAME_GetNationText(file, nation->m_strName.GetString()), NATION_TAG_TEXT_MAX);
    const std::u16string plural =
        Cut(GAME_GetNationText(file, nation->m_strPluralName.GetString()), NATION_TAG_TEXT_MAX);
    const std::u16string singular =
        Cut(GAME_GetNationText(file, nation->m_strSingularName.GetString()), NATION_TAG_TEXT_MAX);
    size_t start = 0;
    while (start < source.size() && destination.size() < capacity)
    {
        // A token runs up to and including its end character. "Hail [NationNounSingular]!" splits
        // into "Hail ", the tag and "!", so the spacing survives and the tag can be compared as a
        // whole.
        size_t end = start;
        while (end < source.size() && !IsTokenEnd(source[end]))
            ++end;
        if (end < source.size())
            ++end; // the token includes its end character
        const std::u16string_view token = source.substr(start, end - start);
        // A tag must fill its token, so it is recognised only at the start of the text or straight
        // after an end character. The comparison is exact, case included.
        if (token == u"[NationNounSingular]")
            destination += noun;
        else if (token == u"[NationAdjectivePlural]")
            destination += plural;
        else if (token == u"[NationAdjectiveSingular]")
            destination += singular;
        else
            destination += token;
        start = end;
    }
    // The loop tests the length only before each token, so the last one may run past the capacity
    // and is cut here.
    if (destination.size() > capacity)
        destination.resize(capacity);
}

// ---- colours, icons and text ids -------------------------------------------------------------

const char* GAME_GetColorName(int colourIndex)
{
    // The words are also keys: GAME_RecolourFromPurple builds the name of a colour conversion from
    // them, so rewording one breaks that search.
    static const char* const NAMES[18] = {"red",   "orange",     "yellow",    "green_cyan", "blue",        "purple",
                                          "pink",  "brown",      "cyan",      "black",      "white",       "green",
                                          "army_green", "turquoise", "rusty_red", "faded_green", "beige", "pale_blue"};
    return colourIndex >= 0 && colourIndex < 18 ? NAMES[colourIndex] : "";
}

// Jobs are single bits and the icon is a column of the job sheet, which has 15 columns. A value
// that is not listed, including a combination of bits, takes the last column, 14.
int GAME_GetJobIconIndex(int32_t job)
{
    switch (job)
    {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 256: return 7;
    case 512: return 8;
    case 1024: return 9;
    case 0x4000: return 13;
    default: return 14;
    }
}

// Gives the row in the division sheet: four rows for each of six types, with the highest grade
// first. Type 1 at grade 3 gives 8 + 4 - 3 = 9, and type 8 at grade 1 gives 23, the last of the 24
// rows.
int GAME_GetDivTypeIconIndex(int32_t divisionType, int grade)
{
    int base = 0;
    switch (divisionType)
    {
    case 0: base = 4; break;
    case 1: base = 8; break;
    case 2: base = 12; break;
    case 4: base = 0; break;
    case 6: base = 16; break;
    case 8: base = 20; break;
    // An unlisted type shares row 0 with type 4 at grade 4.
    default: return 0;
    }
    // A grade outside 1 to 4 counts as 1; otherwise the row would fall into a neighbouring type's
    // rows.
    if (grade < 1 || grade > 4)
        grade = 1;
    return base + 4 - grade;
}

int GAME_GetJobTextId(const CPerson* person, const CCastleList* cities)
{
    if (!person)
        return 20347;
    switch (person->GetJob())
    {
    case 1:
    {
        const CCastle* city = cities ? cities->FindById(person->GetBaseCityId()) : nullptr;
        // Job 1 has two texts: one if the person is in the general list of the base city, the
        // other if not, or if there is no such city.
        return city && city->GetGeneralList().FindById(person->GetId()) ? 20334 : 20332;
    }
    case 2: return 20335;
    case 4: return 21090;
    case 8: return 20336;
    case 16: return 20342;
    case 32: return 20343;
    case 64: return 20345;
    case 256: return 20527;
    case 512: return 20528;
    case 1024: return 20529;
    case 0x4000: return 21091;
    default: return 20347;
    }
}

int GAME_GetCivilizationTextId(int civilization)
{
    // The ids are consecutive: civilization 1 gives 20349 and 8 gives 20356. Outside that range -1
    // means no text.
    return civilization >= 1 && civilization <= 8 ? 20349 + civilization - 1 : -1;
}

int GAME_GetGameSettingTextId(int value)
{
    // A table rather than a sum, because the last id does not follow on from the other four.
    static const int IDS[5] = {20765, 20766, 20767, 20768, 21537};
    return value >= 0 && value <= 4 ? IDS[value] : -1;
}

int GAME_GetGameToggleTextId(int value)
{
    return value == 0 ? 20898 : value == 1 ? 20897 : -1;
}

int GAME_GetPlayerFlagTextId(int value)
{
    return value == 0 ? 20757 : value == 1 ? 20758 : -1;
}

int GAME_GetPlayerTypeTextId(int value)
{
    switch (value)
    {
    case 1: return 20763;
    case 2: return 20761;
    case 3: return 20762;
    default: return -1;
    }
}

// ---- the person card -------------------------------------------------------------------------

void GAME_SetPortraitStatusSprite(const CPerson* person, CDDSprite* sprite)
{
    if (!person || !sprite)
        return;
    const int32_t loyalty = person->m_nLoyalty;
    // The bounds are strict: loyalty 81 gives column 4, 80 gives 3 and 20 gives 0.
    sprite->SetCol(loyalty > 80 ? 4 : loyalty > 60 ? 3 : loyalty > 40 ? 2 : loyalty > 20 ? 1 : 0);
    // Scales popularity so that 5000 becomes 100, dividing down to whole numbers. The product is
    // taken in 64 bits so that a large value cannot overflow.
    const int64_t p = static_cast<int64_t>(person->m_nPopularity) * 100 / 5000;
    const int rows = sprite->GetImageSet() ? sprite->GetImageSet()->GetRows() : 0;
    // The sheet may have 20 rows in steps of 5 or 10 rows in steps of 10. A popularity of 2600
    // gives p = 52, which is row 9 of 20 or row 4 of 10. With another row count, or no image set,
    // the row stays as it was.
    if (rows == 20)
    {
        int row;
        if (p > 55)
            row = p > 95 ? 0 : p > 90 ? 1 : p > 85 ? 2 : p > 80 ? 3 : p > 75 ? 4 : p > 70 ? 5 : p > 65 ? 6 : p > 60 ? 7 : 8;
        else if (p > 50)
            row = 9;
        else if (p > 15)
            row = p > 45 ? 10 : p > 40 ? 11 : p > 35 ? 12 : p > 30 ? 13 : p > 25 ? 14 : p > 20 ? 15 : 16;
        else
            row = p > 10 ? 17 : p > 5 ? 18 : 19;
        sprite->SetRow(row);
    }
    else if (rows == 10)
    {
        sprite->SetRow(p > 90 ? 0 : p > 80 ? 1 : p > 70 ? 2 : p > 60 ? 3 : p > 50 ? 4 : p > 40 ? 5 : p > 30 ? 6 : p > 20 ? 7 : p > 10 ? 8 : 9);
    }
}

namespace
{
// In the order of the card's image-set offsets: stars, job, division, status, ruler, spouse, child,
// other family member.
const SPersonCardSheet CARD_SHEETS[8] = {
    {"images\\cmn\\cmn_icon_GoldRewardStar.bmp", 5, 1, true},
    {"images\\cmn\\cmn_icon_JobType.bmp", 1, 15, false},
    {"images\\cmn\\cmn_icon_DivType.bmp", 24, 4, true},
    {"images\\cmn\\cmn_icon_bigPortraitStatus.bmp", 20, 5, true},
    {"images\\cmn\\cmn_icon_bigRuler.bmp", 1, 1, true},
    {"images\\cmn\\cmn_icon_bigSpouse.bmp", 1, 1, true},
    {"images\\cmn\\cmn_icon_bigChild.bmp", 1, 1, true},
    {"images\\cmn\\cmn_icon_bigOtherRoyalFamilyMember.bmp", 1, 1, true},
};
} // namespace

// The element is the offset that GAME_PersonCardIds adds to the image-set base, 0 to 7; outside it
// the result is null, where GAME_GetPersonCardSheetPath gives an empty text.
const SPersonCardSheet* GAME_GetPersonCardSheet(int element)
{
    return element >= 0 && element < 8 ? &CARD_SHEETS[element] : nullptr;
}

const char* GAME_GetPersonCardSheetPath(int element)
{
    return element >= 0 && element < 8 ? CARD_SHEETS[element].path : "";
}

void GAME_LoadPersonCardSheet(CDDDialog* dialog, int element, int imageSetId)
{
    if (!dialog || element < 0 || element >= 8)
        return;
    const SPersonCardSheet& s = CARD_SHEETS[element];
    dialog->NewImageSet(s.path, imageSetId, s.rows, s.columns, s.colourKey);
}

// Takes the eight consecutive ids from imageSetBase on, which must be free for the card.
void GAME_LoadPersonCardImageSets(CDDDialog* dialog, int imageSetBase)
{
    for (int i = 0; i < 8; ++i)
        GAME_LoadPersonCardSheet(dialog, i, imageSetBase + i);
}

// Returns 0 for a ruler, 1 for the ruler's spouse, 2 for a child, 3 for other family and -1 for
// everyone else. The values index familySet and familySprite, so they must keep the order of the
// last four card sheets.
int GAME_GetFamilyIconIndex(CPerson* person)
{
    if (!person)
        return -1;
    // The job is tested before the nation, so a ruler gets the icon even without one.
    if (person->GetJob() == PERSON_JOB_RULER)
        return 0;
    CNation* nation = person->GetNation();
    if (!nation)
        return -1;
    CPersonList family;
    nation->GetRulerFamily(false, 0, family, true, true);
    if (!family.FindById(person->GetId()))
        return -1;
    const CPerson* ruler = nation->GetRuler();
    // A family member of a nation that has no ruler now can only be "other".
    if (!ruler)
        return 3;
    if (ruler->m_nSpouseId == person->GetId())
        return 1;
    if (person->IsChildOf(ruler->GetId()))
        return 2;
    return 3;
}

// Hangs the icons on the portrait as child sprites, as far as `ids` asks for them. The image sets
// must be loaded before this is called.
void GAME_AddPersonCardIcons(CDDDialog* dialog, CDDSprite* portrait, CPerson* person, const SPersonCardIds& ids)
{
    if (!dialog || !portrait || !person)
        return;
    // Reward stars.
    const int32_t level = person->GetReward().m_nMilitaryRank;
    // Rank 0 has no star. The sheet has five rows, so rank 1 takes row 0 and ranks from 5 upwards
    // share row 4.
    if (ids.withStars && level > 0)
        if (CDDSprite* s = dialog->NewChildSprite2(portrait, dialog->GetImageSet(ids.starsSet), ids.starsSprite,
                                                   ids.starsAt.x, ids.starsAt.y, 1))
            s->SetRow(std::min(level, 5) - 1);
    // Job.
    if (ids.withJob)
        if (CDDSprite* s = dialog->NewChildSprite2(portrait, dialog->GetImageSet(ids.jobSet), ids.jobSprite, ids.jobAt.x,
                                                   ids.jobAt.y, 1))
            s->SetCol(GAME_GetJobIconIndex(person->GetJob()));
    // Royal family.
    const int family = ids.withFamily ? GAME_GetFamilyIconIndex(person) : -1;
    if (family >= 0)
    {
        // The family and status icons are looked up by id first, so a repeated call updates the
        // sprite already there; the stars, job and division icons are requested anew.
        CDDSprite* icon = dialog->GetSprite(ids.familySprite[family]);
        if (!icon)
            icon = dialog->NewChildSprite2(portrait, dialog->GetImageSet(ids.familySet[family]), ids.familySprite[family],
                                           ids.familyAt.x, ids.familyAt.y, 1);
        // An icon found again follows the portrait's present visibility, so it does not show
        // beside a hidden portrait.
        if (icon)
            icon->Show(!portrait->IsHidden());
    }
    // Loyalty and popularity, behind the portrait.
    if (ids.withStatus)
    {
        CDDSprite* status = dialog->GetSprite(ids.statusSprite);
        if (!status)
            status = dialog->NewChildSprite2(portrait, dialog->GetImageSet(ids.statusSet), ids.statusSprite, ids.statusAt.x,
                                             ids.statusAt.y, ids.statusZ);
        if (status)
        {
            status->Show(!portrait->IsHidden());
            // A repeated call refreshes the cell too, since loyalty and popularity may have
            // changed.
            GAME_SetPortraitStatusSprite(person, status);
        }
    }
    // The soldiers the person commands.
    if (ids.withDivision && person->GetUnitType() != -1)
        if (CDDSprite* s = dialog->NewChildSprite2(portrait, dialog->GetImageSet(ids.divisionSet), ids.divisionSprite,
                                                   ids.divisionAt.x, ids.divisionAt.y, 1))
        {
            // Strength levels count from 1 and columns from 0.
            s->SetCol(person->GetStrengthLevel() - 1);
            s->SetRow(GAME_GetDivTypeIconIndex(person->GetUnitType(), CCastle::GetQuarterOf(person->GetCombatSkill())));
            // The icon gets its cell before it is hidden, so it is ready when it is shown later.
            if (ids.divisionKeepHidden)
            {
                s->m_bKeepHidden = true;
                s->Show(false);
            }
        }
}

// Makes the portrait with the short name and then its icons, which need it as their parent.
// Returns the portrait, or null without a dialog or a person.
CDDSprite* GAME_BuildPersonCard(CDDDialog* dialog, int portraitSetId, int portraitSpriteId, int iconSetBase,
                                int iconSpriteBase, CPerson* person, const CPt2i& position)
{
    if (!dialog || !person)
        return nullptr;
    // The first set stands for all eight: if it is present the others are taken as loaded, so the
    // sheets must be loaded together.
    if (!dialog->GetImageSet(iconSetBase))
        GAME_LoadPersonCardImageSets(dialog, iconSetBase);
    const std::u16string shortName = person->GetShortName();
    CDDSprite* portrait =
        dialog->NewImageSetAndTextSprite(person->GetPortraitFile(true), shortName.c_str(), portraitSetId, portraitSpriteId,
                                         GAME_PERSON_CARD_FONT, 1, 1, position.x, position.y, 20, false);
    GAME_AddPersonCardIcons(dialog, portrait, person, GAME_PersonCardIds(iconSetBase, iconSpriteBase));
    return portrait;
}

// Numbers the sets and sprites in the order of the card sheets. With a set base of 100 the stars
// use 100, the status 103 and the child icon, family index 2, uses 106. Positions and switches
// keep the defaults of SPersonCardIds.
SPersonCardIds GAME_PersonCardIds(int iconSetBase, int iconSpriteBase)
{
    SPersonCardIds ids;
    const int c = iconSetBase;
    const int d = iconSpriteBase;
    ids.starsSet = c;
    ids.starsSprite = d;
    ids.jobSet = c + 1;
    ids.jobSprite = d + 1;
    ids.divisionSet = c + 2;
    ids.divisionSprite = d + 2;
    ids.statusSet = c + 3;
    ids.statusSprite = d + 3;
    for (int i = 0; i < 4; ++i)
    {
        ids.familySet[i] = c + 4 + i;
        ids.familySprite[i] = d + 4 + i;
    }
    return ids;
}

// ---- buttons that can be greyed out ----------------------------------------------------------

bool GAME_IsSpriteTranslucent(const CDDSprite* sprite)
{
    return sprite && (sprite->GetFlags() & DDRO_TRANSLUCENT) != 0;
}

void GAME_SetSpriteOpaque(CDDSprite* sprite, bool opaque)
{
    GAME_DimSprite(sprite, opaque ? 1.0f : GAME_GREYED_OPACITY);
}

void GAME_DimSprite(CDDSprite* sprite, float opacity)
{
    if (!sprite)
        return;
    // An opacity of 1 or more ends the dimming: translucency is switched off and the opacity put
    // back to exactly 1.
    const bool dimmed = opacity < 1.0f;
    sprite->SetTranslucent(dimmed);
    sprite->SetOpacity(dimmed ? opacity : 1.0f);
}

// ---- text layout -----------------------------------------------------------------------------

int GAME_GetTextWidth(int fontId, const std::u16string& text)
{
    // A font is loaded only where its files are named: asking for another would fail an assertion.
    CGameFont* font = g_FontManager.FindFont(fontId);
    // An unknown font and one without glyphs both measure 0, so a width of 0 does not prove that
    // the text is empty.
    if (!font || font->GetGlyphCount() == 0)
        return 0;
    return font->GetTextExtent(text.c_str(), FONT_EXTENT_WIDEST).cx;
}

// ---- battle helpers --------------------------------------------------------------------------

void GAME_GetMinimapFileName(const char* terrainDataName, std::string& out)
{
    // The terrain name comes from a battle description: a name leaving the folder takes the default.
    std::string path;
    CMyFile file;
    // The file is opened only to learn whether it exists, then closed; the caller gets the path.
    // If the join or the open fails, the default picture's path is returned without such a test.
    if (WLIB_JoinDataFileName("Images\\bttl\\mapdata",
                              (std::string(terrainDataName ? terrainDataName : "") + "Minimap.bmp").c_str(),
                              "the battlefield's minimap", path) &&
        file.Open(path.c_str(), "rb"))
    {
        file.Close();
        out = path;
        return;
    }
    out = "Images\\bttl\\mapdata\\bttl_data_TerrainDataDefaultMinimap.bmp";
}

// The automatic resolution lives in the campaign model (campaign/Engagement.h); these names forward.
void GAME_ComputeLossRatio(int32_t a, int32_t b, int32_t c, int32_t d, double& ratio, double& inverse)
{
    CEngagement::ComputeLossRatio(a, b, c, d, ratio, inverse);
}

void GAME_AutoResolveLosses(int32_t a, int32_t b, double qa, double qb, bool totalDefeat, int32_t& survivorsA,
                            int32_t& survivorsB, double& ratio, double& inverse, bool& aWon)
{
    CEngagement::AutoResolveLosses(a, b, qa, qb, totalDefeat, survivorsA, survivorsB, ratio, inverse, aWon);
}

// ---- what the campaign model asks of the shell -----------------------------------------------

namespace
{
// Holds no state, so one shared object can serve all calls; each text query reads the look-up file
// afresh.
class CShellCampaignServices final : public CCampaignShellServices
{
public:
    std::u16string GetPersonText(const char* pszName, const CPerson* pPerson, const CCastleList* pCities) const override
    {
        std::u16string out;
        GAME_GetPersonText(pszName, pPerson, pCities, out);
        return out;
    }

    // The model takes an empty text for an event without that text (GAME_GetEventTexts would say
    // "Unknown").
    std::u16string GetEventText(int nTextNumber, int nEventId) const override
    {
        CBglLookupFile file;
        file.ReadGameFile();
        // Only a file of unknown version is left to GAME_GetEventTexts, which logs it and answers
        // "Unknown". With a known version a missing entry is normal and gives the empty text.
        if (!file.HasKnownVersion())
            return GAME_GetEventTexts(file, nTextNumber, nEventId);
        const int index = file.FindEventText(nTextNumber, nEventId);
        return index < 0 ? std::u16string() : GAME_GetTextOfIndex(index);
    }
    bool HasEventTexts() const override { return true; }

    // The persons' talk texts: the text-key map of the localised texts (0 without one).
    int GetTextBlockIndex(const char* pszKey) const override
    {
        return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(pszKey) : -1;
    }
};

CShellCampaignServices g_ShellCampaignServices;
} // namespace

// The reference stays valid until the program's static objects are destroyed; the caller does not
// own it.
CCampaignShellServices& GAME_GetCampaignShellServices()
{
    return g_ShellCampaignServices;
}

// Finds the conversion by name, such as "Purple to red" for index 0, and applies its colour pairs
// to the image in place. Returns false and leaves the image alone if there is no such conversion.
bool GAME_RecolourFromPurple(CMyImage& image, const CColorConversionDB& conversions, int colourIndex)
{
    char name[64];
    std::snprintf(name, sizeof name, "Purple to %s", GAME_GetColorName(colourIndex));
    const CColorConversion* conversion = conversions.GetConversion(conversions.FindByName(name));
    if (!conversion)
        return false;
    CUIntMap map;
    // All pairs are gathered first, so the image is handed over for replacement once and not once
    // for each colour.
    for (int32_t i = 0; i < conversion->GetPairCount(); ++i)
        map.Set(conversion->GetSourceColor(i), static_cast<int32_t>(conversion->GetTargetColor(i)));
    image.ReplaceColors(map);
    return true;
}
