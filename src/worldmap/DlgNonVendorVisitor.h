// CDlgNonVendorVisitor: a visitor at the player's court who sells nothing (type
// DDDLG_TYPE_NON_VENDOR_VISITOR; DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION for a disguised assassin,
// whose receiving is the attempt). A yes/no question in the words of the visitor's kind, the visitor's
// card in a bubble, an alchemist's price, and, when the visitor's nation has a prime minister of age,
// the minister's advice by the visitor's loyalty. The world map reads the answer (m_bConfirmed) and the
// visitor (m_nVisitorId) when it closes.
#pragma once

#include "campaign/VisitorAnswers.h"
#include "shell/DDDlgConfirm.h"

#include <cstdint>
#include <memory>

class CDDDlgNotice;
class CPerson;

class CDlgNonVendorVisitor : public CDDDlgConfirm
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndGuestConversation.bmp";
    static constexpr const char* VISITOR_BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRightBig.bmp";
    // The gold an alchemist asks for.
    static constexpr int32_t ALCHEMIST_PRICE = VISITOR_ALCHEMIST_PRICE;
    // The visitor's reaction to the answer: on the question's background, with the bubble and his card.
    static constexpr const char* REACTION_BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRight.bmp";
    static constexpr int REACTION_BUBBLE_ID = 9;
    // The alchemist's outcome when the ruler died (the campaign ends when it closes).
    static constexpr const char* RULER_DIED_BACKGROUND =
        "images\\wrld\\dlgEventWithoptions_bkgndAssassianBodyguard.bmp";
    static constexpr int ADVICE_BLOCK_ID = 6;
    static constexpr int PRICE_BLOCK_ID = 5;

    // The question's key for a visitor kind (1 philosopher, 2 thief, 8 assassin, 64 alchemist, 512
    // corruptor, 1024 tax collector, 2048 negotiator); null for any other kind (text index 0 shown).
    static const char* GetQuestionKey(int32_t nKind);
    // The advice's key by the visitor's loyalty: loyalty / 34 of 2 or more good, 1 medium, 0 bad.
    static const char* GetAdviceKey(int32_t nLoyalty);

    // The visitor, the kind the dialog shows (a disguised assassin's cover; his own otherwise), whether
    // he is the disguised assassin (type 50), and the current year (the minister's age).
    CDlgNonVendorVisitor(CPerson* pVisitor, int32_t nShownKind, bool bAssassin, int32_t nYear);

    // The reaction notice at (213, 171): the bubble at (128, 23), the visitor's card at (57, 23) (built
    // now: the answer may take him out of the campaign) and an empty message at (163, 33), which
    // SetReaction fills once the answer is known. The notice keeps no pointer to the visitor.
    static std::unique_ptr<CDDDlgNotice> NewReaction(CPerson* pVisitor);
    // The reaction's text for the answer's result (an EVisitorAnswerResult); null when there is none
    // to show (no visitor, an alchemist left unpaid).
    static const char* GetReactionKey(int32_t nResult);
    // The notices of an alchemist's outcome: the ruler younger by the years (a small notice), or dead.
    static std::unique_ptr<CDDDlgNotice> NewRulerYoungerNotice(int32_t nYears);
    static std::unique_ptr<CDDDlgNotice> NewRulerDiedNotice(int nTag);

    // Whether the minister's advice is shown.
    bool HasAdvice() const { return m_bAdvice; }

    // --- results, read by the owner when the dialog closes (and m_bConfirmed, the visitor received)
    int32_t m_nVisitorId = -1;

private:
    bool m_bAdvice = false;
};
