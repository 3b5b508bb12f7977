// Fuzz target: CIntList as a peer sends it (the lobby's closed places, message 2 without its type
// byte), read through its buffer form. A refused list keeps its values; one that reads writes back to the
// bytes it read, and as a whole message for the lobby it parses only with at most two places of 0 or 1.
#include "FuzzSupport.h"

#include "base/IntList.h"
#include "shell/LobbyMessages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CIntList list;
    list.PushBack(1);
    if (!list.LoadFromBuffer(data, static_cast<int32_t>(size)))
    {
        FUZZ_CHECK(list.GetCount() == 1 && list.GetFirst() == 1);
        return 0;
    }
    CIntList read;
    FUZZ_CHECK(read.LoadFromBuffer(data, static_cast<int32_t>(size)));
    const fuzz::Bytes written = fuzz::WriteRecord(read);
    FUZZ_CHECK(written.size() <= size && std::equal(written.begin(), written.end(), data));

    fuzz::Bytes message{NETMSG_CLOSED_PLACES};
    message.insert(message.end(), data, data + size);
    CGameNetMessage parsed;
    std::string strCheck;
    const bool bParsed = GAME_ParseNetMessageChecked(message.data(), message.size(), NETMODE_LOBBY, parsed, strCheck);
    const bool bFits = written.size() == size && read.GetCount() <= NETMSG_MAX_CLOSED_PLACES &&
                       std::all_of(read.begin(), read.end(), [](int32_t n) { return n == 0 || n == 1; });
    FUZZ_CHECK(bParsed == bFits);
    return 0;
}
