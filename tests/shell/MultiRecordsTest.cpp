// The records of network play that the shell owns: lobby entries and lists, the game information, the
// player-name file, the join and host payloads and the session record. Exact bytes, round trips, the
// bounds every reader keeps against what a peer could send, and the sharing of entries between copies.
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiJoinInfo.h"
#include "shell/MultiPlayerInfo.h"
#include "shell/MultiSession.h"
#include "netplay/NetMessages.h"
#include "shell/MultiplayerGameInfo.h"
#include "shell/PlayerNameFile.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The caller owns the new entry until a list or a smart pointer takes it. The values lie within
// what the list reader accepts, so a test that spoils one field is refused for that field alone.
CMultiPlayerInfo* MakeEntry(int32_t nSlot, int32_t nPlayerId = 9)
{
    auto* p = new CMultiPlayerInfo;
    p->m_nSlot = nSlot;
    p->m_nPlayerId = nPlayerId;
    p->m_nCivilization = 3;
    p->m_nSide = 1;
    p->m_nColor = 17;
    p->m_bReady = 1;
    p->m_nArmyIndex = 2;
    return p;
}

// Narrows unit by unit up to the zero, so the text must be terminated, and what comes back is
// faithful just for plain ASCII.
std::string Text(const char16_t* psz)
{
    std::string s;
    for (; *psz; ++psz)
        s.push_back(static_cast<char>(*psz));
    return s;
}
} // namespace

TEST(LobbyRecords, AnEntryIsThirtyThreeBytesAndAnEmptyListEight)
{
    std::unique_ptr<CMultiPlayerInfo> entry(MakeEntry(1, 0x1234));
    const rt::Bytes bytes = rt::ExpectRoundTrip(*entry);
    // In order: version, player id, civilisation, side and colour, then the ready flag as a single
    // byte, then slot, army index and a last number. That is 5 * 4 + 1 + 3 * 4 = 33 bytes, and
    // everything after the flag sits at an odd offset (slot at 21, army index at 25).
    EXPECT_EQ(bytes, rt::ByteBuilder().I32s({1, 0x1234, 3, 1, 17}).U8(1).I32s({1, 2, 1}).Get());
    EXPECT_EQ(bytes.size(), CMultiPlayerInfo::RECORD_SIZE);
    rt::ExpectEveryTruncationFails<CMultiPlayerInfo>(bytes);

    CMultiPlayerInfoList list;
    // Version 1 and a count of 0, four bytes each. The entries follow this header of eight bytes.
    EXPECT_EQ(rt::ExpectRoundTrip(list), rt::ByteBuilder().I32s({1, 0}).Get());
    list.InsertSorted(MakeEntry(0));
    list.InsertSorted(MakeEntry(1));
    // Two entries make 8 + 2 * 33 = 74 bytes. A cut inside the second entry has to fail as well,
    // although the first one is complete by then.
    rt::ExpectEveryTruncationFails<CMultiPlayerInfoList>(rt::ExpectRoundTrip(list));
}

