/*
 * Turns clicks on castles and a few campaign events into dialogs and notices. A click on a castle
 * of the player under direct control first tries a talk, which uses up a person's talk flag; when
 * nobody has anything to say, the city screen opens, and other castles lead to the popup. A notice
 * is either opened at once through the mode or pushed onto its popup queue. In auto play the
 * talks, the corruption result and the city popup open no dialog, but talk flags are still cleared
 * and the corruption still takes its course.
 */
#include "worldmap/WrldCastleNotices.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "shell/DDDlgNotice.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/LabelValue.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldCityDialogs.h"

#include <memory>

namespace
{
// Bits of a person's m_nSelectionFlags: each grants one attempt to talk and is cleared when the
// attempt is made.
constexpr int32_t TALK_ADVICE_FLAG = 1;
constexpr int32_t TALK_COMPLAINT_FLAG = 2;
constexpr int32_t LIVING_PERSONS = 16;
// Bit tested in the result of TryToCorrupt.
constexpr int32_t CORRUPTION_SUCCEEDED = 0x100;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Talk

bool CWrldCastleNotices::TalkToCastlePersons(int32_t nCastleId, const CPt2i& position)
{
    // True means that somebody talked (in auto play without a dialog) and the click is used up;
    // false leaves the caller free to open something else. Advice is tried for all persons before
    // the first complaint is considered.
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!campaign)
        return false;
    CCastle* castle = campaign->GetCastles().FindById(nCastleId);
    if (!castle || castle->GetOwnerNationId() != campaign->GetPlayerNationId())
    {
        WLIB_Log(100, "CDDModeWrld::TalkToCastlePersons: castle %d is not a castle of the player\n", nCastleId);
        return false;
    }
    CPersonList persons;
    castle->CollectLivingPersons(persons, LIVING_PERSONS);
    const CNation* owner = castle->GetOwnerNation();
    for (CPerson* person : persons)
    {
        if (!person || (person->m_nSelectionFlags & TALK_ADVICE_FLAG) == 0)
            continue;
        // Cleared before the situation is known, so a person without advice loses the turn too.
        // The loop ends at the first one who talks; those after him keep their flag for a later
        // click.
        person->m_nSelectionFlags &= ~TALK_ADVICE_FLAG;
        const int32_t situation = owner ? owner->GetSituationFlags(person, 0) : 0;
        if (situation != 0)
        {
            // The person is still used after the list is emptied, so the list must not delete its
            // entries: hence false.
            persons.Clear(false);
            return ShowAdviceNotice(person, position, situation, nCastleId, CASTLE_TALK_MODE);
        }
    }
    for (CPerson* person : persons)
    {
        if (!person || (person->m_nSelectionFlags & TALK_COMPLAINT_FLAG) == 0)
            continue;
        person->m_nSelectionFlags &= ~TALK_COMPLAINT_FLAG;
        const int32_t wishes = person->GetMemory().GetUnvoicedComplaints(6);
        // WantsToComplain is asked only when there is a complaint left to voice.
        if (wishes != 0 && person->WantsToComplain())
        {
            persons.Clear(false);
            // wishes & -wishes keeps only the lowest set bit, so one notice voices one complaint:
            // 12 (binary 1100) gives 4.
            return ShowComplaintNotice(person, position, wishes & -wishes, nCastleId);
        }
    }
    persons.Clear(false);
    return false;
}

// PickWarningBit reduces the situation flags to one job, and the question and the advice are both
// looked up for that job so that they belong together. Returns false only without a person.
bool CWrldCastleNotices::ShowAdviceNotice(CPerson* pPerson, const CPt2i& position, int32_t nSituationFlags,
                                          int32_t nCastleId, int32_t nMode)
{
    if (!pPerson)
        return false;
    const int32_t job = pPerson->PickWarningBit(nSituationFlags, nMode);
    const std::string question = pPerson->GetTalkQuestionKey(job, nMode);
    const char* advice = pPerson->GetTalkAdviceKey(job, nMode);
    // Checked after the picks, so the person's methods above run in auto play as well and only the
    // dialog is left out.
    if (m_Mode.IsAutoPlay())
        return true;
    // The two texts are joined without a separator; any space or line break between them has to
    // come from the texts themselves.
    const std::u16string text = WLIB_FormatWString(u"%s%s", UI_GetLocalText(question.c_str()).c_str(),
                                                   UI_GetLocalText(advice).c_str());
    m_Mode.NewDialog(UI_NewTalkNotice(pPerson, text, position, nCastleId));
    return true;
}

