#include "battle/BattleDriver.h"

#include "battle/BattleOutcome.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"

#include <algorithm>
#include <numeric>

// ---- the order sources ----------------------------------------------------------------------------------

void CLocalOrderSource::Give(COrderInformation* pEntry)
{
    if (pEntry != nullptr)
        m_Held.emplace_back(pEntry);
}

void CLocalOrderSource::SetScript(const COrderInformationList& orders)
{
    m_Script.clear();
    m_nNextScript = 0;
    // The list is sorted by start frame, so the frames they are given at rise too.
    for (const COrderInformation* pEntry : orders)
    {
        auto pCopy = std::make_unique<COrderInformation>();
        pCopy->Copy(*pEntry);
        m_Script.push_back(std::move(pCopy));
    }
}

void CLocalOrderSource::Feed(int32_t nFrame, CBattleSession& session)
{
    for (std::unique_ptr<COrderInformation>& pEntry : m_Held)
        session.QueueOrder(pEntry.release());
    m_Held.clear();
    // The counter stands at nFrame - 1: the script's entries given by now.
    for (; m_nNextScript < m_Script.size(); ++m_nNextScript)
    {
        std::unique_ptr<COrderInformation>& pEntry = m_Script[m_nNextScript];
        if (int64_t{pEntry->m_nStartFrame} - BATTLE_PLAYER_ORDER_LEAD > int64_t{nFrame} - 1)
            break;
        session.QueueOrder(pEntry.release());
    }
}

CReplayOrderSource::CReplayOrderSource(const CBattleJournal& journal)
{
    m_Journal.CopyFrom(journal);
    m_Order.resize(static_cast<size_t>(m_Journal.GetCount()));
    std::iota(m_Order.begin(), m_Order.end(), 0);
    // The journal is in the order the entries ran; they went in by queued frame, and within one queued
    // frame in the order they ran (entries with equal keys leave the pending list in the order they
    // entered it).
    std::stable_sort(m_Order.begin(), m_Order.end(),
                     [this](int a, int b)
                     { return m_Journal.GetAt(a).nQueuedFrame < m_Journal.GetAt(b).nQueuedFrame; });
}

void CReplayOrderSource::Feed(int32_t nFrame, CBattleSession& session)
{
    for (; m_nNext < m_Order.size(); ++m_nNext)
    {
        const CBattleJournal::SEntry& e = m_Journal.GetAt(m_Order[m_nNext]);
        if (e.nQueuedFrame > nFrame - 1)
            break;
        auto* pCopy = new COrderInformation;
        pCopy->Copy(*e.pEntry);
        session.QueueOrder(pCopy);
    }
}

// ---- the driver -------------------------------------------------------------------------------------------

namespace
{
// Whether tick nNow has reached tick nDue (the counter wraps).
bool HasReached(uint32_t nNow, uint32_t nDue)
{
    return static_cast<int32_t>(nNow - nDue) >= 0;
}
} // namespace

CBattleDriver::CBattleDriver(CBattleSession& session, IBattleOrderSource& source)
    : m_Session(session), m_pSource(&source)
{
}

void CBattleDriver::SetOrderSource(IBattleOrderSource& source)
{
    m_pSource = &source;
    m_bStarted = false;
    m_bHasSourceTick = false;
}

void CBattleDriver::SetFramesPerCall(int32_t nFrames)
{
    m_nFramesPerCall = std::clamp(nFrames, 1, MAX_FRAMES_PER_CALL);
}

void CBattleDriver::End(uint32_t nNow)
{
    if (m_bEndedHere)
        return;
    m_bEndedHere = true;
    if (!m_bEndAnnounced && !m_pSource->IsEndedElsewhere())
    {
        m_bEndAnnounced = true;
        m_pSource->AnnounceEnd(nNow);
    }
    m_eState = BATTLE_DRIVE_ENDED;
}

EBattleEnd CBattleDriver::CheckEnd()
{
    m_nDefeatedSide = -1;
    if (m_bEndedHere)
        return BATTLE_END_HERE;
    if (m_pSource->IsEndedElsewhere())
        return BATTLE_END_ELSEWHERE;
    if (m_bStopped)
        return BATTLE_END_STOPPED;
    if (m_bNetworkEndRule && m_NetworkEnd.IsOverAtOnce())
        return BATTLE_END_REFERENCE;
    if (m_bEndWhenSideGone && BATTLE_CheckEnd(m_Session.GetBattlefield(), -1) == BATTLE_CHECK_OVER)
    {
        m_nDefeatedSide = BATTLE_FindGoneSide(m_Session.GetBattlefield());
        return BATTLE_END_SIDE_GONE;
    }
    if (m_nFrameCap != NO_FRAME_CAP && m_Session.GetBattleFrame() >= m_nFrameCap)
        return BATTLE_END_FRAME_CAP;
    return BATTLE_END_NONE;
}

