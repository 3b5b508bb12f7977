// CPortraitLists: the portrait files of a game's portrait folders, each folder listed and sorted once
// (PERSON_ListPortraits) and kept for the rest of the game. Every person created picks his portrait
// from such a list; without the cache each one would list and sort a folder on disk.
//
// A campaign owns one (CCampaignData::GetPortraitLists), so two campaigns of one process never share a
// list, and a new game reads its folders again. The game folder's portraits do not change while a game
// runs; Clear forgets every list (the next request reads the folder again).
#pragma once

#include <map>
#include <string>
#include <vector>

class CPortraitLists
{
public:
    // The files of the folder (a documented game path), read on the first request for that folder.
    const std::vector<std::string>& Get(const std::string& strFolder);
    // How many folders were read from disk so far.
    int GetFoldersRead() const { return static_cast<int>(m_lists.size()); }
    void Clear() { m_lists.clear(); }

private:
    std::map<std::string, std::vector<std::string>> m_lists; // folder as asked -> its portrait files
};
