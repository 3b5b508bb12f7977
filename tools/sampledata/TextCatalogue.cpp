/*
 * Parses a tab-separated catalogue of texts and writes from it the two binary files that link text
 * keys to localised texts. ReadTextCatalogue checks each line and appends a record; both writers
 * then take the same vector. The position in a record is what ties a key in the map to its entry
 * in the text file, so both files must come from one catalogue. Positions without a record are
 * filled by the placeholder functions. The length and uniqueness checks happen only while reading,
 * so the writers rely on records that passed them.
 */
#include "TextCatalogue.h"

#include "base/MyFile.h"
#include "base/TextConv.h"
#include "shell/gamedefs.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
// The head is measured in UTF-8 bytes, the text in UTF-16 units.
constexpr size_t MAX_HEAD_CHARS = 1023;
constexpr size_t MAX_TEXT_CHARS = 4095;

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    // getline yields no field after a final tab, so the empty last field is added here: "a", tab,
    // "b", tab gives three fields. Without it a line with an empty text would fail the field
    // count.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

bool IsNumber(const std::string& s)
{
    // Nine digits at most keep std::stoi within a 32-bit int (999999999 fits). Signs are refused
    // too, so a parsed position cannot be negative.
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsFontName(const std::string& name)
{
    for (const char* font : g_FontNames)
        if (name == font)
            return true;
    return false;
}

// "\n" is a line break and "\\" a backslash; any other backslash stays as it is.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\'))
        {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            // Skips the second character of the pair, so two backslashes followed by n give one
            // backslash and an n, not a line break.
            ++i;
        }
        else
            out += s[i];
    }
    return out;
}

std::string Head(const CatalogueText& t)
{
    // Semicolons separate the head's fields, as in "LUID_TITLE;200;40;Default;LEFT", which is why
    // the reader refuses a tag containing one.
    return "LUID_" + t.tag + ";" + std::to_string(t.width) + ";" + std::to_string(t.height) + ";" + t.font + ";" +
           t.alignment;
}

bool WriteUnits(CMyFile& file, const std::u16string& s)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(s.size() * 2);
    for (char16_t u : s)
    {
        // Low byte first whatever the host's byte order, so the mark 0xFEFF is stored as FF FE.
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// One entry: its head line, then its text, then a line break. Line breaks inside the text stay plain
// line feeds: the game keeps them in the text, and a carriage return would be drawn as a blank.
std::u16string Entry(const std::string& head, const std::string& text)
{
    return WLIB_Utf8ToWideString(head + "\r\n" + text + "\r\n");
}
} // namespace

std::string PlaceholderText(int index)
{
    return "Text " + std::to_string(index);
}

std::string PlaceholderTag(int index)
{
    char tag[32];
    // Padded to five digits, enough for the highest position: 7 gives TEXT_00007.
    std::snprintf(tag, sizeof(tag), "TEXT_%05d", index);
    return tag;
}

