// The message catalogue and its parsers against what a hostile peer could send: every row of the table
// is dropped with one log line naming the peer, the type and the check, and nothing else changes; good
// messages of every type parse to their checked values; record conversions leave no file behind.
#include "army/ArmyFormation.h"
#include "base/FileProblems.h"
#include "base/IntList.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/MultiBttlFrameData.h"
#include "netplay/NetMessages.h"
#include "people/PersonList.h"
#include "shell/LobbyMessages.h"
#include "shell/MultiPlayerInfo.h"
#include "shell/MultiplayerGameInfo.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Puts the type byte ahead of the payload, so a message's size is the payload plus one. The sizes
// in the expected check texts count that byte: NETMSG_READY with the payload {0} is reported as
// "got 2". Without a payload the result is the type byte alone.
rt::Bytes Message(uint8_t nType, const rt::Bytes& payload = {})
{
    rt::Bytes b(1 + payload.size());
    b[0] = nType;
    std::copy(payload.begin(), payload.end(), b.begin() + 1);
    return b;
}

// Builds an entry list by hand around entries from the real writer. The stated count and the
// number of records are separate arguments so that they can disagree: EntryList(3, 1) claims three
// entries and carries one. With nOffset given, nValue overwrites four bytes at that offset in the
// record; 0 means no overwrite, so a field at offset 0 cannot be changed this way.
rt::Bytes EntryList(int32_t nCount, int nEntries, size_t nOffset = 0, int32_t nValue = 0)
{
    CMultiPlayerInfo entry;
    // A legal slot, so that an entry without an overwrite parses and one with an overwrite has a
    // single fault.
    entry.m_nSlot = 0;
    rt::Bytes one = rt::WriteToBytes(entry);
    // The value goes in little-endian, through uint32_t so that a negative one shifts without its
    // sign: -2 becomes FE FF FF FF. The bytes are changed before the record is copied, so the
    // copies are alike.
    if (nOffset != 0)
        for (int i = 0; i < 4; ++i)
            one[nOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
    rt::ByteBuilder b;
    b.I32s({1, nCount});
    for (int i = 0; i < nEntries; ++i)
        b.Raw(one);
    return b.Get();
}

// Makes a set from pairs of formation id and base id, all under one name, and returns the writer's
// bytes. The pairs are not checked here, which lets a test send a base that is absent, as {1, 7}
// does, or bases that lead back to their start.
rt::Bytes FormationSet(std::initializer_list<std::pair<int32_t, int32_t>> idAndBase, const std::string& name = "A")
{
    CFormationSet set;
    for (auto [nId, nBase] : idAndBase)
    {
        auto* p = new CArmyFormation(nId);
        p->SetBaseId(nBase);
        p->SetName(name.c_str());
        set.GetArmyFormations().Add(p);
    }
    return rt::WriteWith([&](CMyFile& f) { return set.Write(f); });
}

// A formation set whose first army formation's name is 300 bytes before its terminator, as a peer
// could send it (the writer cuts names to 127 characters), the second formation named "B" with base 1.
rt::Bytes FormationSetWithLongName()
{
    // The longest name the writer keeps whole, used twice: as the first formation's name and as
    // the pattern to find in the written bytes.
    const std::string longName(FORMATION_NAME_SIZE - 1, 'n');
    CFormationSet set;
    auto* pFirst = new CArmyFormation(1);
    pFirst->SetName(longName.c_str());
    set.GetArmyFormations().Add(pFirst);
    auto* pSecond = new CArmyFormation(2);
    pSecond->SetName("B");
    pSecond->SetBaseId(1);
    set.GetArmyFormations().Add(pSecond);
    rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return set.Write(f); });
    // The name's place is searched for rather than computed, so this helper does not depend on the
    // layout before it.
    const auto it = std::search(bytes.begin(), bytes.end(), longName.begin(), longName.end());
    // An ASSERT macro cannot stand in a function that returns a value, so the failure is recorded
    // here and the next test keeps the insertion away from the end iterator.
    EXPECT_NE(it, bytes.end());
    // Adds 300 - 127 = 173 more letters in front of the 127 written ones. The terminator and the
    // second formation move back unchanged, so the name's length is the one thing that differs
    // from writer output.
    if (it != bytes.end())
        bytes.insert(it, 300 - longName.size(), 'n');
    return bytes;
}

