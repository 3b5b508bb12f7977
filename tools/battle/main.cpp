// vellgard-battle: runs a battle headless inside a game folder.
//
//   vellgard-battle --scenario NAME --seed N --frames F [--hash-every K] [--check-every C] [--ai-mode M]
//   vellgard-battle --help
//
// Seeds the battle's counted random stream 0 with N, builds the built-in scenario NAME (CBattleRunner:
// "empty", or "field:FIELD" for the battlefield data\bttl3d\terrain\FIELD.ted of the game folder), prints the report of the set-up ("frame 0 ...") and runs F battle frames, checking the
// invariants after the set-up, after every C-th frame (default 10; the frame and draw counters after
// every frame) and after the last, and printing one line every K frames (default 1: every frame) and
// after the last: the frame, the figures alive per army, stream 0's draws and the battle's 64-bit state
// hash (computed for the printed frames only).
// --scenario plans:mixed runs one whole battle per planned formation type in turn (plans:TYPE), each after
// a line "scenario plans:TYPE", and stops at the first that fails (its exit code).
// --campaign ID builds the battle from campaign ID of the game folder's master list instead: two armies
// from two of its world armies (the first pair at war, else the first two of different nations; or
// --armies A,B by world army id) on an open field, run in place. --field FIELD sets a whole battle (duel,
// lines, four-armies) on the battlefield data\bttl3d\terrain\FIELD.ted instead of the open field.
// --ai-mode M puts every army into AI mode M (0..3; 3: the terrain mode) once the battle is built.
// --plan-stats prints per army, after the run, the formation plan runs by formation type.
// --orders FILE gives the orders of FILE (a pending order list record) as a player gives them, each two
// frames before its start frame. --journal-out FILE writes the run's order journal when the run is over;
// --journal-in FILE replays a journal: with the same scenario or campaign arguments and seed, the orders
// come from the journal alone and every frame's line is the one of the run that wrote it.
//
// --description FILE builds the battle of a written battle description; a single-battle menu battle's
// description names its campaign, which is read from the game folder's master list and gives the
// generals their base cities as the menu battle had them.
//
// The runner writes no result.txt unless VELLGARD_LOG_LEVEL is set (then at that threshold).
//
// --replay FILE plays a replay (a .rpd record, version 2 or 1) headless: its description, seed and
// order journal; --seed is not needed. --record FILE records a --description battle (its description,
// seed and the journal of its --orders) as a replay when the run is over; with --net, this peer's
// network battle (its description stored as a network battle's; the journal holds the merged orders
// at the frames the lockstep queued them).
//
// Exit codes: 0 done (and --help); 1 an invariant broke (the message names it and the frame); 2 a
// scenario's data, the order file, the journal or the replay could not be read (a damaged one: its
// checksum does not match), or the journal or the replay not written (the message says why: no space,
// no permission, a missing folder); 3 a bad command line; 4 (--net) the other player left before the end
// of the battle (the message names him and the frame; the battle was played on without him).
#include "../common/CommandLine.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "battle/ReplayBttlData.h"
#include "campaign/CampaignBattleSetUp.h"
#include "army/Army.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/CampaignRunner.h"
#include "battle/FormationSet.h"
#include "plans/PlanFormations.h"
#include "NetBattle.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{

