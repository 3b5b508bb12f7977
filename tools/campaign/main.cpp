// vellgard-campaign: runs a campaign headless inside a game folder.
//
//   vellgard-campaign (--campaign ID | --generate CITIES,NATIONS) --seed N --turns T [--save FILE]
//                     [--save-turn K] [--steps S] [--list FILE] [--observer] [--roundtrip]
//                     [--player NATION] [--force] [--answer accept|refuse|seeded] [--map-data]
//                     [--movement] [--engagements] [--world-steps | --no-world-steps] [--events]
//   vellgard-campaign --help
//
// Seeds the counted random stream 0 (of the runner's own set) with N, loads campaign ID from the master
// list of campaign starts (or --list FILE) or builds the generated campaign of CITIES cities and NATIONS
// nations in memory (campaign/CampaignGenerator.h; 1..480 cities, 1..CITIES nations), prepares its
// geography, runs T turns of S monthly steps each (default 1, so a turn is a month; the turn is the
// world map's, docs/campaign-turn.md) and prints one line per turn ("month <turn> ..."): the date, the
// numbers of nations, cities, persons and world armies, the stream-0 draw count and a hash of the
// campaign's bytes. --save writes the campaign (as a campaign list file) after turn K (--save-turn) or,
// without it, after the last turn. --months and --save-month are the older names of --turns and
// --save-turn: they still work, with a note on standard error. --observer makes no nation the player's
// (the computer runs them all; the same as --player -1); --player makes that nation the player's
// (without either option the campaign's own player nation stays); what the world map would ask the
// player (the computer nations' offers, a nation joining his, event options, marriage offers, visitors)
// is answered by --answer (accept, the default; refuse; seeded: one draw per answer from a generator of
// its own seeded with the run's seed, apart from stream 0); --force lets the computer rules act on the
// player's nation like on any other. --roundtrip checks at every new year that writing, reading and
// writing the campaign gives the same bytes. The strict checks run after every monthly step.
//
// The turn is the world map's whole turn by default: every world-map step is on (migration, nations
// joining and annexation, the capitals' armies and broken treaties, the visitors and the jobless, route
// planning and army movement, the engagements after each step of a walking army, the reactions to
// foreign armies, the influence map's update, the world events with the event database of the game
// folder, the yearly ranking), and a campaign of the list gets its map data as --map-data sets it up (a
// generated campaign keeps the costs of its own grid). After each turn's line come a line
// "engagements N field F siege S garrison G fallen C fleet L" (their number and kinds; G: the sieges in
// which a garrison fought; C: cities taken without a battle), a line "ranking date Y/M CRITERION nations
// A B C" after a turn that ranked the nations, and a line "events <turn> drawn D shown S" (the events
// that fired, and the events, notices, offers and visitors put to the player); the run ends with a line
// "world steps: ..." summing up the migration, joining, annexations, cities changed and capital armies.
// --no-world-steps turns every world-map step off: the turn lines alone (the golden lines).
// Naming steps runs those alone (tracing one step at a time), each with its own lines as above:
// --world-steps the steps that need no army movement (migration, joining, capital armies, influence, the
// yearly ranking; with the map data), --movement route planning and army movement (cities share their
// supplies along the supply paths, new armies get their care; docs/campaign-world-army-routes.md; on the
// default grid, where every cell costs 253 points and a turn gives 15, no army can take a step, so it
// belongs with --map-data), --engagements the engagements (with --movement), --events the campaign's
// life (the world events, the visitors and the jobless, the reactions to foreign armies).
// --map-data sets up the campaign map's data from the game folder before the first turn (grids, highway
// graphs, cost tables and trade paths, terrain types, harbours; docs/world-map-data.md), reading its
// caches or computing and writing them, so that the rules get the map's travel costs and trade routes;
// without it (and with --no-world-steps) the campaign keeps the geography of its own default grid.
// A turn in which the player's nation is lost prints "campaign ended" and the run stops there (exit
// code 0).
//
// The runner writes no result.txt unless VELLGARD_LOG_LEVEL is set (then at that threshold).
//
// What the run goes without it says on standard error (and in the log): an event database that is
// missing or damaged ("vellgard-campaign: warning: ...: the campaign plays without world events").
// A start removes the temporaries an earlier run's --save left when it was killed mid-write.
//
// Exit codes: 0 done (and --help); 1 an invariant broke (the message names it); 2 the campaign could
// not be read (the message names the record, version or count that failed; for a campaign id the list
// does not hold, the ids it holds), the game folder lacks data a campaign of a list needs (the message
// names the missing files: the persons' name lists of data\cmn), its map data could not be set up (the message names the missing
// file), it holds no nation --player names (the message lists its nations), or it could not be saved
// (the message names the system's reason: "no space left on the device"); 3 a bad command line (also
// an empty --save name).
#include "../common/CommandLine.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/CampaignRunner.h"
#include "campaign/WorldMapData.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <climits>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const char* const USAGE =
    "usage: vellgard-campaign (--campaign ID | --generate CITIES,NATIONS) --seed N --turns T [--save FILE]\n"
    "                         [--save-turn K] [--steps S] [--list FILE] [--observer] [--roundtrip]\n"
    "                         [--player NATION] [--force] [--answer accept|refuse|seeded] [--map-data]\n"
    "                         [--movement] [--engagements] [--world-steps | --no-world-steps] [--events]\n"
    "       vellgard-campaign --help\n"
    "Runs campaign ID of the master list (or --list FILE), or a campaign generated in memory with CITIES\n"
    "cities (1..480) shared by NATIONS nations (1..CITIES), headless for T turns of S monthly steps each\n"
    "(default 1) and prints one line per turn (docs/tools.md names the sample campaigns' ids).\n"
    "--months and --save-month are the older names of --turns and --save-turn.\n"
    "A turn is the world map's whole turn: every world-map step (migration, joining, capital armies,\n"
    "visitors, movement, engagements, foreign armies, influence, events, the yearly ranking), with the\n"
    "map data; --answer answers what the map would ask the player. After each turn's line come its\n"
    "line \"engagements N field F siege S garrison G fallen C fleet L\" (G: sieges in which a garrison\n"
    "fought; C: cities taken without a battle), its line \"ranking date ...\" (a turn that starts a year)\n"
    "and its line \"events T drawn D shown S\"; the run ends with a line \"world steps: ...\".\n"
    "--no-world-steps turns every world-map step off (the turn lines alone: the golden lines).\n"
    "--world-steps, --movement, --engagements and --events run those steps alone: --world-steps those\n"
    "without army movement (migration, joining, capital armies, influence, ranking), --events the world\n"
    "events, visitors and reactions to foreign armies.\n"
    "--map-data sets up the campaign map's data from the game folder before the first turn.\n"
    "Exit codes: 0 done, 1 an invariant broke, 2 the campaign or its map data could not be read or saved\n"
    "or --player names no nation of it, 3 a bad command line.\n";

