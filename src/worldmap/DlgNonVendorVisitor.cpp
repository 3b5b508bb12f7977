/*
 * Builds the question put to the player about a visitor, and the notices that follow the answer.
 * The constructor chooses the question from the shown kind, then adds the price, the adviser's
 * part and the visitor's card as they apply. The static functions need no dialog object: they map
 * numbers to text keys or hand back new notices owned by the caller. Key lookups may return null,
 * so their results must be checked before use.
 */
#include "worldmap/DlgNonVendorVisitor.h"

#include "engine/TextBlock.h"
#include "people/Person.h"
#include "base/TextConv.h"
#include "shell/DDDlgNotice.h"
#include "worldmap/DlgMarriageOffer.h"
#include "shell/GameHelpers.h"
#include "worldmap/WrldEngagementFront.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <string>

// Kinds are matched as whole values, not as bit masks: 3 gives null even though both 1 and 2 are
// known.
const char* CDlgNonVendorVisitor::GetQuestionKey(int32_t nKind)
{
    switch (nKind)
    {
    case 1:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_PHILOSOPHER";
    case 2:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_THIEF";
    case 8:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_ASSASSIN";
    case 64:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_ALCHEMIST";
    case 512:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_CORRUPTOR";
    case 1024:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_TAXCOLLECTOR";
    case 2048:
        return "LOCALTEXT_VISITORDLG_BASICQUESTION_NEGOTIATOR";
    default:
        return nullptr;
    }
}

const char* CDlgNonVendorVisitor::GetAdviceKey(int32_t nLoyalty)
{
    // Integer division makes bands of 34: 33 gives 0, 34 to 67 give 1, and 68 gives 2. Negative
    // loyalty ends up in the bad band.
    const int32_t n = nLoyalty / 34;
    if (n >= 2)
        return "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_GOOD";
    if (n == 1)
        return "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_MEDIUM";
    return "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_BAD";
}

namespace
{
int QuestionIndex(int32_t nKind)
{
    // The base class needs a text index while it is being constructed, so an unknown kind is
    // turned into index 0 here and TextIndex never receives a null key.
    const char* pszKey = CDlgNonVendorVisitor::GetQuestionKey(nKind);
    return pszKey ? CWrldEngagementFront::TextIndex(pszKey) : 0;
}
} // namespace

CDlgNonVendorVisitor::CDlgNonVendorVisitor(CPerson* pVisitor, int32_t nShownKind, bool bAssassin, int32_t nYear)
    : CDDDlgConfirm(CPt2i(213, 171), BACKGROUND, CDlgMarriageOffer::OK_IMAGE, CDlgMarriageOffer::CANCEL_IMAGE,
                    CPt2i(163, 33), CPt2i(465, 300), CPt2i(520, 300), QuestionIndex(nShownKind), -1, -1, -1, -1)
{
    // Set before the null check, so a dialog without a visitor still carries the right type; its
    // m_nVisitorId then stays -1.
    SetTypeId(bAssassin ? DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION : DDDLG_TYPE_NON_VENDOR_VISITOR);
    if (!pVisitor)
        return;
    m_nVisitorId = pVisitor->GetId();
    // Tests the shown kind rather than the visitor's own, so an assassin under cover of kind 64
    // names a price too.
    if (nShownKind == 64)
    {
        std::u16string price = GAME_GetTextOfIndex(CWrldEngagementFront::TextIndex("LOCALTEXT_GOLD_REQUESTED"));
        price += u" ";
        // std::to_string yields only ASCII digits here, so widening each char gives the correct
        // UTF-16 unit.
        for (char c : std::to_string(ALCHEMIST_PRICE))
            price += static_cast<char16_t>(c);
        UI_AddValue(*this, PRICE_BLOCK_ID, MESSAGE_BLOCK_ID, price, CPt2i(163, 150));
    }
    // With no adviser the bubble, card and advice are all left out and HasAdvice stays false.
    if (CPerson* pAdviser = CDlgMarriageOffer::FindAdviser(*pVisitor, nYear))
    {
        m_bAdvice = true;
        NewImageSetAndSprite(CDlgMarriageOffer::BUBBLE, CDlgMarriageOffer::BUBBLE_ID, CDlgMarriageOffer::BUBBLE_ID,
                             1, 1, 128, 214, -1, true);
        GAME_BuildPersonCard(this, 8, 8, 17, 17, pAdviser, CPt2i(57, 214));
        // The loyalty judged is the visitor's, not the adviser's. The z is changed only if the
        // text block was really made.
        if (CTextBlock* advice =
                UI_AddTitle(*this, ADVICE_BLOCK_ID, GetAdviceKey(pVisitor->m_nLoyalty), CPt2i(168, 224)))
            advice->m_nZ = TEXT_MESSAGE_Z;
    }
    NewImageSetAndSprite(VISITOR_BUBBLE, 6, 6, 1, 1, 128, 23, 0, true);
    // Its icons take ids 30 .. 37, clear of the minister's card (which takes eight from its base).
    GAME_BuildPersonCard(this, 9, 9, 30, 30, pVisitor, CPt2i(57, 23));
}