const char* const USAGE =
    "usage: vellgard-battle --scenario NAME [--field FIELD] --seed N --frames F [--hash-every K]\n"
    "                       [--check-every K] [--ai-mode M] [--plan-stats] [--army-trace K,FROM] [--orders FILE] [--journal-out FILE] [--journal-in FILE]\n"
    "       vellgard-battle --help\n"
    "Builds the built-in scenario NAME (empty, walk, melee, battalions, divisions, duel, lines, four-armies,\n"
    "plans:TYPE for two armies in the formation of a type with a plan, plans:mixed for one such battle\n"
    "per planned type in turn, each after a line \"scenario plans:TYPE\", or field:FIELD for "
    "data\\bttl3d\\terrain\\FIELD.ted) with\n"
    "stream 0 seeded with N, runs F battle frames headless\n"
    "and prints the set-up's line and one line every K frames (default 1) and after the last: frame,\n"
    "figures alive per army, stream-0 draws, state hash.\n"
    "       vellgard-battle --campaign ID [--armies A,B] --seed N --frames F [--hash-every K]\n"
    "builds the two armies from world armies of campaign ID (A and B, or the first pair at war); --seed\n"
    "FIRST-LAST fights one such battle per seed in turn, each after a line \"seed S\", and with --plan-stats\n"
    "prints the run's totals (\"plan runs in all: TYPE:COUNT ...\") and the planned types of the sample set\n"
    "not played.\n"
    "       vellgard-battle --description FILE --seed N [--frames F] [--orders FILE] [--result]\n"
    "       vellgard-battle --replay FILE [--frames F] [--hash-every K] [--result]\n"
    "plays a replay (.rpd) headless; --record FILE writes a --description battle (also a --net one) as a replay.\n"
    "--computer-armies makes every army of a --description or --replay battle a computer player; a replay is\n"
    "then fought without its orders, seeded with --seed N (its own seed without it).\n"
    "       vellgard-battle --net host [--port P] | --net join ADDRESS:PORT, with a battle and [--hash-log FILE]\n"
    "       [--net-stats]\n"
    "plays the battle as one of two peers of a network battle (the host prints \"port P\"; the hash log gets\n"
    "every turn's \"frame F hash H draws D\"); exit 1 on a desync, 2 on a connection failure, 4 when the\n"
    "other player left before the end (\"the other player (NAME) left at frame F\"). --net-stats\n"
    "prints at the end a line \"net stats: ...\": the frames, those that waited for the other player beyond\n"
    "the pacing, the frame's processor time (p50, p99), the lockstep's and the turn boundaries' state hash\n"
    "per frame.\n"
    "builds the battle of a battle description file (a CBattleInfo record) as the battle mode does.\n"
    "--result prints the after-battle values after the result lines (victory, per army on the field,\n"
    "fallen, fled, survivors, merit).\n"
    "Whole battles (duel, lines, four-armies, plans:TYPE, descriptions and campaign battles) run until one\n"
    "side has no active army or until F frames (a cap, optional), then print the result and per army the\n"
    "after-battle figures (on the field, fallen, fled, survivors, generals fallen) and the map's soldiers\n"
    "(before, after: the living generals', lost); --field FIELD\n"
    "sets them on data\\bttl3d\\terrain\\FIELD.ted instead of the open field.\n"
    "--ai-mode M puts every army into AI mode M (0..3; 3: the terrain mode) once the battle is built.\n"
    "--plan-stats prints, after the run, per army the formation plan runs by formation type\n"
    "(\"plan runs army A: TYPE:COUNT ...\").\n"
    "--army-trace K,FROM prints from frame FROM on, after every K-th frame, per army its AI mode,\n"
    "situation, formation, phase, engagement, whether its plan is given up, whether a human plays it, whether\n"
    "its flags stand, its position, and each division's order type, position, order target,\n"
    "role flags and live figures.\n"
    "--check-every K runs every invariant check after every K-th frame and after the last (default 10;\n"
    "1: after every frame); the frame and draw counters are checked after every frame.\n"
    "--orders FILE gives the orders of FILE (a pending order list record) as a player gives them.\n"
    "--journal-out FILE writes the run's order journal; --journal-in FILE replays one (same battle\n"
    "arguments and seed; the orders come from the journal alone).\n"
    "Exit codes: 0 done, 1 an invariant broke, 2 data (battle, order file, journal, replay) could not be\n"
    "read or the journal or replay not written, 3 a bad command line, 4 (--net) the other player left before\n"
    "the end.\n";

int Usage(const char* pszWhy)
{
    return cmdline::Usage("vellgard-battle", USAGE, pszWhy, BATTLE_RUNNER_BAD_COMMAND_LINE);
}

