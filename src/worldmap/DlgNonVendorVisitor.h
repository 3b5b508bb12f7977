// CDlgNonVendorVisitor: a visitor at the player's court who sells nothing (type
// DDDLG_TYPE_NON_VENDOR_VISITOR; DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION for a disguised assassin,
// whose receiving is the attempt). A yes/no question in the words of the visitor's kind, the visitor's
// card in a bubble, an alchemist's price, and, when the visitor's nation has a prime minister of age,
// the minister's advice by the visitor's loyalty. The world map reads the answer (m_bConfirmed) and the
// visitor (m_nVisitorId) when it closes.
#pragma once

#include "shell/DDDlgConfirm.h"

#include <cstdint>

class CPerson;

class CDlgNonVendorVisitor : public CDDDlgConfirm
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndGuestConversation.bmp";
    static constexpr const char* VISITOR_BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRightBig.bmp";
    // The gold an alchemist asks for.
    static constexpr int32_t ALCHEMIST_PRICE = 1999;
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

    // Whether the minister's advice is shown.
    bool HasAdvice() const { return m_bAdvice; }

    // --- results, read by the owner when the dialog closes (and m_bConfirmed, the visitor received)
    int32_t m_nVisitorId = -1;

private:
    bool m_bAdvice = false;
};
