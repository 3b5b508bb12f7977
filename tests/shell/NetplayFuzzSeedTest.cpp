// The seeds of the network-play fuzz targets that read what peers send (the lobby's entry list, CIntList
// as sent, the game information, the player-name file and whole messages of every type) are the writers'
// output. This test rebuilds them and compares them with the committed files
// (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a format change), then runs each target over its
// seeds and damaged copies of them.
#include "base/IntList.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/MultiBttlFrameData.h"
#include "people/PersonList.h"
#include "shell/LobbyMessages.h"
#include "shell/MultiPlayerInfo.h"
#include "shell/MultiplayerGameInfo.h"
#include "shell/PlayerNameFile.h"
#include "support/FuzzSeeds.h"

// Each fuzz source defines the libFuzzer entry point under the same name, and five of them in one
// translation unit would clash. The macro gives each its own name while it is included, and is
// undefined again before the next one.
#define LLVMFuzzerTestOneInput MultiPlayerInfoListFuzzTarget
#include "../../fuzz/multi_player_info_list_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput IntListFuzzTarget
#include "../../fuzz/int_list_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput MultiplayerGameInfoFuzzTarget
#include "../../fuzz/multiplayer_game_info_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput PlayerNameFileFuzzTarget
#include "../../fuzz/player_name_file_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput NetMessageFuzzTarget
#include "../../fuzz/net_message_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Target = int (*)(const uint8_t*, size_t);

// Forms a message seed from the type, as the selector in front, and the payload. The test below
// relies on that leading byte when it limits the damage to the payload.
rt::Bytes Message(uint8_t nType, const rt::Bytes& payload = {})
{
    return rt::WithSelector(nType, payload);
}

// Returns a new list that the caller must delete. The two entries differ in their numbers: slot 0
// has player 100, civilisation 2, side 0 and colour 0; slot 1 has player 101, civilisation 3, side
// 1 and colour 4. Fixed values matter, since the bytes are compared with committed files.
CMultiPlayerInfoList* TwoEntries()
{
    auto* pList = new CMultiPlayerInfoList;
    for (int32_t nSlot : {0, 1})
    {
        auto* p = new CMultiPlayerInfo;
        p->m_nSlot = nSlot;
        p->m_nPlayerId = 100 + nSlot;
        p->m_nCivilization = 2 + nSlot;
        p->m_nSide = nSlot;
        p->m_nColor = 4 * nSlot;
        p->m_bReady = 1;
        pList->InsertSorted(p);
    }
    return pList;
}

// A fuzz target under its renamed entry point, with its seeds. The target's name is passed on for
// the comparison with the committed files and also picks out the message target in the test.
struct SeedSet
{
    const char* target;
    Target run;
    std::vector<rt::FuzzSeed> seeds;
};

