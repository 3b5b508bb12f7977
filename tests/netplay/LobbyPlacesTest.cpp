// The lobby's places: slots and colours a joining player gets, the host's place kinds, the side and
// colour arrows, readiness, whether a further player may join, and the places the hand-over reads.
#include "netplay/LobbyPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EKind = CLobbyPlaces::EKind;
constexpr uint32_t HOST = 101;
constexpr uint32_t CLIENT = 202;

TEST(LobbyPlaces, AJoinerAloneWithTheHostGetsSlotOneAndColourOneAndAThirdIsRefused)
{
    CLobbyPlaces places;
    EXPECT_TRUE(places.AcceptsNewPlayer(false));
    ASSERT_TRUE(places.AddHuman(HOST, true, true));
    ASSERT_TRUE(places.AddHuman(CLIENT, false, true));
    EXPECT_FALSE(places.AddHuman(CLIENT, false, true)) << "known already";
    EXPECT_EQ(places.FindPlayer(HOST)->values.nSlot, 0);
    EXPECT_EQ(places.FindPlayer(HOST)->values.nColour, 0);
    EXPECT_EQ(places.FindPlayer(CLIENT)->values.nSlot, 1);
    EXPECT_EQ(places.FindPlayer(CLIENT)->values.nColour, 1);
    EXPECT_FALSE(places.AcceptsNewPlayer(false));
    EXPECT_FALSE(places.AddHuman(303, false, true)) << "no free place";
    places.RemoveHuman(CLIENT);
    EXPECT_TRUE(places.AcceptsNewPlayer(false));
    EXPECT_FALSE(places.AcceptsNewPlayer(true)) << "not while the start is under way";
    EXPECT_FALSE(places.GetColoursInUse()[1]) << "the leaver's colour is free again";
}

TEST(LobbyPlaces, TheHostsArrowsCycleAFreePlacesKindAndFillItsPlaceWithAComputer)
{
    struct SCase
    {
        std::vector<int> steps;
        EKind kind;
    };
    const SCase cases[] = {
        {{-1}, EKind::Computer},        // open -> computer (left)
        {{-1, -1}, EKind::Closed},      // computer -> closed
        {{-1, -1, -1}, EKind::Open},    // closed -> open
        {{1}, EKind::Closed},           // open -> closed (right)
        {{1, 1}, EKind::Computer},      // closed -> computer
        {{1, 1, 1}, EKind::Open},       // computer -> open
    };
    for (const SCase& c : cases)
    {
        CLobbyPlaces places;
        places.AddHuman(HOST, true, true);
        for (int nStep : c.steps)
            ASSERT_TRUE(places.CycleKind(1, nStep));
        EXPECT_EQ(places.GetKind(1), c.kind) << c.steps.size();
        EXPECT_EQ(places.AcceptsNewPlayer(false), c.kind == EKind::Open);
        if (c.kind == EKind::Computer)
        {
            EXPECT_EQ(places.Find(1)->values.nColour, 1) << "the first free colour";
            EXPECT_TRUE(places.Find(1)->values.bReady);
        }
        else
        {
            EXPECT_FALSE(places.GetColoursInUse()[1]);
        }
    }
    CLobbyPlaces places;
    places.AddHuman(HOST, true, true);
    EXPECT_FALSE(places.CycleKind(0, 1)) << "a human's place";
    EXPECT_FALSE(places.CycleKind(2, 1));
}

