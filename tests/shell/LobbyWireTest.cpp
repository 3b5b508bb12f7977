// The lobby's place messages on the wire: entry lists and closed places round trip, and what a peer may
// not send (a slot out of range, a colour out of range, too many places, bytes cut short or left over) is
// refused with the check that failed.
#include "multiplayer/LobbyWire.h"

#include "base/IntList.h"
#include "base/RecordBuffer.h"
#include "shell/MultiPlayerInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Entry(int32_t id, int32_t civ, int32_t side, int32_t colour, uint8_t ready, int32_t slot)
{
    std::vector<uint8_t> bytes(33);
    const int32_t head[] = {1, id, civ, side, colour};
    std::memcpy(bytes.data(), head, sizeof head);
    bytes[20] = ready;
    const int32_t tail[] = {slot, -1, 1};
    std::memcpy(bytes.data() + 21, tail, sizeof tail);
    return bytes;
}

std::vector<uint8_t> List(const std::vector<std::vector<uint8_t>>& entries, int32_t count = -1)
{
    std::vector<uint8_t> bytes(8);
    const int32_t head[] = {1, count < 0 ? static_cast<int32_t>(entries.size()) : count};
    std::memcpy(bytes.data(), head, sizeof head);
    for (const auto& e : entries)
        bytes.insert(bytes.end(), e.begin(), e.end());
    return bytes;
}

TEST(LobbyWire, EntriesAndClosedPlacesRoundTrip)
{
    const std::vector<CLobbyPlaces::SEntry> humans = {{7, true, {1, 2, 1, 5, true}}, {3, true, {0, 1, 0, 0, false}}};
    std::vector<CLobbyPlaces::SEntry> read;
    std::string strCheck;
    const std::vector<uint8_t> bytes = LOBBYWIRE_WriteEntries(humans, true);
    ASSERT_TRUE(LOBBYWIRE_ReadEntries(bytes.data(), bytes.size(), true, read, strCheck)) << strCheck;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].nPlayerId, 3u) << "sorted by slot";
    EXPECT_EQ(read[1].values.nColour, 5);
    EXPECT_EQ(read[1].values.nCivilisation, 2);
    EXPECT_TRUE(read[1].values.bReady);

    const std::vector<uint8_t> computers = LOBBYWIRE_WriteEntries({{0, false, {1, 1, 1, 4, true}}}, false);
    ASSERT_TRUE(LOBBYWIRE_ReadEntries(computers.data(), computers.size(), false, read, strCheck)) << strCheck;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].nPlayerId, 0u);
    EXPECT_FALSE(read[0].bHuman);

    std::vector<int32_t> closed;
    const std::vector<uint8_t> closedBytes = LOBBYWIRE_WriteClosed({1});
    ASSERT_TRUE(LOBBYWIRE_ReadClosed(closedBytes.data(), closedBytes.size(), closed, strCheck)) << strCheck;
    EXPECT_EQ(closed, (std::vector<int32_t>{1}));
}

TEST(LobbyWire, HostileRecordsAreRefused)
{
    struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } const entries[] = {
        {"slot 5", List({Entry(2, 1, 0, 1, 0, 5)})},
        {"colour 40", List({Entry(2, 1, 0, 40, 0, 1)})},
        {"civilisation 9", List({Entry(2, 9, 0, 1, 0, 1)})},
        {"count past the bytes", List({Entry(2, 1, 0, 1, 0, 1)}, 3)},
        {"five entries", List({Entry(1, 1, 0, 1, 0, 1), Entry(2, 1, 0, 1, 0, 1), Entry(3, 1, 0, 1, 0, 1),
                               Entry(4, 1, 0, 1, 0, 1), Entry(5, 1, 0, 1, 0, 1)})},
        {"cut short", std::vector<uint8_t>{1, 0, 0, 0, 1}},
    };
    for (const auto& c : entries)
    {
        std::vector<CLobbyPlaces::SEntry> read{{9, true, {}}};
        std::string strCheck;
        EXPECT_FALSE(LOBBYWIRE_ReadEntries(c.bytes.data(), c.bytes.size(), true, read, strCheck)) << c.what;
        EXPECT_FALSE(strCheck.empty()) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
    std::vector<uint8_t> leftOver = List({Entry(2, 1, 0, 1, 0, 1)});
    leftOver.push_back(0);
    std::vector<CLobbyPlaces::SEntry> read;
    std::string strCheck;
    EXPECT_FALSE(LOBBYWIRE_ReadEntries(leftOver.data(), leftOver.size(), true, read, strCheck)) << "a byte left over";

    const struct
    {
        const char* what;
        std::vector<int32_t> values;
    } closed[] = {{"slot 7", {7}}, {"three places", {0, 1, 0}}, {"slot -1", {-1}}};
    for (const auto& c : closed)
    {
        CIntList list;
        for (int32_t v : c.values)
            list.PushBack(v);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(RecordToBytes(list, bytes));
        std::vector<int32_t> out;
        EXPECT_FALSE(LOBBYWIRE_ReadClosed(bytes.data(), bytes.size(), out, strCheck)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}
} // namespace
