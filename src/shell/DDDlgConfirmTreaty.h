// CDDDlgConfirmTreaty: a computer nation's offer to the player's nation - a yes/no question (dialog type
// DDDLG_TYPE_CONFIRM) with the offer's text and, when the offering nation's prime minister brings it,
// the envoy's card. The tag is the text index of the offer's key, which the world map's dialog results
// match; the user values hold the offering nation, the receiving nation and the envoy (-1: none).
#pragma once

#include "shell/DDDlgConfirm.h"

#include <cstdint>

class CNation;
class CPerson;

class CDDDlgConfirmTreaty : public CDDDlgConfirm
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\wrld_dlg_bkgnd_treatyOfferWithoutBubble.bmp";
    static constexpr int OK_IMAGE_FILE_ID = 212;
    static constexpr int CANCEL_IMAGE_FILE_ID = 213;
    // The envoy's card.
    static constexpr int ENVOY_PORTRAIT_ID = 8;

    // The offer of the kind (1 military, 2 political, 3 trade, 4 peace, 5 war) from `from` to `to`;
    // `nKeyIndex` is the text index of the kind's key (the tag), `text` the offer's text.
    CDDDlgConfirmTreaty(CPerson* pEnvoy, const CNation& from, const CNation& to, int nKeyIndex,
                        const char16_t* text);

    // The text key of an offer kind (null outside 1 .. 5).
    static const char* GetOfferKey(int32_t nKind);

    // The turn that put the offer has already booked it as refused (the map answers later): closing it
    // with Cancel changes nothing more; OK signs it.
    bool m_bRefusalBooked = false;
};
