/*
 * Recognises a command line that starts network play, and limits what a network guest may write
 * and which modes it may enter. GAME_SetNetworkGuest changes the flag and the file layer's write
 * filter together. The filter puts each path to GAME_GuestMayWrite, which compares it in
 * normalised form with the exchange files.
 */
#include "shell/NetworkGuest.h"

#include "base/WriteFilter.h"
#include "base/wlib_sys.h"
#include "battle/FormationSet.h"
#include "netplay/LobbyRules.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

#include <atomic>
#include <cctype>
#include <string>

namespace
{
std::atomic<bool> g_bNetworkGuest{false};

std::string NormalisedPath(const char* path)
{
    std::string text = path ? path : "";
    // Both sides of a comparison go through here, so "Data/Cmn/X.mpn" and "data\cmn\x.mpn" are
    // equal. The cast is needed because tolower is undefined for negative values.
    for (char& c : text)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool GuestWriteFilter(const char* gamePath)
{
    if (GAME_GuestMayWrite(gamePath))
        return true;
    WLIB_Log(WLIB_LOG_WARNING, "Not written: %s (a second copy in this game folder saves nothing)\n", gamePath ? gamePath : "");
    return false;
}
} // namespace

bool GAME_IsNetworkCommandLine(const char* commandLine)
{
    const std::string text = commandLine ? commandLine : "";
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == '"')
        {
            // A quoted argument (the player's name) is skipped whole.
            const size_t close = text.find('"', i + 1);
            // A quote that is never closed swallows the rest of the line, so a -join after it does
            // not count.
            i = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string word = text.substr(i, end - i);
        // Whole words in this exact letter case: "-hosting" and "-HOST" do not match.
        if (word == "-host" || word == "-join")
            return true;
        i = end;
    }
    return false;
}

bool GAME_IsNetworkGuest()
{
    return g_bNetworkGuest.load();
}

void GAME_SetNetworkGuest(bool bGuest)
{
    g_bNetworkGuest = bGuest;
    FILE_SetWriteFilter(bGuest ? &GuestWriteFilter : nullptr);
}

bool GAME_GuestMayWrite(const char* gamePath)
{
    const std::string path = NormalisedPath(gamePath);
    // Refused before the comparisons, so that an empty path cannot match a file name that comes
    // back empty.
    if (path.empty())
        return false;
    if (path == NormalisedPath(FILE_GetFileName(LOBBY_PERSON_FILE_ID)))
        return true;
    for (int army = 0; army < 4; ++army)
    {
        char name[260];
        CFormationSet::GetMultiplayFileName(army, name, sizeof name);
        if (path == NormalisedPath(name))
            return true;
    }
    return false;
}

int GAME_GuestNextMode(int current, int next)
{
    switch (next)
    {
    case MODE_QUIT:
    case MODE_MULTI_CONNECT:
    case MODE_MULTI_CREATE:
    case MODE_MULTI_SETUP:
    case MODE_TCTC:
    case MODE_BATTLE3D:
    case MODE_AFBT: return next;
    // Catches each mode not listed above, so a new network mode must get its own case or a guest
    // is turned away from it.
    default: return current == MODE_MULTI_CONNECT ? MODE_QUIT : MODE_MULTI_CONNECT;
    }
}
