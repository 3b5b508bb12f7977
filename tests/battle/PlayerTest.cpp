/*
 * Tests a player's identity, relations and name, its two record versions, and a list of players
 * copied and reset as a whole. Fill and Head describe the same player, once as fields and once as
 * bytes, so they must be changed together. Version 2 adds the name to the record; a long name is
 * read whole but cut to ten units. A refused record resets the version and leaves the rest of the
 * player alone.
 */
#include "battle/Player.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Id 4, kind 0, slot 2, relations ally, enemy, none, enemy.
void Fill(CPlayer& player, const std::u16string& name)
{
    player.m_nPlayerId = 4;
    player.m_nKind = 0;
    player.m_nSlotIndex = 2;
    player.m_anRelations[0] = PLAYER_RELATION_ALLY;
    player.m_anRelations[1] = PLAYER_RELATION_ENEMY;
    player.m_anRelations[2] = PLAYER_RELATION_NONE;
    player.m_anRelations[3] = PLAYER_RELATION_ENEMY;
    player.SetName(name);
}

rt::ByteBuilder Head(int32_t nVersion)
{
    rt::ByteBuilder b;
    // Eight 4-byte values, 32 bytes: version, id, kind, slot and the relations, where 1 is ally, 3
    // enemy and 0 none. Without a name behind it this is a complete version 1 record.
    b.I32s({nVersion, 4, 0, 2, 1, 3, 0, 3});
    return b;
}

TEST(PlayerTest, NewPlayerIsNobody)
{
    const CPlayer player;
    EXPECT_FALSE(player.IsHuman());
    EXPECT_FALSE(player.IsLocalPlayer(PLAYER_DEFAULT_LOCAL_SLOT));
    EXPECT_EQ(player.GetName(), u"");
    EXPECT_EQ(player.m_nPlayerId, -1);
    for (int nArmy = 0; nArmy < PLAYER_ARMY_COUNT; ++nArmy)
        EXPECT_EQ(player.GetRelation(nArmy), PLAYER_RELATION_NONE);
}

TEST(PlayerTest, HumanAndLocal)
{
    // The two answers are independent: human means kind 0, local means that the slot equals the
    // one passed in. So {1, 1, 1} is local but not human, and {0, 2, 1} human but not local.
    const struct
    {
        int32_t kind, slot, localSlot;
        bool human, local;
    } cases[] = {{0, 1, 1, true, true},
                 {0, 2, 1, true, false},
                 {1, 1, 1, false, true},
                 {-1, 3, 3, false, true},
                 {5, -1, 1, false, false}};
    for (const auto& c : cases)
    {
        CPlayer player;
        player.m_nKind = c.kind;
        player.m_nSlotIndex = c.slot;
        EXPECT_EQ(player.IsHuman(), c.human) << "kind " << c.kind;
        EXPECT_EQ(player.IsLocalPlayer(c.localSlot), c.local)
            << "slot " << c.slot << " local " << c.localSlot;
    }
}

TEST(PlayerTest, RelationsOutsideTheArmiesAreNone)
{
    CPlayer player;
    Fill(player, u"");
    EXPECT_EQ(player.GetRelation(1), PLAYER_RELATION_ENEMY);
    EXPECT_EQ(player.GetRelation(-1), PLAYER_RELATION_NONE);
    EXPECT_EQ(player.GetRelation(4), PLAYER_RELATION_NONE);
    player.SetRelation(4, PLAYER_RELATION_ALLY); // ignored
    player.SetRelation(2, PLAYER_RELATION_ALLY);
    EXPECT_EQ(player.GetRelation(2), PLAYER_RELATION_ALLY);
}

TEST(PlayerTest, RecordOfAThreeCharacterNameIs40Bytes)
{
    CPlayer player;
    Fill(player, u"Ada");
    const rt::Bytes bytes = rt::ExpectRoundTrip(player);
    // Head's 32 bytes, three 2-byte units and the 2-byte terminator: 32 + 6 + 2 = 40.
    EXPECT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes, Head(2).Wide(u"Ada").Get());
    EXPECT_EQ(player.m_nVersion, 2);

    CPlayer read;
    ASSERT_TRUE(rt::ReadFromBytes(read, bytes));
    EXPECT_EQ(read.m_nPlayerId, 4);
    EXPECT_EQ(read.m_nKind, 0);
    EXPECT_EQ(read.m_nSlotIndex, 2);
    EXPECT_EQ(read.GetRelation(3), PLAYER_RELATION_ENEMY);
    EXPECT_EQ(read.GetName(), u"Ada");
    EXPECT_EQ(read.m_nVersion, 2);
}

TEST(PlayerTest, VersionOneKeepsTheName)
{
    const rt::Bytes bytes = Head(1).Get();
    ASSERT_EQ(bytes.size(), CPlayer::RECORD_SIZE_VERSION_1);
    CPlayer player;
    // Version 1 carries no name, so reading it replaces the other fields and must leave this one.
    player.SetName(u"Kept");
    ASSERT_TRUE(rt::ReadFromBytes(player, bytes));
    EXPECT_EQ(player.m_nVersion, 1);
    EXPECT_EQ(player.m_nPlayerId, 4);
    EXPECT_EQ(player.m_nSlotIndex, 2);
    EXPECT_EQ(player.GetRelation(0), PLAYER_RELATION_ALLY);
    EXPECT_EQ(player.GetName(), u"Kept");
}