// Stops at the first bad line. Records of the lines before it are already in texts by then, so use
// the vector only after true.
bool ReadTextCatalogue(const std::string& path, std::vector<CatalogueText>& texts, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::set<std::string> keys;
    std::set<std::string> tags;
    std::map<int, int> positions; // position -> line number
    std::string line;
    int lineNumber = 0;
    // Position for a line that gives none, one after the previous text's. A line at position 100
    // followed by two lines without a position gives 100, 101 and 102.
    int next = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f = SplitTabs(line);
        CatalogueText t;
        t.index = next;
        if (f.size() == 7)
        {
            if (!IsNumber(f[0]))
            {
                error = where + "the first of seven fields must be the text's position";
                return false;
            }
            t.index = std::stoi(f[0]);
            // Dropping the position leaves the six-field layout, so the checks below serve both
            // forms.
            f.erase(f.begin());
        }
        if (f.size() != 6)
        {
            error = where + "expected 6 tab-separated fields (7 with a position)";
            return false;
        }
        // Also catches positions that were counted on from the line before, not only written ones.
        if (t.index >= TEXT_CATALOGUE_ENTRIES)
        {
            error = where + "position " + std::to_string(t.index) + " lies after the last entry of the text file";
            return false;
        }
        // emplace leaves an existing entry alone, so on a clash positions still holds the earlier
        // line's number for the message.
        if (!positions.emplace(t.index, lineNumber).second)
        {
            error = where + "position " + std::to_string(t.index) + " is taken by line " +
                    std::to_string(positions[t.index]) + " already";
            return false;
        }
        next = t.index + 1;

        t.key = f[0] == "-" ? std::string() : f[0];
        // rfind from 0 tests only the start of the key. Texts without a key skip the set, so any
        // number of them may occur.
        if (!t.key.empty() && (t.key.rfind("LOCALTEXT_", 0) != 0 || !keys.insert(t.key).second))
        {
            error = where + "the key must begin with LOCALTEXT_ and be new: " + t.key;
            return false;
        }
        t.tag = f[1];
        if (t.tag.empty() || t.tag.find(';') != std::string::npos || !tags.insert(t.tag).second)
        {
            error = where + "the tag must be new, not empty and without ';': " + t.tag;
            return false;
        }
        if (std::sscanf(f[2].c_str(), "%dx%d", &t.width, &t.height) != 2)
        {
            error = where + "size must be WIDTHxHEIGHT";
            return false;
        }
        t.font = f[3];
        if (!IsFontName(t.font))
        {
            error = where + "unknown font " + t.font;
            return false;
        }
        t.alignment = f[4];
        if (t.alignment != "LEFT" && t.alignment != "CENTRE" && t.alignment != "RIGHT")
        {
            error = where + "alignment must be LEFT, CENTRE or RIGHT";
            return false;
        }
        t.text = Unescape(f[5]);
        // Every entry's head begins with LUID_, so the mark is kept out of the texts themselves.
        if (t.text.find("LUID_") != std::string::npos)
        {
            error = where + "a text cannot contain LUID_";
            return false;
        }
        // Measured after unescaping, so a written "\n" counts as one unit.
        if (Head(t).size() > MAX_HEAD_CHARS || WLIB_Utf8ToWideString(t.text).size() > MAX_TEXT_CHARS)
        {
            error = where + "the head or the text is too long for the text file";
            return false;
        }
        texts.push_back(std::move(t));
    }
    return true;
}

bool WriteTextKeyMap(const std::vector<CatalogueText>& texts, const char* path)
{
    int32_t count = 0;
    // The count precedes the records in the file, so this test must match the one in the writing
    // loop below.
    for (const CatalogueText& t : texts)
        count += t.key.empty() ? 0 : 1;
    CMyFile file;
    if (!file.Open(path, "wb"))
        return false;
    bool ok = file.Write(count);
    for (const CatalogueText& t : texts)
        if (!t.key.empty())
            ok = ok && file.WriteString(t.key) && file.Write(static_cast<int32_t>(t.index));
    // Close comes first in the expression so that the file is closed even when a write failed.
    return file.Close() && ok;
}

bool WriteLocalTextFile(const std::vector<CatalogueText>& texts, const char* path)
{
    // Points into texts, which must stay unchanged until the units are built. If two records share
    // a position the later one wins; a record outside the range, such as one with the default
    // index -1, is left out.
    std::vector<const CatalogueText*> byIndex(TEXT_CATALOGUE_ENTRIES, nullptr);
    for (const CatalogueText& t : texts)
        if (t.index >= 0 && t.index < TEXT_CATALOGUE_ENTRIES)
            byIndex[static_cast<size_t>(t.index)] = &t;

    std::u16string units(1, u'\xFEFF');
    for (int i = 0; i < TEXT_CATALOGUE_ENTRIES; ++i)
    {
        const CatalogueText* t = byIndex[static_cast<size_t>(i)];
        if (t)
            units += Entry(Head(*t), t->text);
        else
            units += Entry("LUID_" + PlaceholderTag(i) + ";0;0;Default;LEFT", PlaceholderText(i));
    }
    // The game stops reading at this entry; what follows it describes the fonts for the tools.
    std::string fonts;
    for (const char* font : g_FontNames)
        fonts += std::string(fonts.empty() ? "" : ";") + font;
    units += Entry("LUID_SPECIAL_BITMAP_FONT_DEF", fonts);

    CMyFile file;
    if (!file.Open(path, "wb"))
        return false;
    bool ok = WriteUnits(file, units);
    return file.Close() && ok;
}