SBattleDrivePlan CBattleDriver::Plan(uint32_t nNow)
{
    if (m_eState == BATTLE_DRIVE_START_FAILED)
        return {BATTLE_DRIVE_START_FAILED, 0};
    if (!m_bStarted && m_pSource->HasStartHandshake())
        return {BATTLE_DRIVE_STARTING, 0};
    if (CheckEnd() != BATTLE_END_NONE)
        return {m_eState == BATTLE_DRIVE_LEFT ? BATTLE_DRIVE_LEFT : BATTLE_DRIVE_ENDED, 0};
    if (m_bPaused)
        return {BATTLE_DRIVE_PAUSED, 0};
    int32_t nFrames = m_nFramesPerCall;
    if (m_pSource->PacesFrames())
    {
        // One frame a pass, once the source's tick has come (the first frame at once).
        if (m_bHasSourceTick && !HasReached(nNow, m_nSourceTick))
            return {BATTLE_DRIVE_WAITING, 0};
        nFrames = 1;
    }
    else if (m_nFrameTime > 0 && m_bHasPaceTick)
    {
        // The tick counter wraps: the difference of two ticks is the time between them.
        const uint32_t nDue = (nNow - m_nPaceTick) / m_nFrameTime;
        if (nDue == 0)
            return {BATTLE_DRIVE_WAITING, 0};
        nFrames = static_cast<int32_t>(std::min<uint32_t>(nDue, static_cast<uint32_t>(m_nFramesPerCall)));
    }
    else if (m_nFrameTime > 0)
    {
        nFrames = 1; // the first paced frame runs at once
    }
    if (m_nFrameCap != NO_FRAME_CAP)
        nFrames = std::min(nFrames, m_nFrameCap - m_Session.GetBattleFrame());
    if (!m_pSource->IsReady(m_Session.GetBattleFrame() + 1))
        return {BATTLE_DRIVE_STALLED, 0};
    return {BATTLE_DRIVE_RUN, nFrames};
}

SBattleDrivePlan CBattleDriver::Step(uint32_t nNow)
{
    m_nStepTick = nNow;
    if (m_eState == BATTLE_DRIVE_START_FAILED || m_eState == BATTLE_DRIVE_LEFT)
        return {m_eState, 0};
    // A battle ended before its start (the player left while the other was not yet ready) goes straight
    // to its end.
    if (!m_bStarted && !m_bEndedHere && !m_pSource->IsEndedElsewhere())
    {
        const EBattleSourceStart eStart = m_pSource->Start(nNow);
        if (eStart != BATTLE_SOURCE_STARTED)
        {
            m_eState = eStart == BATTLE_SOURCE_START_FAILED ? BATTLE_DRIVE_START_FAILED : BATTLE_DRIVE_STARTING;
            return {m_eState, 0};
        }
        m_bStarted = true;
    }
    m_pSource->Pass(nNow);
    if (CheckEnd() != BATTLE_END_NONE)
    {
        // The end: the other parties learn it once (unless they told it), then the source says when the
        // battle may be left.
        if (!m_bEndAnnounced && CheckEnd() != BATTLE_END_ELSEWHERE)
        {
            m_bEndAnnounced = true;
            m_pSource->AnnounceEnd(nNow);
        }
        m_eState = m_pSource->MayLeave(nNow) ? BATTLE_DRIVE_LEFT : BATTLE_DRIVE_ENDED;
        return {m_eState, 0};
    }
    const SBattleDrivePlan plan = Plan(nNow);
    if (plan.eState != BATTLE_DRIVE_RUN)
    {
        m_eState = plan.eState;
        if (plan.eState == BATTLE_DRIVE_PAUSED || plan.eState == BATTLE_DRIVE_STALLED)
            m_bHasPaceTick = false;
        return plan;
    }
    const int32_t nRan = RunFrames(plan.nFrames);
    if (m_nFrameTime > 0 && !m_pSource->PacesFrames())
    {
        const uint32_t nDue = m_bHasPaceTick ? (nNow - m_nPaceTick) / m_nFrameTime : 0;
        if (!m_bHasPaceTick || nDue > static_cast<uint32_t>(nRan) || m_eState == BATTLE_DRIVE_STALLED)
            m_nPaceTick = nNow; // a backlog beyond this call is dropped
        else
            m_nPaceTick += static_cast<uint32_t>(nRan) * m_nFrameTime;
        m_bHasPaceTick = m_eState != BATTLE_DRIVE_STALLED;
    }
    return {m_eState, nRan};
}

int32_t CBattleDriver::RunFrames(int32_t nFrames)
{
    if (CheckEnd() != BATTLE_END_NONE)
    {
        m_eState = BATTLE_DRIVE_ENDED;
        return 0;
    }
    if (m_bPaused)
    {
        m_eState = BATTLE_DRIVE_PAUSED;
        return 0;
    }
    m_eState = BATTLE_DRIVE_RUN;
    int32_t nRan = 0;
    while (nRan < nFrames)
    {
        if (!m_pSource->IsReady(m_Session.GetBattleFrame() + 1))
        {
            m_eState = BATTLE_DRIVE_STALLED;
            break;
        }
        RunOneFrame();
        ++nRan;
        if (CheckEnd() != BATTLE_END_NONE)
        {
            m_eState = BATTLE_DRIVE_ENDED;
            break;
        }
    }
    return nRan;
}

void CBattleDriver::RunOneFrame()
{
    const int32_t nNext = m_Session.GetBattleFrame() + 1;
    const uint32_t nStart = Ticks(m_nStepTick);
    if (m_pObserver != nullptr)
        m_pObserver->BeforeFrame(nNext);
    m_pSource->Feed(nNext, m_Session);
    m_Session.RunFrame();
    if (m_bNetworkEndRule &&
        BATTLE_StepNetworkEnd(m_Session.GetBattlefield(), m_Session.GetBattleFrame(), m_NetworkEnd))
        WLIB_Log(50, "Network battle: the end found after frame %d, reference army %d (%s)\n",
                 m_NetworkEnd.nFoundFrame, m_NetworkEnd.nReferenceArmy,
                 m_NetworkEnd.bReferenceHuman ? "a player's" : "the computer's");
    if (m_pObserver != nullptr && !m_pObserver->AfterFrame())
        m_bStopped = true;
    const uint32_t nNextTick = m_pSource->AfterFrame(nStart, Ticks(m_nStepTick));
    if (m_pSource->PacesFrames())
    {
        m_nSourceTick = nNextTick;
        m_bHasSourceTick = true;
    }
}