TEST(LobbyPlaces, SideColourAndReadinessOfAPlace)
{
    CLobbyPlaces places;
    places.AddHuman(HOST, true, true);
    places.AddHuman(CLIENT, false, true);
    // Colours 0 and 1 taken: the host's right arrow gives 2, then his left arrow back to 0, then 17.
    ASSERT_TRUE(places.StepColour(0, 1));
    EXPECT_EQ(places.Find(0)->values.nColour, 2);
    ASSERT_TRUE(places.StepColour(0, -1));
    EXPECT_EQ(places.Find(0)->values.nColour, 0);
    ASSERT_TRUE(places.StepColour(0, -1));
    EXPECT_EQ(places.Find(0)->values.nColour, 17);
    EXPECT_TRUE(places.GetColoursInUse()[17]);
    EXPECT_FALSE(places.GetColoursInUse()[0]);

    EXPECT_EQ(places.GetSides(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(LOBBY_CheckSides(places.GetSides()), LOBBY_TEXT_SIDE_EMPTY);
    ASSERT_TRUE(places.SwitchSide(1));
    EXPECT_EQ(LOBBY_CheckSides(places.GetSides()), 0);

    EXPECT_FALSE(places.AreHumansReady());
    places.SetReady(0, true);
    places.SetReady(1, true);
    EXPECT_TRUE(places.AreHumansReady());
    EXPECT_FALSE(places.SetReady(5, true));

    const auto handOver = places.GetHandOverPlaces({7, 50000});
    ASSERT_EQ(handOver.size(), 2u);
    EXPECT_EQ(handOver[1].nSlot, 1);
    EXPECT_EQ(handOver[1].nSide, 1);
    EXPECT_EQ(handOver[1].nCommanderId, 50000);
    EXPECT_EQ(handOver[0].nColour, 17);
}
TEST(LobbyPlaces, EveryNewPlaceStartsOnTheFirstSideAndThePlayersChooseTheirs)
{
    // The host's machine: a joiner and a computer place come in on side 0 like the host.
    CLobbyPlaces host;
    host.AddHuman(HOST, true, true);
    host.AddHuman(CLIENT, false, true);
    EXPECT_EQ(host.FindPlayer(HOST)->values.nSide, 0);
    EXPECT_EQ(host.FindPlayer(CLIENT)->values.nSide, 0);
    EXPECT_EQ(LOBBY_CheckSides(host.GetSides()), LOBBY_TEXT_SIDE_EMPTY) << "a start waits for a choice";
    CLobbyPlaces withComputer;
    withComputer.AddHuman(HOST, true, true);
    ASSERT_TRUE(withComputer.CycleKind(1, -1));
    EXPECT_EQ(withComputer.Find(1)->values.nSide, 0);
    // The joiner's machine knows both players before the host's places arrive: side 0 each, and the
    // joiner's own choice goes to the host, who takes it.
    CLobbyPlaces client;
    client.AddHuman(HOST, false, false);
    client.AddHuman(CLIENT, true, false);
    EXPECT_EQ(client.FindPlayer(CLIENT)->values.nSide, 0);
    std::string strNote;
    ASSERT_TRUE(host.TakeClientEntry(CLIENT, {1, 1, 1, 1, false}, strNote));
    EXPECT_EQ(LOBBY_CheckSides(host.GetSides()), 0);
}

TEST(LobbyPlaces, TheHostKeepsThePlacesItGaveAndTheClientTakesItsSlotFromTheHost)
{
    // The host's view: the client asks for slot 0, colour 0 (the host's), side 1, ready.
    CLobbyPlaces host;
    host.AddHuman(HOST, true, true);
    host.AddHuman(CLIENT, false, true);
    std::string strNote;
    ASSERT_TRUE(host.TakeClientEntry(CLIENT, {0, 9, 1, 0, true}, strNote));
    const auto* pClient = host.FindPlayer(CLIENT);
    EXPECT_EQ(pClient->values.nSlot, 1);
    EXPECT_EQ(pClient->values.nColour, 1);
    EXPECT_EQ(pClient->values.nSide, 1);
    EXPECT_EQ(pClient->values.nCivilisation, 1);
    EXPECT_TRUE(pClient->values.bReady);
    EXPECT_NE(strNote.find("colour 0"), std::string::npos) << strNote;
    EXPECT_FALSE(host.TakeClientEntry(303, {1, 1, 1, 5, true}, strNote)) << "no such player";
    ASSERT_TRUE(host.TakeClientEntry(CLIENT, {1, 1, 1, 5, false}, strNote));
    EXPECT_EQ(host.FindPlayer(CLIENT)->values.nColour, 5);
    EXPECT_TRUE(host.GetColoursInUse()[5]);
    EXPECT_FALSE(host.GetColoursInUse()[1]);

    // The client's view: both players known, no slot yet; the host's entries give it slot 1 and colour 1.
    CLobbyPlaces client;
    client.AddHuman(HOST, false, false);
    client.AddHuman(CLIENT, true, false);
    std::vector<CLobbyPlaces::SEntry> fromHost{{HOST, true, {0, 1, 0, 0, false}}, {CLIENT, true, {1, 1, 0, 1, false}},
                                               {303, true, {1, 1, 1, 7, true}}, {HOST, true, {5, 1, 1, 9, true}}};
    EXPECT_TRUE(client.TakeHostEntries(fromHost, CLIENT));
    EXPECT_EQ(client.FindPlayer(CLIENT)->values.nSlot, 1);
    EXPECT_EQ(client.FindPlayer(HOST)->values.nSlot, 0) << "slot 5 ignored";
    EXPECT_EQ(client.FindPlayer(303), nullptr);
    EXPECT_EQ(client.Find(0)->nPlayerId, HOST);
    EXPECT_EQ(client.Find(1)->nPlayerId, CLIENT);
}

TEST(LobbyPlaces, AClientTakesTheHostsComputersAndClosedPlacesWithinTheirRanges)
{
    CLobbyPlaces client;
    client.AddHuman(HOST, false, false);
    client.AddHuman(CLIENT, true, false);
    ASSERT_TRUE(client.TakeHostEntries({{HOST, true, {0, 1, 0, 0, true}}, {CLIENT, true, {1, 1, 0, 1, false}}}, CLIENT));
    // A computer on a human's place, on slot 5 or with colour 40 is ignored; a computer is always ready.
    client.TakeHostComputers({{0, false, {1, 1, 1, 3, false}}, {0, false, {0, 1, 0, 4, true}},
                              {0, false, {5, 1, 0, 5, true}}, {0, false, {1, 1, 0, 40, true}}});
    ASSERT_EQ(client.GetComputers().size(), 0u) << "both places are held by humans";
    client.RemoveHuman(HOST);
    client.TakeHostComputers({{7, false, {0, 2, 1, 3, false}}, {0, false, {0, 1, 0, 4, true}}});
    ASSERT_EQ(client.GetComputers().size(), 1u) << "one computer a place";
    EXPECT_EQ(client.Find(0)->values.nColour, 3);
    EXPECT_TRUE(client.Find(0)->values.bReady);
    EXPECT_EQ(client.Find(0)->nPlayerId, 0u);
    EXPECT_TRUE(client.GetColoursInUse()[3]);
    client.TakeHostComputers({});
    EXPECT_EQ(client.GetKind(0), CLobbyPlaces::EKind::Open) << "the host's list replaces the client's";

    client.TakeHostClosedPlaces({0, 0, 7, -1});
    EXPECT_EQ(client.GetClosedPlaces(), (std::vector<int32_t>{0}));
    EXPECT_EQ(client.GetKind(0), CLobbyPlaces::EKind::Closed);
}
} // namespace
