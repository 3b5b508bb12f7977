// The world map's notices and city openers: the talk notices of a castle's persons, the birth of a
// royal child, the outcome of a corrupting visitor, the city screen and the city popup, the clean-up
// when an army leaves the campaign, and the castle clicks and F1 that lead to them.
#include "worldmap/DDModeWrld.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/Renderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPalace.h"
#include "shell/gamedefs.h"
#include "ui/DlgHelp.h"
#include "worldmap/WrldCityDialogs.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <memory>

namespace
{
// Bits of m_nSelectionFlags that mark a person as having something to say. TalkToCastlePersons
// tests them and uses them up, so a person speaks again only after the bit has been set anew.
constexpr int32_t TALK_ADVICE_FLAG = 1;
constexpr int32_t TALK_COMPLAINT_FLAG = 2;
constexpr int32_t LIVING_PERSONS = 16;
// Bit tested in the result of TryToCorrupt; other bits of that result are ignored here.
constexpr int32_t CORRUPTION_SUCCEEDED = 0x100;

// Unpacks the position of a mouse message: x is in the low 16 bits and y in the next 16. For
// example, 0x00AB00D5 gives the point (213, 171).
CPt2i NoticePointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Talk

bool CDDModeWrld::TalkToCastlePersons(int32_t nCastleId, const CPt2i& position)
{
    // Shows at most one notice per call and returns true if a person spoke, which lets the callers
    // skip opening a city dialog. Advice is looked for among all persons first, so a complaint is
    // heard only when nobody has advice to give.
    if (!GetCampaign())
        return false;
    CCastle* castle = GetCampaign()->GetCastles().FindById(nCastleId);
    if (!castle || castle->GetOwnerNationId() != GetCampaign()->GetPlayerNationId())
    {
        WLIB_Log(100, "CDDModeWrld::TalkToCastlePersons: castle %d is not a castle of the player\n",
                 nCastleId);
        return false;
    }
    CPersonList persons;
    castle->CollectLivingPersons(persons, LIVING_PERSONS);
    const CNation* owner = castle->GetOwnerNation();
    for (CPerson* person : persons)
    {
        if (!person || (person->m_nSelectionFlags & TALK_ADVICE_FLAG) == 0)
            continue;
        // The bit is cleared before it is known whether there is anything to say. If A, B and C
        // all carry it and only B and C have a situation, A and B lose the bit, B speaks, and C
        // keeps it for a later call.
        person->m_nSelectionFlags &= ~TALK_ADVICE_FLAG;
        const int32_t situation = owner ? owner->GetSituationFlags(person, 0) : 0;
        if (situation != 0)
        {
            // The list is emptied before it goes out of scope, yet person is used on the next
            // line. This Clear must therefore drop the entries without destroying the persons.
            persons.Clear(false);
            return ShowAdviceNotice(person, position, situation, nCastleId, CASTLE_TALK_MODE);
        }
    }
    for (CPerson* person : persons)
    {
        if (!person || (person->m_nSelectionFlags & TALK_COMPLAINT_FLAG) == 0)
            continue;
        person->m_nSelectionFlags &= ~TALK_COMPLAINT_FLAG;
        // The bit is already spent here, so a person who has no unvoiced complaint or does not
        // want to complain falls silent until it is set again.
        const int32_t wishes = person->GetMemory().GetUnvoicedComplaints(6);
        if (wishes != 0 && person->WantsToComplain())
        {
            persons.Clear(false);
            // wishes & -wishes keeps only the lowest set bit, so one complaint is voiced at a
            // time: 12 (binary 1100) passes on 4.
            return ShowComplaintNotice(person, position, wishes & -wishes, nCastleId);
        }
    }
    persons.Clear(false);
    return false;
}

// Reduces the situation flags to one job bit and uses that same bit for both the question and the
// advice, so that the two halves of the text belong together.
bool CDDModeWrld::ShowAdviceNotice(CPerson* pPerson, const CPt2i& position, int32_t nSituationFlags,
                                   int32_t nCastleId, int32_t nMode)
{
    if (!pPerson)
        return false;
    const int32_t job = pPerson->PickWarningBit(nSituationFlags, nMode);
    const std::string question = pPerson->GetTalkQuestionKey(job, nMode);
    const char* advice = pPerson->GetTalkAdviceKey(job, nMode);
    // In auto play no dialog is opened, but the result is still true, so callers treat the talk as
    // having taken place.
    if (m_bAutoPlay)
        return true;
    const std::u16string text = WLIB_FormatWString(u"%s%s", UI_GetLocalText(question.c_str()).c_str(),
                                                   UI_GetLocalText(advice).c_str());
    NewDialog(UI_NewTalkNotice(pPerson, text, position, nCastleId));
    return true;
}

// Expects a single complaint bit, as TalkToCastlePersons passes it. Like the advice notice, it
// returns true in auto play without opening anything, and false only when there is no person.
bool CDDModeWrld::ShowComplaintNotice(CPerson* pPerson, const CPt2i& position, int32_t nJobBit,
                                      int32_t nCastleId)
{
    if (!pPerson)
        return false;
    const char* key = pPerson->GetTalkComplaintKey(nJobBit);
    if (m_bAutoPlay)
        return true;
    NewDialog(UI_NewTalkNotice(pPerson, UI_GetLocalText(key), position, nCastleId));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Births, corruption, armies leaving

void CDDModeWrld::OnChildBorn(CPerson* pChild)
{
    if (!pChild || !GetCampaign())
        return;
    const CNation* player = GetCampaign()->GetNations().FindById(GetCampaign()->GetPlayerNationId());
    const CPerson* ruler = player ? player->GetRuler() : nullptr;
    // Only children of the player's ruler are announced. When the player has no nation or no
    // ruler, the test is made against id -1.
    if (!pChild->IsChildOf(ruler ? ruler->GetId() : -1))
        return;
    auto notice =
        std::make_unique<CDDDlgNotice>("images\\wrld\\dlgEventWithOptions_bkgndBabyBorn.bmp", CPt2i(213, 171),
                                       CPt2i(250, 150), pChild, 0, nullptr, CPt2i(-1, -1), false, false);
    // The title has to be added before the push, because the move hands the notice to the queue
    // and leaves the local pointer empty.
    UI_AddTitle(*notice, CDDDlgNotice::MESSAGE_BLOCK_ID,
                  "LOCALTEXT_EVENT_MESS_ETYPE_ID_4_MANATORY_ACT_TEXT", CPt2i(50, 20));
    m_PopupQueue.Push(std::move(notice));
}

// Drops what the map holds on to for this army: open dialog first, then the moving and selected
// pointers, then the sprites. The pointers are only reset, not deleted, so the army object is not
// destroyed here.
void CDDModeWrld::OnWorldArmyRemoved(CWorldArmy* pArmy)
{
    // The palace and the city screen keep their own lists of armies: an open one lets the army go first.
    if (auto* pPalace = dynamic_cast<CDDDlgPalace*>(GetCurrentDialog()))
        pPalace->RefreshAfterArmyRemoved(pArmy);
    else if (auto* pCity = dynamic_cast<CDDDlgCityMain*>(GetCurrentDialog()))
        pCity->RemoveArmy(pArmy);
    if (pArmy == m_pMovingArmy)
        m_pMovingArmy = nullptr;
    if (pArmy && pArmy == m_pSelectedArmy)
    {
        // Its route, supply line and panel go with the selection.
        m_pSelectedArmy = nullptr;
        RemoveRouteLines();
        RemoveSupplyLines();
        ShowArmyPanel(nullptr, false, false);
    }
    if (pArmy)
        RemoveArmySprites(pArmy);
}

// Lets the visitor try to corrupt the player's ruler and reports the result. The visitor dies
// whatever the outcome, even when there is no ruler to corrupt.
void CDDModeWrld::ResolveSpouseCorruption(CPerson* pVisitor)
{
    if (!pVisitor || !GetCampaign())
        return;
    CNation* player = GetCampaign()->GetNations().FindById(GetCampaign()->GetPlayerNationId());
    CPerson* ruler = player ? player->GetRuler() : nullptr;
    if (!ruler)
    {
        WLIB_Log(100, "CDDModeWrld::ResolveSpouseCorruption: the player's nation has no ruler\n");
        pVisitor->Die(0, -1, true);
        return;
    }
    // Has to be read before TryToCorrupt, since the notice reports the difference. If popularity
    // goes from 70 to 62 during the attempt, the text shows 8.
    const int32_t before = ruler->m_nPopularity;
    const int32_t outcome = pVisitor->TryToCorrupt(*ruler);
    CDDDlgNotice* notice = nullptr;
    if ((outcome & CORRUPTION_SUCCEEDED) != 0)
    {
        const std::u16string text = WLIB_FormatWString(
            u"%s\n\n %s %d.", UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_SUCC").c_str(),
            UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_POPULARITY_DROP").c_str(),
            before - ruler->m_nPopularity);
        notice = UI_NewSmallNotice(text, 350);
    }
    else
        notice = UI_NewSmallNotice(UI_GetLocalText("LOCALTEXT_WRLD_SPOUSE_CORRUPTION_FAIL"));
    // The notice is built in either case, so in auto play, where no dialog takes it over, it must
    // be deleted here.
    if (m_bAutoPlay)
        delete notice;
    else
        NewDialog(notice);
    pVisitor->Die(0, -1, true);
}

// ---------------------------------------------------------------------------------------------------
// The city screen and the city popup

int CDDModeWrld::GetCityBackgroundFileId(int nCivilization)
{
    // Indexed directly by civilization, 1 to 8; entry 0 is the fallback for values outside that
    // range. So 3 gives 2850, while 0 or 9 is logged and gives 2843.
    static const int IDS[9] = {2843, 2844, 2850, 2848, 2843, 2847, 2846, 2849, 2845};
    if (nCivilization < 1 || nCivilization > 8)
    {
        WLIB_Log(100, "CDDModeWrld::DisplayCityMainPage: unknown civilization specified\n");
        return IDS[0];
    }
    return IDS[nCivilization];
}

// A city in revolt or under self control does not count as foreign, even when its owner is another
// nation. Without a campaign the answer is false.
bool CDDModeWrld::IsForeignCity(const CCastle& castle) const
{
    return GetCampaign() && castle.GetOwnerNationId() != GetCampaign()->GetPlayerNationId() &&
           !castle.IsInRevolt() && !castle.IsSelfControl();
}

void CDDModeWrld::DisplayCityMainPage(int32_t nCastleId, int32_t nFirstPage)
{
    // The wait cursor is pushed here and popped at the end. An unknown castle merely skips the
    // middle part, so keep early returns out of this method or the cursor stays pushed.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    CCastle* castle = GetCampaign() ? GetCampaign()->GetCastles().FindById(nCastleId) : nullptr;
    if (castle)
    {
        SCityScreenRequest request;
        request.backgroundFileId = GetCityBackgroundFileId(castle->GetCivilization());
        request.position = CPt2i(0, 0);
        request.castleId = nCastleId;
        request.firstPage = nFirstPage;
        NewDialog(CWrldCityDialogs::MakeScreen(*this, request));
    }
    if (g_pRenderer)
        g_pRenderer->PopCursor();
}

// Returns true on every path, including auto play and an unknown castle, so the result does not
// tell whether a popup was opened. Developer mode goes to the full city screen instead.
bool CDDModeWrld::OpenCityPopup(int32_t nCastleId)
{
    if (m_bAutoPlay)
        return true;
    if (m_bDeveloperMode)
    {
        DisplayCityMainPage(nCastleId, -1);
        return true;
    }
    const CCastle* castle = GetCampaign() ? GetCampaign()->GetCastles().FindById(nCastleId) : nullptr;
    if (!castle)
        return true;
    SCityPopupRequest request;
    request.backgroundFileId = 2842;
    request.position = CPt2i(213, 171);
    request.castleId = nCastleId;
    request.foreignCity = IsForeignCity(*castle);
    NewDialog(CWrldCityDialogs::MakePopup(*this, request));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Clicks on castles and F1

void CDDModeWrld::OnCastleAlertClicked(int32_t nCastleId, int nAlertRow)
{
    // Row 2 of the alert sprite stands for waiting castle notices, which are moved to the popup
    // queue; any other row starts a talk.
    if (nAlertRow == 2)
        m_CastleNoticeList.MoveToQueue(nCastleId, m_PopupQueue);
    else
        TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y));
}

void CDDModeWrld::OnCastleClicked(int32_t nCastleId, WPARAM wParam)
{
    if (!GetCampaign())
        return;
    if (m_bDeveloperMode)
    {
        // In developer mode a click with Ctrl or Shift held does nothing, and the talk and
        // ownership checks below are bypassed.
        if ((wParam & (MK_CONTROL | MK_SHIFT)) == 0)
            DisplayCityMainPage(nCastleId, -1);
        return;
    }
    const CCastle* castle = GetCampaign()->GetCastles().FindById(nCastleId);
    if (!castle)
        return;
    // Only a calm, directly controlled castle of the player leads to the city screen. Persons with
    // something to say come first, so the screen opens on a later click, once their flags are used
    // up. Other castles get the popup.
    if (!castle->IsInRevolt() && castle->GetOwnerNationId() == GetCampaign()->GetPlayerNationId() &&
        castle->IsDirectControl())
    {
        if (!TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y)))
            DisplayCityMainPage(nCastleId, -1);
        return;
    }
    OpenCityPopup(nCastleId);
}

