// The sample game's text catalogue: one source from which both the text-key map and the UTF-16
// localised text file are written.
#pragma once

#include <string>
#include <vector>

struct CatalogueText
{
    std::string key;   // LOCALTEXT_ key of the text-key map
    std::string tag;   // entry name of the text file, without its "LUID_" prefix
    int width = 0;
    int height = 0;
    std::string font;
    std::string alignment;
    std::string text;  // UTF-8, "\n" already turned into line breaks
};

// Reads the catalogue; false with a message on a malformed line.
bool ReadTextCatalogue(const std::string& path, std::vector<CatalogueText>& texts, std::string& error);

// Writes "data\cmn\cmn_data_EnglishTextDefs.map" (count, then key and index per text) in the
// current folder.
bool WriteTextKeyMap(const std::vector<CatalogueText>& texts, const char* path);

// Writes the UTF-16 text file: one "LUID_" entry per text, in catalogue order.
bool WriteLocalTextFile(const std::vector<CatalogueText>& texts, const char* path);
