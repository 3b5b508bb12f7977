#include "TextCatalogue.h"

#include "base/MyFile.h"
#include "base/TextConv.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

bool WriteUnits(CMyFile& file, const std::u16string& s)
{
    for (char16_t u : s)
        if (!file.Write(static_cast<uint16_t>(u)))
            return false;
    return true;
}
} // namespace

bool ReadTextCatalogue(const std::string& path, std::vector<CatalogueText>& texts, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 6)
        {
            error = path + ":" + std::to_string(lineNumber) + ": expected 6 tab-separated fields";
            return false;
        }
        CatalogueText t;
        t.key = f[0];
        t.tag = f[1];
        if (std::sscanf(f[2].c_str(), "%dx%d", &t.width, &t.height) != 2)
        {
            error = path + ":" + std::to_string(lineNumber) + ": size must be WIDTHxHEIGHT";
            return false;
        }
        t.font = f[3];
        t.alignment = f[4];
        for (size_t i = 0; i < f[5].size(); ++i)
        {
            if (f[5][i] == '\\' && i + 1 < f[5].size() && f[5][i + 1] == 'n')
            {
                t.text += '\n';
                ++i;
            }
            else
                t.text += f[5][i];
        }
        texts.push_back(std::move(t));
    }
    return true;
}

bool WriteTextKeyMap(const std::vector<CatalogueText>& texts, const char* path)
{
    CMyFile file;
    if (!file.Open(path, "wb"))
        return false;
    bool ok = file.Write(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; ok && i < texts.size(); ++i)
        ok = file.WriteString(texts[i].key) && file.Write(static_cast<int32_t>(i));
    return file.Close() && ok;
}

bool WriteLocalTextFile(const std::vector<CatalogueText>& texts, const char* path)
{
    CMyFile file;
    if (!file.Open(path, "wb"))
        return false;
    bool ok = file.Write(static_cast<uint16_t>(0xFEFF));
    for (const CatalogueText& t : texts)
    {
        std::string head = "LUID_" + t.tag + ";" + std::to_string(t.width) + ";" + std::to_string(t.height) + ";" +
                           t.font + ";" + t.alignment + "\r\n";
        std::string body;
        for (char c : t.text)
            body += (c == '\n') ? std::string("\r\n") : std::string(1, c);
        ok = ok && WriteUnits(file, WLIB_Utf8ToWideString(head)) && WriteUnits(file, WLIB_Utf8ToWideString(body + "\r\n"));
    }
    return file.Close() && ok;
}
