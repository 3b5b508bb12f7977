// The world map's reactions to its closing dialogs; see WrldDialogRouter.h.
#include "worldmap/WrldDialogRouter.h"

#include "base/MyWideString.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/CastleHandover.h"
#include "campaign/PalaceActions.h"
#include "campaign/VisitorAnswers.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDDialog.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPalace.h"
#include "shell/DDDlgPopularityReward.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "worldmap/DlgMarriageOffer.h"
#include "worldmap/DlgNonVendorVisitor.h"
#include "shell/GameHelpers.h"
#include "ui/Texts.h"

#include <utility>

// ---- the world map's reactions -------------------------------------------------------------------

CWrldDialogResults::CWrldDialogResults(CCampaignData& campaign, IWrldDialogMap& map,
                                       CUiDialogRouter::TextIndex textIndex)
    : m_campaign(campaign), m_map(map), m_textIndex(textIndex), m_router(std::move(textIndex))
{
    Build();
}

int CWrldDialogResults::Text(const char* pszKey) const
{
    return m_textIndex ? m_textIndex(pszKey) : 0;
}

CNation* CWrldDialogResults::Nation(int32_t nId) const
{
    return nId < 0 ? nullptr : m_campaign.GetNations().FindById(nId);
}

bool CWrldDialogResults::HandleDialogClosing(CDDDialog& dialog)
{
    WLIB_Log(50, "Entering CDDModeWrld::HandleDialogClosing: dialog type %d\n", dialog.GetTypeId());
    const bool bRouted = m_router.Route(dialog);
    // After a leave the campaign is no longer the map's.
    if (!m_map.IsLeaving() && m_campaign.GetChangedPersons().GetCount() > 0)
        m_campaign.GetChangedPersons().Clear(false);
    WLIB_Log(50, "Exiting CDDModeWrld::HandleDialogClosing: dialog type %d\n", dialog.GetTypeId());
    return bRouted;
}

void CWrldDialogResults::StoreQuestion(CDDDialog& dialog, const SEngagementQuestion& question)
{
    const int32_t n = m_pending.nNextSerial++;
    m_pending.questions[n] = question;
    dialog.m_anUserValue[0] = n;
}

void CWrldDialogResults::StoreReport(CDDDialog& dialog, const SBattleReport& report)
{
    const int32_t n = m_pending.nNextSerial++;
    m_pending.reports[n] = report;
    dialog.m_anUserValue[0] = n;
}

void CWrldDialogResults::OnConfirm(CDDDialog& dialog, const char* pszKey)
{
    auto& confirm = static_cast<CDDDlgConfirm&>(dialog);
    const bool bOk = confirm.m_bConfirmed;
    const int32_t nA = dialog.m_anUserValue[0];
    const int32_t nB = dialog.m_anUserValue[1];
    const std::string key = pszKey;
    // An offer the turn booked as refused when it was put: Cancel changes nothing more.
    const auto* pTreaty = dynamic_cast<const CDDDlgConfirmTreaty*>(&dialog);
    if (pTreaty && pTreaty->m_bRefusalBooked && !bOk)
        return;
    if (key == KEY_JOIN_SURRENDER || key == KEY_JOIN_PEACEFULLY)
    {
        // The player's nation annexes nation A.
        if (bOk && CAMPAIGN_AcceptNationJoining(m_campaign, nA, m_map.GetTurnFront()) == JOINING_CAMPAIGN_ENDED)
            m_map.LeaveWorldMode(16);
        return;
    }
    int32_t nKind = NATION_REQUEST_PEACE;
    if (key == KEY_WAR_OFFER)
        nKind = NATION_REQUEST_WAR;
    else if (key == KEY_MILITARY_OFFER)
        nKind = NATION_REQUEST_MILITARY_TREATY;
    else if (key == KEY_POLITICAL_OFFER)
        nKind = NATION_REQUEST_POLITICAL_TREATY;
    else if (key == KEY_TRADE_OFFER)
        nKind = NATION_REQUEST_TRADE_TREATY;
    switch (CAMPAIGN_AnswerNationOffer(m_campaign, nA, nB, nKind, bOk, dialog.m_anUserValue[2]))
    {
    case OFFER_WAR_DECLARED:
        if (nB == m_campaign.GetPlayerNationId())
            m_map.QueueDeclarationOfWar(nA);
        m_map.RedrawBorders();
        break;
    case OFFER_ACCEPTED:
        m_map.RedrawBorders();
        break;
    default:
        break; // refused, nothing, or a nation missing (logged)
    }
}

