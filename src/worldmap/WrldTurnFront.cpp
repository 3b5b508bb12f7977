/*
 * Turns the campaign turn's callbacks into what the map shows: offers, questions and notices
 * become dialogs in the map's popup queue, while a marching army, a busy phase or an acting nation
 * changes sprites, cursor or map state. No callback waits for the player here; a question whose
 * dialog is queued returns ANSWER_LATER if the turn permits that, otherwise 0. Under autoplay the
 * callbacks answer at once and queue nothing. Starting the player's turn runs the model first and
 * the display second, and under autoplay the display step itself ends the turn again.
 */
#include "worldmap/WrldTurnFront.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/PlayerTurn.h"
#include "engine/Renderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgPopularityReward.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "ui/Texts.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldEngagementFront.h"

#include <memory>
#include <string>
#include <vector>

// The result is false on every path, so the turn carries on with a refusal and never waits for the
// dialog. The `true` handed to OfferTreatyToPlayer records this in the dialog, whose closing must
// know that the refusal is already booked.
bool CWrldTurnFront::AnswerRequest(CNation& from, CNation& player, int32_t nCode)
{
    if (!m_mode.IsAutoPlay() && nCode != NATION_REQUEST_WAR)
        OfferTreatyToPlayer(&from, &player, nCode, true);
    return false;
}

IEngagementFront* CWrldTurnFront::GetEngagementFront()
{
    return &m_mode.GetEngagementFront();
}

bool CWrldTurnFront::IsAutoPlay() const
{
    return m_mode.IsAutoPlay();
}

void CWrldTurnFront::WalkArmy(CCampaignTurn&, CWorldArmy& army)
{
    CWrldArmyLayer& armies = m_mode.GetArmyLayer();
    // An army raised in this turn gets its figure first.
    if (!armies.GetArmyFigureSprite(&army))
        armies.CreateArmySprites(&army);
    // Runs for new and old figures alike, so the sprites match the army's state before it is
    // handed over as the moving army. The army does not take a step in this call.
    armies.UpdateArmySprites(&army);
    m_mode.SetMovingArmy(&army);
}

// Calls must come in pairs: each `true` pushes a cursor that one `false` pops again. Without a
// renderer both halves are skipped.
void CWrldTurnFront::Progress(bool bBusy)
{
    if (!g_pRenderer)
        return;
    if (bBusy)
        g_pRenderer->PushCursor(IDC_WAIT);
    else
        g_pRenderer->PopCursor();
}

void CWrldTurnFront::NationActs(CNation& nation)
{
    m_mode.SetActingNation(nation.GetId());
}

// Tests the same two conditions as Notice. Under autoplay Notice returns before it reaches
// m_notices.Make, so a dialog prepared here would never be collected.
void CWrldTurnFront::PrepareNotice(const SCampaignNotice& notice)
{
    if (CCampaignData* pCampaign = m_mode.GetCampaign(); pCampaign && !m_mode.IsAutoPlay())
        m_notices.Prepare(*pCampaign, notice);
}

void CWrldTurnFront::Notice(const SCampaignNotice& notice)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    if (!pCampaign)
        return;
    if (m_mode.IsAutoPlay())
    {
        WLIB_Log(75, "CDDModeWrld - notice %d (nation %d) not shown under autoplay\n", notice.nKind, notice.nNationId);
        return;
    }
    // The old-age warning leaves before the queue is touched, since the mode opens it itself; it
    // is therefore not held back by dialogs already waiting.
    if (notice.nKind == SCampaignNotice::NOTICE_OLD_AGE)
    {
        m_mode.OpenOldAgeWarning();
        return;
    }
    // Make may return null. That is logged as a missing dialog, except for the strongest-nations
    // notice, where an empty result is accepted silently.
    if (std::unique_ptr<CDDDialog> dialog = m_notices.Make(*pCampaign, notice))
        m_mode.GetPopupQueue().Push(std::move(dialog));
    else if (notice.nKind != SCampaignNotice::NOTICE_STRONGEST_NATIONS)
        WLIB_Log(75, "CDDModeWrld - notice %d (nation %d, other %d) has no dialog\n", notice.nKind, notice.nNationId,
                 notice.nOtherId);
}