// Expects a single bit in nJobBit, as TalkToCastlePersons passes it. In auto play it reports
// success without a dialog.
bool CWrldCastleNotices::ShowComplaintNotice(CPerson* pPerson, const CPt2i& position, int32_t nJobBit,
                                             int32_t nCastleId)
{
    if (!pPerson)
        return false;
    const char* key = pPerson->GetTalkComplaintKey(nJobBit);
    if (m_Mode.IsAutoPlay())
        return true;
    m_Mode.NewDialog(UI_NewTalkNotice(pPerson, UI_GetLocalText(key), position, nCastleId));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Small notices, births and corruption

std::u16string CWrldCastleNotices::NoticeText(const char* pszKey, const char* pszFallback)
{
    // The fallback is used in three cases: no text manager, no text block for the key, or a block
    // whose text is empty.
    if (g_pLocalTextManager)
        if (const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(pszKey))
            if (!block->GetText().empty())
                return block->GetText();
    const std::string text = pszFallback;
    // Widens the fallback char by char without decoding it, so fallback texts must be plain ASCII.
    return std::u16string(text.begin(), text.end());
}

// Does not open the notice itself: the popup queue becomes its owner and decides when it is shown.
void CWrldCastleNotices::QueueNotice(const char* pszKey, const char* pszFallback)
{
    const std::u16string text = NoticeText(pszKey, pszFallback);
    auto notice = std::make_unique<CDDDlgNotice>(CPt2i(213, 171), text.c_str(),
                                                 FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), CPt2i(50, 50),
                                                 false);
    notice->m_bCloseOnKey = true;
    m_Mode.GetPopupQueue().Push(std::move(notice));
}

void CWrldCastleNotices::OpenOldAgeWarning()
{
    const std::u16string text = NoticeText("LOCALTEXT_WRLD_OLDAGE_WARNING", "Your ruler grows old.");
    auto* notice = new CDDDlgNotice(CPt2i(213, 171), text.c_str(),
                                    "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp", CPt2i(50, 50), false);
    notice->m_bCloseOnKey = true;
    // With a dialog already open the notice waits in the queue, otherwise it opens at once.
    // Exactly one of the two branches takes over the raw pointer.
    if (m_Mode.GetCurrentDialog())
        m_Mode.GetPopupQueue().Push(std::unique_ptr<CDDDialog>(notice));
    else
        m_Mode.NewDialog(notice);
}

// Only a child of the ruler of the player's nation gets a notice; other births return without one.
void CWrldCastleNotices::OnChildBorn(CPerson* pChild)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!pChild || !campaign)
        return;
    const CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    const CPerson* ruler = player ? player->GetRuler() : nullptr;
    if (!pChild->IsChildOf(ruler ? ruler->GetId() : -1))
        return;
    auto notice =
        std::make_unique<CDDDlgNotice>("images\\wrld\\dlgEventWithOptions_bkgndBabyBorn.bmp", CPt2i(213, 171),
                                       CPt2i(250, 150), pChild, 0, nullptr, CPt2i(-1, -1), false, false);
    // The title has to be added before the push, which moves the notice away.
    UI_AddTitle(*notice, CDDDlgNotice::MESSAGE_BLOCK_ID, "LOCALTEXT_EVENT_MESS_ETYPE_ID_4_MANATORY_ACT_TEXT",
                CPt2i(50, 20));
    m_Mode.GetPopupQueue().Push(std::move(notice));
}

