#include "netplay/NetBattleRun.h"

#include "netplay/Lockstep.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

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

uint32_t RunTicks()
{
    return GetTickCount();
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

// The lockstep as the runner's order source: the player's orders given to it as a player gives them
// (LEAD + BATTLE_PLAYER_ORDER_LEAD frames before their start frame; the host's merge gives them the frame
// of their turn), and, when the caller asks for them, the run's measures taken around the lockstep's work.
class CRunSource final : public IBattleOrderSource
{
public:
    CRunSource(CLockstep& lockstep, CBattleSession& session, const COrderInformationList& orders,
               const SNetBattleRunOptions& options)
        : m_Lockstep(lockstep), m_Session(session), m_nPlantAfter(options.nPlantDrawAfterFrame),
          m_nDefeatArmy(options.nDefeatArmy), m_nDefeatAfter(options.nDefeatAfterFrame),
          m_pStats(options.pfnProcessorMicros != nullptr ? options.pStats : nullptr),
          m_pfnMicros(options.pfnProcessorMicros), m_bPaced(options.bPaced)
    {
        for (const COrderInformation* pEntry : orders)
        {
            auto pCopy = std::make_unique<COrderInformation>();
            pCopy->Copy(*pEntry);
            m_Orders.push_back(std::move(pCopy));
        }
    }

    // A peer that found a desync runs no frame any more (its checks go on answering).
    bool IsReady(int32_t nFrame) const override
    {
        return m_Lockstep.GetDesyncFrame() < 0 && m_Lockstep.IsReady(nFrame);
    }
    void Feed(int32_t nFrame, CBattleSession& session) override
    {
        for (; m_nNextOrder < m_Orders.size(); ++m_nNextOrder)
        {
            if (int64_t{m_Orders[m_nNextOrder]->m_nStartFrame} - CLockstep::LEAD - BATTLE_PLAYER_ORDER_LEAD >
                nFrame - 1)
                break;
            m_Lockstep.GiveLocalOrder(m_Orders[m_nNextOrder].release());
        }
        m_Lockstep.Feed(nFrame, session);
        if (m_nDefeatArmy >= 0 && nFrame == m_nDefeatAfter + 1)
            if (CArmy* pArmy = session.GetBattlefield().GetArmies().FindByID(m_nDefeatArmy))
                session.SetUp(
                    [&](CBattleSession&)
                    {
                        for (CDivision* pDivision : pArmy->GetDivisions())
                            pArmy->OnDivisionLost(pDivision);
                    });
    }
    bool HasStartHandshake() const override { return true; }
    EBattleSourceStart Start(uint32_t nNow) override { return m_Lockstep.Start(nNow); }
    void Pass(uint32_t nNow) override
    {
        // Only the passes whose frame time has come are timed: the checks of the passes between frames
        // are counted (reading the processor clock costs about as much as such a check).
        const bool bTimeCome = !m_bPaced || !m_bHasNext || HasReached(nNow, m_nNext);
        if (m_pStats == nullptr)
        {
            m_Lockstep.Pass(nNow);
            return;
        }
        if (!bTimeCome)
        {
            ++m_pStats->nIdleChecks;
            m_Lockstep.Pass(nNow);
            return;
        }
        m_dPassStart = m_pfnMicros();
        m_Lockstep.Pass(nNow);
        m_pStats->dLockstepMicros += m_pfnMicros() - m_dPassStart;
        const bool bReady = m_Lockstep.IsReady(m_Session.GetBattleFrame() + 1);
        if (!bReady && !m_bWaiting)
        {
            m_bWaiting = true;
            m_nWaitStart = nNow;
        }
        else if (bReady && m_bWaiting)
        {
            m_bWaiting = false;
            ++m_pStats->nStalledFrames;
            m_pStats->nStalledMs += nNow - m_nWaitStart;
        }
    }
    bool PacesFrames() const override { return true; }
    uint32_t AfterFrame(uint32_t nFrameStart, uint32_t nFrameEnd) override
    {
        if (!m_bPlanted && m_nPlantAfter >= 0 && m_Session.GetBattleFrame() >= m_nPlantAfter)
        {
            // Tests only: one extra draw after that frame, before the pacing takes the frame's state.
            m_bPlanted = true;
            m_Session.SetUp([](CBattleSession&) { (void)WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__); });
        }
        const double dRan = m_pStats != nullptr ? m_pfnMicros() : 0.0;
        const uint32_t nNext = m_Lockstep.AfterFrame(nFrameStart, nFrameEnd);
        m_nNext = nNext;
        m_bHasNext = true;
        if (m_pStats != nullptr)
        {
            const double dEnd = m_pfnMicros();
            const bool bBoundary = m_Session.GetBattleFrame() % CLockstep::TURN_LENGTH == 0;
            (bBoundary ? m_dBoundaryPacing : m_dOtherPacing) += dEnd - dRan;
            m_nBoundaryFrames += bBoundary ? 1 : 0;
            ++m_pStats->nFrames;
            m_pStats->dLockstepMicros += dEnd - dRan;
            m_pStats->frameMicros.push_back(dEnd - m_dPassStart);
        }
        return nNext;
    }
    bool IsEndedElsewhere() const override { return m_Lockstep.IsEndedElsewhere(); }
    void AnnounceEnd(uint32_t nNow) override { m_Lockstep.AnnounceEnd(nNow); }
    bool MayLeave(uint32_t nNow) override { return m_Lockstep.MayLeave(nNow); }

    // The turn boundaries' part of the lockstep's time (the pacing after a frame that made a boundary
    // takes its state hash): its time less the mean of the other frames' pacing.
    void FinishStats() const
    {
        if (m_pStats != nullptr && m_pStats->nFrames > m_nBoundaryFrames)
            m_pStats->dBoundaryMicros =
                std::max(0.0, m_dBoundaryPacing - m_dOtherPacing / (m_pStats->nFrames - m_nBoundaryFrames) *
                                                      m_nBoundaryFrames);
    }

private:
    CLockstep& m_Lockstep;
    CBattleSession& m_Session;
    int32_t m_nPlantAfter;
    int32_t m_nDefeatArmy;
    int32_t m_nDefeatAfter;
    bool m_bPlanted = false;
    std::vector<std::unique_ptr<COrderInformation>> m_Orders;
    size_t m_nNextOrder = 0;
    SNetBattleRunStats* m_pStats;
    double (*m_pfnMicros)();
    bool m_bPaced;
    bool m_bHasNext = false;
    uint32_t m_nNext = 0;
    double m_dPassStart = 0.0;
    double m_dBoundaryPacing = 0.0;
    double m_dOtherPacing = 0.0;
    int32_t m_nBoundaryFrames = 0;
    bool m_bWaiting = false; // the pacing's time has come and the lockstep waits for the peer
    uint32_t m_nWaitStart = 0;
};
} // namespace

