// vellgard-battle: runs a battle headless inside a game folder.
//
//   vellgard-battle --scenario NAME --seed N --frames F [--hash-every K]
//   vellgard-battle --help
//
// Seeds the battle's counted random stream 0 with N, builds the built-in scenario NAME (CBattleRunner:
// "empty", or "field:FIELD" for the battlefield data\bttl3d\terrain\FIELD.ted of the game folder), prints the report of the set-up ("frame 0 ...") and runs F battle frames, checking the
// invariants after every frame and printing one line every K frames (default 1: every frame) and after
// the last: the frame, the figures alive per army, stream 0's draws and the battle's 64-bit state hash.
// --campaign ID (armies from a sample campaign) is accepted but not built yet: it ends with exit code 3.
//
// The runner writes no result.txt unless VELLGARD_LOG_LEVEL is set (then at that threshold).
//
// Exit codes: 0 done (and --help); 1 an invariant broke (the message names it and the frame); 2 a
// scenario's data could not be read; 3 a bad command line.
#include "../common/CommandLine.h"
#include "base/wlib_sys.h"
#include "battle/BattleRunner.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const char* const USAGE =
    "usage: vellgard-battle --scenario NAME --seed N --frames F [--hash-every K]\n"
    "       vellgard-battle --help\n"
    "Builds the built-in scenario NAME (empty, walk, melee, or field:FIELD for "
    "data\\bttl3d\\terrain\\FIELD.ted) with\n"
    "stream 0 seeded with N, runs F battle frames headless\n"
    "and prints the set-up's line and one line every K frames (default 1) and after the last: frame,\n"
    "figures alive per army, stream-0 draws, state hash. --campaign ID (armies from a sample campaign) is\n"
    "not built yet.\n"
    "Exit codes: 0 done, 1 an invariant broke, 2 data could not be read, 3 a bad command line.\n";

int Usage(const char* pszWhy)
{
    return cmdline::Usage("vellgard-battle", USAGE, pszWhy, BATTLE_RUNNER_BAD_COMMAND_LINE);
}

using cmdline::ParseInt;

} // namespace

int main(int argc, char** argv)
{
    // The runner reports on standard error and runs inside a game folder, whose result.txt is the
    // game's: it writes a log only when VELLGARD_LOG_LEVEL asks for one.
    if (!std::getenv("VELLGARD_LOG_LEVEL"))
        WLIB_SetLogThreshold(UINT_MAX);
    std::string strScenario;
    long long nSeed = -1, nFrames = -1, nHashEvery = 1, nCampaign = -1;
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
            ok = v && (strScenario = v, true);
        else if (!std::strcmp(a, "--campaign"))
            ok = ParseInt(v, 0, INT32_MAX, nCampaign);
        else if (!std::strcmp(a, "--seed"))
            ok = ParseInt(v, 0, UINT32_MAX, nSeed);
        else if (!std::strcmp(a, "--frames"))
            ok = ParseInt(v, 0, INT32_MAX - 1, nFrames);
        else if (!std::strcmp(a, "--hash-every"))
            ok = ParseInt(v, 1, INT32_MAX, nHashEvery);
        else
            return Usage((std::string("unknown argument ") + a).c_str());
        if (!ok)
            return Usage((std::string("bad or missing value for ") + a).c_str());
        ++i;
    }
    if (nCampaign >= 0)
        return Usage("--campaign: armies from a sample campaign are not built yet");
    if (strScenario.empty() || nSeed < 0 || nFrames < 0)
        return Usage("--scenario, --seed and --frames are required");

    CBattleRunner runner;
    std::string strError;
    const int nSetUp = runner.SetUp(strScenario, static_cast<uint32_t>(nSeed), strError);
    if (nSetUp == BATTLE_RUNNER_BAD_COMMAND_LINE)
        return Usage(strError.c_str());
    if (nSetUp != BATTLE_RUNNER_DONE)
    {
        std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
        return nSetUp;
    }
    const int nResult =
        runner.Run(static_cast<int32_t>(nFrames), static_cast<int32_t>(nHashEvery), stdout, strError);
    std::fflush(stdout);
    if (nResult != BATTLE_RUNNER_DONE)
        std::fprintf(stderr, "vellgard-battle: %s\n", strError.c_str());
    return nResult;
}
