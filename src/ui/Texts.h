// Text look-ups of the screens: the localised text of a key, of a text block index, and the display names
// of nations, cities and persons.
//
// UI_GetLocalText answers the localised text of a key, and the empty string (logged) for a key the
// text-key map does not hold - never the text of block 0, which the text manager gives for an unknown
// key.
#pragma once

#include <cstddef>
#include <string>

class CCastle;
class CNation;
class CPerson;
class CTextBlock;

// The localised block of the key; null (logged) when the key is not in the text-key map or there is no
// text manager.
const CTextBlock* UI_GetLocalBlock(const char* key);
// The text of the key; empty (logged) when UI_GetLocalBlock has none.
std::u16string UI_GetLocalText(const char* key);
// The text of a text block index; empty for an index outside the manager (logged) or without one.
std::u16string UI_GetTextOfIndex(int index);
// Whether a name look-up failed: the look-ups answer "Unknown" then.
bool UI_IsUnknownText(const std::u16string& text);
// The text without one trailing line feed (and a carriage return before it).
std::u16string UI_RemoveTrailingLineFeed(std::u16string text);

// The display names of a nation (GAME_GetNationText of its stored name), a city (the text of
// GAME_GetCityText of its name; the stored name when the look-up has none) and a person (the full name
// through GAME_GetPersonText, the stored full name when the look-up answers "Unknown"). Empty for null.
std::u16string UI_NationName(const CNation* nation);
std::u16string UI_CityName(const CCastle* castle);
std::u16string UI_PersonName(const CPerson* person);

// A name that fits `width` pixels in the font: whole when it fits, otherwise cut as persons' short names
// are (CPerson::CutShortName) to the most characters whose cut fits; empty when not even that fits or
// the font is not loaded. For names written into a fixed box.
std::u16string UI_FitName(const std::u16string& name, int fontId, int width);

