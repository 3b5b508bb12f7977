// Sample data of the world events: a small world event database "data\wrld\event\wrld_event_db.edb"
// whose events exercise triggers, preconditions and actions of each subject kind.
#pragma once

#include <string>

class CWrldEventDB;

// Fills a database with the sample events the sample campaigns carry (the tests read the same content).
void BuildSampleWorldEventDB(CWrldEventDB& db);

// Fills a database with the events of the game folder's event file, which the world map and the runner
// play with: the action catalogue numbers the world events' actions 0-10, the precondition catalogue
// the trigger's condition codes 0-11; every code, dialog kind and action has an event.
void BuildWorldEventFileDB(CWrldEventDB& db);

// Writes the event file's database (BuildWorldEventFileDB) relative to the current folder (the game folder). False with a reason in `error`.
bool WriteWorldEventSampleData(std::string& error);