// Returns the answer, or ANSWER_LATER when a queued dialog will supply it. Both kinds handled here
// need a campaign; without one, and for other kinds, the base class answers.
int32_t CWrldTurnFront::AskPlayer(const SCampaignQuestion& question)
{
    CCampaignData* pCampaign = m_mode.GetCampaign();
    if (question.nKind == SCampaignQuestion::QUESTION_POPULARITY_REWARD && pCampaign)
    {
        // The request only points to this list, which ends with the call, while the dialog lives
        // on in the queue. The maker therefore has to take what it needs before it returns. An
        // unknown nation leaves the list empty.
        CPersonList persons;
        if (const CNation* pNation = pCampaign->GetNations().FindById(question.nNationId))
        {
            pNation->GetGovernors(persons);
            pNation->GetGovernmentMembers(true, persons);
        }
        // The page waits in the popup queue; the rewards are given inside it, and its row (type 40)
        // answers the waiting turn. Autoplay, or a game without the page, answers Cancel unopened.
        SPopularityRewardRequest request;
        request.tokens = question.nAmount;
        request.persons = &persons;
        std::unique_ptr<CDDDlgPopularityReward> dialog =
            m_mode.IsAutoPlay() ? nullptr : GAME_GetScreenRegistry().MakePopularityReward(m_mode, request);
        // Null covers two cases, autoplay and a registry that makes no page; both give the answer
        // 0.
        if (!dialog)
        {
            WLIB_Log(100, "CDDModeWrld - civil rewards (%d tokens, %d persons): cancelled without opening\n",
                     question.nAmount, persons.GetCount());
            return 0;
        }
        m_mode.GetPopupQueue().Push(std::move(dialog));
        // The page is queued in either case. The flag only decides whether the turn waits for it
        // or goes on with 0.
        return question.bMayAnswerLater ? ANSWER_LATER : 0;
    }
    if (question.nKind == SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL && pCampaign)
    {
        if (m_mode.IsAutoPlay())
        {
            WLIB_Log(75, "CDDModeWrld - captured city %d personnel: not asked under autoplay\n", question.nCityId);
            return 0;
        }
        // The question waits in the popup queue with the general who took the city; its row (type
        // 53) gives the answer to the waiting turn, or carries it out itself outside a turn.
        std::vector<std::u16string> options;
        // The rows appear in the order of OPTION_KEYS, so reordering that array reorders the
        // choices shown.
        for (const char* pszKey : CDDDlgCapturedCityPersonnel::OPTION_KEYS)
            options.push_back(UI_GetLocalText(pszKey));
        auto dialog = std::make_unique<CDDDlgCapturedCityPersonnel>(pCampaign->GetPersons().FindById(question.nOtherId),
                                                                    std::move(options));
        // The tag (the text index of the question) and the city id in the first user value travel
        // with the dialog, because the question itself is gone by the time it closes. Both are set
        // before the push, which gives the dialog away.
        dialog->SetTag(CWrldEngagementFront::TextIndex(CDDDlgCapturedCityPersonnel::QUESTION_KEY));
        dialog->m_anUserValue[0] = question.nCityId;
        m_mode.GetPopupQueue().Push(std::move(dialog));
        return question.bMayAnswerLater ? ANSWER_LATER : 0;
    }
    return ICampaignTurnFront::AskPlayer(question);
}

void CWrldTurnFront::RefreshCastleSprite(CCastle& city)
{
    m_mode.RefreshCastleSprite(&city);
}