using cmdline::ParseInt;

// Every check after every so many frames (and after the last); the frame and draw counters after every
// frame. The full checks walk the whole battle, so checking every frame would time the checks more
// than the battle; --check-every 1 asks for them after every frame.
constexpr long long DEFAULT_CHECK_EVERY = 10;

// The formation set the computer's deployment draws from in the sample data.
constexpr const char* SAMPLE_FORMATION_SET = "data\\cmn\\cmn_data_DefaultFormationLists.fed";


// The command line's battle arguments.
struct SBattleArgs
{
    std::string strScenario, strField, strOrders, strJournalOut, strJournalIn, strDescription, strNet, strHashLog, strReplay,
        strRecord;
    long long nPort = 0;
    bool bResult = false;
    bool bPlanStats = false;
    bool bNetStats = false;
    // --computer-armies: a description's or a replay's battle with every army the computer's.
    bool bComputerArmies = false;
    // --seed FIRST-LAST (campaign battles): one battle per seed in turn; nSeed is the first.
    long long nLastSeed = -1;
    long long nSeed = -1, nFrames = -1, nHashEvery = 1, nCheckEvery = DEFAULT_CHECK_EVERY, nCampaign = -1, nArmyA = -1,
              nArmyB = -1, nAIMode = -1, nTraceEvery = 0, nTraceFrom = 0;
};

// --net host [--port P] or --net join ADDRESS:PORT: the command of one peer of a network battle
// (NetBattle.h), its hash log opened (closed by the caller). BATTLE_RUNNER_DONE, or the usage's code.
int MakeNetCommand(const SBattleArgs& a, SNetBattleCommand& command)
{
    command.nFrames = a.nFrames < 0 ? CBattleRunner::WHOLE_BATTLE_FRAME_LIMIT : static_cast<int32_t>(a.nFrames);
    command.nPort = static_cast<uint16_t>(a.nPort);
    if (a.strNet != "host")
    {
        const size_t nColon = a.strNet.rfind(':');
        long long nJoinPort = 0;
        if (nColon == std::string::npos || !ParseInt(a.strNet.substr(nColon + 1).c_str(), 1, 65535, nJoinPort))
            return Usage("--net takes host, or join with ADDRESS:PORT");
        command.bHost = false;
        command.strAddress = a.strNet.substr(0, nColon);
        command.nPort = static_cast<uint16_t>(nJoinPort);
    }
    if (const char* pszPlant = std::getenv("VELLGARD_NET_PLANT_DESYNC"))
        command.nPlantDrawAfterFrame = static_cast<int32_t>(std::strtol(pszPlant, nullptr, 10));
    // Tests only, on both peers alike: army A loses every division after frame F ("A:F").
    if (const char* pszDefeat = std::getenv("VELLGARD_NET_DEFEAT_ARMY"))
    {
        char* pszEnd = nullptr;
        command.nDefeatArmy = static_cast<int32_t>(std::strtol(pszDefeat, &pszEnd, 10));
        if (pszEnd != nullptr && *pszEnd == ':')
            command.nDefeatAfterFrame = static_cast<int32_t>(std::strtol(pszEnd + 1, nullptr, 10));
    }
    std::FILE* pLog = a.strHashLog.empty() ? nullptr : std::fopen(a.strHashLog.c_str(), "w");
    if (!a.strHashLog.empty() && pLog == nullptr)
        return Usage(("cannot write " + a.strHashLog).c_str());
    command.pHashLog = pLog;
    command.bStats = a.bNetStats;
    return BATTLE_RUNNER_DONE;
}

// The wrapper runs by formation type over the battles of a run.
using SPlanTotals = std::map<int32_t, long long>;