void CDDModeWrld::OnCastleRightClicked(int32_t nCastleId)
{
    if (!GetCampaign())
        return;
    const CCastle* castle = GetCampaign()->GetCastles().FindById(nCastleId);
    if (!castle)
        return;
    // Ownership is checked before the call because TalkToCastlePersons logs a message for castles
    // that are not the player's. Unlike a left click, this asks for neither direct control nor the
    // absence of a revolt.
    if (castle->GetOwnerNationId() == GetCampaign()->GetPlayerNationId() &&
        TalkToCastlePersons(nCastleId, CPt2i(TALK_NOTICE_X, TALK_NOTICE_Y)))
        return;
    OpenCityPopup(nCastleId);
}

// Returns true when the message has been used up here and false when it is left to the caller.
// Nothing is handled while the mode is leaving or lacks a campaign or scene.
bool CDDModeWrld::HandleCastleAndHelpMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bLeaving || !GetCampaign() || !m_pScene)
        return false;
    if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_F1))
    {
        m_PopupQueue.Push(std::make_unique<CDlgHelp>(0));
        return true;
    }
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN)
        return false;
    const CDDSprite* sprite = GetSpriteAtPointIgnoringMarker(NoticePointOf(lParam));
    if (!sprite)
        return false;
    const int id = sprite->GetID();
    // Alert sprites react to the left button only; a right click on one goes on to the range
    // checks below.
    if (message == WM_LBUTTONDOWN && CWrldIdPlan::CASTLE_ALERT.Contains(id))
    {
        OnCastleAlertClicked(CWrldIdPlan::CASTLE_ALERT.Decode(id), sprite->GetRow());
        return true;
    }
    // Each range turns a sprite id back into a castle id, so a click on any part of a castle's
    // display reaches the same castle.
    for (const IdRange& range :
         {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND,
          CWrldIdPlan::CASTLE_INFO, CWrldIdPlan::CASTLE_PRODUCTION, CWrldIdPlan::CASTLE_ARMY_STATUS})
        if (range.Contains(id))
        {
            if (message == WM_LBUTTONDOWN)
                OnCastleClicked(range.Decode(id), wParam);
            else if (range.base <= CWrldIdPlan::CASTLE_FLAG_BKGND.base)
                OnCastleRightClicked(range.Decode(id));
            return true;
        }
    return false;
}
