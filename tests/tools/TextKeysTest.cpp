// Every text key the game asks for has its own text in the sample catalogue: a key without one would
// show nothing, or, before lookups stopped falling back, the catalogue's first text in its place.
#include "sampledata/TextCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

const fs::path kRoot = fs::path(VELLGARD_FIXTURES) / ".." / "..";

std::string ReadKeysFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys named in the string literals of a source text, each with the first place that names it.
// A key is a LOCALTEXT_ name inside a literal: the whole literal, or a name within a longer text (the
// campaign's notices carry their keys inside their texts). A name followed by a printf conversion is a
// family of keys made at run time, and a literal joined to more text with "+" is the start of one; both
// are left out: their members are not written in the source.
void CollectKeys(const std::string& text, const std::string& file, std::map<std::string, std::string>& keys)
{
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)"(\s*\+)?)re");
    static const std::regex name("LOCALTEXT_[A-Za-z0-9_]+");
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
    {
        const std::string body = (*it)[1].str();
        const bool joined = (*it)[2].matched;
        for (std::sregex_iterator k(body.begin(), body.end(), name); k != end; ++k)
        {
            const size_t after = static_cast<size_t>(k->position() + k->length());
            if ((after < body.size() && body[after] == '%') || (after == body.size() && joined))
                continue;
            keys.emplace(k->str(), file);
        }
    }
}

TEST(TextKeys, TheScanFindsWholeEmbeddedAndSkipsBuiltKeys)
{
    std::map<std::string, std::string> keys;
    CollectKeys(R"src(
        Show("LOCALTEXT_WHOLE");
        notice = std::string("LOCALTEXT_EMBEDDED\n\t") + name + "\nLOCALTEXT_INSIDE\n";
        const char* s = "escaped \" LOCALTEXT_AFTER_QUOTE";
        format("LOCALTEXT_FAMILY%d", 3);
        key = "LOCALTEXT_PREFIX" + std::to_string(n);
        // LOCALTEXT_IN_COMMENT is not a literal
    )src",
                "x.cpp", keys);
    std::set<std::string> names;
    for (const auto& [key, file] : keys)
        names.insert(key);
    EXPECT_EQ(names, (std::set<std::string>{"LOCALTEXT_AFTER_QUOTE", "LOCALTEXT_EMBEDDED", "LOCALTEXT_INSIDE",
                                            "LOCALTEXT_WHOLE"}));
}

TEST(TextKeys, EveryKeyInTheSourceHasItsOwnSampleText)
{
    std::vector<CatalogueText> texts;
    std::string error;
    ASSERT_TRUE(ReadTextCatalogue((kRoot / "tools" / "sampledata" / "texts.txt").string(), texts, error)) << error;
    std::set<std::string> catalogue;
    for (const CatalogueText& t : texts)
        if (!t.key.empty() && !t.text.empty())
            catalogue.insert(t.key);

    std::map<std::string, std::string> keys;
    const fs::path src = kRoot / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src))
    {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            CollectKeys(ReadKeysFile(e.path()), fs::relative(e.path(), kRoot).string(), keys);
    }
    // The scan sees the game's keys at all (a broken scan would pass on nothing).
    EXPECT_GT(keys.size(), 400u);
    EXPECT_TRUE(keys.count("LOCALTEXT_NTRO_CAPTION"));

    std::ostringstream missing;
    for (const auto& [key, file] : keys)
        if (!catalogue.count(key))
            missing << "\n  " << key << " (" << file << ")";
    EXPECT_TRUE(missing.str().empty()) << "keys without a text in tools/sampledata/texts.txt:" << missing.str();
}
} // namespace
