#include "netplay/NetBattleRun.h"

#include "netplay/Lockstep.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleRunner.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// How long a peer that found a desync keeps answering its peer before it ends.
constexpr uint32_t DESYNC_GRACE_MS = 3000;

// Whether tick nNow has reached nDue (the counter wraps).
bool HasReached(uint32_t nNow, uint32_t nDue)
{
    return static_cast<int32_t>(nNow - nDue) >= 0;
}

void WriteNewTurns(const CLockstep& lockstep, std::FILE* pLog, int32_t& nLastWritten)
{
    if (pLog == nullptr)
        return;
    for (const SLockstepTurnHash& turn : lockstep.GetTurnHashes())
        if (turn.nFrame > nLastWritten)
        {
            std::fprintf(pLog, "frame %d hash %08x draws %u\n", turn.nFrame, turn.nHash, turn.nDraws);
            nLastWritten = turn.nFrame;
        }
    std::fflush(pLog);
}
} // namespace

int NETPLAY_RunBattle(CBattleRunner& runner, CLockstep& lockstep, const COrderInformationList& orders,
                      const SNetBattleRunOptions& options, std::string& strError)
{
    CBattleSession& session = runner.GetSession();
    lockstep.BeginStart(GetTickCount());
    for (;;)
    {
        const CLockstep::EStartState eStart = lockstep.StartState(GetTickCount());
        if (eStart == CLockstep::STARTED)
            break;
        if (eStart == CLockstep::START_FAILED)
        {
            strError = "the start handshake with the other player did not complete";
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
        Sleep(2);
    }
    WLIB_Log(50, "Network battle: started at tick %u\n", GetTickCount());

    CBattleDriver& driver = runner.GetDriver();
    driver.SetOrderSource(lockstep);
    driver.SetFrameCap(options.nFrames);
    driver.SetEndWhenASideIsGone(runner.IsWholeBattle());

    std::vector<std::unique_ptr<COrderInformation>> pending;
    for (const COrderInformation* pEntry : orders)
    {
        auto pCopy = std::make_unique<COrderInformation>();
        pCopy->Copy(*pEntry);
        pending.push_back(std::move(pCopy));
    }
    size_t nNextOrder = 0;
    int32_t nLastWritten = -1;
    uint32_t nNextFrameTick = GetTickCount();
    bool bPlanted = false;
    // The measures: processor time when the caller gives a clock for it.
    SNetBattleRunStats* pStats = options.pfnProcessorMicros != nullptr ? options.pStats : nullptr;
    const auto micros = [&] { return pStats != nullptr ? options.pfnProcessorMicros() : 0.0; };
    double dBoundaryPacing = 0.0;
    double dOtherPacing = 0.0;
    int32_t nBoundaryFrames = 0;
    bool bWaiting = false; // the pacing's time has come and the lockstep waits for the peer
    uint32_t nWaitStart = 0;
    while (!driver.HasEnded())
    {
        const uint32_t nNow = GetTickCount();
        // Only the passes whose frame time has come are timed: the checks of the passes between frames
        // are counted (reading the processor clock costs about as much as such a check).
        const bool bTimeCome = !options.bPaced || HasReached(nNow, nNextFrameTick);
        const double dCheckStart = bTimeCome ? micros() : 0.0;
        const bool bReady = lockstep.Check(nNow);
        const double dChecked = bTimeCome ? micros() : 0.0;
        if (pStats != nullptr && !bTimeCome)
            ++pStats->nIdleChecks;
        if (pStats != nullptr && bTimeCome)
        {
            pStats->dLockstepMicros += dChecked - dCheckStart;
            if (!bReady && !bWaiting)
            {
                bWaiting = true;
                nWaitStart = nNow;
            }
            else if (bReady && bWaiting)
            {
                bWaiting = false;
                ++pStats->nStalledFrames;
                pStats->nStalledMs += nNow - nWaitStart;
            }
        }
        WriteNewTurns(lockstep, options.pHashLog, nLastWritten);
        if (lockstep.GetDesyncFrame() >= 0)
        {
            // The peer finds it from this peer's records: the checks go on answering and merging (no
            // frame runs) for a while before the run ends, so that both report it.
            const uint32_t nGraceStart = GetTickCount();
            while (!HasReached(GetTickCount(), nGraceStart + DESYNC_GRACE_MS))
            {
                lockstep.Check(GetTickCount());
                Sleep(2);
            }
            strError = "desync at frame " + std::to_string(lockstep.GetDesyncFrame());
            return BATTLE_RUNNER_INVARIANT_BROKEN;
        }
        if (!bReady || (options.bPaced && !HasReached(nNow, nNextFrameTick)))
        {
            Sleep(1);
            continue;
        }
        const int32_t nFrame = session.GetBattleFrame();
        for (; nNextOrder < pending.size(); ++nNextOrder)
        {
            if (int64_t{pending[nNextOrder]->m_nStartFrame} - CLockstep::LEAD - BATTLE_PLAYER_ORDER_LEAD > nFrame)
                break;
            lockstep.GiveLocalOrder(pending[nNextOrder].release());
        }
        SBattleFrameReport report;
        if (!runner.RunFrame(report, strError))
            return BATTLE_RUNNER_INVARIANT_BROKEN;
        if (!bPlanted && options.nPlantDrawAfterFrame >= 0 && session.GetBattleFrame() >= options.nPlantDrawAfterFrame)
        {
            bPlanted = true;
            session.SetUp([](CBattleSession&) { (void)WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__); });
        }
        const double dRan = micros();
        nNextFrameTick = lockstep.PaceAfterFrame(nNow, GetTickCount(), 0, 0, nNow);
        if (pStats != nullptr)
        {
            const double dEnd = micros();
            const bool bBoundary = session.GetBattleFrame() % CLockstep::TURN_LENGTH == 0;
            (bBoundary ? dBoundaryPacing : dOtherPacing) += dEnd - dRan;
            nBoundaryFrames += bBoundary ? 1 : 0;
            ++pStats->nFrames;
            pStats->dLockstepMicros += dEnd - dRan;
            pStats->frameMicros.push_back(dEnd - dCheckStart);
        }
    }
    if (pStats != nullptr && pStats->nFrames > nBoundaryFrames)
        pStats->dBoundaryMicros =
            std::max(0.0, dBoundaryPacing - dOtherPacing / (pStats->nFrames - nBoundaryFrames) * nBoundaryFrames);
    // One more check notes the last boundary's hash and answers what is queued.
    lockstep.Check(GetTickCount());
    WriteNewTurns(lockstep, options.pHashLog, nLastWritten);
    if (lockstep.GetDesyncFrame() >= 0)
    {
        strError = "desync at frame " + std::to_string(lockstep.GetDesyncFrame());
        return BATTLE_RUNNER_INVARIANT_BROKEN;
    }
    if (!lockstep.IsBattleOver())
        lockstep.AnnounceEnd(GetTickCount());
    const uint32_t nEndStart = GetTickCount();
    while (!lockstep.CanLeave() && !HasReached(GetTickCount(), nEndStart + options.nEndWaitMs))
    {
        lockstep.Check(GetTickCount());
        Sleep(2);
    }
    if (!lockstep.CanLeave())
        WLIB_Log(75, "Network battle: the other player did not acknowledge the end\n");
    // A desync wins over a lost peer; a peer lost before the end is no battle of two players.
    if (lockstep.GetDesyncFrame() >= 0)
    {
        strError = "desync at frame " + std::to_string(lockstep.GetDesyncFrame());
        return BATTLE_RUNNER_INVARIANT_BROKEN;
    }
    if (const int32_t nLost = lockstep.GetPeerLostFrame(); nLost >= 0)
    {
        strError = "the other player (" + WLIB_WideToUtf8String(lockstep.GetLostPeer().name) + ") left at frame " +
                   std::to_string(nLost) + ": the battle was played on without him";
        return BATTLE_RUNNER_PEER_LOST;
    }
    return BATTLE_RUNNER_DONE;
}