std::unique_ptr<CDDDlgNotice> CDlgNonVendorVisitor::NewReaction(CPerson* pVisitor)
{
    auto pNotice = std::make_unique<CDDDlgNotice>(BACKGROUND, CPt2i(213, 171), CPt2i(57, 23), pVisitor, 0, u"",
                                                  CPt2i(163, 33), false, false);
    pNotice->NewImageSetAndSprite(REACTION_BUBBLE, REACTION_BUBBLE_ID, REACTION_BUBBLE_ID, 1, 1, 128, 23, 0, true);
    // Cleared only after the constructor has received the visitor. If that person is deleted
    // before the notice closes, m_pPerson does not dangle.
    pNotice->m_pPerson = nullptr;
    return pNotice;
}

const char* CDlgNonVendorVisitor::GetReactionKey(int32_t nResult)
{
    switch (nResult)
    {
    // Both alchemist outcomes share the guest text; what happened to the ruler is told by a
    // separate notice.
    case VISITOR_RECEIVED_AS_GUEST:
    case VISITOR_ALCHEMIST_RULER_YOUNGER:
    case VISITOR_ALCHEMIST_RULER_DIED:
        return "LOCALTEXT_VISITORDLG_REACTION_ACCEPTED_AS_GUEST";
    case VISITOR_TURNED_AWAY:
        return "LOCALTEXT_VISITORDLG_REACTION_TURNED_AWAY";
    case VISITOR_TURNED_AWAY_FURIOUS:
        return "LOCALTEXT_VISITORDLG_REACTION_TURNED_AWAY_FURIOUS";
    default:
        return nullptr;
    }
}

std::unique_ptr<CDDDlgNotice> CDlgNonVendorVisitor::NewRulerYoungerNotice(int32_t nYears)
{
    const std::u16string text = UI_GetLocalText("LOCALTEXT_WRLD_YOUNGR") + u" " + WLIB_FormatWString(u"%d", nYears);
    // Takes ownership of the raw pointer from UI_NewSmallNotice, so the notice is freed with the
    // returned object.
    return std::unique_ptr<CDDDlgNotice>(UI_NewSmallNotice(text));
}

std::unique_ptr<CDDDlgNotice> CDlgNonVendorVisitor::NewRulerDiedNotice(int nTag)
{
    // The temporary string behind c_str() lives until make_unique returns, long enough for the
    // constructor to read it. The text key is named after an assassin's success, so editing that
    // text changes this notice as well.
    auto pNotice = std::make_unique<CDDDlgNotice>(
        CPt2i(212, 170), UI_GetLocalText("LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_FORCE").c_str(),
        RULER_DIED_BACKGROUND, CPt2i(50, 50), false);
    pNotice->SetTag(nTag);
    return pNotice;
}