int NETPLAY_RunBattle(CBattleRunner& runner, CLockstep& lockstep, const COrderInformationList& orders,
                      const SNetBattleRunOptions& options, std::string& strError)
{
    CBattleSession& session = runner.GetSession();
    lockstep.SetPaced(options.bPaced);
    lockstep.SetEndWait(options.nEndWaitMs);
    CRunSource source(lockstep, session, orders, options);
    CBattleDriver& driver = runner.GetDriver();
    driver.SetOrderSource(source);
    driver.SetClock(&RunTicks);
    driver.SetFrameCap(options.nFrames);
    driver.SetEndWhenASideIsGone(runner.IsWholeBattle());
    driver.SetNetworkEndRule(runner.IsWholeBattle());

    int32_t nLastWritten = -1;
    bool bStartLogged = false;
    uint32_t nDesyncSeen = 0;
    bool bDesync = false;
    // The battle's one loop: the driver's steps until the battle is left (the start handshake, the
    // lockstep's checks and paced frames, the end and its acknowledgement).
    while (!driver.HasLeft())
    {
        const SBattleDrivePlan step = driver.Step(GetTickCount());
        if (step.eState == BATTLE_DRIVE_START_FAILED)
        {
            strError = "the start handshake with the other player did not complete";
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
        if (!bStartLogged && step.eState != BATTLE_DRIVE_STARTING)
        {
            bStartLogged = true;
            WLIB_Log(50, "Network battle: started at tick %u\n", GetTickCount());
        }
        WriteNewTurns(lockstep, options.pHashLog, nLastWritten);
        if (!runner.LastBroken().empty())
        {
            strError = runner.LastBroken();
            return BATTLE_RUNNER_INVARIANT_BROKEN;
        }
        if (lockstep.GetDesyncFrame() >= 0)
        {
            // The peer finds it from this peer's records: the checks go on answering and merging (the
            // source runs no frame any more) for a while before the run ends, so that both report it.
            if (!bDesync)
            {
                bDesync = true;
                nDesyncSeen = GetTickCount();
            }
            if (HasReached(GetTickCount(), nDesyncSeen + DESYNC_GRACE_MS))
            {
                strError = "desync at frame " + std::to_string(lockstep.GetDesyncFrame());
                return BATTLE_RUNNER_INVARIANT_BROKEN;
            }
        }
        if (step.nFrames == 0)
            Sleep(step.eState == BATTLE_DRIVE_STARTING || step.eState == BATTLE_DRIVE_ENDED ? 2 : 1);
    }
    source.FinishStats();
    WriteNewTurns(lockstep, options.pHashLog, nLastWritten);
    // The end by the network battle's rule, in the hash log: the same line on every peer.
    if (const SNetworkBattleEnd& end = driver.GetNetworkEnd(); end.IsFound() && options.pHashLog != nullptr)
    {
        std::fprintf(options.pHashLog,
                     "end found after frame %d, reference army %d (%s), ended after frame %d\n",
                     end.nFoundFrame, end.nReferenceArmy,
                     end.bReferenceHuman ? "a player's" : "the computer's", session.GetBattleFrame());
        std::fflush(options.pHashLog);
    }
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