// After a run of campaign battles: the wrapper runs of all of them by type, and which planned types the
// computer's deployment may draw from the sample set were not played ("none" when every one was).
void PrintPlanTotals(const SPlanTotals& totals)
{
    std::printf("plan runs in all:");
    for (const auto& [nType, nRuns] : totals)
        std::printf(" %d:%lld", nType, nRuns);
    std::printf("\n");
    CFormationSet formations;
    if (!formations.Load(SAMPLE_FORMATION_SET))
    {
        std::fprintf(stderr, "vellgard-battle: warning: %s could not be read: the sample set's types are not listed\n",
                     SAMPLE_FORMATION_SET);
        return;
    }
    const std::set<int32_t> drawn = PLAN_GetDrawnPlannedTypes(formations.GetArmyFormations());
    int nPlayed = 0;
    std::string strMissing;
    for (int32_t nType : drawn)
        if (totals.count(nType) != 0)
            ++nPlayed;
        else
        {
            strMissing += ' ';
            strMissing += std::to_string(nType);
        }
    std::printf("planned types of the sample set played: %d of %zu; not played:%s\n", nPlayed, drawn.size(),
                strMissing.empty() ? " none" : strMissing.c_str());
}

// One battle of the command line's arguments (a whole battle, a scenario, a campaign battle or a
// description) from its set-up to its last line: the runner's exit code.
int RunBattle(const SBattleArgs& a, SPlanTotals* pTotals = nullptr)
{
    SArmyScenarioShape shape;
    BATTLE_GetArmyScenarioShape(a.strScenario, shape);
    // The campaign whose persons lead the armies of a campaign battle: made first, so that it outlives
    // the battle.
    CCampaignRunner campaign;
    // The campaign a written menu battle or its replay names (its persons' base cities): it outlives
    // the persons (the description's and the replay's, made after it).
    std::unique_ptr<CCampaignData> descriptionCampaign;
    // A description file's persons: made first too, deleted after the battle.
    struct SDescription
    {
        CBattleInfo info;
        ~SDescription() { info.ClearArmyPersons(); }
    } description;
    // A replay played, or the replay recorded: it outlives the battle too.
    CReplayBttlData replay;
    CBattleRunner runner;
    std::string strError;
    // A network battle's peer opens its session before the battle is built: the host prints its port at
    // once, and the joiner builds his battle while the host builds its own. (It goes before the runner.)
    SNetBattleCommand netCommand;
    struct SNetLog
    {
        std::FILE*& pLog;
        ~SNetLog()
        {
            if (pLog != nullptr)
                std::fclose(pLog);
        }
    } netLog{netCommand.pHashLog};
    NetBattlePeerPtr pNet;
    if (!a.strNet.empty())
    {
        if (const int nNet = MakeNetCommand(a, netCommand); nNet != BATTLE_RUNNER_DONE)
            return nNet;
        pNet = BATTLE_OpenNetworkBattle(netCommand, strError);
        if (!pNet)
        {
            std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
    }
    int nSetUp = BATTLE_RUNNER_DONE;
    if (!a.strReplay.empty())
    {
        // A campaign battle's replay fights with the campaign it carries, a menu battle's with the
        // campaign its description names, as a written description does.
        if (!replay.Load(a.strReplay.c_str(), &strError) ||
            !CAMPAIGN_BindReplayCampaign(replay, descriptionCampaign, strError))
            nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
        else if (a.bComputerArmies)
        {
            const int32_t nSeed = a.nSeed > 0 ? static_cast<int32_t>(a.nSeed) : replay.m_nSeed;
            nSetUp = runner.SetUpReplayByComputer(replay, static_cast<uint32_t>(nSeed), strError);
        }
        else
            nSetUp = runner.SetUpReplay(replay, strError);
        if (nSetUp == BATTLE_RUNNER_DONE && !runner.CheckSubCommanders(strError))
            nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
    }
    else if (!a.strDescription.empty())
    {
        runner.SetRecord(a.strRecord.empty() ? nullptr : &replay);
        nSetUp = CBattleRunner::ReadDescription(a.strDescription, description.info, strError);
        if (nSetUp == BATTLE_RUNNER_DONE &&
            !CAMPAIGN_BindDescriptionCampaign(description.info, descriptionCampaign, strError))
            nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
        // A network battle is one (its replay says so). The host is the player of slot 0 and the joiner of
        // slot 1, as the runner's lockstep gives them: a human army of the other slot is the other
        // player's, built from the formation lists his deployment sent ("…Multiplay_OpponentWithArmyID%d
        // FormationLists.fed" in the game folder).
        if (!a.strNet.empty())
        {
            description.info.m_nBattleKind = CReplayBttlData::NETWORK_BATTLE_KIND;
            runner.GetSession().SetLocalPlayerSlot(netCommand.bHost ? 0 : 1);
        }
        if (a.bComputerArmies)
            CBattleRunner::MakeEveryArmyComputer(description.info);
        if (nSetUp == BATTLE_RUNNER_DONE)
            nSetUp = runner.SetUpFromDescription(description.info, static_cast<uint32_t>(a.nSeed), strError);
        if (nSetUp == BATTLE_RUNNER_DONE && !runner.CheckSubCommanders(strError))
            nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
    }
    else if (a.nCampaign < 0 && !a.strField.empty())
        nSetUp = runner.SetUpWholeBattle(shape, a.strField, static_cast<uint32_t>(a.nSeed), strError);
    else if (a.nCampaign < 0)
        nSetUp = runner.SetUp(a.strScenario, static_cast<uint32_t>(a.nSeed), strError);
    else if (!campaign.Load(CAMPAIGN_MASTER_LIST_FILE, static_cast<int32_t>(a.nCampaign), static_cast<uint32_t>(a.nSeed),
                            strError))
        nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
    else
    {
        // The pair's battle as the game describes it, built by the runner (the armies keep nothing of the
        // description; the campaign outlives the battle).
        CBattleInfo info;
        nSetUp = CAMPAIGN_DescribePairBattle(*campaign.GetCampaign(), static_cast<int32_t>(a.nArmyA),
                                             static_cast<int32_t>(a.nArmyB), campaign.GetRandomStreams(),
                                             info, strError)
                     ? runner.SetUpFromDescription(info, static_cast<uint32_t>(a.nSeed), strError)
                     : BATTLE_RUNNER_DATA_UNREADABLE;
        if (nSetUp == BATTLE_RUNNER_DONE && !runner.CheckSubCommanders(strError))
            nSetUp = BATTLE_RUNNER_DATA_UNREADABLE;
        runner.SetResultsDate(campaign.GetCampaign()->GetDate().GetYear());
        // Each battle army by its world army: the one its general leads.
        for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            for (const CWorldArmy* pWorld : campaign.GetCampaign()->GetWorldArmies())
                if (pWorld != nullptr && pArmy->GetGeneral() != nullptr && pWorld->GetLeader() == pArmy->GetGeneral())
                {
                    runner.SetArmyLabel(pArmy->GetArmyId(), "world army " + std::to_string(pWorld->m_nId));
                    break;
                }
    }
    if (nSetUp == BATTLE_RUNNER_BAD_COMMAND_LINE)
        return Usage(strError.c_str());
    if (nSetUp != BATTLE_RUNNER_DONE)
    {
        std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
        return nSetUp;
    }
    // A field whose terrain objects could not all be made is fought without them: said, not silent.
    if (const std::string& strLeftOut = runner.GetSession().GetBattlefield().GetTerrainObjectProblem();
        !strLeftOut.empty())
    {
        std::fprintf(stderr, "vellgard-battle: warning: %s\n", strLeftOut.c_str());
        WLIB_Log(WLIB_LOG_WARNING, "vellgard-battle: %s\n", strLeftOut.c_str());
    }
    if (a.nAIMode >= 0)
        for (CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            if (pArmy != nullptr)
                pArmy->SetAIMode(static_cast<int32_t>(a.nAIMode));
    // The orders' source: the player's orders of a file, or a journal replayed in their place.
    int nOrders = BATTLE_RUNNER_DONE;
    if (!a.strOrders.empty())
    {
        COrderInformationList orders;
        nOrders = CBattleRunner::ReadPlayerOrders(a.strOrders, orders, strError);
        runner.SetPlayerOrders(orders);
    }
    else if (!a.strJournalIn.empty())
    {
        CBattleJournal journal;
        nOrders = CBattleRunner::ReadJournal(a.strJournalIn, journal, strError);
        runner.ReplayJournal(journal);
    }
    if (nOrders != BATTLE_RUNNER_DONE)
    {
        std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
        return nOrders;
    }
    runner.SetCheckEvery(static_cast<int32_t>(a.nCheckEvery));
    runner.SetArmyTrace(static_cast<int32_t>(a.nTraceEvery), static_cast<int32_t>(a.nTraceFrom));
    int nResult = BATTLE_RUNNER_DONE;
    if (!a.strNet.empty())
    {
        COrderInformationList orders;
        if (!a.strOrders.empty() && CBattleRunner::ReadPlayerOrders(a.strOrders, orders, strError) != BATTLE_RUNNER_DONE)
            return Usage(strError.c_str());
        nResult = BATTLE_RunNetworkBattle(*pNet, runner, orders, strError);
        if (nResult != BATTLE_RUNNER_DONE)
            std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
    }
    else
    {
        nResult = runner.Run(static_cast<int32_t>(a.nFrames), static_cast<int32_t>(a.nHashEvery), stdout, strError);
        if (a.bResult && nResult == BATTLE_RUNNER_DONE && runner.IsWholeBattle())
            std::fputs(runner.DescribeAfterBattleData().c_str(), stdout);
        if (a.bPlanStats)
            for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            {
                std::printf("plan runs army %d:", pArmy->GetArmyId());
                for (const auto& [nType, nRuns] : pArmy->GetPlanRuns())
                {
                    std::printf(" %d:%lld", nType, static_cast<long long>(nRuns));
                    if (pTotals != nullptr)
                        (*pTotals)[nType] += nRuns;
                }
                std::printf("\n");
            }
        std::fflush(stdout);
        if (nResult != BATTLE_RUNNER_DONE)
            std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
    }
    // The journal of the run, also of one an invariant ended (to replay what broke it).
    for (const auto& [strOut, bJournal] : {std::pair{a.strJournalOut, true}, std::pair{a.strRecord, false}})
    {
        std::string strWriteError;
        if (!strOut.empty() &&
            (bJournal ? runner.WriteJournal(strOut, strWriteError) : runner.WriteReplay(strOut, strWriteError)) !=
                BATTLE_RUNNER_DONE)
        {
            std::fprintf(stderr, "vellgard-battle: %s\n", strWriteError.c_str());
            if (nResult == BATTLE_RUNNER_DONE)
                nResult = BATTLE_RUNNER_DATA_UNREADABLE;
        }
    }
    return nResult;
}
} // namespace

int main(int argc, char** argv)
{
    // The runner reports on standard error and runs inside a game folder, whose result.txt is the
    // game's: it writes a log only when VELLGARD_LOG_LEVEL asks for one.
    if (!std::getenv("VELLGARD_LOG_LEVEL"))
        WLIB_SetLogThreshold(UINT_MAX);
    SBattleArgs args;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))
        {
            std::fputs(USAGE, stdout);
            return BATTLE_RUNNER_DONE;
        }
        if (!std::strcmp(a, "--scenario"))
            ok = v && (args.strScenario = v, true);
        else if (!std::strcmp(a, "--field"))
            ok = v && *v != '\0' && (args.strField = v, true);
        else if (!std::strcmp(a, "--campaign"))
            ok = ParseInt(v, 0, INT32_MAX, args.nCampaign);
        else if (!std::strcmp(a, "--armies"))
        {
            const char* pComma = v ? std::strchr(v, ',') : nullptr;
            ok = pComma && ParseInt(std::string(v, pComma).c_str(), 0, INT32_MAX, args.nArmyA) &&
                 ParseInt(pComma + 1, 0, INT32_MAX, args.nArmyB);
        }
        else if (!std::strcmp(a, "--seed"))
        {
            // N, or a range FIRST-LAST of campaign battles.
            const char* pDash = v ? std::strchr(v, '-') : nullptr;
            if (pDash == nullptr)
                ok = ParseInt(v, 0, UINT32_MAX, args.nSeed);
            else
                ok = ParseInt(std::string(v, pDash).c_str(), 0, UINT32_MAX, args.nSeed) &&
                     ParseInt(pDash + 1, 0, UINT32_MAX, args.nLastSeed) && args.nLastSeed >= args.nSeed;
        }
        else if (!std::strcmp(a, "--frames"))
            ok = ParseInt(v, 0, INT32_MAX - 1, args.nFrames);
        else if (!std::strcmp(a, "--hash-every"))
            ok = ParseInt(v, 1, INT32_MAX, args.nHashEvery);
        else if (!std::strcmp(a, "--check-every"))
            ok = ParseInt(v, 1, INT32_MAX, args.nCheckEvery);
        else if (!std::strcmp(a, "--army-trace"))
        {
            const char* pComma = v ? std::strchr(v, ',') : nullptr;
            ok = pComma && ParseInt(std::string(v, pComma).c_str(), 1, INT32_MAX, args.nTraceEvery) &&
                 ParseInt(pComma + 1, 0, INT32_MAX, args.nTraceFrom);
        }
        else if (!std::strcmp(a, "--ai-mode"))
            ok = ParseInt(v, 0, 3, args.nAIMode);
        else if (!std::strcmp(a, "--orders"))
            ok = v && *v != '\0' && (args.strOrders = v, true);
        else if (!std::strcmp(a, "--journal-out"))
            ok = v && *v != '\0' && (args.strJournalOut = v, true);
        else if (!std::strcmp(a, "--journal-in"))
            ok = v && *v != '\0' && (args.strJournalIn = v, true);
        else if (!std::strcmp(a, "--description"))
            ok = v && *v != '\0' && (args.strDescription = v, true);
        else if (!std::strcmp(a, "--replay"))
            ok = v && *v != '\0' && (args.strReplay = v, true);
        else if (!std::strcmp(a, "--record"))
            ok = v && *v != '\0' && (args.strRecord = v, true);
        else if (!std::strcmp(a, "--net")) // host, or join ADDRESS:PORT
        {
            ok = v && (!std::strcmp(v, "host") || (!std::strcmp(v, "join") && i + 2 < argc));
            if (ok)
                args.strNet = !std::strcmp(v, "host") ? "host" : argv[++i + 1];
        }
        else if (!std::strcmp(a, "--port"))
            ok = ParseInt(v, 0, 65535, args.nPort);
        else if (!std::strcmp(a, "--hash-log"))
            ok = v && *v != '\0' && (args.strHashLog = v, true);
        else if (!std::strcmp(a, "--plan-stats"))
        {
            args.bPlanStats = true;
            continue;
        }
        else if (!std::strcmp(a, "--net-stats"))
        {
            args.bNetStats = true;
            continue;
        }
        else if (!std::strcmp(a, "--result"))
        {
            args.bResult = true;
            continue;
        }
        else if (!std::strcmp(a, "--computer-armies"))
        {
            args.bComputerArmies = true;
            continue;
        }
        else
            return Usage((std::string("unknown argument ") + a).c_str());
        if (!ok)
            return Usage((std::string("bad or missing value for ") + a).c_str());
        ++i;
    }
    if (args.nCampaign >= 0 && !args.strScenario.empty())
        return Usage("--campaign and --scenario exclude each other");
    if (!args.strDescription.empty() && (args.nCampaign >= 0 || !args.strScenario.empty() || !args.strField.empty()))
        return Usage("--description excludes --scenario, --campaign and --field");
    if (args.nArmyA >= 0 && args.nCampaign < 0)
        return Usage("--armies needs --campaign");
    if (!args.strOrders.empty() && !args.strJournalIn.empty())
        return Usage("--orders and --journal-in exclude each other (a replay takes its orders from the journal)");
    if (!args.strReplay.empty() &&
        (args.nCampaign >= 0 || !args.strScenario.empty() || !args.strDescription.empty() || !args.strField.empty() ||
         !args.strOrders.empty() || !args.strJournalIn.empty() || !args.strRecord.empty()))
        return Usage("--replay takes the battle and its orders from the replay alone");
    if (!args.strRecord.empty() && args.strDescription.empty())
        return Usage("--record needs --description");
    if (args.bComputerArmies && args.strDescription.empty() && args.strReplay.empty())
        return Usage("--computer-armies needs --description or --replay");
    if (args.bComputerArmies && !args.strNet.empty())
        return Usage("--computer-armies and --net exclude each other");
    if (!args.strReplay.empty() && args.nSeed < 0)
        args.nSeed = 0; // the replay's own seed is used
    SArmyScenarioShape shape;
    const bool bMixed = args.strScenario == BATTLE_PLANS_MIXED;
    const bool bWholeBattle = args.nCampaign >= 0 || !args.strDescription.empty() || !args.strReplay.empty() || bMixed ||
                              BATTLE_GetArmyScenarioShape(args.strScenario, shape);
    if (!args.strField.empty() && !bMixed && !BATTLE_GetArmyScenarioShape(args.strScenario, shape))
        return Usage("--field needs a whole battle scenario (duel, lines, four-armies, plans:TYPE)");
    if (bMixed && (!args.strOrders.empty() || !args.strJournalOut.empty() || !args.strJournalIn.empty() ||
                   !args.strNet.empty()))
        return Usage("plans:mixed runs one battle per type: it takes no --orders, --journal-out, --journal-in or --net");
    if ((args.strScenario.empty() && args.nCampaign < 0 && args.strDescription.empty() && args.strReplay.empty()) || args.nSeed < 0 || (args.nFrames < 0 && !bWholeBattle))
        return Usage("--scenario, --seed and --frames are required (--frames is a cap for whole battles)");

    if (bMixed)
    {
        // One whole battle per planned type in turn, each under its header line; the first that fails
        // ends the run with its exit code.
        for (const std::string& strName : BATTLE_GetMixedPlanScenarios())
        {
            std::printf("scenario %s\n", strName.c_str());
            std::fflush(stdout);
            SBattleArgs one = args;
            one.strScenario = strName;
            const int nResult = RunBattle(one);
            if (nResult != BATTLE_RUNNER_DONE)
                return nResult;
        }
        return BATTLE_RUNNER_DONE;
    }
    if (args.nLastSeed >= 0)
    {
        // One campaign battle per seed in turn, each under its header line; the first that fails ends the
        // run with its exit code; with --plan-stats the run's totals follow.
        if (args.nCampaign < 0)
            return Usage("a range of seeds takes a campaign battle (--campaign)");
        if (!args.strOrders.empty() || !args.strJournalOut.empty() || !args.strJournalIn.empty())
            return Usage("a range of seeds takes no orders or journal");
        SPlanTotals totals;
        for (long long nSeed = args.nSeed; nSeed <= args.nLastSeed; ++nSeed)
        {
            std::printf("seed %lld\n", nSeed);
            std::fflush(stdout);
            SBattleArgs one = args;
            one.nSeed = nSeed;
            one.nLastSeed = -1;
            const int nResult = RunBattle(one, &totals);
            if (nResult != BATTLE_RUNNER_DONE)
                return nResult;
        }
        if (args.bPlanStats)
            PrintPlanTotals(totals);
        std::fflush(stdout);
        return BATTLE_RUNNER_DONE;
    }
    return RunBattle(args);
}