// True means that a confirmation was queued, not that the treaty was accepted. A missing key or
// nation is logged and queues nothing.
bool CWrldTurnFront::OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked)
{
    const char* pszKey = CDDDlgConfirmTreaty::GetOfferKey(nKind);
    if (!pszKey || !pFrom || !pTo)
    {
        WLIB_Log(75, "CDDModeWrld::OfferTreatyToPlayer - offer %d without its nations; nothing queued\n", nKind);
        return false;
    }
    // The offer names the offering nation ("The [NationNounSingular] offer you peace.").
    std::u16string text;
    GAME_ReplaceNationTags(UI_GetLocalText(pszKey), text, 4096, pFrom);
    // The full offer (both nations side by side) comes from the registry; without a maker the least form.
    CPerson* pEnvoy = pFrom->GetPrimeMinister();
    const int nKeyIndex = CWrldEngagementFront::TextIndex(pszKey);
    SConfirmTreatyRequest request;
    request.offeringNationId = pFrom->GetId();
    request.receivingNationId = pTo->GetId();
    // -1 stands for a nation without a prime minister; the offer is still made, only without an
    // envoy.
    request.envoyId = pEnvoy ? pEnvoy->GetId() : -1;
    request.keyIndex = nKeyIndex;
    // Points into the local `text`, which must stay alive and unchanged until the dialog has been
    // made.
    request.text = text.c_str();
    std::unique_ptr<CDDDlgConfirmTreaty> pDialog = GAME_GetScreenRegistry().MakeConfirmTreaty(m_mode, request);
    if (!pDialog)
        pDialog = std::make_unique<CDDDlgConfirmTreaty>(pEnvoy, *pFrom, *pTo, nKeyIndex, text.c_str());
    // Set after both ways of making the dialog, so the registry's form and the least form carry it
    // alike.
    pDialog->m_bRefusalBooked = bRefusalBooked;
    m_mode.GetPopupQueue().Push(std::move(pDialog));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The player's turn

void CWrldTurnFront::StartPlayerTurn(bool bRefillMovement)
{
    CCampaignData* campaign = m_mode.GetCampaign();
    if (!campaign || m_mode.IsLeaving())
        return;
    // The model's start of the player's turn; the map shows it.
    const uint32_t what = PLAYER_TURN_ARMIES | (bRefillMovement ? PLAYER_TURN_REFILL : 0u) |
                          (m_mode.IsAutoPlay() ? 0u : PLAYER_TURN_OLD_AGE_WARNING);
    // The flags follow from the two conditions above: StartPlayerTurn(false) under autoplay passes
    // PLAYER_TURN_ARMIES alone, StartPlayerTurn(true) outside autoplay passes all three. The
    // result is kept so that the warning opens only after the map shows the turn.
    const int32_t started = CAMPAIGN_StartPlayerTurn(*campaign, m_mode.GetRoutes(), what);
    ShowPlayerTurn();
    if (bRefillMovement)
        m_mode.GetOrders().QueueArmiesToMarchOn();
    if (started == PLAYER_TURN_WARN_OLD_AGE)
        m_mode.OpenOldAgeWarning();
}

void CWrldTurnFront::ShowPlayerTurn()
{
    if (!m_mode.GetCampaign() || m_mode.IsLeaving())
        return;
    m_mode.GetMiniMap().ShowViewCentre();
    m_mode.GetDatePanel().SetActingNation(m_mode.GetCampaign()->GetPlayerNationId());
    m_mode.GetDatePanel().UpdateDatePanel();
    if (!m_mode.IsAutoPlay())
        return;
    // Autoplay: the turn ends again at once, until the counted autoplay turns run out.
    const int turns = m_mode.GetAutoPlayTurns();
    // A count of 0 or less means autoplay without a limit. With a count of 5, four ended turns let
    // it go on and the fifth stops it here, leaving the current turn to the player.
    if (turns > 0 && m_mode.GetTurnsEnded() >= turns)
    {
        m_mode.SetAutoPlay(false);
        // The count is cleared with the flag, so an old limit does not stop a later autoplay at
        // once.
        m_mode.SetAutoPlayTurns(0);
        WLIB_Log(100, "CDDModeWrld - autoplay over after %d turns\n", m_mode.GetTurnsEnded());
        return;
    }
    m_mode.ProceddEndTurn();
}
