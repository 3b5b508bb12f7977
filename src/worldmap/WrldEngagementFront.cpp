// The world map's side of engagements and closing dialogs; see WrldEngagementFront.h.
#include "worldmap/WrldEngagementFront.h"

#include "base/UIntMap.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleHandover.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyRoutes.h"
#include "engine/LocalTextManager.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgPalace.h"
#include "shell/DDDlgTreaties.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"
#include "shell/gamedefs.h"
#include "worldmap/DDModeWrld.h"

namespace
{
// Looks the ids up one by one and keeps the armies found, in the order given. An id the campaign
// no longer knows is skipped: ids 4, 9 and 12 with army 9 gone give a list of 4 and 12, so the
// result may be shorter than the input or empty.
CWorldArmyList ListOf(CCampaignData& campaign, const std::vector<int32_t>& ids)
{
    CWorldArmyList out;
    for (int32_t id : ids)
        if (CWorldArmy* p = campaign.GetWorldArmies().FindById(id))
            out.AddTail(p);
    return out;
}
} // namespace

int CWrldEngagementFront::TextIndex(const char* pszKey)
{
    // Without a text manager the lookup counts as -1. Any result of 0 or less comes out as 0, so
    // callers have a single value to test for "no text".
    const int n = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(pszKey) : -1;
    return n > 0 ? n : 0;
}

CWrldEngagementFront::CWrldEngagementFront(CDDModeWrld& mode) : m_mode(mode) {}

CWrldEngagementFront::~CWrldEngagementFront() = default;

// Brings the engagement and the dialog results in line with the mode's present campaign. Both
// getters call it first, so a changed campaign is noticed at the next use, not at the moment it
// changes.
void CWrldEngagementFront::Refresh()
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    // Campaigns are compared by address. The same address is enough only when the engagement
    // exists or there is no campaign to build one for; the first call without a campaign therefore
    // returns here, with both objects still null.
    if (pCampaign == m_pCampaign && (m_pEngagement || !pCampaign))
        return;
    // Both objects were built on a reference to the former campaign, so they go even when no new
    // campaign follows.
    m_pResults.reset();
    m_pEngagement.reset();
    m_pCampaign = pCampaign;
    if (!pCampaign)
        return;
    // Both objects get this front to call back into: the engagement for its questions, reports and
    // battles, the results for the map's side of an answer.
    m_pEngagement = std::make_unique<CEngagement>(*pCampaign, this);
    m_pResults = std::make_unique<CWrldDialogResults>(*pCampaign, *this, &CWrldEngagementFront::TextIndex);
}

CEngagement* CWrldEngagementFront::GetEngagement()
{
    Refresh();
    // Set again at each fetch, because autoplay may have been switched since the engagement was
    // made.
    if (m_pEngagement)
        m_pEngagement->SetAutoPlay(m_mode.IsAutoPlay());
    return m_pEngagement.get();
}

CWrldDialogResults* CWrldEngagementFront::GetDialogResults()
{
    Refresh();
    return m_pResults.get();
}

void CWrldEngagementFront::StoreReturnReport(CDDDialog& dialog, const SBattleReport& report)
{
    // Without a campaign there are no results to hold the report, and it is dropped.
    if (CWrldDialogResults* pResults = GetDialogResults())
        pResults->StoreReport(dialog, report);
}

bool CWrldEngagementFront::AskCommandBattle(const SEngagementQuestion& question)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    CWrldDialogResults* pResults = GetDialogResults();
    // False tells the caller that no question was put to the player. Under autoplay nobody would
    // answer it, and without the dialog results the answer could not be carried back.
    if (m_mode.IsAutoPlay() || !pCampaign || !pResults)
        return false;
    CNation* pPlayer = pCampaign->GetNations().FindById(pCampaign->GetPlayerNationId());
    // TextIndex reports a missing text as 0, while the dialog is handed -1 in that case.
    const int nText = TextIndex(COMMAND_QUESTION_KEY);
    auto pDialog = std::make_unique<CDDDlgWrldCommandBttle>(
        CPt2i(DIALOG_X, DIALOG_Y), pPlayer, question.attackers, question.defenders, nText > 0 ? nText : -1,
        question.pCastle, question.pPerson ? question.pPerson->GetId() : -1);
    if (!GAME_GetScreenRegistry().CanCommandBattles())
        pDialog->DisableCommand();
    // The question is tied to the dialog before queueing, because the move into QueueDialog leaves
    // pDialog empty and there would be nothing left to dereference.
    pResults->StoreQuestion(*pDialog, question);
    QueueDialog(std::move(pDialog));
    return true;
}

