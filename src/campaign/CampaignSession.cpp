/*
 * Owns one campaign and carries it from being taken, through its preparation, to being released or
 * deleted. Flags record which steps have run for the campaign held, and Release resets them, so
 * the next campaign starts from the beginning. The routes and the events object work on the
 * campaign by reference, which is why Clear destroys them before it.
 */
#include "campaign/CampaignSession.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldArmyRoutes.h"

CCampaignSession::CCampaignSession() = default;

CCampaignSession::~CCampaignSession()
{
    Clear();
}

void CCampaignSession::Take(std::unique_ptr<CCampaignData> pCampaign, bool bPrepareWorld)
{
    // Must come first: it deletes the old campaign and resets the step flags, including the
    // pending one set below.
    Clear();
    m_pCampaign = std::move(pCampaign);
    // The campaign was made (or read) with the current set: its draws go on from there.
    m_Streams = WLIB_GetCurrentRandomStreams();
    m_LiveStreams.SetLive(m_pCampaign != nullptr);
    m_bWorldPending = m_pCampaign && bPrepareWorld && m_bWorldFromMapData;
    if (m_pCampaign && bPrepareWorld && !m_bWorldPending)
        m_pCampaign->PrepareWorld(true); // the tables kept in the game folder
}

void CCampaignSession::PrepareWorldIfPending()
{
    if (!m_bWorldPending)
        return;
    // Cleared before the work, so the world is prepared at most once for each campaign taken.
    m_bWorldPending = false;
    if (m_pCampaign)
        m_pCampaign->PrepareWorld(true);
}

CCampaignData* CCampaignSession::Release()
{
    // The routes and the events object stay until the next Take or Clear: a turn that is still running
    // when its engagement hands the campaign over finishes its step on them.
    m_bMapData = m_bArmiesPrepared = m_bEventDBLoaded = m_bWorldPending = false;
    m_strEventDBProblem.clear();
    m_LiveStreams.SetLive(false);
    return m_pCampaign.release();
}

void CCampaignSession::Clear()
{
    m_pEvents.reset();
    m_pRoutes.reset();
    // Release resets the flags and the live mark and gives up the pointer; with no campaign it
    // returns null, and deleting null does nothing.
    delete Release();
}

bool CCampaignSession::SetUpMapData(const std::string& strGameFolder, const WorldMapProgress& progress,
                                    std::string* pError)
{
    if (!m_pCampaign)
    {
        if (pError)
            *pError = "no campaign";
        return false;
    }
    // Takes the result of the latest run, so a failed repeat turns HasMapData back to false.
    m_bMapData = SetUpWorldMapData(*m_pCampaign, strGameFolder, progress, pError);
    if (m_bMapData)
        m_bWorldPending = false; // its cost tables replace the floods left out
    else
        PrepareWorldIfPending();
    if (m_bArmiesPrepared)
        WLIB_Log(75, "CCampaignSession::SetUpMapData - the armies were prepared before the map data\n");
    return m_bMapData;
}

CWorldArmyRoutes* CCampaignSession::GetRoutes()
{
    if (!m_pCampaign)
        return nullptr;
    if (!m_pRoutes || &m_pRoutes->GetCampaign() != m_pCampaign.get())
        m_pRoutes = std::make_unique<CWorldArmyRoutes>(*m_pCampaign);
    return m_pRoutes.get();
}

void CCampaignSession::PrepareArmies()
{
    CWorldArmyRoutes* pRoutes = GetRoutes();
    if (!pRoutes || m_bArmiesPrepared)
        return;
    pRoutes->PrepareArmies();
    m_bArmiesPrepared = true;
}

bool CCampaignSession::LoadEventDatabase()
{
    if (!m_pCampaign)
        return false;
    // A repeated call does not read again; it answers from the problem text the first one left.
    if (m_bEventDBLoaded)
        return m_strEventDBProblem.empty();
    // Set before the load, so a failed load is not tried again before every turn.
    m_bEventDBLoaded = true;
    return CCampaignEvents::LoadEventDatabase(*m_pCampaign, &m_strEventDBProblem);
}

CCampaignEvents* CCampaignSession::MakeEvents(ICampaignEventFront& front)
{
    m_pEvents.reset();
    if (m_pCampaign)
        m_pEvents = std::make_unique<CCampaignEvents>(*m_pCampaign, front);
    return m_pEvents.get();
}

void CCampaignSession::DropEvents()
{
    m_pEvents.reset();
}

void CCampaignSession::PrepareForTurns(uint32_t dwWorldSteps)
{
    // Runs whatever steps are asked for, and ahead of the armies, so a campaign whose map data
    // never came still has its world.
    PrepareWorldIfPending();
    if (dwWorldSteps & (1u << CCampaignTurn::STEP_ROUTES))
        PrepareArmies();
    if (dwWorldSteps & (1u << CCampaignTurn::STEP_EVENTS))
        LoadEventDatabase();
}
