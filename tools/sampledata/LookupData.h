// The sample look-up text file "data\cmn\cmn_data_bgl_lookup.txt" (file id 2) and the texts it points
// to: the names of the sample nations, cities and persons and the messages of the sample world events.
//
// Everything comes from the tables at the top of LookupData.cpp (SAMPLE_NATIONS, SAMPLE_CITIES,
// SAMPLE_PERSON_NAMES, SAMPLE_EVENT_TEXTS) and from the sample name lists (every name a person can
// draw, so that the sample persons and every person the game generates have a name text). A new
// sample campaign adds its nations and cities to those tables and nothing else.
//
// The texts take the positions LOOKUP_TEXT_FIRST .. LOOKUP_TEXT_LAST of the localised text file, in
// table order: nations, cities, persons, events.
#pragma once

#include "TextCatalogue.h"

#include <string>
#include <vector>

constexpr int LOOKUP_TEXT_FIRST = 19000;
constexpr int LOOKUP_TEXT_LAST = 19999;

// The look-up file's content (CRLF line ends), and the texts it needs appended to `texts`. False with
// a reason when the texts do not fit their positions or a position is taken already.
bool BuildLookupSampleData(std::vector<CatalogueText>& texts, std::string& lookupFile, std::string& error);

// Adds the look-up texts to the catalogue and writes the look-up file relative to the current folder.
// Call before the localised text file is written.
bool WriteLookupSampleData(std::vector<CatalogueText>& texts, std::string& error);