bool CWrldEngagementFront::ShowBattleReport(const SBattleReport& report)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    CWrldDialogResults* pResults = GetDialogResults();
    if (m_mode.IsAutoPlay() || !pCampaign || !pResults)
        return false;
    // The report's first army is shown as the player's. It is looked up afresh by id, since an
    // army may have gone since the report was written.
    auto pDialog = MakeReportDialog(*pCampaign, report, pCampaign->GetWorldArmies().FindById(report.nFirstArmyId));
    pResults->StoreReport(*pDialog, report);
    QueueDialog(std::move(pDialog));
    return true;
}

std::unique_ptr<CDDDlgBattleReport> CWrldEngagementFront::MakeReportDialog(CCampaignData& campaign,
                                                                          const SBattleReport& report,
                                                                          CWorldArmy* pPlayerArmy)
{
    // Armies that are no longer in the campaign are missing from these lists; the losses below are
    // copied from the report without looking at the armies.
    const CWorldArmyList side1 = ListOf(campaign, report.side1);
    const CWorldArmyList side2 = ListOf(campaign, report.side2);
    CUIntMap losses;
    for (const auto& [nId, nLost] : report.unitLosses)
        losses.Set(static_cast<uint32_t>(nId), nLost);
    // The second ratio is the first seen from the other side: 2.5 gives 0.4. A ratio of 0 or less
    // gives 0.0 instead of a division by zero.
    return std::make_unique<CDDDlgBattleReport>(
        report.bAtSea, report.bSide1Won, false, CPt2i(DIALOG_X, DIALOG_Y), report.dRatio,
        report.dRatio > 0 ? 1.0 / report.dRatio : 0.0, pPlayerArmy, side1, side2, losses, 0, report.nCastleFlag,
        report.nCastleId, report.nPersonId, report.nStrength1Begin, report.nStrength2Begin, report.nStrength1End,
        report.nStrength2End);
}

bool CWrldEngagementFront::GoToBattle(const SBattleDescription& description)
{
    IBattleLauncher* pLauncher = GAME_GetScreenRegistry().GetBattleLauncher();
    // Once the map is leaving, no further battle is launched.
    if (!pLauncher || m_mode.IsLeaving())
        return false;
    // The launcher must accept the battle before the map is left. If it refuses, the map stays
    // open and the caller gets false.
    if (!pLauncher->Launch(description))
        return false;
    m_mode.LeaveWorldMode(MODE_TCTC, false);
    return true;
}

void CWrldEngagementFront::FinishMove(CWorldArmy& army)
{
    // The base class does all the work; the map adds nothing of its own.
    IEngagementFront::FinishMove(army);
}

// Only the result decides what happens here; the castle itself is not looked at.
void CWrldEngagementFront::CastleCaptured(CCastle&, int32_t nResult)
{
    // The player's last castle (or his ruler with it) lost: the campaign ends at once.
    if (nResult == CAPTURE_CAMPAIGN_ENDED)
        m_mode.LeaveWorldMode(MODE_CMPGNEND, false);
    else
        RedrawBorders();
}

bool CWrldEngagementFront::HasLeft() const
{
    return m_mode.IsLeaving();
}

void CWrldEngagementFront::RedrawBorders()
{
    if (!m_mode.IsLeaving())
        m_mode.UpdateInfluenceMap();
}

void CWrldEngagementFront::RefreshNationColours()
{
    if (!m_mode.IsLeaving())
        m_mode.RefreshNationColoursShown();
}

void CWrldEngagementFront::OpenDialog(std::unique_ptr<CDDDialog> pDialog)
{
    // The closing dialog is still the current one: the new one waits at the front of the queue's turn.
    QueueDialog(std::move(pDialog));
}

void CWrldEngagementFront::QueueDialog(std::unique_ptr<CDDDialog> pDialog)
{
    // A null dialog is ignored, so callers may pass on what a factory returned. Once the map is
    // leaving, the dialog is not queued but destroyed with the parameter.
    if (pDialog && !m_mode.IsLeaving())
        m_mode.GetPopupQueue().Push(std::move(pDialog));
}

void CWrldEngagementFront::OpenCityScreen(int32_t nCastleId, int32_t nPage)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    // One null covers three cases: no campaign, a map that is leaving, and an id that matches no
    // castle.
    const CCastle* pCastle = pCampaign && !m_mode.IsLeaving() ? pCampaign->GetCastles().FindById(nCastleId) : nullptr;
    if (!pCastle)
        return;
    SCityScreenRequest request;
    request.backgroundFileId = CDDModeWrld::GetCityBackgroundFileId(pCastle->GetCivilization());
    request.castleId = nCastleId;
    request.firstPage = nPage;
    if (std::unique_ptr<CDDDlgCityMain> pScreen = GAME_GetScreenRegistry().MakeCityScreen(m_mode, request))
        QueueDialog(std::move(pScreen));
    else
        WLIB_Log(100, "CWrldEngagementFront::OpenCityScreen: no city screen for city %d\n", nCastleId);
}

