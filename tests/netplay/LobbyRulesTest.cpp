// The lobby's rules: colours and slots a place gets, the sides of a start, how the host takes a client's
// own entry, which generals and which army set-up a peer may send, and where the places' armies stand.
#include "netplay/LobbyRules.h"

#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "battle/BattleSetupData.h"
#include "battle/FormationSet.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each number is used directly as an index, so a test may list colours 0 to 17 only. Taken({0}) is
// the table of a lobby where just the host has a colour.
LobbyColours Taken(std::initializer_list<int> colours)
{
    // The empty braces set all entries to false. Without them the colours that are not listed
    // could hold leftover values.
    LobbyColours inUse{};
    for (int c : colours)
        inUse[c] = true;
    return inUse;
}

// The step moves on from the current colour until it finds a free one, in a ring of 0 to 17. From
// 0 with step -1 and 0, 16 and 17 taken, it passes 17 and 16 and stops at 15.
TEST(LobbyRules, ColourArrowsSkipTakenColoursAndWrap)
{
    struct SCase
    {
        // In several rows this includes the place's own colour, as in the first, where colour 0 is
        // both current and taken. In the full table that is why the search ends on 4 again.
        std::vector<int> taken;
        int nCurrent;
        int nStep;
        int nExpected;
    };
    const SCase cases[] = {
        {{0, 1}, 0, 1, 2},     // the other place holds 1
        {{0, 1}, 0, -1, 17},   // 0 wraps to 17
        {{1, 17}, 1, -1, 0},   // 0 is free below 1
        {{0, 17, 16}, 0, -1, 15},
        {{0, 2}, 17, 1, 1},    // 17 wraps to 0, taken, then 1
        {{}, 5, 1, 6},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 4, 1, 4}, // no other: one round back home
        {{3}, 40, 1, 1},       // a colour out of range starts from 0
    };
    for (const SCase& c : cases)
    {
        // The table is built anew for each row, so colours taken in one case can't block a later
        // one.
        LobbyColours inUse{};
        for (int t : c.taken)
            inUse[t] = true;
        EXPECT_EQ(LOBBY_StepColour(c.nCurrent, c.nStep, inUse), c.nExpected)
            << "from " << c.nCurrent << " step " << c.nStep;
    }
}

// Both searches return the lowest free number, or -1 when there is none. A caller has to test for
// -1 before it uses the result as an index.
TEST(LobbyRules, AJoinerAloneWithTheHostGetsSlotOneAndColourOne)
{
    // The host holds slot 0 and colour 0.
    const int32_t hostSlot[] = {0};
    EXPECT_EQ(LOBBY_FirstFreeSlot(hostSlot), 1);
    EXPECT_EQ(LOBBY_FirstFreeColour(Taken({0})), 1);

    // An entry of -1 stands for a place without a slot and blocks nothing, so slot 0 is still
    // free.
    const int32_t none[] = {-1};
    EXPECT_EQ(LOBBY_FirstFreeSlot(none), 0);
    // The order of the list doesn't matter: 1 before 0 fills both slots just the same.
    const int32_t both[] = {1, 0};
    EXPECT_EQ(LOBBY_FirstFreeSlot(both), -1) << "a third player finds no slot";
    const int32_t closedOne[] = {1};
    EXPECT_EQ(LOBBY_FirstFreeSlot(closedOne), 0);
    LobbyColours all{};
    all.fill(true);
    EXPECT_EQ(LOBBY_FirstFreeColour(all), -1) << "the search ends after 18 colours";
}

