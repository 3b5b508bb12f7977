// The sample persons: the eleven name lists under "data\cmn", a small tree of placeholder portraits
// under "images\cmn\portraits" and the default person list "data\cmn\cmn_data_DefaultPersonList.per"
// (FILEID_DEFAULT_PERSON_LIST), made by the game's own random person generation from a fixed seed and written with
// the person list's own writer. Same bytes on every run.
//
// Portrait tree: for each civilisation folder (rome, carthage, persia, egypt, india, china, mongolia,
// gaul) and sex (male, female): two portraits in each mood folder (serious, dopySilly, happyFriendly)
// plus one "tiny" variant that the portrait choice leaves out, and one portrait under children\SEX;
// the common portraits "cmn_icon_Portrait1.bmp" .. "cmn_icon_Portrait21.bmp" (the persons of the sample
// campaigns wear the first twelve; the rulers of menu campaigns 1 and 2 some of the others) and
// "cmn_icon_PortraitChild.bmp".
#pragma once

#include <string>
#include <vector>

// The common portraits "cmn_icon_Portrait<n>.bmp", n = 1 .. this (each with its small "Mini" picture).
constexpr int SAMPLE_PORTRAIT_COUNT = 21;

// Persons in the default person list.
constexpr int SAMPLE_PERSON_COUNT = 24;

// The text of a name list (file name as in the person names' table); empty for an unknown name.
std::string SampleNameListText(const std::string& strFile);

// The given names and the family names of one sex in a name list (file name as above), in list order:
// the sample campaigns name their persons from them. Both empty for an unknown name.
struct SSampleNameList
{
    std::vector<const char*> given;
    std::vector<const char*> family;
};
SSampleNameList SampleNameList(const std::string& strFile, bool bMale);

// Writes the name lists, the portraits and the default person list, relative to the current folder.
bool WritePersonSampleData(std::string& error);