// Logs at every level into a file of the test's folder while it lives.
class LogToFile
{
public:
    // The old threshold is read in the initialiser list, before the body lowers it, so that Close
    // can put it back.
    explicit LogToFile(const std::string& path) : m_path(path), m_nThreshold(WLIB_GetLogThreshold())
    {
        WLIB_SetLogThreshold(0);
        WLIB_OpenLog(path.c_str());
    }
    // Closes the log when a test leaves early. After an explicit Close this is a second call,
    // which Close has to allow.
    ~LogToFile() { Close(); }
    // Closes the log, restores the threshold and returns the whole text. The file is read after
    // closing so that the last lines are in it.
    std::string Close()
    {
        // Skips the closing on a second call. The rest can be repeated, as it sets the same
        // threshold and reads the same file again.
        if (WLIB_IsLogOpen())
            WLIB_CloseLog();
        WLIB_SetLogThreshold(m_nThreshold);
        const rt::Bytes bytes = rt::ReadAll(m_path);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    std::string m_path;
    // The threshold from before this object, restored so that later tests log as they did.
    UINT m_nThreshold;
};

// A frame record with two order entries (armies 1 and 2, the facings 45 and 90 degrees) as the writer
// gives it, then passed through `edit` (offsets in the record, after the type byte).
rt::Bytes FrameWithTwoOrders(const std::function<void(rt::Bytes&)>& edit)
{
    CMultiBttlFrameData frame;
    frame.m_nFrame = 12;
    for (int32_t nArmy : {1, 2})
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nArmyId = nArmy;
        pEntry->m_nDivision = 0;
        pEntry->m_nStartFrame = 14;
        // COrientation(8, n) is n eighths of a turn, so the army id also picks the facing: 1 gives
        // 45 degrees and 2 gives 90.
        pEntry->SetOrder(new COrder(4, CPt2i(100, 200), 1, COrientation(8, nArmy)));
        // The sorted insertion puts army 1 before army 2. The case with entries out of order
        // depends on this when it swaps the two records.
        frame.m_Orders.InsertSorted(pEntry);
    }
    rt::Bytes bytes = rt::WriteToBytes(frame);
    // The edit runs before the type byte is added, which is why its offsets count from the start
    // of the record.
    edit(bytes);
    return Message(NETMSG_FRAME, bytes);
}

// Four bytes at `at`, little-endian.
void Put(rt::Bytes& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The first entry's facing: 20 bytes of the record before the entries, 20 in the entry before it.
constexpr size_t FIRST_FACING = 40;
} // namespace

