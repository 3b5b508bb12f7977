#include "worldmap/DlgMarriageOffer.h"

#include "base/wlib_math.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "worldmap/WrldEngagementFront.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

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
    if (!block)
        block = NewTextBlock(MESSAGE_BLOCK_ID, 0, message ? message : u"", CPt2i(50, 25));
    if (block)
    {
        block->m_nZ = TEXT_MESSAGE_Z;
        block->m_nWidth = MESSAGE_WIDTH;
    }
    if (!pPartner)
        return;
    m_nPartnerId = pPartner->GetId();
    if (CPerson* pAdviser = FindAdviser(*pPartner, nYear))
    {
        const bool bSuspect =
            pPartner->m_nPhilosophyFlag == VISITOR_ASSASSIN || pPartner->m_nPhilosophyFlag == VISITOR_CORRUPTOR;
        m_nAdvice = bSuspect ? WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__)
                             : WLIB_RandomInt(1, 2, 0, __FILE__, __LINE__);
        NewImageSetAndSprite(BUBBLE, BUBBLE_ID, BUBBLE_ID, 1, 1, 128, 214, -1, true);
        GAME_BuildPersonCard(this, 8, 8, 10, 10, pAdviser, CPt2i(57, 214));
        if (CTextBlock* advice = UI_AddTitle(*this, ADVICE_BLOCK_ID, GetAdviceKey(m_nAdvice), CPt2i(168, 224)))
            advice->m_nZ = TEXT_MESSAGE_Z;
    }
    // The partner's portrait; the card writes his short name under it.
    // Its icons take ids 30 .. 37, clear of the minister's card (which takes eight from its base).
    GAME_BuildPersonCard(this, PORTRAIT_ID, PORTRAIT_ID, 30, 30, pPartner, CPt2i(450, 25));
}
