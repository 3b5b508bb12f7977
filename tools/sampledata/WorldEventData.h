// Sample data of the world events: a small world event database "data\wrld\event\wrld_event_db.edb"
// whose events exercise triggers, preconditions and actions of each subject kind.
#pragma once

#include <string>

class CWrldEventDB;

// Fills a database with the sample events (the tests read the same content).
void BuildSampleWorldEventDB(CWrldEventDB& db);

// Writes the database relative to the current folder (the game folder). False with a reason in `error`.
bool WriteWorldEventSampleData(std::string& error);
