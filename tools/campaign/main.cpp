// vellgard-campaign: runs a campaign headless inside a game folder.
//
//   vellgard-campaign --campaign ID --seed N --months M [--save FILE] [--save-month K] [--steps S]
//                     [--list FILE] [--observer] [--roundtrip] [--player NATION] [--force]
//                     [--answer accept|refuse|seeded]
//
// Seeds the counted random stream 0 (of the runner's own set) with N, loads campaign ID from the master
// list of campaign starts (or --list FILE) and prepares its geography, runs M turns of S monthly steps
// each (default 1; the turn is the world map's, docs/campaign-turn.md) and prints one line per turn:
// the date, the numbers of nations, cities, persons and world armies, the stream-0 draw count and a
// hash of the campaign's bytes. --save writes the campaign (as a campaign list file) after turn K
// (--save-month) or, without it, after the last turn. --observer makes no nation the player's (the
// computer runs them all; the same as --player -1); --player makes that nation the player's (without
// either option the campaign's own player nation stays); what the computer nations put to the player
// is answered by --answer (accept, the default; refuse; seeded: one draw per answer from a generator of
// its own seeded with the run's seed, apart from stream 0); --force lets the computer rules act on the player's nation like on any other.
// --roundtrip checks at every new year that writing, reading and writing the campaign gives the same
// bytes. The strict checks run after every monthly step.
//
// Exit codes: 0 done; 1 an invariant broke (the message names it); 2 the campaign could not be read
// (the message names the record, version or count that failed) or saved; 3 a bad command line.
#include "campaign/CampaignRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

int Usage(const char* pszWhy)
{
    std::fprintf(stderr, "vellgard-campaign: %s\n", pszWhy);
    std::fprintf(stderr, "usage: vellgard-campaign --campaign ID --seed N --months M [--save FILE] "
                         "[--save-month K] [--steps S] [--list FILE] [--observer] [--roundtrip] "
                         "[--player NATION] [--force] [--answer accept|refuse|seeded]\n");
    return 3;
}

bool ParseInt(const char* psz, long long lo, long long hi, long long& out)
{
    if (!psz || !*psz)
        return false;
    char* pEnd = nullptr;
    const long long v = std::strtoll(psz, &pEnd, 10);
    if (*pEnd != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long long nCampaign = -1, nSeed = -1, nMonths = -1, nSaveMonth = -1, nSteps = 1;
    std::string strSave;
    bool bObserver = false, bRoundTrip = false;
    std::string strList = CAMPAIGN_MASTER_LIST_FILE;
    long long nPlayer = -2; // -2: the campaign's own
    bool bForce = false;
    std::string strAnswer = "accept";
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (!std::strcmp(a, "--campaign"))
            ok = ParseInt(v, 0, INT32_MAX, nCampaign);
        else if (!std::strcmp(a, "--seed"))
            ok = ParseInt(v, 0, UINT32_MAX, nSeed);
        else if (!std::strcmp(a, "--months"))
            ok = ParseInt(v, 0, 1000000, nMonths);
        else if (!std::strcmp(a, "--save-month"))
            ok = ParseInt(v, 0, 1000000, nSaveMonth);
        else if (!std::strcmp(a, "--steps"))
            ok = ParseInt(v, 1, 12, nSteps);
        else if (!std::strcmp(a, "--save"))
            ok = v && (strSave = v, true);
        else if (!std::strcmp(a, "--list"))
            ok = v && (strList = v, true);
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
    if (nCampaign < 0 || nSeed < 0 || nMonths < 0)
        return Usage("--campaign, --seed and --months are required");
    if (nSaveMonth >= 0 && strSave.empty())
        return Usage("--save-month needs --save");
    if (nSaveMonth > nMonths)
        return Usage("--save-month lies after the last month");
    if (nSaveMonth < 0)
        nSaveMonth = nMonths;

    CCampaignRunner runner;
    runner.SetStepsPerTurn(static_cast<int32_t>(nSteps));
    std::string strError;
    if (!runner.Load(strList.c_str(), static_cast<int32_t>(nCampaign), static_cast<uint32_t>(nSeed), strError))
    {
        std::fprintf(stderr, "vellgard-campaign: %s\n", strError.c_str());
        return 2;
    }
    if (bObserver)
        runner.SetObserverMode();
    else if (nPlayer != -2)
        runner.SetPlayerNation(static_cast<int32_t>(nPlayer));
    runner.SetRoundTripEachYear(bRoundTrip);
    runner.SetForce(bForce);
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
    if (nSaveMonth == 0 && !save())
        return 2;
    for (long long m = 1; m <= nMonths; ++m)
    {
        SCampaignTurnReport report;
        const bool ok = runner.RunTurn(report, strError);
        std::printf("%s\n", report.ToString().c_str());
        std::fflush(stdout);
        if (!ok)
        {
            std::fprintf(stderr, "vellgard-campaign: invariant broken in month %lld: %s\n", m, strError.c_str());
            return 1;
        }
        if (m == nSaveMonth && !save())
            return 2;
    }
    return 0;
}
