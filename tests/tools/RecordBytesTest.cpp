// Every record file the tests and the game read, read by its reader and written back by its writer: the
// sample data tree, the fixtures and the fuzz seeds. A record written by the current writer comes back
// byte for byte; a record of an older version (a version 1 replay or journal) is written as the current
// version, and then read, write, read, write gives the same bytes twice. This is what keeps a change to
// how records are read and written from moving a byte of any saved game, replay or network record.
#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "base/Graph.h"
#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/RecordFields.h"
#include "base/Pt2iList.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleInfo.h"
#include "battle/BattleJournal.h"
#include "battle/BattlefieldInfo.h"
#include "battle/FormationSet.h"
#include "battle/Order.h"
#include "battle/Player.h"
#include "battle/ReplayBttlData.h"
#include "battle/TerrainRectDB.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEventDB.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"
#include "netplay/MultiBttlFrameData.h"
#include "netplay/NetMessages.h"
#include "people/PersonList.h"
#include "shell/GameProfileList.h"
#include "shell/MultiPlayerInfo.h"
#include "shell/MultiplayerGameInfo.h"
#include "shell/OptionsInfo.h"
#include "shell/PlayerNameFile.h"
#include "shell/SavedGameSlotInfo.h"

#include "support/FuzzSeeds.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using rt::Bytes;

// Reads a record from bytes and writes it back: false when the read or the write fails.
using ReadWrite = std::function<bool(const Bytes& in, Bytes& out)>;

struct Kind
{
    ReadWrite readWrite;
    // What the first write gives back:
    //   Same      the file's bytes;
    //   Rewrites  maybe other bytes: the file holds older versions (the writer writes the current one), or
    //             the writer does not keep its form (a path map's runs, a battlefield's embedded records, a
    //             campaign's rebuilt lists); read, write, read, write gives the same bytes twice;
    //   Reverses  other bytes: a read puts each list's last element first (a graph's edges); the second
    //             round gives the file back.
    enum EWriteBack
    {
        Same,
        Rewrites,
        Reverses,
    } eWriteBack = Same;
};

// Lists that leave their elements to the caller are emptied with deletion after use.
template <class R> void DeleteElements(R& record)
{
    if constexpr (requires { record.Clear(true); })
        record.Clear(true);
    else if constexpr (requires { record.ClearArmyPersons(); })
        record.ClearArmyPersons(); // a battle description's armies own their persons once read
    else if constexpr (requires { record.ClearPersons(); })
        record.ClearPersons();
}

// A record of type R read with `read` and written with `write` (both take the record and the file), then
// disposed of with `dispose`.
template <class R, class Read, class Write, class Dispose>
ReadWrite Through(Read read, Write write, Dispose dispose)
{
    return [read, write, dispose](const Bytes& in, Bytes& out) {
        CRandomStreams streams; // readers of campaigns draw on load
        CRandomScope scope(streams);
        WLIB_SeedRandom(0, 1);
        std::unique_ptr<R> pRecord;
        if constexpr (std::is_default_constructible_v<R>)
            pRecord = std::make_unique<R>();
        else
            pRecord = std::make_unique<R>(0); // formations take their id
        bool ok = rt::ReadWith(in, [&](CMyFile& f) { return read(*pRecord, f); });
        if (ok)
            out = rt::WriteWith([&](CMyFile& f) { return write(*pRecord, f); }, &ok);
        dispose(*pRecord);
        return ok;
    };
}

template <class R, class Read, class Write> ReadWrite Through(Read read, Write write)
{
    return Through<R>(read, write, [](R& r) { DeleteElements(r); });
}

// The plain Read(CMyFile&) / Write(CMyFile&) pair.
template <class R> ReadWrite Plain()
{
    return Through<R>([](R& r, CMyFile& f) { return r.Read(f); }, [](R& r, CMyFile& f) { return r.Write(f); });
}

// The same after a selector byte in front (fuzz targets that read several records).
ReadWrite AfterSelector(ReadWrite inner)
{
    return [inner](const Bytes& in, Bytes& out) {
        if (in.empty())
            return false;
        Bytes body;
        if (!inner(Bytes(in.begin() + 1, in.end()), body))
            return false;
        out = rt::WithSelector(in[0], body);
        return true;
    };
}

