// The sample game's text catalogue: one source (texts.txt) from which both the text-key map and the
// UTF-16 localised text file are written.
#pragma once

#include <string>
#include <vector>

// Entries of the localised text file the generator writes: one per text block of the game's text
// manager. Positions no catalogue line takes get short placeholder texts.
constexpr int TEXT_CATALOGUE_ENTRIES = 21893;

struct CatalogueText
{
    int index = -1;    // position in the text file (0 .. TEXT_CATALOGUE_ENTRIES - 1)
    std::string key;   // LOCALTEXT_ key of the text-key map; empty for a text without key
    std::string tag;   // entry name of the text file, without its "LUID_" prefix
    int width = 0;
    int height = 0;
    std::string font;
    std::string alignment;
    std::string text;  // UTF-8, "\n" already turned into line breaks
};

// Reads the catalogue (format: the comment at the top of texts.txt) and gives every text its position.
// False with a message on a malformed line, an unknown font or alignment, a repeated key, tag or
// position, or a position outside the text file.
bool ReadTextCatalogue(const std::string& path, std::vector<CatalogueText>& texts, std::string& error);

// Writes the text-key map (int32 count, then per keyed text its key and its int32 position).
bool WriteTextKeyMap(const std::vector<CatalogueText>& texts, const char* path);

// Writes the UTF-16 localised text file: a byte-order mark, TEXT_CATALOGUE_ENTRIES "LUID_" entries in
// position order (placeholders "Text <n>" where the catalogue has none), then the stop entry.
bool WriteLocalTextFile(const std::vector<CatalogueText>& texts, const char* path);

// The placeholder text and tag of a position no catalogue line takes.
std::string PlaceholderText(int index);
std::string PlaceholderTag(int index);
