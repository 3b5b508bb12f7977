/*
 * Puts a treaty offer into the yes/no dialog of the base class. The base constructor builds the
 * background, the buttons and the text; this one then records who is involved and adds the envoy's
 * card if there is an envoy. No messages are handled here, so the answer arrives in the base
 * class's flags.
 */
#include "shell/DDDlgConfirmTreaty.h"

#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

namespace
{
// A file id without a name becomes an empty string, so the base constructor never gets a null
// image path.
const char* FileOr(int nFileId)
{
    const char* psz = FILE_GetFileName(nFileId);
    return psz ? psz : "";
}
} // namespace

const char* CDDDlgConfirmTreaty::GetOfferKey(int32_t nKind)
{
    switch (nKind)
    {
    case 1:
        return "LOCALTEXT_WRLD_MILITARY_TREATY_OFFER";
    case 2:
        return "LOCALTEXT_WRLD_POLITICAL_TREATY_OFFER";
    case 3:
        return "LOCALTEXT_WRLD_TRADE_TREATY_OFFER";
    case 4:
        return "LOCALTEXT_WRLD_PEACE_TREATY_OFFER";
    case 5:
        return "LOCALTEXT_WRLD_WAR_TREATY_OFFER";
    default:
        return nullptr;
    }
}

CDDDlgConfirmTreaty::CDDDlgConfirmTreaty(CPerson* pEnvoy, const CNation& from, const CNation& to, int nKeyIndex,
                                         const char16_t* text)
    : CDDDlgConfirm(CPt2i(305, 88), BACKGROUND, FileOr(OK_IMAGE_FILE_ID), FileOr(CANCEL_IMAGE_FILE_ID),
                    CPt2i(8, 7), CPt2i(292, 520), CPt2i(350, 520), nKeyIndex, text ? text : u"", false)
{
    // Without a style block the text is written in the default font.
    if (!GetTextBlock(MESSAGE_BLOCK_ID))
        if (CTextBlock* block = NewTextBlock(MESSAGE_BLOCK_ID, 0, text ? text : u"", CPt2i(8, 7)))
            block->m_nZ = TEXT_MESSAGE_Z;
    // This must follow the base constructor, which sets the tag to -1.
    SetTag(nKeyIndex);
    m_anUserValue[0] = from.GetId();
    m_anUserValue[1] = to.GetId();
    m_anUserValue[2] = pEnvoy ? pEnvoy->GetId() : -1;
    m_anUserValue[3] = 0;
    if (pEnvoy)
        GAME_BuildPersonCard(this, ENVOY_PORTRAIT_ID, ENVOY_PORTRAIT_ID, 10, 10, pEnvoy, CPt2i(8, 60));
}