TEST(NetMessages, TheCatalogueHasSixteenRowsWithTheirSizes)
{
    const auto& catalogue = NETMSG_GetCatalogue();
    // A row's place must equal its type, because the checks below, and their readers, index the
    // catalogue by type.
    for (uint8_t n = 0; n < NETMSG_TYPE_COUNT; ++n)
        EXPECT_EQ(catalogue[n].nType, n);
    // These types carry no payload, so their smallest and largest size is the type byte itself.
    const std::vector<uint8_t> oneByte = {NETMSG_READY, NETMSG_BATTLE_OVER, NETMSG_START_GAME, NETMSG_PING};
    for (uint8_t n : oneByte)
        EXPECT_TRUE(catalogue[n].nMinSize == 1 && catalogue[n].nMaxSize == 1) << int(n);
    // One type byte and a four-byte frame number.
    EXPECT_EQ(catalogue[NETMSG_FRAME_REQUEST].nMaxSize, 5u);
    EXPECT_EQ(catalogue[NETMSG_ACK].nMaxSize, 2u);
    EXPECT_EQ(catalogue[NETMSG_OPTIONS_DIALOG].nMaxSize, 2u);
    // A largest size of 0 admits no message, since even a bare type byte has size 1.
    EXPECT_EQ(catalogue[NETMSG_UNUSED].nMaxSize, 0u);
    EXPECT_FALSE(catalogue[NETMSG_FRAME].bAcknowledged);
    EXPECT_TRUE(catalogue[NETMSG_CHAT].bAcknowledged);
    // These are 16-bit units with the terminator included. In bytes the tactical limit is 1 + 2 *
    // 51 = 103, the upper bound that the oversized chat case expects.
    EXPECT_EQ(NETMSG_GetChatUnits(NETMODE_BATTLE), 256u);
    EXPECT_EQ(NETMSG_GetChatUnits(NETMODE_LOBBY), 201u);
    EXPECT_EQ(NETMSG_GetChatUnits(NETMODE_TACTICAL), 51u);
}