// Once the visitor and the campaign are there, every path ends with the visitor's death: no ruler,
// success, failure and auto play alike. The death comes last because the visitor is still needed
// for the attempt.
void CWrldCastleNotices::ResolveSpouseCorruption(CPerson* pVisitor)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!pVisitor || !campaign)
        return;
    CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    CPerson* ruler = player ? player->GetRuler() : nullptr;
    if (!ruler)
    {
        WLIB_Log(100, "CDDModeWrld::ResolveSpouseCorruption: the player's nation has no ruler\n");
        pVisitor->Die(0, -1, true);
        return;
    }
    // Taken before the attempt, because the notice reports the difference: 60 before and 45 after
    // is shown as a drop of 15.
    const int32_t before = ruler->m_nPopularity;
    const int32_t outcome = pVisitor->TryToCorrupt(*ruler);
    CDDDlgNotice* notice = nullptr;
    if ((outcome & CORRUPTION_SUCCEEDED) != 0)
    {
        const std::u16string text = WLIB_FormatWString(
            u"%s\n\n %s %d.", UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_SUCC").c_str(),
            UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_POPULARITY_DROP").c_str(), before - ruler->m_nPopularity);
        notice = UI_NewSmallNotice(text, 350);
    }
    else
        notice = UI_NewSmallNotice(UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_FAIL"));
    // The notice has been built by now in either case; in auto play nobody takes it over, so it is
    // deleted here.
    if (m_Mode.IsAutoPlay())
        delete notice;
    else
        m_Mode.NewDialog(notice);
    pVisitor->Die(0, -1, true);
}

// ---------------------------------------------------------------------------------------------------
// The city screen and the city popup

int CWrldCastleNotices::GetCityBackgroundFileId(int nCivilization)
{
    // Indexed directly by the civilization, 1 to 8: civilization 3 gives 2848. Entry 0 is the
    // background for a number outside that range, which is logged.
    static const int IDS[9] = {2843, 2844, 2850, 2848, 2843, 2847, 2846, 2849, 2845};
    if (nCivilization < 1 || nCivilization > 8)
    {
        WLIB_Log(100, "CDDModeWrld::DisplayCityMainPage: unknown civilization specified\n");
        return IDS[0];
    }
    return IDS[nCivilization];
}

// A castle in revolt or under self control is not foreign, even when its owner is not the player's
// nation. Without a campaign the answer is false.
bool CWrldCastleNotices::IsForeignCity(const CCastle& castle) const
{
    return m_Mode.GetCampaign() && castle.GetOwnerNationId() != m_Mode.GetCampaign()->GetPlayerNationId() &&
           !castle.IsInRevolt() && !castle.IsSelfControl();
}

void CWrldCastleNotices::DisplayCityMainPage(int32_t nCastleId, int32_t nFirstPage)
{
    // Every push of the wait cursor needs its pop at the end, so an unknown castle or a screen
    // that is not made must not return early from the middle.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    CCastle* castle = m_Mode.GetCampaign() ? m_Mode.GetCampaign()->GetCastles().FindById(nCastleId) : nullptr;
    if (castle)
    {
        SCityScreenRequest request;
        request.backgroundFileId = GetCityBackgroundFileId(castle->GetCivilization());
        request.position = CPt2i(0, 0);
        request.castleId = nCastleId;
        request.firstPage = nFirstPage;
        if (CDDDialog* screen = CWrldCityDialogs::MakeScreen(m_Mode, request))
            m_Mode.NewDialog(screen);
    }
    if (g_pRenderer)
        g_pRenderer->PopCursor();
}

// Returns true on all paths, also when nothing was opened, so the result does not tell whether a
// popup is showing.
bool CWrldCastleNotices::OpenCityPopup(int32_t nCastleId)
{
    if (m_Mode.IsAutoPlay())
        return true;
    // Developer mode gets the full city screen in place of the popup, whoever owns the castle.
    if (m_Mode.IsDeveloperMode())
    {
        DisplayCityMainPage(nCastleId, -1);
        return true;
    }
    const CCastle* castle = m_Mode.GetCampaign() ? m_Mode.GetCampaign()->GetCastles().FindById(nCastleId) : nullptr;
    if (!castle)
        return true;
    SCityPopupRequest request;
    request.backgroundFileId = 2842;
    request.position = CPt2i(213, 171);
    request.castleId = nCastleId;
    request.foreignCity = IsForeignCity(*castle);
    if (CDDDialog* popup = CWrldCityDialogs::MakePopup(m_Mode, request))
        m_Mode.NewDialog(popup);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Clicks on castles

void CWrldCastleNotices::OnCastleAlertClicked(int32_t nCastleId, int nAlertRow)
{
    // Row 2 hands the castle's waiting notices to the popup queue. Any other row starts a talk and
    // ignores its result: unlike a click on the castle, no city screen follows when nobody talks.
    if (nAlertRow == 2)
        m_NoticeList.MoveToQueue(nCastleId, m_Mode.GetPopupQueue());
    else
        TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y));
}

void CWrldCastleNotices::OnCastleClicked(int32_t nCastleId, WPARAM wParam)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!campaign)
        return;
    if (m_Mode.IsDeveloperMode())
    {
        // In developer mode a plain click opens any castle's screen without a talk, while one with
        // Ctrl or Shift held does nothing here.
        if ((wParam & (MK_CONTROL | MK_SHIFT)) == 0)
            DisplayCityMainPage(nCastleId, -1);
        return;
    }
    const CCastle* castle = campaign->GetCastles().FindById(nCastleId);
    if (!castle)
        return;
    // All three conditions are needed for the talk and the city screen. A castle of the player
    // that is in revolt or not under direct control falls through to the popup.
    if (!castle->IsInRevolt() && castle->GetOwnerNationId() == campaign->GetPlayerNationId() &&
        castle->IsDirectControl())
    {
        if (!TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y)))
            DisplayCityMainPage(nCastleId, -1);
        return;
    }
    OpenCityPopup(nCastleId);
}

// Differs from the left click: the talk is tried for any castle the player owns, even one in
// revolt or not under direct control, and when nobody talks the popup follows instead of the city
// screen.
void CWrldCastleNotices::OnCastleRightClicked(int32_t nCastleId)
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!campaign)
        return;
    const CCastle* castle = campaign->GetCastles().FindById(nCastleId);
    if (!castle)
        return;
    if (castle->GetOwnerNationId() == campaign->GetPlayerNationId() &&
        TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y)))
        return;
    OpenCityPopup(nCastleId);
}