// Builds the seeds afresh with the current writers, so a change of format shows up as a difference
// from the committed files. The results hold bytes, not references to the records made here.
std::vector<SeedSet> Seeds()
{
    // Takes over the list that TwoEntries allocated; its bytes serve both the list target and a
    // message seed.
    std::unique_ptr<CMultiPlayerInfoList> pEntries(TwoEntries());
    CMultiPlayerInfoList noEntries;
    CIntList noPlaces, places;
    places.PushBack(0);
    places.PushBack(1);
    // One record keeps its default values and the other gets the fields set below, so the target
    // starts from both.
    CMultiplayerGameInfo defaults, filled;
    filled.m_strTerrainName = "Sample_field.1";
    filled.m_nArmyBudget = 12000;
    filled.m_nGameSetting = 4;
    filled.m_nDeploymentToggle = 1;
    filled.m_strVersion = u"1.0 0123abc gcc13 89abcdef";
    const auto name = [](const char16_t* psz) {
        return rt::WriteWith([&](CMyFile& f) { return GAME_WritePlayerName(f, psz); });
    };
    CMultiBttlFrameData frame;
    frame.m_nFrame = 12;
    frame.SetStateHash(0x1234);
    CPersonList noGenerals;
    CBattleInfo battle;
    CFormationSet formations;
    const rt::Bytes battleBytes = rt::WriteToBytes(battle);
    const rt::Bytes formationBytes = rt::WriteToBytes(formations);
    // Writes the type byte itself and then the text, so the result is already a whole message and
    // does not go through Message.
    const auto chat = [](const std::u16string& text) {
        rt::ByteBuilder b;
        b.U8(NETMSG_CHAT).Wide(text);
        return b.Get();
    };
    return {
        {"multi_player_info_list", MultiPlayerInfoListFuzzTarget,
         {{"empty.lis", rt::WriteToBytes(noEntries)}, {"two_entries.lis", rt::WriteToBytes(*pEntries)}}},
        {"int_list", IntListFuzzTarget,
         {{"empty.lis", rt::WriteToBytes(noPlaces)}, {"two_places.lis", rt::WriteToBytes(places)}}},
        {"multiplayer_game_info", MultiplayerGameInfoFuzzTarget,
         {{"default.mgi", rt::WriteToBytes(defaults)}, {"filled.mgi", rt::WriteToBytes(filled)}}},
        {"player_name_file", PlayerNameFileFuzzTarget, {{"sam.mpn", name(u"Sam")}, {"ten_units.mpn", name(u"Ten units!")}}},
        {"net_message",
         NetMessageFuzzTarget,
         {{"type00_computer_entries", Message(NETMSG_COMPUTER_ENTRIES, rt::WriteToBytes(*pEntries))},
          {"type01_no_human_entries", Message(NETMSG_HUMAN_ENTRIES, rt::WriteToBytes(noEntries))},
          {"type02_closed_places", Message(NETMSG_CLOSED_PLACES, rt::WriteToBytes(places))},
          {"type03_no_generals", Message(NETMSG_GENERALS, rt::WriteWith([&](CMyFile& f) { return noGenerals.Write(f); }))},
          {"type04_battle_info", Message(NETMSG_BATTLE_INFO, battleBytes)},
          {"type05_formation_set", Message(NETMSG_FORMATION_SET, formationBytes)},
          {"type06_ready", Message(NETMSG_READY)},
          {"type08_frame", Message(NETMSG_FRAME, rt::WriteToBytes(frame))},
          {"type09_frame_request", Message(NETMSG_FRAME_REQUEST, rt::ByteBuilder().I32(40).Get())},
          {"type10_ack", Message(NETMSG_ACK, {NETMSG_CHAT})},
          {"type11_options", Message(NETMSG_OPTIONS_DIALOG, {1})},
          {"type13_chat", chat(u"Well met, general.")}}},
    };
}
} // namespace

TEST(NetplayFuzzSeeds, AreTheWritersOutputAndHold)
{
    // The fixed start value makes the damage the same on every run, so a failure can be repeated.
    // One generator serves all the seeds in turn, so adding or moving a seed changes the damage
    // done to those after it.
    std::mt19937 rng(8787);
    for (const SeedSet& set : Seeds())
    {
        SCOPED_TRACE(set.target);
        // The undamaged seeds are compared with the committed files before the target runs on
        // them.
        rt::ExpectSeedsAreTheWritersOutput(set.target, set.seeds);
        for (const rt::FuzzSeed& seed : set.seeds)
        {
            SCOPED_TRACE(seed.name);
            // The message target keeps its type byte whole: damage goes to the payload.
            const bool bMessage = std::string(set.target) == "net_message";
            // A message such as NETMSG_READY is a type byte with no payload to damage, so it is
            // run once as it is.
            if (bMessage && seed.bytes.size() < 2)
            {
                EXPECT_EQ(set.run(seed.bytes.data(), seed.bytes.size()), 0);
                continue;
            }
            // The pair is 1 for messages, to spare the type byte, and 0 for the other targets,
            // whose first byte may be damaged too.
            rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 40, {bMessage ? 1u : 0u, bMessage ? 1u : 0u},
                                                 [&](const rt::Bytes& b) { return set.run(b.data(), b.size()); });
        }
    }
}