TEST(NetMessages, HostileMessagesAreDroppedWithOneLineEach)
{
    CMultiBttlFrameData frame;
    // The record of a default frame. It has 40 bytes, so with its last byte cut off the message is
    // 1 + 39 = 40 bytes long, the size named in the expected check.
    const rt::Bytes frameBytes = rt::WriteToBytes(frame);
    // A 300-byte formation name is cut (FormationNamesFromAPeerAreCut); the message is still dropped
    // when the name has no terminator or the bytes after it do not read.
    const rt::Bytes longFormation = FormationSetWithLongName();
    // Points just past the last of the 300 letters, at the terminator. The two cuts below are
    // measured from here.
    const auto nameEnd = std::search_n(longFormation.begin(), longFormation.end(), 300, 'n') + 300;
    const rt::Bytes unterminatedName(longFormation.begin(), nameEnd);
    // Keeps the terminator and three bytes more, so the name itself is complete and the reading
    // fails in what follows it.
    const rt::Bytes cutAfterName(longFormation.begin(), nameEnd + 4);
    CBattleInfo battle;
    battle.m_strBattlefieldName.Assign("../../secret");
    CIntList threePlaces, placeTwo;
    // Each of the three values is legal alone, so the size check is what has to drop this list.
    for (int32_t n : {0, 1, 0})
        threePlaces.PushBack(n);
    placeTwo.PushBack(2);

    // One bad message, the mode it arrives in, and a piece of the text that the log line must
    // contain. The text shows that the intended check dropped the message and not an earlier one.
    struct Case
    {
        const char* name;
        uint32_t nMode;
        rt::Bytes bytes;
        const char* check;
    };
    // Each case should break one rule and keep those tested before it. The oversized chat has 1 +
    // 104 = 105 bytes: above the tactical limit of 103, but odd, so the parity check is not what
    // stops it. The chat of even size has 1 + 3 = 4 bytes, which is within the limits. In the
    // entry lists, offset 21 is the slot and offset 16 the colour.
    const std::vector<Case> cases = {
        {"empty message", NETMODE_BATTLE, {}, "an empty message"},
        {"type 14", NETMODE_BATTLE, Message(14), "type 14 is never sent"},
        {"type 200", NETMODE_BATTLE, Message(200), "type 200 is never sent"},
        {"a lobby message in the battle", NETMODE_BATTLE, Message(NETMSG_START_GAME), "not for this mode"},
        {"ready of 2 bytes", NETMODE_BATTLE, Message(NETMSG_READY, {0}), "exact size 1, got 2"},
        {"frame request of 4 bytes", NETMODE_BATTLE, Message(NETMSG_FRAME_REQUEST, {1, 0, 0}), "exact size 5, got 4"},
        {"acknowledgement of 3 bytes", NETMODE_LOBBY, Message(NETMSG_ACK, {0, 0}), "exact size 2, got 3"},
        {"acknowledgement of a frame", NETMODE_BATTLE, Message(NETMSG_ACK, {NETMSG_FRAME}), "type 8 is never acknowledged"},
        {"options flag 2", NETMODE_BATTLE, Message(NETMSG_OPTIONS_DIALOG, {2}), "options flag 2"},
        {"negative frame request", NETMODE_BATTLE, Message(NETMSG_FRAME_REQUEST, rt::ByteBuilder().I32(-4).Get()),
         "frame -4 is negative"},
        {"truncated frame record", NETMODE_BATTLE,
         Message(NETMSG_FRAME, rt::Bytes(frameBytes.begin(), frameBytes.end() - 1)), "size 40 outside"},
        {"a byte after the frame record", NETMODE_BATTLE, [&] {
             // The record is complete and reads without error; the drop comes from the one byte
             // left over behind it.
             rt::Bytes b = Message(NETMSG_FRAME, frameBytes);
             b.push_back(0);
             return b;
         }(),
         "1 bytes after the record"},
        {"an order facing in the old form (version 1, 101 sixteenths)", NETMODE_BATTLE,
         FrameWithTwoOrders([](rt::Bytes& b) {
             // The facing is two four-byte fields, the version at 40 and the value at 44. Version
             // 1 marks the old form, in which the value counts sixteenths. The next case leaves
             // the version alone and writes 0x43B40000, the float 360.0, the first value outside
             // the half-open range.
             Put(b, FIRST_FACING, 1);
             Put(b, FIRST_FACING + 4, 101);
         }),
         "order entry 0 has its facing in the old form (version 1, 101 sixteenths)"},
        {"an order facing of 360 degrees", NETMODE_BATTLE,
         FrameWithTwoOrders([](rt::Bytes& b) { Put(b, FIRST_FACING + 4, 0x43B40000u); }),
         "order entry 0's facing is not an angle in [0, 360)"},
        {"order entries out of their order", NETMODE_BATTLE,
         FrameWithTwoOrders([](rt::Bytes& b) {
             // Swaps the two whole entries behind the 20 bytes at the record's start. Both stay
             // valid in themselves, but army 2 now precedes army 1.
             const size_t nAt = 20, nSize = COrderInformation::RECORD_SIZE;
             std::swap_ranges(b.begin() + nAt, b.begin() + nAt + nSize, b.begin() + nAt + nSize);
         }),
         "order entry 0 is out of the entries' sorted order"},
        {"oversized chat for the tactical mode", NETMODE_TACTICAL, Message(NETMSG_CHAT, rt::Bytes(104, 'a')),
         "size 105 outside 3..103"},
        {"chat of even size", NETMODE_LOBBY, Message(NETMSG_CHAT, {'a', 0, 0}), "not odd"},
        {"oversized entry list", NETMODE_LOBBY, Message(NETMSG_COMPUTER_ENTRIES, EntryList(5, 5)), "outside 9..141"},
        {"entry count past the bytes", NETMODE_LOBBY, Message(NETMSG_HUMAN_ENTRIES, EntryList(3, 1)), "bad count 3"},
        {"slot 5", NETMODE_LOBBY, Message(NETMSG_HUMAN_ENTRIES, EntryList(1, 1, 21, 5)), "slot 5 out of range"},
        {"slot -2", NETMODE_LOBBY, Message(NETMSG_HUMAN_ENTRIES, EntryList(1, 1, 21, -2)), "slot -2 out of range"},
        {"colour 40", NETMODE_LOBBY, Message(NETMSG_COMPUTER_ENTRIES, EntryList(1, 1, 16, 40)), "colour 40 out of range"},
        {"three closed places", NETMODE_LOBBY, Message(NETMSG_CLOSED_PLACES, rt::WriteToBytes(threePlaces)),
         "outside 9..17"},
        {"closed place 2", NETMODE_LOBBY, Message(NETMSG_CLOSED_PLACES, rt::WriteToBytes(placeTwo)), "neither 0 nor 1"},
        {"thirteen generals", NETMODE_LOBBY,
         Message(NETMSG_GENERALS, rt::ByteBuilder().I32s({1, 13}).Zeros(13 * 64).Get()), "13 generals (at most 12)"},
        {"battlefield name with ..", NETMODE_TACTICAL, Message(NETMSG_BATTLE_INFO, rt::WriteToBytes(battle)),
         "is not a plain file name"},
        {"formation name of 300 bytes without terminator", NETMODE_TACTICAL,
         Message(NETMSG_FORMATION_SET, unterminatedName), "does not read"},
        {"formation name of 300 bytes, the record cut after it", NETMODE_TACTICAL,
         Message(NETMSG_FORMATION_SET, cutAfterName), "does not read"},
        {"formation base missing", NETMODE_TACTICAL, Message(NETMSG_FORMATION_SET, FormationSet({{1, 7}})),
         "names base 7, which the set lacks"},
        {"formation bases in a cycle", NETMODE_TACTICAL,
         Message(NETMSG_FORMATION_SET, FormationSet({{1, 2}, {2, 3}, {3, 1}, {4, -1}})), "form a cycle"},
    };
    // Declared outside the loop, so the folder outlives the log that each turn opens in it.
    rt::TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same file name serves all the cases, so the count of one line below relies on
        // opening the log to start the file afresh.
        LogToFile log(folder / "result.txt");
        CGameNetMessage message;
        // A marker that no parser default would give. If it survives together with the unused
        // type, the dropped message wrote nothing into the caller's object.
        message.nValue = 55;
        // For the empty case data() may be a null pointer, so the parser has to look at the size
        // before it reads the type byte.
        EXPECT_FALSE(GAME_ParseNetMessage(0x00AB0003u, c.bytes.data(), c.bytes.size(), c.nMode, message));
        EXPECT_EQ(message.nValue, 55);
        EXPECT_EQ(message.nType, NETMSG_UNUSED);
        const std::string text = log.Close();
        // The log gives the player id in decimal: 0x00AB0003 is 171 * 65536 + 3 = 11206659. The
        // type is the first byte in decimal, or "none" when there is no byte.
        const std::string head = "Network message dropped: player 11206659, type " +
                                 (c.bytes.empty() ? std::string("none") : std::to_string(c.bytes[0]));
        size_t nLines = 0;
        // Counts the drop lines; starting the next search at + 1 keeps it from finding the same
        // place again.
        for (size_t at = text.find("Network message dropped"); at != std::string::npos;
             at = text.find("Network message dropped", at + 1))
            ++nLines;
        EXPECT_EQ(nLines, 1u) << text;
        EXPECT_NE(text.find(head), std::string::npos) << text;
        EXPECT_NE(text.find(c.check), std::string::npos) << text;
    }
}

