// The sample look-up text file "data\cmn\cmn_data_bgl_lookup.txt" (file id 2) and the texts it points
// to: the names of the sample nations, cities and persons and the messages of the sample world events.
//
// The nations' and persons' names come from the sample campaigns' own tables (SampleCampaignNames:
// every nation name and adjective a campaign stores, the name sets of nations founded during play,
// every person name part), so that a campaign cannot hold a name the look-up file lacks; the cities and
// the event messages from the tables of LookupData.cpp (SAMPLE_CITIES, SAMPLE_EVENT_TEXTS); and every
// name of the sample name lists (so that every person the game generates has a name text too).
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