// A start needs at least one place on side 0 and one on side 1, and at most two on either. {0, 0,
// 0, 1} has both sides held but three places on side 0, so the answer is the "full" text.
TEST(LobbyRules, TheSidesAllowAStartOnlyWithBothSidesHeldAndNoneOverfull)
{
    struct SCase
    {
        std::vector<int32_t> sides;
        // The id of the text that tells why the start is refused; 0 means that the start is
        // allowed.
        int nText;
    };
    const SCase cases[] = {
        {{0, 1}, 0},
        {{1, 0}, 0},
        {{0, 0}, LOBBY_TEXT_SIDE_EMPTY},
        {{1, 1}, LOBBY_TEXT_SIDE_EMPTY},
        {{0}, LOBBY_TEXT_SIDE_EMPTY},
        {{}, LOBBY_TEXT_SIDE_EMPTY},
        {{0, 0, 0, 1}, LOBBY_TEXT_SIDE_FULL},
        {{0, 0, 1, 1}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LOBBY_CheckSides(c.sides), c.nText) << ::testing::PrintToString(c.sides);
}

// Each value is judged by itself: a refused one falls back to the current value while the rest of
// the entry is still taken. With slot 0 sent, the slot stays 1, yet side 0 and the ready flag go
// through.
TEST(LobbyRules, TheHostKeepsTheSlotItGaveAndTakesOnlyValuesInRange)
{
    // The numbers are slot, civilisation, side and colour, then the ready flag. Rows that send
    // something other than 1 show whether the sent or the current value was kept.
    const SLobbyEntryValues current{1, 1, 1, 1, false};
    struct SCase
    {
        const char* pszWhat;
        SLobbyEntryValues sent;
        SLobbyEntryValues kept;
        // True when at least one value was refused, which must leave a text in the note.
        bool bNote;
    };
    const SCase cases[] = {
        {"a plain change", {1, 3, 0, 5, true}, {1, 3, 0, 5, true}, false},
        {"slot 5", {5, 1, 1, 1, false}, {1, 1, 1, 1, false}, true},
        {"slot 0, the host's", {0, 1, 0, 1, true}, {1, 1, 0, 1, true}, true},
        {"colour 40", {1, 1, 1, 40, false}, {1, 1, 1, 1, false}, true},
        {"the other place's colour", {1, 1, 1, 0, false}, {1, 1, 1, 1, false}, true},
        {"colour -1", {1, 1, 1, -1, false}, {1, 1, 1, 1, false}, true},
        {"side 2", {1, 1, 2, 3, false}, {1, 1, 1, 3, false}, true},
        {"civilisation 9", {1, 9, 0, 1, false}, {1, 1, 0, 1, false}, true},
    };
    for (const SCase& c : cases)
    {
        std::string strNote;
        // The 0 is the colour of the other place. It is within range, so the row that sends colour
        // 0 is refused only because that colour is held.
        const SLobbyEntryValues kept = LOBBY_TakeClientEntry(current, c.sent, 0, strNote);
        EXPECT_EQ(kept.nSlot, c.kept.nSlot) << c.pszWhat;
        EXPECT_EQ(kept.nCivilisation, c.kept.nCivilisation) << c.pszWhat;
        EXPECT_EQ(kept.nSide, c.kept.nSide) << c.pszWhat;
        EXPECT_EQ(kept.nColour, c.kept.nColour) << c.pszWhat;
        EXPECT_EQ(kept.bReady, c.kept.bReady) << c.pszWhat;
        EXPECT_EQ(!strNote.empty(), c.bNote) << c.pszWhat << ": " << strNote;
    }
}

// Generals owned by the test: n of them from the first id, unit type 1, 10 soldiers each.
struct SGenerals
{
    // The ids run on from the first: 12 generals from 50000 get 50000 to 50011. A count of 0 gives
    // an empty list for tests that add their own.
    SGenerals(int n, int32_t nFirstId)
    {
        for (int i = 0; i < n; ++i)
            Add(nFirstId + i, 1, 10);
    }
    // The persons are made with new in Add and held by this list, so they are given up here, when
    // the case ends.
    ~SGenerals() { list.Clear(true); }
    // Nothing is checked here, so that a test can add a repeated id, an unknown type or a negative
    // count. The returned pointer is for setting further fields; the list keeps the person.
    CPerson* Add(int32_t nId, int32_t nType, int32_t nSoldiers)
    {
        auto* p = new CPerson(true);
        p->SetId(nId);
        p->StoreUnitType(nType);
        p->StoreSoldierCount(nSoldiers);
        list.AddTail(p);
        return p;
    }
    CPersonList list;
};

// With two or more generals the commander is found through the superior ids, wherever he stands in
// the list. Two generals who both have superior -1 give no commander, hence -1, while a single
// general needs nobody serving him.
TEST(LobbyRules, APlacesCommanderIsItsOnlyGeneralOrTheOneTheOthersServe)
{
    struct SCase
    {
        const char* pszWhat;
        std::vector<std::pair<int32_t, int32_t>> generals; // id, superior
        int32_t nCommander;
    };
    const SCase cases[] = {
        {"none", {}, -1},
        {"one", {{50000, -1}}, 50000},
        {"the first listed leads", {{50002, 50000}, {50001, 50000}, {50000, -1}}, 50000},
        {"the commander listed first", {{50000, -1}, {50001, 50000}}, 50000},
        {"nobody serves anybody", {{7, -1}, {8, -1}}, -1},
    };
    for (const SCase& c : cases)
    {
        SGenerals generals(0, 0);
        // Add doesn't set a superior, so it is written through the returned pointer before the
        // list is examined.
        for (const auto& [nId, nSuperior] : c.generals)
            generals.Add(nId, 1, 10)->m_nSuperiorId = nSuperior;
        EXPECT_EQ(LOBBY_GetCommanderId(generals.list), c.nCommander) << c.pszWhat;
    }
}

// Division size 100 for every type but 4 (50); 2 gold a soldier.
const SLobbyUnitCosts COSTS{[](int32_t nType) { return nType == 4 ? 50 : 100; }, [](int32_t) { return 2; }};

// Ids come in blocks of 50000 per slot: slot 0 has 0 to 49999, slot 1 starts at 50000. The cost
// leaves out one soldier per general: 12 generals with 10 soldiers at 2 gold cost 12 * 9 * 2 =
// 216, which just fits the budget of 240 - 24.
TEST(LobbyRules, APeersGeneralsAreCheckedByCountIdsTypesSoldiersAndCost)
{
    struct SCase
    {
        const char* pszWhat;
        int nCount;
        int32_t nSlot;
        int32_t nFirstId;
        int32_t nBudget;
        // Runs after the regular generals are made and mostly adds one more beside them, so a
        // single bad general must be enough to refuse the whole list.
        std::function<void(SGenerals&)> change;
        bool bAccepted;
    };
    const auto none = [](SGenerals&) {};
    // Rows are built to break one rule at a time. COSTS gives a size of 100 for types 9 and -1
    // too, so only the type can refuse them; 250000 is 5 * 50000, so the ids would suit place 5
    // and the place itself is what fails.
    const SCase cases[] = {
        {"12 of slot 1", 12, 1, 50000, 5000, none, true},
        {"none", 0, 1, 50000, 5000, none, true},
        {"13 generals", 13, 1, 50000, 5000, none, false},
        {"ids of the other slot", 3, 1, 0, 5000, none, false},
        {"an id past the slot's range", 1, 0, 49999, 5000, [](SGenerals& g) { g.Add(50000, 1, 10); }, false},
        {"an id twice", 2, 0, 0, 5000, [](SGenerals& g) { g.Add(1, 1, 10); }, false},
        {"unit type 9", 1, 0, 0, 5000, [](SGenerals& g) { g.Add(7, 9, 10); }, false},
        {"unit type -1", 1, 0, 0, 5000, [](SGenerals& g) { g.Add(7, -1, 10); }, false},
        {"51 soldiers of type 4", 1, 0, 0, 5000, [](SGenerals& g) { g.Add(7, 4, 51); }, false},
        {"50 soldiers of type 4", 1, 0, 0, 5000, [](SGenerals& g) { g.Add(7, 4, 50); }, true},
        {"negative soldiers", 1, 0, 0, 5000, [](SGenerals& g) { g.Add(7, 1, -5); }, false},
        {"over the budget", 12, 0, 0, 100, none, false},
        {"within a budget of 240 plus one free soldier each", 12, 0, 0, 240 - 24, none, true},
        {"a sender without a place", 1, -1, 0, 5000, none, false},
        {"a sender of place 5", 1, 5, 250000, 5000, none, false},
    };
    for (const SCase& c : cases)
    {
        SGenerals generals(c.nCount, c.nFirstId);
        c.change(generals);
        std::string strCheck;
        EXPECT_EQ(LOBBY_CheckPeerGenerals(generals.list, c.nSlot, c.nBudget, COSTS, strCheck), c.bAccepted)
            << c.pszWhat << ": " << strCheck;
        // The text must be filled on refusal and stay empty on acceptance.
        EXPECT_EQ(strCheck.empty(), c.bAccepted) << c.pszWhat;
    }
}

// Armies 0 and 1 belong to side 0, armies 2 and 3 to side 1. With toggle 1 the sides face 0 and
// 180 degrees, with toggle 0 they face 90 and 270. An army alone on its side gets the side's
// middle code; two get the codes next to it, counted round 8: middle 4 gives 3 and 5, middle 0
// gives 1 and 7.
TEST(LobbyRules, ThePlacesArmiesStandByTheToggle)
{
    struct SCase
    {
        std::array<bool, 4> exists;
        int32_t nToggle;
        std::array<int32_t, 4> codes; // of the armies that exist
        std::array<float, 4> facings;
    };
    const SCase cases[] = {
        {{true, true, false, false}, 1, {3, 5, -1, -1}, {0, 0, 0, 0}},     // two armies on side 0
        {{true, false, true, false}, 1, {4, -1, 0, -1}, {0, 0, 180, 0}},
        {{true, false, true, false}, 0, {6, -1, 2, -1}, {90, 0, 270, 0}},
        {{false, false, true, true}, 1, {-1, -1, 1, 7}, {0, 0, 180, 180}},
        {{false, false, true, true}, 0, {-1, -1, 1, 3}, {0, 0, 270, 270}},
        {{true, true, false, false}, 0, {7, 5, -1, -1}, {90, 90, 0, 0}},
        {{false, true, false, true}, 1, {-1, 4, -1, 0}, {0, 0, 0, 180}},
    };
    for (const SCase& c : cases)
    {
        const auto armies = LOBBY_PlaceArmies(c.exists, c.nToggle);
        for (int a = 0; a < 4; ++a)
        {
            // The -1 codes and 0 facings of absent armies are only fillers in the table, so they
            // are not compared.
            if (!c.exists[a])
                continue;
            EXPECT_EQ(armies[a].nPositionCode, c.codes[a]) << "army " << a << " toggle " << c.nToggle;
            EXPECT_EQ(armies[a].fFacing, c.facings[a]) << "army " << a << " toggle " << c.nToggle;
        }
    }
    // Relations: itself and its side's other army allies (1), the other side's armies enemies (3), none
    // for an army that is not there.
    const auto armies = LOBBY_PlaceArmies({true, true, true, false}, 1);
    // Army 3 doesn't exist here, so the last relation is 0 in all three rows.
    EXPECT_EQ(armies[0].anRelations, (std::array<int32_t, 4>{1, 1, 3, 0}));
    EXPECT_EQ(armies[1].anRelations, (std::array<int32_t, 4>{1, 1, 3, 0}));
    EXPECT_EQ(armies[2].anRelations, (std::array<int32_t, 4>{3, 3, 1, 0}));
}

// A peer's army set-up: slot 1's army 2 with two generals of slot 1 in army formation 7 of its own set.
struct SPeerArmy
{
    SPeerArmy()
    {
        expected.m_Player.m_nKind = 0;
        expected.m_Player.m_nSlotIndex = 1;
        // Seen from army 2: allied with itself (1), enemy of army 0 (3), and no relation to armies
        // 1 and 3, which are not in this battle.
        for (int b = 0; b < 4; ++b)
            expected.m_Player.SetRelation(b, b == 2 ? 1 : (b == 0 ? 3 : 0));
        // The copy is taken before the peer's own choices and persons are added. Later changes to
        // the army leave the expected player data alone, so a changed slot, kind or relation shows
        // up as a difference.
        army = expected;
        army.m_eCivilization = 3;
        army.m_nNationColor = 1;
        army.m_nArmyFormationID = 7;
        for (int i = 0; i < 2; ++i)
        {
            auto* p = new CPerson(true);
            p->SetId(50000 + i);
            army.m_Persons.AddTail(p);
            // The general is entered twice, as a person and as an id in the army. The check needs
            // both: 50009 lies in slot 1's block but is refused because no such person came along.
            army.SetGeneralID(i, 50000 + i);
        }
        // Formation 7 exists only in the peer's set and 1 only in the default set, so a row's
        // formation id decides which set must supply it. Id 8 is in neither.
        peerSet.GetArmyFormations().Add(new CArmyFormation(7));
        defaultSet.GetArmyFormations().Add(new CArmyFormation(1));
    }
    ~SPeerArmy() { army.ClearPersons(); }
    SPeerArmyRules Rules(bool bWithPeerSet = true) const
    {
        // The rules point into this object, so they may be used only while it lives. A null peer
        // set leaves just the default formations, and formation 7 is then refused.
        return {2, 1, &expected, bWithPeerSet ? &peerSet : nullptr, &defaultSet};
    }
    CArmyInfo expected;
    CArmyInfo army;
    CFormationSet peerSet;
    CFormationSet defaultSet;
};

// Colour 18 is accepted here although the lobby's arrows end at 17; 40 is refused. General 12
// fails because it belongs to slot 0's block of ids.
TEST(LobbyRules, APeersArmySetUpMayBringOnlyItsOwnGeneralsFormationsAndRanges)
{
    struct SCase
    {
        const char* pszWhat;
        std::function<void(SPeerArmy&)> change;
        bool bWithPeerSet;
        bool bAccepted;
    };
    const SCase cases[] = {
        {"as sent", [](SPeerArmy&) {}, true, true},
        {"a formation of the default set", [](SPeerArmy& p) { p.army.m_nArmyFormationID = 1; }, true, true},
        {"a missing formation", [](SPeerArmy& p) { p.army.m_nArmyFormationID = 8; }, true, false},
        {"its formation without its set", [](SPeerArmy&) {}, false, false},
        {"a general of the other slot", [](SPeerArmy& p) { p.army.SetGeneralID(3, 12); }, true, false},
        {"a general who did not come with it", [](SPeerArmy& p) { p.army.SetGeneralID(3, 50009); }, true, false},
        {"civilisation 9", [](SPeerArmy& p) { p.army.m_eCivilization = 9; }, true, false},
        {"colour 40", [](SPeerArmy& p) { p.army.m_nNationColor = 40; }, true, false},
        {"colour 18", [](SPeerArmy& p) { p.army.m_nNationColor = 18; }, true, true},
        {"another player's army", [](SPeerArmy& p) { p.army.m_Player.m_nSlotIndex = 0; }, true, false},
        {"a computer's army", [](SPeerArmy& p) { p.army.m_Player.m_nKind = 1; }, true, false},
        {"allied with the enemy", [](SPeerArmy& p) { p.army.m_Player.SetRelation(0, 1); }, true, false},
    };
    for (const SCase& c : cases)
    {
        // A new army for each row, since the change alters it in place.
        SPeerArmy peer;
        c.change(peer);
        std::string strCheck;
        EXPECT_EQ(LOBBY_CheckPeerArmy(peer.army, peer.Rules(c.bWithPeerSet), strCheck), c.bAccepted)
            << c.pszWhat << ": " << strCheck;
    }
    SPeerArmy peer;
    SPeerArmyRules rules = peer.Rules();
    // The same army passes as army 2 in the first row, so only the index 4, one past the last
    // army, can cause the refusal.
    rules.nArmyIndex = 4;
    std::string strCheck;
    EXPECT_FALSE(LOBBY_CheckPeerArmy(peer.army, rules, strCheck)) << "an army index out of range";
}
// The army index follows from the side, not from the slot: side 0 fills armies 0 and 1, side 1
// starts at army 2. In the last row slot 1 is on side 0 and gets army 0, while the host's slot 0
// gets army 2.
TEST(LobbyRules, TheHandOverMakesTheSetUpOfThePlacesSidesAndSettings)
{
    struct SCase
    {
        const char* pszWhat;
        std::vector<SLobbyHandOverPlace> places;
        int32_t nToggle;
        std::vector<int32_t> armies;        // the army index of each place
        std::vector<int32_t> codes;         // the position code of each place's army
        std::vector<float> facings;
        std::vector<int32_t> kinds;         // 0 human, 1 computer
    };
    const SCase cases[] = {
        {"two humans on side 0 (no start is allowed so, but the set-up is made)",
         {{0, true, 1, 0, 0, 0, -1}, {1, true, 2, 0, 1, 50000, -1}}, 1, {0, 1}, {3, 5}, {0, 0}, {0, 0}},
        {"a host against a computer",
         {{0, true, 1, 0, 0, 2, -1}, {1, false, 3, 1, 1, 50000, -1}}, 1, {0, 2}, {4, 0}, {0, 180}, {0, 1}},
        {"a host on side 1 against a client, toggle 0, given in reverse slot order",
         {{1, true, 4, 0, 5, 50003, -1}, {0, true, 2, 1, 0, 0, -1}}, 0, {0, 2}, {6, 2}, {90, 270}, {0, 0}},
    };
    for (const SCase& c : cases)
    {
        // A copy that can be changed, because the call writes the chosen army index into each
        // place, where the rows hold -1.
        std::vector<SLobbyHandOverPlace> places = c.places;
        CBattleSetupData setup;
        SLobbyGameSettings settings{c.nToggle, 5, "plain"};
        EXPECT_EQ(LOBBY_FillBattleSetup(setup, places, settings), 2) << c.pszWhat;
        EXPECT_EQ(setup.m_nArmyCount, 2);
        EXPECT_EQ(setup.m_nBattleOrigin, CBattleSetupData::ORIGIN_NETWORK);
        EXPECT_EQ(setup.m_nPersonFileId, LOBBY_PERSON_FILE_ID);
        EXPECT_EQ(setup.m_nWeather, 5);
        EXPECT_STREQ(setup.m_strTerrainName.GetString(), "plain");
        for (size_t i = 0; i < places.size(); ++i)
        {
            const int a = places[i].nArmyIndex;
            // This has to be an ASSERT: the index is used on the set-up's arrays right below, and
            // a place left at -1 would read outside them.
            ASSERT_EQ(a, c.armies[i]) << c.pszWhat << " place " << i;
            EXPECT_EQ(setup.m_anPositionCode[a], c.codes[i]) << c.pszWhat << " place " << i;
            EXPECT_EQ(setup.m_aFacing[a].GetDegrees(), c.facings[i]) << c.pszWhat << " place " << i;
            EXPECT_EQ(setup.m_anLordId[a], places[i].nCommanderId);
            EXPECT_EQ(setup.m_anCivilization[a], places[i].nCivilisation);
            EXPECT_EQ(setup.m_anNationColor[a], places[i].nColour);
            // The flag goes by side: 0 for armies 0 and 1, 1 for armies 2 and 3.
            EXPECT_EQ(setup.m_anNationFlagId[a], a < 2 ? 0 : 1);
            const CPlayer* pPlayer = setup.m_Players.GetPlayer(a);
            EXPECT_EQ(pPlayer->m_nKind, c.kinds[i]);
            EXPECT_EQ(pPlayer->m_nSlotIndex, places[i].nSlot);
            // The player id is the army index, which may differ from the slot: in the last row
            // player 0 has slot 1.
            EXPECT_EQ(pPlayer->m_nPlayerId, a);
        }
        std::string strWhy;
        // The finished set-up must also pass its own check, seen from the slot of a human place; a
        // computer's slot is never handed in. In the last row that is the client's slot 1.
        EXPECT_TRUE(setup.Check(places[0].bHuman ? places[0].nSlot : places[1].nSlot, strWhy)) << c.pszWhat << ": " << strWhy;
    }
}
} // namespace