TEST(PlayerTest, NamesAreCutToTenUnits)
{
    const struct
    {
        const char* name;
        std::u16string stored, kept;
    } cases[] = {
        {"Ten", u"Hannibal_B", u"Hannibal_B"},
        {"Eleven", u"Hannibal_Ba", u"Hannibal_B"},
        {"Forty", std::u16string(40, u'x'), std::u16string(10, u'x')},
        {"Empty", u"", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // From a record: the whole name leaves the file, the next field reads after it.
        const rt::Bytes bytes = Head(2).Wide(c.stored).I32(77).Get();
        CPlayer player;
        int32_t nAfter = 0;
        // If reading stopped after ten of eleven units, the last unit and the terminator would be
        // taken for the next field and 77 would not come out.
        ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return player.Read(f) && f.Read(nAfter); }));
        EXPECT_EQ(player.GetName(), c.kept);
        EXPECT_EQ(nAfter, 77);

        // Through SetName and CopyFrom.
        CPlayer named;
        named.SetName(c.stored);
        EXPECT_EQ(named.GetName(), c.kept);
        CPlayer copy;
        copy.CopyFrom(named);
        EXPECT_EQ(copy.GetName(), c.kept);
        // For a name cut to ten units the terminator is at index 10, so the buffer needs room for
        // at least eleven.
        EXPECT_EQ(copy.GetNameBuffer()[c.kept.size()], 0);
    }
}

TEST(PlayerTest, BadRecordsAreRefusedAndLeaveThePlayer)
{
    const rt::Bytes good = Head(2).Wide(u"Ada").Get();
    // 2000 units of 'a', low byte first, with no zero unit to end the name.
    rt::Bytes unterminated = Head(2).Get();
    for (int i = 0; i < 2000; ++i)
        unterminated.insert(unterminated.end(), {'a', 0});
    // U16s writes bare units without the terminator that Wide adds, so NameWithoutItsEnd stops
    // right after its last letter.
    const struct
    {
        const char* name;
        rt::Bytes bytes;
    } cases[] = {
        {"Version0", Head(0).Wide(u"Ada").Get()},
        {"Version3", Head(3).Wide(u"Ada").Get()},
        {"NameWithoutItsEnd", Head(2).U16s({'A', 'd', 'a'}).Get()},
        {"NameLongerThanAnyName", unterminated},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPlayer player;
        Fill(player, u"Before");
        // Set to 2 so that the reset to 0 by the refused read shows.
        player.m_nVersion = 2;
        EXPECT_FALSE(rt::ReadFromBytes(player, c.bytes));
        EXPECT_EQ(player.m_nVersion, 0);
        EXPECT_EQ(player.m_nPlayerId, 4);
        EXPECT_EQ(player.GetName(), u"Before");
    }
    rt::ExpectEveryTruncationFails<CPlayer>(good);
    // Version 1 needs its own pass, because its record ends where the name of version 2 would
    // begin.
    rt::ExpectEveryTruncationFails<CPlayer>(Head(1).Get());
}

TEST(PlayerTest, ListResetAndCopy)
{
    CPlayerList source;
    for (int n = 0; n < PLAYER_ARMY_COUNT; ++n)
    {
        CPlayer* pPlayer = source.GetPlayer(n);
        ASSERT_NE(pPlayer, nullptr);
        pPlayer->m_nPlayerId = 10 + n;
        pPlayer->m_nSlotIndex = n;
        // Each player gets its own id, slot, ally and name, so a copy that mixed up the players
        // would be noticed.
        pPlayer->SetRelation(n, PLAYER_RELATION_ALLY);
        // u'A' + n is an int, hence the cast; the names run from A to D.
        pPlayer->SetName(std::u16string(1, static_cast<char16_t>(u'A' + n)));
    }
    EXPECT_EQ(source.GetPlayer(-1), nullptr);
    EXPECT_EQ(source.GetPlayer(PLAYER_ARMY_COUNT), nullptr);

    CPlayerList copy;
    copy.CopyFrom(source);
    for (int n = 0; n < PLAYER_ARMY_COUNT; ++n)
    {
        EXPECT_EQ(copy.GetPlayer(n)->m_nPlayerId, 10 + n);
        EXPECT_EQ(copy.GetPlayer(n)->m_nSlotIndex, n);
        EXPECT_EQ(copy.GetPlayer(n)->GetRelation(n), PLAYER_RELATION_ALLY);
        EXPECT_EQ(copy.GetPlayer(n)->GetName(), std::u16string(1, static_cast<char16_t>(u'A' + n)));
    }
    // Reset brings the players back to the id and name of a new one.
    copy.Reset();
    for (int n = 0; n < PLAYER_ARMY_COUNT; ++n)
    {
        EXPECT_EQ(copy.GetPlayer(n)->m_nPlayerId, -1);
        EXPECT_EQ(copy.GetPlayer(n)->GetName(), u"");
    }
}

} // namespace