void CWrldDialogResults::Build()
{
    CUiDialogRouter& r = m_router;

    // 2: confirmations of offers and annexations.
    for (const char* key : {KEY_JOIN_SURRENDER, KEY_JOIN_PEACEFULLY, KEY_MILITARY_OFFER, KEY_POLITICAL_OFFER,
                            KEY_TRADE_OFFER, KEY_PEACE_OFFER, KEY_WAR_OFFER})
        r.AddKey(DDDLG_TYPE_CONFIRM, key, [this, key](CDDDialog& d) { OnConfirm(d, key); });

    // 3: notices (the tag is the message's text index). The player's ruler killed by a visitor ends
    // the campaign.
    const int nCharm = Text(KEY_ASSASSIN_BY_CHARM);
    const int nForce = Text(KEY_ASSASSIN_BY_FORCE);
    r.Add(DDDLG_TYPE_NOTICE,
          [this, nCharm, nForce](CDDDialog& d)
          {
              if (m_map.TakeEventNoticeOpen())
                  m_map.TriggerNextEvent();
              const int nTag = d.GetTag();
              if (nTag == NOTICE_END_MESSAGE)
                  return;
              if (nTag != 0 && (nTag == nCharm || nTag == nForce))
                  m_map.LeaveWorldMode(16);
          });

    // 4: the city popup's diplomacy opens the treaties dialog with the city's owner.
    r.Add(DDDLG_TYPE_CITY_POPUP,
          [this](CDDDialog& d)
          {
              auto& popup = static_cast<CDDDlgCityPopup&>(d);
              if (popup.m_nChosenAction == CDDDlgCityPopup::ACTION_DIPLOMACY && !popup.m_bHandled)
              {
                  popup.m_bHandled = 1;
                  m_map.OpenTreaties(popup.m_nCastleId);
              }
          });

    // 5: the city screen: the armies raised on it take their places; then the next city's screen, or the
    // palace, or the cities' pictures follow their populations.
    r.Add(DDDLG_TYPE_CITY_MAIN,
          [this](CDDDialog& d)
          {
              auto& city = static_cast<CDDDlgCityMain&>(d);
              for (CWorldArmy* pArmy : city.m_NewArmies)
                  m_map.ShowNewArmy(pArmy);
              if (city.m_nNextCityId != -1)
                  m_map.OpenCityScreen(city.m_nNextCityId, city.m_nNextCityPage);
              else if (city.m_bGoToPalace)
                  m_map.OpenPalace();
              else
                  m_map.RefreshCitySizes();
          });

    // 8: the command-battle question: the stored engagement runs, commanded or not.
    r.Add(DDDLG_TYPE_WRLD_COMMAND_BATTLE,
          [this](CDDDialog& d)
          {
              auto& question = static_cast<CDDDlgWrldCommandBttle&>(d);
              auto it = m_pending.questions.find(d.m_anUserValue[0]);
              CEngagement* pEngagement = m_map.GetEngagement();
              if (it == m_pending.questions.end() || !pEngagement)
              {
                  WLIB_Log(75, "Command-battle answer without its engagement; skipped\n");
                  return;
              }
              const SEngagementQuestion stored = it->second;
              m_pending.questions.erase(it);
              pEngagement->AnswerCommandQuestion(stored, question.m_bConfirmed);
          });

    // 11: the battle report books the battle.
    r.Add(DDDLG_TYPE_BATTLE_REPORT,
          [this](CDDDialog& d)
          {
              auto it = m_pending.reports.find(d.m_anUserValue[0]);
              CEngagement* pEngagement = m_map.GetEngagement();
              if (it == m_pending.reports.end() || !pEngagement)
              {
                  WLIB_Log(75, "Battle report without its battle; nothing booked\n");
                  return;
              }
              const SBattleReport report = it->second;
              m_pending.reports.erase(it);
              pEngagement->BookReport(report);
          });

    // 13: a nation's answer asked for: a coin toss.
    r.AddTag(DDDLG_TYPE_MESSAGE_WITH_OPTIONS, TAG_ASK_NATION,
             [this](CDDDialog& d)
             {
                 auto& message = static_cast<CDDDlgMessageWithOptions&>(d);
                 if (message.m_nChosenOption != 1)
                     return;
                 const int32_t nNation = message.m_nSubjectId;
                 const bool bPeace = CAMPAIGN_DrawNationAnswer(m_campaign, nNation) == NATION_ANSWER_PEACE;
                 const int nText = Text(bPeace ? KEY_PEACE_REQUESTED : KEY_DECLARATION_OF_WAR);
                 std::u16string text;
                 GAME_ReplaceNationTags(GAME_GetTextOfIndex(nText), text, 4096, Nation(nNation));
                 CWideStringList options;
                 if (bPeace)
                 {
                     options.AddString(GAME_GetTextOfIndex(Text(KEY_YES)).c_str());
                     options.AddString(GAME_GetTextOfIndex(Text(KEY_NO)).c_str());
                 }
                 auto pAnswer = std::make_unique<CDDDlgMessageWithOptions>(
                     CPt2i(305, 88), text.c_str(), options, "images\\wrld\\dlgEventWithOptions_bkgnd.bmp",
                     CDDDlgMessageWithOptions::DEFAULT_POS, 30, 0, 10, CDDDlgMessageWithOptions::DEFAULT_POS,
                     CDDDlgMessageWithOptions::DEFAULT_POS, false);
                 const int nTag = bPeace ? TAG_PEACE_REQUESTED : TAG_DECLARATION_OF_WAR;
                 pAnswer->SetTag(nTag);
                 pAnswer->m_nOwnerTag = nTag;
                 pAnswer->m_nSubjectId = nNation;
                 m_map.OpenDialog(std::move(pAnswer));
             });

    // 14: the world event with options: the chosen option (0: cancelled) goes to the events object,
    // which runs its actions and shows the next event.
    r.Add(DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS,
          [this](CDDDialog& d)
          {
              CCampaignEvents* pEvents = m_map.IsLeaving() ? nullptr : m_map.GetCampaignEvents();
              if (!pEvents)
              {
                  m_map.EventWithOptionsClosed(d);
                  return;
              }
              const auto& message = static_cast<const CDDDlgMessageWithOptions&>(d);
              pEvents->CloseEventDialog(message.m_bConfirmed && message.m_nChosenOption > 0 ? message.m_nChosenOption : 0);
          });

    // 40: the civil rewards. The rewards were given inside the dialog (one model action each); its
    // closing answers the turn that waits for it (OK 1, else 0).
    r.Add(DDDLG_TYPE_POPULARITY_REWARD,
          [this](CDDDialog& d)
          {
              const auto* pReward = dynamic_cast<const CDDDlgPopularityReward*>(&d);
              if (!pReward || m_map.IsLeaving())
                  return;
              m_map.AnswerTurnQuestion(SCampaignQuestion::QUESTION_POPULARITY_REWARD, -1,
                                       pReward->m_bClosedWithOk ? 1 : 0);
          });

    // 22: the palace.
    r.Add(DDDLG_TYPE_PALACE,
          [this](CDDDialog& d)
          {
              auto& palace = static_cast<CDDDlgPalace&>(d);
              for (int32_t nArmyId : palace.m_NewArmyIds)
                  if (CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(nArmyId))
                      m_map.ShowNewArmy(pArmy);
              if (palace.m_nOpenCityId != -1)
                  m_map.OpenCityScreen(palace.m_nOpenCityId, -1);
              if (palace.m_nCentreCastleId != -1)
                  m_map.CentreViewOnCastle(palace.m_nCentreCastleId);
              // A refusal in the palace may have founded a nation (or recoloured others): the map shows
              // it before the army is selected again and the borders are painted.
              m_map.RefreshNationColours();
              m_map.ReselectPlayersArmy();
              m_map.RedrawBorders();
          });

    // 49: a visitor received or sent away. A received corruptor works on the ruler's spouse (the outcome
    // is his reaction); every other answer is the model's (CAMPAIGN_AnswerVisitor), and the visitor's
    // reaction opens at once, an alchemist's outcome for the ruler after it.
    r.Add(DDDLG_TYPE_NON_VENDOR_VISITOR,
          [this](CDDDialog& d)
          {
              const auto& visitor = static_cast<const CDlgNonVendorVisitor&>(d);
              CPerson* pVisitor = m_map.IsLeaving() ? nullptr : m_campaign.GetPersons().FindById(visitor.m_nVisitorId);
              if (!pVisitor)
              {
                  WLIB_Log(75, "Visitor's answer without a visitor (%d); skipped\n", visitor.m_nVisitorId);
                  return;
              }
              WLIB_Log(50, "Visitor %d: answer %d\n", visitor.m_nVisitorId, visitor.m_bConfirmed ? 1 : 0);
              if (visitor.m_bConfirmed && pVisitor->m_nPhilosophyFlag == VISITOR_KIND_CORRUPTOR)
              {
                  m_map.ResolveSpouseCorruption(visitor.m_nVisitorId);
                  return;
              }
              std::unique_ptr<CDDDlgNotice> pReaction = CDlgNonVendorVisitor::NewReaction(pVisitor);
              const SVisitorAnswer answer =
                  CAMPAIGN_AnswerVisitor(m_campaign, visitor.m_nVisitorId, visitor.m_bConfirmed);
              const char* pszKey = CDlgNonVendorVisitor::GetReactionKey(answer.nResult);
              if (!pszKey)
                  return;
              if (CTextBlock* pText = pReaction->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID))
                  pText->SetText(UI_GetLocalText(pszKey).c_str());
              m_map.OpenDialog(std::move(pReaction));
              if (answer.nResult == VISITOR_ALCHEMIST_RULER_YOUNGER)
                  m_map.QueueDialog(CDlgNonVendorVisitor::NewRulerYoungerNotice(answer.nYears));
              else if (answer.nResult == VISITOR_ALCHEMIST_RULER_DIED)
                  m_map.QueueDialog(CDlgNonVendorVisitor::NewRulerDiedNotice(Text(KEY_ASSASSIN_BY_FORCE)));
          });

    // 50: the disguised assassin: receiving him is the attempt on the player's ruler.
    r.Add(DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION,
          [this](CDDDialog& d)
          {
              const auto& visitor = static_cast<const CDlgNonVendorVisitor&>(d);
              CPerson* pAssassin = m_map.IsLeaving() ? nullptr : m_campaign.GetPersons().FindById(visitor.m_nVisitorId);
              CCampaignEvents* pEvents = m_map.IsLeaving() ? nullptr : m_map.GetCampaignEvents();
              if (!pAssassin || !pEvents)
              {
                  WLIB_Log(75, "Visitor's answer without a visitor (%d) or events; skipped\n", visitor.m_nVisitorId);
                  return;
              }
              if (!visitor.m_bConfirmed)
              {
                  WLIB_Log(50, "Visitor %d sent away\n", visitor.m_nVisitorId);
                  return;
              }
              WLIB_Log(50, "Handling assassination attempt: Trying to assassinate ruler\n");
              pEvents->ResolveAssassinationAttempt(*pAssassin);
          });

    // 52: the treaties.
    r.Add(DDDLG_TYPE_TREATIES, [this](CDDDialog&) { m_map.RedrawBorders(); });

    // 53: the captured city's personnel. The chosen option (OK; Cancel is nothing) goes to the turn that
    // waits for it; a capture outside a turn (a report closing on the map) is answered here, through
    // the same model action.
    r.AddKey(DDDLG_TYPE_CAPTURED_CITY_PERSONNEL, KEY_CAPTURED_PERSONNEL,
             [this](CDDDialog& d)
             {
                 const auto* pQuestion = dynamic_cast<const CDDDlgCapturedCityPersonnel*>(&d);
                 if (!pQuestion || m_map.IsLeaving())
                 {
                     WLIB_Log(75, "Captured city's answer without its dialog or campaign; skipped\n");
                     return;
                 }
                 const int32_t nCityId = pQuestion->m_anUserValue[0];
                 const int32_t nAnswer =
                     pQuestion->m_bConfirmed && pQuestion->m_nChosenOption > 0 ? pQuestion->m_nChosenOption : 0;
                 if (m_map.AnswerTurnQuestion(SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL, nCityId, nAnswer))
                     return;
                 if (nAnswer > 0)
                     CAMPAIGN_AnswerCapturedCityPersonnel(m_campaign, nCityId, nAnswer);
             });

    // 55: the marriage offer: the answer (1 yes, 0 no) goes to the events object, which marries the
    // two or lets the partner go, then shows the next event.
    r.Add(DDDLG_TYPE_MARRIAGE_OFFER,
          [this](CDDDialog& d)
          {
              const auto& offer = static_cast<const CDlgMarriageOffer&>(d);
              CCampaignEvents* pEvents = m_map.IsLeaving() ? nullptr : m_map.GetCampaignEvents();
              if (offer.m_nPartnerId < 0 || !pEvents)
              {
                  WLIB_Log(75, "Marriage answer without a partner (%d) or events; skipped\n", offer.m_nPartnerId);
                  return;
              }
              WLIB_Log(50, "Marriage offer of %d: answer %d\n", offer.m_nPartnerId, offer.m_bConfirmed ? 1 : 0);
              pEvents->CloseEventDialog(offer.m_bConfirmed ? 1 : 0);
          });
}