TEST(NetMessages, GoodMessagesOfEveryTypeParse)
{
    CGameNetMessage message;
    std::string check;
    // One message object and one check text serve all the calls, so the text is cleared first. The
    // result is returned as well as checked, so that callers can stop with ASSERT_TRUE before they
    // follow a pointer in the message.
    const auto parse = [&](const rt::Bytes& bytes, uint32_t nMode) {
        check.clear();
        const bool ok = GAME_ParseNetMessageChecked(bytes.data(), bytes.size(), nMode, message, check);
        EXPECT_TRUE(ok) << check;
        return ok;
    };
    for (uint8_t nType : {NETMSG_READY, NETMSG_BATTLE_OVER, NETMSG_PING})
        EXPECT_TRUE(parse(Message(nType), NETMODE_BATTLE));
    // Parsed in the lobby, because the same byte is refused in the battle as "not for this mode".
    EXPECT_TRUE(parse(Message(NETMSG_START_GAME), NETMODE_LOBBY));
    // The empty edit shows that the unedited bytes are good, so the hostile frames above fail
    // through their edits alone.
    ASSERT_TRUE(parse(FrameWithTwoOrders([](rt::Bytes&) {}), NETMODE_BATTLE));
    EXPECT_EQ(message.pFrame->m_Orders.GetCount(), 2);
    ASSERT_TRUE(parse(Message(NETMSG_FRAME_REQUEST, rt::ByteBuilder().I32(1234).Get()), NETMODE_BATTLE));
    EXPECT_EQ(message.nValue, 1234);
    ASSERT_TRUE(parse(Message(NETMSG_ACK, {NETMSG_BATTLE_INFO}), NETMODE_TACTICAL));
    EXPECT_EQ(message.nValue, NETMSG_BATTLE_INFO);
    ASSERT_TRUE(parse(Message(NETMSG_OPTIONS_DIALOG, {1}), NETMODE_BATTLE));
    EXPECT_EQ(message.nValue, 1);
    // Both entries have slot 0, so this also shows that two entries with the same slot pass the
    // parser.
    ASSERT_TRUE(parse(Message(NETMSG_COMPUTER_ENTRIES, EntryList(2, 2)), NETMODE_LOBBY));
    EXPECT_EQ(message.pEntries->GetCount(), 2);
    CIntList places;
    places.PushBack(1);
    ASSERT_TRUE(parse(Message(NETMSG_CLOSED_PLACES, rt::WriteToBytes(places)), NETMODE_LOBBY));
    EXPECT_EQ(message.closedPlaces.GetFirst(), 1);
    // A count of 0 is legal and still yields a list object, an empty one.
    ASSERT_TRUE(parse(Message(NETMSG_GENERALS, rt::ByteBuilder().I32s({1, 0}).Get()), NETMODE_LOBBY));
    EXPECT_EQ(message.pGenerals->GetCount(), 0);
    CBattleInfo battle;
    battle.m_strBattlefieldName.Assign("Sample_field");
    ASSERT_TRUE(parse(Message(NETMSG_BATTLE_INFO, rt::WriteToBytes(battle)), NETMODE_TACTICAL));
    EXPECT_STREQ(message.pBattleInfo->m_strBattlefieldName.GetString(), "Sample_field");
    // The bases -1 and -2 name no formation of the set and are accepted, unlike the missing base 7
    // above. Base 1 is found in the set.
    ASSERT_TRUE(parse(Message(NETMSG_FORMATION_SET, FormationSet({{1, -1}, {2, 1}, {3, -2}})), NETMODE_TACTICAL));
    EXPECT_EQ(message.pFormations->GetArmyFormations().GetCount(), 3);
    CMultiBttlFrameData frame;
    frame.m_nFrame = 70;
    frame.SetStateHash(99);
    ASSERT_TRUE(parse(Message(NETMSG_FRAME, rt::WriteToBytes(frame)), NETMODE_BATTLE));
    EXPECT_EQ(message.pFrame->m_nFrame, 70);
    EXPECT_TRUE(message.pFrame->AgreesWithStateHash(99));
}