int Usage(const char* pszWhy)
{
    return cmdline::Usage("vellgard-campaign", USAGE, pszWhy, 3);
}

void Deprecated(const char* pszOld, const char* pszNew)
{
    std::fprintf(stderr, "vellgard-campaign: note: %s is the older name of %s (it counts turns)\n", pszOld, pszNew);
}

using cmdline::ParseInt;

// "CITIES,NATIONS": two decimal numbers within the generator's bounds.
bool ParseSizes(const char* psz, long long& nCities, long long& nNations)
{
    if (!psz)
        return false;
    const char* pComma = std::strchr(psz, ',');
    if (!pComma)
        return false;
    const std::string strCities(psz, pComma);
    std::string strError;
    return ParseInt(strCities.c_str(), CCampaignGenerator::MIN_CITIES, CCampaignGenerator::MAX_CITIES, nCities) &&
           ParseInt(pComma + 1, 1, CCampaignGenerator::MAX_CITIES, nNations) &&
           CCampaignGenerator::CheckSizes(static_cast<int32_t>(nCities), static_cast<int32_t>(nNations), strError);
}

} // namespace

int main(int argc, char** argv)
{
    // The runner reports on standard error and runs inside a game folder, whose result.txt is the
    // game's: it writes a log only when VELLGARD_LOG_LEVEL asks for one.
    if (!std::getenv("VELLGARD_LOG_LEVEL"))
        WLIB_SetLogThreshold(UINT_MAX);
    long long nCampaign = -1, nCities = -1, nNations = -1, nSeed = -1, nTurns = -1, nSaveTurn = -1, nSteps = 1;
    std::string strSave;
    bool bObserver = false, bRoundTrip = false, bMapData = false, bMovement = false, bEngagements = false;
    bool bWorldSteps = false;
    bool bStepsNamed = false; // a step option given: those steps alone, not the whole turn
    std::string strList = CAMPAIGN_MASTER_LIST_FILE;
    long long nPlayer = -2; // -2: the campaign's own
    bool bForce = false;
    bool bEvents = false;
    std::string strAnswer = "accept";
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (!std::strcmp(a, "--map-data") || !std::strcmp(a, "--movement"))
        {
            (a[3] == 'a' ? bMapData : bMovement) = true;
            bStepsNamed = bStepsNamed || a[3] == 'o';
            continue; // no value
        }
        if (!std::strcmp(a, "--engagements"))
        {
            bEngagements = true;
            bStepsNamed = true;
            continue; // no value
        }
        if (!std::strcmp(a, "--world-steps") || !std::strcmp(a, "--no-world-steps"))
        {
            bWorldSteps = a[2] == 'w';
            bStepsNamed = true;
            continue; // no value
        }
        if (!std::strcmp(a, "--campaign"))
            ok = ParseInt(v, 0, INT32_MAX, nCampaign);
        else if (!std::strcmp(a, "--generate"))
            ok = ParseSizes(v, nCities, nNations);
        else if (!std::strcmp(a, "--seed"))
            ok = ParseInt(v, 0, UINT32_MAX, nSeed);
        else if (!std::strcmp(a, "--turns") || !std::strcmp(a, "--months"))
        {
            if (a[2] == 'm')
                Deprecated(a, "--turns");
            ok = ParseInt(v, 0, 1000000, nTurns);
        }
        else if (!std::strcmp(a, "--save-turn") || !std::strcmp(a, "--save-month"))
        {
            if (a[7] == 'm')
                Deprecated(a, "--save-turn");
            ok = ParseInt(v, 0, 1000000, nSaveTurn);
        }
        else if (!std::strcmp(a, "--steps"))
            ok = ParseInt(v, 1, 12, nSteps);
        else if (!std::strcmp(a, "--save"))
            ok = v && *v != '\0' && (strSave = v, true); // an empty name would save nothing
        else if (!std::strcmp(a, "--list"))
            ok = v && (strList = v, true);
        else if (!std::strcmp(a, "--events"))
        {
            bEvents = true;
            bStepsNamed = true;
            continue; // no value
        }
        else if (!std::strcmp(a, "--observer") || !std::strcmp(a, "--roundtrip") || !std::strcmp(a, "--force"))
        {
            (a[2] == 'o' ? bObserver : a[2] == 'r' ? bRoundTrip : bForce) = true;
            continue; // no value
        }
        else if (!std::strcmp(a, "--player"))
            ok = ParseInt(v, -1, INT32_MAX, nPlayer);
        else if (!std::strcmp(a, "--answer"))
            ok = v && (strAnswer = v, strAnswer == "accept" || strAnswer == "refuse" || strAnswer == "seeded");
        else
            return Usage((std::string("unknown argument ") + a).c_str());
        if (!ok)
            return Usage((std::string("bad or missing value for ") + a).c_str());
        ++i;
    }
    if ((nCampaign < 0) == (nCities < 0) || nSeed < 0 || nTurns < 0)
        return Usage("one of --campaign and --generate, --seed and --turns are required");
    // No step named: the whole turn.
    const bool bWholeTurn = !bStepsNamed;
    if (bWholeTurn)
        bWorldSteps = bMovement = bEngagements = bEvents = true;
    if (nSaveTurn >= 0 && strSave.empty())
        return Usage("--save-turn needs --save");
    if (nSaveTurn > nTurns)
        return Usage("--save-turn lies after the last turn");
    if (nSaveTurn < 0)
        nSaveTurn = nTurns;

    // A save of an earlier run that was killed while writing left its temporary file beside the target.
    if (!strSave.empty())
        CMyFile::RemoveStaleTemporaries(strSave.c_str());

    if (bWorldSteps && nCities < 0)
        bMapData = true; // migration and the joining weigh the map's travel costs (a generated campaign
                         // keeps the costs of its own grid)
    CCampaignRunner runner;
    // The map data's cost tables replace the campaign's own floods: the load leaves them out.
    runner.GetSession().SetWorldFromMapData(bMapData);
    runner.SetStepsPerTurn(static_cast<int32_t>(nSteps));
    // Engagements follow the steps of walking armies (the walking is switched on by its own flag).
    runner.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, bEngagements);
    std::string strError;
    // A game folder that lacks what the campaign needs would play another campaign without a word.
    if (nCities <= 0 && !CCampaignRunner::CheckGameData(strError))
    {
        std::fprintf(stderr, "vellgard-campaign: %s\n", strError.c_str());
        return 2;
    }
    const bool bMade =
        nCities > 0 ? runner.Generate(static_cast<int32_t>(nCities), static_cast<int32_t>(nNations),
                                      static_cast<uint32_t>(nSeed), strError)
                    : runner.Load(strList.c_str(), static_cast<int32_t>(nCampaign), static_cast<uint32_t>(nSeed), strError);
    if (!bMade)
    {
        std::fprintf(stderr, "vellgard-campaign: %s\n", strError.c_str());
        return 2;
    }
    if (bMapData && !runner.GetSession().SetUpMapData(std::string(), {}, &strError))
    {
        std::fprintf(stderr, "vellgard-campaign: cannot set up the map data: %s\n", strError.c_str());
        return 2;
    }
    if (bObserver)
        runner.SetObserverMode();
    else if (nPlayer != -2 && !runner.SetPlayerNation(static_cast<int32_t>(nPlayer)))
    {
        std::string strNations;
        for (const CNation* pNation : runner.GetCampaign()->GetNations())
            if (pNation)
                strNations += (strNations.empty() ? "" : ", ") + std::to_string(pNation->GetId());
        std::fprintf(stderr, "vellgard-campaign: --player %lld: the campaign has no such nation (its nations: %s)\n",
                     nPlayer, strNations.empty() ? "none" : strNations.c_str());
        return 2;
    }
    runner.SetRoundTripEachYear(bRoundTrip);
    if (bEvents)
        for (int32_t nStep : {CCampaignTurn::STEP_EVENTS, CCampaignTurn::STEP_FOREIGN_ARMIES, CCampaignTurn::STEP_VISITORS})
            runner.SetWorldStep(nStep, true);
    if (bWholeTurn)
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, true); // and any step the turn gains
    runner.SetForce(bForce);
    runner.SetWorldStepsWithoutMovement(bWorldSteps);
    runner.SetArmyMovement(bMovement);
    runner.SetOfferAnswer(strAnswer == "accept"   ? CCampaignRunner::OFFER_ACCEPT
                          : strAnswer == "refuse" ? CCampaignRunner::OFFER_REFUSE
                                                  : CCampaignRunner::OFFER_SEEDED,
                          static_cast<uint32_t>(nSeed));
    if (!runner.CheckInvariants(strError) || !runner.CheckStrict(strError))
    {
        std::fprintf(stderr, "vellgard-campaign: invariant broken after loading: %s\n", strError.c_str());
        return 1;
    }
    auto save = [&]() {
        if (strSave.empty())
            return true;
        if (runner.Save(strSave.c_str(), strError))
            return true;
        std::fprintf(stderr, "vellgard-campaign: %s\n", strError.c_str());
        return false;
    };
    if (nSaveTurn == 0 && !save())
        return 2;
    bool bEventsSaid = false;
    for (long long m = 1; m <= nTurns; ++m)
    {
        SCampaignTurnReport report;
        const bool ok = runner.RunTurn(report, strError);
        // The first turn with the events step loads the game folder's world events; without them the
        // campaign plays on, but not silently.
        if (const std::string& strWhy = runner.GetSession().GetEventDatabaseProblem(); !bEventsSaid && !strWhy.empty())
        {
            bEventsSaid = true;
            std::fprintf(stderr, "vellgard-campaign: warning: %s: the campaign plays without world events\n",
                         strWhy.c_str());
            WLIB_Log(WLIB_LOG_WARNING, "vellgard-campaign: %s: the campaign plays without world events\n",
                     strWhy.c_str());
        }
        std::printf("%s\n", report.ToString().c_str());
        if (bEngagements)
            std::printf("%s\n", report.EngagementLine().c_str());
        if (!report.strRanking.empty())
            std::printf("%s\n", report.strRanking.c_str());
        if (bEvents)
            std::printf("%s\n", report.EventsToString().c_str());
        std::fflush(stdout);
        if (!ok)
        {
            std::fprintf(stderr, "vellgard-campaign: invariant broken in turn %lld: %s\n", m, strError.c_str());
            return 1;
        }
        if (m == nSaveTurn && !save())
            return 2;
        if (report.bCampaignEnded)
        {
            std::printf("campaign ended\n");
            if (m < nSaveTurn && !save())
                return 2;
            break;
        }
    }
    if (bWorldSteps)
    {
        const SWorldCounts& c = runner.GetWorldCounts();
        std::printf("world steps: migrants %lld in %d moves, joined %d, annexations %d, cities changed %d, "
                    "capital armies %d\n",
                    static_cast<long long>(c.nMigrants), c.nMigrations, c.nJoined, c.nAnnexations, c.nCitiesChanged,
                    c.nCapitalArmies);
    }
    return 0;
}
