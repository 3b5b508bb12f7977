// The palace's look-ups by the capital's civilisation: the civilisation names and the file names of the
// palace background, the six page tabs, the exit tab and the table decoration. A civilisation outside
// 1..8 gives empty names (logged): the dialog then shows its missing-picture placeholder.
#pragma once

#include <string>

// "Rome", "Carthage", "Persia", "Egypt", "India", "China", "Mongolia", "Gaul" for 1..8; "" otherwise
// (logged).
std::string PALACE_GetCivilizationName(int civilization);

// The palace background: a ".jpg" picture for every civilisation but Mongolia, whose background is a
// ".bmp". Empty (logged "Warning:Palace couldn't determine capital city civ") outside 1..8.
std::string PALACE_GetBackgroundFile(int civilization);

// The tab pictures of the civilisation (1 row x 2 cells each); empty outside 1..8.
std::string PALACE_GetGuestButtonFile(int civilization);
std::string PALACE_GetIntelligenceButtonFile(int civilization);
std::string PALACE_GetEmpireButtonFile(int civilization);
std::string PALACE_GetArmyButtonFile(int civilization);
std::string PALACE_GetCitiesButtonFile(int civilization);
std::string PALACE_GetInfoButtonFile(int civilization);
// The exit tab, the same for every civilisation.
std::string PALACE_GetExitButtonFile();
// The table decoration at the foot of the screen; empty outside 1..8.
std::string PALACE_GetTableIconFile(int civilization);
