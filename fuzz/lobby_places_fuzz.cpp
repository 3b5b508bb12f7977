// Fuzz target: the lobby's place messages as a peer sends them (byte 0 chooses the reader: 0 computer
// entries, 1 human entries, 2 closed places; the rest is the message's payload), read by the lobby's
// wire readers and then taken by the places as a client takes the host's and as the host takes a
// client's own entry. Whatever arrives, the places keep slots 0 and 1, colours 0..17 and one entry a
// place; a list that reads writes back to a list that reads the same.
#include "FuzzSupport.h"

#include "multiplayer/LobbyWire.h"
#include "netplay/LobbyPlaces.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
void CheckPlaces(const CLobbyPlaces& places)
{
    int perSlot[LOBBY_SLOT_COUNT] = {};
    for (const auto* list : {&places.GetHumans(), &places.GetComputers()})
        for (const CLobbyPlaces::SEntry& e : *list)
        {
            FUZZ_CHECK(e.values.nSlot == -1 || LOBBY_IsSlot(e.values.nSlot));
            FUZZ_CHECK(e.values.nColour >= -1 && e.values.nColour < LOBBY_COLOUR_COUNT);
            if (LOBBY_IsSlot(e.values.nSlot) && list == &places.GetComputers())
                ++perSlot[e.values.nSlot];
        }
    for (int n : perSlot)
        FUZZ_CHECK(n <= 1);
    for (int32_t nSlot : places.GetClosedPlaces())
        FUZZ_CHECK(LOBBY_IsSlot(nSlot));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const uint8_t nKind = data[0] % 3;
    const uint8_t* pPayload = data + 1;
    const size_t nSize = size - 1;
    std::string strCheck;

    // A client with the host (player 1) and itself (player 2) known, and a host with a client.
    CLobbyPlaces client;
    client.AddHuman(1, false, false);
    client.AddHuman(2, true, false);
    CLobbyPlaces host;
    host.AddHuman(1, true, true);
    host.AddHuman(2, false, true);

    if (nKind == 2)
    {
        std::vector<int32_t> closed;
        if (!LOBBYWIRE_ReadClosed(pPayload, nSize, closed, strCheck))
            return 0;
        FUZZ_CHECK(closed.size() <= 2);
        const std::vector<uint8_t> written = LOBBYWIRE_WriteClosed(closed);
        std::vector<int32_t> again;
        FUZZ_CHECK(LOBBYWIRE_ReadClosed(written.data(), written.size(), again, strCheck) && again == closed);
        client.TakeHostClosedPlaces(closed);
        CheckPlaces(client);
        return 0;
    }
    const bool bHuman = nKind == 1;
    std::vector<CLobbyPlaces::SEntry> entries;
    if (!LOBBYWIRE_ReadEntries(pPayload, nSize, bHuman, entries, strCheck))
        return 0;
    const std::vector<uint8_t> written = LOBBYWIRE_WriteEntries(entries, bHuman);
    std::vector<CLobbyPlaces::SEntry> again;
    FUZZ_CHECK(LOBBYWIRE_ReadEntries(written.data(), written.size(), bHuman, again, strCheck));
    FUZZ_CHECK(again.size() == entries.size());
    if (bHuman)
    {
        client.TakeHostEntries(entries, 2);
        for (const CLobbyPlaces::SEntry& e : entries)
        {
            std::string strNote;
            host.TakeClientEntry(e.nPlayerId, e.values, strNote);
        }
        FUZZ_CHECK(host.FindPlayer(2) == nullptr || host.FindPlayer(2)->values.nSlot == 1);
        CheckPlaces(host);
    }
    else
        client.TakeHostComputers(entries);
    CheckPlaces(client);
    return 0;
}