ReadWrite PersonList(bool bIdsOnly)
{
    return Through<CPersonList>([bIdsOnly](CPersonList& r, CMyFile& f) { return r.Read(f, bIdsOnly); },
                                [bIdsOnly](CPersonList& r, CMyFile& f) { return r.Write(f, bIdsOnly); });
}

ReadWrite WorldArmyList(bool bIdsOnly)
{
    return Through<CWorldArmyList>([bIdsOnly](CWorldArmyList& r, CMyFile& f) { return r.Read(f, bIdsOnly); },
                                   [bIdsOnly](CWorldArmyList& r, CMyFile& f) { return r.Write(f, bIdsOnly); },
                                   [bIdsOnly](CWorldArmyList& r) { r.Clear(!bIdsOnly); });
}

ReadWrite PlayerNameFile()
{
    return [](const Bytes& in, Bytes& out) {
        PlayerName name{};
        if (!rt::ReadWith(in, [&](CMyFile& f) { return GAME_ReadPlayerName(f, name); }))
            return false;
        bool ok = false;
        out = rt::WriteWith([&](CMyFile& f) { return GAME_WritePlayerName(f, name.data()); }, &ok);
        return ok;
    };
}

// Formation lists of a list kind (the lists own their formations only when cleared with deletion).
template <class L> ReadWrite FormationList()
{
    return Plain<L>();
}

// The kinds of the formation fuzz target by its selector (0 set, 1..3 lists, 4..7 formations).
ReadWrite FormationSelected()
{
    return [](const Bytes& in, Bytes& out) {
        if (in.empty())
            return false;
        static const std::vector<ReadWrite> kinds = {
            Plain<CFormationSet>(),
            FormationList<CBattFormationList>(),
            FormationList<CDivFormationlist>(),
            FormationList<CArmyFormationList>(),
            [](const Bytes& b, Bytes& o) { return Plain<CBattFormation>()(b, o); },
            [](const Bytes& b, Bytes& o) { return Plain<CDivFormation>()(b, o); },
            [](const Bytes& b, Bytes& o) { return Plain<CArmyFormation>()(b, o); },
            [](const Bytes& b, Bytes& o) { return Plain<CFormation>()(b, o); },
        };
        return AfterSelector(kinds[in[0] % 8])(in, out);
    };
}

// The battle order target's selector: 0 an order, 1 an entry, 2 a list.
ReadWrite OrderSelected()
{
    return [](const Bytes& in, Bytes& out) {
        if (in.empty())
            return false;
        static const std::vector<ReadWrite> kinds = {Plain<COrder>(), Plain<COrderInformation>(),
                                                     Plain<COrderInformationList>()};
        return AfterSelector(kinds[in[0] % 3])(in, out);
    };
}

// A journal written without the entries still waiting.
ReadWrite Journal()
{
    return Through<CBattleJournal>([](CBattleJournal& r, CMyFile& f) { return r.Read(f); },
                                   [](CBattleJournal& r, CMyFile& f) { return r.Write(f); });
}

// The mountain and jungle waypoints: two point lists (the world map checks them against its grid).
ReadWrite WaypointLists()
{
    return [](const Bytes& in, Bytes& out) {
        CPt2iList waypoints, partners;
        if (!rt::ReadWith(in, [&](CMyFile& f) { return waypoints.Read(f) && partners.Read(f); }))
            return false;
        bool ok = false;
        out = rt::WriteWith([&](CMyFile& f) { return waypoints.Write(f) && partners.Write(f); }, &ok);
        return ok;
    };
}