void CWrldEngagementFront::ShowNewArmy(CWorldArmy* pArmy)
{
    if (!pArmy || m_mode.IsLeaving())
        return;
    m_mode.FloodArmyReach(pArmy);
    if (CWorldArmyRoutes* pRoutes = m_mode.GetRoutes())
        pRoutes->RefreshSupplyPath(*pArmy);
    // Sprites are created only for an army that has no figure yet, so a repeated call makes no
    // second set. The update below runs either way.
    if (!m_mode.GetArmyFigureSprite(pArmy))
        m_mode.CreateArmySprites(pArmy);
    m_mode.UpdateArmySprites(pArmy);
}

void CWrldEngagementFront::RefreshCitySizes() { m_mode.UpdateCitySizeSprites(); }

void CWrldEngagementFront::OpenPalace()
{
    if (m_mode.IsLeaving())
        return;
    if (std::unique_ptr<CDDDlgPalace> pPalace = m_mode.MakePlayersPalace())
        QueueDialog(std::move(pPalace));
}

void CWrldEngagementFront::CentreViewOnCastle(int32_t nCastleId)
{
    if (!m_mode.IsLeaving())
        m_mode.CentreViewOnCastle(nCastleId);
}

void CWrldEngagementFront::ReselectPlayersArmy()
{
    if (!m_mode.IsLeaving())
        m_mode.ReselectPlayersArmy();
}

void CWrldEngagementFront::OpenTreaties(int32_t nCastleId)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    const CCastle* pCastle = pCampaign && !m_mode.IsLeaving() ? pCampaign->GetCastles().FindById(nCastleId) : nullptr;
    if (!pCastle)
        return;
    STreatiesRequest request;
    request.nationId = pCampaign->GetPlayerNationId();
    // The castle serves only to find the other party: the talks are with the nation that owns it.
    request.otherNationId = pCastle->GetOwnerNationId();
    // The player's prime minister negotiates when he can (alive, active, 15 or older).
    const CNation* pPlayer = pCampaign->GetNations().FindById(request.nationId);
    // Without a prime minister fit to negotiate, negotiatorId keeps the request's own default.
    if (const CPerson* pMinister = pPlayer ? pPlayer->GetPrimeMinister() : nullptr)
        if (pMinister->IsActiveAdult())
            request.negotiatorId = pMinister->GetId();
    if (std::unique_ptr<CDDDlgTreaties> pTreaties = GAME_GetScreenRegistry().MakeTreaties(m_mode, request))
        QueueDialog(std::move(pTreaties));
    else
        WLIB_Log(100, "CWrldEngagementFront::OpenTreaties: no treaties dialog for nation %d\n", request.otherNationId);
}

void CWrldEngagementFront::LeaveWorldMode(int nModeId)
{
    m_mode.LeaveWorldMode(nModeId, false);
}

bool CWrldEngagementFront::IsLeaving() const
{
    return m_mode.IsLeaving();
}

CCampaignEvents* CWrldEngagementFront::GetCampaignEvents()
{
    return m_mode.GetCampaignEvents();
}

ICampaignTurnFront* CWrldEngagementFront::GetTurnFront()
{
    return m_mode.IsLeaving() ? nullptr : m_mode.GetTurnFront();
}

bool CWrldEngagementFront::AnswerTurnQuestion(int32_t nKind, int32_t nCityId, int32_t nAnswer)
{
    CCampaignTurn* pTurn = m_mode.IsLeaving() ? nullptr : m_mode.GetTurn();
    const SCampaignQuestion* pWaiting = pTurn ? pTurn->GetWaitingQuestion() : nullptr;
    // The answer must fit the question now waiting, so a dialog left over from another question
    // cannot answer this one. A negative city id matches any city: with kind 3 waiting for city
    // 12, (3, 12) and (3, -1) are accepted and (3, 7) is refused. A refusal leaves the question
    // waiting.
    if (!pWaiting || pWaiting->nKind != nKind || (nCityId >= 0 && pWaiting->nCityId != nCityId))
        return false;
    pTurn->AnswerWaitingQuestion(nAnswer);
    return true;
}

void CWrldEngagementFront::ResolveSpouseCorruption(int32_t nVisitorId)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    // Without a campaign, or with an id that matches no person, nothing happens.
    if (CPerson* pVisitor = pCampaign ? pCampaign->GetPersons().FindById(nVisitorId) : nullptr)
        m_mode.ResolveSpouseCorruption(pVisitor);
}
