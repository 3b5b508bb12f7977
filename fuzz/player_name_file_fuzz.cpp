// Fuzz target: the player-name file ("data\cmn\cmn_multiplay_playersName.mpn"). Whatever it holds, the
// name read is at most 10 units and terminated; a name that reads writes back to a file that reads
// again to the same name.
#include "FuzzSupport.h"

#include "shell/PlayerNameFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    PlayerName name;
    name.fill(u'q');
    const bool ok = GAME_ReadPlayerName(file, name);
    FUZZ_CHECK(name[PLAYER_NAME_CHARS] == 0);
    if (!ok)
    {
        FUZZ_CHECK(name[0] == 0);
        return 0;
    }
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite());
    FUZZ_CHECK(GAME_WritePlayerName(out, name.data()));
    const fuzz::Bytes written = out.TakeBytes();
    CMyFile in;
    fuzz::OpenInput(in, written.data(), written.size());
    PlayerName again;
    FUZZ_CHECK(GAME_ReadPlayerName(in, again));
    FUZZ_CHECK(again == name);
    return 0;
}