// A network message that carries a record: its type byte, then the record. Messages of the other types
// carry no record and are passed by.
ReadWrite NetMessageRecord()
{
    return [](const Bytes& in, Bytes& out) {
        if (in.empty())
            return false;
        static const std::map<uint8_t, ReadWrite> kinds = {
            {NETMSG_COMPUTER_ENTRIES, Plain<CMultiPlayerInfoList>()},
            {NETMSG_HUMAN_ENTRIES, Plain<CMultiPlayerInfoList>()},
            {NETMSG_CLOSED_PLACES, Plain<CIntList>()},
            {NETMSG_GENERALS, PersonList(false)},
            {NETMSG_BATTLE_INFO, Plain<CBattleInfo>()},
            {NETMSG_FORMATION_SET, Plain<CFormationSet>()},
            {NETMSG_FRAME, Plain<CMultiBttlFrameData>()},
        };
        const auto it = kinds.find(in[0]);
        if (it == kinds.end())
        {
            out = in;
            return true;
        }
        return AfterSelector(it->second)(in, out);
    };
}

// File kinds by their ending, lower case.
const std::map<std::string, Kind>& KindsByEnding()
{
    static const std::map<std::string, Kind> kinds = {
        {".ste", {Plain<CCampaignDataList>()}},
        {".per", {PersonList(false)}},
        {".fed", {Plain<CFormationSet>()}},
        {".frm", {FormationList<CArmyFormationList>()}},
        {".bdi", {Plain<CBattleInfo>()}},
        {".ord", {Plain<COrderInformationList>()}},
        {".rpd", {Plain<CReplayBttlData>(), Kind::Rewrites}},
        {".slt", {Plain<CSavedGameSlotInfo>()}},
        {".gpl", {Plain<CGameProfileList>()}},
        {".opt", {Plain<COptionsInfo>()}},
        {".edb", {Plain<CWrldEventDB>()}},
        {".gph", {Plain<CGraph>(), Kind::Reverses}},
        {".pmi", {Plain<CPathMapInformation>(), Kind::Rewrites}},
        {".tom", {Plain<CTerrainRectDB>()}},
        {".ted", {Plain<CBattlefieldInfo>(), Kind::Rewrites}},
        {".lst", {WaypointLists()}},
        {".mpn", {PlayerNameFile()}},
        {".mgi", {Plain<CMultiplayerGameInfo>()}},
        {".fd", {Plain<CMultiBttlFrameData>()}},
    };
    return kinds;
}

// Fuzz corpus folders whose seeds are records (with the target's selector where it has one).
const std::map<std::string, Kind>& KindsByCorpus()
{
    static const std::map<std::string, Kind> kinds = {
        {"army_info", {Plain<CArmyInfo>()}},
        {"battle_info", {Plain<CBattleInfo>()}},
        {"battle_journal", {Journal(), Kind::Rewrites}},
        {"battle_orders", {OrderSelected()}},
        {"battle_player", {Plain<CPlayer>(), Kind::Rewrites}},
        {"battle_replay", {Plain<CReplayBttlData>(), Kind::Rewrites}},
        {"campaign_list", {AfterSelector(Plain<CCampaignDataList>()), Kind::Rewrites}},
        {"castle_list", {[](const Bytes& in, Bytes& out) {
             return !in.empty() && AfterSelector(in[0] % 2 == 0 ? Plain<CCastleList>() : Plain<CDerivedCastleList>())(in, out);
         },
         Kind::Rewrites}},
        {"formation_set", {FormationSelected()}},
        {"int_list", {Plain<CIntList>()}},
        {"multi_bttl_frame_data", {Plain<CMultiBttlFrameData>()}},
        {"multi_player_info_list", {Plain<CMultiPlayerInfoList>()}},
        {"multiplayer_game_info", {Plain<CMultiplayerGameInfo>()}},
        {"net_message", {NetMessageRecord()}},
        {"options", {Plain<COptionsInfo>()}},
        {"person_list", {PersonList(false)}},
        {"player_name_file", {PlayerNameFile()}},
        {"profiles", {Plain<CGameProfileList>()}},
        {"slots", {Plain<CSavedGameSlotInfo>()}},
        {"world_army_list", {[](const Bytes& in, Bytes& out) {
             return !in.empty() && AfterSelector(WorldArmyList((in[0] & 1) != 0))(in, out);
         }}},
    };
    return kinds;
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string LowerEnding(const fs::path& path)
{
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

// Reads and writes back one file; counts it under its kind's name.
void ExpectWritesBackItsBytes(const fs::path& path, const std::string& strKind, const Kind& kind,
                              std::map<std::string, int>& counted)
{
    SCOPED_TRACE(path.string());
    const Bytes in = ReadFile(path);
    Bytes out;
    ASSERT_TRUE(kind.readWrite(in, out)) << path << " does not read as " << strKind;
    ++counted[strKind];
    if (out == in)
        return;
    ASSERT_NE(kind.eWriteBack, Kind::Same) << path << " is written back to other bytes (" << out.size()
                                           << " bytes, read " << in.size() << ")";
    Bytes again;
    ASSERT_TRUE(kind.readWrite(out, again)) << path << ": its rewrite does not read";
    if (kind.eWriteBack == Kind::Reverses)
        EXPECT_EQ(again, in) << path << ": the second round does not give the file back";
    else
        EXPECT_EQ(again, out) << path << ": read, write, read, write differs";
}

void ExpectTreeWritesBack(const fs::path& root, std::map<std::string, int>& counted)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const auto it = KindsByEnding().find(LowerEnding(entry.path()));
        if (it != KindsByEnding().end())
            ExpectWritesBackItsBytes(entry.path(), it->first, it->second, counted);
    }
}

