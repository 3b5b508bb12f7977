// CDlgMarriageOffer: a partner offered in marriage to the player's family (type
// DDDLG_TYPE_MARRIAGE_OFFER): a yes/no question with the offer's text, the partner's portrait with his short
// name, and, when the partner's nation has a prime minister of age, the minister's card with a piece of
// advice in a speech bubble. 'Y' accepts and closes, 'N' clears the answer; OK and Cancel close it. The
// world map reads the answer (m_bConfirmed) and the partner (m_nPartnerId) when it closes. The about-me
// button under the portrait opens the partner's person card (the shell's registry) as the child.
#pragma once

#include "shell/DDDlgConfirm.h"

#include <cstdint>

class CPerson;

class CDlgMarriageOffer : public CDDDlgConfirm
{
public:
    static constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
    static constexpr const char* CANCEL_IMAGE = "images\\cmn\\cmn_btn_CancelSmall.bmp";
    static constexpr const char* BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRight.bmp";
    static constexpr int MESSAGE_WIDTH = 400;
    // Ids inside the dialog: the bubble (image set and sprite), the minister's card, the advice text,
    // the partner's portrait.
    static constexpr int BUBBLE_ID = 7;
    static constexpr int ADVICE_BLOCK_ID = 6;
    static constexpr int PORTRAIT_ID = 9;
    // The about-me button (clear of both cards' icon ids) and its label.
    static constexpr int ABOUT_ME_ID = 40;
    static constexpr int ABOUT_ME_TEXT = 41;
    static constexpr const char* ABOUT_ME_IMAGE = "images\\wrld\\wrld_btn_aboutMe.bmp";
    // The advice's text keys by the advice drawn: 0 bad, 1 medium, 2 good.
    static const char* GetAdviceKey(int nAdvice);
    // The adviser of a person's dialogs: the prime minister of the person's nation when he lives, is
    // active (status 0) and at least 15 in the year; else null.
    static CPerson* FindAdviser(const CPerson& person, int32_t nYear);

    // The partner (null: an offer without a partner, which nothing reads), the offer's text and the
    // background. The advice is one counted draw when the nation has a minister to give it: 0 .. 1 for
    // an assassin or a corruptor, else 1 .. 2. `nYear` is the current year (the minister's age).
    CDlgMarriageOffer(CPerson* pPartner, const char16_t* message, const char* backgroundImage, int32_t nYear);

    // The advice drawn (-1: no minister, no advice).
    int GetAdvice() const { return m_nAdvice; }

    // The confirmation's buttons, and the about-me button: released over it, the partner's card opens.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    // The partner's card as the child (nothing without a partner or a registered card).
    void OpenPartnerCard();

    // --- results, read by the owner when the dialog closes (and m_bConfirmed, the marriage accepted)
    int32_t m_nPartnerId = -1;

private:
    CPerson* m_pPartner = nullptr;
    int m_nAdvice = -1;
};
