/*
 * Reads and writes the player's name. The load and save functions open the fixed file in the game
 * folder and leave the format to the two functions that take an open file.
 */
#include "shell/PlayerNameFile.h"

#include "base/MyFile.h"

#include <cstdint>

bool GAME_ReadPlayerName(CMyFile& file, PlayerName& name)
{
    // Clears all 11 units, so a name of 10 characters still ends in a 0 and a failed read leaves
    // the name empty.
    name.fill(0);
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != 1)
        return false;
    int nLength = 0;
    uint16_t nUnit = 0;
    while (file.Read(nUnit) && nUnit != 0)
        if (nLength < PLAYER_NAME_CHARS)
            name[static_cast<size_t>(nLength++)] = static_cast<char16_t>(nUnit);
    return true;
}

bool GAME_WritePlayerName(CMyFile& file, const char16_t* pszName)
{
    bool ok = file.Write(int32_t{1});
    // A null name is written as an empty one. The write stands before "&& ok" so that it is still
    // tried after a failure, while the failure is kept.
    for (int i = 0; pszName != nullptr && i < PLAYER_NAME_CHARS && pszName[i] != 0; ++i)
        ok = file.Write(static_cast<uint16_t>(pszName[i])) && ok;
    return file.Write(uint16_t{0}) && ok;
}

bool GAME_LoadPlayerNameFile(PlayerName& name)
{
    name.fill(0);
    CMyFile file;
    if (!file.Open(PLAYER_NAME_FILE, "rb"))
        return false;
    return GAME_ReadPlayerName(file, name);
}

bool GAME_SavePlayerNameFile(const char16_t* pszName)
{
    CMyFile file;
    // Replaced whole or not at all: a failed write keeps the previous name.
    if (!file.Open(PLAYER_NAME_FILE, "swb"))
        return false;
    if (!GAME_WritePlayerName(file, pszName))
    {
        file.Discard();
        return false;
    }
    return file.Close() != FALSE;
}