// A formation name of 300 bytes from a peer keeps its first 127 characters and the rest of the set
// reads on; a formation file with the same bytes is refused as files always were.
TEST(NetMessages, FormationNamesFromAPeerAreCut)
{
    const rt::Bytes bytes = FormationSetWithLongName();
    const rt::Bytes sent = Message(NETMSG_FORMATION_SET, bytes);
    CGameNetMessage message;
    std::string check;
    ASSERT_TRUE(GAME_ParseNetMessageChecked(sent.data(), sent.size(), NETMODE_TACTICAL, message, check)) << check;
    const CArmyFormationList& list = message.pFormations->GetArmyFormations();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::string(list.GetFirst()->GetName()), std::string(FORMATION_NAME_SIZE - 1, 'n'));
    EXPECT_EQ(list.GetFirst()->GetId(), 1);
    EXPECT_EQ(list.GetLast()->GetId(), 2);
    // The second formation's base and name are right only if the parser skipped all 300 letters
    // and the terminator of the first name, not just the part it kept.
    EXPECT_EQ(list.GetLast()->GetBaseId(), 1);
    EXPECT_STREQ(list.GetLast()->GetName(), "B");
    // The cut belongs to network messages: the same bytes read directly into a set must fail.
    CFormationSet file;
    EXPECT_FALSE(rt::ReadFromBytes(file, bytes));
}

