// CDDModeWrld, the turn: the end of turn across frames on one campaign turn with the map's front
// (worldmap/WrldTurnFront.h), the walk of its armies, and the start of the player's turn.
#include "worldmap/DDModeWrld.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignTurn.h"
#include "campaign/NationFounding.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/Renderer.h"
#include "people/NationList.h"
#include "worldmap/WrldTurnFront.h"

#include <memory>
#include <string>

bool CDDModeWrld::FoundRebelNation(CPerson& leader)
{
    CCampaignData* campaign = GetCampaign();
    ICampaignTurnFront* front = campaign ? GetTurnFront() : nullptr;
    return front && CAMPAIGN_CreateNation(*campaign, *front, leader) != nullptr;
}

CWrldTurnFront& CDDModeWrld::TurnFront()
{
    if (!m_pTurnFront)
        m_pTurnFront = std::make_unique<CWrldTurnFront>(*this);
    return *m_pTurnFront;
}

bool CDDModeWrld::OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked)
{
    return TurnFront().OfferTreatyToPlayer(pFrom, pTo, nKind, bRefusalBooked);
}

uint32_t CDDModeWrld::GetTurnWorldSteps()
{
    uint32_t dwMask = 0;
    // Every step of the turn: the map's end of turn is the whole turn.
    for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
        dwMask |= 1u << nStep;
    return dwMask;
}

void CDDModeWrld::ProceddEndTurn()
{
    if (!GetCampaign() || m_bLeaving || m_Orders.GetMovingArmy())
        return;
    const int32_t player = GetCampaign()->GetPlayerNationId();
    if (!m_pTurn)
    {
        m_pTurn = std::make_unique<CCampaignTurn>(*GetCampaign(), *GetTurnFront());
        m_pTurn->SetEvents(GetCampaignEvents());
        m_pTurn->SetWorldSteps(GetTurnWorldSteps());
        m_pTurn->SetAutoPlay(m_bAutoPlay);
        m_pTurn->SetPauseBeforeClose(true);
        // The month's events are answered in their dialogs before the turn goes on.
        m_pTurn->SetWaitForAnswers(true);
        const int32_t acting = GetCampaign()->GetActiveNationId();
        if (m_bEndTurnInProgress && acting != player && GetCampaign()->GetNations().FindById(acting))
        {
            // A campaign loaded or back from a battle in another nation's turn goes on with it.
            WLIB_Log(100, "World Mode::ProceddEndTurn:Resuming the turn of nation %d\n", acting);
            m_pTurn->Resume(WRLD_TURN_STEPS, acting);
        }
        else
        {
            m_Orders.SelectArmy(nullptr, false, false, false, false, false, true);
            m_Orders.ForgetArmiesToMarchOn();
            m_bEndTurnInProgress = true;
            m_DatePanel.UpdateDatePanel();
            if (g_pRenderer && m_pScene)
                g_pRenderer->RenderScene(m_pScene);
            m_DatePanel.SetActingNation(-1);
            WLIB_Log(100, "World Mode::ProceddEndTurn:Entering From AI_Main\n");
            m_pTurn->Begin(WRLD_TURN_STEPS);
        }
    }
    std::string strError;
    const CCampaignTurn::EAdvance result = m_pTurn->Advance(strError);
    if (m_bLeaving)
    {
        // The turn's engagements left for a battle or the campaign's end: the map's turn stops here.
        m_pTurn.reset();
        return;
    }
    if (result == CCampaignTurn::ADVANCE_ASK && !m_pCurrentDialog && m_PopupQueue.IsEmpty())
    {
        // A question or an event waits for an answer no dialog will ask: it goes unanswered (Cancel),
        // and the turn goes on.
        if (m_pTurn->GetWaitingQuestion())
        {
            WLIB_Log(75, "World Mode::ProceddEndTurn - a question waits without its dialog; cancelled\n");
            m_pTurn->AnswerWaitingQuestion(0);
            return;
        }
        WLIB_Log(75, "World Mode::ProceddEndTurn - an event waits without its dialog; closed unanswered\n");
        if (CCampaignEvents* pEvents = GetCampaignEvents())
            pEvents->CloseEventDialog(0);
        return;
    }
    if (result == CCampaignTurn::ADVANCE_WALK || result == CCampaignTurn::ADVANCE_PAUSE ||
        result == CCampaignTurn::ADVANCE_ASK)
        return; // the timed update walks the moving army, closes the month or waits for the answers,
                // and calls again
    const bool bLeaving = m_pTurn->IsLeaving();
    m_pTurn.reset();
    if (result == CCampaignTurn::ADVANCE_FAILED)
        WLIB_Log(100, "World Mode::ProceddEndTurn - the turn stopped: %s\n", strError.c_str());
    if (bLeaving)
    {
        // A city change took the player's last city: the campaign ends at once, nothing more runs.
        LeaveWorldMode(MODE_CMPGNEND, false);
        return;
    }
    // The month has closed: the player's turn.
    m_Orders.SetLastSelectedArmyId(-1);
    m_bEndTurnInProgress = false;
    ++m_nTurnsEnded;
    for (CWorldArmy* army : GetCampaign()->GetWorldArmies())
    {
        if (army && !m_Armies.GetArmyFigureSprite(army))
            m_Armies.CreateArmySprites(army);
        m_Armies.UpdateArmySprites(army);
    }
    m_DatePanel.UpdateDatePanel();
    m_CityMarks.UpdateCitySizeSprites();
    // The turn's close started the player's turn (his armies' movement, the old-age warning): the map
    // shows it. A turn that stopped before its close gives him his turn all the same.
    if (result == CCampaignTurn::ADVANCE_FAILED)
        StartPlayerTurn(true);
    else
    {
        ShowPlayerTurn();
        m_Orders.QueueArmiesToMarchOn();
    }
}

void CDDModeWrld::ResumeEndTurn()
{
    m_bEndTurnInProgress = true;
    ProceddEndTurn();
    m_DatePanel.UpdateDatePanel();
}

void CDDModeWrld::WalkMovingArmy()
{
    CWorldArmy* moving = m_Orders.GetMovingArmy();
    if (m_pTurn && moving && m_pTurn->GetWalkingArmy() == moving)
    {
        // An engagement that left for a battle or the campaign's end stops the map's turn here (a
        // campaign back from a battle resumes its acting nation's turn).
        if (!m_Orders.WalkTurnArmy(*m_pTurn))
            m_pTurn.reset();
        return;
    }
    m_Orders.WalkPlayersArmy();
}
