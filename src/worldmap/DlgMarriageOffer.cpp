/*
 * Builds the offer in the constructor, drawing the adviser's hint at random within limits set by
 * what the partner is, and then handles only the about-me button itself. Other input goes through
 * the base confirmation, which also sees the button's messages. The partner is kept twice: as an
 * id for the owner to read after closing, and as a pointer for opening the card while the dialog
 * is up.
 */
#include "worldmap/DlgMarriageOffer.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/DDMode.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "worldmap/WrldEngagementFront.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <memory>

namespace
{
constexpr int32_t VISITOR_ASSASSIN = 8;
constexpr int32_t VISITOR_CORRUPTOR = 512;

// The message is written in the font of the dialog's own texts (those of the advice).
int MessageStyle()
{
    return CWrldEngagementFront::TextIndex("LOCALTEXT_MARRIAGEDLG_APPROACH_ADIVCE_MEDIUM");
}
} // namespace

const char* CDlgMarriageOffer::GetAdviceKey(int nAdvice)
{
    switch (nAdvice)
    {
    case 2:
        return "LOCALTEXT_MARRIAGEDLG_APPROACH_ADIVCE_GOOD";
    case 1:
        return "LOCALTEXT_MARRIAGEDLG_APPROACH_ADIVCE_MEDIUM";
    // Bad advice covers 0 and every value outside 1 and 2, so the key is never null.
    default:
        return "LOCALTEXT_MARRIAGEDLG_APPROACH_ADIVCE_BAD";
    }
}

CPerson* CDlgMarriageOffer::FindAdviser(const CPerson& person, int32_t nYear)
{
    const CNation* pNation = person.GetNation();
    CPerson* pMinister = pNation ? pNation->GetPrimeMinister() : nullptr;
    if (!pMinister || !pMinister->IsAlive() || pMinister->m_nStatus != 0 || pMinister->GetAge(nYear) < 15)
        return nullptr;
    return pMinister;
}

CDlgMarriageOffer::CDlgMarriageOffer(CPerson* pPartner, const char16_t* message, const char* backgroundImage,
                                     int32_t nYear)
    : CDDDlgConfirm(CPt2i(213, 171), backgroundImage, OK_IMAGE, CANCEL_IMAGE, CPt2i(50, 25), CPt2i(465, 300),
                    CPt2i(520, 300), MessageStyle(), message ? message : u"", false)
{
    SetTypeId(DDDLG_TYPE_MARRIAGE_OFFER);
    // Without a style block the message is written in the default font.
    CTextBlock* block = GetTextBlock(MESSAGE_BLOCK_ID);
    // The replacement has the same id and position as the base's message block, so the depth and
    // width below apply to either.
    if (!block)
        block = NewTextBlock(MESSAGE_BLOCK_ID, 0, message ? message : u"", CPt2i(50, 25));
    if (block)
    {
        block->m_nZ = TEXT_MESSAGE_Z;
        block->m_nWidth = MESSAGE_WIDTH;
    }
    // An offer without a partner ends here with its message and buttons; the partner id stays -1
    // and no about-me button exists.
    if (!pPartner)
        return;
    m_nPartnerId = pPartner->GetId();
    if (CPerson* pAdviser = FindAdviser(*pPartner, nYear))
    {
        const bool bSuspect =
            pPartner->m_nPhilosophyFlag == VISITOR_ASSASSIN || pPartner->m_nPhilosophyFlag == VISITOR_CORRUPTOR;
        // The ranges overlap at 1: a suspect is never called good and others are never called bad,
        // while medium leaves it open. Without an adviser no number is drawn, so the random
        // sequence does not advance.
        m_nAdvice = bSuspect ? WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__)
                             : WLIB_RandomInt(1, 2, 0, __FILE__, __LINE__);
        NewImageSetAndSprite(BUBBLE, BUBBLE_ID, BUBBLE_ID, 1, 1, 128, 214, -1, true);
        GAME_BuildPersonCard(this, 8, 8, 10, 10, pAdviser, CPt2i(57, 214));
        if (CTextBlock* advice = UI_AddTitle(*this, ADVICE_BLOCK_ID, GetAdviceKey(m_nAdvice), CPt2i(168, 224)))
            advice->m_nZ = TEXT_MESSAGE_Z;
    }
    // The partner's portrait; the card writes his short name under it.
    // Its icons take ids 30 .. 37, clear of the minister's card (which takes eight from its base).
    CDDSprite* portrait = GAME_BuildPersonCard(this, PORTRAIT_ID, PORTRAIT_ID, 30, 30, pPartner, CPt2i(450, 25));
    // A plain pointer, dereferenced on a later click: the person must outlive the open dialog.
    m_pPartner = pPartner;
    // The button follows the portrait's height: 120 pixels give 25 + 120 + 30 = 175, and no
    // portrait gives 55.
    const int aboutY = 25 + (portrait ? portrait->GetHeight() : 0) + 30;
    NewCmb3(ABOUT_ME_IMAGE, ABOUT_ME_ID, ABOUT_ME_ID, 450, aboutY, 10, true);
    if (CTextBlock* label = UI_AddTitle(*this, ABOUT_ME_TEXT, "LOCALTEXT_GMARRIAGE_ABOUT_ME", CPt2i(451, aboutY + 5)))
        label->m_nZ = TEXT_MESSAGE_Z;
}

LRESULT CDlgMarriageOffer::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    CDDSprite* about = GetSprite(ABOUT_ME_ID);
    const CPt2i point(static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))),
                      static_cast<int>(HIWORD(static_cast<uintptr_t>(lParam))));
    // Column 1 is the pressed picture and doubles as the record of the press. It is read before
    // the release below resets it.
    const bool wasPressed = about && about->GetCol() == 1;
    if (message == WM_LBUTTONDOWN && about && about->HitTest(point, true))
        about->SetCol(1);
    const LRESULT result = CDDDlgConfirm::HandleMessage(hwnd, message, wParam, lParam, passOn);
    if (message == WM_LBUTTONUP && about)
    {
        // The button springs back wherever the mouse is released, but the card opens only if both
        // press and release hit it.
        about->SetCol(0);
        if (wasPressed && about->HitTest(point, true))
            OpenPartnerCard();
    }
    return result;
}

void CDlgMarriageOffer::OpenPartnerCard()
{
    if (!m_pPartner)
        return;
    CWorldModeServices* world = g_pCurrentMode ? g_pCurrentMode->GetWorldModeServices() : nullptr;
    // The world services may be null when no mode is current; the registry is asked all the same,
    // and an empty result is logged below.
    std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(
        world, GAME_PersonCardForMarriageOffer(m_pPartner, m_pPartner->GetCampaign()));
    if (!card)
    {
        WLIB_Log(25, "CDlgMarriageOffer: no person card to open for person %d\n", m_pPartner->GetId());
        return;
    }
    // The dialog takes over the new card, and the child it hands back is deleted, so repeated
    // clicks do not pile up cards.
    delete SetChild(card.release());
}