// What a peer could send in an entry or a list: each refused with its reason, nothing appended.
TEST(LobbyRecords, HostileEntriesAndListsAreRefused)
{
    std::unique_ptr<CMultiPlayerInfo> good(MakeEntry(0));
    const rt::Bytes entry = rt::WriteToBytes(*good);
    // Overwrites four bytes of the good entry, low byte first, and wraps the result as a list of
    // version 1 with one entry. with(16, 40) puts 28 00 00 00 over the colour. The cast to
    // unsigned comes before the shift so that a negative value gives its plain bit pattern: -2
    // becomes FE FF FF FF.
    const auto with = [&](size_t nOffset, int32_t nValue) {
        rt::Bytes b = entry;
        for (int i = 0; i < 4; ++i)
            b[nOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
        return rt::ByteBuilder().I32s({1, 1}).Raw(b).Get();
    };
    // All five entries are really there, so the refusal must come from the count itself and not
    // from running out of bytes.
    rt::Bytes five = rt::ByteBuilder().I32s({1, 5}).Get();
    for (int i = 0; i < 5; ++i)
        five.insert(five.end(), entry.begin(), entry.end());
    rt::Bytes ready2 = rt::ByteBuilder().I32s({1, 1}).Raw(entry).Get();
    // The ready flag is one byte wide, so the four-byte helper would spill into the slot behind
    // it. Eight bytes of list header plus offset 20 in the entry give index 28.
    ready2[8 + 20] = 2;
    struct Case
    {
        const char* name;
        rt::Bytes bytes;
        const char* reason;
    };
    // The reason is searched for as a part of the failure text, which pins down the check that
    // refused the bytes. The first and the last case differ in place: one spoils the version of
    // the list, the other that of the entry inside it.
    const Case cases[] = {
        {"version 2", rt::ByteBuilder().I32s({2, 0}).Get(), "unknown version 2"},
        {"count past the bytes", rt::ByteBuilder().I32s({1, 2}).Raw(entry).Get(), "bad count 2"},
        {"five entries", five, "bad count 5"},
        {"negative count", rt::ByteBuilder().I32s({1, -1}).Get(), "bad count -1"},
        {"slot 5", with(21, 5), "slot 5"},
        {"slot -2", with(21, -2), "slot -2"},
        {"colour 40", with(16, 40), "colour 40"},
        {"side 2", with(12, 2), "side 2"},
        {"civilisation 0", with(8, 0), "civilisation 0"},
        {"civilisation 9", with(8, 9), "civilisation 9"},
        {"army index 4", with(25, 4), "army index 4"},
        {"ready 2", ready2, "ready flag 2"},
        {"entry of version 2", with(0, 2), "unknown version 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMultiPlayerInfoList list;
        // One entry is in the list beforehand, so a reader that cleared the list or appended
        // before it had checked everything would show in the count below.
        list.InsertSorted(MakeEntry(1));
        // Taken and dropped before the read, so that the text examined afterwards belongs to this
        // case.
        WLIB_TakeReadFailure();
        EXPECT_FALSE(rt::ReadFromBytes(list, c.bytes));
        EXPECT_NE(WLIB_TakeReadFailure().find(c.reason), std::string::npos);
        EXPECT_EQ(list.GetCount(), 1);
        // A refused read leaves the version at 0 too, even where the list header itself was good.
        EXPECT_EQ(list.GetVersion(), 0);
    }
}

TEST(LobbyRecords, InsertsBySlotStablyAndSharesOnAppend)
{
    CMultiPlayerInfoList list;
    CMultiPlayerInfo* p1 = MakeEntry(1);
    CMultiPlayerInfo* p0a = MakeEntry(0);
    CMultiPlayerInfo* pNone = MakeEntry(-1);
    CMultiPlayerInfo* p0b = MakeEntry(0);
    for (CMultiPlayerInfo* p : {p1, p0a, pNone, p0b})
        list.InsertSorted(p);
    // Compares addresses, not values: the two entries of slot 0 are alike in content, and just
    // their addresses show that the one inserted first stays first. Slot -1 sorts ahead of 0.
    EXPECT_EQ(std::vector<CMultiPlayerInfo*>(list.begin(), list.end()),
              (std::vector<CMultiPlayerInfo*>{pNone, p0a, p0b, p1}));
    CMultiPlayerInfoList shared;
    // Appending passes on the same pointers and makes no new entries, so two lists now hold the
    // same four objects and just one of them may delete them.
    shared.AppendFrom(list);
    EXPECT_EQ(*shared.begin(), pNone);
    shared.Clear(false); // shared entries stay with `list`

    CMultiPlayerInfo target;
    target.m_nArmyIndex = 3;
    // An entry starts with a count of 1, so one pin makes it 2. Copying values must leave that
    // count alone, since it belongs to the object and not to its content, and it leaves the army
    // index alone as well: 3 stays, though the source has 2.
    target.Pin();
    target.CopyValues(*p1);
    EXPECT_EQ(target.m_nSlot, 1);
    EXPECT_EQ(target.m_nColor, 17);
    EXPECT_EQ(target.m_nArmyIndex, 3);
    EXPECT_EQ(target.m_nRefCount, 2);
    EXPECT_FALSE(target.Unpin());
    // Unpin answers true when the last hold is gone, here on the step from 1 to 0. It does not
    // delete the entry itself; this one lives on the stack.
    EXPECT_TRUE(target.Unpin());
}

TEST(GameInfoRecords, TheDefaultRecordIsTwentyFiveBytesAndRoundTrips)
{
    CMultiplayerGameInfo info;
    const rt::Bytes bytes = rt::ExpectRoundTrip(info);
    // Version (4 bytes), an empty terrain name (1), budget, setting and toggle (12), and three
    // wide characters with their zero (8) make 25.
    EXPECT_EQ(bytes, rt::ByteBuilder().I32(1).U8(0).I32s({5000, 2, 0}).Wide(u"0.0").Get());
    EXPECT_EQ(info.GetBufferSize(), 25);
    EXPECT_EQ(info.m_nStoredVersion, 1);

    // Budget, setting and toggle stand at their upper limits: one more of any of them is refused
    // in the next test.
    CMultiplayerGameInfo filled;
    filled.m_strTerrainName = "River_crossing-2.b";
    filled.m_nArmyBudget = 999999;
    filled.m_nGameSetting = 4;
    filled.m_nDeploymentToggle = 1;
    filled.m_strVersion = u"1.0 a1b2c3d g13 9f8e7d6c";
    std::vector<uint8_t> buffer(static_cast<size_t>(filled.GetBufferSize()));
    ASSERT_TRUE(filled.WriteToBuffer(buffer.data(), static_cast<int32_t>(buffer.size())));
    CMultiplayerGameInfo back;
    ASSERT_TRUE(back.ReadFromBuffer(buffer.data(), static_cast<int32_t>(buffer.size())));
    EXPECT_EQ(back.m_strTerrainName, filled.m_strTerrainName);
    EXPECT_EQ(back.m_nArmyBudget, 999999);
    EXPECT_EQ(back.m_nGameSetting, 4);
    EXPECT_EQ(back.m_nDeploymentToggle, 1);
    EXPECT_EQ(back.m_strVersion, filled.m_strVersion);
    rt::ExpectEveryTruncationFails<CMultiplayerGameInfo>(buffer);

    CMultiplayerGameInfo copy;
    copy.CopyFrom(back);
    // The stored version is not copied: it stays -1 although the source was read from a record of
    // version 1.
    EXPECT_EQ(copy.m_nStoredVersion, -1);
    EXPECT_EQ(copy.m_strTerrainName, filled.m_strTerrainName);
}

TEST(GameInfoRecords, HostileRecordsChangeNothing)
{
    // Builds a well-formed record of version 1, so that a case spoils a single field and leaves
    // the rest readable.
    const auto record = [](const std::string& terrain, int32_t budget, int32_t setting, int32_t toggle,
                           const std::u16string& version) {
        return rt::ByteBuilder().I32(1).Str(terrain).I32s({budget, setting, toggle}).Wide(version).Get();
    };
    struct Case
    {
        const char* name;
        rt::Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"version 2", rt::ByteBuilder().I32(2).U8(0).I32s({5000, 2, 0}).Wide(u"0.0").Get(), "unknown version 2"},
        {"terrain name with ..", record("..", 5000, 2, 0, u"0.0"), "not a plain file name"},
        {"terrain name with a folder", record("maps/x", 5000, 2, 0, u"0.0"), "not a plain file name"},
        {"terrain name with a backslash", record("a\\b", 5000, 2, 0, u"0.0"), "not a plain file name"},
        {"terrain name of 256", record(std::string(256, 'a'), 5000, 2, 0, u"0.0"), "longer than 255"},
        {"budget -1", record("a", -1, 2, 0, u"0.0"), "budget -1"},
        {"budget 1000000", record("a", 1000000, 2, 0, u"0.0"), "budget 1000000"},
        {"setting 5", record("a", 5000, 5, 0, u"0.0"), "setting 5"},
        {"toggle 2", record("a", 5000, 2, 2, u"0.0"), "toggle 2"},
        {"version text of 32", record("a", 5000, 2, 0, std::u16string(32, u'9')), "longer than 31"},
        {"version text without terminator", rt::ByteBuilder().I32(1).U8(0).I32s({5000, 2, 0}).U16s({'1', '2'}).Get(),
         "ends early"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMultiplayerGameInfo info;
        // A name no case contains. A reader that stored the terrain name before it had checked the
        // budget would leave "a" here, so values may be taken over just after the whole record has
        // passed.
        info.m_strTerrainName = "kept";
        WLIB_TakeReadFailure();
        EXPECT_FALSE(rt::ReadFromBytes(info, c.bytes));
        EXPECT_NE(WLIB_TakeReadFailure().find(c.reason), std::string::npos);
        EXPECT_EQ(info.m_strTerrainName, "kept");
        EXPECT_EQ(info.m_nArmyBudget, 5000);
        EXPECT_EQ(info.m_strVersion, u"0.0");
    }
    EXPECT_TRUE(NETMSG_IsPlainFileStem("a.b-c_1"));
    // The empty name fails this check, yet the default record with its empty terrain name reads
    // back. The record reader therefore has to let an empty name through separately.
    EXPECT_FALSE(NETMSG_IsPlainFileStem(""));
    EXPECT_FALSE(NETMSG_IsPlainFileStem("a..b"));
}

TEST(GameInfoRecords, ThePlayerNameFileRoundTripsAndCutsLongNames)
{
    rt::TempFolder folder;
    // The name file has a relative path, so the test must be inside the temporary folder before
    // the first load or save.
    folder.Enter();
    PlayerName name{};
    EXPECT_FALSE(GAME_LoadPlayerNameFile(name)); // missing: empty
    EXPECT_EQ(name[0], 0);
    ASSERT_TRUE(GAME_SavePlayerNameFile(u"50% Sam"));
    ASSERT_TRUE(GAME_LoadPlayerNameFile(name));
    EXPECT_EQ(Text(name.data()), "50% Sam");
    // The file holds the version and the terminated name, nothing else, with the percent sign
    // stored as it is.
    EXPECT_EQ(rt::ReadAll(folder / "data/cmn/cmn_multiplay_playersName.mpn"),
              rt::ByteBuilder().I32(1).Wide(u"50% Sam").Get());
    ASSERT_TRUE(GAME_SavePlayerNameFile(u"Twelve chars"));
    ASSERT_TRUE(GAME_LoadPlayerNameFile(name));
    EXPECT_EQ(Text(name.data()), "Twelve cha");

    struct Case
    {
        const char* name;
        rt::Bytes bytes;
        bool ok;
        std::string text;
    };
    // Unlike the version text of the game information, a name without a terminator is accepted:
    // the end of the file ends it. The 400 raw bytes pair up into 200 units of 0x7878, of which
    // ten are kept, and each narrows to 'x' in Text.
    const Case cases[] = {
        {"a 14-unit name", rt::ByteBuilder().I32(1).Wide(u"Fourteen units").Get(), true, "Fourteen u"},
        {"no terminator", rt::ByteBuilder().I32(1).U16s({'A', 'b', 'c'}).Get(), true, "Abc"},
        {"a long name without terminator", rt::ByteBuilder().I32(1).Raw(rt::Bytes(400, 'x')).Get(), true,
         std::string(10, 'x')},
        {"version 2", rt::ByteBuilder().I32(2).Wide(u"Sam").Get(), false, ""},
        {"cut in the version", rt::Bytes{1, 0}, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Filled with letters so that leftovers show: a refused read has to empty the name, and a
        // full name of ten still needs its zero written behind it.
        name.fill(u'q');
        EXPECT_EQ(rt::ReadWith(c.bytes, [&](CMyFile& f) { return GAME_ReadPlayerName(f, name); }), c.ok);
        EXPECT_EQ(name[PLAYER_NAME_CHARS], 0);
        EXPECT_EQ(Text(name.data()), c.text);
    }
    folder.Leave();
}

TEST(LobbyRecords, JoinAndHostCopiesKeepTheirLimits)
{
    CMultiJoinInfo join, joinCopy;
    // The limit of 99 is more than any of these fields holds, so the cut comes from the size of
    // the field: 12 units become 10 for the name, 21 become 20 for the address and 10 become 9 for
    // the port.
    GAME_CopyFixedText(join.m_szPlayerName, u"Twelve chars", 99);
    GAME_CopyFixedText(join.m_szAddress, u"192.168.100.200:65535", 99);
    GAME_CopyFixedText(join.m_szPort, u"1234567890", 99);
    joinCopy.CopyFrom(join);
    EXPECT_EQ(Text(joinCopy.m_szPlayerName.data()), "Twelve cha");
    EXPECT_EQ(Text(joinCopy.m_szAddress.data()), "192.168.100.200:6553");
    EXPECT_EQ(Text(joinCopy.m_szPort.data()), "123456789");
    CMultiHostInfo host, hostCopy;
    GAME_CopyFixedText(host.m_szPlayerName, u"Twelve chars", 99);
    hostCopy.CopyFrom(host);
    EXPECT_EQ(Text(hostCopy.m_szPlayerName.data()), "Twelve cha");
    EXPECT_EQ(hostCopy.m_szPlayerName[10], 0);
}

TEST(LobbyRecords, SessionCopiesShareTheEntriesInSlotOrderAndOnlyTheOwnerDeletesThem)
{
    auto pSource = std::make_unique<CMultiSession>();
    pSource->m_GameInfo.m_nArmyBudget = 7000;
    GAME_CopyFixedText(pSource->m_szSessionName, std::u16string(60, u's').c_str(), 60);
    pSource->m_bIsHost = 1;
    pSource->m_nLocalSlot = 0;
    CMultiPlayerInfo* p1 = MakeEntry(1);
    CMultiPlayerInfo* p0 = MakeEntry(0);
    {
        // The source's list out of slot order: 1, then 0.
        CMultiPlayerInfoList first, second;
        // InsertSorted would put the two entries in order, so each goes through a list of its own
        // and is appended. The temporary lists then let go without deleting, because the session
        // holds the same pointers.
        first.InsertSorted(p1);
        second.InsertSorted(p0);
        pSource->m_HumanEntries.AppendFrom(first);
        pSource->m_HumanEntries.AppendFrom(second);
        first.Clear(false);
        second.Clear(false);
    }
    pSource->m_ClosedPlaces.PushBack(1);

    CMultiSession copy;
    copy.CopyFrom(*pSource);
    EXPECT_EQ(copy.m_GameInfo.m_nArmyBudget, 7000);
    // Of the 60 characters 51 are kept, and index 51 holds the zero.
    EXPECT_EQ(std::u16string(copy.m_szSessionName.data()).size(), 51u);
    EXPECT_EQ(copy.m_szSessionName[51], 0);
    EXPECT_EQ(copy.m_bIsHost, 1);
    EXPECT_EQ(copy.m_nLocalSlot, 0) << "the local slot travels with the copies";
    EXPECT_EQ(std::vector<CMultiPlayerInfo*>(copy.m_HumanEntries.begin(), copy.m_HumanEntries.end()),
              (std::vector<CMultiPlayerInfo*>{p0, p1}));
    // Sharing between sessions does not pin: the count is still 1 with two lists holding the
    // entry, so it cannot tell whether someone else uses it.
    EXPECT_EQ(p0->m_nRefCount, 1);
    EXPECT_EQ(copy.m_ClosedPlaces.GetCount(), 1);

    pSource.reset(); // the shared entries live on in the copy
    // Reads the entry after its first session is gone. This holds because destroying a session
    // does not delete its entries.
    EXPECT_EQ(p0->m_nSlot, 0);
    // Reset drops the entries and the local slot but keeps the game information.
    copy.Reset();
    EXPECT_EQ(copy.m_GameInfo.m_nArmyBudget, 7000);
    EXPECT_EQ(copy.m_nLocalSlot, -1);
    EXPECT_TRUE(copy.m_HumanEntries.IsEmpty());
    // The entries are still alive (Reset lets go without deleting): the owner deletes them.
    CMultiSession owner;
    owner.m_HumanEntries.InsertSorted(p0);
    owner.m_HumanEntries.InsertSorted(p1);
    // Frees both entries, so p0 and p1 must not be used from here on, and no other session may
    // still list them.
    owner.DeleteEntries();
    EXPECT_TRUE(owner.m_HumanEntries.IsEmpty());
}

// The version text names the game version, the build and the battle's data within 31 characters: a
// changed battle file changes it, a long game version is cut, never the fingerprints.
TEST(GameInfoRecords, TheVersionTextNamesTheBuildAndTheBattleData)
{
    const std::string build = GAME_GetBuildFingerprint();
    const auto dash = build.find('-');
    ASSERT_NE(dash, std::string::npos) << build;
    EXPECT_GE(dash, 4u);
    EXPECT_TRUE(build[dash + 1] == 'g' || build[dash + 1] == 'c' || build[dash + 1] == 'x') << build;

    // 4 + 1 + 11 + 1 + 8 = 25 characters fit whole. In the next call the two fingerprints with
    // their spaces take 21 of the 31, which leaves ten for the label.
    EXPECT_EQ(GAME_ComposeVersionText(u"1.00", "0c7220e-g13", "89abcdef"), u"1.00 0c7220e-g13 89abcdef");
    const std::u16string cut = GAME_ComposeVersionText(u"1.00 with a very long label", "0c7220e-g13", "89abcdef");
    EXPECT_EQ(cut.size(), CMultiplayerGameInfo::MAX_VERSION_CHARS);
    EXPECT_EQ(cut.substr(cut.size() - 21), u" 0c7220e-g13 89abcdef");

    rt::TempFolder folder;
    folder.Enter();
    // The fingerprint of a folder without any battle data is the baseline, and it has the full
    // eight characters as well.
    const std::string none = GAME_GetDataFingerprint();
    EXPECT_EQ(none.size(), 8u);
    const std::vector<std::string> files = GAME_GetBattleDataFiles();
    ASSERT_FALSE(files.empty());
    std::string host = files.front();
    // The listed paths may use backslashes, while the temporary folder is given forward ones.
    std::replace(host.begin(), host.end(), '\\', '/');
    folder.MakeFile(host, {1, 2, 3});
    const std::string one = GAME_GetDataFingerprint();
    EXPECT_NE(one, none);
    EXPECT_EQ(GAME_GetDataFingerprint(), one);
    // Same file and same length with one byte changed, so the fingerprint has to depend on the
    // content.
    folder.MakeFile(host, {1, 2, 4});
    EXPECT_NE(GAME_GetDataFingerprint(), one);
    const std::u16string text = GAME_MakeVersionText(u"1.00");
    EXPECT_LE(text.size(), CMultiplayerGameInfo::MAX_VERSION_CHARS);
    // It travels in the game information and reads back whole.
    CMultiplayerGameInfo info;
    // The reader refuses a version text above 31 characters, so a longer one would make the whole
    // record unreadable to a peer.
    info.m_strVersion = text;
    CMultiplayerGameInfo back;
    ASSERT_TRUE(rt::ReadFromBytes(back, rt::WriteToBytes(info)));
    EXPECT_EQ(back.m_strVersion, text);
    folder.Leave();
}