// Every kind named here is met at least once where it is looked for (a renamed folder or ending would
// otherwise pass unseen).
void ExpectEveryKindMet(const std::map<std::string, int>& counted, const std::vector<std::string>& kinds)
{
    for (const std::string& strKind : kinds)
        EXPECT_GT(counted.count(strKind) ? counted.at(strKind) : 0, 0) << "no file of kind " << strKind;
}

TEST(RecordBytes, SampleTreeRecordsWriteBackTheirBytes)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    std::map<std::string, int> counted;
    ExpectTreeWritesBack(tree, counted);
    ExpectEveryKindMet(counted, {".ste", ".per", ".fed", ".bdi", ".ord", ".rpd", ".slt", ".gpl", ".opt", ".edb",
                                 ".gph", ".pmi", ".tom", ".ted", ".lst"});
}

TEST(RecordBytes, FixtureRecordsWriteBackTheirBytes)
{
    std::map<std::string, int> counted;
    ExpectTreeWritesBack(VELLGARD_FIXTURES, counted);
    ExpectEveryKindMet(counted, {".bdi", ".ord", ".rpd"});
}

TEST(RecordBytes, FuzzSeedRecordsWriteBackTheirBytes)
{
    std::map<std::string, int> counted;
    std::vector<std::string> folders;
    for (const auto& [strFolder, kind] : KindsByCorpus())
    {
        folders.push_back(strFolder);
        const fs::path folder = rt::FuzzCorpus(strFolder);
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                ExpectWritesBackItsBytes(entry.path(), strFolder, kind, counted);
    }
    ExpectEveryKindMet(counted, folders);
}

// The sizes the records document are the sizes their declarations give.
TEST(RecordBytes, DeclaredSizesAreTheDocumentedSizes)
{
    EXPECT_EQ(RECORD_MinSize<COrder>(), COrder::RECORD_SIZE);
    EXPECT_EQ(RECORD_MinSize<COrderInformation>(), COrderInformation::RECORD_SIZE);
    EXPECT_EQ(RECORD_MinSize<CMultiPlayerInfo>(), CMultiPlayerInfo::RECORD_SIZE);
    EXPECT_EQ(RECORD_MinSize<CPlayer>(), CPlayer::RECORD_SIZE_VERSION_1);
    EXPECT_EQ(RECORD_Size(CMultiPlayerInfoList()), CMultiPlayerInfoList::EMPTY_RECORD_SIZE);
    EXPECT_EQ(RECORD_Size(CMultiBttlFrameData()), CMultiBttlFrameData::EMPTY_RECORD_SIZE);
    EXPECT_EQ(RECORD_Size(CMultiplayerGameInfo()), CMultiplayerGameInfo::DEFAULT_RECORD_SIZE);
    CMultiBttlFrameData frame;
    EXPECT_EQ(RECORD_Size(frame), static_cast<uint64_t>(frame.GetSaveSize()));
}

} // namespace