// A chat text is cut to the mode's units with the last one its terminator, and control characters are
// dropped; a text without terminator is terminated.
TEST(NetMessages, ChatTextsAreCutTerminatedAndCleaned)
{
    struct Case
    {
        const char* name;
        uint32_t nMode;
        rt::Bytes payload;
        std::u16string text;
    };
    // Turns a text into payload bytes, two per unit, with the zero unit at the end left to the
    // caller.
    const auto units = [](const std::u16string& s, bool bTerminate) {
        rt::ByteBuilder b;
        for (char16_t c : s)
            b.U16(c);
        if (bTerminate)
            b.U16(0);
        return b.Get();
    };
    // One unit less than the tactical limit of 51, as 255 is one less than the battle's 256. With
    // a "z" added the text fills the limit without a terminator, so the last unit is given up for
    // the zero and the "z" is lost.
    const std::u16string fifty(50, u'x');
    const std::u16string full255(255, u'y');
    // The explicit length 9 in the last case keeps the zero and "hidden" in the string; without it
    // the constructor would stop at the zero. The expected "ok" shows that the parser stops there.
    // In the case before, 7, the line feed and 0x85 go, while the letters around them stay in
    // order.
    const Case cases[] = {
        {"terminated", NETMODE_LOBBY, units(u"Hello", true), u"Hello"},
        {"without terminator", NETMODE_LOBBY, units(u"Hello", false), u"Hello"},
        {"51 units without terminator in the tactical mode", NETMODE_TACTICAL, units(fifty + u"z", false), fifty},
        {"256 units without terminator in the battle", NETMODE_BATTLE, units(full255 + u"z", false), full255},
        {"control characters", NETMODE_BATTLE, units(std::u16string{u'a', 7, u'b', u'\n', u'c', 0x85, u'd'}, true), u"abcd"},
        {"text after the terminator", NETMODE_LOBBY, units(std::u16string(u"ok\0hidden", 9), true), u"ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rt::Bytes bytes = Message(NETMSG_CHAT, c.payload);
        if (bytes.size() % 2 == 0)
            bytes.push_back(0); // a stray odd byte is part of no unit
        CGameNetMessage message;
        std::string check;
        ASSERT_TRUE(GAME_ParseNetMessageChecked(bytes.data(), bytes.size(), c.nMode, message, check)) << check;
        EXPECT_EQ(message.strChat, c.text);
    }
}

// Every conversion between records and bytes is made in memory: nothing appears in the game folder.
TEST(NetMessages, ConversionsLeaveNoFileInTheGameFolder)
{
    rt::TempFolder folder;
    // Makes the empty folder the current one, so that a file written under a relative name would
    // show up in the list at the end.
    folder.Enter();
    CMultiplayerGameInfo info;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(info.GetBytes(bytes));
    // Reads back the bytes just written, so both directions of the conversion run. The buffer is
    // filled anew by each GetBytes below.
    ASSERT_TRUE(info.ReadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    CMultiPlayerInfoList list;
    ASSERT_TRUE(list.GetBytes(bytes));
    ASSERT_TRUE(list.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    CMultiBttlFrameData frame;
    ASSERT_TRUE(frame.GetBytes(bytes));
    // At this point the buffer holds the frame's record, the last one written.
    const rt::Bytes message = Message(NETMSG_FRAME, bytes);
    CGameNetMessage parsed;
    std::string check;
    ASSERT_TRUE(GAME_ParseNetMessageChecked(message.data(), message.size(), NETMODE_BATTLE, parsed, check)) << check;
    EXPECT_TRUE(folder.List().empty());
    folder.Leave();
}
